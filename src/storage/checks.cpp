/*
 * Validates Italian VAT numbers, fiscal codes, IBANs and card numbers by their check digits,
 * reading QString characters one at a time and rejecting anything outside the expected ASCII
 * ranges. CheckPIVA and Vc both use a Luhn sum: CheckPIVA over a fixed 11 digits, Vc over however
 * many digits the text holds, read right to left. CheckCF adds per-position table values modulo
 * 26. CheckIBAN goes through CalculateDigits, which uses ChangeAlpha to turn letters into numbers
 * before a piecewise modulo 97. The tables are constant, and no function keeps state between
 * calls.
 */
#include "storage/checks.h"

#include "storage/textutils.h"

#include <array>

namespace {

// Only '0'..'9' count, so digits from other scripts or full-width forms fail every check here.
bool IsAsciiDigit(QChar ch)
{
    return ch >= QLatin1Char('0') && ch <= QLatin1Char('9');
}

// Precondition: ch is an ASCII digit; any other character gives a value outside 0..9.
int DigitValue(QChar ch)
{
    return ch.unicode() - '0';
}

// One row of the office table: both pointers refer to string literals that live for the whole
// program.
struct TOffice {
    const char* code;
    const char* name;
};

// Provincial VAT offices by the code in characters 8 to 10 of the number.
// 103 to 119 were never assigned; 120 and 121 repeat 101 and 102.
constexpr std::array<TOffice, 104> kOffices = {{
    {"001", "Torino"},          {"002", "Vercelli"},        {"003", "Novara"},
    {"004", "Cuneo"},           {"005", "Asti"},            {"006", "Alessandria"},
    {"007", "Aosta"},           {"008", "Imperia"},         {"009", "Savona"},
    {"010", "Genova 1"},        {"011", "La Spezia"},       {"012", "Varese"},
    {"013", "Como"},            {"014", "Sondrio"},         {"015", "Milano 1"},
    {"016", "Bergamo"},         {"017", "Brescia 1"},       {"018", "Pavia"},
    {"019", "Cremona"},         {"020", "Mantova"},         {"021", "Bolzano"},
    {"022", "Trento"},          {"023", "Verona"},          {"024", "Vicenza"},
    {"025", "Belluno"},         {"026", "Treviso"},         {"027", "Venezia"},
    {"028", "Padova"},          {"029", "Rovigo"},          {"030", "Udine"},
    {"031", "Gorizia"},         {"032", "Trieste"},         {"033", "Piacenza"},
    {"034", "Parma"},           {"035", "Reggio Emilia"},   {"036", "Modena"},
    {"037", "Bologna 1"},       {"038", "Ferrara"},         {"039", "Ravenna"},
    {"040", "Forlì"},           {"041", "Pesaro"},          {"042", "Ancona"},
    {"043", "Macerata"},        {"044", "Ascoli Piceno"},   {"045", "Massa Carrara"},
    {"046", "Lucca"},           {"047", "Pistoia"},         {"048", "Firenze 1"},
    {"049", "Livorno"},         {"050", "Pisa"},            {"051", "Arezzo"},
    {"052", "Siena"},           {"053", "Grosseto"},        {"054", "Perugia"},
    {"055", "Terni"},           {"056", "Viterbo"},         {"057", "Rieti"},
    {"058", "Roma 1"},          {"059", "Latina"},          {"060", "Frosinone"},
    {"061", "Caserta"},         {"062", "Benevento"},       {"063", "Napoli 1"},
    {"064", "Avellino"},        {"065", "Salerno"},         {"066", "Aquila"},
    {"067", "Teramo"},          {"068", "Pescara"},         {"069", "Chieti"},
    {"070", "Campobasso"},      {"071", "Foggia"},          {"072", "Bari"},
    {"073", "Taranto"},         {"074", "Brindisi"},        {"075", "Lecce"},
    {"076", "Potenza"},         {"077", "Matera"},          {"078", "Cosenza"},
    {"079", "Catanzaro"},       {"080", "Reggio Calabria"}, {"081", "Trapani"},
    {"082", "Palermo"},         {"083", "Messina"},         {"084", "Agrigento"},
    {"085", "Caltanissetta"},   {"086", "Enna"},            {"087", "Catania"},
    {"088", "Ragusa"},          {"089", "Siracusa"},        {"090", "Sassari"},
    {"091", "Nuoro"},           {"092", "Cagliari"},        {"093", "Pordenone"},
    {"094", "Isernia"},         {"095", "Oristano"},        {"096", "Monza (Milano 2)"},
    {"097", "Prato (Firenze 2)"}, {"098", "Brescia 2"},     {"099", "Chiavari (Genova 2)"},
    {"100", "Roma 2"},          {"101", "Bologna 2"},       {"102", "Napoli 2"},
    {"120", "Bologna 2"},       {"121", "Napoli 2"},
}};

// Control character tables of the codice fiscale, indexed from "0" (48) to
// "Z" (90). The seven characters between "9" and "A" count 0.
constexpr int kCfFirst = '0';
// The tables span 43 entries, from '0' to 'Z' inclusive, so a character maps to its entry by
// subtracting kCfFirst.
constexpr int kCfLast = 'Z';

constexpr std::array<int, kCfLast - kCfFirst + 1> kCfOdd = {
    // 0..9
    1, 0, 5, 7, 9, 13, 15, 17, 19, 21,
    // : ; < = > ? @
    0, 0, 0, 0, 0, 0, 0,
    // A..Z
    1, 0, 5, 7, 9, 13, 15, 17, 19, 21, 2, 4, 18, 20, 11, 3, 6, 8, 12, 14, 16, 10, 22, 25, 24,
    23};

constexpr std::array<int, kCfLast - kCfFirst + 1> kCfEven = {
    // 0..9
    0, 1, 2, 3, 4, 5, 6, 7, 8, 9,
    // : ; < = > ? @
    0, 0, 0, 0, 0, 0, 0,
    // A..Z
    0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24,
    25};

// Lower-case letters and every other character outside '0'..'Z' give -1, which CheckCF treats as
// an invalid code.
int CfValue(const std::array<int, kCfLast - kCfFirst + 1>& table, QChar ch)
{
    const int code = ch.unicode();
    if (code < kCfFirst || code > kCfLast)
        return -1;
    return table[code - kCfFirst];
}

} // namespace

// Length and digit checks come first, so the Luhn loop below only ever sees ASCII digits.
bool CheckPIVA(const QString& text)
{
    if (text.size() != 11)
        return false;
    for (QChar ch : text) {
        if (!IsAsciiDigit(ch))
            return false;
    }
    int sum = 0;
    for (int i = 0; i < 10; ++i) {
        const int d = DigitValue(text[i]);
        // Example: with 7 at the second character (i = 1), doubled is 14, and 14 - 9 = 5 is added.
        if (i % 2 == 0) {
            sum += d;  // odd positions, counting from 1
        } else {
            const int doubled = 2 * d;
            sum += doubled < 10 ? doubled : doubled - 9;
        }
    }
    // The check digit is what brings the sum to a multiple of 10: a sum of 43 needs 7, and a sum
    // of 40 needs 0 rather than 10.
    const int check = sum % 10 == 0 ? 0 : 10 - sum % 10;
    return DigitValue(text[10]) == check;
}

// Linear search for an exact match, so the code must be the three digits with leading zeros: "1"
// finds nothing, "001" finds the first office. 120 and 121 give the same names as 101 and 102.
QString PivaOffice(const QString& code)
{
    for (const TOffice& office : kOffices) {
        if (code == QLatin1String(office.code))
            return QString::fromUtf8(office.name);
    }
    return QString();
}

int CfOddValue(QChar ch)
{
    return CfValue(kCfOdd, ch);
}

int CfEvenValue(QChar ch)
{
    return CfValue(kCfEven, ch);
}

// Any length other than 16 fails before any table is read.
bool CheckCF(const QString& text)
{
    if (text.size() != 16)
        return false;
    int sum = 0;
    for (int i = 0; i < 15; ++i) {
        // i is 0-based: even i are the odd positions 1, 3, ... 15.
        const int value = i % 2 == 0 ? CfOddValue(text[i]) : CfEvenValue(text[i]);
        // Stops at the first character with no table value, so later characters are never looked
        // at.
        if (value < 0)
            return false;
        sum += value;
    }
    // The remainder picks a letter from 'A': a sum of 53 gives 53 % 26 = 1, so the last character
    // must be 'B'. A digit or a lower-case letter there never matches.
    return text[15] == QChar(char16_t(u'A' + sum % 26));
}

// Only capital letters are converted, so lower case passes through unchanged. CalculateDigits
// upper-cases first so that those letters are converted too.
QString ChangeAlpha(const QString& text)
{
    QString result;
    // Each letter turns into two digits, so twice the input length is the most the result can
    // need.
    result.reserve(text.size() * 2);
    for (QChar ch : text) {
        if (ch >= QLatin1Char('A') && ch <= QLatin1Char('Z'))
            result += QString::number(ch.unicode() - 'A' + 10);
        else
            result += ch;
    }
    return result;
}

int CalculateDigits(const QString& text)
{
    // Empty text leaves digits empty, the loop below never runs, and the result is 0, so CheckIBAN
    // rejects it.
    QString iban = text.toUpper();
    // "IBAN" written before the code is a label; the same letters inside the
    // account part are part of the code.
    if (iban.startsWith(QLatin1String("IBAN")))
        iban.remove(0, 4);
    // Country code and check digits go to the end before letters are replaced, which the MOD 97-10
    // scheme requires.
    iban = iban.mid(4) + iban.left(4);
    const QString digits = ChangeAlpha(iban);

    // Piecewise remainder, so that a number of any length fits: the pending
    // remainder (at most two digits) plus the next piece never exceed nine
    // digits.
    QString remainder;
    qsizetype pos = 0;
    qsizetype pieceLength = 9;
    while (pos < digits.size()) {
        // The first piece is 9 digits, and 999,999,999 still fits in an int. After a remainder
        // such as "42", the next piece is 7 digits, so chunks never exceed 9.
        const QString chunk = remainder + digits.mid(pos, pieceLength);
        pos += pieceLength;
        int value = 0;
        for (QChar ch : chunk) {
            // A character that was not a letter or digit (a dash, a lower-case letter left over, a
            // non-ASCII symbol) makes the whole result 0.
            if (!IsAsciiDigit(ch))
                return 0;
            value = value * 10 + DigitValue(ch);
        }
        remainder = QString::number(value % 97);
        // A remainder of one digit (0..9) leaves room for 8 new digits, a remainder of two digits
        // for 7.
        pieceLength = 9 - remainder.size();
    }
    return remainder.isEmpty() ? 0 : remainder.toInt();
}

// Only plain spaces are removed: tabs or other separators reach CalculateDigits and make the
// result 0.
bool CheckIBAN(const QString& text)
{
    QString compact = text;
    compact.remove(QLatin1Char(' '));
    return CalculateDigits(compact) == 1;
}

// Only the first 20 characters are read, and non-digits among them are dropped, so "4111 1111 1111
// 1111" is checked as 16 digits.
int Vc(const QString& text)
{
    QString digits;
    for (QChar ch : text.left(20)) {
        if (IsAsciiDigit(ch))
            digits += ch;
    }
    if (digits.isEmpty())
        return 0;

    // Luhn: from the digit before the check digit leftwards, every second
    // digit (that one first) is doubled.
    int sum = 0;
    bool doubleIt = true;
    // Starts just left of the check digit. Example "42": 4 is doubled to 8, so the check is 2; 2
    // matches, and the result is 4 - 2 = 2.
    for (qsizetype i = digits.size() - 2; i >= 0; --i) {
        int d = DigitValue(digits[i]);
        if (doubleIt) {
            d *= 2;
            if (d > 9)
                d -= 9;
        }
        sum += d;
        doubleIt = !doubleIt;
    }
    const int check = sum % 10 == 0 ? 0 : 10 - sum % 10;
    // With one digit the loop never runs, the sum is 0, and the check is 0, so only "0" passes;
    // that gives 0 - 2 = -2.
    if (DigitValue(digits.back()) != check)
        return 0;
    // MasterCard also issues numbers from 2221 to 2720.
    if (digits.size() >= 4) {
        // The range test runs before the first-digit rule, so 2221..2720 gives 3, while other
        // numbers starting with 2 give 0.
        const int head = digits.left(4).toInt();
        if (head >= 2221 && head <= 2720)
            return 3;
    }
    return DigitValue(digits.front()) - 2;
}

QString CardNetwork(int code, const QString& number)
{
    switch (code) {
    // Kind 1 comes from a first digit of 3, which several networks share, so the first two
    // characters decide between them.
    case 1: {
        const QString prefix = number.left(2);
        if (prefix == QLatin1String("30") || prefix == QLatin1String("36")
            || prefix == QLatin1String("38"))
            return QStringLiteral("Diner's Club / Carte Blanche");
        if (prefix == QLatin1String("34") || prefix == QLatin1String("37"))
            return QStringLiteral("American Express");
        if (prefix == QLatin1String("31") || prefix == QLatin1String("33")
            || prefix == QLatin1String("35"))
            return QStringLiteral("JCB");
        // A 3-number with any other prefix, such as "32" or "39", names no network.
        return QString();
    }
    case 2:
        return QStringLiteral("Visa");
    case 3:
        return QStringLiteral("MasterCard");
    case 4:
        return QStringLiteral("Discover");
    default:
        return QString();
    }
}
