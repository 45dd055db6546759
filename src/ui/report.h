#pragma once

// The printed reports: a list report (a title, the lines of a list in a
// monospaced block flowing over as many landscape pages as it needs, a
// footer with the date of printing after the last line) and a card report
// (one portrait page: a title bar, framed label/value rows, a footer bar with
// the print line). A screen fills a report with its texts; templates are
// plain data, so a new kind of card is a new table, not a new painter.
//
// Printing goes through the print dialog of TServices; cancelling it prints
// nothing, and a print the printer refused says so. Render* draw onto any
// printer and are what tests call directly.

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QPageLayout>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class QPagedPaintDevice;
class QPainter;
class QPrinter;
class QWidget;

// "Stampa eseguita in data dd/mm/yyyy": the list report's footer.
QString ListReportFooter(const QDate& date);
// "Stampa eseguita in data dd/mm/yyyy alle ore hh:mm:ss": the card's print line.
QString CardPrintLine(const QDateTime& when);

// The font families of the reports, with Debian's look-alikes first.
QStringList MonospaceFamilies();  // Courier New-like
QStringList VerdanaFamilies();    // Verdana-like
QStringList ArialFamilies();      // Arial-like

// A field that its list line cut to the room it gives it: printed whole,
// wrapped within that room.
struct TLineOverflow {
    int column = 0;  // where its room begins in the line, in characters
    int width = 0;   // its room, in characters
    QString text;    // the whole field
};

// The printed lines of a list line: the line itself, each field that
// overflows it word-wrapped within its room, the first part in the line and
// the rest on the lines after it, blank but for those parts.
QStringList PrintedLines(const QString& line, const QList<TLineOverflow>& overflow);

struct TListReport {
    QString title;                        // the title band, "Riepilogo" by default
    QString document;                     // names the PDF file a print proposes
    int lineCount = 0;                    // body lines, closing lines included
    std::function<QString(int)> line;     // body line i, 0-based
    // The fields body line i holds cut, printed whole (PrintedLines); may be empty.
    std::function<QList<TLineOverflow>(int)> overflow;
    QString footer;                       // printed once, after the last line

    // A report over a fixed list of lines.
    static TListReport fromLines(const QString& title, const QStringList& lines,
                                 const QString& footer);
};

// Where each page's body starts and ends, in printed lines; the title band
// is on the first page, the footer follows the last line (on a page of its
// own when the last page is full).
struct TListPage {
    int firstLine = 0;
    int lineCount = 0;
    bool title = false;
    bool footer = false;
};

// Geometry of the list report, in points.
struct TListMetrics {
    double pageHeight = 0;   // printable height
    double bandHeight = 0;   // title and footer bands, each
    double bandGap = 0;      // space after the title band and before the footer band
    double lineHeight = 0;   // one body line
};

// The A4 landscape geometry with 10 mm margins.
TListMetrics DefaultListMetrics();
// Body lines of one printed line each.
QList<TListPage> PaginateList(int lineCount, const TListMetrics& metrics);
// Body lines of as many printed lines as heights says: one is never split
// over two pages, unless it is taller than a page.
QList<TListPage> PaginateList(const std::vector<int>& heights, const TListMetrics& metrics);

enum class TCardRowStyle {
    Framed,    // the row framed, a vertical rule between label and value
    Titled     // the label in a coloured title box, the value beside it
};

// The look of one kind of card.
struct TCardStyle {
    QColor titleBack;
    QColor titleFore;
    TCardRowStyle rows = TCardRowStyle::Framed;
    QColor labelBack;        // Titled rows only
    QColor labelFore;
    bool separators = false; // horizontal rules under the title and over the footer
    bool wrapValues = true;  // long values take more lines; otherwise one line, cut
    QColor footerBack;
    QColor footerFore;
};

// Light steel blue title, framed rows, gold footer (movement and causale cards).
TCardStyle BlueGoldCardStyle();
// White on dark orange title and footer, teal row titles (registry card).
TCardStyle OrangeTealCardStyle();

struct TCardRow {
    QString label;
    QString value;
};

struct TCardReport {
    QString title;
    QString document;        // names the PDF file a print proposes
    QList<TCardRow> rows;
    QString footer;          // the print line; PrintCardReport writes it anew
    TCardStyle style = BlueGoldCardStyle();
};

// What every print shows when the printer refused it.
extern const QString kPrintFailure;
// What a print shows when the print service did not answer and the pages
// went to a PDF file instead (%1: the file).
extern const QString kPrintServiceSilent;
// The status line's word after a print sent to a printer (%1: its queue)
// and after one written to a PDF file (%1: the file).
extern const QString kPrintSent;
extern const QString kPrintSaved;
// kPrintFailure followed by the reason in words.
QString PrintFailureText(const QString& reason);

// The name a print of document goes by: the title of its job and of the PDF
// file, with "-" for any character no file name may hold.
QString PrintJobName(const QString& document);
// The PDF file a print proposes: document as a file name (a character no
// folder name may hold becomes "-") with ".pdf", in folder; a name already
// taken gets " (2)", " (3)"… before the extension.
QString ProposedPdfPath(const QString& folder, const QString& document);
// Offers that file in the user's documents folder to the print dialog, and
// names the job after document; the system printer, when there is one, stays
// the dialog's first choice.
void ProposePdfFile(QPrinter& printer, const QString& document);
// A4 with 10 mm margins: what the print dialog offers before the user
// chooses another paper.
void SetReportPage(QPagedPaintDevice& device, QPageLayout::Orientation orientation);
// The name of a printed card: "Scheda " + kind + " " + record number, or
// "nuova" for a card not yet saved.
QString CardDocument(const QString& kind, const QString& number);

// How many copies a print starts with, and whether they are drawn here
// (each copy its own pages) rather than left to the printer.
struct TPrintCopies {
    int count = 1;
    bool drawn = false;
};

// The print path every print shares: the print dialog starts on A4 with
// 10 mm margins in orientation, with the copies asked, the PDF file proposed
// and the job named after document; the paper and margins the user chooses
// there stay, the orientation is set again. render draws (copies times when
// they are drawn here, else once) and returns false when the printer refused
// the print, which shows kPrintFailure. A system printer is asked before the
// pages are sent, and its job after: a printer that takes no jobs or is
// stopped, and a job that ends aborted, cancelled or stopped, show
// kPrintFailure with the printer's reason. When the print service does not
// answer, before the dialog or since it opened, the pages go to the proposed
// PDF file and kPrintServiceSilent says where. A print done says so in the
// status line of the screen that printed (or of the one under its dialog).
// True when printed.
bool PrintThroughDialog(QWidget* parent, const QString& document,
                        QPageLayout::Orientation orientation, TPrintCopies copies,
                        const std::function<bool(QPagedPaintDevice&, int copies)>& render);
bool PrintListReport(QWidget* parent, const TListReport& report);
// The card's print line is written when the page is drawn, after the dialog.
bool PrintCardReport(QWidget* parent, const TCardReport& report);

// Draw onto a printer or PDF writer already set up (output, paper, margins)
// in the report's orientation; false when it could not start or refused the
// pages.
bool RenderListReport(QPagedPaintDevice& device, const TListReport& report);
bool RenderCardReport(QPagedPaintDevice& device, const TCardReport& report);
// After QPainter::end(): false when the device (a printer) did not take the job.
bool PrintEnded(QPainter& painter, const QPagedPaintDevice& device);
