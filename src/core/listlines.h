#pragma once

// The logic under every list screen, free of widgets: how a line is built
// from a record's fields, the order of a sorted list, the "Trova" find, the
// criteria of the search screens, and the scan that fills a list from an
// archive. Each line keeps the number of the record it came from, so a
// chosen line leads straight back to its record.

#include "core/layouts.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

// One piece of a line.
struct TLinePiece {
    enum class TKind { Field, Literal };
    TKind kind = TKind::Literal;
    QStringList fields;     // Field: one record field, or several joined by separator
    QString separator;
    int width = -1;         // Field: filled with blanks and cut to width; -1 leaves it as it is
    QString text;           // Literal

    // A record field, trimmed; padded with blanks and cut to width when width >= 0.
    static TLinePiece field(const QString& name, int width = -1);
    // Several fields, each trimmed, joined by separator, then padded and cut as one.
    static TLinePiece joined(const QStringList& names, const QString& separator, int width = -1);
    static TLinePiece literal(const QString& text);
};

// A line declared as its pieces.
class TLineLayout {
public:
    TLineLayout() = default;
    TLineLayout(std::initializer_list<TLinePiece> pieces);

    // The record fields the pieces use, each once, in order of first use.
    QStringList fieldNames() const;
    // Builds the line from values decoded in the order of fieldNames().
    QString build(const QStringList& values) const;

private:
    QList<TLinePiece> m_pieces;
    QList<QList<int>> m_slots;  // per piece, the indexes of its fields in fieldNames()
    QStringList m_fields;
    int m_fixedLength = 0;      // characters of literals and widths, to reserve
};

// Pads with blanks on the right to width, then cuts to width.
QString PadCut(const QString& text, int width);

// Sorted lists: the letters a to z compare without regard to case, every
// other character by its code.
int CompareLines(const QString& a, const QString& b);
inline bool LineLess(const QString& a, const QString& b) { return CompareLines(a, b) < 0; }

// A line with the record it came from (1-based record number).
struct TListLine {
    QString text;
    int record = 0;
};
using TListLines = QList<TListLine>;

// Sorts in list order; lines that compare equal keep their archive order.
void SortLines(TListLines& lines);

// The last key of the list find of one kind of screen, shared by every use
// of that screen in the process; empty at start.
QString& LastFindKey(const QString& screenKind);

// One press of "Trova" over count lines. selected is the selected row or -1.
struct TFindOutcome {
    enum class TKind { EmptyList, Found, NotFound };
    TKind kind = TKind::EmptyList;
    int selected = -1;  // the row to select afterwards (unchanged when not found)
};
TFindOutcome FindInList(int count, const std::function<const QString&(int)>& lineAt, int selected,
                        const QString& typed, QString& lastKey);

// The criteria of a search screen: a criterion is active when its trimmed
// text is not empty, and matches when its text as typed, in lower case,
// occurs in its field in lower case.
class TCriteria {
public:
    void add(const QString& field, const QString& typed);
    int activeCount() const { return int(m_active.size()); }
    // The fields of the active criteria, in the order they were added.
    QStringList fields() const;
    // values are the active criteria's fields, in the order of fields().
    bool matches(const QStringList& values) const;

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

    static TPick take(int variant = 0) { return {TVerdict::Take, variant}; }
    static TPick leave() { return {TVerdict::Leave, 0}; }
    static TPick unreadable() { return {TVerdict::Unreadable, 0}; }
};

// How a screen fills its list from an archive.
struct TListSource {
    const TRecordLayout* layout = nullptr;
    // Decoded first and handed to pick; pick may be empty (every record is taken).
    QStringList testFields;
    std::function<TPick(const QStringList& values)> pick;
    // The line layouts; a taken record's line is built by the one its pick
    // names, decoding only that layout's fields.
    QList<TLineLayout> lines;
};

struct TListFill {
    TListLines lines;     // in archive order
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
