// Start-up: from starting a process to its first window painted, the
// installed program against a Qt program that shows one label, both on the
// offscreen platform and started alternately, several times each.

#include "benchsupport.h"

#include "ui/firstwindow.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <algorithm>
#include <vector>

namespace {

constexpr int kRuns = 9;

// Seconds from start to the line the first paint prints; negative when the
// program ended or stayed silent.
double secondsToFirstWindow(const QString& program)
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("CONTAVIA_REPORT_FIRST_WINDOW"), QStringLiteral("1"));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::SeparateChannels);
    QElapsedTimer timer;
    timer.start();
    child.start(program, {});
    double seconds = -1;
    QByteArray out;
    while (child.waitForReadyRead(20000)) {
        out += child.readAllStandardOutput();
        if (out.contains(kFirstWindowLine)) {
            seconds = timer.nsecsElapsed() / 1e9;
            break;
        }
    }
    child.kill();
    child.waitForFinished(5000);
    return seconds;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

void firstWindowSection(const TBenchContext&)
{
    QString program = QStringLiteral(CONTAVIA_INSTALLED_PROGRAM);
    if (!QFileInfo(program).isExecutable())
        program = QStringLiteral(CONTAVIA_BUILT_PROGRAM);
    const QString bare = QStringLiteral(CONTAVIA_BARE_WINDOW);
    ReportLine("program: %s", qPrintable(program));
    // One run of each first, so that both start from a warm disk cache.
    secondsToFirstWindow(program);
    secondsToFirstWindow(bare);
    std::vector<double> programTimes;
    std::vector<double> bareTimes;
    for (int run = 0; run < kRuns; ++run) {
        const double p = secondsToFirstWindow(program);
        const double b = secondsToFirstWindow(bare);
        if (p < 0 || b < 0)
            qFatal("a program did not report its first window");
        programTimes.push_back(p);
        bareTimes.push_back(b);
    }
    const double reference = median(bareTimes);
    ReportLine("median of %d starts each", kRuns);
    ReportRatio("one-label Qt program to first window", reference, reference, "one-label program");
    ReportRatio("the program to its password screen", median(programTimes), reference,
                "one-label program");
}

TBenchSection section("startup", 5, firstWindowSection);

} // namespace
