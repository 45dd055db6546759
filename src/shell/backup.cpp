#include "shell/backup.h"

#include "core/filelock.h"
#include "core/services.h"
#include "core/textutils.h"
#include "shell/passwordstore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <QSet>
#include <QThread>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <optional>
#include <vector>

const char* const kBackupFolderName = "Backup";
const char* const kBackupListName = "Copie.txt";

namespace {

const QString kDayFormat = QStringLiteral("yyyy-MM-dd");
// One block read under the shared lock: a save waits for this much at most.
constexpr qint64 kBlockBytes = 1 << 20;
// A file saved to again and again while being copied is given up for today.
constexpr int kAttempts = 3;

// What tells that a file changed: its size and modification time, in
// nanoseconds since 1970 as fine as the file system keeps it.
struct TStamp {
    qint64 size = -1;
    qint64 time = 0;
    bool operator==(const TStamp&) const = default;
};

std::optional<TStamp> stampOf(const QString& path)
{
    const std::filesystem::path p(QFile::encodeName(path).toStdString());
    std::error_code error;
    const auto size = std::filesystem::file_size(p, error);
    if (error)
        return std::nullopt;
    const auto time = std::filesystem::last_write_time(p, error);
    if (error)
        return std::nullopt;
    const auto since = std::chrono::file_clock::to_sys(time).time_since_epoch();
    return TStamp{qint64(size),
                  qint64(std::chrono::duration_cast<std::chrono::nanoseconds>(since).count())};
}

struct TCopyEntry {
    TStamp stamp;
    QString day;  // the day folder holding the file's last copy
};

// The list kept in Backup/: the last day fully copied and each file's last copy.
struct TCopyList {
    QDate lastDay;
    QHash<QString, TCopyEntry> files;
};

TCopyList readList(const QString& path)
{
    TCopyList list;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return list;
    while (!file.atEnd()) {
        const QStringList parts =
            QString::fromUtf8(file.readLine()).trimmed().split(QLatin1Char('\t'));
        if (parts.size() == 2 && parts[0] == QLatin1String("giorno")) {
            list.lastDay = QDate::fromString(parts[1], kDayFormat);
        } else if (parts.size() == 5 && parts[0] == QLatin1String("file")) {
            bool sizeOk = false;
            bool timeOk = false;
            TCopyEntry entry{{parts[2].toLongLong(&sizeOk), parts[3].toLongLong(&timeOk)},
                             parts[4]};
            if (sizeOk && timeOk)
                list.files.insert(parts[1], entry);
        }
    }
    return list;
}

bool writeList(const QString& path, const TCopyList& list)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return false;
    QString text;
    if (list.lastDay.isValid())
        text += QStringLiteral("giorno\t") + list.lastDay.toString(kDayFormat) + u'\n';
    QStringList names = list.files.keys();
    names.sort();
    for (const QString& name : names) {
        const TCopyEntry& e = list.files.value(name);
        text += QStringLiteral("file\t%1\t%2\t%3\t%4\n")
                    .arg(name)
                    .arg(e.stamp.size)
                    .arg(e.stamp.time)
                    .arg(e.day);
    }
    file.write(text.toUtf8());
    return file.commit();
}

// The day folders under root, newest first; only folders named as a date,
// and never a link to a folder elsewhere.
QStringList dayFolders(const QString& root)
{
    QStringList days;
    for (const QString& name :
         QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks)) {
        if (name.size() == 10 && QDate::fromString(name, kDayFormat).isValid())
            days << name;
    }
    std::sort(days.begin(), days.end(), std::greater<>());
    return days;
}

// The files copied besides the year archives.
const QStringList& fixedFiles()
{
    static const QStringList names{QStringLiteral("Anagrafica.pro"), QStringLiteral("Causali.pro"),
                                   kPasswordFileName};
    return names;
}

// A name the backup gives the files it writes into a day folder: an
// archive's, or the temporary one of a copy that never ended.
bool isCopyName(const QString& name)
{
    const auto isArchive = [](const QString& file) {
        return file.endsWith(QLatin1String(".eur"), Qt::CaseInsensitive)
               || fixedFiles().contains(file, Qt::CaseInsensitive);
    };
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return isArchive(name) || (dot > 0 && name.size() - dot == 7 && isArchive(name.left(dot)));
}

// Removes a day folder of older copies: the backup's own files in it, then
// the folder when nothing else is left. What the user put there stays.
void removeDayFolder(const QString& path)
{
    QDir day(path);
    for (const QFileInfo& entry :
         day.entryInfoList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        if (isCopyName(entry.fileName()))
            day.remove(entry.fileName());
    }
    QDir(path).rmdir(path);
}

enum class TCopyResult { Copied, Changed, Failed };

// Copies source to target once. The copy is written beside the target and
// renamed onto it when complete; each block is read under the shared lock,
// and the last one also checks that the file is still the one the copy
// began with.
TCopyResult copyOnce(const QString& source, const QString& target, TStamp& stamp,
                     const std::atomic<bool>* stop)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return TCopyResult::Failed;
    {
        const TFileLock held(in, TLockKind::Shared);
        const std::optional<TStamp> now = stampOf(source);
        if (!held.isLocked() || !now)
            return TCopyResult::Failed;
        stamp = *now;
    }
    QSaveFile out(target);
    out.setDirectWriteFallback(false);
    if (!out.open(QIODevice::WriteOnly))
        return TCopyResult::Failed;
    std::vector<char> block(size_t(std::min(kBlockBytes, std::max<qint64>(stamp.size, 1))));
    qint64 offset = 0;
    for (;;) {
        if (stop && stop->load())
            return TCopyResult::Failed;
        const qint64 want = std::min<qint64>(qint64(block.size()), stamp.size - offset);
        {
            const TFileLock held(in, TLockKind::Shared);
            if (!held.isLocked() || !in.seek(offset))
                return TCopyResult::Failed;
            const qint64 got = want > 0 ? in.read(block.data(), want) : 0;
            if (got < 0)
                return TCopyResult::Failed;
            if (got != want || (offset + got == stamp.size && stampOf(source) != stamp))
                return TCopyResult::Changed;
        }
        if (want > 0 && out.write(block.data(), want) != want)
            return TCopyResult::Failed;
        offset += want;
        if (offset == stamp.size)
            break;
    }
    if (!out.commit())
        return TCopyResult::Failed;
    // The copy keeps the archive's own date, as a file copied back should.
    QFile copy(target);
    if (copy.open(QIODevice::ReadWrite))
        copy.setFileTime(QFileInfo(source).lastModified(), QFileDevice::FileModificationTime);
    return TCopyResult::Copied;
}

bool copyFile(const QString& source, const QString& target, TStamp& stamp,
              const std::atomic<bool>* stop)
{
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        const TCopyResult result = copyOnce(source, target, stamp, stop);
        if (result != TCopyResult::Changed)
            return result == TCopyResult::Copied;
    }
    return false;
}

} // namespace

QStringList BackupFiles(const QString& folder)
{
    const QDir dir(folder);
    QStringList names = dir.entryList({QStringLiteral("*.eur")}, QDir::Files);
    for (const QString& name : fixedFiles()) {
        if (QFileInfo(dir.filePath(name)).isFile())
            names << name;
    }
    names.sort();
    return names;
}

TBackupOutcome RunDailyBackup(const QString& folder, const QDate& today,
                              const std::atomic<bool>* stop)
{
    TBackupOutcome outcome;
    outcome.day = today;
    outcome.kind = TBackupOutcome::TKind::Failed;
    const QDir install(folder);
    const QString root = install.filePath(QLatin1String(kBackupFolderName));
    if (!QDir().mkpath(root))
        return outcome;
    const QString listPath = QDir(root).filePath(QLatin1String(kBackupListName));
    TCopyList list = readList(listPath);
    if (list.lastDay == today) {
        outcome.kind = TBackupOutcome::TKind::AlreadyDone;
        return outcome;
    }

    // Today's folder and the six most recent before it stay.
    const QString dayName = today.toString(kDayFormat);
    const QStringList days = dayFolders(root);
    QStringList kept{dayName};
    for (const QString& day : days) {
        if (kept.size() < kBackupDaysKept && day != dayName)
            kept << day;
    }

    const QStringList names = BackupFiles(folder);
    for (auto it = list.files.begin(); it != list.files.end();) {
        it = names.contains(it.key()) ? std::next(it) : list.files.erase(it);
    }
    const QString dayPath = QDir(root).filePath(dayName);
    for (const QString& name : names) {
        const QString source = install.filePath(name);
        const std::optional<TStamp> stamp = stampOf(source);
        const auto entry = list.files.constFind(name);
        if (stamp && entry != list.files.constEnd() && entry->stamp == *stamp &&
            kept.contains(entry->day) &&
            QFileInfo(QDir(root).filePath(entry->day + u'/' + name)).size() == stamp->size)
            continue;
        TStamp copied;
        if (QDir().mkpath(dayPath) &&
            copyFile(source, QDir(dayPath).filePath(name), copied, stop)) {
            list.files.insert(name, {copied, dayName});
            ++outcome.copied;
        } else {
            outcome.failed << name;
        }
    }

    // Older folders go, unless a file's only copy is still there (its new
    // copy failed).
    QSet<QString> held;
    for (const TCopyEntry& entry : std::as_const(list.files))
        held.insert(entry.day);
    for (const QString& day : days) {
        if (!kept.contains(day) && !held.contains(day))
            removeDayFolder(QDir(root).filePath(day));
    }
    QDir(root).rmdir(dayName);  // only when nothing was copied into it

    if (outcome.failed.isEmpty())
        list.lastDay = today;
    if (writeList(listPath, list) && outcome.failed.isEmpty())
        outcome.kind = TBackupOutcome::TKind::Done;
    return outcome;
}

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
    if (outcome.copied == 0)
        return head + QStringLiteral("nessun archivio modificato.");
    if (outcome.copied == 1)
        return head + QStringLiteral("1 archivio copiato.");
    return head + QString::number(outcome.copied) + QStringLiteral(" archivi copiati.");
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
    const QString folder = TServices::instance().installDir();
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
