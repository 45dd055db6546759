#pragma once

// Small building blocks shared by the screens: highlight frames, picture
// commands, the status line with its hints, links.

#include <QKeySequence>
#include <QLabel>
#include <QList>
#include <QObject>
#include <QString>
#include <QToolButton>
#include <functional>

class QDialog;
class QFrame;
class QHBoxLayout;
class QLineEdit;
class QShortcut;
class QTableView;

// Wraps edit with its highlight frame "eff" + fieldName: a yellow frame a
// little larger than the input, shown exactly while the input has the focus.
// Returns the wrapper to put in a layout in place of the input.
QWidget* WrapHighlight(QWidget* edit, const QString& fieldName);

// Centres window on the screen it is on, or over owner when one is given.
void CenterWindow(QWidget* window, const QWidget* owner = nullptr);

// A picture command with a hand cursor; objectName is name.
QToolButton* MakePictureCommand(QWidget* parent, const QString& name, const QString& iconPath,
                                int iconSize, const QString& caption = QString());

// A picture that is a command of its own (the launcher's corners): drawn
// as the bare picture, size large, it takes the focus by Tab and by click,
// runs on Enter and Space, and is named after its tooltip, which is set to
// tooltip.
QToolButton* MakePictureButton(QWidget* parent, const QString& name, const QString& iconPath,
                               QSize size, const QString& tooltip);

// Lets keys do action anywhere in screen's window, and names command after
// caption: its accessible name is caption, its tooltip caption followed by
// the first key ("Salva (Ctrl+S)"). Without keys there is no shortcut. While
// a popup is open (a drop-down list), the keys are the popup's own.
QShortcut* SetCommandKeys(QWidget* screen, QWidget* command, const QString& caption,
                          const QList<QKeySequence>& keys, const std::function<void()>& action);

// Acts as a click of the mouse on a picture command (a label with a click
// filter or a link).
void ClickPicture(QWidget* picture);

// A caption as a screen reader says it: without the "&" of its underlined
// letter and without a colon at its end.
QString CaptionName(const QString& caption);

// The name the input captioned by caption takes, in place of the caption's
// own text: two alike captions in different sections ("Recapito" of the
// payer and of the beneficiary) are told apart this way, while the screen
// shows them as they are.
void SetSpokenCaption(QLabel* caption, const QString& spoken);

// Ties the inputs laid out in screen to their captions: a label named "lbl"
// or "tit" + X captions the input "txt" + X, any other input is captioned by the
// nearest text label before it in its layouts. Each caption becomes its
// input's buddy and gives it its accessible name, unless it has one. A
// group box without a title (a pair of options) is named by its caption
// the same way.
// Returns what Tab should stop at, in reading order (a grid by rows, then
// columns): the inputs and the buttons that take the focus by Tab.
QList<QWidget*> NameInputsByCaptions(QWidget* screen);

// The band of picture commands across the top of a dialog ("panComandi");
// the commands go into bar.
QFrame* MakeCommandBand(QWidget* parent, QHBoxLayout*& bar);

// One picture command of a dialog's band.
struct TBandCommand {
    QString name;     // objectName
    QString icon;     // resource path of its picture
    QString caption;  // what the tooltip and a screen reader say
    QKeySequence key;
    std::function<void()> run;  // on a click and on its key
};
// The band of a dialog whose pictures are its only way out of its inputs:
// each command takes the focus (Space or Enter runs it) and has its key;
// after a stretch comes "Esci" (cmdEsci), which Escape runs as it closes a
// dialog. buttons gets the commands' buttons in order.
QFrame* MakeDialogCommandBand(QDialog* dialog, const QList<TBandCommand>& commands,
                              QList<QToolButton*>& buttons, QToolButton*& esci);

// A read-only grid of records named name: whole rows, one at a time, no row
// numbers, rows of one height (which keeps a grid of many thousand rows cheap).
// Tab leaves it.
QTableView* MakeRecordGrid(QWidget* parent, const QString& name);

// The SVG picture at path drawn as large as fits in size, keeping its
// proportions, with ratio device pixels to the pixel; null when unreadable.
QPixmap RenderSvg(const QString& path, QSize size, qreal ratio);

// A picture label (decoration or clickable picture): objectName is name.
QLabel* MakePicture(QWidget* parent, const QString& name, const QString& iconPath, QSize size);

// The status line "panInfo": shows a control's hint while the mouse is over
// it and empties itself over the screen's background. A live region: each
// new text is told to a screen reader.
class TStatusLine : public QObject {
public:
    TStatusLine(QWidget* owner, const QString& idleText);

    QLabel* label() const { return m_label; }
    void addHint(QWidget* control, const QString& hint);
    void addBackground(QWidget* background);
    void showIdle();
    // Shows news, such as a print done, and tells it to a screen reader.
    void showText(const QString& text);

    // The status line of widget's screen, or of the screen under the
    // dialog it is in; null when none has one.
    static TStatusLine* nearest(QWidget* widget);

    bool eventFilter(QObject* watched, QEvent* event) override;

private:

    QLabel* m_label;
    QString m_idle;
};

// A clickable text link: dark blue and underlined, orange while the mouse
// button is held on it (or on a partner icon), emits clicked on release.
class TLinkLabel : public QLabel {
    Q_OBJECT
public:
    TLinkLabel(const QString& text, QWidget* parent);
    // Lets a picture act as part of the link.
    void addPartner(QWidget* picture);
    void setPressed(bool pressed);

signals:
    void clicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
};

// A picture or label that reacts to a click.
class TClickFilter : public QObject {
    Q_OBJECT
public:
    static TClickFilter* attach(QWidget* widget);

signals:
    void clicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using QObject::QObject;
};
