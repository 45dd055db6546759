/*
 * Takes whole-file fcntl locks, shared or exclusive, by retrying non-blocking requests until a
 * deadline computed from a process-wide wait limit. The path constructor opens a descriptor of its
 * own and, once locked, checks by device and inode that the path still names the file it holds; if
 * the file was renamed over, it unlocks and starts again on the new one. The descriptor
 * constructors only borrow the descriptor, so release() closes only descriptors the object opened.
 * A move hands over descriptor, ownership and lock, and leaves the source unlocked so that its
 * destructor does nothing.
 */
#include "storage/filelock.h"

#include <QFile>
#include <QFileDevice>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace {

using namespace std::chrono_literals;

// Read only when a constructor computes its deadline, so a change affects later locks and not
// locks already waiting.
std::chrono::milliseconds g_waitLimit = 5000ms;

#ifdef F_OFD_SETLK
constexpr int kSetLock = F_OFD_SETLK;
#else
// Classic per-process locks: any close of the file in this process drops them.
constexpr int kSetLock = F_SETLK;
#endif

// Issues a non-blocking request for the whole file; on refusal it returns false and errno holds
// the reason from fcntl.
bool setLock(int descriptor, short type)
{
    struct flock request;
    std::memset(&request, 0, sizeof request);
    request.l_type = type;
    request.l_whence = SEEK_SET;
    request.l_start = 0;
    request.l_len = 0;  // the whole file, whatever it grows to
    return ::fcntl(descriptor, kSetLock, &request) == 0;
}

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// A failed stat, for instance on a path removed meanwhile, counts as a different file, so the
// caller opens the path again.
bool sameFile(int descriptor, const QByteArray& path)
{
    struct stat held;
    struct stat named;
    return ::fstat(descriptor, &held) == 0 && ::stat(path.constData(), &named) == 0 &&
           held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

} // namespace

std::chrono::milliseconds TFileLock::waitLimit()
{
    return g_waitLimit;
}

void TFileLock::setWaitLimit(std::chrono::milliseconds limit)
{
    g_waitLimit = limit;
}

// A negative descriptor fails at once without waiting; m_ownsDescriptor stays false, so the
// borrowed descriptor is never closed here.
TFileLock::TFileLock(int descriptor, TLockKind kind)
{
    if (descriptor < 0) {
        m_error = QStringLiteral("file not open");
        return;
    }
    if (acquire(descriptor, kind, std::chrono::steady_clock::now() + g_waitLimit)) {
        m_descriptor = descriptor;
        m_locked = true;
    }
}

TFileLock::TFileLock(QFileDevice& file, TLockKind kind) : TFileLock(file.handle(), kind)
{
}

TFileLock::TFileLock(const QString& path, TLockKind kind, TCreate create)
{
    const QByteArray name = QFile::encodeName(path);
    // An exclusive lock is a write lock, which fcntl grants only on a descriptor open for writing,
    // hence O_RDWR.
    int flags = (kind == TLockKind::Exclusive ? O_RDWR : O_RDONLY) | O_CLOEXEC;
    if (create == CreateMissing)
        flags |= O_CREAT;
    // One deadline covers every reopen, so a file replaced several times is still waited for no
    // longer than the limit in all.
    const auto deadline = std::chrono::steady_clock::now() + g_waitLimit;
    for (;;) {
        const int descriptor = ::open(name.constData(), flags, 0666);
        if (descriptor < 0) {
            m_error = systemError(errno);
            return;
        }
        if (!acquire(descriptor, kind, deadline)) {
            ::close(descriptor);
            return;
        }
        // Files replaced by renaming a new one over them (the password file)
        // leave the waiter holding the old one: go after the new one.
        if (sameFile(descriptor, name)) {
            m_descriptor = descriptor;
            m_ownsDescriptor = true;
            m_locked = true;
            return;
        }
        setLock(descriptor, F_UNLCK);
        ::close(descriptor);
        // Each new file may lock at once, so without this check a file that keeps being replaced
        // would keep the loop going past the limit.
        if (std::chrono::steady_clock::now() >= deadline) {
            m_timedOut = true;
            m_error = QStringLiteral("file replaced while waiting for its lock");
            return;
        }
    }
}

TFileLock::~TFileLock()
{
    release();
}

// The moved-from object keeps its own timedOut flag, but its descriptor is -1 and it is unlocked
// and owns nothing.
TFileLock::TFileLock(TFileLock&& other) noexcept
    : m_descriptor(std::exchange(other.m_descriptor, -1)),
      m_ownsDescriptor(std::exchange(other.m_ownsDescriptor, false)),
      m_locked(std::exchange(other.m_locked, false)), m_timedOut(other.m_timedOut),
      m_error(std::move(other.m_error))
{
}

TFileLock& TFileLock::operator=(TFileLock&& other) noexcept
{
    if (this != &other) {
        release();
        m_descriptor = std::exchange(other.m_descriptor, -1);
        m_ownsDescriptor = std::exchange(other.m_ownsDescriptor, false);
        m_locked = std::exchange(other.m_locked, false);
        m_timedOut = other.m_timedOut;
        m_error = std::move(other.m_error);
    }
    return *this;
}

bool TFileLock::acquire(int descriptor, TLockKind kind,
                        std::chrono::steady_clock::time_point deadline)
{
    // A blocking request cannot be given a time limit, so the lock is
    // tried, and tried again after pauses that grow from a fraction of a
    // millisecond (a save holds it that long) to 10 ms.
    const short type = kind == TLockKind::Shared ? F_RDLCK : F_WRLCK;
    // Pauses run 200 µs, 400 µs, 800 µs, 1.6 ms, 3.2 ms, 6.4 ms and then 10 ms each time, each one
    // cut to the time left so that the deadline is not slept past.
    std::chrono::microseconds pause = 200us;
    for (;;) {
        if (setLock(descriptor, type))
            return true;
        const int error = errno;
        // EAGAIN and EACCES mean that another holder has the lock and EINTR an interrupted call,
        // so these are retried; any other error fails at once with timedOut left false.
        if (error != EAGAIN && error != EACCES && error != EINTR) {
            m_error = systemError(error);
            return false;
        }
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline) {
            m_timedOut = true;
            m_error = QStringLiteral("file locked by another user");
            return false;
        }
        std::this_thread::sleep_for(
            std::min<std::chrono::steady_clock::duration>(pause, deadline - now));
        pause = std::min<std::chrono::microseconds>(pause * 2, 10ms);
    }
}

// Leaves the object as if default-constructed except for the error text and the timedOut flag, so
// the move assignment can reuse it.
void TFileLock::release()
{
    if (m_locked)
        setLock(m_descriptor, F_UNLCK);
    if (m_ownsDescriptor && m_descriptor >= 0)
        ::close(m_descriptor);
    m_descriptor = -1;
    m_ownsDescriptor = false;
    m_locked = false;
}
