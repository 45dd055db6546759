// Set-up tool: provides the password file with the installation's initial
// password, only when the installation folder has none. A password already
// there (maybe changed by the user) is never touched.
// Usage: contavia_initpassword <installation folder>

#include "storage/passwordstore.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    QTextStream out(stdout);
    QTextStream err(stderr);
    if (args.size() != 2) {
        err << "usage: contavia_initpassword <installation folder>\n";
        return 2;
    }
    bool created = false;
    if (!ProvidePasswordFile(args.at(1), &created)) {
        err << "cannot write " << kPasswordFileName << " in " << args.at(1) << "\n";
        return 1;
    }
    out << kPasswordFileName << (created ? ": written with the initial password\n"
                                         : ": already present, left unchanged\n");
    return 0;
}
