// What the archive locks cost: the field scan and the single read through
// TRecordFile, which lock, against the same work on the bare file, which
// does not. Each figure is the best of several runs, so both sides see the
// same warm cache.

#include "benchsupport.h"

#include "storage/filelock.h"
#include "storage/layouts.h"
#include "storage/recordfile.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <vector>

namespace {

constexpr int kRuns = 7;

// Best times of a and b, run in turn so that both meet the same load.
std::pair<double, double> bestOfBoth(const std::function<void()>& a, const std::function<void()>& b)
{
    a();
    b();
    double leastA = 1e300;
    double leastB = 1e300;
    for (int i = 0; i < kRuns; ++i) {
        leastA = std::min(leastA, TimeIt(a));
        leastB = std::min(leastB, TimeIt(b));
    }
    return {leastA, leastB};
}

const QStringList kFields = {QStringLiteral("Causale"), QStringLiteral("DataSca"),
                             QStringLiteral("Pagatore"), QStringLiteral("Beneficiario"),
                             QStringLiteral("Totale")};

// ScanFields without a lock: the same blocks, the same decoding.
void unlockedScan(const QString& path, const std::function<void(const QStringList&)>& visit)
{
    const int size = kMovementLayout.size();
    std::vector<int> offsets;
    std::vector<int> widths;
    for (const QString& name : kFields) {
        const int index = kMovementLayout.indexOf(name);
        offsets.push_back(kMovementLayout.offset(index));
        widths.push_back(kMovementLayout.width(index));
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite | QIODevice::Unbuffered))
        qFatal("cannot open %s", qPrintable(path));
    const int total = int(file.size() / size);
    const int perBlock = std::max(1, (1 << 20) / size);
    std::vector<char> block(size_t(perBlock) * size_t(size));
    QStringList values;
    for (int n = 0; n < total;) {
        const int want = std::min(perBlock, total - n);
        file.seek(qint64(n) * size);
        if (file.read(block.data(), qint64(want) * size) != qint64(want) * size)
            qFatal("short read");
        for (int i = 0; i < want; ++i, ++n) {
            const char* record = block.data() + size_t(i) * size_t(size);
            values.clear();
            for (size_t f = 0; f < offsets.size(); ++f)
                values.append(DecodeField(record + offsets[f], widths[f]));
            visit(values);
        }
    }
}

void locksSection(const TBenchContext& context)
{
    const QString path = context.yearArchive();
    const double plain = PlainReadSeconds(path);
    qint64 checksum = 0;
    const auto count = [&](const QStringList& values) {
        for (const QString& v : values)
            checksum += v.size();
    };

    const auto [bare, locked] = bestOfBoth([&] { unlockedScan(path, count); }, [&] {
        ScanFields(path, kMovementLayout, kFields, [&](int, const QStringList& values) {
            count(values);
            return true;
        });
    });

    // One user action loading a card: open, count, read the last record,
    // close; the bare one makes the same calls on the file as TRecordFile.
    const int size = kMovementLayout.size();
    const int reads = 2000;
    QByteArray buffer(size, '\0');
    TRecord record(kMovementLayout);
    const auto [bareReads, lockedReads] = bestOfBoth(
        [&] {
            for (int i = 0; i < reads; ++i) {
                if (QFileInfo(path).isDir())
                    qFatal("folder");
                QFile file(path);
                file.open(QIODevice::ReadWrite | QIODevice::Unbuffered);
                const int last = int(file.size() / size);
                if (last > file.size() / size)
                    qFatal("count");
                file.seek(qint64(last - 1) * size);
                if (file.read(buffer.data(), size) != size)
                    qFatal("short read");
                file.close();
            }
        },
        [&] {
            for (int i = 0; i < reads; ++i) {
                TRecordFile file(path, size);
                file.open();
                file.read(file.count(), record);
                file.close();
            }
        });
    const double bareRead = bareReads / reads;
    const double lockedRead = lockedReads / reads;
    if (record.bytes() != buffer)
        qFatal("the two reads differ");

    // The lock itself, taken and let go on an open archive: what a scan pays
    // once per block and a single read once.
    const int pairs = 20000;
    QFile open(path);
    if (!open.open(QIODevice::ReadWrite | QIODevice::Unbuffered))
        qFatal("cannot open %s", qPrintable(path));
    const double pairSeconds = TimeIt([&] {
        for (int i = 0; i < pairs; ++i) {
            const TFileLock lock(open, TLockKind::Shared);
            if (!lock.isLocked())
                qFatal("not locked");
        }
    }, true) / pairs;
    const int perBlock = std::max(1, (1 << 20) / size);
    const int blocks = (context.records + perBlock - 1) / perBlock;

    ReportRatio("plain read of the year archive", plain, plain, "plain read");
    ReportRatio("field scan without locks", bare, plain, "plain read");
    ReportRatio("field scan with locks", locked, plain, "plain read");
    ReportRatio("  locked scan against unlocked", locked, bare, "unlocked");
    ReportLine("%-44s %9.6f s", "read of the last record without locks", bareRead);
    ReportLine("%-44s %9.6f s", "read of the last record with locks", lockedRead);
    ReportRatio("  locked read against unlocked", lockedRead, bareRead, "unlocked");
    ReportLine("%-44s %9.6f s", "one lock taken and let go", pairSeconds);
    ReportRatio("  locks of one scan (one per block)", blocks * pairSeconds, bare, "unlocked");
    ReportRatio("  lock of one read", pairSeconds, bareRead, "unlocked");
    ReportLine("%-44s %lld", "checksum", checksum);
}

TBenchSection section("locks", 11, locksSection);

} // namespace
