// Build tool: writes the PDF guide from the help topics.
// Usage: contavia_mkguide <output file>

#include "help/guidepdf.h"

#include <QGuiApplication>
#include <QTextStream>

int main(int argc, char* argv[])
{
    // The pictures live in the ui library's resources; the title page wants the logo.
    Q_INIT_RESOURCE(icons);
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    QTextStream err(stderr);
    if (args.size() != 2) {
        err << "usage: contavia_mkguide <output.pdf>\n";
        return 2;
    }
    if (!WriteGuidePdf(args.at(1))) {
        err << "cannot write " << args.at(1) << "\n";
        return 1;
    }
    return 0;
}
