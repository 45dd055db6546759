/*
 * Reads and writes fixed-size records in one file, numbered from 1, and reports every failure as
 * EArchiveError. open() must come before any other call. Each read, write, append and update holds
 * a file lock from lock() for its whole duration and checks the record number against count()
 * under that lock. m_position follows the last record read or written. scan() reads in blocks of
 * up to 1 MiB, locking each block only while it is read, and ScanFieldsAndBytes builds on it to
 * decode chosen fields.
 */
#include "storage/recordfile.h"

#include <QFileInfo>
#include <vector>

namespace {
// The block size scan() reads under one lock.
constexpr qint64 kBlockBytes = 1 << 20;
}

TRecordFile::TRecordFile(QString path, int recordSize)
    : m_path(std::move(path)), m_recordSize(recordSize), m_file(m_path)
{
}

TRecordFile::~TRecordFile()
{
    if (m_file.isOpen())
        m_file.close();
}

void TRecordFile::open()
{
    if (QFileInfo(m_path).isDir())
        throw EArchiveError(QStringLiteral("a folder stands where the archive should be"));
    // Unbuffered, so no QIODevice buffer keeps bytes read before another copy's write.
    if (!m_file.open(QIODevice::ReadWrite | QIODevice::Unbuffered))
        throw EArchiveError(m_file.errorString());
    m_position = 0;
}

void TRecordFile::close()
{
    if (!m_file.isOpen())
        return;
    // An error left by any earlier operation is raised here, after closing.
    const bool failed = m_file.error() != QFileDevice::NoError;
    m_file.close();
    if (failed)
        throw EArchiveError(m_file.errorString());
}

int TRecordFile::count() const
{
    if (!m_file.isOpen())
        throw EArchiveError(QStringLiteral("archive not open"));
    // A partial trailing record is not counted: 250 bytes with 100-byte records give 2.
    return int(m_file.size() / m_recordSize);
}

TFileLock TRecordFile::lock(TLockKind kind)
{
    if (!m_file.isOpen())
        throw EArchiveError(QStringLiteral("archive not open"));
    // The lock lasts as long as the returned TFileLock.
    TFileLock held(m_file, kind);
    if (!held.isLocked())
        throw EArchiveError(held.errorString());
    return held;
}

void TRecordFile::seekTo(int n)
{
    // Record n starts at (n - 1) × size, so record 1 is at 0. The product is taken in qint64.
    if (!m_file.seek(qint64(n - 1) * m_recordSize))
        throw EArchiveError(m_file.errorString());
}

void TRecordFile::read(int n, char* buffer)
{
    const TFileLock held = lock(TLockKind::Shared);
    // Counted under the lock, so a record just appended by another copy is seen.
    if (n < 1 || n > count())
        throw EArchiveError(QStringLiteral("record %1 beyond the archive").arg(n));
    seekTo(n);
    if (m_file.read(buffer, m_recordSize) != m_recordSize)
        throw EArchiveError(m_file.errorString());
    m_position = n;
}

void TRecordFile::read(int n, TRecord& record)
{
    Q_ASSERT(record.layout().size() == m_recordSize);
    read(n, record.bytes().data());
}

void TRecordFile::write(int n, const TRecord& record)
{
    Q_ASSERT(record.layout().size() == m_recordSize);
    const TFileLock held = lock(TLockKind::Exclusive);
    if (n < 1 || n > count())
        throw EArchiveError(QStringLiteral("record %1 beyond the archive").arg(n));
    seekTo(n);
    if (m_file.write(record.bytes().constData(), m_recordSize) != m_recordSize)
        throw EArchiveError(m_file.errorString());
    m_position = n;
}

int TRecordFile::append(const TRecord& record)
{
    Q_ASSERT(record.layout().size() == m_recordSize);
    return append(record.bytes().constData(), 1);
}

int TRecordFile::append(const char* records, int number)
{
    // Counted under the lock: another copy's append may have just ended.
    const TFileLock held = lock(TLockKind::Exclusive);
    // The new records start at count + 1. With a number of zero or less, nothing is written and
    // that number is returned.
    const int n = count() + 1;
    if (number <= 0)
        return n;
    seekTo(n);
    const qint64 bytes = qint64(number) * m_recordSize;
    if (m_file.write(records, bytes) != bytes)
        throw EArchiveError(m_file.errorString());
    m_position = n + number - 1;
    return n;
}

void TRecordFile::update(const std::vector<int>& numbers, TRecord& record,
                         const std::function<bool(size_t index, TRecord& record)>& change)
{
    Q_ASSERT(record.layout().size() == m_recordSize);
    // One lock covers every record. The total is counted once, and record is reused as the buffer,
    // so after the loop it holds the last record read.
    const TFileLock held = lock(TLockKind::Exclusive);
    const int total = count();
    for (size_t i = 0; i < numbers.size(); ++i) {
        const int n = numbers[i];
        // A record gone is no longer as it was.
        if (n < 1 || n > total)
            continue;
        seekTo(n);
        if (m_file.read(record.bytes().data(), m_recordSize) != m_recordSize)
            throw EArchiveError(m_file.errorString());
        m_position = n;
        // Called with the record's position in numbers. Returning false leaves the record
        // unwritten.
        if (!change(i, record))
            continue;
        seekTo(n);
        if (m_file.write(record.bytes().constData(), m_recordSize) != m_recordSize)
            throw EArchiveError(m_file.errorString());
    }
}

void TRecordFile::scan(const std::function<bool(int n, const char* record)>& visit)
{
    const int total = count();
    if (total == 0)
        return;
    // At least one record per block, even when a record exceeds 1 MiB. 300-byte records give 3495
    // per block.
    const int perBlock = int(std::max<qint64>(1, kBlockBytes / m_recordSize));
    std::vector<char> block(size_t(perBlock) * size_t(m_recordSize));
    int n = 0;
    while (n < total) {
        const int want = std::min(perBlock, total - n);
        const qint64 bytes = qint64(want) * m_recordSize;
        {
            // Locked block by block, so a long scan keeps another copy's
            // save waiting for one block's read at most.
            const TFileLock held = lock(TLockKind::Shared);
            seekTo(n + 1);
            if (m_file.read(block.data(), bytes) != bytes)
                throw EArchiveError(m_file.errorString());
        }
        // visit runs outside the lock, and returning false ends the scan. Records appended after
        // total was counted are not visited.
        for (int i = 0; i < want; ++i) {
            ++n;
            m_position = n;
            if (!visit(n, block.data() + size_t(i) * size_t(m_recordSize)))
                return;
        }
    }
}

void ScanFields(const QString& path, const TRecordLayout& layout, const QStringList& fields,
                const std::function<bool(int n, const QStringList& values)>& visit)
{
    // Same scan without the raw record bytes.
    ScanFieldsAndBytes(path, layout, fields,
                       [&](int n, const char*, const QStringList& values) { return visit(n, values); });
}

void ScanFieldsAndBytes(const QString& path, const TRecordLayout& layout, const QStringList& fields,
                        const std::function<bool(int n, const char* record, const QStringList& values)>& visit)
{
    std::vector<int> offsets;
    std::vector<int> widths;
    // Names must be in the layout, and only the debug assertion checks it.
    for (const QString& name : fields) {
        const int index = layout.indexOf(name);
        Q_ASSERT(index >= 0);
        offsets.push_back(layout.offset(index));
        widths.push_back(layout.width(index));
    }
    TRecordFile file(path, layout.size());
    file.open();
    QStringList values;
    values.reserve(fields.size());
    file.scan([&](int n, const char* record) {
        // values is reused for every record, so visit must copy anything it keeps.
        values.clear();
        for (size_t i = 0; i < offsets.size(); ++i)
            values.append(DecodeField(record + offsets[i], widths[i]));
        return visit(n, record, values);
    });
    file.close();
}
