#pragma once

// The daily copy of the archives. At the first start of a day every archive
// (the year archives *.eur, Anagrafica.pro, Causali.pro) and the password
// file unins000.dll that changed since its last copy is copied into
// Backup/AAAA-MM-GG inside the installation folder; the seven most recent
// day folders that hold copies are kept (a day that copies nothing removes
// none), and older ones lose the files the backup wrote there (a folder goes
// only once nothing else is left in it).
//
// A small list in Backup/ (kBackupListName) remembers, for each file, the
// size and modification time it had when copied and where that copy is: a
// file that still matches, and whose copy is still kept, is not copied
// again. A file whose only copy sits in a folder about to go is copied
// again, so every file keeps a copy. The list also names every file the
// backup wrote into each day folder, written before the copies begin, and
// ends with a line counting the others, so a list cut short shows. A list
// missing or damaged is made again from the day folders: the files there
// named like a copy are taken as the backup's own.
//
// Nothing is ever written over: a name already taken in the day folder (an
// earlier copy, on a clock set back, or a file or link of the user's) makes
// the copy go beside it as "name (2)", "name (3)"... Only plain files the
// list names are removed, never a link. Day folders dated after today (a
// clock once set forward) are neither counted among the seven, nor taken as
// holding a file's latest copy, nor removed.
//
// A day folder that is a link is never written into nor emptied, and copies
// and the list are opened without following links; a list that is a link
// stops the backup. Each copy goes to a temporary file renamed into place
// only when complete, and is read block by block under the archive's shared
// lock; should a save change the file while it is being copied, the copy
// starts over. A file that cannot be copied is left out and the others go
// on; the day counts as done only when every file was copied, so the next
// start tries again. One backup runs at a time, under the lock of a file of
// its own in Backup/ (kBackupLockName), also between two copies of the
// program sharing the folder.

#include <QDate>
#include <QString>
#include <QStringList>
#include <atomic>

extern const char* const kBackupFolderName;  // "Backup"
extern const char* const kBackupListName;    // "Copie.txt", inside Backup/
extern const char* const kBackupLockName;    // "Copie.lock", inside Backup/
constexpr int kBackupDaysKept = 7;

struct TBackupOutcome {
    enum class TKind {
        AlreadyDone,  // today's copy was made at an earlier start
        Done,
        Failed,       // some file (or the folder) could not be copied
        InProgress    // another start holds the backup's lock
    };
    TKind kind = TKind::AlreadyDone;
    QDate day;
    int copied = 0;      // files copied, the password file included
    bool password = false;  // the password file was among them
    QStringList failed;  // names of the files that could not be copied
    QStringList beside;  // copies written beside an earlier one, by the names they got
};

// The files a backup looks at in folder, by name, sorted.
QStringList BackupFiles(const QString& folder);

// Makes the backup of day today in folder (the installation folder). Blocks
// until done; stop, when set, ends it early as a failure. A backup already
// running elsewhere is waited for as long as any file lock
// (TFileLock::waitLimit()), then left to finish: the outcome is InProgress.
TBackupOutcome RunDailyBackup(const QString& folder, const QDate& today,
                              const std::atomic<bool>* stop = nullptr);
