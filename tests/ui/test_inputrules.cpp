/*
 * Checks the input rules ApplyInputRules puts on QLineEdit fields as a user meets them: typed,
 * clicked, pasted from the menu or with Ctrl+V, and focused in various ways. init builds and shows
 * a window of two inputs, each wrapped by WrapHighlight, for every test and gives the focus to the
 * first; cleanup deletes it, so rules set in one test never reach the next. reachFirst is the
 * shared way the data-driven tests bring the focus from the second input to the first, and those
 * tests compare what the input shows while focused with what it holds after the focus leaves, when
 * an amount is completed to its decimals.
 */
#include "ui/inputrules.h"
#include "ui/widgets.h"
#include "presssteps.h"

#include <QClipboard>
#include <QDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QVBoxLayout>
#include <QtTest>

namespace {

// How a test brings the focus to the first input.
enum class TReach { ClickAtEnd, ClickAtStart, ClickTwice, FocusOnly, EnterChain, Backtab };

} // namespace

class TestInputRules : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void digitsOnlyKeys();
    void escapeReachesTheDialog_data();
    void escapeReachesTheDialog();
    void amountKeysAndNormalisation();
    void amountKeptWhileAnotherWindowIsActive();
    void amountInputHolds_data();
    void amountInputHolds();
    void amountEditingKeys();
    void digitsInputHolds_data();
    void digitsInputHolds();
    void damagedAmountIsKeptForTheSaveToRefuse();
    void pastedTextObeysTheRules_data();
    void pastedTextObeysTheRules();
    void upperAndTrimAsTyped();
    void pasteKeyTrimsBeforeTheLengthLimit();
    void typingLimitBelowTheFieldWidth_data();
    void typingLimitBelowTheFieldWidth();
    void enterChain();
    void highlightFollowsFocus();
    void statusLineHints();

private:
    void reachFirst(TReach how, const QString& start);

    // Owns both inputs and their highlight frames; deleted in cleanup, which deletes its children
    // too.
    QWidget* m_window = nullptr;
    QLineEdit* m_first = nullptr;
    QLineEdit* m_second = nullptr;
};

void TestInputRules::init()
{
    m_window = new QWidget;
    auto* layout = new QVBoxLayout(m_window);
    m_first = new QLineEdit(m_window);
    m_second = new QLineEdit(m_window);
    // The name given to WrapHighlight gives the highlight frames the names effFirst and effSecond,
    // which highlightFollowsFocus looks up.
    layout->addWidget(WrapHighlight(m_first, QStringLiteral("First")));
    layout->addWidget(WrapHighlight(m_second, QStringLiteral("Second")));
    m_window->show();
    // The window must be exposed and active before focus changes and key clicks reach the inputs.
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    m_window->activateWindow();
    m_first->setFocus();
}

void TestInputRules::cleanup()
{
    delete m_window;
}

// Sets start with the focus on the second input, then brings the focus to
// the first one as how says.
void TestInputRules::reachFirst(TReach how, const QString& start)
{
    // The focus starts on the second input so that reaching the first is a real focus change;
    // start is set while the first input has no focus, as a program sets it.
    m_second->setFocus();
    m_first->setText(start);
    const QPoint atStart(1, m_first->height() / 2);
    switch (how) {
    case TReach::ClickAtEnd:
        // Clicks 4 pixels from the right edge, past the end of the short texts the rows use.
        QTest::mouseClick(m_first, Qt::LeftButton, {}, QPoint(m_first->width() - 4, m_first->height() / 2));
        break;
    case TReach::ClickAtStart:
        QTest::mouseClick(m_first, Qt::LeftButton, {}, atStart);
        break;
    case TReach::ClickTwice:
        // The first click gives the focus and selects all; the second click, on an already focused
        // input, only places the caret.
        QTest::mouseClick(m_first, Qt::LeftButton, {}, atStart);
        QTest::mouseClick(m_first, Qt::LeftButton, {}, atStart);
        break;
    case TReach::FocusOnly:
        // Gives the focus with no click or key, so the rules' selection on entry can be compared
        // with the click and key cases.
        m_first->setFocus(Qt::OtherFocusReason);
        break;
    case TReach::EnterChain:
        // Rows using this call SetEnterTarget(m_second, m_first) first, so Return on the second
        // input moves to the first.
        QTest::keyClick(m_second, Qt::Key_Return);
        break;
    case TReach::Backtab:
        QTest::keyClick(m_second, Qt::Key_Backtab, Qt::ShiftModifier);
        break;
    }
}

void TestInputRules::digitsOnlyKeys()
{
    // Only the first input gets rules here; the second stays a plain QLineEdit.
    ApplyInputRules(m_first, TInputKind::Digits);
    SetEnterTarget(m_first, m_second);
    // Letters, blanks, commas and signs are refused key by key, so "1a2 ,3-" keeps only "123".
    QTest::keyClicks(m_first, QStringLiteral("1a2 ,3-"));
    QCOMPARE(m_first->text(), QStringLiteral("123"));
    QTest::keyClick(m_first, Qt::Key_Left);
    // Left places the caret before the 3, so Backspace removes the 2 and leaves "13".
    QTest::keyClick(m_first, Qt::Key_Backspace);
    QCOMPARE(m_first->text(), QStringLiteral("13"));
    QTest::keyClick(m_first, Qt::Key_Return);
    QVERIFY(m_second->hasFocus());
    m_first->setFocus();
    QTest::keyClick(m_first, Qt::Key_Tab);  // Tab is never a dead end
    QVERIFY(m_second->hasFocus());
    m_first->setFocus();
    // With only two inputs, Shift+Tab also lands on the second one, and moving away leaves a
    // digits input unchanged.
    QTest::keyClick(m_first, Qt::Key_Backtab, Qt::ShiftModifier);
    QVERIFY(m_second->hasFocus());
    QCOMPARE(m_first->text(), QStringLiteral("13"));
}

void TestInputRules::escapeReachesTheDialog_data()
{
    QTest::addColumn<int>("kind");
    QTest::newRow("digits") << int(TInputKind::Digits);
    QTest::newRow("amount") << int(TInputKind::Amount);
}

void TestInputRules::escapeReachesTheDialog()
{
    QFETCH(int, kind);
    QDialog dialog;
    auto* edit = new QLineEdit(&dialog);
    ApplyInputRules(edit, TInputKind(kind));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    edit->setFocus();
    // The rules must not consume Escape, which has to reach the dialog and reject it.
    QTest::keyClick(edit, Qt::Key_Escape);  // a checker closes from its number input
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
}

void TestInputRules::amountKeysAndNormalisation()
{
    ApplyInputRules(m_first, TInputKind::Amount, 2);
    // The point and the letter are refused: "12.5,5x" keeps 1, 2, 5, the comma and 5, giving
    // "125,5".
    QTest::keyClicks(m_first, QStringLiteral("12.5,5x"));
    QCOMPARE(m_first->text(), QStringLiteral("125,5"));
    QTest::keyClick(m_first, Qt::Key_Tab);
    QVERIFY(m_second->hasFocus());
    // Leaving the input completes the amount to two decimals.
    QCOMPARE(m_first->text(), QStringLiteral("125,50"));

    ApplyInputRules(m_second, TInputKind::Amount, 4);
    m_second->setText(QStringLiteral("3,14159"));
    m_first->setFocus();
    // Leaving rounds rather than cuts at four decimals: 3,14159 becomes 3,1416.
    QCOMPARE(m_second->text(), QStringLiteral("3,1416"));
}

void TestInputRules::amountKeptWhileAnotherWindowIsActive()
{
    // A question over the card (or any other window) takes the focus from
    // its window, not from the input: the amount being typed stays as typed.
    ApplyInputRules(m_first, TInputKind::Amount, 2);
    QVERIFY(QTest::qWaitForWindowActive(m_window));
    QTest::keyClicks(m_first, QStringLiteral("7,"));
    {
        QWidget question;
        question.show();
        question.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&question));
        // Another window becoming active does not count as leaving the input, so the half-typed
        // "7," is not completed.
        QCOMPARE(m_first->text(), QStringLiteral("7,"));
    }
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window));
    // Back in its window the input still has the focus and takes up typing where it stopped.
    QVERIFY(m_first->hasFocus());
    QTest::keyClick(m_first, Qt::Key_5);
    QCOMPARE(m_first->text(), QStringLiteral("7,5"));
    QTest::keyClick(m_first, Qt::Key_Tab);
    // Only a real move to another input completes the amount.
    QCOMPARE(m_first->text(), QStringLiteral("7,50"));
}

namespace {

// Pastes through the input's own context menu, as "Incolla" does.
bool pasteFromMenu(QLineEdit* edit)
{
    // Opens the input's context menu with a synthetic event; the menu appears as a top-level
    // widget and is found by scanning them.
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(2, 2), edit->mapToGlobal(QPoint(2, 2)));
    QCoreApplication::sendEvent(edit, &event);
    for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* menu = qobject_cast<QMenu*>(w);
        if (!menu || !menu->isVisible())
            continue;
        // Found by its shortcut, whatever the language of its text.
        const QString shortcut = QKeySequence(QKeySequence::Paste).toString(QKeySequence::NativeText);
        const QList<QAction*> actions = menu->actions();
        const auto paste = std::find_if(actions.cbegin(), actions.cend(), [&](const QAction* a) {
            // The action's text ends with a tab and the paste shortcut in its native form.
            return a->text().endsWith(QLatin1Char('\t') + shortcut);
        });
        // The menu is closed before the action is triggered, so no open menu is left behind for
        // later tests.
        menu->close();
        if (paste == actions.cend())
            return false;
        (*paste)->trigger();
        return true;
    }
    return false;
}

} // namespace

void TestInputRules::amountInputHolds_data()
{
    // start is set by the program; the input is then reached, pasted into
    // (through its menu) and typed into. shown is what it holds then, left
    // what it holds once the focus goes elsewhere.
    QTest::addColumn<QString>("start");
    QTest::addColumn<int>("reach");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("left");
    const int end = int(TReach::ClickAtEnd);
    const int start = int(TReach::ClickAtStart);
    const int twice = int(TReach::ClickTwice);
    QTest::newRow("zero, click at the end") << "0,00" << end << 2 << "" << "1200,5" << "1200,5" << "1200,50";
    QTest::newRow("zero, click at the start") << "0,00" << start << 2 << "" << "1200,5" << "1200,5" << "1200,50";
    QTest::newRow("zero, focus without selection") << "0,00" << int(TReach::FocusOnly) << 2 << "" << "7" << "7" << "7,00";
    QTest::newRow("zero, Enter chain") << "0,00" << int(TReach::EnterChain) << 2 << "" << "7" << "7" << "7,00";
    QTest::newRow("zero, Shift+Tab") << "0,00" << int(TReach::Backtab) << 2 << "" << "7" << "7" << "7,00";
    QTest::newRow("zero, pasted from the menu") << "0,00" << end << 2 << "1200,5" << "" << "1200,5" << "1200,50";
    QTest::newRow("zero, pasted then typed") << "0,00" << end << 2 << "12" << "5" << "125" << "125,00";
    // With four decimals, leaving does not pad past what was typed: 0,005 and, in the last row,
    // 1234,567 stay as they are.
    QTest::newRow("a zero the user typed stays") << "" << end << 4 << "" << "0,005" << "0,005" << "0,005";
    QTest::newRow("click into 0,10, type 0,2") << "0,10" << end << 2 << "" << "0,2" << "0,2" << "0,20";
    QTest::newRow("click into 0,20, type 5") << "0,20" << start << 2 << "" << "5" << "5" << "5,00";
    // The second click leaves the caret at 0 in "12,00", so 5 goes in front, giving "512,00".
    QTest::newRow("a second click places the caret") << "12,00" << twice << 2 << "" << "5" << "512,00" << "512,00";
    QTest::newRow("second comma refused") << "" << end << 2 << "" << "1,2,3" << "1,23" << "1,23";
    QTest::newRow("third decimal refused") << "" << end << 2 << "" << "7,125" << "7,12" << "7,12";
    QTest::newRow("fifth decimal refused") << "" << end << 4 << "" << "7,12345" << "7,1234" << "7,1234";
    // The caret is moved to the end of "12,00" first; a second comma is refused there.
    QTest::newRow("comma after the decimals refused") << "12,00" << twice << 2 << "" << "," << "12,00" << "12,00";
    QTest::newRow("letters, points and signs refused") << "" << end << 2 << "" << "-1a2.5 +" << "125" << "125,00";
    // A leading comma is accepted while typing and completed to 0,50 on leaving.
    QTest::newRow("a lone comma is typed on") << "" << end << 2 << "" << ",5" << ",5" << "0,50";
    QTest::newRow("paste 1.234,5") << "0,00" << end << 2 << "1.234,5" << "" << "1234,5" << "1234,50";
    // Two points can only be thousands separators, so "1.234.567" becomes 1234567.
    QTest::newRow("paste 1.234.567") << "0,20" << end << 2 << "1.234.567" << "" << "1234567" << "1234567,00";
    QTest::newRow("paste from a sheet cell") << "0,20" << end << 2 << " 12,5\t\n" << "" << "12,5" << "12,50";
    QTest::newRow("paste abc refused") << "0,20" << end << 2 << "abc" << "" << "0,20" << "0,20";
    // A single point without a comma could be either separator, so the whole paste is refused and
    // 0,20 stays.
    QTest::newRow("paste 1.234 refused: a decimal point?") << "0,20" << end << 2 << "1.234" << "" << "0,20" << "0,20";
    QTest::newRow("paste 1234.5 refused") << "0,20" << end << 2 << "1234.5" << "" << "0,20" << "0,20";
    // Three decimals do not fit two, so the paste is refused rather than cut; the next row takes
    // it with four.
    QTest::newRow("paste 1.234,567 refused: three decimals") << "0,20" << end << 2 << "1.234,567" << "" << "0,20" << "0,20";
    QTest::newRow("paste 1.234,567 with four decimals") << "0,20" << end << 4 << "1.234,567" << "" << "1234,567" << "1234,567";
}

void TestInputRules::amountInputHolds()
{
    QFETCH(QString, start);
    QFETCH(int, reach);
    QFETCH(int, decimals);
    QFETCH(QString, pasted);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(QString, left);
    ApplyInputRules(m_first, TInputKind::Amount, decimals);
    SetEnterTarget(m_second, m_first);
    reachFirst(TReach(reach), start);
    switch (TReach(reach)) {
    case TReach::ClickAtEnd:
        QCOMPARE(m_first->selectedText(), start);  // the first click selects it all
        break;
    case TReach::ClickAtStart:
        QCOMPARE(m_first->selectedText(), start);
        break;
    case TReach::ClickTwice:
        QVERIFY(!m_first->hasSelectedText());
        // The second click left no selection and the caret at the start.
        QCOMPARE(m_first->cursorPosition(), 0);
        if (typed == QLatin1String(","))
            m_first->end(false);
        break;
    case TReach::FocusOnly:
        // Even with the caret after the 0 of "0,00" and nothing selected, typing 7 gives "7": the
        // untouched zero is replaced.
        m_first->setCursorPosition(1);
        break;
    case TReach::EnterChain:
        QCOMPARE(m_first->selectedText(), start);
        break;
    case TReach::Backtab:
        QCOMPARE(m_first->selectedText(), start);
        break;
    }
    QVERIFY(m_first->hasFocus());
    // Pastes through the menu before any typing, so "pasted then typed" rows show the two joined,
    // e.g. "12" then "5" gives "125".
    if (!pasted.isEmpty()) {
        QGuiApplication::clipboard()->setText(pasted);
        QVERIFY(pasteFromMenu(m_first));
    }
    QTest::keyClicks(m_first, typed);
    QCOMPARE(m_first->text(), shown);
    // Moving the focus away is what completes the amount shown into left.
    m_second->setFocus();
    QCOMPARE(m_first->text(), left);
}

void TestInputRules::amountEditingKeys()
{
    ApplyInputRules(m_first, TInputKind::Amount, 2);
    m_first->setText(QStringLiteral("1234,50"));
    m_first->setFocus();
    QTest::keyClick(m_first, Qt::Key_Home);
    QCOMPARE(m_first->cursorPosition(), 0);
    QTest::keyClick(m_first, Qt::Key_End);
    // 7 is the length of "1234,50", so End puts the caret after the last digit.
    QCOMPARE(m_first->cursorPosition(), 7);
    QTest::keyClick(m_first, Qt::Key_Left, Qt::ShiftModifier);
    QTest::keyClick(m_first, Qt::Key_Left, Qt::ShiftModifier);
    QCOMPARE(m_first->selectedText(), QStringLiteral("50"));
    QTest::keyClicks(m_first, QStringLiteral("7"));
    // Typing over the selected "50" gives "1234,7", which the two-decimal rule allows.
    QCOMPARE(m_first->text(), QStringLiteral("1234,7"));
    QTest::keyClick(m_first, Qt::Key_Home, Qt::ShiftModifier);
    QCOMPARE(m_first->selectedText(), QStringLiteral("1234,7"));
    // Right clears the selection, so Select All is shown to select again from no selection.
    QTest::keyClick(m_first, Qt::Key_Right);
    QTest::keySequence(m_first, QKeySequence::SelectAll);
    QCOMPARE(m_first->selectedText(), QStringLiteral("1234,7"));
    QTest::keySequence(m_first, QKeySequence::Copy);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("1234,7"));

    // Ctrl+V brings in what the rules allow, and nothing of the rest.
    QGuiApplication::clipboard()->setText(QStringLiteral("2.500,25"));
    // The whole text is still selected after Copy, so the paste replaces it; "2.500,25" keeps its
    // comma decimals and drops the thousands point.
    QTest::keySequence(m_first, QKeySequence::Paste);
    QCOMPARE(m_first->text(), QStringLiteral("2500,25"));
    QGuiApplication::clipboard()->setText(QStringLiteral("abc"));
    QTest::keySequence(m_first, QKeySequence::SelectAll);
    // Letters make the paste refused as a whole, so the selected amount stays unchanged.
    QTest::keySequence(m_first, QKeySequence::Paste);
    QCOMPARE(m_first->text(), QStringLiteral("2500,25"));
}

void TestInputRules::digitsInputHolds_data()
{
    // start is set by the program, the input is reached as reach says, then
    // each step is taken: "^" and a key sequence is pressed, "+" and a text
    // is pasted with Ctrl+V, anything else is typed.
    QTest::addColumn<QString>("start");
    QTest::addColumn<int>("reach");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("held");
    const int click = int(TReach::ClickAtEnd);
    const int focus = int(TReach::FocusOnly);
    QTest::newRow("a click selects: 5 over 2") << "2" << click << QStringList{"5"} << "5";
    QTest::newRow("Enter selects: 10 over 3") << "3" << int(TReach::EnterChain) << QStringList{"10"} << "10";
    QTest::newRow("Shift+Tab selects: the year 2025") << "2026" << int(TReach::Backtab) << QStringList{"2025"} << "2025";
    QTest::newRow("Ctrl+A, then retyped") << "310" << focus << QStringList{"^Ctrl+A", "25"} << "25";
    QTest::newRow("Home, then typed before") << "25" << focus << QStringList{"^Home", "1"} << "125";
    QTest::newRow("Shift+Home, then retyped") << "2026" << focus << QStringList{"^Shift+Home", "2025"} << "2025";
    QTest::newRow("Shift+Left, then retyped") << "2026" << focus << QStringList{"^Shift+Left", "5"} << "2025";
    // Even with the caret after it, an untouched "0" is replaced by the first digit typed.
    QTest::newRow("untouched zero, caret after it") << "0" << focus << QStringList{"5"} << "5";
    QTest::newRow("letters and signs refused") << "" << click << QStringList{"1a-2 ,"} << "12";
    // The four-digit limit set below holds for typing.
    QTest::newRow("no fifth digit") << "2026" << focus << QStringList{"7"} << "2026";
    QTest::newRow("paste digits") << "0" << click << QStringList{"+15"} << "15";
    QTest::newRow("paste a year with blanks") << "2026" << click << QStringList{"+ 2025\n"} << "2025";
    QTest::newRow("paste letters refused") << "12" << click << QStringList{"+1a"} << "12";
    // Ctrl+X removes the selected "45", 9 is typed, and Ctrl+V puts "45" back after it, giving
    // "945".
    QTest::newRow("cut, type, paste back") << "45" << click << QStringList{"^Ctrl+X", "9", "^Ctrl+V"} << "945";
    QTest::newRow("undo") << "7" << click << QStringList{"9", "^Ctrl+Z"} << "7";
}

// Digits-only inputs take the editing keys as any input does; what they
// hold is up to their validator.
void TestInputRules::digitsInputHolds()
{
    QFETCH(QString, start);
    QFETCH(int, reach);
    QFETCH(QStringList, steps);
    QFETCH(QString, held);
    // The length limit is set before the rules, and rows depend on it: "2026" has no room for a
    // fifth digit.
    m_first->setMaxLength(4);
    ApplyInputRules(m_first, TInputKind::Digits);
    SetEnterTarget(m_second, m_first);
    reachFirst(TReach(reach), start);
    // Focus alone places no caret the test relies on, so it is moved to the end.
    if (TReach(reach) == TReach::FocusOnly)
        m_first->end(false);
    QVERIFY(m_first->hasFocus());
    if (TReach(reach) != TReach::FocusOnly)
        QCOMPARE(m_first->selectedText(), start);
    PressSteps(m_first, steps);
    QCOMPARE(m_first->text(), held);
}

void TestInputRules::damagedAmountIsKeptForTheSaveToRefuse()
{
    // A stored card may hold what no one can type: it is shown as it is and
    // left as it is, not turned into "0,00".
    ApplyInputRules(m_first, TInputKind::Amount, 2);
    m_first->setText(QStringLiteral("12,3,4"));
    QCOMPARE(m_first->text(), QStringLiteral("12,3,4"));
    // Two commas cannot be read as an amount, and the rules leave the text as it is rather than
    // resetting it.
    QVERIFY(!IsAmountInputReadable(m_first->text()));
    m_first->setFocus();
    m_second->setFocus();
    QCOMPARE(m_first->text(), QStringLiteral("12,3,4"));

    // It can be mended: deleting works, typing what it cannot hold does not.
    m_first->setFocus();
    m_first->end(false);
    QTest::keyClick(m_first, Qt::Key_5);
    // Typing into text the rules could not hold is refused, so the 5 is not added.
    QCOMPARE(m_first->text(), QStringLiteral("12,3,4"));
    QTest::keyClick(m_first, Qt::Key_Backspace);
    QTest::keyClick(m_first, Qt::Key_Backspace);
    // Two Backspaces remove ",4", leaving "12,3", which can be read again.
    QCOMPARE(m_first->text(), QStringLiteral("12,3"));
    QVERIFY(IsAmountInputReadable(m_first->text()));
    m_second->setFocus();
    // Once readable, leaving completes it to two decimals as usual.
    QCOMPARE(m_first->text(), QStringLiteral("12,30"));
}

void TestInputRules::pastedTextObeysTheRules_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("result");
    // A digits input refuses the paste as a whole: "12a4" leaves it empty, not "124".
    QTest::newRow("digits refuse letters") << int(TInputKind::Digits) << "12a4" << "";
    QTest::newRow("digits refuse a path") << int(TInputKind::Digits) << "../x" << "";
    QTest::newRow("digits take digits") << int(TInputKind::Digits) << "2024" << "2024";
    QTest::newRow("amount refuses sign") << int(TInputKind::Amount) << "-5" << "";
    QTest::newRow("amount takes comma") << int(TInputKind::Amount) << "5,25" << "5,25";
    // A fiscal-code input uppercases the paste and trims blanks on both sides.
    QTest::newRow("fiscal code upper and trimmed") << int(TInputKind::FiscalCode)
                                                   << "  rssmra80a01h501u " << "RSSMRA80A01H501U";
    // An email input only trims; its case is kept.
    QTest::newRow("email trimmed") << int(TInputKind::Email) << " a@b.it  " << "a@b.it";
}

void TestInputRules::pastedTextObeysTheRules()
{
    QFETCH(int, kind);
    QFETCH(QString, pasted);
    QFETCH(QString, result);
    ApplyInputRules(m_first, TInputKind(kind));
    QGuiApplication::clipboard()->setText(pasted);
    // Calls the paste slot directly, so the rules also apply to a paste that no key or menu
    // starts.
    m_first->paste();
    QCOMPARE(m_first->text(), result);
}

void TestInputRules::pasteKeyTrimsBeforeTheLengthLimit()
{
    // The limit fits the 16-character code but not the 20 characters on the clipboard, so the trim
    // has to come first.
    m_first->setMaxLength(16);
    ApplyInputRules(m_first, TInputKind::FiscalCode);
    QGuiApplication::clipboard()->setText(QStringLiteral("  rssmra80a01h501u \n"));
    QTest::keySequence(m_first, QKeySequence::Paste);
    // Cutting to 16 before trimming would keep only the two blanks and 14 characters, losing the
    // last two.
    QCOMPARE(m_first->text(), QStringLiteral("RSSMRA80A01H501U"));
}

void TestInputRules::upperAndTrimAsTyped()
{
    ApplyInputRules(m_first, TInputKind::FiscalCode);
    // Blanks typed before and after are dropped and the letters uppercased as typed.
    QTest::keyClicks(m_first, QStringLiteral(" abc1 "));
    QCOMPARE(m_first->text(), QStringLiteral("ABC1"));
    ApplyInputRules(m_second, TInputKind::Email);
    m_second->setFocus();
    // As typed, an email input drops the blanks but keeps the letters' case.
    QTest::keyClicks(m_second, QStringLiteral(" Mario@Posta.it "));
    QCOMPARE(m_second->text(), QStringLiteral("Mario@Posta.it"));
}

void TestInputRules::enterChain()
{
    // The list ends where it began, so Enter on the second input returns to the first; Enter and
    // Return both move.
    SetEnterChain({m_first, m_second, m_first});
    QTest::keyClick(m_first, Qt::Key_Enter);
    QVERIFY(m_second->hasFocus());
    QTest::keyClick(m_second, Qt::Key_Return);
    QVERIFY(m_first->hasFocus());
}

void TestInputRules::highlightFollowsFocus()
{
    auto* effFirst = m_window->findChild<QWidget*>(QStringLiteral("effFirst"));
    auto* effSecond = m_window->findChild<QWidget*>(QStringLiteral("effSecond"));
    QVERIFY(effFirst && effSecond);
    // init gave the focus to the first input, so only its frame is visible.
    QVERIFY(effFirst->isVisible());
    QVERIFY(!effSecond->isVisible());
    m_second->setFocus();
    QVERIFY(!effFirst->isVisible());
    QVERIFY(effSecond->isVisible());
    // The frame is a little larger than its input.
    QVERIFY(effSecond->geometry().contains(m_second->geometry()));
    // The frame surrounds its input and is wider, so it shows around the input rather than under
    // it.
    QVERIFY(effSecond->width() > m_second->width());
}

void TestInputRules::statusLineHints()
{
    TStatusLine status(m_window, QStringLiteral("Pronto"));
    // Created after the window was shown, so the command stays hidden until shown below.
    auto* command = MakePictureCommand(m_window, QStringLiteral("cmdProva"), QString(), 16);
    status.addHint(command, QStringLiteral("Suggerimento"));
    // Moves over the window's background clear the hint.
    status.addBackground(m_window);
    QCOMPARE(status.label()->objectName(), QStringLiteral("panInfo"));
    QCOMPARE(status.label()->text(), QStringLiteral("Pronto"));
    // A picture command shows the pointing-hand cursor.
    QCOMPARE(command->cursor().shape(), Qt::PointingHandCursor);
    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    // Entering the command shows its hint.
    QCoreApplication::sendEvent(command, &enter);
    QCOMPARE(status.label()->text(), QStringLiteral("Suggerimento"));
    QMouseEvent move(QEvent::MouseMove, QPointF(1, 1), QPointF(1, 1), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(m_window, &move);
    // A move over the background clears the text, even the initial "Pronto".
    QCOMPARE(status.label()->text(), QString());
    // A move over a command, or over a text input, is not a move over the background.
    command->move(0, 0);
    command->show();
    // Moves over the command or the text input leave the hint as it is.
    QCoreApplication::sendEvent(command, &move);
    QCOMPARE(status.label()->text(), QStringLiteral("Suggerimento"));
    QCoreApplication::sendEvent(m_first, &move);
    QCOMPARE(status.label()->text(), QStringLiteral("Suggerimento"));
}

void TestInputRules::typingLimitBelowTheFieldWidth_data()
{
    // The program sets start; then the selection is made and the text typed
    // or pasted. The user may bring in up to 10 characters, the field holds 20.
    QTest::addColumn<QString>("start");
    QTest::addColumn<int>("selStart");
    QTest::addColumn<int>("selLength");
    QTest::addColumn<QString>("input");
    QTest::addColumn<bool>("paste");
    QTest::addColumn<QString>("expected");
    // 18 characters, already past the typing limit of 10 but within the field's 20.
    const QString longText = QStringLiteral("abcdefghijklmnopqr");  // 18, set by the program
    QTest::newRow("typing stops at the limit") << "" << 0 << 0 << "0123456789XYZ" << false << "0123456789";
    QTest::newRow("a paste is cut to what fits") << "" << 0 << 0 << "0123456789XYZ" << true << "0123456789";
    // Eight characters leave room for two, so only "WX" of the paste is inserted at position 4.
    QTest::newRow("a paste in the middle") << "abcdefgh" << 4 << 0 << "WXYZ" << true << "abcdWXefgh";
    // Replacing the three selected letters "cde" leaves 5, so 5 pasted characters fit: "01234".
    QTest::newRow("a paste over a selection") << "abcdefgh" << 2 << 3 << "0123456" << true << "ab01234fgh";
    QTest::newRow("nothing more goes into a long text") << longText << 18 << 0 << "x" << false << longText;
    // Replacing 5 of 18 still leaves 13, above the limit, so the x is refused.
    QTest::newRow("typing over a selection that leaves it long") << longText << 0 << 5 << "x" << false << longText;
    // Replacing 10 of 18 leaves 8, so only "xy" of "xyz" fits, giving "xyklmnopqr".
    QTest::newRow("typing over a selection that makes room") << longText << 0 << 10 << "xyz" << false << "xyklmnopqr";
    // The two pasted letters go in at the caret, before the eight letters already there.
    QTest::newRow("repeated letters are cut where they are typed") << "aaaaaaaa" << 0 << 0 << "ab" << true << "abaaaaaaaa";
}

void TestInputRules::typingLimitBelowTheFieldWidth()
{
    QFETCH(QString, start);
    QFETCH(int, selStart);
    QFETCH(int, selLength);
    QFETCH(QString, input);
    QFETCH(bool, paste);
    QFETCH(QString, expected);
    // The field's own maximum stays at 20 while the typing limit below is 10.
    m_first->setMaxLength(20);
    ApplyInputRules(m_first, TInputKind::Text);
    SetTypingLimit(m_first, 10);
    // Text the program sets is not cut to the typing limit.
    m_first->setText(start);
    QCOMPARE(m_first->text(), start);
    m_first->setSelection(selStart, selLength);
    if (paste) {
        QGuiApplication::clipboard()->setText(input);
        // A Ctrl+V key click, so the paste goes through the input's key handling.
        QTest::keyClick(m_first, Qt::Key_V, Qt::ControlModifier);
    } else {
        QTest::keyClicks(m_first, input);
    }
    QCOMPARE(m_first->text(), expected);

    // Removing is always allowed, and the program's text is never cut.
    m_first->end(false);
    // Backspace works even when the text is at or above the limit.
    QTest::keyClick(m_first, Qt::Key_Backspace);
    QCOMPARE(m_first->text(), expected.chopped(1));
    const QString full(20, QLatin1Char('z'));
    // The program can still fill the field's full 20 characters.
    m_first->setText(full);
    QCOMPARE(m_first->text(), full);
}

QTEST_MAIN(TestInputRules)
#include "test_inputrules.moc"
