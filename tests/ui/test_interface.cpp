// What every screen gets from start-up: Qt's own texts in Italian, and push
// buttons that answer Enter and show their focus.

#include "ui/interface.h"
#include "heldescape.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtTest>

// Each private slot runs as one QtTest case; a slot ending in _data fills the table of rows, and
// the slot of the same name without that ending runs once per row.
class TestInterface : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void qtTextsAreItalian();
    void printDialogTextsAreItalian_data();
    void printDialogTextsAreItalian();
    void enterClicksTheFocusedButtonOnce_data();
    void enterClicksTheFocusedButtonOnce();
    void focusedButtonWearsTheMark();
    void heldEscapeClosesOneWindow();
};

namespace {

// Collects a menu's visible wording so it can be compared with plain words: separators are
// skipped, '&' mnemonic markers are removed and everything after a tab (the shortcut text) is
// dropped, so "&Copia\tCtrl+C" becomes "Copia".
QStringList actionTexts(const QMenu* menu)
{
    QStringList texts;
    for (const QAction* action : menu->actions()) {
        if (!action->isSeparator())
            texts << action->text().remove(QLatin1Char('&')).section(QLatin1Char('\t'), 0, 0);
    }
    return texts;
}

} // namespace

void TestInterface::initTestCase()
{
    // Runs once before any case, so every window built later gets what PrepareInterface sets up.
    PrepareInterface();
}

void TestInterface::qtTextsAreItalian()
{
    // The load must report success first, so a failed load fails here rather than on the English
    // words it would leave.
    QVERIFY(LoadQtTranslations());

    QWidget window;
    auto* edit = new QLineEdit(QStringLiteral("testo"), &window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // A mouse context-menu event at the edit's corner makes QLineEdit open its standard edit menu,
    // whose entries come from Qt's own catalogue.
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(2, 2), edit->mapToGlobal(QPoint(2, 2)));
    QCoreApplication::sendEvent(edit, &event);
    QMenu* menu = nullptr;
    // sendEvent does not hand the menu back, so it is found as a visible top-level QMenu; if
    // several were visible, the last one listed wins.
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* m = qobject_cast<QMenu*>(w); m && m->isVisible())
            menu = m;
    }
    QVERIFY(menu);
    const QStringList texts = actionTexts(menu);
    for (const char* expected : {"Annulla", "Rifai", "Taglia", "Copia", "Incolla", "Seleziona tutto"})
        QVERIFY2(texts.contains(QLatin1String(expected)), qPrintable(texts.join(u'|')));
    // Closing the menu keeps it from lingering over the cases that follow.
    menu->close();

    // Standard buttons take their labels from Qt's catalogue; the '&' is removed because a
    // translation may place a mnemonic anywhere in the word.
    QDialogButtonBox box(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Yes |
                         QDialogButtonBox::No);
    QCOMPARE(box.button(QDialogButtonBox::Cancel)->text().remove(QLatin1Char('&')),
             QStringLiteral("Annulla"));
    QCOMPARE(box.button(QDialogButtonBox::Yes)->text().remove(QLatin1Char('&')),
             QStringLiteral("Sì"));
}

// The words of the print dialog and its printer properties that Qt's own
// catalogue leaves in English, as Qt asks for them.
void TestInterface::printDialogTextsAreItalian_data()
{
    QTest::addColumn<QString>("context");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("comment");
    QTest::addColumn<QString>("italian");
    // Each row gives the translation context, the English source, a disambiguation comment (empty
    // for none) and the Italian expected back.
    QTest::newRow("pages") << "QPrintSettingsOutput" << "Pages" << "" << "Pagine";
    QTest::newRow("double sided") << "QPrintSettingsOutput" << "Double Sided Printing" << ""
                                  << "Stampa fronte-retro";
    QTest::newRow("off") << "QPrintSettingsOutput" << "Off" << "" << "Disattivata";
    QTest::newRow("long side") << "QPrintSettingsOutput" << "Long side binding" << ""
                               << "Rilegatura sul lato lungo";
    QTest::newRow("short side") << "QPrintSettingsOutput" << "Short side binding" << ""
                                << "Rilegatura sul lato corto";
    QTest::newRow("advanced tab") << "QPrintPropertiesWidget" << "Advanced" << "" << "Avanzate";
    QTest::newRow("pages typed wrong") << "QPrintDialog" << "Invalid Pages Definition" << ""
                                       << "Pagine indicate in modo non valido";
    QTest::newRow("advanced options in conflict")
        << "QPrintPropertiesDialog"
        << "There are conflicts in some advanced options. Do you want to fix them?" << ""
        << "Alcune opzioni avanzate sono in conflitto tra loro. Correggerle?";
    // Only this row carries a disambiguation comment, so it checks the entry for that comment
    // rather than for the bare word.
    QTest::newRow("folder") << "QAbstractFileIconProvider" << "Folder" << "All other platforms"
                            << "Cartella";
    // Qt's own catalogue still answers for the rest.
    QTest::newRow("properties") << "QPrintPropertiesDialog" << "Printer Properties" << ""
                                << "Proprietà della stampante";
}

void TestInterface::printDialogTextsAreItalian()
{
    QFETCH(QString, context);
    QFETCH(QString, source);
    QFETCH(QString, comment);
    QFETCH(QString, italian);
    // Each row loads the translations itself, so no row depends on an earlier case having done it.
    QVERIFY(LoadQtTranslations());
    // translate takes C strings, so the columns are turned into UTF-8 byte arrays held in named
    // locals that outlive the call.
    const QByteArray c = context.toUtf8();
    const QByteArray s = source.toUtf8();
    const QByteArray d = comment.toUtf8();
    // An empty comment is passed as nullptr, so the lookup uses the entry that has no
    // disambiguation.
    QCOMPARE(QCoreApplication::translate(c.constData(), s.constData(),
                                         comment.isEmpty() ? nullptr : d.constData()),
             italian);
}

void TestInterface::enterClicksTheFocusedButtonOnce_data()
{
    // Space is the key QPushButton already answers, so its row checks that the Enter handling
    // leaves it working with one click.
    QTest::addColumn<bool>("inDialog");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("clicks");
    QTest::newRow("main screen, Return") << false << int(Qt::Key_Return) << 1;
    QTest::newRow("main screen, keypad Enter") << false << int(Qt::Key_Enter) << 1;
    QTest::newRow("dialog, Return") << true << int(Qt::Key_Return) << 1;
    QTest::newRow("main screen, Space as before") << false << int(Qt::Key_Space) << 1;
}

void TestInterface::enterClicksTheFocusedButtonOnce()
{
    QFETCH(bool, inDialog);
    QFETCH(int, key);
    QFETCH(int, clicks);
    // The unique_ptr owns the top window; the layout, edit and buttons are its children and are
    // destroyed with it. One row uses a QDialog because a dialog handles Return itself.
    std::unique_ptr<QWidget> window(inDialog ? new QDialog : new QWidget);
    auto* layout = new QVBoxLayout(window.get());
    auto* edit = new QLineEdit(window.get());
    auto* other = new QPushButton(QStringLiteral("Altro"), window.get());
    auto* button = new QPushButton(QStringLiteral("Apri"), window.get());
    layout->addWidget(edit);
    layout->addWidget(other);
    layout->addWidget(button);
    window->show();
    window->activateWindow();
    // Keys reach only the active window, so the case waits for activation before giving focus.
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    int count = 0;
    int otherCount = 0;
    connect(button, &QPushButton::clicked, this, [&] { ++count; });
    connect(other, &QPushButton::clicked, this, [&] { ++otherCount; });
    button->setFocus();
    QVERIFY(button->hasFocus());

    // Keypad Enter is sent with KeypadModifier, as a keypad delivers it; the other keys carry no
    // modifier.
    QTest::keyClick(button, Qt::Key(key),
                    key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
    QCOMPARE(count, clicks);
    QCOMPARE(otherCount, 0);  // the focused button, not a default one
    // Held down, the key does not click again.
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QString(), true);
    // sendEvent delivers the repeat straight to the button, without the release that keyClick
    // would add.
    QCoreApplication::sendEvent(button, &repeat);
    QCOMPARE(count, clicks);
}

void TestInterface::focusedButtonWearsTheMark()
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* edit = new QLineEdit(&window);
    auto* first = new QPushButton(QStringLiteral("Apri"), &window);
    auto* second = new QPushButton(QStringLiteral("Chiudi"), &window);
    // The style sheet replaces the native look, so this button shows that the mark appears on
    // style-sheet buttons as well.
    second->setStyleSheet(QStringLiteral("QPushButton { background: #1f4e8c; border: none; }"));
    layout->addWidget(edit);
    layout->addWidget(first);
    layout->addWidget(second);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));

    // The mark counts as worn only if the named child exists, is visible and covers exactly the
    // button's rect, so a mark left at an old size fails.
    const auto markOn = [](QPushButton* button) {
        auto* mark = button->findChild<QWidget*>(QLatin1String(kFocusMarkName));
        return mark && mark->isVisible() && mark->geometry() == button->rect();
    };
    edit->setFocus();
    QVERIFY(!markOn(first) && !markOn(second));
    first->setFocus(Qt::OtherFocusReason);  // as an Enter chain gives it, not by Tab
    QVERIFY(markOn(first));
    // Style-sheet buttons wear it too, and it follows the button's size.
    second->setFocus();
    QVERIFY(!markOn(first));
    QVERIFY(markOn(second));
    second->setFixedSize(240, 60);
    // QTRY_VERIFY keeps processing events and retrying, since the mark can only follow the new
    // size after the resize has been handled.
    QTRY_VERIFY(markOn(second));
    // The mark is drawn: the focused button looks different.
    const QImage focused = second->grab().toImage();
    edit->setFocus();
    QVERIFY(!markOn(second));
    QVERIFY(second->grab().toImage() != focused);
}

// A screen, a dialog over it and a question over that: Escape held at the
// question closes the question alone; each new press closes one more.
void TestInterface::heldEscapeClosesOneWindow()
{
    // Each window is the parent of the next and all are application modal, so the question is on
    // top and the only one that takes input.
    QDialog screen;
    QDialog dialog(&screen);
    QDialog question(&dialog);
    for (QDialog* window : {&screen, &dialog, &question}) {
        window->setWindowModality(Qt::ApplicationModal);
        window->show();
    }
    QVERIFY(QTest::qWaitForWindowExposed(&question));
    // Whatever count is passed (4, 0 or 2), the test expects exactly one window, the topmost, to
    // close per call.
    HoldEscape(4);
    QVERIFY(!question.isVisible());
    QVERIFY(dialog.isVisible());
    QVERIFY(screen.isVisible());
    HoldEscape(0);
    QVERIFY(!dialog.isVisible());
    QVERIFY(screen.isVisible());
    HoldEscape(2);
    QVERIFY(!screen.isVisible());
}

// QTEST_MAIN builds the QApplication and runs the slots in order; the moc include is needed
// because the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TestInterface)
#include "test_interface.moc"
