/*
 * Starts a cupsd of its own in a temporary folder, listening on a socket there, and points
 * CUPS_SERVER at that socket so that libcups in this process and the admin tools reach only that
 * service. initTestCase builds the service and its five queues; any step that fails becomes a skip
 * message, not a failure. Each prints row then runs PrintListReport through scripted services
 * whose print handler picks a queue, and compares the return value, the message boxes and the
 * status line with what the row expects. The hang row freezes cupsd with SIGSTOP from inside the
 * handler and resumes it afterwards, which is why cleanupTestCase sends SIGCONT before it
 * terminates the service.
 */
#include "ui/printservice.h"
#include "ui/report.h"
#include "ui/widgets.h"
#include "scriptedservices.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>
#include <csignal>
#include <sys/prctl.h>

// Prints through a real print service: a cupsd of the test's own, in a
// temporary folder, reached through a socket there, with queues that take,
// refuse, pause and break jobs. Nothing of the machine's own print service
// is used or changed.
class TestCupsQueues : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void prints_data();
    void prints();

private:
    bool startService(QString& why);
    bool admin(const QString& program, const QStringList& arguments, QString& why);
    QString log() const;
    void signal(int number);

    // Holds the whole service tree: settings, spool, cache, state, logs, the backend and the
    // socket; QTemporaryDir removes it when the test object goes.
    QTemporaryDir m_dir;
    // The cupsd child; signal() pauses and resumes it by its pid, and cleanupTestCase ends it.
    QProcess m_cupsd;
    // Empty while the service is usable; otherwise it holds the reason that every prints row skips
    // with, set once by initTestCase.
    QString m_skip;
    // Generous for a busy machine: the questions are answered in
    // milliseconds, a broken printer fails its job within a second or two.
    TCupsPrintService m_service{std::chrono::seconds(3), std::chrono::seconds(15)};
};

namespace {

// Searches only the three folders given, not PATH; an empty string means the tool was not found
// there, which initTestCase turns into a skip before any tool is run.
QString sbin(const QString& name)
{
    return QStandardPaths::findExecutable(
        name, {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin"), QStringLiteral("/usr/bin")});
}

// True only if the file opens, every byte is written and the permissions are set; the default
// gives owner read and write plus read for group and others, and the backend script passes owner
// read, write and execute instead.
bool writeFile(const QString& path, const QByteArray& text,
               QFile::Permissions permissions = QFile::ReadOwner | QFile::WriteOwner |
                                                QFile::ReadGroup | QFile::ReadOther)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size() &&
           file.setPermissions(permissions);
}

} // namespace

// Runs one admin tool against the service that CUPS_SERVER names and waits up to 20 s. A timeout,
// a crash or a nonzero exit code each count as failure, and why then holds the command line
// followed by the tool's stderr, e.g. "cupsreject Rifiuta: " and the error.
bool TestCupsQueues::admin(const QString& program, const QStringList& arguments, QString& why)
{
    QProcess tool;
    tool.start(sbin(program), arguments);
    if (!tool.waitForFinished(20000) || tool.exitStatus() != QProcess::NormalExit ||
        tool.exitCode() != 0) {
        // Needed when the 20 s wait ran out and the tool may still be running; the short wait lets
        // the tool end before its stderr is read into why.
        tool.kill();
        tool.waitForFinished(2000);
        why = program + QLatin1Char(' ') + arguments.join(QLatin1Char(' ')) + QStringLiteral(": ") +
              QString::fromLocal8Bit(tool.readAllStandardError());
        return false;
    }
    return true;
}

// Keeps only the last 2000 bytes of the service's error log, so a skip or failure message stays
// short while still ending with the newest lines.
QString TestCupsQueues::log() const
{
    QFile file(m_dir.filePath(QStringLiteral("log/error_log")));
    // Before cupsd has written its log, whatever it printed on stderr is the only account of why
    // it stopped.
    if (!file.open(QIODevice::ReadOnly))
        return QString::fromLocal8Bit(const_cast<QProcess&>(m_cupsd).readAllStandardError());
    const QByteArray all = file.readAll();
    return QString::fromLocal8Bit(all.right(2000));
}

// Sends the signal straight to the cupsd process, and only while it runs; this is how the test
// pauses (SIGSTOP) and resumes (SIGCONT) the service.
void TestCupsQueues::signal(int number)
{
    if (m_cupsd.state() == QProcess::Running)
        ::kill(pid_t(m_cupsd.processId()), number);
}

// Builds the folder tree, writes two settings files and a failing backend, starts cupsd, waits
// until it answers, then creates the queues. Each step that fails fills why and returns at once,
// so later steps are never attempted.
bool TestCupsQueues::startService(QString& why)
{
    const QString root = m_dir.path();
    // cupsd needs these folders to exist before it starts; bin/backend holds the test's own
    // backend beside the linked system parts.
    for (const char* folder : {"spool", "cache", "state", "tmp", "log", "bin/backend"}) {
        if (!QDir(root).mkpath(QLatin1String(folder))) {
            why = QStringLiteral("cannot make %1 in the temporary folder").arg(QLatin1String(folder));
            return false;
        }
    }
    // The service's programs from the system, and one printer of our own
    // that fails every job.
    for (const char* part : {"daemon", "filter", "notifier", "monitor"}) {
        // The system's service programs are linked, not copied, into the private ServerBin; a part
        // the system lacks is left out without error.
        const QString target = QStringLiteral("/usr/lib/cups/") + QLatin1String(part);
        if (QFileInfo::exists(target))
            QFile::link(target, root + QStringLiteral("/bin/") + QLatin1String(part));
    }
    // A CUPS backend run with no arguments lists the devices it offers, here a single "guasto"
    // device; run for a job, this one writes an ERROR: line to stderr and exits 1, so every job
    // sent to it fails with that message.
    const QByteArray broken = "#!/bin/sh\n"
                              "if [ $# -eq 0 ]; then echo 'direct guasto \"Unknown\" \"Guasto\"'; exit 0; fi\n"
                              "echo 'ERROR: stampante guasta' >&2\n"
                              "exit 1\n";
    // A socket inside the temporary folder, not a network port, keeps this service apart from any
    // other print service on the machine.
    const QString socket = root + QStringLiteral("/cups.sock");
    // Allows every request from anyone with no authentication, so the unprivileged admin tools can
    // add, reject and disable queues.
    const QByteArray conf = "Listen " + socket.toUtf8() + "\n"
                            "LogLevel info\n"
                            "Browsing No\n"
                            "WebInterface No\n"
                            "DefaultAuthType None\n"
                            "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                            "<Policy default>\n  <Limit All>\n    Order allow,deny\n    Allow all\n"
                            "  </Limit>\n</Policy>\n";
    // FileDevice Yes lets the queues use the file:/dev/null device; every other path points inside
    // the temporary folder, so spool, cache, state and logs all stay there.
    const QByteArray files = "FileDevice Yes\n"
                             "ServerRoot " + root.toUtf8() + "\n"
                             "ServerBin " + root.toUtf8() + "/bin\n"
                             "RequestRoot " + root.toUtf8() + "/spool\n"
                             "CacheDir " + root.toUtf8() + "/cache\n"
                             "StateDir " + root.toUtf8() + "/state\n"
                             "TempDir " + root.toUtf8() + "/tmp\n"
                             "ErrorLog " + root.toUtf8() + "/log/error_log\n"
                             "AccessLog " + root.toUtf8() + "/log/access_log\n"
                             "PageLog " + root.toUtf8() + "/log/page_log\n";
    // The backend gets owner-only permissions including execute, since cupsd runs it as a program.
    if (!writeFile(root + QStringLiteral("/cupsd.conf"), conf) ||
        !writeFile(root + QStringLiteral("/cups-files.conf"), files) ||
        !writeFile(root + QStringLiteral("/bin/backend/guasto"), broken,
                   QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner)) {
        why = QStringLiteral("cannot write the service's settings in the temporary folder");
        return false;
    }

    // Everything below, libcups in this process and the tools alike, reaches
    // this service only.
    qputenv("CUPS_SERVER", socket.toUtf8());
    // Ends with the test, however the test ends.
    m_cupsd.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    // -f keeps cupsd in the foreground so QProcess owns it and sees it exit; -c and -s name the
    // two settings files just written.
    m_cupsd.start(sbin(QStringLiteral("cupsd")),
                  {QStringLiteral("-f"), QStringLiteral("-c"), root + QStringLiteral("/cupsd.conf"),
                   QStringLiteral("-s"), root + QStringLiteral("/cups-files.conf")});
    // A successful start only means the process launched; whether it serves is checked by the
    // polling below.
    if (!m_cupsd.waitForStarted(10000)) {
        why = QStringLiteral("cupsd does not start: ") + m_cupsd.errorString();
        return false;
    }
    QElapsedTimer waited;
    waited.start();
    // lpstat -r prints "scheduler is running" only once the service answers on the socket that
    // CUPS_SERVER names.
    const auto running = [&] {
        QProcess lpstat;
        lpstat.start(sbin(QStringLiteral("lpstat")), {QStringLiteral("-r")});
        return lpstat.waitForFinished(5000) &&
               lpstat.readAllStandardOutput().startsWith("scheduler is running");
    };
    // Polls every 100 ms until the socket file exists and lpstat gets an answer; it gives up after
    // 15 s or as soon as cupsd exits, adding the log's tail to why.
    while (!QFileInfo::exists(socket) || !running()) {
        if (m_cupsd.state() != QProcess::Running || waited.elapsed() > 15000) {
            why = QStringLiteral("a cupsd of the test's own does not run here: ") + log();
            return false;
        }
        QThread::msleep(100);
    }

    const QString lpadmin = QStringLiteral("lpadmin");
    const QString sink = QStringLiteral("file:/dev/null");
    // Makes one queue per case, in order, stopping at the first failure: Accetta takes jobs,
    // Rifiuta rejects them with no reason, Chiusa rejects them with an administrator's reason,
    // Ferma is disabled, and Guasta prints through the failing backend with the abort-job error
    // policy. -E enables each queue and makes it accept jobs, which the cupsreject and cupsdisable
    // calls that follow then partly undo.
    return admin(lpadmin, {"-p", "Accetta", "-E", "-v", sink}, why) &&
           admin(lpadmin, {"-p", "Rifiuta", "-E", "-v", sink}, why) &&
           admin(QStringLiteral("cupsreject"), {"Rifiuta"}, why) &&
           admin(lpadmin, {"-p", "Chiusa", "-E", "-v", sink}, why) &&
           admin(QStringLiteral("cupsreject"), {"-r", "Toner da sostituire", "Chiusa"}, why) &&
           admin(lpadmin, {"-p", "Ferma", "-E", "-v", sink}, why) &&
           admin(QStringLiteral("cupsdisable"), {"Ferma"}, why) &&
           admin(lpadmin, {"-p", "Guasta", "-E", "-v", "guasto:/", "-o",
                           "printer-error-policy=abort-job"}, why);
}

// Checks every tool before starting anything, so a machine without CUPS skips with an install
// hint; a failure here never fails the test, it only sets m_skip.
void TestCupsQueues::initTestCase()
{
    for (const char* tool : {"cupsd", "lpadmin", "cupsreject", "cupsdisable", "lpstat"}) {
        if (sbin(QLatin1String(tool)).isEmpty()) {
            m_skip = QStringLiteral("%1 is missing: install cups-daemon and cups-client")
                         .arg(QLatin1String(tool));
            return;
        }
    }
    QString why;
    // An invalid temporary folder skips startService and leaves why empty, hence the fallback
    // text.
    if (!m_dir.isValid() || !startService(why))
        m_skip = why.isEmpty() ? QStringLiteral("no temporary folder") : why;
}

// A cupsd stopped by SIGSTOP would leave SIGTERM pending, so SIGCONT comes first; if it has not
// ended within 10 s it is killed.
void TestCupsQueues::cleanupTestCase()
{
    if (m_cupsd.state() == QProcess::NotRunning)
        return;
    signal(SIGCONT);
    m_cupsd.terminate();
    if (!m_cupsd.waitForFinished(10000)) {
        m_cupsd.kill();
        m_cupsd.waitForFinished(5000);
    }
}

// box -1 means no message box at all; rows expecting an Error box also expect PrintListReport to
// return false. reason is passed through PrintFailureText and compared with the box text, and an
// empty word means the status line must still read "Pronto.".
void TestCupsQueues::prints_data()
{
    QTest::addColumn<QString>("queue");
    QTest::addColumn<bool>("hangs");     // the service stops answering while the dialog is open
    QTest::addColumn<int>("box");        // -1 none, else the TBoxKind shown
    QTest::addColumn<QString>("reason"); // what follows the failure's first line
    QTest::addColumn<QString>("word");   // the status line's word

    const int error = int(TBoxKind::Error);
    QTest::newRow("queue takes the job") << "Accetta" << false << -1 << ""
                                         << "Stampa inviata alla stampante Accetta.";
    QTest::newRow("queue rejecting jobs")
        << "Rifiuta" << false << error << "La stampante Rifiuta non accetta lavori di stampa." << "";
    QTest::newRow("queue rejecting jobs, with the administrator's reason")
        << "Chiusa" << false << error
        << "La stampante Chiusa non accetta lavori di stampa. "
           "Messaggio della stampante: Toner da sostituire."
        << "";
    QTest::newRow("queue paused") << "Ferma" << false << error << "La stampante Ferma è in pausa."
                                  << "";
    QTest::newRow("printer fails the job")
        << "Guasta" << false << error
        << "Il lavoro di stampa è stato interrotto. Messaggio della stampante: stampante guasta."
        << "";
    // The same accepting queue, but the service stops answering once the dialog has closed; the
    // report must instead be saved as a PDF and a Warning shown.
    QTest::newRow("service hangs after the dialog opened")
        << "Accetta" << true << int(TBoxKind::Warning) << "" << "";
}

void TestCupsQueues::prints()
{
    if (!m_skip.isEmpty())
        QSKIP(qPrintable(m_skip));
    QFETCH(QString, queue);
    QFETCH(bool, hangs);
    QFETCH(int, box);
    QFETCH(QString, reason);
    QFETCH(QString, word);

    // Routes printing to the test's own service object, so the timeouts set in the class apply.
    TScriptedServices services;
    services.printServiceUsed = &m_service;
    QString picked;
    // The user picks the queue in the dialog, which turns the proposed file off.
    services.printHandler = [&](QWidget*, QPrinter& printer) {
        // Clearing the output file name sends the job to the named queue rather than to the file
        // the dialog proposed.
        printer.setOutputFormat(QPrinter::NativeFormat);
        printer.setPrinterName(queue);
        printer.setOutputFileName(QString());
        picked = printer.printerName();
        // Freezes cupsd after the dialog but before PrintListReport asks the service anything, so
        // every later question meets a service that does not answer.
        if (hangs)
            signal(SIGSTOP);
        return true;
    };
    QWidget screen;
    TStatusLine status(&screen, QStringLiteral("Pronto."));
    TListReport report = TListReport::fromLines(QStringLiteral("Registro"),
                                                {QStringLiteral("riga unica")},
                                                QStringLiteral("piede"));
    report.document = QStringLiteral("Registro di prova");
    // Returns whether the report counts as printed; boxes shown on the way are recorded by the
    // scripted services.
    const bool printed = PrintListReport(&screen, report);
    // The frozen service is resumed and the test waits up to 20 s until it answers again, so the
    // next row does not start against a stopped cupsd.
    if (hangs) {
        signal(SIGCONT);
        // The question left waiting gets its answer, and the service is free again.
        QTRY_VERIFY_WITH_TIMEOUT(m_service.answers(), 20000);
    }

    QCOMPARE(picked, queue);
    // false exactly for the Error rows (rejected, paused and broken queues); the hang row's
    // Warning still counts as printed.
    QCOMPARE(printed, box != int(TBoxKind::Error));
    if (box < 0) {
        // On failure the message shows the text of the box that should not have appeared.
        QVERIFY2(services.boxes.isEmpty(), qPrintable(services.lastBox().text));
    } else {
        QCOMPARE(services.boxes.size(), 1);
        QCOMPARE(int(services.lastBox().kind), box);
    }
    // On a mismatch the message adds the tail of the service's log to the box text.
    if (box == int(TBoxKind::Error))
        QVERIFY2(services.lastBox().text == PrintFailureText(reason),
                 qPrintable(services.lastBox().text + QLatin1Char('\n') + log()));
    if (hangs) {
        // The fallback file sits in the scripted documents folder, named after report.document
        // with .pdf added.
        const QString file = QDir(services.documents).filePath(QStringLiteral("Registro di prova.pdf"));
        // The warning names that file through the %1 of kPrintServiceSilent.
        QCOMPARE(services.lastBox().text, kPrintServiceSilent.arg(file));
        QVERIFY(QFileInfo(file).size() > 0);
    }
    // A failure shows its reason in a box, not in the status line, so those rows expect the line
    // to remain "Pronto.".
    QCOMPARE(status.label()->text(), word.isEmpty() ? QStringLiteral("Pronto.") : word);
}

QTEST_MAIN(TestCupsQueues)
#include "test_cupsqueues.moc"
