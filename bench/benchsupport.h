#pragma once

// The benchmark's frame. Each area adds a file with its sections; the main
// program generates the archives once, then runs every section in a process
// of its own, so that each peak memory figure is that section's alone.
//
// A section prints its figures as ratios to a reference measured in the
// same process: the plain read of the archive it scans, or a plain write of
// the bytes it writes.

#include "ui/services.h"

#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <utility>

class TExportScreen;
class TListDialog;
class TListPanel;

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
// A list timed against the plain read of its archive, with the ratio it is
// aimed to stay within; the run repeats these lines in its closing summary.
void ReportAim(const char* label, double seconds, double plainRead);
inline constexpr double kListAim = 3.0;
inline constexpr char kAimMark[] = "aim: within";
// Peak resident memory of this process, in KiB.
long PeakKiB();
void ReportPeak(const char* label);

// Seconds taken by fn, measured once after one warm-up run when warm is true.
double TimeIt(const std::function<void()>& fn, bool warm = false);
// Wall seconds of fn, as TimeIt, with its processor seconds in cpu. On a
// shared machine the wall clock also counts the time spent waiting for a
// processor; the processor seconds do not.
double TimeWithCpu(const std::function<void()>& fn, double& cpu);

// Answers yes to every box and no to the question about a changed card, runs
// no dialog, opens nothing, and keeps the archives and the files written in
// folder. Installed while it lives.
class TBenchServices : public TQtServices {
public:
    explicit TBenchServices(QString folder);
    ~TBenchServices() override;

    bool messageBox(QWidget*, TBoxKind, const QString&) override { return true; }
    TAnswer askYesNoCancel(QWidget*, const QString&) override { return TAnswer::No; }
    int execDialog(QDialog&) override { return 0; }
    void openExternal(const QString&) override {}
    QString installDir() const override { return folder; }

    QString folder;

private:
    TServices* m_previous = nullptr;
};

// A card editor's archive work, against the plain read of its archive and a
// plain write: loading the last card with cmdUltimo, then saving new cards
// one by one with cmdNuovo and cmdSalva, each save opening and closing the
// archive as the editor does. Reports the peak memory too.
struct TCardBench {
    QString archive;                 // the archive's file name in the bench folder
    qint64 recordBytes = 0;
    QString savesFolder;             // below the bench folder, with a trailing '/'
    // What each new card gets typed: control name and text, whose "%1" takes
    // the card's number.
    QList<std::pair<QString, QString>> typed;
    std::function<std::unique_ptr<QWidget>()> open;  // the editor
};
void BenchCardEditor(const TBenchContext& context, const TCardBench& bench);

// A summary screen shown over the whole archive (FormShow), against the
// plain read of it, with the lines it listed.
// aimed: the list is one of those held to kListAim.
void BenchSummary(TListDialog& summary, const TListPanel* list, double plain,
                  const char* plainLabel, const char* label, const char* countLabel,
                  bool aimed = false);

// An export screen's preview of the whole archive (it must list rows lines)
// and its export file, with a plain write of the file's size.
struct TExportTimes {
    double preview = 0;
    double previewCpu = 0;
    double file = 0;
    double fileCpu = 0;
    qint64 bytes = 0;
    double plainWrite = 0;
};
TExportTimes TimeExport(TExportScreen& screen, int rows, const QString& folder);

// Archive generators (deterministic contents).
void GenerateMovements(const QString& path, int records);
void GenerateRegistry(const QString& path, int records);
void GenerateCausali(const QString& path, int records);
