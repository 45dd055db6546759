#pragma once

// The logic under every list screen, free of widgets: how a line is built
// from a record's fields, the order of a sorted list, the "Trova" find, the
// criteria of the search screens, and the scan that fills a list from an
// archive. Each line keeps the number of the record it came from, so a
// chosen line leads straight back to its record.

#include "storage/layouts.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

// One piece of a line.
struct TLinePiece {
    enum class TKind { Field, Literal };
    // What a field holds: its column sorts amounts and dates by value, and
    // shows amounts on the right.
    enum class TValue { Text, Amount, Date };
    TKind kind = TKind::Literal;
    QStringList fields;     // Field: one record field, or several joined by separator
    QString separator;
    int width = -1;         // Field: filled with blanks and cut to width; -1 leaves it as it is
    bool firstFilled = false;  // Field: only the first of its fields that is not empty
    TValue value = TValue::Text;
    QString text;           // Literal

    // A record field, trimmed; padded with blanks and cut to width when width >= 0.
    static TLinePiece field(const QString& name, int width = -1);
    // Several fields, each trimmed, joined by separator, then padded and cut as one.
    static TLinePiece joined(const QStringList& names, const QString& separator, int width = -1);
    // The first of several fields that is not empty, trimmed, padded and cut.
    static TLinePiece firstOf(const QStringList& names, int width = -1);
    static TLinePiece literal(const QString& text);
    // A field holding an amount text (1234,50 or +1234,50), or a date text (dd/mm/yyyy).
    static TLinePiece amount(const QString& name, int width = -1);
    static TLinePiece date(const QString& name, int width = 10);
};

// A line declared as its pieces. Lines are held in Windows-1252, the code
// of the archives they come from, so a field goes from the record into its
// line as it is stored.
class TLineLayout {
public:
    TLineLayout() = default;
    TLineLayout(std::initializer_list<TLinePiece> pieces);

    // The pieces as declared.
    const QList<TLinePiece>& pieces() const { return m_declared; }
    // The record fields the pieces use, each once, in order of first use.
    QStringList fieldNames() const;
    // Builds the line from values in the order of fieldNames() (each value
    // taken as a field can hold it: at most 255 characters).
    QString build(const QStringList& values) const;
    // The most bytes a line of this layout can take.
    qsizetype longest() const;
    // Appends the line, built straight from a record's bytes, to out;
    // offsets and widths locate the fields of fieldNames() in the record.
    // Returns which field pieces were cut to their width: bit k for the k-th.
    // With whole, the whole text of each piece cut goes there, in the form
    // TListLines::wholePiece reads.
    quint32 appendTo(QByteArray& out, const char* record, const std::vector<int>& offsets,
                     const std::vector<int>& widths, QByteArray* whole = nullptr) const;

private:
    struct TPiece {
        bool field = false;
        bool first = false;
        bool amount = false;
        QByteArray text;       // literal, or the separator of joined fields
        QList<int> fieldSlots; // indexes of its fields in fieldNames()
        int width = -1;
    };
    QList<TPiece> m_pieces;
    QList<TLinePiece> m_declared;
    QStringList m_fields;
};

// Sorted lists: the letters a to z compare without regard to case, every
// other character by its code (Windows-1252, the code of the lines).
int CompareLines(QByteArrayView a, QByteArrayView b);

// The lines of a list, each with the number (1-based) of the record it came
// from. The texts lie one after another in one block, so a list of an
// archive's every record costs no allocation per line.
class TListLines {
public:
    TListLines() = default;
    TListLines(std::initializer_list<std::pair<QString, int>> lines);

    int size() const { return int(m_entries.size()); }
    bool isEmpty() const { return m_entries.empty(); }
    QString text(int i) const;
    QByteArrayView bytes(int i) const
    {
        const TEntry& e = m_entries[size_t(i)];
        return QByteArrayView(m_pool).sliced(e.offset, e.length);
    }
    int record(int i) const { return m_entries[size_t(i)].record; }
    // Which of the source's line layouts built line i.
    int variant(int i) const { return m_entries[size_t(i)].variant; }
    // The field pieces of line i that were cut to their width (bit k, k-th piece).
    quint32 cut(int i) const { return m_entries[size_t(i)].cut; }
    // The whole text of field piece k of line i when it was cut and its
    // whole text kept (a line filled from an archive); empty otherwise.
    QByteArrayView wholePiece(int i, int k) const;

    void append(const QString& text, int record, int variant = 0);
    // Room for that many lines of that many bytes in all, before filling.
    void reserve(int lines, qsizetype bytes);
    // Puts the lines in list order; lines that compare equal keep the order
    // of their record numbers (the archive's order).
    void sort();
    // Puts the lines in the order of the keys their picks gave, and of their
    // record numbers within one key.
    void sortByKey();
    void clear();

    // Building a line in place: remember pool().size() and wholePool().size(),
    // append the line's bytes to pool() and the whole texts of the pieces it
    // cut to wholePool() (TLineLayout::appendTo), then close() it.
    QByteArray& pool() { return m_pool; }
    QByteArray& wholePool() { return m_whole; }
    void close(qsizetype start, int record, int variant = 0, quint32 cut = 0, quint64 key = 0,
               qsizetype wholeStart = -1);

private:
    struct TEntry {
        qsizetype offset;
        int length;
        int record;
        quint64 key = 0;  // for sorting: the pick's key, or eight bytes of the line, lowered
        int variant = 0;
        quint32 cut = 0;
        qsizetype whole = -1;  // where the whole texts of its cut pieces begin in m_whole
    };
    QByteArray m_pool;
    QByteArray m_whole;  // per cut piece, in piece order: its length (an int), then its bytes
    std::vector<TEntry> m_entries;
};

// The columns a list shows its lines in. Every field piece of the line
// layouts is a column; the literal before a field is that column's header
// (a field with none is headed by its field names), unless the layouts
// differ in that literal: then it is a column of its own, like the kind
// that opens a register line. Without layouts the whole line is one column.
// A line stays whole for everything else: the find, the count, the print.
class TListColumns {
public:
    struct TColumn {
        QString header;
        TLinePiece::TValue value = TLinePiece::TValue::Text;
        int width = -1;  // the field's width in characters; -1 when it has none
    };

    TListColumns();
    explicit TListColumns(const QList<TLineLayout>& layouts);

    int count() const { return int(m_columns.size()); }
    const TColumn& column(int c) const { return m_columns.at(c); }
    // Column c of a line built by the layout numbered variant, trimmed.
    // A line holding two fields without a width shows all from the first
    // of them in its column.
    QByteArrayView cell(QByteArrayView line, int variant, int c) const;
    QByteArrayView cell(const TListLines& lines, int i, int c) const
    {
        return cell(lines.bytes(i), lines.variant(i), c);
    }
    // True when column c of line i holds a field cut to its width.
    bool isCut(const TListLines& lines, int i, int c) const;
    // Where column c begins in a line built by the layout numbered variant.
    qsizetype cellBegin(QByteArrayView line, int variant, int c) const;
    // The whole text of the field column c of line i holds, when its line
    // cut it to its width; empty otherwise.
    QByteArrayView wholeCell(const TListLines& lines, int i, int c) const;

private:
    // Where a column lies in a line: each end counted from the line's start,
    // or back from its end past a field without a width.
    struct TSpan {
        int begin = 0;
        int end = 0;
        bool beginFromEnd = false;
        bool endFromEnd = true;
        bool present = false;
        int fieldPiece = -1;  // which field piece of the layout; -1 for a literal
    };
    QList<TColumn> m_columns;
    std::vector<std::vector<TSpan>> m_spans;  // per layout, per column
};

// The lines of a list in the order of one column, as indexes into lines:
// amounts and dates by value (those that are not one come first), texts as
// CompareLines orders them; lines equal there keep their order in lines.
// Descending is the ascending order reversed.
std::vector<int> ColumnOrder(const TListLines& lines, const TListColumns& columns, int column,
                             bool descending);

// True when lowerKey (lowered by LowerKeyBytes) occurs in text, Windows-1252
// bytes, in lower case.
bool ContainsLoweredBytes(QByteArrayView text, QByteArrayView lowerKey);
// A key typed as text, in lower case and in Windows-1252; nothing when it
// holds a character that code cannot hold, so that it is found nowhere.
std::optional<QByteArray> LowerKeyBytes(const QString& typed);

// The field's bytes without decoding, unused bytes left out.
QByteArrayView FieldBytes(const char* record, const TRecordLayout& layout, int index);

// A field of a record's bytes, trimmed, without decoding it.
class TStoredField {
public:
    TStoredField(const TRecordLayout& layout, const QString& name);
    QByteArrayView in(const char* record) const;

private:
    const TRecordLayout* m_layout;
    int m_index;
};

// The last key of the list find of one kind of screen, shared by every use
// of that screen in the process; empty at start.
QString& LastFindKey(const QString& screenKind);

// One press of "Trova" over count lines. selected is the selected row or -1.
struct TFindOutcome {
    enum class TKind { EmptyList, Found, NotFound };
    TKind kind = TKind::EmptyList;
    int selected = -1;  // the row to select afterwards (unchanged when not found)
};
// Lines are in Windows-1252.
TFindOutcome FindInList(int count, const std::function<QByteArrayView(int)>& lineAt, int selected,
                        const QString& typed, QString& lastKey);

// The criteria of a search screen: a criterion is active when its trimmed
// text is not empty, and matches when its text as typed, in lower case,
// occurs in its field in lower case.
class TCriteria {
public:
    void add(const QString& field, const QString& typed);
    int activeCount() const { return int(m_active.size()); }
    // The test of a record of layout against every active criterion, on its
    // stored bytes: fields are found once, nothing is decoded. A key no
    // stored text can hold matches no record.
    std::function<bool(const char* record)> recordTest(const TRecordLayout& layout) const;

private:
    struct TActive {
        QString field;
        QString key;  // lower case, untrimmed
    };
    QList<TActive> m_active;
};

// What the scan does with one record.
struct TPick {
    enum class TVerdict { Take, Leave, Unreadable };
    TVerdict verdict = TVerdict::Take;
    int variant = 0;  // which of the source's line layouts builds its line
    quint64 key = 0;  // the line's place in a list ordered by key (TListLines::sortByKey)

    static TPick take(int variant = 0, quint64 key = 0) { return {TVerdict::Take, variant, key}; }
    static TPick leave() { return {TVerdict::Leave, 0, 0}; }
    static TPick unreadable() { return {TVerdict::Unreadable, 0, 0}; }
};

// How a screen fills its list from an archive.
struct TListSource {
    const TRecordLayout* layout = nullptr;
    // Reads the record's bytes itself, so that nothing is decoded for the
    // records it leaves; may be empty (every record is taken).
    std::function<TPick(const char* record)> pickRecord;
    // The line layouts; a taken record's line is built by the one its pick
    // names, straight from the record's bytes.
    QList<TLineLayout> lines;
};

struct TListFill {
    TListLines lines;     // in archive order
    TListColumns columns; // of the source's line layouts
    int unreadable = 0;   // records skipped because their fields could not be read
};

// Streams the archive (created empty when missing) and collects the lines.
// A record that cannot be read is skipped and counted; the scan goes on.
// Throws EArchiveError when the archive itself cannot be used.
TListFill FillList(const QString& path, const TListSource& source);

// Reads record n of an archive. Throws EArchiveError.
TRecord ReadOneRecord(const QString& path, const TRecordLayout& layout, int n);

// The count label of the search screens.
QString CountText(int rows);
extern const QString kCountDesignText;  // "Il presente elenco contiene 0 schede."
// Said under a list when some records could not be read; empty for none.
QString UnreadableText(int records);
extern const QString kFindNotApplicable;
