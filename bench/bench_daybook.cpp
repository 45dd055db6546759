// The daybook register: the whole year in date order with its totals, and
// with a causale filter, against the plain read of the year archive. The
// archive's dates are not in order, so the date order is a real sort.

#include "benchsupport.h"

#include "daybook/daybook.h"

namespace {

void daybookSection(const TBenchContext& context)
{
    const QString path = context.yearArchive();
    const double plain = PlainReadSeconds(path);
    const QDate start(2024, 1, 1);
    const QDate end(2024, 12, 31);

    TRegisterContent whole;
    const double all = TimeIt([&] {
        whole = LoadRegister({path, QString(), QStringLiteral("01/01/2024"),
                              QStringLiteral("31/12/2024"), start, end},
                             2026);
    });
    if (whole.fill.lines.size() != context.records)
        qFatal("the register listed %d of %d records", int(whole.fill.lines.size()), context.records);

    TRegisterContent filtered;
    const double filter = TimeIt([&] {
        filtered = LoadRegister({path, QStringLiteral("NUMERO 7"), QStringLiteral("01/01/2024"),
                                 QStringLiteral("31/12/2024"), start, end},
                                2026);
    });

    // The same selection and totals without keeping the rows: the rest of the
    // difference is the memory the 100,000 rows take.
    TDaybookTotals totals;
    const double select = TimeIt([&] {
        auto selection = std::make_shared<TDaybookSelection>(QString(), start, end, 2026);
        TListSource source = RegisterSource(selection);
        const auto pick = source.pickRecord;
        source.pickRecord = [pick](const char* record) {
            pick(record);
            return TPick::leave();
        };
        FillList(path, source);
        totals = selection->totals();
    });
    if (totals.balance != whole.totals.balance)
        qFatal("the totals differ without the rows");

    ReportRatio("plain read of the year archive", plain, plain, "plain read");
    ReportRatio("selection and totals, no rows kept", select, plain, "plain read");
    ReportAim("register of the whole year in date order", all, plain);
    ReportAim("register with a causale filter", filter, plain);
    ReportLine("%-44s %d rows, balance %s", "whole year", int(whole.fill.lines.size()),
               qPrintable(MoneyText(whole.totals.balance)));
    ReportLine("%-44s %d rows", "filter \"NUMERO 7\"", int(filtered.fill.lines.size()));
    ReportPeak("peak memory");
}

TBenchSection section("daybook", 60, daybookSection);

} // namespace
