#include "formats/common/boundedzip.h"

#include <QIODevice>
#include <QtEndian>

#include <archive.h>
#include <archive_entry.h>

#include <algorithm>
#include <cstdio>

namespace {

// Bytes handed to libarchive at a time: what it has read of an entry is
// known to this much, so an entry's ratio is judged on its packed size.
constexpr qint64 kChunk = 16 * 1024;

// The end of central directory record: its signature, and the most a
// comment after it can take.
constexpr char kEndSignature[] = "PK\x05\x06";
constexpr qint64 kEndRecord = 22;
constexpr qint64 kMaxComment = 0xFFFF;

// The number of entries the central directory declares, or -1 when there
// is no readable end record. libarchive keeps a node per entry in memory,
// so the count is judged before it reads them.
qint64 declaredEntries(QIODevice& device)
{
    const qint64 size = device.size();
    if (size < kEndRecord)
        return -1;
    const qint64 from = std::max<qint64>(0, size - kEndRecord - kMaxComment);
    if (!device.seek(from))
        return -1;
    const QByteArray tail = device.read(size - from);
    const qsizetype at = tail.lastIndexOf(kEndSignature);
    if (at < 0 || tail.size() - at < kEndRecord)
        return -1;
    const auto* end = reinterpret_cast<const uchar*>(tail.constData() + at);
    const quint16 entries = qFromLittleEndian<quint16>(end + 10);
    if (entries != 0xFFFF)
        return entries;
    // Zip64: the locator just before the record points at the real count.
    constexpr qint64 kLocator = 20;
    if (at < kLocator)
        return -1;
    const QByteArray locatorBytes = tail.mid(at - kLocator, kLocator);
    if (!locatorBytes.startsWith("PK\x06\x07"))
        return -1;
    const auto* locator = reinterpret_cast<const uchar*>(locatorBytes.constData());
    const quint64 record = qFromLittleEndian<quint64>(locator + 8);
    if (record > quint64(size) || !device.seek(qint64(record)))
        return -1;
    const QByteArray zip64 = device.read(56);
    if (zip64.size() < 56 || !zip64.startsWith("PK\x06\x06"))
        return -1;
    const quint64 count = qFromLittleEndian<quint64>(
        reinterpret_cast<const uchar*>(zip64.constData()) + 32);
    return count > quint64(1) << 40 ? qint64(1) << 40 : qint64(count);
}

} // namespace

struct TZipSource {
    QIODevice* device = nullptr;
    QByteArray buffer;
    qint64 position = 0;  // where the next read starts
};

namespace {

la_ssize_t sourceRead(struct archive*, void* data, const void** out)
{
    auto* source = static_cast<TZipSource*>(data);
    source->buffer.resize(kChunk);
    const qint64 n = source->device->read(source->buffer.data(), kChunk);
    if (n < 0)
        return ARCHIVE_FATAL;
    source->position += n;
    *out = source->buffer.constData();
    return la_ssize_t(n);
}

la_int64_t sourceSeek(struct archive*, void* data, la_int64_t offset, int whence)
{
    auto* source = static_cast<TZipSource*>(data);
    const qint64 size = source->device->size();
    qint64 target = offset;
    if (whence == SEEK_CUR)
        target = source->position + offset;
    else if (whence == SEEK_END)
        target = size + offset;
    if (target < 0 || target > size || !source->device->seek(target))
        return ARCHIVE_FATAL;
    source->position = target;
    return target;
}

la_int64_t sourceSkip(struct archive* a, void* data, la_int64_t request)
{
    auto* source = static_cast<TZipSource*>(data);
    const qint64 room = source->device->size() - source->position;
    const qint64 step = std::clamp<qint64>(request, 0, room);
    if (sourceSeek(a, data, step, SEEK_CUR) < 0)
        return 0;
    return step;
}

} // namespace

bool LooksLikeZip(QByteArrayView head)
{
    return head.startsWith("PK\x03\x04") || head.startsWith("PK\x05\x06");
}

void TBoundedZip::TArchiveFree::operator()(struct archive* a) const
{
    archive_read_free(a);
}

TBoundedZip::TBoundedZip(QIODevice& device, const TZipBounds& bounds)
    : m_device(device), m_bounds(bounds), m_source(std::make_unique<TZipSource>())
{
    m_source->device = &device;
}

TBoundedZip::~TBoundedZip() = default;

bool TBoundedZip::open()
{
    const qint64 declared = declaredEntries(m_device);
    if (declared < 0) {
        m_status = TZipStatus::Broken;
        return false;
    }
    if (declared > m_bounds.entries) {
        m_status = TZipStatus::TooLarge;
        return false;
    }
    if (!m_device.seek(0)) {
        m_status = TZipStatus::Broken;
        return false;
    }
    m_source->position = 0;
    m_archive.reset(archive_read_new());
    struct archive* a = m_archive.get();
    // The seekable reader: it finds entries by the central directory, so an
    // entry not read is passed over without being inflated.
    archive_read_support_format_zip_seekable(a);
    archive_read_set_callback_data(a, m_source.get());
    archive_read_set_read_callback(a, sourceRead);
    archive_read_set_seek_callback(a, sourceSeek);
    archive_read_set_skip_callback(a, sourceSkip);
    if (archive_read_open1(a) != ARCHIVE_OK) {
        m_status = TZipStatus::Broken;
        m_archive.reset();
        return false;
    }
    return true;
}

bool TBoundedZip::next()
{
    if (!m_archive || m_status != TZipStatus::Ok)
        return false;
    while (true) {
        struct archive_entry* entry = nullptr;
        const int r = archive_read_next_header(m_archive.get(), &entry);
        if (r == ARCHIVE_EOF)
            return false;
        if (r != ARCHIVE_OK && r != ARCHIVE_WARN) {
            // Nothing past a damaged header can be trusted.
            m_status = TZipStatus::Broken;
            return false;
        }
        if (++m_entries > m_bounds.entries) {
            m_status = TZipStatus::TooLarge;
            return false;
        }
        const char* utf8 = archive_entry_pathname_utf8(entry);
        const char* raw = archive_entry_pathname(entry);
        m_name = utf8 ? QString::fromUtf8(utf8) : QString::fromLatin1(raw ? raw : "");
        if (archive_entry_filetype(entry) == AE_IFDIR || m_name.endsWith(QLatin1Char('/')))
            continue;
        return true;
    }
}

TZipStatus TBoundedZip::read(const std::function<bool(QByteArrayView)>& sink)
{
    if (!m_archive || m_status != TZipStatus::Ok)
        return m_status == TZipStatus::Ok ? TZipStatus::Broken : m_status;
    struct archive* a = m_archive.get();
    const qint64 start = archive_read_header_position(a);
    qint64 size = 0;
    char chunk[64 * 1024];
    while (true) {
        const la_ssize_t n = archive_read_data(a, chunk, sizeof chunk);
        if (n == 0)
            return TZipStatus::Ok;
        if (n < 0) {
            m_status = TZipStatus::Broken;
            return m_status;
        }
        size += n;
        m_total += n;
        // What has been handed over since the entry's header: its packed
        // bytes so far and at most a chunk read ahead, never less.
        const qint64 packed = std::max<qint64>(1, m_source->position - start);
        if (size > m_bounds.entryBytes || size > m_bounds.ratio * packed
            || m_total > m_bounds.totalBytes) {
            m_status = TZipStatus::TooLarge;
            return m_status;
        }
        if (!sink(QByteArrayView(chunk, n)))
            return TZipStatus::Ok;
    }
}

TZipStatus TBoundedZip::readAll(QByteArray& bytes)
{
    bytes.clear();
    return read([&bytes](QByteArrayView chunk) {
        bytes.append(chunk);
        return true;
    });
}
