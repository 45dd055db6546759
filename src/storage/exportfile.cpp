/*
 * Turns archive records into an HTML table that spreadsheets open as a workbook. LoadExportRows
 * scans a record file, lets an optional filter choose rows, and stores each column's cell in a
 * TExportRows, which is one byte pool plus an end offset per cell. WriteExportText streams the
 * page header, a header row and typed cells through a TChunkWriter. ReplaceFile runs such a writer
 * under an exclusive lock into a QSaveFile, so the old file stays in place until the new one is
 * committed.
 */
#include "storage/exportfile.h"

#include "storage/cp1252.h"
#include "storage/filelock.h"
#include "storage/recordfile.h"
#include "storage/textutils.h"

#include <QFileInfo>
#include <QSaveFile>
#include <cstring>
#include <limits>
#include <optional>

namespace {

// Buffer size for TChunkWriter, 1 MiB. A single piece larger than this skips the buffer.
constexpr qsizetype kFlushBytes = 1 << 20;
// Progress is reported every 1024 rows when writing and every 1024 records when loading.
constexpr int kProgressEvery = 1024;
// After this many records the load knows enough to size its storage for the rest.
constexpr int kEstimateAfter = 1000;

// Compared against trimmed field bytes, so only exactly these bytes count, not "si" or "SI".
const QByteArrayView kYesBytes("S\xEC", 2);  // "Sì" in Windows-1252
const QByteArrayView kNoBytes("No", 2);

// The openings of data cells. Each kind is said twice: in the style for
// Excel, and in sdnum (language 1040, Italian; "@" is text) for LibreOffice.
// An amount also gives its value: x:num with a point, sdval with a comma.
constexpr QByteArrayView kUntypedCell("<td style=\"text-align: left;\">");
constexpr QByteArrayView kTextCell(
    "<td style=\"text-align: left; mso-number-format:'\\@';\" sdnum=\"1040;0;@\">");
constexpr QByteArrayView kAmountCell(
    "<td style=\"text-align: left; mso-number-format:'0\\.00';\" x:num=\"");
constexpr QByteArrayView kAmountValue("\" sdval=\"");
constexpr QByteArrayView kAmountFormat("\" sdnum=\"1040;1040;0,00\">");
// A date gives its day's number as its value and a day/month/year format
// (GG/MM/AAAA is day/month/year in the Italian format codes sdnum gives).
constexpr QByteArrayView kDateCell(
    "<td style=\"text-align: left; mso-number-format:'dd\\/mm\\/yyyy';\" x:num=\"");
constexpr QByteArrayView kDateFormat("\" sdnum=\"1040;1040;GG/MM/AAAA\">");
constexpr QByteArrayView kCellEnd("</td>");

// Collects the text and hands it to the device in large pieces.
class TChunkWriter {
public:
    // The whole buffer is allocated at once and reused after each flush.
    explicit TChunkWriter(QIODevice& out) : m_out(out), m_buffer(size_t(kFlushBytes)) {}

    // Example: with 1,048,000 bytes used, a 1,000-byte piece no longer fits, so the buffer is
    // flushed and the piece copied in. A piece over 1 MiB is written straight through after that
    // flush, so the order is kept.
    void put(QByteArrayView bytes)
    {
        if (m_used + size_t(bytes.size()) > m_buffer.size()) {
            // m_ok is kept with && on every write, so one failure keeps it false for good.
            m_ok = flush() && m_ok;
            if (size_t(bytes.size()) > m_buffer.size()) {
                m_ok = m_out.write(bytes.data(), bytes.size()) == bytes.size() && m_ok;
                return;
            }
        }
        std::memcpy(m_buffer.data() + m_used, bytes.data(), size_t(bytes.size()));
        m_used += size_t(bytes.size());
    }

    // Cell text: the three characters that would end or start markup become entities.
    void putEscaped(QByteArrayView bytes)
    {
        // Runs between special characters are written as single pieces: "a<b" goes out as "a",
        // "&lt;", "b".
        qsizetype from = 0;
        for (qsizetype i = 0; i < bytes.size(); ++i) {
            const char c = bytes[i];
            if (c != '&' && c != '<' && c != '>')
                continue;
            put(bytes.sliced(from, i - from));
            put(c == '&' ? QByteArrayView("&amp;")
                         : c == '<' ? QByteArrayView("&lt;") : QByteArrayView("&gt;"));
            from = i + 1;
        }
        put(bytes.sliced(from));
    }

    // False once any write failed.
    bool ok() const { return m_ok; }

    // Returns m_ok even when there is nothing to write, so an earlier failure still shows at the
    // final flush.
    bool flush()
    {
        if (m_used == 0)
            return m_ok;
        m_ok = m_out.write(m_buffer.data(), qint64(m_used)) == qint64(m_used) && m_ok;
        // Cleared even on failure, so the buffer does not grow past its size after a failed write.
        m_used = 0;
        return m_ok;
    }

private:
    QIODevice& m_out;
    std::vector<char> m_buffer;
    size_t m_used = 0;
    bool m_ok = true;
};

// The value of an amount as a number, with that decimal mark and no
// trailing zero decimals: "1234.56", "-12.5", "7". out holds 24 characters.
qsizetype valueText(qint64 cents, char mark, char* out)
{
    // Amounts stay below 10^18 cents: the magnitude cannot overflow.
    quint64 rest = quint64(cents < 0 ? -cents : cents);
    // Example: -1250 cents gives fraction 50 and rest 12, written as "-12" then the mark and '5',
    // since the trailing 0 is dropped: "-12.5".
    const int fraction = int(rest % 100);
    rest /= 100;
    char digits[20];
    int count = 0;
    // do/while so that a whole part of 0 still writes "0": 7 cents become "0.07".
    do {
        digits[count++] = char('0' + rest % 10);
        rest /= 10;
    } while (rest > 0);
    qsizetype size = 0;
    if (cents < 0)
        out[size++] = '-';
    while (count > 0)
        out[size++] = digits[--count];
    if (fraction != 0) {
        out[size++] = mark;
        out[size++] = char('0' + fraction / 10);
        if (fraction % 10 != 0)
            out[size++] = char('0' + fraction % 10);
    }
    return size;
}

// A readable date or amount carries its number for both spreadsheet families, and the cell still
// shows the original text. Anything else is a text cell, or an untyped one.
void putCell(TChunkWriter& w, TCellKind kind, QByteArrayView text)
{
    if (kind == TCellKind::Date) {
        // The day number goes twice, into x:num and into sdval, and the original text is escaped
        // as what the cell shows.
        if (const std::optional<qint64> day = SpreadsheetDay(text)) {
            const QByteArray number = QByteArray::number(*day);
            w.put(kDateCell);
            w.put(number);
            w.put(kAmountValue);
            w.put(number);
            w.put(kDateFormat);
            w.putEscaped(text);
            w.put(kCellEnd);
            return;
        }
        kind = TCellKind::Text;  // a date that cannot be read is shown as the text it is
    }
    // Stays empty for Text and Untyped, so those go to the else branch without parsing.
    std::optional<qint64> cents;
    if (kind == TCellKind::Amount)
        cents = AmountCents(text);
    if (cents) {
        char value[24];
        w.put(kAmountCell);
        // valueText is called twice into the same buffer: once with a point for x:num, then with a
        // comma for sdval.
        w.put(QByteArrayView(value, valueText(*cents, '.', value)));
        w.put(kAmountValue);
        w.put(QByteArrayView(value, valueText(*cents, ',', value)));
        w.put(kAmountFormat);
    } else {
        // An amount that cannot be read is shown as the text it is.
        w.put(kind == TCellKind::Untyped ? kUntypedCell : kTextCell);
    }
    w.putEscaped(text);
    w.put(kCellEnd);
}

} // namespace

// Accepts day/month/year with one or two digits each for day and month and exactly four digits for
// the year, after trimming. The number counts days from 30 December 1899, so "1/1/1900" gives 2.
std::optional<qint64> SpreadsheetDay(QByteArrayView cp1252)
{
    const QByteArrayView t = TrimBytes(cp1252);
    int parts[3] = {0, 0, 0};
    int digits[3] = {0, 0, 0};
    int part = 0;
    for (const char c : t) {
        // A slash with no digit before it, or a third slash, falls through to the last branch and
        // rejects the text.
        if (c == '/' && part < 2 && digits[part] > 0) {
            ++part;
        } else if (c >= '0' && c <= '9') {
            parts[part] = parts[part] * 10 + (c - '0');
            if (++digits[part] > (part == 2 ? 4 : 2))
                return std::nullopt;
        } else {
            return std::nullopt;
        }
    }
    // Fewer than two slashes, or a year shorter than four digits, is not a date.
    if (part != 2 || digits[2] != 4)
        return std::nullopt;
    const QDate date(parts[2], parts[1], parts[0]);
    if (!date.isValid() || parts[2] < 1)
        return std::nullopt;
    return QDate(1899, 12, 30).daysTo(date);
}

void TExportRows::reserve(int rows, qsizetype bytes)
{
    // m_ends has one entry per cell, so the count is rows times columns.
    m_ends.reserve(size_t(rows) * size_t(m_columns));
    m_pool.reserve(size_t(bytes));
}

void TExportRows::appendCell(QByteArrayView cp1252)
{
    // Cells are stored trimmed and back to back; each cell's end offset is the pool size after it.
    const QByteArrayView text = TrimBytes(cp1252);
    m_pool.insert(m_pool.end(), text.begin(), text.end());
    Q_ASSERT(m_pool.size() <= std::numeric_limits<quint32>::max());
    // Offsets are 32-bit, so the pool must stay under 4 GiB.
    m_ends.push_back(quint32(m_pool.size()));
}

void TExportRows::dropPartialRow()
{
    if (!m_columns)
        return;
    // Example: 3 columns and 7 stored cells keep 6. The pool is cut to the end of the sixth cell,
    // and to nothing when no row is complete.
    const size_t keep = m_ends.size() - m_ends.size() % size_t(m_columns);
    m_ends.resize(keep);
    m_pool.resize(keep ? size_t(m_ends.back()) : 0);
}

QByteArrayView TExportRows::cell(int row, int column) const
{
    const size_t index = size_t(row) * size_t(m_columns) + size_t(column);
    // A cell starts where the previous one ends: with 3 columns, row 1 column 0 is index 3 and
    // starts at ends[2].
    const quint32 begin = index ? m_ends[index - 1] : 0;
    return QByteArrayView(m_pool.data() + begin, qsizetype(m_ends[index] - begin));
}

QString TExportRows::text(int row, int column) const
{
    const QByteArrayView bytes = cell(row, column);
    return FromCp1252(bytes.data(), int(bytes.size()));
}

// The source keeps a reference to layout, so the layout must outlive every column built from it;
// the scratch buffer is not used.
TCellSource FieldCell(const TRecordLayout& layout, const QString& field)
{
    const int index = layout.indexOf(field);
    Q_ASSERT(index >= 0);
    return [&layout, index](const char* record, QByteArray&) {
        return FieldBytes(record, layout, index);
    };
}

TCellSource DirectionCell(const TRecordLayout& layout)
{
    const int index = layout.indexOf(QStringLiteral("Entrata"));
    Q_ASSERT(index >= 0);
    return [&layout, index](const char* record, QByteArray&) {
        // "Sì" becomes "Entrata" and "No" becomes "Uscita"; any other flag leaves the cell empty.
        const QByteArrayView flag = TrimBytes(FieldBytes(record, layout, index));
        if (flag == kYesBytes)
            return QByteArrayView("Entrata");
        if (flag == kNoBytes)
            return QByteArrayView("Uscita");
        return QByteArrayView();
    };
}

// A definition with a field reads that field. One without a field takes the shared computed
// source, which must then be given. Names are Latin-1 and headers UTF-8.
QList<TExportColumn> ExportColumns(const TRecordLayout& layout,
                                   std::initializer_list<TExportColumnDef> defs,
                                   const TCellSource& computed)
{
    QList<TExportColumn> columns;
    columns.reserve(qsizetype(defs.size()));
    for (const TExportColumnDef& def : defs) {
        TExportColumn column;
        column.name = QString::fromLatin1(def.name);
        column.header = QString::fromUtf8(def.header);
        column.width = def.width;
        if (def.previewHeader)
            column.previewHeader = QString::fromUtf8(def.previewHeader);
        Q_ASSERT(def.field || computed);
        column.cell = def.field ? FieldCell(layout, QString::fromLatin1(def.field)) : computed;
        column.kind = def.kind;
        columns.append(column);
    }
    return columns;
}

// Tipo movimento names no field, so DirectionCell fills it from the Entrata flag.
QList<TExportColumn> MovementExportColumns()
{
    return ExportColumns(kMovementLayout,
                         {
                             {"colTipo", "Tipo movimento", 150, nullptr},
                             {"colData", "Data operazione", 180, "Data", nullptr,
                              TCellKind::Date},
                             {"colCausale", "Causale", 300, "Causale"},
                             {"colPromemoria", "Promemoria", 300, "Promemoria"},
                             {"colDataSca", "Data scadenza", 180, "DataSca", nullptr,
                              TCellKind::Date},
                             {"colPreavviso", "Giorni preavviso", 150, "Preavviso"},
                             {"colTotale", "Importo in euro", 150, "Totale", nullptr,
                              TCellKind::Amount},
                             {"colPagatore", "Pagatore", 250, "Pagatore"},
                             {"colRecapitoPag", "Recapito", 250, "RecapitoPag"},
                             {"colCodFisc", "Codice fiscale", 200, "CodFisc"},
                             {"colPartitaIva", "Partita IVA", 180, "PartitaIva"},
                             {"colCategoria", "Categoria", 250, "Categoria"},
                             {"colEmail", "E-mail", 250, "Email"},
                             {"colPagamento", "Modalit\u00e0 pagamento", 250, "Pagamento"},
                             {"colBeneficiario", "Beneficiario", 250, "Beneficiario"},
                             {"colRecapitoBen", "Recapito", 250, "RecapitoBen"},
                             {"colRicevuta", "CRO o Ricevuta n.", 250, "Ricevuta"},
                             {"colNote", "Note", 300, "Note"},
                             {"colTariffa", "Tariffa applicata", 250, "Tariffa"},
                             {"colSaldato", "Saldato", 120, "Saldato"},
                         },
                         DirectionCell(kMovementLayout));
}

// Progress gets the number of rows written so far; returning false ends the write as Stopped.
// Write failures are checked after each row, so at most one row is written after one fails.
TWriteOutcome WriteExportText(QIODevice& out, const QString& sheetName,
                              const QList<TExportColumn>& columns, const TExportRows& rows,
                              const std::function<bool(int rows)>& progress)
{
    TChunkWriter w(out);
    w.put(QByteArrayView(
        "<html xmlns:o=\"urn:schemas-microsoft-com:office:office\" "
        "xmlns:x=\"urn:schemas-microsoft-com:office:excel\" "
        "xmlns=\"http://www.w3.org/TR/REC-html40\">"
        "<head>"
        "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1252\">"
        "<!--[if gte mso 9]><xml>"
        "<x:ExcelWorkbook>"
        "<x:ExcelWorksheets>"
        "<x:ExcelWorksheet>"
        "<x:Name>"));
    // The sheet name goes through the same escaping as cell text, so "&" or "<" in it cannot break
    // the markup.
    w.putEscaped(ToCp1252(sheetName));
    w.put(QByteArrayView(
        "</x:Name>"
        "<x:WorksheetOptions>"
        "<x:Selected/>"
        "<x:Panes>"
        "<x:Pane>"
        "<x:Number>1</x:Number>"
        "<x:ActiveRow>3</x:ActiveRow>"
        "</x:Pane>"
        "</x:Panes>"
        "<x:ProtectContents>False</x:ProtectContents>"
        "<x:ProtectObjects>False</x:ProtectObjects>"
        "<x:ProtectScenarios>False</x:ProtectScenarios>"
        "</x:WorksheetOptions>"
        "</x:ExcelWorksheet>"
        "</x:ExcelWorksheets>"
        "</x:ExcelWorkbook>"
        "</xml><![endif]-->"
        "</head>"
        "<body>"
        "<table x:str>"
        "<tr>"));
    for (const TExportColumn& column : columns) {
        w.put(QByteArrayView("<td style=\"text-align: left; font-weight: bold;\" width="));
        w.put(QByteArray::number(column.width));
        w.put(QByteArrayView(">"));
        w.putEscaped(TrimBytes(ToCp1252(column.header)));
        w.put(QByteArrayView("</td>"));
    }
    w.put(QByteArrayView("</tr>"));

    const int columnCount = int(columns.size());
    // An empty row set may have any column count; otherwise it must match the columns being
    // written.
    Q_ASSERT(rows.rowCount() == 0 || rows.columnCount() == columnCount);
    const int total = rows.rowCount();
    for (int row = 0; row < total; ++row) {
        w.put(QByteArrayView("<tr>"));
        for (int column = 0; column < columnCount; ++column)
            putCell(w, columns[column].kind, rows.cell(row, column));
        w.put(QByteArrayView("</tr>"));
        if (!w.ok())
            return TWriteOutcome::Failed;
        if (progress && (row + 1) % kProgressEvery == 0 && !progress(row + 1))
            return TWriteOutcome::Stopped;
    }
    w.put(QByteArrayView("</table></body></html>"));
    // The closing tags may still sit in the buffer, so only this flush decides whether the file is
    // complete.
    return w.flush() ? TWriteOutcome::Written : TWriteOutcome::Failed;
}

// The writer's outcome is passed on as it is. Any outcome other than Written discards the new
// contents, so a stopped or failed write leaves the old file untouched.
TWriteOutcome ReplaceFile(const QString& path,
                          const std::function<TWriteOutcome(QIODevice& out)>& write)
{
    // Another copy replacing the same file at the same moment waits for this
    // one; a missing file has nothing to guard yet.
    TFileLock lock;
    if (QFileInfo::exists(path)) {
        // OpenExisting: the lock is taken on the file that is there. If it cannot be had, the file
        // is not replaced.
        lock = TFileLock(path, TLockKind::Exclusive, TFileLock::OpenExisting);
        if (!lock.isLocked())
            return TWriteOutcome::Failed;
    }
    QSaveFile file(path);
    // Never fall back to writing over the old file in place.
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly))
        return TWriteOutcome::Failed;
    const TWriteOutcome outcome = write(file);
    if (outcome != TWriteOutcome::Written) {
        file.cancelWriting();
        return outcome;
    }
    // commit can still fail at the rename, which is reported as Failed.
    return file.commit() ? TWriteOutcome::Written : TWriteOutcome::Failed;
}

// Reads the archive in one scan. If the scan breaks, the load goes on record by record from where
// it stopped. A stopped load empties rows, an archive that cannot be opened sets archiveFailed,
// and unreadable records are counted in skipped.
TLoadResult LoadExportRows(const QString& path, const TExportDescription& description,
                           TExportRows& rows, const std::function<bool(int done, int total)>& progress)
{
    Q_ASSERT(description.layout);
    TLoadResult result;
    rows = TExportRows(int(description.columns.size()));
    TRecordFile file(path, description.layout->size());
    try {
        file.open();
    } catch (const EArchiveError&) {
        result.archiveFailed = true;
        return result;
    }
    const int total = file.count();
    QByteArray scratch;
    int seen = 0;
    auto visit = [&](int n, const char* record) {
        seen = n;
        // Example: total 100,000 and 150,000 bytes after 1000 rows give 151 bytes per record and
        // 16,987,500 bytes. With a filter that kept 400 rows, room is made for 400 * 101 = 40,400
        // rows.
        if (n == kEstimateAfter && total > n) {
            // Room for the rest as the first rows suggest, with a margin.
            const qsizetype perRecord = rows.byteCount() / n + 1;
            rows.reserve(description.filter ? rows.rowCount() * (total / n + 1) : total,
                         perRecord * total * 9 / 8);
        }
        const TRowChoice choice =
            description.filter ? description.filter(record) : TRowChoice::Row;
        // A filter's unreadable record is counted; any choice other than Row or Unreadable adds
        // nothing.
        if (choice == TRowChoice::Unreadable) {
            ++result.skipped;
        } else if (choice == TRowChoice::Row) {
            for (const TExportColumn& column : description.columns)
                rows.appendCell(column.cell(record, scratch));
        }
        // Returning false here ends the scan early, or the per-record loop through the stopped
        // flag.
        if (progress && n % kProgressEvery == 0 && !progress(n, total)) {
            result.stopped = true;
            return false;
        }
        return true;
    };
    try {
        file.scan(visit);
    } catch (const EArchiveError&) {
        // A block could not be read whole: go on record by record, leaving
        // out the ones that cannot be read. A shared lock held meanwhile
        // keeps those reads from waiting on another copy's save; when even
        // that cannot be had, the archive cannot be reached.
        rows.dropPartialRow();
        const TFileLock held(path, TLockKind::Shared, TFileLock::OpenExisting);
        if (!held.isLocked()) {
            result.archiveFailed = true;
            // The rows from before the break are discarded, so a failed archive never returns a
            // partial table.
            rows = TExportRows(int(description.columns.size()));
            return result;
        }
        std::vector<char> record(size_t(description.layout->size()));
        for (int n = seen + 1; n <= total && !result.stopped; ++n) {
            try {
                file.read(n, record.data());
            } catch (const EArchiveError&) {
                ++result.skipped;
                continue;
            }
            // The same visitor as the scan, so estimates, filtering, counting and progress behave
            // as before.
            visit(n, record.data());
        }
    }
    try {
        file.close();
    } catch (const EArchiveError&) {
        // Only read from, and every record read is in: a failed read reported
        // again at closing changes nothing.
    }
    // A stopped load returns no rows, never a partial list.
    if (result.stopped)
        rows = TExportRows(int(description.columns.size()));
    return result;
}
