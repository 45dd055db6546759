// Statistics: the monthly totals and the balance totals against the plain read.

#include "benchsupport.h"

#include "stats/statstotals.h"

namespace {

// Times the monthly income totals for 2024 and the balance totals over the year archive, each
// against the plain read. The checksum adds every monthly cent figure and both balance totals.
void statsSection(const TBenchContext& context)
{
    const QString path = context.yearArchive();
    const double plain = PlainReadSeconds(path);
    qint64 checksum = 0;
    const double monthly = TimeIt([&] {
        const TMonthlyTotals totals =
            MonthlyTotals(path, QStringLiteral("2024"), TDirection::Income);
        for (qint64 cents : totals.cents)
            checksum += cents;
    });
    const double balance = TimeIt([&] {
        const TBalanceTotals totals = BalanceTotals(path);
        checksum += totals.incomeCents + totals.expenseCents;
    });
    // A sum of zero aborts the run, so no timings are reported for totals that found nothing.
    if (checksum == 0)
        qFatal("the totals came out empty");
    ReportRatio("plain read of the year archive", plain, plain, "plain read");
    ReportRatio("monthly income totals", monthly, plain, "plain read");
    ReportRatio("balance totals", balance, plain, "plain read");
    ReportPeak("peak memory");
}

TBenchSection section("stats", 60, statsSection);

} // namespace
