// The yardstick of the first-window section: a Qt program that shows one
// label and says when it was first painted, as the program does.

#include "ui/firstwindow.h"

#include <QApplication>
#include <QLabel>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QLabel label(QStringLiteral("Contavia Entrate e Uscite"));
    ReportFirstWindowWhenAsked(&label);
    label.show();
    return app.exec();
}
