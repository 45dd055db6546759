/*
 * Searches and filters list lines case-insensitively over Windows-1252 bytes, and fills a list
 * from a record file. A typed key is lowered once by LowerKeyBytes, and ContainsLoweredBytes folds
 * only the line's bytes through a lower-case table while matching. FindInList uses that match to
 * move the selection, and TCriteria turns several keys into one test over a record's fields.
 * FillList scans the record file, asks pickRecord for a verdict on each record, and appends the
 * chosen line variant's fields to the list's pools. CountText and UnreadableText build the
 * messages shown with the list.
 */
#include "storage/listlines.h"

#include "storage/bigbuffer.h"
#include "storage/cp1252.h"
#include "storage/recordfile.h"
#include "storage/textutils.h"

#include <QHash>
#include <algorithm>
#include <cstring>
#include <limits>
#include <tuple>
#include <vector>

namespace {

// Windows-1252 byte to the byte of its lower-case letter.
struct TLowerTable {
    // codes[b] is the byte of b's lower-case form, or b itself when that form has no single
    // Windows-1252 byte.
    unsigned char codes[256];
    TLowerTable()
    {
        for (int b = 0; b < 256; ++b) {
            const char byte = char(b);
            const QString lower = FromCp1252(&byte, 1).toLower();
            const QByteArray back = ToCp1252(lower);
            // A lowered byte is kept only when it round-trips: exactly one byte that decodes back
            // to the same lowered text. Otherwise the byte stands for itself, for instance when
            // lowering gives a character Windows-1252 lacks.
            codes[b] = (back.size() == 1 && FromCp1252(back.constData(), 1) == lower)
                           ? static_cast<unsigned char>(back.at(0))
                           : static_cast<unsigned char>(b);
        }
    }
};

} // namespace

bool ContainsLoweredBytes(QByteArrayView line, QByteArrayView lowerKey)
{
    // Built once, on the first call.
    static const TLowerTable table;
    const qsizetype n = line.size();
    const qsizetype m = lowerKey.size();
    // An empty key matches every line, even an empty one.
    if (m == 0)
        return true;
    if (m > n)
        return false;
    const auto* text = reinterpret_cast<const unsigned char*>(line.data());
    const auto* key = reinterpret_cast<const unsigned char*>(lowerKey.data());
    // Only the line is folded, so lowerKey must already be lowered, as LowerKeyBytes returns it.
    // For example, the line "ROSSI" with the key "ss" matches at i = 2.
    for (qsizetype i = 0; i + m <= n; ++i) {
        if (table.codes[text[i]] != key[0])
            continue;
        qsizetype j = 1;
        while (j < m && table.codes[text[i + j]] == key[j])
            ++j;
        if (j == m)
            return true;
    }
    return false;
}

// The round trip detects a lowered key with a character outside Windows-1252. Such a key gives
// nullopt, and no line can contain it.
std::optional<QByteArray> LowerKeyBytes(const QString& typed)
{
    const QString key = typed.toLower();
    QByteArray bytes = ToCp1252(key);
    if (FromCp1252(bytes.constData(), int(bytes.size())) != key)
        return std::nullopt;
    return bytes;
}

// A field is a length byte followed by its text. The length is capped at the field's width, so a
// length byte of 200 with a width of 30 gives 30 bytes.
QByteArrayView FieldBytes(const char* record, const TRecordLayout& layout, int index)
{
    const char* field = record + layout.offset(index);
    const int length = std::min<int>(static_cast<unsigned char>(field[0]), layout.width(index));
    return QByteArrayView(field + 1, length);
}

TStoredField::TStoredField(const TRecordLayout& layout, const QString& name)
    : m_layout(&layout), m_index(layout.indexOf(name))
{
    // The name must be in the layout, and only this debug assertion checks it.
    Q_ASSERT_X(m_index >= 0, "TStoredField", qPrintable(name));
}

QByteArrayView TStoredField::in(const char* record) const
{
    // The view points into record, so record must outlive it.
    return TrimBytes(FieldBytes(record, *m_layout, m_index));
}

// Keeps one remembered key per screen kind. An unknown kind starts with an empty key, and callers
// pass the reference to FindInList as lastKey.
QString& LastFindKey(const QString& screenKind)
{
    static QHash<QString, QString> keys;
    return keys[screenKind];
}

TFindOutcome FindInList(int count, const std::function<QByteArrayView(int)>& lineAt, int selected,
                        const QString& typed, QString& lastKey)
{
    TFindOutcome outcome;
    if (count <= 0) {
        outcome.kind = TFindOutcome::TKind::EmptyList;
        outcome.selected = selected;
        return outcome;
    }
    if (selected < 0 || selected >= count)
        selected = 0;
    const QString key = typed.toLower();
    // The lines hold Windows-1252 only: a key with any other character, like
    // an empty key, is found nowhere.
    const std::optional<QByteArray> lowered = LowerKeyBytes(typed);
    const QByteArray bytes = lowered.value_or(QByteArray());
    const bool searchable = !key.isEmpty() && lowered.has_value();
    auto matches = [&](int i) { return searchable && ContainsLoweredBytes(lineAt(i), bytes); };

    // Both keys are lowered, so a change of case alone does not count as a new key.
    const bool fresh = key != lastKey;
    const int start = fresh ? 0 : selected;
    int found = -1;
    if (fresh && matches(start)) {
        found = start;
    } else {
        // Forward with wrap, until back at the start line, which is tested last.
        int i = start;
        do {
            i = (i + 1) % count;
            if (i == start && fresh)
                break;
            if (matches(i)) {
                found = i;
                break;
            }
        } while (i != start);
    }
    // The key is remembered even when nothing matches.
    lastKey = key;
    outcome.kind = found >= 0 ? TFindOutcome::TKind::Found : TFindOutcome::TKind::NotFound;
    // When nothing matches, the selection stays, after being clamped.
    outcome.selected = found >= 0 ? found : selected;
    return outcome;
}

void TCriteria::add(const QString& field, const QString& typed)
{
    // A blank entry sets no criterion. The stored key is lowered but not trimmed.
    if (TrimText(typed).isEmpty())
        return;
    m_active.append({field, typed.toLower()});
}

std::function<bool(const char*)> TCriteria::recordTest(const TRecordLayout& layout) const
{
    // Every criterion must match. Any key outside Windows-1252 makes every record fail, and no
    // criteria let every record pass.
    std::vector<std::pair<TStoredField, QByteArray>> tests;
    bool possible = true;
    for (const TActive& a : m_active) {
        const std::optional<QByteArray> key = LowerKeyBytes(a.key);
        possible = possible && key.has_value();
        tests.emplace_back(TStoredField(layout, a.field), key.value_or(QByteArray()));
    }
    // The tests are moved into the function. Each TStoredField points at layout, so layout must
    // outlive the returned function.
    return [tests = std::move(tests), possible](const char* record) {
        if (!possible)
            return false;
        for (const auto& [field, key] : tests) {
            if (!ContainsLoweredBytes(field.in(record), key))
                return false;
        }
        return true;
    };
}

namespace {

// Offsets and widths of one line variant's fields, in the order of its field names.
struct TFieldSpots {
    std::vector<int> offsets;
    std::vector<int> widths;
};

TFieldSpots spotsOf(const TRecordLayout& layout, const QStringList& names)
{
    TFieldSpots spots;
    for (const QString& name : names) {
        const int index = layout.indexOf(name);
        Q_ASSERT_X(index >= 0, "FillList", qPrintable(name));
        spots.offsets.push_back(layout.offset(index));
        spots.widths.push_back(layout.width(index));
    }
    return spots;
}

} // namespace

TListFill FillList(const QString& path, const TListSource& source)
{
    Q_ASSERT(source.layout);
    const TRecordLayout& layout = *source.layout;
    // One entry per line variant, indexed as source.lines, so that pick.variant selects the right
    // one.
    std::vector<TFieldSpots> lines;
    for (const TLineLayout& line : source.lines)
        lines.push_back(spotsOf(layout, line.fieldNames()));

    TListFill fill;
    fill.columns = TListColumns(source.lines);
    // open() throws EArchiveError when the file cannot be opened, and that error leaves FillList.
    TRecordFile file(path, layout.size());
    file.open();
    // Room for every record's line at once: pages never touched cost nothing.
    qsizetype longest = 0;
    for (const TLineLayout& line : source.lines)
        longest = std::max(longest, line.longest());
    const int total = file.count();
    // Reserves room for the number of records times the longest line of any variant.
    fill.lines.reserve(total, qsizetype(total) * longest);
    file.scan([&](int n, const char* record) {
        // Without pickRecord, every record is taken.
        const TPick pick = source.pickRecord ? source.pickRecord(record) : TPick::take();
        switch (pick.verdict) {
        case TPick::TVerdict::Leave:
            return true;
        case TPick::TVerdict::Unreadable:
            // Counted for UnreadableText; such records get no line.
            ++fill.unreadable;
            return true;
        case TPick::TVerdict::Take:
            break;
        }
        Q_ASSERT(pick.variant >= 0 && pick.variant < source.lines.size());
        const TFieldSpots& spots = lines[size_t(pick.variant)];
        QByteArray& pool = fill.lines.pool();
        QByteArray& whole = fill.lines.wholePool();
        // Pool ends are taken before appending, so that close() can mark where this line starts in
        // both pools.
        const qsizetype start = pool.size();
        const qsizetype wholeStart = whole.size();
        const quint32 cut = source.lines.at(pick.variant)
                                .appendTo(pool, record, spots.offsets, spots.widths, &whole);
        fill.lines.close(start, n, pick.variant, cut, pick.key, wholeStart);
        return true;
    });
    file.close();
    return fill;
}

TRecord ReadOneRecord(const QString& path, const TRecordLayout& layout, int n)
{
    // n counts from 1. A record beyond the file makes read() throw EArchiveError.
    TRecord record(layout);
    TRecordFile file(path, layout.size());
    file.open();
    file.read(n, record);
    file.close();
    return record;
}

QString CountText(int rows)
{
    return QStringLiteral("Il presente riepilogo contiene ") + QString::number(rows) +
           QStringLiteral(" schede.");
}

QString UnreadableText(int records)
{
    // Zero or a negative count gives an empty text. One record gets the singular wording.
    if (records <= 0)
        return QString();
    if (records == 1)
        return QStringLiteral("Attenzione: 1 scheda dell'archivio non è leggibile e non compare "
                              "nell'elenco.");
    return QStringLiteral("Attenzione: %1 schede dell'archivio non sono leggibili e non "
                          "compaiono nell'elenco.")
        .arg(records);
}
