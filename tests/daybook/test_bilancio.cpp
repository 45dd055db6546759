#include "core/recordfile.h"
#include "daybook/bilancio.h"
#include "daybook/menubilancio.h"
#include "scriptedservices.h"
#include "shell/avvio.h"
#include "shell/password.h"
#include "shell/passwordstore.h"
#include "shell/screens.h"

#include <QApplication>
#include <QComboBox>
#include <QtTest>

// The daybook register's two screens, driven through their widgets.
class TestBilancio : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void launcherRoundTrip();
    void yearTakesDigitsOnly();
    void dropDownsArePickedFromTheirLists();
    void enterChain();
    void refusals_data();
    void refusals();
    void requestOpensTheRegister();
    void inaccessibleArchive();

private:
    void showMenu();
    void pick(QComboBox* box, const QString& item);
    void fillInterval(const QString& startDay, const QString& startMonth, const QString& endDay,
                      const QString& endMonth);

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
    delete m_screens;
    delete m_services;
}

void TestBilancio::showMenu()
{
    ShowScreen(m_screens->avvio, m_screens->password);
    QTest::mouseClick(m_screens->avvio->imgBilancio, Qt::LeftButton);
    QVERIFY(m_menu->isVisible());
    m_menu->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_menu));
}

void TestBilancio::pick(QComboBox* box, const QString& item)
{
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
    for (QComboBox* box : {m_menu->txtGiornoInizio, m_menu->txtMeseInizio, m_menu->txtGiornoFine,
                           m_menu->txtMeseFine}) {
        QCOMPARE(box->currentIndex(), -1);
        QCOMPARE(box->currentText(), QString());
    }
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
    QTest::keyClicks(m_menu->txtAnno, QStringLiteral("2a0/2.4"));
    QCOMPARE(m_menu->txtAnno->text(), QStringLiteral("2024"));
    QCOMPARE(m_menu->lblAnnoInizio->text(), QStringLiteral("2024"));
    QCOMPARE(m_menu->lblAnnoFine->text(), QStringLiteral("2024"));
    m_menu->txtAnno->clear();
    m_menu->txtAnno->insert(QStringLiteral("../"));
    QCOMPARE(m_menu->txtAnno->text(), QString());
    m_menu->txtAnno->insert(QStringLiteral("20245"));
    QCOMPARE(m_menu->txtAnno->text(), QStringLiteral("2024"));
}

void TestBilancio::dropDownsArePickedFromTheirLists()
{
    showMenu();
    QComboBox* day = m_menu->txtGiornoInizio;
    QComboBox* month = m_menu->txtMeseInizio;
    QCOMPARE(day->count(), 31);
    QCOMPARE(day->itemText(0), QStringLiteral("01"));
    QCOMPARE(day->itemText(30), QStringLiteral("31"));
    QCOMPARE(month->count(), 12);
    QCOMPARE(month->itemText(8), QStringLiteral("Settembre"));

    // Typing brings nothing in.
    day->setFocus();
    QTest::keyClicks(day, QStringLiteral("12"));
    QTest::keyClick(day, Qt::Key_Backspace);
    QCOMPARE(day->currentText(), QString());
    pick(day, QStringLiteral("15"));
    QTest::keyClicks(day, QStringLiteral("x"));
    QTest::keyClick(day, Qt::Key_Delete);
    QCOMPARE(day->currentText(), QStringLiteral("15"));
    // The list itself can be walked from the keyboard.
    QTest::keyClick(day, Qt::Key_Down);
    QCOMPARE(day->currentText(), QStringLiteral("16"));

    // A text that is not an item does not survive leaving the field.
    day->setEditText(QStringLiteral("32"));
    month->setFocus();
    QCOMPARE(day->currentText(), QString());
    month->setEditText(QStringLiteral(" marzo "));
    day->setFocus();
    QCOMPARE(month->currentText(), QStringLiteral(" marzo "));
    month->setFocus();
    month->setEditText(QStringLiteral("Marz"));
    day->setFocus();
    QCOMPARE(month->currentText(), QString());
}

void TestBilancio::enterChain()
{
    showMenu();
    const QList<QWidget*> chain = {m_menu->txtAnno,        m_menu->txtTipologia,
                                   m_menu->txtGiornoInizio, m_menu->txtMeseInizio,
                                   m_menu->txtGiornoFine,   m_menu->txtMeseFine,
                                   m_menu->btnVisualizza};
    chain.first()->setFocus();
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
    QTest::mousePress(m_menu->btnVisualizza, Qt::LeftButton);
    QVERIFY(m_menu->lblAttendere->isVisible());
    QTest::mouseRelease(m_menu->btnVisualizza, Qt::LeftButton);
    QCOMPARE(m_services->boxes.size(), 1);
    QCOMPARE(int(m_services->lastBox().kind), box);
    QCOMPARE(m_services->lastBox().text, message);
    QCOMPARE(QApplication::focusWidget()->objectName(), focus);
    QVERIFY(!m_menu->lblAttendere->isVisible());
    QVERIFY(m_services->dialogsShown.isEmpty());
    QCOMPARE(QDir(m_services->folder).entryList({"*.eur"}, QDir::Files), QStringList());
}

void TestBilancio::requestOpensTheRegister()
{
    showMenu();
    m_menu->txtAnno->setText(QStringLiteral("2024"));
    m_menu->txtTipologia->setText(QStringLiteral(" affitto"));
    fillInterval("01", "Marzo", "31", "Marzo");
    bool wasWaiting = false;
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

QTEST_MAIN(TestBilancio)
#include "test_bilancio.moc"
