// A web page saved under an .xls name: the table of the page with the most
// rows (the first of them on a tie), its cells' text with tags dropped and
// entities decoded. Nothing the page names is fetched and no script runs:
// the page is only read as text.

#include "core/cp1252.h"
#include "formats/common/formatlimits.h"
#include "formats/excel/sheetrows.h"

#include <QFile>
#include <QStringDecoder>

#include <algorithm>
#include <cctype>
#include <memory>
#include <vector>

namespace {

// Characters gathered of one cell before it is cleaned and cut.
constexpr int kMaxGathered = 4 * kMaxFormatText;
// Tables open inside one another past which the page is junk.
constexpr int kMaxNesting = 64;

struct TEntity {
    const char* name;
    char16_t code;
};

// The named entities of the Latin letters and marks Italian pages use.
constexpr TEntity kEntities[] = {
    {"amp", u'&'},      {"lt", u'<'},       {"gt", u'>'},       {"quot", u'"'},
    {"apos", u'\''},    {"nbsp", 0xA0},     {"euro", 0x20AC},   {"agrave", 0xE0},
    {"aacute", 0xE1},   {"egrave", 0xE8},   {"eacute", 0xE9},   {"igrave", 0xEC},
    {"iacute", 0xED},   {"ograve", 0xF2},   {"oacute", 0xF3},   {"ugrave", 0xF9},
    {"uacute", 0xFA},   {"Agrave", 0xC0},   {"Aacute", 0xC1},   {"Egrave", 0xC8},
    {"Eacute", 0xC9},   {"Igrave", 0xCC},   {"Ograve", 0xD2},   {"Ugrave", 0xD9},
    {"ccedil", 0xE7},   {"Ccedil", 0xC7},   {"ntilde", 0xF1},   {"auml", 0xE4},
    {"ouml", 0xF6},     {"uuml", 0xFC},     {"szlig", 0xDF},    {"deg", 0xB0},
    {"laquo", 0xAB},    {"raquo", 0xBB},    {"middot", 0xB7},   {"ndash", 0x2013},
    {"mdash", 0x2014},  {"lsquo", 0x2018},  {"rsquo", 0x2019},  {"ldquo", 0x201C},
    {"rdquo", 0x201D},  {"hellip", 0x2026}, {"copy", 0xA9},     {"reg", 0xAE},
    {"sect", 0xA7},     {"ordm", 0xBA},     {"ordf", 0xAA},     {"shy", 0xAD},
};

TSheet failed(TSheetStatus status)
{
    TSheet sheet;
    sheet.status = status;
    return sheet;
}

bool isAsciiLetter(QChar c)
{
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
           || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
}

// The charset a page declares in its first bytes, lower case.
QByteArray declaredCharset(const QByteArray& bytes)
{
    const QByteArray head = bytes.left(4096).toLower();
    const qsizetype at = head.indexOf("charset=");
    if (at < 0)
        return {};
    qsizetype i = at + 8;
    while (i < head.size() && (head.at(i) == '"' || head.at(i) == '\'' || head.at(i) == ' '))
        ++i;
    const qsizetype start = i;
    while (i < head.size()
           && (std::isalnum(uchar(head.at(i))) || head.at(i) == '-' || head.at(i) == '_'))
        ++i;
    return head.mid(start, i - start);
}

// The page's text: by its mark or its declared charset; else UTF-8 when
// the bytes are valid UTF-8, else Windows-1252, as banks' pages come.
QString pageText(const QByteArray& bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.constData() + 3, bytes.size() - 3);
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        QStringDecoder utf16(bytes.startsWith("\xFF\xFE") ? QStringDecoder::Utf16LE
                                                          : QStringDecoder::Utf16BE);
        return utf16(QByteArrayView(bytes).sliced(2));
    }
    const QByteArray charset = declaredCharset(bytes);
    const bool western = charset == "windows-1252" || charset == "cp1252"
                         || charset == "iso-8859-1" || charset == "latin1"
                         || charset == "iso-8859-15" || charset == "us-ascii";
    if (western) {
        QString text = FromCp1252(bytes.constData(), int(bytes.size()));
        if (charset == "iso-8859-15")
            text.replace(QChar(0xA4), QChar(0x20AC));
        return text;
    }
    if (!charset.isEmpty() && charset != "utf-8" && charset != "utf8") {
        QStringDecoder declared(charset.constData());
        if (declared.isValid())
            return declared(bytes);
    }
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(bytes);
    if (!utf8.hasError())
        return text;
    return FromCp1252(bytes.constData(), int(bytes.size()));
}

// Appends text to out with its character references decoded.
void appendDecoded(QString& out, QStringView text)
{
    qsizetype i = 0;
    while (i < text.size() && out.size() < kMaxGathered) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('&')) {
            out += c;
            ++i;
            continue;
        }
        const qsizetype semicolon = text.indexOf(QLatin1Char(';'), i + 1);
        if (semicolon < 0 || semicolon - i > 12) {
            out += c;
            ++i;
            continue;
        }
        const QStringView name = text.mid(i + 1, semicolon - i - 1);
        char32_t code = 0;
        if (name.startsWith(QLatin1Char('#'))) {
            bool ok = false;
            const bool hex = name.size() > 1 && (name.at(1) == QLatin1Char('x')
                                                 || name.at(1) == QLatin1Char('X'));
            const uint value = name.mid(hex ? 2 : 1).toUInt(&ok, hex ? 16 : 10);
            if (ok && value > 0 && value <= 0x10FFFF && (value < 0xD800 || value > 0xDFFF))
                code = value;
        } else {
            for (const TEntity& entity : kEntities) {
                if (name == QLatin1String(entity.name)) {
                    code = entity.code;
                    break;
                }
            }
        }
        if (code == 0) {
            out += c;
            ++i;
            continue;
        }
        const char32_t units[1] = {code};
        out += QString::fromUcs4(units, 1);
        i = semicolon + 1;
    }
}

// The tables of a page as it is read, each row by row.
class TTableReader {
public:
    void read(const QString& page);
    // The table with the most rows; empty when the page has none.
    QList<TSheetRow> takeBest() { return std::move(m_best); }
    bool foundTable() const { return m_found; }

private:
    struct TTable {
        TRowBuilder rows;
        int line = 0;
        int column = 0;
        int span = 1;
        bool inRow = false;
        bool inCell = false;
        QString cell;
    };

    void tag(QStringView name, QStringView attributes, bool closing);
    void openCell(QStringView attributes);
    void closeCell();
    void closeRow();
    void closeTable();
    TTable* top() { return m_tables.empty() ? nullptr : m_tables.back().get(); }

    std::vector<std::unique_ptr<TTable>> m_tables;
    QList<TSheetRow> m_best;
    qsizetype m_bestRows = -1;
    bool m_found = false;
};

void TTableReader::read(const QString& page)
{
    const qsizetype n = page.size();
    qsizetype i = 0;
    while (i < n) {
        const qsizetype lt = page.indexOf(QLatin1Char('<'), i);
        const qsizetype textEnd = lt < 0 ? n : lt;
        if (TTable* table = top(); table && table->inCell && textEnd > i)
            appendDecoded(table->cell, QStringView(page).mid(i, textEnd - i));
        if (lt < 0)
            break;
        i = lt;
        const QStringView rest = QStringView(page).mid(i);
        if (rest.startsWith(QLatin1String("<!--"))) {
            const qsizetype close = page.indexOf(QLatin1String("-->"), i + 4);
            i = close < 0 ? n : close + 3;
            continue;
        }
        if (rest.size() > 1 && (rest.at(1) == QLatin1Char('!') || rest.at(1) == QLatin1Char('?'))) {
            const qsizetype close = page.indexOf(QLatin1Char('>'), i + 2);
            i = close < 0 ? n : close + 1;
            continue;
        }
        const bool closing = rest.size() > 1 && rest.at(1) == QLatin1Char('/');
        qsizetype nameStart = i + (closing ? 2 : 1);
        qsizetype k = nameStart;
        while (k < n && (isAsciiLetter(page.at(k)) || page.at(k).isDigit()))
            ++k;
        if (k == nameStart) {
            // A "<" that opens no tag is text.
            if (TTable* table = top(); table && table->inCell)
                table->cell += QLatin1Char('<');
            ++i;
            continue;
        }
        // The tag's end, past quoted values that may hold ">".
        qsizetype end = k;
        QChar quote;
        while (end < n) {
            const QChar c = page.at(end);
            if (!quote.isNull()) {
                if (c == quote)
                    quote = QChar();
            } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
                quote = c;
            } else if (c == QLatin1Char('>')) {
                break;
            }
            ++end;
        }
        const QString name = page.mid(nameStart, k - nameStart).toLower();
        tag(name, QStringView(page).mid(k, end - k), closing);
        i = end + 1;
        // What scripts and styles hold is no text of the page.
        if (!closing && (name == QLatin1String("script") || name == QLatin1String("style"))) {
            const qsizetype close = page.indexOf(QLatin1String("</") + name, i, Qt::CaseInsensitive);
            i = close < 0 ? n : close;
        }
    }
    while (!m_tables.empty())
        closeTable();
}

void TTableReader::tag(QStringView name, QStringView attributes, bool closing)
{
    if (name == QLatin1String("table")) {
        if (closing) {
            if (!m_tables.empty())
                closeTable();
        } else if (m_tables.size() < kMaxNesting) {
            m_tables.push_back(std::make_unique<TTable>());
            m_found = true;
        }
        return;
    }
    TTable* table = top();
    if (!table)
        return;
    if (name == QLatin1String("tr")) {
        closeRow();
        if (!closing) {
            table->inRow = true;
            ++table->line;
            table->column = 0;
        }
    } else if (name == QLatin1String("td") || name == QLatin1String("th")) {
        closeCell();
        if (!closing)
            openCell(attributes);
    } else if (table->inCell && (name == QLatin1String("br") || name == QLatin1String("p")
                                 || name == QLatin1String("div") || name == QLatin1String("li"))) {
        table->cell += QLatin1Char(' ');
    }
}

void TTableReader::openCell(QStringView attributes)
{
    TTable* table = top();
    if (!table->inRow) {
        // A cell outside any row opens one.
        table->inRow = true;
        ++table->line;
        table->column = 0;
    }
    table->inCell = true;
    table->cell.clear();
    table->span = 1;
    const qsizetype at = attributes.indexOf(QLatin1String("colspan"), 0, Qt::CaseInsensitive);
    if (at >= 0) {
        qsizetype i = at + 7;
        while (i < attributes.size() && !attributes.at(i).isDigit() && attributes.at(i) != QLatin1Char('>')
               && i - at < 12)
            ++i;
        qsizetype end = i;
        while (end < attributes.size() && attributes.at(end).isDigit() && end - i < 4)
            ++end;
        table->span = std::clamp(attributes.mid(i, end - i).toInt(), 1, kMaxSheetFields);
    }
}

void TTableReader::closeCell()
{
    TTable* table = top();
    if (!table || !table->inCell)
        return;
    table->rows.setCell(table->column, table->cell.simplified());
    table->column += table->span;
    table->inCell = false;
    table->cell.clear();
}

void TTableReader::closeRow()
{
    closeCell();
    TTable* table = top();
    if (!table || !table->inRow)
        return;
    table->rows.endRow(table->line);
    table->inRow = false;
}

void TTableReader::closeTable()
{
    closeRow();
    std::unique_ptr<TTable> table = std::move(m_tables.back());
    m_tables.pop_back();
    QList<TSheetRow> rows = table->rows.takeRows();
    // Only a larger table replaces the one kept: the first wins a tie.
    if (rows.size() > m_bestRows) {
        m_bestRows = rows.size();
        m_best = std::move(rows);
    }
}

} // namespace

TSheet ReadHtmlTable(const QByteArray& bytes)
{
    if (bytes.size() > kMaxStatementFileBytes)
        return failed(TSheetStatus::TooLarge);
    TTableReader reader;
    reader.read(pageText(bytes));
    if (!reader.foundTable())
        return failed(TSheetStatus::NoTable);
    TSheet sheet;
    sheet.status = TSheetStatus::Ok;
    sheet.rows = reader.takeBest();
    return sheet;
}

TSheet ReadHtmlTableFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return failed(TSheetStatus::Unreadable);
    if (file.size() > kMaxStatementFileBytes)
        return failed(TSheetStatus::TooLarge);
    // The size may have changed since it was asked: read one byte past the bound.
    return ReadHtmlTable(file.read(kMaxStatementFileBytes + 1));
}
