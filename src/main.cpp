#include "ui/firstwindow.h"
#include "ui/interface.h"
#include "app/screens.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Contavia Entrate e Uscite"));
    PrepareInterface();
    // Screens are hidden, not closed, as the user moves between them; the
    // program ends only when the launcher or the password screen says so.
    QApplication::setQuitOnLastWindowClosed(false);
    TScreens screens;
    ReportFirstWindowWhenAsked(screens.mainWindow());
    screens.start();
    // The icon's drawing is not needed for the first frame: it comes just after.
    QMetaObject::invokeMethod(
        &app, [] { QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/logo.svg"))); },
        Qt::QueuedConnection);
    screens.startDailyBackup();
    return app.exec();
}
