#pragma once

// Records built alike by the lock tests and by their helper process, so a
// test can tell byte for byte who wrote what.

#include "storage/layouts.h"

// The i-th movement appended by writer w: every text field full, so two
// records differ almost everywhere.
inline TRecord WriterRecord(int writer, int i)
{
    TRecord record(kMovementLayout);
    const QString tag = QStringLiteral("w%1 n%2 ").arg(writer).arg(i);
    for (int f = 0; f < kMovementLayout.fieldCount(); ++f)
        record.set(f, tag.repeated(kMovementLayout.width(f) / tag.size() + 1));
    return record;
}

// The record the rewriting helper rewrites. The second one lies across a
// page boundary of the file, where a reader could meet half a record.
constexpr int kRewritten = 2;

// One of the two versions the rewriting helper puts into that record in turn.
inline TRecord VersionRecord(char version)
{
    TRecord record(kMovementLayout);
    for (int f = 0; f < kMovementLayout.fieldCount(); ++f)
        record.set(f, QString(kMovementLayout.width(f), QLatin1Char(version)));
    return record;
}

#ifdef LOCK_HELPER
#include <QProcess>
#include <QtTest>
#include <memory>

// Starts the helper process (a second copy of the program) with args.
inline std::unique_ptr<QProcess> StartHelper(const QStringList& args)
{
    auto process = std::make_unique<QProcess>();
    process->setProcessChannelMode(QProcess::SeparateChannels);
    process->start(QStringLiteral(LOCK_HELPER), args);
    if (!process->waitForStarted(10000))
        qWarning("lock helper did not start: %s", qPrintable(process->errorString()));
    return process;
}

// A helper holding a lock on path until it is destroyed; null when it could
// not take it.
struct THolder {
    std::unique_ptr<QProcess> process;
    ~THolder()
    {
        if (process) {
            process->closeWriteChannel();
            process->waitForFinished(10000);
        }
    }
};

inline std::unique_ptr<THolder> HoldLock(const QString& path, const char* kind)
{
    auto holder = std::make_unique<THolder>();
    holder->process = StartHelper({QStringLiteral("hold"), path, QString::fromLatin1(kind)});
    while (!holder->process->canReadLine()) {
        if (!holder->process->waitForReadyRead(10000))
            return nullptr;
    }
    if (holder->process->readLine().trimmed() != "locked")
        return nullptr;
    return holder;
}

// Exit status of a helper that tries to lock path exclusively within millis:
// 0 locked, 2 busy.
inline int TryLockElsewhere(const QString& path, int millis)
{
    auto process = StartHelper({QStringLiteral("try"), path, QString::number(millis)});
    process->waitForFinished(30000);
    return process->exitCode();
}
#endif
