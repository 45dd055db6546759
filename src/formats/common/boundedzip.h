#pragma once

// Zips from outside, read entry by entry with libarchive within bounds: each
// entry's unpacked size, the total unpacked, the ratio of unpacked to packed
// bytes and the number of entries. The central directory is read, so an
// entry not asked for is passed over by its packed size and never inflated.
// Names inside are only compared, never used as paths.

#include "formats/common/formatlimits.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <functional>
#include <memory>

class QIODevice;
struct TZipSource;

struct TZipBounds {
    qint64 entryBytes = kMaxStatementFileBytes;
    qint64 totalBytes = qint64(512) << 20;
    qint64 ratio = 100;
    int entries = 10000;
};

enum class TZipStatus {
    Ok,
    Broken,    // not a zip, or damaged
    TooLarge,  // past one of the bounds
};

// True when the bytes open a zip (a local header or an empty zip's end).
bool LooksLikeZip(QByteArrayView head);

class TBoundedZip {
public:
    // device must be open for reading and seekable (a file or a buffer).
    explicit TBoundedZip(QIODevice& device, const TZipBounds& bounds = {});
    ~TBoundedZip();
    TBoundedZip(const TBoundedZip&) = delete;
    TBoundedZip& operator=(const TBoundedZip&) = delete;

    // Reads the central directory. False, with the status, when the device
    // holds no zip or more entries than the bounds allow.
    bool open();
    // Moves to the next file entry, folders passed over. False at the end,
    // or when the zip is damaged or has too many entries (status() says).
    bool next();
    // The current entry's name, as stored.
    const QString& name() const { return m_name; }

    // The current entry's bytes, handed to sink a chunk at a time; sink
    // returns false to stop reading (that is no error). Broken when the
    // data is damaged, TooLarge past a bound: then nothing further is read.
    TZipStatus read(const std::function<bool(QByteArrayView)>& sink);
    // The whole current entry.
    TZipStatus readAll(QByteArray& bytes);

    TZipStatus status() const { return m_status; }

private:
    struct TArchiveFree {
        void operator()(struct archive* a) const;
    };

    QIODevice& m_device;
    TZipBounds m_bounds;
    std::unique_ptr<TZipSource> m_source;
    std::unique_ptr<struct archive, TArchiveFree> m_archive;
    QString m_name;
    qint64 m_total = 0;
    int m_entries = 0;
    TZipStatus m_status = TZipStatus::Ok;
};
