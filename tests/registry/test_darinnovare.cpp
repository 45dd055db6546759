#include "pdftext.h"
#include "registry/anagrafica.h"
#include "registry/darinnovare.h"
#include "registryfixture.h"
#include "scriptedservices.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QtTest>

// The instalments due or overdue, opened from the registry editor.
class TestDaRinnovare : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void instalmentRule_data();
    void instalmentRule();
    void listsDueCardsAndSaysWhatItSkipped();
    void doubleClickLoadsThatVeryCard();
    void emptyArchiveAndArchiveFailure();

private:
    QString archive() const { return m_services->folder + QStringLiteral("Anagrafica.pro"); }
    void withSummary(const std::function<void(TfrmDaRinnovare&)>& body)
    {
        RunModal<TfrmDaRinnovare>(*m_services,
                                  m_editor->findChild<QToolButton*>(QStringLiteral("cmdScaduti")),
                                  body);
    }

    TScriptedServices* m_services = nullptr;
    TfrmAnagrafica* m_editor = nullptr;
};

void TestDaRinnovare::init()
{
    m_services = new TScriptedServices;
    m_services->clock = QDateTime(QDate(2024, 6, 10), QTime(9, 0));
    QCursor::setPos(QPoint(5000, 5000));
    m_editor = new TfrmAnagrafica;
    m_editor->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_editor));
}

void TestDaRinnovare::cleanup()
{
    delete m_editor;
    delete m_services;
}

void TestDaRinnovare::instalmentRule_data()
{
    QTest::addColumn<QString>("scadenza");
    QTest::addColumn<QString>("preavviso");
    QTest::addColumn<QDate>("today");
    QTest::addColumn<int>("verdict");
    const int take = int(TPick::TVerdict::Take);
    const int leave = int(TPick::TVerdict::Leave);
    const int unreadable = int(TPick::TVerdict::Unreadable);
    const QDate june10(2024, 6, 10);
    QTest::newRow("first day of the notice") << "20/06/2024" << "10" << june10 << take;
    QTest::newRow("one day before it") << "20/06/2024" << "9" << june10 << leave;
    QTest::newRow("due today, no notice") << "10/06/2024" << "0" << june10 << take;
    QTest::newRow("due tomorrow, no notice") << "11/06/2024" << "0" << june10 << leave;
    QTest::newRow("long overdue") << "01/01/2020" << "999" << june10 << take;
    QTest::newRow("notice back over a leap day") << "01/03/2024" << "2" << QDate(2024, 2, 28) << take;
    QTest::newRow("leap day not yet") << "01/03/2024" << "1" << QDate(2024, 2, 28) << leave;
    QTest::newRow("notice across the year") << "05/01/2025" << "9" << QDate(2024, 12, 27) << take;
    QTest::newRow("date without a year") << "20/6" << "10" << june10 << take;
    QTest::newRow("two-digit year") << "20/06/24" << "10" << june10 << take;
    QTest::newRow("date that does not exist") << "31/02/2024" << "0" << june10 << unreadable;
    QTest::newRow("empty date") << "" << "0" << june10 << unreadable;
    QTest::newRow("notice not a number") << "20/06/2024" << "1a" << june10 << unreadable;
    QTest::newRow("empty notice") << "01/01/2020" << "" << june10 << unreadable;
}

void TestDaRinnovare::instalmentRule()
{
    QFETCH(QString, scadenza);
    QFETCH(QString, preavviso);
    QFETCH(QDate, today);
    QFETCH(int, verdict);
    QCOMPARE(int(InstalmentPick({scadenza, preavviso}, today).verdict), verdict);
}

void TestDaRinnovare::listsDueCardsAndSaysWhatItSkipped()
{
    m_services->printAnswer = true;
    m_services->printFile = m_services->folder + QStringLiteral("rate%1.pdf");
    WriteRegistry(archive(),
                  {RegistryCard({{"Cognome", "Zeta"}, {"Scadenza", "20/06/2024"},
                                 {"Preavviso", "10"}, {"Recapito", "333 1234567"},
                                 {"Rata", "150,00"}, {"Acquisto", "Divano"}}),
                   RegistryCard({{"Cognome", "Alfa"}, {"Scadenza", "21/06/2024"},
                                 {"Preavviso", "10"}}),
                   RegistryCard({{"Cognome", "Beta"}, {"Scadenza", "31/02/2024"}}),
                   RegistryCard({{"Cognome", "delta"}, {"Scadenza", "01/01/2020"}}),
                   RegistryCard({{"Cognome", "Gamma"}, {"Scadenza", "01/01/2020"},
                                 {"Preavviso", ""}})});
    withSummary([&](TfrmDaRinnovare& s) {
        QCOMPARE(s.windowTitle(), QStringLiteral(" Riepilogo rate in scadenza o scadute"));
        TListPanel* list = s.panLista;
        QCOMPARE(list->rowCount(), 2);
        QVERIFY(list->model()->lineAt(0).startsWith(QStringLiteral("delta Mario ")));
        QCOMPARE(list->model()->lineAt(1),
                 QStringLiteral("Zeta Mario") + QString(20, u' ') +
                     QStringLiteral("  Tel. 333 1234567   Scad. 20/06/2024  Rata: € 150,00") +
                     QString(9, u' ') + QStringLiteral("  Acquisto: Divano"));
        QVERIFY(list->lblIlleggibili->isVisible());
        QCOMPARE(list->lblIlleggibili->text(),
                 QStringLiteral("Attenzione: 2 schede dell'archivio non sono leggibili e non "
                                "compaiono nell'elenco."));
        QCOMPARE(s.focusWidget(), list->txtTrova);
        QVERIFY(m_services->boxes.isEmpty());

        list->btnStampa->click();
        QVERIFY(s.isVisible());
        DoubleClickRow(list->lstRecords, 1);
        QVERIFY(!s.isVisible());
    });
    QCOMPARE(m_editor->lblPosizione->text(), QStringLiteral("1"));
    QCOMPARE(m_editor->txtCognome->text(), QStringLiteral("Zeta"));
    QCOMPARE(m_editor->txtAcquisto->text(), QStringLiteral("Divano"));

    const QList<TPdfPage> pages = ReadPdf(m_services->printedFiles.value(0));
    QCOMPARE(pages.size(), 1);
    QVERIFY(pages.first().size.width() > pages.first().size.height());
    const QString text = pages.first().text;
    const qsizetype title = text.indexOf(QStringLiteral("Riepilogo rate in scadenza o scadute"));
    const qsizetype delta = text.indexOf(QStringLiteral("delta Mario"));
    const qsizetype zeta = text.indexOf(QStringLiteral("Zeta Mario"));
    const qsizetype footer = text.indexOf(QStringLiteral("Stampa eseguita in data 10/06/2024"));
    QVERIFY(title >= 0 && title < delta && delta < zeta && zeta < footer);

    // A later due date saved on the card takes it off the list.
    m_editor->txtScadenza->setText(QStringLiteral("21/06/2024"));
    m_editor->findChild<QToolButton*>(QStringLiteral("cmdSalva"))->click();
    QCOMPARE(m_services->lastBox().text, kSaveRewritten);
    withSummary([&](TfrmDaRinnovare& s) {
        QCOMPARE(s.panLista->rowCount(), 1);
        QVERIFY(s.panLista->model()->lineAt(0).startsWith(QStringLiteral("delta ")));
        s.panLista->btnChiudi->click();
    });
}

// Two due cards give the same line (their names differ beyond the 30
// characters shown); a third with that line, not yet due, lies later.
void TestDaRinnovare::doubleClickLoadsThatVeryCard()
{
    auto twin = [](const QString& nome, const QString& preavviso, const QString& telCasa) {
        return RegistryCard({{"Cognome", "Bianchi"}, {"Nome", nome}, {"Scadenza", "20/06/2024"},
                             {"Preavviso", preavviso}, {"TelCasa", telCasa}});
    };
    WriteRegistry(archive(), {twin("Giovanni Battista Alessandro", "10", "011 1"),
                              RegistryCard({{"Cognome", "Verdi"}, {"Scadenza", "01/06/2024"}}),
                              twin("Giovanni Battista Alessio", "15", "011 3"),
                              twin("Giovanni Battista Alessia", "0", "011 4")});
    for (const int row : {0, 1}) {
        withSummary([&](TfrmDaRinnovare& s) {
            TListPanel* list = s.panLista;
            QCOMPARE(list->rowCount(), 3);
            QCOMPARE(list->model()->lineAt(0), list->model()->lineAt(1));
            DoubleClickRow(list->lstRecords, row);
            QVERIFY(!s.isVisible());
        });
        QCOMPARE(m_editor->lblPosizione->text(), row == 0 ? QStringLiteral("1") : QStringLiteral("3"));
        QCOMPARE(m_editor->txtTelCasa->text(), row == 0 ? QStringLiteral("011 1") : QStringLiteral("011 3"));
    }
    QVERIFY(m_services->boxes.isEmpty());
}

void TestDaRinnovare::emptyArchiveAndArchiveFailure()
{
    withSummary([&](TfrmDaRinnovare& s) {
        QCOMPARE(s.panLista->rowCount(), 0);
        QVERIFY(!s.panLista->lblIlleggibili->isVisible());
        s.reject();
    });
    QVERIFY(m_services->boxes.isEmpty());
    QVERIFY(QFile::exists(archive()));

    QVERIFY(QFile::remove(archive()));
    QVERIFY(QDir().mkpath(archive()));  // a folder stands where the archive should be
    withSummary([&](TfrmDaRinnovare& s) {
        QCOMPARE(s.panLista->rowCount(), 0);
        s.reject();
    });
    QCOMPARE(m_services->boxes.size(), 1);
    QCOMPARE(m_services->lastBox().kind, TBoxKind::Plain);
    QCOMPARE(m_services->lastBox().text, kArchiveFailure);
}

QTEST_MAIN(TestDaRinnovare)
#include "test_darinnovare.moc"
