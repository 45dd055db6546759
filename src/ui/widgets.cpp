/*
 * Supplies the building blocks the screens share, and the event filters behind them. Highlight
 * frames, the status line, link labels and click filters all work through filters installed on the
 * widgets they serve. NameInputsByCaptions first ties captions to inputs by object name. It then
 * walks the layouts in reading order to caption the remaining inputs and to collect the Tab stops.
 * Command keys are QShortcuts, and one filter across the whole application leaves the listed keys
 * to any open popup. Pictures are rendered from SVG at the device pixel ratio by RenderSvg.
 */
#include "ui/widgets.h"

#include "ui/services.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QCoreApplication>
#include <QEvent>
#include <QFrame>
#include <QGroupBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QScreen>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QTableView>
#include <QIcon>
#include <QLineEdit>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QStyle>
#include <QSvgRenderer>
#include <QPointer>
#include <QShortcut>
#include <QTextEdit>

#include <algorithm>

namespace {

// The property of a caption that holds the name it gives its input.
const char* const kSpokenCaption = "contaviaSpokenCaption";

// The frame follows its wrapper's size and its input's focus.
class THighlightFilter : public QObject {
public:
    // Parented to the wrapper, so it is deleted with it. It watches the wrapper for its size and
    // the input for its focus.
    THighlightFilter(QWidget* wrapper, QWidget* frame, QWidget* edit)
        : QObject(wrapper), m_wrapper(wrapper), m_frame(frame), m_edit(edit)
    {
        wrapper->installEventFilter(this);
        edit->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_wrapper && event->type() == QEvent::Resize)
            m_frame->setGeometry(m_wrapper->rect());
        else if (watched == m_edit && event->type() == QEvent::FocusIn && m_frame)
            m_frame->show();
        else if (watched == m_edit && event->type() == QEvent::FocusOut && m_frame)
            m_frame->hide();
        // Never consumes the event, so the input still gets its focus events and the wrapper its
        // resize.
        return false;
    }

private:
    QWidget* m_wrapper;
    // The wrapper deletes the frame before the input, and a focused input
    // still reports losing the focus as it goes.
    QPointer<QWidget> m_frame;
    QWidget* m_edit;
};

} // namespace

QWidget* WrapHighlight(QWidget* edit, const QString& fieldName)
{
    // The wrapper takes the input's former parent, and the input is then moved inside it; the
    // caller puts the wrapper where the input would have gone.
    auto* wrapper = new QWidget(edit->parentWidget());
    wrapper->setObjectName(QStringLiteral("wrap") + fieldName);
    auto* frame = new QFrame(wrapper);
    frame->setObjectName(QStringLiteral("eff") + fieldName);
    frame->setStyleSheet(QStringLiteral(
        "QFrame#eff%1 { border: 2px solid qlineargradient(x1:0, y1:0, x2:0, y2:1, "
        "stop:0 #ffd800, stop:1 #ffffff); border-radius: 3px; background: #fff36b; }")
                             .arg(fieldName));
    frame->hide();
    edit->setParent(wrapper);
    // The extra 6 is the 3-pixel rim on each side: an input 20 high gives a wrapper at least 26
    // high.
    wrapper->setMinimumHeight(edit->sizeHint().height() + 6);
    // A taller row centres the input; the frame keeps hugging it.
    wrapper->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // Only an input with a real maximum width limits the wrapper, widened by the same 6-pixel rim.
    if (edit->maximumWidth() < QWIDGETSIZE_MAX)
        wrapper->setMaximumWidth(edit->maximumWidth() + 6);
    // The input fills the wrapper less a 3-pixel rim where the frame shows.
    auto* layout = new QHBoxLayout(wrapper);
    layout->setContentsMargins(3, 3, 3, 3);
    layout->addWidget(edit);
    // Lowered so that the frame is drawn behind the input, as its background.
    frame->lower();
    new THighlightFilter(wrapper, frame, edit);
    return wrapper;
}

void CenterWindow(QWidget* window, const QWidget* owner)
{
    QRect area;
    // The owner's frame is used only while its window is visible. Otherwise the window's screen,
    // or failing that the primary screen, gives the area. With no screen at all, the window stays
    // where it is.
    if (owner && owner->window()->isVisible()) {
        area = owner->window()->frameGeometry();
    } else {
        const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
        if (!screen)
            return;
        area = screen->availableGeometry();
    }
    // frameGeometry includes the title bar, so the whole window is centred, not just its contents.
    QRect frame = window->frameGeometry();
    frame.moveCenter(area.center());
    window->move(frame.topLeft());
}

QToolButton* MakePictureCommand(QWidget* parent, const QString& name, const QString& iconPath,
                                int iconSize, const QString& caption)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setIcon(QIcon(iconPath));
    button->setIconSize(QSize(iconSize, iconSize));
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    // These commands never take the focus; they are reached by mouse or through their keys.
    button->setFocusPolicy(Qt::NoFocus);
    if (!caption.isEmpty()) {
        button->setText(caption);
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    }
    return button;
}

QToolButton* MakePictureButton(QWidget* parent, const QString& name, const QString& iconPath,
                               QSize size, const QString& tooltip)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setIcon(QIcon(iconPath));
    button->setIconSize(size);
    button->setFixedSize(size);
    button->setCursor(Qt::PointingHandCursor);
    // The bare picture, as before it was a button; the focus wears the
    // frame every focused command wears.
    button->setStyleSheet(QStringLiteral(
        "QToolButton { border: none; background: transparent; padding: 0; }"));
    button->setFocusPolicy(Qt::StrongFocus);
    button->setToolTip(tooltip);
    button->setAccessibleName(tooltip);
    return button;
}

namespace {

// An open popup (a drop-down list, a menu) keeps the command keys for
// itself: Escape closes the list, Page Down pages it. A drop-down list
// closes itself as Escape's override passes, and the key would then run
// the Esci of the window under it too.
class TPopupKeysRule : public QObject {
public:
    static void add(const QList<QKeySequence>& keys)
    {
        // One rule for the whole program, created on first use and parented to the application.
        // Keys from every call gather in it without duplicates.
        static auto* rule = new TPopupKeysRule;
        for (const QKeySequence& key : keys) {
            if (!rule->m_keys.contains(key))
                rule->m_keys.append(key);
        }
    }

    bool eventFilter(QObject*, QEvent* event) override
    {
        // Only a ShortcutOverride that arrives while a popup is open is considered; every other
        // event passes untouched.
        if (event->type() != QEvent::ShortcutOverride || !QApplication::activePopupWidget())
            return false;
        // The pressed key together with its modifiers, as one sequence compared against the
        // collected keys.
        const QKeySequence pressed(static_cast<QKeyEvent*>(event)->keyCombination());
        if (!m_keys.contains(pressed))
            return false;
        // Accepted, the override hands the key to the popup as a plain press.
        event->accept();
        return true;
    }

private:
    TPopupKeysRule() : QObject(qApp) { qApp->installEventFilter(this); }

    QList<QKeySequence> m_keys;
};

} // namespace

QShortcut* SetCommandKeys(QWidget* screen, QWidget* command, const QString& caption,
                          const QList<QKeySequence>& keys, const std::function<void()>& action)
{
    command->setAccessibleName(caption);
    // Without keys the command gets only its name and a plain tooltip; no shortcut is made and
    // null is returned.
    if (keys.isEmpty()) {
        command->setToolTip(caption);
        return nullptr;
    }
    command->setToolTip(caption + QStringLiteral(" (") +
                        keys.first().toString(QKeySequence::NativeText) + QLatin1Char(')'));
    TPopupKeysRule::add(keys);
    auto* shortcut = new QShortcut(screen);
    shortcut->setKeys(keys);
    // WindowShortcut lets the keys work anywhere in the screen's window, not only while the
    // command has the focus.
    shortcut->setContext(Qt::WindowShortcut);
    // The command is the context object, so the connection ends when the command is deleted.
    QObject::connect(shortcut, &QShortcut::activated, command, action);
    return shortcut;
}

void ClickPicture(QWidget* picture)
{
    const QPointF centre = QRectF(picture->rect()).center();
    // Only a release is sent, at the picture's centre, because the click filter and the link label
    // both act on the release.
    QMouseEvent release(QEvent::MouseButtonRelease, centre, picture->mapToGlobal(centre),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(picture, &release);
}

QString CaptionName(const QString& caption)
{
    QString name;
    // Examples: "&Data:" gives "Data", and "A && B" gives "A & B". A lone "&" at the very end is
    // kept.
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption.at(i) == QLatin1Char('&') && i + 1 < caption.size())
            ++i;  // "&&" stands for one "&"
        name += caption.at(i);
    }
    name = name.trimmed();
    // After trimming, one trailing colon is dropped and the text is trimmed again: "Importo :"
    // gives "Importo".
    if (name.endsWith(QLatin1Char(':')))
        name.chop(1);
    return name.trimmed();
}

void SetSpokenCaption(QLabel* caption, const QString& spoken)
{
    caption->setProperty(kSpokenCaption, spoken);
}

QPixmap RenderSvg(const QString& path, QSize size, qreal ratio)
{
    // A missing or unreadable file gives a null pixmap rather than an empty drawing.
    QSvgRenderer renderer(path);
    if (!renderer.isValid())
        return QPixmap();
    // Example: a 600 x 80 picture fitted into 100 x 100 becomes 100 x 13; at ratio 2 the pixmap
    // has 200 x 26 device pixels.
    const QSize fitted = renderer.defaultSize().scaled(size, Qt::KeepAspectRatio);
    QPixmap pixmap(fitted * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(fitted)));
    return pixmap;
}

namespace {

// The kinds of widget counted as inputs for captions and Tab stops; buttons are handled
// separately.
bool isInput(const QWidget* widget)
{
    return qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QComboBox*>(widget) ||
           qobject_cast<const QAbstractSpinBox*>(widget) ||
           qobject_cast<const QPlainTextEdit*>(widget) || qobject_cast<const QTextEdit*>(widget);
}

// The input a laid-out widget stands for: itself, or the one inside its
// highlight frame.
QWidget* inputOf(QWidget* widget)
{
    if (isInput(widget))
        return widget;
    // Only wrappers whose names start with "wrap", as WrapHighlight makes them, are looked into,
    // and only their direct children. The frame there is a QFrame and not an input, so the search
    // finds the edit.
    if (!widget->objectName().startsWith(QLatin1String("wrap")))
        return nullptr;
    const QList<QWidget*> inner = widget->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    const auto found = std::find_if(inner.cbegin(), inner.cend(), isInput);
    return found == inner.cend() ? nullptr : *found;
}

QString spokenName(const QLabel* caption)
{
    // A name set by SetSpokenCaption wins; otherwise the caption's shown text is used, cleaned by
    // CaptionName.
    const QString spoken = caption->property(kSpokenCaption).toString();
    return spoken.isEmpty() ? CaptionName(caption->text()) : spoken;
}

void captionInput(QLabel* caption, QWidget* input)
{
    // An existing buddy and an existing accessible name are each kept. As a result, the name-based
    // pairing, which runs first, is never overridden by the layout walk.
    if (!caption->buddy())
        caption->setBuddy(input);
    if (!input->accessibleName().isEmpty())
        return;
    const QString name = spokenName(caption);
    input->setAccessibleName(name);
    // The line edit inside an editable combo box gets the same name.
    if (auto* combo = qobject_cast<QComboBox*>(input); combo && combo->lineEdit())
        combo->lineEdit()->setAccessibleName(name);
}

// Walks the layouts in reading order (a grid by rows, then columns),
// keeping the last caption seen until an input takes it.
class TCaptionWalk {
public:
    QList<QWidget*> stops;

    void layout(QLayout* layout)
    {
        struct TPlace {
            int row, column, index;
        };
        QList<TPlace> places;
        auto* grid = qobject_cast<QGridLayout*>(layout);
        for (int i = 0; i < layout->count(); ++i) {
            // Outside a grid every item is in row 0 and its index is its column, so the layout's
            // own order is kept.
            int row = 0, column = i, rowSpan = 0, columnSpan = 0;
            if (grid)
                grid->getItemPosition(i, &row, &column, &rowSpan, &columnSpan);
            places.append({row, column, i});
        }
        // The sort is stable, so items that share a cell keep their layout order.
        std::stable_sort(places.begin(), places.end(), [](const TPlace& a, const TPlace& b) {
            return a.row != b.row ? a.row < b.row : a.column < b.column;
        });
        for (const TPlace& place : places) {
            QLayoutItem* item = layout->itemAt(place.index);
            if (QWidget* widget = item->widget())
                visit(widget);
            else if (QLayout* inner = item->layout())
                this->layout(inner);
        }
    }

private:
    QLabel* m_caption = nullptr;

    void visit(QWidget* widget)
    {
        // A label with text becomes the pending caption; a blank label leaves the earlier caption
        // waiting.
        if (auto* label = qobject_cast<QLabel*>(widget)) {
            if (!label->text().trimmed().isEmpty())
                m_caption = label;
            return;
        }
        // Every input becomes a Tab stop and clears the pending caption, whether or not a caption
        // was waiting for it.
        if (QWidget* input = inputOf(widget)) {
            stops.append(input);
            if (m_caption)
                captionInput(m_caption, input);
            m_caption = nullptr;
            return;
        }
        // An untitled group box takes the pending caption as its name. It then falls through:
        // since it is not a button, its own layout is walked below with no caption pending.
        if (auto* group = qobject_cast<QGroupBox*>(widget);
            group && group->title().isEmpty() && m_caption) {
            if (group->accessibleName().isEmpty())
                group->setAccessibleName(spokenName(m_caption));
            m_caption = nullptr;
        }
        // A button clears any pending caption, so a caption never skips past it to a later input.
        // The button is a Tab stop only when its focus policy includes Tab focus.
        if (qobject_cast<QAbstractButton*>(widget)) {
            if (widget->focusPolicy() & Qt::TabFocus)
                stops.append(widget);
            m_caption = nullptr;
            return;
        }
        // Any other container is walked through its own layout, and the pending caption carries
        // into it.
        if (widget->layout())
            layout(widget->layout());
    }
};

// Drawn from its SVG when first painted, at the pixel ratio of the screen it
// is on: sharp at any scale, and no time spent on screens not yet shown.
class TPicture : public QLabel {
public:
    TPicture(QWidget* parent, const QString& path) : QLabel(parent), m_path(path) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        // The picture is rendered again only when there is none yet or the pixel ratio has
        // changed, for example after moving to a screen with another scale.
        const qreal ratio = devicePixelRatioF();
        if (m_pixmap.isNull() || m_pixmap.devicePixelRatio() != ratio)
            m_pixmap = RenderSvg(m_path, size(), ratio);
        QPainter painter(this);
        // drawItemPixmap places the picture inside the contents according to the label's
        // alignment.
        style()->drawItemPixmap(&painter, contentsRect(), alignment(), m_pixmap);
    }

private:
    QString m_path;
    QPixmap m_pixmap;
};

} // namespace

QList<QWidget*> NameInputsByCaptions(QWidget* screen)
{
    // Captions named after their field first ("lbl" or "tit" + the field).
    for (QLabel* label : screen->findChildren<QLabel*>()) {
        const QString name = label->objectName();
        // A name of three letters or fewer has no field part and is skipped; "lblImporto" pairs
        // with "txtImporto".
        if ((!name.startsWith(QLatin1String("lbl")) && !name.startsWith(QLatin1String("tit"))) ||
            name.size() <= 3)
            continue;
        // findChild searches the whole tree, so the input may sit anywhere under screen, but it
        // must be one of the input kinds.
        auto* input = screen->findChild<QWidget*>(QStringLiteral("txt") + name.mid(3));
        if (input && isInput(input))
            captionInput(label, input);
    }
    // The walk runs second, so the captions already paired by name are left as they are.
    TCaptionWalk walk;
    if (screen->layout())
        walk.layout(screen->layout());
    return walk.stops;
}

QLabel* MakePicture(QWidget* parent, const QString& name, const QString& iconPath, QSize size)
{
    auto* label = new TPicture(parent, iconPath);
    label->setObjectName(name);
    label->setFixedSize(size);
    return label;
}

// Parented to owner, which is how nearest finds it among owner's children; the label starts on the
// idle text.
TStatusLine::TStatusLine(QWidget* owner, const QString& idleText)
    : QObject(owner), m_label(new QLabel(idleText, owner)), m_idle(idleText)
{
    m_label->setObjectName(QStringLiteral("panInfo"));
    m_label->setStyleSheet(QStringLiteral(
        "QLabel#panInfo { background: #1f4e8c; color: white; padding: 4px 8px; }"));
    m_label->setMinimumHeight(24);
}

void TStatusLine::addHint(QWidget* control, const QString& hint)
{
    // What the status line shows is what a screen reader tells.
    control->setAccessibleDescription(hint);
    control->setProperty("contaviaHint", hint);
    control->setMouseTracking(true);
    control->installEventFilter(this);
}

void TStatusLine::addBackground(QWidget* background)
{
    background->setProperty("contaviaBackground", true);
    background->setMouseTracking(true);
    background->installEventFilter(this);
}

void TStatusLine::showIdle()
{
    showText(m_idle);
}

void TStatusLine::showText(const QString& text)
{
    // An unchanged text is neither set nor announced again, so moving the mouse within one control
    // repeats nothing.
    if (text == m_label->text())
        return;
    m_label->setText(text);
    TServices::instance().announce(m_label, text);
}

TStatusLine* TStatusLine::nearest(QWidget* widget)
{
    // Climbs from widget through its parents and returns the first TStatusLine found among the
    // direct children of any of them.
    for (QWidget* w = widget; w; w = w->parentWidget()) {
        for (QObject* child : w->children()) {
            if (auto* line = dynamic_cast<TStatusLine*>(child))
                return line;
        }
    }
    return nullptr;
}

bool TStatusLine::eventFilter(QObject* watched, QEvent* event)
{
    // Only mouse moves and entries count, and the filter never consumes an event.
    if (event->type() != QEvent::MouseMove && event->type() != QEvent::Enter)
        return false;
    const QVariant hint = watched->property("contaviaHint");
    // A hint is checked before the background mark, so a widget that has both shows its hint.
    if (hint.isValid()) {
        showText(hint.toString());
    } else if (watched->property("contaviaBackground").toBool() &&
               event->type() == QEvent::MouseMove) {
        // A move that a control let through reaches its parent too: only the
        // bare background empties the line.
        auto* background = static_cast<QWidget*>(watched);
        const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
        // A null childAt means the pointer is over the bare background, not over a child control.
        if (!background->childAt(at))
            showText(QString());
    }
    return false;
}

TLinkLabel::TLinkLabel(const QString& text, QWidget* parent) : QLabel(text, parent)
{
    setCursor(Qt::PointingHandCursor);
    // Starts unpressed, which applies the blue style and sets linkPressed to false.
    setPressed(false);
}

void TLinkLabel::addPartner(QWidget* picture)
{
    picture->setCursor(Qt::PointingHandCursor);
    picture->installEventFilter(this);
}

void TLinkLabel::setPressed(bool pressed)
{
    // Each call replaces the label's whole style sheet.
    setStyleSheet(pressed ? QStringLiteral("color: #ff8c00; text-decoration: underline;")
                          : QStringLiteral("color: #00008b; text-decoration: underline;"));
    setProperty("linkPressed", pressed);
}

bool TLinkLabel::eventFilter(QObject*, QEvent* event)
{
    // A press or release on a partner picture, with any button, presses or releases the link as if
    // on the label itself; the event still reaches the picture.
    if (event->type() == QEvent::MouseButtonPress) {
        setPressed(true);
    } else if (event->type() == QEvent::MouseButtonRelease) {
        setPressed(false);
        emit clicked();
    }
    return false;
}

void TLinkLabel::mousePressEvent(QMouseEvent* event)
{
    setPressed(true);
    QLabel::mousePressEvent(event);
}

void TLinkLabel::mouseReleaseEvent(QMouseEvent* event)
{
    setPressed(false);
    QLabel::mouseReleaseEvent(event);
    // clicked is emitted on every release, after the base class has handled it, wherever the
    // pointer is by then.
    emit clicked();
}

TClickFilter* TClickFilter::attach(QWidget* widget)
{
    // The filter is parented to the widget, so it lives exactly as long as the widget.
    auto* filter = new TClickFilter(widget);
    widget->installEventFilter(filter);
    widget->setCursor(Qt::PointingHandCursor);
    return filter;
}

bool TClickFilter::eventFilter(QObject*, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // Only the release of the left button counts; presses are ignored.
        if (mouse->button() == Qt::LeftButton)
            emit clicked();
    }
    return false;
}

QFrame* MakeCommandBand(QWidget* parent, QHBoxLayout*& bar)
{
    auto* band = new QFrame(parent);
    band->setObjectName(QStringLiteral("panComandi"));
    band->setStyleSheet(QStringLiteral(
        "QFrame#panComandi { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, "
        "stop:0 #ffffff, stop:1 #dfe7f3); border-bottom: 1px solid #b8c7dd; }"));
    // bar is an out parameter, through which the caller adds its commands to the band.
    bar = new QHBoxLayout(band);
    bar->setContentsMargins(10, 6, 10, 6);
    return band;
}

QFrame* MakeDialogCommandBand(QDialog* dialog, const QList<TBandCommand>& commands,
                              QList<QToolButton*>& buttons, QToolButton*& esci)
{
    QHBoxLayout* bar = nullptr;
    QFrame* band = MakeCommandBand(dialog, bar);
    // buttons is cleared first, so index i in buttons matches command i in commands.
    buttons.clear();
    for (const TBandCommand& command : commands)
        buttons << MakePictureCommand(band, command.name, command.icon, 40, command.caption);
    esci = MakePictureCommand(band, QStringLiteral("cmdEsci"), QStringLiteral(":/icons/esci.svg"),
                              40, QStringLiteral("Esci"));
    // Unlike the card editors' pictures, these take the focus.
    for (QToolButton* button : buttons)
        button->setFocusPolicy(Qt::StrongFocus);
    esci->setFocusPolicy(Qt::StrongFocus);
    for (qsizetype i = 0; i < commands.size(); ++i) {
        // run is copied, and the lambda below captures its own copy, so clicking and the key call
        // the same action.
        const std::function<void()> run = commands.at(i).run;
        SetCommandKeys(dialog, buttons.at(i), commands.at(i).caption, {commands.at(i).key}, run);
        QObject::connect(buttons.at(i), &QToolButton::clicked, dialog, [run] { run(); });
        bar->addWidget(buttons.at(i));
    }
    // Escape already closes a dialog; the tooltip says so.
    SetCommandKeys(dialog, esci, QStringLiteral("Esci"), {}, {});
    esci->setToolTip(QStringLiteral("Esci (Esc)"));
    // Esci rejects the dialog, the same result as Escape.
    QObject::connect(esci, &QToolButton::clicked, dialog, &QDialog::reject);
    // The stretch pushes Esci to the right end of the band.
    bar->addStretch();
    bar->addWidget(esci);
    return band;
}

QTableView* MakeRecordGrid(QWidget* parent, const QString& name)
{
    auto* grid = new QTableView(parent);
    grid->setObjectName(name);
    grid->setAlternatingRowColors(true);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setWordWrap(false);
    grid->setTabKeyNavigation(false);  // Tab leaves the grid, the arrows move in it
    grid->verticalHeader()->hide();
    grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Rows are the font's line height plus 8 pixels: a 16-pixel line gives rows 24 high.
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 8);
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    grid->horizontalHeader()->setHighlightSections(false);
    return grid;
}
