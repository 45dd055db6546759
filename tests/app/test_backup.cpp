#include "causali/causali.h"
#include "storage/filelock.h"
#include "filebytes.h"
#include "scriptedservices.h"
#include "app/avvio.h"
#include "app/password.h"
#include "app/dailybackup.h"
#include "app/screens.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// The daily backup of the archives, on a scripted folder and clock.
class TestBackup : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void firstStartOfTheDayCopiesEveryArchive();
    void laterDaysCopyOnlyChangedFiles();
    void keepsTheLastSevenDays();
    void faults_data();
    void faults();
    void statusTexts_data();
    void statusTexts();
    void failedFileIsReportedAndTriedAgain();
    void lockedArchiveIsNotCopiedTorn();
    void launcherTellsHowItWent_data();
    void launcherTellsHowItWent();

private:
    QString path(const QString& name) const { return m_services->folder + name; }
    QString copy(const QDate& day, const QString& name) const;
    QStringList dayFolders() const;
    void write(const QString& name, const QByteArray& bytes);
    TBackupOutcome run(const QDate& day) { return RunDailyBackup(m_services->folder, day); }
    // Files ("path") and links ("path -> target") under the folder; a file
    // holds its own path.
    void make(const QStringList& entries);

    TScriptedServices* m_services = nullptr;
};

namespace {

const QDate kDay(2026, 12, 14);
const QStringList kArchives = {"2026.eur", "Anagrafica.pro", "Causali.pro", "unins000.dll"};

} // namespace

void TestBackup::init()
{
    m_services = new TScriptedServices;
    write("2026.eur", QByteArray(3414 * 3, 'm'));
    write("Anagrafica.pro", QByteArray(4043, 'a'));
    write("Causali.pro", QByteArray(1628, 'c'));
    write("unins000.dll", "[Accesso]\nValore=x\n");
    // Not archives: never copied.
    write("Movimenti.xls", "<table/>");
    write("Guida.pdf", "%PDF");
    QDir(m_services->folder).mkdir("Anagrafica_3");
}

void TestBackup::cleanup()
{
    TFileLock::setWaitLimit(std::chrono::seconds(5));
    delete m_services;
}

QString TestBackup::copy(const QDate& day, const QString& name) const
{
    return path("Backup/" + day.toString("yyyy-MM-dd") + "/" + name);
}

QStringList TestBackup::dayFolders() const
{
    QStringList days = QDir(path("Backup")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    days.sort();
    return days;
}

void TestBackup::write(const QString& name, const QByteArray& bytes)
{
    WriteBytes(path(name), bytes);
}

void TestBackup::make(const QStringList& entries)
{
    for (const QString& entry : entries) {
        const QString name = entry.section(QStringLiteral(" -> "), 0, 0);
        QVERIFY(QDir().mkpath(QFileInfo(path(name)).path()));
        if (entry.contains(QStringLiteral(" -> ")))
            QVERIFY(QFile::link(entry.section(QStringLiteral(" -> "), 1), path(name)));
        else
            write(name, name.toUtf8());
    }
}

void TestBackup::firstStartOfTheDayCopiesEveryArchive()
{
    const TBackupOutcome first = run(kDay);
    QCOMPARE(int(first.kind), int(TBackupOutcome::TKind::Done));
    QCOMPARE(first.copied, 4);
    QCOMPARE(QDir(path("Backup/2026-12-14")).entryList(QDir::Files, QDir::Name), kArchives);
    for (const QString& name : kArchives) {
        QCOMPARE(FileBytes(copy(kDay, name)), FileBytes(path(name)));
        QCOMPARE(QFileInfo(copy(kDay, name)).lastModified(), QFileInfo(path(name)).lastModified());
    }
    QCOMPARE(BackupStatusText(first),
             QStringLiteral("Copia di sicurezza del 14/12/2026 eseguita: 3 archivi e la password copiati."));

    // A second start the same day copies nothing, even after a change.
    write("Causali.pro", QByteArray(1628 * 2, 'C'));
    const TBackupOutcome second = run(kDay);
    QCOMPARE(int(second.kind), int(TBackupOutcome::TKind::AlreadyDone));
    QCOMPARE(second.copied, 0);
    QCOMPARE(BackupStatusText(second), QString());
    QCOMPARE(QFileInfo(copy(kDay, "Causali.pro")).size(), 1628);
}

void TestBackup::laterDaysCopyOnlyChangedFiles()
{
    QCOMPARE(run(kDay).copied, 4);
    const QDate next = kDay.addDays(1);
    // Nothing changed: no folder for the day.
    const TBackupOutcome idle = run(next);
    QCOMPARE(int(idle.kind), int(TBackupOutcome::TKind::Done));
    QCOMPARE(idle.copied, 0);
    QCOMPARE(BackupStatusText(idle),
             QStringLiteral("Copia di sicurezza del 15/12/2026 eseguita: nessun archivio modificato."));
    QCOMPARE(dayFolders(), QStringList{"2026-12-14"});

    // One card appended, one rewritten in place (same size, later time).
    QFile year(path("2026.eur"));
    QVERIFY(year.open(QIODevice::Append));
    year.write(QByteArray(3414, 'n'));
    year.close();
    QFile registry(path("Anagrafica.pro"));
    QVERIFY(registry.open(QIODevice::ReadWrite));
    registry.write("A");
    QVERIFY(registry.setFileTime(QFileInfo(path("Anagrafica.pro")).lastModified().addSecs(5),
                                 QFileDevice::FileModificationTime));
    registry.close();
    const QDate third = kDay.addDays(2);
    const TBackupOutcome changed = run(third);
    QCOMPARE(changed.copied, 2);
    QCOMPARE(BackupStatusText(changed),
             QStringLiteral("Copia di sicurezza del 16/12/2026 eseguita: 2 archivi copiati."));
    QCOMPARE(QDir(path("Backup/2026-12-16")).entryList(QDir::Files, QDir::Name),
             (QStringList{"2026.eur", "Anagrafica.pro"}));
    QCOMPARE(FileBytes(copy(third, "Anagrafica.pro")), FileBytes(path("Anagrafica.pro")));
    QCOMPARE(QFileInfo(copy(third, "2026.eur")).size(), 3414 * 4);
    // The earlier copies stay as they were.
    QCOMPARE(QFileInfo(copy(kDay, "2026.eur")).size(), 3414 * 3);

    // A copy lost from the backup folder is made again.
    QVERIFY(QFile::remove(copy(kDay, "Causali.pro")));
    QCOMPARE(run(kDay.addDays(3)).copied, 1);
    QVERIFY(QFile::exists(copy(kDay.addDays(3), "Causali.pro")));
}

void TestBackup::keepsTheLastSevenDays()
{
    // Only folders named as a date are the backup's own.
    QVERIFY(QDir().mkpath(path("Backup/vecchie copie")));
    QVERIFY(QDir().mkpath(path("Backup/2026-02-30")));
    for (int d = 0; d < 10; ++d) {
        write("2026.eur", QByteArray(3414 * (d + 1), 'm'));
        QCOMPARE(int(run(kDay.addDays(d)).kind), int(TBackupOutcome::TKind::Done));
    }
    QCOMPARE(dayFolders(), (QStringList{"2026-02-30", "2026-12-17", "2026-12-18", "2026-12-19",
                                        "2026-12-20", "2026-12-21", "2026-12-22", "2026-12-23",
                                        "vecchie copie"}));
    // The files that never changed had their only copy on the first day: they
    // were copied again before that folder went.
    for (const QString& name : {"Anagrafica.pro", "Causali.pro", "unins000.dll"}) {
        QStringList holders;
        for (const QString& day : dayFolders()) {
            if (QFile::exists(path("Backup/" + day + "/" + name)))
                holders << day;
        }
        QCOMPARE(holders.size(), 1);
        QCOMPARE(FileBytes(path("Backup/" + holders.first() + "/" + name)), FileBytes(path(name)));
    }

    // Days without a start do not count: a week away keeps the last seven backups.
    write("2026.eur", QByteArray(3414, 'z'));
    QCOMPARE(run(QDate(2027, 3, 1)).copied, 1);
    QCOMPARE(dayFolders().filter("2026-12-").size(), 6);
}

void TestBackup::faults_data()
{
    // One character a day from 14/12/2026: "c" 2026.eur changed since the
    // day before, "-" nothing changed, "k" a copy killed midway (its folder
    // holds only a partial file).
    QTest::addColumn<QString>("days");
    QTest::addColumn<QStringList>("before");  // made before the first day
    QTest::addColumn<QStringList>("placed");  // made after the first day's copy
    QTest::addColumn<QStringList>("folders"); // what Backup/ holds at the end, but Copie.txt
    QTest::addColumn<bool>("lastDone");       // the last day's copy succeeded
    QTest::addColumn<QStringList>("stay");    // made above, untouched at the end
    QTest::addColumn<QStringList>("gone");

    const QStringList week = {"2026-12-15", "2026-12-16", "2026-12-17", "2026-12-18",
                              "2026-12-19", "2026-12-20", "2026-12-21"};
    QTest::newRow("user files in old folders")
        << "cccccccc"
        << QStringList{"Backup/2026-12-02/2019.eur", "Backup/2026-12-02/2026.eur.backup",
                       "Backup/2026-12-02/Causali.pro", "Backup/2026-12-02/2026.eur.a1B2c3",
                       "altrove/2026.eur", "Backup/2026-12-01 -> ../altrove"}
        << QStringList{"Backup/2026-12-14/2019.eur", "Backup/2026-12-14/2026.eur.backup"}
        << QStringList{"2026-12-01", "2026-12-02", "2026-12-14"} + week << true
        << QStringList{"Backup/2026-12-02/2019.eur", "Backup/2026-12-02/2026.eur.backup",
                       "Backup/2026-12-02/Causali.pro", "Backup/2026-12-02/2026.eur.a1B2c3",
                       "altrove/2026.eur", "Backup/2026-12-14/2019.eur",
                       "Backup/2026-12-14/2026.eur.backup"}
        << QStringList{"Backup/2026-12-14/2026.eur", "Backup/2026-12-14/Causali.pro",
                       "Backup/2026-12-14/unins000.dll"};
    QTest::newRow("link named with today's date")
        << "c" << QStringList{"altrove/2026.eur", "Backup/2026-12-14 -> ../altrove"}
        << QStringList() << QStringList{"2026-12-14"} << false
        << QStringList{"altrove/2026.eur"}
        << QStringList{"altrove/Causali.pro", "altrove/.2026.eur.incompleto"};
    QTest::newRow("link at a copy's name")
        << "c"
        << QStringList{"altrove/2026.eur",
                       "Backup/2026-12-14/2026.eur -> ../../altrove/2026.eur"}
        << QStringList() << QStringList{"2026-12-14"} << false
        << QStringList{"altrove/2026.eur"} << QStringList{"Backup/2026-12-14/.2026.eur.incompleto"};
    QTest::newRow("a day with no change")
        << "ccccccc-" << QStringList() << QStringList()
        << QStringList{"2026-12-14"} + week.mid(0, 6) << true << QStringList()
        << QStringList{"Backup/2026-12-21"};
    QTest::newRow("empty day folder")
        << "cccckccc" << QStringList() << QStringList()
        << QStringList{"2026-12-14", "2026-12-15", "2026-12-16", "2026-12-17", "2026-12-19",
                       "2026-12-20", "2026-12-21"}
        << true << QStringList() << QStringList{"Backup/2026-12-18"};
    QTest::newRow("eight days in a row")
        << "cccccccc" << QStringList() << QStringList() << week << true << QStringList()
        << QStringList{"Backup/2026-12-14"};
}

// What the backup did not write stays, a link is neither written through nor
// emptied, and seven day folders holding copies are kept.
void TestBackup::faults()
{
    QFETCH(QString, days);
    QFETCH(QStringList, before);
    QFETCH(QStringList, placed);
    QFETCH(QStringList, folders);
    QFETCH(bool, lastDone);
    QFETCH(QStringList, stay);
    QFETCH(QStringList, gone);
    make(before);
    TBackupOutcome last;
    for (int d = 0; d < days.size(); ++d) {
        const QDate day = kDay.addDays(d);
        if (days[d] != QLatin1Char('-'))
            write("2026.eur", QByteArray(3414 * (d + 1), 'm'));
        if (days[d] == QLatin1Char('k')) {
            // Killed after listing what it was about to write and making the
            // folder, in the middle of the first copy.
            const QString folder = "Backup/" + day.toString("yyyy-MM-dd");
            QVERIFY(QDir().mkpath(path(folder)));
            write(folder + "/.2026.eur.incompleto", "cut");
            QFile list(path("Backup/Copie.txt"));
            QVERIFY(list.open(QIODevice::Append));
            list.write("copia\t" + day.toString("yyyy-MM-dd").toUtf8() + "\t2026.eur\n");
            continue;
        }
        last = run(day);
        if (d == 0)
            make(placed);
    }
    QCOMPARE(last.kind == TBackupOutcome::TKind::Done, lastDone);
    QStringList found = QDir(path("Backup")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot |
                                                       QDir::Hidden | QDir::System);
    found.removeOne(QLatin1String(kBackupListName));
    found.sort();
    QCOMPARE(found, folders);
    for (const QString& name : stay)
        QCOMPARE(FileBytes(path(name)), name.toUtf8());
    for (const QString& entry : before) {
        if (entry.contains(QStringLiteral(" -> ")))
            QVERIFY(QFileInfo(path(entry.section(QStringLiteral(" -> "), 0, 0))).isSymLink());
    }
    for (const QString& name : gone)
        QVERIFY2(!QFileInfo::exists(path(name)) && !QFileInfo(path(name)).isSymLink(),
                 qPrintable(name));
    // Every archive still has a copy as it is now, unless the last day failed.
    if (lastDone) {
        for (const QString& name : kArchives) {
            bool found = false;
            for (const QString& day : QDir(path("Backup")).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
                found = found || FileBytes(path("Backup/" + day + "/" + name)) == FileBytes(path(name));
            QVERIFY2(found, qPrintable(name));
        }
    }
}

void TestBackup::statusTexts_data()
{
    QTest::addColumn<int>("copied");
    QTest::addColumn<bool>("password");
    QTest::addColumn<QString>("text");
    const QString head = "Copia di sicurezza del 14/12/2026 eseguita: ";
    QTest::newRow("nothing") << 0 << false << head + "nessun archivio modificato.";
    QTest::newRow("one archive") << 1 << false << head + "1 archivio copiato.";
    QTest::newRow("two archives") << 2 << false << head + "2 archivi copiati.";
    QTest::newRow("password only") << 1 << true << head + "la password copiata.";
    QTest::newRow("one archive and password") << 2 << true << head + "1 archivio e la password copiati.";
    QTest::newRow("three archives and password") << 4 << true << head + "3 archivi e la password copiati.";
}

void TestBackup::statusTexts()
{
    QFETCH(int, copied);
    QFETCH(bool, password);
    QFETCH(QString, text);
    TBackupOutcome outcome;
    outcome.kind = TBackupOutcome::TKind::Done;
    outcome.day = kDay;
    outcome.copied = copied;
    outcome.password = password;
    QCOMPARE(BackupStatusText(outcome), text);
}

void TestBackup::failedFileIsReportedAndTriedAgain()
{
    // A folder where the copy of Causali.pro should go: that copy fails.
    QVERIFY(QDir().mkpath(copy(kDay, "Causali.pro")));
    const TBackupOutcome failed = run(kDay);
    QCOMPARE(int(failed.kind), int(TBackupOutcome::TKind::Failed));
    QCOMPARE(failed.failed, QStringList{"Causali.pro"});
    QCOMPARE(failed.copied, 3);
    QCOMPARE(BackupStatusText(failed),
             QStringLiteral("Attenzione: la copia di sicurezza non è riuscita."));

    // The next start of the day copies what is still missing, and only that.
    QVERIFY(QDir(copy(kDay, "Causali.pro")).removeRecursively());
    const TBackupOutcome retried = run(kDay);
    QCOMPARE(int(retried.kind), int(TBackupOutcome::TKind::Done));
    QCOMPARE(retried.copied, 1);
    QCOMPARE(FileBytes(copy(kDay, "Causali.pro")), FileBytes(path("Causali.pro")));
    QCOMPARE(int(run(kDay).kind), int(TBackupOutcome::TKind::AlreadyDone));
}

void TestBackup::lockedArchiveIsNotCopiedTorn()
{
    // A save holding the archive past the wait: the archive is left out,
    // never copied half written, and no temporary file stays behind.
    TFileLock::setWaitLimit(std::chrono::milliseconds(50));
    {
        const TFileLock saving(path("2026.eur"), TLockKind::Exclusive);
        QVERIFY(saving.isLocked());
        const TBackupOutcome outcome = run(kDay);
        QCOMPARE(outcome.failed, QStringList{"2026.eur"});
        QCOMPARE(QDir(path("Backup/2026-12-14")).entryList(QDir::Files, QDir::Name),
                 (QStringList{"Anagrafica.pro", "Causali.pro", "unins000.dll"}));
    }
    QCOMPARE(run(kDay).copied, 1);
    QCOMPARE(FileBytes(copy(kDay, "2026.eur")), FileBytes(path("2026.eur")));
}

void TestBackup::launcherTellsHowItWent_data()
{
    QTest::addColumn<bool>("folderBlocked");
    QTest::addColumn<QString>("status");
    QTest::newRow("done") << false
                          << "Copia di sicurezza del 14/12/2026 eseguita: 3 archivi e la password copiati.";
    QTest::newRow("failed") << true << "Attenzione: la copia di sicurezza non è riuscita.";
}

// The program starts as usual; the launcher's status line tells, without a
// box. News that comes while another screen is open changes the line's text
// and moves nothing on the launcher.
void TestBackup::launcherTellsHowItWent()
{
    QFETCH(bool, folderBlocked);
    QFETCH(QString, status);
    if (folderBlocked)
        write("Backup", "not a folder");
    TScreens screens;
    screens.start();
    ShowScreen(screens.avvio, screens.password);
    QVERIFY(QTest::qWaitForWindowExposed(screens.avvio));
    const auto layout = [&] {
        QList<QRect> places;
        for (const QWidget* w : screens.avvio->findChildren<QWidget*>())
            places << w->geometry();
        return places;
    };
    const QList<QRect> before = layout();
    screens.avvio->btnCausali->click();
    QVERIFY(!screens.avvio->isVisible());
    screens.startDailyBackup();
    QTRY_VERIFY(screens.backup && !screens.backup->isRunning() &&
                !screens.avvio->panInfo->text().isEmpty());
    QCOMPARE(screens.avvio->panInfo->text(), status);
    QVERIFY(m_services->boxes.isEmpty());
    ShowScreen(screens.avvio, screens.causali.get());
    QVERIFY(QTest::qWaitForWindowExposed(screens.avvio));
    QVERIFY(screens.avvio->panInfo->isVisible());
    QCOMPARE(layout(), before);
}

QTEST_MAIN(TestBackup)
#include "test_backup.moc"
