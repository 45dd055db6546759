#include "ui/firstwindow.h"

#include <QEvent>
#include <QWidget>
#include <cstdio>

const char* const kFirstWindowLine = "first window shown";

namespace {

class TFirstPaint : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            // The window's own paint comes first: the line waits until its
            // children, and so the whole first frame, are painted too.
            QMetaObject::invokeMethod(
                this,
                [this] {
                    std::printf("%s\n", kFirstWindowLine);
                    std::fflush(stdout);
                    deleteLater();
                },
                Qt::QueuedConnection);
        }
        return false;
    }
};

} // namespace

void ReportFirstWindowWhenAsked(QWidget* window)
{
    if (qEnvironmentVariableIsEmpty("CONTAVIA_REPORT_FIRST_WINDOW"))
        return;
    window->installEventFilter(new TFirstPaint(window));
}
