/*
 * Drives the statistics menu and its income, expense and balance chart windows through their
 * widgets. TScriptedServices answers boxes, prompts, dialogs and print requests and records what
 * was asked. Each test gets a fresh menu and services in init. Archives are written into the
 * services' folder with WriteMovements, and a chart button is clicked. A handler queued by
 * openChart then inspects the chart window while it runs. Results are checked on the recorded
 * boxes and dialogs, on printed PDFs read back with ReadPdf, or on the geometry and pixels
 * PaintChart produces.
 */
#include "ui/report.h"
#include "help/helptopics.h"
#include "pdftext.h"
#include "scriptedservices.h"
#include "statsfixture.h"
#include "stats/chart.h"
#include "stats/menustats.h"
#include "stats/statswindow.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QSignalSpy>
#include <QtTest>
#include <functional>

using TQList64 = QList<qint64>;

// The statistics menu and its three chart windows, through their widgets.
class TestStats : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void menuYearInputs();
    void yearCheck_data();
    void yearCheck();
    void chartWindows_data();
    void chartWindows();
    void kindSwitchKeepsPointsWithoutReading();
    void unreadableAmountsAreSkippedAndSaid();
    void archiveFailure_data();
    void archiveFailure();
    void hintsHelpAndExit();
    void copies_data();
    void copies();
    void printedPage_data();
    void printedPage();
    void printerChoices_data();
    void printerChoices();
    void paintedChart_data();
    void paintedChart();

private:
    // Runs the chart of button with handler, shown as exec would show it.
    void openChart(const QString& button, const std::function<void(TStatsWindow&)>& handler);
    // Joins name to the scripted services' folder by plain concatenation, so all archives and
    // print files of a test are looked for in that one folder.
    QString file(const QString& name) const { return m_services->folder + name; }
    void writeYear2025();
    void setYears2025();

    // Both are built in init and deleted in cleanup, so each test function and each data row
    // starts with fresh services and a freshly shown menu.
    TScriptedServices* m_services = nullptr;
    TfrmMenuStats* m_menu = nullptr;
};

void TestStats::init()
{
    m_services = new TScriptedServices;
    // The clock is fixed in 2026, which is the year menuYearInputs expects every input to propose.
    m_services->clock = QDateTime(QDate(2026, 12, 14), QTime(10, 0));
    m_menu = new TfrmMenuStats;
    m_menu->show();
    // The menu must be exposed before the tests look at focus or send key and mouse events to it.
    QVERIFY(QTest::qWaitForWindowExposed(m_menu));
}

void TestStats::cleanup()
{
    delete m_menu;
    delete m_services;
}

void TestStats::openChart(const QString& button,
                          const std::function<void(TStatsWindow&)>& handler)
{
    // The handler is queued for the next dialog the services run. Clicking the button makes the
    // menu open its chart window through them. The window is shown as exec would show it, handed
    // to handler, and then rejected, so the click returns.
    m_services->dialogHandlers << [handler](QDialog& d) {
        d.show();
        handler(*qobject_cast<TStatsWindow*>(&d));
        return int(QDialog::Rejected);
    };
    m_menu->findChild<QPushButton*>(button)->click();
}

void TestStats::writeYear2025()
{
    // The archive holds six movements: five dated 2025 and one dated 2024. The first income is
    // settled, and the expected totals show that it is counted like the others.
    WriteMovements(file("2025.eur"), {
        {true, "05/01/2025", "10,40", true},
        {true, "20/01/2025", "10,20"},
        {true, "01/02/2025", "0,50"},
        {true, "15/03/2025", "0,49"},
        {false, "31/12/2025", "99,99"},
        {false, "31/12/2024", "15,00"},  // only the balance counts it
    });
}

void TestStats::setYears2025()
{
    // Every QLineEdit child of the menu gets 2025, so whichever chart button is clicked reads
    // 2025.eur.
    for (QLineEdit* edit : m_menu->findChildren<QLineEdit*>())
        edit->setText(QStringLiteral("2025"));
}

void TestStats::menuYearInputs()
{
    QCOMPARE(m_menu->windowTitle(), QStringLiteral(" Contavia Entrate e Uscite - Grafici statistici"));
    const QStringList edits = {"txtAnnoPreventivi", "txtAnnoNDC", "txtAnnoDDT"};
    const QStringList buttons = {"btnApriPreventivi", "btnApriNDC", "btnApriDDT"};
    for (const QString& name : edits)
        QCOMPARE(m_menu->findChild<QLineEdit*>(name)->text(), QStringLiteral("2026"));
    QCOMPARE(QApplication::focusWidget(), m_menu->findChild<QLineEdit*>("txtAnnoPreventivi"));

    for (int i = 0; i < edits.size(); ++i) {
        auto* edit = m_menu->findChild<QLineEdit*>(edits[i]);
        edit->setFocus();
        edit->clear();
        // Digits only, at most four, typed or pasted.
        QTest::keyClicks(edit, QStringLiteral("2a0/.2 5-9"));
        // Letters, slash, dot, blank and dash are dropped, and the final 9 is refused once four
        // digits stand.
        QCOMPARE(edit->text(), QStringLiteral("2025"));
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClick(edit, Qt::Key_Left);
        QTest::keyClick(edit, Qt::Key_Delete);
        // Backspace takes the last 5, leaving 202. Left moves the cursor before the final 2, and
        // Delete removes it, giving 20.
        QCOMPARE(edit->text(), QStringLiteral("20"));
        QTest::keyClick(edit, Qt::Key_Tab);  // moves on, leaving the year as it is
        QCOMPARE(edit->text(), QStringLiteral("20"));
        QVERIFY(QApplication::focusWidget() != edit);
        edit->setFocus();
        edit->selectAll();
        QGuiApplication::clipboard()->setText(QStringLiteral("../../x"));
        edit->paste();
        // A paste containing any non-digit is rejected whole, so the selected 20 stays instead of
        // being replaced.
        QCOMPARE(edit->text(), QStringLiteral("20"));
        QGuiApplication::clipboard()->setText(QStringLiteral("1999"));
        edit->selectAll();
        edit->paste();
        // A paste of four digits replaces the selection.
        QCOMPARE(edit->text(), QStringLiteral("1999"));
        // Enter goes to the panel's button and opens nothing.
        QTest::keyClick(edit, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), m_menu->findChild<QPushButton*>(buttons[i]));
    }
    // None of the typing, tabbing or Return presses above opened a chart window.
    QVERIFY(m_services->dialogsShown.isEmpty());

    // Shown again, the menu proposes the current year once more.
    m_menu->hide();
    m_menu->show();
    for (const QString& name : edits)
        QCOMPARE(m_menu->findChild<QLineEdit*>(name)->text(), QStringLiteral("2026"));
}

void TestStats::yearCheck_data()
{
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("year");
    QTest::addColumn<QString>("opened");  // class of the chart window; empty when refused
    // Four digits pass even with a leading zero, as 0999 shows; three, one or no digits are
    // refused.
    QTest::newRow("income, three digits") << "txtAnnoPreventivi" << "btnApriPreventivi" << "202" << "";
    QTest::newRow("expense, empty") << "txtAnnoNDC" << "btnApriNDC" << "" << "";
    QTest::newRow("balance, one digit") << "txtAnnoDDT" << "btnApriDDT" << "7" << "";
    QTest::newRow("income") << "txtAnnoPreventivi" << "btnApriPreventivi" << "2025"
                            << "TfrmStatsEntrate";
    QTest::newRow("expense") << "txtAnnoNDC" << "btnApriNDC" << "0999" << "TfrmStatsUscite";
    QTest::newRow("balance") << "txtAnnoDDT" << "btnApriDDT" << "2025" << "TfrmStatsBilancio";
}

void TestStats::yearCheck()
{
    QFETCH(QString, edit);
    QFETCH(QString, button);
    QFETCH(QString, year);
    QFETCH(QString, opened);
    auto* input = m_menu->findChild<QLineEdit*>(edit);
    input->setText(year);
    m_menu->findChild<QPushButton*>(button)->setFocus();
    m_menu->findChild<QPushButton*>(button)->click();
    if (opened.isEmpty()) {
        // A refused year leaves exactly one warning, focus back on its input, no dialog and no
        // file in the folder.
        QCOMPARE(m_services->boxes.size(), 1);
        QCOMPARE(m_services->lastBox().kind, TBoxKind::Warning);
        QCOMPARE(m_services->lastBox().text,
                 QStringLiteral("Attenzione: indicare l'anno solare utilizzando quattro cifre."));
        QCOMPARE(QApplication::focusWidget(), input);
        QVERIFY(m_services->dialogsShown.isEmpty());
        QVERIFY(QDir(m_services->folder).entryList(QDir::Files).isEmpty());
    } else {
        QCOMPARE(m_services->dialogsShown, QStringList{opened});
        // The menu's lblFile shows the path built from the year, for 0999 the folder plus
        // 0999.eur, although no such archive was written.
        QCOMPARE(m_menu->lblFile->text(), file(year + ".eur"));
        // The window reads its archive when shown; the scripted run did not show it.
        QVERIFY(m_services->boxes.isEmpty());
    }
}

void TestStats::chartWindows_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("rigo04");
    QTest::addColumn<QString>("chartTitle");
    QTest::addColumn<QString>("legendTitle");
    QTest::addColumn<QStringList>("labels");
    QTest::addColumn<TQList64>("values");
    QTest::addColumn<QStringList>("memLabels");

    // Monthly charts label their twelve points with these names, and their hidden value labels are
    // named mem plus each month.
    const QStringList months = {"Gennaio", "Febbraio", "Marzo", "Aprile", "Maggio", "Giugno",
                                "Luglio", "Agosto", "Settembre", "Ottobre", "Novembre", "Dicembre"};
    QStringList mem;
    for (const QString& m : months)
        mem << "mem" + m;
    // Income: January 10,40 plus 10,20 gives 20,60, shown as 21. February 0,50 rounds up to 1, and
    // March 0,49 rounds down to 0.
    QTest::newRow("income")
        << "btnApriPreventivi" << " Contavia Entrate e Uscite - Statistiche entrate mensili"
        << "Rappresentazione grafica delle entrate mensili dell'anno 2025."
        << "Il presente grafico statistico mostra le entrate relative a ciascun mese dell'anno in "
           "base ai movimenti registrati."
        << "Statistiche entrate mensili" << "Entrate mensili:" << months
        << TQList64{21, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0} << mem;
    // Expense: only the 99,99 of 31/12/2025 falls in the year, rounded to 100; the 2024 row stays
    // out of the monthly chart.
    QTest::newRow("expense")
        << "btnApriNDC" << " Contavia Entrate e Uscite - Statistiche uscite mensili"
        << "Rappresentazione grafica delle uscite mensili dell'anno 2025."
        << "Il presente grafico statistico mostra le uscite relative a ciascun mese dell'anno in "
           "base ai movimenti registrati."
        << "Statistiche uscite mensili" << "Uscite mensili:" << months
        << TQList64{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 100} << mem;
    // Balance: incomes 10,40 + 10,20 + 0,50 + 0,49 = 21,59 round to 22. Expenses 99,99 + 15,00 =
    // 114,99 round to 115, the 2024 row included.
    QTest::newRow("balance")
        << "btnApriDDT" << " Contavia Entrate e Uscite - Statistiche bilancio annuale"
        << "Rappresentazione grafica del bilancio entrate e uscite dell'anno 2025."
        << "Il presente grafico statistico mostra il bilancio annuale delle entrate e uscite in "
           "base ai movimenti registrati."
        << "Bilancio entrate e uscite annuali" << "Bilancio annuale:"
        << QStringList{"Entrate", "Uscite"} << TQList64{22, 115}
        << QStringList{"memGuadagni", "memSpese"};
}

void TestStats::chartWindows()
{
    QFETCH(QString, button);
    QFETCH(QString, caption);
    QFETCH(QString, title);
    QFETCH(QString, rigo04);
    QFETCH(QString, chartTitle);
    QFETCH(QString, legendTitle);
    QFETCH(QStringList, labels);
    QFETCH(TQList64, values);
    QFETCH(QStringList, memLabels);
    writeYear2025();
    setYears2025();

    // A failing QCOMPARE inside the lambda only returns from the lambda, so ran proves the checks
    // were reached and the state after openChart is checked again.
    bool ran = false;
    openChart(button, [&](TStatsWindow& w) {
        ran = true;
        QCOMPARE(w.windowTitle(), caption);
        // The chart window opens maximized.
        QVERIFY(w.windowState() & Qt::WindowMaximized);
        QCOMPARE(w.findChild<QLabel*>("lblTitolo")->text(), title);
        QCOMPARE(w.findChild<QLabel*>("lblRigo04")->text(), rigo04);
        QCOMPARE(w.findChild<QLabel*>("lblRigo05")->text(),
                 QStringLiteral("Servirsi dei pulsanti in calce per visualizzare il tipo di "
                                "grafico desiderato e per mandarlo in stampa."));
        QCOMPARE(w.findChild<QLabel*>("lblFile")->text(), file("2025.eur"));
        QCOMPARE(w.findChild<QPushButton*>("btnTorta")->text(), "Visualizza grafico a torta");
        QCOMPARE(w.findChild<QPushButton*>("btnBarre")->text(), "Visualizza grafico a barre");
        QCOMPARE(w.findChild<QPushButton*>("btnStampa")->text(), "Stampa grafico");
        QCOMPARE(w.findChild<QPushButton*>("btnEsci")->text(), "Esci");

        // The chart is taken as a value from the view named ChartStats; bars are the kind shown
        // first.
        const TChart chart = w.findChild<TChartView*>("ChartStats")->chart();
        QCOMPARE(chart.title, chartTitle);
        QCOMPARE(chart.foot, QStringLiteral("Tutti gli importi sono arrotondati all'euro"));
        QCOMPARE(chart.legendTitle, legendTitle);
        QVERIFY(chart.note.isEmpty());
        QCOMPARE(chart.series.kind, TChartKind::Bars);
        QStringList shownLabels;
        TQList64 shownValues;
        for (const TChartPoint& point : chart.series.points) {
            shownLabels << point.label;
            shownValues << point.value;
        }
        QCOMPARE(shownLabels, labels);
        QCOMPARE(shownValues, values);
        // Each hidden mem label holds, as plain digits, the value of the point at its index: for
        // the balance, memGuadagni 22 and memSpese 115.
        for (int i = 0; i < memLabels.size(); ++i) {
            auto* mem = w.findChild<QLabel*>(memLabels[i]);
            QVERIFY(mem && !mem->isVisible());
            QCOMPARE(mem->text(), QString::number(values[i]));
        }

        // Esci hides the window; the queued handler still returns Rejected afterwards.
        w.findChild<QPushButton*>("btnEsci")->click();
        QVERIFY(!w.isVisible());
    });
    QVERIFY(ran);
    QVERIFY(m_services->boxes.isEmpty());
    // The window lives for one use only.
    QVERIFY(m_menu->findChildren<QDialog*>().isEmpty());
}

void TestStats::kindSwitchKeepsPointsWithoutReading()
{
    writeYear2025();
    m_menu->txtAnnoPreventivi->setText(QStringLiteral("2025"));
    openChart("btnApriPreventivi", [&](TStatsWindow& w) {
        auto* view = w.findChild<TChartView*>("ChartStats");
        // The points are copied before the archive is replaced.
        const QList<TChartPoint> before = view->chart().series.points;
        // Another archive in its place: a switch that read again would show it.
        QVERIFY(QFile::remove(file("2025.eur")));
        // A single January income of 500,00 would turn January from 21 into 500 if switching kinds
        // read the file again.
        WriteMovements(file("2025.eur"), {{true, "01/01/2025", "500,00"}});

        w.findChild<QPushButton*>("btnTorta")->click();
        QCOMPARE(view->kind(), TChartKind::Pie);
        // The pie must paint a non-null picture before the switch back to bars.
        QVERIFY(!view->grab().isNull());
        w.findChild<QPushButton*>("btnBarre")->click();
        QCOMPARE(view->kind(), TChartKind::Bars);
        const QList<TChartPoint> after = view->chart().series.points;
        QCOMPARE(after.size(), 12);
        for (int i = 0; i < 12; ++i) {
            QCOMPARE(after[i].label, before[i].label);
            QCOMPARE(after[i].colour, before[i].colour);
            QCOMPARE(after[i].value, before[i].value);
        }
        // January still shows 21, the value read when the window opened. Each point also keeps its
        // month colour, checked here at three months.
        QCOMPARE(after[0].value, qint64(21));
        QCOMPARE(after[2].colour, QColor(0xFFE4C4));
        QCOMPARE(after[8].colour, QColor(0xF0FBFF));
        QCOMPARE(after[11].colour, QColor(0x008000));
    });
}

void TestStats::unreadableAmountsAreSkippedAndSaid()
{
    // Amounts abc and 1,2,3 cannot be read. Only the 5,00 income and the 7,00 expense of February
    // are counted.
    WriteMovements(file("2025.eur"), {
        {true, "05/01/2025", "abc"},
        {true, "05/02/2025", "5,00"},
        {true, "06/02/2025", "1,2,3"},
        {false, "05/02/2025", "7,00"},
    });
    setYears2025();
    TChart income;
    TChart balance;
    openChart("btnApriPreventivi", [&](TStatsWindow& w) {
        income = w.findChild<TChartView*>("ChartStats")->chart();
    });
    openChart("btnApriDDT", [&](TStatsWindow& w) {
        balance = w.findChild<TChartView*>("ChartStats")->chart();
    });
    // Income keeps twelve points with February at 5, and the balance has 5 and 7. Both charts
    // carry a note counting the two skipped movements, and no box interrupts the reading.
    QCOMPARE(income.series.points.size(), 12);
    QCOMPARE(income.series.points[1].value, qint64(5));
    QCOMPARE(income.note, QStringLiteral("Attenzione: 2 movimenti non sono stati conteggiati "
                                         "perché il loro importo non è leggibile."));
    QCOMPARE(balance.series.points.size(), 2);
    QCOMPARE(balance.series.points[0].value, qint64(5));
    QCOMPARE(balance.series.points[1].value, qint64(7));
    QVERIFY(balance.note.startsWith(QStringLiteral("Attenzione: 2 movimenti")));
    QVERIFY(m_services->boxes.isEmpty());
}

void TestStats::archiveFailure_data()
{
    QTest::addColumn<QString>("button");
    QTest::newRow("income") << "btnApriPreventivi";
    QTest::newRow("expense") << "btnApriNDC";
    QTest::newRow("balance") << "btnApriDDT";
}

void TestStats::archiveFailure()
{
    QFETCH(QString, button);
    // A directory named 2025.eur sits where the archive should be, so opening the archive fails
    // for every chart kind.
    QVERIFY(QDir(m_services->folder).mkdir(QStringLiteral("2025.eur")));
    setYears2025();
    // The value -1 shows whether the handler ran. After the failure the window still opens, with
    // no points and one error box carrying kArchiveFailure.
    int points = -1;
    openChart(button, [&](TStatsWindow& w) {
        points = int(w.findChild<TChartView*>("ChartStats")->chart().series.points.size());
    });
    QCOMPARE(points, 0);
    QCOMPARE(m_services->boxes.size(), 1);
    QCOMPARE(m_services->lastBox().kind, TBoxKind::Error);
    QCOMPARE(m_services->lastBox().text, kArchiveFailure);
}

void TestStats::hintsHelpAndExit()
{
    // These are each window's idle hint and its two kind-specific button hints; the other three
    // button hints are the same in all windows.
    struct THints {
        QString button;
        QString idle;
        QString barre;
        QString torta;
    };
    const QList<THints> windows = {
        {"btnApriPreventivi", "Grafico statistico delle entrate mensili.",
         "Visualizza le statistiche delle entrate mensili sotto forma di grafico a barre "
         "tridimensionali.",
         "Visualizza le statistiche delle entrate mensili sotto forma di grafico a torta "
         "tridimensionale."},
        {"btnApriNDC", "Grafico statistico delle uscite mensili.",
         "Visualizza le statistiche delle uscite mensili sotto forma di grafico a barre "
         "tridimensionali.",
         "Visualizza le statistiche delle uscite mensili sotto forma di grafico a torta "
         "tridimensionale."},
        {"btnApriDDT", "Grafico statistico del bilancio annuale.",
         "Visualizza il bilancio annuale sotto forma di grafico a barre tridimensionali.",
         "Visualizza il bilancio annuale sotto forma di grafico a torta tridimensionale."},
    };
    for (const THints& hints : windows) {
        QString helpTitle;
        openChart(hints.button, [&](TStatsWindow& w) {
            auto* panInfo = w.findChild<QLabel*>("panInfo");
            QCOMPARE(panInfo->text(), hints.idle);
            const QList<QPair<QString, QString>> expected = {
                {"btnBarre", hints.barre},
                {"btnTorta", hints.torta},
                {"btnStampa", "Stampa il grafico corrente."},
                {"btnEsci", "Esci da questo ambiente di lavoro."},
                {"cmdGuida", "Visualizza la pagina della guida sensibile al contesto."},
            };
            // An enter event sent straight to each widget, in the order listed, replaces the panel
            // text with that widget's hint.
            QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
            for (const auto& [name, hint] : expected) {
                QCoreApplication::sendEvent(w.findChild<QWidget*>(name), &enter);
                QCOMPARE(panInfo->text(), hint);
            }
            QMouseEvent move(QEvent::MouseMove, QPointF(1, 1), QPointF(1, 1), Qt::NoButton,
                             Qt::NoButton, Qt::NoModifier);
            QCoreApplication::sendEvent(w.findChild<QWidget*>("ChartStats"), &move);
            // Moving the mouse over the chart clears the panel.
            QCOMPARE(panInfo->text(), QString());

            // This handler is queued while the chart window's handler runs, so it answers the help
            // dialog that cmdGuida opens from inside the chart window. Its lblTitolo gives the
            // topic.
            m_services->dialogHandlers << [&](QDialog& help) {
                helpTitle = help.findChild<QLabel*>("lblTitolo")->text();
                return int(QDialog::Rejected);
            };
            w.findChild<QToolButton*>("cmdGuida")->click();
        });
        // The same help topic is expected from each of the three chart windows.
        QCOMPARE(helpTitle, kTopicStatistiche);
    }

    // Clearing the records leaves dialogsShown holding only the dialog that the menu's help image
    // opens.
    m_services->clear();
    m_services->dialogHandlers << [](QDialog&) { return int(QDialog::Rejected); };
    QTest::mouseClick(m_menu->imgGuida, Qt::LeftButton);
    QCOMPARE(m_services->dialogsShown, QStringList{"TfrmGuida"});

    QSignalSpy closed(m_menu, &TfrmMenuStats::closed);
    QTest::mouseClick(m_menu->imgEsci, Qt::LeftButton);
    // The menu's exit image emits closed exactly once and hides the menu.
    QCOMPARE(closed.size(), 1);
    QVERIFY(!m_menu->isVisible());
}

void TestStats::copies_data()
{
    QTest::addColumn<bool>("confirmed");
    QTest::addColumn<bool>("answered");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("printed");  // the print dialog's answer
    QTest::addColumn<int>("dialogs");   // print dialogs opened
    QTest::addColumn<int>("pages");     // pages printed; -1 for an error box
    // When printing is not confirmed, the copies prompt is never asked, so its queued answer stays
    // unused.
    QTest::newRow("not confirmed") << false << true << "2" << true << 0 << 0;
    QTest::newRow("copies cancelled") << true << false << "" << true << 0 << 0;
    // An empty answer, letters, a leading blank or zero each give one copy, and 002 gives two. A
    // number too large gives an error box before any print dialog.
    QTest::newRow("empty") << true << true << "" << true << 1 << 1;
    QTest::newRow("letters") << true << true << "2x" << true << 1 << 1;
    QTest::newRow("blank before") << true << true << " 3" << true << 1 << 1;
    QTest::newRow("three") << true << true << "3" << true << 1 << 3;
    QTest::newRow("leading zeros") << true << true << "002" << true << 1 << 2;
    QTest::newRow("zero") << true << true << "0" << true << 1 << 1;
    QTest::newRow("too large") << true << true << "99999999999" << true << 0 << -1;
    // A cancelled print dialog prints nothing.
    QTest::newRow("print dialog cancelled") << true << true << "2" << false << 1 << 0;
}

void TestStats::copies()
{
    QFETCH(bool, confirmed);
    QFETCH(bool, answered);
    QFETCH(QString, answer);
    QFETCH(bool, printed);
    QFETCH(int, dialogs);
    QFETCH(int, pages);
    m_services->boxAnswers << confirmed;
    // The input answer is queued only when the prompt is answered; the copies cancelled row leaves
    // the queue empty.
    if (answered)
        m_services->inputAnswers << answer;
    m_services->printAnswer = printed;
    m_services->printFile = m_services->folder + QStringLiteral("stampa%1.pdf");
    openChart("btnApriDDT", [](TStatsWindow& w) { w.findChild<QPushButton*>("btnStampa")->click(); });

    QCOMPARE(m_services->boxes.first().kind, TBoxKind::Confirmation);
    QCOMPARE(m_services->boxes.first().text,
             QStringLiteral("Si vuole stampare il presente grafico statistico?"));
    // With printing confirmed, the prompt consumes its queued answer if there is one. When
    // declined, the answer is left in the queue.
    QCOMPARE(m_services->inputAnswers.size(), confirmed ? 0 : 1);
    QCOMPARE(m_services->printDialogs, dialogs);
    if (pages < 0) {
        QCOMPARE(m_services->boxes.size(), 2);
        QCOMPARE(m_services->lastBox().kind, TBoxKind::Error);
        QVERIFY(m_services->printedFiles.isEmpty());
        return;
    }
    QCOMPARE(m_services->boxes.size(), 1);
    if (pages == 0) {
        QVERIFY(!QFile::exists(m_services->folder + QStringLiteral("stampa1.pdf")));
        return;
    }
    QCOMPARE(m_services->printedFiles.size(), 1);
    // The file name proposed for printing is built from the chart kind and a four-digit year.
    QVERIFY2(QRegularExpression(QStringLiteral("/Statistiche (entrate|uscite|bilancio) \\d{4}\\.pdf$"))
                 .match(m_services->proposedFiles.value(0))
                 .hasMatch(),
             qPrintable(m_services->proposedFiles.value(0)));
    const QList<TPdfPage> pdf = ReadPdf(m_services->printedFiles.first());
    QCOMPARE(pdf.size(), pages);
    for (const TPdfPage& page : pdf) {
        // Each copy is a landscape page carrying the balance chart title.
        QVERIFY(page.size.width() > page.size.height());
        QVERIFY(page.text.contains(QStringLiteral("Bilancio entrate e uscite annuali")));
    }
}

void TestStats::printedPage_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("pie");
    QTest::addColumn<QStringList>("texts");
    // These texts are expected on the printed page, including the rounded January income of 21.
    const QStringList income = {
        "Statistiche entrate mensili",
        "Rappresentazione grafica delle entrate mensili dell'anno 2025.",
        "Entrate mensili:", "Tutti gli importi sono arrotondati all'euro",
        "Gennaio", "Febbraio", "Marzo", "Aprile", "Maggio", "Giugno", "Luglio", "Agosto",
        "Settembre", "Ottobre", "Novembre", "Dicembre", "21"};
    QTest::newRow("income bars") << "btnApriPreventivi" << false << income;
    QTest::newRow("income pie") << "btnApriPreventivi" << true << income;
    // 22 and 115 are the rounded balance totals worked out in chartWindows_data.
    const QStringList balance = {"Bilancio entrate e uscite annuali", "Bilancio annuale:",
                                 "Entrate", "Uscite", "22", "115"};
    QTest::newRow("balance bars") << "btnApriDDT" << false << balance;
    QTest::newRow("balance pie") << "btnApriDDT" << true << balance;
}

void TestStats::printedPage()
{
    QFETCH(QString, button);
    QFETCH(bool, pie);
    QFETCH(QStringList, texts);
    writeYear2025();
    setYears2025();
    m_services->inputAnswers << QStringLiteral("1");
    m_services->printAnswer = true;
    m_services->printFile = m_services->folder + QStringLiteral("grafico.pdf");
    openChart(button, [&](TStatsWindow& w) {
        if (pie)
            w.findChild<QPushButton*>("btnTorta")->click();
        w.findChild<QPushButton*>("btnStampa")->click();
    });
    const QList<TPdfPage> pdf = ReadPdf(m_services->folder + QStringLiteral("grafico.pdf"));
    QCOMPARE(pdf.size(), 1);
    // One copy gives one page, printed landscape.
    QVERIFY(pdf.first().size.width() > pdf.first().size.height());
    QString text = pdf.first().text;
    // Line breaks become blanks, so a text broken over lines in the PDF still matches.
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    for (const QString& expected : texts)
        QVERIFY2(text.contains(expected), qPrintable(expected + " in: " + text));
}

void TestStats::printerChoices_data()
{
    QTest::addColumn<bool>("refused");
    QTest::addColumn<int>("paper");  // QPageSize::PageSizeId the user picks; -1 keeps A4
    QTest::newRow("printer refuses") << true << -1;
    QTest::newRow("A5 chosen") << false << int(QPageSize::A5);
    QTest::newRow("Letter chosen") << false << int(QPageSize::Letter);
}

// The chart takes the paper chosen in the dialog, landscape, its job is named
// as its file, and a refused job shows the message every print shows.
void TestStats::printerChoices()
{
    QFETCH(bool, refused);
    QFETCH(int, paper);
    writeYear2025();
    setYears2025();
    m_services->inputAnswers << QStringLiteral("2");
    m_services->printAnswer = true;
    m_services->printRefused = refused;
    if (paper >= 0)
        m_services->printPaper = QPageSize::PageSizeId(paper);
    m_services->printFile = m_services->folder + QStringLiteral("grafico.pdf");
    openChart(QStringLiteral("btnApriPreventivi"),
              [](TStatsWindow& w) { w.findChild<QPushButton*>("btnStampa")->click(); });
    QCOMPARE(m_services->jobNames, QStringList{QStringLiteral("Statistiche entrate 2025")});
    // The print dialog is first offered an A4 layout, whatever paper is then picked.
    QCOMPARE(m_services->offeredPages.value(0).pageSize().id(), QPageSize::A4);
    if (refused) {
        // A refused job adds one error box, holding kPrintFailure, after the confirmation box.
        QCOMPARE(m_services->boxes.size(), 2);
        QCOMPARE(m_services->lastBox().kind, TBoxKind::Error);
        QCOMPARE(m_services->lastBox().text, kPrintFailure);
        return;
    }
    QCOMPARE(m_services->boxes.size(), 1);
    const QList<TPdfPage> pdf = ReadPdf(m_services->printFile);
    // Two copies give two pages.
    QCOMPARE(pdf.size(), 2);
    // Only the refused row uses -1, and it returned above, so paper is a real size here. Landscape
    // makes each page's width the paper's height, within 2 points.
    const QSizeF size = QPageSize(QPageSize::PageSizeId(paper)).size(QPageSize::Point);
    for (const TPdfPage& page : pdf) {
        QVERIFY(qAbs(page.size.width() - size.height()) < 2);
        QVERIFY(qAbs(page.size.height() - size.width()) < 2);
    }
}

void TestStats::paintedChart_data()
{
    QTest::addColumn<bool>("pie");
    QTest::addColumn<TQList64>("values");
    QTest::addColumn<QSize>("size");
    // One value of 100000 beside eleven values from 1 to 9 gives eleven thin slices whose marks
    // must still stay apart.
    const TQList64 smallSlices = {100000, 3, 1, 2, 5, 1, 1, 4, 2, 1, 9, 1};
    QTest::newRow("bars") << false << TQList64{880, 1200, 0, 4500, 10, 0, 0, 0, 3, 0, 700, 120}
                          << QSize(1000, 560);
    QTest::newRow("bars, long values on a narrow chart")
        << false << TQList64{123456789, 987654321, 5, 0, 1, 2, 3, 4, 5, 6, 7, 8} << QSize(520, 340);
    QTest::newRow("bars, a negative value")
        << false << TQList64{-300, 1200, 0, 450, 10, 0, 0, 0, 3, 0, 700, 120} << QSize(1000, 560);
    QTest::newRow("pie, many small slices") << true << smallSlices << QSize(1000, 560);
    QTest::newRow("pie, small slices on a small chart") << true << smallSlices << QSize(560, 380);
    // TQList64(12, 10) is twelve values of 10, and TQList64(12, 0) is twelve zeros.
    QTest::newRow("pie, even slices") << true << TQList64(12, 10) << QSize(1000, 560);
    QTest::newRow("pie, all zero") << true << TQList64(12, 0) << QSize(1000, 560);
    QTest::newRow("bars, no points") << false << TQList64{} << QSize(800, 500);
    QTest::newRow("pie, tiny area") << true << TQList64{5, 5} << QSize(40, 20);
}

void TestStats::paintedChart()
{
    QFETCH(bool, pie);
    QFETCH(TQList64, values);
    QFETCH(QSize, size);
    TChart chart;
    chart.title = QStringLiteral("Statistiche entrate mensili");
    chart.foot = QStringLiteral("Tutti gli importi sono arrotondati all'euro");
    chart.legendTitle = QStringLiteral("Entrate mensili:");
    chart.series.kind = pie ? TChartKind::Pie : TChartKind::Bars;
    for (int i = 0; i < values.size(); ++i) {
        // MonthStyles gives each index its month label and colour; no row passes more than twelve
        // values.
        const TMonthStyle& style = MonthStyles()[size_t(i)];
        chart.series.points.append({style.label, style.colour, values[i]});
    }
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    TChartGeometry geometry;
    {
        QPainter painter(&image);
        // PaintChart records in geometry the rectangle of each mark it draws.
        PaintChart(painter, QRectF(QPointF(0, 0), size), chart, &geometry);
    }
    if (size.width() < 100)
        return;  // only that it paints at all

    // Marks stay inside the chart and never cover one another.
    const QRectF area(QPointF(0, 0), size);
    // A pie draws a mark only for non-zero slices, while bars draw one per value. So the all-zero
    // pie expects 0 marks, the small-slice pies 12, and bars with no points 0.
    const int expectedMarks = pie ? int(std::count_if(values.begin(), values.end(),
                                                      [](qint64 v) { return v != 0; }))
                                  : int(values.size());
    QCOMPARE(geometry.marks.size(), expectedMarks);
    for (int i = 0; i < geometry.marks.size(); ++i) {
        QVERIFY2(area.contains(geometry.marks[i]), qPrintable(QString::number(i)));
        // Each pair of marks is compared once, with i before j.
        for (int j = i + 1; j < geometry.marks.size(); ++j)
            QVERIFY2(!geometry.marks[i].intersects(geometry.marks[j]),
                     qPrintable(QStringLiteral("marks %1 and %2").arg(i).arg(j)));
    }

    // The largest value's colour covers a good part of the picture.
    if (values.isEmpty() || *std::max_element(values.begin(), values.end()) <= 0)
        return;
    // The first index holding the largest value picks the colour: January for the even slices,
    // February with 1200 for the negative-value row.
    const int largest = int(std::max_element(values.begin(), values.end()) - values.begin());
    const QColor colour = MonthStyles()[size_t(largest)].colour;
    int near = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // A pixel counts as near when its red, green and blue differences sum to less than 60.
            if (std::abs(c.red() - colour.red()) + std::abs(c.green() - colour.green()) +
                    std::abs(c.blue() - colour.blue()) < 60)
                ++near;
        }
    }
    // More than 1% of the pixels must be near: for 1000 by 560, over 5600.
    QVERIFY2(near > image.width() * image.height() / 100, qPrintable(QString::number(near)));
}

QTEST_MAIN(TestStats)
#include "test_stats.moc"
