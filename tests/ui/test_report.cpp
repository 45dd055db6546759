/*
 * Checks how reports are laid out and printed. PaginateList splits list lines into pages,
 * PrintedLines wraps fields that overflow their columns, and list and card reports are rendered to
 * PDF and read back with ReadPdf to compare page count, size and text. The print path runs through
 * a TScriptedServices built on the stack, whose recorded dialogs, boxes, job names and files are
 * asserted afterwards. Data-driven slots pair a _data function with a body that fetches its
 * columns. Every PDF goes into m_dir, which all slots share.
 */
#include "ui/report.h"
#include "pdftext.h"
#include "scriptedservices.h"

#include <QDir>
#include <QFileInfo>
#include <QPageSize>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

// Registering these as metatypes lets them be QTest data columns, which QFETCH needs in
// printedLines and tallLinesStayWhole.
Q_DECLARE_METATYPE(TLineOverflow)
Q_DECLARE_METATYPE(std::vector<int>)

class TestReport : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void pagination_data();
    void pagination();
    void tallLinesStayWhole_data();
    void tallLinesStayWhole();
    void printedLines_data();
    void printedLines();
    void listPrintsEveryLineInOrderWithOneFooter();
    void emptyListPrintsTitleAndFooter();
    void cardPrintsRowsOnPortraitPage();
    void longValuesWrapOrAreCut();
    void cancelledDialogPrintsNothing();
    void printPath_data();
    void printPath();
    void printLines();
    void proposedPdfName_data();
    void proposedPdfName();

private:
    // Holds every PDF the rendering tests write. It is removed when the test object is destroyed
    // unless initTestCase has turned auto-removal off.
    QTemporaryDir m_dir;
};

void TestReport::initTestCase()
{
    // CONTAVIA_KEEP_PDF=1 keeps the printed pages to look at.
    if (qEnvironmentVariableIsSet("CONTAVIA_KEEP_PDF")) {
        // Turning off auto-removal here, before any test runs, keeps the files after the temporary
        // directory object is destroyed.
        m_dir.setAutoRemove(false);
        qInfo("printed pages in %s", qPrintable(m_dir.path()));
    }
}

void TestReport::pagination_data()
{
    QTest::addColumn<int>("lines");
    // Zero lines must still give a page, and that page carries both the title and the only footer.
    // The largest row spans many pages.
    QTest::newRow("none") << 0;
    QTest::newRow("one") << 1;
    QTest::newRow("hundred") << 100;
    QTest::newRow("thousands") << 4321;
}

// Every line is on exactly one page, in order; the title is on the first page
// and the footer once, after the last line, on a page with room for it.
void TestReport::pagination()
{
    QFETCH(int, lines);
    const TListMetrics m = DefaultListMetrics();
    const QList<TListPage> pages = PaginateList(lines, m);
    QVERIFY(!pages.isEmpty());
    QVERIFY(pages.first().title);
    int next = 0;
    int footers = 0;
    for (int i = 0; i < pages.size(); ++i) {
        const TListPage& page = pages.at(i);
        QCOMPARE(page.title, i == 0);
        // Pages must be contiguous: each starts where the previous one's lines ended, so no line
        // is skipped or repeated.
        QCOMPARE(page.firstLine, next);
        next += page.lineCount;
        // Room used is counted in the metrics' units: lines times lineHeight, plus one band
        // (height and gap) for the title and one for the footer.
        double used = page.lineCount * m.lineHeight;
        if (page.title)
            used += m.bandHeight + m.bandGap;
        if (page.footer) {
            ++footers;
            // The footer may appear only on the last page.
            QCOMPARE(i, pages.size() - 1);
            used += m.bandHeight + m.bandGap;
        }
        // The 1e-6 tolerance absorbs floating-point rounding when the sum lands exactly on the
        // page height.
        QVERIFY2(used <= m.pageHeight + 1e-6, qPrintable(QStringLiteral("page %1 overflows").arg(i)));
        // Any page followed by a page without the footer must be full, so one more line would
        // overflow it. Only the page just before the footer's page is exempt.
        if (i + 1 < pages.size() && !pages.at(i + 1).footer)
            QVERIFY2(used + m.lineHeight > m.pageHeight, "a page that is not full before the end");
    }
    // Together these prove that every line was placed once and exactly one footer printed.
    QCOMPARE(next, lines);
    QCOMPARE(footers, 1);
}

void TestReport::tallLinesStayWhole_data()
{
    // heights: the printed lines of each body line.
    const int first = PaginateList(1000, DefaultListMetrics()).first().lineCount;
    const int page = PaginateList(1000, DefaultListMetrics()).at(1).lineCount;
    QTest::addColumn<std::vector<int>>("heights");
    // Single lines nearly fill the first page, so the body line of 3 does not fit in the room left
    // and must move whole to the next page.
    std::vector<int> almostFull(size_t(first - 1), 1);
    almostFull.push_back(3);
    almostFull.push_back(1);
    QTest::newRow("three lines where two are left") << almostFull;
    std::vector<int> exact(size_t(first - 3), 1);
    exact.push_back(3);
    QTest::newRow("three lines where three are left") << exact;
    // page + 5 is taller than any page, so this is the one body line that may be split.
    QTest::newRow("taller than a page") << std::vector<int>{1, page + 5, 2};
    // Every body line is 7 tall, so pages end early. With 40 lines to a page, 5 body lines (35)
    // fit and 5 lines stay empty.
    QTest::newRow("many of seven") << std::vector<int>(100, 7);
}

// A body line printed over several lines (a field wrapped in its column)
// is never split over two pages, unless no page could hold it; every page
// is filled as far as the next body line allows.
void TestReport::tallLinesStayWhole()
{
    QFETCH(std::vector<int>, heights);
    const TListMetrics m = DefaultListMetrics();
    // perPage is the most printed lines a page without a title band holds. Only a body line taller
    // than this may be split.
    const int perPage = int(std::floor(m.pageHeight / m.lineHeight));
    const QList<TListPage> pages = PaginateList(heights, m);
    int total = 0;
    for (const int h : heights)
        total += h;
    // Where each body line's printed lines begin.
    std::vector<int> starts;
    int at = 0;
    for (const int h : heights) {
        starts.push_back(at);
        at += h;
    }
    int next = 0;
    for (int i = 0; i < pages.size(); ++i) {
        const TListPage& page = pages.at(i);
        QCOMPARE(page.firstLine, next);
        next += page.lineCount;
        QVERIFY(page.lineCount * m.lineHeight + (page.title ? m.bandHeight + m.bandGap : 0) <=
                m.pageHeight + 1e-6);
        for (size_t b = 0; b < heights.size(); ++b) {
            const int begin = starts[b];
            const int end = begin + heights[b];
            // A body line is split when it starts before this page's end and ends after it. For
            // example, on a page with firstLine 0 and lineCount 30, a line starting at 28 with
            // height 3 ends at 31, which is past 30.
            const bool split = begin < page.firstLine + page.lineCount &&
                               end > page.firstLine + page.lineCount;
            QVERIFY2(!split || heights[b] > perPage,
                     qPrintable(QStringLiteral("body line %1 split after page %2").arg(b).arg(i)));
        }
        // The room left on a page that is not the last is too little for
        // the body line that begins the next page.
        if (i + 1 < pages.size() && !pages.at(i + 1).footer) {
            // left is how many printed lines the page could still take: the floor of the height
            // left after any title band, divided by lineHeight, minus the lines already placed.
            const double band = page.title ? m.bandHeight + m.bandGap : 0;
            const int left = int(std::floor((m.pageHeight - band) / m.lineHeight)) - page.lineCount;
            const int end = page.firstLine + page.lineCount;
            const auto b = std::find(starts.begin(), starts.end(), end);
            // If the next page's first line is not the start of a body line, as when a tall line
            // is split, a single free line already counts as room.
            const int needed = b == starts.end() ? 1 : heights[size_t(b - starts.begin())];
            QVERIFY2(left < needed, qPrintable(QStringLiteral("page %1 left room").arg(i)));
        }
    }
    QCOMPARE(next, total);
    // Here the footer is only required on the last page. Its band is not part of the overflow
    // check above.
    QVERIFY(pages.last().footer);
}

void TestReport::printedLines_data()
{
    // A register line: the kind, a causale of 40 characters, the date. "|"
    // in printed separates the printed lines.
    const QString line = QStringLiteral("ENTRATA  %1  Data: 10/01/2024");
    QTest::addColumn<QString>("line");
    // Judging by the rows, each entry holds the field's start column, its width and the full text
    // that did not fit. In the first row the causale starts at column 9 and is 40 wide.
    QTest::addColumn<QList<TLineOverflow>>("overflow");
    QTest::addColumn<QString>("printed");
    const QString causale = QStringLiteral("Fornitura materiale edile per allestimento impianto "
                                           "cantiere Via Padova");
    QTest::newRow("nothing cut") << line.arg(QStringLiteral("Affitto").leftJustified(40))
                                 << QList<TLineOverflow>{}
                                 << line.arg(QStringLiteral("Affitto").leftJustified(40));
    // The causale breaks at blanks within its 40 columns. Continuation lines hold only the field's
    // remainder, indented 9 blanks to its column, with no padding after it.
    QTest::newRow("wrapped where blanks allow")
        << line.arg(causale.left(40)) << QList<TLineOverflow>{{9, 40, causale}}
        << line.arg(QStringLiteral("Fornitura materiale edile per").leftJustified(40)) + "|" +
               QString(9, u' ') + "allestimento impianto cantiere Via|" + QString(9, u' ') + "Padova";
    // A word longer than the field's width of 10 is cut at 10 characters: "Abcdefghij" fills the
    // field and "klmn op" goes on the next line.
    QTest::newRow("a word longer than its room")
        << "Da: Abcdefghij  A: x" << QList<TLineOverflow>{{4, 10, QStringLiteral("Abcdefghijklmn op")}}
        << "Da: Abcdefghij  A: x|    klmn op";
    // Two fields wrap side by side. The first line is rewritten with the words that fit in each
    // field, padded to width. Continuation lines place each remainder at its own column (4 and
    // 19), for as many lines as the longer field needs.
    QTest::newRow("two fields, each in its column")
        << "Da: Mario Ross  A: Studio Bia  Importo: +1,00"
        << QList<TLineOverflow>{{4, 10, QStringLiteral("Mario Rossi")},
                                {19, 10, QStringLiteral("Studio Bianchi Associati Srl")}}
        << "Da: Mario       A: Studio      Importo: +1,00|    Rossi          Bianchi|"
           "                   Associati|                   Srl";
}

void TestReport::printedLines()
{
    QFETCH(QString, line);
    QFETCH(QList<TLineOverflow>, overflow);
    QFETCH(QString, printed);
    // Joining with "|" makes one string comparison check both the number of printed lines and
    // their content.
    QCOMPARE(PrintedLines(line, overflow).join(QLatin1Char('|')), printed);
}

void TestReport::listPrintsEveryLineInOrderWithOneFooter()
{
    QStringList lines;
    for (int i = 1; i <= 100; ++i)
        lines << QStringLiteral("Riga %1 àèìòù € 'Società'").arg(i, 3, 10, QLatin1Char('0'));
    const QString path = m_dir.filePath(QStringLiteral("list.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    // The checks below expect landscape pages about 841.9 points wide, which is the long side of
    // A4.
    SetReportPage(printer, QPageLayout::Landscape);
    QVERIFY(RenderListReport(printer, TListReport::fromLines(QStringLiteral("Riepilogo movimenti in archivio"),
                                                             lines, ListReportFooter(QDate(2026, 12, 14)))));

    const QList<TPdfPage> pages = ReadPdf(path);
    // 100 lines do not fit on one landscape page, so at least two pages must come out.
    QVERIFY(pages.size() >= 2);
    QString all;
    for (const TPdfPage& page : pages) {
        QVERIFY2(page.size.width() > page.size.height(), "list pages are landscape");
        QVERIFY(qAbs(page.size.width() - 841.9) < 2);
        all += page.text + QLatin1Char('\n');
    }
    // Counting the title over all pages proves it is not repeated on later pages.
    QCOMPARE(all.count(QStringLiteral("Riepilogo movimenti in archivio")), 1);
    QVERIFY(pages.first().text.contains(QStringLiteral("Riepilogo movimenti in archivio")));
    QCOMPARE(all.count(QStringLiteral("Stampa eseguita in data 14/12/2026")), 1);
    QVERIFY(pages.last().text.contains(QStringLiteral("Stampa eseguita in data 14/12/2026")));
    // Each line must be found after the previous one, which checks order across page breaks as
    // well as presence.
    int from = 0;
    for (const QString& line : lines) {
        const int at = all.indexOf(line, from);
        QVERIFY2(at >= 0, qPrintable(line));
        from = at + line.size();
    }
    QVERIFY2(all.indexOf(QStringLiteral("Stampa eseguita"), from) > 0, "the footer follows the last line");
}

void TestReport::emptyListPrintsTitleAndFooter()
{
    const QString path = m_dir.filePath(QStringLiteral("empty.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    SetReportPage(printer, QPageLayout::Landscape);
    // The title passed here is empty, yet the page must contain "Riepilogo", so an empty title is
    // printed as a default text containing it.
    QVERIFY(RenderListReport(printer, TListReport::fromLines(QString(), {}, ListReportFooter(QDate(2024, 3, 5)))));
    const QList<TPdfPage> pages = ReadPdf(path);
    QCOMPARE(pages.size(), 1);
    QVERIFY(pages.first().text.contains(QStringLiteral("Riepilogo")));
    QVERIFY(pages.first().text.contains(QStringLiteral("Stampa eseguita in data 05/03/2024")));
}

void TestReport::cardPrintsRowsOnPortraitPage()
{
    TScriptedServices services;
    // printAnswer true accepts the print dialog; printHandler then decides where the page goes.
    services.printAnswer = true;
    services.printFile = m_dir.filePath(QStringLiteral("card%1.pdf"));
    TCardReport card;
    card.title = QStringLiteral("SCHEDA INFORMATIVA MOVIMENTO");
    card.rows = {{QStringLiteral("Tipo movimento:"), QStringLiteral("Uscita")},
                 {QStringLiteral("Modalità pagamento:"), QStringLiteral("Bonifico – più € 5")},
                 {QStringLiteral("Note:"), QString()}};
    card.footer = CardPrintLine(QDateTime(QDate(2026, 12, 14), QTime(9, 5, 7)));
    // The user takes a while in the print dialog: the card carries the time
    // its page was drawn.
    services.printHandler = [&](QWidget*, QPrinter& printer) {
        // The handler advances the clock before the page is drawn. The footer check below expects
        // this later time rather than the one built into card.footer.
        services.clock = QDateTime(QDate(2026, 12, 14), QTime(9, 7, 31));
        printer.setOutputFormat(QPrinter::PdfFormat);
        // The handler picks the output file and records it, so the test reads back exactly the
        // file that was written.
        printer.setOutputFileName(m_dir.filePath(QStringLiteral("card1.pdf")));
        services.printedFiles.append(printer.outputFileName());
        return true;
    };
    QVERIFY(PrintCardReport(nullptr, card));
    QCOMPARE(services.printedFiles.size(), 1);
    const QList<TPdfPage> pages = ReadPdf(services.printedFiles.first());
    QCOMPARE(pages.size(), 1);
    // Taller than wide: card pages are portrait.
    QVERIFY(pages.first().size.height() > pages.first().size.width());
    const QString text = pages.first().text;
    for (const QString& piece : {QStringLiteral("SCHEDA INFORMATIVA MOVIMENTO"),
                                 QStringLiteral("Tipo movimento:"), QStringLiteral("Uscita"),
                                 QStringLiteral("Modalità pagamento:"),
                                 QStringLiteral("Bonifico – più € 5"), QStringLiteral("Note:"),
                                 QStringLiteral("Stampa eseguita in data 14/12/2026 alle ore 09:07:31")})
        QVERIFY2(text.contains(piece), qPrintable(piece));
    // Rows print in the order given.
    QVERIFY(text.indexOf(QStringLiteral("Tipo movimento:")) < text.indexOf(QStringLiteral("Note:")));
}

// A 250-character value keeps every word on a wrapping card; on a card of
// one-line rows it is cut, and the page stays one page either way.
void TestReport::longValuesWrapOrAreCut()
{
    // Numbered words are added until the text reaches 240 characters. The loop stops after
    // parola27, at 242, and trimming leaves 241, so the last word is the highest number and
    // appears only at the value's end.
    QString words;
    for (int i = 0; words.size() < 240; ++i)
        words += QStringLiteral("parola%1 ").arg(i);
    words = words.trimmed();
    for (const bool wrap : {true, false}) {
        TCardReport card;
        card.title = QStringLiteral("SCHEDA");
        // The test expects BlueGoldCardStyle to wrap long values and OrangeTealCardStyle to cut
        // them to one line.
        card.style = wrap ? BlueGoldCardStyle() : OrangeTealCardStyle();
        // 24 rows of the long value may need more than one page when wrapped, but must fit on one
        // page when cut.
        for (int i = 0; i < 24; ++i)
            card.rows.append({QStringLiteral("Campo %1:").arg(i + 1), words});
        card.footer = QStringLiteral("fine");
        const QString path = m_dir.filePath(wrap ? QStringLiteral("wrap.pdf") : QStringLiteral("cut.pdf"));
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        SetReportPage(printer, QPageLayout::Portrait);
        QVERIFY(RenderCardReport(printer, card));
        const QList<TPdfPage> pages = ReadPdf(path);
        QVERIFY(!pages.isEmpty());
        QString all;
        for (const TPdfPage& page : pages)
            all += page.text;
        // The last word appears only if a value printed to its end, so its count tells wrapping
        // from cutting: 24 when every row kept all its words, 0 when every row was cut.
        const QString lastWord = words.section(QLatin1Char(' '), -1);
        if (wrap)
            QCOMPARE(all.count(lastWord), 24);
        else {
            QCOMPARE(pages.size(), 1);
            QCOMPARE(all.count(lastWord), 0);
        }
        // The footer must print in both cases, including after a wrap that runs over several
        // pages.
        QVERIFY(all.contains(QStringLiteral("fine")));
    }
}

void TestReport::cancelledDialogPrintsNothing()
{
    TScriptedServices services;
    // printAnswer false makes the print dialog come back cancelled.
    services.printAnswer = false;
    // The check at the end looks for this name with 1 in place of %1, proving nothing was written
    // under the first name.
    services.printFile = m_dir.filePath(QStringLiteral("never%1.pdf"));
    QVERIFY(!PrintListReport(nullptr, TListReport::fromLines(QStringLiteral("T"), {QStringLiteral("a")}, QStringLiteral("f"))));
    // Exactly one dialog was shown, and the false return from PrintListReport reports the cancel.
    QCOMPARE(services.printDialogs, 1);
    QVERIFY(services.printedFiles.isEmpty());
    QVERIFY(!QFile::exists(m_dir.filePath(QStringLiteral("never1.pdf"))));
}

void TestReport::printPath_data()
{
    QTest::addColumn<bool>("card");
    QTest::addColumn<bool>("refused");
    QTest::addColumn<int>("paper");   // QPageSize::PageSizeId the user picks; -1 keeps A4
    QTest::addColumn<bool>("silent"); // the print service does not answer
    QTest::newRow("list printed") << false << false << -1 << false;
    QTest::newRow("card printed") << true << false << -1 << false;
    QTest::newRow("list refused") << false << true << -1 << false;
    QTest::newRow("card refused") << true << true << -1 << false;
    // Rows with a paper id check that the size picked in the dialog, not the offered A4, sets the
    // PDF page size.
    QTest::newRow("list on A5") << false << false << int(QPageSize::A5) << false;
    QTest::newRow("card on A5") << true << false << int(QPageSize::A5) << false;
    QTest::newRow("card on Letter") << true << false << int(QPageSize::Letter) << false;
    QTest::newRow("list, service silent") << false << false << -1 << true;
    QTest::newRow("card, service silent") << true << false << -1 << true;
}

// The dialog starts on A4 with 10 mm margins and the job named as the
// proposed file; what the user picks there is what is printed, and a printer
// that refuses the job says so rather than passing for a print. A print
// service that does not answer is not waited for: the pages go to the
// proposed PDF file, and the user is told where.
void TestReport::printPath()
{
    QFETCH(bool, card);
    QFETCH(bool, refused);
    QFETCH(int, paper);
    QFETCH(bool, silent);
    TScriptedServices services;
    services.printAnswer = true;
    // Each data row gets its own file, named after its tag, so rows never overwrite one another.
    services.printFile = m_dir.filePath(QStringLiteral("path-%1.pdf").arg(QTest::currentDataTag()));
    services.printRefused = refused;
    // A silent service skips the dialog. The pages go to a PDF in services.documents and a warning
    // box names its path.
    services.printServiceAnswer = !silent;
    if (paper >= 0)
        services.printPaper = QPageSize::PageSizeId(paper);

    TCardReport cardReport;
    cardReport.title = QStringLiteral("SCHEDA");
    // CardDocument turns "movimento" and "3" into "Scheda movimento 3", the name that both the job
    // and the proposed file must carry.
    cardReport.document = CardDocument(QStringLiteral("movimento"), QStringLiteral("3"));
    cardReport.rows = {{QStringLiteral("Causale:"), QStringLiteral("Affitto")}};
    TListReport listReport = TListReport::fromLines(QStringLiteral("Registro"), {QStringLiteral("riga")},
                                                    QStringLiteral("piede"));
    listReport.document = QStringLiteral("Registro 01/01/2026 31/12/2026");
    // The list's document name has slashes, which become dashes in the expected job and file name.
    const QString name = card ? QStringLiteral("Scheda movimento 3")
                              : QStringLiteral("Registro 01-01-2026 31-12-2026");
    const bool printed = card ? PrintCardReport(nullptr, cardReport)
                              : PrintListReport(nullptr, listReport);
    // Only a refused job returns false. The silent-service rows return true because the PDF is
    // still written.
    QCOMPARE(printed, !refused);

    QString file = services.printFile;
    if (silent) {
        QCOMPARE(services.printDialogs, 0);
        // With no dialog, the file is the proposed name in the documents folder, not
        // services.printFile.
        file = QDir(services.documents).filePath(name + QStringLiteral(".pdf"));
        QCOMPARE(services.boxes.size(), 1);
        QCOMPARE(services.lastBox().kind, TBoxKind::Warning);
        QCOMPARE(services.lastBox().text, kPrintServiceSilent.arg(file));
    } else {
        QCOMPARE(services.jobNames, QStringList{name});
        QCOMPARE(QFileInfo(services.proposedFiles.value(0)).completeBaseName(), name);
        // offeredPages records the layout the dialog opened with, before any change by the user.
        // It must be A4 with 10 mm margins, portrait for cards and landscape for lists.
        const QPageLayout offered = services.offeredPages.value(0);
        QCOMPARE(offered.pageSize().id(), QPageSize::A4);
        QCOMPARE(offered.orientation(), card ? QPageLayout::Portrait : QPageLayout::Landscape);
        QCOMPARE(offered.margins(QPageLayout::Millimeter), QMarginsF(10, 10, 10, 10));
        // A refusal gives one error box and no file to read back, so the row ends here.
        if (refused) {
            QCOMPARE(services.boxes.size(), 1);
            QCOMPARE(services.lastBox().kind, TBoxKind::Error);
            QCOMPARE(services.lastBox().text, kPrintFailure);
            return;
        }
        QVERIFY(services.boxes.isEmpty());
    }
    const QList<TPdfPage> pages = ReadPdf(file);
    QCOMPARE(pages.size(), 1);
    QVERIFY(pages.first().text.contains(card ? QStringLiteral("Affitto") : QStringLiteral("riga")));
    // The expected size comes from QPageSize in points. Lists are landscape, so width and height
    // are swapped, and 2 points of tolerance absorbs rounding.
    QSizeF expected = QPageSize(paper >= 0 ? QPageSize::PageSizeId(paper) : QPageSize::A4)
                          .size(QPageSize::Point);
    if (!card)
        expected.transpose();
    QVERIFY2(qAbs(pages.first().size.width() - expected.width()) < 2 &&
                 qAbs(pages.first().size.height() - expected.height()) < 2,
             qPrintable(QStringLiteral("%1 x %2").arg(pages.first().size.width())
                            .arg(pages.first().size.height())));
}

void TestReport::printLines()
{
    // Dates print as zero-padded day/month/year, and card times also carry seconds.
    QCOMPARE(ListReportFooter(QDate(2024, 1, 2)), QStringLiteral("Stampa eseguita in data 02/01/2024"));
    QCOMPARE(CardPrintLine(QDateTime(QDate(2024, 1, 2), QTime(23, 0, 1))),
             QStringLiteral("Stampa eseguita in data 02/01/2024 alle ore 23:00:01"));
    // CardDocument trims blanks around the number, and an empty number prints as "nuova".
    QCOMPARE(CardDocument(QStringLiteral("movimento"), QStringLiteral(" 12 ")),
             QStringLiteral("Scheda movimento 12"));
    QCOMPARE(CardDocument(QStringLiteral("causale"), QString()), QStringLiteral("Scheda causale nuova"));
}

void TestReport::proposedPdfName_data()
{
    QTest::addColumn<QString>("document");
    QTest::addColumn<QStringList>("taken");
    QTest::addColumn<QString>("expected");
    // Slashes cannot be in file names, so they become dashes.
    QTest::newRow("register dates") << "Registro 01/01/2026 31/12/2026" << QStringList()
                                    << "Registro 01-01-2026 31-12-2026.pdf";
    // When the name is taken, " (2)" is inserted before ".pdf"; when that is taken too, " (3)" is
    // tried.
    QTest::newRow("taken once") << "Scheda movimento 12" << QStringList{"Scheda movimento 12.pdf"}
                                << "Scheda movimento 12 (2).pdf";
    QTest::newRow("taken twice")
        << "Statistiche entrate 2026"
        << QStringList{"Statistiche entrate 2026.pdf", "Statistiche entrate 2026 (2).pdf"}
        << "Statistiche entrate 2026 (3).pdf";
    // The plain name is checked first, so a taken " (2)" does not matter while the plain name is
    // free.
    QTest::newRow("only a later one taken") << "Causali 14/12/2026"
                                            << QStringList{"Causali 14-12-2026 (2).pdf"}
                                            << "Causali 14-12-2026.pdf";
    // A folder with the file's name counts as taken.
    QTest::newRow("a folder of that name") << "Scheda causale 3" << QStringList{"Scheda causale 3.pdf/"}
                                           << "Scheda causale 3 (2).pdf";
    QTest::newRow("characters no file name holds")
        << "Causale: \"a*b?\" <c>|d\\e\tf" << QStringList() << "Causale- -a-b-- -c--d-e-f.pdf";
    // Leading blanks and dots are dropped, so the name does not start with a dot.
    QTest::newRow("hidden or empty") << " ..Scheda" << QStringList() << "Scheda.pdf";
    // A name of blanks alone falls back to "Stampa".
    QTest::newRow("blank") << "   " << QStringList() << "Stampa.pdf";
}

void TestReport::proposedPdfName()
{
    QFETCH(QString, document);
    QFETCH(QStringList, taken);
    QFETCH(QString, expected);
    QTemporaryDir folder;
    for (const QString& name : taken) {
        // A trailing slash marks a folder to create rather than an empty file.
        if (name.endsWith(QLatin1Char('/'))) {
            QVERIFY(QDir(folder.path()).mkdir(name.chopped(1)));
        } else {
            QFile file(folder.filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
    }
    QCOMPARE(ProposedPdfPath(folder.path(), document), folder.filePath(expected));
    // The same result with a trailing slash on the folder shows that the path is joined without a
    // doubled separator.
    QCOMPARE(ProposedPdfPath(folder.path() + QLatin1Char('/'), document), folder.filePath(expected));
}

QTEST_MAIN(TestReport)
#include "test_report.moc"
