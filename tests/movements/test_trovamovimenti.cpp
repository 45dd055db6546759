/*
 * Qt Test suite for the movement search dialog, TfrmTrovaMovimenti, opened from the editor's
 * cmdTrova button. As in the summary tests, init builds scripted services and a shown editor
 * pointed at 2024.eur in the services' folder. withSearch queues a handler that shows the dialog,
 * runs the test's body and then checks that the search was the dialog shown. The dialog starts on
 * the criteria panel panAvvio; btnCerca switches to panContainer, a TListPanel whose model gives
 * each row a line and a record number. Tests write an archive with WriteMovements and drive the
 * widgets with QTest events. They then check rows, record numbers, the card loaded into the
 * editor, message boxes and print output.
 */
#include "movementfixture.h"
#include "movements/movimenti.h"
#include "movements/trovamovimenti.h"
#include "listchecks.h"
#include "scriptedservices.h"

#include <QAccessible>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QtTest>

class TestTrovaMovimenti : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void opensOnTheCriteriaAndSwitchesPanels();
    void noCriterionListsEveryMovementByCausale();
    void criteria_data();
    void criteria();
    void findThroughTheWidgets();
    void doubleClickLoadsThatVeryRecord();
    void doubleClickWithoutSelectionKeepsTheCard();
    void resultColumnsShowTheAmountWithoutScrolling();
    void headerClickSortsByValueAndBack_data();
    void headerClickSortsByValueAndBack();
    void keyboardPicksTheSelectedRecord();
    void archiveFailureKeepsTheCriteriaPanel();
    void printsTheList();

private:
    // Same path init writes into the editor's lblFile, so WriteMovements fills the file the editor
    // is pointed at.
    QString archive() const { return m_services->folder + QStringLiteral("2024.eur"); }
    // Opens the search from the editor and runs body on it while it is shown.
    void withSearch(const std::function<void(TfrmTrovaMovimenti&)>& body);
    void writeSample();

    // Owned here: created in init, deleted in cleanup with the editor going first.
    TScriptedServices* m_services = nullptr;
    TfrmMovimenti* m_editor = nullptr;
};

namespace {

// Lines of the list in on-screen order, one per row.
QStringList rows(TListPanel* panel)
{
    QStringList lines;
    for (int i = 0; i < panel->rowCount(); ++i)
        lines << panel->model()->lineAt(i);
    return lines;
}

// Record numbers behind the rows, in on-screen order; they count from 1 in the order
// WriteMovements wrote the archive.
QList<int> records(TListPanel* panel)
{
    QList<int> numbers;
    for (int i = 0; i < panel->rowCount(); ++i)
        numbers << panel->model()->recordAt(i);
    return numbers;
}

void doubleClickRow(QTableView* view, int row)
{
    // The single click selects the row before the double click, as a user would do.
    const QRect rect = view->visualRect(view->model()->index(row, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, rect.center());
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, rect.center());
}

void clickHeader(QTableView* view, int column)
{
    QHeaderView* header = view->horizontalHeader();
    // Middle of the section in header viewport coordinates, so the click lands on the column even
    // after horizontal scrolling.
    const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                    header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
}

void pressEnter(QWidget* widget)
{
    QTest::keyClick(widget, Qt::Key_Return);
}

} // namespace

void TestTrovaMovimenti::init()
{
    m_services = new TScriptedServices;
    m_editor = new TfrmMovimenti;
    m_editor->lblFile->setText(archive());
    m_editor->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_editor));
}

void TestTrovaMovimenti::cleanup()
{
    delete m_editor;
    delete m_services;
}

void TestTrovaMovimenti::withSearch(const std::function<void(TfrmTrovaMovimenti&)>& body)
{
    bool ran = false;
    // ran is captured by reference, so the handler must run before withSearch returns;
    // QVERIFY(ran) fails otherwise.
    m_services->dialogHandlers.append([&](QDialog& dialog) {
        // A dynamic_cast to a reference throws std::bad_cast if another dialog comes up.
        auto& search = dynamic_cast<TfrmTrovaMovimenti&>(dialog);
        search.show();
        if (!QTest::qWaitForWindowExposed(&search))
            return int(QDialog::Rejected);
        body(search);
        ran = true;
        return search.result();
    });
    m_editor->findChild<QToolButton*>(QStringLiteral("cmdTrova"))->click();
    QVERIFY(ran);
    // Also requires the last dialog recorded by the services to be the search.
    QCOMPARE(m_services->dialogsShown.last(), QStringLiteral("TfrmTrovaMovimenti"));
}

void TestTrovaMovimenti::writeSample()
{
    // In causale order: Affitto box (2), Affitto ufficio (1), Luce (3), saldo AFFITTO (4). Rossi
    // is in the payer of records 1, 2 and 3; affitto, in any case, is in 1, 2 and 4.
    WriteMovements(archive(),
                   {Movement({{"Causale", "Affitto ufficio"}, {"Pagatore", "Rossi Mario"},
                              {"Data", "05/03/2024"}}),
                    Movement({{"Causale", "Affitto box"}, {"Pagatore", "De Rossi Luigi"},
                              {"Data", "10/04/2024"}}),
                    Movement({{"Causale", "Luce"}, {"Pagatore", "Rossi Mario"},
                              {"Data", "20/03/2024"}}),
                    Movement({{"Causale", "saldo AFFITTO"}, {"Pagatore", "Anna Bianchi"},
                              {"Data", "01/02/2024"}})});
}

void TestTrovaMovimenti::opensOnTheCriteriaAndSwitchesPanels()
{
    writeSample();
    withSearch([&](TfrmTrovaMovimenti& s) {
        QCOMPARE(s.windowTitle(), QStringLiteral(" Trova movimenti in archivio"));
        // Opens with the mode word movimenti; doubleClickLoadsThatVeryRecord shows that another
        // word loads nothing.
        QCOMPARE(s.lblMemory->text(), QStringLiteral("movimenti"));
        QVERIFY(s.panAvvio->isVisible());
        QVERIFY(!s.panContainer->isVisible());
        QCOMPARE(s.focusWidget(), s.txtData);
        QVERIFY(s.findChild<QWidget*>(QStringLiteral("effData"))->isVisible());
        // Before any search the label says "elenco" with 0 cards; after a search it says
        // "riepilogo".
        QCOMPARE(s.panContainer->lblTrovate->text(),
                 QStringLiteral("Il presente elenco contiene 0 schede."));

        // Enter walks the ten criteria (in the last one it searches).
        const QList<QLineEdit*> chain{s.txtData,     s.txtDataSca,      s.txtCausale,
                                      s.txtPromemoria, s.txtPagatore,   s.txtCategoria,
                                      s.txtBeneficiario, s.txtRicevuta, s.txtTariffa,
                                      s.txtNote};
        // Nine presses move from each edit to the next one. Enter on txtNote is left out because
        // it would search, and panAvvio still being visible confirms that no search ran.
        for (qsizetype i = 0; i + 1 < chain.size(); ++i) {
            pressEnter(chain.at(i));
            QCOMPARE(s.focusWidget(), chain.at(i + 1));
        }
        QVERIFY(s.panAvvio->isVisible());
        // Each criterion is named after its caption.
        auto spoken = [](QWidget* widget) {
            return QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Name);
        };
        QCOMPARE(spoken(s.txtData), QStringLiteral("Data operazione (gg/mm/aaaa)"));
        QCOMPARE(spoken(s.txtRicevuta), QStringLiteral("CRO / Ricevuta n."));
        QCOMPARE(spoken(s.panContainer->txtTrova), QStringLiteral("Trova"));

        auto* attendere = s.findChild<QLabel*>(QStringLiteral("lblAttendere"));
        // The wait label is up while the button is held down; the switch to the results comes with
        // the release that completes the click.
        QTest::mousePress(s.panAvvio->btnCerca, Qt::LeftButton);
        QVERIFY(attendere->isVisible());
        QTest::mouseRelease(s.panAvvio->btnCerca, Qt::LeftButton);
        QVERIFY(!s.panAvvio->isVisible());
        QVERIFY(s.panContainer->isVisible());
        QCOMPARE(s.focusWidget(), s.panContainer->txtTrova);
        // Enter in the find runs it, and the focus stays for the next Enter.
        QTest::keyClicks(s.panContainer->txtTrova, QStringLiteral("luce"));
        // Enter in txtTrova runs the find, matching luce against Luce regardless of case.
        pressEnter(s.panContainer->txtTrova);
        QVERIFY(s.panContainer->model()->lineAt(s.panContainer->selectedRow()).startsWith(
            QStringLiteral("Luce")));
        QCOMPARE(s.focusWidget(), s.panContainer->txtTrova);
        s.panContainer->btnChiudi->click();
        QVERIFY(!s.isVisible());
    });
}

void TestTrovaMovimenti::noCriterionListsEveryMovementByCausale()
{
    // Written order beta, Alfa, alfa2 gives records 1, 2 and 3.
    WriteMovements(archive(),
                   {Movement({{"Causale", "beta"}}),
                    Movement({{"Causale", "Alfa"}, {"DataSca", "31/01/2024"},
                              {"Pagatore", "Mario Rossi"}, {"Beneficiario", "Società Sì"},
                              {"Entrata", kFlagNo}, {"Uscita", kFlagYes}, {"Totale", "-700,00"}}),
                    Movement({{"Causale", "alfa2"}})});
    withSearch([&](TfrmTrovaMovimenti& s) {
        s.panAvvio->btnCerca->click();
        const QStringList lines = rows(s.panContainer);
        QCOMPARE(lines.size(), 3);
        // Each line pads Causale to 40 characters and Pagatore and Beneficiario to 30 each: Alfa
        // plus 36 blanks is 40, Mario Rossi plus 19 is 30 and Società Sì plus 20 is 30. The amount
        // is the Totale field.
        QCOMPARE(lines.at(0), QStringLiteral("Alfa") + QString(36, u' ') +
                                  QStringLiteral("  Scad. 31/01/2024  Da: Mario Rossi") +
                                  QString(19, u' ') + QStringLiteral("  A: Società Sì") +
                                  QString(20, u' ') + QStringLiteral("  Importo: -700,00"));
        QVERIFY(lines.at(1).startsWith(QStringLiteral("alfa2 ")));
        QVERIFY(lines.at(2).startsWith(QStringLiteral("beta ")));
        // Sorted by causale: Alfa (2), alfa2 (3), beta (1).
        QCOMPARE(records(s.panContainer), (QList<int>{2, 3, 1}));
        QCOMPARE(s.panContainer->lblTrovate->text(),
                 QStringLiteral("Il presente riepilogo contiene 3 schede."));
        // No unreadable cards, so the warning label stays hidden.
        QVERIFY(!s.panContainer->lblIlleggibili->isVisible());
        s.reject();
    });
}

void TestTrovaMovimenti::criteria_data()
{
    QTest::addColumn<QStringList>("typed");  // edit=text
    QTest::addColumn<QList<int>>("found");   // record numbers in list order
    // Criteria combine: Affitto picks 1, 2 and 4 and Rossi picks 1, 2 and 3. Both together leave 1
    // and 2, listed by causale as Affitto box (2) then Affitto ufficio (1).
    QTest::newRow("Affitto and Rossi") << QStringList{"txtCausale=Affitto", "txtPagatore=Rossi"}
                                       << QList<int>{2, 1};
    // The leading blank is kept: " rossi" matches De Rossi Luigi but not Rossi Mario, whose name
    // starts with Rossi; case is ignored.
    QTest::newRow("leading blank finds De Rossi only") << QStringList{"txtPagatore= rossi"}
                                                       << QList<int>{2};
    // A date made only of blanks narrows nothing, so the result is that of affitto alone: 2, 1, 4
    // in causale order.
    QTest::newRow("three blanks plus affitto")
        << QStringList{"txtData=   ", "txtCausale=affitto"} << QList<int>{2, 1, 4};
    // Part of a date matches too: 03/2024 is in 05/03/2024 (1) and 20/03/2024 (3).
    QTest::newRow("month of a date") << QStringList{"txtData=03/2024"} << QList<int>{1, 3};
    QTest::newRow("nothing found") << QStringList{"txtNote=nessuna"} << QList<int>{};
}

void TestTrovaMovimenti::criteria()
{
    QFETCH(QStringList, typed);
    QFETCH(QList<int>, found);
    writeSample();
    withSearch([&](TfrmTrovaMovimenti& s) {
        for (const QString& pair : typed) {
            // The text before the first = names the edit; section(u'=', 1) keeps all the rest,
            // further = signs included.
            auto* edit = s.findChild<QLineEdit*>(pair.section(u'=', 0, 0));
            QVERIFY(edit);
            edit->setText(pair.section(u'=', 1));
        }
        s.panAvvio->btnCerca->click();
        QVERIFY(s.panContainer->isVisible());
        QCOMPARE(records(s.panContainer), found);
        QCOMPARE(s.panContainer->lblTrovate->text(),
                 QStringLiteral("Il presente riepilogo contiene %1 schede.").arg(found.size()));
        s.reject();
    });
}

void TestTrovaMovimenti::findThroughTheWidgets()
{
    writeSample();
    // Sorted: Affitto box, Affitto ufficio, Luce, saldo AFFITTO.
    withSearch([&](TfrmTrovaMovimenti& s) {
        s.panAvvio->btnCerca->click();
        TListPanel* list = s.panContainer;
        QList<int> visited;
        QTest::keyClicks(list->txtTrova, QStringLiteral("MARIO"));
        // Rows run Affitto box, Affitto ufficio, Luce, saldo AFFITTO. MARIO matches rows 1 and 2
        // regardless of case, so three presses give 1, then 2, then wrap back to 1.
        for (int press = 0; press < 3; ++press) {
            list->btnTrova->click();
            visited << list->selectedRow();
        }
        QCOMPARE(visited, (QList<int>{1, 2, 1}));
        list->txtTrova->setText(QStringLiteral("nessuno"));
        // A key with no match keeps the selection on row 1 and shows no box.
        list->btnTrova->click();
        QCOMPARE(list->selectedRow(), 1);
        list->txtTrova->setText(QStringLiteral("affitto"));
        // A changed key starts again from the top, so affitto selects row 0 rather than row 3, the
        // next match after row 1.
        list->btnTrova->click();
        QCOMPARE(list->selectedRow(), 0);
        QVERIFY(m_services->boxes.isEmpty());
        s.reject();
    });
    // A new showing forgets the key: the same key starts again at the top
    // (had it been kept, the walk would leave the first line for the second).
    withSearch([&](TfrmTrovaMovimenti& s) {
        QCOMPARE(s.panContainer->txtTrova->text(), QString());
        s.panAvvio->btnCerca->click();
        s.panContainer->txtTrova->setText(QStringLiteral("affitto"));
        s.panContainer->btnTrova->click();
        QCOMPARE(s.panContainer->selectedRow(), 0);
        s.reject();
    });
    withSearch([&](TfrmTrovaMovimenti& s) {
        s.txtNote->setText(QStringLiteral("nessuna"));
        s.panAvvio->btnCerca->click();
        s.panContainer->txtTrova->setText(QStringLiteral("affitto"));
        s.panContainer->btnTrova->click();
        // On an empty result the find gives one plain box, as in the summary dialog.
        QCOMPARE(m_services->boxes.size(), 1);
        QCOMPARE(m_services->lastBox().kind, TBoxKind::Plain);
        QCOMPARE(m_services->lastBox().text,
                 QStringLiteral("Ricerca non applicabile: la lista non contiene nessuna voce."));
        s.reject();
    });
}

// Two listed movements give the same line, and a third with that line lies
// later in the archive but is not on the list: each double click loads the
// very record of its line.
void TestTrovaMovimenti::doubleClickLoadsThatVeryRecord()
{
    // The listed line holds neither Note nor Data, so these shared fields give records 2, 3 and 4
    // the same line while the loaded card still tells them apart.
    const QMap<QString, QString> same{{"Causale", "Affitto"}, {"Pagatore", "Mario Rossi"},
                                      {"Beneficiario", "Immobiliare"}, {"Totale", "-500,00"},
                                      {"Importo", "500,00"}, {"Entrata", kFlagNo},
                                      {"Uscita", kFlagYes}};
    auto with = [&](const QString& note, const QString& data) {
        QMap<QString, QString> fields = same;
        fields.insert(QStringLiteral("Note"), note);
        fields.insert(QStringLiteral("Data"), data);
        return Movement(fields);
    };
    WriteMovements(archive(), {Movement({{"Causale", "Luce"}}), with("nota uno", "01/02/2024"),
                               with("nota due", "02/02/2024"), with("altro", "03/02/2024")});
    for (const int row : {0, 1}) {
        withSearch([&](TfrmTrovaMovimenti& s) {
            s.txtNote->setText(QStringLiteral("nota"));
            s.panAvvio->btnCerca->click();
            QCOMPARE(s.panContainer->rowCount(), 2);
            // The two lines are equal, so only the record behind each row tells them apart; the
            // tie keeps archive order, with row 0 on record 2.
            QCOMPARE(s.panContainer->model()->lineAt(0), s.panContainer->model()->lineAt(1));
            doubleClickRow(s.panContainer->lstRecords, row);
            QVERIFY(!s.isVisible());
            QCOMPARE(s.result(), int(QDialog::Accepted));
        });
        // Row 0 loads record 2 and row 1 loads record 3, hence row + 2.
        QCOMPARE(m_editor->lblPosizione->text(), QString::number(row + 2));
        QCOMPARE(m_editor->txtNote->text(), row == 0 ? QStringLiteral("nota uno")
                                                     : QStringLiteral("nota due"));
        QCOMPARE(m_editor->txtData->text(), QStringLiteral("0%1/02/2024").arg(row + 1));
        QVERIFY(m_editor->optUscita->isChecked());
        // The amount label takes the expense wording from the loaded Uscita flag.
        QCOMPARE(m_editor->lblImporto->text(), QStringLiteral("Importo in uscita: €"));
    }
    QVERIFY(m_services->boxes.isEmpty());

    // Another mode word loads nothing.
    m_editor->findChild<QToolButton*>(QStringLiteral("cmdNuovo"))->click();
    // This handler changes lblMemory before showing the dialog, whereas a withSearch body would
    // only run after the dialog is shown.
    m_services->dialogHandlers.append([&](QDialog& dialog) {
        auto& s = dynamic_cast<TfrmTrovaMovimenti&>(dialog);
        s.lblMemory->setText(QStringLiteral("altro"));
        s.show();
        if (!QTest::qWaitForWindowExposed(&s))
            return int(QDialog::Rejected);
        s.panAvvio->btnCerca->click();
        doubleClickRow(s.panContainer->lstRecords, 0);
        return s.result();
    });
    m_editor->findChild<QToolButton*>(QStringLiteral("cmdTrova"))->click();
    // After cmdNuovo the card is empty and stays empty: picking under the word altro loaded no
    // record.
    QCOMPARE(m_editor->lblPosizione->text(), QString());
    QCOMPARE(m_editor->txtCausale->text(), QString());
}

void TestTrovaMovimenti::doubleClickWithoutSelectionKeepsTheCard()
{
    writeSample();
    m_editor->txtCausale->setText(QStringLiteral("Non salvata"));
    withSearch([&](TfrmTrovaMovimenti& s) {
        s.panAvvio->btnCerca->click();
        // A search leaves no row selected.
        QCOMPARE(s.panContainer->selectedRow(), -1);
        QTableView* view = s.panContainer->lstRecords;
        // Near the bottom of the viewport, below the four rows; the check after it makes sure no
        // row lies there.
        const QPoint below(10, view->viewport()->height() - 5);
        QVERIFY(!view->indexAt(below).isValid());
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, below);
        // A double click away from every row still closes the dialog, but the unsaved causale
        // stays on the card and no record is loaded.
        QVERIFY(!s.isVisible());
    });
    QCOMPARE(m_editor->txtCausale->text(), QStringLiteral("Non salvata"));
    QCOMPARE(m_editor->lblPosizione->text(), QString());
    QVERIFY(m_services->boxes.isEmpty());
}

// The row's pieces as columns, at the screen's own size, with fields as
// long as a row lets them be: the amount is in sight without scrolling.
void TestTrovaMovimenti::resultColumnsShowTheAmountWithoutScrolling()
{
    // Wide glyphs at the line format's full field widths, 40 for Causale and 30 for each name,
    // plus a long amount, to put the columns' room under strain.
    WriteMovements(archive(),
                   {Movement({{"Causale", QString(40, u'M')}, {"Pagatore", QString(30, u'W')},
                              {"Beneficiario", QString(30, u'W')}, {"Totale", "-1234567,89"}}),
                    Movement({{"Causale", "Alfa"}, {"DataSca", "31/01/2024"},
                              {"Pagatore", "Mario Rossi"}, {"Beneficiario", "Società Sì"},
                              {"Totale", "+700,00"}})});
    withSearch([&](TfrmTrovaMovimenti& s) {
        s.panAvvio->btnCerca->click();
        TListModel* model = s.panContainer->model();
        QTableView* view = s.panContainer->lstRecords;
        // Five columns, split from the line and headed by the same captions the line uses.
        QCOMPARE(model->columnCount(), 5);
        QStringList headers;
        QStringList cells;
        for (int c = 0; c < model->columnCount(); ++c) {
            headers << model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
            cells << model->data(model->index(0, c), Qt::DisplayRole).toString();
        }
        QCOMPARE(headers, (QStringList{"Causale", "Scad.", "Da:", "A:", "Importo:"}));
        // Row 0 is Alfa, which sorts before the string of M's.
        QCOMPARE(cells, (QStringList{"Alfa", "31/01/2024", "Mario Rossi", "Società Sì", "+700,00"}));
        const auto alignment =
            model->data(model->index(0, 4), Qt::TextAlignmentRole).value<Qt::Alignment>();
        // The amount column is right-aligned.
        QVERIFY(alignment & Qt::AlignRight);
        QCOMPARE(QAccessible::queryAccessibleInterface(view)->text(QAccessible::Name),
                 QStringLiteral("Trova movimenti in archivio"));

        QHeaderView* header = view->horizontalHeader();
        QVERIFY(!view->horizontalScrollBar()->isVisible());
        // The last column ends inside the viewport, so the amount is in sight without horizontal
        // scrolling.
        QVERIFY(header->sectionViewportPosition(4) + header->sectionSize(4) <=
                view->viewport()->width());
        const QFontMetrics metrics(view->font());
        // Both columns are wider than the longest amount and a full date in the view's own font.
        QVERIFY(header->sectionSize(4) > metrics.horizontalAdvance(QStringLiteral("-1234567,89")));
        QVERIFY(header->sectionSize(1) > metrics.horizontalAdvance(QStringLiteral("31/01/2024")));
        s.reject();
    });
}

void TestTrovaMovimenti::headerClickSortsByValueAndBack_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QList<int>>("ascending");  // records; as texts the order would differ
    // By date: 31/12/2023 (4), 15/03/2024 (2), 01/12/2024 (3), 05/01/2025 (1); compared as text,
    // 01/12/2024 would come first.
    QTest::newRow("due date") << 1 << QList<int>{4, 2, 3, 1};
    // By value: -700,00 (2), +9,00 (1), +85,50 (4), +1200,00 (3); compared as text, +1200,00 would
    // precede +85,50 and +9,00.
    QTest::newRow("amount") << 4 << QList<int>{2, 1, 4, 3};
    // Causale ignores case: delta (4) comes before Gamma (3), though G precedes d in character
    // codes.
    QTest::newRow("causale") << 0 << QList<int>{1, 2, 4, 3};
}

// A header click sorts by its column, the next one reverses, the third one
// brings back the causale order; the selected line stays selected, and the
// rows are the lines in the order on screen.
void TestTrovaMovimenti::headerClickSortsByValueAndBack()
{
    QFETCH(int, column);
    QFETCH(QList<int>, ascending);
    WriteMovements(archive(), {Movement({{"Causale", "Alfa"}, {"DataSca", "05/01/2025"},
                                         {"Totale", "+9,00"}}),
                               Movement({{"Causale", "Beta"}, {"DataSca", "15/03/2024"},
                                         {"Totale", "-700,00"}}),
                               Movement({{"Causale", "Gamma"}, {"DataSca", "01/12/2024"},
                                         {"Totale", "+1200,00"}}),
                               Movement({{"Causale", "delta"}, {"DataSca", "31/12/2023"},
                                         {"Totale", "+85,50"}})});
    // The order right after the search and after the third click.
    const QList<int> causaleOrder{1, 2, 4, 3};
    // The order expected from the second click.
    QList<int> descending(ascending.rbegin(), ascending.rend());
    withSearch([&](TfrmTrovaMovimenti& s) {
        s.panAvvio->btnCerca->click();
        TListPanel* list = s.panContainer;
        QCOMPARE(records(list), causaleOrder);
        // Record 3, Gamma, is the last row in causale order and is followed through every sort.
        list->selectRow(causaleOrder.indexOf(3));
        for (const QList<int>& order : {ascending, descending, causaleOrder}) {
            clickHeader(list->lstRecords, column);
            QCOMPARE(records(list), order);
            QCOMPARE(list->selectedRecord(), 3);
            QCOMPARE(list->selectedRow(), order.indexOf(3));
        }
        // A fourth click starts the cycle again with the ascending sort.
        clickHeader(list->lstRecords, column);
        const QStringList causali{"Alfa", "Beta", "Gamma", "delta"};
        // Record numbers count from 1, so subtracting one indexes causali; for the due date,
        // record 4 gives delta.
        QVERIFY(list->model()->lineAt(0).startsWith(causali.at(ascending.first() - 1) + u' '));
        // "Trova" walks the rows as they are on screen.
        list->txtTrova->setText(QStringLiteral("Importo"));
        // Every line here carries Importo, and a new key starts at the top, so the find selects
        // the first row on screen rather than the first in archive or causale order.
        list->btnTrova->click();
        QCOMPARE(list->selectedRecord(), ascending.first());
        s.reject();
    });
}

// Tab reaches the list from the find, the arrows and Page Up/Down move the
// selection, Tab goes on to the buttons, and Enter on a row loads that very
// record, as the double click does (the two rows are the same line).
void TestTrovaMovimenti::keyboardPicksTheSelectedRecord()
{
    // The same causale and payer, with Note left out of the line, give records 2 and 3 the same
    // line.
    const QMap<QString, QString> same{{"Causale", "Affitto"}, {"Pagatore", "Mario Rossi"}};
    auto with = [&](const QString& note) {
        QMap<QString, QString> fields = same;
        fields.insert(QStringLiteral("Note"), note);
        return Movement(fields);
    };
    WriteMovements(archive(), {Movement({{"Causale", "Luce"}}), with("nota uno"), with("nota due"),
                               Movement({{"Causale", "Zeta"}})});
    withSearch([&](TfrmTrovaMovimenti& s) {
        s.panAvvio->btnCerca->click();
        TListPanel* list = s.panContainer;
        QTableView* view = list->lstRecords;
        // Causale order: Affitto (2), Affitto (3), Luce (1), Zeta (4).
        QCOMPARE(records(list), (QList<int>{2, 3, 1, 4}));
        QCOMPARE(s.focusWidget(), list->txtTrova);
        QTest::keyClick(s.focusWidget(), Qt::Key_Tab);
        QCOMPARE(s.focusWidget(), list->btnTrova);
        QTest::keyClick(s.focusWidget(), Qt::Key_Tab);
        QCOMPARE(s.focusWidget(), view);
        // With four rows, Page Down reaches the last row and Page Up the first.
        QTest::keyClick(view, Qt::Key_PageDown);
        QCOMPARE(list->selectedRow(), 3);
        QTest::keyClick(view, Qt::Key_PageUp);
        QCOMPARE(list->selectedRow(), 0);
        QTest::keyClick(view, Qt::Key_Down);
        QCOMPARE(list->selectedRow(), 1);
        // Tab leaves the list for btnStampa; the selection stays on row 1, as the check after the
        // two Backtabs shows.
        QTest::keyClick(view, Qt::Key_Tab);
        QCOMPARE(s.focusWidget(), list->btnStampa);
        QTest::keyClick(s.focusWidget(), Qt::Key_Tab);
        QCOMPARE(s.focusWidget(), list->btnChiudi);
        QTest::keyClick(s.focusWidget(), Qt::Key_Backtab);
        QTest::keyClick(s.focusWidget(), Qt::Key_Backtab);
        QCOMPARE(s.focusWidget(), view);
        QCOMPARE(list->selectedRow(), 1);
        // Return on row 1 loads record 3, the second of the two equal lines.
        QTest::keyClick(view, Qt::Key_Return);
        QVERIFY(!s.isVisible());
        QCOMPARE(s.result(), int(QDialog::Accepted));
    });
    QCOMPARE(m_editor->lblPosizione->text(), QStringLiteral("3"));
    QCOMPARE(m_editor->txtNote->text(), QStringLiteral("nota due"));
    QVERIFY(m_services->boxes.isEmpty());
    // Nothing printed and no box appeared along the way.
    QVERIFY(m_services->printedFiles.isEmpty());
}

void TestTrovaMovimenti::archiveFailureKeepsTheCriteriaPanel()
{
    // A path under /proc, which the test expects to fail as an archive.
    m_editor->lblFile->setText(QStringLiteral("/proc/contavia/2024.eur"));
    withSearch([&](TfrmTrovaMovimenti& s) {
        // Shared check from listchecks.h, given the services, the dialog, the criterion edit
        // txtCausale and the text to type in it.
        CheckSearchFailure(*m_services, s, s.txtCausale, QStringLiteral("Affitto"));
    });
}

void TestTrovaMovimenti::printsTheList()
{
    writeSample();
    // No clock is set, so the footer date expected below is the scripted services' default; the
    // other lines are the sample in causale order.
    PrintIntoPdf(*m_services);
    withSearch(SearchAndPrint);
    // The print's footer comes after the last line.
    CheckPrintedList(*m_services, QStringLiteral("Riepilogo movimenti in archivio"),
                     {QStringLiteral("Affitto box"), QStringLiteral("Affitto ufficio"),
                      QStringLiteral("Luce"), QStringLiteral("saldo AFFITTO"),
                      QStringLiteral("Stampa eseguita in data 14/12/2026")});
}

QTEST_MAIN(TestTrovaMovimenti)
#include "test_trovamovimenti.moc"
