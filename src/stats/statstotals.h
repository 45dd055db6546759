#pragma once

// Totals behind the statistics charts, read from a year archive and summed
// exactly in cents. Archive failures throw EArchiveError; a record whose
// amount cannot be read is left out and counted in skipped.

#include <QString>
#include <array>

// Whole euros, half up: the fraction of cents + 50 is dropped.
qint64 RoundEuros(qint64 cents);

// The month (1 to 12) a movement date belongs to within year, or 0: the
// month is characters 4-5 and the year characters 7-10 of the date text.
int MonthOfYear(const QString& date, const QString& year);

enum class TDirection { Income, Expense };

struct TMonthlyTotals {
    std::array<qint64, 12> cents{};
    int skipped = 0;  // records of the chart whose amount could not be read
};

// Income (or expense) of each month of year, from the archive at path
// (created empty when missing).
TMonthlyTotals MonthlyTotals(const QString& path, const QString& year, TDirection direction);

struct TBalanceTotals {
    qint64 incomeCents = 0;
    qint64 expenseCents = 0;
    int skipped = 0;
};

// Income and expense of every record of the archive, whatever its date.
TBalanceTotals BalanceTotals(const QString& path);
