// The record file itself: a field scan and a single read against the plain read.

#include "benchsupport.h"

#include "storage/layouts.h"
#include "storage/recordfile.h"

namespace {

// Times a scan that decodes five list-line fields from every record of the year archive, and one
// direct record read, both against a plain read of the same file in this process. The checksum
// adds up the lengths of the decoded values, so the scan's results are used.
void recordsSection(const TBenchContext& context)
{
    const QString path = context.yearArchive();
    const double plain = PlainReadSeconds(path);
    qint64 checksum = 0;
    int seen = 0;
    const double scan = TimeIt([&] {
        ScanFields(path, kMovementLayout,
                   {QStringLiteral("Causale"), QStringLiteral("DataSca"),
                    QStringLiteral("Pagatore"), QStringLiteral("Beneficiario"),
                    QStringLiteral("Totale")},
                   [&](int, const QStringList& values) {
                       for (const QString& v : values)
                           checksum += v.size();
                       ++seen;
                       return true;
                   });
    });
    // A scan that saw any count other than the generated records aborts the run, so the ratio
    // never rests on a partial scan.
    if (seen != context.records)
        qFatal("scan saw %d records", seen);
    TRecord last(kMovementLayout);
    // Timed once, without a warm-up, so the figure includes opening and closing the file around
    // the read of record number count().
    const double one = TimeIt([&] {
        TRecordFile file(path, kMovementLayout.size());
        file.open();
        file.read(file.count(), last);
        file.close();
    });
    ReportRatio("plain read of the year archive", plain, plain, "plain read");
    ReportRatio("field scan of a list line's fields", scan, plain, "plain read");
    ReportLine("%-44s %9.6f s", "read of the last record", one);
    ReportPeak("peak memory");
}

// Order 10 puts this section ahead of the registry (45 to 48) and stats (60) sections in the map's
// ascending order.
TBenchSection section("records", 10, recordsSection);

} // namespace
