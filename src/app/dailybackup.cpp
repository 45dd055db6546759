/*
 * Turns a backup outcome into the launcher's status line and runs the daily backup on a worker
 * thread. start reads the installation folder and today's date on the calling thread. The worker
 * runs RunDailyBackup with a pointer to the stop flag, and the resulting text is posted back to
 * this object's thread through finished. The destructor raises the stop flag and waits for the
 * thread before freeing it.
 */
#include "app/dailybackup.h"

#include "storage/environment.h"
#include "storage/textutils.h"

#include <QThread>

QString BackupStatusText(const TBackupOutcome& outcome)
{
    switch (outcome.kind) {
    case TBackupOutcome::TKind::AlreadyDone:
        return QString();
    case TBackupOutcome::TKind::Failed:
        return QStringLiteral("Attenzione: la copia di sicurezza non è riuscita.");
    case TBackupOutcome::TKind::InProgress:
        return QStringLiteral("Copia di sicurezza del ") + DateText(outcome.day) +
               QStringLiteral(" già in corso.");
    case TBackupOutcome::TKind::Done:
        break;
    }
    const QString head =
        QStringLiteral("Copia di sicurezza del ") + DateText(outcome.day) + QStringLiteral(" eseguita: ");
    // The password file is not an archive: it is named apart.
    const int archives = outcome.copied - (outcome.password ? 1 : 0);
    // For example, copied 3 with the password gives 2 archives and "2 archivi e la password
    // copiati". Copied 1 with the password gives 0 archives and only the password wording.
    if (outcome.copied == 0)
        return head + QStringLiteral("nessun archivio modificato.");
    QString text;
    if (archives == 0) {
        text = QStringLiteral("la password copiata");
    } else {
        text = archives == 1 ? QStringLiteral("1 archivio")
                             : QString::number(archives) + QStringLiteral(" archivi");
        if (outcome.password)
            text += QStringLiteral(" e la password copiati");
        else
            text += archives == 1 ? QStringLiteral(" copiato") : QStringLiteral(" copiati");
    }
    // Copies that went beside earlier ones are named, so they can be found.
    if (outcome.beside.size() == 1)
        text += QStringLiteral(", accanto a una copia già presente: ") + outcome.beside.first();
    else if (!outcome.beside.isEmpty())
        text += QStringLiteral(", accanto a copie già presenti: ") +
                outcome.beside.join(QStringLiteral(", "));
    return head + text + QLatin1Char('.');
}

TDailyBackup::TDailyBackup(QObject* parent) : QObject(parent) {}

TDailyBackup::~TDailyBackup()
{
    if (m_thread) {
        m_stop = true;
        m_thread->wait();
        delete m_thread;
    }
}

void TDailyBackup::start()
{
    // A second call while the thread object exists, running or finished, does nothing, so each
    // object runs the backup at most once.
    if (m_thread)
        return;
    // The seam is read here, on the interface thread; the copy gets plain values.
    const QString folder = TEnvironment::instance().installDir();
    const QDate today = Today();
    m_thread = QThread::create([this, folder, today] {
        const QString text = BackupStatusText(RunDailyBackup(folder, today, &m_stop));
        // The emission is queued to this object's thread, so receivers of finished run there and
        // not on the worker.
        QMetaObject::invokeMethod(this, [this, text] { emit finished(text); },
                                  Qt::QueuedConnection);
    });
    m_thread->start(QThread::LowPriority);
}

bool TDailyBackup::isRunning() const
{
    return m_thread && m_thread->isRunning();
}
