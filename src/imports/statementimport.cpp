#include "imports/statementimport.h"

#include "imports/archiveimport.h"

#include "core/cp1252.h"
#include "core/paymentcard.h"
#include "core/recordfile.h"
#include "core/services.h"
#include "core/textutils.h"
#include "formats/banktext/banktext.h"

#include <QCryptographicHash>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSettings>
#include <QStringDecoder>
#include <QVarLengthArray>
#include <libofx/libofx.h>
#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

namespace {

// Rows looked at to find the separator, the quote and the header.
constexpr int kSniffRows = 40;
// A bank's statement of many years is a few tens of MB; a larger file is
// something else chosen by mistake, and reading it whole could exhaust memory.
constexpr qint64 kMaxStatementBytes = qint64(128) << 20;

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

// Opening words of the summary lines a statement puts above or below its
// movements, normalised as the headers are.
constexpr const char* kSummaryWords[] = {
    "saldo iniziale", "saldo finale", "saldo contabile", "saldo disponibile", "saldo liquido",
    "saldo precedente", "saldo attuale", "saldo al", "totale", "totali", "opening balance",
    "closing balance"};

// Words of "totale" lines that make them a total, not a payment.
constexpr const char* kTotalWords[] = {"movimenti", "entrate", "uscite", "dare", "avere",
                                       "addebiti", "accrediti", "operazioni", "generale", "al"};

QString normaliseHeader(const QString& name)
{
    QString text = name.toLower();
    static const QRegularExpression bracketed(QStringLiteral("\\([^)]*\\)|\\[[^\\]]*\\]"));
    if (text.contains(QLatin1Char('(')) || text.contains(QLatin1Char('[')))
        text.remove(bracketed);
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        // "entrate" and "èntrate" alike.
        const QChar letter = WithoutAccent(c);
        out += letter.isLetterOrNumber() ? letter : QLatin1Char(' ');
    }
    return out.simplified();
}

// A date column's preference: the booking date before the value date.
int datePreference(const QString& normalised)
{
    if (normalised.startsWith(QLatin1String("data valuta"))
        || normalised.startsWith(QLatin1String("value date")))
        return 1;
    return 0;
}

struct TMovementKey {
    qint64 day;
    qint64 cents;
    QString description;
    bool operator==(const TMovementKey&) const = default;
};

size_t qHash(const TMovementKey& key, size_t seed = 0)
{
    return qHashMulti(seed, key.day, key.cents, key.description);
}

QString headerKey(const QStringList& header)
{
    QStringList names;
    for (const QString& name : header)
        names << TrimText(name);
    const QByteArray joined = names.join(QChar(0x1F)).toUtf8();
    return QStringLiteral("Colonne/")
           + QString::fromLatin1(QCryptographicHash::hash(joined, QCryptographicHash::Sha1).toHex());
}

QString roleKey(TColumnRole role)
{
    static const char* const keys[] = {"",      "Data",  "Descrizione", "Controparte", "Importo",
                                       "Dare",  "Avere", "Operazione",  "Divisa"};
    return QString::fromLatin1(keys[int(role)]);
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
    const QString text = normaliseHeader(name);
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
    QList<TColumnRole> mapping(header.size(), TColumnRole::None);
    int dateColumn = -1;
    int datePref = 0;
    for (int i = 0; i < header.size(); ++i) {
        const TColumnRole role = RoleOfHeader(header.at(i));
        if (role == TColumnRole::None)
            continue;
        if (role == TColumnRole::Date) {
            const int pref = datePreference(normaliseHeader(header.at(i)));
            if (dateColumn < 0 || pref < datePref) {
                if (dateColumn >= 0)
                    mapping[dateColumn] = TColumnRole::None;
                dateColumn = i;
                datePref = pref;
                mapping[i] = role;
            }
            continue;
        }
        if (!mapping.contains(role))
            mapping[i] = role;
    }
    // The kind of operation is the description where nothing else is.
    if (!mapping.contains(TColumnRole::Description)) {
        const qsizetype operation = mapping.indexOf(TColumnRole::Operation);
        if (operation >= 0)
            mapping[operation] = TColumnRole::Description;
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
    return mapping.contains(TColumnRole::Date)
           && (mapping.contains(TColumnRole::Amount) || mapping.contains(TColumnRole::Debit)
               || mapping.contains(TColumnRole::Credit));
}

QString DecodeStatementText(const QByteArray& bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.constData() + 3, bytes.size() - 3);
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
            if (row.fields.size() < kMaxCsvFields)
                row.fields.append(field);
            else if (!row.tooWide && !TrimText(field).isEmpty())
                row.tooWide = true;
            if (i < n && text[i] == separator) {
                ++i;
                continue;
            }
            endOfRow = true;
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
    if (decimal == 0 && dots > 0)
        grouping = '.';
    const int decimalAt = decimal == 0 ? size : (decimal == ',' ? lastComma : lastDot);
    if (decimal != 0 && (decimal == ',' ? commas : dots) > 1)
        return false;
    // Thousands come in groups of three digits: 12,3,4 is no amount.
    qint64 whole = 0;
    int digits = 0;
    int groupDigits = -1;  // digits since the last grouping mark, -1 before any
    int leading = 0;
    for (int i = 0; i < decimalAt; ++i) {
        if (core[i] == grouping) {
            if ((groupDigits < 0 && (leading == 0 || leading > 3)) || groupDigits == 0
                || (groupDigits > 0 && groupDigits != 3))
                return false;
            groupDigits = 0;
            continue;
        }
        if (core[i] < '0' || core[i] > '9')
            return false;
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
        if (fractionDigits < 3)
            thousandths = thousandths * 10 + (core[i] - '0');
        ++fractionDigits;
    }
    if (digits == 0 && fractionDigits == 0)
        return false;
    for (int k = fractionDigits; k < 3; ++k)
        thousandths *= 10;
    // Cents, rounded half away from zero beyond the second decimal.
    const qint64 value = whole * 100 + thousandths / 10 + (thousandths % 10 >= 5 ? 1 : 0);
    cents = negative ? -value : value;
    return true;
}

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
        if (mark < 0 || text.indexOf(text.at(mark)) != mark)
            continue;
        // One mark with one or two digits after it is a decimal mark.
        qsizetype digits = 0;
        for (qsizetype i = mark + 1; i < text.size() && text.at(i).isDigit(); ++i)
            ++digits;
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
    static const QRegularExpression iso(QStringLiteral("^(\\d{4})-(\\d{1,2})-(\\d{1,2})$"));
    if (const auto m = iso.match(text); m.hasMatch())
        return QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    static const QRegularExpression compact(QStringLiteral("^(\\d{4})(\\d{2})(\\d{2})$"));
    if (const auto m = compact.match(text); m.hasMatch())
        return QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    static const QRegularExpression dmy(
        QStringLiteral("^(\\d{1,2})([/.-])(\\d{1,2})\\2(\\d{2}|\\d{4})$"));
    if (const auto m = dmy.match(text); m.hasMatch()) {
        return ParseDate(m.captured(1) + QLatin1Char('/') + m.captured(3) + QLatin1Char('/')
                             + m.captured(4),
                         currentYear);
    }
    return {};
}

namespace {

// Runs of blanks and line breaks as one blank; the text itself, not a copy,
// when it has none (a statement's lines are many).
QString collapseBlanks(const QString& text)
{
    bool previousBlank = true;
    for (const QChar c : text) {
        const bool blank = c.isSpace();
        if (blank && (previousBlank || c != QLatin1Char(' ')))
            return text.simplified();
        previousBlank = blank;
    }
    return previousBlank && !text.isEmpty() ? text.simplified() : text;
}

// The description of a line whose statement has the kind of operation and
// the details apart: the details, after the kind when it adds something.
QString lineDescription(const QString& operation, const QString& details)
{
    if (operation.isEmpty())
        return details;
    if (details.isEmpty())
        return operation;
    if (details.contains(operation, Qt::CaseInsensitive))
        return details;
    return (operation + QStringLiteral(" - ") + details).left(kMaxLineText);
}

// True for a currency that is the euro's, or none.
bool isEuro(const QString& code)
{
    return code.isEmpty() || code.compare(QLatin1String("EUR"), Qt::CaseInsensitive) == 0
           || code == QStringLiteral("€");
}

bool startsWithWord(const QString& text, const QLatin1String& word)
{
    return text.startsWith(word)
           && (text.size() == word.size() || text.at(word.size()) == QLatin1Char(' '));
}

// False when the field's first letter or digit opens none of the summary
// words: most fields of most rows, spared the normalising.
bool mayOpenSummary(const QString& field)
{
    for (const QChar c : field) {
        if (c.unicode() >= 0x80)
            return true;
        if (!c.isLetterOrNumber())
            continue;
        const char first = char(c.toLower().unicode());
        for (const char* word : kSummaryWords) {
            if (word[0] == first)
                return true;
        }
        return false;
    }
    return false;
}

// A balance or a total above or below the movements: its date column, its
// description or its first text names it.
bool isSummaryRow(const QStringList& fields, std::initializer_list<int> columns)
{
    QStringList looked;
    for (const int c : columns) {
        if (c >= 0 && c < fields.size())
            looked << fields.at(c);
    }
    for (const QString& field : fields) {
        if (!TrimText(field).isEmpty()) {
            looked << field;
            break;
        }
    }
    for (const QString& field : looked) {
        if (field.size() > 80 || !mayOpenSummary(field))
            continue;
        const QString text = normaliseHeader(field);
        for (const char* word : kSummaryWords) {
            const QLatin1String key(word);
            if (!startsWithWord(text, key))
                continue;
            if (key != QLatin1String("totale") || text.size() == key.size())
                return true;
            // "Totale fattura 12" is a payment; "Totale movimenti" a total.
            for (const char* total : kTotalWords) {
                if (startsWithWord(text.mid(key.size() + 1), QLatin1String(total)))
                    return true;
            }
        }
    }
    return false;
}

// A column named "Valuta" holds the value date or the currency: its first
// filled rows tell which.
void roleOfValuta(const QStringList& header, const QList<TCsvRow>& rows,
                  QList<TColumnRole>& mapping)
{
    for (int c = 0; c < header.size() && c < mapping.size(); ++c) {
        if (mapping.at(c) != TColumnRole::None
            || normaliseHeader(header.at(c)) != QLatin1String("valuta"))
            continue;
        int dates = 0;
        int codes = 0;
        int seen = 0;
        for (const TCsvRow& row : rows) {
            if (seen == 20)
                break;
            const QString value = c < row.fields.size() ? TrimText(row.fields.at(c)) : QString();
            if (value.isEmpty())
                continue;
            ++seen;
            if (ParseStatementDate(value, 2000).isValid())
                ++dates;
            else if (value == QStringLiteral("€")
                     || (value.size() == 3 && value.at(0).isLetter() && value.at(1).isLetter()
                         && value.at(2).isLetter()))
                ++codes;
        }
        if (codes > dates)
            mapping[c] = TColumnRole::Currency;
        else if (dates > 0 && !mapping.contains(TColumnRole::Date))
            mapping[c] = TColumnRole::Date;
    }
}

// Remembered mappings of every header met so far, by key.
std::map<QString, QList<TColumnRole>> rememberedMappings()
{
    std::map<QString, QList<TColumnRole>> out;
    if (!QFile::exists(ImportSettingsPath()))
        return out;
    QSettings settings(ImportSettingsPath(), QSettings::IniFormat);
    settings.beginGroup(QStringLiteral("Colonne"));
    const QStringList roleNames = [] {
        QStringList keys;
        for (int r = 0; r <= int(TColumnRole::Currency); ++r)
            keys << roleKey(TColumnRole(r));
        return keys;
    }();
    for (const QString& key : settings.childKeys()) {
        QList<TColumnRole> roles;
        for (const QString& name : settings.value(key).toStringList())
            roles << TColumnRole(std::max<qsizetype>(0, roleNames.indexOf(name)));
        out[QStringLiteral("Colonne/") + key] = roles;
    }
    return out;
}

} // namespace

bool TStatement::load(const QString& path, int currentYear)
{
    m_kind = Unknown;
    m_currentYear = currentYear;
    m_header.clear();
    m_mapping.clear();
    m_rows.clear();
    m_lines.clear();
    QString text;
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxStatementBytes)
            return false;
        // What the file holds, not the most it could: a buffer is reserved
        // for as much as is asked.
        const QByteArray bytes = file.read(file.size());
        if (file.error() != QFileDevice::NoError)
            return false;
        const QByteArray head = bytes.left(4096).toUpper();
        if (head.contains("OFXHEADER") || head.contains("<OFX>")) {
            if (loadOfx(path, bytes))
                m_kind = Ofx;
            return true;
        }
        text = DecodeStatementText(bytes);
    }
    if (loadCsv(std::move(text)))
        m_kind = Csv;
    return true;
}

bool TStatement::loadCsv(QString text)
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
        bool remembered = false;
    } best;
    for (const QChar quote : quotes) {
        for (const QChar separator : separators) {
            const QList<TCsvRow> sample = ParseCsv(text, separator, quote, kSniffRows);
            for (int r = 0; r < sample.size(); ++r) {
                const QStringList& fields = sample.at(r).fields;
                if (fields.size() < 2 || sample.at(r).tooWide)
                    continue;
                QList<TColumnRole> mapping;
                if (const auto it = remembered.find(headerKey(fields));
                    it != remembered.end() && it->second.size() == fields.size())
                    mapping = it->second;
                const bool wasRemembered = MappingIsUsable(mapping);
                if (!wasRemembered)
                    mapping = MatchHeader(fields);
                // A "Valuta" column of dates may be the only date there is.
                if (!wasRemembered && !MappingIsUsable(mapping))
                    roleOfValuta(fields, sample.mid(r + 1), mapping);
                if (!MappingIsUsable(mapping))
                    continue;
                // The rows below the header that have its width.
                int score = 0;
                for (int k = r + 1; k < sample.size(); ++k)
                    score += sample.at(k).fields.size() == fields.size() ? 1 : 0;
                if (score > best.score)
                    best = {separator, quote, r, mapping, score, wasRemembered};
                break;
            }
        }
    }
    if (best.headerRow < 0)
        return false;
    m_separator = best.separator;
    m_rows = ParseCsv(text, best.separator, best.quote);
    text = QString();  // the rows hold what is needed now
    m_header = m_rows.at(best.headerRow).fields;
    for (QString& name : m_header)
        name = TrimText(name);
    m_rows.erase(m_rows.begin(), m_rows.begin() + best.headerRow + 1);
    m_mapping = best.mapping;
    if (!best.remembered)
        roleOfValuta(m_header, m_rows, m_mapping);
    buildLines();
    return true;
}

void TStatement::setMapping(const QList<TColumnRole>& mapping)
{
    m_mapping = mapping;
    buildLines();
}

void TStatement::buildLines()
{
    m_lines.clear();
    m_lines.reserve(m_rows.size());
    const auto column = [this](TColumnRole role) { return int(m_mapping.indexOf(role)); };
    const int date = column(TColumnRole::Date);
    const int description = column(TColumnRole::Description);
    const int operation = column(TColumnRole::Operation);
    const int counterparty = column(TColumnRole::Counterparty);
    const int amount = column(TColumnRole::Amount);
    const int debit = column(TColumnRole::Debit);
    const int credit = column(TColumnRole::Credit);
    const int currency = column(TColumnRole::Currency);
    // The description the header's own roles give, whatever the user chose:
    // a line imported with it is found again.
    const QList<TColumnRole> own = MatchHeader(m_header);
    const int ownDescription = int(own.indexOf(TColumnRole::Description));
    const int ownOperation = int(own.indexOf(TColumnRole::Operation));
    const qsizetype width = m_header.size();
    QStringList amounts;
    for (const TCsvRow& row : m_rows) {
        for (const int column : {amount, debit, credit}) {
            if (column >= 0 && column < row.fields.size())
                amounts << row.fields.at(column);
        }
    }
    const char decimalMark = DecimalMarkOf(amounts);
    amounts.clear();
    for (const TCsvRow& row : m_rows) {
        const QStringList& f = row.fields;
        bool blank = true;
        for (const QString& field : f)
            blank = blank && TrimText(field).isEmpty();
        if (blank)
            continue;
        const auto at = [&f](int i) { return i >= 0 && i < f.size() ? TrimText(f.at(i)) : QString(); };
        const auto text = [&at](int i) { return collapseBlanks(at(i)).left(kMaxLineText); };
        TStatementLine line;
        line.line = row.line;
        const QString dateRead = at(date);
        line.description = lineDescription(text(operation), text(description));
        line.counterparty = text(counterparty);
        // Every text of the row, so that which column the description comes
        // from does not change whether the line is found in the archive.
        for (int i = 0; i < f.size() && i < width; ++i) {
            if (i == date || i == amount || i == debit || i == credit || i == currency)
                continue;
            if (QString t = text(i); !t.isEmpty() && t != line.description)
                line.texts.append(std::move(t));
        }
        if (ownOperation >= 0) {
            const QString t = lineDescription(text(ownOperation), text(ownDescription));
            if (t != line.description && !line.texts.contains(t))
                line.texts.append(t);
        }
        bool readable = f.size() >= width && date >= 0 && !row.tooWide;
        for (qsizetype i = width; i < f.size(); ++i)
            readable = readable && TrimText(f.at(i)).isEmpty();
        line.date = ParseStatementDate(dateRead, m_currentYear);
        readable = readable && line.date.isValid();
        QString amountRead;
        if (amount >= 0) {
            amountRead = at(amount);
            readable = ParseAmountCents(amountRead, line.cents, decimalMark) && readable;
        } else {
            const QString out = at(debit);
            const QString in = at(credit);
            qint64 outCents = 0;
            qint64 inCents = 0;
            const bool outRead = !out.isEmpty() && ParseAmountCents(out, outCents, decimalMark);
            const bool inRead = !in.isEmpty() && ParseAmountCents(in, inCents, decimalMark);
            amountRead = out.isEmpty() ? in
                                       : (in.isEmpty() ? QLatin1Char('-') + out
                                                       : out + QLatin1Char('/') + in);
            readable = readable && (outRead || inRead) && (out.isEmpty() || outRead)
                       && (in.isEmpty() || inRead);
            line.cents = std::llabs(inCents) - std::llabs(outCents);
        }
        readable = readable && AmountFitsTotale(line.cents);
        // A movement needs a causale: the counterparty stands in for a
        // missing description.
        if (line.description.isEmpty())
            line.description = line.counterparty;
        readable = readable && !line.description.isEmpty();
        if (isSummaryRow(f, {date, description, operation, counterparty})) {
            line.status = TLineStatus::Summary;
        } else if (readable && !isEuro(at(currency))) {
            line.status = TLineStatus::Unreadable;
            line.reason = QStringLiteral("valuta diversa dall'euro");
        } else if (readable) {
            line.status = TLineStatus::New;
        }
        if (line.status != TLineStatus::New) {
            line.rawDate = dateRead;
            line.rawAmount = amountRead;
        }
        m_lines.append(std::move(line));
    }
}

namespace {

struct TOfxReader {
    QList<TStatementLine> lines;
    QList<QByteArray> fitids;  // of each line, empty when it has none
    bool statement = false;
};

// A transaction's booking date and id as the file writes them, and
// whether it writes an amount at all.
struct TOfxPosted {
    QByteArray fitid;
    QByteArray dateText;
    QDate date;
    bool amount = false;
};

// The text after tag up to the next tag or line end, within [from, to).
QByteArray ofxValue(const QByteArray& bytes, const QByteArray& upper, const char* tag,
                    qsizetype from, qsizetype to)
{
    // Looked for within the transaction only: a tag it lacks must not send
    // the search through the rest of the file, once per transaction.
    const QByteArrayView key(tag);
    const qsizetype found = QByteArrayView(upper).sliced(from, to - from).indexOf(key);
    if (found < 0)
        return {};
    const qsizetype at = from + found;
    qsizetype end = at + key.size();
    while (end < to && bytes.at(end) != '<' && bytes.at(end) != '\n' && bytes.at(end) != '\r')
        ++end;
    return bytes.mid(at + key.size(), end - at - key.size()).trimmed();
}

// The transactions of the file in order, with the day of DTPOSTED as
// written. libofx gives the date as an instant, whose day depends on the
// time zone of the file and of this machine: 31/12 at 23:00 in New York
// is already the next year here.
QList<TOfxPosted> ofxPostedDates(const QByteArray& bytes)
{
    QList<TOfxPosted> posted;
    const QByteArray upper = bytes.toUpper();
    qsizetype at = 0;
    qsizetype close = 0;  // the next closing tag; -1 once there is none left
    while ((at = upper.indexOf("<STMTTRN>", at)) >= 0) {
        at += 9;
        qsizetype end = upper.indexOf("<STMTTRN>", at);
        if (close >= 0 && close < at)
            close = upper.indexOf("</STMTTRN>", at);
        if (close >= 0 && (end < 0 || close < end))
            end = close;
        if (end < 0)
            end = upper.size();
        TOfxPosted transaction;
        transaction.fitid = ofxValue(bytes, upper, "<FITID>", at, end);
        transaction.dateText = ofxValue(bytes, upper, "<DTPOSTED>", at, end).left(40);
        const QByteArray day = transaction.dateText.left(8);
        bool digits = day.size() == 8;
        for (const char c : day)
            digits = digits && c >= '0' && c <= '9';
        // Year 0 is no date: QDate leaves it invalid.
        if (digits)
            transaction.date = QDate(day.left(4).toInt(), day.mid(4, 2).toInt(), day.mid(6, 2).toInt());
        // libofx calls an amount valid even when the file has none.
        transaction.amount = !ofxValue(bytes, upper, "<TRNAMT>", at, end).isEmpty();
        posted.append(transaction);
        at = end;
    }
    return posted;
}

// Each line's date as written in the file, found by its place when the
// file's transactions and the lines pair off, else by its FITID when that
// is used once.
void useWrittenDates(QList<TStatementLine>& lines, const QList<QByteArray>& fitids,
                     const QList<TOfxPosted>& posted)
{
    QHash<QByteArray, int> byId;
    for (int i = 0; i < posted.size(); ++i) {
        const QByteArray& id = posted.at(i).fitid;
        if (!id.isEmpty())
            byId.insert(id, byId.contains(id) ? -1 : i);
    }
    const bool paired = posted.size() == lines.size();
    for (int i = 0; i < lines.size(); ++i) {
        int found = -1;
        if (paired && (fitids.at(i).isEmpty() || posted.at(i).fitid.isEmpty()
                       || posted.at(i).fitid == fitids.at(i)))
            found = i;
        else if (!fitids.at(i).isEmpty())
            found = byId.value(fitids.at(i), -1);
        TStatementLine& line = lines[i];
        if (found >= 0) {
            const TOfxPosted& written = posted.at(found);
            // Only the day of a date the library read is put right.
            if (written.date.isValid() && line.date.isValid())
                line.date = written.date;
            else if (!written.dateText.isEmpty())
                line.date = QDate();
            if (!written.amount)
                line.status = TLineStatus::Unreadable;
            line.rawDate = QString::fromLatin1(written.dateText);
        }
        // The years the archives are named by, as on the CSV path.
        if (!line.date.isValid() || line.date.year() < 1 || line.date.year() > 9999)
            line.status = TLineStatus::Unreadable;
        if (line.status == TLineStatus::Unreadable && line.rawAmount.isEmpty()
            && (found < 0 || posted.at(found).amount))
            line.rawAmount = SignedCentsText(line.cents);
    }
}

QString ofxText(const char* text)
{
    return TrimText(DecodeStatementText(QByteArray(text))).simplified().left(kMaxLineText);
}

int ofxTransaction(const struct OfxTransactionData data, void* user)
{
    auto* reader = static_cast<TOfxReader*>(user);
    reader->statement = true;
    TStatementLine line;
    line.line = int(reader->lines.size()) + 1;
    reader->fitids.append(data.fi_id_valid ? QByteArray(data.fi_id).trimmed() : QByteArray());
    const QString name = data.name_valid ? ofxText(data.name) : QString();
    const QString memo = data.memo_valid ? ofxText(data.memo) : QString();
    // NAME is the payee or a short description; MEMO, when there, the longer one.
    if (!memo.isEmpty()) {
        line.description = memo;
        line.counterparty = name == memo ? QString() : name;
    } else {
        line.description = name;
    }
    line.reference = QString::fromLatin1(reader->fitids.last()).left(kMaxLineText);
    // Whichever of them the archive holds finds the line there.
    for (const QString& text : {name, line.reference}) {
        if (!text.isEmpty() && text != line.description)
            line.texts.append(text);
    }
    bool readable = !line.description.isEmpty();
    if (data.date_posted_valid) {
        line.date = QDateTime::fromSecsSinceEpoch(qint64(data.date_posted)).date();
    } else {
        readable = false;
    }
    if (data.amount_valid && std::isfinite(data.amount) && std::fabs(data.amount) < 1e13
        && AmountFitsTotale(std::llround(data.amount * 100.0))) {
        line.cents = std::llround(data.amount * 100.0);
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

bool TStatement::loadOfx(const QString& path, const QByteArray& bytes)
{
    // The library prints its progress on the console unless told not to.
    ofx_PARSER_msg = ofx_DEBUG_msg = ofx_DEBUG1_msg = ofx_DEBUG2_msg = ofx_DEBUG3_msg =
        ofx_DEBUG4_msg = ofx_DEBUG5_msg = ofx_STATUS_msg = ofx_INFO_msg = ofx_WARNING_msg =
            ofx_ERROR_msg = 0;
    TOfxReader reader;
    const std::unique_ptr<void, int (*)(LibofxContextPtr)> context(libofx_get_new_context(),
                                                                   libofx_free_context);
    ofx_set_transaction_cb(context.get(), ofxTransaction, &reader);
    ofx_set_statement_cb(context.get(), ofxStatement, &reader);
    ofx_set_account_cb(context.get(), ofxAccount, &reader);
    libofx_proc_file(context.get(), QFile::encodeName(path).constData(), OFX);
    useWrittenDates(reader.lines, reader.fitids, ofxPostedDates(bytes));
    m_lines = std::move(reader.lines);
    return reader.statement;
}

QString LineDateText(const TStatementLine& line)
{
    return line.status == TLineStatus::Unreadable || line.status == TLineStatus::Summary
               ? line.rawDate
               : DateText(line.date);
}

QString LineAmountText(const TStatementLine& line)
{
    return line.status == TLineStatus::Unreadable || line.status == TLineStatus::Summary
               ? line.rawAmount
               : SignedCentsText(line.cents);
}

namespace {

// Lines that stand for a movement: compared with the archives, and chosen for.
bool isReadable(TLineStatus status)
{
    return status != TLineStatus::Unreadable && status != TLineStatus::Summary;
}

// A movement settled with a receipt, in the archive of the year before its
// statement line: found by amount and receipt, its due date near the line's.
struct TSettledKey {
    int year;
    qint64 cents;
    QString receipt;
    bool operator==(const TSettledKey&) const = default;
};

size_t qHash(const TSettledKey& key, size_t seed = 0)
{
    return qHashMulti(seed, key.year, key.cents, key.receipt);
}

enum TKeyField { kData, kTotale, kCausale, kSaldato, kRicevuta, kDataSca };

QString foldedWord(QStringView word)
{
    QString out;
    out.reserve(word.size());
    for (const QChar c : word)
        out += WithoutAccent(c).toLower();
    return out;
}

// Words of four letters or more, case and accents aside, legal forms left out.
QSet<QString> significantWords(const QString& text)
{
    static const QSet<QString> legalForms{
        QStringLiteral("srl"),   QStringLiteral("spa"),     QStringLiteral("snc"),
        QStringLiteral("sas"),   QStringLiteral("scarl"),   QStringLiteral("societa"),
        QStringLiteral("srls"),  QStringLiteral("sapa"),    QStringLiteral("coop"),
        QStringLiteral("ditta"), QStringLiteral("cooperativa")};
    QSet<QString> words;
    qsizetype start = -1;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        const bool letter = i < text.size() && text.at(i).isLetterOrNumber();
        if (letter && start < 0)
            start = i;
        if (!letter && start >= 0) {
            if (i - start >= 4) {
                QString word = foldedWord(QStringView(text).sliced(start, i - start));
                if (!legalForms.contains(word))
                    words.insert(std::move(word));
            }
            start = -1;
        }
    }
    return words;
}

// True when number stands in text whole, not inside a longer number.
bool containsNumber(const QString& text, const QString& number)
{
    qsizetype at = 0;
    while ((at = text.indexOf(number, at)) >= 0) {
        const qsizetype end = at + number.size();
        const bool before = at == 0 || !text.at(at - 1).isLetterOrNumber();
        const bool after = end == text.size() || !text.at(end).isDigit();
        if (before && after)
            return true;
        ++at;
    }
    return false;
}

// The receipt a line's text gives the card it settles. A card of an earlier
// year keeps its Data, so its receipt starts with the line's date: the
// payment of next month, with the same text, is not taken for this one.
QString SettledReceipt(const TStatementLine& line, const QString& text, int cardYear)
{
    if (line.date.year() == cardYear)
        return text;
    return DateText(line.date) + QLatin1Char(' ') + text;
}

// What a line's texts offer to tell a sure candidate: a word shared with the
// counterparty, or a document number of the causale. The words are found
// once, when first asked for.
class TLineClues {
public:
    explicit TLineClues(QString text) : m_text(std::move(text)) {}
    bool sharesWord(const QSet<QString>& counterpartyWords)
    {
        if (!m_wordsRead) {
            m_words = significantWords(m_text);
            m_wordsRead = true;
        }
        return counterpartyWords.intersects(m_words);
    }
    bool namesNumber(const QStringList& numbers) const
    {
        for (const QString& number : numbers) {
            if (containsNumber(m_text, number))
                return true;
        }
        return false;
    }

private:
    QString m_text;
    QSet<QString> m_words;
    bool m_wordsRead = false;
};

// A due payment found settled, keyed by the day of its Data and its signed
// amount: settled on a line's day with a sure match, it stands for that line
// whatever its Ricevuta holds (one the user had filled in is kept).
struct TSettledCard {
    QString counterparty;
    QString causale;
};

// Presence and due payments in one reading of the archives. With dues
// null, only presence.
int compareWithArchives(QList<TStatementLine>& lines, QList<TDuePayment>* dues)
{
    const int causaleWidth = MovementFieldWidth("Causale");
    const TImportFields& f = ImportFields();
    const auto fieldOf = [](const char* record, int index) {
        return DecodeField(record + kMovementLayout.offset(index), kMovementLayout.width(index));
    };
    // Settled cards are kept only where a line could be theirs: by amount,
    // and by day and amount.
    QSet<qint64> lineCents;
    QSet<std::pair<qint64, qint64>> lineDays;
    for (const TStatementLine& line : lines) {
        if (isReadable(line.status)) {
            lineCents.insert(line.cents);
            lineDays.insert({line.date.toJulianDay(), line.cents});
        }
    }
    QHash<TSettledKey, QList<qint64>> settled;  // the due days of each
    QHash<std::pair<qint64, qint64>, QList<TSettledCard>> settledOn;
    // A due payment to offer, or a settled card a line may be found by.
    const auto noteDueOrSettled = [&](int year, int n, const char* record, const QStringList& v,
                                      const QDate& date, qint64 cents) {
        const QDate due = ParseDate(v.at(kDataSca), year);
        if (!due.isValid())
            return;
        const bool income = fieldOf(record, f.entrata) == kFlagYes;
        const qint64 signedCents = income ? std::llabs(cents) : -std::llabs(cents);
        if (v.at(kSaldato) == kFlagYes) {
            if (!lineCents.contains(signedCents))
                return;
            if (!v.at(kRicevuta).isEmpty())
                settled[{year, signedCents, v.at(kRicevuta)}].append(due.toJulianDay());
            if (date.isValid() && std::llabs(date.toJulianDay() - due.toJulianDay()) <= kSettleDays
                && lineDays.contains({date.toJulianDay(), signedCents}))
                settledOn[{date.toJulianDay(), signedCents}].append(
                    {fieldOf(record, income ? f.pagatore : f.beneficiario), v.at(kCausale)});
            return;
        }
        if (!dues || v.at(kSaldato) != kFlagNo || cents == 0)
            return;
        TDuePayment payment;
        payment.ref = {year, n, RecordFingerprint(record)};
        payment.dueDate = due;
        payment.cents = signedCents;
        payment.causale = v.at(kCausale);
        payment.counterparty = fieldOf(record, income ? f.pagatore : f.beneficiario);
        dues->append(std::move(payment));
    };
    TArchiveKeys<TMovementKey> known(
        {QStringLiteral("Data"), QStringLiteral("Totale"), QStringLiteral("Causale"),
         QStringLiteral("Saldato"), QStringLiteral("Ricevuta"), QStringLiteral("DataSca")},
        [&](int year, int n, const char* record, const QStringList& v, QList<TMovementKey>& keys) {
            // The archive's totals are read as every total is.
            const QDate date = ParseDate(v.at(kData), year);
            const std::optional<qint64> cents = AmountCents(v.at(kTotale));
            if (cents)
                noteDueOrSettled(year, n, record, v, date, *cents);
            if (!date.isValid() || !cents)
                return false;
            keys.append({date.toJulianDay(), *cents, v.at(kCausale)});
            // A settled card also stands for the line whose reference it keeps.
            if (v.at(kSaldato) == kFlagYes && !v.at(kRicevuta).isEmpty()
                && v.at(kRicevuta) != v.at(kCausale))
                keys.append({date.toJulianDay(), *cents, v.at(kRicevuta)});
            return true;
        });
    if (dues)
        dues->clear();
    // The year before each line's year: its due payments, and its cards
    // settled by lines of this year.
    QSet<int> years;
    for (const TStatementLine& line : lines) {
        if (isReadable(line.status))
            years.insert(line.date.year());
    }
    for (const int year : std::as_const(years)) {
        known.load(year);
        if (year > 1)
            known.load(year - 1);
    }
    const auto keyOf = [&](const TStatementLine& line, const QString& text) {
        return TMovementKey{line.date.toJulianDay(), line.cents, StoredText(text, causaleWidth)};
    };
    const auto settledBefore = [&](const TStatementLine& line, const QString& text) {
        const int year = line.date.year() - 1;
        // The receipt with the line's date, as a card of the year before gets it.
        if (settled.contains({year, line.cents, StoredText(SettledReceipt(line, text, year), causaleWidth)}))
            return true;
        // A bank's own reference, which no other payment shares.
        const auto it = settled.constFind({year, line.cents, StoredText(text, causaleWidth)});
        if (it == settled.cend())
            return false;
        for (const qint64 day : *it) {
            if (std::llabs(day - line.date.toJulianDay()) <= kSettleDays)
                return true;
        }
        return false;
    };
    const auto settledOnItsDay = [&](const TStatementLine& line) {
        const auto it = settledOn.find({line.date.toJulianDay(), line.cents});
        if (it == settledOn.end())
            return false;
        TLineClues clues(line.description + QLatin1Char(' ') + line.counterparty + QLatin1Char(' ')
                         + line.texts.join(QLatin1Char(' ')));
        for (qsizetype c = 0; c < it->size(); ++c) {
            const TSettledCard& card = it->at(c);
            if (clues.sharesWord(significantWords(card.counterparty))
                || clues.namesNumber(DocumentNumbers(card.causale))) {
                // One card stands for one line.
                it->removeAt(c);
                return true;
            }
        }
        return false;
    };
    for (TStatementLine& line : lines) {
        if (!isReadable(line.status))
            continue;
        bool present = false;
        const int year = line.date.year();
        for (qsizetype t = 0; t < line.texts.size() && !present; ++t)
            present = known.contains(year, keyOf(line, line.texts.at(t)))
                      || (!settled.isEmpty() && settledBefore(line, line.texts.at(t)));
        present = present || (!settled.isEmpty() && settledBefore(line, line.description))
                  || (!settledOn.isEmpty() && settledOnItsDay(line))
                  || known.presentOrMeet(year, keyOf(line, line.description));
        if (present)
            line.status = TLineStatus::Present;
        else if (line.status == TLineStatus::Present || dues)
            line.status = TLineStatus::New;
        if (dues) {
            line.candidates.clear();
            line.chosen = -1;
        }
    }
    return known.skipped();
}

// The candidates of every New line, and the first choice of each.
void findCandidates(QList<TStatementLine>& lines, const QList<TDuePayment>& dues)
{
    QHash<qint64, QList<int>> byAmount;
    for (int i = 0; i < dues.size(); ++i)
        byAmount[dues.at(i).cents].append(i);
    struct TPair {
        qint64 distance;
        qint64 due;
        int line;
        int candidate;
    };
    std::vector<TPair> sure;
    // Of each due payment, once found: the words of its counterparty, the
    // numbers of its causale.
    QHash<int, QSet<QString>> words;
    QHash<int, QStringList> numbers;
    for (int l = 0; l < lines.size(); ++l) {
        TStatementLine& line = lines[l];
        if (line.status != TLineStatus::New)
            continue;
        const auto bucket = byAmount.constFind(line.cents);
        if (bucket == byAmount.cend())
            continue;
        const qint64 day = line.date.toJulianDay();
        const int year = line.date.year();
        TLineClues clues(line.description + QLatin1Char(' ') + line.counterparty);
        for (const int d : *bucket) {
            const TDuePayment& due = dues.at(d);
            if ((due.ref.year != year && due.ref.year != year - 1)
                || std::llabs(due.dueDate.toJulianDay() - day) > kSettleDays)
                continue;
            auto known = words.find(d);
            if (known == words.end())
                known = words.insert(d, significantWords(due.counterparty));
            bool isSure = clues.sharesWord(*known);
            if (!isSure) {
                auto it = numbers.find(d);
                if (it == numbers.end())
                    it = numbers.insert(d, DocumentNumbers(due.causale));
                isSure = clues.namesNumber(*it);
            }
            line.candidates.append({d, isSure});
        }
        std::sort(line.candidates.begin(), line.candidates.end(),
                  [&](const TSettleCandidate& a, const TSettleCandidate& b) {
                      const qint64 da = dues.at(a.due).dueDate.toJulianDay();
                      const qint64 db = dues.at(b.due).dueDate.toJulianDay();
                      return std::make_tuple(!a.sure, std::llabs(da - day), da)
                             < std::make_tuple(!b.sure, std::llabs(db - day), db);
                  });
        for (int c = 0; c < line.candidates.size() && line.candidates.at(c).sure; ++c) {
            const qint64 due = dues.at(line.candidates.at(c).due).dueDate.toJulianDay();
            sure.push_back({std::llabs(due - day), due, l, c});
        }
    }
    // The nearest pairs first: a payment goes to the line nearest its due date.
    std::sort(sure.begin(), sure.end(), [](const TPair& a, const TPair& b) {
        return std::tie(a.distance, a.due, a.line) < std::tie(b.distance, b.due, b.line);
    });
    QSet<int> taken;
    for (const TPair& pair : sure) {
        TStatementLine& line = lines[pair.line];
        const int due = line.candidates.at(pair.candidate).due;
        if (line.status != TLineStatus::New || taken.contains(due))
            continue;
        taken.insert(due);
        line.status = TLineStatus::Settle;
        line.chosen = pair.candidate;
    }
}

} // namespace

int MarkPresentLines(QList<TStatementLine>& lines)
{
    return compareWithArchives(lines, nullptr);
}

int MatchStatementLines(QList<TStatementLine>& lines, QList<TDuePayment>& dues)
{
    const int skipped = compareWithArchives(lines, &dues);
    findCandidates(lines, dues);
    return skipped;
}

bool SharesSignificantWord(const QString& a, const QString& b)
{
    return significantWords(a).intersects(significantWords(b));
}

QStringList DocumentNumbers(const QString& causale)
{
    static const QRegularExpression number(
        QStringLiteral("(?<![\\w])n(?:r|um)?\\s*[.°º]?\\s*(\\d[\\d/-]*)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    QStringList out;
    auto it = number.globalMatch(causale);
    while (it.hasNext()) {
        QString found = it.next().captured(1);
        while (found.endsWith(QLatin1Char('/')) || found.endsWith(QLatin1Char('-')))
            found.chop(1);
        out << found;
    }
    return out;
}

bool IsChoosable(TLineStatus status)
{
    return status == TLineStatus::New || status == TLineStatus::Settle || status == TLineStatus::Skip;
}

QStringList LineChoices(const TStatementLine& line, const QList<TDuePayment>& dues)
{
    if (!IsChoosable(line.status))
        return {};
    QStringList choices{QStringLiteral("Nuovo")};
    for (const TSettleCandidate& candidate : line.candidates) {
        const TDuePayment& due = dues.at(candidate.due);
        choices << QStringLiteral("Salda: %1 %2").arg(due.causale, DateText(due.dueDate));
    }
    choices << QStringLiteral("Non importare");
    return choices;
}

int LineChoice(const TStatementLine& line)
{
    switch (line.status) {
    case TLineStatus::Settle: return line.chosen + 1;
    case TLineStatus::Skip: return int(line.candidates.size()) + 1;
    default: return 0;
    }
}

void SetLineChoice(QList<TStatementLine>& lines, int row, int choice)
{
    TStatementLine& line = lines[row];
    const int candidates = int(line.candidates.size());
    if (choice <= 0 || choice > candidates + 1) {
        line.status = TLineStatus::New;
        line.chosen = -1;
        return;
    }
    if (choice == candidates + 1) {
        line.status = TLineStatus::Skip;
        line.chosen = -1;
        return;
    }
    const int due = line.candidates.at(choice - 1).due;
    for (int r = 0; r < lines.size(); ++r) {
        TStatementLine& other = lines[r];
        if (r != row && other.status == TLineStatus::Settle
            && other.candidates.at(other.chosen).due == due) {
            other.status = TLineStatus::New;
            other.chosen = -1;
        }
    }
    line.status = TLineStatus::Settle;
    line.chosen = choice - 1;
}

QList<TCausaleTemplate> LoadCausali()
{
    QList<TCausaleTemplate> causali;
    const QString path = InstallPath(QStringLiteral("Causali.pro"));
    if (!QFile::exists(path))
        return causali;
    TRecordFile file(path, kCausaleLayout.size());
    file.open();
    file.scan([&](int, const char* bytes) {
        TRecord record(kCausaleLayout);
        std::copy(bytes, bytes + kCausaleLayout.size(), record.bytes().data());
        const QString key = record.get(QStringLiteral("Causale")).toLower();
        if (!key.isEmpty())
            causali.append({key, record});
        return true;
    });
    file.close();
    return causali;
}

namespace {

// What every imported income, or every expense, holds alike.
TRecord movementTemplate(bool income, const QString& holder)
{
    const TImportFields& f = ImportFields();
    TRecord record(kMovementLayout);
    record.set(f.entrata, income ? kFlagYes : kFlagNo);
    record.set(f.uscita, income ? kFlagNo : kFlagYes);
    record.set(f.preavviso, QStringLiteral("0"));
    record.set(income ? f.beneficiario : f.pagatore, holder);
    record.set(f.saldato, kFlagYes);
    return record;
}

// The line's own fields over its direction's template.
TRecord lineMovement(const TRecord& base, const TStatementLine& line, const QString& holder,
                     const QList<TCausaleTemplate>& causali)
{
    const TImportFields& f = ImportFields();
    const bool income = line.cents >= 0;
    TRecord record = base;

    const TRecord* causale = nullptr;
    if (!causali.isEmpty()) {
        const QString description = line.description.toLower();
        for (const TCausaleTemplate& candidate : causali) {
            if (description.contains(candidate.key)) {
                causale = &candidate.record;
                break;
            }
        }
    }
    if (causale) {
        // As the causale picker fills a card; the statement's own fields follow.
        static const char* const fields[] = {
            "Promemoria", "Pagatore", "RecapitoPag", "CodFisc",     "PartitaIva", "Categoria",
            "Email",      "Pagamento", "Beneficiario", "RecapitoBen", "Note",       "Tariffa"};
        for (const char* field : fields)
            record.set(QLatin1String(field), causale->get(QLatin1String(field)));
        record.set(income ? f.beneficiario : f.pagatore, holder);
    }

    QString counterparty = line.counterparty;
    if (counterparty.isEmpty() && causale)
        counterparty = record.get(income ? f.pagatore : f.beneficiario);
    if (counterparty.isEmpty())
        counterparty = line.description;

    const QString amount = CentsText(line.cents);
    const QString date = DateText(line.date);
    record.set(f.data, date);
    record.set(f.causale, line.description);
    record.set(f.dataSca, date);
    record.set(f.importo, amount);
    record.set(f.totale, SignedTotal(income, !income, amount));
    record.set(income ? f.pagatore : f.beneficiario, counterparty);
    return record;
}

} // namespace

TRecord StatementMovement(const TStatementLine& line, const QString& holder,
                          const QList<TCausaleTemplate>& causali)
{
    return lineMovement(movementTemplate(line.cents >= 0, holder), line, holder, causali);
}

TImportResult ImportStatementLines(QList<TStatementLine>& lines, const QList<TDuePayment>& dues,
                                   const QString& holder, const QList<TCausaleTemplate>& causali,
                                   const std::function<bool(int done)>& step)
{
    const TImportFields& f = ImportFields();
    TImportResult result;
    const TRecord income = movementTemplate(true, holder);
    const TRecord expense = movementTemplate(false, holder);
    TYearAppender archives;
    TYearRewriter cards;
    for (TStatementLine& line : lines) {
        const bool settle = line.status == TLineStatus::Settle && line.chosen >= 0
                            && line.chosen < line.candidates.size()
                            && line.candidates.at(line.chosen).due < dues.size();
        if (line.status != TLineStatus::New && !settle)
            continue;
        if (step && !step(result.added + result.settled)) {
            result.stopped = true;
            break;
        }
        if (settle) {
            const TRecordRef& ref = dues.at(line.candidates.at(line.chosen).due).ref;
            cards.add(
                ref,
                [&line, &f, ref](TRecord& card) {
                    card.set(f.saldato, kFlagYes);
                    if (card.get(f.ricevuta).isEmpty())
                        card.set(f.ricevuta, line.reference.isEmpty()
                                               ? SettledReceipt(line, line.description, ref.year)
                                               : line.reference);
                    // A card never moves between archives.
                    if (line.date.year() == ref.year)
                        card.set(f.data, DateText(line.date));
                },
                [&line, &result](bool written) {
                    if (written) {
                        line.status = TLineStatus::Present;
                        ++result.settled;
                    } else {
                        line.status = TLineStatus::Changed;
                        result.changed << line.line;
                    }
                });
            continue;
        }
        archives.add(line.date.year(),
                     lineMovement(line.cents >= 0 ? income : expense, line, holder, causali));
        line.status = TLineStatus::Present;
        ++result.added;
    }
    cards.close();
    archives.close();
    // Settled in file order: the lines left are told in the statement's.
    std::sort(result.changed.begin(), result.changed.end());
    return result;
}

TImportResult AppendNewLines(QList<TStatementLine>& lines, const QString& holder,
                             const QList<TCausaleTemplate>& causali,
                             const std::function<bool(int done)>& step)
{
    return ImportStatementLines(lines, {}, holder, causali, step);
}

QString RememberedHolder()
{
    if (!QFile::exists(ImportSettingsPath()))
        return {};
    QSettings settings(ImportSettingsPath(), QSettings::IniFormat);
    return settings.value(QStringLiteral("Conto/Intestatario")).toString();
}

void RememberHolder(const QString& holder)
{
    QSettings settings(ImportSettingsPath(), QSettings::IniFormat);
    settings.setValue(QStringLiteral("Conto/Intestatario"), holder);
}

QList<TColumnRole> RememberedMapping(const QStringList& header)
{
    const auto all = rememberedMappings();
    const auto it = all.find(headerKey(header));
    if (it == all.end() || it->second.size() != header.size())
        return {};
    return it->second;
}

void RememberMapping(const QStringList& header, const QList<TColumnRole>& mapping)
{
    QStringList names;
    for (const TColumnRole role : mapping)
        names << roleKey(role);
    QSettings settings(ImportSettingsPath(), QSettings::IniFormat);
    settings.setValue(headerKey(header), names);
}
