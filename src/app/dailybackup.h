#pragma once

// When the daily copy runs: at start, on a thread of its own, and what the
// launcher says of it. The copy itself is storage's RunDailyBackup.

#include "storage/backup.h"

#include <QObject>
#include <QString>
#include <atomic>

class QThread;

// The line the launcher shows for an outcome; empty when there is nothing to say.
QString BackupStatusText(const TBackupOutcome& outcome);

// Runs RunDailyBackup on a thread of its own and reports the launcher's line.
class TDailyBackup : public QObject {
    Q_OBJECT
public:
    explicit TDailyBackup(QObject* parent = nullptr);
    // Stops a copy still running and waits for its thread.
    ~TDailyBackup() override;

    // Takes the day and the folder from the services and starts.
    void start();
    bool isRunning() const;

signals:
    // On the interface thread, once the backup ends; text may be empty.
    void finished(const QString& text);

private:
    QThread* m_thread = nullptr;
    std::atomic<bool> m_stop{false};
};
