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

namespace {

void movementExportSection(const TBenchContext& context)
{
    TBenchServices services(context.folder);
    TfrmMovimenti editor;
    editor.lblFile->setText(context.yearArchive());
    TfrmExpMovimenti screen(&editor);

    const TExportTimes times = TimeExport(screen, context.records, context.folder);
    const double plainRead = PlainReadSeconds(context.yearArchive());

    ReportLine("%-44s %9.1f MB", "export file", times.bytes / 1e6);
    ReportRatio("plain write of that size", times.plainWrite, times.plainWrite, "plain write");
    ReportRatio("preview of the year", times.preview, plainRead, "plain read");
    ReportRatio("export file", times.file, times.plainWrite, "plain write");
    ReportRatio("movement export (preview and file)", times.preview + times.file,
                times.plainWrite, "plain write");
    ReportLine("%-44s %9.3f s", "processor time of the preview", times.previewCpu);
    ReportLine("%-44s %9.3f s", "processor time of the export file", times.fileCpu);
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
