#pragma once

// An advisory lock on a whole file, shared or exclusive, held from
// construction until destruction. Waiting is bounded: when the
// lock cannot be had within waitLimit(), the object is left unlocked and
// errorString() says why. Two copies of the program sharing one folder, also
// over a local network, use it to keep out of each other's way; it does not
// change a byte of the files it locks.
//
// Locks are fcntl record locks, which network file systems carry to the
// server (flock locks may stay local there). Where the system has them,
// open-file-description locks are used: they belong to the open file, not
// to the process, so closing some other descriptor of the same file inside
// the process (another TRecordFile of the same archive, a QFile reading it)
// does not drop them, as it would drop a classic per-process lock. The
// other side of that choice: two locks taken in one process on the same
// file do conflict, like locks of two processes.

#include <QString>
#include <chrono>

class QFileDevice;

enum class TLockKind { Shared, Exclusive };

class TFileLock {
public:
    enum TCreate { OpenExisting, CreateMissing };

    // Not locked.
    TFileLock() = default;
    // Locks an open descriptor, which must stay open while it is locked; an
    // exclusive lock needs it open for writing.
    TFileLock(int descriptor, TLockKind kind);
    TFileLock(QFileDevice& file, TLockKind kind);
    // Opens the file at path on a descriptor of its own and locks it. Should
    // the file be replaced (renamed over) while waiting, the new file is
    // locked instead. The lock does not depend on how the caller opens or
    // closes the file meanwhile.
    TFileLock(const QString& path, TLockKind kind, TCreate create = CreateMissing);
    ~TFileLock();

    TFileLock(TFileLock&& other) noexcept;
    TFileLock& operator=(TFileLock&& other) noexcept;
    TFileLock(const TFileLock&) = delete;
    TFileLock& operator=(const TFileLock&) = delete;

    bool isLocked() const { return m_locked; }
    // Why the lock was not taken; empty when it was.
    const QString& errorString() const { return m_error; }
    // True when the lock failed only because another holder kept it past the wait.
    bool timedOut() const { return m_timedOut; }

    // How long a lock is waited for before giving up; 5 seconds unless set.
    static std::chrono::milliseconds waitLimit();
    static void setWaitLimit(std::chrono::milliseconds limit);

private:
    bool acquire(int descriptor, TLockKind kind, std::chrono::steady_clock::time_point deadline);
    void release();

    int m_descriptor = -1;
    bool m_ownsDescriptor = false;
    bool m_locked = false;
    bool m_timedOut = false;
    QString m_error;
};
