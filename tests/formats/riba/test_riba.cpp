// The RiBa file: each field at its place and width (accents, texts longer
// than their field, an empty address, the smallest and a large amount),
// every record 120 plain characters and CR LF with its code and
// progressive number, the tail's counts and total over many receipts, and
// the reader-back refusing each fault.

#include "formats/riba/ribafile.h"

#include <QtTest>

namespace {

// Builds a creditor with one fixed set of details and `receipts` receipts; with the default of one
// receipt, the writer yields 9 records: head, the seven receipt records, and tail. Each receipt's
// customer code and reason carry its index, and its number is 1000 plus the index.
TRibaFile sampleFile(int receipts = 1)
{
    TRibaFile file;
    file.creditor.sia = QStringLiteral("A1B2C");
    file.creditor.abi = QStringLiteral("05428");
    file.creditor.cab = QStringLiteral("11101");
    file.creditor.account = QStringLiteral("000000123456");
    file.creditor.name = QStringLiteral("Studio Neri & Associati di Milano");
    file.creditor.vatNumber = QStringLiteral("01234567890");
    file.created = QDate(2026, 12, 14);
    file.support = QStringLiteral("CV141226103000000001");
    for (int i = 0; i < receipts; ++i) {
        TRibaReceipt receipt;
        // Due dates cycle through 60 consecutive days starting from 31 January 2027, so a large
        // file repeats dates.
        receipt.due = QDate(2027, 1, 31).addDays(i % 60);
        // The modulo binds before the addition, so amounts run from 100 cents up to 5000099; index
        // 0 gives 100 and index 1 gives 8019. No amount is ever zero.
        receipt.cents = 100 + qint64(i) * 7919 % 5000000;
        receipt.debtorAbi = QStringLiteral("03069");
        receipt.debtorCab = QStringLiteral("09606");
        receipt.debtorCode = QStringLiteral("C%1").arg(i);
        receipt.debtorName = QStringLiteral("Cliente %1 Spa").arg(i);
        receipt.debtorFiscalCode = QStringLiteral("RSSMRA80A01H501U");
        receipt.debtorAddress = QStringLiteral("Via Roma 1");
        receipt.debtorPostcode = QStringLiteral("20121");
        receipt.debtorTown = QStringLiteral("Milano MI");
        receipt.debtorBank = QStringLiteral("Intesa Sanpaolo");
        receipt.reason = QStringLiteral("PER LA FATTURA N. %1 DEL 01/12/2026").arg(i + 1);
        receipt.number = 1000 + i;
        file.receipts.append(receipt);
    }
    return file;
}

// Splits only on LF, so every record keeps its trailing CR; a 120-character record therefore comes
// back 121 long. The empty piece after the final LF is dropped.
QList<QByteArray> records(const QByteArray& bytes)
{
    QList<QByteArray> out = bytes.split('\n');
    if (!out.isEmpty() && out.last().isEmpty())
        out.removeLast();
    return out;
}

// Positions counted from 1, as the standard does.
QByteArray at(const QByteArray& record, int position, int width)
{
    // Converts the 1-based position to QByteArray's 0-based offset; a field past the end of the
    // record comes back short, so the comparison fails.
    return record.mid(position - 1, width);
}

} // namespace

class TestRiba : public QObject {
    Q_OBJECT
private slots:
    void fields_data();
    void fields();
    void manyReceipts();
    void readBackRefuses_data();
    void readBackRefuses();
};

// Each row places one expected slice at a 1-based position of one record. Record indexes follow
// the fixed order of a single-receipt file.
void TestRiba::fields_data()
{
    QTest::addColumn<QString>("debtor");
    QTest::addColumn<QString>("address");
    QTest::addColumn<qint64>("cents");
    QTest::addColumn<int>("record");  // 0 head, 1..7 the receipt's, 8 tail
    QTest::addColumn<int>("position");
    QTest::addColumn<QByteArray>("expected");

    const QString name = QStringLiteral("Società Città di Forlì Srl");
    const QString street = QStringLiteral("Via Po, 12");
    // Covers positions 1 to 39: blank, IB, SIA, ABI, creation date as ddmmyy (141226), and the
    // 20-character support name.
    QTest::newRow("head: SIA, ABI, date, support, currency")
        << name << street << qint64(1) << 0 << 1
        << QByteArray(" IBA1B2C05428141226CV141226103000000001");
    QTest::newRow("head: currency at 114") << name << street << qint64(1) << 0 << 114 << QByteArray("E ");
    // The 13-digit amount fills positions 34 to 46, and the sign sits at 47. The smallest amount,
    // 1 cent, appears as twelve zeros and a 1. manyReceipts reads the same slice.
    QTest::newRow("14: due date, reason code, amount 0,01 and sign")
        << name << street << qint64(1) << 1 << 1
        << QByteArray(" 140000001            31012730000") + "0000000000001-";
    // 9999999999 cents is 99.999.999,99, which needs only 10 of the 13 digits.
    QTest::newRow("14: amount 99.999.999,99")
        << name << street << qint64(9999999999) << 1 << 34 << QByteArray("0009999999999-");
    // From position 48: creditor ABI and CAB (5 characters each) and the 12-character account,
    // then the debtor's ABI and CAB, ending at 79.
    QTest::newRow("14: creditor's bank and account, debtor's bank")
        << name << street << qint64(1) << 1 << 48 << QByteArray("0542811101000000123456" "0306909606");
    // The customer code C0 is padded to 16 characters (98 to 113), six blanks follow, and the
    // currency E is the record's 120th character.
    QTest::newRow("14: SIA, code 4, customer code, currency")
        << name << street << qint64(1) << 1 << 92
        << QByteArray("A1B2C4C0              ") + "      E";
    // The ampersand becomes E and the text is upper-cased. The resulting 33 characters are cut to
    // 24, which keeps a trailing blank.
    QTest::newRow("20: creditor's name cut to 24")
        << name << street << qint64(1) << 2 << 11 << QByteArray("STUDIO NERI E ASSOCIATI ");
    // Each accented vowel becomes its bare upper-case letter. The name is padded to 60, so the
    // fiscal code starts at position 71.
    QTest::newRow("30: debtor's name, accents removed, and fiscal code")
        << name << street << qint64(1) << 3 << 11
        << QByteArray("SOCIETA CITTA DI FORLI SRL").leftJustified(60, ' ') + "RSSMRA80A01H501U";
    QTest::newRow("30: a name longer than 60 is cut")
        << QString(70, QLatin1Char('n')) << street << qint64(1) << 3 << 11
        << QByteArray(60, 'N') + "RSSMRA80A01H501U";
    // Widths 30, 5, 25 and 50 starting at 11 end exactly at position 120.
    QTest::newRow("40: address, postcode, town, bank")
        << name << street << qint64(1) << 4 << 11
        << QByteArray("VIA PO, 12").leftJustified(30, ' ') + "20121" + QByteArray("MILANO MI").leftJustified(25, ' ')
               + QByteArray("INTESA SANPAOLO").leftJustified(50, ' ');
    // A null QString must produce blanks, not be skipped, or the postcode would shift to position
    // 11.
    QTest::newRow("40: an empty address stays blank")
        << name << QString() << qint64(1) << 4 << 11 << QByteArray(30, ' ') + "20121";
    // The reason is padded to 80 and ten blanks follow. The 11-digit VAT number then starts at 101
    // and is padded to 16.
    QTest::newRow("50: reason and creditor's VAT number")
        << name << street << qint64(1) << 5 << 11
        << QByteArray("PER LA FATTURA N. 1 DEL 01/12/2026").leftJustified(80, ' ') + QByteArray(10, ' ')
               + "01234567890     ";
    // The receipt number is zero-padded to 10 digits. The creditor's name is cut here to 20 rather
    // than 24.
    QTest::newRow("51: receipt number and creditor's name cut to 20")
        << name << street << qint64(1) << 6 << 1 << QByteArray(" 510000001") + "0000001000" + "STUDIO NERI E ASSOCI";
    QTest::newRow("70: blanks after the number")
        << name << street << qint64(1) << 7 << 1 << QByteArray(" 700000001") + QByteArray(110, ' ');
    // The tail repeats the head's identity but with EF. The counts are 7 digits and the totals 15.
    // With one receipt, the record count is 1 + 7 + 1 = 9.
    QTest::newRow("tail: receipts, total, zeros, records")
        << name << street << qint64(9999999999) << 8 << 1
        << QByteArray(" EFA1B2C05428141226CV141226103000000001") + QByteArray(6, ' ') + "0000001"
               + "000009999999999" + "000000000000000" + "0000009";
}

void TestRiba::fields()
{
    QFETCH(QString, debtor);
    QFETCH(QString, address);
    QFETCH(qint64, cents);
    QFETCH(int, record);
    QFETCH(int, position);
    QFETCH(QByteArray, expected);
    TRibaFile file = sampleFile();
    file.receipts[0].debtorName = debtor;
    file.receipts[0].debtorAddress = address;
    file.receipts[0].cents = cents;
    // Only the three fields varied by the rows differ from sampleFile; every other expected slice
    // relies on its fixed values.
    const QList<QByteArray> lines = records(WriteRiba(file));
    QCOMPARE(lines.size(), 9);
    QCOMPARE(at(lines.at(record), position, expected.size()), expected);
}

void TestRiba::manyReceipts()
{
    const int count = 1000;
    TRibaFile file = sampleFile(count);
    // Long texts and accents everywhere must not push a record past 120.
    for (TRibaReceipt& receipt : file.receipts) {
        receipt.debtorName += QStringLiteral(" àèìòù ") + QString(80, QChar(0x00E9));
        receipt.debtorBank = QString(60, QChar(0x00C8));
        receipt.reason = QString(100, QChar(0x00E0));
    }
    const QByteArray bytes = WriteRiba(file);
    const QList<QByteArray> lines = records(bytes);
    // Seven records per receipt plus head and tail: 7002 for 1000 receipts.
    QCOMPARE(lines.size(), count * 7 + 2);
    const QList<QByteArray> codes = {"14", "20", "30", "40", "50", "51", "70"};
    qint64 total = 0;
    for (int i = 0; i < lines.size(); ++i) {
        const QByteArray& line = lines.at(i);
        QCOMPARE(line.size(), 121);
        QVERIFY(line.endsWith('\r'));
        // Only the first 120 bytes are checked, since the 121st is the CR kept by records().
        for (const char c : line.left(120))
            QVERIFY(c >= 0x20 && c < 0x7F);
        if (i == 0 || i == lines.size() - 1)
            continue;
        QCOMPARE(at(line, 2, 2), codes.at((i - 1) % 7));
        QCOMPARE(at(line, 4, 7).toInt(), (i - 1) / 7 + 1);
        // Only each receipt's 14 record carries the amount, at the same slice checked in fields().
        if ((i - 1) % 7 == 0)
            total += at(line, 34, 13).toLongLong();
    }
    qint64 given = 0;
    for (const TRibaReceipt& receipt : file.receipts)
        given += receipt.cents;
    QCOMPARE(total, given);
    const QByteArray& tail = lines.last();
    QCOMPARE(at(tail, 46, 7).toInt(), count);
    QCOMPARE(at(tail, 53, 15).toLongLong(), given);
    QCOMPARE(at(tail, 68, 15), QByteArray(15, '0'));
    QCOMPARE(at(tail, 83, 7).toInt(), count * 7 + 2);

    // The reader must accept what the writer produced and rebuild the same counts, total, last
    // number and last due date.
    const TRibaReadBack back = ReadRiba(bytes);
    QVERIFY2(back.ok(), qPrintable(back.error));
    QCOMPARE(back.receipts.size(), count);
    QCOMPARE(back.totalCents, given);
    QCOMPARE(back.records, count * 7 + 2);
    QCOMPARE(back.receipts.last().number, qint64(1000 + count - 1));
    QCOMPARE(back.receipts.last().due, file.receipts.last().due);
}

void TestRiba::readBackRefuses_data()
{
    QTest::addColumn<int>("line");      // 0-based record
    QTest::addColumn<int>("position");  // 1-based; 0: the whole line is replaced
    QTest::addColumn<QByteArray>("put");
    QTest::addColumn<QString>("why");

    QTest::newRow("a record of 121") << 3 << 0 << QByteArray(" 300000001") + QByteArray(111, 'X')
                                     << "120 caratteri";
    QTest::newRow("progressive number out of step") << 9 << 4 << QByteArray("0000003") << "progressivo";
    QTest::newRow("records of a receipt out of order") << 2 << 2 << QByteArray("30") << "record 20";
    // Position 67 is the last digit of the 15-digit total, and 52 is the last digit of the receipt
    // count.
    QTest::newRow("tail total off by a cent") << 15 << 67 << QByteArray("0") << "totale";
    QTest::newRow("tail count of receipts") << 15 << 52 << QByteArray("3") << "ricevute";
    // Position 89 is the last digit of the record count, turning 16 into 17. Position 39 is the
    // support name's last character.
    QTest::newRow("tail count of records") << 15 << 89 << QByteArray("7") << "record";
    QTest::newRow("tail of another support") << 15 << 39 << QByteArray("X") << "testa";
    QTest::newRow("not plain ASCII") << 4 << 20 << QByteArray("\xC8") << "ASCII";
    QTest::newRow("no head") << 0 << 2 << QByteArray("IM") << "IB";
    QTest::newRow("amount of zero") << 8 << 34 << QByteArray(13, '0') << "importo";
}

void TestRiba::readBackRefuses()
{
    QFETCH(int, line);
    QFETCH(int, position);
    QFETCH(QByteArray, put);
    QFETCH(QString, why);
    QList<QByteArray> lines = records(WriteRiba(sampleFile(2)));
    QCOMPARE(lines.size(), 16);
    QByteArray& record = lines[line];
    // A replaced line needs its CR back, because records() left one on every line and the reader
    // sees the joined bytes.
    if (position == 0)
        record = put + '\r';
    else
        record.replace(position - 1, put.size(), put);
    // Rejoining with LF and a final LF restores the writer's exact layout apart from the single
    // edit.
    const TRibaReadBack back = ReadRiba(lines.join('\n') + '\n');
    QVERIFY(!back.ok());
    QVERIFY2(back.error.contains(why), qPrintable(back.error));
}

QTEST_GUILESS_MAIN(TestRiba)
#include "test_riba.moc"
