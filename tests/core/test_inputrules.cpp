/*
 * Tests the input rules, Enter routing, focus highlight frames and status-line hints from the core
 * widgets library on two line edits in a real, shown window. init builds a fresh window for every
 * test, with each edit wrapped by WrapHighlight, and gives the first edit focus; cleanup deletes
 * the window, and with it every child. Each test applies a rule or wiring to those edits and then
 * drives them with simulated keys, clipboard pastes or raw events. It checks only the visible
 * outcome: the text held, which widget has focus, which frame is shown and which hint is
 * displayed.
 */
#include "core/inputrules.h"
#include "core/widgets.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QtTest>

class TestInputRules : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void digitsOnlyKeys();
    void amountKeysAndNormalisation();
    void pastedTextObeysTheRules_data();
    void pastedTextObeysTheRules();
    void upperAndTrimAsTyped();
    void pasteKeyTrimsBeforeTheLengthLimit();
    void enterChain();
    void highlightFollowsFocus();
    void statusLineHints();

private:
    QWidget* m_window = nullptr;
    QLineEdit* m_first = nullptr;
    QLineEdit* m_second = nullptr;
};

void TestInputRules::init()
{
    // The window is shown and exposed before any key is sent, because focus changes and the
    // highlight frames only behave as tested on a visible, active window.
    m_window = new QWidget;
    auto* layout = new QVBoxLayout(m_window);
    m_first = new QLineEdit(m_window);
    m_second = new QLineEdit(m_window);
    // WrapHighlight names each frame "eff" plus the given name, which is how highlightFollowsFocus
    // finds the frames again.
    layout->addWidget(WrapHighlight(m_first, QStringLiteral("First")));
    layout->addWidget(WrapHighlight(m_second, QStringLiteral("Second")));
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    m_window->activateWindow();
    m_first->setFocus();
}

void TestInputRules::cleanup()
{
    delete m_window;
}

void TestInputRules::digitsOnlyKeys()
{
    // The typed string mixes a letter, a blank, a comma and a minus among the digits, and only the
    // three digits survive. Left then Backspace puts the cursor between the 2 and the 3 and
    // deletes the 2, leaving "13".
    ApplyInputRules(m_first, TInputKind::Digits);
    SetEnterTarget(m_first, m_second);
    QTest::keyClicks(m_first, QStringLiteral("1a2 ,3-"));
    QCOMPARE(m_first->text(), QStringLiteral("123"));
    QTest::keyClick(m_first, Qt::Key_Left);
    QTest::keyClick(m_first, Qt::Key_Backspace);
    QCOMPARE(m_first->text(), QStringLiteral("13"));
    // Tab is swallowed rather than moving focus, so Return, routed by SetEnterTarget, is the only
    // way on to the second edit.
    QTest::keyClick(m_first, Qt::Key_Tab);
    QVERIFY(m_first->hasFocus());  // Tab is swallowed
    QTest::keyClick(m_first, Qt::Key_Return);
    QVERIFY(m_second->hasFocus());
}

void TestInputRules::amountKeysAndNormalisation()
{
    // With two decimals, the point and the letter are refused as typed while the comma is kept.
    // When the edit loses focus, its text is padded to "125,50".
    ApplyInputRules(m_first, TInputKind::Amount, 2);
    QTest::keyClicks(m_first, QStringLiteral("12.5,5x"));
    QCOMPARE(m_first->text(), QStringLiteral("125,5"));
    QTest::keyClick(m_first, Qt::Key_Tab);
    QVERIFY(m_first->hasFocus());
    m_second->setFocus();
    QCOMPARE(m_first->text(), QStringLiteral("125,50"));

    // setText bypasses the key filter. The rounding to four decimals happens only when the second
    // edit loses focus, so 3,14159 becomes 3,1416.
    ApplyInputRules(m_second, TInputKind::Amount, 4);
    m_second->setText(QStringLiteral("3,14159"));
    m_first->setFocus();
    QCOMPARE(m_second->text(), QStringLiteral("3,1416"));
}

void TestInputRules::pastedTextObeysTheRules_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("result");
    // A paste containing any refused character is dropped whole rather than filtered, so "12a4"
    // leaves the edit empty instead of giving "124".
    QTest::newRow("digits refuse letters") << int(TInputKind::Digits) << "12a4" << "";
    QTest::newRow("digits refuse a path") << int(TInputKind::Digits) << "../x" << "";
    QTest::newRow("digits take digits") << int(TInputKind::Digits) << "2024" << "2024";
    QTest::newRow("amount refuses sign") << int(TInputKind::Amount) << "-5" << "";
    QTest::newRow("amount takes comma") << int(TInputKind::Amount) << "5,25" << "5,25";
    // Fiscal codes are upper-cased and trimmed; email addresses are only trimmed, with case kept.
    QTest::newRow("fiscal code upper and trimmed") << int(TInputKind::FiscalCode)
                                                   << "  rssmra80a01h501u " << "RSSMRA80A01H501U";
    QTest::newRow("email trimmed") << int(TInputKind::Email) << " a@b.it  " << "a@b.it";
}

void TestInputRules::pastedTextObeysTheRules()
{
    QFETCH(int, kind);
    QFETCH(QString, pasted);
    QFETCH(QString, result);
    // The kind travels as an int in the data table and is cast back to TInputKind here.
    ApplyInputRules(m_first, TInputKind(kind));
    QGuiApplication::clipboard()->setText(pasted);
    m_first->paste();
    QCOMPARE(m_first->text(), result);
}

void TestInputRules::pasteKeyTrimsBeforeTheLengthLimit()
{
    // The pasted text, with its blanks and newline, is longer than 16 characters, while the code
    // alone is exactly 16. The result shows that trimming happens before the length limit cuts
    // anything off.
    m_first->setMaxLength(16);
    ApplyInputRules(m_first, TInputKind::FiscalCode);
    QGuiApplication::clipboard()->setText(QStringLiteral("  rssmra80a01h501u \n"));
    QTest::keySequence(m_first, QKeySequence::Paste);
    QCOMPARE(m_first->text(), QStringLiteral("RSSMRA80A01H501U"));
}

void TestInputRules::upperAndTrimAsTyped()
{
    // Blanks typed at either end never enter the text, and letters are upper-cased as they arrive.
    // The email edit keeps mixed case but also drops the blanks.
    ApplyInputRules(m_first, TInputKind::FiscalCode);
    QTest::keyClicks(m_first, QStringLiteral(" abc1 "));
    QCOMPARE(m_first->text(), QStringLiteral("ABC1"));
    ApplyInputRules(m_second, TInputKind::Email);
    m_second->setFocus();
    QTest::keyClicks(m_second, QStringLiteral(" Mario@Posta.it "));
    QCOMPARE(m_second->text(), QStringLiteral("Mario@Posta.it"));
}

void TestInputRules::enterChain()
{
    // The chain loops back to the first edit. Both Enter and Return follow it, so focus goes first
    // to second and then back to first.
    SetEnterChain({m_first, m_second, m_first});
    QTest::keyClick(m_first, Qt::Key_Enter);
    QVERIFY(m_second->hasFocus());
    QTest::keyClick(m_second, Qt::Key_Return);
    QVERIFY(m_first->hasFocus());
}

void TestInputRules::highlightFollowsFocus()
{
    // Only the focused input's frame is visible. Moving focus to the second edit hides the first
    // frame and shows the second.
    auto* effFirst = m_window->findChild<QWidget*>(QStringLiteral("effFirst"));
    auto* effSecond = m_window->findChild<QWidget*>(QStringLiteral("effSecond"));
    QVERIFY(effFirst && effSecond);
    QVERIFY(effFirst->isVisible());
    QVERIFY(!effSecond->isVisible());
    m_second->setFocus();
    QVERIFY(!effFirst->isVisible());
    QVERIFY(effSecond->isVisible());
    // The frame is a little larger than its input.
    QVERIFY(effSecond->geometry().contains(m_second->geometry()));
    QVERIFY(effSecond->width() > m_second->width());
}

void TestInputRules::statusLineHints()
{
    // The status line starts with the given ready text. A hint registered for a command appears
    // when the pointer enters that command. A mouse move over the background clears the label to
    // empty text, not back to the ready text.
    TStatusLine status(m_window, QStringLiteral("Pronto"));
    auto* command = MakePictureCommand(m_window, QStringLiteral("cmdProva"), QString(), 16);
    status.addHint(command, QStringLiteral("Suggerimento"));
    status.addBackground(m_window);
    QCOMPARE(status.label()->objectName(), QStringLiteral("panInfo"));
    QCOMPARE(status.label()->text(), QStringLiteral("Pronto"));
    // Registering a hint also gives the command a pointing-hand cursor.
    QCOMPARE(command->cursor().shape(), Qt::PointingHandCursor);
    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QCoreApplication::sendEvent(command, &enter);
    QCOMPARE(status.label()->text(), QStringLiteral("Suggerimento"));
    QMouseEvent move(QEvent::MouseMove, QPointF(1, 1), QPointF(1, 1), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(m_window, &move);
    QCOMPARE(status.label()->text(), QString());
    // A move over a command, or over a text input, is not a move over the background.
    command->move(0, 0);
    command->show();
    // Moves delivered to the command or to a line edit leave the hint showing; only moves on the
    // registered background clear it.
    QCoreApplication::sendEvent(command, &move);
    QCOMPARE(status.label()->text(), QStringLiteral("Suggerimento"));
    QCoreApplication::sendEvent(m_first, &move);
    QCOMPARE(status.label()->text(), QStringLiteral("Suggerimento"));
}

QTEST_MAIN(TestInputRules)
#include "test_inputrules.moc"
