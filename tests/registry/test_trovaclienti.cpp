/*
 * Exercises the registry search, TfrmTrovaClienti, in the clienti mode the editor's cmdTrova
 * button opens. It starts on a criteria panel; after Cerca it shows a list panel whose rows carry
 * the record number of their card. Each test writes an archive, opens the search modally and
 * drives it; a double click on a row loads that card into the editor and closes the search. The
 * tests cover the matching rules, the fixed-width line, loading by record number where lines
 * coincide, damaged and missing archives, printing and the phone column.
 */
#include "storage/recordfile.h"
#include "listchecks.h"
#include "registry/anagrafica.h"
#include "registry/trovaclienti.h"
#include "registryfixture.h"
#include "scriptedservices.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QtTest>

// The registry search opened from the registry editor ("clienti").
class TestTrovaClienti : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void opensOnTheCriteriaAndListsEveryCard();
    void criteria_data();
    void criteria();
    void doubleClickLoadsThatVeryCard();
    void damagedArchiveStillSearches();
    void archiveFailureKeepsTheCriteriaPanel();
    void printsTheList();
    void telShowsTheFirstPhoneThere_data();
    void telShowsTheFirstPhoneThere();

private:
    QString archive() const { return m_services->folder + QStringLiteral("Anagrafica.pro"); }
    void withSearch(const std::function<void(TfrmTrovaClienti&)>& body)
    {
        RunModal<TfrmTrovaClienti>(*m_services,
                                   m_editor->findChild<QToolButton*>(QStringLiteral("cmdTrova")),
                                   body);
    }
    void writeSample();

    TScriptedServices* m_services = nullptr;
    TfrmAnagrafica* m_editor = nullptr;
};

namespace {

// The record number behind each row, in row order.
QList<int> records(TListPanel* panel)
{
    QList<int> numbers;
    for (int i = 0; i < panel->rowCount(); ++i)
        numbers << panel->model()->recordAt(i);
    return numbers;
}

} // namespace

void TestTrovaClienti::init()
{
    m_services = new TScriptedServices;
    QCursor::setPos(QPoint(5000, 5000));
    m_editor = new TfrmAnagrafica;
    m_editor->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_editor));
}

void TestTrovaClienti::cleanup()
{
    delete m_editor;
    delete m_services;
}

void TestTrovaClienti::writeSample()
{
    // Built so that criteria pick different cards: De Rossi and Rossini also contain ross, the
    // zones differ in letter case, and Verdi's note holds rossi.
    WriteRegistry(archive(),
                  {RegistryCard({{"Cognome", "Rossi"}, {"Nome", "Mario"}, {"Zona", "Milano nord"},
                                 {"Categoria", "Clienti"}, {"Note", "cliente rossi"}}),
                   RegistryCard({{"Cognome", "De Rossi"}, {"Nome", "Luigi"}, {"Zona", "Roma"}}),
                   RegistryCard({{"Cognome", "Rossini"}, {"Nome", "Anna"}, {"Zona", "MILANO"}}),
                   RegistryCard({{"Cognome", "Verdi"}, {"Nome", "Giuseppe"}, {"Zona", "Milano"},
                                 {"Note", "rossi da chiamare"}})});
}

void TestTrovaClienti::opensOnTheCriteriaAndListsEveryCard()
{
    WriteRegistry(archive(),
                  {RegistryCard({{"Cognome", "beta"}}),
                   RegistryCard({{"Cognome", "Alfa"}, {"CodFisc", "RSSMRA80A01H501U"},
                                 {"Zona", "Milano nord"}, {"Recapito", "333 1234567"},
                                 {"Note", "Cliente dal 2019, più volte"}}),
                   RegistryCard({{"Cognome", "alfa2"}})});
    withSearch([&](TfrmTrovaClienti& s) {
        QCOMPARE(s.windowTitle(), QStringLiteral(" Trova Pagatori e Beneficiari in archivio"));
        QCOMPARE(s.lblMemory->text(), QStringLiteral("clienti"));
        // lblConta counts the criteria in use: none yet, and still none after this empty search.
        QCOMPARE(s.lblConta->text(), QStringLiteral("0"));
        QVERIFY(s.panAvvio->isVisible());
        QVERIFY(!s.panContainer->isVisible());
        QCOMPARE(s.focusWidget(), s.txtCognome);
        // The count label reads elenco before a search and riepilogo after one.
        QCOMPARE(s.panContainer->lblTrovate->text(),
                 QStringLiteral("Il presente elenco contiene 0 schede."));

        // Enter walks the ten criteria in their order (in the last one it searches).
        const QList<QLineEdit*> chain{s.txtCognome, s.txtNome,     s.txtCodice,   s.txtCategoria,
                                      s.txtCodFisc, s.txtIva,      s.txtZona,     s.txtProdotti,
                                      s.txtAcquisto, s.txtNote};
        for (qsizetype i = 0; i + 1 < chain.size(); ++i) {
            QTest::keyClick(chain.at(i), Qt::Key_Return);
            QCOMPARE(s.focusWidget(), chain.at(i + 1));
            // Each criterion's marker is named after it with eff in place of txt, so effNome goes
            // with txtNome; the marker shows once focus reaches its edit.
            QVERIFY(s.findChild<QWidget*>(QStringLiteral("eff") + chain.at(i + 1)->objectName().mid(3))
                        ->isVisible());
        }

        // The wait label is up between press and release; the search runs on release.
        QTest::mousePress(s.panAvvio->btnCerca, Qt::LeftButton);
        QVERIFY(s.panAvvio->lblAttendere->isVisible());
        QTest::mouseRelease(s.panAvvio->btnCerca, Qt::LeftButton);
        QVERIFY(!s.panAvvio->isVisible());
        QVERIFY(s.panContainer->isVisible());
        QCOMPARE(s.focusWidget(), s.panContainer->txtTrova);

        TListPanel* list = s.panContainer;
        QCOMPARE(list->rowCount(), 3);
        // The name column is 28 characters (Alfa Mario plus 18 blanks); two blanks open each
        // labelled column, and the phone is padded to 14.
        QCOMPARE(list->model()->lineAt(0),
                 QStringLiteral("Alfa Mario") + QString(18, u' ') +
                     QStringLiteral("  C.F. RSSMRA80A01H501U  Zona: Milano nord") +
                     QString(13, u' ') + QStringLiteral("  Tel. 333 1234567   ") +
                     QStringLiteral("  Note: Cliente dal 2019, più volte"));
        QVERIFY(list->model()->lineAt(1).startsWith(QStringLiteral("alfa2 Mario ")));
        QVERIFY(list->model()->lineAt(2).startsWith(QStringLiteral("beta Mario ")));
        // Rows sort by surname whatever the letter case, as Alfa, alfa2, beta, which gives records
        // 2, 3, 1.
        QCOMPARE(records(list), (QList<int>{2, 3, 1}));
        QCOMPARE(list->lblTrovate->text(), QStringLiteral("Il presente riepilogo contiene 3 schede."));
        QCOMPARE(s.lblConta->text(), QStringLiteral("0"));
        list->btnChiudi->click();
        QVERIFY(!s.isVisible());
        QVERIFY(!s.panAvvio->lblAttendere->isVisible());
    });
    // Closing without a pick loads nothing.
    QCOMPARE(m_editor->lblPosizione->text(), QString());
    QVERIFY(m_services->boxes.isEmpty());
}

void TestTrovaClienti::criteria_data()
{
    QTest::addColumn<QStringList>("typed");  // edit=text
    QTest::addColumn<QList<int>>("found");   // record numbers in list order
    QTest::addColumn<int>("active");
    // Criteria are case-blind substrings that must all hold. ross with mil keeps Rossi and Rossini
    // and drops De Rossi, in Roma, and Verdi, whose zone fits but whose surname does not; active
    // counts the two criteria.
    QTest::newRow("surname and zone") << QStringList{"txtCognome=ross", "txtZona=mil"}
                                      << QList<int>{1, 3} << 2;
    // Blanks typed around a criterion count. ' rossi' needs a blank before the word, found only in
    // De Rossi; 'rossi ' needs one after it, which Verdi's note has and the note ending in rossi
    // lacks.
    QTest::newRow("leading blank finds De Rossi only") << QStringList{"txtCognome= rossi"}
                                                       << QList<int>{2} << 1;
    QTest::newRow("trailing blank needs a blank after the word")
        << QStringList{"txtNote=rossi "} << QList<int>{4} << 1;
    // A criterion of blanks alone is ignored and not counted; ROSS then lists De Rossi, Rossi and
    // Rossini.
    QTest::newRow("blanks only play no part")
        << QStringList{"txtNome=   ", "txtCognome=ROSS"} << QList<int>{2, 1, 3} << 1;
    QTest::newRow("any letter case") << QStringList{"txtCategoria=CLIENTI"} << QList<int>{1} << 1;
    // When nothing matches, the list panel still shows, with 0 in its count label.
    QTest::newRow("nothing found") << QStringList{"txtCodice=zzz"} << QList<int>{} << 1;
}

void TestTrovaClienti::criteria()
{
    QFETCH(QStringList, typed);
    QFETCH(QList<int>, found);
    QFETCH(int, active);
    writeSample();
    withSearch([&](TfrmTrovaClienti& s) {
        for (const QString& pair : typed) {
            // The edit is named by the text before the first '=', and its text is everything after
            // it.
            auto* edit = s.findChild<QLineEdit*>(pair.section(u'=', 0, 0));
            QVERIFY(edit);
            edit->setText(pair.section(u'=', 1));
        }
        s.panAvvio->btnCerca->click();
        QVERIFY(s.panContainer->isVisible());
        QCOMPARE(records(s.panContainer), found);
        QCOMPARE(s.lblConta->text(), QString::number(active));
        QCOMPARE(s.panContainer->lblTrovate->text(),
                 QStringLiteral("Il presente riepilogo contiene %1 schede.").arg(found.size()));
        s.reject();
    });
}

// Two cards give the same line (their names differ beyond the 28 characters
// shown); a third card with that line lies later in the archive but does
// not meet the criterion. Each double click loads the very card of its line.
void TestTrovaClienti::doubleClickLoadsThatVeryCard()
{
    auto twin = [](const QString& nome, const QString& categoria, const QString& telCasa) {
        // Fields the list does not show check that loading copies the whole card: province, a
        // four-decimal rata, notice, and an attached file with its description.
        return RegistryCard({{"Cognome", "Bianchi"}, {"Nome", nome}, {"Zona", "Torino"},
                             {"Categoria", categoria}, {"TelCasa", telCasa},
                             {"Recapito", "011 0"},
                             {"ProvNasc", "TO"}, {"Rata", "12,3456"}, {"Preavviso", "15"},
                             {"File02", "/doc/" + telCasa + ".pdf"}, {"Desc02", "contratto"}});
    };
    // The twins at records 2 and 3 are Fornitori and match forn; the one at 4 does not. Bianchi
    // plus the first 20 characters of the name fills the 28-character column, the same for all
    // three.
    WriteRegistry(archive(), {RegistryCard({{"Cognome", "Verdi"}}),
                              twin("Giovanni Battista Alessandro", "Fornitori", "011 1"),
                              twin("Giovanni Battista Alberto", "Fornitori", "011 2"),
                              twin("Giovanni Battista Aldo", "Clienti", "011 3")});
    for (const int row : {0, 1}) {
        withSearch([&](TfrmTrovaClienti& s) {
            s.txtCategoria->setText(QStringLiteral("forn"));
            s.panAvvio->btnCerca->click();
            TListPanel* list = s.panContainer;
            QCOMPARE(list->rowCount(), 2);
            QCOMPARE(list->model()->lineAt(0), list->model()->lineAt(1));
            QVERIFY(list->model()->lineAt(0).startsWith(QStringLiteral("Bianchi Giovanni Battista Al  ")));
            DoubleClickRow(list->lstRecords, row);
            QVERIFY(!s.isVisible());
            QCOMPARE(s.result(), int(QDialog::Accepted));
        });
        // Row r loads record r + 2, told apart by its own home phone and name.
        QCOMPARE(m_editor->lblPosizione->text(), QString::number(row + 2));
        QCOMPARE(m_editor->txtTelCasa->text(), QStringLiteral("011 %1").arg(row + 1));
        QCOMPARE(m_editor->txtNome->text(), row == 0 ? QStringLiteral("Giovanni Battista Alessandro")
                                                     : QStringLiteral("Giovanni Battista Alberto"));
        QCOMPARE(m_editor->txtProvNasc->currentText(), QStringLiteral("TO"));
        QCOMPARE(m_editor->txtRata->text(), QStringLiteral("12,3456"));
        QCOMPARE(m_editor->txtPreavviso->text(), QStringLiteral("15"));
        QCOMPARE(m_editor->lblFile02->text(), QStringLiteral("/doc/011 %1.pdf").arg(row + 1));
        QCOMPARE(m_editor->lblDesc02->text(), QStringLiteral("contratto"));
        QCOMPARE(m_editor->txtCognome->text(), QStringLiteral("Bianchi"));
    }
    QVERIFY(m_services->boxes.isEmpty());
    QVERIFY(m_services->questions.isEmpty());  // a loaded card is an unchanged one

    // The loaded card is card 3: the next save rewrites it.
    m_editor->txtNote->setText(QStringLiteral("aggiornata"));
    m_editor->findChild<QToolButton*>(QStringLiteral("cmdSalva"))->click();
    QCOMPARE(m_services->lastBox().text, kSaveRewritten);
    // The rewrite keeps the file at four records, and record 3 holds the new note.
    QCOMPARE(QFileInfo(archive()).size(), 4 * kRegistryLayout.size());
    QCOMPARE(ReadOneRecord(archive(), kRegistryLayout, 3).get(QStringLiteral("Note")),
             QStringLiteral("aggiornata"));

    // A double click where there is no line closes the search and loads nothing.
    m_editor->findChild<QToolButton*>(QStringLiteral("cmdNuovo"))->click();
    withSearch([&](TfrmTrovaClienti& s) {
        s.txtCognome->setText(QStringLiteral("Verdi"));
        s.panAvvio->btnCerca->click();
        QTableView* view = s.panContainer->lstRecords;
        // A point near the bottom of the viewport, below the single row; indexAt confirms no row
        // is there.
        const QPoint below(10, view->viewport()->height() - 5);
        QVERIFY(!view->indexAt(below).isValid());
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, below);
        QVERIFY(!s.isVisible());
    });
    // cmdNuovo cleared the editor, and the double click on empty space leaves it cleared.
    QCOMPARE(m_editor->lblPosizione->text(), QString());
    QCOMPARE(m_editor->txtCognome->text(), QString());
}

void TestTrovaClienti::damagedArchiveStillSearches()
{
    // Card 2 holds length bytes larger than their fields; the file ends with
    // a card cut short.
    TRecord damaged = RegistryCard({{"Cognome", "Guasta"}, {"Zona", "Asti"}});
    damaged.bytes()[0] = char(0xFF);  // Cognome, width 50
    // Guasta fills bytes 1 to 6 and x fills 7 to 50, so the length, capped at the field width,
    // reads 50 characters: Guasta and 44 x.
    for (int i = 7; i <= 50; ++i)
        damaged.bytes()[i] = 'x';
    // The position of the Zona field's first byte, its length byte, comes from the shared layout.
    const int zona = kRegistryLayout.offset(kRegistryLayout.indexOf(QStringLiteral("Zona")));
    damaged.bytes()[zona] = char(0xC8);  // Zona, width 50: its 50 bytes are read
    // After the two cards come the first 1000 bytes of a third, short of a whole record.
    WriteRegistry(archive(), {RegistryCard({{"Cognome", "Intatta"}}), damaged},
                  RegistryCard({{"Cognome", "Tronca"}}).bytes().left(1000));

    withSearch([&](TfrmTrovaClienti& s) {
        s.panAvvio->btnCerca->click();
        TListPanel* list = s.panContainer;
        // The cut-short card is neither listed nor counted as unreadable; Guasta sorts before
        // Intatta.
        QCOMPARE(records(list), (QList<int>{2, 1}));
        // The 28-character column cuts the 50-character surname to Guasta and 22 x.
        QCOMPARE(list->model()->lineAt(0).left(28),
                 QStringLiteral("Guasta") + QString(22, u'x'));
        QVERIFY(list->model()->lineAt(0).contains(QStringLiteral("  Zona: Asti  ")));
        QVERIFY(!list->lblIlleggibili->isVisible());
        s.reject();
    });
    withSearch([&](TfrmTrovaClienti& s) {
        s.txtZona->setText(QStringLiteral("asti"));
        s.panAvvio->btnCerca->click();
        // The capped zone still matches asti.
        QCOMPARE(records(s.panContainer), QList<int>{2});
        DoubleClickRow(s.panContainer->lstRecords, 0);
    });
    QVERIFY(m_services->boxes.isEmpty());
    QCOMPARE(m_editor->lblPosizione->text(), QStringLiteral("2"));
    // The editor gets the full 50 characters.
    QCOMPARE(m_editor->txtCognome->text(), QStringLiteral("Guasta") + QString(44, u'x'));
}

void TestTrovaClienti::archiveFailureKeepsTheCriteriaPanel()
{
    QVERIFY(QDir().mkpath(archive()));  // a folder stands where the archive should be
    withSearch([&](TfrmTrovaClienti& s) {
        CheckSearchFailure(*m_services, s, s.txtCognome, QStringLiteral("Rossi"));
    });
}

void TestTrovaClienti::printsTheList()
{
    writeSample();
    PrintIntoPdf(*m_services);
    withSearch(SearchAndPrint);
    // The expected printout lists all four sample cards in surname order, after the title and
    // ahead of the footer.
    CheckPrintedList(*m_services, QStringLiteral("Riepilogo Pagatori e Beneficiari in archivio"),
                     {QStringLiteral("De Rossi Luigi"), QStringLiteral("Rossi Mario"),
                      QStringLiteral("Rossini Anna"), QStringLiteral("Verdi Giuseppe"),
                      QStringLiteral("Stampa eseguita in data 14/12/2026")});
}

void TestTrovaClienti::telShowsTheFirstPhoneThere_data()
{
    QTest::addColumn<QStringList>("phones");  // Recapito, TelCasa, TelUff, TelCel
    QTest::addColumn<QString>("shown");
    // The first phone that is not blank is shown, in the order Recapito, home, office, mobile; a
    // home phone made of blanks counts as none.
    QTest::newRow("preferred contact first") << QStringList{"02 1", "02 2", "02 3", "333 4"} << "02 1";
    QTest::newRow("home") << QStringList{"", "02 2", "02 3", "333 4"} << "02 2";
    QTest::newRow("office") << QStringList{"", "", "02 3", "333 4"} << "02 3";
    QTest::newRow("mobile only") << QStringList{"", "  ", "", "333 4567890"} << "333 4567890";
    QTest::newRow("none") << QStringList{"", "", "", ""} << "";
}

// The "Tel." column is never empty while the card has a telephone.
void TestTrovaClienti::telShowsTheFirstPhoneThere()
{
    QFETCH(QStringList, phones);
    QFETCH(QString, shown);
    WriteRegistry(archive(), {RegistryCard({{"Cognome", "Ripamonti"}, {"Recapito", phones.at(0)},
                                            {"TelCasa", phones.at(1)}, {"TelUff", phones.at(2)},
                                            {"TelCel", phones.at(3)}})});
    withSearch([&](TfrmTrovaClienti& s) {
        s.panAvvio->btnCerca->click();
        TListModel* model = s.panContainer->model();
        QCOMPARE(model->rowCount(), 1);
        int tel = -1;
        for (int c = 0; c < model->columnCount(); ++c) {
            // The Tel. column is found by its shown title, not by its position.
            if (model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString() == "Tel.")
                tel = c;
        }
        QVERIFY(tel >= 0);
        QCOMPARE(model->cellAt(0, tel), shown);
        // In the line the phone is padded to 14 characters, so with no phone the column is 14
        // blanks.
        QVERIFY(model->lineAt(0).contains(QStringLiteral("  Tel. ") + shown.leftJustified(14) +
                                          QStringLiteral("  Note: ")));
        s.reject();
    });
}

QTEST_MAIN(TestTrovaClienti)
#include "test_trovaclienti.moc"
