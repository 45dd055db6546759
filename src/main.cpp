#include "core/interface.h"
#include "shell/screens.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Contavia Entrate e Uscite"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/logo.svg")));
    PrepareInterface();
    // Screens are hidden, not closed, as the user moves between them; the
    // program ends only when the launcher or the password screen says so.
    QApplication::setQuitOnLastWindowClosed(false);
    TScreens screens;
    screens.start();
    screens.startDailyBackup();
    return app.exec();
}
