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
    case TBackupOutcome::TKind::Done:
        break;
    }
    const QString head =
        QStringLiteral("Copia di sicurezza del ") + DateText(outcome.day) + QStringLiteral(" eseguita: ");
    // The password file is not an archive: it is named apart.
    const int archives = outcome.copied - (outcome.password ? 1 : 0);
    if (outcome.copied == 0)
        return head + QStringLiteral("nessun archivio modificato.");
    if (archives == 0)
        return head + QStringLiteral("la password copiata.");
    const QString count = archives == 1 ? QStringLiteral("1 archivio")
                                        : QString::number(archives) + QStringLiteral(" archivi");
    if (outcome.password)
        return head + count + QStringLiteral(" e la password copiati.");
    return head + count + (archives == 1 ? QStringLiteral(" copiato.") : QStringLiteral(" copiati."));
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
    if (m_thread)
        return;
    // The seam is read here, on the interface thread; the copy gets plain values.
    const QString folder = TEnvironment::instance().installDir();
    const QDate today = Today();
    m_thread = QThread::create([this, folder, today] {
        const QString text = BackupStatusText(RunDailyBackup(folder, today, &m_stop));
        QMetaObject::invokeMethod(this, [this, text] { emit finished(text); },
                                  Qt::QueuedConnection);
    });
    m_thread->start(QThread::LowPriority);
}

bool TDailyBackup::isRunning() const
{
    return m_thread && m_thread->isRunning();
}
