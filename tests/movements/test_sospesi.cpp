/*
 * Qt Test suite for the due-payment summary dialog, TfrmSospesi, opened through the movements
 * editor's cmdScadenze button. Each test function gets a fresh TScriptedServices and a shown
 * TfrmMovimenti from init, and cleanup deletes both. The editor's lblFile names the archive file
 * 2024.eur in the services' folder. withSummary queues a dialog handler, clicks the button and
 * runs the test's body while the summary is on screen. dueRule checks the DuePick rule alone from
 * a data table. The other tests write an archive, drive the dialog and then check the editor's
 * card, the recorded message boxes and the printed PDF.
 */
#include "storage/cp1252.h"
#include "movementfixture.h"
#include "movements/movimenti.h"
#include "movements/sospesi.h"
#include "pdftext.h"
#include "scriptedservices.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

class TestSospesi : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void dueRule_data();
    void dueRule();
    void listsDuePaymentsAndSaysWhatItSkipped();
    void emptyArchiveListsNothing();
    void archiveFailure();

private:
    // Same path init writes into the editor's lblFile, so WriteMovements fills the very file the
    // editor is pointed at.
    QString archive() const { return m_services->folder + QStringLiteral("2024.eur"); }
    void withSummary(const std::function<void(TfrmSospesi&)>& body);

    // Both are owned here: created in init, deleted in cleanup with the editor going first.
    TScriptedServices* m_services = nullptr;
    TfrmMovimenti* m_editor = nullptr;
};

void TestSospesi::init()
{
    m_services = new TScriptedServices;
    m_editor = new TfrmMovimenti;
    m_editor->lblFile->setText(archive());
    m_editor->show();
    // If the editor never appears, QVERIFY fails in init and the test function itself is not run.
    QVERIFY(QTest::qWaitForWindowExposed(m_editor));
}

void TestSospesi::cleanup()
{
    delete m_editor;
    delete m_services;
}

void TestSospesi::withSummary(const std::function<void(TfrmSospesi&)>& body)
{
    bool ran = false;
    // ran is captured by reference, so the handler must run before withSummary returns;
    // QVERIFY(ran) after the click fails when it never ran or gave up early.
    m_services->dialogHandlers.append([&](QDialog& dialog) {
        // A dynamic_cast to a reference throws std::bad_cast if the dialog shown is not the
        // summary.
        auto& summary = dynamic_cast<TfrmSospesi&>(dialog);
        summary.show();
        if (!QTest::qWaitForWindowExposed(&summary))
            return int(QDialog::Rejected);
        body(summary);
        ran = true;
        // Hands back whatever result the body left on the dialog, for example after a double click
        // or a reject.
        return summary.result();
    });
    m_editor->findChild<QToolButton*>(QStringLiteral("cmdScadenze"))->click();
    QVERIFY(ran);
}

void TestSospesi::dueRule_data()
{
    QTest::addColumn<QString>("dataSca");
    QTest::addColumn<QString>("preavviso");
    QTest::addColumn<QString>("saldato");
    QTest::addColumn<QDate>("today");
    QTest::addColumn<int>("verdict");
    // Verdicts are kept as int in the table; dueRule casts DuePick's verdict the same way before
    // comparing.
    const int take = int(TPick::TVerdict::Take);
    const int leave = int(TPick::TVerdict::Leave);
    const int unreadable = int(TPick::TVerdict::Unreadable);
    const QString no = kFlagNo;
    // Due 15/03/2024 with 5 days' notice: 15 minus 5 gives 10/03, the first day taken, so 09/03 is
    // still left.
    QTest::newRow("the day before the notice") << "15/03/2024" << "5" << no << QDate(2024, 3, 9) << leave;
    QTest::newRow("first day of the notice") << "15/03/2024" << "5" << no << QDate(2024, 3, 10) << take;
    QTest::newRow("due date") << "15/03/2024" << "5" << no << QDate(2024, 3, 15) << take;
    QTest::newRow("overdue") << "15/03/2024" << "5" << no << QDate(2024, 4, 20) << take;
    // With notice 0 the window opens on the due date itself.
    QTest::newRow("no notice, day before") << "15/03/2024" << "0" << no << QDate(2024, 3, 14) << leave;
    QTest::newRow("no notice, due date") << "15/03/2024" << "0" << no << QDate(2024, 3, 15) << take;
    // 05/01/2025 minus 10 days is 26/12/2024, so the notice window crosses the year boundary.
    QTest::newRow("notice across the year") << "05/01/2025" << "10" << no << QDate(2024, 12, 26) << take;
    QTest::newRow("settled, never") << "15/03/2024" << "5" << kFlagYes << QDate(2024, 4, 20) << leave;
    // An empty settled flag is left like a settled one, even a month past the due date.
    QTest::newRow("empty settled flag") << "15/03/2024" << "5" << "" << QDate(2024, 4, 20) << leave;
    // A date in the right shape but not on the calendar is unreadable, not left.
    QTest::newRow("due date that does not exist") << "31/02/2024" << "5" << no << QDate(2024, 4, 20) << unreadable;
    QTest::newRow("empty due date") << "" << "0" << no << QDate(2024, 4, 20) << unreadable;
    QTest::newRow("notice not a number") << "15/03/2024" << "x" << no << QDate(2024, 4, 20) << unreadable;
    // The settled flag is decided before the date: a broken date on a settled movement is left,
    // not unreadable.
    QTest::newRow("settled with a broken date") << "xx" << "5" << kFlagYes << QDate(2024, 4, 20) << leave;
}

void TestSospesi::dueRule()
{
    QFETCH(QString, dataSca);
    QFETCH(QString, preavviso);
    QFETCH(QString, saldato);
    QFETCH(QDate, today);
    QFETCH(int, verdict);
    // Each field goes through ToCp1252 first, in the order due date, notice, settled.
    QCOMPARE(int(DuePick({ToCp1252(dataSca), ToCp1252(preavviso), ToCp1252(saldato)}, today).verdict),
             verdict);
}

void TestSospesi::listsDuePaymentsAndSaysWhatItSkipped()
{
    // Fixed clock at 12/03/2024; the verdicts for the archive below are traced against that day.
    m_services->clock = QDateTime(QDate(2024, 3, 12), QTime(9, 0));
    m_services->printAnswer = true;
    m_services->printFile = m_services->folder + QStringLiteral("sospesi%1.pdf");
    // At 12/03/2024, two cards are taken: Zeta affitto (due 15/03, notice 5, window from 10/03)
    // and delta acqua (overdue since 01/03). Alfa luce's window opens only on 13/03, Beta gas is
    // settled, Epsilon has an empty settled flag, and Gamma's 31/02 makes it the one unreadable
    // card.
    WriteMovements(archive(),
                   {Movement({{"Causale", "Zeta affitto"}, {"DataSca", "15/03/2024"},
                              {"Preavviso", "5"}, {"Entrata", kFlagNo}, {"Uscita", kFlagYes},
                              {"Totale", "-700,00"}, {"Importo", "700,00"}}),
                    Movement({{"Causale", "Alfa luce"}, {"DataSca", "15/03/2024"},
                              {"Preavviso", "2"}}),
                    Movement({{"Causale", "Beta gas"}, {"DataSca", "01/01/2024"},
                              {"Saldato", kFlagYes}}),
                    Movement({{"Causale", "Gamma"}, {"DataSca", "31/02/2024"}}),
                    Movement({{"Causale", "delta acqua"}, {"DataSca", "01/03/2024"}}),
                    Movement({{"Causale", "Epsilon"}, {"DataSca", "12/03/2024"}, {"Saldato", ""}})});
    withSummary([&](TfrmSospesi& s) {
        QCOMPARE(s.windowTitle(), QStringLiteral("Riepilogo pagamenti in scadenza o scaduti"));
        TListPanel* list = s.panLista;
        QCOMPARE(list->rowCount(), 2);
        QVERIFY(list->model()->lineAt(0).startsWith(QStringLiteral("delta acqua ")));
        // Zeta affitto is record 1 in the archive, which the editor shows after the double click
        // below.
        QVERIFY(list->model()->lineAt(1).startsWith(QStringLiteral("Zeta affitto ")));
        // The amount shown is the Totale field, -700,00, not Importo.
        QVERIFY(list->model()->lineAt(1).endsWith(QStringLiteral("  Importo: -700,00")));
        // The unreadable card is reported in this label rather than in a message box, as the empty
        // boxes list confirms.
        QVERIFY(list->lblIlleggibili->isVisible());
        QCOMPARE(list->lblIlleggibili->text(),
                 QStringLiteral("Attenzione: 1 scheda dell'archivio non è leggibile e non compare "
                                "nell'elenco."));
        QCOMPARE(s.focusWidget(), list->txtTrova);
        QVERIFY(m_services->boxes.isEmpty());

        // printAnswer and printFile set above send the print to a PDF under the services' folder,
        // recorded in printedFiles.
        list->btnStampa->click();
        QCOMPARE(m_services->printedFiles.size(), 1);

        QTableView* view = list->lstRecords;
        const QRect rect = view->visualRect(view->model()->index(1, 0));
        // The single click first selects the row; the double click then picks it and closes the
        // summary.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, rect.center());
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, rect.center());
        QVERIFY(!s.isVisible());
    });
    // The loaded card is the archive's first record, Zeta affitto, as an expense.
    QCOMPARE(m_editor->lblPosizione->text(), QStringLiteral("1"));
    QCOMPARE(m_editor->txtCausale->text(), QStringLiteral("Zeta affitto"));
    QVERIFY(m_editor->optUscita->isChecked());

    const QList<TPdfPage> pages = ReadPdf(m_services->printedFiles.first());
    QCOMPARE(pages.size(), 1);
    const QString text = pages.first().text;
    QVERIFY(text.contains(QStringLiteral("Riepilogo pagamenti in scadenza o scaduti e non saldati")));
    QVERIFY(text.indexOf(QStringLiteral("delta acqua")) < text.indexOf(QStringLiteral("Zeta affitto")));
    // The footer date comes from the scripted clock set at the start.
    QVERIFY(text.contains(QStringLiteral("Stampa eseguita in data 12/03/2024")));
}

void TestSospesi::emptyArchiveListsNothing()
{
    m_services->printAnswer = true;
    m_services->printFile = m_services->folder + QStringLiteral("vuoto%1.pdf");
    // No archive was written, so the dialog opens on an empty list.
    withSummary([&](TfrmSospesi& s) {
        QCOMPARE(s.panLista->rowCount(), 0);
        QVERIFY(!s.panLista->lblIlleggibili->isVisible());
        s.panLista->txtTrova->setText(QStringLiteral("affitto"));
        s.panLista->btnTrova->click();
        // The find on an empty list answers with a plain box instead of moving a selection.
        QCOMPARE(m_services->lastBox().kind, TBoxKind::Plain);
        QCOMPARE(m_services->lastBox().text,
                 QStringLiteral("Ricerca non applicabile: la lista non contiene nessuna voce."));
        s.panLista->btnStampa->click();
        s.panLista->btnChiudi->click();
        QVERIFY(!s.isVisible());
    });
    // The archive file exists afterwards, though the test never wrote it.
    QVERIFY(QFile::exists(archive()));
    // The one box is the find's; printing the empty list added none.
    QCOMPARE(m_services->boxes.size(), 1);
    const QList<TPdfPage> pages = ReadPdf(m_services->printedFiles.value(0));
    QCOMPARE(pages.size(), 1);
    QVERIFY(pages.first().text.contains(
        QStringLiteral("Riepilogo pagamenti in scadenza o scaduti e non saldati")));
    // No clock was set here, so this date is the scripted services' default.
    QVERIFY(pages.first().text.contains(QStringLiteral("Stampa eseguita in data 14/12/2026")));
}

void TestSospesi::archiveFailure()
{
    // A path under /proc, which the test expects to fail as an archive.
    m_editor->lblFile->setText(QStringLiteral("/proc/contavia/2024.eur"));
    withSummary([&](TfrmSospesi& s) {
        QCOMPARE(m_services->boxes.size(), 1);
        QCOMPARE(m_services->lastBox().kind, TBoxKind::Plain);
        // kArchiveFailure is the expected message; the list stays empty and the body rejects to
        // close the dialog.
        QCOMPARE(m_services->lastBox().text, kArchiveFailure);
        QCOMPARE(s.panLista->rowCount(), 0);
        s.reject();
    });
}

QTEST_MAIN(TestSospesi)
#include "test_sospesi.moc"
