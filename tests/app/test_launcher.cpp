/*
 * Drives the whole screen set from start-up. For each test, init creates fresh scripted services
 * with a password file and a started TScreens, and cleanup deletes both, the screens first. login
 * types the installation's initial password and confirms it, then requires the launcher to be the
 * only visible top-level window. The tests walk each area from the launcher and back, check that
 * the editors start on a new card and that the year input is validated, and check that the corner
 * commands open their dialogs or the web site. endingTheProgram checks that each of its three ways
 * of ending calls quit once.
 */
#include "causali/causali.h"
#include "ui/interface.h"
#include "movements/menumovimenti.h"
#include "movements/movimenti.h"
#include "registry/anagrafica.h"
#include "scriptedservices.h"
#include "app/avvio.h"
#include "app/cambiapassword.h"
#include "storage/installation.h"
#include "app/password.h"
#include "storage/passwordstore.h"
#include "app/screens.h"
#include "stats/menustats.h"

#include <QApplication>
#include <QDialog>
#include <QtTest>

// Start-up, the launcher and the paths between the main screens.
class TestLauncher : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void startsOnPasswordWithNoDialogInstances();
    void passwordLeadsToLauncherAndChangeScreenReturns();
    void movementsAreaRoundTrip();
    void registryAreaRoundTrip();
    void statisticsAreaRoundTrip();
    void yearSelection_data();
    void yearSelection();
    void causaliAreaRoundTrip();
    void cornerCommands();
    void endingTheProgram();

private:
    void login();
    void click(QWidget* widget) { QTest::mouseClick(widget, Qt::LeftButton); }
    QList<QWidget*> visibleScreens() const;

    TScriptedServices* m_services = nullptr;
    TScreens* m_screens = nullptr;
};

void TestLauncher::initTestCase()
{
    // Runs once before all the test functions, so every test sees the interface set up as it is at
    // program start.
    PrepareInterface();  // as main() does
}

void TestLauncher::init()
{
    // New services and screens are made for each test, so recorded calls, the folder and screen
    // state do not carry from one test to the next.
    m_services = new TScriptedServices;
    QVERIFY(ProvidePasswordFile(m_services->folder));
    m_screens = new TScreens;
    m_screens->start();
}

void TestLauncher::cleanup()
{
    delete m_screens;
    delete m_services;
}

// Collects the visible top-level widgets. The tests compare this with a one-element list, so any
// other open window fails the check.
QList<QWidget*> TestLauncher::visibleScreens() const
{
    QList<QWidget*> visible;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->isVisible())
            visible << w;
    }
    return visible;
}

void TestLauncher::login()
{
    m_screens->password->txtPassword->setText(TInstallation::initialPassword());
    m_screens->password->cmdOK->click();
    QCOMPARE(visibleScreens(), QList<QWidget*>{m_screens->avvio});
}

void TestLauncher::startsOnPasswordWithNoDialogInstances()
{
    // At start the password screen is the program's main window.
    QCOMPARE(m_screens->mainWindow(), static_cast<QWidget*>(m_screens->password));
    QCOMPARE(visibleScreens(), QList<QWidget*>{m_screens->password});
    // Dialogs are made for each use; none waits hidden from start-up.
    for (QWidget* w : QApplication::topLevelWidgets())
        QVERIFY2(!qobject_cast<QDialog*>(w), w->metaObject()->className());
    // No archive is opened at start-up.
    QCOMPARE(QDir(m_services->folder).entryList(QDir::Files), QStringList{"unins000.dll"});
    // Process-wide formats: decimal comma, no thousands separator.
    QCOMPARE(QLocale().toString(1234.5, 'f', 2), QStringLiteral("1234,50"));
    QCOMPARE(m_screens->avvio->windowTitle(), QStringLiteral(" Contavia Entrate e Uscite"));
}

void TestLauncher::passwordLeadsToLauncherAndChangeScreenReturns()
{
    m_screens->password->btnCambiaPassword->click();
    QCOMPARE(visibleScreens(), QList<QWidget*>{m_screens->cambiaPassword});
    m_screens->cambiaPassword->close();
    QCOMPARE(visibleScreens(), QList<QWidget*>{m_screens->password});
    // Returning from the change screen leaves the password field empty.
    QCOMPARE(m_screens->password->txtPassword->text(), QString());
    // Closing the change screen must not end the program.
    QCOMPARE(m_services->quitCount, 0);
    login();
}

void TestLauncher::movementsAreaRoundTrip()
{
    login();
    click(m_screens->avvio->imgMovimenti);
    QCOMPARE(visibleScreens(), QList<QWidget*>{m_screens->menuMovimenti});
    QVERIFY(m_screens->menuMovimenti->isMaximized());
    QCOMPARE(m_screens->menuMovimenti->txtAnnoPreventivi->text(), QStringLiteral("2026"));
    QCOMPARE(m_screens->menuMovimenti->lblMemory->text(), QStringLiteral("avvio"));

    // Leaving with the exit command after typing a year opens nothing.
    m_screens->menuMovimenti->txtAnnoPreventivi->setText(QStringLiteral("2019"));
    click(m_screens->menuMovimenti->imgEsci);
    QCOMPARE(visibleScreens(), QList<QWidget*>{m_screens->avvio});
    // Exiting after typing a year must not create an archive for that year.
    QVERIFY(!QFile::exists(m_services->folder + QStringLiteral("2019.eur")));

    // Shown again, it proposes the current year; "Apri" hands the year over.
    m_screens->avvio->btnMovimenti->click();
    QCOMPARE(m_screens->menuMovimenti->txtAnnoPreventivi->text(), QStringLiteral("2026"));
    m_screens->menuMovimenti->txtAnnoPreventivi->setText(QStringLiteral("2025"));
    m_screens->menuMovimenti->btnApriPreventivi->click();
    QCOMPARE(visibleScreens(), QList<QWidget*>{m_screens->movimenti});
    QCOMPARE(m_screens->movimenti->lblFile->text(), m_services->folder + QStringLiteral("2025.eur"));
    QCOMPARE(m_screens->movimenti->windowTitle(),
             QStringLiteral(" Contavia Entrate e Uscite - Registrazione movimenti anno 2025"));
    // Opening a year only names its file. The file does not exist until something is saved.
    QVERIFY(!QFile::exists(m_services->folder + QStringLiteral("2025.eur")));

    // The editor shows a new card each time it is shown.
    m_screens->movimenti->txtCausale->setText(QStringLiteral("non salvata"));
    m_screens->movimenti->lblPosizione->setText(QStringLiteral("3"));
    m_screens->movimenti->findChild<QToolButton*>(QStringLiteral("cmdEsci"))->click();
    // The editor's exit returns straight to the launcher, skipping the year menu.
    QCOMPARE(visibleScreens(), QList<QWidget*>{m_screens->avvio});  // not the year selection
    m_screens->avvio->btnMovimenti->click();
    m_screens->menuMovimenti->btnApriPreventivi->click();
    QCOMPARE(m_screens->movimenti->txtCausale->text(), QString());
    QCOMPARE(m_screens->movimenti->lblPosizione->text(), QString());
    m_screens->movimenti->close();
    QCOMPARE(visibleScreens(), QList<QWidget*>{m_screens->avvio});
    QVERIFY(m_services->boxes.isEmpty());
}

void TestLauncher::registryAreaRoundTrip()
{
    login();
    TfrmAnagrafica* editor = m_screens->anagrafica;
    click(m_screens->avvio->imgAnagrafica);
    QCOMPARE(visibleScreens(), QList<QWidget*>{editor});
    QVERIFY(editor->isMaximized());
    QCOMPARE(editor->windowTitle(),
             QStringLiteral(" Contavia Entrate e Uscite - Anagrafica Pagatori e Beneficiari"));

    // Each time it is shown it starts with a new card.
    editor->txtCognome->setText(QStringLiteral("non salvata"));
    editor->lblPosizione->setText(QStringLiteral("2"));
    editor->findChild<QToolButton*>(QStringLiteral("cmdEsci"))->click();
    QCOMPARE(visibleScreens(), QList<QWidget*>{m_screens->avvio});
    m_screens->avvio->btnAnagrafica->click();
    QCOMPARE(visibleScreens(), QList<QWidget*>{editor});
    QCOMPARE(editor->txtCognome->text(), QString());
    QCOMPARE(editor->lblPosizione->text(), QString());
    QCOMPARE(editor->txtScadenza->text(), QStringLiteral("14/12/2026"));

    // The shell registered the attachment dialog the editor asks for by name.
    m_services->dialogHandlers << [](QDialog& d) { return d.result(); };
    editor->findChild<QToolButton*>(QStringLiteral("cmdFile"))->click();
    QCOMPARE(m_services->dialogsShown, QStringList{"TfrmAllegaCartella"});

    editor->close();
    QCOMPARE(visibleScreens(), QList<QWidget*>{m_screens->avvio});
    QVERIFY(m_services->boxes.isEmpty());
    // Opening the attachment dialog and closing the editor wrote no registry file.
    QVERIFY(!QFile::exists(m_services->folder + QStringLiteral("Anagrafica.pro")));
}

void TestLauncher::statisticsAreaRoundTrip()
{
    login();
    QVERIFY(!m_screens->avvio->btnStatistiche->text().contains(QStringLiteral("non ancora")));
    click(m_screens->avvio->imgStatistiche);
    QCOMPARE(visibleScreens(), QList<QWidget*>{m_screens->menuStats});
    QVERIFY(m_screens->menuStats->isMaximized());
    m_screens->menuStats->close();
    QCOMPARE(visibleScreens(), QList<QWidget*>{m_screens->avvio});
    m_screens->avvio->btnStatistiche->click();
    QCOMPARE(visibleScreens(), QList<QWidget*>{m_screens->menuStats});
    click(m_screens->menuStats->imgEsci);
    QCOMPARE(visibleScreens(), QList<QWidget*>{m_screens->avvio});
    QVERIFY(m_services->boxes.isEmpty());
}

void TestLauncher::yearSelection_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("accepted");
    // Only the count of four digits matters, so "0000" is accepted like "1999", while three digits
    // or none are refused.
    QTest::newRow("three digits") << "203" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("0000") << "0000" << true;
    QTest::newRow("1999") << "1999" << true;
}

void TestLauncher::yearSelection()
{
    QFETCH(QString, typed);
    QFETCH(bool, accepted);
    login();
    m_screens->avvio->btnMovimenti->click();
    TfrmMenuMovimenti* menu = m_screens->menuMovimenti;
    menu->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(menu));
    // The year menu puts focus in the year input when it is shown.
    QVERIFY(menu->txtAnnoPreventivi->hasFocus());
    menu->txtAnnoPreventivi->selectAll();
    QTest::keyClicks(menu->txtAnnoPreventivi, typed);
    if (typed.isEmpty())
        menu->txtAnnoPreventivi->clear();
    // Return in the year input moves focus to the open button and shows its focus mark. It does
    // not open the year.
    QTest::keyClick(menu->txtAnnoPreventivi, Qt::Key_Return);
    QVERIFY(menu->btnApriPreventivi->hasFocus());
    auto* mark = menu->btnApriPreventivi->findChild<QWidget*>(QLatin1String(kFocusMarkName));
    QVERIFY(mark && mark->isVisible());
    // Enter on the focused "Apri" opens the year, as a click does.
    QTest::keyClick(menu->btnApriPreventivi, Qt::Key_Return);
    if (accepted) {
        QVERIFY(m_services->boxes.isEmpty());
        // An accepted year opens the editor on the typed year's file and records "movimenti" in
        // the menu.
        QCOMPARE(menu->lblMemory->text(), QStringLiteral("movimenti"));
        QCOMPARE(m_screens->movimenti->lblFile->text(), m_services->folder + typed + QStringLiteral(".eur"));
        QVERIFY(m_screens->movimenti->isVisible());
    } else {
        // A refused year shows a warning and leaves the menu open, with focus back in the year
        // input and no file given to the editor.
        QCOMPARE(m_services->lastBox().kind, TBoxKind::Warning);
        QCOMPARE(m_services->lastBox().text,
                 QStringLiteral("Attenzione: indicare l'anno solare utilizzando quattro cifre."));
        QVERIFY(menu->isVisible());
        QVERIFY(menu->txtAnnoPreventivi->hasFocus());
        QCOMPARE(m_screens->movimenti->lblFile->text(), QString());
    }
}

void TestLauncher::causaliAreaRoundTrip()
{
    login();
    TfrmCausali* causali = m_screens->causali;
    // The picture and the button both open the causali editor, and each opening must show a new
    // card.
    for (QWidget* area : QList<QWidget*>{m_screens->avvio->imgCausali, m_screens->avvio->btnCausali}) {
        click(area);
        QCOMPARE(visibleScreens(), QList<QWidget*>{causali});
        QVERIFY(causali->isMaximized());
        QCOMPARE(causali->windowTitle(), QStringLiteral(" Contavia Entrate e Uscite - Archivio causali"));
        // A new card each time it is shown.
        QCOMPARE(causali->txtCausale->text(), QString());
        QCOMPARE(causali->lblPosizione->text(), QString());
        causali->txtCausale->setText(QStringLiteral("non salvata"));
        causali->lblPosizione->setText(QStringLiteral("2"));
        causali->findChild<QToolButton*>(QStringLiteral("cmdEsci"))->click();
        QCOMPARE(visibleScreens(), QList<QWidget*>{m_screens->avvio});
    }
    click(m_screens->avvio->btnCausali);
    // Closing the window directly also returns to the launcher.
    causali->close();  // the window closed in any way
    QCOMPARE(visibleScreens(), QList<QWidget*>{m_screens->avvio});
    QVERIFY(m_services->boxes.isEmpty());
    QVERIFY(!QFile::exists(m_services->folder + QStringLiteral("Causali.pro")));
}

void TestLauncher::cornerCommands()
{
    login();
    QString helpTitle;
    // The handlers are consumed one per dialog in the order the dialogs open. The first reads the
    // help title, and the next two reject the info and credits dialogs.
    m_services->dialogHandlers << [&](QDialog& d) {
        helpTitle = d.findChild<QLabel*>(QStringLiteral("lblTitolo"))->text();
        return int(QDialog::Rejected);
    };
    m_services->dialogHandlers << [](QDialog&) { return int(QDialog::Rejected); };
    m_services->dialogHandlers << [](QDialog&) { return int(QDialog::Rejected); };
    click(m_screens->avvio->imgGuida);
    click(m_screens->avvio->imgInfo);
    click(m_screens->avvio->imgCrediti);
    // The three clicks open the help, info and credits dialogs, in that order.
    QCOMPARE(m_services->dialogsShown, QStringList({"TfrmGuida", "TfrmInfo", "TfrmSplash"}));
    QCOMPARE(helpTitle, QStringLiteral("Uno sguardo a Contavia Entrate e Uscite."));
    click(m_screens->avvio->icoSito);
    // The site command opens the installation's web site through the services rather than a
    // dialog.
    QCOMPARE(m_services->opened, QStringList{TInstallation::webSite()});
    // Dialogs are destroyed after use.
    QVERIFY(m_screens->avvio->findChildren<QDialog*>().isEmpty());
}

void TestLauncher::endingTheProgram()
{
    login();
    click(m_screens->avvio->imgEsci);
    QCOMPARE(m_services->quitCount, 1);

    // Clearing resets the quit count, so each of the three ways of ending must call quit once on
    // its own.
    m_services->clear();
    ShowScreen(m_screens->avvio, nullptr);
    m_screens->avvio->close();  // the window's own close ends the program too
    QCOMPARE(m_services->quitCount, 1);

    m_services->clear();
    ShowScreen(m_screens->password, nullptr);
    m_screens->password->cmdEsci->click();
    QCOMPARE(m_services->quitCount, 1);
}

QTEST_MAIN(TestLauncher)
#include "test_launcher.moc"
