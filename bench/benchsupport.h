#pragma once

// The benchmark's frame. Each area adds a file with its sections; the main
// program generates the archives once, then runs every section in a process
// of its own, so that each peak memory figure is that section's alone.
//
// A section prints its figures as ratios to a reference measured in the
// same process: the plain read of the archive it scans, or a plain write of
// the bytes it writes.

#include <QString>
#include <functional>

struct TBenchContext {
    QString folder;      // where the archives are, with a trailing '/'
    int records = 0;     // records of each generated archive
    QString yearArchive() const { return folder + QStringLiteral("2024.eur"); }
    QString registryArchive() const { return folder + QStringLiteral("Anagrafica.pro"); }
    QString causaleArchive() const { return folder + QStringLiteral("Causali.pro"); }
};

using TBenchFunction = std::function<void(const TBenchContext&)>;

// Registers a section at static initialisation; order decides the running order.
struct TBenchSection {
    TBenchSection(const char* name, int order, TBenchFunction run);
};

// Seconds of a plain sequential read of the whole file in 1 MiB blocks.
double PlainReadSeconds(const QString& path);
// Seconds of a plain write of that many bytes into a new file in folder.
double PlainWriteSeconds(const QString& folder, qint64 bytes);

// Prints "label : seconds  (ratio x reference)".
void ReportRatio(const char* label, double seconds, double reference, const char* referenceName);
void ReportLine(const char* format, ...);
// Peak resident memory of this process, in KiB.
long PeakKiB();
void ReportPeak(const char* label);

// Seconds taken by fn, measured once after one warm-up run when warm is true.
double TimeIt(const std::function<void()>& fn, bool warm = false);

// Archive generators (deterministic contents).
void GenerateMovements(const QString& path, int records);
void GenerateRegistry(const QString& path, int records);
void GenerateCausali(const QString& path, int records);
