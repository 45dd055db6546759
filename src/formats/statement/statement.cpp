#include "formats/statement/statement.h"

#include "storage/importsettings.h"
#include "storage/textutils.h"

#include <QCryptographicHash>
#include <QFile>
#include <QSettings>
#include <algorithm>
#include <map>

// A statement read: its kind, and for CSV the separator, the header, the
// roles and the lines, with the summary lines told apart.

namespace {

// Rows looked at to find the separator, the quote and the header.
constexpr int kSniffRows = 40;
// A bank's statement of many years is a few tens of MB; a larger file is
// something else chosen by mistake, and reading it whole could exhaust memory.
constexpr qint64 kMaxStatementBytes = qint64(128) << 20;

// Opening words of the summary lines a statement puts above or below its
// movements, normalised as the headers are.
constexpr const char* kSummaryWords[] = {
    "saldo iniziale", "saldo finale", "saldo contabile", "saldo disponibile", "saldo liquido",
    "saldo precedente", "saldo attuale", "saldo al", "totale", "totali", "opening balance",
    "closing balance"};

// Words of "totale" lines that make them a total, not a payment.
constexpr const char* kTotalWords[] = {"movimenti", "entrate", "uscite", "dare", "avere",
                                       "addebiti", "accrediti", "operazioni", "generale", "al"};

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
        const QString text = NormaliseHeader(field);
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
            || NormaliseHeader(header.at(c)) != QLatin1String("valuta"))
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
