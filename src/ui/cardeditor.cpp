/*
 * The shared body of the card editors: it builds toolbar commands with their keys, binds each
 * record field to the control named after it, and runs the card's life of new, load, navigate,
 * duplicate and save against the record file. A non-program show starts a new card, and the first
 * Polish event runs finishCard once to set the tab order and let command keys pass the inputs.
 * Fields move between the record and the controls through recordToControls and controlsToRecord,
 * using the controls that controlFor caches on first use. A change is found by comparing cardImage
 * with the snapshot that markCardUnchanged takes after each load, new card or save, and leaveCard
 * asks about a changed card before another one replaces it.
 */
#include "ui/cardeditor.h"

#include "storage/recordfile.h"
#include "ui/services.h"
#include "storage/textutils.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QShortcut>
#include <QVBoxLayout>

// Message texts for the duplicate, save and leave paths; the header declares them extern so the
// concrete screens can use the same ones.
const QString kDuplicateRefused = QStringLiteral(
    "Attenzione: la duplicazione di una scheda può avvenire soltanto dopo che questa è stata "
    "inserita in archivio.");
const QString kDuplicateDone = QStringLiteral(
    "E' ora possibile apportare le proprie modifiche alla scheda corrente.\n\r\n\r"
    "Al termine premere Salva per inserire la scheda in archivio.");
const QString kSaveRewritten =
    QStringLiteral("Le modifiche apportate alla scheda corrente sono state salvate in archivio.");
const QString kSaveAppended = QStringLiteral("La scheda corrente è stata inserita in archivio.");
const QString kCardChanged =
    QStringLiteral("La scheda è stata modificata. Salvare le modifiche?");

// The layout is held by reference, so it must outlive the editor; the toolbar and card body are
// later added to the status line the same way as the editor itself.
TCardEditor::TCardEditor(const TRecordLayout& layout, const QString& idleText, QWidget* parent)
    : QWidget(parent), m_layout(layout), m_status(new TStatusLine(this, idleText))
{
    m_status->addBackground(this);
}

// Wraps the member slot in a lambda that calls it on this editor; slot must not be null.
QToolButton* TCardEditor::addCommand(QBoxLayout* bar, const QString& name, const QString& icon,
                                     const QString& hint, void (TCardEditor::*slot)())
{
    return addCommand(bar, name, icon, hint, [this, slot] { (this->*slot)(); });
}

// The hint goes to the status line, a click runs action, and nameCommand adds key, tooltip and
// accessible name; buttons are appended, so the order of calls is the toolbar's order.
QToolButton* TCardEditor::addCommand(QBoxLayout* bar, const QString& name, const QString& icon,
                                     const QString& hint, const std::function<void()>& action)
{
    QToolButton* button = MakePictureCommand(this, name, icon, 36);
    m_status->addHint(button, hint);
    connect(button, &QToolButton::clicked, this, action);
    nameCommand(button, name, hint);
    bar->addWidget(button);
    return button;
}

namespace {

// A null slot means the screen must pass its own action to addCommand, which asserts that one of
// the two is there.
struct TCommonCommand {
    const char* name;
    const char* icon;
    const char* hint;
    void (TCardEditor::*slot)();
    // The command hands the card as it stands to another screen (a print):
    // an amount still being typed is completed first, as leaving it would.
    bool completesAmounts = false;
};

// The toolbar commands the three editors share.
const TCommonCommand kCommonCommands[] = {
    {"cmdNuovo", ":/icons/nuovo.svg",
     "Predispone la schermata per l'inserimento di una nuova scheda.",
     &TCardEditor::cmdNuovoClick},
    {"cmdDuplica", ":/icons/duplica.svg",
     "Prepara la schermata per la registrazione di una nuova scheda duplicando i dati correnti.",
     &TCardEditor::cmdDuplicaClick},
    {"cmdSalva", ":/icons/salva.svg", "Salva la scheda corrente in archivio.",
     &TCardEditor::cmdSalvaClick},
    {"cmdTrova", ":/icons/trova.svg", "Trova una scheda in archivio.", nullptr},
    {"cmdStampa", ":/icons/stampa.svg", "Stampa la scheda corrente.", nullptr, true},
    {"cmdPrimo", ":/icons/primo.svg", "Visualizza la prima scheda in archivio.",
     &TCardEditor::cmdPrimoClick},
    {"cmdIndietro", ":/icons/indietro.svg", "Visualizza la scheda precedente in archivio.",
     &TCardEditor::cmdIndietroClick},
    {"cmdAvanti", ":/icons/avanti.svg", "Visualizza la scheda successiva in archivio.",
     &TCardEditor::cmdAvantiClick},
    {"cmdUltimo", ":/icons/ultimo.svg", "Visualizza l'ultima scheda in archivio.",
     &TCardEditor::cmdUltimoClick},
    {"cmdEsporta", ":/icons/esporta.svg",
     "Esporta le schede in archivio in un file di Microsoft Excel.", nullptr},
    {"cmdGuida", ":/icons/guida.svg", "Visualizza la pagina della guida sensibile al contesto.",
     nullptr},
    {"cmdEsci", ":/icons/esci.svg", "Esci da questa schermata di lavoro.",
     &TCardEditor::cmdEsciClick},
};

// Matched to a toolbar button by name in nameCommand; a command absent from the table gets no key
// at all.
struct TToolbarKey {
    const char* name;
    // What the command is called with its key; without one, its hint.
    const char* caption;
    // Qt's standard key when there is one, else key.
    QKeySequence::StandardKey standard;
    // Null together with UnknownKey means no key: keysOf returns an empty list.
    const char* key = nullptr;
};

// The keys of the editors' toolbar commands, shared and screen's own alike.
// None is a key an input keeps for its editing (Ctrl+A, C, V, X, Z, Y, and
// under X11 Ctrl+E end of line, Ctrl+K and Ctrl+U deletions).
const TToolbarKey kToolbarKeys[] = {
    {"cmdNuovo", "Nuovo", QKeySequence::New},
    {"cmdDuplica", "Duplica", QKeySequence::UnknownKey, "Ctrl+D"},
    {"cmdSalva", "Salva", QKeySequence::Save},
    {"cmdTrova", "Trova", QKeySequence::Find},
    {"cmdStampa", "Stampa", QKeySequence::Print},
    {"cmdPrimo", "Prima scheda", QKeySequence::UnknownKey, "Ctrl+Home"},
    {"cmdIndietro", "Scheda precedente", QKeySequence::UnknownKey, "PgUp"},
    {"cmdAvanti", "Scheda successiva", QKeySequence::UnknownKey, "PgDown"},
    {"cmdUltimo", "Ultima scheda", QKeySequence::UnknownKey, "Ctrl+End"},
    {"cmdEsporta", "Esporta", QKeySequence::UnknownKey, "Ctrl+Shift+E"},
    {"cmdFile", nullptr, QKeySequence::UnknownKey, "Ctrl+L"},
    {"cmdCartella", nullptr, QKeySequence::UnknownKey, "Ctrl+G"},
    {"cmdScadenze", nullptr, QKeySequence::UnknownKey, "Ctrl+R"},
    {"cmdScaduti", nullptr, QKeySequence::UnknownKey, "Ctrl+R"},
    {"cmdGuida", "Guida", QKeySequence::HelpContents},
    {"cmdEsci", "Esci", QKeySequence::UnknownKey, "Esc"},
};

// A standard key yields every binding the platform has for it, which can be more than one
// sequence; otherwise the portable text, such as "Ctrl+D", is parsed.
QList<QKeySequence> keysOf(const TToolbarKey& command)
{
    if (command.standard != QKeySequence::UnknownKey)
        return QKeySequence::keyBindings(command.standard);
    if (command.key)
        return {QKeySequence(QString::fromLatin1(command.key), QKeySequence::PortableText)};
    return {};
}

// Trims first, then drops one final dot: "Salva la scheda corrente in archivio. " becomes "Salva
// la scheda corrente in archivio".
QString hintName(QString hint)
{
    hint = hint.trimmed();
    if (hint.endsWith(QLatin1Char('.')))
        hint.chop(1);
    return hint;
}

// An input keeps some keys for itself (Ctrl+Home in a line); in a card
// those belong to the editor's commands.
class TCommandKeysFilter : public QObject {
public:
    TCommandKeysFilter(const QList<QKeySequence>& keys, QObject* parent)
        : QObject(parent), m_keys(keys)
    {
    }

    // Only ShortcutOverride is looked at; every other event goes on to the input unchanged.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::ShortcutOverride)
            return false;
        // The pressed key makes a one-chord sequence, so only single-chord entries in m_keys can
        // ever match, as all the table's keys are.
        const QKeySequence pressed(static_cast<QKeyEvent*>(event)->keyCombination());
        // Left unaccepted, the key goes to the shortcuts.
        return m_keys.contains(pressed);
    }

private:
    // A copy taken when finishCard runs: keys named after that are not let through.
    QList<QKeySequence> m_keys;
};

} // namespace

// A linear search where the first entry with the name wins; with a match the caption and keys go
// to SetCommandKeys, without one the button gets only the hint as tooltip and name.
void TCardEditor::nameCommand(QToolButton* button, const QString& name, const QString& hint)
{
    for (const TToolbarKey& command : kToolbarKeys) {
        if (name != QLatin1String(command.name))
            continue;
        const QList<QKeySequence> keys = keysOf(command);
        const QString caption =
            command.caption ? QString::fromUtf8(command.caption) : hintName(hint);
        // The key clicks the button, so the key and the mouse run the same connected action,
        // including the amount completion that addCommand may have wrapped around it.
        SetCommandKeys(this, button, caption, keys, [button] { button->click(); });
        // Collected for the filter that finishCard installs; duplicates are kept as they come.
        m_commandKeys += keys;
        return;
    }
    button->setAccessibleName(hintName(hint));
    button->setToolTip(hint);
}

// A single filter, owned by the editor, serves every input, and setTabOrder is applied to each
// neighbouring pair: stops a, b, c give a→b, then b→c.
void TCardEditor::finishCard()
{
    // Set first, so a later Polish never runs this again.
    m_finished = true;
    auto* filter = new TCommandKeysFilter(m_commandKeys, this);
    const QList<QWidget*> stops = NameInputsByCaptions(this);
    for (qsizetype i = 0; i < stops.size(); ++i) {
        QWidget* stop = stops.at(i);
        stop->installEventFilter(filter);
        // An editable drop-down gets its keys through its inner line edit, which therefore needs
        // the filter too.
        if (auto* combo = qobject_cast<QComboBox*>(stop); combo && combo->lineEdit())
            combo->lineEdit()->installEventFilter(filter);
        // Tab follows the card as it reads, whatever order the controls were made in.
        if (i > 0)
            setTabOrder(stops.at(i - 1), stop);
    }
}

// finishCard runs before the base handling, on the first Polish only.
bool TCardEditor::event(QEvent* event)
{
    // Polished once, when the concrete screen is built and about to show.
    if (event->type() == QEvent::Polish && !m_finished)
        finishCard();
    return QWidget::event(event);
}


// A given action takes the place of the table's slot; an unknown name, or a null slot without an
// action, asserts in a debug build, and a release build returns nullptr for an unknown name.
QToolButton* TCardEditor::addCommand(QBoxLayout* bar, const QString& name,
                                     const std::function<void()>& action)
{
    for (const TCommonCommand& command : kCommonCommands) {
        if (name != QLatin1String(command.name))
            continue;
        Q_ASSERT_X(action || command.slot, "TCardEditor", command.name);
        std::function<void()> run = action;
        if (!run)
            run = [this, slot = command.slot] { (this->*slot)(); };
        // For cmdStampa the screen's print action runs only after completeAmounts, so the print
        // sees amounts in the form they take when their input is left.
        if (command.completesAmounts)
            run = [this, run] {
                completeAmounts();
                run();
            };
        return addCommand(bar, name, QString::fromUtf8(command.icon),
                          QString::fromUtf8(command.hint), run);
    }
    Q_ASSERT_X(false, "TCardEditor", qPrintable(name));
    return nullptr;
}

QHBoxLayout* TCardEditor::addToolbar(QBoxLayout* root)
{
    // The stylesheet selects this frame by object name, so the separator lines, which are QFrames
    // too, do not take on the background and border.
    auto* toolbar = new QFrame(this);
    toolbar->setObjectName(QStringLiteral("panToolbar"));
    toolbar->setStyleSheet(QStringLiteral(
        "QFrame#panToolbar { background: #e4ebf5; border-bottom: 1px solid #b8c7dd; }"));
    m_status->addBackground(toolbar);
    auto* bar = new QHBoxLayout(toolbar);
    bar->setContentsMargins(8, 4, 8, 4);
    root->addWidget(toolbar);
    return bar;
}

void TCardEditor::addToolbarSeparator(QBoxLayout* bar)
{
    // The line's parent is the bar's widget, so bar must already sit on a widget, as the one from
    // addToolbar does.
    auto* line = new QFrame(bar->parentWidget());
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Sunken);
    bar->addSpacing(6);
    bar->addWidget(line);
    bar->addSpacing(6);
}

// The position label is made here, so a screen with navigation gets lblPosizione; calling this
// twice would make lblPosizione point to the second label.
void TCardEditor::addNavigation(QBoxLayout* bar)
{
    addCommand(bar, QStringLiteral("cmdPrimo"));
    addCommand(bar, QStringLiteral("cmdIndietro"));
    bar->addWidget(makePositionLabel());
    addCommand(bar, QStringLiteral("cmdAvanti"));
    addCommand(bar, QStringLiteral("cmdUltimo"));
}

QHBoxLayout* TCardEditor::addCardBody(QBoxLayout* root, QWidget*& body)
{
    body = new QWidget(this);
    body->setObjectName(QStringLiteral("panCard"));
    m_status->addBackground(body);
    auto* columns = new QHBoxLayout(body);
    columns->setContentsMargins(12, 10, 12, 10);
    columns->setSpacing(12);
    // Stretch 1 gives the card body the extra height, and the toolbar keeps its own.
    root->addWidget(body, 1);
    return columns;
}

// Unlike the toolbar commands, these go through no key table and get no shortcut.
QToolButton* TCardEditor::makeFieldCommand(const QString& name, const QString& icon,
                                           const QString& hint,
                                           const std::function<void()>& action,
                                           const QString& spoken)
{
    QToolButton* button = MakePictureCommand(this, name, icon, 22);
    m_status->addHint(button, hint);
    connect(button, &QToolButton::clicked, this, action);
    button->setToolTip(hint);
    button->setAccessibleName(spoken.isEmpty() ? hintName(hint) : spoken);
    // Tab reaches the aid right after its input; Space runs it.
    button->setFocusPolicy(Qt::TabFocus);
    return button;
}

QVBoxLayout* TCardEditor::makeCardLayout()
{
    // Installed on the editor; no margins, so the toolbar reaches the window edges.
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    return root;
}

// The "lbl" prefix lets controlFor bind it to a record field, so the field travels with the card
// unseen.
QLabel* TCardEditor::makeHiddenLabel(const QString& name)
{
    auto* label = new QLabel(this);
    label->setObjectName(name);
    label->hide();
    return label;
}

void TCardEditor::makeAttachmentLabels(QLabel*& file01, QLabel*& file02, QLabel*& file03,
                                       QLabel*& desc01, QLabel*& desc02, QLabel*& desc03)
{
    file01 = makeHiddenLabel(QStringLiteral("lblFile01"));
    file02 = makeHiddenLabel(QStringLiteral("lblFile02"));
    file03 = makeHiddenLabel(QStringLiteral("lblFile03"));
    desc01 = makeHiddenLabel(QStringLiteral("lblDesc01"));
    desc02 = makeHiddenLabel(QStringLiteral("lblDesc02"));
    desc03 = makeHiddenLabel(QStringLiteral("lblDesc03"));
    // Remembered so that clearAttachmentLabels can empty them; before this call that list is empty
    // and clearing does nothing.
    m_attachmentLabels = {file01, file02, file03, desc01, desc02, desc03};
}

void TCardEditor::clearAttachmentLabels()
{
    for (QLabel* label : m_attachmentLabels)
        label->clear();
}

// Always returns false, so a check can end with "return refuseCard(...)".
bool TCardEditor::refuseCard(QWidget* field, const QString& message, bool plain)
{
    plain ? ShowPlain(this, message) : ShowWarning(this, message);
    field->setFocus(Qt::OtherFocusReason);
    return false;
}

QLabel* TCardEditor::makePositionLabel()
{
    lblPosizione = new QLabel(this);
    lblPosizione->setObjectName(QStringLiteral("lblPosizione"));
    lblPosizione->setAlignment(Qt::AlignCenter);
    lblPosizione->setMinimumWidth(70);
    QFont font = lblPosizione->font();
    font.setBold(true);
    font.setPointSize(font.pointSize() + 4);
    lblPosizione->setFont(font);
    return lblPosizione;
}

QWidget* TCardEditor::addInput(QLineEdit* edit, const QString& name, int maxLength,
                               TInputKind kind, int decimals)
{
    // The "txt" prefix is what controlFor looks for, so name must be the record field's name.
    edit->setObjectName(QStringLiteral("txt") + name);
    edit->setMaxLength(maxLength);
    ApplyInputRules(edit, kind, decimals);
    return WrapHighlight(edit, name);
}

// The number is read back from the label's text: "12" gives 12, and an empty label (a new card) or
// no label gives 0.
int TCardEditor::cardNumber() const
{
    return lblPosizione ? lblPosizione->text().toInt() : 0;
}

// The cache is filled for every field on the first call and never again, so all field controls
// must exist by then; within a field "txt" wins over "lbl", "opt" and "chk".
QWidget* TCardEditor::controlFor(int field) const
{
    if (m_controls.isEmpty()) {
        static const char* const prefixes[] = {"txt", "lbl", "opt", "chk"};
        for (int i = 0; i < m_layout.fieldCount(); ++i) {
            QWidget* found = nullptr;
            for (const char* prefix : prefixes) {
                found = findChild<QWidget*>(QLatin1String(prefix) + m_layout.name(i));
                if (found)
                    break;
            }
            Q_ASSERT_X(found, "TCardEditor", qPrintable(m_layout.name(i)));
            // A missing control still takes its slot (nullptr in a release build), keeping the
            // list's indices equal to the field numbers.
            m_controls.append(found);
        }
    }
    // value() returns nullptr for an index outside the fields.
    return m_controls.value(field);
}

namespace {

void setChecked(QAbstractButton* button, bool checked)
{
    // An option button must be able to end up unchecked, as a damaged
    // record may say: switch its group's exclusivity off meanwhile.
    auto* radio = qobject_cast<QRadioButton*>(button);
    // Only an auto-exclusive radio button needs this; a check box is set directly.
    const bool exclusive = radio && radio->autoExclusive();
    if (exclusive && !checked)
        radio->setAutoExclusive(false);
    button->setChecked(checked);
    if (exclusive && !checked)
        radio->setAutoExclusive(true);
}

} // namespace

// A control of any other type, or a null one, leaves its control as it is.
void TCardEditor::recordToControls(const TRecord& record)
{
    for (int i = 0; i < m_layout.fieldCount(); ++i) {
        QWidget* control = controlFor(i);
        const QString text = record.get(i);
        if (auto* edit = qobject_cast<QLineEdit*>(control)) {
            edit->setText(text);
            // A long text shows its start rather than its end.
            edit->setCursorPosition(0);
        } else if (auto* plain = qobject_cast<QPlainTextEdit*>(control)) {
            plain->setPlainText(text);
        } else if (auto* combo = qobject_cast<QComboBox*>(control)) {
            combo->setEditText(text);  // a drop-down edit takes the stored text as it is
        } else if (auto* label = qobject_cast<QLabel*>(control)) {
            label->setText(text);
        } else if (auto* button = qobject_cast<QAbstractButton*>(control)) {
            // Anything but the two flag texts leaves the control as it was.
            if (text == kFlagYes)
                setChecked(button, true);
            else if (text == kFlagNo)
                setChecked(button, false);
        }
    }
}

// A field whose control matches no type keeps whatever the record already held.
void TCardEditor::controlsToRecord(TRecord& record) const
{
    for (int i = 0; i < m_layout.fieldCount(); ++i) {
        QWidget* control = controlFor(i);
        if (auto* edit = qobject_cast<QLineEdit*>(control))
            record.set(i, edit->text());
        else if (auto* plain = qobject_cast<QPlainTextEdit*>(control))
            record.set(i, plain->toPlainText());
        else if (auto* combo = qobject_cast<QComboBox*>(control))
            record.set(i, combo->currentText());
        else if (auto* label = qobject_cast<QLabel*>(control))
            record.set(i, label->text());
        else if (auto* button = qobject_cast<QAbstractButton*>(control))
            record.set(i, button->isChecked() ? kFlagYes : kFlagNo);
    }
}

// The snapshot comes last, so whatever cardLoaded puts into the controls does not count as a
// change.
void TCardEditor::showRecord(const TRecord& record, int n)
{
    recordToControls(record);
    cardLoaded(record);
    setCardNumber(n);
    markCardUnchanged();
}

// lblPosizione is used without a check, so the screen must have made it; for n = 7 the label shows
// "7" and the status line "Scheda n. 7 in archivio.".
void TCardEditor::setCardNumber(int n)
{
    // The idle text invites to store a new card: a stored card says which it is.
    if (n == 0) {
        lblPosizione->clear();
        m_status->showIdle();
    } else {
        lblPosizione->setText(QString::number(n));
        m_status->label()->setText(QStringLiteral("Scheda n. %1 in archivio.").arg(n));
    }
}

QStringList TCardEditor::cardImage() const
{
    // Built through a record, so it compares exactly what a save would write.
    TRecord record(m_layout);
    controlsToRecord(record);
    QStringList image;
    for (int i = 0; i < m_layout.fieldCount(); ++i) {
        QString text = record.get(i);
        // Leaving an amount input rewrites its text: "12,5" and "12,50" are
        // the same card.
        const int decimals = AmountDecimals(controlFor(i));
        // A negative result means the control is not an amount; an amount the rules cannot read is
        // kept as typed, so it still counts as a change.
        if (decimals >= 0 && IsAmountInputReadable(text))
            text = NormalizeAmount(text, decimals);
        image.append(text);
    }
    return image;
}

void TCardEditor::markCardUnchanged()
{
    m_unchanged = cardImage();
}

bool TCardEditor::isCardChanged() const
{
    // Compared field by field with the snapshot; the lists have the same length, as both come from
    // cardImage on one layout.
    return cardImage() != m_unchanged;
}

// A save that fails keeps the user on the card; Saved is told apart from Go because navigate has
// to start again from the new number.
TCardEditor::TLeave TCardEditor::leaveCard()
{
    if (!isCardChanged())
        return TLeave::Go;
    switch (AskYesNoCancel(this, kCardChanged)) {
    case TAnswer::Yes:
        return saveCard() ? TLeave::Saved : TLeave::Stay;
    case TAnswer::No:
        return TLeave::Go;
    case TAnswer::Cancel:
        break;
    }
    return TLeave::Stay;
}

bool TCardEditor::confirmLeaveCard()
{
    return leaveCard() != TLeave::Stay;
}

bool TCardEditor::loadCard(int n)
{
    // Asked before the record is read: saving may rewrite that very record.
    if (!confirmLeaveCard())
        return false;
    // The file is opened and closed for this read alone; on failure the card on screen stays,
    // though the question before may already have saved it.
    TRecord record(m_layout);
    try {
        TRecordFile file(archivePath(), m_layout.size());
        file.open();
        file.read(n, record);
        file.close();
    } catch (const EArchiveError&) {
        ShowError(this, kArchiveFailure);
        return false;
    }
    showRecord(record, n);
    return true;
}

// The snapshot is taken after the defaults and the focus, so a fresh card with only defaults is
// not a changed one.
void TCardEditor::newCard()
{
    setDefaults();
    setCardNumber(0);
    if (QWidget* first = firstField())
        first->setFocus(Qt::OtherFocusReason);
    markCardUnchanged();
}

void TCardEditor::cmdNuovoClick()
{
    if (confirmLeaveCard())
        newCard();
}

// The field values stay as they are; only duplicateResets and the number 0 make the copy a new
// card.
void TCardEditor::cmdDuplicaClick()
{
    if (cardNumber() == 0) {
        ShowWarning(this, kDuplicateRefused);
        return;
    }
    // The copy is the card to change from here on, unless what was typed
    // before it is still unsaved.
    const bool changed = isCardChanged();
    duplicateResets();
    setCardNumber(0);
    if (!changed)
        markCardUnchanged();
    // The archive is opened and closed at once, only to see that it can be reached; on failure the
    // warning shows after the card has already become new.
    try {
        TRecordFile file(archivePath(), m_layout.size());
        file.open();
        file.close();
    } catch (const EArchiveError&) {
        ShowWarning(this, kArchiveFailure);
        return;
    }
    if (QWidget* first = firstField())
        first->setFocus(Qt::OtherFocusReason);
    ShowInfo(this, kDuplicateDone);
}

// Each field whose control is a line edit is handed to CompleteAmountInput.
void TCardEditor::completeAmounts()
{
    for (int i = 0; i < m_layout.fieldCount(); ++i) {
        if (auto* edit = qobject_cast<QLineEdit*>(controlFor(i)))
            CompleteAmountInput(edit);
    }
}

// Only controls bound to record fields are checked; the first unreadable amount is refused with
// its caption and its trimmed text, and the focus goes to it.
bool TCardEditor::checkAmounts()
{
    for (int i = 0; i < m_layout.fieldCount(); ++i) {
        auto* edit = qobject_cast<QLineEdit*>(controlFor(i));
        if (!edit || AmountDecimals(edit) < 0 || IsAmountInputReadable(edit->text()))
            continue;
        return refuseCard(edit, QStringLiteral("Attenzione: il campo ") +
                                    fieldCaption(m_layout.name(i)) +
                                    QStringLiteral(" contiene un importo non valido (") +
                                    TrimText(edit->text()) + QStringLiteral(").\n\r\n\r") +
                                    QStringLiteral("Per poter salvare la scheda è necessario "
                                                   "indicare un importo valido, ad esempio "
                                                   "1234,50."));
    }
    return true;
}

// Order: amounts, prepareSave, checkCard, fields into the record, completeRecord, then the write;
// any refusal returns before the archive is opened.
bool TCardEditor::saveCard()
{
    // Before the amounts are normalised: a damaged one would become "0,00".
    if (!checkAmounts())
        return false;
    prepareSave();
    if (!checkCard())
        return false;
    TRecord record(m_layout);
    controlsToRecord(record);
    completeRecord(record);
    // A positive number rewrites that record in place; 0 appends, and the number the file returns
    // becomes the card's.
    const int p = cardNumber();
    try {
        TRecordFile file(archivePath(), m_layout.size());
        file.open();
        if (p > 0) {
            file.write(p, record);
            markCardUnchanged();
            file.close();
            ShowInfo(this, kSaveRewritten);
        } else {
            const int n = file.append(record);
            // The record is written: the card is stored from now on.
            setCardNumber(n);
            markCardUnchanged();
            file.close();
            ShowInfo(this, kSaveAppended);
        }
    } catch (const EArchiveError&) {
        ShowError(this, kArchiveFailure);
        return false;
    }
    return true;
}

void TCardEditor::cmdSalvaClick()
{
    saveCard();
}

// Count, target and record are all read before leaveCard, so an archive error never asks about the
// card; with 5 records at card 5, Next sets no target and does nothing.
void TCardEditor::navigate(TMove move)
{
    TRecord record(m_layout);
    int target = 0;
    bool empty = false;
    try {
        TRecordFile file(archivePath(), m_layout.size());
        file.open();
        const int count = file.count();
        const int p = cardNumber();
        switch (move) {
        case TMove::First:
            // With an empty archive First and Last only set empty; nothing is read.
            count == 0 ? void(empty = true) : void(target = 1);
            break;
        case TMove::Last:
            count == 0 ? void(empty = true) : void(target = count);
            break;
        case TMove::Next:
            if (count == 0) {
                setCardNumber(0);
                empty = true;
            } else if (p == 0) {
                target = 1;
            } else if (p < count) {
                target = p + 1;
            }
            break;
        case TMove::Previous:
            // At card 1 Previous does nothing, not even the empty-archive message; card 0 or 2
            // goes to 1, card 4 to 3.
            if (p == 1)
                break;
            if (count == 0)
                empty = true;
            else if (p == 0 || p == 2)
                target = 1;
            else
                target = p - 1;
            break;
        }
        if (target > 0)
            file.read(target, record);
        file.close();
    } catch (const EArchiveError&) {
        ShowError(this, kArchiveFailure);
        return;
    }
    if (target > 0) {
        switch (leaveCard()) {
        case TLeave::Stay:
            return;
        // Example: a new card saved as record 6 on a Previous then moves to record 5, and the
        // record read earlier is dropped.
        case TLeave::Saved:
            // A new card saved on the way has a number now: move from there.
            navigate(move);
            return;
        case TLeave::Go:
            showRecord(record, target);
            break;
        }
    }
    // The empty-archive message comes after any card change, only from the cases that set empty.
    if (empty)
        ShowInfo(this, kArchiveEmpty);
}

void TCardEditor::cmdPrimoClick() { navigate(TMove::First); }
void TCardEditor::cmdIndietroClick() { navigate(TMove::Previous); }
void TCardEditor::cmdAvantiClick() { navigate(TMove::Next); }
void TCardEditor::cmdUltimoClick() { navigate(TMove::Last); }

void TCardEditor::cmdEsciClick()
{
    // Goes through closeEvent, so a changed card is asked about first.
    close();
}

void TCardEditor::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A spontaneous show comes from the window system, such as restoring a minimised window; only
    // a show by the program starts a new card, so the typed card survives a restore.
    if (!event->spontaneous()) {
        m_status->showIdle();
        newCard();
    }
}

void TCardEditor::closeEvent(QCloseEvent* event)
{
    // A hidden editor has no card on view to ask about.
    if (isVisible() && !confirmLeaveCard()) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
    // Emitted only once the close has been accepted.
    emit closed();
}
