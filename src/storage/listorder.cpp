#include "storage/listlines.h"

#include <algorithm>
#include <limits>
#include <vector>

// The orders a list is sorted in by a column: its amounts, dates and texts
// as keys that compare as their values.

namespace {

// Amounts and dates as numbers that order as their values; kNoValue, the
// least, for a text that is neither.
constexpr qint64 kNoValue = std::numeric_limits<qint64>::min();

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// An amount in ten-thousandths: an optional sign, digits, a comma (or point)
// and up to four decimals, more being ignored.
qint64 amountKey(QByteArrayView text)
{
    const qsizetype n = text.size();
    qsizetype i = 0;
    bool negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    qint64 units = 0;
    int digits = 0;
    for (; i < n && isDigit(text[i]); ++i, ++digits) {
        if (units < 100'000'000'000'000)
            units = units * 10 + (text[i] - '0');
    }
    qint64 fraction = 0;
    int places = 0;
    if (i < n && (text[i] == ',' || text[i] == '.')) {
        for (++i; i < n && isDigit(text[i]); ++i, ++digits) {
            if (places < 4) {
                fraction = fraction * 10 + (text[i] - '0');
                ++places;
            }
        }
    }
    if (i != n || digits == 0)
        return kNoValue;
    for (; places < 4; ++places)
        fraction *= 10;
    const qint64 value = units * 10000 + fraction;
    return negative ? -value : value;
}

// A date text dd/mm/yyyy as yyyymmdd.
qint64 dateKey(QByteArrayView text)
{
    if (text.size() != 10 || text[2] != '/' || text[5] != '/')
        return kNoValue;
    qint64 day = 0;
    qint64 month = 0;
    qint64 year = 0;
    for (const auto& [from, to, part] : {std::tuple{0, 2, &day}, std::tuple{3, 5, &month},
                                         std::tuple{6, 10, &year}}) {
        for (int i = from; i < to; ++i) {
            if (!isDigit(text[i]))
                return kNoValue;
            *part = *part * 10 + (text[i] - '0');
        }
    }
    return year * 10000 + month * 100 + day;
}

// Eight bytes of a text, A to Z lowered, as a number: ordered as CompareLines
// orders the texts, up to ties.
quint64 textKey(QByteArrayView text)
{
    quint64 key = 0;
    const auto* data = reinterpret_cast<const unsigned char*>(text.data());
    for (qsizetype i = 0; i < 8; ++i) {
        unsigned char c = i < text.size() ? data[i] : 0;
        if (c >= 'A' && c <= 'Z')
            c = static_cast<unsigned char>(c + 32);
        key = (key << 8) | c;
    }
    return key;
}

} // namespace

std::vector<int> ColumnOrder(const TListLines& lines, const TListColumns& columns, int column,
                             bool descending)
{
    const int n = lines.size();
    std::vector<int> order(static_cast<size_t>(n));
    if (column < 0 || column >= columns.count()) {
        for (int i = 0; i < n; ++i)
            order[size_t(i)] = i;
        return order;
    }
    // A key beside each line's index, so that the sort moves small pairs
    // and most comparisons never reach the lines.
    struct TKeyed {
        quint64 key;
        int index;
    };
    const TLinePiece::TValue value = columns.column(column).value;
    std::vector<QByteArrayView> cells(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        cells[size_t(i)] = columns.cell(lines, i, column);
    std::vector<TKeyed> keyed(static_cast<size_t>(n));
    if (value == TLinePiece::TValue::Text) {
        // Cells often start alike: the key is taken past what they all share.
        qsizetype shared = n > 0 ? cells.front().size() : 0;
        for (const QByteArrayView cell : cells) {
            shared = std::min(shared, cell.size());
            qsizetype i = 0;
            while (i < shared && cell[i] == cells.front()[i])
                ++i;
            shared = i;
        }
        for (int i = 0; i < n; ++i)
            keyed[size_t(i)] = {textKey(cells[size_t(i)].sliced(shared)), i};
        std::sort(keyed.begin(), keyed.end(), [&cells](const TKeyed& x, const TKeyed& y) {
            if (x.key != y.key)
                return x.key < y.key;
            const int c = CompareLines(cells[size_t(x.index)], cells[size_t(y.index)]);
            return c != 0 ? c < 0 : x.index < y.index;
        });
    } else {
        for (int i = 0; i < n; ++i) {
            const QByteArrayView cell = cells[size_t(i)];
            const qint64 number =
                value == TLinePiece::TValue::Amount ? amountKey(cell) : dateKey(cell);
            keyed[size_t(i)] = {quint64(number) ^ (quint64(1) << 63), i};
        }
        std::sort(keyed.begin(), keyed.end(), [](const TKeyed& x, const TKeyed& y) {
            return x.key != y.key ? x.key < y.key : x.index < y.index;
        });
    }
    for (int i = 0; i < n; ++i)
        order[size_t(i)] = keyed[size_t(i)].index;
    if (descending)
        std::reverse(order.begin(), order.end());
    return order;
}
