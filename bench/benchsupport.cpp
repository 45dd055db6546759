/*
 * Registers benchmark sections in one map keyed by running order and name, and supplies what the
 * sections share. This includes reference timings of a plain read and a plain write, printers that
 * give each figure as a ratio to such a reference, and timers with an optional warm-up and
 * processor time. TBenchServices installs itself as the services for its lifetime and restores the
 * previous ones when destroyed. BenchCardEditor, BenchSummary and TimeExport drive screens through
 * their controls and abort with qFatal when a check fails. The generators build deterministic
 * archives from zeroed records written in blocks of about 1 MiB.
 */
#include "benchsupport.h"

#include "ui/exportscreen.h"
#include "storage/layouts.h"
#include "ui/listscreen.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <cstdarg>
#include <cstdio>
#include <map>
#include <sys/resource.h>

// Declared ahead of its definition so that the constructor below can register into it.
std::map<std::pair<int, std::string>, TBenchFunction>& BenchSections();

TBenchSection::TBenchSection(const char* name, int order, TBenchFunction run)
{
    // Keys are (order, name), so iteration follows ascending order with names breaking ties.
    // Registering the same pair twice keeps only the later function.
    BenchSections()[{order, name}] = std::move(run);
}

std::map<std::pair<int, std::string>, TBenchFunction>& BenchSections()
{
    // A function-local static is built on first use. It therefore exists even when a section's
    // constructor runs during static initialisation of another translation unit, before this
    // file's namespace-scope objects would be constructed.
    static std::map<std::pair<int, std::string>, TBenchFunction> sections;
    return sections;
}

double PlainReadSeconds(const QString& path)
{
    QElapsedTimer timer;
    // The timer starts before the open, so opening the file counts toward the reference.
    timer.start();
    QFile file(path);
    // Unbuffered bypasses QFile's own buffer, so each read goes to the device in the block size
    // below.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        qFatal("cannot read %s", qPrintable(path));
    // Blocks of 1 << 20 = 1,048,576 bytes. A 40,000,000-byte file takes 39 reads that return data,
    // then one that returns 0.
    QByteArray block(1 << 20, '\0');
    qint64 got = 0;
    qint64 total = 0;
    while ((got = file.read(block.data(), block.size())) > 0)
        total += got;
    // A total short of the file's size aborts, so the reference never rests on a truncated read.
    if (total != file.size())
        qFatal("short read of %s", qPrintable(path));
    return timer.nsecsElapsed() / 1e9;
}

double PlainWriteSeconds(const QString& folder, qint64 bytes)
{
    // The folder is joined without a separator, so it must carry its trailing '/'.
    const QString path = folder + QStringLiteral("plain_write.tmp");
    // The block is filled before the timer starts, so only opening, writing and closing are timed.
    QByteArray block(1 << 20, 'x');
    QElapsedTimer timer;
    timer.start();
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            qFatal("cannot write %s", qPrintable(path));
        qint64 left = bytes;
        while (left > 0) {
            // Writes whole blocks, then the remainder. For example, 1,500,000 bytes go out as
            // 1,048,576 and then 451,424.
            const qint64 n = std::min<qint64>(left, block.size());
            file.write(block.constData(), n);
            left -= n;
        }
        // Closing inside the timed block counts the flush of anything QFile still holds. The
        // removal below falls outside the timing.
        file.close();
    }
    const double seconds = timer.nsecsElapsed() / 1e9;
    QFile::remove(path);
    return seconds;
}

void ReportRatio(const char* label, double seconds, double reference, const char* referenceName)
{
    std::printf("  %-44s %9.3f s  (%5.2f x the %s)\n", label, seconds,
                reference > 0 ? seconds / reference : 0.0, referenceName);
    // Each line is flushed at once, so lines already printed survive a later qFatal, which aborts
    // without flushing stdio buffers.
    std::fflush(stdout);
}

void ReportAim(const char* label, double seconds, double plainRead)
{
    const double ratio = plainRead > 0 ? seconds / plainRead : 0.0;
    // The answer is "yes" when the ratio is at most kListAim (3.0). For example, 0.75 s over 0.25
    // s gives 3.00, "yes", while 0.80 s gives 3.20, "NO".
    std::printf("  %-44s %9.3f s  (%5.2f x the plain read; %s %.0f x: %s)\n", label, seconds,
                ratio, kAimMark, kListAim, ratio <= kListAim ? "yes" : "NO");
    std::fflush(stdout);
}

void ReportLine(const char* format, ...)
{
    // The two-space indent matches the other report lines. The caller's format needs no newline
    // because one is added after it.
    std::printf("  ");
    va_list args;
    va_start(args, format);
    std::vprintf(format, args);
    va_end(args);
    std::printf("\n");
    std::fflush(stdout);
}

long PeakKiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // This is the highest resident size the process has reached so far, and it never goes down. A
    // figure therefore covers everything run earlier in the same process.
    return usage.ru_maxrss;
}

void ReportPeak(const char* label)
{
    // Divided by 1024 for the printed figure: 204,800 KiB prints 200.0.
    std::printf("  %-44s %9.1f MB\n", label, PeakKiB() / 1024.0);
    std::fflush(stdout);
}

double TimeIt(const std::function<void()>& fn, bool warm)
{
    // The warm-up run is untimed and its effects stay. Only the second run is measured, so
    // first-use costs fall outside the figure.
    if (warm)
        fn();
    QElapsedTimer timer;
    timer.start();
    fn();
    return timer.nsecsElapsed() / 1e9;
}

namespace {

double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // User and system time are added together, with their microseconds summed before scaling. For
    // example, 1 s + 700,000 µs and 0 s + 500,000 µs give 1 + 1.2 = 2.2 s.
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

} // namespace

double TimeWithCpu(const std::function<void()>& fn, double& cpu)
{
    const double before = cpuSeconds();
    const double wall = TimeIt(fn);
    // The difference covers all processor time the process used while fn ran, both user and system
    // time.
    cpu = cpuSeconds() - before;
    return wall;
}

TBenchServices::TBenchServices(QString folder) : folder(std::move(folder))
{
    // install returns the services that were active before, and the destructor puts them back.
    // Nested instances must therefore end in reverse order of creation, as stack objects do.
    m_previous = TServices::install(this);
}

TBenchServices::~TBenchServices()
{
    TServices::install(m_previous);
}

void BenchCardEditor(const TBenchContext& context, const TCardBench& bench)
{
    TBenchServices services(context.folder);
    // The reference is read from the shared archive before the editor opens, while services.folder
    // still points at context.folder.
    const double plain = PlainReadSeconds(context.folder + bench.archive);
    {
        const std::unique_ptr<QWidget> editor = bench.open();
        auto* position = editor->findChild<QLabel*>(QStringLiteral("lblPosizione"));
        auto* last = editor->findChild<QToolButton*>(QStringLiteral("cmdUltimo"));
        // Warmed, so cmdUltimo is clicked twice and only the second click is timed. The position
        // label must then show the record count, the number of the last card.
        const double load = TimeIt([&] { last->click(); }, true);
        if (position->text().toInt() != context.records)
            qFatal("loaded card %s", qPrintable(position->text()));

        // The line edits are looked up before the timed loop, so the findChild searches are not
        // timed. A name with no matching edit aborts.
        QList<std::pair<QLineEdit*, QString>> typed;
        for (const auto& [name, text] : bench.typed) {
            auto* edit = editor->findChild<QLineEdit*>(name);
            if (!edit)
                qFatal("no %s", qPrintable(name));
            typed.append({edit, text});
        }

        // The saves go to an archive of their own: the shared one stays as generated.
        services.folder = context.folder + bench.savesFolder;
        QDir().mkpath(services.folder);
        const QString savedPath = services.folder + bench.archive;
        const int saves = 1000;
        auto* nuovo = editor->findChild<QToolButton*>(QStringLiteral("cmdNuovo"));
        auto* salva = editor->findChild<QToolButton*>(QStringLiteral("cmdSalva"));
        const double save = TimeIt([&] {
            for (int i = 0; i < saves; ++i) {
                nuovo->click();
                for (const auto& [edit, text] : typed)
                    edit->setText(text.contains(QLatin1String("%1")) ? text.arg(i) : text);
                salva->click();
            }
        });
        // Any size other than saves × recordBytes aborts. For the registry that is 1000 × 4043 =
        // 4,043,000 bytes.
        if (QFileInfo(savedPath).size() != saves * bench.recordBytes)
            qFatal("saves did not append");
        // The saves folder is deleted before the reference write, which goes to context.folder
        // with the same byte count the saves produced.
        QDir(services.folder).removeRecursively();
        const double write = PlainWriteSeconds(context.folder, saves * bench.recordBytes);
        ReportRatio("load of the last card", load, plain, "plain read");
        ReportRatio("1000 new cards saved one by one", save, write, "plain write");
    }
    ReportPeak("peak memory");
}

void BenchSummary(TListDialog& summary, const TListPanel* list, double plain,
                  const char* plainLabel, const char* label, const char* countLabel,
                  bool aimed)
{
    // FormShow is timed once, without a warm-up. The listed rows are counted afterwards.
    const double seconds = TimeIt([&] { summary.FormShow(); });
    ReportRatio(plainLabel, plain, plain, "plain read");
    if (aimed)
        ReportAim(label, seconds, plain);
    else
        ReportRatio(label, seconds, plain, "plain read");
    ReportLine("%-44s %9d", countLabel, list->rowCount());
}

TExportTimes TimeExport(TExportScreen& screen, int rows, const QString& folder)
{
    TExportTimes times;
    // The preview must list exactly rows lines, or the run aborts before the export is timed.
    times.preview = TimeWithCpu([&] { screen.loadPreview(); }, times.previewCpu);
    if (screen.model()->rowCount() != rows)
        qFatal("preview of %d rows", screen.model()->rowCount());
    times.file = TimeWithCpu([&] { screen.cmdEsporta->click(); }, times.fileCpu);
    // The size is read from the file the click wrote. A size of zero aborts, and QFileInfo also
    // reports zero for a file that does not exist.
    times.bytes = QFileInfo(screen.exportPath()).size();
    if (times.bytes == 0)
        qFatal("no export file");
    // The reference writes the same number of bytes the export produced.
    times.plainWrite = PlainWriteSeconds(folder, times.bytes);
    return times;
}

namespace {

// Each record is zeroed before fill, so fields the filler leaves unset hold zeros, not the
// previous record's bytes. Records collect in block and are written once it reaches 1 MiB or at
// the last record. At 4043 bytes, the first write comes after 260 records (1,051,180 bytes). Zero
// records leave an empty, truncated file.
void writeAll(const QString& path, int records, const TRecordLayout& layout,
              const std::function<void(TRecord&, int)>& fill)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write %s", qPrintable(path));
    TRecord record(layout);
    QByteArray block;
    for (int n = 1; n <= records; ++n) {
        record.bytes().fill('\0');
        fill(record, n);
        block += record.bytes();
        if (block.size() >= (1 << 20) || n == records) {
            file.write(block);
            block.clear();
        }
    }
}

QString two(int n)
{
    // Zero-pads to two digits: 5 gives "05", 12 gives "12".
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

} // namespace

void GenerateMovements(const QString& path, int records)
{
    writeAll(path, records, kMovementLayout, [](TRecord& record, int n) {
        // Two records in three are income; every third n is an expense.
        const bool income = n % 3 != 0;
        record.set(QStringLiteral("Entrata"), income ? kFlagYes : kFlagNo);
        record.set(QStringLiteral("Uscita"), income ? kFlagNo : kFlagYes);
        // Day n % 28 + 1 stays in 1–28, which is valid for every month. For example, n = 30 gives
        // "03/07/2024".
        record.set(QStringLiteral("Data"),
                   two(n % 28 + 1) + QLatin1Char('/') + two(n % 12 + 1) + QStringLiteral("/2024"));
        record.set(QStringLiteral("Causale"), QStringLiteral("Movimento numero %1 - canone").arg(n));
        record.set(QStringLiteral("Promemoria"), QStringLiteral("Promemoria %1").arg(n % 100));
        // The month uses n / 7, so it changes only every seven records: n = 30 gives "03/05/2024".
        record.set(QStringLiteral("DataSca"),
                   two(n % 28 + 1) + QLatin1Char('/') + two((n / 7) % 12 + 1) +
                       QStringLiteral("/2024"));
        record.set(QStringLiteral("Preavviso"), QString::number(n % 30));
        const QString amount =
            QStringLiteral("%1,%2").arg(n % 5000).arg(n % 100, 2, 10, QLatin1Char('0'));
        record.set(QStringLiteral("Importo"), amount);
        record.set(QStringLiteral("Totale"), (income ? QStringLiteral("+") : QStringLiteral("-")) + amount);
        record.set(QStringLiteral("Pagatore"), QStringLiteral("Pagatore Società %1").arg(n % 977));
        record.set(QStringLiteral("RecapitoPag"), QStringLiteral("Via Roma %1, Milano").arg(n % 300));
        record.set(QStringLiteral("Categoria"), QStringLiteral("Categoria %1").arg(n % 20));
        record.set(QStringLiteral("Email"), QStringLiteral("pagatore%1@esempio.it").arg(n % 977));
        record.set(QStringLiteral("Pagamento"), QStringLiteral("Bonifico bancario"));
        record.set(QStringLiteral("Beneficiario"), QStringLiteral("Beneficiario %1").arg(n % 613));
        record.set(QStringLiteral("Ricevuta"), QStringLiteral("CRO %1").arg(n * 7919 % 1000003));
        record.set(QStringLiteral("Note"), QStringLiteral("Nota di prova per il movimento %1").arg(n));
        record.set(QStringLiteral("Tariffa"), QStringLiteral("Tariffa %1").arg(n % 9));
        record.set(QStringLiteral("Saldato"), n % 2 ? kFlagYes : kFlagNo);
    });
}

void GenerateRegistry(const QString& path, int records)
{
    writeAll(path, records, kRegistryLayout, [](TRecord& record, int n) {
        record.set(QStringLiteral("Cognome"), QStringLiteral("Cognome%1").arg(n * 7919 % 100003));
        record.set(QStringLiteral("Nome"), QStringLiteral("Nome %1").arg(n % 500));
        record.set(QStringLiteral("CodFisc"), QStringLiteral("RSSMRA80A01H501U"));
        record.set(QStringLiteral("Sesso"), n % 2 ? QStringLiteral("M") : QStringLiteral("F"));
        record.set(QStringLiteral("ComuneRes"), QStringLiteral("Comune %1").arg(n % 800));
        record.set(QStringLiteral("ProvRes"), QStringLiteral("MI"));
        record.set(QStringLiteral("Indirizzo"), QStringLiteral("Via Verdi %1").arg(n % 200));
        record.set(QStringLiteral("Email"), QStringLiteral("cliente%1@esempio.it").arg(n));
        record.set(QStringLiteral("TelCel"), QStringLiteral("333 %1").arg(1000000 + n));
        record.set(QStringLiteral("Categoria"), QStringLiteral("Categoria %1").arg(n % 20));
        record.set(QStringLiteral("Note"), QStringLiteral("Note della scheda %1").arg(n));
        record.set(QStringLiteral("Acquisto"), QStringLiteral("Acquisto %1").arg(n % 50));
        record.set(QStringLiteral("Decorrenza"), QStringLiteral("01/01/2024"));
        record.set(QStringLiteral("Scadenza"),
                   two(n % 28 + 1) + QLatin1Char('/') + two(n % 12 + 1) + QStringLiteral("/2024"));
        record.set(QStringLiteral("Preavviso"), QString::number(n % 30));
        record.set(QStringLiteral("Totale"), QStringLiteral("%1,50").arg(n % 9000));
        record.set(QStringLiteral("Rata"), QStringLiteral("%1,25").arg(n % 300));
    });
}

void GenerateCausali(const QString& path, int records)
{
    writeAll(path, records, kCausaleLayout, [](TRecord& record, int n) {
        // Even n are income and odd n expenses, so the causali split half and half.
        const bool income = n % 2 == 0;
        record.set(QStringLiteral("Entrata"), income ? kFlagYes : kFlagNo);
        record.set(QStringLiteral("Uscita"), income ? kFlagNo : kFlagYes);
        record.set(QStringLiteral("Causale"), QStringLiteral("Causale %1 - canone mensile").arg(n * 7919 % 100003));
        record.set(QStringLiteral("Promemoria"), QStringLiteral("Promemoria %1").arg(n % 100));
        const QString amount = QStringLiteral("%1,00").arg(n % 4000);
        record.set(QStringLiteral("Importo"), amount);
        record.set(QStringLiteral("Totale"), (income ? QStringLiteral("+") : QStringLiteral("-")) + amount);
        record.set(QStringLiteral("Pagatore"), QStringLiteral("Pagatore %1").arg(n % 977));
        record.set(QStringLiteral("Beneficiario"), QStringLiteral("Beneficiario %1").arg(n % 613));
        record.set(QStringLiteral("Pagamento"), QStringLiteral("Bonifico bancario"));
        record.set(QStringLiteral("Note"), QStringLiteral("Nota %1").arg(n));
    });
}
