// Invoice files as they come: plain XML, signed, or entries of a zip read
// with libarchive. Every file and entry is read within bounds; the names
// inside a zip are shown, never used as paths.

#include "formats/fatturapa/fatturapa.h"

#include <QFile>
#include <QFileInfo>

#include <archive.h>
#include <archive_entry.h>

#include <memory>

namespace {

// Bytes handed to libarchive at a time: what it has read of an entry is
// known to this much, so an entry's ratio is judged on its packed size.
constexpr qint64 kChunk = 16 * 1024;
// What one zip may expand to in all, and how many entries it may have.
constexpr qint64 kMaxZipTotal = 512LL * 1024 * 1024;
constexpr int kMaxZipEntries = 100000;

bool isZip(const QByteArray& head)
{
    return head.startsWith("PK\x03\x04") || head.startsWith("PK\x05\x06");
}

struct TZipReader {
    QFile* file = nullptr;
    QByteArray buffer;
    qint64 delivered = 0;  // bytes of the zip handed to libarchive so far
};

la_ssize_t zipRead(struct archive*, void* data, const void** out)
{
    auto* reader = static_cast<TZipReader*>(data);
    reader->buffer.resize(kChunk);
    const qint64 n = reader->file->read(reader->buffer.data(), kChunk);
    if (n < 0)
        return -1;
    reader->delivered += n;
    *out = reader->buffer.constData();
    return la_ssize_t(n);
}

struct TArchiveFree {
    void operator()(struct archive* a) const { archive_read_free(a); }
};

// A plain or signed invoice's bytes read; the caller names the source.
TInvoiceSource readBytes(const QByteArray& bytes, const TInvoiceReadOptions& options);

// Hands the sources to take in order and counts them, so that what is not
// wanted need not be parsed.
struct TSourceSink {
    const TInvoiceReadOptions& options;
    const std::function<bool(TInvoiceSource&)>& take;
    int next = 0;  // the index of the next source

    bool wanted() const { return !options.wanted || options.wanted(next); }
    bool operator()(TInvoiceSource& source)
    {
        ++next;
        return take(source);
    }
};

TInvoiceSource failedSource(const QString& path, TInvoiceStatus status)
{
    TInvoiceSource source;
    source.path = path;
    source.displayName = QFileInfo(path).fileName();
    source.fileName = SafeFileName(source.displayName, QStringLiteral("fattura.xml"));
    source.status = status;
    return source;
}

// The entries of a zip, each handed to take. False when take stopped.
bool scanZip(const QString& path, QFile& file, TInvoiceScan& scan, TSourceSink& take)
{
    const QString zipName = QFileInfo(path).fileName();
    TZipReader reader;
    reader.file = &file;
    std::unique_ptr<struct archive, TArchiveFree> a(archive_read_new());
    // The streaming reader: the central directory's sizes are not trusted
    // anyway, and what is read is all that is looked at.
    archive_read_support_format_zip_streamable(a.get());
    if (archive_read_open(a.get(), &reader, nullptr, zipRead, nullptr) != ARCHIVE_OK) {
        TInvoiceSource failed = failedSource(path, TInvoiceStatus::Unreadable);
        return take(failed);
    }
    qint64 total = 0;
    int entries = 0;
    while (true) {
        struct archive_entry* entry = nullptr;
        const int r = archive_read_next_header(a.get(), &entry);
        if (r == ARCHIVE_EOF)
            break;
        if (r != ARCHIVE_OK && r != ARCHIVE_WARN) {
            // Nothing past a damaged header can be trusted.
            TInvoiceSource failed = failedSource(path, TInvoiceStatus::Unreadable);
            return take(failed);
        }
        const char* utf8 = archive_entry_pathname_utf8(entry);
        const char* raw = archive_entry_pathname(entry);
        const QString name = utf8 ? QString::fromUtf8(utf8)
                                  : QString::fromLocal8Bit(raw ? raw : "");
        if (archive_entry_filetype(entry) == AE_IFDIR || name.endsWith(QLatin1Char('/')))
            continue;
        const QString shown = zipName + QStringLiteral(": ") + name;
        if (++entries > kMaxZipEntries || total > kMaxZipTotal) {
            TInvoiceSource failed = failedSource(path, TInvoiceStatus::TooLarge);
            failed.displayName = shown;
            return take(failed);
        }
        const QString last = LastNameComponent(name);
        if (IsExchangeSystemEntry(name) || name.startsWith(QLatin1String("__MACOSX/")) ||
            last.startsWith(QLatin1String("._"))) {
            ++scan.skippedEntries;
            archive_read_data_skip(a.get());
            continue;
        }
        // Read in chunks and stop at the bounds, whatever the header claims.
        const qint64 start = archive_read_header_position(a.get());
        QByteArray bytes;
        TInvoiceStatus status = TInvoiceStatus::Ok;
        char chunk[64 * 1024];
        while (true) {
            const la_ssize_t n = archive_read_data(a.get(), chunk, sizeof chunk);
            if (n == 0)
                break;
            if (n < 0) {
                status = TInvoiceStatus::Unreadable;
                break;
            }
            bytes.append(chunk, qsizetype(n));
            // What has been handed over since the entry's header: its packed
            // bytes so far and at most a chunk read ahead, never less.
            const qint64 packed = std::max<qint64>(1, reader.delivered - start);
            if (bytes.size() > kMaxInvoiceBytes || bytes.size() > kMaxZipRatio * packed ||
                total + bytes.size() > kMaxZipTotal) {
                status = TInvoiceStatus::TooLarge;
                break;
            }
        }
        TInvoiceSource source;
        if (status == TInvoiceStatus::Ok) {
            total += bytes.size();
            // Read all the same: the bounds and the stream go on as they would.
            if (take.wanted())
                source = readBytes(bytes, take.options);
        } else {
            source.status = status;
        }
        source.path = path;
        source.displayName = shown;
        source.fileName = SafeFileName(last, QStringLiteral("fattura.xml"));
        if (!take(source))
            return false;
        if (status == TInvoiceStatus::Unreadable) {
            // The stream is lost past a broken entry.
            return true;
        }
        if (status == TInvoiceStatus::TooLarge) {
            // Drained within the zip's budget: skipping an entry of unknown
            // length would expand it all the same, unbounded.
            la_ssize_t n = 0;
            while ((n = archive_read_data(a.get(), chunk, sizeof chunk)) > 0) {
                total += n;
                if (total > kMaxZipTotal) {
                    TInvoiceSource failed = failedSource(path, TInvoiceStatus::TooLarge);
                    return take(failed);
                }
            }
            if (n < 0)
                return true;
        }
    }
    return true;
}

} // namespace

bool IsExchangeSystemEntry(const QString& name)
{
    const QString last = LastNameComponent(name).toUpper();
    static const char* const marks[] = {"_MT_", "_RC_", "_NS_", "_MC_", "_NE_", "_DT_",
                                        "_EC_", "_SE_", "_AT_", "METADATO"};
    for (const char* mark : marks) {
        if (last.contains(QLatin1String(mark)))
            return true;
    }
    return false;
}

namespace {

TInvoiceSource readBytes(const QByteArray& bytes, const TInvoiceReadOptions& options)
{
    TInvoiceSource source;
    source.received = bytes;
    if (bytes.size() > kMaxInvoiceBytes) {
        source.status = TInvoiceStatus::TooLarge;
        return source;
    }
    if (LooksSigned(bytes)) {
        TUnwrapped unwrapped = UnwrapSigned(bytes);
        if (unwrapped.status != TInvoiceStatus::Ok) {
            source.status = unwrapped.status;
            return source;
        }
        source.isSigned = true;
        source.xml = std::move(unwrapped.content);
    } else {
        source.xml = bytes;  // shared, not copied
    }
    TParsedInvoice parsed = ParseInvoice(source.xml, options.attachmentData);
    source.status = parsed.status;
    if (parsed.status == TInvoiceStatus::Ok)
        source.document = std::move(parsed.document);
    return source;
}

} // namespace

TInvoiceSource ReadInvoiceBytes(const QByteArray& bytes, const QString& displayName,
                                const TInvoiceReadOptions& options)
{
    TInvoiceSource source = readBytes(bytes, options);
    source.displayName = displayName;
    source.fileName = SafeFileName(displayName, QStringLiteral("fattura.xml"));
    return source;
}

TInvoiceScan ScanInvoiceFiles(const QStringList& paths, const TInvoiceReadOptions& options,
                              const std::function<bool(TInvoiceSource&)>& take)
{
    TInvoiceScan scan;
    const TInvoiceTextPool pool;
    TSourceSink sink{options, take};
    for (const QString& path : paths) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            TInvoiceSource failed = failedSource(path, TInvoiceStatus::Unreadable);
            if (!sink(failed))
                break;
            continue;
        }
        if (file.size() > kMaxInvoiceBytes) {
            TInvoiceSource failed = failedSource(path, TInvoiceStatus::TooLarge);
            if (!sink(failed))
                break;
            continue;
        }
        if (isZip(file.peek(4))) {
            if (!scanZip(path, file, scan, sink))
                break;
            continue;
        }
        if (!sink.wanted()) {
            TInvoiceSource named;
            named.path = path;
            named.displayName = QFileInfo(path).fileName();
            named.fileName = SafeFileName(named.displayName, QStringLiteral("fattura.xml"));
            if (!sink(named))
                break;
            continue;
        }
        // The size may have changed since it was asked: read one byte past the bound.
        const QByteArray bytes = file.read(kMaxInvoiceBytes + 1);
        TInvoiceSource source;
        if (bytes.size() > kMaxInvoiceBytes)
            source = failedSource(path, TInvoiceStatus::TooLarge);
        else
            source = ReadInvoiceBytes(bytes, QFileInfo(path).fileName(), options);
        source.path = path;
        if (!sink(source))
            break;
    }
    return scan;
}

TInvoiceReadResult ReadInvoiceFiles(const QStringList& paths, const TInvoiceReadOptions& options)
{
    TInvoiceReadResult result;
    const TInvoiceScan scan = ScanInvoiceFiles(paths, options, [&](TInvoiceSource& source) {
        result.sources.append(std::move(source));
        return true;
    });
    result.skippedEntries = scan.skippedEntries;
    return result;
}
