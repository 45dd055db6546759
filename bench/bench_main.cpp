// The benchmark: generates a year archive, a registry and a causale archive,
// then runs every section in a process of its own and prints its figures.
//
//   contavia_bench [--records N] [--folder DIR] [--only TEXT]
//
// N defaults to 100000; DIR to the system's temporary folder; TEXT keeps the
// sections whose name contains it.

#include "benchsupport.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <map>

std::map<std::pair<int, std::string>, TBenchFunction>& BenchSections();

namespace {

int runSection(const QString& name, const TBenchContext& context)
{
    for (const auto& [key, run] : BenchSections()) {
        if (QString::fromStdString(key.second) == name) {
            run(context);
            return 0;
        }
    }
    std::fprintf(stderr, "no section %s\n", qPrintable(name));
    return 1;
}

} // namespace

int main(int argc, char* argv[])
{
    // Sections that build screens need a platform; they never show a window.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();

    TBenchContext context;
    context.records = 100000;
    QString folder = QDir::tempPath();
    QString only;
    QString section;
    for (int i = 1; i < args.size(); ++i) {
        const QString& a = args.at(i);
        if (a == QLatin1String("--records") && i + 1 < args.size())
            context.records = args.at(++i).toInt();
        else if (a == QLatin1String("--folder") && i + 1 < args.size())
            folder = args.at(++i);
        else if (a == QLatin1String("--only") && i + 1 < args.size())
            only = args.at(++i);
        else if (a == QLatin1String("--section") && i + 1 < args.size())
            section = args.at(++i);
    }

    if (!section.isEmpty()) {
        // Child: the archives are already in folder.
        context.folder = QDir(folder).absolutePath() + QLatin1Char('/');
        return runSection(section, context);
    }

    QTemporaryDir temp(folder + QStringLiteral("/benchXXXXXX"));
    if (!temp.isValid())
        qFatal("cannot create a folder in %s", qPrintable(folder));
    context.folder = temp.path() + QLatin1Char('/');

    QElapsedTimer timer;
    timer.start();
    GenerateMovements(context.yearArchive(), context.records);
    GenerateRegistry(context.registryArchive(), context.records);
    GenerateCausali(context.causaleArchive(), context.records);
    std::printf("archives: %d records each in %s, generated in %.1f s\n", context.records,
                qPrintable(context.folder), timer.elapsed() / 1000.0);
    for (const QString& path :
         {context.yearArchive(), context.registryArchive(), context.causaleArchive()})
        std::printf("  %-20s %8.1f MB\n", qPrintable(QFileInfo(path).fileName()),
                    QFileInfo(path).size() / 1e6);
    std::fflush(stdout);

    int failures = 0;
    QStringList aimed;
    for (const auto& [key, run] : BenchSections()) {
        const QString name = QString::fromStdString(key.second);
        if (!only.isEmpty() && !name.contains(only))
            continue;
        std::printf("\n[%s]\n", qPrintable(name));
        std::fflush(stdout);
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--section"), name, QStringLiteral("--folder"),
                     context.folder, QStringLiteral("--records"),
                     QString::number(context.records)});
        // The section's lines pass through as they come; those of the lists
        // held to an aim are kept for the summary.
        QByteArray pending;
        const auto pass = [&] {
            pending += child.readAllStandardOutput();
            qsizetype end;
            while ((end = pending.indexOf('\n')) >= 0) {
                const QByteArray line = pending.left(end + 1);
                pending.remove(0, end + 1);
                std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
                if (line.contains(kAimMark))
                    aimed << QString::fromUtf8(line.trimmed());
            }
            std::fflush(stdout);
        };
        while (child.state() != QProcess::NotRunning && !child.waitForFinished(200))
            pass();
        pass();
        std::fwrite(pending.constData(), 1, size_t(pending.size()), stdout);
        if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0) {
            std::printf("  section failed\n");
            ++failures;
        }
    }
    if (!aimed.isEmpty()) {
        std::printf("\n[lists against %.0f x the plain read of their archive]\n", kListAim);
        for (const QString& line : aimed)
            std::printf("  %s\n", qPrintable(line));
    }
    return failures == 0 ? 0 : 1;
}
