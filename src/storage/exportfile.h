#pragma once

// The spreadsheet export: what an export is made of (file, worksheet,
// columns, where its rows come from), the rows of a preview, the file text
// and the replacing of the file. No widget here; the screen frame that shows
// a preview and runs the export is in exportscreen.h.

#include "storage/layouts.h"
#include "storage/listlines.h"  // FieldBytes
#include "storage/textutils.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <functional>
#include <initializer_list>
#include <optional>
#include <vector>

class QIODevice;

// One cell of a row, taken from a record's bytes. The result is Windows-1252
// text; it may point into the record or into scratch, and is trimmed later.
using TCellSource = std::function<QByteArrayView(const char* record, QByteArray& scratch)>;

// What a column's cells are to a spreadsheet program. Each data cell says
// so itself, in the attributes both common programs read, so that they show
// it as stored instead of guessing.
enum class TCellKind {
    Text,     // shown exactly as stored, never read as a number or a formula
    Amount,   // a signed amount: a number with two decimals; text when unreadable
    Date,     // a date dd/mm/yyyy: a date the program can sort; text when unreadable
    Untyped   // says nothing and the program guesses, as in files written before
};

struct TExportColumn {
    QString name;           // preview column, "colTipo"
    QString header;         // header text in the file
    int width = 0;          // written into the file's header cell
    QString previewHeader;  // header of the preview column when it differs
    TCellSource cell;
    TCellKind kind = TCellKind::Text;

    QString shownHeader() const { return previewHeader.isEmpty() ? header : previewHeader; }
};

// What a record is to the export.
enum class TRowChoice {
    Row,        // gives a row
    Skip,       // not wanted
    Unreadable  // cannot be read: left out and counted
};
using TRowFilter = std::function<TRowChoice(const char* record)>;

// The question after a successful export.
enum class TExportWording {
    Archive,  // the archive exports
    Summary   // the unpaid-payments summaries
};

struct TExportDescription {
    QString fileName;   // in the installation folder
    QString sheetName;  // the worksheet's name
    TExportWording wording = TExportWording::Archive;
    QList<TExportColumn> columns;
    const TRecordLayout* layout = nullptr;  // of the archive the rows come from
    TRowFilter filter;                      // empty: every record gives a row
};

// The rows of a preview, one text per column, kept as trimmed Windows-1252
// bytes in one block: a year of movements costs little more than its texts.
class TExportRows {
public:
    explicit TExportRows(int columns = 0) : m_columns(columns) {}

    int columnCount() const { return m_columns; }
    int rowCount() const { return m_columns ? int(m_ends.size() / size_t(m_columns)) : 0; }
    qsizetype byteCount() const { return qsizetype(m_pool.size()); }
    // Room for that many rows and bytes of text, so that filling does not copy.
    void reserve(int rows, qsizetype bytes);

    // Cells go in row by row; a row is complete after columnCount() cells.
    void appendCell(QByteArrayView cp1252);
    // Drops the cells of a row not yet complete.
    void dropPartialRow();

    QByteArrayView cell(int row, int column) const;
    QString text(int row, int column) const;

private:
    int m_columns;
    std::vector<char> m_pool;
    std::vector<quint32> m_ends;  // end of each cell in m_pool
};

// Cell sources for record fields.
// The field's text.
TCellSource FieldCell(const TRecordLayout& layout, const QString& field);
// "Entrata" when the Entrata flag reads "Sì", "Uscita" when it reads "No",
// empty otherwise.
TCellSource DirectionCell(const TRecordLayout& layout);

// The day a stored date text d/m/yyyy names (blanks around it allowed), as a
// spreadsheet counts it: days since 30/12/1899. Nothing for any other text.
std::optional<qint64> SpreadsheetDay(QByteArrayView cp1252);

// One line of an export's column table.
struct TExportColumnDef {
    const char* name;                     // preview column, "colTipo"
    const char* header;                   // UTF-8
    int width;
    const char* field;                    // nullptr: the table's computed cell
    const char* previewHeader = nullptr;  // UTF-8; nullptr: as in the file
    TCellKind kind = TCellKind::Text;
};

// The columns of a table whose cells are fields of layout; a column without
// a field takes computed.
QList<TExportColumn> ExportColumns(const TRecordLayout& layout,
                                   std::initializer_list<TExportColumnDef> defs,
                                   const TCellSource& computed = {});

// The movement column set, shared by the movement export and the unpaid
// summaries.
QList<TExportColumn> MovementExportColumns();

enum class TWriteOutcome { Written, Failed, Stopped };

// Writes the file text (one line, Windows-1252, no byte-order mark): the
// header row, then one row per preview row. Cell texts have "&", "<" and
// ">" written as entities, so the spreadsheet shows them as stored. Each
// data cell carries its column's kind.
// progress gets the rows written so far and returns false to stop.
TWriteOutcome WriteExportText(QIODevice& out, const QString& sheetName,
                              const QList<TExportColumn>& columns, const TExportRows& rows,
                              const std::function<bool(int rows)>& progress = {});

// Replaces the file at path with what write produces. The text goes into a
// new file in the same folder, which takes the old one's place only once it
// is complete: a failed or stopped export leaves the previous file as it was.
TWriteOutcome ReplaceFile(const QString& path,
                          const std::function<TWriteOutcome(QIODevice& out)>& write);

struct TLoadResult {
    bool archiveFailed = false;  // the archive could not be opened: no rows
    bool stopped = false;        // progress asked to stop: no rows
    int skipped = 0;             // unreadable records left out
};

// Fills rows from the archive at path (created empty when missing), in file
// order, as the description says. A record that cannot be read is left out
// and counted, and reading goes on with the next one.
// progress gets the records seen and the total and returns false to stop.
TLoadResult LoadExportRows(const QString& path, const TExportDescription& description,
                           TExportRows& rows,
                           const std::function<bool(int done, int total)>& progress = {});
