// The registry editor's archive work: loading the last card of a large
// Anagrafica.pro, and saving new cards one by one, each save opening and
// closing the archive as the editor does. Then its screens over the whole
// archive: the search with no criterion, the instalments due and the export.

#include "benchsupport.h"

#include "ui/listscreen.h"
#include "registry/anagrafica.h"
#include "registry/darinnovare.h"
#include "registry/expclienti.h"
#include "registry/trovaclienti.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

void registrySection(const TBenchContext& context)
{
    // The saves check in BenchCardEditor uses 4043 as the record size: 1000 saves must leave the
    // saves archive at exactly 1000 × 4043 = 4,043,000 bytes. Because "%1" in the surname takes
    // the save number, each saved card differs.
    BenchCardEditor(context,
                    {QStringLiteral("Anagrafica.pro"), 4043, QStringLiteral("registry_saves/"),
                     {{QStringLiteral("txtCognome"), QStringLiteral("Cognome %1")},
                      {QStringLiteral("txtNome"), QStringLiteral("Nome")},
                      {QStringLiteral("txtRata"), QStringLiteral("12,5")}},
                     [] { return std::make_unique<TfrmAnagrafica>(); }});
}

// Lists every card with a search that has no criterion and checks that the row count equals the
// generated records. It then picks the last row and checks that the editor's position label shows
// that row's record number, which proves the pick loaded its card.
void searchSection(const TBenchContext& context)
{
    TBenchServices services(context.folder);
    const double plain = PlainReadSeconds(context.registryArchive());
    {
        TfrmAnagrafica editor;
        TfrmTrovaClienti search(&editor);
        search.lblMemory->setText(QStringLiteral("clienti"));
        TListPanel* list = search.panContainer;
        // The search is timed once, without a warm-up. The aim line labels it as listing and
        // sorting.
        const double all = TimeIt([&] { search.panAvvio->btnCerca->click(); });
        if (list->rowCount() != context.records)
            qFatal("search listed %d of %d cards", list->rowCount(), context.records);
        // The last row is chosen so the pick has to load a card from the far end of the list.
        list->selectRow(list->rowCount() - 1);
        const int record = list->selectedRecord();
        const double pick = TimeIt([&] { emit list->chosen(record); });
        if (editor.lblPosizione->text() != QString::number(record))
            qFatal("the chosen line did not load its card");
        ReportRatio("plain read of Anagrafica.pro", plain, plain, "plain read");
        // The ratio is held to kListAim. For example, a 0.60 s search over a 0.25 s plain read
        // gives 2.40 and prints "yes".
        ReportAim("registry search, no criterion (listed and sorted)", all, plain);
        ReportRatio("picking the chosen line (one card)", pick, plain, "plain read");
    }
    ReportPeak("peak memory, search screen with every card");
}

// Shows the instalments-due summary over the whole registry with aimed set to true, so its line is
// judged against kListAim.
void dueSection(const TBenchContext& context)
{
    TBenchServices services(context.folder);
    const double plain = PlainReadSeconds(context.registryArchive());
    {
        TfrmAnagrafica editor;
        TfrmDaRinnovare summary(&editor);
        BenchSummary(summary, summary.panLista, plain, "plain read of Anagrafica.pro",
                     "instalments due", "cards listed", true);
    }
    ReportPeak("peak memory");
}

// Times the export screen's preview and its export file through TimeExport, which also takes a
// plain write of the file's size. The preview is compared with the plain read of the registry, and
// the file with that plain write.
void exportSection(const TBenchContext& context)
{
    TBenchServices services(context.folder);
    {
        TfrmAnagrafica editor;
        TfrmExpClienti screen(&editor);
        const TExportTimes times = TimeExport(screen, context.records, context.folder);
        const double plainRead = PlainReadSeconds(context.registryArchive());
        // The export file is deleted once TimeExport has taken its size, so it is not left in the
        // bench folder.
        QFile::remove(screen.exportPath());
        // Decimal megabytes: 12,500,000 bytes prints 12.5 MB.
        ReportLine("%-44s %9.1f MB", "export file", times.bytes / 1e6);
        ReportRatio("plain read of Anagrafica.pro", plainRead, plainRead, "plain read");
        ReportRatio("plain write of the export's size", times.plainWrite, times.plainWrite,
                    "plain write");
        ReportRatio("preview of the archive", times.preview, plainRead, "plain read");
        ReportRatio("export file", times.file, times.plainWrite, "plain write");
    }
    ReportPeak("peak memory");
}

// These four register at orders 45 to 48, so they run in that order, after records (10) and before
// stats (60).
TBenchSection section("registry", 45, registrySection);
TBenchSection search("registry-search", 46, searchSection);
TBenchSection due("registry-due", 47, dueSection);
TBenchSection exportFile("registry-export", 48, exportSection);

} // namespace
