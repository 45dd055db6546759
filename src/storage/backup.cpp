#include "storage/backup.h"

#include "storage/filelock.h"
#include "storage/textutils.h"
#include "storage/passwordstore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>
#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

const char* const kBackupFolderName = "Backup";
const char* const kBackupListName = "Copie.txt";
const char* const kBackupLockName = "Copie.lock";

namespace {

const QString kDayFormat = QStringLiteral("yyyy-MM-dd");
// One block read under the shared lock: a save waits for this much at most.
constexpr qint64 kBlockBytes = 1 << 20;
// A file saved to again and again while being copied is given up for today.
constexpr int kAttempts = 3;
// The list holds a few lines a file and a day: one this large is not ours.
constexpr qint64 kListLimit = 16 << 20;
// The list's first line; its last one counts the lines before it.
const QString kListVersion = QStringLiteral("versione\t2");
// How far "name (n)" goes beside earlier copies in one day folder.
constexpr int kBesideLimit = 999;

QByteArray encoded(const QString& name)
{
    return QFile::encodeName(name);
}

// What tells that a file changed: its size and modification time, in
// nanoseconds since 1970 as fine as the file system keeps it.
struct TStamp {
    qint64 size = -1;
    qint64 time = 0;
    bool operator==(const TStamp&) const = default;
};

TStamp stampOf(const struct stat& info)
{
    return {qint64(info.st_size),
            qint64(info.st_mtim.tv_sec) * 1000000000 + qint64(info.st_mtim.tv_nsec)};
}

std::optional<TStamp> stampOf(const QString& path)
{
    struct stat info {};
    if (::stat(encoded(path).constData(), &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    return stampOf(info);
}

// A plain file (not a link) of that name in the folder.
std::optional<struct stat> plainFile(int dirFd, const QString& name)
{
    struct stat info {};
    if (::fstatat(dirFd, encoded(name).constData(), &info, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISREG(info.st_mode))
        return std::nullopt;
    return info;
}

// True when anything at all stands at that name, a dangling link included.
bool taken(int dirFd, const QString& name)
{
    struct stat info {};
    return ::fstatat(dirFd, encoded(name).constData(), &info, AT_SYMLINK_NOFOLLOW) == 0 ||
           errno != ENOENT;
}

// Removes a file of the backup's own: only a plain file, never a link nor
// a folder someone put at its name. False when a plain file stays there.
bool removeCopy(int dirFd, const QString& name)
{
    if (!plainFile(dirFd, name))
        return true;
    return ::unlinkat(dirFd, encoded(name).constData(), 0) == 0 || errno == ENOENT;
}

struct TCopyEntry {
    TStamp stamp;
    QString day;   // the day folder holding the file's last copy
    QString copy;  // its name there: the file's own, or "name (n)"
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

QDate dayOf(const QString& name)
{
    return QDate::fromString(name, kDayFormat);
}

// A name that stays inside its day folder and fits on a line of the list.
bool isPlainName(const QString& name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\t')) &&
           !name.contains(QLatin1Char('\n')) && !name.contains(QLatin1Char('\r'));
}

// The files copied besides the year archives.
const QStringList& fixedFiles()
{
    static const QStringList names{QStringLiteral("Anagrafica.pro"), QStringLiteral("Causali.pro"),
                                   kPasswordFileName};
    return names;
}

// A name BackupFiles could give.
bool isBackedUpName(const QString& name)
{
    return fixedFiles().contains(name) ||
           (name.size() > 4 && !name.startsWith(QLatin1Char('.')) &&
            name.endsWith(QLatin1String(".eur"), Qt::CaseInsensitive));
}

// The name of the n-th copy of a file in one day folder.
QString copyName(const QString& name, int n)
{
    return n < 2 ? name : QStringLiteral("%1 (%2)").arg(name).arg(n);
}

// The file a copy's name is of, and its number (1 for the file's own name);
// an empty name when no copy is named so.
std::pair<QString, int> copiedFile(const QString& copy)
{
    static const QRegularExpression beside(QStringLiteral("^(.+) \\(([1-9][0-9]{0,3})\\)$"));
    const QRegularExpressionMatch match = beside.match(copy);
    const QString name = match.hasMatch() ? match.captured(1) : copy;
    const int n = match.hasMatch() ? match.captured(2).toInt() : 1;
    if (n < 2 && match.hasMatch())
        return {};
    if (!isBackedUpName(name))
        return {};
    return {name, n};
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
    int release() { return std::exchange(m_fd, -1); }
    bool close()
    {
        const int fd = std::exchange(m_fd, -1);
        return fd < 0 || ::close(fd) == 0;
    }

private:
    int m_fd;
};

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

// Renames from onto to inside one folder, never replacing what stands at
// to: false with errno EEXIST when the name is taken.
bool renameNoReplace(int dirFd, const QByteArray& from, const QByteArray& to)
{
#ifdef RENAME_NOREPLACE
    if (::renameat2(dirFd, from.constData(), dirFd, to.constData(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP)
        return false;
#endif
    // A hard link is never made over a name either.
    if (::linkat(dirFd, from.constData(), dirFd, to.constData(), 0) == 0) {
        ::unlinkat(dirFd, from.constData(), 0);
        return true;
    }
    if (errno != EPERM && errno != ENOTSUP && errno != EOPNOTSUPP)
        return false;
    // A file system with neither (FAT): the name is checked first, and only
    // another backup could race for it, which the backup's lock keeps out.
    struct stat there {};
    if (::fstatat(dirFd, to.constData(), &there, AT_SYMLINK_NOFOLLOW) == 0 || errno != ENOENT) {
        errno = EEXIST;
        return false;
    }
    return ::renameat(dirFd, from.constData(), dirFd, to.constData()) == 0;
}

enum class TListState {
    Read,
    Missing,
    Damaged,  // a line unreadable, or the list cut short
    Refused   // a link, or not a plain file: never read nor written through
};

TListState readList(int rootFd, TCopyList& list)
{
    TDescriptor fd(::openat(rootFd, kBackupListName,
                            O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!fd.valid())
        return errno == ENOENT ? TListState::Missing : TListState::Refused;
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode))
        return TListState::Refused;
    if (info.st_size > kListLimit)
        return TListState::Damaged;
    QFile file;
    if (!file.open(fd.get(), QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
        return TListState::Refused;
    fd.release();

    bool damaged = false;
    bool counted = false;  // a list that ends with the count of its lines
    bool ended = false;
    int lines = 0;
    while (!file.atEnd()) {
        const QByteArray raw = file.readLine();
        if (ended || !raw.endsWith('\n')) {
            damaged = true;
            break;
        }
        QStringDecoder utf8(QStringDecoder::Utf8);
        const QString line = utf8(raw.chopped(1));
        const QStringList parts = line.split(QLatin1Char('\t'));
        const QString& kind = parts[0];
        bool ok = !utf8.hasError();
        if (ok && lines == 0 && line == kListVersion) {
            counted = true;
        } else if (ok && counted && kind == QLatin1String("fine") && parts.size() == 2) {
            ended = true;
            ok = parts[1] == QString::number(lines);
        } else if (ok && kind == QLatin1String("giorno") && parts.size() == 2) {
            list.lastDay = QDate::fromString(parts[1], kDayFormat);
            ok = list.lastDay.isValid();
        } else if (ok && kind == QLatin1String("file") && (parts.size() == 5 || parts.size() == 6)) {
            bool sizeOk = false;
            bool timeOk = false;
            // Lists made before copies could go beside name none.
            const QString copy = parts.size() == 6 ? parts[5] : parts[1];
            TCopyEntry entry{{parts[2].toLongLong(&sizeOk), parts[3].toLongLong(&timeOk)},
                             parts[4], copy};
            ok = sizeOk && timeOk && isPlainName(parts[1]) && isDayName(parts[4]) &&
                 isPlainName(copy) && copiedFile(copy).first == parts[1];
            if (ok)
                list.files.insert(parts[1], entry);
        } else if (ok && kind == QLatin1String("copia") && parts.size() == 3) {
            ok = isDayName(parts[1]) && isPlainName(parts[2]);
            if (ok)
                list.written[parts[1]].insert(parts[2]);
        } else {
            ok = false;
        }
        damaged = damaged || !ok;
        ++lines;
    }
    // Lists written before the count was kept are read as they are.
    if (file.error() != QFileDevice::NoError || (counted && !ended) || lines == 0)
        damaged = true;
    // A last copy is one the backup wrote.
    for (auto it = list.files.cbegin(); it != list.files.cend(); ++it)
        list.written[it->day].insert(it->copy);
    return damaged ? TListState::Damaged : TListState::Read;
}

// Writes the list under a temporary name and renames it into place; a link
// put at the list's name is replaced, its target never written.
bool writeList(int rootFd, const TCopyList& list)
{
    QStringList lines{kListVersion};
    if (list.lastDay.isValid())
        lines << QStringLiteral("giorno\t") + list.lastDay.toString(kDayFormat);
    QStringList names = list.files.keys();
    names.sort();
    for (const QString& name : names) {
        const TCopyEntry& e = list.files.value(name);
        lines << QStringLiteral("file\t%1\t%2\t%3\t%4\t%5")
                     .arg(name)
                     .arg(e.stamp.size)
                     .arg(e.stamp.time)
                     .arg(e.day, e.copy);
    }
    for (auto it = list.written.cbegin(); it != list.written.cend(); ++it) {
        QStringList inDay = it->values();
        inDay.sort();
        for (const QString& name : inDay)
            lines << QStringLiteral("copia\t%1\t%2").arg(it.key(), name);
    }
    // The count at the end tells a whole list from one cut short.
    lines << QStringLiteral("fine\t") + QString::number(lines.size());
    const QByteArray text = (lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8();

    const QString partial = partialName(QLatin1String(kBackupListName));
    const QByteArray partialPath = encoded(partial);
    removeCopy(rootFd, partial);  // left by a write that never ended
    TDescriptor out(::openat(rootFd, partialPath.constData(),
                             O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
    if (!out.valid())
        return false;
    if (writeAll(out.get(), text.constData(), text.size()) && ::fsync(out.get()) == 0 &&
        out.close() &&
        ::renameat(rootFd, partialPath.constData(), rootFd, kBackupListName) == 0)
        return true;
    ::unlinkat(rootFd, partialPath.constData(), 0);
    return false;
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

// A day folder inside root, opened without following a link: a link named
// as a day is never written into nor emptied.
int openDay(int rootFd, const QString& day)
{
    return ::openat(rootFd, encoded(day).constData(),
                    O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

// The plain files (not links) in an open folder.
QStringList plainFilesIn(int dirFd)
{
    QStringList names;
    const int fd = ::fcntl(dirFd, F_DUPFD_CLOEXEC, 0);
    DIR* dir = fd >= 0 ? ::fdopendir(fd) : nullptr;
    if (!dir) {
        if (fd >= 0)
            ::close(fd);
        return names;
    }
    ::rewinddir(dir);
    while (const dirent* entry = ::readdir(dir)) {
        const QString name = QFile::decodeName(entry->d_name);
        if (isPlainName(name) && plainFile(dirFd, name))
            names << name;
    }
    ::closedir(dir);
    return names;
}

// Makes the list again from the day folders up to today (newest first):
// every file there named like a copy is taken as the backup's own, and the
// newest folder holding a file gives its last copy. What a damaged list
// still said was written is kept.
void rebuildList(int rootFd, const QStringList& days, TCopyList& list)
{
    list.lastDay = QDate();
    list.files.clear();
    QHash<QString, int> numbers;  // of each file's last copy, inside its folder
    for (const QString& day : days) {
        const TDescriptor dayFd(openDay(rootFd, day));
        if (!dayFd.valid())
            continue;
        for (const QString& copy : plainFilesIn(dayFd.get())) {
            const auto [name, n] = copiedFile(copy);
            const std::optional<struct stat> info = plainFile(dayFd.get(), copy);
            if (name.isEmpty() || !info)
                continue;
            list.written[day].insert(copy);
            const auto found = list.files.constFind(name);
            if (found != list.files.constEnd() && (found->day != day || numbers.value(name) > n))
                continue;
            list.files.insert(name, {stampOf(*info), day, copy});
            numbers.insert(name, n);
        }
    }
}

// The first name free for a copy of name in the day folder: the file's own,
// then "name (2)" and on. A partial copy left at a name by a copy cut short
// is the backup's own when the list names that copy; anything else there is
// not.
QString freeName(int dayFd, const QString& name, const QSet<QString>& ours)
{
    for (int n = 1; n <= kBesideLimit; ++n) {
        const QString copy = copyName(name, n);
        const QString partial = partialName(copy);
        if (!taken(dayFd, copy) &&
            (!taken(dayFd, partial) || (ours.contains(copy) && plainFile(dayFd, partial))))
            return copy;
    }
    return QString();
}

// True when the day folder still holds a file the backup wrote there.
bool holdsCopies(int rootFd, const QString& day, const QSet<QString>& written)
{
    const TDescriptor dayFd(openDay(rootFd, day));
    if (!dayFd.valid())
        return false;
    return std::any_of(written.cbegin(), written.cend(), [&](const QString& name) {
        return plainFile(dayFd.get(), name).has_value();
    });
}

// Removes a day folder of older copies: the files the backup wrote there,
// then the folder when nothing else is left. What the user put there stays,
// whatever its name, and so does a link at a copy's name. Returns the copies
// that could not be removed.
QSet<QString> removeDayFolder(int rootFd, const QString& day, const QSet<QString>& written)
{
    QSet<QString> left;
    {
        const TDescriptor dayFd(openDay(rootFd, day));
        if (!dayFd.valid())
            return written;
        for (const QString& name : written) {
            removeCopy(dayFd.get(), partialName(name));
            if (!removeCopy(dayFd.get(), name))
                left.insert(name);
        }
    }
    ::unlinkat(rootFd, encoded(day).constData(), AT_REMOVEDIR);  // only when empty
    return left;
}

enum class TCopyResult { Copied, Changed, Failed };

// Copies source into the day folder once. The copy is written under a
// partial name, created afresh without following a link, and renamed onto
// its own name when complete, never over anything standing there; each
// block is read under the shared lock, and the last one also checks that
// the file is still the one the copy began with.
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
    removeCopy(dayFd, partialName(name));  // left by a copy that never ended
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
        if (!renameNoReplace(dayFd, partial, encoded(name)))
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
    const TDescriptor rootFd(
        ::open(encoded(root).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!rootFd.valid())
        return outcome;

    // One backup at a time, also between two copies of the program: the
    // second waits a little, then leaves the copy to the first.
    const TDescriptor lockFd(::openat(rootFd.get(), kBackupLockName,
                                      O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC,
                                      0666));
    struct stat lockInfo {};
    if (!lockFd.valid() || ::fstat(lockFd.get(), &lockInfo) != 0 || !S_ISREG(lockInfo.st_mode))
        return outcome;
    const TFileLock running(lockFd.get(), TLockKind::Exclusive);
    if (!running.isLocked()) {
        if (running.timedOut())
            outcome.kind = TBackupOutcome::TKind::InProgress;
        return outcome;
    }

    TCopyList list;
    const TListState state = readList(rootFd.get(), list);
    if (state == TListState::Refused)
        return outcome;
    if (state == TListState::Read && list.lastDay == today) {
        outcome.kind = TBackupOutcome::TKind::AlreadyDone;
        return outcome;
    }

    const QString dayName = today.toString(kDayFormat);
    // The day folders up to today, newest first. A folder dated later (a
    // clock once set forward) is not ours to judge: it holds no copy that
    // counts and is never removed.
    const auto pastFolders = [&] {
        QStringList days = dayFolders(root);
        days.erase(std::remove_if(days.begin(), days.end(),
                                  [&](const QString& day) { return dayOf(day) > today; }),
                   days.end());
        return days;
    };
    if (state != TListState::Read)
        rebuildList(rootFd.get(), pastFolders(), list);

    // The day folders that hold copies, newest first: only these count
    // among the days kept, so an empty folder left by a copy that never
    // ended takes no place.
    const auto holding = [&] {
        QStringList days;
        for (const QString& day : pastFolders()) {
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

    QStringList names;
    for (const QString& name : BackupFiles(folder)) {
        if (isPlainName(name))
            names << name;
        else
            outcome.failed << name;  // a name the list could not hold
    }
    for (auto it = list.files.begin(); it != list.files.end();) {
        it = names.contains(it.key()) ? std::next(it) : list.files.erase(it);
    }
    // The files changed since their last copy, or whose copy is gone.
    QStringList toCopy;
    for (const QString& name : names) {
        const std::optional<TStamp> stamp = stampOf(install.filePath(name));
        const auto entry = list.files.constFind(name);
        bool current = stamp && entry != list.files.constEnd() && entry->stamp == *stamp &&
                       dayOf(entry->day) <= today;
        if (current) {
            const TDescriptor dayFd(openDay(rootFd.get(), entry->day));
            const std::optional<struct stat> copy =
                dayFd.valid() ? plainFile(dayFd.get(), entry->copy) : std::nullopt;
            current = copy && copy->st_size == stamp->size;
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
        // A folder already there is fine; one that cannot be made or opened
        // (a link) fails every copy below.
        ::mkdirat(rootFd.get(), encoded(dayName).constData(), 0777);
        const TDescriptor dayFd(openDay(rootFd.get(), dayName));
        // Each copy gets a name nothing stands at, and what is about to be
        // written is listed first: a copy cut short leaves nothing the list
        // does not know of.
        QHash<QString, QString> copies;
        if (dayFd.valid()) {
            QSet<QString>& ours = list.written[dayName];
            for (const QString& name : toCopy) {
                const QString copy = freeName(dayFd.get(), name, ours);
                if (!copy.isEmpty()) {
                    copies.insert(name, copy);
                    ours.insert(copy);
                }
            }
        }
        const bool listed = !copies.isEmpty() && writeList(rootFd.get(), list);
        for (const QString& name : toCopy) {
            const QString copy = copies.value(name);
            TStamp copied;
            if (listed && !copy.isEmpty() &&
                copyFile(install.filePath(name), dayFd.get(), copy, copied, stop)) {
                list.files.insert(name, {copied, dayName, copy});
                ++outcome.copied;
                if (name == kPasswordFileName)
                    outcome.password = true;
                if (copy != name)
                    outcome.beside << copy;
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
    for (const QString& day : pastFolders()) {
        if (kept.contains(day) || latest.contains(day))
            continue;
        const QSet<QString> left = removeDayFolder(rootFd.get(), day, list.written.value(day));
        if (left.isEmpty())
            list.written.remove(day);
        else
            list.written[day] = left;
    }
    // Folders gone meanwhile (or never made) keep no list.
    const QStringList days = dayFolders(root);
    for (auto it = list.written.begin(); it != list.written.end();) {
        it = days.contains(it.key()) ? std::next(it) : list.written.erase(it);
    }

    if (outcome.failed.isEmpty())
        list.lastDay = today;
    if (writeList(rootFd.get(), list) && outcome.failed.isEmpty())
        outcome.kind = TBackupOutcome::TKind::Done;
    return outcome;
}
