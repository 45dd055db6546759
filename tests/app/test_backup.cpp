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
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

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
    void clockSetBackNeverWritesOverThatDaysCopy();
    void lostListIsMadeAgainFromTheFolders_data();
    void lostListIsMadeAgainFromTheFolders();
    void listAndLockAreNeverFollowed_data();
    void listAndLockAreNeverFollowed();
    void oneBackupAtATime();
    void twoStartsTogether();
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
    // A start of the program on day: the backup takes its day from the clock.
    TBackupOutcome run(const QDate& day);
    // True when a day folder up to last holds a copy of name as it is now,
    // under its own name or beside an earlier copy.
    bool hasCurrentCopy(const QString& name, const QDate& last) const;
    // Adds a line to the list as a start that was killed would have left it.
    void listAlso(const QByteArray& line);
    // Files ("path") and links ("path -> target") under the folder, in place
    // of what was there; a file holds its own path.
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

TBackupOutcome TestBackup::run(const QDate& day)
{
    m_services->clock = QDateTime(day, QTime(10, 30));
    return RunDailyBackup(TServices::instance().installDir(), Today());
}

bool TestBackup::hasCurrentCopy(const QString& name, const QDate& last) const
{
    for (const QString& day : dayFolders()) {
        if (day > last.toString("yyyy-MM-dd"))
            continue;
        const QDir folder(path("Backup/" + day));
        const QStringList copies = folder.entryList({name, name + " (*)"}, QDir::Files | QDir::NoSymLinks);
        for (const QString& copy : copies) {
            if (FileBytes(folder.filePath(copy)) == FileBytes(path(name)))
                return true;
        }
    }
    return false;
}

void TestBackup::listAlso(const QByteArray& line)
{
    // The list's last line counts the ones before it.
    QList<QByteArray> lines = FileBytes(path("Backup/Copie.txt")).split('\n');
    lines.removeLast();
    const QByteArray end = lines.takeLast();
    QVERIFY(end.startsWith("fine\t"));
    lines << line << "fine\t" + QByteArray::number(end.mid(5).toInt() + 1) << "";
    write("Backup/Copie.txt", lines.join('\n'));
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
        QFile::remove(path(name));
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
    // holds only a partial file), "a" 2026.eur changed and the clock set a
    // year ahead for that start only.
    QTest::addColumn<QString>("days");
    QTest::addColumn<QStringList>("before");  // made before the first day
    QTest::addColumn<QStringList>("placed");  // made after the first day's copy, over it
    QTest::addColumn<QStringList>("folders"); // what Backup/ holds at the end, but the list and lock
    QTest::addColumn<bool>("lastDone");       // the last day's copy succeeded
    QTest::addColumn<QStringList>("stay");    // made above, untouched at the end
    QTest::addColumn<QStringList>("gone");

    const QStringList week = {"2026-12-15", "2026-12-16", "2026-12-17", "2026-12-18",
                              "2026-12-19", "2026-12-20", "2026-12-21"};
    const QStringList oldFiles = {"Backup/2026-12-02/2019.eur", "Backup/2026-12-02/2026.eur.backup",
                                  "Backup/2026-12-02/Causali.pro", "Backup/2026-12-02/2026.eur.a1B2c3"};
    QTest::newRow("user files in old folders")
        << "cccccccc" << QStringList{"altrove/2026.eur", "Backup/2026-12-01 -> ../altrove"}
        << oldFiles + QStringList{"Backup/2026-12-14/2019.eur", "Backup/2026-12-14/2026.eur.backup"}
        << QStringList{"2026-12-01", "2026-12-02", "2026-12-14"} + week << true
        << oldFiles + QStringList{"altrove/2026.eur", "Backup/2026-12-14/2019.eur",
                                  "Backup/2026-12-14/2026.eur.backup"}
        << QStringList{"Backup/2026-12-14/2026.eur", "Backup/2026-12-14/Causali.pro",
                       "Backup/2026-12-14/unins000.dll"};
    QTest::newRow("link named with today's date")
        << "c" << QStringList{"altrove/2026.eur", "Backup/2026-12-14 -> ../altrove"}
        << QStringList() << QStringList{"2026-12-14"} << false
        << QStringList{"altrove/2026.eur"}
        << QStringList{"altrove/Causali.pro", "altrove/.2026.eur.incompleto"};
    // A name taken in the day's folder sends the copy beside it; when the
    // folder ages out, what the user put there stays, a link as a link (one
    // put in place of a copy too).
    QTest::newRow("user's file and link at a copy's name")
        << "ccccccccc"
        << QStringList{"altrove/2026.eur", "Backup/2026-12-14/2026.eur -> ../../altrove/2026.eur"}
        << QStringList{"Backup/2026-12-15/2026.eur",
                       "Backup/2026-12-14/Causali.pro -> ../../altrove/2026.eur"}
        << QStringList{"2026-12-14", "2026-12-15", "2026-12-16", "2026-12-17", "2026-12-18",
                       "2026-12-19", "2026-12-20", "2026-12-21", "2026-12-22"}
        << true << QStringList{"altrove/2026.eur", "Backup/2026-12-15/2026.eur"}
        << QStringList{"Backup/2026-12-14/2026.eur (2)", "Backup/2026-12-15/2026.eur (2)",
                       "Backup/2026-12-14/unins000.dll", "Backup/2026-12-14/.2026.eur.incompleto"};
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
    // The folder dated ahead is left alone, takes none of the seven places,
    // and its copy is no copy of today's: a day with no change copies again.
    QTest::newRow("clock once set forward")
        << "ca-cccccc" << QStringList() << QStringList()
        << QStringList{"2026-12-16", "2026-12-17", "2026-12-18", "2026-12-19", "2026-12-20",
                       "2026-12-21", "2026-12-22", "2027-12-15"}
        << true << QStringList() << QStringList{"Backup/2026-12-14"};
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
        const QDate day = days[d] == QLatin1Char('a') ? kDay.addDays(d).addYears(1) : kDay.addDays(d);
        if (days[d] != QLatin1Char('-'))
            write("2026.eur", QByteArray(3414 * (d + 1), 'm'));
        if (days[d] == QLatin1Char('k')) {
            // Killed after listing what it was about to write and making the
            // folder, in the middle of the first copy.
            const QString folder = "Backup/" + day.toString("yyyy-MM-dd");
            QVERIFY(QDir().mkpath(path(folder)));
            write(folder + "/.2026.eur.incompleto", "cut");
            listAlso("copia\t" + day.toString("yyyy-MM-dd").toUtf8() + "\t2026.eur");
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
    found.removeOne(QLatin1String(kBackupLockName));
    found.sort();
    QCOMPARE(found, folders);
    for (const QString& name : stay)
        QCOMPARE(FileBytes(path(name)), name.toUtf8());
    for (const QString& entry : before + placed) {
        if (entry.contains(QStringLiteral(" -> ")))
            QVERIFY(QFileInfo(path(entry.section(QStringLiteral(" -> "), 0, 0))).isSymLink());
    }
    for (const QString& name : gone)
        QVERIFY2(!QFileInfo::exists(path(name)) && !QFileInfo(path(name)).isSymLink(),
                 qPrintable(name));
    // Every archive still has a copy as it is now, unless the last day failed.
    if (lastDone) {
        for (const QString& name : kArchives)
            QVERIFY2(hasCurrentCopy(name, last.day), qPrintable(name));
    }
}

// A start on a day whose folder already holds copies (the clock set back
// after a later day ran) writes beside them and says so.
void TestBackup::clockSetBackNeverWritesOverThatDaysCopy()
{
    const QDate next = kDay.addDays(1);
    QCOMPARE(run(kDay).copied, 4);
    write("2026.eur", "second");
    QCOMPARE(run(next).copied, 1);
    write("2026.eur", "third");
    const TBackupOutcome back = run(kDay);
    QCOMPARE(int(back.kind), int(TBackupOutcome::TKind::Done));
    QCOMPARE(back.beside, QStringList{"2026.eur (2)"});
    QCOMPARE(BackupStatusText(back),
             QStringLiteral("Copia di sicurezza del 14/12/2026 eseguita: 1 archivio copiato, "
                            "accanto a una copia già presente: 2026.eur (2)."));
    QCOMPARE(FileBytes(copy(kDay, "2026.eur")), QByteArray(3414 * 3, 'm'));
    QCOMPARE(FileBytes(copy(kDay, "2026.eur (2)")), QByteArray("third"));
    QCOMPARE(FileBytes(copy(next, "2026.eur")), QByteArray("second"));
    QCOMPARE(int(run(kDay).kind), int(TBackupOutcome::TKind::AlreadyDone));

    // The clock right again: that day's copy stays too.
    write("2026.eur", "fourth");
    QCOMPARE(run(next).beside, QStringList{"2026.eur (2)"});
    QCOMPARE(FileBytes(copy(next, "2026.eur")), QByteArray("second"));
    QCOMPARE(FileBytes(copy(next, "2026.eur (2)")), QByteArray("fourth"));
    QCOMPARE(FileBytes(copy(kDay, "2026.eur (2)")), QByteArray("third"));
}

void TestBackup::lostListIsMadeAgainFromTheFolders_data()
{
    QTest::addColumn<QString>("damage");
    QTest::newRow("missing") << "missing";
    QTest::newRow("empty") << "empty";
    QTest::newRow("cut after a line") << "line";
    QTest::newRow("cut within a line") << "within";
    QTest::newRow("a line garbled") << "garbled";
}

// Old folders still go, the copies found are not made again, what is not
// named like a copy stays, and a folder dated ahead is neither read nor
// removed.
void TestBackup::lostListIsMadeAgainFromTheFolders()
{
    QFETCH(QString, damage);
    const QDate ahead(2027, 12, 16);
    QCOMPARE(run(kDay).copied, 4);
    make({"Backup/2026-12-14/note.txt", "Backup/2026-12-14/2026.eur.backup"});
    write("2026.eur", "second");
    QCOMPARE(run(kDay.addDays(1)).copied, 1);
    write("2026.eur", "third");
    QCOMPARE(run(ahead).copied, 1);

    const QString list = path("Backup/Copie.txt");
    QByteArray bytes = FileBytes(list);
    QVERIFY(bytes.count('\n') > 4);
    if (damage == "missing") {
        QVERIFY(QFile::remove(list));
    } else {
        if (damage == "empty")
            bytes.clear();
        else if (damage == "line")
            bytes.truncate(bytes.indexOf("copia\t2026-12-15"));
        else if (damage == "within")
            bytes.truncate(bytes.lastIndexOf('\n', bytes.size() / 2) + 3);
        else
            bytes[bytes.lastIndexOf("copia\t2026-12-15")] = char(0xFF);
        write("Backup/Copie.txt", bytes);
    }

    // Only 2026.eur changed since its copy of 15/12 (the one dated ahead
    // does not count).
    const TBackupOutcome after = run(kDay.addDays(3));
    QCOMPARE(int(after.kind), int(TBackupOutcome::TKind::Done));
    QCOMPARE(after.copied, 1);
    QVERIFY(after.beside.isEmpty());
    for (int d = 4; d < 10; ++d) {
        write("2026.eur", QByteArray(d, 'm'));
        QCOMPARE(int(run(kDay.addDays(d)).kind), int(TBackupOutcome::TKind::Done));
    }
    QCOMPARE(dayFolders(), (QStringList{"2026-12-14", "2026-12-17", "2026-12-18", "2026-12-19",
                                        "2026-12-20", "2026-12-21", "2026-12-22", "2026-12-23",
                                        "2027-12-16"}));
    QCOMPARE(QDir(path("Backup/2026-12-14")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot |
                                                       QDir::Hidden, QDir::Name),
             (QStringList{"2026.eur.backup", "note.txt"}));
    QCOMPARE(FileBytes(copy(ahead, "2026.eur")), QByteArray("third"));
    for (const QString& name : kArchives)
        QVERIFY2(hasCurrentCopy(name, kDay.addDays(9)), qPrintable(name));
}

void TestBackup::listAndLockAreNeverFollowed_data()
{
    QTest::addColumn<QStringList>("entries");
    QTest::newRow("list linked to a file elsewhere")
        << QStringList{"Backup/Copie.txt -> ../altrove/segreto.txt"};
    QTest::newRow("list linked to no file") << QStringList{"Backup/Copie.txt -> ../altrove/nuovo.txt"};
    QTest::newRow("list is a folder") << QStringList{"Backup/Copie.txt/segreto.txt"};
    QTest::newRow("lock linked to a file elsewhere")
        << QStringList{"Backup/Copie.lock -> ../altrove/segreto.txt"};
    QTest::newRow("lock linked to no file") << QStringList{"Backup/Copie.lock -> ../altrove/nuovo.txt"};
}

// The backup stops and says so; nothing outside Backup/ is written or made.
void TestBackup::listAndLockAreNeverFollowed()
{
    QFETCH(QStringList, entries);
    make(QStringList{"altrove/segreto.txt"} + entries);
    const TBackupOutcome outcome = run(kDay);
    QCOMPARE(int(outcome.kind), int(TBackupOutcome::TKind::Failed));
    QCOMPARE(BackupStatusText(outcome),
             QStringLiteral("Attenzione: la copia di sicurezza non è riuscita."));
    QCOMPARE(FileBytes(path("altrove/segreto.txt")), QByteArray("altrove/segreto.txt"));
    QVERIFY(!QFileInfo::exists(path("altrove/nuovo.txt")));
    QCOMPARE(QDir(path("altrove")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList{"segreto.txt"});
    QVERIFY(!QFileInfo::exists(path("Backup/2026-12-14")));
    for (const QString& entry : entries) {
        if (entry.contains(QStringLiteral(" -> ")))
            QVERIFY(QFileInfo(path(entry.section(QStringLiteral(" -> "), 0, 0))).isSymLink());
    }
}

// A start that finds another backup under way leaves it alone and says so.
void TestBackup::oneBackupAtATime()
{
    QVERIFY(QDir().mkpath(path("Backup")));
    TFileLock::setWaitLimit(std::chrono::milliseconds(50));
    {
        const TFileLock other(path("Backup/Copie.lock"), TLockKind::Exclusive);
        QVERIFY(other.isLocked());
        const TBackupOutcome waiting = run(kDay);
        QCOMPARE(int(waiting.kind), int(TBackupOutcome::TKind::InProgress));
        QCOMPARE(BackupStatusText(waiting),
                 QStringLiteral("Copia di sicurezza del 14/12/2026 già in corso."));
        QVERIFY(!QFileInfo::exists(path("Backup/2026-12-14")));
    }
    QCOMPARE(run(kDay).copied, 4);
}

// Two copies of the program started together: one makes the backup, the
// other finds it done or under way, and the list loses nothing.
void TestBackup::twoStartsTogether()
{
    write("2026.eur", QByteArray(16 << 20, 'm'));
    std::unique_ptr<QProcess> starts[2];
    for (auto& start : starts) {
        start = std::make_unique<QProcess>();
        start->start(QStringLiteral(BACKUP_HELPER), {m_services->folder, "2026-12-14"});
        QVERIFY(start->waitForStarted(10000));
        while (!start->canReadLine())
            QVERIFY(start->waitForReadyRead(10000));
        QCOMPARE(start->readLine(), QByteArray("ready\n"));
    }
    // Both go at once: each write reaches its process before either is waited for.
    for (auto& start : starts) {
        start->write("\n");
        QVERIFY(start->waitForBytesWritten(10000));
    }
    QStringList outcomes;
    for (auto& start : starts) {
        QVERIFY(start->waitForFinished(60000));
        QCOMPARE(start->exitCode(), 0);
        outcomes << QString::fromLatin1(start->readAllStandardOutput().trimmed());
    }
    outcomes.sort();
    const QString done = QStringLiteral("%1 4").arg(int(TBackupOutcome::TKind::Done));
    const QString already = QStringLiteral("%1 0").arg(int(TBackupOutcome::TKind::AlreadyDone));
    const QString underWay = QStringLiteral("%1 0").arg(int(TBackupOutcome::TKind::InProgress));
    QVERIFY2(outcomes == QStringList({already, done}) || outcomes == QStringList({done, underWay}),
             qPrintable(outcomes.join(" | ")));
    QCOMPARE(QDir(path("Backup/2026-12-14")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot |
                                                       QDir::Hidden, QDir::Name),
             kArchives);
    for (const QString& name : kArchives)
        QCOMPARE(FileBytes(copy(kDay, name)), FileBytes(path(name)));
    // The list knows the day is done and where every copy is.
    QCOMPARE(int(run(kDay).kind), int(TBackupOutcome::TKind::AlreadyDone));
    QCOMPARE(run(kDay.addDays(1)).copied, 0);
}

void TestBackup::statusTexts_data()
{
    QTest::addColumn<int>("copied");
    QTest::addColumn<bool>("password");
    QTest::addColumn<QStringList>("beside");
    QTest::addColumn<QString>("text");
    const QString head = "Copia di sicurezza del 14/12/2026 eseguita: ";
    QTest::newRow("nothing") << 0 << false << QStringList() << head + "nessun archivio modificato.";
    QTest::newRow("one archive") << 1 << false << QStringList() << head + "1 archivio copiato.";
    QTest::newRow("two archives") << 2 << false << QStringList() << head + "2 archivi copiati.";
    QTest::newRow("password only") << 1 << true << QStringList() << head + "la password copiata.";
    QTest::newRow("one archive and password")
        << 2 << true << QStringList() << head + "1 archivio e la password copiati.";
    QTest::newRow("three archives and password")
        << 4 << true << QStringList() << head + "3 archivi e la password copiati.";
    QTest::newRow("password beside")
        << 1 << true << QStringList{"unins000.dll (2)"}
        << head + "la password copiata, accanto a una copia già presente: unins000.dll (2).";
    QTest::newRow("two beside")
        << 3 << false << QStringList{"2026.eur (2)", "Causali.pro (3)"}
        << head + "3 archivi copiati, accanto a copie già presenti: 2026.eur (2), Causali.pro (3).";
}

void TestBackup::statusTexts()
{
    QFETCH(int, copied);
    QFETCH(bool, password);
    QFETCH(QStringList, beside);
    QFETCH(QString, text);
    TBackupOutcome outcome;
    outcome.kind = TBackupOutcome::TKind::Done;
    outcome.day = kDay;
    outcome.copied = copied;
    outcome.password = password;
    outcome.beside = beside;
    QCOMPARE(BackupStatusText(outcome), text);
}

void TestBackup::failedFileIsReportedAndTriedAgain()
{
    // A save holding Causali.pro past the wait: that copy fails.
    TFileLock::setWaitLimit(std::chrono::milliseconds(50));
    TBackupOutcome failed;
    {
        const TFileLock saving(path("Causali.pro"), TLockKind::Exclusive);
        QVERIFY(saving.isLocked());
        failed = run(kDay);
    }
    QCOMPARE(int(failed.kind), int(TBackupOutcome::TKind::Failed));
    QCOMPARE(failed.failed, QStringList{"Causali.pro"});
    QCOMPARE(failed.copied, 3);
    QCOMPARE(BackupStatusText(failed),
             QStringLiteral("Attenzione: la copia di sicurezza non è riuscita."));

    // The next start of the day copies what is still missing, and only that,
    // under its own name: nothing was written there.
    const TBackupOutcome retried = run(kDay);
    QCOMPARE(int(retried.kind), int(TBackupOutcome::TKind::Done));
    QCOMPARE(retried.copied, 1);
    QVERIFY(retried.beside.isEmpty());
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
    QTest::addColumn<QString>("setUp");
    QTest::addColumn<QString>("status");
    QTest::newRow("done") << ""
                          << "Copia di sicurezza del 14/12/2026 eseguita: 3 archivi e la password copiati.";
    QTest::newRow("failed") << "folder blocked" << "Attenzione: la copia di sicurezza non è riuscita.";
    QTest::newRow("clock set back")
        << "next day done"
        << "Copia di sicurezza del 14/12/2026 eseguita: 1 archivio copiato, accanto a una copia "
           "già presente: 2026.eur (2).";
}

// The program starts as usual; the launcher's status line tells, without a
// box. News that comes while another screen is open changes the line's text
// and moves nothing on the launcher.
void TestBackup::launcherTellsHowItWent()
{
    QFETCH(QString, setUp);
    QFETCH(QString, status);
    if (setUp == "folder blocked")
        write("Backup", "not a folder");
    if (setUp == "next day done") {
        QCOMPARE(run(kDay).copied, 4);
        write("2026.eur", "second");
        QCOMPARE(run(kDay.addDays(1)).copied, 1);
        write("2026.eur", "third");
        m_services->clock = QDateTime(kDay, QTime(10, 30));
    }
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
