/*
 * Parses and formats the program's text values: blank trimming, 1-based substrings, dd/mm/yyyy
 * dates with a hundred-year window for two-digit years, and amounts written with a decimal comma.
 * Every amount reading goes through scanAmount, which splits a text into sign, significant digits,
 * decimal count and exponent. readCents turns those parts into exact cents for AmountCents, while
 * readAmount turns them into a double for NormalizeAmount and IsAmountReadable. The byte overloads
 * read stored Windows-1252 text without decoding it, except ParseDate, which decodes whenever the
 * text is not a plain dd/mm/yyyy. No state is shared between calls.
 */
#include "storage/textutils.h"

#include "storage/cp1252.h"
#include "storage/environment.h"

#include <QVarLengthArray>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>

QString TrimText(const QString& s)
{
    qsizetype begin = 0;
    qsizetype end = s.size();
    while (begin < end && s.at(begin).unicode() <= 0x20)
        ++begin;
    while (end > begin && s.at(end - 1).unicode() <= 0x20)
        --end;
    return s.mid(begin, end - begin);
}

// Each byte is compared as unsigned, so Windows-1252 letters from 0x80 up, which a signed char
// would see as negative, are kept rather than trimmed.
QByteArrayView TrimBytes(QByteArrayView bytes)
{
    qsizetype begin = 0;
    qsizetype end = bytes.size();
    while (begin < end && static_cast<unsigned char>(bytes[begin]) <= 0x20)
        ++begin;
    while (end > begin && static_cast<unsigned char>(bytes[end - 1]) <= 0x20)
        --end;
    return bytes.sliced(begin, end - begin);
}

// Only the ASCII digits 0 to 9 pass, so a sign, comma or blank makes it false; an empty text has
// no character to fail and is true.
bool IsStrANumber(const QString& s)
{
    for (const QChar c : s) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

QString LeftStr(const QString& s, int n)
{
    return n <= 0 ? QString() : s.left(n);
}

QString RightStr(const QString& s, int n)
{
    return n <= 0 ? QString() : s.right(n);
}

// The 1-based from becomes Qt's 0-based index. A from before 1 spends count on the missing
// positions: MidStr("abcdef", -1, 4) lowers count by 2 and returns "ab". A from past the end, or a
// count used up, gives an empty text.
QString MidStr(const QString& s, int from, int count)
{
    if (count <= 0 || from > s.size())
        return QString();
    if (from < 1) {
        count -= 1 - from;
        from = 1;
        if (count <= 0)
            return QString();
    }
    return s.mid(from - 1, count);
}

// Rounds half up, toward positive infinity, after scaling by 10^digits: Rounder(1.25, 1) is
// floor(13) / 10 = 1.3, Rounder(-1.25, 1) is floor(-12) / 10 = -1.2. A digits of zero or less
// rounds to a whole number; NaN and infinities come back unchanged.
double Rounder(double x, int digits)
{
    if (!std::isfinite(x))
        return x;
    const double f = digits <= 0 ? 1.0 : std::pow(10.0, digits);
    const double scaled = x * f;
    if (!std::isfinite(scaled) || std::fabs(scaled) >= 9007199254740992.0)
        return x;  // already beyond the precision that rounding could change
    // floor rather than a plain truncation: truncating turned -7 into -6,99.
    return std::floor(scaled + 0.5) / f;
}

namespace {

// Reads a run of digits with at most four digits after its leading zeros.
std::optional<int> readNumber(const QString& s, qsizetype& i, int* written = nullptr)
{
    const qsizetype start = i;
    // Only ASCII digits count, not other scripts' digits. When digits are refused, i is still left
    // past them, which ParseDate uses to tell a bad year from a missing one.
    while (i < s.size() && s.at(i).isDigit() && s.at(i).unicode() < 128)
        ++i;
    if (i == start)
        return std::nullopt;
    // significant skips leading zeros but stops at the last digit, so "0000" reads as 0; the
    // four-digit limit applies after the zeros, so "00031" reads as 31 while "12345" fails.
    qsizetype significant = start;
    while (significant < i - 1 && s.at(significant) == QLatin1Char('0'))
        ++significant;
    if (i - significant > 4)
        return std::nullopt;
    // written counts every digit, zeros included, so a year of "0027" is taken as written while
    // "27" goes through the two-digit rule.
    if (written)
        *written = int(i - start);
    // A view: dates are read once per record of a scan.
    return QStringView(s).mid(significant, i - significant).toInt();
}

void skipSpaces(const QString& s, qsizetype& i)
{
    while (i < s.size() && s.at(i) == QLatin1Char(' '))
        ++i;
}

} // namespace

// Accepts day/month, an optional /year and one optional trailing slash, with spaces around each
// part. "5/3" and "5/3/" both take currentYear, and "5/3/27/" is allowed. "5/3//" fails, since a
// slash with no year after it uses up the trailing one. QDate checks day and month, so "31/2" is
// invalid.
QDate ParseDate(const QString& s, int currentYear)
{
    qsizetype i = 0;
    skipSpaces(s, i);
    const auto day = readNumber(s, i);
    if (!day)
        return {};
    skipSpaces(s, i);
    if (i >= s.size() || s.at(i) != QLatin1Char('/'))
        return {};
    ++i;
    skipSpaces(s, i);
    const auto month = readNumber(s, i);
    if (!month)
        return {};

    int year = currentYear;
    qsizetype afterMonth = i;
    skipSpaces(s, i);
    bool slashUsed = false;
    if (i < s.size() && s.at(i) == QLatin1Char('/')) {
        ++i;
        slashUsed = true;
        skipSpaces(s, i);
        int written = 0;
        qsizetype yearStart = i;
        if (const auto y = readNumber(s, i, &written)) {
            if (written <= 2) {
                // Two-digit years fall in the hundred years from currentYear - 50: for 2026 the
                // base is 1976 and the century 1900, so 27 gives 1927, below the base, hence 2027,
                // while 80 stays 1980.
                const int base = currentYear - 50;
                year = int(std::floor(base / 100.0)) * 100 + *y;
                if (year < base)
                    year += 100;
            } else {
                year = *y;
            }
            slashUsed = false;
        } else if (i != yearStart) {
            return {};
        }
    } else {
        i = afterMonth;
    }
    skipSpaces(s, i);
    if (!slashUsed && i < s.size() && s.at(i) == QLatin1Char('/'))
        ++i;
    skipSpaces(s, i);
    if (i != s.size())
        return {};
    if (year < 1 || year > 9999)
        return {};
    const QDate date(year, *month, *day);
    return date.isValid() ? date : QDate();
}

// The fast path reads ten bytes shaped dd/mm/yyyy without decoding and ignores currentYear, since
// a four-digit year needs no window. Any other shape, such as "5/3/27", is decoded and goes
// through the full parser.
QDate ParseDate(QByteArrayView cp1252, int currentYear)
{
    const QByteArrayView t = TrimBytes(cp1252);
    auto digit = [&t](qsizetype i) { return t[i] >= '0' && t[i] <= '9'; };
    if (t.size() == 10 && t[2] == '/' && t[5] == '/' && digit(0) && digit(1) && digit(3) &&
        digit(4) && digit(6) && digit(7) && digit(8) && digit(9)) {
        auto number = [&t](qsizetype from, qsizetype count) {
            int n = 0;
            for (qsizetype i = from; i < from + count; ++i)
                n = n * 10 + (t[i] - '0');
            return n;
        };
        const int year = number(6, 4);
        const QDate date(year, number(3, 2), number(0, 2));
        // year >= 1 keeps the fast path in step with the full parser, which also refuses year 0.
        return year >= 1 && date.isValid() ? date : QDate();
    }
    return ParseDate(FromCp1252(t.data(), int(t.size())), currentYear);
}

// Writes the magnitude only, from the right: 123450 gives fraction 50 and rest 1234, hence
// "1234,50", and 5 gives "0,05", since the do-while writes at least one integer digit. Negating
// through quint64 keeps the smallest qint64 from overflowing.
QString CentsText(qint64 cents)
{
    // Written by hand: an import writes it a few times for every line.
    quint64 rest = cents < 0 ? 0 - quint64(cents) : quint64(cents);
    char text[24];
    int at = int(sizeof text);
    const int fraction = int(rest % 100);
    rest /= 100;
    text[--at] = char('0' + fraction % 10);
    text[--at] = char('0' + fraction / 10);
    text[--at] = ',';
    do {
        text[--at] = char('0' + rest % 10);
        rest /= 10;
    } while (rest > 0);
    return QString::fromLatin1(text + at, int(sizeof text) - at);
}

QString SignedCentsText(qint64 cents)
{
    // Zero takes "+", so 0 is written "+0,00".
    return (cents < 0 ? QStringLiteral("-") : QStringLiteral("+")) + CentsText(cents);
}

// Accumulates in 64 bits and stops once past INT_MAX + 1, so a long run of digits cannot overflow.
// That extra value lets "-2147483648" through, while "2147483648" fails the range test after the
// sign. A sign with no digits, or a blank after the sign, gives nothing.
std::optional<int> WholeNumber(QByteArrayView cp1252)
{
    const QByteArrayView t = TrimBytes(cp1252);
    qsizetype i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == '+' || t[i] == '-'))
        negative = t[i++] == '-';
    if (i == t.size())
        return std::nullopt;
    qint64 value = 0;
    for (; i < t.size(); ++i) {
        if (t[i] < '0' || t[i] > '9')
            return std::nullopt;
        value = value * 10 + (t[i] - '0');
        if (value > qint64(std::numeric_limits<int>::max()) + 1)
            return std::nullopt;
    }
    value = negative ? -value : value;
    if (value > std::numeric_limits<int>::max() || value < std::numeric_limits<int>::min())
        return std::nullopt;
    return int(value);
}

bool IsDate(const QString& s, int currentYear)
{
    return ParseDate(s, currentYear).isValid();
}

bool IsDate(const QString& s)
{
    return IsDate(s, Today().year());
}

namespace {

// The overload pairs let scanAmount and readCents run unchanged on UTF-16 text and on stored
// bytes. Bytes widen as unsigned, so those from 0x80 up never match a blank, digit, sign or comma.
qsizetype sizeOf(QStringView s) { return s.size(); }
qsizetype sizeOf(QByteArrayView s) { return s.size(); }
char16_t unitAt(QStringView s, qsizetype i) { return s.at(i).unicode(); }
char16_t unitAt(QByteArrayView s, qsizetype i) { return static_cast<unsigned char>(s.at(i)); }

// An amount text taken apart: its value is digits x 10^(exponent - decimals).
struct TAmountParts {
    bool negative = false;
    // Leading zeros are dropped but trailing ones kept, and decimals still counts the dropped
    // ones: "0,050" gives digits "50" and decimals 3.
    QVarLengthArray<char, 32> digits;  // without leading zeros; empty for zero
    int decimals = 0;
    int exponent = 0;
};

// Blanks (U+0020 and below) around it, an optional sign, digits with at
// most one comma, an optional exponent: the numbers the amount inputs accept.
template <typename Text>
std::optional<TAmountParts> scanAmount(Text text)
{
    qsizetype i = 0;
    qsizetype n = sizeOf(text);
    while (i < n && unitAt(text, i) <= 0x20)
        ++i;
    while (n > i && unitAt(text, n - 1) <= 0x20)
        --n;
    const auto isDigit = [&](qsizetype at) {
        return at < n && unitAt(text, at) >= u'0' && unitAt(text, at) <= u'9';
    };
    const auto isSign = [&](qsizetype at) {
        return at < n && (unitAt(text, at) == u'+' || unitAt(text, at) == u'-');
    };
    TAmountParts parts;
    if (isSign(i))
        parts.negative = unitAt(text, i++) == u'-';
    // A comma with digits on one side only passes: "12," and ",5" are read, a lone "," is not. A
    // second comma stops the loop, so "12,3,4" fails the end test.
    bool sawDigit = false;
    bool comma = false;
    for (; i < n; ++i) {
        if (isDigit(i)) {
            sawDigit = true;
            const char c = char(unitAt(text, i));
            if (c != '0' || !parts.digits.isEmpty())
                parts.digits.append(c);
            if (comma)
                ++parts.decimals;
        } else if (unitAt(text, i) == u',' && !comma) {
            comma = true;
        } else {
            break;
        }
    }
    if (!sawDigit)
        return std::nullopt;
    if (i < n && (unitAt(text, i) == u'e' || unitAt(text, i) == u'E')) {
        ++i;
        bool negativeExponent = false;
        if (isSign(i))
            negativeExponent = unitAt(text, i++) == u'-';
        if (!isDigit(i))
            return std::nullopt;
        // Far beyond any amount already: the cap only keeps the count finite.
        for (; isDigit(i); ++i)
            parts.exponent = std::min(parts.exponent * 10 + int(unitAt(text, i) - u'0'), 100000);
        if (negativeExponent)
            parts.exponent = -parts.exponent;
    }
    if (i != n)
        return std::nullopt;
    return parts;
}

template <typename Text>
std::optional<qint64> readCents(Text text)
{
    const std::optional<TAmountParts> parts = scanAmount(text);
    if (!parts)
        return std::nullopt;
    const auto& digits = parts->digits;
    if (digits.isEmpty())
        return qint64(0);
    constexpr qint64 kMaxDigits = 18;  // below 10^18 cents, well inside 64 bits
    // shift is the power of ten from the digits to cents: "12,5" has digits 125, decimals 1 and
    // exponent 0, so shift is 1 and the result 1250.
    const qint64 shift = qint64(parts->exponent) - parts->decimals + 2;
    qint64 cents = 0;
    if (shift >= 0) {
        if (digits.size() + shift > kMaxDigits)
            return std::nullopt;
        for (const char c : digits)
            cents = cents * 10 + (c - '0');
        for (qint64 k = 0; k < shift; ++k)
            cents *= 10;
    } else {
        // A negative shift drops digits: "1,005" has digits 1005 and shift -1, so keep is 3, cents
        // 100, and the dropped 5 makes 101. "0,005" gives keep 0 and one cent. With keep below 0,
        // as in "0,0001", the first dropped digit is an unseen zero, so the result is 0.
        const qint64 keep = digits.size() + shift;  // digits left of the cents' point
        if (keep > kMaxDigits)
            return std::nullopt;
        for (qint64 k = 0; k < keep; ++k)
            cents = cents * 10 + (digits.at(k) - '0');
        // Half away from zero: the first dropped digit decides.
        if (keep >= 0 && digits.at(keep) >= '5')
            ++cents;
    }
    return parts->negative ? -cents : cents;
}

std::optional<double> readAmount(const QString& text)
{
    const std::optional<TAmountParts> parts = scanAmount(QStringView(text));
    if (!parts)
        return std::nullopt;
    if (parts->digits.isEmpty())
        return 0.0;
    QByteArray plain(parts->digits.data(), parts->digits.size());
    plain += 'e' + QByteArray::number(parts->exponent - parts->decimals);
    bool ok = false;
    const double value = plain.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return parts->negative ? -value : value;
}

} // namespace

std::optional<qint64> AmountCents(QStringView text)
{
    return readCents(text);
}

std::optional<qint64> AmountCents(QByteArrayView cp1252)
{
    return readCents(cp1252);
}

// %.14E rounds to 15 significant digits before the exponent is read, so 9.999999999999999 already
// counts as exponent 1. In the plain range, %.*f asks for 14 - exponent decimals: 1234.5 has
// exponent 3, prints with 11 decimals and is cut to "1234,5". Negative zero equals 0 and returns
// "0".
QString FloatToText(double x)
{
    if (x == 0)
        return QStringLiteral("0");
    // Rounding to 15 significant digits first tells the exponent that counts.
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.14E", x);
    const QString rounded = QString::fromLatin1(buffer);
    const qsizetype e = rounded.indexOf(QLatin1Char('E'));
    const int exponent = rounded.mid(e + 1).toInt();
    if (exponent >= 15 || exponent < -5) {
        // Scientific form while the integer part would need more than 15 digits.
        QString mantissa = rounded.left(e);
        // 1.5e20 becomes "1,5E20" and 0.000001 becomes "1E-6", with no plus sign or padding in the
        // exponent.
        while (mantissa.endsWith(QLatin1Char('0')))
            mantissa.chop(1);
        if (mantissa.endsWith(QLatin1Char('.')))
            mantissa.chop(1);
        mantissa.replace(QLatin1Char('.'), QLatin1Char(','));
        return mantissa + QLatin1Char('E') + QString::number(exponent);
    }
    std::snprintf(buffer, sizeof buffer, "%.*f", 14 - exponent, x);
    QString text = QString::fromLatin1(buffer);
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    if (text == QLatin1String("-0"))
        text = QStringLiteral("0");
    text.replace(QLatin1Char('.'), QLatin1Char(','));
    return text;
}

// With signZero false, a zero in any readable spelling ("0,00", "-0", "0E5") is returned trimmed
// and unsigned; an unreadable amount still gets the sign. income wins when both flags are set.
QString SignedTotal(bool income, bool expense, const QString& amount, bool signZero)
{
    if (!signZero && AmountCents(QStringView(amount)) == std::optional<qint64>(0))
        return TrimText(amount);
    QString sign;
    if (income)
        sign = QStringLiteral("+");
    else if (expense)
        sign = QStringLiteral("-");
    return sign + TrimText(amount);
}

// Plain ASCII has no accent to lose (and it is nearly every character).
QChar WithoutAccent(QChar c)
{
    if (c.unicode() < 0x80)
        return c;
    // Canonical decomposition splits a letter such as "è" into "e" and a combining accent, and the
    // first unit is the base letter; a character with no decomposition comes back as itself.
    const QString base = QString(c).normalized(QString::NormalizationForm_D);
    return base.isEmpty() ? c : base.at(0);
}

QString UpperNoBlanks(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (!c.isSpace())
            out.append(c.toUpper());
    }
    return out;
}


// Reads through a double and rounds with Rounder, unlike AmountCents, which rounds on the decimal
// digits. The tail pads to at least two decimals: with 2, "12,5" gives "12,50" and "3" gives
// "3,00"; with 4, "1,23456" gives "1,2346" and "1,2" gives "1,20".
QString NormalizeAmount(const QString& s, int decimals)
{
    const QString trimmed = TrimText(s);
    if (trimmed.isEmpty())
        return QStringLiteral("0,00");
    const auto value = readAmount(trimmed);
    if (!value)
        return QStringLiteral("0,00");
    QString text = FloatToText(Rounder(*value, decimals));
    const qsizetype comma = text.indexOf(QLatin1Char(','));
    if (comma < 0)
        text += QStringLiteral(",00");
    else if (comma == text.size() - 2)
        text += QLatin1Char('0');
    return text;
}

bool IsAmountReadable(const QString& s)
{
    const QString trimmed = TrimText(s);
    return trimmed.isEmpty() || readAmount(trimmed).has_value();
}

// An invalid date, which getDate gives as zeros, and any year outside 1 to 9999 go to
// QDate::toString, because the hand-built text holds exactly four year digits.
QString DateText(const QDate& date)
{
    int y = 0, m = 0, d = 0;
    date.getDate(&y, &m, &d);
    if (y < 1 || y > 9999)
        return date.toString(QStringLiteral("dd/MM/yyyy"));
    // Built by hand: a list or an import writes one for every line.
    const char16_t text[10] = {char16_t(u'0' + d / 10), char16_t(u'0' + d % 10), u'/',
                               char16_t(u'0' + m / 10), char16_t(u'0' + m % 10), u'/',
                               char16_t(u'0' + y / 1000 % 10), char16_t(u'0' + y / 100 % 10),
                               char16_t(u'0' + y / 10 % 10), char16_t(u'0' + y % 10)};
    return QString(reinterpret_cast<const QChar*>(text), 10);
}

QString TodayText()
{
    return DateText(Today());
}
