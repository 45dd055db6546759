/*
 * Tests the export of the causale archive to an Excel-style table, opened from the causale
 * editor's export button. Each test writes records straight into the archive file in the services'
 * folder and queues answers for the message boxes. It then runs the export screen through
 * runExport, with a check that inspects the grid and clicks export. The written file is compared
 * byte for byte with a table built from ExpectedExportHead, ExpectedHeaderRow, one row per record
 * and kExpectedExportEnd, or, when Calc is installed, read back through it. init builds the
 * services before the editor, and cleanup frees them in the reverse order.
 */
#include "causali/causali.h"
#include "causali/expcausali.h"
#include "calcreader.h"
#include "storage/layouts.h"
#include "exportfixture.h"
#include "scriptedservices.h"

#include <QLabel>
#include <QTableView>
#include <QToolButton>
#include <QtTest>

namespace {

// Builds one archive record with every kCausaleLayout field filled; only the direction flags,
// description, amount and signed total vary, so exported rows differ only in their first columns
// and their amount.
TRecord causale(bool income, const QString& description, const QString& amount)
{
    TRecord r(kCausaleLayout);
    // Entrata and Uscita are always set as opposites here; a test that wants a damaged record
    // breaks the pair afterwards.
    r.set(QStringLiteral("Entrata"), income ? kFlagYes : kFlagNo);
    r.set(QStringLiteral("Uscita"), income ? kFlagNo : kFlagYes);
    r.set(QStringLiteral("Causale"), description);
    r.set(QStringLiteral("Promemoria"), QStringLiteral("Ogni mese"));
    r.set(QStringLiteral("Importo"), amount);
    // Totale is the amount with a sign for the direction: income "120,50" gives "+120,50", expense
    // "15,00" gives "-15,00".
    r.set(QStringLiteral("Totale"), (income ? QStringLiteral("+") : QStringLiteral("-")) + amount);
    r.set(QStringLiteral("Pagatore"), QStringLiteral("Niccolò Rossi"));
    r.set(QStringLiteral("RecapitoPag"), QStringLiteral("Via Po 3"));
    r.set(QStringLiteral("CodFisc"), QStringLiteral("RSSNCL80A01L219X"));
    r.set(QStringLiteral("PartitaIva"), QStringLiteral("01234567890"));
    r.set(QStringLiteral("Categoria"), QStringLiteral("Soci"));
    r.set(QStringLiteral("Email"), QStringLiteral("n@posta.it"));
    r.set(QStringLiteral("Pagamento"), QStringLiteral("Bonifico"));
    r.set(QStringLiteral("Beneficiario"), QStringLiteral("Circolo"));
    r.set(QStringLiteral("RecapitoBen"), QStringLiteral("Corso Francia 1"));
    r.set(QStringLiteral("Note"), QStringLiteral("Nota"));
    r.set(QStringLiteral("Tariffa"), QStringLiteral("Ridotta"));
    return r;
}

// Expected bytes of one exported row: type, description, reminder, the amount cell, then the
// eleven fixed values causale() writes, in the same order as the header's last eleven columns.
QByteArray row(const QByteArray& tipo, const QByteArray& description, const TExpectedCell& totale)
{
    return ExpectedRow({tipo, description, "Ogni mese", totale, "Niccol\xF2 Rossi", "Via Po 3",
                        "RSSNCL80A01L219X", "01234567890", "Soci", "n@posta.it", "Bonifico",
                        "Circolo", "Corso Francia 1", "Nota", "Ridotta"});
}

} // namespace

// The causale export, opened from the causale editor.
class TestExpCausali : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void exportsEveryRecordInFileOrder();
    void emptyArchiveGivesTheHeaderRowAlone();
    void calcShowsEveryCellAsStored();

private:
    // The archive file the editor and export screen read, inside the services' folder.
    QString archive() const { return m_services->folder + QStringLiteral("Causali.pro"); }
    // Where the export writes its table, next to the archive.
    QString exportFile() const { return m_services->folder + QStringLiteral("Causali.xls"); }
    void runExport(const std::function<void(TfrmExpCausali&)>& check);

    // Owned by the test: created in init and deleted in cleanup for every test function.
    TScriptedServices* m_services = nullptr;
    TfrmCausali* m_editor = nullptr;
};

void TestExpCausali::init()
{
    m_services = new TScriptedServices;
    // Puts the pointer far away from where the test's windows open, so where it rests plays no
    // part in what they show.
    QCursor::setPos(QPoint(5000, 5000));
    m_editor = new TfrmCausali;
    m_editor->show();
}

void TestExpCausali::cleanup()
{
    delete m_editor;
    delete m_services;
}

// Opens the export screen by clicking the editor's cmdEsporta and runs check on it while it is
// shown; boxAnswers must already hold one answer per box the export will show.
void TestExpCausali::runExport(const std::function<void(TfrmExpCausali&)>& check)
{
    RunExportScreen<TfrmExpCausali>(
        *m_services, m_editor->findChild<QToolButton*>(QStringLiteral("cmdEsporta")), check);
}

void TestExpCausali::exportsEveryRecordInFileOrder()
{
    {
        QFile file(archive());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(causale(true, QStringLiteral("Quote più spese"), QStringLiteral("120,50")).bytes());
        file.write(causale(false, QStringLiteral("  "), QStringLiteral("15,00")).bytes());
        // The third record carries an Entrata value that is neither of the flags, to see how a
        // record with unreadable direction is exported.
        TRecord damaged = causale(false, QStringLiteral("Luce"), QStringLiteral("7,00"));
        damaged.set(QStringLiteral("Entrata"), QStringLiteral("S"));
        file.write(damaged.bytes());
    }
    // Snapshot of the archive, compared at the end to show that exporting leaves it untouched.
    const QByteArray archiveBefore = FileBytes(archive());

    // Two boxes come up; answering yes to the second, the success message, makes the export open
    // the written file.
    m_services->boxAnswers = {true, true};
    runExport([&](TfrmExpCausali& screen) {
        QCOMPARE(screen.windowTitle(), QStringLiteral(" Esporta archivio causali in Microsoft Excel"));
        QAbstractItemModel* model = screen.findChild<QTableView*>(QStringLiteral("grdRecords"))->model();
        QCOMPARE(model->rowCount(), 3);  // the causale without a description too
        // The grid has an "N." numbering column ahead of the fifteen exported columns, hence 16.
        QCOMPARE(model->columnCount(), 16);
        QCOMPARE(model->headerData(0, Qt::Horizontal).toString(), QStringLiteral("N."));
        QCOMPARE(model->headerData(11, Qt::Horizontal).toString(), QStringLiteral("Modalità pagamento"));
        // Numbering starts at 1, so the third row shows "3".
        QCOMPARE(model->index(2, 0).data().toString(), QStringLiteral("3"));
        QCOMPARE(model->index(1, 1).data().toString(), QStringLiteral("Uscita"));
        // The description stored as two blanks shows as an empty cell.
        QCOMPARE(model->index(1, 2).data().toString(), QString());
        // Column 4 shows the signed Totale, not the bare Importo.
        QCOMPARE(model->index(1, 4).data().toString(), QStringLiteral("-15,00"));

        QString topic;
        // Queued before clicking cmdGuida, so the help dialog it opens is caught; its title is
        // kept and it is closed with Rejected.
        m_services->dialogHandlers << [&](QDialog& help) {
            topic = help.findChild<QLabel*>(QStringLiteral("lblTitolo"))->text();
            return int(QDialog::Rejected);
        };
        screen.cmdGuida->click();
        QCOMPARE(topic, QStringLiteral("Esportazione archivio causali in Microsoft Excel."));

        screen.cmdEsporta->click();
    });

    // Exactly two boxes, and the open request names only the export file.
    QCOMPARE(m_services->boxes.size(), 2);
    QCOMPARE(m_services->boxes.at(1).text,
             QStringLiteral("Le schede in archivio sono state esportate con successo.\r\n\r\n"
                            "Si vuole aprire il file di Excel?"));
    QCOMPARE(m_services->opened, QStringList{exportFile()});

    // Fifteen header cells with their column widths; "Recapito" appears twice, once for the
    // payer's address and once for the beneficiary's.
    const QByteArray header = ExpectedHeaderRow({
        {"Tipo movimento", 150}, {"Causale", 300},        {"Promemoria", 300},
        {"Importo in euro", 150}, {"Pagatore", 250},      {"Recapito", 250},
        {"Codice fiscale", 200}, {"Partita IVA", 180},    {"Categoria", 250},
        {"E-mail", 250},         {"Modalit\xE0 pagamento", 250}, {"Beneficiario", 250},
        {"Recapito", 250},       {"Note", 300},           {"Tariffa applicata", 250},
    });
    // The damaged record gets an empty type cell, the blank description an empty cell, and each
    // amount pairs its shown text with its number, e.g. "-15,00" with -15.
    const QByteArray expected =
        ExpectedExportHead("Riepilogo causali movimenti") + header +
        row("Entrata", "Quote pi\xF9 spese", ExpectedAmount("+120,50", "120.5")) +
        row("Uscita", "", ExpectedAmount("-15,00", "-15")) +
        row("", "Luce", ExpectedAmount("-7,00", "-7")) + kExpectedExportEnd;
    QCOMPARE(FileBytes(exportFile()), expected);
    QCOMPARE(FileBytes(archive()), archiveBefore);  // an export only reads
}

// No archive is written first, so the export starts from a folder with no causale file.
void TestExpCausali::emptyArchiveGivesTheHeaderRowAlone()
{
    // The second answer, no, declines opening the exported file, which the last check confirms.
    m_services->boxAnswers = {true, false};
    runExport([&](TfrmExpCausali& screen) {
        QCOMPARE(screen.model()->rowCount(), 0);
        screen.cmdEsporta->click();
    });
    // Running the export on a missing archive leaves an archive file behind.
    QVERIFY(QFileInfo(archive()).isFile());
    const QByteArray text = FileBytes(exportFile());
    // A single table row, the header; the file ends right after its last cell.
    QCOMPARE(text.count("<tr>"), 1);
    QVERIFY(text.endsWith("Tariffa applicata</td></tr></table></body></html>"));
    QVERIFY(m_services->opened.isEmpty());
}

// Opened in LibreOffice Calc: the amounts are numbers with two decimals,
// an amount that cannot be read and every other cell show as stored.
void TestExpCausali::calcShowsEveryCellAsStored()
{
    // Without a Calc program installed nothing can be read back, so the test is skipped.
    if (CalcProgram().isEmpty())
        QSKIP(kCalcMissing);
    // An amount that is not a number, and a description of leading zeros that must not be shown as
    // the number 42.
    TRecord damaged = causale(true, QStringLiteral("000042"), QStringLiteral("1,2,3"));
    // The first description looks like a formula and the second holds markup characters; both must
    // appear as typed.
    WriteBytes(archive(), causale(true, QStringLiteral("=1+1"), QStringLiteral("120,50")).bytes() +
                              causale(false, QStringLiteral("Quote & <soci>"), QStringLiteral("7"))
                                  .bytes() +
                              damaged.bytes());

    m_services->boxAnswers = {true, false};
    runExport([&](TfrmExpCausali& screen) { screen.cmdEsporta->click(); });
    const TCalcSheet sheet = ReadWithCalc(exportFile());
    QVERIFY2(sheet.error.isEmpty(), qPrintable(sheet.error));

    // The header cells Calc should show, in export order.
    const TShownRow headers = ShownTexts(
        {"Tipo movimento", "Causale", "Promemoria", "Importo in euro", "Pagatore", "Recapito",
         "Codice fiscale", "Partita IVA", "Categoria", "E-mail", "Modalità pagamento",
         "Beneficiario", "Recapito", "Note", "Tariffa applicata"});
    // Builds the expected shown row for one record: type, description, reminder and amount cell,
    // then the eleven fixed values causale() writes.
    const auto shownRow = [](const char* tipo, const QString& description, const TShownCell& amount) {
        TShownRow cells{ShownText(QString::fromUtf8(tipo)), ShownText(description),
                        ShownText(QStringLiteral("Ogni mese")), amount};
        for (const char* text : {"Niccolò Rossi", "Via Po 3", "RSSNCL80A01L219X", "01234567890",
                                 "Soci", "n@posta.it", "Bonifico", "Circolo", "Corso Francia 1",
                                 "Nota", "Ridotta"})
            cells << ShownText(QString::fromUtf8(text));
        return cells;
    };
    // Compares Calc's rows with the header and three data rows, naming the data rows by their
    // labels; the result lists every cell that differs.
    const QStringList wrong = ShownDifferences(
        sheet.rows,
        {headers, shownRow("Entrata", QStringLiteral("=1+1"), ShownNumber(QStringLiteral("120,50"))),
         shownRow("Uscita", QStringLiteral("Quote & <soci>"), ShownNumber(QStringLiteral("-7,00"))),
         shownRow("Entrata", QStringLiteral("000042"), ShownText(QStringLiteral("+1,2,3")))},
        {"formula", "expense", "damaged amount"});
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QLatin1Char('\n'))));
}

QTEST_MAIN(TestExpCausali)
#include "test_expcausali.moc"
