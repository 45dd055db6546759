/*
 * Folds free text into the character set of SEPA or RIBA records and tells whether anything
 * changed, reads digit-only amounts, formats cents, and handles SEPA IBANs. fold is shared by
 * SepaText and RibaText and differs only in upper-casing and in the allowed set. The sorted
 * kSepaIbans table feeds SepaIbanLength, which IsValidSepaIban and ibanAt use for the expected
 * length. FindIban first looks after an "IBAN" label and then anywhere for a whole SEPA IBAN.
 */
#include "formats/banktext/banktext.h"

#include "storage/checks.h"

#include <QStringView>
#include <algorithm>
#include <array>

namespace {

bool isAsciiLetterOrDigit(char32_t c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// The SEPA Latin set: ASCII letters and digits, the listed punctuation and the blank.
bool isSepaChar(char32_t c)
{
    if (isAsciiLetterOrDigit(c))
        return true;
    switch (c) {
    case '/': case '-': case '?': case ':': case '(': case ')':
    case '.': case ',': case '\'': case '+': case ' ':
        return true;
    default:
        return false;
    }
}

// The RIBA set: capitals, digits and six punctuation marks; fold upper-cases before testing.
bool isRibaChar(char32_t c)
{
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
        return true;
    switch (c) {
    case ' ': case '.': case ',': case '-': case '/': case '\'':
        return true;
    default:
        return false;
    }
}

// Letters that no accent removal reaches, and the punctuation a word
// processor puts in place of a plain one.
const char* specialForm(char32_t c)
{
    switch (c) {
    case U'&': return "e";
    case U'ß': return "ss";
    case U'æ': return "ae";
    case U'Æ': return "AE";
    case U'œ': return "oe";
    case U'Œ': return "OE";
    case U'ø': return "o";
    case U'Ø': return "O";
    case U'đ': case U'ð': return "d";
    case U'Đ': case U'Ð': return "D";
    case U'ł': return "l";
    case U'Ł': return "L";
    case U'ı': return "i";
    case U'þ': return "th";
    case U'Þ': return "TH";
    case U'\u2018': case U'\u2019': case U'\u201A': case U'\u2032': case U'`': case U'\u00B4':
        return "'";
    case U'\u2010': case U'\u2011': case U'\u2012': case U'\u2013': case U'\u2014':
    case U'\u2015': case U'\u2212':
        return "-";
    default:
        return nullptr;
    }
}

// Appends c, one blank at most between words and none at the start.
void put(QString& out, char16_t c)
{
    if (c == u' ' && (out.isEmpty() || out.back() == QLatin1Char(' ')))
        return;
    out.append(QChar(c));
}

// Each code point is kept when it is in the SEPA set and under 0x80, replaced by its specialForm,
// or reduced by WithoutAccent when it is in the BMP, keeping the base only if it is an ASCII
// letter or digit. Anything else becomes a blank. With riba set, every result is also upper-cased
// and any character outside the RIBA set becomes a blank: "Rossi & Figli" gives "Rossi e Figli"
// for SEPA and "ROSSI E FIGLI" for RIBA, both marked changed.
TBankText fold(const QString& text, bool riba, int width)
{
    QString out;
    out.reserve(text.size());
    const auto add = [&](char16_t c) {
        if (riba) {
            if (c >= u'a' && c <= u'z')
                c = char16_t(c - u'a' + u'A');
            if (!isRibaChar(c))
                c = u' ';
        }
        put(out, c);
    };
    const QStringView view(text);
    for (qsizetype i = 0; i < view.size(); ++i) {
        char32_t c = view[i].unicode();
        // A surrogate pair is read as one code point, so it becomes one blank rather than two.
        if (QChar::isHighSurrogate(c) && i + 1 < view.size() && view[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(view[i], view[i + 1]);
            ++i;
        }
        // ASCII characters outside the set, such as '&' and '`', fall through to specialForm.
        if (c < 0x80 && isSepaChar(c)) {
            add(char16_t(c));
        } else if (const char* special = specialForm(c)) {
            for (const char* p = special; *p; ++p)
                add(char16_t(*p));
        } else if (c > 0x80 && c <= 0xFFFF) {
            const QChar base = WithoutAccent(QChar(char16_t(c)));
            add(isAsciiLetterOrDigit(base.unicode()) ? base.unicode() : u' ');
        } else {
            add(u' ');
        }
    }
    // A negative width means no limit.
    if (width >= 0 && out.size() > width)
        out.truncate(width);
    // Truncation can leave a blank at the end: "Rossi e Figli" cut to 6 is "Rossi ", which becomes
    // "Rossi".
    while (!out.isEmpty() && out.back() == QLatin1Char(' '))
        out.chop(1);
    // Also true when only blanks were collapsed or trimmed.
    const bool changed = out != text;
    return {out, changed};
}

struct TIbanCountry {
    char code[3];
    int length;
};

// The IBAN lengths of the countries and territories of the SEPA schemes,
// as the IBAN registry gives them, sorted by code.
constexpr std::array<TIbanCountry, 41> kSepaIbans = {{
    {"AD", 24}, {"AL", 28}, {"AT", 20}, {"BE", 16}, {"BG", 22}, {"CH", 21}, {"CY", 28},
    {"CZ", 24}, {"DE", 22}, {"DK", 18}, {"EE", 20}, {"ES", 24}, {"FI", 18}, {"FR", 27},
    {"GB", 22}, {"GI", 23}, {"GR", 27}, {"HR", 21}, {"HU", 28}, {"IE", 22}, {"IS", 26},
    {"IT", 27}, {"LI", 21}, {"LT", 20}, {"LU", 20}, {"LV", 21}, {"MC", 27}, {"MD", 24},
    {"ME", 22}, {"MK", 19}, {"MT", 31}, {"NL", 18}, {"NO", 15}, {"PL", 28}, {"PT", 25},
    {"RO", 24}, {"SE", 24}, {"SI", 19}, {"SK", 24}, {"SM", 27}, {"VA", 22},
}};

bool isCapital(QChar c)
{
    return c >= QLatin1Char('A') && c <= QLatin1Char('Z');
}

bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

bool isCapitalOrDigit(QChar c)
{
    return isCapital(c) || isDigit(c);
}

// The IBAN that starts at i of upper (an upper-case text), when it starts
// like one: two letters and two digits. Single blanks between its groups
// are passed over until the country's length is reached. whole: only an
// IBAN of a SEPA country with its exact length.
std::optional<QString> ibanAt(const QString& upper, qsizetype i, bool whole)
{
    const qsizetype n = upper.size();
    if (i + 4 > n || !isCapital(upper[i]) || !isCapital(upper[i + 1]) || !isDigit(upper[i + 2])
        || !isDigit(upper[i + 3]))
        return std::nullopt;
    const int expected = SepaIbanLength(QStringView(upper).sliced(i, 2));
    if (whole && expected == 0)
        return std::nullopt;
    QString code;
    for (qsizetype j = i; j < n; ++j) {
        const QChar c = upper[j];
        if (isCapitalOrDigit(c)) {
            code.append(c);
            continue;
        }
        // A blank between groups, while the code is still short of its length.
        const bool groupBlank = c == QLatin1Char(' ') && expected > 0 && code.size() < expected
                                && j + 1 < n && isCapitalOrDigit(upper[j + 1]);
        if (!groupBlank)
            break;
    }
    if (whole && code.size() != expected)
        return std::nullopt;
    return code;
}

} // namespace

TBankText SepaText(const QString& text, int width)
{
    return fold(text, false, width);
}

bool IsSepaText(QStringView text)
{
    return std::all_of(text.begin(), text.end(),
                       [](QChar c) { return c.unicode() < 0x80 && isSepaChar(c.unicode()); });
}

TBankText RibaText(const QString& text, int width)
{
    return fold(text, true, width);
}

// Up to 18 digits, so the value always fits in a qint64. An empty text, a sign or any other
// character gives nullopt.
std::optional<qint64> DigitsValue(QByteArrayView text)
{
    if (text.isEmpty() || text.size() > 18)
        return std::nullopt;
    qint64 value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

// -12345 gives "-123.45" and 5 gives "0.05": the cents are always padded to two digits.
QString DecimalAmount(qint64 cents)
{
    const qint64 whole = cents < 0 ? -cents : cents;
    return (cents < 0 ? QStringLiteral("-") : QString()) + QString::number(whole / 100)
           + QLatin1Char('.') + QStringLiteral("%1").arg(whole % 100, 2, 10, QLatin1Char('0'));
}

// Returns 0 for a text that is not two characters long or for a code not in the table.
int SepaIbanLength(QStringView country)
{
    if (country.size() != 2)
        return 0;
    const auto it = std::lower_bound(kSepaIbans.begin(), kSepaIbans.end(), country,
                                     [](const TIbanCountry& entry, QStringView code) {
                                         return QLatin1StringView(entry.code, 2) < code;
                                     });
    if (it == kSepaIbans.end() || QLatin1StringView(it->code, 2) != country)
        return 0;
    return it->length;
}

// The length is checked first, so first(2) is always in range. The IBAN must then have exactly its
// country's length, digits in positions 2 and 3, and only capitals and digits after them, so
// blanks or lower case fail before CheckIBAN runs.
bool IsValidSepaIban(const QString& iban)
{
    if (iban.size() < 5)
        return false;
    const int length = SepaIbanLength(QStringView(iban).first(2));
    if (length == 0 || iban.size() != length || !isDigit(iban[2]) || !isDigit(iban[3]))
        return false;
    if (!std::all_of(iban.begin() + 4, iban.end(), isCapitalOrDigit))
        return false;
    return CheckIBAN(iban);
}

// Nothing is validated here. Country and check digits are taken from any text; the Italian fields,
// CIN at 4, ABI at 5..9, CAB at 10..14 and the 12-character account at 15, are filled only for a
// 27-character "IT" IBAN.
TIbanParts IbanParts(const QString& iban)
{
    TIbanParts parts;
    parts.country = iban.left(2);
    parts.check = iban.mid(2, 2);
    if (parts.country == QLatin1String("IT") && iban.size() == 27) {
        parts.cin = iban.mid(4, 1);
        parts.abi = iban.mid(5, 5);
        parts.cab = iban.mid(10, 5);
        parts.account = iban.mid(15, 12);
    }
    return parts;
}

std::optional<TIbanParts> ItalianIbanParts(const QString& iban)
{
    if (!iban.startsWith(QLatin1String("IT")) || !IsValidSepaIban(iban))
        return std::nullopt;
    return IbanParts(iban);
}

// The text is upper-cased, so lower-case labels and codes are found, and the code returned is in
// capitals with no blanks. After an "IBAN" word followed by blanks or ':', '.', '-' or '=', the
// code is taken from any country without a length check. Failing that, every word start is tried
// for an IBAN of a SEPA country with its exact length.
std::optional<QString> FindIban(const QString& text)
{
    const QString upper = text.toUpper();
    const auto wordStart = [&](qsizetype i) { return i == 0 || !upper[i - 1].isLetterOrNumber(); };
    const QLatin1StringView label("IBAN");
    for (qsizetype at = upper.indexOf(label); at >= 0; at = upper.indexOf(label, at + 1)) {
        if (!wordStart(at))
            continue;
        qsizetype i = at + label.size();
        while (i < upper.size()
               && (upper[i] == QLatin1Char(' ') || upper[i] == QLatin1Char(':')
                   || upper[i] == QLatin1Char('.') || upper[i] == QLatin1Char('-')
                   || upper[i] == QLatin1Char('=')))
            ++i;
        if (const auto code = ibanAt(upper, i, false))
            return code;
    }
    for (qsizetype i = 0; i + 4 <= upper.size(); ++i) {
        if (!wordStart(i))
            continue;
        if (const auto code = ibanAt(upper, i, true))
            return code;
    }
    return std::nullopt;
}
