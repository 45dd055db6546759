// A statement's lines against the due payments of the archives: which card
// a line settles, what settling writes, once only; the bank layouts that
// keep their descriptions, the lines found present whatever the columns,
// summary lines, malformed OFX, and the choice of each line by keyboard.

#include "storage/recordfile.h"
#include "ui/services.h"
#include "banking/importamovimenti.h"
#include "matching/invoiceimport.h"
#include "matching/statementimport.h"
#include "filebytes.h"
#include "importfixture.h"
#include "scriptedservices.h"

#include "lockfixture.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTableView>
#include <QToolButton>
#include <QtTest>

namespace {

// Each case starts from scratch: due-payment cards are appended to the yearly archives and a
// semicolon-separated statement is written into the scripted services' folder. The statement is
// then run either through the matching and import functions directly or through the import screen,
// driven by dialog handlers and key presses. Each outcome is checked twice, through the status
// text of every line and through the Saldato, Data and Ricevuta of every card read back from the
// archives. kHolder is the account holder: it is set on the other side of each due card from the
// counterparty, and every import is given it.
const QString kHolder = QStringLiteral("Studio Neri");
// Default header; every statement row below follows its order of date, description, counterparty
// and signed amount.
const QString kHeader = QStringLiteral("Data;Descrizione;Controparte;Importo");

// A due payment from "year|E or U|amount|due date|causale|counterparty|Saldato|Ricevuta".
TRecord dueRecord(const QStringList& f)
{
    // Only "E" means income; any other letter gives an outgoing card.
    const bool income = f.at(1) == "E";
    TRecord record(kMovementLayout);
    record.set("Entrata", income ? kFlagYes : kFlagNo);
    record.set("Uscita", income ? kFlagNo : kFlagYes);
    // Data is 1 January of the archive's year, which is why unsettled cards read back as "No
    // 01/01/2025".
    record.set("Data", "01/01/" + f.at(0));
    record.set("DataSca", f.at(3));
    record.set("Causale", f.at(4));
    record.set("Importo", f.at(2));
    // The sign follows the direction, so "2025|U|120,00|…" gets Totale "-120,00", the same as a
    // statement amount of -120,00.
    record.set("Totale", (income ? "+" : "-") + f.at(2));
    // The counterparty goes to Pagatore for income and to Beneficiario for outgoings, and the
    // holder takes the other field.
    record.set(income ? "Pagatore" : "Beneficiario", f.at(5));
    record.set(income ? "Beneficiario" : "Pagatore", kHolder);
    // A missing seventh field leaves the card unsettled, and a missing eighth leaves Ricevuta
    // empty.
    record.set("Saldato", f.value(6, kFlagNo));
    record.set("Ricevuta", f.value(7));
    return record;
}

// Entries are appended in list order, each to its own year's archive, so the second 2025 entry
// becomes card "2025/2".
void writeDues(const QStringList& dues)
{
    for (const QString& entry : dues) {
        const QStringList f = entry.split('|');
        TRecordFile file(YearArchivePath(f.at(0).toInt()), kMovementLayout.size());
        file.open();
        file.append(dueRecord(f));
        file.close();
    }
}

// "year/n Saldato Data Ricevuta" of every card of the years.
QStringList cards(std::initializer_list<int> years)
{
    // Years without an archive file are skipped, so a year that nothing wrote to adds no entries
    // to the expected list.
    QStringList out;
    for (const int year : years) {
        if (!QFile::exists(YearArchivePath(year)))
            continue;
        ScanFields(YearArchivePath(year), kMovementLayout, {"Saldato", "Data", "Ricevuta"},
                   [&](int n, const QStringList& v) {
                       // trimmed() drops the trailing space left by an empty Ricevuta, which gives
                       // "2025/1 No 01/01/2025".
                       out << QStringLiteral("%1/%2 %3").arg(year).arg(n).arg(v.join(' ').trimmed());
                       return true;
                   });
    }
    return out;
}

// Always writes "estratto.csv" in the folder, so each call replaces the previous statement. The
// header is the first line and the text is UTF-8, so names such as "Città" keep their accents.
QString writeStatement(const QString& folder, const QStringList& rows, const QString& header = kHeader)
{
    const QString path = folder + "estratto.csv";
    WriteBytes(path, (QStringList{header} + rows).join('\n').toUtf8() + '\n');
    return path;
}

// One status text per line, in statement order, for comparing with the expected lists.
QStringList statuses(const QList<TStatementLine>& lines)
{
    QStringList out;
    for (const TStatementLine& line : lines)
        out << LineStatusText(line);
    return out;
}

} // namespace

// Each slot ending in _data supplies the rows for the slot of the same name without the suffix.
class TestSettle : public QObject {
    Q_OBJECT
private slots:
    void matching_data();
    void matching();
    void significantWords_data();
    void significantWords();
    void documentNumbers();
    void changedCardIsLeft();
    void changedCardsInOneBatch();
    void nextMonthAcrossTheYear();
    void invoiceInstalmentsSettledByTheBank();
    void bankLayoutKeepsDescriptions();
    void valutaColumn_data();
    void valutaColumn();
    void presentWhateverTheColumn_data();
    void presentWhateverTheColumn();
    void ofxPresentWhateverItsTexts();
    void malformedOfx();
    void summaryLines();
    void choiceByKeyboard();
};

void TestSettle::matching_data()
{
    QTest::addColumn<QStringList>("dues");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QStringList>("preview");
    // Numbered cards as read back after the first import. A line that settles nothing appears as a
    // new card with Saldato Sì and the line's date.
    QTest::addColumn<QStringList>("after");  // the cards once imported

    QTest::newRow("sure by name, accents and case aside")
        << QStringList{"2025|U|120,00|10/03/2025|Fornitura carta|Tipografia Città Srl"}
        << QStringList{"12/03/2025;Pagamento TIPOGRAFIA CITTA;;-120,00"}
        << QStringList{"Salda scheda"}
        << QStringList{"2025/1 Sì 12/03/2025 Pagamento TIPOGRAFIA CITTA"};
    QTest::newRow("sure by document number")
        << QStringList{"2025|E|500,00|28/02/2025|Fattura n. 12/2025 del 01/02/2025|Bianchi Srl"}
        << QStringList{"03/03/2025;Bonifico da cliente fattura 12/2025;;500,00"}
        << QStringList{"Salda scheda"}
        << QStringList{"2025/1 Sì 03/03/2025 Bonifico da cliente fattura 12/2025"};
    // The amount fits, but "SOCIETA SRL" is only a legal form and the POS text shares no name, so
    // the line is added new with one candidate shown.
    QTest::newRow("amount only, or a legal form alone, is not sure")
        << QStringList{"2025|U|80,00|01/03/2025|Riparazione n. 7|Idraulica Verdi Società Srl"}
        << QStringList{"02/03/2025;Pagamento POS 1234 SOCIETA SRL;;-80,00"}
        << QStringList{"Nuovo (1 possibile)"}
        << QStringList{"2025/1 No 01/01/2025", "2025/2 Sì 02/03/2025"};
    // The line is -80,00, so the income card is the wrong direction and the 80,01 card is a cent
    // off. Neither is a candidate, and the status carries no count.
    QTest::newRow("other direction, other cent")
        << QStringList{"2025|E|80,00|01/03/2025|Rimborso|Verdi Anna",
                       "2025|U|80,01|01/03/2025|Rimborso|Verdi Anna"}
        << QStringList{"02/03/2025;Rimborso Verdi Anna;;-80,00"}
        << QStringList{"Nuovo"}
        << QStringList{"2025/1 No 01/01/2025", "2025/2 No 01/01/2025", "2025/3 Sì 02/03/2025"};
    // The line on 15/03 is 14 days after the first due date and 5 days before the second, so card
    // 2 is settled.
    QTest::newRow("two due dates: the nearer one")
        << QStringList{"2025|U|50,00|01/03/2025|Bolletta gennaio|Enel Energia",
                       "2025|U|50,00|20/03/2025|Bolletta febbraio|Enel Energia"}
        << QStringList{"15/03/2025;ENEL ENERGIA SPA addebito;;-50,00"}
        << QStringList{"Salda scheda"}
        << QStringList{"2025/1 No 01/01/2025", "2025/2 Sì 15/03/2025 ENEL ENERGIA SPA addebito"};
    // Both due dates are 5 days from 15/03, and the earlier one, 10/03 on card 2, is taken.
    QTest::newRow("as near: the earlier one")
        << QStringList{"2025|U|50,00|20/03/2025|Bolletta febbraio|Enel Energia",
                       "2025|U|50,00|10/03/2025|Bolletta gennaio|Enel Energia"}
        << QStringList{"15/03/2025;ENEL ENERGIA SPA addebito;;-50,00"}
        << QStringList{"Salda scheda"}
        << QStringList{"2025/1 No 01/01/2025", "2025/2 Sì 15/03/2025 ENEL ENERGIA SPA addebito"};
    // The card is due 05/04. The line of 04/04 is 1 day off and settles it, while the line of
    // 06/05 is 31 days off and becomes card 2.
    QTest::newRow("two lines for one payment: the nearer line")
        << QStringList{"2025|U|70,00|05/04/2025|Telefono|Telecom Italia"}
        << QStringList{"06/05/2025;TELECOM ITALIA fattura;;-70,00", "04/04/2025;TELECOM ITALIA;;-70,00"}
        << QStringList{"Nuovo (1 possibile)", "Salda scheda"}
        << QStringList{"2025/1 Sì 04/04/2025 TELECOM ITALIA", "2025/2 Sì 06/05/2025"};
    // From 01/01 to 02/04 is 91 days, one past the limit, so there is no candidate.
    QTest::newRow("beyond 90 days")
        << QStringList{"2025|U|90,00|01/01/2025|Canone|Studio Gialli"}
        << QStringList{"02/04/2025;Canone Studio Gialli;;-90,00"}
        << QStringList{"Nuovo"}
        << QStringList{"2025/1 No 01/01/2025", "2025/2 Sì 02/04/2025"};
    // A card already marked Sì is no candidate, so the line is added new.
    QTest::newRow("settled already")
        << QStringList{"2025|U|90,00|01/03/2025|Canone|Studio Gialli|Sì"}
        << QStringList{"02/03/2025;Canone Studio Gialli;;-90,00"}
        << QStringList{"Nuovo"}
        << QStringList{"2025/1 Sì 01/01/2025", "2025/2 Sì 02/03/2025"};
    // The existing receipt "RF 55" is kept instead of the line's description, while Data still
    // takes the line's date.
    QTest::newRow("its own receipt kept, found settled on the line's day")
        << QStringList{"2025|U|120,00|10/03/2025|Fornitura carta|Tipografia Città Srl|No|RF 55"}
        << QStringList{"12/03/2025;Pagamento TIPOGRAFIA CITTA;;-120,00"}
        << QStringList{"Salda scheda"}
        << QStringList{"2025/1 Sì 12/03/2025 RF 55"};
    // Card 1 is settled with Data 01/01/2025, the first line's date and amount, so that line is
    // found present. Card 1 can't serve the second line too, so the second line settles card 2.
    QTest::newRow("settled on the day, one line for one card")
        << QStringList{"2025|U|40,00|01/03/2025|Fattura n. 9|Alfa Srl|Sì",
                       "2025|U|40,00|01/03/2025|Fattura n. 9|Alfa Srl|No"}
        << QStringList{"01/01/2025;Bonifico fattura 9;;-40,00", "01/01/2025;Bonifico fattura 9 bis;;-40,00"}
        << QStringList{"Già presente", "Salda scheda"}
        << QStringList{"2025/1 Sì 01/01/2025", "2025/2 Sì 01/01/2025 Bonifico fattura 9 bis"};
    // A card of the 2024 archive keeps Data 01/01/2024; the line's date goes into Ricevuta ahead
    // of its description.
    QTest::newRow("previous year's archive: its Data stays")
        << QStringList{"2024|U|300,00|20/12/2024|Affitto dicembre|Immobiliare Sole"}
        << QStringList{"10/01/2025;Bonifico IMMOBILIARE SOLE;;-300,00"}
        << QStringList{"Salda scheda"}
        << QStringList{"2024/1 Sì 01/01/2024 10/01/2025 Bonifico IMMOBILIARE SOLE"};
}

// Preview, import, and a second import of the same statement that finds
// every line present and writes nothing.
void TestSettle::matching()
{
    QFETCH(QStringList, dues);
    QFETCH(QStringList, rows);
    QFETCH(QStringList, preview);
    QFETCH(QStringList, after);
    TScriptedServices services;
    writeDues(dues);
    const QString path = writeStatement(services.folder, rows);
    TStatement statement;
    QVERIFY(statement.load(path, 2026));
    QList<TDuePayment> found;
    // MatchStatementLines fills found with the due payments that the lines' candidates refer to.
    QCOMPARE(MatchStatementLines(statement.lines(), found), 0);
    QCOMPARE(statuses(statement.lines()), preview);
    const TImportResult result = ImportStatementLines(statement.lines(), found, kHolder, {});
    // Only lines previewed as "Salda scheda" are counted as settled.
    QCOMPARE(result.settled, int(preview.count("Salda scheda")));
    QCOMPARE(cards({2024, 2025}), after);

    // Loading and matching the same file again must find every line present and add nothing,
    // leaving the cards exactly as after the first import.
    QVERIFY(statement.load(path, 2026));
    MatchStatementLines(statement.lines(), found);
    QCOMPARE(statuses(statement.lines()), QStringList(rows.size(), "Già presente"));
    QCOMPARE(ImportStatementLines(statement.lines(), found, kHolder, {}).added, 0);
    QCOMPARE(cards({2024, 2025}), after);
}

void TestSettle::significantWords_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<bool>("shared");
    // The apostrophe in "CITTA'" and the accent in "Città" don't block a match.
    QTest::newRow("accents and case") << "Società Città Nuova" << "CITTA'" << true;
    // The words are identical but too short to count.
    QTest::newRow("short words") << "Bar Sud" << "BAR SUD" << false;
    QTest::newRow("legal forms") << "Rossi S.C.A.R.L. Scarl Società" << "SCARL SOCIETA" << false;
    // Only whole words are compared, so "Rossi" is not found inside "Rossini".
    QTest::newRow("inside a word") << "Rossi" << "Rossini" << false;
}

void TestSettle::significantWords()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(bool, shared);
    QCOMPARE(SharesSignificantWord(a, b), shared);
}

void TestSettle::documentNumbers()
{
    // Both "n." and "nr." are taken as number markers, with or without a space, and the numbers
    // come back in text order.
    QCOMPARE(DocumentNumbers("Fattura n. 12/2025 e nr.7"), (QStringList{"12/2025", "7"}));
}

// A card another copy of the program rewrites between the preview and
// "Importa" is left as that copy wrote it, and the line is reported.
void TestSettle::changedCardIsLeft()
{
    TScriptedServices services;
    writeDues({"2025|U|10,00|01/03/2025|Altro|Nessuno",
               "2025|U|120,00|10/03/2025|Fornitura carta|Tipografia Città Srl"});
    // The statement path is queued in fileAnswers rather than loaded here, because the screen
    // itself is opened through Open.
    services.fileAnswers << writeStatement(services.folder,
                                           {"12/03/2025;Pagamento TIPOGRAFIA CITTA;;-120,00"});
    QString preview;
    int helperExit = -1;
    services.dialogHandlers << [&](QDialog& dialog) {
        auto* grid = dialog.findChild<QTableView*>("grdRighe");
        preview = CellText(grid, 0, TStatementModel::kStatusColumn);
        // A separate process rewrites the archive while the preview is shown, so the card changes
        // between matching and confirming.
        auto helper = StartHelper({"rewrite", YearArchivePath(2025), "20"});
        helper->waitForFinished(30000);
        // The exit code is checked only after Open returns, so a failed helper fails the case
        // instead of leaving the card unchanged.
        helperExit = helper->exitCode();
        dialog.findChild<QLineEdit*>("txtIntestatario")->setText(kHolder);
        dialog.findChild<QToolButton*>("cmdConferma")->click();
        // The status read after the click shows that the line was left, not settled.
        preview += " / " + CellText(grid, 0, TStatementModel::kStatusColumn);
        // The dialog is closed once the import has run.
        return int(QDialog::Rejected);
    };
    TfrmImportaMovimenti::Open(nullptr);
    QCOMPARE(helperExit, 0);
    QCOMPARE(preview, QStringLiteral("Salda scheda / Scheda cambiata: non saldata"));
    QCOMPARE(services.lastBox().text,
             ClosingMessage(0, 0, 1)
                 + "\r\n\r\nLe schede da saldare sono state cambiate nel frattempo; "
                   "righe lasciate: 2");
    TRecord card(kMovementLayout);
    TRecordFile file(YearArchivePath(2025), kMovementLayout.size());
    file.open();
    // The rewritten card must be byte for byte what the helper wrote. With a count of 2, no new
    // card was appended for the line either.
    file.read(kRewritten, card);
    QVERIFY(card.bytes() == VersionRecord('A').bytes());
    QCOMPARE(file.count(), 2);
}

// Settling writes in batches, in file order: the cards changed meanwhile
// are left, the others in the same batch settled, and the lines left are
// told in the statement's order.
void TestSettle::changedCardsInOneBatch()
{
    TScriptedServices services;
    writeDues({"2025|U|10,00|01/03/2025|Fattura n. 1|Alfa Srl",
               "2025|U|20,00|01/03/2025|Fattura n. 2|Beta Srl",
               "2025|U|30,00|01/03/2025|Fattura n. 3|Gamma Srl"});
    // The lines run opposite to file order: Gamma, Beta and Alfa settle cards 3, 2 and 1.
    const QString path = writeStatement(services.folder, {"05/03/2025;Pagamento Gamma;;-30,00",
                                                          "05/03/2025;Pagamento Beta;;-20,00",
                                                          "05/03/2025;Pagamento Alfa;;-10,00"});
    TStatement statement;
    QVERIFY(statement.load(path, 2026));
    QList<TDuePayment> found;
    MatchStatementLines(statement.lines(), found);
    QCOMPARE(statuses(statement.lines()), QStringList(3, "Salda scheda"));
    {
        // Another copy edits the first and the last card.
        TRecordFile file(YearArchivePath(2025), kMovementLayout.size());
        file.open();
        for (const int n : {1, 3}) {
            TRecord card(kMovementLayout);
            file.read(n, card);
            // Note is not among the fields that cards() prints, so only the change itself, not its
            // text, affects the result.
            card.set("Note", "cambiata");
            file.write(n, card);
        }
    }
    const TImportResult result = ImportStatementLines(statement.lines(), found, kHolder, {});
    QCOMPARE(result.settled, 1);
    QCOMPARE(result.changed, (QList<int>{2, 4}));
    // Beta's line reads "Già presente" once its card is settled.
    QCOMPARE(statuses(statement.lines()),
             (QStringList{"Scheda cambiata: non saldata", "Già presente",
                          "Scheda cambiata: non saldata"}));
    QCOMPARE(cards({2025}), (QStringList{"2025/1 No 01/01/2025", "2025/2 Sì 05/03/2025 Pagamento Beta",
                                         "2025/3 No 01/01/2025"}));
}

// A rent due late in December, paid in January, settles the card of the
// year before; February's payment, with the same text, is not taken for it.
void TestSettle::nextMonthAcrossTheYear()
{
    TScriptedServices services;
    writeDues({"2024|U|300,00|28/12/2024|Affitto dicembre|Immobiliare Sole"});
    // All three rows are written to the same file in turn and imported one after another against
    // the same archives.
    for (const auto& [row, status] : {std::pair{"03/01/2025;Bonifico IMMOBILIARE SOLE;;-300,00", "Salda scheda"},
                                      std::pair{"03/01/2025;Bonifico IMMOBILIARE SOLE;;-300,00", "Già presente"},
                                      std::pair{"03/02/2025;Bonifico IMMOBILIARE SOLE;;-300,00", "Nuovo"}}) {
        TStatement statement;
        QVERIFY(statement.load(writeStatement(services.folder, {row}), 2026));
        QList<TDuePayment> found;
        MatchStatementLines(statement.lines(), found);
        QCOMPARE(statuses(statement.lines()), QStringList{status});
        ImportStatementLines(statement.lines(), found, kHolder, {});
    }
    QCOMPARE(cards({2024, 2025}), (QStringList{"2024/1 Sì 01/01/2024 03/01/2025 Bonifico IMMOBILIARE SOLE",
                                              "2025/1 Sì 03/02/2025"}));
}

// The instalments an electronic invoice brought in are settled by the bank's
// lines, each by the nearer one, and the invoice imported again still finds
// them there.
void TestSettle::invoiceInstalmentsSettledByTheBank()
{
    TScriptedServices services;
    TInstalmentOptions options;
    options.holder = QStringLiteral("IT09876543217");
    const QStringList invoice{QStringLiteral(DATA_DIR "/fatture/ordinaria_rate.xml")};
    // The holder here is a VAT code; the import adds one card per instalment.
    QCOMPARE(ImportInvoices(invoice, options).added, 2);

    // The lines are written out of date order, so the nearer line must be found for each
    // instalment.
    const QString path = writeStatement(services.folder, {"02/03/2015;Bonifico ALPHA;;-610,00",
                                                          "05/02/2015;Bonifico a Alpha fattura 123;;-610,00"});
    TStatement statement;
    QVERIFY(statement.load(path, 2026));
    QList<TDuePayment> found;
    MatchStatementLines(statement.lines(), found);
    QCOMPARE(statuses(statement.lines()), QStringList(2, "Salda scheda"));
    // Follows the second line's chosen candidate into found to read the due date it settles.
    QCOMPARE(found.at(statement.lines().at(1).candidates.at(statement.lines().at(1).chosen).due).dueDate,
             QDate(2015, 1, 31));
    QCOMPARE(ImportStatementLines(statement.lines(), found, kHolder, {}).settled, 2);
    QCOMPARE(cards({2015}), (QStringList{"2015/1 Sì 05/02/2015 Bonifico a Alpha fattura 123",
                                         "2015/2 Sì 02/03/2015 Bonifico ALPHA"}));

    // Importing the invoice again finds both instalments present after settling, so Saldato, Data
    // and Ricevuta changes don't make them look new.
    const TInvoiceImportResult again = ImportInvoices(invoice, options);
    QCOMPARE(again.added, 0);
    QCOMPARE(again.present, 2);
}

const QString kBankHeader =
    QStringLiteral("Data;Operazione;Dettagli;Conto o carta;Contabilizzazione;Categoria;Valuta;Importo");
// The first row's operation text is not part of its details, the second's details begin with its
// operation, and the third is in USD.
const QStringList kBankRows{
    "05/03/2025;Bonifico ricevuto;Bonifico da Bianchi Srl fattura 12/2025;Conto 1234;"
    "Contabilizzato;Entrate varie;EUR;500,00",
    "06/03/2025;Pagamento POS;Pagamento POS Bar Sport Milano;Carta 5678;Contabilizzato;Bar;EUR;-3,50",
    "07/03/2025;Pagamento POS;Pagamento Shop Online;Carta 5678;Contabilizzato;Acquisti;USD;-10,00"};

void TestSettle::bankLayoutKeepsDescriptions()
{
    TScriptedServices services;
    TStatement statement;
    QVERIFY(statement.load(writeStatement(services.folder, kBankRows, kBankHeader), 2026));
    // Account, booking state and category get no role.
    QCOMPARE(statement.mapping(),
             (QList<TColumnRole>{TColumnRole::Date, TColumnRole::Operation,
                                 TColumnRole::Description, TColumnRole::None, TColumnRole::None,
                                 TColumnRole::None, TColumnRole::Currency, TColumnRole::Amount}));
    const QList<TStatementLine>& lines = statement.lines();
    // Here the operation and the details are joined with " - ", while the second line keeps the
    // details alone.
    QCOMPARE(lines.at(0).description,
             QStringLiteral("Bonifico ricevuto - Bonifico da Bianchi Srl fattura 12/2025"));
    QCOMPARE(lines.at(1).description, QStringLiteral("Pagamento POS Bar Sport Milano"));
    QCOMPARE(statuses(lines), (QStringList{"Nuovo", "Nuovo",
                                           "Illeggibile: valuta diversa dall'euro"}));
}

void TestSettle::valutaColumn_data()
{
    QTest::addColumn<QString>("header");
    QTest::addColumn<QString>("row");
    QTest::addColumn<TColumnRole>("role");
    // A value date beside a booking date is ignored, a value date alone becomes the date, and a
    // currency code makes the column Currency.
    QTest::newRow("value date beside the booking date")
        << "Data;Valuta;Descrizione;Importo" << "05/03/2025;06/03/2025;Canone;-1,00"
        << TColumnRole::None;
    QTest::newRow("value date alone") << "Valuta;Descrizione;Importo" << "06/03/2025;Canone;-1,00"
                                      << TColumnRole::Date;
    QTest::newRow("currency") << "Data;Descrizione;Importo;Valuta" << "05/03/2025;Canone;-1,00;EUR"
                              << TColumnRole::Currency;
}

void TestSettle::valutaColumn()
{
    QFETCH(QString, header);
    QFETCH(QString, row);
    QFETCH(TColumnRole, role);
    TScriptedServices services;
    TStatement statement;
    QVERIFY(statement.load(writeStatement(services.folder, {row}, header), 2026));
    // Looks up the role of whichever column is headed "Valuta", wherever it stands.
    QCOMPARE(statement.mapping().at(header.split(';').indexOf("Valuta")), role);
    QCOMPARE(statuses(statement.lines()), QStringList{"Nuovo"});
}

void TestSettle::presentWhateverTheColumn_data()
{
    QTest::addColumn<int>("operationRole");  // of "Operazione" at the first import
    QTest::addColumn<int>("detailsRole");    // of "Dettagli"
    QTest::newRow("as found") << int(TColumnRole::Operation) << int(TColumnRole::Description);
    QTest::newRow("the kind of operation as description")
        << int(TColumnRole::Description) << int(TColumnRole::None);
    QTest::newRow("the details alone") << int(TColumnRole::None) << int(TColumnRole::Description);
    QTest::newRow("the details as counterparty")
        << int(TColumnRole::Description) << int(TColumnRole::Counterparty);
}

// Imported once with some columns, every line is present with any other.
void TestSettle::presentWhateverTheColumn()
{
    QFETCH(int, operationRole);
    QFETCH(int, detailsRole);
    TScriptedServices services;
    // The USD row is left out, so both lines can be appended.
    const QStringList rows = kBankRows.mid(0, 2);
    const QString path = writeStatement(services.folder, rows, kBankHeader);
    TStatement statement;
    QVERIFY(statement.load(path, 2026));
    const QList<TColumnRole> found = statement.mapping();
    // The first import uses the row's roles for Operazione and Dettagli and leaves the other
    // columns as detected.
    QList<TColumnRole> first = found;
    first[1] = TColumnRole(operationRole);
    first[2] = TColumnRole(detailsRole);
    statement.setMapping(first);
    MarkPresentLines(statement.lines());
    QCOMPARE(AppendNewLines(statement.lines(), kHolder, {}).added, 2);

    // other is a copy on each outer pass, so changing it leaves found and first as they were.
    for (QList<TColumnRole> other : {found, first}) {
        for (const TColumnRole operation : {TColumnRole::Description, TColumnRole::None}) {
            other[1] = operation;
            // Exactly one of the two columns serves as description in each of these mappings.
            other[2] = operation == TColumnRole::None ? TColumnRole::Description : TColumnRole::None;
            statement.setMapping(other);
            MarkPresentLines(statement.lines());
            QCOMPARE(statuses(statement.lines()), QStringList(2, "Già presente"));
        }
        // The detected mapping is restored and checked again after each pair of changed mappings.
        statement.setMapping(found);
        MarkPresentLines(statement.lines());
        QCOMPARE(statuses(statement.lines()), QStringList(2, "Già presente"));
    }
}

// A movement that an older import made of the name, not the memo.
void TestSettle::ofxPresentWhateverItsTexts()
{
    TScriptedServices services;
    // Only date, total and causale are set, and the causale holds a name.
    TRecord old(kMovementLayout);
    old.set("Data", "06/05/2024");
    old.set("Totale", "+300,00");
    old.set("Causale", "Verdi Anna");
    TRecordFile file(YearArchivePath(2024), kMovementLayout.size());
    file.open();
    file.append(old);
    file.close();
    TStatement statement;
    QVERIFY(statement.load(QStringLiteral(DATA_DIR "/conto.ofx"), 2026));
    MarkPresentLines(statement.lines());
    QCOMPARE(statuses(statement.lines()), (QStringList{"Già presente", "Nuovo"}));
}

// Found by fuzzing the reader: a date of year 0 and a transaction without
// an amount are unreadable, not a line of archive "-001" or of +0,00.
void TestSettle::malformedOfx()
{
    TScriptedServices services;
    const QByteArray bytes = FileBytes(QStringLiteral(DATA_DIR "/conto.ofx"));
    QVERIFY(!bytes.isEmpty());
    const qsizetype from = bytes.indexOf("<STMTTRN>");
    // The closing tag is 10 bytes; skipping 11 also drops the byte after it.
    const qsizetype to = bytes.lastIndexOf("</STMTTRN>") + 11;
    const QByteArray head = bytes.left(from);
    const QByteArray tail = bytes.mid(to);
    const QString path = services.folder + "fuzz.ofx";
    // Every transaction of the sample is replaced by three handmade ones: a year-zero date, a
    // transaction with no amount, and one that is readable.
    WriteBytes(path, head
                         + "<STMTTRN><TRNTYPE>DEBIT<DTPOSTED>00000331<TRNAMT>-5.00<FITID>F1"
                           "<NAME>Anno zero</STMTTRN>\n"
                           "<STMTTRN><TRNTYPE>DEBIT<DTPOSTED>20240402<FITID>F2<NAME>Senza importo"
                           "</STMTTRN>\n"
                           "<STMTTRN><TRNTYPE>DEBIT<DTPOSTED>20240403<TRNAMT>-7.00<FITID>F3"
                           "<NAME>Buona</STMTTRN>\n"
                         + tail);
    TStatement statement;
    QVERIFY(statement.load(path, 2026));
    QCOMPARE(statement.kind(), TStatement::Ofx);
    MarkPresentLines(statement.lines());
    QCOMPARE(statuses(statement.lines()), (QStringList{"Illeggibile", "Illeggibile", "Nuovo"}));
    QCOMPARE(AppendNewLines(statement.lines(), kHolder, {}).added, 1);
    // 2024.eur is the only archive in the folder, so neither unreadable line created an archive.
    QCOMPARE(QDir(services.folder).entryList({"*.eur"}), QStringList{"2024.eur"});
}

void TestSettle::summaryLines()
{
    TScriptedServices services;
    // Summary rows take several shapes: no date, a date with a balance text, a label in the date
    // column, an empty date, or a decorated label. The second row has "Totale" in its description
    // but still counts as a movement.
    services.fileAnswers << writeStatement(services.folder,
                                           {"Saldo iniziale;;;1.000,00",
                                            "01/03/2025;Totale fattura 12;Rossi;-10,00",
                                            "31/03/2025;Saldo contabile al 31/03/2025;;990,00",
                                            "Totale movimenti;;;-10,00", ";Saldo finale;;990,00",
                                            "*** SALDO FINALE ***;;;990,00"});
    QStringList shown;
    // Collects the status of every grid row while the dialog is open.
    services.dialogHandlers << ConfirmWith(kHolder, [&](QDialog& dialog) {
        auto* grid = dialog.findChild<QTableView*>("grdRighe");
        for (int row = 0; row < grid->model()->rowCount(); ++row)
            shown << CellText(grid, row, TStatementModel::kStatusColumn);
    });
    TfrmImportaMovimenti::Open(nullptr);
    QCOMPARE(shown, (QStringList{"Riga di riepilogo", "Nuovo", "Riga di riepilogo",
                                 "Riga di riepilogo", "Riga di riepilogo", "Riga di riepilogo"}));
    QCOMPARE(services.lastBox().text, ClosingMessage(1, 0, 0));
}

// Two lines that could settle the same two cards, chosen for by keyboard
// alone: a card chosen for one line is taken from the other.
void TestSettle::choiceByKeyboard()
{
    TScriptedServices services;
    writeDues({"2025|U|50,00|01/03/2025|Bolletta gennaio|Enel Energia",
               "2025|U|50,00|20/03/2025|Bolletta febbraio|Enel Energia"});
    TfrmImportaMovimenti screen;
    QVERIFY(screen.loadFile(writeStatement(
        services.folder, {"02/03/2025;ENEL ENERGIA;;-50,00", "18/03/2025;Addebito diretto;;-50,00"})));
    screen.txtIntestatario->setText(kHolder);
    screen.show();
    QVERIFY(QTest::qWaitForWindowActive(&screen));
    QTableView* grid = screen.grdRighe;
    const int status = TStatementModel::kStatusColumn;
    QCOMPARE(CellText(grid, 0, status), QStringLiteral("Salda scheda"));
    QCOMPARE(CellText(grid, 1, status), QStringLiteral("Nuovo (2 possibili)"));

    grid->setFocus();
    grid->setCurrentIndex(grid->model()->index(1, 0));
    QTest::keyClick(grid, Qt::Key_F2);
    // The editor is taken from the focus widget, so the test fails if F2 leaves focus in the grid.
    auto* box = qobject_cast<QComboBox*>(QApplication::focusWidget());
    QVERIFY(box);
    QCOMPARE(box->objectName(), QStringLiteral("cboStato"));
    QCOMPARE(box->count(), 4);
    QCOMPARE(box->itemText(1), QStringLiteral("Salda: Bolletta febbraio 20/03/2025"));
    QCOMPARE(box->itemText(3), QStringLiteral("Non importare"));
    // Item 0 is the current status, and the list ends with "Non importare".
    QCOMPARE(box->currentIndex(), 0);
    // The card the first line was to settle.
    QTest::keyClick(box, Qt::Key_Down);
    QTest::keyClick(box, Qt::Key_Down);
    // Two Downs pick item 2, the card of the first line. That line then falls back to "Nuovo (2
    // possibili)".
    QTest::keyClick(box, Qt::Key_Return);
    // QTRY waits until the editor has closed and focus is back in the grid.
    QTRY_COMPARE(QApplication::focusWidget(), grid);
    QCOMPARE(CellText(grid, 1, status), QStringLiteral("Salda scheda"));
    QCOMPARE(CellText(grid, 0, status), QStringLiteral("Nuovo (2 possibili)"));

    // A letter opens the drop-down on the next choice it starts.
    QTest::keyClick(grid, Qt::Key_Up);
    // The current item starts with "N" too, so the letter goes on to the next item beginning with
    // it, "Non importare".
    QTest::keyClick(grid, Qt::Key_N);
    box = qobject_cast<QComboBox*>(QApplication::focusWidget());
    QVERIFY(box);
    QCOMPARE(box->currentText(), QStringLiteral("Non importare"));
    QTest::keyClick(box, Qt::Key_Return);
    QTRY_COMPARE(CellText(grid, 0, status), QStringLiteral("Non importare"));

    QTRY_COMPARE(QApplication::focusWidget(), grid);
    QTest::keyClick(grid, Qt::Key_I, Qt::ControlModifier);
    QCOMPARE(services.lastBox().text, ClosingMessage(0, 1, 1));
    // Card 1 is settled by the second line on 18/03, and card 2 stays open because the first line
    // was not imported.
    QCOMPARE(cards({2025}),
             (QStringList{"2025/1 Sì 18/03/2025 Addebito diretto", "2025/2 No 01/01/2025"}));

    // Alt+Down opens the list of a line that has a choice.
    screen.loadFile(writeStatement(services.folder, {"02/03/2025;ENEL ENERGIA;;-50,00"}));
    grid->setCurrentIndex(grid->model()->index(0, 0));
    QTest::keyClick(grid, Qt::Key_Down, Qt::AltModifier);
    box = grid->findChild<QComboBox*>("cboStato");
    QVERIFY(box && box->view()->isVisible());
    // Card 1 is now settled, so the only candidate left for the 02/03 line is card 2, due 20/03,
    // 18 days later.
    QCOMPARE(box->currentText(), QStringLiteral("Salda: Bolletta febbraio 20/03/2025"));
}

// QTEST_MAIN creates the application object the widgets need, and the moc include supplies the
// Q_OBJECT code for a class defined in this file.
QTEST_MAIN(TestSettle)
#include "test_settle.moc"
