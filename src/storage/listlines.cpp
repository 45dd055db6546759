/*
 * Builds list lines from records and keeps them ready to sort, show in columns and read back.
 * TLinePiece factories declare a line. TLineLayout compiles the pieces into Windows-1252 bytes and
 * field slots, and appendTo writes a line straight from a record's bytes, padding or cutting field
 * pieces and keeping the whole text of those it cut. TListLines holds every line in one byte pool
 * plus an entry per line, and callers must append a line's bytes before calling close().
 * TListColumns maps each layout's pieces to column spans, so a built line can be split into cells
 * and cut markers.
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

const QString kCountDesignText = QStringLiteral("Il presente elenco contiene 0 schede.");
const QString kFindNotApplicable =
    QStringLiteral("Ricerca non applicabile: la lista non contiene nessuna voce.");

TLinePiece TLinePiece::field(const QString& name, int width)
{
    // A single field is a join of one name with no separator.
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

TLinePiece TLinePiece::firstOf(const QStringList& names, int width)
{
    // Only one field is written, so no separator is needed.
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

// Each distinct field name gets one slot, in order of first use. Pieces refer to slots, so a field
// used twice is located in the record once.
TLineLayout::TLineLayout(std::initializer_list<TLinePiece> pieces) : m_declared(pieces)
{
    for (const TLinePiece& piece : pieces) {
        TPiece compiled;
        compiled.field = piece.kind == TLinePiece::TKind::Field;
        compiled.first = piece.firstFilled;
        compiled.amount = piece.value == TLinePiece::TValue::Amount;
        compiled.width = piece.width;
        if (!compiled.field) {
            // Literals and separators are converted to Windows-1252 once here, not for every line.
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
        // Values come one per name, in fieldNames() order. Each is capped at 255 bytes, as a
        // stored field is. Its width is its own length, so appendTo never clamps it.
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
    // "+0,00" and "-0" qualify. "+" alone, "+," and "-0,50" do not, because at least one '0' is
    // needed and any other digit rejects the text.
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

quint32 TLineLayout::appendTo(QByteArray& out, const char* record,
                              const std::vector<int>& offsets, const std::vector<int>& widths,
                              QByteArray* whole) const
{
    // A field's stored bytes, trimmed: Windows-1252 keeps the codes up to 0x20.
    auto stored = [&](int slot) {
        const char* field = record + offsets[size_t(slot)];
        // A length byte larger than the field's width is clamped, as DecodeField does.
        const int length = std::min<int>(static_cast<unsigned char>(field[0]), widths[size_t(slot)]);
        return TrimBytes(QByteArrayView(field + 1, length));
    };
    // Room for the longest line the pieces can give, written in place.
    qsizetype bound = 0;
    for (const TPiece& piece : m_pieces) {
        if (!piece.field) {
            bound += piece.text.size();
            continue;
        }
        // A field piece writes its full text before padding or cutting it. It therefore needs room
        // for the larger of its fields joined and its width: width 10 over a 50-byte field
        // reserves 50.
        qsizetype joined = piece.text.size() * (piece.fieldSlots.size() - 1);
        for (const int slot : piece.fieldSlots)
            joined += widths[size_t(slot)];
        bound += std::max<qsizetype>(joined, piece.width);
    }
    // The line is appended after what out already holds. The final resize drops the unused part of
    // the reservation.
    const qsizetype start = out.size();
    out.resize(start + bound);
    char* const begin = out.data() + start;
    char* at = begin;
    // Bit k marks the k-th field piece; literals are not counted. Only the first 32 field pieces
    // can be flagged.
    quint32 cut = 0;
    int fieldPiece = 0;
    for (const TPiece& piece : m_pieces) {
        if (!piece.field) {
            std::memcpy(at, piece.text.constData(), size_t(piece.text.size()));
            at += piece.text.size();
            continue;
        }
        char* const pieceStart = at;
        // Only the first non-empty field is copied, with no separator.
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
                // A separator goes only between texts that were written. With separator " ",
                // fields "" and "Mario" give "Mario" with no leading blank.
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
        // A short text is padded with blanks. A long one is cut by moving back to width. It counts
        // as cut only when a byte above 0x20 lies past the width, so excess blanks alone set no
        // bit. The whole text is saved as an int length in native byte order followed by the
        // bytes, as wholePiece reads it.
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
            // Bytes past the width stay in the buffer until later pieces overwrite them or the
            // final resize drops them.
            at = end;
        }
        ++fieldPiece;
    }
    out.resize(start + (at - begin));
    return cut;
}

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
        // Only ASCII A to Z are folded. Accented letters compare by code, so 'É' (0xC9) sorts
        // after 'z'.
        if (ca >= 'A' && ca <= 'Z')
            ca = static_cast<unsigned char>(ca + 32);
        if (cb >= 'A' && cb <= 'Z')
            cb = static_cast<unsigned char>(cb + 32);
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    // When one line is a prefix of the other, the shorter comes first: "Ros" before "Rossi".
    if (a.size() == b.size())
        return 0;
    return a.size() < b.size() ? -1 : 1;
}

TListLines::TListLines(std::initializer_list<std::pair<QString, int>> lines)
{
    // Each line gets variant 0.
    for (const auto& [text, record] : lines)
        append(text, record);
}

QString TListLines::text(int i) const
{
    const QByteArrayView line = bytes(i);
    return FromCp1252(line.data(), int(line.size()));
}

void TListLines::reserve(int lines, qsizetype bytes)
{
    m_pool.reserve(bytes);
    // The advice is given on the reserved block, so it follows the reserve.
    AdviseHugePages(m_pool.data(), size_t(m_pool.capacity()));
    m_entries.reserve(size_t(lines));
    AdviseHugePages(m_entries.data(), m_entries.capacity() * sizeof(TEntry));
}

void TListLines::append(const QString& text, int record, int variant)
{
    const qsizetype start = m_pool.size();
    m_pool.append(ToCp1252(text));
    // The line's bytes now end the pool, and close() measures its length from start.
    close(start, record, variant);
}

void TListLines::close(qsizetype start, int record, int variant, quint32 cut, quint64 key,
                       qsizetype wholeStart)
{
    // The length is everything appended since start. The whole-text position is kept only when a
    // piece was cut, so an uncut line has no whole texts.
    const int length = int(m_pool.size() - start);
    m_entries.push_back({start, length, record, key, variant, cut, cut ? wholeStart : -1});
}

QByteArrayView TListLines::wholePiece(int i, int k) const
{
    const TEntry& e = m_entries[size_t(i)];
    if (e.whole < 0 || k < 0 || k >= 32 || !(e.cut >> k & 1u))
        return {};
    // Cut pieces are stored in rising bit order, each as an int length and then its bytes. With
    // cut 0b101 and k = 2, piece 0's length is read and its bytes skipped, then piece 2 is
    // returned. Bit k was checked above, so the loop always reaches it.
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

void TListLines::sortByKey()
{
    // Record numbers rise in archive order: no stable sort, and no buffer, is needed.
    std::sort(m_entries.begin(), m_entries.end(), [](const TEntry& x, const TEntry& y) {
        return x.key != y.key ? x.key < y.key : x.record < y.record;
    });
}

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
    // Lines "Affitto gennaio" and "Affitto febbraio" share 8 bytes, so their keys start at 'g' and
    // 'f'.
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
            // A line that ends within the eight bytes is padded with 0, so it keys before longer
            // lines with the same start. Shifting left keeps the first byte most significant, so
            // numeric order is byte order.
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
        const int c = CompareLines(view.sliced(x.offset, x.length), view.sliced(y.offset, y.length));
        return c != 0 ? c < 0 : x.record < y.record;
    });
}

void TListLines::clear()
{
    // All three are cleared together, so no entry is left pointing at dropped bytes.
    m_pool.clear();
    m_whole.clear();
    m_entries.clear();
}

TListColumns::TListColumns()
{
    // With no layouts, cell() gives the whole trimmed line as column 0.
    m_columns.append(TColumn{});
}

TListColumns::TListColumns(const QList<TLineLayout>& layouts)
{
    // The first layout with pieces defines the columns. The others are matched to it by the order
    // of their field pieces.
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
        // A literal is its own column when any layout has a literal at the same place with a
        // different text.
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
            // A literal column is as wide as its Windows-1252 bytes.
            column.width = int(ToCp1252(piece.text).size());
            sources.push_back({false, int(at)});
        } else {
            column.value = piece.value;
            column.width = piece.width;
            // A shared literal before the field becomes the header, trimmed: "Totale: " gives
            // "Totale:". Without one, the field names joined by the separator head the column.
            const QString before =
                at > 0 && first.at(at - 1).kind == TKind::Literal && !ownColumn(at - 1)
                    ? TrimText(first.at(at - 1).text)
                    : QString();
            column.header = before.isEmpty() ? piece.fields.join(piece.separator) : before;
            // Field columns are numbered in order, matching appendTo's numbering of field pieces
            // for the cut bits.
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
        // Leading fixed-width pieces are laid out from the start: a 3-byte literal, then a field
        // of width 10, give [0,3) and [3,13).
        for (; i < n && lengths[size_t(i)] >= 0; ++i) {
            spans[size_t(i)] = {at, at + lengths[size_t(i)], false, false, true};
            at += lengths[size_t(i)];
        }
        if (i < n) {
            // A field without a width: what follows it is found back from the
            // line's end, as long as it is all of fixed width.
            const auto variable = std::find_if(lengths.begin() + i + 1, lengths.end(),
                                               [](int length) { return length < 0; });
            // A second field without a width follows: the first such field runs to the line's end,
            // and the pieces after it keep an absent span, so their cells are empty.
            if (variable != lengths.end()) {
                spans[size_t(i)] = {at, 0, false, true, true};
            } else {
                int back = 0;
                // The pieces after the only variable field are counted back from the end: a final
                // field of width 10 spans from 10 before the end to the end.
                for (qsizetype j = n - 1; j > i; --j) {
                    spans[size_t(j)] = {back + lengths[size_t(j)], back, true, true, true};
                    back += lengths[size_t(j)];
                }
                spans[size_t(i)] = {at, back, false, true, true};
            }
        }

        std::vector<TSpan> columns;
        for (const TSource& source : sources) {
            TSpan span;
            if (source.field) {
                int k = 0;
                for (qsizetype j = 0; j < n; ++j) {
                    // The column's field is the layout's k-th field piece. A layout with fewer
                    // field pieces leaves the span absent, so that cell is empty.
                    if (pieces.at(j).kind == TKind::Field && k++ == source.index) {
                        span = spans[size_t(j)];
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

qsizetype TListColumns::cellBegin(QByteArrayView line, int variant, int c) const
{
    if (m_spans.empty() || variant < 0 || size_t(variant) >= m_spans.size())
        return 0;
    const TSpan& span = m_spans[size_t(variant)][size_t(c)];
    const qsizetype n = line.size();
    // Begins are clamped to the line, so a line shorter than its layout gives no out-of-range
    // position. An unknown variant gives 0.
    return std::clamp<qsizetype>(span.beginFromEnd ? n - span.begin : span.begin, 0, n);
}

QByteArrayView TListColumns::wholeCell(const TListLines& lines, int i, int c) const
{
    const int variant = lines.variant(i);
    if (variant < 0 || size_t(variant) >= m_spans.size())
        return {};
    // A literal column has fieldPiece -1, which wholePiece answers with an empty view.
    return lines.wholePiece(i, m_spans[size_t(variant)][size_t(c)].fieldPiece);
}

QByteArrayView TListColumns::cell(QByteArrayView line, int variant, int c) const
{
    // Without spans, column 0 is the whole trimmed line and every other column is empty.
    if (m_spans.empty() || variant < 0 || size_t(variant) >= m_spans.size())
        return c == 0 ? TrimBytes(line) : QByteArrayView();
    const TSpan& span = m_spans[size_t(variant)][size_t(c)];
    if (!span.present)
        return {};
    const qsizetype n = line.size();
    const qsizetype begin = std::clamp<qsizetype>(span.beginFromEnd ? n - span.begin : span.begin, 0, n);
    // The end is clamped to at least begin, so a short line gives an empty cell, not a negative
    // slice.
    const qsizetype end = std::clamp<qsizetype>(span.endFromEnd ? n - span.end : span.end, begin, n);
    return TrimBytes(line.sliced(begin, end - begin));
}

bool TListColumns::isCut(const TListLines& lines, int i, int c) const
{
    const int variant = lines.variant(i);
    if (variant < 0 || size_t(variant) >= m_spans.size())
        return false;
    const int piece = m_spans[size_t(variant)][size_t(c)].fieldPiece;
    // Literal columns (piece -1) and pieces past 32 are never reported as cut.
    return piece >= 0 && piece < 32 && (lines.cut(i) >> piece & 1u);
}
