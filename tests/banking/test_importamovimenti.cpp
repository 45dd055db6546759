// Import of bank statements: the movements they add to the year archives,
// each once, and the import screen driven through its widgets.

#include "ui/dialogs.h"
#include "storage/filelock.h"
#include "storage/recordfile.h"
#include "ui/services.h"
#include "banking/importamovimenti.h"
#include "movements/menumovimenti.h"
#include "movements/movimenti.h"
#include "matching/statementimport.h"
#include "filebytes.h"
#include "importfixture.h"
#include "scriptedservices.h"

#include "lockfixture.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QtTest>

using namespace std::chrono_literals;

namespace {

// Tests the bank statement import both as functions and through TfrmImportaMovimenti. A statement
// is read by TStatement::load with a reference year, MarkPresentLines marks the lines the year
// archives already hold, and AppendNewLines writes only the rest, each to the .eur archive of its
// own date's year. The screen tests queue a file answer and a ConfirmWith handler, which fills the
// holder and confirms, then compare the records read back with ScanFields as '|'-joined texts and
// the closing box with ClosingMessage. Going by the cases below, the last count of that message
// covers every line not added, whether already present or unreadable.
const QString kHolder = QStringLiteral("Studio Neri");

QString dataFile(const QString& name)
{
    // DATA_DIR is pasted next to a string literal, so it must itself be a quoted literal.
    return QStringLiteral(DATA_DIR "/") + name;
}

// The movements of a year archive, one text per record: the fields that
// vary between lines, "|"-separated.
QStringList archiveLines(const QString& folder, int year)
{
    // A year with no archive yields an empty list, so tests can expect nothing for a year the
    // import never touched.
    QStringList out;
    const QString path = folder + QString::number(year) + QStringLiteral(".eur");
    if (!QFile::exists(path))
        return out;
    // The first two fields are the income and expense flags, followed by date, description,
    // amount, signed total, payer and beneficiary.
    ScanFields(path, kMovementLayout,
               {"Entrata", "Uscita", "Data", "Causale", "Importo", "Totale", "Pagatore",
                "Beneficiario"},
               [&](int, const QStringList& v) {
                   out << v.join(QLatin1Char('|'));
                   return true;
               });
    return out;
}

// The records of the archive whose fields that an import always sets alike
// (due date the date, no notice, settled, no reminder) are otherwise.
QStringList recordsWithoutFixedFields(const QString& folder, int year)
{
    QStringList out;
    const QString path = folder + QString::number(year) + QStringLiteral(".eur");
    ScanFields(path, kMovementLayout, {"Data", "DataSca", "Preavviso", "Saldato", "Promemoria"},
               [&](int n, const QStringList& v) {
                   if (v.at(0) != v.at(1) || v.at(2) != "0" || v.at(3) != kFlagYes
                       || !v.at(4).isEmpty())
                       out << QString::number(n) + ": " + v.join('|');
                   return true;
               });
    return out;
}

} // namespace

class TestImportaMovimenti : public QObject {
    Q_OBJECT
private slots:
    // The shell registers the import under its name at start-up.
    void initTestCase()
    {
        // Registering the screen by name lets the year menu's command open it.
        RegisterDialog(kStatementImportDialog,
                       [](QWidget* owner, const QString&) { TfrmImportaMovimenti::Open(owner); });
    }
    void longFieldIsKeptAsFarAsStored();

    void statementAddsItsMovements_data();
    void statementAddsItsMovements();
    void sameStatementTwiceAddsNothing();
    void descriptionsAreComparedAsStored();
    void ofxDatesAreTheDaysWritten();
    void unreadableLinesAreShownAndSkipped();
    void unreadableArchiveRecordIsSkippedAndCounted();
    void notAStatementImportsNothing();
    void hugeFileIsNotRead();
    void nothingWrittenBeforeConfirmation();
    void holderIsAskedOnceAndRemembered();
    void changedColumnIsUsedAndRemembered();
    void causaleFillsTheRest();
    void heldLockShowsFailureAndAddsNothing();
    void stoppedImportKeepsWhatWasAdded();
    void yearSelectionOpensTheImport();
    void keyboardAlone();
};

// A field of megabytes is kept only as far as anything uses it: the archive
// stores the same, and the preview does not lay out megabytes at each repaint.
void TestImportaMovimenti::longFieldIsKeptAsFarAsStored()
{
    TScriptedServices services;
    const QString path = services.folder + "lungo.csv";
    // Each long field is 1 << 20 = 1,048,576 bytes, on one line of a four-column statement.
    WriteBytes(path, "Data;Descrizione;Controparte;Importo\n01/02/2024;" + QByteArray(1 << 20, 'd')
                         + ";" + QByteArray(1 << 20, 'c') + ";1,00\n");
    TStatement statement;
    // 2026 is only the reference year; the line's own date puts it in the 2024 archive.
    QVERIFY(statement.load(path, 2026));
    QCOMPARE(statement.lines().size(), 1);
    // Loading already cuts both texts to kMaxLineText, so the megabytes are never kept past load.
    QCOMPARE(statement.lines().at(0).description.size(), kMaxLineText);
    QCOMPARE(statement.lines().at(0).counterparty.size(), kMaxLineText);
    MarkPresentLines(statement.lines());
    // AppendNewLines reports how many lines it wrote; lines must be marked first, or lines already
    // stored would be counted as new.
    QCOMPARE(AppendNewLines(statement.lines(), kHolder, {}).added, 1);
    // The archive keeps 250 characters of the description and 50 of the counterparty, far below
    // the megabyte read.
    QCOMPARE(archiveLines(services.folder, 2024),
             QStringList{kFlagYes + "|No|01/02/2024|" + QString(250, 'd') + "|1,00|+1,00|"
                         + QString(50, 'c') + "|" + kHolder});
}

void TestImportaMovimenti::statementAddsItsMovements_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("year");
    QTest::addColumn<QStringList>("records");
    QTest::addColumn<int>("present");
    // The records of 2024 when the statement spans two years.
    QTest::addColumn<QStringList>("nextYear");
    // Short names for the two flag constants used at the head of each expected record.
    const QString y = kFlagYes;
    const QString n = kFlagNo;
    // An income names the counterparty as payer and the holder as beneficiary; an expense with no
    // counterparty column uses its description as the beneficiary.
    QTest::newRow("signed amount, ';', decimal comma")
        << "conto_importo.csv" << 2024
        << QStringList{
               y + "|No|02/01/2024|BONIFICO DA CLIENTE FATTURA 12|1234,50|+1234,50|Rossi Mario|"
                   + kHolder,
               n + "|Sì|05/01/2024|PAGAMENTO POS SUPERMERCATO|45,20|-45,20|" + kHolder
                   + "|PAGAMENTO POS SUPERMERCATO",
               n + "|Sì|10/01/2024|ADDEBITO SDD ENERGIA|1020,00|-1020,00|" + kHolder
                   + "|Energia S.p.A.",
               n + "|Sì|31/01/2024|Commissioni tenuta conto €|2,50|-2,50|" + kHolder
                   + "|Commissioni tenuta conto €",
           }
        << 0 << QStringList();
    // This file's accented text comes out correctly only if it is read as Windows-1252.
    QTest::newRow("Dare/Avere, Windows-1252")
        << "conto_dareavere.csv" << 2024
        << QStringList{
               y + "|No|15/03/2024|Quota associativa società sportiva|250,00|+250,00|Bianchi Luca|"
                   + kHolder,
               n + "|Sì|18/03/2024|Affitto sala città|80,00|-80,00|" + kHolder
                   + "|Comune di Prato",
           }
        << 0 << QStringList();
    // Commas and quotes inside quoted fields stay part of the text, and the decimal dot becomes a
    // comma in the archive.
    QTest::newRow("',', decimal dot, quoted fields")
        << "conto_virgola.csv" << 2024
        << QStringList{
               y + "|No|01/02/2024|Transfer, invoice 7|1500,00|+1500,00|ACME, Ltd|" + kHolder,
               n + "|Sì|03/02/2024|Card payment \"Bar Roma\" Roma|3,50|-3,50|" + kHolder
                   + "|Card payment \"Bar Roma\" Roma",
               n + "|Sì|04/02/2024|Fee|1,00|-1,00|" + kHolder + "|Bank",
               n + "|Sì|05/02/2024|Rent|1200,00|-1200,00|" + kHolder + "|Landlord",
           }
        << 0 << QStringList();
    QTest::newRow("OFX") << "conto.ofx" << 2024
                         << QStringList{
                                y + "|No|06/05/2024|Rimborso spese|300,00|+300,00|Verdi Anna|"
                                    + kHolder,
                                n + "|Sì|20/05/2024|Assicurazioni Alfa|75,40|-75,40|" + kHolder
                                    + "|Assicurazioni Alfa",
                            }
                         << 0 << QStringList();
    // The line repeated in the file is added once; the year before has its own archive.
    QTest::newRow("two years, one line twice")
        << "conto_dueanni.csv" << 2023
        << QStringList{n + "|Sì|30/12/2023|Canone dicembre|100,00|-100,00|" + kHolder
                       + "|Canone dicembre"}
        << 1
        << QStringList{n + "|Sì|02/01/2024|Canone gennaio|100,00|-100,00|" + kHolder
                       + "|Canone gennaio"};
}

void TestImportaMovimenti::statementAddsItsMovements()
{
    QFETCH(QString, file);
    QFETCH(int, year);
    QFETCH(QStringList, records);
    QFETCH(int, present);
    QFETCH(QStringList, nextYear);
    TScriptedServices services;
    services.fileAnswers << dataFile(file);
    // ConfirmWith fills the holder and confirms, so the screen runs exactly as a user importing
    // would.
    services.dialogHandlers << ConfirmWith(kHolder);
    TfrmImportaMovimenti::Open(nullptr);

    QCOMPARE(services.dialogsShown, QStringList{"TfrmImportaMovimenti"});
    QCOMPARE(archiveLines(services.folder, year), records);
    // Every record written by an import must carry the fixed fields described above.
    QCOMPARE(recordsWithoutFixedFields(services.folder, year), QStringList());
    // Only the two-year row has next-year records; its 2023 records were checked just above.
    if (!nextYear.isEmpty())
        QCOMPARE(archiveLines(services.folder, 2024), nextYear);
    // Worked count for the two-year row: one record in 2023 plus one in 2024 adds 2, and the
    // repeated line makes present 1.
    const int added = int(records.size() + nextYear.size());
    QCOMPARE(services.lastBox().kind, TBoxKind::Information);
    QCOMPARE(services.lastBox().text, ClosingMessage(added, 0, present));
}

void TestImportaMovimenti::sameStatementTwiceAddsNothing()
{
    TScriptedServices services;
    // One picker answer is queued for each of the two Open calls below.
    services.fileAnswers << dataFile("conto_importo.csv") << dataFile("conto_importo.csv");
    services.dialogHandlers << ConfirmWith(kHolder);
    TfrmImportaMovimenti::Open(nullptr);
    const QStringList first = archiveLines(services.folder, 2024);
    QCOMPARE(first.size(), 4);

    QStringList statuses;
    // The statuses are read from the preview before the import is confirmed.
    services.dialogHandlers << ConfirmWith(kHolder, [&](QDialog& dialog) {
        for (int row = 0; row < 4; ++row)
            statuses << CellText(dialog, "grdRighe", row, 5);
    });
    TfrmImportaMovimenti::Open(nullptr);
    QCOMPARE(statuses, QStringList(4, QStringLiteral("Già presente")));
    // All four lines are present, so nothing is added and the archive's records are unchanged.
    QCOMPARE(services.lastBox().text, ClosingMessage(0, 0, 4));
    QCOMPARE(archiveLines(services.folder, 2024), first);
}

// Descriptions the archive keeps otherwise than read: cut to the field,
// characters outside Windows-1252 as "?", one "?" for a character beyond
// 16 bits. A second import still finds each of them.
void TestImportaMovimenti::descriptionsAreComparedAsStored()
{
    TScriptedServices services;
    // One code point beyond 16 bits, which takes two UTF-16 units.
    const QString emoji = QString::fromUcs4(U"\U0001F4B6");
    QString text = QStringLiteral("Data;Descrizione;Importo\n");
    // 300 characters, longer than the archive's description field, so the stored text is cut.
    text += "01/03/2024;" + QString(300, 'x') + ";-1,00\n";
    // 240 letters followed by ten emoji: the cut falls inside the emoji run, each emoji counting
    // as one "?".
    text += "02/03/2024;" + QString(240, 'a') + emoji.repeated(10) + ";-2,00\n";
    // 200 emoji are 400 UTF-16 units but are stored as 200 "?".
    text += "03/03/2024;" + emoji.repeated(200) + ";-3,00\n";
    // The Polish letters and the check mark fall outside Windows-1252; the expected text also
    // shows that the double space and the trailing space do not survive.
    text += QStringLiteral("04/03/2024;Pagamento Łódź  ✓ ;-4,00\n");
    const QString path = services.folder + "estratto.csv";
    WriteBytes(path, text.toUtf8());
    TStatement statement;
    QVERIFY(statement.load(path, 2026));
    MarkPresentLines(statement.lines());
    QCOMPARE(AppendNewLines(statement.lines(), kHolder, {}).added, 4);
    QVERIFY(archiveLines(services.folder, 2024).last().contains("|Pagamento ?ód? ?|"));

    // Reloading and marking again must find each line, so the comparison is made on the form the
    // archive stores, not on the text read.
    QVERIFY(statement.load(path, 2026));
    MarkPresentLines(statement.lines());
    for (const TStatementLine& line : statement.lines())
        QCOMPARE(LineStatusText(line.status), QStringLiteral("Già presente"));
}

// Dates with a time and a time zone: the day written is the booking date,
// whatever this machine's zone, and chooses the year's archive.
void TestImportaMovimenti::ofxDatesAreTheDaysWritten()
{
    TScriptedServices services;
    TStatement statement;
    QVERIFY(statement.load(dataFile("conto_fusi.ofx"), 2026));
    MarkPresentLines(statement.lines());
    // Three lines are written: the December line goes to the 2023 archive and the two May lines to
    // 2024.
    QCOMPARE(AppendNewLines(statement.lines(), kHolder, {}).added, 3);
    QCOMPARE(archiveLines(services.folder, 2023),
             QStringList{kFlagNo + "|Sì|31/12/2023|Canone dicembre|10,00|-10,00|" + kHolder
                         + "|Canone dicembre"});
    const QStringList next = archiveLines(services.folder, 2024);
    QCOMPARE(next.size(), 2);
    QVERIFY(next.at(0).contains("|06/05/2024|Utenze maggio|"));
    QVERIFY(next.at(1).contains("|07/05/2024|Rimborso|"));
}

void TestImportaMovimenti::unreadableLinesAreShownAndSkipped()
{
    TScriptedServices services;
    services.fileAnswers << dataFile("conto_illeggibili.csv");
    QStringList shown;
    services.dialogHandlers << ConfirmWith(kHolder, [&](QDialog& dialog) {
        for (int row = 0; row < 8; ++row)
            shown << CellText(dialog, "grdRighe", row, 0) + " "
                         + CellText(dialog, "grdRighe", row, 5);
    });
    TfrmImportaMovimenti::Open(nullptr);
    // No date, an amount that cannot be read, a field too many, no such day,
    // no description, an amount wider than the archive's field.
    QCOMPARE(shown, (QStringList{"2 Nuovo", "3 Illeggibile", "4 Illeggibile", "5 Illeggibile",
                                 "6 Illeggibile", "7 Illeggibile", "8 Nuovo", "9 Illeggibile"}));
    // Two lines are added and the six unreadable ones are counted among those not added.
    QCOMPARE(services.lastBox().text, ClosingMessage(2, 0, 6));
    const QStringList records = archiveLines(services.folder, 2024);
    QCOMPARE(records.size(), 2);
    QVERIFY(records.at(0).contains("|Primo|10,00|+10,00|"));
    QVERIFY(records.at(1).contains("|Ultimo|20,00|-20,00|"));
}

// A damaged movement of the archive is left out of the comparison and
// counted on screen; the records after it are still compared.
void TestImportaMovimenti::unreadableArchiveRecordIsSkippedAndCounted()
{
    TScriptedServices services;
    {
        // The archive is written directly: a record with an impossible date, then one equal to the
        // statement's first line.
        TRecordFile archive(services.folder + "2024.eur", kMovementLayout.size());
        archive.open();
        TRecord record(kMovementLayout);
        record.set("Data", "31/02/2024");
        record.set("Totale", "+1,00");
        record.set("Causale", "Danneggiato");
        archive.append(record);
        record.set("Data", "02/01/2024");
        record.set("Totale", "+1234,50");
        record.set("Causale", "BONIFICO DA CLIENTE FATTURA 12");
        archive.append(record);
        archive.close();
    }
    services.fileAnswers << dataFile("conto_importo.csv");
    QString summary;
    QString first;
    services.dialogHandlers << ConfirmWith(kHolder, [&](QDialog& dialog) {
        summary = dialog.findChild<QLabel*>("lblRiepilogo")->text();
        first = CellText(dialog, "grdRighe", 0, 5);
    });
    TfrmImportaMovimenti::Open(nullptr);
    // The preview's summary reports the damaged record as its last item.
    QVERIFY2(summary.endsWith("Schede illeggibili in archivio: 1"), qPrintable(summary));
    // The record after the damaged one is still compared, so the statement's first line shows as
    // present.
    QCOMPARE(first, QStringLiteral("Già presente"));
    // Of the statement's four lines, three are added and one is already present.
    QCOMPARE(services.lastBox().text, ClosingMessage(3, 0, 1));
}

void TestImportaMovimenti::notAStatementImportsNothing()
{
    TScriptedServices services;
    services.fileAnswers << dataFile("non_estratto.csv");
    // No dialog handler is queued: the file is refused before the screen opens, with a warning and
    // no file written.
    TfrmImportaMovimenti::Open(nullptr);
    QVERIFY(services.dialogsShown.isEmpty());
    QCOMPARE(services.lastBox().kind, TBoxKind::Warning);
    QVERIFY(services.lastBox().text.startsWith("Attenzione: il file scelto non è un estratto conto."));
    QCOMPARE(QDir(services.folder).entryList(QDir::Files), QStringList());
}

// A file far larger than any statement (a disk image chosen by mistake)
// is not read into memory: it cannot be imported.
void TestImportaMovimenti::hugeFileIsNotRead()
{
    TScriptedServices services;
    const QString path = services.folder + "immagine.csv";
    WriteBytes(path, "Data;Descrizione;Importo\n01/02/2024;Uno;1,00\n");
    // 129 << 20 makes the file 135,266,304 bytes, which is refused before the screen is shown.
    QVERIFY(QFile::resize(path, qint64(129) << 20));  // sparse: no disk space taken
    services.fileAnswers << path;
    TfrmImportaMovimenti::Open(nullptr);
    QVERIFY(services.dialogsShown.isEmpty());
    QCOMPARE(services.lastBox().text, QStringLiteral("Attenzione: il file scelto non può essere letto."));
}

void TestImportaMovimenti::nothingWrittenBeforeConfirmation()
{
    TScriptedServices services;
    services.fileAnswers << dataFile("conto_dueanni.csv");
    // The holder is filled but the screen is left by cmdEsci without confirming.
    services.dialogHandlers << [](QDialog& dialog) {
        dialog.findChild<QLineEdit*>("txtIntestatario")->setText(kHolder);
        dialog.findChild<QToolButton*>("cmdEsci")->click();
        return int(QDialog::Rejected);
    };
    TfrmImportaMovimenti::Open(nullptr);
    QCOMPARE(services.dialogsShown.size(), 1);
    // No box is shown and the folder stays empty, so nothing is written before confirmation.
    QVERIFY(services.boxes.isEmpty());
    QCOMPARE(QDir(services.folder).entryList(QDir::Files), QStringList());
}

void TestImportaMovimenti::holderIsAskedOnceAndRemembered()
{
    TScriptedServices services;
    // The keyboard starts where the work goes on: the holder while it is
    // missing, the preview once it is known.
    QString focused;
    const auto focus = [&](QDialog& dialog) {
        // Records the object name of the widget holding the keyboard focus, or an empty text when
        // none has it.
        focused = dialog.focusWidget() ? dialog.focusWidget()->objectName() : QString();
    };
    services.fileAnswers << dataFile("conto_virgola.csv");
    // A holder of spaces alone counts as missing: the import stops with a warning and writes no
    // archive.
    services.dialogHandlers << ConfirmWith(QStringLiteral("   "), focus);
    TfrmImportaMovimenti::Open(nullptr);
    QCOMPARE(focused, QStringLiteral("txtIntestatario"));
    QCOMPARE(services.lastBox().kind, TBoxKind::Warning);
    QCOMPARE(services.lastBox().text,
             QStringLiteral("Attenzione: per importare i movimenti è necessario indicare "
                            "l'intestatario del conto."));
    QVERIFY(!QFile::exists(services.folder + "2024.eur"));

    // Two answers: one for the next Open, which imports with the holder, and one for the Open
    // after it.
    services.fileAnswers << dataFile("conto_virgola.csv") << dataFile("conto_dareavere.csv");
    services.dialogHandlers << ConfirmWith(kHolder);
    TfrmImportaMovimenti::Open(nullptr);
    // The next import finds the holder already there and uses it untouched.
    QString proposed;
    // The handler here is expected to leave the holder field as the screen fills it, since the
    // records written still end with kHolder.
    services.dialogHandlers << ConfirmWith(QString(), [&](QDialog& dialog) {
        proposed = dialog.findChild<QLineEdit*>("txtIntestatario")->text();
        focus(dialog);
    });
    TfrmImportaMovimenti::Open(nullptr);
    QCOMPARE(proposed, kHolder);
    QCOMPARE(focused, QStringLiteral("grdRighe"));
    // The second file's two lines are added and none of them was present.
    QCOMPARE(services.lastBox().text, ClosingMessage(2, 0, 0));
    QVERIFY(archiveLines(services.folder, 2024).last().endsWith("|" + kHolder + "|Comune di Prato"));
}

void TestImportaMovimenti::changedColumnIsUsedAndRemembered()
{
    TScriptedServices services;
    services.fileAnswers << dataFile("conto_dareavere.csv") << dataFile("conto_dareavere.csv");
    QString firstDate;
    services.dialogHandlers << ConfirmWith(kHolder, [&](QDialog& dialog) {
        // The value date (second column) instead of the booking date.
        auto* booking = dialog.findChild<QComboBox*>("cboColonna1");
        auto* value = dialog.findChild<QComboBox*>("cboColonna2");
        QCOMPARE(booking->currentText(), QStringLiteral("Data"));
        QCOMPARE(value->currentText(), QStringLiteral("(non usata)"));
        // The combo items follow the TColumnRole order, so the roles' values serve as item
        // indices.
        booking->setCurrentIndex(int(TColumnRole::None));
        value->setCurrentIndex(int(TColumnRole::Date));
        // Row 1, column 1 is the date of the second line, now taken from the value date column.
        firstDate = CellText(dialog, "grdRighe", 1, 1);
    });
    TfrmImportaMovimenti::Open(nullptr);
    // The value date is stored as the movement's date, one day before the booking date imported
    // elsewhere in this file.
    QCOMPARE(firstDate, QStringLiteral("17/03/2024"));
    QVERIFY(archiveLines(services.folder, 2024).last().contains("|17/03/2024|Affitto sala città|"));

    QString remembered;
    // This handler only reads the combo and closes the screen without importing.
    services.dialogHandlers << [&](QDialog& dialog) {
        remembered = dialog.findChild<QComboBox*>("cboColonna2")->currentText();
        return int(QDialog::Rejected);
    };
    TfrmImportaMovimenti::Open(nullptr);
    // The value date column keeps the Data role chosen in the previous import.
    QCOMPARE(remembered, QStringLiteral("Data"));
}

void TestImportaMovimenti::causaleFillsTheRest()
{
    TScriptedServices services;
    TRecord causale(kCausaleLayout);
    causale.set("Causale", "energia");
    causale.set("Pagamento", "Addebito diretto SDD");
    causale.set("Categoria", "Utenze");
    causale.set("Note", "Contratto 55");
    QFile file(services.folder + "Causali.pro");
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The causale file holds this single record, written directly as its bytes.
    file.write(causale.bytes());
    file.close();

    services.fileAnswers << dataFile("conto_importo.csv");
    services.dialogHandlers << ConfirmWith(kHolder);
    TfrmImportaMovimenti::Open(nullptr);
    QStringList filled;
    ScanFields(services.folder + "2024.eur", kMovementLayout,
               {"Causale", "Pagamento", "Categoria", "Note", "Beneficiario"},
               [&](int, const QStringList& v) {
                   filled << v.join('|');
                   return true;
               });
    // The third movement's description holds the causale in capitals and still takes its payment,
    // category and notes, while the statement's counterparty stays the beneficiary.
    QCOMPARE(filled.at(2), QStringLiteral("ADDEBITO SDD ENERGIA|Addebito diretto SDD|Utenze|"
                                          "Contratto 55|Energia S.p.A."));
    // No causale in the description: nothing more than the statement gives.
    QCOMPARE(filled.at(1),
             QStringLiteral("PAGAMENTO POS SUPERMERCATO||||PAGAMENTO POS SUPERMERCATO"));
}

void TestImportaMovimenti::heldLockShowsFailureAndAddsNothing()
{
    // A short wait keeps the held lock from stalling the test for the full limit.
    TFileLock::setWaitLimit(300ms);
    TScriptedServices services;
    const QString archive = services.folder + "2024.eur";
    {
        // An empty archive is created so that the lock has a file to be held on.
        QFile file(archive);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    {
        // The lock is held until the closing brace, through the whole import.
        const auto holder = HoldLock(archive, "exclusive");
        QVERIFY(holder);
        services.fileAnswers << dataFile("conto_virgola.csv");
        services.dialogHandlers << ConfirmWith(kHolder);
        TfrmImportaMovimenti::Open(nullptr);
    }
    // The usual limit is restored before any comparison, so a failing comparison cannot leave the
    // short limit behind for later tests.
    TFileLock::setWaitLimit(5000ms);
    QCOMPARE(services.lastBox().kind, TBoxKind::Error);
    QCOMPARE(services.lastBox().text, kArchiveFailure);
    // The archive is still empty: nothing was appended while the lock was held.
    QCOMPARE(QFileInfo(archive).size(), 0);
}

void TestImportaMovimenti::stoppedImportKeepsWhatWasAdded()
{
    TScriptedServices services;
    TStatement statement;
    QVERIFY(statement.load(dataFile("conto_importo.csv"), 2026));
    MarkPresentLines(statement.lines());
    // The callback gets the number of lines written so far; it returns true at 0 and 1 and false
    // at 2, so the import stops with two records written.
    const TImportResult stopped =
        AppendNewLines(statement.lines(), kHolder, {}, [](int done) { return done < 2; });
    QVERIFY(stopped.stopped);
    QCOMPARE(stopped.added, 2);
    QCOMPARE(archiveLines(services.folder, 2024).size(), 2);

    // The next import of the same statement adds the rest only.
    QVERIFY(statement.load(dataFile("conto_importo.csv"), 2026));
    MarkPresentLines(statement.lines());
    const TImportResult rest = AppendNewLines(statement.lines(), kHolder, {});
    QVERIFY(!rest.stopped);
    QCOMPARE(rest.added, 2);
    const QStringList records = archiveLines(services.folder, 2024);
    QCOMPARE(records.size(), 4);
    // The fourth record is the statement's last line, appended after the first two.
    QVERIFY(records.at(3).contains("|31/01/2024|Commissioni tenuta conto €|"));
}

void TestImportaMovimenti::yearSelectionOpensTheImport()
{
    TScriptedServices services;
    TfrmMovimenti editor;
    TfrmMenuMovimenti menu(&editor);
    // The command is found by its object name, so renaming it in the menu breaks this test.
    auto* command = menu.findChild<QPushButton*>("cmdImporta");
    QVERIFY(command);
    QCOMPARE(command->text(), QStringLiteral("Importa estratto conto"));
    services.fileAnswers << dataFile("conto.ofx");
    services.dialogHandlers << ConfirmWith(kHolder);
    command->click();
    QCOMPARE(services.dialogsShown, QStringList{"TfrmImportaMovimenti"});
    QCOMPARE(archiveLines(services.folder, 2024).size(), 2);
}

// Holder, Tab through the column drop-downs into the preview and out of it,
// Ctrl+I imports; the commands take the focus and name their keys.
void TestImportaMovimenti::keyboardAlone()
{
    TScriptedServices services;
    TfrmImportaMovimenti screen;
    // The screen is built directly, and loadFile fills the preview with no file picker involved.
    QVERIFY(screen.loadFile(dataFile("conto_importo.csv")));
    screen.show();
    QVERIFY(QTest::qWaitForWindowActive(&screen));
    // The accessible names and the tooltips naming their shortcut keys are checked as exact texts.
    QCOMPARE(screen.txtIntestatario->accessibleName(), QStringLiteral("Intestatario del conto"));
    QCOMPARE(screen.grdRighe->accessibleName(),
             QStringLiteral("Contavia Entrate e Uscite - Importa estratto conto"));
    QCOMPARE(screen.cmdConferma->toolTip(), QStringLiteral("Importa (Ctrl+I)"));
    QCOMPARE(screen.cmdScegli->toolTip(), QStringLiteral("Scegli file (Ctrl+O)"));

    screen.txtIntestatario->clear();
    screen.txtIntestatario->setFocus();
    QTest::keyClicks(screen.txtIntestatario, kHolder);
    QList<QWidget*> visited;
    // Tab is pressed at most twelve times, stopping as soon as the grid has the focus; visited
    // keeps each widget passed on the way.
    for (int i = 0; i < 12 && QApplication::focusWidget() != screen.grdRighe; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited << QApplication::focusWidget();
    }
    QCOMPARE(QApplication::focusWidget(), screen.grdRighe);
    // The first Tab from the holder leads into the first column drop-down.
    QCOMPARE(visited.first(), screen.cboColonne.first());
    // Down moves within the grid and Tab then leaves it, reaching cmdScegli and, after one more
    // Tab, cmdConferma.
    QTest::keyClick(screen.grdRighe, Qt::Key_Down);
    QTest::keyClick(screen.grdRighe, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), screen.cmdScegli);
    QTest::keyClick(screen.cmdScegli, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), screen.cmdConferma);

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_I, Qt::ControlModifier);
    QCOMPARE(archiveLines(services.folder, 2024).size(), 4);
    QCOMPARE(services.lastBox().text, ClosingMessage(4, 0, 0));
}

// QTEST_MAIN builds the test application's main; the moc include is needed because the Q_OBJECT
// class is declared in this .cpp.
QTEST_MAIN(TestImportaMovimenti)
#include "test_importamovimenti.moc"
