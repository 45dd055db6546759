/*
 * Tests the causale list TfrmTrovaCausali: the line CausaleRow builds for a record, which records
 * the list shows and in what order, finding, and picking a line by mouse or keyboard. A pick loads
 * that card into the causale editor or fills a movement's template fields in TfrmMovimenti. Each
 * test writes records into the archive, queues a handler with onList, then clicks the button that
 * opens the list, cmdTrova in the editor or impCausale in the movement screen. The handler runs
 * while the list is modal, and the editor or movement is checked once it returns. init also
 * registers the shared dialogs, as the shell does at start-up.
 */
#include "causali/causali.h"
#include "causali/trovacausali.h"
#include "storage/layouts.h"
#include "storage/listlines.h"
#include "ui/services.h"
#include "movements/movimenti.h"
#include "pdftext.h"
#include "scriptedservices.h"
#include "app/screens.h"

#include <QClipboard>
#include <QTableView>
#include <QtTest>

namespace {

// A causale with every template field filled; fields override by name.
TRecord causale(const QMap<QString, QString>& fields)
{
    // Defaults are set first and the overrides after, so a name given in fields replaces its
    // default.
    TRecord r(kCausaleLayout);
    const QMap<QString, QString> defaults{
        {"Entrata", kFlagYes},          {"Uscita", kFlagNo},
        {"Causale", "Affitto"},         {"Promemoria", "Ogni mese"},
        {"Importo", "10,00"},           {"Totale", "+10,00"},
        {"Pagatore", "Mario Rossi"},    {"RecapitoPag", "Via Po 3"},
        {"CodFisc", "RSSMRA80A01L219X"}, {"PartitaIva", "01234567890"},
        {"Categoria", "Inquilini"},     {"Email", "mario@posta.it"},
        {"Pagamento", "Bonifico"},      {"Beneficiario", "Immobiliare Sole"},
        {"RecapitoBen", "Corso Francia 1"}, {"Note", "Nota"},
        {"Tariffa", "Ordinaria"},
    };
    for (auto it = defaults.begin(); it != defaults.end(); ++it)
        r.set(it.key(), it.value());
    for (auto it = fields.begin(); it != fields.end(); ++it)
        r.set(it.key(), it.value());
    return r;
}

// Truncating means each test starts from exactly these records. A QVERIFY failure here only leaves
// this helper; the test goes on but is still reported as failed.
void writeRecords(const QString& path, const QList<TRecord>& records)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    for (const TRecord& r : records)
        file.write(r.bytes());
}

// The text lines the panel shows, top to bottom.
QStringList rows(TListPanel* panel)
{
    QStringList lines;
    for (int i = 0; i < panel->rowCount(); ++i)
        lines << panel->model()->lineAt(i);
    return lines;
}

// Clicks 30 pixels into the row's first cell to select it, then double-clicks the same point.
void doubleClickRow(QTableView* view, int row)
{
    const QRect rect = view->visualRect(view->model()->index(row, 0));
    const QPoint at(rect.left() + 30, rect.center().y());
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
}

// Longer than the 150 characters a user can type into the payment field, to show that picked and
// loaded values are not cut.
const QString kLong250 = QString(250, QLatin1Char('p'));

} // namespace

class TestTrovaCausali : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void line_data();
    void line();
    void listsEveryDescribedCausaleInOrder();
    void onlyEmptyCausaliGiveAnEmptyList();
    void causaliModeLoadsThatVeryCardWithItsNumber();
    void pickedByKeyboard();
    void movimentiModeFillsTheTemplateOfAStoredMovement();
    void movementPaymentTakes150TypedAnd250Picked();
    void closeAndOtherModesCopyNothing();
    void archiveFailures();
    void printsTheList();

private:
    QString archive() const { return m_services->folder + QStringLiteral("Causali.pro"); }
    QString yearArchive() const { return m_services->folder + QStringLiteral("2024.eur"); }
    // Answers the next modal with the causale list, running body on it while shown.
    void onList(const std::function<void(TfrmTrovaCausali&)>& body);

    TScriptedServices* m_services = nullptr;
    TfrmCausali* m_editor = nullptr;
};

void TestTrovaCausali::init()
{
    m_services = new TScriptedServices;
    QCursor::setPos(QPoint(5000, 5000));
    m_editor = new TfrmCausali;
    m_editor->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_editor));
    RegisterSharedDialogs();  // as the shell does at start-up
}

void TestTrovaCausali::cleanup()
{
    delete m_editor;
    delete m_services;
}

// Casts the dialog to the list; a reference dynamic_cast throws if another dialog comes up. If
// body leaves the list open, it is rejected so the modal ends, and the list's result is returned.
void TestTrovaCausali::onList(const std::function<void(TfrmTrovaCausali&)>& body)
{
    m_services->dialogHandlers << [body](QDialog& dialog) {
        auto& list = dynamic_cast<TfrmTrovaCausali&>(dialog);
        list.show();
        if (!QTest::qWaitForWindowExposed(&list))
            return int(QDialog::Rejected);
        body(list);
        if (list.isVisible())
            list.reject();
        return list.result();
    };
}

// A line is the causale padded or cut to 48, "  Da: " and the payer in 34, "  A: " and the
// beneficiary in 34, then "  Importo: " and the total, each field trimmed first.
void TestTrovaCausali::line_data()
{
    QTest::addColumn<QString>("causale");
    QTest::addColumn<QString>("pagatore");
    QTest::addColumn<QString>("beneficiario");
    QTest::addColumn<QString>("totale");
    QTest::addColumn<QString>("expected");
    const QString a48 = QString(48, QLatin1Char('a'));
    QTest::newRow("short fields are padded")
        << "Affitto" << "Rossi" << "Sole" << "+10,00"
        << QString("Affitto").leftJustified(48) + "  Da: " + QString("Rossi").leftJustified(34) +
               "  A: " + QString("Sole").leftJustified(34) + "  Importo: +10,00";
    // 53 characters of causale are cut to the first 48, and 40 and 36 characters to 34.
    QTest::newRow("long fields are cut")
        << a48 + "OLTRE" << QString(40, 'b') << QString(36, 'c') << "-7,00"
        << a48 + "  Da: " + QString(34, 'b') + "  A: " + QString(34, 'c') + "  Importo: -7,00";
    QTest::newRow("blanks around a field are trimmed")
        << "  Luce \t" << " Rossi " << "Sole" << " +1,00 "
        << QString("Luce").leftJustified(48) + "  Da: " + QString("Rossi").leftJustified(34) +
               "  A: " + QString("Sole").leftJustified(34) + "  Importo: +1,00";
    // An expense of zero stored with its sign (as causali once were) shows none.
    const QString zeroLine = QString("Quota").leftJustified(48) + "  Da: " +
                             QString("Rossi").leftJustified(34) + "  A: " +
                             QString("Sole").leftJustified(34) + "  Importo: 0,00";
    // "-0,00" shows as "0,00" with no sign.
    QTest::newRow("expense of zero") << "Quota" << "Rossi" << "Sole" << "-0,00" << zeroLine;
    // "+0" shows as "0": chopped(3) drops ",00" from the zero line.
    QTest::newRow("income of zero") << "Quota" << "Rossi" << "Sole" << "+0" << zeroLine.chopped(3);
    // Anything but zero keeps its sign: chopped(4) drops "0,00" and "-0,01" takes its place.
    QTest::newRow("a small expense keeps its sign")
        << "Quota" << "Rossi" << "Sole" << "-0,01" << zeroLine.chopped(4) + "-0,01";
}

void TestTrovaCausali::line()
{
    QFETCH(QString, causale);
    QFETCH(QString, pagatore);
    QFETCH(QString, beneficiario);
    QFETCH(QString, totale);
    QFETCH(QString, expected);
    // The four fields a line is built from, in the order build expects them.
    QCOMPARE(CausaleRow().fieldNames(),
             QStringList({"Causale", "Pagatore", "Beneficiario", "Totale"}));
    QCOMPARE(CausaleRow().build({causale, pagatore, beneficiario, totale}), expected);
}

void TestTrovaCausali::listsEveryDescribedCausaleInOrder()
{
    // Four records: a long causale, a blank one, a lowercase one with a long payer, and an
    // expense.
    writeRecords(archive(),
                 {causale({{"Causale", "Zeta: una causale molto lunga che supera i quarantotto caratteri"},
                           {"Pagatore", "Al"}}),
                  causale({{"Causale", "   "}, {"Pagatore", "Senza causale"}}),
                  causale({{"Causale", "acqua"}, {"Pagatore", "Un pagatore dal nome molto lungo, oltre 34"}}),
                  causale({{"Causale", "Affitto"}, {"Entrata", kFlagNo}, {"Uscita", kFlagYes},
                           {"Totale", "-450,00"}})});
    bool shown = false;
    onList([&](TfrmTrovaCausali& list) {
        shown = true;
        QCOMPARE(list.windowTitle(), QStringLiteral("Riepilogo causali movimenti"));
        QCOMPARE(list.lblMemory->text(), QStringLiteral("causali"));
        QCOMPARE(list.focusWidget(), list.panLista->txtTrova);
        const QStringList lines = rows(list.panLista);
        // Record 2 has only blanks as its causale and is not listed.
        QCOMPARE(lines.size(), 3);  // the record without a causale is left out
        // Lines sort ignoring letter case, so "acqua" comes before "Affitto" and "Zeta".
        QVERIFY(lines.at(0).startsWith(QStringLiteral("acqua ")));
        QVERIFY(lines.at(1).startsWith(QStringLiteral("Affitto ")));
        QVERIFY(lines.at(1).endsWith(QStringLiteral("  Importo: -450,00")));
        // The causale is cut at 48 characters, so "quarantotto" stops at "quara".
        QVERIFY(lines.at(2).startsWith(QStringLiteral("Zeta: una causale molto lunga che supera i quara  Da: Al ")));
        for (const QString& line : lines) {
            // At 48 the payer part starts, and 48 + 6 + 34 = 88 is where the beneficiary part
            // starts, on every line however long its fields.
            QCOMPARE(line.mid(48, 6), QStringLiteral("  Da: "));
            QCOMPARE(line.mid(88, 5), QStringLiteral("  A: "));
        }
        QList<int> numbers;
        for (int i = 0; i < list.panLista->rowCount(); ++i)
            numbers << list.panLista->model()->recordAt(i);
        // Each line keeps its record number in the file, counted from 1.
        QCOMPARE(numbers, QList<int>({3, 4, 1}));

        // Find, in either letter case, cycles through the matching lines.
        list.panLista->txtTrova->setText(QStringLiteral("AFFITTO"));
        list.panLista->btnTrova->click();
        // The case-insensitive search for "AFFITTO" selects the Affitto line.
        QCOMPARE(list.panLista->selectedRow(), 1);
        list.panLista->txtTrova->setText(QStringLiteral("causale"));
        list.panLista->btnTrova->click();
        // "causale" occurs only in the Zeta line.
        QCOMPARE(list.panLista->selectedRow(), 2);
        QVERIFY(m_services->boxes.isEmpty());
    });
    m_editor->findChild<QToolButton*>(QStringLiteral("cmdTrova"))->click();
    QVERIFY(shown);
    QCOMPARE(m_services->dialogsShown, QStringList{QStringLiteral("TfrmTrovaCausali")});
}

// Records with an empty or blank causale only, so the list has no lines.
void TestTrovaCausali::onlyEmptyCausaliGiveAnEmptyList()
{
    writeRecords(archive(), {causale({{"Causale", ""}}), causale({{"Causale", "  "}})});
    onList([&](TfrmTrovaCausali& list) {
        QCOMPARE(list.panLista->rowCount(), 0);
        list.panLista->txtTrova->setText(QStringLiteral("x"));
        list.panLista->btnTrova->click();
        // Searching an empty list shows a plain box instead of searching.
        QCOMPARE(m_services->lastBox().kind, TBoxKind::Plain);
        QCOMPARE(m_services->lastBox().text,
                 QStringLiteral("Ricerca non applicabile: la lista non contiene nessuna voce."));
    });
    m_editor->findChild<QToolButton*>(QStringLiteral("cmdTrova"))->click();
    QCOMPARE(m_services->boxes.size(), 1);
}

// Records 1 and 3 differ only in reminder and payment and sort next to each other, with record 1
// first.
void TestTrovaCausali::causaliModeLoadsThatVeryCardWithItsNumber()
{
    // Records 1 and 3 give the same line; the line chosen is the one acted on.
    writeRecords(archive(),
                 {causale({{"Entrata", kFlagNo}, {"Uscita", kFlagYes}, {"Totale", "-10,00"},
                           {"Promemoria", "primo"}, {"Pagamento", kLong250}}),
                  causale({{"Causale", "Luce"}}),
                  causale({{"Entrata", kFlagNo}, {"Uscita", kFlagYes}, {"Totale", "-10,00"},
                           {"Promemoria", "terzo"}})});
    // Editing the on-screen card makes loading another card ask first.
    m_editor->txtNote->setText(QStringLiteral("da sostituire"));
    onList([&](TfrmTrovaCausali& list) {
        QCOMPARE(list.panLista->model()->lineAt(0), list.panLista->model()->lineAt(1));
        QCOMPARE(list.panLista->model()->recordAt(0), 1);
        doubleClickRow(list.panLista->lstRecords, 0);
        QVERIFY(!list.isVisible());
    });
    m_editor->findChild<QToolButton*>(QStringLiteral("cmdTrova"))->click();
    // The card on screen was changed: the editor asked first (the scripted No drops it).
    QCOMPARE(m_services->questions, QStringList{kCardChanged});

    // The editor shows record 1's number and fields, and the note typed before is replaced by the
    // stored one.
    QCOMPARE(m_editor->lblPosizione->text(), QStringLiteral("1"));
    QCOMPARE(m_editor->txtPromemoria->text(), QStringLiteral("primo"));
    QCOMPARE(m_editor->txtNote->text(), QStringLiteral("Nota"));
    QCOMPARE(m_editor->txtTotale->text(), QStringLiteral("-10,00"));
    QCOMPARE(m_editor->txtPagamento->text(), kLong250);
    QVERIFY(!m_editor->optEntrata->isChecked());
    QVERIFY(m_editor->optUscita->isChecked());
    // Loading an expense switches the amount label to the expense wording.
    QCOMPARE(m_editor->lblImporto->text(), QStringLiteral("Importo in uscita: €"));
    QVERIFY(m_services->boxes.isEmpty());

    // The card is the stored one: saving rewrites record 1 with the whole payment method.
    m_editor->findChild<QToolButton*>(QStringLiteral("cmdSalva"))->click();
    QCOMPARE(m_services->lastBox().text,
             QStringLiteral("Le modifiche apportate alla scheda corrente sono state salvate in archivio."));
    // Every record takes 1628 bytes, so three records' worth means the save rewrote record 1 in
    // place rather than adding one.
    QCOMPARE(QFileInfo(archive()).size(), 3 * 1628);
    QCOMPARE(ReadOneRecord(archive(), kCausaleLayout, 1).get(QStringLiteral("Pagamento")), kLong250);
}

// Tab into the list, the arrows to a row, Enter to pick it: the row's own
// record, though the row above it is the same line.
void TestTrovaCausali::pickedByKeyboard()
{
    // The lines are Affitto (record 1), Affitto (record 3), Luce (record 2).
    writeRecords(archive(), {causale({{"Promemoria", "primo"}}), causale({{"Causale", "Luce"}}),
                             causale({{"Promemoria", "terzo"}})});
    onList([&](TfrmTrovaCausali& list) {
        QTableView* view = list.panLista->lstRecords;
        QCOMPARE(QApplication::focusWidget(), list.panLista->txtTrova);
        // Two Tabs from the find box reach the list view.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), view);
        // Ctrl+End selects the last line, Luce, which is record 2.
        QTest::keyClick(view, Qt::Key_End, Qt::ControlModifier);
        QCOMPARE(list.panLista->selectedRecord(), 2);
        // Up moves to row 1, the second Affitto line, which is record 3.
        QTest::keyClick(view, Qt::Key_Up);
        QCOMPARE(list.panLista->selectedRow(), 1);
        // Keypad Enter picks that row and closes the list.
        QTest::keyClick(view, Qt::Key_Enter, Qt::KeypadModifier);
        QVERIFY(!list.isVisible());
    });
    m_editor->findChild<QToolButton*>(QStringLiteral("cmdTrova"))->click();
    // The editor loaded record 3, not the identical line above it.
    QCOMPARE(m_editor->lblPosizione->text(), QStringLiteral("3"));
    QCOMPARE(m_editor->txtPromemoria->text(), QStringLiteral("terzo"));
    QVERIFY(m_services->boxes.isEmpty());
}

void TestTrovaCausali::movimentiModeFillsTheTemplateOfAStoredMovement()
{
    // A stored expense movement, with something in every control the
    // causale does not fill.
    TRecord movement(kMovementLayout);
    const QMap<QString, QString> stored{
        {"Entrata", kFlagNo},          {"Uscita", kFlagYes},        {"Data", "05/03/2024"},
        {"Causale", "Vecchia"},        {"Promemoria", "Vecchio"},   {"DataSca", "31/03/2024"},
        {"Preavviso", "12"},           {"Importo", "1,00"},         {"Totale", "-1,00"},
        {"Pagatore", "Vecchio pag."},  {"Beneficiario", "Vecchio ben."}, {"Ricevuta", "CRO 77"},
        {"Saldato", kFlagYes},         {"File01", "/tmp/a.pdf"},    {"File02", "/tmp/b.pdf"},
        {"File03", "/tmp/c.pdf"},      {"Desc01", "uno"},           {"Desc02", "due"},
        {"Desc03", "tre"},
    };
    for (auto it = stored.begin(); it != stored.end(); ++it)
        movement.set(it.key(), it.value());
    // The same movement twice, so loading card 2 shows that the movement number is kept.
    writeRecords(yearArchive(), {movement, movement});
    const TRecord template_ = causale({{"Causale", "Canone annuo"}, {"Importo", "1200,50"},
                                       {"Totale", "+1200,50"}});
    writeRecords(archive(), {template_});

    TfrmMovimenti movimenti;
    // The movement screen reads from the year archive named in lblFile.
    movimenti.lblFile->setText(yearArchive());
    movimenti.show();
    QVERIFY(QTest::qWaitForWindowExposed(&movimenti));
    QVERIFY(movimenti.loadCard(2));
    QVERIFY(movimenti.optUscita->isChecked());

    // Opened from the movement screen, the list is in movimenti mode and is that screen's child.
    onList([&](TfrmTrovaCausali& list) {
        QCOMPARE(list.lblMemory->text(), QStringLiteral("movimenti"));
        QVERIFY(list.parentWidget() == &movimenti);
        doubleClickRow(list.panLista->lstRecords, 0);
    });
    movimenti.findChild<QToolButton*>(QStringLiteral("impCausale"))->click();
    QCOMPARE(m_services->dialogsShown, QStringList{QStringLiteral("TfrmTrovaCausali")});

    // The fifteen template fields, exactly.
    const QStringList fifteen = {"Causale",   "Promemoria", "Importo",      "Totale",
                                 "Pagatore",  "RecapitoPag", "CodFisc",     "PartitaIva",
                                 "Categoria", "Email",      "Pagamento",    "Beneficiario",
                                 "RecapitoBen", "Note",     "Tariffa"};
    // CausaleTemplateFields lists exactly the fifteen fields copied from a causale.
    QCOMPARE(CausaleTemplateFields(), fifteen);
    for (const QString& field : fifteen)
        QCOMPARE(movimenti.findChild<QLineEdit*>(QStringLiteral("txt") + field)->text(),
                 template_.get(field));
    // The direction follows the income causale, replacing the movement's expense.
    QVERIFY(movimenti.optEntrata->isChecked());
    QVERIFY(!movimenti.optUscita->isChecked());
    QCOMPARE(movimenti.lblImporto->text(), QStringLiteral("Importo in entrata: €"));
    // Everything else as it was: dates, notice, receipt, settled, attachments, number.
    QCOMPARE(movimenti.lblPosizione->text(), QStringLiteral("2"));
    QCOMPARE(movimenti.txtData->text(), QStringLiteral("05/03/2024"));
    QCOMPARE(movimenti.txtDataSca->text(), QStringLiteral("31/03/2024"));
    QCOMPARE(movimenti.txtPreavviso->text(), QStringLiteral("12"));
    QCOMPARE(movimenti.txtRicevuta->text(), QStringLiteral("CRO 77"));
    QVERIFY(movimenti.chkSaldato->isChecked());
    QCOMPARE(movimenti.lblFile01->text(), QStringLiteral("/tmp/a.pdf"));
    QCOMPARE(movimenti.lblFile03->text(), QStringLiteral("/tmp/c.pdf"));
    QCOMPARE(movimenti.lblDesc02->text(), QStringLiteral("due"));
    QCOMPARE(movimenti.lblFile->text(), yearArchive());
    QVERIFY(m_services->boxes.isEmpty());
}

// A movement not yet saved, with its dates filled so it can be stored.
void TestTrovaCausali::movementPaymentTakes150TypedAnd250Picked()
{
    writeRecords(archive(), {causale({{"Pagamento", kLong250}})});
    TfrmMovimenti movimenti;
    movimenti.lblFile->setText(yearArchive());
    movimenti.show();
    QVERIFY(QTest::qWaitForWindowExposed(&movimenti));
    movimenti.activateWindow();
    movimenti.txtData->setText(QStringLiteral("05/03/2024"));
    movimenti.txtDataSca->setText(QStringLiteral("31/03/2024"));

    // A new movement filled from the causale stays new, and saving stores all 250.
    onList([](TfrmTrovaCausali& list) { doubleClickRow(list.panLista->lstRecords, 0); });
    movimenti.findChild<QToolButton*>(QStringLiteral("impCausale"))->click();
    QCOMPARE(movimenti.lblPosizione->text(), QString());
    // The picked payment keeps all 250 characters and the movement stays unnumbered.
    QCOMPARE(movimenti.txtPagamento->text(), kLong250);
    movimenti.findChild<QToolButton*>(QStringLiteral("cmdSalva"))->click();
    QCOMPARE(m_services->lastBox().text, QStringLiteral("La scheda corrente è stata inserita in archivio."));
    // Saving inserts it as record 1.
    QCOMPARE(movimenti.lblPosizione->text(), QStringLiteral("1"));
    const TRecord saved = ReadOneRecord(yearArchive(), kMovementLayout, 1);
    QCOMPARE(saved.get(QStringLiteral("Pagamento")), kLong250);
    QCOMPARE(saved.get(QStringLiteral("Data")), QStringLiteral("05/03/2024"));

    // Loading it back keeps the 250 characters too.
    movimenti.findChild<QToolButton*>(QStringLiteral("cmdNuovo"))->click();
    // Loading the stored movement back after cmdNuovo shows the full 250 characters.
    QVERIFY(movimenti.loadCard(1));
    QCOMPARE(movimenti.txtPagamento->text(), kLong250);

    // The user still types and pastes at most 150.
    QLineEdit* edit = movimenti.txtPagamento;
    edit->setFocus();
    edit->end(false);
    // Typing at the end of a 250-character value adds nothing.
    QTest::keyClicks(edit, QStringLiteral("xyz"));
    QCOMPARE(edit->text(), kLong250);
    edit->clear();
    // 160 typed characters keep 150.
    QTest::keyClicks(edit, QString(160, QLatin1Char('t')));
    QCOMPARE(edit->text(), QString(150, QLatin1Char('t')));
    edit->clear();
    QGuiApplication::clipboard()->setText(QString(200, QLatin1Char('v')));
    // A pasted 200 characters also keep 150.
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(edit->text(), QString(150, QLatin1Char('v')));
}

// Three ways out of the list copy nothing: the close button, a pick in an unknown mode, and a
// double click on empty space.
void TestTrovaCausali::closeAndOtherModesCopyNothing()
{
    writeRecords(archive(), {causale({})});
    m_editor->txtCausale->setText(QStringLiteral("Sul video"));
    // btnChiudi closes the list without a pick.
    onList([](TfrmTrovaCausali& list) { list.panLista->btnChiudi->click(); });
    m_editor->findChild<QToolButton*>(QStringLiteral("cmdTrova"))->click();

    onList([](TfrmTrovaCausali& list) {
        // Any mode other than causali or movimenti leaves the editor untouched even after a pick.
        list.lblMemory->setText(QStringLiteral("clienti"));
        doubleClickRow(list.panLista->lstRecords, 0);
        QVERIFY(!list.isVisible());
    });
    m_editor->findChild<QToolButton*>(QStringLiteral("cmdTrova"))->click();

    // A double click on the list's blank part with no line selected.
    onList([](TfrmTrovaCausali& list) {
        QTableView* view = list.panLista->lstRecords;
        // A point near the bottom of the viewport, below the single line, with nothing selected.
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, QPoint(20, view->viewport()->height() - 5));
        QVERIFY(!list.isVisible());
    });
    m_editor->findChild<QToolButton*>(QStringLiteral("cmdTrova"))->click();

    // All three lists were shown, yet the on-screen causale and the empty position stay as they
    // were.
    QCOMPARE(m_services->dialogsShown.size(), 3);
    QCOMPARE(m_editor->txtCausale->text(), QStringLiteral("Sul video"));
    QCOMPARE(m_editor->lblPosizione->text(), QString());
    QVERIFY(m_services->boxes.isEmpty());
}

void TestTrovaCausali::archiveFailures()
{
    // The chosen record is gone by the time of the double click.
    writeRecords(archive(), {causale({}), causale({{"Causale", "Luce"}})});
    m_editor->txtCausale->setText(QStringLiteral("Sul video"));
    onList([&](TfrmTrovaCausali& list) {
        // Cutting the file to one record, while the list is open, removes record 2, the Luce line
        // picked next.
        QVERIFY(QFile::resize(archive(), 1628));
        doubleClickRow(list.panLista->lstRecords, 1);
        QVERIFY(!list.isVisible());
    });
    m_editor->findChild<QToolButton*>(QStringLiteral("cmdTrova"))->click();
    // Picking a record that is gone gives an error box and keeps the on-screen card.
    QCOMPARE(m_services->lastBox().kind, TBoxKind::Error);
    QCOMPARE(m_services->lastBox().text, kArchiveFailure);
    QCOMPARE(m_editor->txtCausale->text(), QStringLiteral("Sul video"));
    QCOMPARE(m_editor->lblPosizione->text(), QString());

    // A folder where the archive cannot be made.
    m_services->clear();
    m_services->folder = QStringLiteral("/proc/contavia/");
    // An archive that cannot be created gives an empty list and one plain box.
    onList([&](TfrmTrovaCausali& list) { QCOMPARE(list.panLista->rowCount(), 0); });
    m_editor->findChild<QToolButton*>(QStringLiteral("cmdTrova"))->click();
    QCOMPARE(m_services->boxes.size(), 1);
    QCOMPARE(m_services->lastBox().kind, TBoxKind::Plain);
    QCOMPARE(m_services->lastBox().text, kArchiveFailure);
}

void TestTrovaCausali::printsTheList()
{
    // The print request is answered yes and the PDF goes to a file in the services' folder.
    m_services->printAnswer = true;
    m_services->printFile = m_services->folder + QStringLiteral("causali%1.pdf");
    writeRecords(archive(), {causale({{"Causale", "Zeta"}}), causale({{"Causale", "Alfa"}}),
                             causale({{"Causale", ""}})});
    onList([](TfrmTrovaCausali& list) {
        list.panLista->btnStampa->click();
        QVERIFY(list.isVisible());  // printing leaves the list open
    });
    m_editor->findChild<QToolButton*>(QStringLiteral("cmdTrova"))->click();
    QCOMPARE(m_services->printedFiles.size(), 1);
    QVERIFY(m_services->boxes.isEmpty());
    const QList<TPdfPage> pages = ReadPdf(m_services->printedFiles.first());
    QCOMPARE(pages.size(), 1);
    const QString text = pages.first().text;
    QVERIFY(text.contains(QStringLiteral("Riepilogo causali movimenti")));
    QVERIFY(text.indexOf(QStringLiteral("Alfa")) >= 0);
    // The printout keeps the list's order, Alfa before Zeta.
    QVERIFY(text.indexOf(QStringLiteral("Alfa")) < text.indexOf(QStringLiteral("Zeta")));
    QVERIFY(text.contains(QStringLiteral("Da: Mario Rossi")));
    // Two lines printed, each with the default amount, so "+10,00" appears twice.
    QCOMPARE(text.count(QStringLiteral("Importo: +10,00")), 2);
    QVERIFY(text.contains(QStringLiteral("Stampa eseguita in data 14/12/2026")));
}

QTEST_MAIN(TestTrovaCausali)
#include "test_trovacausali.moc"
