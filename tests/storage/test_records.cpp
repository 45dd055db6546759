/*
 * Checks the fixed-width record format and the archive file built on it, using tables of offsets
 * and widths kept apart from the program's own layouts. Each field is one length byte followed by
 * its width in bytes, and the next field starts right after that area. The tests then open
 * archives through TRecordFile, seeded by WriteBytes and checked with FileBytes, to pin down
 * record counts, 1-based read and write, appends over partial tails, open failures and block-wise
 * scanning with ScanFields. All slots share one temporary folder and use distinct file names, so
 * no test sees another's archive.
 */
#include "filebytes.h"
#include "storage/layouts.h"
#include "storage/recordfile.h"

#include <QtTest>
#include <unistd.h>

namespace {

// Builds a movement record with the two flag fields set and Causale filled, so scan and append
// tests can tell records apart by Causale alone.
TRecord movement(const QString& causale)
{
    TRecord record(kMovementLayout);
    record.set(QStringLiteral("Entrata"), kFlagYes);
    record.set(QStringLiteral("Uscita"), kFlagNo);
    record.set(QStringLiteral("Causale"), causale);
    return record;
}

// The published byte tables of the three records, kept here apart from the
// program's own declarations.
struct TExpectedField {
    const char* name;
    // Offset is where the field's length byte sits; width counts only the bytes after it, so a
    // field occupies width + 1 bytes.
    int offset;
    int width;
};

// Each offset equals the previous offset plus its width plus one, for example Entrata at 0 with
// width 2 puts Uscita at 0 + 2 + 1 = 3.
const TExpectedField kMovementTable[] = {
    {"Entrata", 0, 2}, {"Uscita", 3, 2}, {"Data", 6, 10}, {"Causale", 17, 250},
    {"Promemoria", 268, 250}, {"DataSca", 519, 10}, {"Preavviso", 530, 3}, {"Importo", 534, 15},
    {"Totale", 550, 15}, {"Pagatore", 566, 50}, {"RecapitoPag", 617, 50}, {"CodFisc", 668, 16},
    {"PartitaIva", 685, 11}, {"Categoria", 697, 50}, {"Email", 748, 50}, {"Pagamento", 799, 250},
    {"Beneficiario", 1050, 50}, {"RecapitoBen", 1101, 50}, {"Ricevuta", 1152, 250},
    {"Note", 1403, 250}, {"Tariffa", 1654, 250}, {"Saldato", 1905, 2}, {"File01", 1908, 250},
    {"File02", 2159, 250}, {"File03", 2410, 250}, {"Desc01", 2661, 250}, {"Desc02", 2912, 250},
    {"Desc03", 3163, 250},
};

const TExpectedField kRegistryTable[] = {
    {"Cognome", 0, 50}, {"Nome", 51, 50}, {"CodFisc", 102, 16}, {"Sesso", 119, 1},
    {"DataNasc", 121, 10}, {"ComuneNasc", 132, 50}, {"ProvNasc", 183, 2}, {"Iva", 186, 11},
    {"Indirizzo", 198, 50}, {"Cap", 249, 5}, {"ComuneRes", 255, 50}, {"ProvRes", 306, 2},
    {"Stato", 309, 50}, {"Familiari", 360, 250}, {"Recapito", 611, 50}, {"TelCasa", 662, 50},
    {"TelCel", 713, 50}, {"TelUff", 764, 50}, {"Fax", 815, 50}, {"Email", 866, 50},
    {"Qualifiche", 917, 250}, {"Professione", 1168, 50}, {"Iban", 1219, 27},
    {"Intestatario", 1247, 50}, {"Banca", 1298, 50}, {"Carta", 1349, 50}, {"ScadeCarta", 1400, 10},
    {"Prodotti", 1411, 250}, {"Pagamento", 1662, 120}, {"Note", 1783, 250}, {"TipoDoc", 2034, 50},
    {"NumDoc", 2085, 50}, {"EnteRil", 2136, 50}, {"DataRil", 2187, 10}, {"DataSca", 2198, 10},
    {"Codice", 2209, 30}, {"Categoria", 2240, 50}, {"Zona", 2291, 50}, {"Acquisto", 2342, 50},
    {"Decorrenza", 2393, 10}, {"Scadenza", 2404, 10}, {"Preavviso", 2415, 3}, {"Totale", 2419, 15},
    {"Frazionamento", 2435, 50}, {"Rata", 2486, 50}, {"File01", 2537, 250}, {"File02", 2788, 250},
    {"File03", 3039, 250}, {"Desc01", 3290, 250}, {"Desc02", 3541, 250}, {"Desc03", 3792, 250},
};

const TExpectedField kCausaleTable[] = {
    {"Entrata", 0, 2}, {"Uscita", 3, 2}, {"Causale", 6, 250}, {"Promemoria", 257, 250},
    {"Importo", 508, 15}, {"Totale", 524, 15}, {"Pagatore", 540, 50}, {"RecapitoPag", 591, 50},
    {"CodFisc", 642, 16}, {"PartitaIva", 659, 11}, {"Categoria", 671, 50}, {"Email", 722, 50},
    {"Pagamento", 773, 250}, {"Beneficiario", 1024, 50}, {"RecapitoBen", 1075, 50},
    {"Note", 1126, 250}, {"Tariffa", 1377, 250},
};

} // namespace

class TestRecords : public QObject {
    Q_OBJECT
private slots:
    void layoutSizes_data();
    void layoutSizes();
    void everyFieldAtItsPublishedOffset_data();
    void everyFieldAtItsPublishedOffset();
    void fieldEncoding();
    void unmappableCharactersBecomeQuestionMarks_data();
    void unmappableCharactersBecomeQuestionMarks();
    void damagedLengthByte();
    void missingArchiveIsCreatedEmpty();
    void partialTailIsOverwrittenByAppend();
    void readWriteAndPosition();
    void readBeyondCountFails();
    void failuresToOpen();
    void scanDecodesRequestedFieldsAcrossBlocks();
    void scanOfFileWithTail();

private:
    // Shared by every slot and removed when the test object is destroyed, so each test must pick a
    // file name no other test uses.
    QTemporaryDir m_dir;
};

void TestRecords::layoutSizes_data()
{
    QTest::addColumn<const TRecordLayout*>("layout");
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("fields");
    QTest::addColumn<QString>("lastField");
    QTest::addColumn<int>("lastOffset");
    // Each size is the last field's offset plus its width plus its length byte: 3163 + 250 + 1 =
    // 3414, 3792 + 250 + 1 = 4043, 1377 + 250 + 1 = 1628.
    QTest::newRow("movement") << &kMovementLayout << 3414 << 28 << "Desc03" << 3163;
    QTest::newRow("registry") << &kRegistryLayout << 4043 << 51 << "Desc03" << 3792;
    QTest::newRow("causale") << &kCausaleLayout << 1628 << 17 << "Tariffa" << 1377;
}

void TestRecords::layoutSizes()
{
    QFETCH(const TRecordLayout*, layout);
    QFETCH(int, size);
    QFETCH(int, fields);
    QFETCH(QString, lastField);
    QFETCH(int, lastOffset);
    QCOMPARE(layout->size(), size);
    QCOMPARE(layout->fieldCount(), fields);
    QCOMPARE(layout->offset(layout->indexOf(lastField)), lastOffset);
    // An unknown name must give -1 rather than a valid index.
    QCOMPARE(layout->indexOf(QStringLiteral("NoSuchField")), -1);
}

void TestRecords::everyFieldAtItsPublishedOffset_data()
{
    QTest::addColumn<const TRecordLayout*>("layout");
    QTest::addColumn<const TExpectedField*>("table");
    QTest::addColumn<int>("count");
    QTest::newRow("movement") << &kMovementLayout << static_cast<const TExpectedField*>(kMovementTable) << int(std::size(kMovementTable));
    QTest::newRow("registry") << &kRegistryLayout << static_cast<const TExpectedField*>(kRegistryTable) << int(std::size(kRegistryTable));
    QTest::newRow("causale") << &kCausaleLayout << static_cast<const TExpectedField*>(kCausaleTable) << int(std::size(kCausaleTable));
}

void TestRecords::everyFieldAtItsPublishedOffset()
{
    QFETCH(const TRecordLayout*, layout);
    QFETCH(const TExpectedField*, table);
    QFETCH(int, count);
    QCOMPARE(layout->fieldCount(), count);
    TRecord record(*layout);
    // Each field filled to its width with a letter of its own, set by name.
    for (int i = 0; i < count; ++i)
        record.set(QString::fromLatin1(table[i].name), QString(table[i].width, QChar('A' + i % 26)));
    // Builds the whole record by hand: a length byte equal to the width at each offset, then the
    // field's letter in each of the width bytes after it, with zeros anywhere no field covers.
    QByteArray expected(layout->size(), '\0');
    for (int i = 0; i < count; ++i) {
        expected[table[i].offset] = char(table[i].width);
        for (int k = 1; k <= table[i].width; ++k)
            expected[table[i].offset + k] = char('A' + i % 26);
    }
    QCOMPARE(record.bytes(), expected);
    const TExpectedField& last = table[count - 1];
    // Checks the table ends exactly at the record's end, so no trailing bytes lie outside every
    // field.
    QCOMPARE(layout->size(), last.offset + last.width + 1);
}

void TestRecords::fieldEncoding()
{
    TRecord record(kMovementLayout);
    record.set(QStringLiteral("Entrata"), QString::fromUtf8("Sì"));
    record.set(QStringLiteral("Uscita"), QStringLiteral("No"));
    QCOMPARE(record.bytes().left(6), QByteArray("\x02\x53\xEC\x02\x4E\x6F", 6));

    // Trimmed, cut to the width, unused bytes zero, "?" for what cp1252 lacks.
    record.set(QStringLiteral("Preavviso"), QStringLiteral("  12345 "));
    // The value is trimmed to 12345 and then cut to Preavviso's width of 3, so the length byte
    // reads 3 and only 123 is stored.
    QCOMPARE(record.bytes().mid(530, 4), QByteArray("\x03" "123", 4));
    QCOMPARE(record.get(QStringLiteral("Preavviso")), QStringLiteral("123"));
    record.set(QStringLiteral("Data"), QString::fromUtf8("☃1"));
    // Data is 10 wide at offset 6, so the 11 bytes are its length byte and its whole area; the
    // snowman becomes one "?", giving length 2 and eight zero bytes after it.
    QCOMPARE(record.bytes().mid(6, 11), QByteArray("\x02?1\0\0\0\0\0\0\0\0", 11));
    QCOMPARE(record.get(QStringLiteral("Data")), QStringLiteral("?1"));

    // At most 255 characters are taken before the width cut (widths never exceed 250).
    record.set(QStringLiteral("Causale"), QString(300, QLatin1Char('x')));
    // Causale is 250 wide, so 300 characters come back as 250.
    QCOMPARE(record.get(QStringLiteral("Causale")).size(), 250);
}

void TestRecords::unmappableCharactersBecomeQuestionMarks_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("head");  // the field's first bytes after the length byte
    QTest::addColumn<int>("length");
    const QString bom = QStringLiteral("\uFEFF");
    const QString snowman = QString::fromUtf8("\u2603");
    const QString astral = QString::fromUcs4(U"\U0001F600");
    const QString tail(300, QLatin1Char('a'));
    // The byte order mark is above U+0020, so trimming keeps it and it becomes "?"; the control
    // character inside the text is kept, giving length 4.
    QTest::newRow("BOM, short") << bom + QStringLiteral("\x01" "ab") << QByteArray("?\x01" "ab") << 4;
    QTest::newRow("BOM, long, then a control character")
        << bom + QStringLiteral("\x01") + tail << QByteArray("?\x01" "aa") << 250;
    // Long rows are cut to Causale's width, so the length byte reads 250 whatever the first
    // character became.
    QTest::newRow("BOM, long") << bom + tail << QByteArray("?aaa") << 250;
    QTest::newRow("other character, long") << snowman + tail << QByteArray("?aaa") << 250;
    // The surrogate pair yields a single "?", not one per code unit.
    QTest::newRow("surrogate pair, long") << astral + tail << QByteArray("?aaa") << 250;
}

void TestRecords::unmappableCharactersBecomeQuestionMarks()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, head);
    QFETCH(int, length);
    TRecord record(kMovementLayout);
    record.set(QStringLiteral("Causale"), text);
    const QByteArray field = record.bytes().mid(kMovementLayout.offset(kMovementLayout.indexOf(
                                                    QStringLiteral("Causale"))), 251);
    // The length byte is read as unsigned, since values up to 250 would be negative as a signed
    // char.
    QCOMPARE(int(static_cast<unsigned char>(field.at(0))), length);
    QCOMPARE(field.mid(1, head.size()), head);
}

void TestRecords::damagedLengthByte()
{
    TRecord record(kMovementLayout);
    record.set(QStringLiteral("Data"), QStringLiteral("01/02/2013"));
    record.set(QStringLiteral("Causale"), QStringLiteral("Affitto"));
    // Corrupts only the length byte; the ten stored characters are left as they were.
    record.bytes()[6] = char(200);  // Data claims 200 characters in a 10-wide field
    // The test expects get to read no more than the field's width, so Data still returns its ten
    // characters and Causale, which follows it, is not affected.
    QCOMPARE(record.get(QStringLiteral("Data")), QStringLiteral("01/02/2013"));
    QCOMPARE(record.get(QStringLiteral("Causale")), QStringLiteral("Affitto"));
}

void TestRecords::missingArchiveIsCreatedEmpty()
{
    const QString path = m_dir.filePath(QStringLiteral("2031.eur"));
    QVERIFY(!QFile::exists(path));
    // The archive does not exist yet; open must create it rather than fail.
    TRecordFile file(path, kMovementLayout.size());
    file.open();
    QCOMPARE(file.count(), 0);
    file.close();
    QVERIFY(QFile::exists(path));
    // Creating it must write nothing, so the new file is zero bytes long.
    QCOMPARE(QFileInfo(path).size(), 0);
}

void TestRecords::partialTailIsOverwrittenByAppend()
{
    const QString path = m_dir.filePath(QStringLiteral("tail.eur"));
    WriteBytes(path, movement(QStringLiteral("uno")).bytes() + movement(QStringLiteral("due")).bytes() +
                         QByteArray(100, 'Z'));
    TRecordFile file(path, kMovementLayout.size());
    file.open();
    // The 100 trailing bytes are fewer than one record of 3414, so they are not counted.
    QCOMPARE(file.count(), 2);
    // Append writes at record index 2 (byte 2 * 3414), returning the new 1-based number 3, and so
    // overwrites the partial tail.
    QCOMPARE(file.append(movement(QStringLiteral("tre"))), 3);
    file.close();
    const QByteArray bytes = FileBytes(path);
    // The file is exactly three records long, so none of the 100-byte tail survives past the new
    // record.
    QCOMPARE(bytes.size(), 3 * 3414);
    QCOMPARE(bytes.mid(2 * 3414), movement(QStringLiteral("tre")).bytes());
}

void TestRecords::readWriteAndPosition()
{
    const QString path = m_dir.filePath(QStringLiteral("rw.pro"));
    TRecordFile file(path, kCausaleLayout.size());
    file.open();
    TRecord record(kCausaleLayout);
    for (const char* name : {"a", "b", "c"}) {
        record.set(QStringLiteral("Causale"), QString::fromLatin1(name));
        file.append(record);
    }
    record.set(QStringLiteral("Causale"), QStringLiteral("B2"));
    // Record numbers are 1-based, so this replaces the second appended record, b.
    file.write(2, record);
    // Position reports the record last written or read.
    QCOMPARE(file.position(), 2);
    TRecord read(kCausaleLayout);
    file.read(3, read);
    QCOMPARE(file.position(), 3);
    QCOMPARE(read.get(QStringLiteral("Causale")), QStringLiteral("c"));
    // Reads back the overwritten record to show write changed the second record in place without
    // touching the third.
    file.read(2, read);
    QCOMPARE(read.get(QStringLiteral("Causale")), QStringLiteral("B2"));
    QCOMPARE(file.count(), 3);
    file.close();
}

void TestRecords::readBeyondCountFails()
{
    const QString path = m_dir.filePath(QStringLiteral("beyond.eur"));
    // One whole record plus a 50-byte tail, so count is 1.
    WriteBytes(path, movement(QStringLiteral("solo")).bytes() + QByteArray(50, 'x'));
    TRecordFile file(path, kMovementLayout.size());
    file.open();
    TRecord record(kMovementLayout);
    // Record 2 would only be the partial tail, and record 0 is below the 1-based range; both must
    // throw, as must writing past the count.
    QVERIFY_THROWS_EXCEPTION(EArchiveError, file.read(2, record));
    QVERIFY_THROWS_EXCEPTION(EArchiveError, file.read(0, record));
    QVERIFY_THROWS_EXCEPTION(EArchiveError, file.write(2, record));
    file.read(1, record);
    QCOMPARE(record.get(QStringLiteral("Causale")), QStringLiteral("solo"));
}

void TestRecords::failuresToOpen()
{
    // A folder standing where the archive should be.
    const QString folder = m_dir.filePath(QStringLiteral("2020.eur"));
    // A folder named like an archive makes opening fail for reasons other than a missing file.
    QVERIFY(QDir().mkpath(folder));
    TRecordFile asFolder(folder, kMovementLayout.size());
    QVERIFY_THROWS_EXCEPTION(EArchiveError, asFolder.open());
    // The failed open must not remove or replace the folder.
    QVERIFY(QFileInfo(folder).isDir());

    // A folder where nothing can be created.
    TRecordFile nowhere(QStringLiteral("/proc/contavia-test/2020.eur"), kMovementLayout.size());
    // No file can be created under /proc, so open must report the failure rather than continue
    // without an archive.
    QVERIFY_THROWS_EXCEPTION(EArchiveError, nowhere.open());

    // An existing file that cannot be written is not replaced.
    if (geteuid() != 0) {
        // This check is skipped as root, because root can write a file whose permissions allow
        // only reading.
        const QString path = m_dir.filePath(QStringLiteral("readonly.eur"));
        WriteBytes(path, movement(QStringLiteral("fermo")).bytes());
        QFile::setPermissions(path, QFileDevice::ReadOwner);
        TRecordFile readOnly(path, kMovementLayout.size());
        QVERIFY_THROWS_EXCEPTION(EArchiveError, readOnly.open());
        // The record's bytes must be unchanged after the failed open.
        QCOMPARE(FileBytes(path), movement(QStringLiteral("fermo")).bytes());
    }
}

void TestRecords::scanDecodesRequestedFieldsAcrossBlocks()
{
    // More records than one 1 MiB block holds, so the scan crosses blocks.
    const QString path = m_dir.filePath(QStringLiteral("scan.eur"));
    QByteArray bytes;
    // 700 records of 3414 bytes make 2,389,800 bytes, more than twice 1,048,576, and since
    // 1,048,576 / 3414 is about 307.1 records, a record straddles the first block boundary.
    const int total = 700;
    for (int n = 1; n <= total; ++n) {
        TRecord record = movement(QStringLiteral("voce %1").arg(n));
        record.set(QStringLiteral("Totale"), QStringLiteral("+%1,00").arg(n));
        bytes += record.bytes();
    }
    WriteBytes(path, bytes);
    int seen = 0;
    // Values come back in the order the names were asked for, Totale first, and n counts records
    // from 1; returning false would end the scan early, which here only happens on a mismatch.
    ScanFields(path, kMovementLayout, {QStringLiteral("Totale"), QStringLiteral("Causale")},
               [&](int n, const QStringList& values) {
                   ++seen;
                   if (n != seen || values.size() != 2 ||
                       values.at(0) != QStringLiteral("+%1,00").arg(n) ||
                       values.at(1) != QStringLiteral("voce %1").arg(n))
                       return false;
                   return true;
               });
    QCOMPARE(seen, total);

    int stoppedAt = 0;
    ScanFields(path, kMovementLayout, {QStringLiteral("Causale")}, [&](int n, const QStringList&) {
        stoppedAt = n;
        // Returns false when n reaches 5, so the scan must stop there and not call again.
        return n < 5;
    });
    QCOMPARE(stoppedAt, 5);
}

void TestRecords::scanOfFileWithTail()
{
    const QString path = m_dir.filePath(QStringLiteral("scantail.eur"));
    // The 3000-byte tail is shorter than one record and must not be passed to the callback.
    WriteBytes(path, movement(QStringLiteral("a")).bytes() + QByteArray(3000, '\xff'));
    QStringList seen;
    ScanFields(path, kMovementLayout, {QStringLiteral("Causale")}, [&](int, const QStringList& v) {
        seen << v.at(0);
        return true;
    });
    QCOMPARE(seen, QStringList{QStringLiteral("a")});

    // A missing archive scans as empty and is created.
    const QString missing = m_dir.filePath(QStringLiteral("none.eur"));
    int calls = 0;
    // The callback would count any call, so calls staying at 0 shows a missing archive yields no
    // records.
    ScanFields(missing, kMovementLayout, {QStringLiteral("Causale")},
               [&](int, const QStringList&) { return ++calls > 0; });
    QCOMPARE(calls, 0);
    QVERIFY(QFile::exists(missing));
}

QTEST_GUILESS_MAIN(TestRecords)
#include "test_records.moc"
