// .xlsx: a zip of XML parts. The workbook names its sheets and, through
// its relationships, the part of each; the first sheet shown is read.
// Texts are in the shared strings or inline; a number's cell style says
// whether it is a date.

#include "formats/common/boundedzip.h"
#include "formats/common/decimaltext.h"
#include "formats/common/formatlimits.h"
#include "formats/common/xmlfeed.h"
#include "formats/excel/sheetrows.h"

#include <QBuffer>
#include <QFile>
#include <QHash>
#include <QXmlStreamReader>

#include <cmath>

namespace {

// Characters gathered of one text before it is cut.
constexpr int kMaxGathered = 4 * kMaxFormatText;
// The last serial day a spreadsheet can show: 31/12/9999.
constexpr double kLastSerial = 2958465;

// The kind a number cell's style makes it show: serialText turns kDate and kTime serials into
// text, and kNumber goes to PlainDecimalText.
enum TNumberKind : char { kNumber, kDate, kTime };

// The built-in formats: 14 to 17 and 22 show dates, 18 to 21 and 45 to 47
// times of day.
TNumberKind builtInKind(int id)
{
    // Ids outside these ranges read as plain numbers, including 0 for an xf with no numFmtId;
    // readXlsx lets the file's own numFmt of the same id take precedence.
    if ((id >= 14 && id <= 17) || id == 22)
        return kDate;
    if ((id >= 18 && id <= 21) || (id >= 45 && id <= 47))
        return kTime;
    return kNumber;
}

// A format code of the file's own ("dd/mm/yyyy", "[$-410]d mmm yy",
// "hh:mm"): what its letters show, once quoted texts, escaped characters
// and bracketed colours and locales are left out.
TNumberKind customKind(QStringView code)
{
    // An m counts as a month only when no hour or second letter appears. So "hh:mm" gives kTime,
    // "mm/yyyy" gives kDate through its y, and "#,##0.00" gives kNumber.
    bool day = false;
    bool month = false;
    bool time = false;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code.at(i).toLower();
        // A quoted text is skipped up to its closing quote, or to the end when it is never closed.
        if (c == QLatin1Char('"')) {
            const qsizetype close = code.indexOf(QLatin1Char('"'), i + 1);
            i = close < 0 ? code.size() : close;
        } else if (c == QLatin1Char('\\') || c == QLatin1Char('_') || c == QLatin1Char('*')) {
            // Skips the single character after a backslash, an underscore (padding) or an asterisk
            // (fill), so "\d" or "*-" sets no flag.
            ++i;
        } else if (c == QLatin1Char('[')) {
            const qsizetype close = code.indexOf(QLatin1Char(']'), i + 1);
            // With no closing bracket the rest of the code counts as inside and is skipped.
            const QStringView inside = code.mid(i + 1, close < 0 ? -1 : close - i - 1);
            // [h], [mm] and [ss] are elapsed times.
            if (!inside.isEmpty() && (inside.at(0).toLower() == QLatin1Char('h')
                                      || inside.at(0).toLower() == QLatin1Char('m')
                                      || inside.at(0).toLower() == QLatin1Char('s')))
                time = true;
            i = close < 0 ? code.size() : close;
        } else if (c == QLatin1Char('d') || c == QLatin1Char('y')) {
            day = true;
        } else if (c == QLatin1Char('m')) {
            month = true;
        } else if (c == QLatin1Char('h') || c == QLatin1Char('s')) {
            time = true;
        }
    }
    // A day or year letter makes a date even beside a time, so "dd/mm/yyyy hh:mm" gives kDate.
    if (day || (month && !time))
        return kDate;
    return time ? kTime : kNumber;
}

// OOXML writes the characters XML cannot hold as _xHHHH_.
QString unescaped(QString text)
{
    qsizetype at = text.indexOf(QLatin1String("_x"));
    // An escape needs seven characters, so the scan stops when fewer than seven remain from at.
    while (at >= 0 && at + 7 <= text.size()) {
        // For "_x000D_", position at + 6 holds the closing underscore and the four hex digits give
        // 0x000D; the seven characters then become that one character.
        bool ok = text.at(at + 6) == QLatin1Char('_');
        const uint code = ok ? QStringView(text).mid(at + 2, 4).toUInt(&ok, 16) : 0;
        if (ok) {
            text.replace(at, 7, QChar(char16_t(code)));
            at = text.indexOf(QLatin1String("_x"), at + 1);
        } else {
            // Not an escape: the search resumes past this "_x", so its characters stay as written.
            at = text.indexOf(QLatin1String("_x"), at + 2);
        }
    }
    return text;
}

void gather(QString& to, QStringView text)
{
    // Once to holds kMaxGathered characters, further text is dropped. The cut comes before
    // unescaping, so text that unescaping shortens can still fill kMaxFormatText.
    if (to.size() < kMaxGathered)
        to += text.left(kMaxGathered - to.size());
}

QString attribute(const QXmlStreamReader& reader, const char* name)
{
    return reader.attributes().value(QLatin1String(name)).toString();
}

// An attribute by its local name, whatever its prefix (r:id).
QString localAttribute(const QXmlStreamReader& reader, QLatin1String name)
{
    // The first attribute with that local name wins, so r:id is found whatever prefix the file
    // binds.
    for (const QXmlStreamAttribute& a : reader.attributes()) {
        if (a.name() == name)
            return a.value().toString();
    }
    return {};
}

// Filled from the workbook, its relationships, the shared strings and the styles in readXlsx's
// first pass, then read by TSheetReader in the second pass.
struct TWorkbook {
    bool date1904 = false;
    QString firstSheet;   // relationship id of the first sheet
    QString shownSheet;   // of the first sheet not hidden
    QHash<QString, QString> targets;  // relationship id: part
    QStringList strings;
    // Indexed by a cell's s attribute.
    QList<int> formatOfStyle;         // cellXfs: the number format of each
    QHash<int, TNumberKind> customFormats;
    // Built by readXlsx from formatOfStyle and customFormats, with one kind per style.
    QList<TNumberKind> kindOfStyle;

    QString sheetPart() const
    {
        // When every sheet is hidden, shownSheet stays empty and the first sheet is read.
        const QString id = shownSheet.isEmpty() ? firstSheet : shownSheet;
        QString target = targets.value(id);
        // Also taken when the relationship is missing, so a workbook without relationships still
        // tries its usual first sheet.
        if (target.isEmpty())
            return QStringLiteral("xl/worksheets/sheet1.xml");
        // Relative to the workbook's folder, or from the package's root.
        target = target.startsWith(QLatin1Char('/')) ? target.mid(1)
                                                     : QStringLiteral("xl/") + target;
        QStringList parts;
        // "worksheets/sheet2.xml" becomes "xl/worksheets/sheet2.xml", and "/xl/a/../b.xml" becomes
        // "xl/b.xml". A ".." with nothing left to remove is ignored.
        for (const QString& part : target.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
            if (part != QLatin1String("..") && part != QLatin1String("."))
                parts << part;
            else if (part == QLatin1String("..") && !parts.isEmpty())
                parts.removeLast();
        }
        return parts.join(QLatin1Char('/'));
    }
};

struct TPartResult {
    TSheetStatus status = TSheetStatus::Ok;
    QString detail;
};

// Hands the zip's current entry to an XML feed.
TPartResult readPart(TBoundedZip& zip, TXmlFeed& feed)
{
    TPartResult result;
    // The callback tells the zip, after each chunk, whether the feed is still Reading.
    const TZipStatus read = zip.read(
        [&feed](QByteArrayView chunk) { return feed.feed(chunk) == TXmlFeed::Reading; });
    // A zip failure comes before whatever the XML reached: TooLarge keeps its kind, and any other
    // status becomes Unreadable.
    if (read != TZipStatus::Ok) {
        result.status = read == TZipStatus::TooLarge ? TSheetStatus::TooLarge
                                                     : TSheetStatus::Unreadable;
        return result;
    }
    // Only Broken gets a detail, the entry's name and the feed's position; any verdict other than
    // Refused or Broken leaves Ok.
    switch (feed.finish()) {
    case TXmlFeed::Refused:
        result.status = TSheetStatus::Refused;
        break;
    case TXmlFeed::Broken:
        result.status = TSheetStatus::Unreadable;
        result.detail = zip.name() + QStringLiteral(", ") + feed.where();
        break;
    default:
        break;
    }
    return result;
}

bool workbookToken(QXmlStreamReader& r, TWorkbook& book)
{
    // Returns true for every token, so the part is read to its end.
    if (!r.isStartElement())
        return true;
    if (r.name() == QLatin1String("workbookPr")) {
        const QString v = attribute(r, "date1904");
        // Only "1" and "true" switch to the 1904 serial base; an absent value or "0" keeps the
        // 1900 base.
        book.date1904 = v == QLatin1String("1") || v == QLatin1String("true");
    } else if (r.name() == QLatin1String("sheet")) {
        const QString id = localAttribute(r, QLatin1String("id"));
        const QString state = attribute(r, "state");
        // The first sheet element in document order is kept even when hidden, as sheetPart's
        // fallback.
        if (book.firstSheet.isEmpty())
            book.firstSheet = id;
        if (book.shownSheet.isEmpty() && state != QLatin1String("hidden")
            && state != QLatin1String("veryHidden"))
            book.shownSheet = id;
    }
    return true;
}

bool relationsToken(QXmlStreamReader& r, TWorkbook& book)
{
    // A repeated Id replaces the earlier target, since QHash::insert overwrites.
    if (r.isStartElement() && r.name() == QLatin1String("Relationship"))
        book.targets.insert(attribute(r, "Id"), attribute(r, "Target"));
    return true;
}

// Shared strings: each si is a text, whole or in runs; rPh holds the
// phonetic reading of East Asian texts, not shown.
struct TStringsReader {
    TWorkbook& book;
    QString text;
    bool inString = false;
    bool inText = false;
    // Counts the rPh elements still open, so a t inside them, however nested, is left out.
    int phonetic = 0;

    bool token(QXmlStreamReader& r)
    {
        switch (r.tokenType()) {
        case QXmlStreamReader::StartElement:
            // Each si restarts the text, and the texts of all its t elements, rich-text runs
            // included, are joined.
            if (r.name() == QLatin1String("si")) {
                inString = true;
                text.clear();
            } else if (r.name() == QLatin1String("rPh")) {
                ++phonetic;
            } else if (r.name() == QLatin1String("t")) {
                inText = inString && phonetic == 0;
            }
            break;
        case QXmlStreamReader::Characters:
            if (inText)
                gather(text, r.text());
            break;
        case QXmlStreamReader::EndElement:
            if (r.name() == QLatin1String("t")) {
                inText = false;
            } else if (r.name() == QLatin1String("rPh")) {
                --phonetic;
            } else if (r.name() == QLatin1String("si")) {
                // Every si appends exactly one entry, even an empty one, so a cell's "s" index
                // keeps pointing at the right string.
                inString = false;
                QString done = unescaped(text);
                if (done.size() > kMaxFormatText)
                    done.truncate(kMaxFormatText);
                book.strings.append(std::move(done));
            }
            break;
        default:
            break;
        }
        return true;
    }
};

struct TStylesReader {
    TWorkbook& book;
    bool inCellFormats = false;

    bool token(QXmlStreamReader& r)
    {
        if (r.isStartElement()) {
            // A numFmt is recorded wherever it appears, keyed by its id; for a repeated id the
            // last one wins.
            if (r.name() == QLatin1String("numFmt")) {
                bool ok = false;
                const int id = attribute(r, "numFmtId").toInt(&ok);
                if (ok)
                    book.customFormats.insert(id, customKind(attribute(r, "formatCode")));
            } else if (r.name() == QLatin1String("cellXfs")) {
                inCellFormats = true;
            } else if (inCellFormats && r.name() == QLatin1String("xf")) {
                // Only an xf inside cellXfs is a style that a cell's s attribute indexes, so those
                // of cellStyleXfs are skipped. A missing or bad numFmtId gives 0, a plain number.
                book.formatOfStyle.append(attribute(r, "numFmtId").toInt());
            }
        } else if (r.isEndElement() && r.name() == QLatin1String("cellXfs")) {
            inCellFormats = false;
        }
        return true;
    }
};

// The cells of the sheet, row by row.
class TSheetReader {
public:
    explicit TSheetReader(const TWorkbook& book) : m_book(book) {}

    bool token(QXmlStreamReader& r);
    QList<TSheetRow> takeRows() { return m_rows.takeRows(); }

private:
    QString cellText();
    QString serialText(TNumberKind kind);

    const TWorkbook& m_book;
    TRowBuilder m_rows;
    TDateTexts m_dates;
    int m_line = 0;
    int m_column = -1;
    // The column for a cell without an r reference: one past the previous cell, or 0 at a row's
    // start.
    int m_nextColumn = 0;
    QString m_type;
    int m_style = 0;
    QString m_value;    // v, or the text of an inline string
    bool m_inCell = false;
    bool m_inValue = false;
    // The rPh elements open inside the current cell; while any is open, its text is not gathered.
    int m_phonetic = 0;
};

// "C12": column 2 (0-based); -1 when it names none.
int columnOf(QStringView reference)
{
    // For "AA7", A gives 1, then 1 * 26 + 1 = 27, returned as 26; "C12" returns 2. More than three
    // letters, or a reference that starts with a digit, gives -1.
    int column = 0;
    int letters = 0;
    for (const QChar c : reference) {
        const char16_t u = c.toUpper().unicode();
        if (u < u'A' || u > u'Z')
            break;
        if (++letters > 3)
            return -1;
        column = column * 26 + (u - u'A' + 1);
    }
    return letters == 0 ? -1 : column - 1;
}

bool TSheetReader::token(QXmlStreamReader& r)
{
    switch (r.tokenType()) {
    case QXmlStreamReader::StartElement: {
        const QStringView name = r.name();
        if (name == QLatin1String("c")) {
            m_inCell = true;
            m_column = columnOf(r.attributes().value(QLatin1String("r")));
            if (m_column < 0)
                m_column = m_nextColumn;
            m_type = attribute(r, "t");
            m_style = r.attributes().value(QLatin1String("s")).toInt();
            // Cleared so that a cell with no v or t yields empty text.
            m_value.clear();
        } else if (name == QLatin1String("row")) {
            bool ok = false;
            const int line = r.attributes().value(QLatin1String("r")).toInt(&ok);
            // A missing, non-numeric or non-positive r numbers the row one past the previous one.
            m_line = ok && line > 0 ? line : m_line + 1;
            m_nextColumn = 0;
        } else if (m_inCell && name == QLatin1String("rPh")) {
            ++m_phonetic;
        } else if (m_inCell && (name == QLatin1String("v") || name == QLatin1String("t"))) {
            // A value's v and an inline string's t both feed m_value, and all t runs of a rich
            // inline string are joined.
            m_inValue = m_phonetic == 0;
        } else if (name == QLatin1String("dimension")) {
            // "A1:H1200": rows to expect.
            const QStringView ref = r.attributes().value(QLatin1String("ref"));
            // For "A1:H1200" the colon is at 2, the letter H is skipped from 3 to 4, and "1200" is
            // reserved. A ref with no colon reserves nothing, and an unparsable tail reserves 0.
            const qsizetype colon = ref.indexOf(QLatin1Char(':'));
            qsizetype digits = colon + 1;
            while (digits < ref.size() && ref.at(digits).isLetter())
                ++digits;
            if (colon >= 0)
                m_rows.reserve(ref.mid(digits).toInt());
        }
        break;
    }
    case QXmlStreamReader::Characters:
        if (m_inValue)
            gather(m_value, r.text());
        break;
    case QXmlStreamReader::EndElement: {
        const QStringView name = r.name();
        if (name == QLatin1String("v") || name == QLatin1String("t")) {
            m_inValue = false;
        } else if (name == QLatin1String("rPh")) {
            --m_phonetic;
        } else if (name == QLatin1String("c")) {
            // The text is resolved here, once the cell's type, style and whole value are known.
            m_rows.setCell(m_column, cellText());
            m_nextColumn = m_column + 1;
            m_inCell = false;
        } else if (name == QLatin1String("row")) {
            m_rows.endRow(m_line);
        }
        break;
    }
    default:
        break;
    }
    return true;
}

QString TSheetReader::cellText()
{
    // An empty value gives empty text whatever the type, and setCell ignores it.
    if (m_value.isEmpty())
        return {};
    if (m_type == QLatin1String("s")) {
        bool ok = false;
        const int index = m_value.trimmed().toInt(&ok);
        // A non-numeric or out-of-range index gives empty text, as does any index when the file
        // has no shared strings.
        return ok && index >= 0 && index < m_book.strings.size() ? m_book.strings.at(index)
                                                                 : QString();
    }
    if (m_type == QLatin1String("inlineStr") || m_type == QLatin1String("str"))
        return unescaped(m_value);
    // Anything other than "1" shows as FALSO.
    if (m_type == QLatin1String("b"))
        return m_value.trimmed() == QLatin1String("1") ? QStringLiteral("VERO")
                                                       : QStringLiteral("FALSO");
    if (m_type == QLatin1String("d")) {
        const QDate date = SheetIsoDate(m_value.trimmed());
        // A "d" value that SheetIsoDate rejects is kept as written.
        return date.isValid() ? m_dates.text(date) : m_value;
    }
    if (m_type == QLatin1String("e"))
        return m_value;
    // A style past the end of cellXfs, or any style when there is no styles part, reads as a plain
    // number.
    const TNumberKind kind = m_style >= 0 && m_style < m_book.kindOfStyle.size()
                                 ? m_book.kindOfStyle.at(m_style)
                                 : kNumber;
    if (kind != kNumber) {
        const QString shown = serialText(kind);
        // When serialText gives nothing, the cell falls back to its decimal text.
        if (!shown.isEmpty())
            return shown;
    }
    const QString plain = PlainDecimalText(m_value);
    // A value that PlainDecimalText gives no text for is passed on as stored.
    return plain.isEmpty() ? m_value : plain;
}

// A serial day as its date or time of day. Dates and times are no money:
// a double holds their serials exactly enough.
QString TSheetReader::serialText(TNumberKind kind)
{
    bool ok = false;
    const double serial = m_value.trimmed().toDouble(&ok);
    // A non-number, a negative value or NaN (which fails serial >= 0), or a serial past
    // kLastSerial gives empty text, so cellText shows the number instead.
    if (!ok || !(serial >= 0) || serial > kLastSerial)
        return {};
    const double day = std::floor(serial);
    if (kind == kTime) {
        // 0.75 gives 64800 seconds, shown as 18:00:00. The modulo turns a fraction that rounds to
        // 86400 into 00:00:00, and the whole days are ignored.
        const int seconds = int(std::llround((serial - day) * 86400)) % 86400;
        return QTime(0, 0).addSecs(seconds).toString(u"HH:mm:ss");
    }
    // A date needs a day of at least 1; serial 0 or a fraction alone gives empty text.
    if (day < 1)
        return {};
    QDate date;
    // In the 1900 base, serial 1 is 31/12/1899 plus one day, 01/01/1900. From 61 the base moves
    // back a day, so 61 gives 01/03/1900, and 60 lands there too.
    if (m_book.date1904)
        date = QDate(1904, 1, 1).addDays(qint64(day));
    else  // 60 is 29/02/1900, a day that never was, counted all the same
        date = day < 61 ? QDate(1899, 12, 31).addDays(qint64(day))
                        : QDate(1899, 12, 30).addDays(qint64(day));
    return m_dates.text(date);
}

TSheet failed(TSheetStatus status, QString detail = {})
{
    TSheet sheet;
    sheet.status = status;
    sheet.detail = std::move(detail);
    return sheet;
}

TSheet zipFailure(TZipStatus status)
{
    // Only a TooLarge zip status stays TooLarge; every other failure is Unreadable.
    return failed(status == TZipStatus::TooLarge ? TSheetStatus::TooLarge
                                                 : TSheetStatus::Unreadable);
}

TSheet readXlsx(QIODevice& device)
{
    // Checked against the device's whole size before any entry is unzipped.
    if (device.size() > kMaxStatementFileBytes)
        return failed(TSheetStatus::TooLarge);
    TWorkbook book;
    {
        // The parts that say how to read the sheet, whatever their order.
        TBoundedZip zip(device);
        if (!zip.open())
            return zipFailure(zip.status());
        bool sawWorkbook = false;
        // First pass: the four parts that the cells depend on are read in whatever order the zip
        // holds them, so the sheet can use shared strings and styles even when it is stored before
        // them.
        while (zip.next()) {
            // Names are compared lowercased, so "xl/sharedStrings.xml" matches.
            const QString name = zip.name().toLower();
            std::function<bool(QXmlStreamReader&)> handler;
            // Fresh readers for each entry, but they write into book, so what they gather outlives
            // the loop.
            TStringsReader strings{book};
            TStylesReader styles{book};
            if (name == QLatin1String("xl/workbook.xml")) {
                sawWorkbook = true;
                handler = [&book](QXmlStreamReader& r) { return workbookToken(r, book); };
            } else if (name == QLatin1String("xl/_rels/workbook.xml.rels")) {
                handler = [&book](QXmlStreamReader& r) { return relationsToken(r, book); };
            } else if (name == QLatin1String("xl/sharedstrings.xml")) {
                handler = [&strings](QXmlStreamReader& r) { return strings.token(r); };
            } else if (name == QLatin1String("xl/styles.xml")) {
                handler = [&styles](QXmlStreamReader& r) { return styles.token(r); };
            } else {
                // Every other entry, the sheets included, is skipped in this pass.
                continue;
            }
            TXmlFeed feed(std::move(handler));
            const TPartResult part = readPart(zip, feed);
            // A failure in any of these parts fails the whole read, with that part's status and
            // detail.
            if (part.status != TSheetStatus::Ok)
                return failed(part.status, part.detail);
        }
        if (zip.status() != TZipStatus::Ok)
            return zipFailure(zip.status());
        // Without a workbook part the file is not a spreadsheet. Missing shared strings or styles
        // are allowed.
        if (!sawWorkbook)
            return failed(TSheetStatus::Unreadable, QStringLiteral("xl/workbook.xml"));
    }
    // A file's own numFmt of a given id wins over the built-in meaning of that id, so an id of 14
    // redefined as "0.00" reads as a number.
    book.kindOfStyle.reserve(book.formatOfStyle.size());
    for (const int format : std::as_const(book.formatOfStyle))
        book.kindOfStyle.append(book.customFormats.value(format, builtInKind(format)));

    // Resolved only now, once both the workbook and its relationships have been read.
    const QString part = book.sheetPart();
    // The first zip's scope has ended; a second zip over the same device looks for the sheet part.
    TBoundedZip zip(device);
    if (!zip.open())
        return zipFailure(zip.status());
    while (zip.next()) {
        // Compared case-insensitively, as in the first pass.
        if (zip.name().compare(part, Qt::CaseInsensitive) != 0)
            continue;
        TSheetReader reader(book);
        TXmlFeed feed([&reader](QXmlStreamReader& r) { return reader.token(r); });
        // Only the first entry with the part's name is read, and the function returns with its
        // rows.
        const TPartResult result = readPart(zip, feed);
        if (result.status != TSheetStatus::Ok)
            return failed(result.status, result.detail);
        TSheet sheet;
        sheet.status = TSheetStatus::Ok;
        sheet.rows = reader.takeRows();
        return sheet;
    }
    if (zip.status() != TZipStatus::Ok)
        return zipFailure(zip.status());
    // No entry matched, so the detail names the part that was looked for.
    return failed(TSheetStatus::Unreadable, part);
}

} // namespace

TSheet ReadXlsx(const QByteArray& bytes)
{
    // The bytes are read through a QBuffer, so the same readXlsx serves both memory and files; the
    // size bound is applied there.
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return readXlsx(buffer);
}

TSheet ReadXlsxFile(const QString& path)
{
    QFile file(path);
    // Only the open is checked here; readXlsx applies the size bound.
    if (!file.open(QIODevice::ReadOnly))
        return failed(TSheetStatus::Unreadable);
    return readXlsx(file);
}
