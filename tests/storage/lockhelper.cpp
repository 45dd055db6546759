// Second copy of the program for the lock tests: touches an archive from a
// process of its own.
//
//   lockhelper append PATH WRITER COUNT   prints "ready"; after a line on stdin
//                                         appends COUNT records of WRITER, each
//                                         in an action of its own (open, append,
//                                         close)
//   lockhelper rewrite PATH MILLIS        rewrites record kRewritten with versions A and B
//                                         in turn for MILLIS; prints the count
//   lockhelper hold PATH shared|exclusive locks PATH, prints "locked", keeps the
//                                         lock until stdin ends
//   lockhelper replace PATH MILLIS        locks PATH, prints "locked"; after a
//                                         line on stdin waits MILLIS, renames a
//                                         new file over PATH, then exits
//   lockhelper try PATH MILLIS            exit 0 when PATH can be locked
//                                         exclusively within MILLIS, 2 when it
//                                         is busy, 1 on any other failure
//
// Exit status 1 and a line on stderr on failure.

#include "storage/filelock.h"
#include "storage/recordfile.h"
#include "lockfixture.h"

#include <QElapsedTimer>
#include <QFile>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

namespace {

void waitForLine()
{
    char line[64];
    std::fgets(line, sizeof line, stdin);
}

void waitForEnd()
{
    char line[64];
    while (std::fgets(line, sizeof line, stdin)) {
    }
}

void say(const char* text)
{
    std::printf("%s\n", text);
    std::fflush(stdout);
}

int append(const QString& path, int writer, int count)
{
    say("ready");
    waitForLine();
    for (int i = 1; i <= count; ++i) {
        TRecordFile file(path, kMovementLayout.size());
        file.open();
        file.append(WriterRecord(writer, i));
        file.close();
    }
    return 0;
}

int rewrite(const QString& path, int millis)
{
    const TRecord a = VersionRecord('A');
    const TRecord b = VersionRecord('B');
    TRecordFile file(path, kMovementLayout.size());
    file.open();
    QElapsedTimer timer;
    timer.start();
    long rewrites = 0;
    while (timer.elapsed() < millis) {
        file.write(kRewritten, rewrites % 2 == 0 ? b : a);
        ++rewrites;
    }
    file.write(kRewritten, a);
    file.close();
    std::printf("%ld\n", rewrites);
    return 0;
}

int hold(const QString& path, TLockKind kind)
{
    const TFileLock lock(path, kind);
    if (!lock.isLocked()) {
        std::fprintf(stderr, "%s\n", qPrintable(lock.errorString()));
        return 1;
    }
    say("locked");
    waitForEnd();
    return 0;
}

int replace(const QString& path, int millis)
{
    const TFileLock lock(path, TLockKind::Exclusive);
    if (!lock.isLocked())
        return 1;
    say("locked");
    waitForLine();
    std::this_thread::sleep_for(std::chrono::milliseconds(millis));
    const QString temp = path + QStringLiteral(".new");
    QFile file(temp);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write("new\n") != 4)
        return 1;
    file.close();
    if (std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(path).constData()) != 0)
        return 1;
    // Keep the old file locked a moment after the rename, as a real writer
    // does until it returns.
    std::this_thread::sleep_for(std::chrono::milliseconds(millis));
    return 0;
}

int tryLock(const QString& path, int millis)
{
    TFileLock::setWaitLimit(std::chrono::milliseconds(millis));
    const TFileLock lock(path, TLockKind::Exclusive);
    if (lock.isLocked())
        return 0;
    return lock.timedOut() ? 2 : 1;
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: lockhelper MODE PATH ARG...\n");
        return 1;
    }
    const char* mode = argv[1];
    const QString path = QFile::decodeName(argv[2]);
    try {
        if (std::strcmp(mode, "append") == 0 && argc == 5)
            return append(path, std::atoi(argv[3]), std::atoi(argv[4]));
        if (std::strcmp(mode, "rewrite") == 0)
            return rewrite(path, std::atoi(argv[3]));
        if (std::strcmp(mode, "hold") == 0)
            return hold(path, std::strcmp(argv[3], "shared") == 0 ? TLockKind::Shared
                                                                  : TLockKind::Exclusive);
        if (std::strcmp(mode, "replace") == 0)
            return replace(path, std::atoi(argv[3]));
        if (std::strcmp(mode, "try") == 0)
            return tryLock(path, std::atoi(argv[3]));
    } catch (const EArchiveError& error) {
        std::fprintf(stderr, "archive failure: %s\n", qPrintable(error.detail()));
        return 1;
    }
    std::fprintf(stderr, "unknown mode %s\n", mode);
    return 1;
}
