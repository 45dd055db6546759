/*
 * Drives the daybook register's selection menu and its register dialog through their widgets,
 * using a scripted services object that records message boxes, shown dialogs and print calls, and
 * answers them from queued handlers and answers. init creates the services, which hold a password
 * file in their folder, and starts the screens; each test reaches the menu from the launcher
 * through showMenu. runRegister fills in a request, queues a dialog handler that runs an
 * inspection while the register is open, then closes it with its own exit button. Archive contents
 * come from WriteMoves, and the expected screen lines are built with RegisterRow so they match the
 * register's own layout.
 */
#include "ui/interface.h"
#include "storage/recordfile.h"
#include "daybookfixture.h"
#include "daybook/bilancio.h"
#include "daybook/menubilancio.h"
#include "heldescape.h"
#include "help/helptopics.h"
#include "pdftext.h"
#include "presssteps.h"
#include "scriptedservices.h"
#include "app/avvio.h"
#include "app/password.h"
#include "storage/passwordstore.h"
#include "app/screens.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

// The daybook register's two screens, driven through their widgets.
class TestBilancio : public QObject {
    Q_OBJECT
private slots:
    // Each test gets new services and screens. The password file must be provided before the
    // screens start.
    void init();
    void cleanup();

    void launcherRoundTrip();
    void yearTakesDigitsOnly();
    void opensOnTheWholeYear();
    void dropDownsTakeTypedValues_data();
    void dropDownsTakeTypedValues();
    void enterChain();
    void refusals_data();
    void refusals();
    void requestOpensTheRegister();
    void inaccessibleArchive();
    void registerRowsAndTotals();
    void unreadableRecordsAreCounted();
    void yearWithoutArchive();
    void findKeyOutlivesTheScreen();
    void printing();
    void printedCausaleIsWhole();
    void printRefusals();
    void escapeAtPrintQuestion();
    void help();

private:
    // Runs a request from the selection screen and hands the register to
    // inspect while it is open.
    void runRegister(const QString& filter, const QStringList& interval,
                     const std::function<void(TfrmBilancio&)>& inspect,
                     const QString& year = QStringLiteral("2024"));
    // Writes six moves to the 2024 archive: signed amounts, one amount with no sign, and small
    // sums that test the totals to the cent.
    void writeFixture();
    void showMenu();
    void pick(QComboBox* box, const QString& item);
    void fillInterval(const QString& startDay, const QString& startMonth, const QString& endDay,
                      const QString& endMonth);

    // Records every message box, dialog, printed or proposed file, and supplies the scripted
    // answers and handlers.
    TScriptedServices* m_services = nullptr;
    TScreens* m_screens = nullptr;
    TfrmMenuBilancio* m_menu = nullptr;
};

void TestBilancio::init()
{
    m_services = new TScriptedServices;
    QVERIFY(ProvidePasswordFile(m_services->folder));
    m_screens = new TScreens;
    m_screens->start();
    m_menu = m_screens->menuBilancio;
}

void TestBilancio::cleanup()
{
    // The screens are deleted before the services, the reverse of the order init created them.
    delete m_screens;
    delete m_services;
}

void TestBilancio::showMenu()
{
    // Starts from the launcher over the password screen and clicks the register's image, as a user
    // would.
    ShowScreen(m_screens->avvio, m_screens->password);
    QTest::mouseClick(m_screens->avvio->imgBilancio, Qt::LeftButton);
    QVERIFY(m_menu->isVisible());
    m_menu->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_menu));
}

void TestBilancio::pick(QComboBox* box, const QString& item)
{
    // Selects by the exact item text. An empty string finds nothing, giving index -1 and so no
    // current item, which is how refusals_data leaves a drop-down empty.
    box->setCurrentIndex(box->findText(item));
}

void TestBilancio::fillInterval(const QString& startDay, const QString& startMonth,
                                const QString& endDay, const QString& endMonth)
{
    pick(m_menu->txtGiornoInizio, startDay);
    pick(m_menu->txtMeseInizio, startMonth);
    pick(m_menu->txtGiornoFine, endDay);
    pick(m_menu->txtMeseFine, endMonth);
}

void TestBilancio::launcherRoundTrip()
{
    // On first showing, the menu is maximized, the launcher is hidden, the year and both year
    // labels hold the current year, and focus with its highlight frame is on the causale field.
    showMenu();
    QVERIFY(!m_screens->avvio->isVisible());
    QVERIFY(m_menu->isMaximized());
    QCOMPARE(m_menu->windowTitle(), QStringLiteral(" Contavia Entrate e Uscite - Contavia e Bilancio"));
    QCOMPARE(m_menu->txtAnno->text(), QStringLiteral("2026"));
    QCOMPARE(m_menu->lblAnnoInizio->text(), QStringLiteral("2026"));
    QCOMPARE(m_menu->lblAnnoFine->text(), QStringLiteral("2026"));
    QCOMPARE(QApplication::focusWidget(), m_menu->txtTipologia);
    QVERIFY(!m_menu->lblAttendere->isVisible());
    QVERIFY(m_menu->findChild<QWidget*>(QStringLiteral("effTipologia"))->isVisible());
    QVERIFY(!m_menu->findChild<QWidget*>(QStringLiteral("effAnno"))->isVisible());

    // Filled in, left, and shown again: the screen starts afresh.
    m_menu->txtAnno->setText(QStringLiteral("2019"));
    m_menu->txtTipologia->setText(QStringLiteral("affitto"));
    fillInterval("05", "Marzo", "06", "Aprile");
    QTest::mouseClick(m_menu->btnEsci, Qt::LeftButton);
    QVERIFY(m_screens->avvio->isVisible());
    QVERIFY(!m_menu->isVisible());
    QVERIFY(!QFile::exists(m_services->folder + QStringLiteral("2019.eur")));
    m_screens->avvio->btnBilancio->click();
    QVERIFY(m_menu->isVisible());
    QCOMPARE(m_menu->txtAnno->text(), QStringLiteral("2026"));
    QCOMPARE(m_menu->lblAnnoInizio->text(), QStringLiteral("2026"));
    QCOMPARE(m_menu->txtTipologia->text(), QString());
    QCOMPARE(m_menu->txtGiornoInizio->currentText(), QStringLiteral("01"));
    QCOMPARE(m_menu->txtMeseInizio->currentText(), QStringLiteral("Gennaio"));
    QCOMPARE(m_menu->txtGiornoFine->currentText(), QStringLiteral("31"));
    QCOMPARE(m_menu->txtMeseFine->currentText(), QStringLiteral("Dicembre"));
    // Closing the window returns to the launcher too.
    m_menu->close();
    QVERIFY(m_screens->avvio->isVisible());
}

// The year names a file: nothing but digits reaches it, typed or pasted.
void TestBilancio::yearTakesDigitsOnly()
{
    showMenu();
    m_menu->txtAnno->setFocus();
    m_menu->txtAnno->clear();
    // Letters, slash and point are dropped as typed. Both year labels follow the field as it
    // changes.
    QTest::keyClicks(m_menu->txtAnno, QStringLiteral("2a0/2.4"));
    QCOMPARE(m_menu->txtAnno->text(), QStringLiteral("2024"));
    QCOMPARE(m_menu->lblAnnoInizio->text(), QStringLiteral("2024"));
    QCOMPARE(m_menu->lblAnnoFine->text(), QStringLiteral("2024"));
    m_menu->txtAnno->clear();
    // Pasting "../" is refused whole. Pasting five digits keeps only four, so the year field never
    // holds more than four characters.
    m_menu->txtAnno->insert(QStringLiteral("../"));
    QCOMPARE(m_menu->txtAnno->text(), QString());
    m_menu->txtAnno->insert(QStringLiteral("20245"));
    QCOMPARE(m_menu->txtAnno->text(), QStringLiteral("2024"));
}

// Asked for at once, the register covers the whole year.
void TestBilancio::opensOnTheWholeYear()
{
    showMenu();
    // The handler accepts the register at once, so nothing else is asked. The date labels then
    // show the first and last day of the default year.
    m_services->dialogHandlers << [](QDialog&) { return int(QDialog::Accepted); };
    m_menu->btnVisualizza->click();
    QVERIFY(m_services->boxes.isEmpty());
    QCOMPARE(m_services->dialogsShown, QStringList{"TfrmBilancio"});
    QCOMPARE(m_menu->lblDataInizio->text(), QStringLiteral("01/01/2026"));
    QCOMPARE(m_menu->lblDataFine->text(), QStringLiteral("31/12/2026"));
}

void TestBilancio::dropDownsTakeTypedValues_data()
{
    // keys pressed in a row on a drop-down that holds start; "^" and a key
    // name presses that key, "~" and a number waits that many ms.
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QString>("held");
    // Day keys within the wait build two-digit days, and a 500 ms pause still counts as within it.
    // A first digit that cannot start a valid two-digit day selects that day at once, so the next
    // digit starts anew. An impossible pair such as 3 then 5 keeps only the last digit, selecting
    // the 5th. Letters on a day box are ignored.
    QTest::newRow("one digit") << "txtGiornoInizio" << "01" << QStringList{"5"} << "05";
    QTest::newRow("two digits") << "txtGiornoInizio" << "01" << QStringList{"1", "5"} << "15";
    QTest::newRow("two digits half a second apart")
        << "txtGiornoInizio" << "01" << QStringList{"1", "~500", "2"} << "12";
    QTest::newRow("4 is a day at once") << "txtGiornoFine" << "31" << QStringList{"4", "2"} << "02";
    QTest::newRow("leaving ends the wait") << "txtGiornoFine" << "31" << QStringList{"1", "^Tab", "2"} << "02";
    QTest::newRow("a leading zero") << "txtGiornoFine" << "31" << QStringList{"0", "7"} << "07";
    QTest::newRow("no day 35: the 5th") << "txtGiornoInizio" << "01" << QStringList{"3", "5"} << "05";
    QTest::newRow("a letter in a day") << "txtGiornoInizio" << "01" << QStringList{"1", "2", "x"} << "12";
    QTest::newRow("End") << "txtGiornoInizio" << "01" << QStringList{"^End"} << "31";
    QTest::newRow("Home") << "txtGiornoFine" << "31" << QStringList{"^Home"} << "01";
    // On months, letters typed in a row narrow by prefix: "m" gives the first M month, and "m",
    // "a", "g" give Maggio. A 500 ms pause is past the key-search interval, so the later "a"
    // starts a new search. Two digits select a month by its number, so 1 then 0 is the tenth.
    QTest::newRow("a month's first letter") << "txtMeseInizio" << "Gennaio" << QStringList{"m"} << "Marzo";
    QTest::newRow("a month's first letters") << "txtMeseInizio" << "Gennaio" << QStringList{"M", "a", "g"} << "Maggio";
    QTest::newRow("gi is June") << "txtMeseFine" << "Dicembre" << QStringList{"g", "i"} << "Giugno";
    QTest::newRow("letters past the key-search interval")
        << "txtMeseFine" << "Dicembre" << QStringList{"m", "~500", "a"} << "Aprile";
    QTest::newRow("a month by number") << "txtMeseFine" << "Dicembre" << QStringList{"1", "0"} << "Ottobre";
    QTest::newRow("Home on a month") << "txtMeseFine" << "Dicembre" << QStringList{"^Home"} << "Gennaio";
    QTest::newRow("the arrows still walk") << "txtMeseInizio" << "Gennaio" << QStringList{"^Down"} << "Febbraio";
}

void TestBilancio::dropDownsTakeTypedValues()
{
    QFETCH(QString, box);
    QFETCH(QString, start);
    QFETCH(QStringList, keys);
    QFETCH(QString, held);
    showMenu();
    auto* drop = m_menu->findChild<QComboBox*>(box);
    QCOMPARE(drop->currentText(), start);
    drop->setFocus();
    // PressSteps interprets the "^" and "~" steps described in the data table.
    PressSteps(drop, keys);
    QCOMPARE(drop->currentText(), held);
    // Nothing but an item is ever held.
    QVERIFY(!drop->isEditable());
}

void TestBilancio::enterChain()
{
    showMenu();
    const QList<QWidget*> chain = {m_menu->txtAnno,        m_menu->txtTipologia,
                                   m_menu->txtGiornoInizio, m_menu->txtMeseInizio,
                                   m_menu->txtGiornoFine,   m_menu->txtMeseFine,
                                   m_menu->btnVisualizza};
    chain.first()->setFocus();
    // Each Return moves focus one field along, from the year to the view button. The loop stops
    // before pressing Return on the button, and no box is shown along the way.
    for (int i = 1; i < chain.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), chain.at(i));
    }
    QVERIFY(m_services->boxes.isEmpty());
}

void TestBilancio::refusals_data()
{
    QTest::addColumn<QString>("year");
    QTest::addColumn<QStringList>("interval");
    QTest::addColumn<int>("box");
    QTest::addColumn<QString>("focus");
    QTest::addColumn<QString>("message");

    // Field errors such as a short year or an empty drop-down give a Warning box. A date that does
    // not exist and an end before the start give a Plain box, with the explanation after a
    // "\n\r\n\r" break.
    QTest::newRow("year") << "202" << QStringList{"01", "Gennaio", "31", "Dicembre"}
                          << int(TBoxKind::Warning) << "txtAnno"
                          << "Attenzione: indicare l'anno solare utilizzando quattro cifre.";
    QTest::newRow("start month")
        << "2024" << QStringList{"01", "", "31", "Dicembre"} << int(TBoxKind::Warning)
        << "txtMeseInizio"
        << "Attenzione: indicare il mese di inizio intervallo selezionandolo dall'elenco a cascata.";
    QTest::newRow("end day") << "2024" << QStringList{"01", "Gennaio", "", "Dicembre"}
                             << int(TBoxKind::Warning) << "txtGiornoFine"
                             << "Attenzione: indicare il giorno di fine intervallo selezionandolo "
                                "dall'elenco a cascata.";
    QTest::newRow("31 February") << "2024" << QStringList{"31", "Febbraio", "31", "Dicembre"}
                                 << int(TBoxKind::Plain) << "txtGiornoInizio"
                                 << "Attenzione: la data 31/02/2024 di inizio intervallo non "
                                    "esiste.\n\r\n\rPer poter visualizzare il riepilogo è "
                                    "necessario indicare una data valida.";
    QTest::newRow("end before start")
        << "2024" << QStringList{"02", "Gennaio", "01", "Gennaio"} << int(TBoxKind::Plain)
        << "btnVisualizza"
        << "Attenzione: la data di fine intervallo (01/01/2024) non può essere anteriore a quella "
           "di inizio intervallo (02/01/2024).\n\r\n\rPer poter visualizzare il riepilogo è "
           "necessario indicare un intervallo di tempo valido.";
}

// A refused request says why, puts the focus on the field to mend, hides the
// waiting note and opens nothing.
void TestBilancio::refusals()
{
    QFETCH(QString, year);
    QFETCH(QStringList, interval);
    QFETCH(int, box);
    QFETCH(QString, focus);
    QFETCH(QString, message);
    showMenu();
    m_menu->txtAnno->setText(year);
    fillInterval(interval[0], interval[1], interval[2], interval[3]);
    m_menu->txtTipologia->setFocus();
    // The waiting note appears on press, before the click completes, and is hidden again once the
    // refusal is shown.
    QTest::mousePress(m_menu->btnVisualizza, Qt::LeftButton);
    QVERIFY(m_menu->lblAttendere->isVisible());
    QTest::mouseRelease(m_menu->btnVisualizza, Qt::LeftButton);
    QCOMPARE(m_services->boxes.size(), 1);
    QCOMPARE(int(m_services->lastBox().kind), box);
    QCOMPARE(m_services->lastBox().text, message);
    QCOMPARE(QApplication::focusWidget()->objectName(), focus);
    QVERIFY(!m_menu->lblAttendere->isVisible());
    QVERIFY(m_services->dialogsShown.isEmpty());
    // A refused request creates no archive file.
    QCOMPARE(QDir(m_services->folder).entryList({"*.eur"}, QDir::Files), QStringList());
}

void TestBilancio::requestOpensTheRegister()
{
    showMenu();
    m_menu->txtAnno->setText(QStringLiteral("2024"));
    m_menu->txtTipologia->setText(QStringLiteral(" affitto"));
    fillInterval("01", "Marzo", "31", "Marzo");
    bool wasWaiting = false;
    // The handler runs while the register is modal, so it can observe that the waiting note is
    // still visible then. It accepts only the register and rejects any other dialog.
    m_services->dialogHandlers << [&](QDialog& dialog) {
        wasWaiting = m_menu->lblAttendere->isVisible();
        return dialog.metaObject() == &TfrmBilancio::staticMetaObject ? int(QDialog::Accepted)
                                                                       : int(QDialog::Rejected);
    };
    QTest::mousePress(m_menu->btnVisualizza, Qt::LeftButton);
    QTest::mouseRelease(m_menu->btnVisualizza, Qt::LeftButton);
    QCOMPARE(m_services->dialogsShown, QStringList{"TfrmBilancio"});
    QVERIFY(m_services->boxes.isEmpty());
    QVERIFY(wasWaiting);
    QVERIFY(!m_menu->lblAttendere->isVisible());
    // The file label shows the services folder plus the year and ".eur". The causale field keeps
    // its leading blank for the next request.
    QCOMPARE(m_menu->lblFile->text(), m_services->folder + QStringLiteral("2024.eur"));
    QCOMPARE(m_menu->lblDataInizio->text(), QStringLiteral("01/03/2024"));
    QCOMPARE(m_menu->lblDataFine->text(), QStringLiteral("31/03/2024"));
    // The request stays filled in for the next one.
    QCOMPARE(m_menu->txtTipologia->text(), QStringLiteral(" affitto"));
    QCOMPARE(m_menu->txtMeseFine->currentText(), QStringLiteral("Marzo"));
    QVERIFY(m_menu->isVisible());
}

void TestBilancio::inaccessibleArchive()
{
    showMenu();
    // A folder where the archive should be: the file cannot be opened.
    QVERIFY(QDir(m_services->folder).mkdir(QStringLiteral("2024.eur")));
    m_menu->txtAnno->setText(QStringLiteral("2024"));
    fillInterval("01", "Gennaio", "31", "Dicembre");
    m_menu->btnVisualizza->click();
    QCOMPARE(m_services->boxes.size(), 1);
    QCOMPARE(int(m_services->lastBox().kind), int(TBoxKind::Plain));
    QCOMPARE(m_services->lastBox().text,
             QStringLiteral("Attenzione: il file di archivio non risulta accessibile."));
    QVERIFY(m_services->dialogsShown.isEmpty());
    QVERIFY(!m_menu->lblAttendere->isVisible());
}

namespace {

QStringList rowsOf(TfrmBilancio& screen)
{
    // Collects each row's line text from the register's model, with empty strings for rows that
    // have none.
    QStringList rows;
    for (int i = 0; i < screen.panLista->rowCount(); ++i)
        rows << screen.panLista->model()->lineAt(i);
    return rows;
}

QString row(const QString& data, const QString& causale, const QString& totale)
{
    // Builds the expected line with the fixed payer and beneficiary that WriteMoves stores in
    // every move.
    return RegisterRow({data, causale, kMovePayer, kMoveBeneficiary, totale});
}

} // namespace

void TestBilancio::writeFixture()
{
    WriteMoves(m_services->folder + QStringLiteral("2024.eur"),
               {{"10/01/2024", "Affitto ufficio", "+1250,00"},
                {"15/01/2024", "Bolletta luce", "-300,50"},
                {"20/02/2024", "saldo affitto", "-100,00"},
                {"05/03/2024", "Rimborso", "7,00"},
                {"05/03/2024", "Luce e gas", "-0,10"},
                {"06/03/2024", "Quota", "+0,20"}});
}

void TestBilancio::runRegister(const QString& filter, const QStringList& interval,
                               const std::function<void(TfrmBilancio&)>& inspect,
                               const QString& year)
{
    // After a register closes, the menu stays visible, so only the first call in a test goes
    // through the launcher.
    if (!m_menu->isVisible())
        showMenu();
    m_menu->txtAnno->setText(year);
    m_menu->txtTipologia->setText(filter);
    fillInterval(interval[0], interval[1], interval[2], interval[3]);
    bool ran = false;
    // Dialogs that are not the register are rejected. The register is shown and events are
    // processed so its widgets and focus settle before inspect runs. Its exit button then closes
    // it, and the handler returns the result the dialog ends with.
    m_services->dialogHandlers << [&](QDialog& dialog) {
        auto* screen = qobject_cast<TfrmBilancio*>(&dialog);
        if (!screen)
            return int(QDialog::Rejected);
        ran = true;
        // Shown as the user sees it, then driven by its widgets.
        dialog.show();
        QApplication::processEvents();
        inspect(*screen);
        screen->findChild<QPushButton*>(QStringLiteral("btnEsci"))->click();
        return dialog.result();
    };
    m_menu->btnVisualizza->click();
    // QVERIFY2 fails the test if the handler never saw a register, for example when the request
    // was refused.
    QVERIFY2(ran, "the register was not opened");
    QVERIFY(!m_menu->lblAttendere->isVisible());
}

void TestBilancio::registerRowsAndTotals()
{
    writeFixture();
    // A filter of blanks acts as no filter. The header then shows "- - -", and every move appears
    // in archive order.
    runRegister(QStringLiteral("   "), {"01", "Gennaio", "31", "Dicembre"}, [&](TfrmBilancio& r) {
        QCOMPARE(r.windowTitle(), QStringLiteral(" Contavia Entrate e Uscite - Contavia e Bilancio"));
        QVERIFY(r.isModal());
        QVERIFY(r.windowState() & Qt::WindowMaximized);
        QCOMPARE(r.lblTipologia->text(), QStringLiteral("CONTAVIA E BILANCIO - Causale :"));
        QCOMPARE(r.titTipologia->text(), QStringLiteral("- - -"));
        QCOMPARE(r.lblIntervallo->text(), QStringLiteral("Dal   01/01/2024   al   31/12/2024"));
        // Archive order, and an empty row for the amount with neither sign.
        QCOMPARE(rowsOf(r), (QStringList{row("10/01/2024", "Affitto ufficio", "+1250,00"),
                                         row("15/01/2024", "Bolletta luce", "-300,50"),
                                         row("20/02/2024", "saldo affitto", "-100,00"), QString(),
                                         row("05/03/2024", "Luce e gas", "-0,10"),
                                         row("06/03/2024", "Quota", "+0,20")}));
        // The sign becomes ENTRATA or USCITA, and the causale is padded to its column.
        QVERIFY(rowsOf(r).first().startsWith(QStringLiteral("ENTRATA  Affitto ufficio   ")));
        // Incomes are 1250,00 + 0,20 = 1250,20 and expenses are -300,50 - 100,00 - 0,10 = -400,60,
        // which would net 849,60. The balance is 856,60 because the unsigned 7,00 has an empty row
        // and enters neither total, yet is still counted in the balance.
        QCOMPARE(r.lblTotEntrate->text(), QStringLiteral("1250,20 €"));
        QCOMPARE(r.lblTotUscite->text(), QStringLiteral("-400,60 €"));
        QCOMPARE(r.lblBilancio->text(), QStringLiteral("856,60 €"));
        QVERIFY(!r.panLista->lblIlleggibili->isVisible());
        QCOMPARE(QApplication::focusWidget(), r.findChild<QLineEdit*>(QStringLiteral("txtTrova")));
        QCOMPARE(r.findChild<QPushButton*>(QStringLiteral("btnStampa"))->text(),
                 QStringLiteral("Stampa contavia"));
    });

    // The filter as typed, blank included, in any case; the header shows it trimmed.
    runRegister(QStringLiteral("AFFITTO "), {"01", "Gennaio", "31", "Dicembre"}, [&](TfrmBilancio& r) {
        QCOMPARE(r.titTipologia->text(), QStringLiteral("AFFITTO"));
        QCOMPARE(rowsOf(r), QStringList{row("10/01/2024", "Affitto ufficio", "+1250,00")});
    });
    runRegister(QStringLiteral("AFFITTO"), {"01", "Gennaio", "31", "Dicembre"}, [&](TfrmBilancio& r) {
        QCOMPARE(rowsOf(r), (QStringList{row("10/01/2024", "Affitto ufficio", "+1250,00"),
                                         row("20/02/2024", "saldo affitto", "-100,00")}));
        QCOMPARE(r.lblBilancio->text(), QStringLiteral("1150,00 €"));
    });
    // One day: start and end on it.
    runRegister(QString(), {"05", "Marzo", "05", "Marzo"}, [&](TfrmBilancio& r) {
        QCOMPARE(rowsOf(r), (QStringList{QString(), row("05/03/2024", "Luce e gas", "-0,10")}));
        QCOMPARE(r.lblTotEntrate->text(), QStringLiteral("0,00 €"));
        QCOMPARE(r.lblTotUscite->text(), QStringLiteral("-0,10 €"));
        QCOMPARE(r.lblBilancio->text(), QStringLiteral("6,90 €"));
    });
}

// A record whose date or amount cannot be read is left out, and said.
void TestBilancio::unreadableRecordsAreCounted()
{
    WriteMoves(m_services->folder + QStringLiteral("2024.eur"),
               {{"10/01/2024", "Affitto", "+1250,00"},
                {"31/02/2024", "Data guasta", "+5,00"},
                {"11/01/2024", "Luce", "-300,50"},
                {"12/01/2024", "Importo guasto", "+12,x0"}});
    // An impossible date and an amount with a letter are both skipped. The totals come only from
    // the two readable moves, 1250,00 - 300,50 = 949,50, and a note counts the two skipped
    // records.
    runRegister(QString(), {"01", "Gennaio", "31", "Dicembre"}, [&](TfrmBilancio& r) {
        QCOMPARE(rowsOf(r).size(), 2);
        QCOMPARE(r.lblTotEntrate->text(), QStringLiteral("1250,00 €"));
        QCOMPARE(r.lblTotUscite->text(), QStringLiteral("-300,50 €"));
        QCOMPARE(r.lblBilancio->text(), QStringLiteral("949,50 €"));
        QVERIFY(r.panLista->lblIlleggibili->isVisible());
        QCOMPARE(r.panLista->lblIlleggibili->text(),
                 QStringLiteral("Attenzione: 2 schede dell'archivio non sono leggibili e non "
                                "compaiono nell'elenco né nei totali."));
        QCOMPARE(r.lblIntervallo->text(), QStringLiteral("Dal   01/01/2024   al   31/12/2024"));
    });
}

void TestBilancio::yearWithoutArchive()
{
    const QString path = m_services->folder + QStringLiteral("2031.eur");
    QVERIFY(!QFile::exists(path));
    // A year with no archive opens an empty register with all totals at zero. A find on the empty
    // list is refused with a box.
    runRegister(QString(), {"01", "Gennaio", "31", "Dicembre"}, [&](TfrmBilancio& r) {
        QCOMPARE(r.panLista->rowCount(), 0);
        QCOMPARE(r.lblTotEntrate->text(), QStringLiteral("0,00 €"));
        QCOMPARE(r.lblTotUscite->text(), QStringLiteral("0,00 €"));
        QCOMPARE(r.lblBilancio->text(), QStringLiteral("0,00 €"));
        r.findChild<QPushButton*>(QStringLiteral("btnTrova"))->click();
        QCOMPARE(m_services->lastBox().text,
                 QStringLiteral("Ricerca non applicabile: la lista non contiene nessuna voce."));
    }, QStringLiteral("2031"));
    // Opening the register for a missing year leaves behind an empty archive file.
    QVERIFY(QFile::exists(path));
    QCOMPARE(QFileInfo(path).size(), 0);
}

// The last key of the list find carries over from one register to the next.
void TestBilancio::findKeyOutlivesTheScreen()
{
    writeFixture();
    auto find = [](TfrmBilancio& r, const QString& key) {
        r.findChild<QLineEdit*>(QStringLiteral("txtTrova"))->setText(key);
        r.findChild<QPushButton*>(QStringLiteral("btnTrova"))->click();
        return r.panLista->selectedRow();
    };
    runRegister(QString(), {"01", "Gennaio", "31", "Dicembre"}, [&](TfrmBilancio& r) {
        // Rows 1 and 4 hold "luce" in any case. Each find moves to the next match after the
        // selected row and wraps from row 4 back to row 1.
        QCOMPARE(find(r, QStringLiteral("LUCE")), 1);
        QCOMPARE(find(r, QStringLiteral("LUCE")), 4);
        QCOMPARE(find(r, QStringLiteral("LUCE")), 1);
    });
    // Shown afresh, with both lines matching the key: the first line is
    // selected, and with the key remembered the walk moves on from it.
    runRegister(QStringLiteral("luce"), {"01", "Gennaio", "31", "Dicembre"}, [&](TfrmBilancio& r) {
        // With the filter, only the two matching rows remain. The find field starts empty and row
        // 0 is selected, yet the remembered key makes the next find move on to row 1.
        QCOMPARE(r.findChild<QLineEdit*>(QStringLiteral("txtTrova"))->text(), QString());
        QCOMPARE(r.panLista->selectedRow(), 0);
        QCOMPARE(find(r, QStringLiteral("LUCE")), 1);
    });
}

void TestBilancio::printing()
{
    // Appended out of date order, as an imported statement leaves them:
    // the register, on screen and printed, goes by date.
    WriteMoves(m_services->folder + QStringLiteral("2024.eur"),
               {{"10/01/2024", "Affitto", "+1250,00"},
                {"31/02/2024", "Data guasta", "+5,00"},
                {"09/01/2024", "Luce", "-300,50"}});
    QTemporaryDir dir;
    m_services->printAnswer = true;
    m_services->printFile = dir.filePath(QStringLiteral("contavia%1.pdf"));
    runRegister(QString(), {"01", "Gennaio", "31", "Dicembre"}, [&](TfrmBilancio& r) {
        // recordAt maps rows back to record numbers. The third appended move has the earlier date
        // and comes first, while the unreadable second record appears nowhere.
        QCOMPARE(r.panLista->model()->recordAt(0), 3);
        QCOMPARE(r.panLista->model()->recordAt(1), 1);
        auto* print = r.findChild<QPushButton*>(QStringLiteral("btnStampa"));
        print->click();
        // Printing twice asks twice and produces two files with identical text.
        print->click();
    });
    const QList<TBoxCall> boxes = m_services->boxes;
    QCOMPARE(boxes.size(), 2);
    for (const TBoxCall& box : boxes) {
        QCOMPARE(int(box.kind), int(TBoxKind::Confirmation));
        QCOMPARE(box.text, QStringLiteral("Si vuole stampare la presente contavia?"));
    }
    QCOMPARE(m_services->printedFiles.size(), 2);
    QString texts[2];
    for (int i = 0; i < 2; ++i) {
        const QList<TPdfPage> pages = ReadPdf(m_services->printedFiles.at(i));
        QVERIFY(!pages.isEmpty());
        for (const TPdfPage& page : pages) {
            // Every printed page is landscape.
            QVERIFY(page.size.width() > page.size.height());
            texts[i] += page.text + QLatin1Char('\n');
        }
    }
    QCOMPARE(texts[0], texts[1]);
    // Title, rows in order, the five closing lines, the note, the footer.
    const QStringList expected = {
        "CONTAVIA E BILANCIO - Causale : - - -",
        "USCITA Luce",
        "ENTRATA Affitto",
        "- - - - - - - - - - - - - - - -",
        "INTERVALLO SELEZIONATO : Dal 01/01/2024 al 31/12/2024",
        "TOTALE ENTRATE : 1250,00 €",
        "TOTALE USCITE : -300,50 €",
        "BILANCIO ENTRATE E USCITE : 949,50 €",
        "Attenzione: 1 scheda dell'archivio non è leggibile",
        "Stampa eseguita in data 14/12/2026"};
    // The PDF's text layer may merge runs of blanks.
    const QString flat = texts[0].simplified();
    // Each expected piece must be found after the end of the previous match, which checks order as
    // well as presence.
    qsizetype from = 0;
    for (const QString& piece : expected) {
        const qsizetype at = flat.indexOf(piece, from);
        QVERIFY2(at >= 0, qPrintable(piece + QStringLiteral(" in ") + flat));
        from = at + piece.size();
    }
}

// A causale longer than its column is printed whole, wrapped within the
// column under the row's first line.
void TestBilancio::printedCausaleIsWhole()
{
    const QString causale = QStringLiteral("Fornitura materiale edile per allestimento impianto "
                                           "cantiere Via Padova");
    WriteMoves(m_services->folder + QStringLiteral("2024.eur"),
               {{"10/01/2024", causale, "-1500,00"}, {"11/01/2024", "Luce", "-30,00"}});
    QTemporaryDir dir;
    m_services->printAnswer = true;
    m_services->printFile = dir.filePath(QStringLiteral("contavia%1.pdf"));
    runRegister(QString(), {"01", "Gennaio", "31", "Dicembre"}, [&](TfrmBilancio& r) {
        // On screen the row keeps its line.
        QVERIFY(!r.panLista->model()->lineAt(0).contains(QStringLiteral("Padova")));
        r.findChild<QPushButton*>(QStringLiteral("btnStampa"))->click();
    });
    const QList<TPdfPage> pages = ReadPdf(m_services->printedFiles.value(0));
    QCOMPARE(pages.size(), 1);
    const QString missing = MissingInOrder(
        pages.first().text.simplified(),
        {"USCITA Fornitura materiale edile per Data: 10/01/2024 Da: " + kMovePayer,
         "Importo: -1500,00", "allestimento impianto cantiere Via", "Padova",
         "USCITA Luce Data: 11/01/2024", "- - - -"});
    // MissingInOrder returns the first piece not found in order, and an empty string when all are
    // present.
    QVERIFY2(missing.isEmpty(), qPrintable(missing + QStringLiteral(" in ") + pages.first().text));
}

void TestBilancio::printRefusals()
{
    writeFixture();
    m_services->printAnswer = true;
    QTemporaryDir dir;
    m_services->printFile = dir.filePath(QStringLiteral("x%1.pdf"));
    // Nothing in the interval: nothing to print.
    runRegister(QString(), {"01", "Dicembre", "31", "Dicembre"}, [&](TfrmBilancio& r) {
        r.findChild<QPushButton*>(QStringLiteral("btnStampa"))->click();
        QCOMPARE(m_services->boxes.size(), 1);
        QCOMPARE(int(m_services->lastBox().kind), int(TBoxKind::Warning));
        QCOMPARE(m_services->lastBox().text,
                 QStringLiteral("Operazione di stampa non applicabile: la contavia non contiene "
                                "nessun movimento in entrata o in uscita."));
    });
    // Answering No prints nothing.
    m_services->boxAnswers << false;
    runRegister(QString(), {"01", "Gennaio", "31", "Dicembre"}, [&](TfrmBilancio& r) {
        r.findChild<QPushButton*>(QStringLiteral("btnStampa"))->click();
    });
    QCOMPARE(int(m_services->lastBox().kind), int(TBoxKind::Confirmation));
    QCOMPARE(m_services->printDialogs, 0);
    QVERIFY(m_services->printedFiles.isEmpty());
}

// Escape held at the print dialog's "replace the file?" question answers the
// question; the print dialog closes only by its own Annulla, and the register
// stays open, proposing a file named after its interval.
void TestBilancio::escapeAtPrintQuestion()
{
    // The handler presses Escape at the replace-file question and records whether the print dialog
    // survived it. The register stays open with a result of 0, and the proposed file name holds
    // the interval's dates.
    InstallEscapeRule();  // as main() does
    writeFixture();
    bool printDialogOutlived = false;
    m_services->printHandler = EscapeAtPrintQuestion(&printDialogOutlived);
    runRegister(QString(), {"01", "Febbraio", "31", "Dicembre"}, [&](TfrmBilancio& r) {
        r.panLista->btnStampa->click();
        QCOMPARE(m_services->printDialogs, 1);
        QVERIFY(printDialogOutlived);
        QVERIFY(r.isVisible());
        QCOMPARE(r.result(), 0);
    });
    QCOMPARE(m_services->proposedFiles,
             QStringList{m_services->documents +
                         QStringLiteral("/Registro 01-02-2024 31-12-2024.pdf")});
    QVERIFY(m_menu->isVisible());
}

void TestBilancio::help()
{
    QString topic;
    runRegister(QString(), {"01", "Gennaio", "31", "Dicembre"}, [&](TfrmBilancio& r) {
        // Queued while the register is open, this handler catches the help dialog that the guide
        // image opens. It reads that dialog's title label and rejects it.
        m_services->dialogHandlers << [&](QDialog& d) {
            topic = d.findChild<QLabel*>(QStringLiteral("lblTitolo"))->text();
            return int(QDialog::Rejected);
        };
        QTest::mouseClick(r.imgGuida, Qt::LeftButton);
    });
    QCOMPARE(topic, kTopicBilancio);
}

QTEST_MAIN(TestBilancio)
#include "test_bilancio.moc"
