#include "stats/statstotals.h"

#include "storage/layouts.h"
#include "storage/recordfile.h"
#include "storage/textutils.h"

#include <algorithm>

namespace {

bool isDigit(QChar c)
{
    return c.unicode() >= '0' && c.unicode() <= '9';
}

// The trim of TrimText, on a view.
QStringView trimView(QStringView s)
{
    while (!s.isEmpty() && s.front().unicode() <= 0x20)
        s = s.mid(1);
    while (!s.isEmpty() && s.back().unicode() <= 0x20)
        s.chop(1);
    return s;
}

// Flags are compared on their bytes: the one "Sì" a width-2 field can hold.
bool isYes(const char* field)
{
    return quint8(field[0]) >= 2 && field[1] == 'S' && quint8(field[2]) == 0xEC;
}

struct TMovementFields {
    int entrata;
    int uscita;
    int data;
    int importo;
    int dataWidth;
    int importoWidth;
};

TMovementFields movementFields()
{
    const TRecordLayout& l = kMovementLayout;
    const int data = l.indexOf(QStringLiteral("Data"));
    const int importo = l.indexOf(QStringLiteral("Importo"));
    return {l.offset(l.indexOf(QStringLiteral("Entrata"))),
            l.offset(l.indexOf(QStringLiteral("Uscita"))),
            l.offset(data),
            l.offset(importo),
            l.width(data),
            l.width(importo)};
}

} // namespace

qint64 RoundEuros(qint64 cents)
{
    // Integer division drops the fraction toward zero, as the amount rules do.
    return (cents + 50) / 100;
}

int MonthOfYear(const QString& date, const QString& year)
{
    // Views instead of copies: this runs once per record of a scan. The
    // blanks that pad a short date only ever fall at the end of a cut, where
    // the trim removes them, so a cut past the end is simply shorter.
    const QStringView trimmed = trimView(date);
    const auto cut = [&](qsizetype from, qsizetype count) {
        from = std::min(from - 1, trimmed.size());
        return trimView(trimmed.mid(from, std::min(count, trimmed.size() - from)));
    };
    if (cut(7, 4) != trimView(year))
        return 0;
    // Equal to a month written with two digits: "01" to "12".
    const QStringView month = cut(4, 2);
    if (month.size() != 2 || !isDigit(month.at(0)) || !isDigit(month.at(1)))
        return 0;
    const int m = (month.at(0).unicode() - '0') * 10 + (month.at(1).unicode() - '0');
    return m >= 1 && m <= 12 ? m : 0;
}

TMonthlyTotals MonthlyTotals(const QString& path, const QString& year, TDirection direction)
{
    static const TMovementFields f = movementFields();
    const int flag = direction == TDirection::Income ? f.entrata : f.uscita;
    TMonthlyTotals totals;
    TRecordFile file(path, kMovementLayout.size());
    file.open();
    file.scan([&](int, const char* record) {
        if (!isYes(record + flag))
            return true;
        const int month = MonthOfYear(DecodeField(record + f.data, f.dataWidth), year);
        if (month == 0)
            return true;
        const auto amount = AmountCents(DecodeField(record + f.importo, f.importoWidth));
        qint64 sum = 0;
        qint64& total = totals.cents[size_t(month - 1)];
        if (!amount || __builtin_add_overflow(total, *amount, &sum))
            ++totals.skipped;
        else
            total = sum;
        return true;
    });
    file.close();
    return totals;
}

TBalanceTotals BalanceTotals(const QString& path)
{
    static const TMovementFields f = movementFields();
    TBalanceTotals totals;
    TRecordFile file(path, kMovementLayout.size());
    file.open();
    file.scan([&](int, const char* record) {
        const bool income = isYes(record + f.entrata);
        const bool expense = isYes(record + f.uscita);
        if (!income && !expense)
            return true;
        const auto amount = AmountCents(DecodeField(record + f.importo, f.importoWidth));
        if (!amount) {
            ++totals.skipped;
            return true;
        }
        // A damaged record may carry both flags; it then counts on both sides.
        qint64 income2 = totals.incomeCents;
        qint64 expense2 = totals.expenseCents;
        if ((income && __builtin_add_overflow(income2, *amount, &income2)) ||
            (expense && __builtin_add_overflow(expense2, *amount, &expense2))) {
            ++totals.skipped;
            return true;
        }
        totals.incomeCents = income2;
        totals.expenseCents = expense2;
        return true;
    });
    file.close();
    return totals;
}
