#pragma once

// What the three card editors share: the card and its record number, the
// toolbar commands, navigation, new, duplicate and save, the status line and
// the message boxes. A concrete editor supplies its fields, defaults, checks
// and texts; fields are matched to controls by name ("txt", "lbl", "opt" or
// "chk" followed by the record field's name).

#include "ui/inputrules.h"
#include "storage/layouts.h"
#include "ui/widgets.h"

#include <QWidget>
#include <functional>

class QBoxLayout;
class QHBoxLayout;
class QVBoxLayout;
class QLineEdit;
class QAbstractButton;

extern const QString kDuplicateRefused;
extern const QString kDuplicateDone;
extern const QString kSaveRewritten;
extern const QString kSaveAppended;
extern const QString kCardChanged;

class TCardEditor : public QWidget {
    Q_OBJECT
public:
    TCardEditor(const TRecordLayout& layout, const QString& idleText, QWidget* parent = nullptr);

    // Loads record n into the card, after asking about a changed card (see
    // confirmLeaveCard); archive failures show the error box. Returns false
    // when nothing was loaded.
    bool loadCard(int n);
    // Shows a record already read as the card with number n.
    void showRecord(const TRecord& record, int n);
    // True when the card on screen differs from the one last loaded, made
    // new or saved.
    bool isCardChanged() const;
    // Before the card on screen gives way to another: a changed card asks
    // whether to save it. True when the card may go: unchanged, dropped, or
    // saved.
    bool confirmLeaveCard();
    // Save card: normalise, check, write. True when the card was written.
    bool saveCard();
    // The card's record number, 0 for a new card.
    int cardNumber() const;
    QLabel* lblPosizione = nullptr;

public slots:
    void cmdNuovoClick();
    void cmdDuplicaClick();
    void cmdSalvaClick();
    void cmdPrimoClick();
    void cmdIndietroClick();
    void cmdAvantiClick();
    void cmdUltimoClick();
    void cmdEsciClick();

signals:
    // The editor was closed in any way; the launcher comes back.
    void closed();

protected:
    virtual QString archivePath() const = 0;
    // Puts every field's default value into its control.
    virtual void setDefaults() = 0;
    virtual QWidget* firstField() const = 0;
    // Runs the checks in order; the first failure shows its message, takes
    // the focus and returns false.
    virtual bool checkCard() = 0;
    // Before the checks (the amount is normalised here).
    virtual void prepareSave() {}
    // The resets Duplicate makes on top of keeping the card.
    virtual void duplicateResets() {}
    // After the record's fields reached their controls.
    virtual void cardLoaded(const TRecord&) {}
    // After the controls filled the record (derived fields).
    virtual void completeRecord(TRecord&) {}
    // A record field's name as the user reads it on screen, for messages.
    virtual QString fieldCaption(const QString& field) const { return field; }
    // Takes the card on screen as the unchanged one.
    void markCardUnchanged();

    // Building blocks for the concrete screens.
    TStatusLine* status() const { return m_status; }
    QToolButton* addCommand(QBoxLayout* bar, const QString& name, const QString& icon,
                            const QString& hint, void (TCardEditor::*slot)());
    QToolButton* addCommand(QBoxLayout* bar, const QString& name, const QString& icon,
                            const QString& hint, const std::function<void()>& action);
    // A command the card editors have in common, by name, with its usual
    // picture and hint; without an action it runs this editor's own slot.
    QToolButton* addCommand(QBoxLayout* bar, const QString& name,
                            const std::function<void()>& action = {});
    // The toolbar strip, panToolbar, at the top of root.
    QHBoxLayout* addToolbar(QBoxLayout* root);
    // A sunken line between two groups of toolbar commands.
    void addToolbarSeparator(QBoxLayout* bar);
    // First, previous, the record number, next and last.
    void addNavigation(QBoxLayout* bar);
    // The record-number label, bold and centred, for the toolbar.
    QLabel* makePositionLabel();
    // The card's area under the toolbar, panCard, laid out in columns.
    QHBoxLayout* addCardBody(QBoxLayout* root, QWidget*& body);
    // A small picture command beside an input. Its accessible name is the
    // hint, unless spoken says which of two alike aids it is.
    QToolButton* makeFieldCommand(const QString& name, const QString& icon, const QString& hint,
                                  const std::function<void()>& action,
                                  const QString& spoken = QString());
    // The card's outer layout, without margins; the toolbar goes in first.
    QVBoxLayout* makeCardLayout();
    // A hidden label that carries a field the user does not type.
    QLabel* makeHiddenLabel(const QString& name);
    // The hidden carriers of the three attached files and their
    // descriptions, lblFile01..03 and lblDesc01..03.
    void makeAttachmentLabels(QLabel*& file01, QLabel*& file02, QLabel*& file03,
                              QLabel*& desc01, QLabel*& desc02, QLabel*& desc03);
    void clearAttachmentLabels();
    // A failed check: shows message (as a plain box or a warning), puts the
    // focus on field and returns false.
    bool refuseCard(QWidget* field, const QString& message, bool plain = false);
    // An input for field name with its highlight frame and rules; returns the
    // wrapper to lay out. The edit is named "txt" + name.
    QWidget* addInput(QLineEdit* edit, const QString& name, int maxLength,
                      TInputKind kind = TInputKind::Text, int decimals = 2);

    void recordToControls(const TRecord& record);
    void controlsToRecord(TRecord& record) const;

    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    enum class TMove { First, Previous, Next, Last };
    enum class TLeave { Stay, Go, Saved };
    void navigate(TMove move);
    TLeave leaveCard();
    void newCard();
    // Refuses an amount input holding a text the amount rules cannot read.
    bool checkAmounts();
    // Every amount input as leaving it would leave it.
    void completeAmounts();
    // The card's field texts as they compare: amounts by their normal form.
    QStringList cardImage() const;
    QWidget* controlFor(int field) const;
    // Gives a toolbar command its key, tooltip and accessible name.
    void nameCommand(QToolButton* button, const QString& name, const QString& hint);
    // Once the screen is built: inputs named after their captions, and the
    // commands' keys reaching past the inputs that would keep them.
    void finishCard();

    const TRecordLayout& m_layout;
    TStatusLine* m_status;
    // Shows the card's record number, none (0) for a new card, and says it
    // on the status line: the idle text for a new card.
    void setCardNumber(int n);
    mutable QList<QWidget*> m_controls;  // per field, found by name on first use
    QList<QLabel*> m_attachmentLabels;
    QStringList m_unchanged;  // cardImage() when last loaded, made new or saved
    QList<QKeySequence> m_commandKeys;
    bool m_finished = false;
};
