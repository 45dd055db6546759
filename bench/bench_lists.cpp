// The list screens on the year archive, through the real screens: the
// movement search with no criterion and with one, sorting its result by a
// column, a find that walks the whole result, loading a chosen line, and
// the due payments summary.

#include "benchsupport.h"

#include "ui/listscreen.h"
#include "movements/movimenti.h"
#include "movements/sospesi.h"
#include "movements/trovamovimenti.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QHeaderView>
#include <QTableView>

namespace {

// The plain read of the generated year archive, then the movement editor
// with that archive open.
struct TYearEditor {
    explicit TYearEditor(const TBenchContext& context)
        : plain(PlainReadSeconds(context.yearArchive()))
    {
        editor.lblFile->setText(context.yearArchive());
    }

    const double plain;
    TfrmMovimenti editor;
};

void searchSection(const TBenchContext& context)
{
    TYearEditor year(context);
    TfrmTrovaMovimenti search(&year.editor);
    search.lblMemory->setText(QStringLiteral("movimenti"));
    TListPanel* list = search.panContainer;

    const double all = TimeIt([&] { search.panAvvio->btnCerca->click(); });
    if (list->rowCount() != context.records)
        qFatal("search listed %d of %d movements", list->rowCount(), context.records);
    ReportRatio("plain read of the year archive", year.plain, year.plain, "plain read");
    ReportRatio("search, no criterion (listed and sorted)", all, year.plain, "plain read");

    // Header clicks, as the header makes them: the amount column by value,
    // the same column again (reversed), a text column.
    QHeaderView* header = list->lstRecords->horizontalHeader();
    const double byAmount = TimeIt([&] { header->setSortIndicator(4, Qt::AscendingOrder); });
    if (list->model()->cellAt(0, 4) == list->model()->cellAt(list->rowCount() - 1, 4))
        qFatal("the amount column did not sort");
    ReportRatio("sort by the amount column", byAmount, year.plain, "plain read");
    const double reversed = TimeIt([&] { header->setSortIndicator(4, Qt::DescendingOrder); });
    ReportRatio("same column again (reversed)", reversed, year.plain, "plain read");
    const double byPayer = TimeIt([&] { header->setSortIndicator(2, Qt::AscendingOrder); });
    ReportRatio("sort by a text column (payer)", byPayer, year.plain, "plain read");
    header->setSortIndicator(-1, Qt::AscendingOrder);

    // A key found nowhere tests every line once.
    list->txtTrova->setText(QStringLiteral("nessuna voce"));
    const double walk = TimeIt([&] { list->btnTrova->click(); });
    ReportRatio("find walking the whole list", walk, year.plain, "plain read");

    list->selectRow(list->rowCount() - 1);
    const int record = list->selectedRecord();
    const double load = TimeIt([&] { emit list->chosen(record); });
    if (year.editor.lblPosizione->text() != QString::number(record))
        qFatal("the chosen line did not load its record");
    ReportRatio("loading the chosen line (one record)", load, year.plain, "plain read");
    ReportPeak("peak memory, search screen with every line");
}

void criterionSection(const TBenchContext& context)
{
    TYearEditor year(context);
    TfrmTrovaMovimenti search(&year.editor);
    search.txtPagatore->setText(QStringLiteral("società 12"));
    const double one = TimeIt([&] { search.panAvvio->btnCerca->click(); });
    if (search.panContainer->rowCount() == 0)
        qFatal("the criterion found nothing");
    ReportRatio("plain read of the year archive", year.plain, year.plain, "plain read");
    ReportRatio("search, one criterion", one, year.plain, "plain read");
    ReportLine("%-44s %9d", "movements found", search.panContainer->rowCount());
    ReportPeak("peak memory");
}

void dueSection(const TBenchContext& context)
{
    TYearEditor year(context);
    TfrmSospesi summary(&year.editor);
    BenchSummary(summary, summary.panLista, year.plain, "plain read of the year archive",
                 "due payments summary", "movements listed");
    ReportPeak("peak memory");
}

TBenchSection search("lists-search", 40, searchSection);
TBenchSection criterion("lists-criterion", 41, criterionSection);
TBenchSection due("lists-due", 42, dueSection);

} // namespace
