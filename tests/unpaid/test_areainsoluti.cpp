/*
 * Walks from the launcher into the unpaid payments menu and back. Before each test, init creates
 * the services, writes a password file into their folder, starts TScreens and logs in with the
 * initial password, so the test begins on the launcher. roundTrip opens the menu by clicking its
 * image, checks its caption, text, years and focus, and opens help. It then leaves and reopens the
 * menu through the button, checking that a typed year is reset. visibleScreens lists the visible
 * top-level widgets, so each step can assert that exactly one screen shows.
 */
#include "storage/installation.h"
#include "scriptedservices.h"
#include "app/avvio.h"
#include "app/password.h"
#include "storage/passwordstore.h"
#include "app/screens.h"
#include "unpaid/menuinsoluti.h"

#include <QApplication>
#include <QtTest>

// The launcher's unpaid payments area: there and back.
class TestAreaInsoluti : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void roundTrip();

private:
    QList<QWidget*> visibleScreens() const;

    // Both are created in init and deleted in cleanup, so each test has its own services and
    // screens.
    TScriptedServices* m_services = nullptr;
    TScreens* m_screens = nullptr;
};

void TestAreaInsoluti::init()
{
    m_services = new TScriptedServices;
    QVERIFY(ProvidePasswordFile(m_services->folder));
    m_screens = new TScreens;
    m_screens->start();
    m_screens->password->txtPassword->setText(TInstallation::initialPassword());
    m_screens->password->cmdOK->click();
}

void TestAreaInsoluti::cleanup()
{
    // The screens are deleted before the services they were built with.
    delete m_screens;
    delete m_services;
}

QList<QWidget*> TestAreaInsoluti::visibleScreens() const
{
    QList<QWidget*> visible;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->isVisible())
            visible << w;
    }
    return visible;
}

void TestAreaInsoluti::roundTrip()
{
    TfrmMenuInsoluti* menu = m_screens->menuInsoluti;
    QCOMPARE(visibleScreens(), QList<QWidget*>{m_screens->avvio});
    QVERIFY(!m_screens->avvio->btnInsoluti->text().contains(QStringLiteral("non ancora")));

    QTest::mouseClick(m_screens->avvio->imgInsoluti, Qt::LeftButton);
    QCOMPARE(visibleScreens(), QList<QWidget*>{menu});
    QVERIFY(menu->isMaximized());
    QCOMPARE(menu->windowTitle(), QStringLiteral(" Contavia Entrate e Uscite - Pagamenti insoluti"));
    QCOMPARE(menu->lblInformazioni->text(),
             QStringLiteral("In questo ambiente è possibile visualizzare i riepiloghi dei "
                            "pagamenti insoluti sia in entrata che in uscita."));
    // Each of the three year fields starts on the year of the services' current date.
    for (QLineEdit* year : {menu->txtAnnoPreventivi, menu->txtAnnoNDC, menu->txtAnnoDDT})
        QCOMPARE(year->text(), QStringLiteral("2026"));
    QCOMPARE(menu->focusWidget(), static_cast<QWidget*>(menu->txtAnnoPreventivi));
    QVERIFY(menu->lblFile->isHidden());

    QString topic;
    // The help dialog is answered by a handler that reads its title label and rejects it.
    m_services->dialogHandlers << [&](QDialog& help) {
        topic = help.findChild<QLabel*>(QStringLiteral("lblTitolo"))->text();
        return int(QDialog::Rejected);
    };
    QTest::mouseClick(menu->imgGuida, Qt::LeftButton);
    QCOMPARE(topic, QStringLiteral("Pagamenti insoluti."));

    // Leaving after typing a year opens nothing; shown again, it proposes the year anew.
    menu->txtAnnoNDC->setText(QStringLiteral("2019"));
    QTest::mouseClick(menu->imgEsci, Qt::LeftButton);
    QCOMPARE(visibleScreens(), QList<QWidget*>{m_screens->avvio});
    // Leaving the menu did not create a file for the typed year.
    QVERIFY(!QFile::exists(m_services->folder + QStringLiteral("2019.eur")));
    m_screens->avvio->btnInsoluti->click();
    QCOMPARE(visibleScreens(), QList<QWidget*>{menu});
    QCOMPARE(menu->txtAnnoNDC->text(), QStringLiteral("2026"));
    menu->close();
    QCOMPARE(visibleScreens(), QList<QWidget*>{m_screens->avvio});
    // The round trip raised no message box and no quit.
    QVERIFY(m_services->boxes.isEmpty());
    QCOMPARE(m_services->quitCount, 0);
}

QTEST_MAIN(TestAreaInsoluti)
#include "test_areainsoluti.moc"
