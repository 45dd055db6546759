/*
 * Checks the summary of due and overdue instalments, TfrmDaRinnovare, as the registry editor's
 * cmdScaduti button opens it, and checks its selection rule alone through InstalmentPick. Each
 * test gets fresh scripted services with a fixed clock and a shown editor, writes the archive into
 * the services' folder, then opens the summary modally. Each body closes the dialog itself, by
 * double click, close button or reject. What the summary did is then read back from the editor's
 * fields, the printed PDF and the message boxes the services record.
 */
#include "storage/cp1252.h"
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
    // Presses the editor's button and runs body on the modal summary that opens.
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
    // The fixed clock is the summary's today: due dates are counted from it, and the printout's
    // footer carries it.
    m_services->clock = QDateTime(QDate(2024, 6, 10), QTime(9, 0));
    // Parks the pointer far outside any window the test shows.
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
    QTest::addColumn<QString>("totale");
    QTest::addColumn<QString>("rata");
    const int take = int(TPick::TVerdict::Take);
    const int leave = int(TPick::TVerdict::Leave);
    const int unreadable = int(TPick::TVerdict::Unreadable);
    const QDate june10(2024, 6, 10);
    // A card with an instalment purchase.
    const auto instalment = [](const char* name, const char* scadenza, const char* preavviso,
                               const QDate& today, int verdict) {
        QTest::newRow(name) << scadenza << preavviso << today << verdict << "1200,00" << "100,00";
    };
    // A card is taken once today reaches the due date minus the notice days. Due on the 20th with
    // 10 days of notice, the window opens on the 10th; with 9 days it opens on the 11th.
    instalment("first day of the notice", "20/06/2024", "10", june10, take);
    instalment("one day before it", "20/06/2024", "9", june10, leave);
    instalment("due today, no notice", "10/06/2024", "0", june10, take);
    instalment("due tomorrow, no notice", "11/06/2024", "0", june10, leave);
    instalment("long overdue", "01/01/2020", "999", june10, take);
    // Two days back from 1 March in a leap year land on 28 February, so the card is taken; one day
    // back lands on the 29th, which is still ahead.
    instalment("notice back over a leap day", "01/03/2024", "2", QDate(2024, 2, 28), take);
    instalment("leap day not yet", "01/03/2024", "1", QDate(2024, 2, 28), leave);
    instalment("notice across the year", "05/01/2025", "9", QDate(2024, 12, 27), take);
    // A date without its year, or with a two-digit year, still reads and falls in the same window
    // as the full date.
    instalment("date without a year", "20/6", "10", june10, take);
    instalment("two-digit year", "20/06/24", "10", june10, take);
    // An empty notice is not read as zero: even a card overdue for years is unreadable with it.
    instalment("date that does not exist", "31/02/2024", "0", june10, unreadable);
    instalment("empty date", "", "0", june10, unreadable);
    instalment("notice not a number", "20/06/2024", "1a", june10, unreadable);
    instalment("empty notice", "01/01/2020", "", june10, unreadable);
    // A card whose two amounts are zero records no instalment purchase: it is
    // left out, due or not, readable or not.
    const auto noPurchase = [&](const char* name, const char* totale, const char* rata,
                                const char* scadenza, int verdict) {
        QTest::newRow(name) << scadenza << "0" << june10 << verdict << totale << rata;
    };
    // When both amounts are zero in any spelling, blanks included, the card is left before its
    // date is read, so a damaged date gives Leave rather than Unreadable.
    noPurchase("no purchase, due today", "0,00", "0,00", "10/06/2024", leave);
    noPurchase("no purchase, empty amounts", "", "  ", "10/06/2024", leave);
    noPurchase("no purchase, zero written otherwise", "0", "0,0000", "01/01/2020", leave);
    noPurchase("no purchase, damaged date", "0,00", "0,00", "31/02/2024", leave);
    // One nonzero amount is enough for a purchase, and an amount that cannot be read counts as
    // nonzero.
    noPurchase("total only", "1200,00", "0,00", "10/06/2024", take);
    noPurchase("instalment only", "0,00", "100,00", "10/06/2024", take);
    noPurchase("amount that cannot be read", "12,3,4", "0,00", "10/06/2024", take);
}

void TestDaRinnovare::instalmentRule()
{
    QFETCH(QString, scadenza);
    QFETCH(QString, preavviso);
    QFETCH(QDate, today);
    QFETCH(int, verdict);
    QFETCH(QString, totale);
    QFETCH(QString, rata);
    // The four fields go in as archive bytes, in the order date, notice, total, instalment.
    QCOMPARE(int(InstalmentPick({ToCp1252(scadenza), ToCp1252(preavviso), ToCp1252(totale),
                                 ToCp1252(rata)},
                                today)
                     .verdict),
             verdict);
}

void TestDaRinnovare::listsDueCardsAndSaysWhatItSkipped()
{
    m_services->printAnswer = true;
    m_services->printFile = m_services->folder + QStringLiteral("rate%1.pdf");
    // Only Zeta, inside its window, and delta, overdue with a total, are listed. Alfa's window
    // opens a day later, and Beta's date and Gamma's empty notice make the two unreadable cards.
    WriteRegistry(archive(),
                  {RegistryCard({{"Cognome", "Zeta"}, {"Scadenza", "20/06/2024"},
                                 {"Preavviso", "10"}, {"Recapito", "333 1234567"},
                                 {"Rata", "150,00"}, {"Acquisto", "Divano"}}),
                   RegistryCard({{"Cognome", "Alfa"}, {"Scadenza", "21/06/2024"},
                                 {"Preavviso", "10"}, {"Rata", "10,00"}}),
                   RegistryCard({{"Cognome", "Beta"}, {"Scadenza", "31/02/2024"},
                                 {"Rata", "10,00"}}),
                   RegistryCard({{"Cognome", "delta"}, {"Scadenza", "01/01/2020"},
                                 {"Totale", "500,00"}}),
                   RegistryCard({{"Cognome", "Gamma"}, {"Scadenza", "01/01/2020"},
                                 {"Preavviso", ""}, {"Rata", "10,00"}}),
                   // Ordinary cards without a purchase: neither listed nor unreadable.
                   RegistryCard({{"Cognome", "Omega"}, {"Scadenza", "10/06/2024"}}),
                   RegistryCard({{"Cognome", "Sigma"}, {"Scadenza", "31/02/2024"}})});
    withSummary([&](TfrmDaRinnovare& s) {
        QCOMPARE(s.windowTitle(), QStringLiteral(" Riepilogo rate in scadenza o scadute"));
        TListPanel* list = s.panLista;
        QCOMPARE(list->rowCount(), 2);
        // Rows sort by surname whatever the letter case, so delta precedes Zeta; cards given no
        // Nome still show Mario.
        QVERIFY(list->model()->lineAt(0).startsWith(QStringLiteral("delta Mario ")));
        // The name is padded to 30 characters (10 plus 20 blanks), and two blanks open each later
        // column.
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

        // Printing leaves the summary open; the double click on Zeta closes it and loads that
        // card.
        list->btnStampa->click();
        QVERIFY(s.isVisible());
        DoubleClickRow(list->lstRecords, 1);
        QVERIFY(!s.isVisible());
    });
    QCOMPARE(m_editor->lblPosizione->text(), QStringLiteral("1"));
    QCOMPARE(m_editor->txtCognome->text(), QStringLiteral("Zeta"));
    QCOMPARE(m_editor->txtAcquisto->text(), QStringLiteral("Divano"));

    // One landscape page holds the title, the rows in list order and the footer with the clock's
    // date, in that order.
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
    // With its window now starting a day later, the rewritten Zeta drops off and only delta stays.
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
    auto twin = [](const QString& nome, const QString& preavviso, const QString& email) {
        return RegistryCard({{"Cognome", "Bianchi"}, {"Nome", nome}, {"Scadenza", "20/06/2024"},
                             {"Preavviso", preavviso}, {"Email", email}, {"Rata", "10,00"}});
    };
    // Cards 1 and 3 are inside their notice windows, card 4 with no notice is not, and Verdi is
    // overdue. Each twin's surname and name run past 30 characters and agree on the first 30, so
    // rows 0 and 1 read alike.
    WriteRegistry(archive(), {twin("Giovanni Battista Alessandro", "10", "uno@esempio.it"),
                              RegistryCard({{"Cognome", "Verdi"}, {"Scadenza", "01/06/2024"},
                                            {"Rata", "10,00"}}),
                              twin("Giovanni Battista Alessio", "15", "tre@esempio.it"),
                              twin("Giovanni Battista Alessia", "0", "quattro@esempio.it")});
    for (const int row : {0, 1}) {
        withSummary([&](TfrmDaRinnovare& s) {
            TListPanel* list = s.panLista;
            QCOMPARE(list->rowCount(), 3);
            QCOMPARE(list->model()->lineAt(0), list->model()->lineAt(1));
            DoubleClickRow(list->lstRecords, row);
            QVERIFY(!s.isVisible());
        });
        // Row 1 must load card 3, not card 1 whose line matches first, nor card 4 which shares the
        // line; the email shows which card came in.
        QCOMPARE(m_editor->lblPosizione->text(), row == 0 ? QStringLiteral("1") : QStringLiteral("3"));
        QCOMPARE(m_editor->txtEmail->text(),
                 row == 0 ? QStringLiteral("uno@esempio.it") : QStringLiteral("tre@esempio.it"));
    }
    QVERIFY(m_services->boxes.isEmpty());
}

void TestDaRinnovare::emptyArchiveAndArchiveFailure()
{
    // With no archive written, the summary opens empty, with no unreadable notice and no box.
    withSummary([&](TfrmDaRinnovare& s) {
        QCOMPARE(s.panLista->rowCount(), 0);
        QVERIFY(!s.panLista->lblIlleggibili->isVisible());
        s.reject();
    });
    QVERIFY(m_services->boxes.isEmpty());
    // The archive file exists afterwards, though the test never wrote one.
    QVERIFY(QFile::exists(archive()));

    QVERIFY(QFile::remove(archive()));
    QVERIFY(QDir().mkpath(archive()));  // a folder stands where the archive should be
    withSummary([&](TfrmDaRinnovare& s) {
        QCOMPARE(s.panLista->rowCount(), 0);
        s.reject();
    });
    // An archive that cannot be opened gives exactly one plain box with the failure text, and the
    // summary still opens, empty.
    QCOMPARE(m_services->boxes.size(), 1);
    QCOMPARE(m_services->lastBox().kind, TBoxKind::Plain);
    QCOMPARE(m_services->lastBox().text, kArchiveFailure);
}

QTEST_MAIN(TestDaRinnovare)
#include "test_darinnovare.moc"
