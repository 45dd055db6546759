// Times reading a large year archive: a plain sequential read, a scan that
// decodes the fields a list line needs, and loading the last card.
//
//   contavia_bench [records] [folder]     (defaults: 100000, the system temp folder)

#include "core/layouts.h"
#include "core/recordfile.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <sys/resource.h>

namespace {

// This is the peak resident size so far, so a later reading is never below an earlier one.
long peakKiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

void generate(const QString& path, int records)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write %s", qPrintable(path));
    TRecord record(kMovementLayout);
    QByteArray block;
    // Blocks are counted in records, not bytes. For example, 1000 records are written after
    // records 256, 512 and 768, and then the last 232 at n = 1000.
    const int perBlock = 256;
    for (int n = 1; n <= records; ++n) {
        const bool income = n % 3 != 0;
        record.set(QStringLiteral("Entrata"), income ? kFlagYes : kFlagNo);
        record.set(QStringLiteral("Uscita"), income ? kFlagNo : kFlagYes);
        record.set(QStringLiteral("Data"), QStringLiteral("%1/%2/2024")
                                               .arg(n % 28 + 1, 2, 10, QLatin1Char('0'))
                                               .arg(n % 12 + 1, 2, 10, QLatin1Char('0')));
        record.set(QStringLiteral("Causale"), QStringLiteral("Movimento numero %1 - canone").arg(n));
        record.set(QStringLiteral("DataSca"), QStringLiteral("15/06/2024"));
        record.set(QStringLiteral("Preavviso"), QStringLiteral("10"));
        const QString amount = QStringLiteral("%1,%2").arg(n % 5000).arg(n % 100, 2, 10, QLatin1Char('0'));
        record.set(QStringLiteral("Importo"), amount);
        record.set(QStringLiteral("Totale"), (income ? QStringLiteral("+") : QStringLiteral("-")) + amount);
        record.set(QStringLiteral("Pagatore"), QStringLiteral("Pagatore Società %1").arg(n % 977));
        record.set(QStringLiteral("Beneficiario"), QStringLiteral("Beneficiario %1").arg(n % 613));
        record.set(QStringLiteral("Note"), QStringLiteral("Nota di prova per il movimento %1").arg(n));
        // Every field listed here is set again for each n. Only these fields are written; nothing
        // else in record is cleared between records.
        record.set(QStringLiteral("Saldato"), n % 2 ? kFlagYes : kFlagNo);
        block += record.bytes();
        if (n % perBlock == 0 || n == records) {
            file.write(block);
            block.clear();
        }
    }
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // A non-numeric count argument converts to 0 through toInt().
    const int records = args.size() > 1 ? args.at(1).toInt() : 100000;
    // QTemporaryDir replaces the XXXXXX with a unique name and, by default, deletes the folder and
    // the archive when temp is destroyed at the end of main.
    QTemporaryDir temp(args.size() > 2 ? args.at(2) + QStringLiteral("/benchXXXXXX")
                                       : QDir::tempPath() + QStringLiteral("/benchXXXXXX"));
    const QString path = temp.path() + QStringLiteral("/2024.eur");

    QElapsedTimer timer;
    timer.start();
    generate(path, records);
    const double genSeconds = timer.elapsed() / 1000.0;
    // Decimal megabytes, from the record count times the layout's record size.
    const double megabytes = double(records) * kMovementLayout.size() / 1e6;
    std::printf("archive: %d movements, %.1f MB, generated in %.2f s\n", records, megabytes,
                genSeconds);
    // Taken right after generation, so the final figure can show whether the timed steps raised
    // the peak beyond what generating needed.
    const long peakAfterGenerate = peakKiB();

    // Plain sequential read in the same block size the scan uses.
    timer.restart();
    {
        QFile file(path);
        file.open(QIODevice::ReadOnly | QIODevice::Unbuffered);
        QByteArray block(1 << 20, '\0');
        qint64 total = 0;
        qint64 got = 0;
        while ((got = file.read(block.data(), block.size())) > 0)
            total += got;
        // The read must cover exactly records × record size bytes, so a shorter archive aborts.
        if (total != qint64(records) * kMovementLayout.size())
            qFatal("short read");
    }
    const double plainSeconds = timer.nsecsElapsed() / 1e9;

    // Scan decoding the fields of a list line.
    timer.restart();
    qint64 checksum = 0;
    int seen = 0;
    // The scan is timed once, without a warm-up. The checksum of value lengths is printed at the
    // end, so the decoded values are used.
    ScanFields(path, kMovementLayout,
               {QStringLiteral("Causale"), QStringLiteral("DataSca"), QStringLiteral("Pagatore"),
                QStringLiteral("Beneficiario"), QStringLiteral("Totale")},
               [&](int, const QStringList& values) {
                   for (const QString& v : values)
                       checksum += v.size();
                   ++seen;
                   return true;
               });
    const double scanSeconds = timer.nsecsElapsed() / 1e9;
    if (seen != records)
        qFatal("scan saw %d records", seen);

    // The last card, read directly.
    timer.restart();
    TRecord last(kMovementLayout);
    {
        TRecordFile file(path, kMovementLayout.size());
        file.open();
        // Reads record number count() into last. The timing includes opening and closing the file.
        file.read(file.count(), last);
        file.close();
    }
    const double lastSeconds = timer.nsecsElapsed() / 1e9;

    // Records per second is records divided by seconds: 100,000 records in 0.25 s give 400,000.
    std::printf("plain read : %8.3f s  %12.0f records/s\n", plainSeconds, records / plainSeconds);
    std::printf("field scan : %8.3f s  %12.0f records/s  (%.2f x the plain read)\n", scanSeconds,
                records / scanSeconds, scanSeconds / plainSeconds);
    // Record n was generated with Causale "Movimento numero n - canone", so the printed text shows
    // which record the read returned.
    std::printf("last card  : %8.6f s  (%s)\n", lastSeconds,
                qPrintable(last.get(QStringLiteral("Causale"))));
    std::printf("peak memory: %ld KiB after generating, %ld KiB at the end (checksum %lld)\n",
                peakAfterGenerate, peakKiB(), checksum);
    return 0;
}
