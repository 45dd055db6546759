#include "storage/backup.h"

#include "storage/filelock.h"
#include "storage/textutils.h"
#include "storage/passwordstore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMap>
#include <QSaveFile>
#include <QSet>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <optional>
#include <utility>
#include <vector>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

// The list kept in Backup/: the last day fully copied, each file's last
// copy, and every file the backup wrote into each day folder (so that an
// old folder loses those and nothing else).
struct TCopyList {
    QDate lastDay;
    QHash<QString, TCopyEntry> files;
    QMap<QString, QSet<QString>> written;
};

bool isDayName(const QString& name)
{
    return name.size() == 10 && QDate::fromString(name, kDayFormat).isValid();
}

// A name read from the list stays inside its day folder.
bool isPlainName(const QString& name)
{
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && name != QLatin1String(".") &&
           name != QLatin1String("..");
}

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
            if (sizeOk && timeOk && isPlainName(parts[1]) && isDayName(parts[4]))
                list.files.insert(parts[1], entry);
        } else if (parts.size() == 3 && parts[0] == QLatin1String("copia")) {
            if (isDayName(parts[1]) && isPlainName(parts[2]))
                list.written[parts[1]].insert(parts[2]);
        }
    }
    // A last copy is one the backup wrote (lists made before "copia" lines).
    for (auto it = list.files.cbegin(); it != list.files.cend(); ++it)
        list.written[it->day].insert(it.key());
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
    for (auto it = list.written.cbegin(); it != list.written.cend(); ++it) {
        QStringList inDay = it->values();
        inDay.sort();
        for (const QString& name : inDay)
            text += QStringLiteral("copia\t%1\t%2\n").arg(it.key(), name);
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
        if (isDayName(name))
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

QByteArray encoded(const QString& name)
{
    return QFile::encodeName(name);
}

// The name a copy is written under until it is complete.
QString partialName(const QString& name)
{
    return QLatin1Char('.') + name + QStringLiteral(".incompleto");
}

// A descriptor closed on every way out.
class TDescriptor {
public:
    explicit TDescriptor(int fd = -1) : m_fd(fd) {}
    ~TDescriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    TDescriptor(const TDescriptor&) = delete;
    TDescriptor& operator=(const TDescriptor&) = delete;
    int get() const { return m_fd; }
    bool valid() const { return m_fd >= 0; }
    bool close()
    {
        const int fd = std::exchange(m_fd, -1);
        return fd < 0 || ::close(fd) == 0;
    }

private:
    int m_fd;
};

// A day folder inside root, opened without following a link: a link named
// as a day is never written into nor emptied.
int openDay(int rootFd, const QString& day)
{
    return ::openat(rootFd, encoded(day).constData(),
                    O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

// A plain file (not a link) of that name in the day folder, and its size.
std::optional<qint64> plainFileSize(int dayFd, const QString& name)
{
    struct stat info {};
    if (::fstatat(dayFd, encoded(name).constData(), &info, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISREG(info.st_mode))
        return std::nullopt;
    return qint64(info.st_size);
}

// True when the day folder still holds a file the backup wrote there.
bool holdsCopies(int rootFd, const QString& day, const QSet<QString>& written)
{
    const TDescriptor dayFd(openDay(rootFd, day));
    if (!dayFd.valid())
        return false;
    return std::any_of(written.cbegin(), written.cend(), [&](const QString& name) {
        return plainFileSize(dayFd.get(), name).has_value();
    });
}

// Removes a day folder of older copies: the files the backup wrote there,
// then the folder when nothing else is left. What the user put there stays,
// whatever its name. Returns the names still there.
QSet<QString> removeDayFolder(int rootFd, const QString& day, const QSet<QString>& written)
{
    QSet<QString> left;
    {
        const TDescriptor dayFd(openDay(rootFd, day));
        if (!dayFd.valid())
            return written;
        for (const QString& name : written) {
            ::unlinkat(dayFd.get(), encoded(partialName(name)).constData(), 0);
            if (::unlinkat(dayFd.get(), encoded(name).constData(), 0) != 0 && errno != ENOENT)
                left.insert(name);
        }
    }
    ::unlinkat(rootFd, encoded(day).constData(), AT_REMOVEDIR);  // only when empty
    return left;
}

bool writeAll(int fd, const char* data, qint64 size)
{
    while (size > 0) {
        const ssize_t done = ::write(fd, data, size_t(size));
        if (done < 0 && errno == EINTR)
            continue;
        if (done <= 0)
            return false;
        data += done;
        size -= done;
    }
    return true;
}

enum class TCopyResult { Copied, Changed, Failed };

// Copies source into the day folder once. The copy is written under a
// partial name, created afresh without following a link, and renamed onto
// its own name when complete, never over a link; each block is read under
// the shared lock, and the last one also checks that the file is still the
// one the copy began with.
TCopyResult copyOnce(const QString& source, int dayFd, const QString& name, TStamp& stamp,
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
    const QByteArray partial = encoded(partialName(name));
    ::unlinkat(dayFd, partial.constData(), 0);  // left by a copy that never ended
    TDescriptor out(::openat(dayFd, partial.constData(),
                             O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
    if (!out.valid())
        return TCopyResult::Failed;
    const auto result = [&] {
        std::vector<char> block(size_t(std::min(kBlockBytes, std::max<qint64>(stamp.size, 1))));
        qint64 offset = 0;
        while (offset < stamp.size) {
            if (stop && stop->load())
                return TCopyResult::Failed;
            const qint64 want = std::min<qint64>(qint64(block.size()), stamp.size - offset);
            {
                const TFileLock held(in, TLockKind::Shared);
                if (!held.isLocked() || !in.seek(offset))
                    return TCopyResult::Failed;
                const qint64 got = in.read(block.data(), want);
                if (got < 0)
                    return TCopyResult::Failed;
                if (got != want || (offset + got == stamp.size && stampOf(source) != stamp))
                    return TCopyResult::Changed;
            }
            if (!writeAll(out.get(), block.data(), want))
                return TCopyResult::Failed;
            offset += want;
        }
        if (stamp.size == 0 && stampOf(source) != stamp)
            return TCopyResult::Changed;
        // The copy keeps the archive's own date, as a file copied back should.
        const struct timespec times[2] = {
            {0, UTIME_OMIT},
            {time_t(stamp.time / 1000000000), long(stamp.time % 1000000000)}};
        if (::futimens(out.get(), times) != 0 || ::fsync(out.get()) != 0 || !out.close())
            return TCopyResult::Failed;
        // Whatever stands at the copy's name must be an earlier copy, not a
        // link or a folder.
        struct stat there {};
        const QByteArray target = encoded(name);
        if (::fstatat(dayFd, target.constData(), &there, AT_SYMLINK_NOFOLLOW) == 0 &&
            !S_ISREG(there.st_mode))
            return TCopyResult::Failed;
        if (::renameat(dayFd, partial.constData(), dayFd, target.constData()) != 0)
            return TCopyResult::Failed;
        return TCopyResult::Copied;
    }();
    if (result != TCopyResult::Copied)
        ::unlinkat(dayFd, partial.constData(), 0);
    return result;
}

bool copyFile(const QString& source, int dayFd, const QString& name, TStamp& stamp,
              const std::atomic<bool>* stop)
{
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        const TCopyResult result = copyOnce(source, dayFd, name, stamp, stop);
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
    const TDescriptor rootFd(
        ::open(encoded(root).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!rootFd.valid())
        return outcome;

    const QString dayName = today.toString(kDayFormat);
    // The day folders that hold copies, newest first: only these count
    // among the days kept, so an empty folder left by a copy that never
    // ended takes no place.
    const auto holding = [&] {
        QStringList days;
        for (const QString& day : dayFolders(root)) {
            if (holdsCopies(rootFd.get(), day, list.written.value(day)))
                days << day;
        }
        return days;
    };
    const auto keptOf = [&](const QStringList& held, bool copyingToday) {
        QStringList kept;
        if (copyingToday)
            kept << dayName;
        for (const QString& day : held) {
            if (kept.size() < kBackupDaysKept && !kept.contains(day))
                kept << day;
        }
        return kept;
    };

    const QStringList names = BackupFiles(folder);
    for (auto it = list.files.begin(); it != list.files.end();) {
        it = names.contains(it.key()) ? std::next(it) : list.files.erase(it);
    }
    // The files changed since their last copy, or whose copy is gone.
    QStringList toCopy;
    for (const QString& name : names) {
        const std::optional<TStamp> stamp = stampOf(install.filePath(name));
        const auto entry = list.files.constFind(name);
        bool current = stamp && entry != list.files.constEnd() && entry->stamp == *stamp;
        if (current) {
            const TDescriptor dayFd(openDay(rootFd.get(), entry->day));
            current = dayFd.valid() && plainFileSize(dayFd.get(), name) == stamp->size;
        }
        if (!current)
            toCopy << name;
    }
    // A file whose only copy is in a folder about to go is copied again;
    // a day that copies something takes the place of the oldest folder.
    const QStringList held = holding();
    QStringList kept = keptOf(held, !toCopy.isEmpty());
    for (bool again = true; again;) {
        const bool before = toCopy.isEmpty();
        for (const QString& name : names) {
            if (!toCopy.contains(name) && !kept.contains(list.files.value(name).day))
                toCopy << name;
        }
        again = before && !toCopy.isEmpty();
        if (again)
            kept = keptOf(held, true);
    }
    std::sort(toCopy.begin(), toCopy.end());

    if (!toCopy.isEmpty()) {
        // What is about to be written is listed first: a copy cut short
        // leaves nothing the list does not know of.
        for (const QString& name : toCopy)
            list.written[dayName].insert(name);
        const bool listed = writeList(listPath, list);
        // A folder already there is fine; one that cannot be made or opened
        // (a link) fails every copy below.
        ::mkdirat(rootFd.get(), encoded(dayName).constData(), 0777);
        const TDescriptor dayFd(listed ? openDay(rootFd.get(), dayName) : -1);
        for (const QString& name : toCopy) {
            TStamp copied;
            if (dayFd.valid() && copyFile(install.filePath(name), dayFd.get(), name, copied, stop)) {
                list.files.insert(name, {copied, dayName});
                ++outcome.copied;
                if (name == kPasswordFileName)
                    outcome.password = true;
            } else {
                outcome.failed << name;
            }
        }
    }

    // Older folders go, the seven most recent that hold copies stay, and so
    // does a folder with a file's last copy (its new copy failed).
    kept = keptOf(holding(), false);
    QSet<QString> latest;
    for (const TCopyEntry& entry : std::as_const(list.files))
        latest.insert(entry.day);
    const QStringList days = dayFolders(root);
    for (const QString& day : days) {
        if (kept.contains(day) || latest.contains(day))
            continue;
        const QSet<QString> left = removeDayFolder(rootFd.get(), day, list.written.value(day));
        if (left.isEmpty())
            list.written.remove(day);
        else
            list.written[day] = left;
    }
    // Folders gone meanwhile (or never made) keep no list.
    for (auto it = list.written.begin(); it != list.written.end();) {
        it = days.contains(it.key()) ? std::next(it) : list.written.erase(it);
    }

    if (outcome.failed.isEmpty())
        list.lastDay = today;
    if (writeList(listPath, list) && outcome.failed.isEmpty())
        outcome.kind = TBackupOutcome::TKind::Done;
    return outcome;
}
