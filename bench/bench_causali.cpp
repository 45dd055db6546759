// The causale editor's archive work: loading the last card of a large
// Causali.pro, and saving new cards one by one, each save opening and
// closing the archive as the editor does; the causale list (filled and
// sorted, a find over it, a pick) and the causale export (preview and file).

#include "benchsupport.h"

#include "causali/causali.h"
#include "causali/expcausali.h"
#include "causali/trovacausali.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// BenchCardEditor takes the archive name, a number, a subfolder for the saves, each text field
// with the text it gets, and a factory that builds a fresh TfrmCausali whenever the bench needs an
// editor.
void causaliSection(const TBenchContext& context)
{
    BenchCardEditor(context, {QStringLiteral("Causali.pro"), 1628, QStringLiteral("causali_saves/"),
                              {{QStringLiteral("txtCausale"), QStringLiteral("Causale %1")},
                               {QStringLiteral("txtPagatore"), QStringLiteral("Pagatore")},
                               {QStringLiteral("txtBeneficiario"), QStringLiteral("Beneficiario")}},
                              [] { return std::make_unique<TfrmCausali>(); }});
}

void listSection(const TBenchContext& context)
{
    // Declared before the screens, the services outlive them and are destroyed only when the
    // section returns.
    TBenchServices services(context.folder);
    const double plain = PlainReadSeconds(context.causaleArchive());
    {
        TfrmCausali editor;
        // The list is built on the editor, which is where a picked line is loaded.
        TfrmTrovaCausali list(&editor);
        list.lblMemory->setText(QStringLiteral("causali"));
        TListPanel* panel = list.panLista;
        // FormShow fills and sorts the list. The row count must match the archive's records, or
        // the timing would be of a partial list.
        const double fill = TimeIt([&] { list.FormShow(); });
        if (panel->rowCount() != context.records)
            qFatal("listed %d of %d causali", panel->rowCount(), context.records);

        // A key found nowhere tests every line once.
        panel->txtTrova->setText(QStringLiteral("nessuna voce"));
        // The click runs the whole find over the list with a key absent from it.
        const double walk = TimeIt([&] { panel->btnTrova->click(); });

        // The last row is picked, and its record number is read back from the panel.
        panel->selectRow(panel->rowCount() - 1);
        const int record = panel->selectedRecord();
        // Emitting chosen directly times only the load of that one record. The editor's position
        // label must then show the same record number.
        const double pick = TimeIt([&] { emit panel->chosen(record); });
        if (editor.lblPosizione->text() != QString::number(record))
            qFatal("the chosen line did not load its causale");

        ReportRatio("plain read of Causali.pro", plain, plain, "plain read");
        // The fill is reported against its aim relative to the plain read, not as a bare ratio.
        ReportAim("causale list (filled and sorted)", fill, plain);
        ReportRatio("find walking the whole list", walk, plain, "plain read");
        ReportRatio("picking the chosen line (one record)", pick, plain, "plain read");
    }
    ReportPeak("peak memory, list with every causale");
}

void exportSection(const TBenchContext& context)
{
    TBenchServices services(context.folder);
    {
        TfrmCausali editor;
        TfrmExpCausali screen(&editor);
        // TimeExport runs the preview and the export file, and also measures a plain write of the
        // export's byte count.
        const TExportTimes times = TimeExport(screen, context.records, context.folder);
        // The plain read is measured after the export, on the same archive.
        const double plainRead = PlainReadSeconds(context.causaleArchive());

        ReportLine("%-44s %9.1f MB", "export file", times.bytes / 1e6);
        ReportRatio("plain read of Causali.pro", plainRead, plainRead, "plain read");
        ReportRatio("plain write of the export's size", times.plainWrite, times.plainWrite,
                    "plain write");
        // The preview reads the archive, so it is set against the plain read. The file is written,
        // so it is set against the plain write of its size.
        ReportRatio("preview of every causale", times.preview, plainRead, "plain read");
        ReportRatio("export file", times.file, times.plainWrite, "plain write");
        ReportRatio("causale export (preview and file)", times.preview + times.file,
                    times.plainWrite, "plain write");
    }
    ReportPeak("peak memory");
}

// Registers the three causale sections with the runner.
TBenchSection section("causali", 50, causaliSection);
TBenchSection list("causali.list", 51, listSection);
TBenchSection exporting("causali.export", 52, exportSection);

} // namespace
