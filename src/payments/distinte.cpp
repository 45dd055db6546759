/*
 * Writes, reads and indexes the payment register. DistintaLine and ParseDistintaLine turn an entry
 * into a tab-separated line and back. load streams the file in blocks, parses each line and adds
 * it to three hashes: by EndToEndId, by receipt number and by movement key. AppendDistinte adds
 * new lines in one write, and EndToEndIdsIn pulls the program's ids out of bank text for
 * findByEndToEnd.
 */
#include "payments/distinte.h"

#include "storage/environment.h"
#include "storage/textutils.h"
#include "formats/banktext/banktext.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <climits>

namespace {

constexpr char kTransferWord[] = "BONIFICO";
constexpr char kRibaWord[] = "RIBA";
constexpr char kHeading[] =
    "# Tipo\tRiferimento\tArchivio\tScheda\tImporto\tData\tDistinta del\tFile\n";
constexpr int kFields = 8;

// The kind goes in bit 62, the year in bit 32 and up, and the record in the low 32 bits. Parsed
// years are at most 9999, so they never reach bit 62. A receipt for year 2024, record 7 gives
// (1<<62)|(2024<<32)|7.
quint64 movementKey(TDistintaKind kind, int year, int record)
{
    return (quint64(kind == TDistintaKind::Riba) << 62) | (quint64(quint32(year)) << 32)
           | quint32(record);
}

// Digits only, above 0.
std::optional<qint64> positive(QByteArrayView text)
{
    const std::optional<qint64> value = DigitsValue(text);
    // A value of 0 counts as missing.
    return value && *value > 0 ? value : std::nullopt;
}

QDate storedDate(QByteArrayView text)
{
    // Written as dd/mm/yyyy: the year given for short years plays no part.
    if (text.size() != 10)
        return {};
    return ParseDate(text, 2000);
}

// A file name as one field: no tab and no line break in it.
QString fieldText(QString text)
{
    // Each tab, carriage return or line feed becomes a space, so a name like "a\tb" cannot add a
    // field or a line.
    for (QChar& c : text) {
        if (c == QLatin1Char('\t') || c == QLatin1Char('\r') || c == QLatin1Char('\n'))
            c = QLatin1Char(' ');
    }
    return text;
}

} // namespace

QString DistintePath()
{
    return InstallPath(QStringLiteral("Bonifici/Distinte.txt"));
}

QByteArray DistintaLine(const TDistintaEntry& entry)
{
    QByteArray line;
    line.reserve(80);
    line += entry.kind == TDistintaKind::Riba ? kRibaWord : kTransferWord;
    const auto field = [&](const QString& text) {
        line += '\t';
        line += fieldText(text).toUtf8();
    };
    field(entry.reference);
    line += '\t' + QByteArray::number(entry.year) + '\t' + QByteArray::number(entry.record);
    field(CentsText(entry.cents));
    field(DateText(entry.date));
    field(DateText(entry.made));
    field(entry.fileName);
    return line;
}

std::optional<TDistintaEntry> ParseDistintaLine(QByteArrayView line)
{
    QByteArrayView fields[kFields];
    int count = 0;
    qsizetype start = 0;
    // Splits the line on tabs. A ninth field is refused before it is stored, and an empty line
    // yields one empty field, which is refused below.
    for (;;) {
        const qsizetype tab = line.indexOf('\t', start);
        if (count == kFields)
            return std::nullopt;
        fields[count++] = line.sliced(start, (tab < 0 ? line.size() : tab) - start);
        if (tab < 0)
            break;
        start = tab + 1;
    }
    if (count != kFields)
        return std::nullopt;
    TDistintaEntry entry;
    if (fields[0] == QByteArrayView(kTransferWord))
        entry.kind = TDistintaKind::Transfer;
    else if (fields[0] == QByteArrayView(kRibaWord))
        entry.kind = TDistintaKind::Riba;
    else
        return std::nullopt;
    entry.reference = QString::fromUtf8(fields[1]);
    const auto year = positive(fields[2]);
    const auto record = positive(fields[3]);
    const auto cents = AmountCents(fields[4]);
    entry.date = storedDate(fields[5]);
    entry.made = storedDate(fields[6]);
    // An entry needs a reference, a year from 1 to 9999, a record from 1 to INT_MAX, an amount
    // above zero and two valid dates. The file name may be empty.
    if (entry.reference.isEmpty() || !year || *year > 9999 || !record || *record > INT_MAX
        || !cents || *cents <= 0 || !entry.date.isValid() || !entry.made.isValid())
        return std::nullopt;
    // A receipt's reference must be a positive number, because add parses it into the receipt
    // index.
    if (entry.kind == TDistintaKind::Riba && !positive(fields[1]))
        return std::nullopt;
    entry.year = int(*year);
    entry.record = int(*record);
    entry.cents = *cents;
    entry.fileName = QString::fromUtf8(fields[7]);
    return entry;
}

bool TDistinte::load(const QString& path)
{
    *this = TDistinte();
    QFile file(path);
    if (!file.exists())
        return true;
    if (!file.open(QIODevice::ReadOnly)) {
        m_error = file.errorString();
        return false;
    }
    // About sixty bytes a line.
    m_entries.reserve(size_t(file.size() / 60 + 16));
    const auto take = [&](QByteArrayView text) {
        // Trailing carriage returns are dropped so that CRLF files parse. Blank lines and heading
        // lines are not counted.
        while (!text.isEmpty() && text.back() == '\r')
            text.chop(1);
        if (text.isEmpty() || text.front() == '#')
            return;
        ++m_lines;
        if (std::optional<TDistintaEntry> entry = ParseDistintaLine(text))
            add(std::move(*entry));
        else
            ++m_skipped;
    };
    // Streamed in blocks; a line cut by a block's end waits for the next.
    QByteArray block;
    QByteArray pending;
    for (;;) {
        block = file.read(1 << 20);
        if (block.isEmpty())
            break;
        qsizetype start = 0;
        for (qsizetype end; (end = block.indexOf('\n', start)) >= 0; start = end + 1) {
            // With nothing pending, the line is parsed straight from the block without a copy.
            // Otherwise the cut start is joined to its end first.
            if (pending.isEmpty()) {
                take(QByteArrayView(block).sliced(start, end - start));
            } else {
                pending += QByteArrayView(block).sliced(start, end - start);
                take(pending);
                pending.clear();
            }
        }
        pending += QByteArrayView(block).sliced(start);
    }
    // A last line without a line feed is still taken.
    take(pending);
    // read returns empty on an error just as it does at the end of the file, so a failure can be
    // told apart only here.
    if (file.error() != QFileDevice::NoError) {
        m_error = file.errorString();
        return false;
    }
    return true;
}

void TDistinte::add(TDistintaEntry entry)
{
    const int index = int(m_entries.size());
    if (entry.kind == TDistintaKind::Transfer) {
        // insert replaces an earlier index for the same key, which makes every lookup return the
        // latest entry.
        m_byEndToEnd.insert(entry.reference, index);
    } else {
        const qint64 number = entry.reference.toLongLong();
        m_byReceipt.insert(number, index);
        m_lastReceipt = std::max(m_lastReceipt, number);
    }
    m_byMovement.insert(movementKey(entry.kind, entry.year, entry.record), index);
    m_entries.push_back(std::move(entry));
}

const TDistintaEntry* TDistinte::findByEndToEnd(const QString& endToEndId) const
{
    const auto it = m_byEndToEnd.constFind(endToEndId.toUpper());
    return it == m_byEndToEnd.cend() ? nullptr : &m_entries[size_t(*it)];
}

const TDistintaEntry* TDistinte::findByReceipt(qint64 number) const
{
    const auto it = m_byReceipt.constFind(number);
    return it == m_byReceipt.cend() ? nullptr : &m_entries[size_t(*it)];
}

const TDistintaEntry* TDistinte::findByMovement(TDistintaKind kind, int year, int record) const
{
    const auto it = m_byMovement.constFind(movementKey(kind, year, record));
    return it == m_byMovement.cend() ? nullptr : &m_entries[size_t(*it)];
}

bool AppendDistinte(const QString& path, const QList<TDistintaEntry>& entries, QString* error)
{
    const auto failed = [&](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return failed(QStringLiteral("cartella non creata"));
    QFile file(path);
    // A missing or empty file gets the heading before its first line.
    const bool fresh = !file.exists() || file.size() == 0;
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return failed(file.errorString());
    QByteArray text;
    if (fresh)
        text += kHeading;
    for (const TDistintaEntry& entry : entries) {
        text += DistintaLine(entry);
        text += '\n';
    }
    // A short write or a failed flush fails the whole append, and close can still report an error
    // after it.
    if (file.write(text) != text.size() || !file.flush())
        return failed(file.errorString());
    file.close();
    if (file.error() != QFileDevice::NoError)
        return failed(file.errorString());
    return true;
}

QStringList EndToEndIdsIn(const QString& text)
{
    // Matches a whole word: CV-, four digits, a hyphen and six to nine digits, in any case. The
    // matches are upper-cased.
    static const QRegularExpression id(QStringLiteral("\\bCV-\\d{4}-\\d{6,9}\\b"),
                                       QRegularExpression::CaseInsensitiveOption);
    QStringList ids;
    if (!text.contains(QLatin1String("CV-"), Qt::CaseInsensitive))
        return ids;
    for (auto it = id.globalMatch(text); it.hasNext();)
        ids << it.next().captured(0).toUpper();
    return ids;
}
