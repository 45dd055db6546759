// Statement files told apart by their first bytes, whatever their names.

#include "formats/statementkind/statementkind.h"
#include "zipwriter.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// A zip of the named entries, as a file named name in dir.
QString zipFile(const QTemporaryDir& dir, const QString& name, const QStringList& entries)
{
    // Checks that StatementKindOfFile and StatementKindOf return the same kind for the same
    // content, judged by the bytes rather than the file name. Plain rows write their bytes into a
    // file named estratto.csv. Zip rows build a real archive with WriteZip under a misleading
    // extension and read its bytes back, so both functions see identical input. camt wraps a camt
    // message in leading noise. The rows cover OFX, camt, spreadsheets, HTML, CSV and files that
    // match nothing.
    QList<std::pair<QString, QByteArray>> contents;
    for (const QString& entry : entries)
        contents.append({entry, "<?xml version=\"1.0\"?><x/>"});
    const QString path = dir.filePath(name);
    // qFatal ends the whole test run, since the row cannot go on without the archive.
    if (!WriteZip(path, contents))
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

QByteArray camt(const char* message, const char* root)
{
    // Before the root come a leading mark, a blank line, indentation, the XML declaration and a
    // comment. Detection has to get past all of them and read the message name inside the
    // namespace.
    return QByteArray("\xEF\xBB\xBF\r\n  <?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<!-- esportato dalla banca -->\n<Document xmlns=\"urn:iso:std:iso:20022:tech:xsd:")
           + message + "\">\n  <" + root + "><GrpHdr><MsgId>1</MsgId></GrpHdr></" + root
           + "></Document>";
}

} // namespace

class TestStatementKind : public QObject {
    Q_OBJECT

private slots:
    void kind_data();
    void kind();
};

void TestStatementKind::kind_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("zipName");  // a zip written as this file instead
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<TStatementKind>("kind");
    const QStringList none;
    QTest::newRow("OFX 1") << QByteArray("OFXHEADER:100\r\nDATA:OFXSGML\r\n\r\n<OFX><SIGNONMSGSRSV1>")
                           << QString() << none << TStatementKind::Ofx;
    QTest::newRow("OFX 2, in XML") << QByteArray("<?xml version=\"1.0\"?>\n<?OFX OFXHEADER=\"200\" "
                                                 "VERSION=\"211\"?>\n<OFX><SIGNONMSGSRSV1>")
                                   << QString() << none << TStatementKind::Ofx;
    QTest::newRow("camt.053") << camt("camt.053.001.02", "BkToCstmrStmt") << QString() << none
                              << TStatementKind::Camt;
    QTest::newRow("camt.054") << camt("camt.054.001.08", "BkToCstmrDbtCdtNtfctn") << QString()
                              << none << TStatementKind::Camt;
    // A camt.052 report has the same wrapper but is expected as Unknown, so among these only 053
    // and 054 count as Camt.
    QTest::newRow("camt.052 is none") << camt("camt.052.001.02", "BkToCstmrAcctRpt") << QString()
                                      << none << TStatementKind::Unknown;
    QTest::newRow("other XML") << QByteArray("<?xml version=\"1.0\"?><FatturaElettronica/>")
                               << QString() << none << TStatementKind::Unknown;
    QTest::newRow("xlsx named .zip") << QByteArray() << "estratto.zip"
                                     << QStringList{"[Content_Types].xml", "_rels/.rels",
                                                    "xl/workbook.xml", "xl/worksheets/sheet1.xml"}
                                     << TStatementKind::Xlsx;
    // The entries are plain XML files with no workbook parts, so the .xlsx name is expected to be
    // ignored in favour of CamtZip.
    QTest::newRow("zip of statements named .xlsx")
        << QByteArray() << "estratto.xlsx" << QStringList{"2026-01-27.xml", "2026-01-28.xml"}
        << TStatementKind::CamtZip;
    QTest::newRow("OLE2") << QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1\0\0\0\0", 12) << QString()
                          << none << TStatementKind::Xls;
    QTest::newRow("web page") << QByteArray("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01//EN\">"
                                            "<html><body><table>")
                              << QString() << none << TStatementKind::Html;
    QTest::newRow("bare table after a mark and blanks")
        << QByteArray("\xEF\xBB\xBF \r\n\t<TABLE border=1><tr><td>Data</td></tr>") << QString()
        << none << TStatementKind::Html;
    QTest::newRow("XHTML") << QByteArray("<?xml version=\"1.0\"?>\n<html xmlns=\"http://www.w3.org/1999/xhtml\">")
                           << QString() << none << TStatementKind::Html;
    QTest::newRow("CSV under a title") << QByteArray("Estratto conto al 31/01/2026\r\n\r\n"
                                                     "Data;Descrizione;Importo\r\n24/01/2026;Caff\xE8;-3,50\r\n")
                                       << QString() << none << TStatementKind::Csv;
    QTest::newRow("tab separated") << QByteArray("Date\tAmount\n2026-01-24\t-3.50\n") << QString()
                                   << none << TStatementKind::Csv;
    QTest::newRow("text without separators") << QByteArray("Gentile cliente\nle scriviamo\n")
                                             << QString() << none << TStatementKind::Unknown;
    // The bytes contain both a comma and a semicolon, yet the result is expected to be Unknown
    // rather than Csv.
    QTest::newRow("PDF") << QByteArray("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n1 0 obj\n<<\x01\x02>>,;")
                         << QString() << none << TStatementKind::Unknown;
    QTest::newRow("empty") << QByteArray() << QString() << none << TStatementKind::Unknown;
}

void TestStatementKind::kind()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, zipName);
    QFETCH(QStringList, entries);
    QFETCH(TStatementKind, kind);
    QTemporaryDir dir;
    // Every non-zip row keeps the .csv name, so a guess from the extension alone would say CSV for
    // all of them.
    QString path = dir.filePath("estratto.csv");
    if (zipName.isEmpty()) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    } else {
        path = zipFile(dir, zipName, entries);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Reading the archive back hands StatementKindOf exactly the bytes the file holds.
        bytes = file.readAll();
    }
    QCOMPARE(StatementKindOfFile(path), kind);
    QCOMPARE(StatementKindOf(bytes), kind);
}

QTEST_GUILESS_MAIN(TestStatementKind)
#include "test_statementkind.moc"
