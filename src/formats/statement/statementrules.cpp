/*
 * Turns a statement's raw text into data: header names are normalised and looked up in a table of
 * bank column names to give each column a role, the bytes are decoded, the text is split into CSV
 * rows, and amount and date fields become cents and dates. MatchHeader relies on NormaliseHeader
 * and RoleOfHeader, and its result is only usable when MappingIsUsable finds a date and an amount
 * kind. DecimalMarkOf reads a whole column of amounts so that each later ParseAmountCents call can
 * settle the case of a lone mark followed by three digits.
 */
#include "formats/statement/statement.h"

#include "storage/cp1252.h"
#include "storage/textutils.h"

#include <QRegularExpression>
#include <QStringDecoder>
#include <QVarLengthArray>
#include <algorithm>
#include <cmath>

// The rules of a statement's texts: column roles by header, the CSV split,
// the encoding, amounts and dates.

namespace {

// One row of the table below. RoleOfHeader walks the table in order and takes the first row that
// matches, so where two names could both match a header, the one listed earlier wins.
struct TRoleName {
    const char* name;
    TColumnRole role;
};

// Normalised header names (lower case, letters and digits, single blanks).
// A header equal to a name, or starting with it and a blank, takes its role.
constexpr TRoleName kRoleNames[] = {
    {"data contabile", TColumnRole::Date},
    {"data operazione", TColumnRole::Date},
    {"data registrazione", TColumnRole::Date},
    {"data valuta", TColumnRole::Date},
    {"data", TColumnRole::Date},
    {"booking date", TColumnRole::Date},
    {"transaction date", TColumnRole::Date},
    {"posting date", TColumnRole::Date},
    {"value date", TColumnRole::Date},
    {"date", TColumnRole::Date},
    {"descrizione", TColumnRole::Description},
    {"causale", TColumnRole::Description},
    {"dettagli", TColumnRole::Description},
    {"dettaglio", TColumnRole::Description},
    {"operazione", TColumnRole::Operation},
    {"tipo operazione", TColumnRole::Operation},
    {"tipologia", TColumnRole::Operation},
    {"transaction type", TColumnRole::Operation},
    {"description", TColumnRole::Description},
    {"details", TColumnRole::Description},
    {"memo", TColumnRole::Description},
    {"beneficiario", TColumnRole::Counterparty},
    {"ordinante", TColumnRole::Counterparty},
    {"controparte", TColumnRole::Counterparty},
    {"payee", TColumnRole::Counterparty},
    {"payer", TColumnRole::Counterparty},
    {"counterparty", TColumnRole::Counterparty},
    {"importo", TColumnRole::Amount},
    {"amount", TColumnRole::Amount},
    {"dare", TColumnRole::Debit},
    {"uscite", TColumnRole::Debit},
    {"addebiti", TColumnRole::Debit},
    {"debit", TColumnRole::Debit},
    {"avere", TColumnRole::Credit},
    {"entrate", TColumnRole::Credit},
    {"accrediti", TColumnRole::Credit},
    {"credit", TColumnRole::Credit},
    {"divisa", TColumnRole::Currency},
    {"currency", TColumnRole::Currency},
};

} // namespace

// Example: "Data Valuta (gg/mm)" becomes "data valuta (gg/mm)", then "data valuta " once the
// bracketed note is removed, then "data valuta".
QString NormaliseHeader(const QString& name)
{
    QString text = name.toLower();
    // Removes parenthesised and square-bracketed groups without nesting. The contains test lets
    // most headers skip the regular expression. A bracket that is never closed stays in the text
    // and becomes a blank below.
    static const QRegularExpression bracketed(QStringLiteral("\\([^)]*\\)|\\[[^\\]]*\\]"));
    if (text.contains(QLatin1Char('(')) || text.contains(QLatin1Char('[')))
        text.remove(bracketed);
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        // "entrate" and "èntrate" alike.
        const QChar letter = WithoutAccent(c);
        // Every character that is not a letter or digit becomes a blank, so "Importo €" and
        // "importo" compare equal once simplified() has merged and trimmed the blanks.
        out += letter.isLetterOrNumber() ? letter : QLatin1Char(' ');
    }
    return out.simplified();
}

namespace {

// A date column's preference: the booking date before the value date.
int datePreference(const QString& normalised)
{
    // Lower is better: booking dates score 0 and value dates 1, and MatchHeader keeps the date
    // column with the lowest score.
    if (normalised.startsWith(QLatin1String("data valuta"))
        || normalised.startsWith(QLatin1String("value date")))
        return 1;
    return 0;
}

} // namespace

QStringList ColumnRoleNames()
{
    return {QStringLiteral("(non usata)"), QStringLiteral("Data"), QStringLiteral("Descrizione"),
            QStringLiteral("Controparte"), QStringLiteral("Importo"),
            QStringLiteral("Dare (uscite)"), QStringLiteral("Avere (entrate)"),
            QStringLiteral("Tipo operazione"), QStringLiteral("Valuta (divisa)")};
}

TColumnRole RoleOfHeader(const QString& name)
{
    const QString text = NormaliseHeader(name);
    for (const TRoleName& entry : kRoleNames) {
        const QLatin1String key(entry.name);
        // The name must match the whole header or be followed by a blank: "importo eur" is Amount,
        // but "datato" does not match "data". "descrizione operazione" becomes Description because
        // "descrizione" comes before the operation names in the table.
        if (text == key || (text.startsWith(key) && text.size() > key.size()
                            && text.at(key.size()) == QLatin1Char(' ')))
            return entry.role;
    }
    return TColumnRole::None;
}

QList<TColumnRole> MatchHeader(const QStringList& header)
{
    QList<TColumnRole> mapping(header.size(), TColumnRole::None);
    int dateColumn = -1;
    int datePref = 0;
    for (int i = 0; i < header.size(); ++i) {
        const TColumnRole role = RoleOfHeader(header.at(i));
        if (role == TColumnRole::None)
            continue;
        if (role == TColumnRole::Date) {
            const int pref = datePreference(NormaliseHeader(header.at(i)));
            // A later date column takes the role only when its preference is strictly better. For
            // ["Data valuta", "Data contabile"] the second column wins and the first goes back to
            // None. With equal preferences the first column keeps the role.
            if (dateColumn < 0 || pref < datePref) {
                if (dateColumn >= 0)
                    mapping[dateColumn] = TColumnRole::None;
                dateColumn = i;
                datePref = pref;
                mapping[i] = role;
            }
            continue;
        }
        // Every other role goes to its first column, and later columns with the same role stay
        // None.
        if (!mapping.contains(role))
            mapping[i] = role;
    }
    // The kind of operation is the description where nothing else is.
    if (!mapping.contains(TColumnRole::Description)) {
        // The Operation column is promoted only when no column is a description, so a line always
        // has some text to show.
        const qsizetype operation = mapping.indexOf(TColumnRole::Operation);
        if (operation >= 0)
            mapping[operation] = TColumnRole::Description;
    }
    // A signed amount column wins over debit and credit columns.
    if (mapping.contains(TColumnRole::Amount)) {
        // Once an Amount column exists, Debit and Credit are cleared, so buildLines never sees
        // both kinds of column.
        for (TColumnRole& role : mapping) {
            if (role == TColumnRole::Debit || role == TColumnRole::Credit)
                role = TColumnRole::None;
        }
    }
    return mapping;
}

bool MappingIsUsable(const QList<TColumnRole>& mapping)
{
    // Debit or Credit alone is enough: buildLines reads a missing side as empty.
    return mapping.contains(TColumnRole::Date)
           && (mapping.contains(TColumnRole::Amount) || mapping.contains(TColumnRole::Debit)
               || mapping.contains(TColumnRole::Credit));
}

QString DecodeStatementText(const QByteArray& bytes)
{
    // With the byte-order mark, the rest is taken as UTF-8 without the validity check below.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.constData() + 3, bytes.size() - 3);
    // A stateless decoder over the whole buffer: a single invalid sequence, such as a lone byte
    // above 0x7F, sets hasError, and then the whole file is decoded as Windows-1252.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(bytes);
    if (!utf8.hasError())
        return text;
    return FromCp1252(bytes.constData(), int(bytes.size()));
}

QList<TCsvRow> ParseCsv(QStringView text, QChar separator, QChar quote, int limit)
{
    QList<TCsvRow> rows;
    const qsizetype n = text.size();
    qsizetype i = 0;
    int line = 1;
    // Rows end at "\n", "\r\n" or a lone "\r". An empty text gives no rows, and a final line break
    // adds no empty row because the loop stops at the end of the text. An empty line inside the
    // text gives a row with one empty field.
    while (i < n && (limit < 0 || rows.size() < limit)) {
        TCsvRow row;
        row.line = line;
        QString field;
        bool endOfRow = false;
        while (!endOfRow) {
            field.clear();
            // A field counts as quoted only when the quote is its first character; a quote later
            // in a field is kept as it is.
            if (i < n && text[i] == quote) {
                ++i;
                qsizetype start = i;
                while (i < n) {
                    const QChar c = text[i];
                    if (c == quote) {
                        field += text.mid(start, i - start);
                        // A doubled quote inside quotes adds one quote to the field and scanning
                        // goes on.
                        if (i + 1 < n && text[i + 1] == quote) {
                            field += quote;
                            i += 2;
                            start = i;
                            continue;
                        }
                        ++i;
                        // start set to -1 marks that the closing quote was found, so the tail copy
                        // below is skipped.
                        start = -1;
                        break;
                    }
                    // Line breaks inside quotes advance the counter, so the next row's line is its
                    // real line in the file.
                    if (c == QLatin1Char('\n'))
                        ++line;
                    ++i;
                }
                if (start >= 0)  // the file ended inside the quotes
                    field += text.mid(start, i - start);
                // Anything between the closing quote and the separator is kept.
                const qsizetype rest = i;
                while (i < n && text[i] != separator && text[i] != QLatin1Char('\n')
                       && text[i] != QLatin1Char('\r'))
                    ++i;
                field += text.mid(rest, i - rest);
            } else {
                const qsizetype start = i;
                while (i < n && text[i] != separator && text[i] != QLatin1Char('\n')
                       && text[i] != QLatin1Char('\r'))
                    ++i;
                field = text.mid(start, i - start).toString();
            }
            // Fields after the first kMaxCsvFields are dropped. The row is marked tooWide only
            // when a dropped field has text.
            if (row.fields.size() < kMaxCsvFields)
                row.fields.append(field);
            else if (!row.tooWide && !TrimText(field).isEmpty())
                row.tooWide = true;
            if (i < n && text[i] == separator) {
                ++i;
                continue;
            }
            endOfRow = true;
            // "\r\n" counts as one break, and line grows once per row end.
            if (i < n && text[i] == QLatin1Char('\r'))
                ++i;
            if (i < n && text[i] == QLatin1Char('\n'))
                ++i;
            ++line;
        }
        rows.append(std::move(row));
    }
    return rows;
}

// Example: "(1.234,50 €)" collects "1.234,50" and closes at ")". Both marks are present and the
// comma is last, so it is the decimal mark: whole 1234, thousandths 500, giving 123450, and the
// bracket turns this into -123450.
bool ParseAmountCents(const QString& input, qint64& cents, char decimalMark)
{
    // The digits and marks alone, in one pass: blanks, "€", "EUR" and
    // apostrophes (Swiss grouping) drop out, a sign may lead or trail.
    char core[64];
    int size = 0;
    bool negative = false;
    bool signSeen = false;
    bool bracket = false;
    bool closed = false;
    const qsizetype n = input.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = input.at(i).unicode();
        // After a trailing sign or a closing bracket, only control characters and blanks at or
        // below 0x20 may follow.
        if (closed && c > 0x20)
            return false;
        if ((c >= u'0' && c <= u'9') || c == u'.' || c == u',') {
            if (size == int(sizeof core))
                return false;
            core[size++] = char(c);
        } else if (c <= 0x20 || c == 0xA0 || c == 0x20AC || c == u'\'') {
            continue;
        } else if ((c == u'-' || c == u'+') && !signSeen) {
            signSeen = true;
            negative = c == u'-';
            if (size > 0) {
                // A trailing sign ends the amount.
                closed = true;
            }
        } else if (c == u'(' && size == 0 && !bracket) {
            bracket = true;
        } else if (c == u')' && bracket) {
            closed = true;
        } else if ((c == u'E' || c == u'e') && i + 2 < n
                   && input.mid(i, 3).compare(QLatin1String("eur"), Qt::CaseInsensitive) == 0) {
            i += 2;
        } else {
            return false;
        }
    }
    if (bracket && !closed)
        return false;
    if (bracket)
        negative = !negative;
    if (size == 0)
        return false;
    int commas = 0, dots = 0, lastComma = -1, lastDot = -1;
    for (int i = 0; i < size; ++i) {
        if (core[i] == ',') {
            ++commas;
            lastComma = i;
        } else if (core[i] == '.') {
            ++dots;
            lastDot = i;
        }
    }
    char decimal = 0;
    // Example: "1,234" is 123400 when decimalMark is '.', otherwise 123 (whole 1, thousandths
    // 234). "1.234" is 123400 unless decimalMark is '.', in which case it is 123.
    if (commas > 0 && dots > 0)
        decimal = lastComma > lastDot ? ',' : '.';
    else if (commas == 1)
        // A lone comma with three digits after it groups thousands only
        // where the file writes decimals with a dot (1,234).
        decimal = size - lastComma - 1 == 3 && decimalMark == '.' ? 0 : ',';
    else if (dots == 1)
        // A lone dot with three digits after it groups thousands (1.234),
        // unless the file writes decimals with a dot.
        decimal = size - lastDot - 1 == 3 && decimalMark != '.' ? 0 : '.';
    char grouping = decimal == ',' ? '.' : ',';
    // No decimal mark but several dots, as in "1.234.567", means dots group thousands: 123456700.
    if (decimal == 0 && dots > 0)
        grouping = '.';
    const int decimalAt = decimal == 0 ? size : (decimal == ',' ? lastComma : lastDot);
    // More than one of the chosen decimal mark fails, as in "1.234,5,6".
    if (decimal != 0 && (decimal == ',' ? commas : dots) > 1)
        return false;
    // Thousands come in groups of three digits: 12,3,4 is no amount.
    qint64 whole = 0;
    int digits = 0;
    int groupDigits = -1;  // digits since the last grouping mark, -1 before any
    int leading = 0;
    for (int i = 0; i < decimalAt; ++i) {
        if (core[i] == grouping) {
            // The first group has one to three digits, every later group exactly three, and no
            // group is empty: "12,3,4" fails.
            if ((groupDigits < 0 && (leading == 0 || leading > 3)) || groupDigits == 0
                || (groupDigits > 0 && groupDigits != 3))
                return false;
            groupDigits = 0;
            continue;
        }
        if (core[i] < '0' || core[i] > '9')
            return false;
        // At most 15 whole digits, which keeps whole * 100 within qint64.
        if (++digits > 15)
            return false;
        whole = whole * 10 + (core[i] - '0');
        if (groupDigits < 0)
            ++leading;
        else
            ++groupDigits;
    }
    if (groupDigits >= 0 && groupDigits != 3)
        return false;
    int thousandths = 0;
    int fractionDigits = 0;
    for (int i = decimalAt + 1; i < size; ++i) {
        if (core[i] < '0' || core[i] > '9')
            return false;
        // Only three fractional digits are kept, and any more are ignored. Example: "0,125" gives
        // 12 + 1 = 13 cents.
        if (fractionDigits < 3)
            thousandths = thousandths * 10 + (core[i] - '0');
        ++fractionDigits;
    }
    // A field made only of marks, such as "," or ".", is not an amount.
    if (digits == 0 && fractionDigits == 0)
        return false;
    for (int k = fractionDigits; k < 3; ++k)
        thousandths *= 10;
    // Cents, rounded half away from zero beyond the second decimal.
    const qint64 value = whole * 100 + thousandths / 10 + (thousandths % 10 >= 5 ? 1 : 0);
    cents = negative ? -value : value;
    return true;
}

// Example: {"1.234,50", "12.00", "7,5"} counts a comma, a dot and a comma, so the result is ','. A
// tie, including an empty list, gives 0.
char DecimalMarkOf(const QStringList& amounts)
{
    int commas = 0;
    int dots = 0;
    for (const QString& text : amounts) {
        const qsizetype comma = text.lastIndexOf(QLatin1Char(','));
        const qsizetype dot = text.lastIndexOf(QLatin1Char('.'));
        if (comma >= 0 && dot >= 0) {
            ++(comma > dot ? commas : dots);
            continue;
        }
        const qsizetype mark = std::max(comma, dot);
        // Skips fields with no mark and fields whose only kind of mark appears more than once, as
        // in "1.234.567".
        if (mark < 0 || text.indexOf(text.at(mark)) != mark)
            continue;
        // One mark with one or two digits after it is a decimal mark.
        qsizetype digits = 0;
        for (qsizetype i = mark + 1; i < text.size() && text.at(i).isDigit(); ++i)
            ++digits;
        // Three digits after the mark, as in "1.234", settle nothing and are not counted.
        if (digits == 1 || digits == 2)
            ++(comma >= 0 ? commas : dots);
    }
    return commas == dots ? 0 : (commas > dots ? ',' : '.');
}

QDate ParseStatementDate(const QString& input, int currentYear)
{
    QString text = TrimText(input);
    // The common dd/mm/yyyy, read without the general rules.
    if (text.size() == 10 && text.at(2) == QLatin1Char('/') && text.at(5) == QLatin1Char('/')) {
        int v[8];
        int k = 0;
        for (int i = 0; i < 10 && k < 8; ++i) {
            if (i == 2 || i == 5)
                continue;
            const char16_t c = text.at(i).unicode();
            if (c < u'0' || c > u'9')
                break;
            v[k++] = c - u'0';
        }
        if (k == 8)
            return QDate(v[4] * 1000 + v[5] * 100 + v[6] * 10 + v[7], v[2] * 10 + v[3],
                         v[0] * 10 + v[1]);
    }
    // A time after the date ("2024-01-05 10:00", "05/01/2024T10:00").
    for (qsizetype i = 1; i < text.size(); ++i) {
        if (text.at(i) == QLatin1Char(' ') || text.at(i) == QLatin1Char('T')) {
            text.truncate(i);
            break;
        }
    }
    // ISO dates allow a one- or two-digit month and day. The compact form needs exactly yyyymmdd.
    static const QRegularExpression iso(QStringLiteral("^(\\d{4})-(\\d{1,2})-(\\d{1,2})$"));
    if (const auto m = iso.match(text); m.hasMatch())
        return QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    static const QRegularExpression compact(QStringLiteral("^(\\d{4})(\\d{2})(\\d{2})$"));
    if (const auto m = compact.match(text); m.hasMatch())
        return QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    // The back-reference requires the same separator both times, so "05/01-2024" does not match.
    static const QRegularExpression dmy(
        QStringLiteral("^(\\d{1,2})([/.-])(\\d{1,2})\\2(\\d{2}|\\d{4})$"));
    if (const auto m = dmy.match(text); m.hasMatch()) {
        return ParseDate(m.captured(1) + QLatin1Char('/') + m.captured(3) + QLatin1Char('/')
                             + m.captured(4),
                         currentYear);
    }
    // Any other text gives a null, invalid QDate.
    return {};
}
