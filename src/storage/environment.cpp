/*
 * Supplies the clock and folders the storage code reads. The default TEnvironment returns system
 * values. install() swaps in a replacement through a global pointer, which instance() returns
 * instead of the built-in one, so Today, InstallPath and every other caller of instance() see it.
 */
#include "storage/environment.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

namespace {

// Not owned: whoever installs an environment must keep it alive until it is replaced or reset to
// null.
TEnvironment* g_environment = nullptr;

} // namespace

QDateTime TEnvironment::now() const
{
    return QDateTime::currentDateTime();
}

QString TEnvironment::installDir() const
{
    QString dir = QCoreApplication::applicationDirPath();
    // Callers append a file name straight onto this, so the separator must be present.
    if (!dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    return dir;
}

QString TEnvironment::documentsDir() const
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // A desktop without a documents folder gets the home folder.
    return !documents.isEmpty() && QDir(documents).exists() ? documents : QDir::homePath();
}

TEnvironment& TEnvironment::instance()
{
    // A function-local static, created on first use and used whenever nothing is installed.
    static TEnvironment system;
    return g_environment ? *g_environment : system;
}

TEnvironment* TEnvironment::install(TEnvironment* environment)
{
    TEnvironment* previous = g_environment;
    g_environment = environment;
    return previous;
}

QDate Today()
{
    return TEnvironment::instance().now().date();
}

QString InstallPath(const QString& fileName)
{
    return TEnvironment::instance().installDir() + fileName;
}
