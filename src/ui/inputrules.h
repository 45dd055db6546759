#pragma once

// Keyboard and paste rules of the text inputs, shared by every screen.
// What an input may hold is up to its validator, whatever brings the text in
// (a key, a paste, a drop); an event filter adds the keys that move on
// (Enter), the keys of date inputs and the trimming of pasted text.

#include <QObject>
#include <QValidator>

class QAbstractButton;
class QLineEdit;
class QWidget;

enum class TInputKind {
    Text,        // anything
    Digits,      // digits only
    Amount,      // digits and at most one comma, at most the input's decimals after it;
                 // normalised when left
                 // Both take every editing key as any input does; Enter moves on, and
                 // entering one by Tab, Enter or a first click selects it all.
    FiscalCode,  // any character; trimmed and upper-cased as typed or pasted
    Email,       // any character; trimmed as typed or pasted
    Upper,       // like FiscalCode: trimmed and upper-cased (checker inputs)
    Date         // not typed into: see SetDateInput
};
// Tab and Shift+Tab move on from every kind, and Escape reaches the screen.

// Applies the rules of kind to edit. For Amount, decimals is what
// NormalizeAmount uses when the input loses the focus.
void ApplyInputRules(QLineEdit* edit, TInputKind kind, int decimals = 2);

// The decimals of an amount input, or -1 for any other control.
int AmountDecimals(const QWidget* widget);

// False for a text an amount input can hold only when the program put it
// there (a damaged stored card, "12,3,4"): the amount rules cannot read it
// and would make it "0,00". Such a text is left as it is when the input is
// left, and a save refuses it. A lone comma is an amount being typed.
bool IsAmountInputReadable(const QString& text);

// Completes an amount input's text as leaving the input does: normalised
// with its decimals, unless the amount rules cannot read it. Any other
// input is left as it is.
void CompleteAmountInput(QLineEdit* edit);

// Lets the user type or paste at most typed characters into edit, while a
// text the program sets (a stored card, a picker) keeps up to the input's
// maxLength, which the caller sets to its record field's width: a plain
// maxLength would cut such a text the moment it is set. A text input only
// (no other validator).
void SetTypingLimit(QLineEdit* edit, int typed);

// A date input filled from its picker: Backspace or Delete empties it, Tab
// and Shift+Tab move on, a modifier alone does nothing, and any other key
// (Enter, Alt+Down and F4 included) clicks picker instead of typing. Getting
// the focus opens nothing.
void SetDateInput(QLineEdit* edit, QAbstractButton* picker);

// Hands the date begun in edit over to its picker, once the picker is made:
// returns the text of the key that opened it (empty when the picker was
// opened by its button, Enter, F4 or Alt+Down). From then on until the
// picker closes, every key that still reaches edit goes on to the picker's
// focused input, after the ones before it: the desktop may go on sending
// keys to the card's window for a while after the picker appears.
QString DateInputKeys(QLineEdit* edit, QWidget* picker);

// Enter in edit moves the focus to next (and is swallowed: Enter never saves).
void SetEnterTarget(QWidget* edit, QWidget* next);

// Moves the focus from edit to its Enter target, as Enter does; false when
// edit has none.
bool MoveToEnterTarget(QWidget* edit);

// Enter chain: each input's Enter moves to the following one.
void SetEnterChain(const QList<QWidget*>& chain);

// A form run by command (a search's criteria): Enter moves from each input
// to the next, Enter in the last one clicks command, and so does Ctrl+Enter
// in any of them.
void SetFormEnter(const QList<QWidget*>& inputs, QAbstractButton* command);

// Accepts only texts made of the given characters, so pasting cannot bring others in.
class TCharsValidator : public QValidator {
public:
    TCharsValidator(QString allowed, QObject* parent);
    State validate(QString& input, int& pos) const override;

private:
    QString m_allowed;
};

// Trims (and optionally upper-cases) whatever is typed or pasted.
class TTrimValidator : public QValidator {
public:
    TTrimValidator(bool upper, QObject* parent);
    State validate(QString& input, int& pos) const override;

private:
    bool m_upper;
};
