#include "ui/inputrules.h"

#include "storage/textutils.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QRegularExpression>

#include <algorithm>

namespace {

const char* const kKindProperty = "contaviaInputKind";
const char* const kDecimalsProperty = "contaviaDecimals";
const char* const kEnterProperty = "contaviaEnterTarget";
const char* const kEditedProperty = "contaviaEditedSinceFocus";
const char* const kClickSelectsProperty = "contaviaClickSelects";
const char* const kPickerProperty = "contaviaDatePicker";
const char* const kDateKeyProperty = "contaviaDateKey";
const char* const kDateReceiverProperty = "contaviaDateReceiver";
const char* const kCommandProperty = "contaviaEnterCommand";

bool isEnter(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

// Keys an input never keeps: they move the focus on or reach the screen.
bool isLeavingKey(int key)
{
    return key == Qt::Key_Tab || key == Qt::Key_Backtab || key == Qt::Key_Escape;
}

bool isModifierKey(int key)
{
    return key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt ||
           key == Qt::Key_Meta || key == Qt::Key_AltGr;
}

bool onlyChars(const QString& text, const QString& allowed)
{
    if (text.isEmpty())
        return false;
    for (const QChar c : text) {
        if (!allowed.contains(c))
            return false;
    }
    return true;
}

const QString kDigits = QStringLiteral("0123456789");
const QString kAmountChars = QStringLiteral("0123456789,");

// A key that types its text, as opposed to a command key (Ctrl+A, F4).
bool isTypingKey(const QKeyEvent* key)
{
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    const QString text = key->text();
    return !text.isEmpty() && std::all_of(text.cbegin(), text.cend(),
                                          [](QChar c) { return c.isPrint(); });
}

bool isNumberKind(TInputKind kind)
{
    return kind == TInputKind::Digits || kind == TInputKind::Amount;
}

// One filter object serves every input of the process.
class TKeyRulesFilter : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget)
            return false;
        if (event->type() == QEvent::KeyPress)
            return keyPress(widget, static_cast<QKeyEvent*>(event));
        if (event->type() == QEvent::FocusIn && !staysInInput(event)) {
            widget->setProperty(kEditedProperty, false);
            // The click that brings the focus into a number selects it all,
            // like Tab and Enter; the next click places the caret.
            if (isNumberKind(kindOf(widget)))
                widget->setProperty(kClickSelectsProperty,
                                    static_cast<QFocusEvent*>(event)->reason() ==
                                        Qt::MouseFocusReason);
        }
        if (event->type() == QEvent::MouseButtonRelease &&
            widget->property(kClickSelectsProperty).toBool()) {
            widget->setProperty(kClickSelectsProperty, false);
            auto* edit = qobject_cast<QLineEdit*>(widget);
            // A drag made a selection of its own: that one stays.
            if (edit && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton &&
                !edit->hasSelectedText())
                edit->selectAll();
        }
        if (event->type() == QEvent::ContextMenu) {
            widget->setProperty(kClickSelectsProperty, false);
            // "Incolla" from the menu replaces the zero as typing does.
            if (auto* edit = untouchedZero(widget))
                edit->selectAll();
        }
        if (event->type() == QEvent::MouseButtonRelease &&
            static_cast<QMouseEvent*>(event)->button() == Qt::MiddleButton &&
            QGuiApplication::clipboard()->supportsSelection()) {
            // The middle button pastes at the cursor after dropping any selection.
            if (auto* edit = untouchedZero(widget))
                edit->clear();
        }
        if (event->type() == QEvent::FocusOut && !staysInInput(event)) {
            if (auto* edit = qobject_cast<QLineEdit*>(widget))
                CompleteAmountInput(edit);
        }
        return false;
    }

private:
    // A popup (the context menu) or another window (a question over the
    // card) takes the focus while the input stays its window's focus: the
    // input is not left, and what is being typed stays as it is.
    static bool staysInInput(QEvent* event)
    {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        return reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason;
    }

    static TInputKind kindOf(QWidget* widget)
    {
        const QVariant v = widget->property(kKindProperty);
        return v.isValid() ? TInputKind(v.toInt()) : TInputKind::Text;
    }

    // A number input still holding the zero it was given, not typed since it
    // got the focus: whatever comes in replaces it, wherever the cursor is,
    // so that "1200,5" typed after a click cannot become "1200,50,00", nor
    // 5 days of notice "05".
    static QLineEdit* untouchedZero(QWidget* widget)
    {
        auto* edit = qobject_cast<QLineEdit*>(widget);
        const TInputKind kind = kindOf(widget);
        if (!edit || !isNumberKind(kind) || edit->isReadOnly() ||
            widget->property(kEditedProperty).toBool())
            return nullptr;
        const QString zero = kind == TInputKind::Digits ? QStringLiteral("0")
                                                        : NormalizeAmount(QString(), 2);
        return edit->text() == zero ? edit : nullptr;
    }

    // Backspace and Delete empty the input; every key but those that
    // move on opens the picker, and is not typed.
    static bool dateKeyPress(QWidget* widget, QKeyEvent* key)
    {
        const int code = key->key();
        const QVariant begun = widget->property(kDateKeyProperty);
        if (begun.isValid()) {
            // The picker is open: a key the desktop still sent here goes on
            // to the picker's input, after the keys that went there before.
            const auto receiver =
                widget->property(kDateReceiverProperty).value<QPointer<QWidget>>();
            if (receiver) {
                QWidget* input = receiver->focusWidget() ? receiver->focusWidget()
                                                         : receiver.data();
                QCoreApplication::sendEvent(input, key);
                return true;
            }
            // Not yet made: the key goes on the date begun.
            QString text = begun.toString();
            if (code == Qt::Key_Backspace)
                text.chop(1);
            else if (isTypingKey(key))
                text += key->text();
            widget->setProperty(kDateKeyProperty, text);
            return true;
        }
        if (code == Qt::Key_Backspace || code == Qt::Key_Delete) {
            if (auto* edit = qobject_cast<QLineEdit*>(widget))
                edit->clear();
            return true;
        }
        if (isLeavingKey(code))
            return false;
        // A modifier pressed alone is part of a later key, not a key of its own.
        if (isModifierKey(code))
            return true;
        auto* picker = widget->property(kPickerProperty).value<QAbstractButton*>();
        if (!picker)
            return true;
        // The key typed is the first of the date: the picker begins with it.
        widget->setProperty(kDateKeyProperty, isTypingKey(key) ? key->text() : QString());
        picker->click();
        widget->setProperty(kDateKeyProperty, QVariant());
        widget->setProperty(kDateReceiverProperty, QVariant());
        return true;
    }

    // Enter moves on; in a form it may run the form's command instead.
    static void enterPress(QWidget* widget, const QKeyEvent* key)
    {
        auto* command = widget->property(kCommandProperty).value<QAbstractButton*>();
        if (command && (key->modifiers() & Qt::ControlModifier))
            command->click();
        else if (!MoveToEnterTarget(widget) && command)
            command->click();
    }

    static bool keyPress(QWidget* widget, QKeyEvent* key)
    {
        const TInputKind kind = kindOf(widget);
        if (kind == TInputKind::Date)
            return dateKeyPress(widget, key);
        if (isEnter(key->key())) {
            enterPress(widget, key);
            return true;
        }
        auto* edit = qobject_cast<QLineEdit*>(widget);
        if (!edit || kind == TInputKind::Text)
            return false;
        const bool paste = key->matches(QKeySequence::Paste);
        // Whatever comes into an untouched zero replaces it.
        if (paste || (isTypingKey(key) &&
                      onlyChars(key->text(), kind == TInputKind::Digits ? kDigits : kAmountChars))) {
            if (QLineEdit* zero = untouchedZero(widget))
                zero->selectAll();
        }
        // Trim a pasted text before the length limit cuts it, so that a code
        // or a year copied with a blank or a line end around it arrives whole.
        if (paste && !edit->isReadOnly()) {
            const QString text = TrimText(QGuiApplication::clipboard()->text());
            const bool upper = kind == TInputKind::FiscalCode || kind == TInputKind::Upper;
            edit->insert(upper ? text.toUpper() : text);
            return true;
        }
        // Every other key does what it does in any input; the validator
        // refuses what the input cannot hold.
        return false;
    }
};

TKeyRulesFilter* filter()
{
    static auto* instance = new TKeyRulesFilter;
    return instance;
}

void watch(QWidget* widget)
{
    widget->removeEventFilter(filter());
    widget->installEventFilter(filter());
}

} // namespace

TCharsValidator::TCharsValidator(QString allowed, QObject* parent)
    : QValidator(parent), m_allowed(std::move(allowed))
{
}

QValidator::State TCharsValidator::validate(QString& input, int&) const
{
    for (const QChar c : input) {
        if (!m_allowed.contains(c))
            return Invalid;
    }
    return Acceptable;
}

TTrimValidator::TTrimValidator(bool upper, QObject* parent) : QValidator(parent), m_upper(upper)
{
}

namespace {

// Trims input, keeping the cursor where it was relative to the kept characters.
void trimKeepingCursor(QString& input, int& pos)
{
    const QString trimmed = TrimText(input);
    if (trimmed == input)
        return;
    qsizetype lead = 0;
    while (lead < input.size() && input.at(lead).unicode() <= 0x20)
        ++lead;
    pos = int(std::clamp<qsizetype>(pos - lead, 0, trimmed.size()));
    input = trimmed;
}

} // namespace

QValidator::State TTrimValidator::validate(QString& input, int& pos) const
{
    trimKeepingCursor(input, pos);
    if (m_upper)
        input = input.toUpper();
    return Acceptable;
}

namespace {

// The validator behind SetTypingLimit. What the user brings in is cut, as
// maxLength would cut it, to what fits in the typed limit; removing text is
// always allowed, so a longer text set by the program can still be edited.
class TTypingLimitValidator : public QValidator {
public:
    TTypingLimitValidator(int typed, QLineEdit* edit);
    State validate(QString& input, int& pos) const override;

private:
    QLineEdit* m_edit;
    int m_typed;
    QString m_before;  // the text before the edit being validated
};

TTypingLimitValidator::TTypingLimitValidator(int typed, QLineEdit* edit)
    : QValidator(edit), m_edit(edit), m_typed(typed), m_before(edit->text())
{
    QObject::connect(edit, &QLineEdit::textChanged, this,
                     [this](const QString& text) { m_before = text; });
}

QValidator::State TTypingLimitValidator::validate(QString& input, int& pos) const
{
    // setText leaves the input unmodified while it is validated: the
    // program's own text passes whole.
    if (input.size() <= m_typed || !m_edit->isModified())
        return Acceptable;

    // Split the new text into what it kept of the old one before and after
    // the edit (head and tail) and what the user brought in between. The
    // cursor stands right after what was typed, pasted or dropped.
    const QString& before = m_before;
    qsizetype tail = input.size() - pos;
    if (tail < 0 || tail > before.size() ||
        QStringView(input).right(tail) != QStringView(before).right(tail)) {
        tail = 0;
        while (tail < before.size() && tail < input.size() &&
               before.at(before.size() - 1 - tail) == input.at(input.size() - 1 - tail))
            ++tail;
    }
    const qsizetype headRoom = std::min(before.size(), input.size()) - tail;
    qsizetype head = 0;
    while (head < headRoom && before.at(head) == input.at(head))
        ++head;
    const qsizetype added = input.size() - head - tail;
    const qsizetype room = std::max<qsizetype>(0, m_typed - head - tail);
    if (added <= room)
        return Acceptable;
    if (room == 0)
        return Invalid;  // nothing of it fits: the edit is undone, selection and all

    input = input.left(head) + input.mid(head, room) + input.right(tail);
    pos = int(head + room);
    return Acceptable;
}

} // namespace

namespace {

// Digits with at most one comma and at most decimals digits after it, or
// digits only when decimals is negative; the empty text and a lone comma
// are numbers still being typed.
bool fitsNumberInput(const QString& text, int decimals)
{
    const qsizetype comma = text.indexOf(QLatin1Char(','));
    if (comma >= 0 && (decimals < 0 || text.indexOf(QLatin1Char(','), comma + 1) >= 0 ||
                       text.size() - comma - 1 > decimals))
        return false;
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) {
        return c == QLatin1Char(',') || (c >= QLatin1Char('0') && c <= QLatin1Char('9'));
    });
}

// A pasted amount in the Italian written form, with points between groups
// of thousands ("1.234,5", "1.234.567"), loses its points. A single point
// with no comma ("1.234", "1.5") could be a decimal point and is left for
// the rules to refuse.
void dropThousandsPoints(QString& text, int& pos)
{
    static const QRegularExpression grouped(QStringLiteral("^\\d{1,3}(\\.\\d{3})+(,\\d*)?$"));
    if (!text.contains(QLatin1Char('.')) || !grouped.match(text).hasMatch())
        return;
    if (!text.contains(QLatin1Char(',')) && text.count(QLatin1Char('.')) < 2)
        return;
    pos -= int(QStringView(text).left(pos).count(QLatin1Char('.')));
    text.remove(QLatin1Char('.'));
}

// The validator of a number input (an amount, or digits only when decimals
// is negative): what the user types or pastes must leave a text the rules
// read as typed; anything else is refused, never kept for a silent "0,00"
// or a wrong number later.
class TNumberValidator : public QValidator {
public:
    TNumberValidator(int decimals, QLineEdit* edit)
        : QValidator(edit), m_edit(edit), m_decimals(decimals), m_before(edit->text())
    {
        QObject::connect(edit, &QLineEdit::textChanged, this,
                         [this](const QString& text) { m_before = text; });
    }

    State validate(QString& input, int& pos) const override
    {
        // A paste from a sheet or a page often brings blanks or a line end.
        trimKeepingCursor(input, pos);
        if (m_decimals >= 0)
            dropThousandsPoints(input, pos);
        if (fitsNumberInput(input, m_decimals))
            return Acceptable;
        // The program's own text (a damaged stored card) is shown as it is.
        if (!m_edit->isModified())
            return Intermediate;
        // Deleting from such a text mends it step by step.
        if (!fitsNumberInput(m_before, m_decimals) && input.size() < m_before.size())
            return Intermediate;
        return Invalid;
    }

private:
    QLineEdit* m_edit;
    int m_decimals;
    QString m_before;  // the text before the edit being validated
};

} // namespace

int AmountDecimals(const QWidget* widget)
{
    const QVariant kind = widget ? widget->property(kKindProperty) : QVariant();
    if (!kind.isValid() || TInputKind(kind.toInt()) != TInputKind::Amount)
        return -1;
    return widget->property(kDecimalsProperty).toInt();
}

bool IsAmountInputReadable(const QString& text)
{
    return IsAmountReadable(text) || TrimText(text) == QLatin1String(",");
}

void CompleteAmountInput(QLineEdit* edit)
{
    const int decimals = AmountDecimals(edit);
    // A damaged text stays as it is, for the save to refuse, rather than
    // turn silently into "0,00".
    if (decimals >= 0 && IsAmountInputReadable(edit->text()))
        edit->setText(NormalizeAmount(edit->text(), decimals));
}

void SetTypingLimit(QLineEdit* edit, int typed)
{
    Q_ASSERT(!edit->validator());
    edit->setValidator(new TTypingLimitValidator(typed, edit));
}

void ApplyInputRules(QLineEdit* edit, TInputKind kind, int decimals)
{
    edit->setProperty(kKindProperty, int(kind));
    edit->setProperty(kDecimalsProperty, decimals);
    switch (kind) {
    case TInputKind::Text:
        break;
    case TInputKind::Digits:
    case TInputKind::Amount:
        edit->setValidator(new TNumberValidator(kind == TInputKind::Digits ? -1 : decimals, edit));
        // Once the user changed it, a zero is the user's own and stays.
        QObject::connect(edit, &QLineEdit::textEdited, edit,
                         [edit] { edit->setProperty(kEditedProperty, true); });
        break;
    case TInputKind::FiscalCode:
    case TInputKind::Upper:
        edit->setValidator(new TTrimValidator(true, edit));
        break;
    case TInputKind::Email:
        edit->setValidator(new TTrimValidator(false, edit));
        break;
    case TInputKind::Date:
        break;
    }
    watch(edit);
}

void SetDateInput(QLineEdit* edit, QAbstractButton* picker)
{
    Q_ASSERT(picker);
    ApplyInputRules(edit, TInputKind::Date);
    edit->setProperty(kPickerProperty, QVariant::fromValue(picker));
}

QString DateInputKeys(QLineEdit* edit, QWidget* picker)
{
    const QVariant begun = edit->property(kDateKeyProperty);
    if (!begun.isValid())
        return QString();
    edit->setProperty(kDateReceiverProperty, QVariant::fromValue(QPointer<QWidget>(picker)));
    return begun.toString();
}

void SetEnterTarget(QWidget* edit, QWidget* next)
{
    edit->setProperty(kEnterProperty, QVariant::fromValue(next));
    watch(edit);
}

bool MoveToEnterTarget(QWidget* edit)
{
    auto* next = edit->property(kEnterProperty).value<QWidget*>();
    if (!next)
        return false;
    // Like Tab: the input reached is selected, so typing replaces it.
    next->setFocus(Qt::TabFocusReason);
    if (auto* line = qobject_cast<QLineEdit*>(next))
        line->selectAll();
    return true;
}

void SetEnterChain(const QList<QWidget*>& chain)
{
    for (qsizetype i = 0; i + 1 < chain.size(); ++i)
        SetEnterTarget(chain.at(i), chain.at(i + 1));
}

void SetFormEnter(const QList<QWidget*>& inputs, QAbstractButton* command)
{
    SetEnterChain(inputs);
    for (QWidget* input : inputs) {
        input->setProperty(kCommandProperty, QVariant::fromValue(command));
        watch(input);
    }
}
