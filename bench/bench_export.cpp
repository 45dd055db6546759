// The spreadsheet exports on the year archive, through their screens: the
// movement export (preview, then file) against a plain write of a file of
// the same size, and the unpaid summary of income and expense against the
// plain read of the archive. The movement export's file is also set against
// the same rows written with cells that say no kind, as files were written
// before each cell said whether it is text or an amount.

#include "benchsupport.h"

#include "storage/exportfile.h"
#include "ui/exportscreen.h"
#include "ui/services.h"
#include "movements/expmovimenti.h"
#include "movements/movimenti.h"
#include "unpaid/insoluti.h"
#include "unpaid/menuinsoluti.h"

#include <QFile>
#include <QFileInfo>
#include <QToolButton>
#include <algorithm>

namespace {

struct TKindTimes {
    double typed = 0;
    double typedCpu = 0;
    double untyped = 0;
    double untypedCpu = 0;
};

// The rows of the preview written with typed and with untyped cells, each
// the best of three runs taken in turn, so that a busy moment of the
// machine does not fall on one side alone.
TKindTimes TimeCellKinds(const TExportRows& rows, const QString& folder)
{
    const QList<TExportColumn> typed = MovementExportColumns();
    QList<TExportColumn> untyped = typed;
    for (TExportColumn& column : untyped)
        column.kind = TCellKind::Untyped;
    const auto write = [&](const QList<TExportColumn>& columns, const QString& name) {
        const TWriteOutcome outcome = ReplaceFile(folder + name, [&](QIODevice& out) {
            return WriteExportText(out, QStringLiteral("Riepilogo annuale movimenti"), columns,
                                   rows);
        });
        if (outcome != TWriteOutcome::Written)
            qFatal("cannot write %s", qPrintable(name));
    };
    TKindTimes best{1e9, 1e9, 1e9, 1e9};
    for (int run = 0; run < 3; ++run) {
        double cpu = 0;
        double wall = TimeWithCpu([&] { write(untyped, QStringLiteral("Senza_tipi.xls")); }, cpu);
        best.untyped = std::min(best.untyped, wall);
        best.untypedCpu = std::min(best.untypedCpu, cpu);
        wall = TimeWithCpu([&] { write(typed, QStringLiteral("Con_tipi.xls")); }, cpu);
        best.typed = std::min(best.typed, wall);
        best.typedCpu = std::min(best.typedCpu, cpu);
    }
    ReportLine("%-44s %9.1f MB", "size of the file with untyped cells",
               QFileInfo(folder + QStringLiteral("Senza_tipi.xls")).size() / 1e6);
    QFile::remove(folder + QStringLiteral("Senza_tipi.xls"));
    QFile::remove(folder + QStringLiteral("Con_tipi.xls"));
    return best;
}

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

    const TKindTimes kinds = TimeCellKinds(screen.model()->rows(), context.folder);
    ReportRatio("file with untyped cells", kinds.untyped, kinds.untyped, "untyped file");
    ReportRatio("file with typed cells", kinds.typed, kinds.untyped, "untyped file");
    ReportRatio("its processor time", kinds.typedCpu, kinds.untypedCpu, "untyped file's");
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
