// The electronic invoice import driven through its screen: the movements,
// documents and registry cards it adds, each once; hostile files that add
// nothing; the year selection's command; the invoice viewer and its print.

#include "ui/dialogs.h"
#include "storage/listlines.h"
#include "storage/recordfile.h"
#include "ui/services.h"
#include "banking/fattura.h"
#include "banking/importafatture.h"
#include "movements/allegacartella.h"
#include "movements/menumovimenti.h"
#include "movements/movimenti.h"
#include "registry/registrycard.h"
#include "registry/trovaclienti.h"
#include "filebytes.h"
#include "importfixture.h"
#include "invoicefixture.h"
#include "pdftext.h"
#include "scriptedservices.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QtTest>

namespace {

// Drives the electronic invoice import end to end through TScriptedServices, whose fileAnswers
// give what the file picker returns, whose dialogHandlers act on each dialog as it is shown, and
// whose folder receives the year archives, the Fatture document folders and Anagrafica.pro. Each
// test queues its files and an importWith handler, opens TfrmImportaFatture, then reads the stored
// records back with ScanFields as '|'-joined texts and compares them whole. kHolder is the VAT
// number typed as the holder, and it decides which party of every invoice is the holder, so the
// signs, payers and beneficiaries expected below all depend on it. The last tests reach the import
// from the year menu, and the invoice viewer from a movement's attachment folder.
const QString kHolder = QStringLiteral("IT 09876543217");

// DATA_DIR is pasted next to a string literal, so it must itself be a quoted literal for this to
// compile.
QString dataFile(const QString& name)
{
    return QStringLiteral(DATA_DIR "/fatture/") + name;
}

// The movements of every year archive in the folder, one text per record.
QStringList movements(const QString& folder, const QStringList& fields)
{
    QStringList out;
    // Archives are taken in name order so that the joined output has one fixed order from run to
    // run.
    const QStringList archives = QDir(folder).entryList({QStringLiteral("*.eur")}, QDir::Files,
                                                        QDir::Name);
    for (const QString& name : archives) {
        // Each callback gets the record's values in the order of fields; returning true keeps the
        // scan going to the last record.
        ScanFields(folder + name, kMovementLayout, fields, [&](int, const QStringList& v) {
            out << v.join(QLatin1Char('|'));
            return true;
        });
    }
    return out;
}

// The order of these names is the column order of every expected movement text in
// invoicesBecomeMovementsAndCards.
const QStringList kMovementFields{"Data",     "DataSca",   "Causale", "Importo",
                                  "Totale",   "Pagatore",  "Beneficiario", "Pagamento",
                                  "Saldato",  "Preavviso", "File01",  "Desc01", "File02"};

QStringList registryCards(const QString& folder)
{
    QStringList out;
    // No card file yields an empty list, so a test can count cards without first knowing whether
    // the import wrote any.
    if (!QFile::exists(folder + "Anagrafica.pro"))
        return out;
    ScanFields(folder + "Anagrafica.pro", kRegistryLayout,
               {"Cognome", "Nome", "CodFisc", "Iva", "ComuneRes", "Stato", "Iban", "Totale", "Scadenza"},
               [&](int, const QStringList& v) {
                   out << v.join(QLatin1Char('|'));
                   return true;
               });
    return out;
}

// Drives the screen: types the holder, sets the notice and settled mark,
// imports and closes. before runs on the filled preview.
std::function<int(QDialog&)> importWith(const QString& holder,
                                        std::function<void(QDialog&)> before = {},
                                        bool settled = false)
{
    // Holder, settled mark and before are captured by value because the handler runs later, when
    // Open shows the dialog.
    return [holder, before, settled](QDialog& dialog) {
        auto* screen = static_cast<TfrmImportaFatture*>(&dialog);
        screen->txtPartitaIva->setText(holder);
        screen->chkSaldate->setChecked(settled);
        if (before) {
            // The wait happens only when before is given; without it before would read the grid as
            // it stood for the previous holder.
            QTest::qWait(400);  // the preview follows the holder after a pause
            before(dialog);
        }
        // The import is confirmed before the screen is closed; the Rejected result is not looked
        // at, since every test judges the import by the files and boxes it leaves.
        screen->cmdConferma->click();
        screen->cmdEsci->click();
        return int(QDialog::Rejected);
    };
}

QStringList column(QDialog& dialog, int column)
{
    // Column numbers as this file uses them: 5 is the instalment, 7 the signed amount, 8 the
    // status.
    const auto* grid = dialog.findChild<QTableView*>("grdFatture");
    QStringList out;
    for (int row = 0; row < grid->model()->rowCount(); ++row)
        out << CellText(grid, row, column);
    return out;
}

} // namespace

class TestImportaFatture : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Registering the screens by name lets code that opens a dialog by name, such as the year
        // menu's command or the attachment folder, reach these classes.
        RegisterDialog(kInvoiceImportDialog,
                       [](QWidget* owner, const QString&) { TfrmImportaFatture::Open(owner); });
        RegisterDialog(kInvoiceViewerDialog, &TfrmFattura::Open);
    }
    void invoicesBecomeMovementsAndCards();
    void sameInvoiceInEveryWrappingAddsNothing();
    void hostileFilesAddNothingAndTheOthersGoIn();
    void attachmentNameStaysInsideTheFolder();
    void existingCardIsNotChanged();
    void holderChangesThePreview();
    void companyCardsAreListedBySurnameAlone();
    void yearSelectionOpensTheImport();
    void viewerShowsThePartiesAndPrints();
};

void TestImportaFatture::invoicesBecomeMovementsAndCards()
{
    TScriptedServices services;
    const QStringList files{dataFile("ordinaria_rate.xml"), dataFile("lotto.xml"),
                            dataFile("nota_credito.xml"), dataFile("semplificata.xml"),
                            dataFile("cp1252.xml")};
    // The files are joined by '\n' into one answer, as a picker that allows many files gives them.
    services.fileAnswers << files.join('\n');
    // Settled is asked, so every movement expects "Sì"; importWith never touches the notice, so
    // the 7 expected in that field comes from the screen itself.
    services.dialogHandlers << importWith(kHolder, {}, true);
    TfrmImportaFatture::Open(nullptr);
    QCOMPARE(services.dialogsShown, QStringList{"TfrmImportaFatture"});

    // Expenses from suppliers, income from a customer, a credit note that
    // turns the direction round, a simplified invoice, one in Windows-1252:
    // each due on its own date, settled as asked, pointing at its document.
    const QString alpha = QStringLiteral("|CONTAVIA PROVA SRL|SOCIETA ALPHA SRL|Bonifico - IBAN "
                                         "IT60X0542811101000000123456 - Banca Esempio|Sì|7|");
    const QString doc = QStringLiteral("|Fattura elettronica|");
    // Each file contributes in the order chosen: the two-instalment invoice gives two movements,
    // the batch file two documents, and every other file one, seven in all.
    const QStringList expected{
        "31/01/2015|31/01/2015|Fattura n. 123 del 18/12/2014 (rata 1 di 2)|610,00|-610,00" + alpha +
            "~/Fatture/2014/ordinaria_rate.xml" + doc,
        "28/02/2015|28/02/2015|Fattura n. 123 del 18/12/2014 (rata 2 di 2)|610,00|-610,00" + alpha +
            "~/Fatture/2014/ordinaria_rate.xml" + doc,
        "09/04/2015|09/04/2015|Fattura n. FT/7 del 10/03/2015|244,01|+244,01|Rossi Mario|"
        "CONTAVIA PROVA SRL|Contanti|Sì|7|~/Fatture/2015/lotto.xml" + doc,
        "20/03/2015|20/03/2015|Parcella n. 8 del 20/03/2015|172,00|+172,00|Rossi Mario|"
        "CONTAVIA PROVA SRL||Sì|7|~/Fatture/2015/lotto.xml" + doc,
        "30/04/2015|30/04/2015|Nota di credito n. NC-1 del 02/04/2015|50,00|+50,00|MUSTER GMBH|"
        "CONTAVIA PROVA SRL|Bonifico - IBAN DE89370400440532013000|Sì|7|"
        "~/Fatture/2015/nota_credito.xml" + doc,
        "05/05/2015|05/05/2015|Fattura semplificata n. 55 del 05/05/2015|36,60|-36,60|"
        "CONTAVIA PROVA SRL|Bianchi Lucia||Sì|7|~/Fatture/2015/semplificata.xml" + doc,
        "01/06/2015|01/06/2015|Fattura n. 9 del 01/06/2015|12,50|-12,50|CONTAVIA PROVA SRL|"
        "CAFFÈ ROMA SRL||Sì|7|~/Fatture/2015/cp1252.xml" + doc,
    };
    // File01 holds a native path under the temporary folder; swapping that prefix for "~/" makes
    // the expected texts independent of where the folder is.
    QStringList actual = movements(services.folder, kMovementFields);
    for (QString& line : actual)
        line.replace(QDir::toNativeSeparators(services.folder), "~/");
    QCOMPARE(actual, expected);
    // The stored copy of the Windows-1252 invoice must equal the source byte for byte, so the
    // document is copied and not re-encoded.
    QCOMPARE(FileBytes(services.folder + "Fatture/2015/cp1252.xml"), DataBytes("cp1252.xml"));

    // One card per counterparty, none for the holder, no instalment purchase;
    // the bank of a supplier only.
    QCOMPARE(registryCards(services.folder),
             (QStringList{"SOCIETA ALPHA SRL||01234567897|01234567897|Sassari||"
                          "IT60X0542811101000000123456|0,00|",
                          "Rossi|Mario|RSSMRA80A01H501U||Roma|||0,00|",
                          "MUSTER GMBH|||123456789|Berlin|DE|DE89370400440532013000|0,00|",
                          "Bianchi|Lucia|BNCLCU75C41F205E|02468135790|Milano|||0,00|",
                          "CAFFÈ ROMA SRL|||11223344554|Roma|||0,00|"}));
    // The report joins its lines with "\r\n": seven movements from five files, and five cards, one
    // per counterparty.
    QCOMPARE(services.lastBox().kind, TBoxKind::Information);
    QCOMPARE(services.lastBox().text,
             QStringLiteral("Importazione completata.\r\n\r\nMovimenti aggiunti: 7\r\n"
                            "Rate già presenti: 0\r\nFile non importati: 0\r\n"
                            "Schede anagrafiche aggiunte: 5"));
}

// The same invoice as .xml, signed as DER and as Base64, inside a zip with
// a receipt, and imported a second time: two movements, once.
void TestImportaFatture::sameInvoiceInEveryWrappingAddsNothing()
{
    TScriptedServices services;
    const QByteArray xml = DataBytes("ordinaria_rate.xml");
    // TSigner gives the invoice wrapped as a DER signature; the Base64 copy below also ends in
    // "\r\n", so a trailing line break must not spoil the decoding.
    const QByteArray der = TSigner().sign(xml);
    WriteBytes(services.documents + "/IT01234567897_00001.xml.p7m", der);
    WriteBytes(services.documents + "/IT01234567897_00002.xml.p7m", der.toBase64() + "\r\n");
    // The second zip entry is a metadata file, not an invoice: it adds no row and is counted as
    // skipped in the report.
    WriteZip(services.documents + "/fatture.zip",
             {{"IT01234567897_00003.xml", xml},
              {"IT01234567897_00003_MT_001.xml", "<metadati/>"}});
    const QStringList files{dataFile("ordinaria_rate.xml"),
                            services.documents + "/IT01234567897_00001.xml.p7m",
                            services.documents + "/IT01234567897_00002.xml.p7m",
                            services.documents + "/fatture.zip"};
    services.fileAnswers << files.join('\n');
    QStringList statuses;
    // Statuses are read from the filled preview, before the import is confirmed.
    services.dialogHandlers << importWith(kHolder, [&](QDialog& d) { statuses = column(d, 8); });
    TfrmImportaFatture::Open(nullptr);
    // Four wrappings of one two-instalment invoice give eight rows: the plain file's two are new;
    // the two signed files and the zip each repeat them, and only the rows from signed files carry
    // "Firmata".
    QCOMPARE(statuses, (QStringList{"Nuovo", "Nuovo", "Già presente - Firmata",
                                    "Già presente - Firmata", "Già presente - Firmata",
                                    "Già presente - Firmata", "Già presente", "Già presente"}));
    const QStringList first = movements(services.folder, kMovementFields);
    QCOMPARE(first.size(), 2);
    // Worked count: 2 rows added plus 6 already present is the 8 rows of the preview.
    QVERIFY(services.lastBox().text.contains("Movimenti aggiunti: 2\r\nRate già presenti: 6\r\n"));
    QVERIFY(services.lastBox().text.contains("Ricevute e metadati saltati: 1"));

    // A second run with the same files finds all 8 rows present and leaves the archive's records
    // exactly as they were.
    services.fileAnswers << files.join('\n');
    services.dialogHandlers << importWith(kHolder);
    TfrmImportaFatture::Open(nullptr);
    QCOMPARE(movements(services.folder, kMovementFields), first);
    QVERIFY(services.lastBox().text.contains("Movimenti aggiunti: 0\r\nRate già presenti: 8\r\n"));
    // One copy of the document, one card.
    QCOMPARE(QDir(services.folder + "Fatture/2014").entryList(QDir::Files),
             QStringList{"ordinaria_rate.xml"});
    // The seller of all four copies gets a single card.
    QCOMPARE(registryCards(services.folder).size(), 1);
}

void TestImportaFatture::hostileFilesAddNothingAndTheOthersGoIn()
{
    TScriptedServices services;
    QByteArray tampered = TSigner().sign(DataBytes("ordinaria_rate.xml"));
    // Replacing text of the same length keeps the DER lengths intact, so the file still parses and
    // is refused for its signature alone.
    tampered.replace("610.00", "910.00");
    WriteBytes(services.documents + "/alterata.xml.p7m", tampered);
    const QStringList files{services.documents + "/alterata.xml.p7m", dataFile("dtd.xml"),
                            dataFile("troncata.xml"), dataFile("altro.xml"),
                            dataFile("lotto.xml")};
    services.fileAnswers << files.join('\n');
    QStringList statuses;
    services.dialogHandlers << importWith(kHolder, [&](QDialog& d) { statuses = column(d, 8); });
    TfrmImportaFatture::Open(nullptr);
    // The first four rows are the refused files in the order chosen; the batch file's two
    // documents follow and are imported.
    QCOMPARE(statuses.mid(0, 4), (QStringList{"Firma non valida", "DTD non ammessa", "Illeggibile",
                                              "Non è una fattura elettronica"}));
    QCOMPARE(movements(services.folder, {"Causale"}),
             (QStringList{"Fattura n. FT/7 del 10/03/2015", "Parcella n. 8 del 20/03/2015"}));
    // The tampered invoice is from 2014, so a missing 2014 folder shows that no document copy was
    // written for it.
    QVERIFY(!QDir(services.folder + "Fatture/2014").exists());
    const QString text = services.lastBox().text;
    // The report names each refused file, indented by four spaces, with the same reason the
    // preview showed for it.
    QVERIFY2(text.contains("Movimenti aggiunti: 2\r\nRate già presenti: 0\r\nFile non importati: 4\r\n"
                           "    alterata.xml.p7m: Firma non valida\r\n    dtd.xml: DTD non ammessa\r\n"
                           "    troncata.xml: Illeggibile\r\n"
                           "    altro.xml: Non è una fattura elettronica"),
             qPrintable(text));
}

void TestImportaFatture::attachmentNameStaysInsideTheFolder()
{
    TScriptedServices services;
    services.fileAnswers << dataFile("allegato.xml");
    services.dialogHandlers << importWith(kHolder);
    TfrmImportaFatture::Open(nullptr);
    // File02 and Desc02 hold the attachment the invoice carries, stored next to the invoice copy
    // in the 2015 folder.
    const QStringList documents = movements(services.folder, {"File01", "File02", "Desc02"});
    QCOMPARE(documents.size(), 1);
    const QString folder = QDir::toNativeSeparators(services.folder + "Fatture/2015/");
    QCOMPARE(documents.first(), folder + "allegato.xml|" + folder + "fattura A1.pdf|Copia di cortesia");
    // The attachment must be written as decoded bytes, so it begins with the PDF header.
    QVERIFY(FileBytes(services.folder + "Fatture/2015/fattura A1.pdf").startsWith("%PDF-1.4"));
    // Only the invoice and its attachment are in the folder, which shows the attachment's name did
    // not lead the file anywhere else.
    QCOMPARE(QDir(services.folder + "Fatture/2015").entryList(QDir::Files).size(), 2);
}

void TestImportaFatture::existingCardIsNotChanged()
{
    TScriptedServices services;
    TRecord card(kRegistryLayout);
    card.set("Cognome", "Alpha (fornitore)");
    card.set("CodFisc", "01234567897");  // the VAT number kept as its fiscal code
    card.set("Note", "scritta a mano");
    {
        // The scope closes the card file before the import opens it.
        TRecordFile registry(services.folder + "Anagrafica.pro", kRegistryLayout.size());
        registry.open();
        registry.append(card);
        registry.close();
    }
    const QByteArray before = FileBytes(services.folder + "Anagrafica.pro");
    services.fileAnswers << dataFile("ordinaria_rate.xml") + "\n" + dataFile("allegato.xml");
    services.dialogHandlers << importWith(kHolder);
    TfrmImportaFatture::Open(nullptr);
    // Three movements are added (two instalments and the attachment invoice), yet the card file
    // keeps its bytes, so no card is added or rewritten.
    QCOMPARE(movements(services.folder, {"Causale"}).size(), 3);
    QCOMPARE(FileBytes(services.folder + "Anagrafica.pro"), before);
}

void TestImportaFatture::holderChangesThePreview()
{
    TScriptedServices services;
    // The screen is built directly, without Open, and loadFiles fills its preview with no file
    // picker involved.
    TfrmImportaFatture screen;
    screen.txtPartitaIva->setText(kHolder);
    screen.loadFiles({dataFile("ordinaria_rate.xml")});
    QCOMPARE(column(screen, 8), (QStringList{"Nuovo", "Nuovo"}));
    QCOMPARE(column(screen, 7), (QStringList{"-610,00", "-610,00"}));
    QCOMPARE(column(screen, 5), (QStringList{"1 di 2", "2 di 2"}));
    // QTRY_COMPARE keeps polling, because the preview is refreshed only after the pause that
    // follows typing.
    screen.txtPartitaIva->setText("01234567897");  // the seller's: income
    QTRY_COMPARE(column(screen, 7), (QStringList{"+610,00", "+610,00"}));
    screen.txtPartitaIva->setText("IT11111111111");
    // A holder that is neither party of the invoice gets that status on both instalment rows.
    QTRY_COMPARE(column(screen, 8), (QStringList{"Intestatario assente", "Intestatario assente"}));

    // The notice takes digits only, and both are remembered.
    screen.txtPreavviso->clear();
    // keyClicks goes through the field's input rules, which setText would bypass; the letter is
    // dropped, so "1a5" becomes "15".
    QTest::keyClicks(screen.txtPreavviso, "1a5");
    QCOMPARE(screen.txtPreavviso->text(), QStringLiteral("15"));
    screen.txtPartitaIva->setText(kHolder);
    // A yes is queued for the box the confirmation shows.
    services.boxAnswers << true;
    screen.cmdConferma->click();
    // The typed notice is stored, and "No" follows because the settled box was never checked.
    QCOMPARE(movements(services.folder, {"Preavviso", "Saldato"}),
             (QStringList{"15|No", "15|No"}));
    // A fresh screen starts with the holder, notice and settled mark used on the last import.
    TfrmImportaFatture again;
    QCOMPARE(again.txtPartitaIva->text(), kHolder);
    QCOMPARE(again.txtPreavviso->text(), QStringLiteral("15"));
    QVERIFY(!again.chkSaldate->isChecked());
}

// The editor takes a card with no first name, and lists and prints name it
// by its surname alone.
void TestImportaFatture::companyCardsAreListedBySurnameAlone()
{
    TRegistryTexts texts{{"Cognome", "SOCIETA ALPHA SRL"}, {"Nome", ""},
                         {"Decorrenza", "01/01/2026"}, {"Scadenza", "01/02/2026"},
                         {"Preavviso", "0"}};
    // A card with an empty first name is expected to draw no objection from the check.
    QVERIFY(!CheckRegistryCard(texts, 2026));
    // The first report row is the surname alone, with no separator left for the empty first name.
    QCOMPARE(RegistryCardReport(texts, QDateTime()).rows.first().value,
             QStringLiteral("SOCIETA ALPHA SRL"));
    TRecord card(kRegistryLayout);
    card.set("Cognome", "SOCIETA ALPHA SRL");
    card.set("CodFisc", "01234567897");
    QStringList values;
    // Values are gathered in RegistryRow's field order, which is the order build expects.
    for (const QString& name : RegistryRow().fieldNames())
        values << card.get(name);
    // The row pads the name to a fixed width: the 17-character surname plus 13 spaces fills 30
    // columns before the fiscal code.
    QVERIFY(RegistryRow().build(values).startsWith("SOCIETA ALPHA SRL" + QString(13, ' ') + "C.F. 01234567897"));
    QCOMPARE(PickedFields("movimenti_beneficiario", card).first().second,
             QStringLiteral("SOCIETA ALPHA SRL"));
}

void TestImportaFatture::yearSelectionOpensTheImport()
{
    TScriptedServices services;
    TfrmMovimenti editor;
    TfrmMenuMovimenti menu(&editor);
    // The command is looked up by object name, so renaming it in the menu breaks this test.
    auto* command = menu.findChild<QPushButton*>("cmdImportaFatture");
    QVERIFY(command);
    QCOMPARE(command->text(), QStringLiteral("Importa fatture elettroniche"));
    services.fileAnswers << dataFile("lotto.xml");
    services.dialogHandlers << importWith(kHolder);
    // The click opens the import by its registered name, which is why initTestCase registers it;
    // the batch file then adds its two movements.
    command->click();
    QCOMPARE(services.dialogsShown, QStringList{"TfrmImportaFatture"});
    QCOMPARE(movements(services.folder, {"Causale"}).size(), 2);
}

// From a signed file attached to a card: the parties, the lines, the
// payments, and a print whose PDF says the same.
void TestImportaFatture::viewerShowsThePartiesAndPrints()
{
    TScriptedServices services;
    const QString path = services.documents + "/IT01234567897_00001.xml.p7m";
    // The invoice is stored signed, so the viewer must unwrap the signature before showing
    // anything.
    WriteBytes(path, TSigner().sign(DataBytes("ordinaria_rate.xml")));
    WriteBytes(services.documents + "/altro.pdf", "%PDF-1.4\n");
    // The print is accepted and its PDF goes to printFile, which ReadPdf reads below.
    services.printAnswer = true;
    services.printFile = services.documents + "/stampa.pdf";

    TfrmMovimenti editor;
    editor.findChild<QLabel*>("lblFile01")->setText(path);
    editor.findChild<QLabel*>("lblFile02")->setText(services.documents + "/altro.pdf");
    QString shown;
    // Handlers run in the order dialogs are shown: this one drives the attachment folder, and the
    // viewer that its first click opens is handled by the next one.
    services.dialogHandlers << [&](QDialog& dialog) {
        dialog.findChild<QPushButton*>("btnApri01")->click();
        dialog.findChild<QPushButton*>("btnApri02")->click();
        return int(QDialog::Rejected);
    };
    services.dialogHandlers << [&](QDialog& dialog) {
        shown = dialog.findChild<QPlainTextEdit*>("txtFattura")->toPlainText();
        dialog.findChild<QToolButton*>("cmdStampa")->click();
        return int(QDialog::Rejected);
    };
    TfrmAllegaCartella::Open(&editor, "movimenti");
    // Only two dialogs appear: the second attachment is not an invoice and goes to the system
    // opener instead of the viewer.
    QCOMPARE(services.dialogsShown, (QStringList{"TfrmAllegaCartella", "TfrmFattura"}));
    QCOMPARE(services.opened, QStringList{services.documents + "/altro.pdf"});

    const QStringList pieces{"CEDENTE / PRESTATORE", "CESSIONARIO / COMMITTENTE",
                             "SOCIETA ALPHA SRL", "CONTAVIA PROVA SRL",
                             "Partita IVA IT01234567897", "Partita IVA IT09876543217",
                             "Viale Roma 543", "07100 Sassari (SS)",
                             "FATTURA N. 123 DEL 18/12/2014", "Carta per stampanti", "10,00",
                             "€ 100,00", "€ 1000,00", "22,00", "Riepilogo IVA", "€ 220,00",
                             "Rata 1 di 2, scadenza 31/01/2015, € 610,00",
                             "Bonifico - IBAN IT60X0542811101000000123456 - Banca Esempio",
                             "Rata 2 di 2, scadenza 28/02/2015", "TOTALE DOCUMENTO", "€ 1220,00"};
    // MissingInOrder returns an empty text when every piece is found in the given order.
    QCOMPARE(MissingInOrder(shown, pieces), QString());
    // The print is proposed under a name made of the invoice number and the seller's name.
    QCOMPARE(QFileInfo(services.proposedFiles.value(0)).fileName(),
             QStringLiteral("Fattura 123 SOCIETA ALPHA SRL.pdf"));
    const QList<TPdfPage> pages = ReadPdf(services.printedFiles.value(0));
    QCOMPARE(pages.size(), 1);
    // Line breaks in the extracted PDF text are turned into spaces and runs of spaces collapsed,
    // so pieces split across lines still match.
    QString printed = pages.first().text;
    printed.replace('\n', ' ');
    QCOMPARE(MissingInOrder(printed.simplified(),
                            {"Fattura 123 SOCIETA ALPHA SRL", "SOCIETA ALPHA SRL", "CONTAVIA PROVA SRL",
                             "Partita IVA IT01234567897", "Carta per stampanti", "TOTALE DOCUMENTO"}),
             QString());
}

// QTEST_MAIN builds the test application's main; the moc include is needed because the Q_OBJECT
// class is declared in this .cpp.
QTEST_MAIN(TestImportaFatture)
#include "test_importafatture.moc"
