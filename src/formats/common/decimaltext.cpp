/*
 * Turns a spreadsheet number literal into plain decimal text by working on its digits. A sign,
 * digits with at most one point and an optional exponent are read into a digit string and a power
 * of ten. The digits are then rounded to fifteen and stripped of trailing zeros, and written out
 * with the point placed by that power. For example, "-58.200000000000003" gives 58200000000000003
 * with exponent -15, rounds to 582000000000000 with -13, strips to 582 with -1, and is written
 * "-58.2".
 */
#include "formats/common/decimaltext.h"

#include <algorithm>
#include <string>

namespace {

// Significant digits a spreadsheet shows of a number.
constexpr int kShownDigits = 15;
// Digits of a plain number past which it is no amount, date or count.
constexpr int kMaxPlainDigits = 40;

bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

} // namespace

QString PlainDecimalText(QStringView literal)
{
    const QStringView text = literal.trimmed();
    const qsizetype n = text.size();
    qsizetype i = 0;
    bool negative = false;
    if (i < n && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-')))
        negative = text[i++] == QLatin1Char('-');
    // The value is digits times ten to the power of exponent.
    std::string digits;
    qint64 exponent = 0;
    bool sawDigit = false;
    bool point = false;
    for (; i < n; ++i) {
        const QChar c = text[i];
        if (isDigit(c)) {
            sawDigit = true;
            if (point)
                --exponent;
            // Leading zeros are not kept, but a zero after the point still lowers the exponent:
            // "0.05" keeps only 5, with exponent -2.
            if (c != QLatin1Char('0') || !digits.empty())
                digits.push_back(char(c.unicode()));
        } else if (c == QLatin1Char('.') && !point) {
            point = true;
        } else {
            break;
        }
    }
    if (!sawDigit)
        return {};
    if (i < n && (text[i] == QLatin1Char('e') || text[i] == QLatin1Char('E'))) {
        ++i;
        bool negativeExponent = false;
        if (i < n && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-')))
            negativeExponent = text[i++] == QLatin1Char('-');
        // A bare "e" or exponent sign with nothing after it is no number; "1ex" fails below, where
        // all text must have been used.
        if (i == n)
            return {};
        qint64 written = 0;
        for (; i < n && isDigit(text[i]); ++i)
            written = std::min<qint64>(written * 10 + (text[i].unicode() - u'0'), 100000);
        exponent += negativeExponent ? -written : written;
    }
    if (i != n)
        return {};
    if (qsizetype(digits.size()) > kShownDigits) {
        // Half away from zero on the first digit dropped.
        const bool up = digits[kShownDigits] >= '5';
        exponent += qint64(digits.size()) - kShownDigits;
        digits.resize(kShownDigits);
        if (up) {
            int k = kShownDigits - 1;
            while (k >= 0 && digits[size_t(k)] == '9')
                digits[size_t(k--)] = '0';
            if (k >= 0) {
                ++digits[size_t(k)];
            } else {
                // Every kept digit was 9 and carried: fifteen nines become 1 and fourteen zeros,
                // one place higher.
                digits.insert(digits.begin(), '1');
                digits.pop_back();
                ++exponent;
            }
        }
    }
    while (!digits.empty() && digits.back() == '0') {
        digits.pop_back();
        ++exponent;
    }
    // Only zeros were read, so "-0.000" also gives "0".
    if (digits.empty())
        return QStringLiteral("0");
    const qint64 size = qint64(digits.size());
    const qint64 whole = size + exponent;  // digits before the point
    if (whole > kMaxPlainDigits || -whole > kMaxPlainDigits)
        return {};
    std::string out;
    if (negative)
        out.push_back('-');
    if (exponent >= 0) {
        out += digits;
        out.append(size_t(exponent), '0');
    } else {
        if (whole > 0) {
            out.append(digits, 0, size_t(whole));
            out.push_back('.');
            out.append(digits, size_t(whole));
        } else {
            out += "0.";
            out.append(size_t(-whole), '0');
            out += digits;
        }
        // Tested after trailing zeros are gone, so only exactly three decimals qualify: "12.345"
        // keeps five digits with exponent -3 and is written "12.3450".
        if (exponent == -3)
            out.push_back('0');
    }
    return QString::fromLatin1(out.data(), qsizetype(out.size()));
}
