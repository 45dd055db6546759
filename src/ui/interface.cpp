#include "ui/interface.h"

#include "ui/accessibility.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLibraryInfo>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QTranslator>

const char* const kFocusMarkName = "contaviaFocusMark";

namespace {

// A frame painted over the button it sits in: a child paints after its
// parent, so the frame shows on native and style-sheet buttons alike.
class TFocusMark : public QWidget {
public:
    TFocusMark()
    {
        setObjectName(QLatin1String(kFocusMarkName));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPen outer(QColor(0xF0, 0xA5, 0x00), 3);
        painter.setPen(outer);
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5), 3, 3);
        QPen inner(QColor(255, 255, 255, 170), 1);
        painter.setPen(inner);
        painter.drawRoundedRect(QRectF(rect()).adjusted(3.5, 3.5, -3.5, -3.5), 2, 2);
    }
};

// Follows the application's focus: while a push button or a picture command
// has it, the button is watched for Enter and for its size, and wears the mark.
class TButtonRules : public QObject {
public:
    TButtonRules() : QObject(qApp)
    {
        connect(qApp, &QApplication::focusChanged, this,
                [this](QWidget*, QWidget* now) { follow(now); });
        follow(QApplication::focusWidget());
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != m_button)
            return false;
        if (event->type() == QEvent::Resize) {
            if (m_mark)
                m_mark->setGeometry(m_button->rect());
        } else if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
            if (enter && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
                // One click per press: a held key does not save twice.
                if (!key->isAutoRepeat() && m_button->isEnabled())
                    m_button->click();
                return true;
            }
        }
        return false;
    }

private:
    void follow(QWidget* now)
    {
        auto* button = qobject_cast<QAbstractButton*>(now);
        if (button && !qobject_cast<QPushButton*>(button) && !qobject_cast<QToolButton*>(button))
            button = nullptr;
        if (button == m_button)
            return;
        if (m_button)
            m_button->removeEventFilter(this);
        if (m_mark)
            m_mark->hide();
        m_button = button;
        if (!button)
            return;
        button->installEventFilter(this);
        if (!m_mark)
            m_mark = new TFocusMark;
        m_mark->setParent(button);
        m_mark->setGeometry(button->rect());
        m_mark->raise();
        m_mark->show();
    }

    QPointer<QAbstractButton> m_button;
    QPointer<TFocusMark> m_mark;  // goes with the button it sits in
};

// A held Escape repeats; each repeat would close the next window down, so
// holding it at a question closed the dialog under it and the screen under
// that. Only the press that went down closes anything. Under X11 a repeat
// may come unmarked, as a release and a press bearing the same time.
class TEscapeRule : public QObject {
public:
    TEscapeRule() : QObject(qApp) { qApp->installEventFilter(this); }

    bool eventFilter(QObject*, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (type != QEvent::KeyPress && type != QEvent::KeyRelease &&
            type != QEvent::ShortcutOverride)
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_Escape)
            return false;
        if (type == QEvent::KeyRelease) {
            m_lastRelease = key->timestamp();
            return false;
        }
        const bool repeat =
            key->isAutoRepeat() || (key->timestamp() != 0 && key->timestamp() == m_lastRelease);
        if (!repeat)
            return false;
        // An accepted override keeps shortcuts from taking the repeat too.
        key->accept();
        return true;
    }

private:
    quint64 m_lastRelease = 0;
};

} // namespace

bool LoadQtTranslations()
{
    static const bool loaded = [] {
        const auto install = [](const QString& name, const QString& folder) {
            auto* translator = new QTranslator(QCoreApplication::instance());
            if (translator->load(name, folder) && QCoreApplication::installTranslator(translator))
                return true;
            delete translator;
            return false;
        };
        const bool qt = install(QStringLiteral("qtbase_it"),
                                QLibraryInfo::path(QLibraryInfo::TranslationsPath));
        // Installed after Qt's catalogue, so asked first: the words of the
        // print dialog that catalogue leaves in English.
        const bool own = install(QStringLiteral("contavia_qt_it"), QStringLiteral(":/i18n"));
        return qt && own;
    }();
    return loaded;
}

void InstallButtonRules()
{
    static TButtonRules* rules = nullptr;
    if (!rules)
        rules = new TButtonRules;
}

void InstallEscapeRule()
{
    static TEscapeRule* rule = nullptr;
    if (!rule)
        rule = new TEscapeRule;
}

void PrepareInterface()
{
    LoadQtTranslations();
    InstallButtonRules();
    InstallEscapeRule();
    InstallAccessibilityRules();
}
