/*
 * Tests the movement export screen as opened from the movement editor. Each test writes movements
 * into the year archive, clicks the editor's export command through RunExportScreen, inspects the
 * preview grid on the shown screen, then clicks its export command and compares the written
 * Movimenti.xls with an expected HTML table built by the export fixture helpers. TScriptedServices
 * records the paths opened and the dialogs shown, and its boxAnswers script the export's
 * questions: with {true, true} the finished file is opened, with {true, false} it is not. The
 * editor is made and shown fresh for each test and deleted after it together with the services.
 */
#include "storage/layouts.h"
#include "exportfixture.h"
#include "movements/expmovimenti.h"
#include "movements/movimenti.h"
#include "scriptedservices.h"

#include <QLabel>
#include <QTableView>
#include <QToolButton>
#include <QtTest>

namespace {

// Gives every field a distinct value, so each exported column can be told apart. income decides
// which of Entrata and Uscita holds the yes flag, the sign in front of the amount in Totale, and
// Saldato, which is the opposite of income.
TRecord movement(bool income, const QString& causale, const QString& amount)
{
    TRecord r(kMovementLayout);
    r.set(QStringLiteral("Entrata"), income ? kFlagYes : kFlagNo);
    r.set(QStringLiteral("Uscita"), income ? kFlagNo : kFlagYes);
    r.set(QStringLiteral("Data"), QStringLiteral("05/03/2024"));
    r.set(QStringLiteral("Causale"), causale);
    r.set(QStringLiteral("Promemoria"), QStringLiteral("Chiamare l'amministratore"));
    r.set(QStringLiteral("DataSca"), QStringLiteral("31/03/2024"));
    r.set(QStringLiteral("Preavviso"), QStringLiteral("10"));
    r.set(QStringLiteral("Importo"), amount);
    r.set(QStringLiteral("Totale"), (income ? QStringLiteral("+") : QStringLiteral("-")) + amount);
    r.set(QStringLiteral("Pagatore"), QStringLiteral("Niccolò Rossi"));
    r.set(QStringLiteral("RecapitoPag"), QStringLiteral("Via Po 3, Torino"));
    r.set(QStringLiteral("CodFisc"), QStringLiteral("RSSNCL80A01L219X"));
    r.set(QStringLiteral("PartitaIva"), QStringLiteral("01234567890"));
    r.set(QStringLiteral("Categoria"), QStringLiteral("Fornitori"));
    r.set(QStringLiteral("Email"), QStringLiteral("n.rossi@posta.it"));
    r.set(QStringLiteral("Pagamento"), QStringLiteral("Bonifico"));
    r.set(QStringLiteral("Beneficiario"), QStringLiteral("Condominio Sole"));
    r.set(QStringLiteral("RecapitoBen"), QStringLiteral("Corso Francia 1"));
    r.set(QStringLiteral("Ricevuta"), QStringLiteral("CRO 5521"));
    r.set(QStringLiteral("Note"), QStringLiteral("Rata 1 di 3"));
    r.set(QStringLiteral("Tariffa"), QStringLiteral("Ordinaria"));
    r.set(QStringLiteral("Saldato"), income ? kFlagNo : kFlagYes);
    // An attachment is set too, yet the export has no column for it; the expected rows end with
    // Saldato.
    r.set(QStringLiteral("File01"), QStringLiteral("/home/utente/ricevuta.pdf"));
    return r;
}

} // namespace

// The movement export, opened from the movement editor.
class TestExpMovimenti : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void exportsTheYearInFileOrder();
    void emptyYearGivesTheHeaderRowAlone();

private:
    QString archive() const { return m_services->folder + QStringLiteral("2024.eur"); }
    QString exportFile() const { return m_services->folder + QStringLiteral("Movimenti.xls"); }
    // Clicks the editor's export command; check runs on the shown screen.
    void runExport(const std::function<void(TfrmExpMovimenti&)>& check);

    TScriptedServices* m_services = nullptr;
    TfrmMovimenti* m_editor = nullptr;
};

void TestExpMovimenti::init()
{
    m_services = new TScriptedServices;
    // Puts the pointer far off the screen so that no enter or hover event reaches the editor while
    // the test runs.
    QCursor::setPos(QPoint(5000, 5000));
    m_editor = new TfrmMovimenti;
    // The path as the year selection leaves it, with a blank to be trimmed.
    m_editor->lblFile->setText(archive() + QLatin1Char(' '));
    m_editor->show();
}

void TestExpMovimenti::cleanup()
{
    // Deleted in the reverse order of creation.
    delete m_editor;
    delete m_services;
}

void TestExpMovimenti::runExport(const std::function<void(TfrmExpMovimenti&)>& check)
{
    // RunExportScreen clicks the editor's cmdEsporta and hands the export screen that appears to
    // check.
    RunExportScreen<TfrmExpMovimenti>(
        *m_services, m_editor->findChild<QToolButton*>(QStringLiteral("cmdEsporta")), check);
}

void TestExpMovimenti::exportsTheYearInFileOrder()
{
    {
        QFile file(archive());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(movement(true, QStringLiteral("Quote & rimborsi <marzo>"), QStringLiteral("120,50"))
                       .bytes());
        file.write(movement(false, QStringLiteral("Spese condominiali più acqua"),
                            QStringLiteral("15,00"))
                       .bytes());
        TRecord damaged = movement(true, QStringLiteral("Terzo"), QStringLiteral("1,00"));
        // Not a flag: this record's movement type shows as empty in the grid and in the file, even
        // though Uscita still holds No.
        damaged.set(QStringLiteral("Entrata"), QStringLiteral("?"));
        file.write(damaged.bytes());
    }
    // Kept to prove that exporting leaves the archive's bytes unchanged.
    const QByteArray archiveBefore = FileBytes(archive());

    m_services->boxAnswers = {true, true};
    runExport([&](TfrmExpMovimenti& screen) {
        QCOMPARE(screen.windowTitle(), QStringLiteral(" Esporta archivio movimenti in Microsoft Excel"));
        auto* grid = screen.findChild<QTableView*>(QStringLiteral("grdRecords"));
        QAbstractItemModel* model = grid->model();
        // The grid holds one row per record in file order, and 21 columns: column 0 is the record
        // number ("3" for the third), then the 20 exported fields, so export column n is grid
        // column n + 1.
        QCOMPARE(model->rowCount(), 3);
        QCOMPARE(model->columnCount(), 21);
        QCOMPARE(model->index(2, 0).data().toString(), QStringLiteral("3"));
        QCOMPARE(model->index(0, 3).data().toString(), QStringLiteral("Quote & rimborsi <marzo>"));
        // Grid column 1 is the movement type and column 7 the amount with its sign, export columns
        // 0 and 6.
        QCOMPARE(model->index(1, 1).data().toString(), QStringLiteral("Uscita"));
        QCOMPARE(model->index(1, 7).data().toString(), QStringLiteral("-15,00"));
        QCOMPARE(model->index(2, 1).data().toString(), QString());

        // Help topic of this screen.
        QString topic;
        // Queued inside the check because the help dialog opens from the export screen; the
        // handler reads the dialog's title label and closes it with Rejected.
        m_services->dialogHandlers << [&](QDialog& help) {
            topic = help.findChild<QLabel*>(QStringLiteral("lblTitolo"))->text();
            return int(QDialog::Rejected);
        };
        screen.cmdGuida->click();
        QCOMPARE(topic, QStringLiteral("Esportazione archivio movimenti in Microsoft Excel."));

        screen.cmdEsporta->click();
    });

    // The second scripted answer was true, so the finished file is opened once, by its path.
    QCOMPARE(m_services->opened, QStringList{exportFile()});
    const QByteArray text = FileBytes(exportFile());
    QVERIFY(text.contains("<x:Name>Riepilogo annuale movimenti</x:Name>"));
    // The whole file is written without any line break.
    QVERIFY(!text.contains('\r') && !text.contains('\n'));

    // Each header cell comes with its column width; the header texts are single bytes, e.g. \xE0
    // in "Modalità pagamento".
    const QByteArray headerRow = ExpectedHeaderRow({
        {"Tipo movimento", 150},   {"Data operazione", 180},     {"Causale", 300},
        {"Promemoria", 300},       {"Data scadenza", 180},       {"Giorni preavviso", 150},
        {"Importo in euro", 150},  {"Pagatore", 250},            {"Recapito", 250},
        {"Codice fiscale", 200},   {"Partita IVA", 180},         {"Categoria", 250},
        {"E-mail", 250},           {"Modalit\xE0 pagamento", 250}, {"Beneficiario", 250},
        {"Recapito", 250},         {"CRO o Ricevuta n.", 250},   {"Note", 300},
        {"Tariffa applicata", 250}, {"Saldato", 120},
    });

    // Every column but the type, the causale, the amount and Saldato is the same for all three
    // movements, so one helper builds the rest of a row.
    auto rest = [](const QByteArray& tipo, const QByteArray& causale, const TExpectedCell& totale,
                   const QByteArray& saldato) {
        return ExpectedRow({tipo, ExpectedDate("05/03/2024", 45356), causale,
                            "Chiamare l'amministratore", ExpectedDate("31/03/2024", 45382), "10",
                            totale, "Niccol\xF2 Rossi", "Via Po 3, Torino",
                            "RSSNCL80A01L219X", "01234567890", "Fornitori", "n.rossi@posta.it",
                            "Bonifico", "Condominio Sole", "Corso Francia 1", "CRO 5521",
                            "Rata 1 di 3", "Ordinaria", saldato});
    };
    // The causale's & < > are escaped in the cells, and each amount has its shown text with its
    // sign plus a value with a decimal point, e.g. "+120,50" with 120.5 and "-15,00" with -15.
    const QByteArray table =
        "<table x:str>" + headerRow +
        rest("Entrata", "Quote &amp; rimborsi &lt;marzo&gt;", ExpectedAmount("+120,50", "120.5"),
             "No") +
        rest("Uscita", "Spese condominiali pi\xF9 acqua", ExpectedAmount("-15,00", "-15"),
             "S\xEC") +
        rest("", "Terzo", ExpectedAmount("+1,00", "1"), "No") + kExpectedExportEnd;
    // Only the end of the file is compared: the table from its opening tag to the file's close; of
    // the part before it only the worksheet name is checked.
    QVERIFY(text.endsWith(table));
    QCOMPARE(FileBytes(archive()), archiveBefore);  // an export only reads
}

void TestExpMovimenti::emptyYearGivesTheHeaderRowAlone()
{
    // The second answer is false, so the finished file is not opened.
    m_services->boxAnswers = {true, false};
    runExport([&](TfrmExpMovimenti& screen) {
        QCOMPARE(screen.model()->rowCount(), 0);
        screen.cmdEsporta->click();
    });
    // The export created an empty archive where there was none; it holds no movement, hence no
    // rows.
    QVERIFY(QFileInfo(archive()).isFile());
    const QByteArray text = FileBytes(exportFile());
    // One row: the header alone.
    QCOMPARE(text.count("<tr>"), 1);
    QVERIFY(text.endsWith("Saldato</td></tr></table></body></html>"));
    QVERIFY(m_services->opened.isEmpty());

    // Exporting again after the year got a movement replaces the file.
    {
        // The block closes the file so the new movement is on disk before the second export.
        QFile file(archive());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(movement(true, QStringLiteral("Nuovo"), QStringLiteral("2,00")).bytes());
    }
    // Clears what the first run recorded, so the second run's checks see only their own; the
    // answers must then be scripted again.
    m_services->clear();
    m_services->boxAnswers = {true, false};
    runExport([&](TfrmExpMovimenti& screen) { screen.cmdEsporta->click(); });
    // Two rows, the header and the new movement; had the new table been added to the old file
    // there would be three.
    QCOMPARE(FileBytes(exportFile()).count("<tr>"), 2);
}

QTEST_MAIN(TestExpMovimenti)
#include "test_expmovimenti.moc"
