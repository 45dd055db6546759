// The three card editors as laid out: their default size fits a 1366x768
// screen, the inputs of a column's sections end at one edge, and the amount
// box of the payment cards stays where it is when the direction changes.

#include "causali/causali.h"
#include "movements/movimenti.h"
#include "registry/anagrafica.h"
#include "scriptedservices.h"

#include <QLineEdit>
#include <QRadioButton>
#include <QtTest>
#include <functional>
#include <memory>

namespace {

using TMakeEditor = std::function<std::unique_ptr<QWidget>()>;

// Room a maximised window has on a 1366x768 screen, less a title bar.
const QSize kSmallScreen(1366, 768 - 32);

// Wraps an editor type in a factory so a data row can carry it in a QVariant. Each call builds a
// fresh editor owned by the returned unique_ptr, so no two rows share a widget.
template <typename T>
TMakeEditor maker()
{
    return [] { return std::unique_ptr<QWidget>(new T); };
}

// Resizes, layout requests and the relayout they bring.
void pump()
{
    // Several passes are made because handling one event can post another: a resize raises a
    // layout request, and that request moves the children. One pass could leave the second step
    // pending when positions are read.
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

// Layouts give children their real geometry once the widget is shown. Resizing to the size hint
// first makes every row measure the editor at its preferred size.
void settle(QWidget* editor)
{
    editor->resize(editor->sizeHint());
    editor->show();
    pump();
}

// Returns the x of the input's top-right pixel, which is x + width - 1 in editor coordinates.
// Using editor coordinates lets inputs inside different nested sections be compared on one scale.
// A wrong name stops the whole run through qFatal instead of failing only its row.
int rightEdge(QWidget* editor, const char* name)
{
    auto* edit = editor->findChild<QWidget*>(QLatin1String(name));
    if (!edit)
        qFatal("no input %s", name);
    return edit->mapTo(editor, edit->rect().topRight()).x();
}

} // namespace

// QTest::addColumn and QFETCH store the column in a QVariant, which needs the std::function type
// registered.
Q_DECLARE_METATYPE(TMakeEditor)

class TestCardLayout : public QObject {
    Q_OBJECT
private slots:
    void defaultSizeFitsSmallScreen_data();
    void defaultSizeFitsSmallScreen();
    void sectionsEndAtOneEdge_data();
    void sectionsEndAtOneEdge();
    void amountBoxStaysPut_data();
    void amountBoxStaysPut();
    void tallerCardCanShrinkAgain_data();
    void tallerCardCanShrinkAgain();

private:
    // This object is created with the test object and lives through every slot, so each editor
    // built here is made while it exists.
    TScriptedServices m_services;
};

void TestCardLayout::defaultSizeFitsSmallScreen_data()
{
    QTest::addColumn<TMakeEditor>("make");
    QTest::newRow("movimenti") << maker<TfrmMovimenti>();
    QTest::newRow("anagrafica") << maker<TfrmAnagrafica>();
    QTest::newRow("causali") << maker<TfrmCausali>();
}

void TestCardLayout::defaultSizeFitsSmallScreen()
{
    QFETCH(TMakeEditor, make);
    const std::unique_ptr<QWidget> editor = make();
    // The hint is read without showing the editor. Both dimensions must fit, and a failure prints
    // the hint as width x height.
    const QSize size = editor->sizeHint();
    QVERIFY2(size.width() <= kSmallScreen.width() && size.height() <= kSmallScreen.height(),
             qPrintable(QStringLiteral("%1x%2").arg(size.width()).arg(size.height())));
}

void TestCardLayout::sectionsEndAtOneEdge_data()
{
    QTest::addColumn<TMakeEditor>("make");
    QTest::addColumn<QStringList>("inputs");
    QTest::newRow("movimenti, left")
        << maker<TfrmMovimenti>() << QStringList{"txtCausale", "txtPromemoria", "txtNote"};
    QTest::newRow("movimenti, right")
        << maker<TfrmMovimenti>()
        << QStringList{"txtPagatore", "txtEmail", "txtPagamento", "txtRicevuta"};
    QTest::newRow("causali, left")
        << maker<TfrmCausali>() << QStringList{"txtCausale", "txtNote", "txtTariffa"};
    QTest::newRow("causali, right")
        << maker<TfrmCausali>() << QStringList{"txtPagatore", "txtPagamento", "txtRecapitoBen"};
    QTest::newRow("anagrafica")
        << maker<TfrmAnagrafica>()
        << QStringList{"txtCodFisc", "txtIva", "txtProvRes", "txtFamiliari", "txtTelCel",
                       "txtEmail", "txtProfessione", "txtIntestatario", "txtScadeCarta",
                       "txtProdotti", "txtNote"};
}

void TestCardLayout::sectionsEndAtOneEdge()
{
    QFETCH(TMakeEditor, make);
    QFETCH(QStringList, inputs);
    // This editor's size and position checks run against sizes it computes itself once shown, so
    // no fixed screen is involved.
    const std::unique_ptr<QWidget> editor = make();
    settle(editor.get());
    // A set keeps one entry per distinct edge, so a size of 1 means all the listed inputs end at
    // the same x. For example, the edges 812, 812 and 790 give a size of 2 and fail the row.
    QSet<int> edges;
    QStringList seen;
    for (const QString& name : inputs) {
        const int edge = rightEdge(editor.get(), qPrintable(name));
        edges.insert(edge);
        // The "name=edge" list is printed only on failure, to show which input stands out.
        seen.append(name + QLatin1Char('=') + QString::number(edge));
    }
    QVERIFY2(edges.size() == 1, qPrintable(seen.join(QStringLiteral(", "))));
}

void TestCardLayout::amountBoxStaysPut_data()
{
    QTest::addColumn<TMakeEditor>("make");
    QTest::newRow("movimenti") << maker<TfrmMovimenti>();
    QTest::newRow("causali") << maker<TfrmCausali>();
}

void TestCardLayout::amountBoxStaysPut()
{
    QFETCH(TMakeEditor, make);
    const std::unique_ptr<QWidget> editor = make();
    settle(editor.get());
    auto* amount = editor->findChild<QLineEdit*>(QStringLiteral("txtImporto"));
    // The rect is taken relative to the editor, not to the input's parent, so a shift of any
    // enclosing section also counts as a move.
    const QRect before(amount->mapTo(editor.get(), QPoint(0, 0)), amount->size());
    // Both directions are clicked in turn. The rect must match the first reading after each click,
    // which also covers switching back.
    editor->findChild<QRadioButton*>(QStringLiteral("optUscita"))->click();
    QCoreApplication::processEvents();
    QCOMPARE(QRect(amount->mapTo(editor.get(), QPoint(0, 0)), amount->size()), before);
    editor->findChild<QRadioButton*>(QStringLiteral("optEntrata"))->click();
    QCoreApplication::processEvents();
    QCOMPARE(QRect(amount->mapTo(editor.get(), QPoint(0, 0)), amount->size()), before);
}

void TestCardLayout::tallerCardCanShrinkAgain_data()
{
    // The rows are the same as amountBoxStaysPut's: the movimenti and causali editors.
    amountBoxStaysPut_data();
}

// The rows spread as the card grows (maximised), and come back together
// when it is made smaller again.
void TestCardLayout::tallerCardCanShrinkAgain()
{
    QFETCH(TMakeEditor, make);
    const std::unique_ptr<QWidget> editor = make();
    settle(editor.get());
    // After settle this is the size hint, the baseline both for growing and for shrinking back.
    const QSize natural = editor->size();
    const int amountTop = editor->findChild<QWidget*>(QStringLiteral("txtImporto"))
                              ->mapTo(editor.get(), QPoint(0, 0)).y();
    // The editor is made 300 pixels taller. The amount input must then sit lower than before,
    // which shows the rows take up the extra height rather than staying packed at the top.
    editor->resize(natural.width(), natural.height() + 300);
    pump();
    QVERIFY(editor->findChild<QWidget*>(QStringLiteral("txtImporto"))
                ->mapTo(editor.get(), QPoint(0, 0)).y() > amountTop);
    // If the minimum height had grown past the natural height, the resize back would be clamped
    // and the size comparison below would fail for that reason.
    QVERIFY(editor->minimumSize().height() <= natural.height());
    editor->resize(natural);
    pump();
    QCOMPARE(editor->size(), natural);
    // The row spacing must return exactly, not only the window size.
    QCOMPARE(editor->findChild<QWidget*>(QStringLiteral("txtImporto"))
                 ->mapTo(editor.get(), QPoint(0, 0)).y(), amountTop);
}

// Creates the application object and runs each private slot in turn. The .moc include is needed
// because a Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestCardLayout)
#include "test_cardlayout.moc"
