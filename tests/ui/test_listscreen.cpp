#include "ui/listscreen.h"
#include "storage/recordfile.h"
#include "pdftext.h"
#include "scriptedservices.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableView>
#include <QtTest>

class TestListScreen : public QObject {
    Q_OBJECT
private slots:
    void archiveOrderPrintsClosingLinesAfterTheRows();
    void lastKeyKeptOrForgottenAsTheScreenSays();
    void failedLoadKeepsWhatIsOnScreen();
    void textColumnsGiveWayToTheAmount();
    void cutFieldsEndInAnEllipsis_data();
    void cutFieldsEndInAnEllipsis();
    void headerClickShowsTheTop();
    void criteriaRunByEnter_data();
    void criteriaRunByEnter();
    void findAndPickByKeyboard();
};

namespace {

TListKind kindNamed(const QString& name, bool sorted, bool forget)
{
    TListKind kind;
    kind.name = name;
    kind.order = sorted ? TListOrder::Text : TListOrder::Archive;
    kind.forgetKeyOnShow = forget;
    kind.printText = QStringLiteral("Stampa contavia");
    kind.closeName = QStringLiteral("btnEsci");
    kind.closeText = QStringLiteral("Esci");
    return kind;
}

// An archive of movements whose causali are those texts, listed by a line
// of one piece: the causale cut to width.
TListFill fillFromArchive(const QString& path, const QStringList& causali, int width)
{
    TRecordFile file(path, kMovementLayout.size());
    file.open();
    for (const QString& causale : causali) {
        TRecord record(kMovementLayout);
        record.set(QStringLiteral("Causale"), causale);
        file.append(record);
    }
    file.close();
    TListSource source;
    source.layout = &kMovementLayout;
    source.lines = {TLineLayout{TLinePiece::field(QStringLiteral("Causale"), width),
                                TLinePiece::literal(QStringLiteral("  Data: ")),
                                TLinePiece::date(QStringLiteral("Data"))}};
    return FillList(path, source);
}

TListFill fillOf(const QStringList& lines)
{
    TListFill fill;
    for (qsizetype i = 0; i < lines.size(); ++i)
        fill.lines.append(lines.at(i), int(i) + 1);
    return fill;
}

} // namespace

// A register in archive order: rows as they came, then the closing lines,
// then the footer once.
void TestListScreen::archiveOrderPrintsClosingLinesAfterTheRows()
{
    TScriptedServices services;
    services.printAnswer = true;
    services.printFile = services.folder + QStringLiteral("registro%1.pdf");
    services.clock = QDateTime(QDate(2024, 5, 6), QTime(8, 0));
    TListPanel panel(kindNamed(QStringLiteral("register"), false, false), nullptr);
    QCOMPARE(panel.btnStampa->text(), QStringLiteral("Stampa contavia"));
    QCOMPARE(panel.findChild<QPushButton*>(QStringLiteral("btnEsci"))->text(), QStringLiteral("Esci"));
    QVERIFY(!panel.lblTrovate);

    panel.setLines(fillOf({"USCITA   zeta", "ENTRATA  alfa", "ENTRATA  Beta"}));
    QCOMPARE(panel.model()->lineAt(0), QStringLiteral("USCITA   zeta"));
    QCOMPARE(panel.model()->recordAt(2), 3);
    QVERIFY(panel.print(QStringLiteral("CONTAVIA E BILANCIO"),
                        QStringLiteral("Registro 01/01/2024 31/12/2024"),
                        {QStringLiteral("- - - -"), QStringLiteral("TOTALE ENTRATE :  1,00 €")}));
    // The print dialog was offered a file of the register's own in the documents folder.
    QCOMPARE(services.proposedFiles,
             QStringList{services.documents + QStringLiteral("/Registro 01-01-2024 31-12-2024.pdf")});
    const QList<TPdfPage> pages = ReadPdf(services.printedFiles.value(0));
    QCOMPARE(pages.size(), 1);
    // The PDF's text comes back with runs of blanks as one.
    QStringList pieces;
    for (const QString& piece : {"CONTAVIA E BILANCIO", "USCITA   zeta", "ENTRATA  alfa",
                                 "ENTRATA  Beta", "- - - -", "TOTALE ENTRATE :  1,00 €",
                                 "Stampa eseguita in data 06/05/2024"})
        pieces << piece.simplified();
    const QString missing = MissingInOrder(pages.first().text.simplified(), pieces);
    QVERIFY2(missing.isEmpty(), qPrintable(missing));
}

void TestListScreen::lastKeyKeptOrForgottenAsTheScreenSays()
{
    TScriptedServices services;
    for (const bool forget : {true, false}) {
        const QString name = forget ? QStringLiteral("forgets") : QStringLiteral("keeps");
        TListPanel first(kindNamed(name, true, forget), nullptr);
        first.setLines(fillOf({"Affitto a", "Luce", "affitto b"}));
        first.reset();
        QCOMPARE(first.selectedRow(), 0);
        first.txtTrova->setText(QStringLiteral("affitto"));
        first.btnTrova->click();
        QCOMPARE(first.selectedRow(), 0);
        QCOMPARE(LastFindKey(name), QStringLiteral("affitto"));

        // Another use of the same screen.
        TListPanel second(kindNamed(name, true, forget), nullptr);
        second.setLines(fillOf({"Affitto a", "Luce", "affitto b"}));
        second.reset();
        QCOMPARE(second.txtTrova->text(), QString());
        second.txtTrova->setText(QStringLiteral("affitto"));
        second.btnTrova->click();
        // A kept key goes on from the selected line; a forgotten one starts at the top.
        QCOMPARE(second.selectedRow(), forget ? 0 : 1);
    }
    QVERIFY(services.boxes.isEmpty());
}

void TestListScreen::failedLoadKeepsWhatIsOnScreen()
{
    QTemporaryDir dir;
    TListKind kind = kindNamed(QStringLiteral("summary"), true, true);
    kind.countLabel = true;
    TListPanel panel(kind, nullptr);
    TListFill fill = fillOf({"uno", "due"});
    fill.unreadable = 3;
    panel.setLines(fill);
    QCOMPARE(panel.lblTrovate->text(), QStringLiteral("Il presente riepilogo contiene 2 schede."));
    QCOMPARE(panel.lblIlleggibili->text(),
             QStringLiteral("Attenzione: 3 schede dell'archivio non sono leggibili e non "
                            "compaiono nell'elenco."));
    QVERIFY(!panel.lblIlleggibili->isHidden());

    TListSource source;
    source.layout = &kMovementLayout;
    source.lines = {TLineLayout{TLinePiece::field(QStringLiteral("Causale"))}};
    QVERIFY(!panel.load(dir.path(), source));
    QCOMPARE(panel.rowCount(), 2);
    QCOMPARE(panel.lblTrovate->text(), QStringLiteral("Il presente riepilogo contiene 2 schede."));
    QVERIFY(!panel.lblIlleggibili->isHidden());

    QVERIFY(panel.load(dir.filePath(QStringLiteral("2024.eur")), source));
    QCOMPARE(panel.rowCount(), 0);
    QVERIFY(panel.lblIlleggibili->isHidden());
    QCOMPARE(panel.lblTrovate->text(), QStringLiteral("Il presente riepilogo contiene 0 schede."));
}

// A long text column does not push the amount out of sight: the list fits
// its width without scrolling sideways, rows keep one fixed height, and a
// column the user widens stays as wide.
void TestListScreen::textColumnsGiveWayToTheAmount()
{
    const TLineLayout layout{TLinePiece::field(QStringLiteral("Causale"), 200),
                             TLinePiece::literal(QStringLiteral("  Data: ")),
                             TLinePiece::date(QStringLiteral("Data")),
                             TLinePiece::literal(QStringLiteral("  Importo: ")),
                             TLinePiece::amount(QStringLiteral("Totale"))};
    TListFill fill;
    fill.columns = TListColumns({layout});
    fill.lines.append(layout.build({QString(200, u'W'), "01/02/2024", "-123456789,00"}), 1);
    fill.lines.append(layout.build({"corta", "02/02/2024", "+1,00"}), 2);

    TListPanel panel(kindNamed(QStringLiteral("wide"), true, true), nullptr);
    panel.resize(700, 400);
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    panel.setLines(std::move(fill));
    QTableView* view = panel.lstRecords;
    QHeaderView* header = view->horizontalHeader();
    QCOMPARE(header->count(), 3);
    QCOMPARE(panel.model()->headerData(2, Qt::Horizontal, Qt::DisplayRole).toString(),
             QStringLiteral("Importo:"));
    const int width = view->viewport()->width();
    QCOMPARE(header->sectionViewportPosition(2) + header->sectionSize(2), width);
    const QFontMetrics metrics(view->font());
    QVERIFY(header->sectionSize(2) > metrics.horizontalAdvance(QStringLiteral("-123456789,00")));
    QVERIFY(header->sectionSize(1) > metrics.horizontalAdvance(QStringLiteral("01/02/2024")));
    QVERIFY(!view->horizontalScrollBar()->isVisible());
    QCOMPARE(view->verticalHeader()->sectionResizeMode(0), QHeaderView::Fixed);
    QCOMPARE(view->rowHeight(0), view->rowHeight(1));

    // Wider, the window's new room goes to the last column.
    panel.resize(900, 400);
    QTRY_COMPARE(view->viewport()->width(), width + 200);
    QCOMPARE(header->sectionViewportPosition(2) + header->sectionSize(2), width + 200);

    header->resizeSection(0, 50);
    panel.resize(700, 400);
    QTRY_COMPARE(view->viewport()->width(), width);
    QCOMPARE(header->sectionSize(0), 50);
}

void TestListScreen::cutFieldsEndInAnEllipsis_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("line");  // the cell as the line holds it
    QTest::addColumn<bool>("cut");
    QTest::newRow("longer than its width") << "Bianchi Ripamonti" << "Bianchi Ripa" << true;
    QTest::newRow("as long as its width") << "Rossi Mario1" << "Rossi Mario1" << false;
    QTest::newRow("shorter") << "Verdi" << "Verdi" << false;
    QTest::newRow("blanks past the width only") << "Neri   " + QString(20, u' ') << "Neri" << false;
}

// A field cut to its width in the line shows Qt's ellipsis in its cell,
// never a word cut short that looks whole; the line itself, which the find
// uses, stays as the archive's rule makes it, and the whole field is kept
// for the print.
void TestListScreen::cutFieldsEndInAnEllipsis()
{
    QFETCH(QString, stored);
    QFETCH(QString, line);
    QFETCH(bool, cut);
    QTemporaryDir dir;
    TListPanel panel(kindNamed(QStringLiteral("cut"), true, true), nullptr);
    panel.resize(900, 300);
    panel.setLines(fillFromArchive(dir.filePath(QStringLiteral("2024.eur")), {stored}, 12));
    QCOMPARE(panel.model()->cellAt(0, 0), line);
    QVERIFY(panel.model()->lineAt(0).startsWith(line.leftJustified(12) + QStringLiteral("  Data: ")));
    const QModelIndex cell = panel.model()->index(0, 0);
    QCOMPARE(cell.data(TListModel::CutRole).toBool(), cut);
    QVERIFY(!panel.model()->index(0, 1).data(TListModel::CutRole).toBool());
    QCOMPARE(panel.model()->wholeCellBytes(0, 0).toByteArray(), cut ? stored.toLatin1() : QByteArray());

    const QFontMetrics metrics(panel.lstRecords->font());
    const QString shown = TListDelegate::shownText(cell, metrics);
    if (cut) {
        QVERIFY2(shown.endsWith(QChar(0x2026)), qPrintable(shown));
        QVERIFY(line.startsWith(shown.chopped(1)));
        QVERIFY(metrics.horizontalAdvance(shown) < metrics.horizontalAdvance(line));
    } else {
        QCOMPARE(shown, line);
    }
}

// After a click on a header the list is read from its top; the selected
// line stays selected wherever the new order puts it.
void TestListScreen::headerClickShowsTheTop()
{
    QTemporaryDir dir;
    QStringList causali;
    for (int i = 0; i < 300; ++i)
        causali << QStringLiteral("Causale %1").arg(i, 3, 10, QLatin1Char('0'));
    TListPanel panel(kindNamed(QStringLiteral("top"), true, true), nullptr);
    panel.resize(700, 300);
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    panel.setLines(fillFromArchive(dir.filePath(QStringLiteral("2024.eur")), causali, 40));
    panel.selectRow(250);
    const int record = panel.selectedRecord();
    QScrollBar* bar = panel.lstRecords->verticalScrollBar();
    QTRY_VERIFY(bar->value() > 0);

    panel.lstRecords->horizontalHeader()->setSortIndicator(0, Qt::DescendingOrder);
    QCOMPARE(bar->value(), 0);
    QCOMPARE(panel.selectedRecord(), record);
    QCOMPARE(panel.model()->cellAt(0, 0), QStringLiteral("Causale 299"));
}

void TestListScreen::criteriaRunByEnter_data()
{
    // Each key is pressed in the criterion named; searched says whether the
    // search ran, focus where the focus is then.
    QTest::addColumn<QString>("criterion");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("searched");
    QTest::addColumn<QString>("focus");
    QTest::newRow("Enter moves on") << "txtPrimo" << int(Qt::NoModifier) << false << "txtSecondo";
    QTest::newRow("Enter in the last one searches") << "txtTerzo" << int(Qt::NoModifier) << true << "txtTerzo";
    QTest::newRow("Ctrl+Enter in the first one searches") << "txtPrimo" << int(Qt::ControlModifier) << true << "txtPrimo";
    QTest::newRow("keypad Enter in the last one") << "txtTerzo" << int(Qt::KeypadModifier) << true << "txtTerzo";
}

void TestListScreen::criteriaRunByEnter()
{
    QFETCH(QString, criterion);
    QFETCH(int, modifiers);
    QFETCH(bool, searched);
    QFETCH(QString, focus);
    TCriteriaPanel panel({{"txtPrimo", "Primo:", "Causale"},
                          {"txtSecondo", "Secondo:", "Pagatore"},
                          {"txtTerzo", "Terzo:", "Beneficiario"}},
                         1, nullptr);
    QSignalSpy search(panel.btnCerca, &QPushButton::clicked);
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    auto* edit = panel.findChild<QLineEdit*>(criterion);
    edit->setFocus();
    const Qt::Key key = modifiers & Qt::KeypadModifier ? Qt::Key_Enter : Qt::Key_Return;
    QTest::keyClick(edit, key, Qt::KeyboardModifiers(modifiers));
    QCOMPARE(search.count(), searched ? 1 : 0);
    QCOMPARE(QApplication::focusWidget()->objectName(), focus);
}

// In a picker the keyboard finds and picks: Enter in the find input finds
// at once (and again for the next line), Down goes into the list, Enter
// there picks the line.
void TestListScreen::findAndPickByKeyboard()
{
    TScriptedServices services;
    TListPanel panel(kindNamed(QStringLiteral("picker"), false, true), nullptr);
    panel.setLines(fillOf({"Luce", "Affitto a", "Gas", "affitto b"}));
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    panel.reset();
    QSignalSpy chosen(&panel, &TListPanel::chosen);
    panel.txtTrova->setFocus();
    QTest::keyClicks(panel.txtTrova, QStringLiteral("affitto"));
    QTest::keyClick(panel.txtTrova, Qt::Key_Return);
    QCOMPARE(panel.selectedRow(), 1);
    QVERIFY(panel.txtTrova->hasFocus());
    QTest::keyClick(panel.txtTrova, Qt::Key_Return);
    QCOMPARE(panel.selectedRow(), 3);
    QTest::keyClick(panel.txtTrova, Qt::Key_Down);
    QVERIFY(panel.lstRecords->hasFocus());
    QCOMPARE(panel.selectedRow(), 3);  // Down enters the list on the line found
    QTest::keyClick(panel.lstRecords, Qt::Key_Up);
    QTest::keyClick(panel.lstRecords, Qt::Key_Return);
    QCOMPARE(chosen.count(), 1);
    QCOMPARE(chosen.first().first().toInt(), 3);
    QVERIFY(services.boxes.isEmpty());
}

QTEST_MAIN(TestListScreen)
#include "test_listscreen.moc"
