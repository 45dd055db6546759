// A web page saved under an .xls name: the table of the page with the most
// rows (the first of them on a tie), its cells' text with tags dropped and
// entities decoded. Nothing the page names is fetched and no script runs:
// the page is only read as text.

#include "storage/cp1252.h"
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

// The page's bytes and how their text decodes. Tags are found in the
// bytes, ASCII in every encoding taken here, and only the cells' text is
// decoded: the page is never held twice.
struct TPage {
    enum TCode { Utf8, Cp1252, Latin9 };

    QByteArray recoded;  // the page in UTF-8, when its own encoding is not ASCII-based
    QByteArrayView bytes;
    TCode code = Utf8;

    QString decode(QByteArrayView text) const
    {
        if (code == Utf8)
            return QString::fromUtf8(text);
        QString decoded = FromCp1252(text.data(), int(text.size()));
        if (code == Latin9)
            decoded.replace(QChar(0xA4), QChar(0x20AC));
        return decoded;
    }
};

bool isUtf8(QByteArrayView bytes)
{
    // In slices, so that no copy of the page is made to find out.
    constexpr qsizetype kSlice = 1 << 20;
    QStringDecoder utf8(QStringDecoder::Utf8);
    for (qsizetype at = 0; at < bytes.size() && !utf8.hasError(); at += kSlice)
        (void)QString(utf8(bytes.sliced(at, std::min(kSlice, bytes.size() - at))));
    return !utf8.hasError();
}

// By the page's mark or its declared charset; else UTF-8 when the bytes
// are valid UTF-8, else Windows-1252, as banks' pages come.
TPage pageOf(const QByteArray& bytes)
{
    TPage page;
    page.bytes = bytes;
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        page.bytes = page.bytes.sliced(3);
        return page;
    }
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        QStringDecoder utf16(bytes.startsWith("\xFF\xFE") ? QStringDecoder::Utf16LE
                                                          : QStringDecoder::Utf16BE);
        page.recoded = QString(utf16(QByteArrayView(bytes).sliced(2))).toUtf8();
        page.bytes = page.recoded;
        return page;
    }
    const QByteArray charset = declaredCharset(bytes);
    if (charset == "windows-1252" || charset == "cp1252" || charset == "iso-8859-1"
        || charset == "latin1" || charset == "us-ascii") {
        page.code = TPage::Cp1252;
        return page;
    }
    if (charset == "iso-8859-15") {
        page.code = TPage::Latin9;
        return page;
    }
    if (!charset.isEmpty() && charset != "utf-8" && charset != "utf8") {
        QStringDecoder declared(charset.constData());
        if (declared.isValid()) {
            page.recoded = QString(declared(bytes)).toUtf8();
            page.bytes = page.recoded;
            return page;
        }
    }
    page.code = isUtf8(bytes) ? TPage::Utf8 : TPage::Cp1252;
    return page;
}

bool isAsciiAlnum(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

bool sameNoCase(QByteArrayView a, const char* lower)
{
    const qsizetype n = qsizetype(qstrlen(lower));
    return a.size() == n && qstrnicmp(a.data(), lower, n) == 0;
}

// Where needle (lower case) is in text from from on, case aside; -1 if nowhere.
qsizetype indexOfNoCase(QByteArrayView text, const char* needle, qsizetype from)
{
    const qsizetype n = qsizetype(qstrlen(needle));
    for (qsizetype at = text.indexOf(needle[0], from); at >= 0 && at + n <= text.size();
         at = text.indexOf(needle[0], at + 1)) {
        if (qstrnicmp(text.data() + at, needle, n) == 0)
            return at;
    }
    return -1;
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
    void read(const TPage& page);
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

    void tag(QByteArrayView name, QByteArrayView attributes, bool closing);
    void openCell(QByteArrayView attributes);
    void closeCell();
    void closeRow();
    void closeTable();
    TTable* top() { return m_tables.empty() ? nullptr : m_tables.back().get(); }

    std::vector<std::unique_ptr<TTable>> m_tables;
    QList<TSheetRow> m_best;
    qsizetype m_bestRows = -1;
    bool m_found = false;
};

void TTableReader::read(const TPage& page)
{
    const QByteArrayView bytes = page.bytes;
    const qsizetype n = bytes.size();
    qsizetype i = 0;
    while (i < n) {
        const qsizetype lt = bytes.indexOf('<', i);
        const qsizetype textEnd = lt < 0 ? n : lt;
        if (TTable* table = top(); table && table->inCell && textEnd > i
                                   && table->cell.size() < kMaxGathered) {
            // Four bytes a character at most: no more is needed to fill a cell.
            const qsizetype take = std::min<qsizetype>(textEnd - i, 4 * kMaxGathered);
            appendDecoded(table->cell, page.decode(bytes.sliced(i, take)));
        }
        if (lt < 0)
            break;
        i = lt;
        const QByteArrayView rest = bytes.sliced(i);
        if (rest.startsWith("<!--")) {
            const qsizetype close = bytes.indexOf("-->", i + 4);
            i = close < 0 ? n : close + 3;
            continue;
        }
        if (rest.size() > 1 && (rest.at(1) == '!' || rest.at(1) == '?')) {
            const qsizetype close = bytes.indexOf('>', i + 2);
            i = close < 0 ? n : close + 1;
            continue;
        }
        const bool closing = rest.size() > 1 && rest.at(1) == '/';
        const qsizetype nameStart = i + (closing ? 2 : 1);
        qsizetype k = nameStart;
        while (k < n && isAsciiAlnum(bytes.at(k)))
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
        char quote = 0;
        while (end < n) {
            const char c = bytes.at(end);
            if (quote) {
                if (c == quote)
                    quote = 0;
            } else if (c == '"' || c == '\'') {
                quote = c;
            } else if (c == '>') {
                break;
            }
            ++end;
        }
        const QByteArrayView name = bytes.sliced(nameStart, k - nameStart);
        tag(name, bytes.sliced(k, end - k), closing);
        i = end + 1;
        // What scripts and styles hold is no text of the page.
        if (!closing && (sameNoCase(name, "script") || sameNoCase(name, "style"))) {
            const qsizetype close =
                indexOfNoCase(bytes, sameNoCase(name, "script") ? "</script" : "</style", i);
            i = close < 0 ? n : close;
        }
    }
    while (!m_tables.empty())
        closeTable();
}

void TTableReader::tag(QByteArrayView name, QByteArrayView attributes, bool closing)
{
    if (sameNoCase(name, "table")) {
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
    if (sameNoCase(name, "tr")) {
        closeRow();
        if (!closing) {
            table->inRow = true;
            ++table->line;
            table->column = 0;
        }
    } else if (sameNoCase(name, "td") || sameNoCase(name, "th")) {
        closeCell();
        if (!closing)
            openCell(attributes);
    } else if (table->inCell && (sameNoCase(name, "br") || sameNoCase(name, "p")
                                 || sameNoCase(name, "div") || sameNoCase(name, "li"))) {
        table->cell += QLatin1Char(' ');
    }
}

void TTableReader::openCell(QByteArrayView attributes)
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
    const qsizetype at = indexOfNoCase(attributes, "colspan", 0);
    if (at >= 0) {
        // colspan="3", colspan=3
        qsizetype i = at + 7;
        while (i < attributes.size() && i - at < 12 && (attributes.at(i) < '0' || attributes.at(i) > '9'))
            ++i;
        int span = 0;
        for (; i < attributes.size() && attributes.at(i) >= '0' && attributes.at(i) <= '9'; ++i)
            span = std::min(span * 10 + (attributes.at(i) - '0'), kMaxSheetFields);
        table->span = std::max(span, 1);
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

namespace {

TSheet readPage(const QByteArray& bytes)
{
    TTableReader reader;
    reader.read(pageOf(bytes));
    if (!reader.foundTable())
        return failed(TSheetStatus::NoTable);
    TSheet sheet;
    sheet.status = TSheetStatus::Ok;
    sheet.rows = reader.takeBest();
    return sheet;
}

} // namespace

TSheet ReadHtmlTable(const QByteArray& bytes)
{
    if (bytes.size() > kMaxStatementFileBytes)
        return failed(TSheetStatus::TooLarge);
    return readPage(bytes);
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
