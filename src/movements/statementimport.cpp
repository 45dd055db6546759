/*
 * Imports bank statements, in CSV or OFX form, into the yearly movement archives. TStatement::load
 * reads the file and hands OFX to libofx, whose callbacks collect the lines. Any other file is
 * decoded as text: the separator, quote and header row are sniffed, the columns are mapped to
 * roles, either remembered per header in Importazione.ini or guessed from the header names, and
 * buildLines turns each row into a line. MarkPresentLines marks the lines already in a year
 * archive, or already seen earlier in the statement. AppendNewLines writes the remaining New lines
 * as records built by StatementMovement, with amounts held as whole cents throughout.
 */
#include "movements/statementimport.h"

#include "core/cp1252.h"
#include "core/paymentcard.h"
#include "core/recordfile.h"
#include "core/services.h"
#include "core/textutils.h"

#include <QCryptographicHash>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSettings>
#include <QStringDecoder>
#include <libofx/libofx.h>
#include <cmath>
#include <map>
#include <memory>

namespace {

// Rows looked at to find the separator, the quote and the header.
constexpr int kSniffRows = 40;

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
    {"operazione", TColumnRole::Description},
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
};

QString normaliseHeader(const QString& name)
{
    QString text = name.toLower();
    // Bracketed notes such as a currency or a format are dropped: "Importo (EUR)" becomes
    // "importo" and "Data [gg/mm/aaaa]" becomes "data".
    static const QRegularExpression bracketed(QStringLiteral("\\([^)]*\\)|\\[[^\\]]*\\]"));
    text.remove(bracketed);
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        // Accented letters lose their accent: "entrate" and "èntrate" alike.
        const QString base = QString(c).normalized(QString::NormalizationForm_D);
        const QChar letter = base.isEmpty() ? c : base.at(0);
        out += letter.isLetterOrNumber() ? letter : QLatin1Char(' ');
    }
    // Every other character became a blank, so runs of blanks collapse: "Data  Valuta (gg/mm)"
    // ends as "data valuta".
    return out.simplified();
}

// A date column's preference: the booking date before the value date.
int datePreference(const QString& normalised)
{
    // MatchHeader prefers the lower value, so a value date is kept only when no other date column
    // exists.
    if (normalised.startsWith(QLatin1String("data valuta"))
        || normalised.startsWith(QLatin1String("value date")))
        return 1;
    return 0;
}

QString yearText(int year)
{
    // The year has four digits with leading zeros, so 987 gives "0987"; the archive file name is
    // built from it.
    return QStringLiteral("%1").arg(year, 4, 10, QLatin1Char('0'));
}

// Text as a field of that width keeps it: trimmed, Windows-1252, cut.
QString storedText(const QString& text, int width)
{
    // The text is trimmed, capped at 255 characters, encoded, cut to the field's bytes, then
    // decoded and trimmed again. A bank description longer than the field therefore equals the cut
    // copy read back from the archive.
    const QByteArray bytes = ToCp1252(TrimText(text).left(255)).left(width);
    return TrimText(FromCp1252(bytes.constData(), int(bytes.size())));
}

// The identity used to spot a statement line already in the archive: the day as a Julian day
// number, the signed amount in cents, and the description as stored.
struct TMovementKey {
    qint64 day;
    qint64 cents;
    QString description;
    bool operator==(const TMovementKey&) const = default;
};

// Hashes the same three members that operator== compares, as QSet needs equal keys to hash alike.
size_t qHash(const TMovementKey& key, size_t seed = 0)
{
    return qHashMulti(seed, key.day, key.cents, key.description);
}

int fieldWidth(const char* name)
{
    // The name must be a field of kMovementLayout, because the index found goes straight to width.
    return kMovementLayout.width(kMovementLayout.indexOf(QLatin1String(name)));
}

QString settingsPath()
{
    // Importazione.ini in the install folder holds the remembered column mappings and the account
    // holder.
    return InstallPath(QStringLiteral("Importazione.ini"));
}

QString headerKey(const QStringList& header)
{
    QStringList names;
    for (const QString& name : header)
        names << TrimText(name);
    // Names are trimmed and joined with the unit separator 0x1F, so the headers ("a b", "c") and
    // ("a", "b c") give different keys.
    const QByteArray joined = names.join(QChar(0x1F)).toUtf8();
    // The SHA-1 hex digest gives a fixed-length key whatever the header text. The "Colonne/"
    // prefix is the settings group that rememberedMappings reads back.
    return QStringLiteral("Colonne/")
           + QString::fromLatin1(QCryptographicHash::hash(joined, QCryptographicHash::Sha1).toHex());
}

QString roleKey(TColumnRole role)
{
    // Indexed by the role's value, so the entries follow the enum order, with None as the empty
    // string. RememberMapping stores these names, and rememberedMappings turns them back into
    // roles by position.
    static const char* const keys[] = {"", "Data", "Descrizione", "Controparte",
                                       "Importo", "Dare", "Avere"};
    return QString::fromLatin1(keys[int(role)]);
}

} // namespace

QStringList ColumnRoleNames()
{
    // Labels in the same order as the role values, one for each role.
    return {QStringLiteral("(non usata)"), QStringLiteral("Data"), QStringLiteral("Descrizione"),
            QStringLiteral("Controparte"), QStringLiteral("Importo"),
            QStringLiteral("Dare (uscite)"), QStringLiteral("Avere (entrate)")};
}

TColumnRole RoleOfHeader(const QString& name)
{
    const QString text = normaliseHeader(name);
    // The first matching entry wins, so "Importo dare" is an Amount. A prefix must be followed by
    // a blank, so "datario" is not a Date.
    for (const TRoleName& entry : kRoleNames) {
        const QLatin1String key(entry.name);
        if (text == key || (text.startsWith(key) && text.size() > key.size()
                            && text.at(key.size()) == QLatin1Char(' ')))
            return entry.role;
    }
    return TColumnRole::None;
}

QList<TColumnRole> MatchHeader(const QStringList& header)
{
    // Every column starts unused, and each role goes to at most one column.
    QList<TColumnRole> mapping(header.size(), TColumnRole::None);
    int dateColumn = -1;
    int datePref = 0;
    for (int i = 0; i < header.size(); ++i) {
        const TColumnRole role = RoleOfHeader(header.at(i));
        if (role == TColumnRole::None)
            continue;
        if (role == TColumnRole::Date) {
            const int pref = datePreference(normaliseHeader(header.at(i)));
            // Only one Date column survives: a lower preference replaces the current column, which
            // is cleared, and on a tie the leftmost stays. With "Data valuta", "Data contabile",
            // "Importo", "Dare", the date moves from column 0 to column 1, and the result is None,
            // Date, Amount, None.
            if (dateColumn < 0 || pref < datePref) {
                if (dateColumn >= 0)
                    mapping[dateColumn] = TColumnRole::None;
                dateColumn = i;
                datePref = pref;
                mapping[i] = role;
            }
            continue;
        }
        // Any other role goes to the first column that carries it; later columns with the same
        // role stay unused.
        if (!mapping.contains(role))
            mapping[i] = role;
    }
    // A signed amount column wins over debit and credit columns.
    if (mapping.contains(TColumnRole::Amount)) {
        for (TColumnRole& role : mapping) {
            if (role == TColumnRole::Debit || role == TColumnRole::Credit)
                role = TColumnRole::None;
        }
    }
    return mapping;
}

bool MappingIsUsable(const QList<TColumnRole>& mapping)
{
    // An empty mapping is never usable, which loadCsv relies on when no mapping was remembered.
    return mapping.contains(TColumnRole::Date)
           && (mapping.contains(TColumnRole::Amount) || mapping.contains(TColumnRole::Debit)
               || mapping.contains(TColumnRole::Credit));
}

QString DecodeStatementText(const QByteArray& bytes)
{
    // A UTF-8 byte order mark decides the encoding and is dropped.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.constData() + 3, bytes.size() - 3);
    // Otherwise the whole text is tried as strict UTF-8. A single invalid sequence sends all of it
    // to Windows-1252; plain ASCII decodes the same either way.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(bytes);
    if (!utf8.hasError())
        return text;
    return FromCp1252(bytes.constData(), int(bytes.size()));
}

// Splits text into rows of fields, stopping after limit rows when limit is not negative. A field
// is quoted only when the quote opens it. Inside quotes a doubled quote is a literal quote and
// line breaks are kept, so a;"b;""c""" gives a and b;"c". CRLF, LF or a lone CR ends a row, and an
// empty line gives a row with one empty field.
QList<TCsvRow> ParseCsv(QStringView text, QChar separator, QChar quote, int limit)
{
    QList<TCsvRow> rows;
    const qsizetype n = text.size();
    qsizetype i = 0;
    // The line of the text on which the current row starts, counted from 1; it also advances over
    // line breaks inside quotes.
    int line = 1;
    while (i < n && (limit < 0 || rows.size() < limit)) {
        TCsvRow row;
        row.line = line;
        QString field;
        bool endOfRow = false;
        while (!endOfRow) {
            field.clear();
            if (i < n && text[i] == quote) {
                ++i;
                qsizetype start = i;
                while (i < n) {
                    const QChar c = text[i];
                    if (c == quote) {
                        field += text.mid(start, i - start);
                        if (i + 1 < n && text[i + 1] == quote) {
                            field += quote;
                            i += 2;
                            start = i;
                            continue;
                        }
                        ++i;
                        // Marks the field as closed, so the end-of-text case below adds nothing.
                        start = -1;
                        break;
                    }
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
            row.fields.append(field);
            if (i < n && text[i] == separator) {
                ++i;
                continue;
            }
            endOfRow = true;
            if (i < n && text[i] == QLatin1Char('\r'))
                ++i;
            if (i < n && text[i] == QLatin1Char('\n'))
                ++i;
            // Each row end counts one line; newlines inside quotes were counted as they were
            // passed.
            ++line;
        }
        rows.append(std::move(row));
    }
    return rows;
}

// Reads a money text into signed cents and returns false when there is no usable number. cents is
// written only on success.
bool ParseAmountCents(const QString& input, qint64& cents)
{
    QString text = input;
    // Currency marks, blanks, no-break spaces and apostrophes are removed first, so "€ 1'234,50"
    // reads as 123450.
    text.remove(QChar(0x20AC));
    text.remove(QStringLiteral("EUR"), Qt::CaseInsensitive);
    text.remove(QLatin1Char(' '));
    text.remove(QChar(0xA0));
    text.remove(QLatin1Char('\''));
    text = TrimText(text);
    if (text.isEmpty())
        return false;
    bool negative = false;
    // Parentheses, a leading sign and a trailing minus each set or flip the sign: "(12,00)" and
    // "12,00-" are negative, while "(-12,00)" is positive.
    if (text.startsWith(QLatin1Char('(')) && text.endsWith(QLatin1Char(')'))) {
        negative = true;
        text = text.mid(1, text.size() - 2);
    }
    if (text.startsWith(QLatin1Char('-')) || text.startsWith(QLatin1Char('+'))) {
        negative = negative != (text.at(0) == QLatin1Char('-'));
        text.remove(0, 1);
    } else if (text.endsWith(QLatin1Char('-'))) {
        negative = !negative;
        text.chop(1);
    }
    if (text.isEmpty())
        return false;
    for (const QChar c : text) {
        if (!c.isDigit() && c != QLatin1Char('.') && c != QLatin1Char(','))
            return false;
    }
    const qsizetype lastComma = text.lastIndexOf(QLatin1Char(','));
    const qsizetype lastDot = text.lastIndexOf(QLatin1Char('.'));
    const int commas = int(text.count(QLatin1Char(',')));
    const int dots = int(text.count(QLatin1Char('.')));
    // When both marks appear, the later one is the decimal, so "1.234,56" and "1,234.56" both give
    // 123456 cents. A single comma is always the decimal, so "1,234" gives 123 cents.
    QChar decimal;
    if (commas > 0 && dots > 0)
        decimal = lastComma > lastDot ? QLatin1Char(',') : QLatin1Char('.');
    else if (commas == 1)
        decimal = QLatin1Char(',');
    else if (dots == 1)
        // A lone dot with three digits after it groups thousands (1.234).
        decimal = text.size() - lastDot - 1 == 3 ? QChar() : QLatin1Char('.');
    // With no decimal mark, the grouping mark is the dot if any dot is present and the comma
    // otherwise, so "1.234.567" and "1,234,567" both give 123456700.
    QChar grouping = decimal == QLatin1Char(',') ? QLatin1Char('.') : QLatin1Char(',');
    if (decimal.isNull() && dots > 0)
        grouping = QLatin1Char('.');
    if (!decimal.isNull() && text.count(decimal) > 1)
        return false;
    QString whole = text;
    QString fraction;
    if (!decimal.isNull()) {
        const qsizetype at = text.lastIndexOf(decimal);
        whole = text.left(at);
        fraction = text.mid(at + 1);
        if (fraction.contains(grouping))
            return false;
    }
    // Thousands come in groups of three digits: 12,3,4 is no amount.
    const QStringList groups = whole.split(grouping);
    for (qsizetype g = 1; g < groups.size(); ++g) {
        // The first group needs one to three digits and each later group exactly three:
        // "12.345.678" passes, "1234.567" does not.
        if (groups.at(g).size() != 3 || groups.first().isEmpty() || groups.first().size() > 3)
            return false;
    }
    whole.remove(grouping);
    // The whole part may be empty, as in ",50", which gives 50 cents; a lone mark gives no amount.
    if (whole.isEmpty() && fraction.isEmpty())
        return false;
    // At most 15 digits are accepted, so multiplying by 100 stays well inside qint64.
    if (whole.size() > 15)
        return false;
    qint64 value = whole.isEmpty() ? 0 : whole.toLongLong();
    // Cents, rounded half away from zero beyond the second decimal.
    const QString padded = (fraction + QStringLiteral("000")).left(3);
    // Only the third decimal decides rounding: "0,125" gives 13 cents, "0,1249" gives 12, and
    // "2,5" gives 250.
    const int thousandths = padded.toInt();
    value = value * 100 + thousandths / 10 + (thousandths % 10 >= 5 ? 1 : 0);
    cents = negative ? -value : value;
    return true;
}

// Returns an invalid date for text in none of the accepted forms, and for numbers that name no
// calendar day, such as 2024-02-30.
QDate ParseStatementDate(const QString& input, int currentYear)
{
    QString text = TrimText(input);
    // A time after the date ("2024-01-05 10:00", "05/01/2024T10:00").
    const qsizetype cut = text.indexOf(QRegularExpression(QStringLiteral("[ T]")));
    if (cut > 0)
        text.truncate(cut);
    // Year first with dashes, and a one- or two-digit month and day: "2024-1-5" is 5 January 2024.
    static const QRegularExpression iso(QStringLiteral("^(\\d{4})-(\\d{1,2})-(\\d{1,2})$"));
    if (const auto m = iso.match(text); m.hasMatch())
        return QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    static const QRegularExpression compact(QStringLiteral("^(\\d{4})(\\d{2})(\\d{2})$"));
    if (const auto m = compact.match(text); m.hasMatch())
        return QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    // Day, month and year must share one separator, so "05/01-2024" is refused. The text is passed
    // to ParseDate as day/month/year together with the current year, two-digit years included.
    static const QRegularExpression dmy(
        QStringLiteral("^(\\d{1,2})([/.-])(\\d{1,2})\\2(\\d{2}|\\d{4})$"));
    if (const auto m = dmy.match(text); m.hasMatch()) {
        return ParseDate(m.captured(1) + QLatin1Char('/') + m.captured(3) + QLatin1Char('/')
                             + m.captured(4),
                         currentYear);
    }
    return {};
}

QString CentsText(qint64 cents)
{
    // The sign is dropped, the decimal mark is a comma and there is no grouping: -123456 gives
    // "1234,56" and 5 gives "0,05". Callers carry the sign separately.
    const qint64 value = cents < 0 ? -cents : cents;
    return QStringLiteral("%1,%2").arg(value / 100).arg(value % 100, 2, 10, QLatin1Char('0'));
}

namespace {

QString signedText(qint64 cents)
{
    // Always signed, so zero shows as "+0,00".
    return (cents < 0 ? QStringLiteral("-") : QStringLiteral("+")) + CentsText(cents);
}

// Remembered mappings of every header met so far, by key.
std::map<QString, QList<TColumnRole>> rememberedMappings()
{
    std::map<QString, QList<TColumnRole>> out;
    if (!QFile::exists(settingsPath()))
        return out;
    QSettings settings(settingsPath(), QSettings::IniFormat);
    settings.beginGroup(QStringLiteral("Colonne"));
    // Names are listed by role value, so a stored name's position is its role. An unknown name
    // finds -1 and falls to None, and the empty string stored for None finds position 0.
    const QStringList roleNames = [] {
        QStringList keys;
        for (int r = 0; r <= int(TColumnRole::Credit); ++r)
            keys << roleKey(TColumnRole(r));
        return keys;
    }();
    for (const QString& key : settings.childKeys()) {
        QList<TColumnRole> roles;
        for (const QString& name : settings.value(key).toStringList())
            roles << TColumnRole(std::max<qsizetype>(0, roleNames.indexOf(name)));
        // The group prefix is put back so that the keys equal those headerKey builds.
        out[QStringLiteral("Colonne/") + key] = roles;
    }
    return out;
}

} // namespace

// Clears all earlier state first, so a failed load leaves an empty statement of kind Unknown. It
// returns false only when the file cannot be read. Content that is neither usable CSV nor OFX
// still returns true with the kind left Unknown, which callers must check.
bool TStatement::load(const QString& path, int currentYear)
{
    m_kind = Unknown;
    m_currentYear = currentYear;
    m_header.clear();
    m_mapping.clear();
    m_rows.clear();
    m_lines.clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return false;
    file.close();

    // OFX is recognised by its header or root tag in the first 4096 bytes, upper-cased so that
    // case does not matter. libofx then reads the file again by path.
    const QByteArray head = bytes.left(4096).toUpper();
    if (head.contains("OFXHEADER") || head.contains("<OFX>")) {
        if (loadOfx(path))
            m_kind = Ofx;
        return true;
    }
    if (loadCsv(DecodeStatementText(bytes)))
        m_kind = Csv;
    return true;
}

// Tries every pairing of the two quotes and three separators on the first kSniffRows rows. In each
// pairing, the first row of at least two fields with a usable mapping is taken as the header, and
// its score is the number of later sampled rows with the same width. Only a strictly higher score
// wins, so ties keep the earlier pairing: double quote before single, then semicolon, comma, tab.
bool TStatement::loadCsv(const QString& text)
{
    const auto remembered = rememberedMappings();
    const QChar separators[] = {QLatin1Char(';'), QLatin1Char(','), QLatin1Char('\t')};
    const QChar quotes[] = {QLatin1Char('"'), QLatin1Char('\'')};
    struct TChoice {
        QChar separator;
        QChar quote;
        int headerRow = -1;
        QList<TColumnRole> mapping;
        int score = -1;
    } best;
    for (const QChar quote : quotes) {
        for (const QChar separator : separators) {
            const QList<TCsvRow> sample = ParseCsv(text, separator, quote, kSniffRows);
            for (int r = 0; r < sample.size(); ++r) {
                const QStringList& fields = sample.at(r).fields;
                if (fields.size() < 2)
                    continue;
                QList<TColumnRole> mapping;
                if (const auto it = remembered.find(headerKey(fields));
                    it != remembered.end() && it->second.size() == fields.size())
                    mapping = it->second;
                // A remembered mapping of the same width comes first; the guess from header names
                // is used only when that mapping is missing or unusable.
                if (!MappingIsUsable(mapping))
                    mapping = MatchHeader(fields);
                if (!MappingIsUsable(mapping))
                    continue;
                // The rows below the header that have its width.
                int score = 0;
                for (int k = r + 1; k < sample.size(); ++k)
                    score += sample.at(k).fields.size() == fields.size() ? 1 : 0;
                if (score > best.score)
                    best = {separator, quote, r, mapping, score};
                // Only the first header candidate of each pairing is scored.
                break;
            }
        }
    }
    if (best.headerRow < 0)
        return false;
    m_separator = best.separator;
    // The full text is parsed again, this time without a row limit.
    m_rows = ParseCsv(text, best.separator, best.quote);
    m_header = m_rows.at(best.headerRow).fields;
    for (QString& name : m_header)
        name = TrimText(name);
    // Title and account lines above the header are dropped together with it.
    m_rows.erase(m_rows.begin(), m_rows.begin() + best.headerRow + 1);
    m_mapping = best.mapping;
    buildLines();
    return true;
}

void TStatement::setMapping(const QList<TColumnRole>& mapping)
{
    // Lines are rebuilt from the stored rows, so earlier statuses are lost. An OFX statement has
    // no stored rows and is left with no lines.
    m_mapping = mapping;
    buildLines();
}

void TStatement::buildLines()
{
    m_lines.clear();
    m_lines.reserve(m_rows.size());
    // The column of each role, or -1 when no column has it.
    const auto column = [this](TColumnRole role) { return int(m_mapping.indexOf(role)); };
    const int date = column(TColumnRole::Date);
    const int description = column(TColumnRole::Description);
    const int counterparty = column(TColumnRole::Counterparty);
    const int amount = column(TColumnRole::Amount);
    const int debit = column(TColumnRole::Debit);
    const int credit = column(TColumnRole::Credit);
    const qsizetype width = m_header.size();
    for (const TCsvRow& row : m_rows) {
        const QStringList& f = row.fields;
        bool blank = true;
        for (const QString& field : f)
            blank = blank && TrimText(field).isEmpty();
        // A row of blank fields yields no line at all.
        if (blank)
            continue;
        // A missing column or a short row gives an empty text.
        const auto at = [&f](int i) { return i >= 0 && i < f.size() ? TrimText(f.at(i)) : QString(); };
        TStatementLine line;
        line.line = row.line;
        line.dateText = at(date);
        line.description = at(description).simplified();
        line.counterparty = at(counterparty).simplified();
        // A row needs the header's full width and a date column. Extra fields are allowed only
        // when blank, as trailing separators leave them.
        bool readable = f.size() >= width && date >= 0;
        for (qsizetype i = width; i < f.size(); ++i)
            readable = readable && TrimText(f.at(i)).isEmpty();
        line.date = ParseStatementDate(line.dateText, m_currentYear);
        readable = readable && line.date.isValid();
        if (amount >= 0) {
            line.amountText = at(amount);
            // The parse comes before the &&, so line.cents is filled even when the row is already
            // unreadable.
            readable = ParseAmountCents(line.amountText, line.cents) && readable;
        } else {
            const QString out = at(debit);
            const QString in = at(credit);
            qint64 outCents = 0;
            qint64 inCents = 0;
            const bool outRead = !out.isEmpty() && ParseAmountCents(out, outCents);
            const bool inRead = !in.isEmpty() && ParseAmountCents(in, inCents);
            // Shown as the credit alone, the debit with a minus, or debit/credit when both are
            // filled.
            line.amountText = out.isEmpty() ? in : (in.isEmpty() ? QLatin1Char('-') + out : out + QLatin1Char('/') + in);
            // At least one side must read, and any side that holds text must read.
            readable = readable && (outRead || inRead) && (out.isEmpty() || outRead)
                       && (in.isEmpty() || inRead);
            // Signs written in the columns are ignored and the result is credit minus debit. Dare
            // "12,50" gives -1250, and Dare "10,00" with Avere "3,00" gives -700.
            line.cents = std::llabs(inCents) - std::llabs(outCents);
        }
        // Readable lines get the normalised date and signed amount texts; the others keep the
        // texts as found.
        if (readable) {
            line.status = TLineStatus::New;
            line.dateText = DateText(line.date);
            line.amountText = signedText(line.cents);
        }
        m_lines.append(std::move(line));
    }
}

namespace {

// Shared with the libofx callbacks through their user pointer. statement turns true as soon as any
// transaction, statement or account is reported.
struct TOfxReader {
    QList<TStatementLine> lines;
    bool statement = false;
};

QString ofxText(const char* text)
{
    // Library strings are decoded like file bytes, as UTF-8 if valid and Windows-1252 otherwise,
    // then trimmed with inner blanks collapsed.
    return TrimText(DecodeStatementText(QByteArray(text))).simplified();
}

int ofxTransaction(const struct OfxTransactionData data, void* user)
{
    auto* reader = static_cast<TOfxReader*>(user);
    reader->statement = true;
    TStatementLine line;
    // Lines are numbered in the order they arrive, from 1.
    line.line = int(reader->lines.size()) + 1;
    const QString name = data.name_valid ? ofxText(data.name) : QString();
    const QString memo = data.memo_valid ? ofxText(data.memo) : QString();
    // NAME is the payee or a short description; MEMO, when there, the longer one.
    if (!memo.isEmpty()) {
        line.description = memo;
        // A name equal to the memo is not repeated as the counterparty.
        line.counterparty = name == memo ? QString() : name;
    } else {
        line.description = name;
    }
    bool readable = true;
    if (data.date_posted_valid) {
        // The posted time is in seconds since the epoch and is turned into a date in local time.
        line.date = QDateTime::fromSecsSinceEpoch(qint64(data.date_posted)).date();
        line.dateText = DateText(line.date);
    } else {
        readable = false;
    }
    // The amount must be finite and smaller than 1e13 in size so that its cents fit a qint64;
    // -12.5 gives -1250 cents.
    if (data.amount_valid && std::isfinite(data.amount) && std::fabs(data.amount) < 1e13) {
        line.cents = std::llround(data.amount * 100.0);
        line.amountText = signedText(line.cents);
    } else {
        readable = false;
    }
    line.status = readable ? TLineStatus::New : TLineStatus::Unreadable;
    reader->lines.append(std::move(line));
    return 0;
}

int ofxStatement(const struct OfxStatementData, void* user)
{
    static_cast<TOfxReader*>(user)->statement = true;
    return 0;
}

int ofxAccount(const struct OfxAccountData, void* user)
{
    static_cast<TOfxReader*>(user)->statement = true;
    return 0;
}

} // namespace

bool TStatement::loadOfx(const QString& path)
{
    // The library prints its progress on the console unless told not to.
    ofx_PARSER_msg = ofx_DEBUG_msg = ofx_DEBUG1_msg = ofx_DEBUG2_msg = ofx_DEBUG3_msg =
        ofx_DEBUG4_msg = ofx_DEBUG5_msg = ofx_STATUS_msg = ofx_INFO_msg = ofx_WARNING_msg =
            ofx_ERROR_msg = 0;
    TOfxReader reader;
    // The context is freed by libofx_free_context on every way out of the method.
    const std::unique_ptr<void, int (*)(LibofxContextPtr)> context(libofx_get_new_context(),
                                                                   libofx_free_context);
    // The callbacks receive &reader, which lives until libofx_proc_file returns.
    ofx_set_transaction_cb(context.get(), ofxTransaction, &reader);
    ofx_set_statement_cb(context.get(), ofxStatement, &reader);
    ofx_set_account_cb(context.get(), ofxAccount, &reader);
    libofx_proc_file(context.get(), QFile::encodeName(path).constData(), OFX);
    m_lines = std::move(reader.lines);
    // Success is judged by whether any callback marked the reader; the collected lines are kept
    // either way.
    return reader.statement;
}

QString YearArchivePath(int year)
{
    // For 2024 this gives 2024.eur in the install folder.
    return InstallPath(yearText(year) + QStringLiteral(".eur"));
}

// Marks a readable line Present when its year archive already holds a movement with the same day,
// cents and stored description, and New otherwise. Each New line adds its key, so a second
// identical line in the same statement becomes Present. Unreadable lines are left as they are.
void MarkPresentLines(QList<TStatementLine>& lines)
{
    const int causaleWidth = fieldWidth("Causale");
    QHash<int, QSet<TMovementKey>> known;  // by year, the archive's movements and earlier lines
    for (TStatementLine& line : lines) {
        if (line.status == TLineStatus::Unreadable)
            continue;
        const int year = line.date.year();
        auto it = known.find(year);
        if (it == known.end()) {
            // Each year's archive is read once, on the first line of that year; a year without an
            // archive starts with no keys.
            it = known.insert(year, {});
            const QString path = YearArchivePath(year);
            if (QFile::exists(path)) {
                QSet<TMovementKey>& keys = *it;
                ScanFields(path, kMovementLayout,
                           {QStringLiteral("Data"), QStringLiteral("Totale"),
                            QStringLiteral("Causale")},
                           [&](int, const QStringList& v) {
                               // Records whose date or Totale does not read add no key.
                               const QDate date = ParseDate(v.at(0), year);
                               qint64 cents = 0;
                               if (date.isValid() && ParseAmountCents(v.at(1), cents))
                                   keys.insert({date.toJulianDay(), cents, v.at(2)});
                               return true;
                           });
            }
        }
        const TMovementKey key{line.date.toJulianDay(), line.cents,
                               storedText(line.description, causaleWidth)};
        if (it->contains(key)) {
            line.status = TLineStatus::Present;
        } else {
            line.status = TLineStatus::New;
            it->insert(key);
        }
    }
}

// Reads every fixed-size record of Causali.pro in file order; a missing file gives an empty list.
QList<TRecord> LoadCausali()
{
    QList<TRecord> causali;
    const QString path = InstallPath(QStringLiteral("Causali.pro"));
    if (!QFile::exists(path))
        return causali;
    TRecordFile file(path, kCausaleLayout.size());
    file.open();
    file.scan([&](int, const char* bytes) {
        TRecord record(kCausaleLayout);
        std::copy(bytes, bytes + kCausaleLayout.size(), record.bytes().data());
        causali.append(record);
        return true;
    });
    file.close();
    return causali;
}

// Builds an archive movement from a statement line, where a zero amount counts as income. The
// first causale in file order whose non-empty Causale text occurs in the description, ignoring
// case, lends its other fields. For example, "canone" matches "Addebito CANONE mensile".
TRecord StatementMovement(const TStatementLine& line, const QString& holder,
                          const QList<TRecord>& causali)
{
    const bool income = line.cents >= 0;
    const QString amount = CentsText(line.cents);
    const QString date = DateText(line.date);
    TRecord record(kMovementLayout);

    const TRecord* causale = nullptr;
    const QString description = line.description.toLower();
    for (const TRecord& candidate : causali) {
        const QString text = candidate.get(QStringLiteral("Causale"));
        if (!text.isEmpty() && description.contains(text.toLower())) {
            causale = &candidate;
            break;
        }
    }
    if (causale) {
        // As the causale picker fills a card; the statement's own fields follow.
        static const char* const fields[] = {
            "Promemoria", "Pagatore", "RecapitoPag", "CodFisc",     "PartitaIva", "Categoria",
            "Email",      "Pagamento", "Beneficiario", "RecapitoBen", "Note",       "Tariffa"};
        for (const char* field : fields)
            record.set(QLatin1String(field), causale->get(QLatin1String(field)));
    }

    QString counterparty = line.counterparty;
    // The counterparty is the statement's own if given, then the causale's payer for income or
    // beneficiary for an expense, then the description. The holder takes the other side.
    if (counterparty.isEmpty() && causale)
        counterparty = record.get(income ? QStringLiteral("Pagatore") : QStringLiteral("Beneficiario"));
    if (counterparty.isEmpty())
        counterparty = line.description;

    record.set(QStringLiteral("Entrata"), income ? kFlagYes : kFlagNo);
    record.set(QStringLiteral("Uscita"), income ? kFlagNo : kFlagYes);
    record.set(QStringLiteral("Data"), date);
    // The Causale field holds the statement description, not the text of the matched causale.
    record.set(QStringLiteral("Causale"), line.description);
    // The due date equals the operation date with no notice, and Saldato is set to Yes, which
    // keeps an imported movement out of the due-payments summary.
    record.set(QStringLiteral("DataSca"), date);
    record.set(QStringLiteral("Preavviso"), QStringLiteral("0"));
    record.set(QStringLiteral("Importo"), amount);
    record.set(QStringLiteral("Totale"), SignedTotal(income, !income, amount));
    record.set(QStringLiteral("Pagatore"), income ? counterparty : holder);
    record.set(QStringLiteral("Beneficiario"), income ? holder : counterparty);
    record.set(QStringLiteral("Saldato"), kFlagYes);
    return record;
}

// Appends each New line to its year archive and marks it Present, so a second call does not add it
// again. step, when given, receives the count added so far before each line and stops the run by
// returning false; lines written until then stay written.
TImportResult AppendNewLines(QList<TStatementLine>& lines, const QString& holder,
                             const QList<TRecord>& causali,
                             const std::function<bool(int done)>& step)
{
    TImportResult result;
    std::map<int, std::unique_ptr<TRecordFile>> archives;
    int done = 0;
    for (TStatementLine& line : lines) {
        if (line.status != TLineStatus::New)
            continue;
        if (step && !step(done)) {
            result.stopped = true;
            break;
        }
        // Each year's archive is opened on first use and kept open until the end; all are closed
        // even when the run stops.
        auto& archive = archives[line.date.year()];
        if (!archive) {
            archive = std::make_unique<TRecordFile>(YearArchivePath(line.date.year()),
                                                    kMovementLayout.size());
            archive->open();
        }
        archive->append(StatementMovement(line, holder, causali));
        line.status = TLineStatus::Present;
        ++result.added;
        ++done;
    }
    for (auto& [year, archive] : archives)
        archive->close();
    return result;
}

QString RememberedHolder()
{
    // With no settings file the holder is empty and the file is not created.
    if (!QFile::exists(settingsPath()))
        return {};
    QSettings settings(settingsPath(), QSettings::IniFormat);
    return settings.value(QStringLiteral("Conto/Intestatario")).toString();
}

void RememberHolder(const QString& holder)
{
    QSettings settings(settingsPath(), QSettings::IniFormat);
    settings.setValue(QStringLiteral("Conto/Intestatario"), holder);
}

QList<TColumnRole> RememberedMapping(const QStringList& header)
{
    const auto all = rememberedMappings();
    const auto it = all.find(headerKey(header));
    // A stored mapping of another width gives an empty list, which MappingIsUsable rejects.
    if (it == all.end() || it->second.size() != header.size())
        return {};
    return it->second;
}

void RememberMapping(const QStringList& header, const QList<TColumnRole>& mapping)
{
    QStringList names;
    // None is stored as the empty string, which reads back as None.
    for (const TColumnRole role : mapping)
        names << roleKey(role);
    QSettings settings(settingsPath(), QSettings::IniFormat);
    settings.setValue(headerKey(header), names);
}
