/*
 * Builds, stores, orders, splits into columns and searches the one-line texts of the program's
 * lists. A TLineLayout turns a record's length-prefixed Windows-1252 fields into a line, padding
 * or cutting its fixed-width pieces and noting which ones were cut. FillList runs a layout over
 * each record an archive's source takes and packs the lines into the single byte pool of
 * TListLines, with one entry per line. TListColumns maps each layout's pieces back to byte spans
 * so that cells can be read out of finished lines. ColumnOrder and sort order the lines, while
 * FindInList and TCriteria search them case-insensitively, byte by byte.
 */
#include "core/listlines.h"

#include "core/bigbuffer.h"
#include "core/cp1252.h"
#include "core/recordfile.h"
#include "core/textutils.h"

#include <QHash>
#include <algorithm>
#include <cstring>
#include <limits>
#include <tuple>
#include <vector>

const QString kCountDesignText = QStringLiteral("Il presente elenco contiene 0 schede.");
const QString kFindNotApplicable =
    QStringLiteral("Ricerca non applicabile: la lista non contiene nessuna voce.");

// A single-field piece is a join of one name, so its empty separator is never written.
TLinePiece TLinePiece::field(const QString& name, int width)
{
    return joined({name}, QString(), width);
}

TLinePiece TLinePiece::joined(const QStringList& names, const QString& separator, int width)
{
    TLinePiece piece;
    piece.kind = TKind::Field;
    piece.fields = names;
    piece.separator = separator;
    piece.width = width;
    return piece;
}

// Writes only the first non-empty of the fields. For example, with fields A and B where A is empty
// and B holds XY, the piece writes XY.
TLinePiece TLinePiece::firstOf(const QStringList& names, int width)
{
    TLinePiece piece = joined(names, QString(), width);
    piece.firstFilled = true;
    return piece;
}

TLinePiece TLinePiece::literal(const QString& text)
{
    TLinePiece piece;
    piece.kind = TKind::Literal;
    piece.text = text;
    return piece;
}

TLinePiece TLinePiece::amount(const QString& name, int width)
{
    TLinePiece piece = field(name, width);
    piece.value = TValue::Amount;
    return piece;
}

TLinePiece TLinePiece::date(const QString& name, int width)
{
    TLinePiece piece = field(name, width);
    piece.value = TValue::Date;
    return piece;
}

// Compiles the declared pieces once: texts become Windows-1252 bytes, and each distinct field name
// gets one slot in m_fields, in order of first appearance. Pieces naming the same field share its
// slot, so build() and appendTo index values and offsets by slot.
TLineLayout::TLineLayout(std::initializer_list<TLinePiece> pieces) : m_declared(pieces)
{
    for (const TLinePiece& piece : pieces) {
        TPiece compiled;
        compiled.field = piece.kind == TLinePiece::TKind::Field;
        compiled.first = piece.firstFilled;
        compiled.amount = piece.value == TLinePiece::TValue::Amount;
        compiled.width = piece.width;
        if (!compiled.field) {
            compiled.text = ToCp1252(piece.text);
        } else {
            compiled.text = ToCp1252(piece.separator);
            for (const QString& name : piece.fields) {
                qsizetype at = m_fields.indexOf(name);
                if (at < 0) {
                    at = m_fields.size();
                    m_fields.append(name);
                }
                compiled.fieldSlots.append(int(at));
            }
        }
        m_pieces.append(compiled);
    }
}

// Gives an upper bound for FillList's reservation, counting 255 bytes for a field with no width
// because a field's length byte can be no larger. For example, a literal " - ", a field of width
// 30 and a two-field join with separator " " and no width give 3 + 30 + (1 + 510) = 544.
qsizetype TLineLayout::longest() const
{
    // A field piece with a width is that wide; one without is at most 255.
    qsizetype bound = 0;
    for (const TPiece& piece : m_pieces) {
        if (!piece.field)
            bound += piece.text.size();
        else if (piece.width >= 0)
            bound += piece.width;
        else if (piece.first)
            bound += 255;
        else
            bound += piece.text.size() * (piece.fieldSlots.size() - 1) +
                     255 * piece.fieldSlots.size();
    }
    return bound;
}

QStringList TLineLayout::fieldNames() const
{
    return m_fields;
}

QString TLineLayout::build(const QStringList& values) const
{
    // The values are laid out as fields of a record, so that a line is built
    // the same way from values as from an archive's record.
    QByteArray record;
    std::vector<int> offsets;
    std::vector<int> widths;
    for (const QString& value : values) {
        // Each value is trimmed, converted and cut to 255 bytes so that its length fits the one
        // length byte. The i-th value stands for the i-th name of fieldNames().
        const QByteArray bytes = ToCp1252(TrimText(value)).left(255);
        offsets.push_back(int(record.size()));
        widths.push_back(int(bytes.size()));
        record += char(bytes.size());
        record += bytes;
    }
    QByteArray line;
    appendTo(line, record.constData(), offsets, widths);
    return FromCp1252(line.constData(), int(line.size()));
}

namespace {

// "+0,00", "-0": a sign before an amount of zero.
bool isSignedZero(QByteArrayView text)
{
    if (text.size() < 2 || (text[0] != '+' && text[0] != '-'))
        return false;
    bool digit = false;
    for (qsizetype i = 1; i < text.size(); ++i) {
        if (text[i] == '0')
            digit = true;
        else if (text[i] != ',')
            return false;
    }
    return digit;
}

} // namespace

// Writes the line for one record at the end of out and returns one bit per field piece, counted
// among field pieces only and for the first 32 of them. A bit is set when the piece's fixed width
// dropped more than blanks. When whole is given, the untruncated bytes of each such piece are
// appended there as an int length followed by the bytes, in piece order.
quint32 TLineLayout::appendTo(QByteArray& out, const char* record,
                              const std::vector<int>& offsets, const std::vector<int>& widths,
                              QByteArray* whole) const
{
    // A field's stored bytes, trimmed: Windows-1252 keeps the codes up to 0x20.
    auto stored = [&](int slot) {
        const char* field = record + offsets[size_t(slot)];
        // A length byte larger than the field's width reads only width bytes, so the read stays
        // inside the field.
        const int length = std::min<int>(static_cast<unsigned char>(field[0]), widths[size_t(slot)]);
        return TrimBytes(QByteArrayView(field + 1, length));
    };
    // Room for the longest line the pieces can give, written in place.
    qsizetype bound = 0;
    // Each field is counted at its full stored width, or at the piece's width when that is larger,
    // so neither the writes nor the padding below pass the resized end.
    for (const TPiece& piece : m_pieces) {
        if (!piece.field) {
            bound += piece.text.size();
            continue;
        }
        qsizetype joined = piece.text.size() * (piece.fieldSlots.size() - 1);
        for (const int slot : piece.fieldSlots)
            joined += widths[size_t(slot)];
        bound += std::max<qsizetype>(joined, piece.width);
    }
    const qsizetype start = out.size();
    out.resize(start + bound);
    char* const begin = out.data() + start;
    char* at = begin;
    quint32 cut = 0;
    int fieldPiece = 0;
    for (const TPiece& piece : m_pieces) {
        if (!piece.field) {
            std::memcpy(at, piece.text.constData(), size_t(piece.text.size()));
            at += piece.text.size();
            continue;
        }
        char* const pieceStart = at;
        // In a firstOf piece the first non-empty field wins and no separator is ever written.
        if (piece.first) {
            for (const int slot : piece.fieldSlots) {
                const QByteArrayView text = stored(slot);
                if (!text.isEmpty()) {
                    std::memcpy(at, text.data(), size_t(text.size()));
                    at += text.size();
                    break;
                }
            }
        } else {
            for (qsizetype k = 0; k < piece.fieldSlots.size(); ++k) {
                QByteArrayView text = stored(piece.fieldSlots.at(k));
                // An empty field brings no separator: a company has a surname
                // and no first name.
                if (text.isEmpty())
                    continue;
                if (at > pieceStart) {
                    std::memcpy(at, piece.text.constData(), size_t(piece.text.size()));
                    at += piece.text.size();
                }
                if (piece.amount && isSignedZero(text))
                    text = text.sliced(1);  // zero is neither income nor expense: 0,00
                std::memcpy(at, text.data(), size_t(text.size()));
                at += text.size();
            }
        }
        // A width pads with blanks or truncates by moving at back to end. Truncation sets the
        // piece's cut bit only when a byte above 0x20 lies past end: width 5 with "ABCDEFG" keeps
        // "ABCDE" and is marked cut.
        if (piece.width >= 0) {
            char* const end = pieceStart + piece.width;
            if (at < end)
                std::memset(at, ' ', size_t(end - at));
            else if (at > end && fieldPiece < 32 &&
                     std::any_of(end, at, [](char c) { return static_cast<unsigned char>(c) > 0x20; })) {
                cut |= quint32(1) << fieldPiece;  // more than blanks left out
                if (whole) {
                    const int length = int(at - pieceStart);
                    whole->append(reinterpret_cast<const char*>(&length), sizeof length);
                    whole->append(pieceStart, length);
                }
            }
            at = end;
        }
        ++fieldPiece;
    }
    // Shrinks out to what was actually written, since the bound was only room.
    out.resize(start + (at - begin));
    return cut;
}

// Compares bytes with only A to Z folded to a to z, so accented letters compare by their code. On
// a common prefix the shorter line comes first: "Abc" equals "aBC", and "abc" comes before "ABCD".
int CompareLines(QByteArrayView a, QByteArrayView b)
{
    const qsizetype n = std::min(a.size(), b.size());
    const auto* pa = reinterpret_cast<const unsigned char*>(a.data());
    const auto* pb = reinterpret_cast<const unsigned char*>(b.data());
    qsizetype i = 0;
    // Lines of one list share long stretches: skip equal bytes eight at a time.
    while (i + 8 <= n && std::memcmp(pa + i, pb + i, 8) == 0)
        i += 8;
    for (; i < n; ++i) {
        unsigned char ca = pa[i];
        unsigned char cb = pb[i];
        if (ca == cb)
            continue;
        if (ca >= 'A' && ca <= 'Z')
            ca = static_cast<unsigned char>(ca + 32);
        if (cb >= 'A' && cb <= 'Z')
            cb = static_cast<unsigned char>(cb + 32);
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    if (a.size() == b.size())
        return 0;
    return a.size() < b.size() ? -1 : 1;
}

TListLines::TListLines(std::initializer_list<std::pair<QString, int>> lines)
{
    for (const auto& [text, record] : lines)
        append(text, record);
}

QString TListLines::text(int i) const
{
    const QByteArrayView line = bytes(i);
    return FromCp1252(line.data(), int(line.size()));
}

// Reserving up front lets appends within these sizes proceed without reallocating. Each whole
// capacity is passed to AdviseHugePages.
void TListLines::reserve(int lines, qsizetype bytes)
{
    m_pool.reserve(bytes);
    AdviseHugePages(m_pool.data(), size_t(m_pool.capacity()));
    m_entries.reserve(size_t(lines));
    AdviseHugePages(m_entries.data(), m_entries.capacity() * sizeof(TEntry));
}

void TListLines::append(const QString& text, int record, int variant)
{
    const qsizetype start = m_pool.size();
    m_pool.append(ToCp1252(text));
    close(start, record, variant);
}

// The line's length is everything written to the pool since start. wholeStart is kept only when
// some piece was cut, so a line with nothing in m_whole records -1.
void TListLines::close(qsizetype start, int record, int variant, quint32 cut, quint64 key,
                       qsizetype wholeStart)
{
    const int length = int(m_pool.size() - start);
    m_entries.push_back({start, length, record, key, variant, cut, cut ? wholeStart : -1});
}

// Walks the line's run in m_whole, which holds an int length plus bytes for each set bit of cut,
// in rising piece order. For example, with cut 0b101 and k 2 it skips piece 0's length and bytes,
// then returns piece 2's bytes. The test above guarantees that bit k is set, so the loop always
// reaches it.
QByteArrayView TListLines::wholePiece(int i, int k) const
{
    const TEntry& e = m_entries[size_t(i)];
    if (e.whole < 0 || k < 0 || k >= 32 || !(e.cut >> k & 1u))
        return {};
    qsizetype at = e.whole;
    for (int piece = 0;; ++piece) {
        if (!(e.cut >> piece & 1u))
            continue;
        int length = 0;
        std::memcpy(&length, m_whole.constData() + at, sizeof length);
        at += qsizetype(sizeof length);
        if (piece == k)
            return QByteArrayView(m_whole).sliced(at, length);
        at += length;
    }
}

// Orders by the keys given when each line was closed, with ties broken by record number.
void TListLines::sortByKey()
{
    // Record numbers rise in archive order: no stable sort, and no buffer, is needed.
    std::sort(m_entries.begin(), m_entries.end(), [](const TEntry& x, const TEntry& y) {
        return x.key != y.key ? x.key < y.key : x.record < y.record;
    });
}

// For example, with "Affitto gennaio" and "Affitto febbraio" the shared part is the 8 bytes
// "Affitto ". The keys are then taken from "gennaio" and "febbraio", and 'f' before 'g' decides
// without reading the lines.
void TListLines::sort()
{
    if (m_entries.size() < 2)
        return;
    const auto* pool = reinterpret_cast<const unsigned char*>(m_pool.constData());
    // Lines of one list often start alike (a causale repeated over a year):
    // skip what every line shares, then keep the next eight bytes, with A to Z
    // lowered, as a number beside each line. Most comparisons are decided by
    // that number, without reaching into the lines spread over the pool.
    qsizetype shared = m_entries.front().length;
    const unsigned char* first = pool + m_entries.front().offset;
    for (const TEntry& e : m_entries) {
        shared = std::min<qsizetype>(shared, e.length);
        const unsigned char* line = pool + e.offset;
        qsizetype i = 0;
        while (i < shared && line[i] == first[i])
            ++i;
        shared = i;
    }
    for (TEntry& e : m_entries) {
        quint64 key = 0;
        const unsigned char* line = pool + e.offset;
        for (qsizetype i = shared; i < shared + 8; ++i) {
            // Bytes past a line's end count as 0, so a shorter line never orders after a longer
            // one that shares its start, as in CompareLines.
            unsigned char c = i < e.length ? line[i] : 0;
            if (c >= 'A' && c <= 'Z')
                c = static_cast<unsigned char>(c + 32);
            key = (key << 8) | c;
        }
        e.key = key;
    }
    const QByteArrayView view(m_pool);
    // The key orders as CompareLines does; equal keys leave it to the lines,
    // and equal lines to their record numbers. Sorted in place: no buffer.
    std::sort(m_entries.begin(), m_entries.end(), [view](const TEntry& x, const TEntry& y) {
        if (x.key != y.key)
            return x.key < y.key;
        // Every line is byte-equal over the shared prefix, so comparing whole lines decides the
        // same way as comparing what follows it.
        const int c = CompareLines(view.sliced(x.offset, x.length), view.sliced(y.offset, y.length));
        return c != 0 ? c < 0 : x.record < y.record;
    });
}

void TListLines::clear()
{
    m_pool.clear();
    m_whole.clear();
    m_entries.clear();
}

// One column with no spans, for which cell() gives the trimmed whole line as column 0 and nothing
// for any other column.
TListColumns::TListColumns()
{
    m_columns.append(TColumn{});
}

// Columns follow the first layout that has pieces. A literal gets its own column only when some
// layout has a different literal at the same place. Otherwise, if non-empty after trimming, it
// becomes the header of the field that follows it. A field without such a header is named by its
// field names joined with its separator.
TListColumns::TListColumns(const QList<TLineLayout>& layouts)
{
    const TLineLayout* reference = nullptr;
    for (const TLineLayout& layout : layouts) {
        if (!layout.pieces().isEmpty()) {
            reference = &layout;
            break;
        }
    }
    if (!reference) {
        m_columns.append(TColumn{});
        return;
    }
    using TKind = TLinePiece::TKind;
    const QList<TLinePiece>& first = reference->pieces();
    auto ownColumn = [&](qsizetype at) {
        for (const TLineLayout& layout : layouts) {
            const QList<TLinePiece>& pieces = layout.pieces();
            if (at < pieces.size() && pieces.at(at).kind == TKind::Literal &&
                pieces.at(at).text != first.at(at).text)
                return true;
        }
        return false;
    };

    // Each column comes from the k-th field of a layout, or from the literal
    // at one place of it.
    struct TSource {
        bool field;
        int index;
    };
    std::vector<TSource> sources;
    int fields = 0;
    for (qsizetype at = 0; at < first.size(); ++at) {
        const TLinePiece& piece = first.at(at);
        TColumn column;
        if (piece.kind == TKind::Literal) {
            if (!ownColumn(at))
                continue;
            column.width = int(ToCp1252(piece.text).size());
            sources.push_back({false, int(at)});
        } else {
            column.value = piece.value;
            column.width = piece.width;
            const QString before =
                at > 0 && first.at(at - 1).kind == TKind::Literal && !ownColumn(at - 1)
                    ? TrimText(first.at(at - 1).text)
                    : QString();
            column.header = before.isEmpty() ? piece.fields.join(piece.separator) : before;
            sources.push_back({true, fields++});
        }
        m_columns.append(column);
    }

    for (const TLineLayout& layout : layouts) {
        const QList<TLinePiece>& pieces = layout.pieces();
        const qsizetype n = pieces.size();
        std::vector<int> lengths;  // -1: a field without a width
        for (const TLinePiece& piece : pieces)
            lengths.push_back(piece.kind == TKind::Literal ? int(ToCp1252(piece.text).size())
                                                           : piece.width);
        std::vector<TSpan> spans(static_cast<size_t>(n));
        int at = 0;
        qsizetype i = 0;
        // Consider the pieces literal " " (1 byte), field of width 10, field with no width,
        // literal " " (1 byte) and amount of width 12. The first two spans run from the start,
        // [0,1) and [1,11). The unbounded field runs from 11 to 13 bytes before the end, the
        // literal from 13 to 12 before the end, and the amount over the last 12 bytes.
        for (; i < n && lengths[size_t(i)] >= 0; ++i) {
            spans[size_t(i)] = {at, at + lengths[size_t(i)], false, false, true};
            at += lengths[size_t(i)];
        }
        if (i < n) {
            // A field without a width: what follows it is found back from the
            // line's end, as long as it is all of fixed width.
            const auto variable = std::find_if(lengths.begin() + i + 1, lengths.end(),
                                               [](int length) { return length < 0; });
            // With a second field that has no width, nothing after the first one can be placed.
            // That field runs from at to the line's end, and the spans after it stay
            // default-constructed.
            if (variable != lengths.end()) {
                spans[size_t(i)] = {at, 0, false, true, true};
            } else {
                int back = 0;
                for (qsizetype j = n - 1; j > i; --j) {
                    spans[size_t(j)] = {back + lengths[size_t(j)], back, true, true, true};
                    back += lengths[size_t(j)];
                }
                spans[size_t(i)] = {at, back, false, true, true};
            }
        }

        // Each column takes the span of its source in this layout. That is the k-th field piece,
        // counting field pieces only, or the literal at the same place when this layout has a
        // literal there, and a default span otherwise.
        std::vector<TSpan> columns;
        for (const TSource& source : sources) {
            TSpan span;
            if (source.field) {
                int k = 0;
                for (qsizetype j = 0; j < n; ++j) {
                    if (pieces.at(j).kind == TKind::Field && k++ == source.index) {
                        span = spans[size_t(j)];
                        // fieldPiece ties the column to the cut bits and whole pieces, which
                        // appendTo numbers by field piece.
                        span.fieldPiece = source.index;
                        break;
                    }
                }
            } else if (source.index < n && pieces.at(source.index).kind == TKind::Literal) {
                span = spans[size_t(source.index)];
            }
            columns.push_back(span);
        }
        m_spans.push_back(std::move(columns));
    }
}

// The byte where the cell starts, clamped into the line. It is 0 when the variant has no spans.
qsizetype TListColumns::cellBegin(QByteArrayView line, int variant, int c) const
{
    if (m_spans.empty() || variant < 0 || size_t(variant) >= m_spans.size())
        return 0;
    const TSpan& span = m_spans[size_t(variant)][size_t(c)];
    const qsizetype n = line.size();
    return std::clamp<qsizetype>(span.beginFromEnd ? n - span.begin : span.begin, 0, n);
}

QByteArrayView TListColumns::wholeCell(const TListLines& lines, int i, int c) const
{
    const int variant = lines.variant(i);
    if (variant < 0 || size_t(variant) >= m_spans.size())
        return {};
    return lines.wholePiece(i, m_spans[size_t(variant)][size_t(c)].fieldPiece);
}

QByteArrayView TListColumns::cell(QByteArrayView line, int variant, int c) const
{
    if (m_spans.empty() || variant < 0 || size_t(variant) >= m_spans.size())
        return c == 0 ? TrimBytes(line) : QByteArrayView();
    const TSpan& span = m_spans[size_t(variant)][size_t(c)];
    if (!span.present)
        return {};
    const qsizetype n = line.size();
    const qsizetype begin = std::clamp<qsizetype>(span.beginFromEnd ? n - span.begin : span.begin, 0, n);
    // The end is clamped so that it never precedes the begin. A line shorter than its spans expect
    // therefore yields an empty cell rather than a negative slice.
    const qsizetype end = std::clamp<qsizetype>(span.endFromEnd ? n - span.end : span.end, begin, n);
    return TrimBytes(line.sliced(begin, end - begin));
}

bool TListColumns::isCut(const TListLines& lines, int i, int c) const
{
    const int variant = lines.variant(i);
    if (variant < 0 || size_t(variant) >= m_spans.size())
        return false;
    const int piece = m_spans[size_t(variant)][size_t(c)].fieldPiece;
    return piece >= 0 && piece < 32 && (lines.cut(i) >> piece & 1u);
}

namespace {

// Amounts and dates as numbers that order as their values; kNoValue, the
// least, for a text that is neither.
constexpr qint64 kNoValue = std::numeric_limits<qint64>::min();

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// An amount in ten-thousandths: an optional sign, digits, a comma (or point)
// and up to four decimals, more being ignored.
qint64 amountKey(QByteArrayView text)
{
    const qsizetype n = text.size();
    qsizetype i = 0;
    bool negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    qint64 units = 0;
    int digits = 0;
    for (; i < n && isDigit(text[i]); ++i, ++digits) {
        if (units < 100'000'000'000'000)
            units = units * 10 + (text[i] - '0');
    }
    qint64 fraction = 0;
    int places = 0;
    if (i < n && (text[i] == ',' || text[i] == '.')) {
        for (++i; i < n && isDigit(text[i]); ++i, ++digits) {
            if (places < 4) {
                fraction = fraction * 10 + (text[i] - '0');
                ++places;
            }
        }
    }
    if (i != n || digits == 0)
        return kNoValue;
    for (; places < 4; ++places)
        fraction *= 10;
    const qint64 value = units * 10000 + fraction;
    return negative ? -value : value;
}

// A date text dd/mm/yyyy as yyyymmdd.
qint64 dateKey(QByteArrayView text)
{
    if (text.size() != 10 || text[2] != '/' || text[5] != '/')
        return kNoValue;
    qint64 day = 0;
    qint64 month = 0;
    qint64 year = 0;
    for (const auto& [from, to, part] : {std::tuple{0, 2, &day}, std::tuple{3, 5, &month},
                                         std::tuple{6, 10, &year}}) {
        for (int i = from; i < to; ++i) {
            if (!isDigit(text[i]))
                return kNoValue;
            *part = *part * 10 + (text[i] - '0');
        }
    }
    return year * 10000 + month * 100 + day;
}

// Eight bytes of a text, A to Z lowered, as a number: ordered as CompareLines
// orders the texts, up to ties.
quint64 textKey(QByteArrayView text)
{
    quint64 key = 0;
    const auto* data = reinterpret_cast<const unsigned char*>(text.data());
    for (qsizetype i = 0; i < 8; ++i) {
        unsigned char c = i < text.size() ? data[i] : 0;
        if (c >= 'A' && c <= 'Z')
            c = static_cast<unsigned char>(c + 32);
        key = (key << 8) | c;
    }
    return key;
}

} // namespace

// Returns line indices in the column's order, and a column out of range gives the lines' own order
// whatever descending says. Equal values keep rising index order, and descending reverses the
// whole result, ties included.
std::vector<int> ColumnOrder(const TListLines& lines, const TListColumns& columns, int column,
                             bool descending)
{
    const int n = lines.size();
    std::vector<int> order(static_cast<size_t>(n));
    if (column < 0 || column >= columns.count()) {
        for (int i = 0; i < n; ++i)
            order[size_t(i)] = i;
        return order;
    }
    // A key beside each line's index, so that the sort moves small pairs
    // and most comparisons never reach the lines.
    struct TKeyed {
        quint64 key;
        int index;
    };
    const TLinePiece::TValue value = columns.column(column).value;
    std::vector<QByteArrayView> cells(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        cells[size_t(i)] = columns.cell(lines, i, column);
    std::vector<TKeyed> keyed(static_cast<size_t>(n));
    if (value == TLinePiece::TValue::Text) {
        // Cells often start alike: the key is taken past what they all share.
        qsizetype shared = n > 0 ? cells.front().size() : 0;
        for (const QByteArrayView cell : cells) {
            shared = std::min(shared, cell.size());
            qsizetype i = 0;
            while (i < shared && cell[i] == cells.front()[i])
                ++i;
            shared = i;
        }
        for (int i = 0; i < n; ++i)
            keyed[size_t(i)] = {textKey(cells[size_t(i)].sliced(shared)), i};
        std::sort(keyed.begin(), keyed.end(), [&cells](const TKeyed& x, const TKeyed& y) {
            if (x.key != y.key)
                return x.key < y.key;
            const int c = CompareLines(cells[size_t(x.index)], cells[size_t(y.index)]);
            return c != 0 ? c < 0 : x.index < y.index;
        });
    } else {
        for (int i = 0; i < n; ++i) {
            const QByteArrayView cell = cells[size_t(i)];
            const qint64 number =
                value == TLinePiece::TValue::Amount ? amountKey(cell) : dateKey(cell);
            // Flipping the sign bit maps signed order onto unsigned order: kNoValue becomes 0 and
            // sorts first, -1 becomes 0x7FFFFFFFFFFFFFFF and 0 becomes 0x8000000000000000.
            keyed[size_t(i)] = {quint64(number) ^ (quint64(1) << 63), i};
        }
        std::sort(keyed.begin(), keyed.end(), [](const TKeyed& x, const TKeyed& y) {
            return x.key != y.key ? x.key < y.key : x.index < y.index;
        });
    }
    for (int i = 0; i < n; ++i)
        order[size_t(i)] = keyed[size_t(i)].index;
    if (descending)
        std::reverse(order.begin(), order.end());
    return order;
}

namespace {

// Windows-1252 byte to the byte of its lower-case letter.
struct TLowerTable {
    unsigned char codes[256];
    TLowerTable()
    {
        for (int b = 0; b < 256; ++b) {
            const char byte = char(b);
            const QString lower = FromCp1252(&byte, 1).toLower();
            const QByteArray back = ToCp1252(lower);
            codes[b] = (back.size() == 1 && FromCp1252(back.constData(), 1) == lower)
                           ? static_cast<unsigned char>(back.at(0))
                           : static_cast<unsigned char>(b);
        }
    }
};

} // namespace

// lowerKey must already be lowered, as LowerKeyBytes gives it, since only the line's bytes pass
// through the table. An empty key matches any line, and the plain scan costs up to n * m
// comparisons.
bool ContainsLoweredBytes(QByteArrayView line, QByteArrayView lowerKey)
{
    static const TLowerTable table;
    const qsizetype n = line.size();
    const qsizetype m = lowerKey.size();
    if (m == 0)
        return true;
    if (m > n)
        return false;
    const auto* text = reinterpret_cast<const unsigned char*>(line.data());
    const auto* key = reinterpret_cast<const unsigned char*>(lowerKey.data());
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

// Returns nullopt when the lowered text does not come back unchanged from Windows-1252, that is
// when it holds a character that code page cannot encode.
std::optional<QByteArray> LowerKeyBytes(const QString& typed)
{
    const QString key = typed.toLower();
    QByteArray bytes = ToCp1252(key);
    if (FromCp1252(bytes.constData(), int(bytes.size())) != key)
        return std::nullopt;
    return bytes;
}

// The stored bytes untrimmed, with the length byte capped at the field's width.
QByteArrayView FieldBytes(const char* record, const TRecordLayout& layout, int index)
{
    const char* field = record + layout.offset(index);
    const int length = std::min<int>(static_cast<unsigned char>(field[0]), layout.width(index));
    return QByteArrayView(field + 1, length);
}

// The name must exist in layout, and only the assertion checks this, in debug builds.
TStoredField::TStoredField(const TRecordLayout& layout, const QString& name)
    : m_layout(&layout), m_index(layout.indexOf(name))
{
    Q_ASSERT_X(m_index >= 0, "TStoredField", qPrintable(name));
}

QByteArrayView TStoredField::in(const char* record) const
{
    return TrimBytes(FieldBytes(record, *m_layout, m_index));
}

// Keeps one remembered key per screen kind, created empty on first use and held for the life of
// the process.
QString& LastFindKey(const QString& screenKind)
{
    static QHash<QString, QString> keys;
    return keys[screenKind];
}

// A new key searches from the first line, that line included. The same key as last time continues
// after the selected line and wraps round to it, so repeated finds cycle through the matches. For
// example, with 5 lines, the same key and selection 3, the lines tested are 4, 0, 1, 2, 3. lastKey
// is updated even when nothing is found.
TFindOutcome FindInList(int count, const std::function<QByteArrayView(int)>& lineAt, int selected,
                        const QString& typed, QString& lastKey)
{
    TFindOutcome outcome;
    if (count <= 0) {
        outcome.kind = TFindOutcome::TKind::EmptyList;
        outcome.selected = selected;
        return outcome;
    }
    // A selection out of range restarts the search from the first line.
    if (selected < 0 || selected >= count)
        selected = 0;
    const QString key = typed.toLower();
    // The lines hold Windows-1252 only: a key with any other character, like
    // an empty key, is found nowhere.
    const std::optional<QByteArray> lowered = LowerKeyBytes(typed);
    const QByteArray bytes = lowered.value_or(QByteArray());
    const bool searchable = !key.isEmpty() && lowered.has_value();
    auto matches = [&](int i) { return searchable && ContainsLoweredBytes(lineAt(i), bytes); };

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
    lastKey = key;
    outcome.kind = found >= 0 ? TFindOutcome::TKind::Found : TFindOutcome::TKind::NotFound;
    outcome.selected = found >= 0 ? found : selected;
    return outcome;
}

// Blank text adds no criterion. The kept key is lowered but not trimmed.
void TCriteria::add(const QString& field, const QString& typed)
{
    if (TrimText(typed).isEmpty())
        return;
    m_active.append({field, typed.toLower()});
}

// Every criterion must hold, each field containing its key with case folded. A key outside
// Windows-1252 fails every record, and with no criteria every record passes.
std::function<bool(const char*)> TCriteria::recordTest(const TRecordLayout& layout) const
{
    std::vector<std::pair<TStoredField, QByteArray>> tests;
    bool possible = true;
    for (const TActive& a : m_active) {
        const std::optional<QByteArray> key = LowerKeyBytes(a.key);
        possible = possible && key.has_value();
        tests.emplace_back(TStoredField(layout, a.field), key.value_or(QByteArray()));
    }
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

struct TFieldSpots {
    std::vector<int> offsets;
    std::vector<int> widths;
};

// Offsets and widths follow the order of fieldNames(), so the slot numbers of the line layout
// index them.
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

// Reads the whole archive once. pickRecord, or take when there is none, decides for each record
// whether to leave it, count it as unreadable or build its line with the layout of pick.variant.
// Each entry keeps the record number, variant, cut bits and pick.key, for sortByKey and the column
// code.
TListFill FillList(const QString& path, const TListSource& source)
{
    Q_ASSERT(source.layout);
    const TRecordLayout& layout = *source.layout;
    std::vector<TFieldSpots> lines;
    for (const TLineLayout& line : source.lines)
        lines.push_back(spotsOf(layout, line.fieldNames()));

    TListFill fill;
    fill.columns = TListColumns(source.lines);
    TRecordFile file(path, layout.size());
    file.open();
    // Room for every record's line at once: pages never touched cost nothing.
    qsizetype longest = 0;
    for (const TLineLayout& line : source.lines)
        longest = std::max(longest, line.longest());
    const int total = file.count();
    // For example, 1000 records with a longest line of 544 reserve 544000 pool bytes.
    fill.lines.reserve(total, qsizetype(total) * longest);
    file.scan([&](int n, const char* record) {
        const TPick pick = source.pickRecord ? source.pickRecord(record) : TPick::take();
        switch (pick.verdict) {
        case TPick::TVerdict::Leave:
            return true;
        case TPick::TVerdict::Unreadable:
            ++fill.unreadable;
            return true;
        case TPick::TVerdict::Take:
            break;
        }
        Q_ASSERT(pick.variant >= 0 && pick.variant < source.lines.size());
        const TFieldSpots& spots = lines[size_t(pick.variant)];
        QByteArray& pool = fill.lines.pool();
        QByteArray& whole = fill.lines.wholePool();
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
    TRecord record(layout);
    TRecordFile file(path, layout.size());
    file.open();
    file.read(n, record);
    file.close();
    return record;
}

// For example, 3 gives "Il presente riepilogo contiene 3 schede.".
QString CountText(int rows)
{
    return QStringLiteral("Il presente riepilogo contiene ") + QString::number(rows) +
           QStringLiteral(" schede.");
}

QString UnreadableText(int records)
{
    // Zero or fewer gives no text, one gives the singular sentence, and more give the plural with
    // the count.
    if (records <= 0)
        return QString();
    if (records == 1)
        return QStringLiteral("Attenzione: 1 scheda dell'archivio non è leggibile e non compare "
                              "nell'elenco.");
    return QStringLiteral("Attenzione: %1 schede dell'archivio non sono leggibili e non "
                          "compaiono nell'elenco.")
        .arg(records);
}
