/*
 * Runs the registry export, TfrmExpClienti, from the editor's cmdEsporta button and compares the
 * file it writes byte for byte with text rebuilt here from the fixture's export pieces. Where
 * LibreOffice Calc is installed, it also checks what a spreadsheet shows for each cell. The
 * screen's grid lists the cards in 26 columns with a running number, while the file holds 25
 * columns and no number. Scripted box answers decide whether the finished file gets opened, and
 * each run closes the screen with cmdEsci after its own checks.
 */
#include "calcreader.h"
#include "exportfixture.h"
#include "registry/anagrafica.h"
#include "registry/expclienti.h"
#include "registryfixture.h"
#include "scriptedservices.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QTableView>
#include <QToolButton>
#include <QtTest>

// The registry export, opened from the registry editor.
class TestExpClienti : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void exportsEveryCardInFileOrder();
    void emptyArchiveGivesTheHeaderRowAlone();
    void calcShowsEveryCellAsStored();

private:
    QString archive() const { return m_services->folder + QStringLiteral("Anagrafica.pro"); }
    QString exportFile() const { return m_services->folder + QStringLiteral("Anagrafica.xls"); }
    // check runs on the open screen and leaves it open; cmdEsci then closes it.
    void runExport(const std::function<void(TfrmExpClienti&)>& check)
    {
        RunModal<TfrmExpClienti>(*m_services,
                                 m_editor->findChild<QToolButton*>(QStringLiteral("cmdEsporta")),
                                 [&](TfrmExpClienti& screen) {
                                     check(screen);
                                     screen.cmdEsci->click();
                                 });
    }

    TScriptedServices* m_services = nullptr;
    TfrmAnagrafica* m_editor = nullptr;
};

namespace {

// The file text, written out here piece by piece.
QByteArray expectedFile(const QList<QList<TExpectedCell>>& rows)
{
    // The header row gives 25 titles with their widths, in the order each row's cells follow; the
    // escaped bytes are written as the file stores them.
    QByteArray text = ExpectedExportHead("Archivio Anagrafico") + ExpectedHeaderRow({
        {"Cognome e nome", 250},         {"Codice fiscale", 200},
        {"Data di nascita", 200},        {"Comune di nascita", 250},
        {"Partita IVA", 200},            {"Indirizzo di residenza", 250},
        {"Citt\xE0 di residenza", 250},  {"Recapito preferenziale", 250},
        {"Tel. casa", 200},              {"Tel. cellulare", 200},
        {"E-mail", 250},                 {"Professione", 250},
        {"IBAN", 300},                   {"Intestatario C/C", 250},
        {"Modalit\xE0 di pagamento", 250}, {"Prodotti e servizi di interesse", 300},
        {"Tipo documento", 250},         {"Numero documento", 250},
        {"Ente di rilascio", 250},       {"Data di rilascio", 200},
        {"Data di scadenza", 200},       {"Codice Cliente", 250},
        {"Categoria", 250},              {"Zona di appartenenza", 250},
        {"Note", 300},
    });
    // There is one row per card, so an empty list leaves the header row alone before the closing
    // part.
    for (const QList<TExpectedCell>& row : rows)
        text += ExpectedRow(row);
    return text + kExpectedExportEnd;
}

} // namespace

void TestExpClienti::init()
{
    m_services = new TScriptedServices;
    QCursor::setPos(QPoint(5000, 5000));
    m_editor = new TfrmAnagrafica;
    m_editor->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_editor));
}

void TestExpClienti::cleanup()
{
    delete m_editor;
    delete m_services;
}

void TestExpClienti::exportsEveryCardInFileOrder()
{
    // Every exported field has its own text; the fields left out hold texts
    // that must not appear anywhere in the file.
    QMap<QString, QString> full{
        {"Cognome", "Rossi"},         {"Nome", "Niccolò"},         {"CodFisc", "RSSNCL80A01L219X"},
        {"DataNasc", "01/01/1980"},   {"ComuneNasc", "Torino"},    {"Iva", "01234567890"},
        {"Indirizzo", "Via Po 3"},    {"ComuneRes", "Città Alta"}, {"Recapito", "333 1234567"},
        {"TelCasa", "011 1"},         {"TelCel", "347 2"},         {"Email", "n@rossi.it"},
        {"Professione", "Fabbro"},    {"Iban", "IT60X0542811101000000123456"},
        {"Intestatario", "Rossi N."}, {"Pagamento", "Bonifico"},   {"Prodotti", "Cancelli"},
        {"TipoDoc", "Carta d'identità"}, {"NumDoc", "AX123"},      {"EnteRil", "Comune"},
        {"DataRil", "02/02/2020"},    {"DataSca", "02/02/2030"},   {"Codice", "C-7"},
        {"Categoria", "Fornitori"},   {"Zona", "Nord"},            {"Note", "Paga a 30 giorni"},
        {"Sesso", "M"},               {"ProvNasc", "TO"},          {"Cap", "10100"},
        {"Stato", "celibe"},          {"Familiari", "nessuno"},    {"TelUff", "non esportato 1"},
        {"Fax", "non esportato 2"},   {"Qualifiche", "non esportato 3"},
        {"Banca", "non esportato 4"}, {"Carta", "4111111111111111"},
        {"Acquisto", "non esportato 5"}, {"Frazionamento", "non esportato 6"},
        {"File01", "/non/esportato.pdf"}, {"Desc01", "non esportato 7"}};
    // Texts with blanks around them, as a damaged or foreign archive may hold.
    TRecord verdiCard = RegistryCard({});
    // SetRawField stores the text with its blanks. The export trims each part and joins surname
    // and name with one blank, giving Verdi Anna.
    SetRawField(verdiCard, QStringLiteral("Cognome"), "  Verdi ");
    SetRawField(verdiCard, QStringLiteral("Nome"), " Anna");
    // An empty name gives Bianchi with no trailing blank, and a note of blanks becomes an empty
    // cell.
    TRecord bianchiCard = RegistryCard({{"Cognome", "Bianchi"}, {"Nome", ""}});
    SetRawField(bianchiCard, QStringLiteral("Note"), "   ");
    WriteRegistry(archive(), {RegistryCard(full), verdiCard, bianchiCard});

    // Both boxes are answered yes; the yes on the done message opens the written file.
    m_services->boxAnswers = {true, true};
    runExport([&](TfrmExpClienti& screen) {
        QCOMPARE(screen.windowTitle(),
                 QStringLiteral(" Esporta archivio Pagatori e Beneficiari in Microsoft Excel"));
        QAbstractItemModel* model = screen.grdRecords->model();
        QCOMPARE(model->rowCount(), 3);
        // The running number colNum comes ahead of the 25 fields the file holds.
        QCOMPARE(model->columnCount(), 26);
        QStringList names;
        QStringList shown;
        for (int c = 0; c < model->columnCount(); ++c) {
            // ColumnNameRole gives each column's internal name and the plain header gives its
            // shown title; for several columns the shown title differs from the file's title.
            names << model->headerData(c, Qt::Horizontal, TExportModel::ColumnNameRole).toString();
            shown << model->headerData(c, Qt::Horizontal).toString();
        }
        QCOMPARE(names, (QStringList{"colNum", "colDipendente", "colCodFisc", "colDataNasc",
                                     "colComuneNasc", "colIva", "colIndirizzo", "colComuneRes",
                                     "colRecapito", "colTelCasa", "colTelCel", "colEmail",
                                     "colProfessione", "colIban", "colIntestatario",
                                     "colPagamento", "colProdotti", "colTipoDoc", "colNumDoc",
                                     "colEnteRil", "colDataRil", "colDataSca", "colCodice",
                                     "colCategoria", "colZona", "colNote"}));
        QCOMPARE(shown.value(0), QStringLiteral("N."));
        QCOMPARE(shown.value(4), QStringLiteral("Comune / Stato estero di nascita"));
        QCOMPARE(shown.value(7), QStringLiteral("Comune di residenza"));
        QCOMPARE(shown.value(20), QStringLiteral("Data rilascio"));
        QCOMPARE(shown.value(21), QStringLiteral("Data scadenza"));
        QCOMPARE(shown.value(1), QStringLiteral("Cognome e nome"));
        // The number column counts rows from 1.
        QCOMPARE(model->index(2, 0).data().toString(), QStringLiteral("3"));
        QCOMPARE(model->index(0, 1).data().toString(), QStringLiteral("Rossi Niccolò"));
        QCOMPARE(model->index(1, 1).data().toString(), QStringLiteral("Verdi Anna"));
        QCOMPARE(model->index(2, 1).data().toString(), QStringLiteral("Bianchi"));

        // Its help topic.
        QString title;
        QString help;
        // The next dialog the services run goes to this handler, which reads the help's title and
        // text and rejects the dialog.
        m_services->dialogHandlers << [&](QDialog& d) {
            title = d.findChild<QLabel*>(QStringLiteral("lblTitolo"))->text();
            help = d.findChild<QPlainTextEdit*>(QStringLiteral("txtGuida"))->toPlainText();
            return int(QDialog::Rejected);
        };
        screen.cmdGuida->click();
        QCOMPARE(title, QStringLiteral("Esportazione archivio Pagatori e Beneficiari in Microsoft Excel."));
        QVERIFY(help.startsWith(QStringLiteral(
            "Il pulsante Esporta archivio consente di esportare i dati di tutti i Pagatori e "
            "Beneficiari in un foglio di lavoro di Microsoft Excel")));

        // Exporting writes the file, and the two scripted answers go to the boxes it shows.
        screen.cmdEsporta->click();
    });
    // There are two boxes in all, the last being the done message, and the file was opened once.
    QCOMPARE(m_services->boxes.size(), 2);
    QCOMPARE(m_services->lastBox().text, kExportDoneArchive);
    QCOMPARE(m_services->opened, QStringList{exportFile()});

    // A card holding only a name gets 24 empty cells after it, 25 in all like the header.
    const QList<TExpectedCell> empty(24, "");
    QList<TExpectedCell> verdi{"Verdi Anna"};
    verdi += empty;
    QList<TExpectedCell> bianchi{"Bianchi"};
    bianchi += empty;
    // Dates are built by ExpectedDate from the stored text and a number; every other cell is the
    // field's own text.
    const QByteArray expected = expectedFile(
        {{"Rossi Niccol\xF2", "RSSNCL80A01L219X", ExpectedDate("01/01/1980", 29221), "Torino",
          "01234567890",
          "Via Po 3", "Citt\xE0 Alta", "333 1234567", "011 1", "347 2", "n@rossi.it", "Fabbro",
          "IT60X0542811101000000123456", "Rossi N.", "Bonifico", "Cancelli",
          "Carta d'identit\xE0", "AX123", "Comune", ExpectedDate("02/02/2020", 43863),
          ExpectedDate("02/02/2030", 47516), "C-7",
          "Fornitori", "Nord", "Paga a 30 giorni"},
         verdi, bianchi});
    const QByteArray written = FileBytes(exportFile());
    QCOMPARE(written, expected);
    // No field left out of the export leaks into the file.
    QVERIFY(!written.contains("non esportato"));
}

void TestExpClienti::emptyArchiveGivesTheHeaderRowAlone()
{
    // The no on the done message keeps the file closed, yet the file is written and holds the
    // header row alone.
    m_services->boxAnswers = {true, false};
    runExport([&](TfrmExpClienti& screen) {
        QCOMPARE(screen.grdRecords->model()->rowCount(), 0);
        screen.cmdEsporta->click();
    });
    QCOMPARE(FileBytes(exportFile()), expectedFile({}));
    QVERIFY(m_services->opened.isEmpty());
    // The archive exists afterwards, though none was written.
    QVERIFY(QFile::exists(archive()));
}

// Opened in LibreOffice Calc, a card whose every exported field a
// spreadsheet program would change if it guessed shows exactly as stored.
void TestExpClienti::calcShowsEveryCellAsStored()
{
    if (CalcProgram().isEmpty())
        QSKIP(kCalcMissing);
    // A 250-character note made of ten digits repeated 25 times.
    const QString note = QStringLiteral("0123456789").repeated(25);
    // Each value is one a spreadsheet would change if it guessed: leading zeros, long digit runs,
    // a formula, a percent, a fraction, an exponent, decimals with a comma, a word read as a truth
    // value, markup characters and blanks alone.
    const QList<std::pair<QString, QString>> fields{
        {"CodFisc", "0123456789012345"},     {"DataNasc", "01/01/1980"},
        {"ComuneNasc", "Forlì"},             {"Iva", "01234567890"},
        {"Indirizzo", "Via Po 3 & 5 <int. 2>"}, {"ComuneRes", "Città di Castello"},
        {"Recapito", "1/2"},                 {"TelCasa", "0612345678"},
        {"TelCel", "+393471234567"},         {"Email", "50%"},
        {"Professione", "=SOMMA(1;2)"},      {"Iban", "IT60X0542811101000000123456"},
        {"Intestatario", "    "},            {"Pagamento", "Contanti € 5"},
        {"Prodotti", "1,50"},                {"TipoDoc", "Carta d'identità"},
        {"NumDoc", "00012345"},              {"EnteRil", "1E3"},
        {"DataRil", "02/02/2020"},           {"DataSca", "02/02/2030"},
        {"Codice", "000042"},                {"Categoria", "-12,50"},
        {"Zona", "VERO"},                    {"Note", note}};
    QMap<QString, QString> card{{"Cognome", "D'Àngelo"}, {"Nome", "=1+1"}};
    for (const auto& [field, text] : fields)
        card.insert(field, text);
    WriteRegistry(archive(), {RegistryCard(card)});

    // Yes to the export and no to opening it; Calc then reads the written file.
    m_services->boxAnswers = {true, false};
    runExport([&](TfrmExpClienti& screen) { screen.cmdEsporta->click(); });
    const TCalcSheet sheet = ReadWithCalc(exportFile());
    QVERIFY2(sheet.error.isEmpty(), qPrintable(sheet.error));

    const TShownRow headers = ShownTexts(
        {"Cognome e nome", "Codice fiscale", "Data di nascita", "Comune di nascita",
         "Partita IVA", "Indirizzo di residenza", "Città di residenza",
         "Recapito preferenziale", "Tel. casa", "Tel. cellulare", "E-mail", "Professione",
         "IBAN", "Intestatario C/C", "Modalità di pagamento",
         "Prodotti e servizi di interesse", "Tipo documento", "Numero documento",
         "Ente di rilascio", "Data di rilascio", "Data di scadenza", "Codice Cliente",
         "Categoria", "Zona di appartenenza", "Note"});
    // The name cell is surname and name as typed, including the name that looks like a formula.
    TShownRow cells{ShownText(QStringLiteral("D'Àngelo =1+1"))};
    for (const auto& [field, text] : fields) {
        // Dates are dates to Calc, shown as stored.
        cells << (field.startsWith(QStringLiteral("Data")) ? ShownNumber(text)
                                                           : ShownText(text.trimmed()));
    }
    // Differences come back one per line, labelled with the row name given.
    const QStringList wrong = ShownDifferences(sheet.rows, {headers, cells}, {"the card"});
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QLatin1Char('\n'))));
}

QTEST_MAIN(TestExpClienti)
#include "test_expclienti.moc"
