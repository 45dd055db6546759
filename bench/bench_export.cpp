// The spreadsheet exports on the year archive, through their screens: the
// movement export (preview, then file) against a plain write of a file of
// the same size, and the unpaid summary of income and expense against the
// plain read of the archive.

#include "benchsupport.h"

#include "core/exportscreen.h"
#include "core/services.h"
#include "movements/expmovimenti.h"
#include "movements/movimenti.h"
#include "unpaid/insoluti.h"
#include "unpaid/menuinsoluti.h"

#include <QFileInfo>
#include <QToolButton>
#include <sys/resource.h>

namespace {

// Answers yes to every question, opens nothing, and keeps the export files
// next to the archives.
class TBenchServices : public TQtServices {
public:
    explicit TBenchServices(QString folder) : m_folder(std::move(folder))
    {
        m_previous = TServices::install(this);
    }
    ~TBenchServices() override { TServices::install(m_previous); }

    bool messageBox(QWidget*, TBoxKind, const QString&) override { return true; }
    void openExternal(const QString&) override {}
    QString installDir() const override { return m_folder; }

private:
    QString m_folder;
    TServices* m_previous = nullptr;
};

// Processor seconds of this process so far. On a shared machine the wall
// clock also counts the time spent waiting for a processor; this does not.
double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Wall seconds of fn, as TimeIt, with its processor seconds in cpu.
double TimeWithCpu(const std::function<void()>& fn, double& cpu)
{
    const double before = cpuSeconds();
    const double wall = TimeIt(fn);
    cpu = cpuSeconds() - before;
    return wall;
}

void movementExportSection(const TBenchContext& context)
{
    TBenchServices services(context.folder);
    TfrmMovimenti editor;
    editor.lblFile->setText(context.yearArchive());
    TfrmExpMovimenti screen(&editor);

    double previewCpu = 0;
    double fileCpu = 0;
    const double preview = TimeWithCpu([&] { screen.loadPreview(); }, previewCpu);
    if (screen.model()->rowCount() != context.records)
        qFatal("preview of %d rows", screen.model()->rowCount());
    const double file = TimeWithCpu([&] { screen.cmdEsporta->click(); }, fileCpu);
    const qint64 bytes = QFileInfo(screen.exportPath()).size();
    if (bytes == 0)
        qFatal("no export file");
    const double plainWrite = PlainWriteSeconds(context.folder, bytes);
    const double plainRead = PlainReadSeconds(context.yearArchive());

    ReportLine("%-44s %9.1f MB", "export file", bytes / 1e6);
    ReportRatio("plain write of that size", plainWrite, plainWrite, "plain write");
    ReportRatio("preview of the year", preview, plainRead, "plain read");
    ReportRatio("export file", file, plainWrite, "plain write");
    ReportRatio("movement export (preview and file)", preview + file, plainWrite, "plain write");
    ReportLine("%-44s %9.3f s", "processor time of the preview", previewCpu);
    ReportLine("%-44s %9.3f s", "processor time of the export file", fileCpu);
    ReportPeak("peak memory");
}

void unpaidSection(const TBenchContext& context)
{
    TBenchServices services(context.folder);
    TfrmMenuInsoluti menu;
    menu.lblFile->setText(context.yearArchive());
    TfrmInsolutiAll screen(&menu);

    const double plainRead = PlainReadSeconds(context.yearArchive());
    double summaryCpu = 0;
    const double summary = TimeWithCpu([&] { screen.loadPreview(); }, summaryCpu);
    const double file = TimeIt([&] { screen.cmdEsporta->click(); });
    const qint64 bytes = QFileInfo(screen.exportPath()).size();
    const double plainWrite = PlainWriteSeconds(context.folder, bytes);

    ReportLine("%-44s %9d", "unpaid movements listed", screen.model()->rowCount());
    ReportRatio("plain read of the year archive", plainRead, plainRead, "plain read");
    ReportRatio("unpaid summary, income and expense", summary, plainRead, "plain read");
    ReportLine("%-44s %9.3f s", "processor time of the summary", summaryCpu);
    ReportRatio("its export file", file, plainWrite, "plain write");
    ReportPeak("peak memory");
}

TBenchSection movements("export.movements", 40, movementExportSection);
TBenchSection unpaid("export.unpaid", 41, unpaidSection);

} // namespace
