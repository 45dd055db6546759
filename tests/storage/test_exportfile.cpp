/*
 * Tests how LoadExportRows fills TExportRows from a record archive, how WriteExportText turns a
 * title, columns and rows into table markup in code page 1252, and how ReplaceFile swaps in a new
 * export file. The helpers below build movement records, join their bytes into archive files, fill
 * preview rows and shorten the lock wait. ExpectedRow, ExpectedExportHead, kExpectedExportEnd and
 * HoldLock supply the expected bytes and a lock held as if by another copy of the program. Loading
 * reports skipped records and whole-archive failure in TLoadResult. Writing reports Written,
 * Failed or Stopped, and only Written lets the new file replace the old.
 */
#include "storage/cp1252.h"
#include "storage/exportfile.h"
#include "storage/filelock.h"
#include "storage/layouts.h"
#include "storage/recordfile.h"
#include "exportfixture.h"
#include "lockfixture.h"

#include <QBuffer>
#include <QDir>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

// Registers TCellKind so that cellKinds_data can use it as a column type; the int column in
// replaceKeepsTheOldFileUnlessComplete_data avoids the same need for TWriteOutcome.
Q_DECLARE_METATYPE(TCellKind)

namespace {

// The second column's preview header "Pagamento" differs from its file header, which lets
// fileTextByteForByte show that only the file header is written. The widths 300, 250 and 120
// reappear in the header row.
QList<TExportColumn> threeColumns()
{
    QList<TExportColumn> columns;
    columns.append({QStringLiteral("colCausale"), QStringLiteral("Causale"), 300, {}, {}});
    columns.append({QStringLiteral("colPagamento"), QStringLiteral("Modalità pagamento"), 250,
                    QStringLiteral("Pagamento"), {}});
    columns.append({QStringLiteral("colSaldato"), QStringLiteral("Saldato"), 120, {}, {}});
    return columns;
}

// Fills every field of a movement record. Entrata and Uscita take kFlagYes or kFlagNo, and of the
// signed total only Totale reaches the loaded rows, while the attached File01 path appears in none
// of the 20 columns.
TRecord movement(const QString& causale, const QString& entrata, const QString& uscita,
                 const QString& totale)
{
    TRecord r(kMovementLayout);
    r.set(QStringLiteral("Entrata"), entrata);
    r.set(QStringLiteral("Uscita"), uscita);
    r.set(QStringLiteral("Data"), QStringLiteral("05/03/2024"));
    r.set(QStringLiteral("Causale"), causale);
    r.set(QStringLiteral("DataSca"), QStringLiteral("31/03/2024"));
    r.set(QStringLiteral("Preavviso"), QStringLiteral("7"));
    // mid(1) drops the sign, so "+120,50" stores "120,50".
    r.set(QStringLiteral("Importo"), totale.mid(1));
    r.set(QStringLiteral("Totale"), totale);
    r.set(QStringLiteral("Pagatore"), QStringLiteral("Mario Rossi"));
    r.set(QStringLiteral("Pagamento"), QStringLiteral("Bonifico"));
    r.set(QStringLiteral("Beneficiario"), QStringLiteral("Studio Bianchi"));
    r.set(QStringLiteral("Saldato"), kFlagYes);
    r.set(QStringLiteral("File01"), QStringLiteral("/non/esportato.pdf"));
    return r;
}

// A preview row of texts, empty cells after the last text.
void addRow(TExportRows& rows, const QStringList& texts)
{
    // texts.value gives an empty string past the end of the list, so a short list leaves the rest
    // of the row empty.
    for (int column = 0; column < rows.columnCount(); ++column)
        rows.appendCell(ToCp1252(texts.value(column)));
}

QByteArray recordBytes(const QList<TRecord>& records)
{
    QByteArray bytes;
    // Records are joined with nothing between them, so an archive is a plain run of records
    // kMovementLayout.size() bytes each; the cut to 350 records in
    // unreadableRecordsAreSkippedAndCounted relies on this.
    for (const TRecord& r : records)
        bytes += r.bytes();
    return bytes;
}

// Movements "Movimento 1" to "Movimento 400": more than one read block holds.
QByteArray fourHundredMovements()
{
    QList<TRecord> records;
    for (int n = 1; n <= 400; ++n)
        records << movement(QStringLiteral("Movimento %1").arg(n), kFlagYes, kFlagNo,
                            QStringLiteral("+1,00"));
    return recordBytes(records);
}

TExportDescription movementDescription()
{
    TExportDescription description;
    description.columns = MovementExportColumns();
    // No filter is set, unlike the one unreadableRecordsAreSkippedAndCounted adds to this
    // description.
    description.layout = &kMovementLayout;
    return description;
}

// A short wait for locks, until the guard goes.
auto shortLockWait()
{
    // The limit is set through static calls, so the guard must put back the saved value, or later
    // tests would keep waiting only 50 ms.
    const auto wait = TFileLock::waitLimit();
    TFileLock::setWaitLimit(std::chrono::milliseconds(50));
    return qScopeGuard([wait] { TFileLock::setWaitLimit(wait); });
}

} // namespace

// The export file text, the rows taken from an archive, and the replacing
// of the file.
class TestExportFile : public QObject {
    Q_OBJECT
private slots:
    void fileTextByteForByte_data();
    void fileTextByteForByte();
    void cellKinds_data();
    void cellKinds();
    void movementColumnsFromRecords();
    void missingAndUnreachableArchives();
    void unreadableRecordsAreSkippedAndCounted();
    void archiveHeldByAnotherCopyIsNotReached();
    void replaceWaitsForAnotherCopyReplacingTheFile();
    void replaceKeepsTheOldFileUnlessComplete_data();
    void replaceKeepsTheOldFileUnlessComplete();
};

void TestExportFile::fileTextByteForByte_data()
{
    QTest::addColumn<QList<QStringList>>("rows");
    QTest::addColumn<QByteArray>("dataRows");

    // Blanks around a cell are cut and a cell of blanks becomes empty. <, > and & become entities,
    // and ì and € become the code page 1252 bytes 0xEC and 0x80.
    QTest::newRow("two rows")
        << QList<QStringList>{{" Affitto <ufficio> & spese ", "Bonifico", "S\u00EC"},
                              {"Caff\u00E8 \u20AC 5", "   ", "No"}}
        << ExpectedRow({"Affitto &lt;ufficio&gt; &amp; spese", "Bonifico", "S\xEC"}) +
               ExpectedRow({"Caff\xE8 \x80 5", "", "No"});
    QTest::newRow("no row") << QList<QStringList>{} << QByteArray();
    // Characters that code page 1252 lacks, such as U+4E2D and ł, become "?".
    QTest::newRow("text outside the code page")
        << QList<QStringList>{{"\u4E2D", "a\u0142b", ""}} << ExpectedRow({"?", "a?b", ""});
}

void TestExportFile::fileTextByteForByte()
{
    QFETCH(QList<QStringList>, rows);
    QFETCH(QByteArray, dataRows);
    // The preview is built with 3 columns to match threeColumns; addRow fills exactly that many
    // cells.
    TExportRows preview(3);
    for (const QStringList& row : rows)
        addRow(preview, row);

    QByteArray text;
    QBuffer buffer(&text);
    QVERIFY(buffer.open(QIODevice::WriteOnly));
    // The QBuffer writes into text, so the whole file can be compared byte for byte below.
    QCOMPARE(WriteExportText(buffer, QStringLiteral("Riepilogo annuale movimenti"), threeColumns(),
                             preview),
             TWriteOutcome::Written);

    // The file's header is the file header, not the preview's ("Pagamento").
    const QByteArray headerRow =
        ExpectedHeaderRow({{"Causale", 300}, {"Modalit\xE0 pagamento", 250}, {"Saldato", 120}});
    QCOMPARE(text, ExpectedExportHead("Riepilogo annuale movimenti") + headerRow + dataRows +
                       kExpectedExportEnd);
}

void TestExportFile::cellKinds_data()
{
    QTest::addColumn<TCellKind>("kind");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("written");
    // Each lambda keeps only the written bytes of the expected cell, the form this table needs.
    const auto amount = [](const QByteArray& text, const QByteArray& value) {
        return ExpectedAmount(text, value).written;
    };
    const auto text = [](const QByteArray& text) { return TExpectedCell(text).written; };
    const auto date = [](const QByteArray& text, int day) { return ExpectedDate(text, day).written; };

    // Text cells stay text even when they look like a number, a formula or an amount.
    QTest::newRow("leading zeros") << TCellKind::Text << "00100" << text("00100");
    QTest::newRow("formula") << TCellKind::Text << "=1+1" << text("=1+1");
    QTest::newRow("text like an amount") << TCellKind::Text << "+1,50" << text("+1,50");
    // Amounts lose the plus sign, change the decimal comma to a point and drop trailing zeros, so
    // "+7,00" becomes 7 and "-12,50" becomes -12.5.
    QTest::newRow("income") << TCellKind::Amount << "+1234,56" << amount("+1234,56", "1234.56");
    QTest::newRow("expense") << TCellKind::Amount << "-12,50" << amount("-12,50", "-12.5");
    QTest::newRow("whole") << TCellKind::Amount << "+7,00" << amount("+7,00", "7");
    QTest::newRow("cents") << TCellKind::Amount << "-0,05" << amount("-0,05", "-0.05");
    QTest::newRow("zero") << TCellKind::Amount << "+0,00" << amount("+0,00", "0");
    QTest::newRow("blanks trimmed") << TCellKind::Amount << "  -3,10 " << amount("-3,10", "-3.1");
    // -0.125 is rounded to two decimals as -0.13.
    QTest::newRow("third decimal") << TCellKind::Amount << "-0,125" << amount("-0,125", "-0.13");
    QTest::newRow("exponent") << TCellKind::Amount << "+1E3" << amount("+1E3", "1000");
    QTest::newRow("largest")
        << TCellKind::Amount << "+9999999999999999,99"
        << amount("+9999999999999999,99", "9999999999999999.99");
    // An amount that does not parse, holds markup or is empty is written as a text cell, with its
    // markup escaped.
    QTest::newRow("damaged amount") << TCellKind::Amount << "+12,3,4" << text("+12,3,4");
    QTest::newRow("amount with markup")
        << TCellKind::Amount << "+1<b>" << text("+1&lt;b&gt;");
    QTest::newRow("empty amount") << TCellKind::Amount << "" << text("");
    // Dates are days counted from 30/12/1899, as both programs count them.
    QTest::newRow("date") << TCellKind::Date << "05/03/2024" << date("05/03/2024", 45356);
    QTest::newRow("first day counted") << TCellKind::Date << "31/12/1899" << date("31/12/1899", 1);
    // Day 45351 is five days before 05/03/2024, day 45356, counting 29 February once.
    QTest::newRow("leap day") << TCellKind::Date << "29/02/2024" << date("29/02/2024", 45351);
    QTest::newRow("short date, blanks trimmed")
        << TCellKind::Date << " 5/3/2024 " << date("5/3/2024", 45356);
    // Dates that do not exist, lack a year, have a two-digit year or hold words are written as
    // text.
    QTest::newRow("date that does not exist") << TCellKind::Date << "31/02/2024" << text("31/02/2024");
    QTest::newRow("date without a year") << TCellKind::Date << "05/03" << text("05/03");
    QTest::newRow("two-digit year") << TCellKind::Date << "05/03/24" << text("05/03/24");
    QTest::newRow("date with letters") << TCellKind::Date << "5 marzo 2024" << text("5 marzo 2024");
    QTest::newRow("empty date") << TCellKind::Date << "" << text("");
    // An untyped cell is only aligned left, with none of the handling the typed kinds get.
    QTest::newRow("untyped")
        << TCellKind::Untyped << "00100" << QByteArray("<td style=\"text-align: left;\">00100</td>");
}

// Each data cell says what it is; the header cells do not change with it.
void TestExportFile::cellKinds()
{
    QFETCH(TCellKind, kind);
    QFETCH(QString, text);
    QFETCH(QByteArray, written);
    QList<TExportColumn> columns;
    // The last member sets the cell kind of this single column.
    columns.append({QStringLiteral("colTotale"), QStringLiteral("Importo in euro"), 150, {}, {},
                    kind});
    TExportRows preview(1);
    preview.appendCell(ToCp1252(text));

    QByteArray file;
    QBuffer buffer(&file);
    QVERIFY(buffer.open(QIODevice::WriteOnly));
    QCOMPARE(WriteExportText(buffer, QStringLiteral("Foglio"), columns, preview),
             TWriteOutcome::Written);
    QCOMPARE(file, ExpectedExportHead("Foglio") + ExpectedHeaderRow({{"Importo in euro", 150}}) +
                       "<tr>" + written + "</tr>" + kExpectedExportEnd);
}

void TestExportFile::movementColumnsFromRecords()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("2024.eur"));
    TRecord damaged = movement(QStringLiteral("Flag rovinato"), QStringLiteral("Xy"),
                               QStringLiteral("Xy"), QStringLiteral("+1,00"));
    // The archive holds three records: an income, an expense, and a damaged record with "Xy" in
    // both flag fields.
    WriteBytes(path, recordBytes({movement(QStringLiteral("Quota & <socio>"), kFlagYes, kFlagNo,
                                           QStringLiteral("+120,50")),
                                  movement(QStringLiteral("Affitto"), kFlagNo, kFlagYes,
                                           QStringLiteral("-15,00")),
                                  damaged}));

    TExportRows rows;
    const TLoadResult result = LoadExportRows(path, movementDescription(), rows);
    // The damaged record still loads and is not counted as skipped.
    QVERIFY(!result.archiveFailed);
    QCOMPARE(result.skipped, 0);
    QCOMPARE(rows.rowCount(), 3);
    QCOMPARE(rows.columnCount(), 20);

    // Rows keep the archive text unescaped, since "&" and "<" are escaped only when the file is
    // written. The flag shown first is the name of the flag that is set, and Saldato set reads
    // "Sì".
    const QStringList first = {"Entrata", "05/03/2024", "Quota & <socio>", "", "31/03/2024", "7",
                               "+120,50", "Mario Rossi", "", "", "", "", "", "Bonifico",
                               "Studio Bianchi", "", "", "", "", "S\u00EC"};
    for (int column = 0; column < 20; ++column)
        QCOMPARE(rows.text(0, column), first.at(column));
    QCOMPARE(rows.text(1, 0), QStringLiteral("Uscita"));
    QCOMPARE(rows.text(1, 6), QStringLiteral("-15,00"));
    QCOMPARE(rows.text(1, 2), QStringLiteral("Affitto"));
    QCOMPARE(rows.text(2, 0), QString());  // neither "Sì" nor "No"
    QCOMPARE(rows.text(2, 2), QStringLiteral("Flag rovinato"));
}

void TestExportFile::missingAndUnreachableArchives()
{
    QTemporaryDir dir;
    const TExportDescription description = movementDescription();
    TExportRows rows;

    const QString missing = dir.filePath(QStringLiteral("2031.eur"));
    // A missing archive is created empty and gives no rows without counting as a failure.
    TLoadResult result = LoadExportRows(missing, description, rows);
    QVERIFY(!result.archiveFailed);
    QCOMPARE(rows.rowCount(), 0);
    QVERIFY(QFileInfo(missing).isFile());  // created empty, as every archive
    QCOMPARE(QFileInfo(missing).size(), 0);

    // The row added first lets the next check show that a failed load clears rows left from
    // before.
    addRow(rows, {"resto"});
    // This path cannot be created, so the whole archive counts as failed.
    result = LoadExportRows(QStringLiteral("/proc/contavia/2024.eur"), description, rows);
    QVERIFY(result.archiveFailed);
    QCOMPARE(rows.rowCount(), 0);
}

void TestExportFile::unreadableRecordsAreSkippedAndCounted()
{
    // More records than one read block holds, so that the archive losing its
    // tail while it is read makes the second block fail part way.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("2024.eur"));
    WriteBytes(path, fourHundredMovements());

    TExportDescription description = movementDescription();
    // Causale is column 2 of the loaded rows, as in the first row of movementColumnsFromRecords.
    const int causale = 2;
    bool cut = false;
    description.filter = [&](const char* record) {
        if (!cut) {
            cut = true;
            // Cutting to 350 records removes Movimento 351 to 400, so the second read block comes
            // up 50 records short.
            QFile::resize(path, qint64(350) * kMovementLayout.size());
        }
        // Records the reader itself rejects are counted the same way.
        const QByteArrayView text = FieldBytes(record, kMovementLayout,
                                               kMovementLayout.indexOf(QStringLiteral("Causale")));
        // A record this filter marks Unreadable is counted as skipped, not loaded.
        return text == QByteArrayView("Movimento 10") ? TRowChoice::Unreadable : TRowChoice::Row;
    };
    TExportRows rows;
    const TLoadResult result = LoadExportRows(path, description, rows);
    QVERIFY(!result.archiveFailed);
    // One record rejected by the filter plus 50 cut off gives 51 skipped, and 400 - 51 leaves 349
    // rows.
    QCOMPARE(result.skipped, 1 + 50);
    QCOMPARE(rows.rowCount(), 349);
    // In file order with nothing lost or repeated around the failed block.
    QCOMPARE(rows.text(8, causale), QStringLiteral("Movimento 9"));
    QCOMPARE(rows.text(9, causale), QStringLiteral("Movimento 11"));
    // From row 9 on, each row is two ahead of its index: row 9 holds Movimento 11 and row 348
    // holds Movimento 350.
    for (int row = 9; row < 349; ++row)
        QCOMPARE(rows.text(row, causale), QStringLiteral("Movimento %1").arg(row + 2));
}

void TestExportFile::archiveHeldByAnotherCopyIsNotReached()
{
    // Two read blocks' worth of records, while another copy keeps the
    // archive locked for writing past the wait.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("2024.eur"));
    WriteBytes(path, fourHundredMovements());
    // The lock is held until the end of the slot, longer than the 50 ms wait set next.
    const auto holder = HoldLock(path, "exclusive");
    QVERIFY(holder);
    const auto restore = shortLockWait();

    TExportRows rows;
    const TLoadResult result = LoadExportRows(path, movementDescription(), rows);
    // Not 400 unreadable records: the archive as a whole is out of reach.
    QVERIFY(result.archiveFailed);
    // A lock that never comes free fails the archive as a whole and counts no skipped records.
    QCOMPARE(result.skipped, 0);
    QCOMPARE(rows.rowCount(), 0);
}

void TestExportFile::replaceWaitsForAnotherCopyReplacingTheFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Movimenti.xls"));
    WriteBytes(path, "old export");
    const auto restore = shortLockWait();
    // The callback only writes; ReplaceFile decides from the outcome it returns whether the new
    // bytes replace the file.
    auto write = [](QIODevice& out) {
        out.write("new export");
        return TWriteOutcome::Written;
    };
    {
        // The inner braces free the lock at their end, so the second ReplaceFile finds the file
        // free.
        const auto holder = HoldLock(path, "exclusive");
        QVERIFY(holder);
        // Past the wait ReplaceFile gives up and leaves the old contents in place.
        QCOMPARE(ReplaceFile(path, write), TWriteOutcome::Failed);
        QCOMPARE(FileBytes(path), QByteArray("old export"));
    }
    QCOMPARE(ReplaceFile(path, write), TWriteOutcome::Written);
    QCOMPARE(FileBytes(path), QByteArray("new export"));
}

void TestExportFile::replaceKeepsTheOldFileUnlessComplete_data()
{
    // The outcome is held as an int so that this column needs no registered type.
    QTest::addColumn<int>("outcome");
    QTest::newRow("written") << int(TWriteOutcome::Written);
    QTest::newRow("failed half way") << int(TWriteOutcome::Failed);
    QTest::newRow("stopped half way") << int(TWriteOutcome::Stopped);
}

void TestExportFile::replaceKeepsTheOldFileUnlessComplete()
{
    QFETCH(int, outcome);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Movimenti.xls"));
    WriteBytes(path, "il vecchio file, completo");
    // The callback writes part of a new text and then returns the row's outcome, which ReplaceFile
    // passes back unchanged.
    const TWriteOutcome result = ReplaceFile(path, [&](QIODevice& out) {
        out.write("il nuovo");
        return TWriteOutcome(outcome);
    });
    QCOMPARE(int(result), outcome);
    QCOMPARE(FileBytes(path), outcome == int(TWriteOutcome::Written)
                                ? QByteArray("il nuovo")
                                : QByteArray("il vecchio file, completo"));
    // Whatever the outcome, no other file, hidden or not, is left beside the target.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{"Movimenti.xls"});
}

// Runs the slots under a full application object, unlike the windowless main of the crypt tests.
QTEST_MAIN(TestExportFile)
#include "test_exportfile.moc"
