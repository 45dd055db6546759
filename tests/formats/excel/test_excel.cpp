// Spreadsheet statements read into rows as a CSV's: an .xlsx written here
// part by part, an .xls made from it by LibreOffice, a web page named .xls,
// and the hostile or broken files each refused with its reason.

#include "calcreader.h"
#include "formats/excel/sheet.h"
#include "zipwriter.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

struct TWorkbookOptions {
    // Sets date1904 in workbookPr, so every date serial counts from 1904. expectedRows shifts its
    // dates to match.
    bool date1904 = false;
    // For an .xls made by LibreOffice: none of what the .xls cannot hold or
    // Calc and libfreexl leave out. No hidden sheet before the statement
    // (libfreexl reads the first sheet, shown or not), no cell past the
    // 256th column, no blank escaped as _x0020_ (Calc keeps the escape as
    // text), no formula (libfreexl reads no results of formulas).
    bool forXls = false;
};

// The parts of an .xlsx. The sheet comes before the shared strings and the
// styles it needs, as some writers put them.
QList<std::pair<QString, QByteArray>> workbookParts(const TWorkbookOptions& o)
{
    const QByteArray main = "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"";
    const QByteArray rel = "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"";
    // The hidden sheet is listed before the shown one. Its relationship rId3 gives an absolute
    // target, and its one cell, "non leggere", must never appear among the rows read.
    const QByteArray hidden = "<sheet name=\"Note\" sheetId=\"2\" state=\"hidden\" r:id=\"rId3\"/>";
    const QByteArray shown = "<sheet name=\"Movimenti\" sheetId=\"1\" r:id=\"rId1\"/>";
    const QByteArray workbook = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<workbook "
                                + main + " " + rel + ">"
                                + (o.date1904 ? "<workbookPr date1904=\"1\"/>" : "<workbookPr/>")
                                + "<sheets>" + (o.forXls ? shown : hidden + shown)
                                + "</sheets></workbook>";
    // Worksheets are reached through the r:id values in the workbook. One target is relative to
    // xl/ and one is absolute from the package root, so the reader has to resolve both forms.
    const QByteArray relations =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships "
        "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" Target=\"worksheets/sheet1.xml\"/>"
        "<Relationship Id=\"rId3\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" Target=\"/xl/worksheets/sheet2.xml\"/>"
        "<Relationship Id=\"rId4\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" Target=\"styles.xml\"/>"
        "<Relationship Id=\"rId5\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings\" Target=\"sharedStrings.xml\"/>"
        "</Relationships>";
    // Styles: 0 general, 1 built-in date 14, 2 a date of the file's own,
    // 3 an amount with a quoted currency, 4 a time of day.
    const QByteArray styles =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><styleSheet " + main + "><numFmts count=\"3\">"
        "<numFmt numFmtId=\"164\" formatCode=\"dd/mm/yyyy\"/>"
        "<numFmt numFmtId=\"165\" formatCode=\"#,##0.00\\ &quot;EUR&quot;;[Red]\\-#,##0.00\\ &quot;EUR&quot;\"/>"
        "<numFmt numFmtId=\"166\" formatCode=\"[$-410]hh:mm\"/></numFmts>"
        "<cellStyleXfs count=\"1\"><xf numFmtId=\"14\"/></cellStyleXfs>"
        "<cellXfs count=\"5\"><xf numFmtId=\"0\"/><xf numFmtId=\"14\" applyNumberFormat=\"1\"/>"
        "<xf numFmtId=\"164\"/><xf numFmtId=\"165\"/><xf numFmtId=\"166\"/></cellXfs></styleSheet>";
    // Entry 4 joins two rich runs into "Bonifico da Bianchi & C.", keeping the preserved trailing
    // space and leaving out the phonetic rPh text. Entry 5's _x0020_ escape must read as a space.
    const QByteArray strings =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><sst " + main + " count=\"6\" uniqueCount=\"6\">"
        "<si><t>Data operazione</t></si><si><t>Descrizione</t></si><si><t>Importo</t></si>"
        "<si><t>Data valuta</t></si>"
        "<si><r><rPr><b/></rPr><t xml:space=\"preserve\">Bonifico </t></r><r><t>da Bianchi &amp; C.</t></r>"
        "<rPh sb=\"0\" eb=\"1\"><t>ふりがな</t></rPh></si>"
        "<si><t>Carburanti" + QByteArray(o.forXls ? " " : "_x0020_") + "Rossi</t></si></sst>";
    // Row 2 is absent, so expected line numbers skip it. dimension A1:E8 gives five columns, so
    // every row is padded to five fields. Row 6's cells carry no r and take columns A to D in
    // order. A4 and A5 use style 1 (date 14), and A5's .5 is dropped from the date. C4 and C5 use
    // the currency format yet read as plain numbers. E5's 0.5 in the hh:mm format reads as
    // 12:00:00. C7 and D7 have no style, and cellStyleXfs holding a date does not make them dates.
    QByteArray sheet =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><worksheet " + main + " " + rel + ">"
        "<dimension ref=\"A1:E8\"/><sheetData>"
        "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>Estratto conto</t></is></c></row>"
        "<row r=\"3\"><c r=\"A3\" t=\"s\"><v>0</v></c><c r=\"B3\" t=\"s\"><v>1</v></c>"
        "<c r=\"C3\" t=\"s\"><v>2</v></c><c r=\"D3\" t=\"s\"><v>3</v></c></row>"
        "<row r=\"4\"><c r=\"A4\" s=\"1\"><v>46046</v></c><c r=\"B4\" t=\"s\"><v>4</v></c>"
        "<c r=\"C4\" s=\"3\"><v>1220</v></c><c r=\"D4\" s=\"2\"><v>46045</v></c></row>"
        "<row r=\"5\"><c r=\"A5\" s=\"1\"><v>46047.5</v></c><c r=\"B5\" t=\"s\"><v>5</v></c>"
        "<c r=\"C5\" s=\"3\"><v>-58.200000000000003</v></c><c r=\"E5\" s=\"4\"><v>0.5</v></c></row>"
        "<row r=\"6\"><c s=\"2\"><v>46047</v></c><c t=\"inlineStr\"><is><r><t>Giro</t></r><r><t>conto</t></r></is></c>"
        + (o.forXls ? "<c><v>1234.5</v></c><c t=\"inlineStr\"><is><t>calcolato</t></is></c>"
                    : "<c><f>1000+234.5</f><v>1234.5</v></c>"
                      "<c t=\"str\"><f>\"calcolato\"</f><v>calcolato</v></c>")
        + "</row>"
        "<row r=\"7\"><c r=\"A7\" s=\"2\"><v>46047</v></c><c r=\"B7\" t=\"inlineStr\"><is><t>Interessi</t></is></c>"
        "<c r=\"C7\"><v>12.345</v></c><c r=\"D7\"><v>1.5E-3</v></c></row>";
    // IX is column 9×26+24 = 258, past 256. The row comes back flagged too wide, with its five
    // fields empty.
    if (!o.forXls)
        sheet += "<row r=\"8\"><c r=\"IX8\" t=\"inlineStr\"><is><t>oltre</t></is></c></row>";
    sheet += "</sheetData></worksheet>";
    const QByteArray note = "<?xml version=\"1.0\"?><worksheet " + main + "><sheetData><row r=\"1\">"
                            "<c r=\"A1\" t=\"inlineStr\"><is><t>non leggere</t></is></c></row>"
                            "</sheetData></worksheet>";
    const QByteArray types =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Types "
        "xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
        "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
        "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
        "<Override PartName=\"/xl/workbook.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
        "<Override PartName=\"/xl/worksheets/sheet1.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>"
        "<Override PartName=\"/xl/worksheets/sheet2.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>"
        "<Override PartName=\"/xl/styles.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>"
        "<Override PartName=\"/xl/sharedStrings.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml\"/>"
        "</Types>";
    const QByteArray rootRelations =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships "
        "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" Target=\"xl/workbook.xml\"/>"
        "</Relationships>";
    // sheet1.xml sits at index 4, which refused_data fetches with at(4); reordering this list
    // changes those rows.
    QList<std::pair<QString, QByteArray>> parts{
        {"[Content_Types].xml", types},  {"_rels/.rels", rootRelations},
        {"xl/workbook.xml", workbook},   {"xl/_rels/workbook.xml.rels", relations},
        {"xl/worksheets/sheet1.xml", sheet}, {"xl/sharedStrings.xml", strings},
        {"xl/styles.xml", styles}};
    if (!o.forXls)
        parts.append({"xl/worksheets/sheet2.xml", note});
    return parts;
}

// The rows as "line: cell|cell|...", with "(oltre)" for a row too wide.
QStringList shown(const TSheet& sheet)
{
    QStringList out;
    // Fields are joined as they are, so trailing empty cells show as trailing bars: five columns
    // give four bars.
    for (const TSheetRow& row : sheet.rows)
        out << QString::number(row.line) + ": " + row.fields.join('|')
                   + (row.tooWide ? " (oltre)" : "");
    return out;
}

// The statement's rows, its dates counted from 1900 or 1904.
QStringList expectedRows(bool date1904, bool forXls)
{
    // Each date is one serial. The 1904 base moves it four years and a day later, as 23/01/2026
    // becomes 24/01/2030.
    const QString d23 = date1904 ? "24/01/2030" : "23/01/2026";
    const QString d24 = date1904 ? "25/01/2030" : "24/01/2026";
    const QString d25 = date1904 ? "26/01/2030" : "25/01/2026";
    // Row 5 has no D cell, so its fourth field is empty. Rows 6 and 7 show a formula's cached
    // value and the decimal text rules (12.345 to 12.3450, 1.5E-3 to 0.0015).
    QStringList rows{"1: Estratto conto||||",
                     "3: Data operazione|Descrizione|Importo|Data valuta|",
                     "4: " + d24 + "|Bonifico da Bianchi & C.|1220|" + d23 + "|",
                     "5: " + d25 + "|Carburanti Rossi|-58.2||12:00:00",
                     "6: " + d25 + "|Giroconto|1234.5|calcolato|",
                     "7: " + d25 + "|Interessi|12.3450|0.0015|"};
    if (!forXls)
        rows << "8: |||| (oltre)";
    return rows;
}

QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    // A failed open or a short write aborts the run, so no row reads a partial file.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

// A statement page as a bank's "Esporta in Excel" gives it, in
// Windows-1252: a layout table first, then the statement.
const QByteArray kPage =
    "<!DOCTYPE html>\r\n<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; "
    "charset=windows-1252\"><script>document.write('<table><tr><td>1</td></tr><tr><td>2</td>"
    "</tr><tr><td>3</td></tr><tr><td>4</td></tr><tr><td>5</td></tr></table>');</script>"
    "<style>td { color: red }</style></head><body>"
    "<table><tr><td><img src=\"http://banca.example/logo.png\"> Banca</td></tr></table>"
    "<!-- <table><tr><td>a</td></tr><tr><td>b</td></tr><tr><td>c</td></tr><tr><td>d</td></tr>"
    "<tr><td>e</td></tr></table> -->"
    "<TABLE border=1><TR><TH>Data</TH><TH>Descrizione</TH><TH>Importo</TH><TH>Note</TH></TR>\r\n"
    "<tr><td>24/01/2026</td><td>Caff\xE8 &amp; bar<br>Imola</td><td>-3,50&nbsp;&euro;</td><td></td></tr>\r\n"
    "<tr><td>25/01/2026</td><td colspan=\"2\">Riga di riepilogo</td><td>&#8364; &#x41;</td></tr>\r\n"
    "<tr><td>26/01/2026</td><td>Bonifico <b>Bianchi</b>\r\n   Srl</td><td>1.220,00</td>"
    "<td><table><tr><td>dentro</td></tr></table></td></tr>\r\n"
    "<tr><td></td><td> </td></tr>\r\n"
    "<tr><td>27/01/2026</td><td>a < b &unknown; &amp</td><td>5</td>\r\n"
    "</TABLE></body></html>";

} // namespace

class TestExcel : public QObject {
    Q_OBJECT

private slots:
    void xlsx_data();
    void xlsx();
    void xls();
    void htmlPage_data();
    void htmlPage();
    void noTable();
    void refused_data();
    void refused();
    void tooLarge();
};

void TestExcel::xlsx_data()
{
    QTest::addColumn<bool>("date1904");
    QTest::addColumn<bool>("fromFile");
    // The two rows cover both date bases and both entry points: the byte reader with 1900 dates,
    // the path reader with 1904.
    QTest::newRow("dates from 1900, bytes") << false << false;
    QTest::newRow("dates from 1904, file") << true << true;
}

void TestExcel::xlsx()
{
    QFETCH(bool, date1904);
    QFETCH(bool, fromFile);
    QTemporaryDir dir;
    const QString path = dir.filePath("estratto.xlsx");
    TWorkbookOptions options;
    options.date1904 = date1904;
    QVERIFY(WriteZip(path, workbookParts(options)));
    // The byte reader and the path reader must give the same rows for the same file.
    const TSheet sheet = fromFile ? ReadXlsxFile(path) : ReadXlsx(fileBytes(path));
    QCOMPARE(sheet.status, TSheetStatus::Ok);
    QCOMPARE(shown(sheet), expectedRows(date1904, false));
}

void TestExcel::xls()
{
    // The test is skipped, not failed, where no converter program is found.
    if (CalcProgram().isEmpty())
        QSKIP(kCalcMissing);
    QTemporaryDir dir;
    const QString xlsx = dir.filePath("estratto.xlsx");
    TWorkbookOptions options;
    options.forXls = true;
    QVERIFY(WriteZip(xlsx, workbookParts(options)));
    QString error;
    const QString xls = ConvertWithCalc(xlsx, "xls", dir.filePath("out"), error);
    // An empty path means the conversion failed, and the error text is shown in the failure
    // message.
    QVERIFY2(!xls.isEmpty(), qPrintable(error));
    // The leading bytes are compared with a fixed four-byte prefix, so a conversion that wrote
    // something else fails here rather than in the readers.
    QVERIFY(fileBytes(xls).startsWith("\xD0\xCF\x11\xE0"));

    // The converted file has 1900 dates and no row 8. The path reader and the byte reader must
    // both give these rows.
    const QStringList expected = expectedRows(false, true);
    QCOMPARE(shown(ReadXlsFile(xls)), expected);
    QCOMPARE(shown(ReadXls(fileBytes(xls))), expected);
}

void TestExcel::htmlPage_data()
{
    QTest::addColumn<QByteArray>("page");
    const QString text = QString::fromLatin1(kPage);  // its bytes are Windows-1252 as Latin-1
    QByteArray utf8 = text.toUtf8();
    // The charset is removed from the meta tag, so nothing in the page names UTF-8; the reader
    // must tell it from the bytes.
    utf8.replace("; charset=windows-1252", "");
    QByteArray latin9 = kPage;
    // In ISO-8859-15 the euro is byte 0xA4, so the &euro; entity is swapped for that raw byte,
    // which must still read as €.
    latin9.replace("charset=windows-1252", "charset=ISO-8859-15").replace("&euro;", "\xA4");
    QByteArray utf16 = "\xFF\xFE";
    const QString unnamed = QString(text).remove("; charset=windows-1252");
    // FF FE is the mark of little-endian UTF-16. With the charset gone from the text, the mark
    // alone names the encoding.
    utf16.append(reinterpret_cast<const char*>(unnamed.utf16()), unnamed.size() * 2);
    QTest::newRow("Windows-1252, named") << kPage;
    QTest::newRow("UTF-8, unnamed") << utf8;
    QTest::newRow("ISO-8859-15, the euro its own byte") << latin9;
    QTest::newRow("UTF-16 with its mark") << utf16;
}

void TestExcel::htmlPage()
{
    QFETCH(QByteArray, page);
    QTemporaryDir dir;
    // The page is saved with an .xls name, which must not stop it being read as HTML.
    const TSheet sheet = ReadHtmlTableFile(writeFile(dir, "Movimenti.xls", page));
    QCOMPARE(sheet.status, TSheetStatus::Ok);
    const QStringList expected{
        "1: Data|Descrizione|Importo|Note",
        "2: 24/01/2026|Caff\u00E8 & bar Imola|-3,50 \u20AC|",
        "3: 25/01/2026|Riga di riepilogo||\u20AC A",
        "4: 26/01/2026|Bonifico Bianchi Srl|1.220,00|",
        "6: 27/01/2026|a < b &unknown; &amp|5|"};
    QCOMPARE(shown(sheet), expected);
}

void TestExcel::noTable()
{
    // A page with no table gives NoTable rather than Ok with no rows.
    QCOMPARE(ReadHtmlTable("<html><body><p>Nessun movimento</p></body></html>").status,
             TSheetStatus::NoTable);
}

void TestExcel::refused_data()
{
    QTest::addColumn<QString>("replacedPart");
    QTest::addColumn<QByteArray>("bytes");  // the part's new bytes; none drops it
    QTest::addColumn<TSheetStatus>("status");
    QTest::addColumn<QString>("detail");
    // An internal DTD entity is refused even when small and harmless, and the refusal has no
    // detail.
    QTest::newRow("entity in the shared strings")
        << "xl/sharedStrings.xml"
        << QByteArray("<?xml version=\"1.0\"?><!DOCTYPE sst [<!ENTITY e \"eeeeeeeeee\">]>"
                      "<sst><si><t>&e;</t></si></sst>")
        << TSheetStatus::Refused << "";
    QByteArray cut = workbookParts({}).at(4).second;
    cut.truncate(cut.indexOf("<row r=\"6\">") + 20);
    QTest::newRow("sheet cut short") << "xl/worksheets/sheet1.xml" << cut << TSheetStatus::Unreadable
                                     << "xl/worksheets/sheet1.xml, riga 1";
    // An empty value drops the part altogether. The detail then names only the missing part, with
    // no line.
    QTest::newRow("sheet missing") << "xl/worksheets/sheet1.xml" << QByteArray()
                                   << TSheetStatus::Unreadable << "xl/worksheets/sheet1.xml";
    QByteArray bomb = workbookParts({}).at(4).second;
    // 30 << 20 inserts 30 MiB of spaces, which deflate to very little. The result is TooLarge with
    // no detail.
    bomb.insert(bomb.indexOf("<sheetData>"), QByteArray(30 << 20, ' '));
    QTest::newRow("sheet packed a thousand to one") << "xl/worksheets/sheet1.xml" << bomb
                                                    << TSheetStatus::TooLarge << "";
}

void TestExcel::refused()
{
    QFETCH(QString, replacedPart);
    QFETCH(QByteArray, bytes);
    QFETCH(TSheetStatus, status);
    QFETCH(QString, detail);
    QList<std::pair<QString, QByteArray>> parts;
    for (auto& part : workbookParts({})) {
        // The replacement keeps the part's place in the order, so only its content differs from a
        // good workbook.
        if (part.first != replacedPart)
            parts.append(part);
        else if (!bytes.isEmpty())
            parts.append({part.first, bytes});
    }
    QTemporaryDir dir;
    const QString path = dir.filePath("estratto.xlsx");
    QVERIFY(WriteZip(path, parts));
    const TSheet sheet = ReadXlsxFile(path);
    QCOMPARE(sheet.status, status);
    QCOMPARE(sheet.detail, detail);
    // Every refusal leaves no rows behind and has a status text to show the user.
    QVERIFY(sheet.rows.isEmpty());
    QVERIFY(!SheetStatusText(sheet.status).isEmpty());
}

void TestExcel::tooLarge()
{
    // Past 128 MB (a sparse file: nothing is written), whatever the reader.
    QTemporaryDir dir;
    QFile file(dir.filePath("enorme.xls"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // (128 << 20) + 1 is one byte past 128 MiB. All three readers answer TooLarge rather than
    // Unreadable, so the size is checked before the content.
    QVERIFY(file.resize((qint64(128) << 20) + 1));
    file.close();
    QCOMPARE(ReadXlsxFile(file.fileName()).status, TSheetStatus::TooLarge);
    QCOMPARE(ReadXlsFile(file.fileName()).status, TSheetStatus::TooLarge);
    QCOMPARE(ReadHtmlTableFile(file.fileName()).status, TSheetStatus::TooLarge);
}

QTEST_GUILESS_MAIN(TestExcel)
#include "test_excel.moc"
