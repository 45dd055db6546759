#include "formats/statementkind/statementkind.h"

#include "formats/common/boundedzip.h"
#include "formats/common/xmlfeed.h"

#include <QBuffer>
#include <QFile>
#include <QXmlStreamReader>

const QString kUnknownFormatText = QStringLiteral("Formato del file non riconosciuto");

namespace {

// Bytes looked at: enough for any header, comment or title lines above
// what tells the kind.
constexpr qint64 kHead = 64 * 1024;
// Lines of a text looked at for a separator.
constexpr int kCsvLines = 20;

bool startsWithNoCase(QByteArrayView text, QByteArrayView prefix)
{
    return text.size() >= prefix.size()
           && qstrnicmp(text.data(), prefix.data(), prefix.size()) == 0;
}

// The text after a UTF-8 mark and leading blanks.
QByteArrayView afterBlanks(QByteArrayView head)
{
    if (head.startsWith("\xEF\xBB\xBF"))
        head = head.sliced(3);
    qsizetype i = 0;
    while (i < head.size() && uchar(head.at(i)) <= 0x20)
        ++i;
    return head.sliced(i);
}

// A workbook, or else what the camt reader takes: zips of statements.
TStatementKind zipKind(QIODevice& device)
{
    TBoundedZip zip(device);
    if (!zip.open())
        return TStatementKind::CamtZip;  // its reader says what is wrong
    bool types = false;
    bool workbook = false;
    while (zip.next()) {
        types = types || zip.name().compare(QLatin1String("[Content_Types].xml"), Qt::CaseInsensitive) == 0;
        workbook = workbook || zip.name().compare(QLatin1String("xl/workbook.xml"), Qt::CaseInsensitive) == 0;
        if (types && workbook)
            return TStatementKind::Xlsx;
    }
    return TStatementKind::CamtZip;
}

// An XML's root and its first child: a camt document is a Document holding
// a statement or a notification; an XHTML page is a web page.
TStatementKind xmlKind(QByteArrayView head)
{
    TXmlGuard guard;
    if (guard.scan(head) != TXmlRefusal::None)
        return TStatementKind::Unknown;
    QXmlStreamReader reader;
    reader.addData(head.toByteArray());
    bool rooted = false;
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QStringView name = reader.name();
        if (!rooted) {
            if (name.compare(QLatin1String("html"), Qt::CaseInsensitive) == 0)
                return TStatementKind::Html;
            if (name != QLatin1String("Document"))
                return TStatementKind::Unknown;
            rooted = true;
            continue;
        }
        return name == QLatin1String("BkToCstmrStmt") || name == QLatin1String("BkToCstmrDbtCdtNtfctn")
                   ? TStatementKind::Camt
                   : TStatementKind::Unknown;
    }
    return TStatementKind::Unknown;
}

// Text (no control characters but blanks, line ends and the old end of
// file mark) with a separator on one of its first lines.
bool looksLikeCsv(QByteArrayView head)
{
    bool separator = false;
    int lines = 0;
    for (const char c : head) {
        const uchar u = uchar(c);
        if (u < 0x20 && u != '\t' && u != '\n' && u != '\r' && u != '\f' && u != 0x1A)
            return false;
        if (u == '\n')
            ++lines;
        if (lines < kCsvLines && (c == ';' || c == ',' || c == '\t'))
            separator = true;
    }
    return separator;
}

TStatementKind kindOf(QIODevice& device)
{
    const QByteArray head = device.peek(kHead);
    if (head.isEmpty())
        return TStatementKind::Unknown;
    if (LooksLikeZip(head))
        return zipKind(device);
    if (head.startsWith("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"))
        return TStatementKind::Xls;
    const QByteArray upper = head.left(4096).toUpper();
    if (upper.contains("OFXHEADER") || upper.contains("<OFX>"))
        return TStatementKind::Ofx;
    const QByteArrayView text = afterBlanks(head);
    if (startsWithNoCase(text, "<!doctype html") || startsWithNoCase(text, "<html")
        || startsWithNoCase(text, "<table"))
        return TStatementKind::Html;
    if (text.startsWith('<')) {
        const TStatementKind kind = xmlKind(text);
        if (kind != TStatementKind::Unknown)
            return kind;
    }
    return looksLikeCsv(head) ? TStatementKind::Csv : TStatementKind::Unknown;
}

} // namespace

TStatementKind StatementKindOf(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return kindOf(buffer);
}

TStatementKind StatementKindOfFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return TStatementKind::Unknown;
    return kindOf(file);
}
