// Two copies of the program on one archive: each of them a process of its own.

#include "filebytes.h"
#include "storage/filelock.h"
#include "storage/recordfile.h"
#include "lockfixture.h"

#include <QtTest>
#include <set>

using namespace std::chrono_literals;

// Each test gets a fresh temporary folder from init. Several tests start helper processes through
// StartHelper and talk to them over standard input and output, so the lock is contended between
// processes and not only between objects of this one.
class TestFileLock : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void concurrentAppendsLoseNothing();
    void scanSeesWholeRecordsWhileRewritten();
    void lockHeldElsewhere_data();
    void lockHeldElsewhere();
    void closingAnotherDescriptorKeepsTheLock_data();
    void closingAnotherDescriptorKeepsTheLock();
    void waiterFollowsAReplacedFile();

private:
    // Only usable between init and cleanup; outside them m_dir is null.
    QString path(const char* name) const { return m_dir->filePath(QString::fromLatin1(name)); }
    std::unique_ptr<QTemporaryDir> m_dir;
};

// Runs before every test: a new folder, and the wait limit put back to 5000 ms, since
// lockHeldElsewhere lowers it to 300 ms through the class-wide setter and the lower value would
// otherwise remain for the tests after it.
void TestFileLock::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    TFileLock::setWaitLimit(5000ms);
}

void TestFileLock::cleanup()
{
    // Deleting the QTemporaryDir removes the folder and every archive the test wrote in it.
    m_dir.reset();
}

void TestFileLock::concurrentAppendsLoseNothing()
{
    const QString archive = path("2024.eur");
    // Records per writer; the archive must end with 2 × 500 = 1000 records.
    const int each = 500;
    auto first = StartHelper({QStringLiteral("append"), archive, QStringLiteral("1"),
                              QString::number(each)});
    auto second = StartHelper({QStringLiteral("append"), archive, QStringLiteral("2"),
                               QString::number(each)});
    // Both are waiting for the word: start them together.
    for (QProcess* process : {first.get(), second.get()}) {
        // Each helper prints "ready" and then waits. Collecting both answers before sending "go"
        // means neither starts appending while the other is still starting up.
        QVERIFY(process->waitForReadyRead(30000));
        QCOMPARE(process->readLine().trimmed(), QByteArray("ready"));
    }
    for (QProcess* process : {first.get(), second.get()}) {
        process->write("go\n");
        QVERIFY(process->waitForBytesWritten(10000));
    }
    for (QProcess* process : {first.get(), second.get()}) {
        QVERIFY(process->waitForFinished(90000));
        // A helper's standard error becomes the failure message when it exits with a nonzero code.
        QVERIFY2(process->exitCode() == 0, process->readAllStandardError().constData());
    }

    const QByteArray bytes = FileBytes(archive);
    const int size = kMovementLayout.size();
    // Checked first: a lost or doubled append shows up as a wrong length before any record is
    // compared.
    QCOMPARE(bytes.size(), 2 * each * size);
    // Every record is one its writer built, each writer's in the order written.
    int next[3] = {0, 1, 1};
    // next is indexed by writer number, so slot 0 is unused. Each entry is the sequence number
    // expected next from that writer, starting at 1.
    for (int n = 0; n < 2 * each; ++n) {
        const QByteArray record = bytes.mid(qsizetype(n) * size, size);
        bool known = false;
        for (int writer : {1, 2}) {
            // Records of the two writers may interleave in any way, but a record must be exactly
            // the next one its writer built. The bound stops the search once all 500 of a writer's
            // records have been seen.
            if (next[writer] <= each && record == WriterRecord(writer, next[writer]).bytes()) {
                ++next[writer];
                known = true;
                break;
            }
        }
        QVERIFY2(known, qPrintable(QStringLiteral("record %1 is not the next of either writer").arg(n + 1)));
    }
    // Both counters at 501 means every record of each writer appeared once and in order.
    QCOMPARE(next[1], each + 1);
    QCOMPARE(next[2], each + 1);
}

void TestFileLock::scanSeesWholeRecordsWhileRewritten()
{
    // Enough records for the scan to read more than one block.
    const QString archive = path("2025.eur");
    const int total = 400;
    // Indexed by record number from 1, as the scan reports them; slot 0 stays empty.
    QList<QByteArray> expected(total + 1);
    QByteArray bytes;
    for (int n = 1; n <= total; ++n) {
        expected[n] = n == kRewritten ? VersionRecord('A').bytes() : WriterRecord(0, n).bytes();
        bytes += expected[n];
    }
    WriteBytes(archive, bytes);
    const QByteArray a = VersionRecord('A').bytes();
    const QByteArray b = VersionRecord('B').bytes();
    const int size = kMovementLayout.size();

    auto writer = StartHelper({QStringLiteral("rewrite"), archive, QStringLiteral("1500")});
    int scans = 0;
    int seenA = 0;
    int seenB = 0;
    int torn = 0;
    TRecord record(kMovementLayout);
    // A do-while, so at least one pass runs even if the helper is already done. Each pass opens
    // and closes the file again.
    do {
        TRecordFile file(archive, size);
        file.open();
        file.scan([&](int n, const char* data) {
            const QByteArray got(data, size);
            // The rewritten record must be one of the two versions. Anything else, there or at any
            // other record, counts as torn.
            if (n == kRewritten)
                got == a ? ++seenA : got == b ? ++seenB : ++torn;
            else if (got != expected[n])
                ++torn;
            return true;
        });
        // Single reads meet the writer far more often than whole scans.
        for (int i = 0; i < 200; ++i) {
            file.read(kRewritten, record);
            if (record.bytes() != a && record.bytes() != b)
                ++torn;
        }
        file.close();
        ++scans;
    } while (writer->state() != QProcess::NotRunning && !writer->waitForFinished(0));
    // The loop polls with waitForFinished(0), which does not block, so passes keep coming until
    // the helper exits.
    QCOMPARE(writer->state(), QProcess::NotRunning);
    QVERIFY2(writer->exitCode() == 0, writer->readAllStandardError().constData());
    // The helper reports on standard output how many rewrites it made.
    const int rewrites = writer->readAllStandardOutput().trimmed().toInt();

    QCOMPARE(torn, 0);
    // The two really ran side by side.
    QVERIFY2(rewrites > 100 && seenA > 0 && seenB > 0,
             qPrintable(QStringLiteral("%1 rewrites, %2 scans, A %3, B %4")
                            .arg(rewrites).arg(scans).arg(seenA).arg(seenB)));
    // Rewriting in place must leave the length at 400 records.
    QCOMPARE(QFileInfo(archive).size(), qint64(total) * size);
}

void TestFileLock::lockHeldElsewhere_data()
{
    QTest::addColumn<QByteArray>("held");
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("refused");

    // Eight rows: an exclusive holder refuses every action, and a shared holder refuses only write
    // and append.
    for (const char* action : {"read", "scan", "write", "append"}) {
        const bool reads = std::strcmp(action, "read") == 0 || std::strcmp(action, "scan") == 0;
        QTest::addRow("exclusive, %s", action) << QByteArray("exclusive") << QString::fromLatin1(action) << true;
        QTest::addRow("shared, %s", action) << QByteArray("shared") << QString::fromLatin1(action) << !reads;
    }
}

void TestFileLock::lockHeldElsewhere()
{
    QFETCH(QByteArray, held);
    QFETCH(QString, action);
    QFETCH(bool, refused);

    const QString archive = path("2026.eur");
    // Two records, so read(2) and write(1) address records that exist.
    const QByteArray before = WriterRecord(1, 1).bytes() + WriterRecord(1, 2).bytes();
    WriteBytes(archive, before);
    // holder stays in scope to the end, so the lock is held for the whole call below.
    const auto holder = HoldLock(archive, held.constData());
    QVERIFY(holder);
    TFileLock::setWaitLimit(300ms);

    TRecordFile file(archive, kMovementLayout.size());
    file.open();
    // Preloaded with a different record, so a read that succeeds must replace it with record 2,
    // which the last check compares. Writes are refused in every row, so only read and scan reach
    // the else branch.
    TRecord record = WriterRecord(2, 1);
    int visited = 0;
    QElapsedTimer timer;
    timer.start();
    bool failed = false;
    try {
        if (action == QLatin1String("read"))
            file.read(2, record);
        else if (action == QLatin1String("scan"))
            file.scan([&](int, const char*) { return ++visited > 0; });
        else if (action == QLatin1String("write"))
            file.write(1, record);
        else
            file.append(record);
    } catch (const EArchiveError&) {
        failed = true;
    }
    const qint64 waited = timer.elapsed();
    file.close();

    QCOMPARE(failed, refused);
    if (refused) {
        // At least 250 ms shows the call waited close to the 300 ms limit rather than failing at
        // once. Under 4000 ms shows the lowered limit was used and not the 5000 ms from init.
        QVERIFY2(waited >= 250 && waited < 4000, qPrintable(QString::number(waited)));
        QCOMPARE(visited, 0);
        // A refused write or append must leave the archive as it was.
        QCOMPARE(FileBytes(archive), before);
    } else {
        if (action == QLatin1String("scan"))
            QCOMPARE(visited, 2);
        else
            QCOMPARE(record.bytes(), WriterRecord(1, 2).bytes());
    }
}

void TestFileLock::closingAnotherDescriptorKeepsTheLock_data()
{
    QTest::addColumn<bool>("byPath");
    QTest::newRow("lock on a path") << true;
    QTest::newRow("lock on an open file") << false;
}

void TestFileLock::closingAnotherDescriptorKeepsTheLock()
{
    // A per-process lock would be dropped by the first close below.
    QFETCH(bool, byPath);
    const QString archive = path("2027.eur");
    WriteBytes(archive, WriterRecord(1, 1).bytes());
    QFile own(archive);
    QVERIFY(own.open(QIODevice::ReadWrite));
    // lock lives to the end of the test, so TryLockElsewhere below runs while it is still held.
    const TFileLock lock = byPath ? TFileLock(archive, TLockKind::Exclusive)
                                  : TFileLock(own, TLockKind::Exclusive);
    QVERIFY(lock.isLocked());

    {
        // Another TRecordFile and a plain QFile open and close the archive in this process; the
        // test expects both to read it while the exclusive lock is held here.
        TRecordFile other(archive, kMovementLayout.size());
        other.open();
        QCOMPARE(other.count(), 1);
        other.close();
        QFile reader(archive);
        QVERIFY(reader.open(QIODevice::ReadOnly));
        QCOMPARE(reader.readAll(), WriterRecord(1, 1).bytes());
    }
    // After those closes the result must still be 2, the same value waiterFollowsAReplacedFile
    // expects once its lock is taken.
    QCOMPARE(TryLockElsewhere(archive, 100), 2);
}

void TestFileLock::waiterFollowsAReplacedFile()
{
    // A file that is replaced by renaming a new one over it, as the password
    // file is: whoever waited on the old file must end up locking the new one.
    const QString target = path("unins000.dll");
    WriteBytes(target, "old\n");
    auto writer = StartHelper({QStringLiteral("replace"), target, QStringLiteral("200")});
    // The helper prints "locked" once it holds the target. Only then is "go" sent, so the
    // constructor below has to wait for it.
    QVERIFY(writer->waitForReadyRead(10000));
    QCOMPARE(writer->readLine().trimmed(), QByteArray("locked"));
    writer->write("go\n");
    writer->waitForBytesWritten(1000);

    // Must succeed within the 5000 ms wait limit set in init, while the helper replaces the file
    // under it.
    const TFileLock lock(target, TLockKind::Exclusive, TFileLock::OpenExisting);
    QVERIFY2(lock.isLocked(), qPrintable(lock.errorString()));
    QVERIFY(writer->waitForFinished(10000));
    QCOMPARE(writer->exitCode(), 0);
    // The content shows the file now on disk is the one the helper wrote, and the next check shows
    // that this file, not the old one, is the locked one.
    QCOMPARE(FileBytes(target), QByteArray("new\n"));
    QCOMPARE(TryLockElsewhere(target, 100), 2);
}

QTEST_GUILESS_MAIN(TestFileLock)
#include "test_filelock.moc"
