// Second copy of the program for the backup tests: runs the day's backup
// from a process of its own.
//
//   backuphelper FOLDER AAAA-MM-GG   prints "ready"; after a line on stdin
//                                     runs the backup of that day in FOLDER
//                                     and prints its kind and files copied
//
// Exit status 1 and a line on stderr on wrong arguments.

#include "storage/backup.h"

#include <QDate>
#include <QFile>
#include <cstdio>

int main(int argc, char* argv[])
{
    const QDate day = argc == 3 ? QDate::fromString(QString::fromLatin1(argv[2]), Qt::ISODate)
                                : QDate();
    if (!day.isValid()) {
        std::fprintf(stderr, "usage: backuphelper FOLDER AAAA-MM-GG\n");
        return 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    char line[64];
    if (!std::fgets(line, sizeof line, stdin))
        return 1;
    const TBackupOutcome outcome = RunDailyBackup(QFile::decodeName(argv[1]), day);
    std::printf("%d %d\n", int(outcome.kind), outcome.copied);
    return 0;
}
