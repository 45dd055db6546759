/*
 * Lays out two kinds of report in points on any paged device, and runs a print from dialog to
 * status message. List reports are split into printed lines by PrintedLines, counted into pages by
 * PaginateList and drawn by RenderListReport; card reports are label and value rows drawn by
 * RenderCardReport in a TCardStyle. Both draw through TPointPainter, which scales points to the
 * device's resolution, and both finish through PrintEnded. PrintThroughDialog picks the path: with
 * a silent print service it writes a PDF in the documents folder; otherwise it shows the dialog,
 * checks the queue, renders, then checks the job it sent.
 */
#include "ui/report.h"

#include "ui/printservice.h"
#include "ui/services.h"
#include "ui/widgets.h"
#include "storage/textutils.h"

#include <QDir>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QTextLayout>
#include <cmath>

namespace {

// Margin on each side, in millimetres, for the A4 page and for the default list height.
constexpr double kMarginMm = 10.0;
// A body line of the list report: 12.822 units of 1/96 inch.
constexpr double kListLineHeight = 12.822 * 72.0 / 96.0;
constexpr double kListFontSize = 8.0;
// Height in points of the title and footer bands; the gap separates each band from the body lines.
constexpr double kBandHeight = 22.0;
constexpr double kBandGap = 6.0;
constexpr double kBandFontSize = 11.0;
// A PDF written without the print dialog: the resolution of a printer's.
constexpr int kPdfResolution = 1200;

// Background of the list report's bands, under white text.
const QColor kSlateGrey(0x70, 0x80, 0x90);

double mmToPoints(double mm)
{
    // 72 points and 25.4 mm to the inch, so 10 mm is about 28.35 points.
    return mm * 72.0 / 25.4;
}

QFont reportFont(const QStringList& families, double points, bool bold = false)
{
    QFont font;
    font.setFamilies(families);
    font.setPointSizeF(points);
    font.setBold(bold);
    // TypeWriter only when the families are exactly MonospaceFamilies; the hint guides the
    // fallback when none of the named families is installed.
    font.setStyleHint(families == MonospaceFamilies() ? QFont::TypeWriter : QFont::SansSerif);
    // Plain letters in the PDF, so words can be searched and copied.
    font.setStyleStrategy(QFont::PreferNoShaping);
    return font;
}

// Draws in points on a device of any resolution.
class TPointPainter {
public:
    // m_scale is device dots per point: at 1200 dpi one point is 1200 / 72, about 16.67 dots. The
    // painter begins on the device here; if it cannot, active() is false, and each renderer checks
    // that first.
    explicit TPointPainter(QPagedPaintDevice& device)
        : m_painter(&device), m_scale(device.logicalDpiX() / 72.0)
    {
        m_painter.setRenderHint(QPainter::Antialiasing);
        m_painter.setRenderHint(QPainter::TextAntialiasing);
    }

    QPainter& painter() { return m_painter; }
    bool active() const { return m_painter.isActive(); }
    QRectF toDevice(const QRectF& r) const
    {
        return QRectF(r.x() * m_scale, r.y() * m_scale, r.width() * m_scale, r.height() * m_scale);
    }
    double scale() const { return m_scale; }

    void fill(const QRectF& r, const QColor& color) { m_painter.fillRect(toDevice(r), color); }
    // Line widths are given in points as well and scaled like the rectangle.
    void frame(const QRectF& r, double width = 0.75)
    {
        QPen pen(Qt::black);
        pen.setWidthF(width * m_scale);
        m_painter.setPen(pen);
        m_painter.setBrush(Qt::NoBrush);
        m_painter.drawRect(toDevice(r));
    }
    void line(QPointF a, QPointF b, double width = 0.75)
    {
        QPen pen(Qt::black);
        pen.setWidthF(width * m_scale);
        m_painter.setPen(pen);
        // Multiplying a QPointF by the scale scales both of its coordinates.
        m_painter.drawLine(a * m_scale, b * m_scale);
    }
    void text(const QRectF& r, const QString& s, const QFont& font, const QColor& color,
              int flags)
    {
        m_painter.setFont(font);
        m_painter.setPen(color);
        m_painter.drawText(toDevice(r), flags, s);
    }

private:
    QPainter m_painter;
    double m_scale;
};

void drawBand(TPointPainter& p, const QRectF& r, const QString& text, const QFont& font,
              const QColor& back, const QColor& fore)
{
    // The text sits 4 points in from each side, centred on one line.
    p.fill(r, back);
    p.text(r.adjusted(4, 0, -4, 0), text, font, fore, Qt::AlignCenter | Qt::TextSingleLine);
}

} // namespace

const QString kPrintFailure = QStringLiteral("Attenzione: non è stato possibile stampare.");
// %1 is the path of the PDF written instead.
const QString kPrintServiceSilent = QStringLiteral(
    "Attenzione: il servizio di stampa non risponde.\n\r\n\r"
    "La stampa è stata salvata nel file PDF %1.");
const QString kPrintSent = QStringLiteral("Stampa inviata alla stampante %1.");
const QString kPrintSaved = QStringLiteral("Stampa salvata nel file %1.");

QString PrintFailureText(const QString& reason)
{
    // The warning alone, or followed by a blank line and the reason that the service gave.
    return reason.isEmpty() ? kPrintFailure : kPrintFailure + QStringLiteral("\n\r\n\r") + reason;
}

bool PrintEnded(QPainter& painter, const QPagedPaintDevice& device)
{
    // end() is called first so the painter always finishes. A QPrinter can end without fault and
    // still be in its Error state, so a printer must also not report Error; any other device needs
    // only end() to succeed.
    const bool ended = painter.end();
    const auto* printer = dynamic_cast<const QPrinter*>(&device);
    return ended && (!printer || printer->printerState() != QPrinter::Error);
}

QString ListReportFooter(const QDate& date)
{
    return QStringLiteral("Stampa eseguita in data ") + DateText(date);
}

QString CardPrintLine(const QDateTime& when)
{
    // The time in 24-hour HH:mm:ss.
    return QStringLiteral("Stampa eseguita in data ") + DateText(when.date()) +
           QStringLiteral(" alle ore ") + when.time().toString(QStringLiteral("HH:mm:ss"));
}

QStringList MonospaceFamilies()
{
    // Families in order of preference; the last of each list is a generic name left to the
    // system's font matching.
    return {QStringLiteral("Liberation Mono"), QStringLiteral("Courier New"),
            QStringLiteral("DejaVu Sans Mono"), QStringLiteral("monospace")};
}

QStringList VerdanaFamilies()
{
    return {QStringLiteral("DejaVu Sans"), QStringLiteral("Verdana"),
            QStringLiteral("Liberation Sans"), QStringLiteral("sans-serif")};
}

QStringList ArialFamilies()
{
    return {QStringLiteral("Liberation Sans"), QStringLiteral("Arial"),
            QStringLiteral("DejaVu Sans"), QStringLiteral("sans-serif")};
}

TListReport TListReport::fromLines(const QString& title, const QStringList& lines,
                                   const QString& footer)
{
    TListReport report;
    report.title = title;
    report.lineCount = int(lines.size());
    // The lambda keeps its own copy of lines, so the report does not depend on the caller's list;
    // overflow is not set, so each line prints as one.
    report.line = [lines](int i) { return lines.at(i); };
    report.footer = footer;
    return report;
}

TListMetrics DefaultListMetrics()
{
    TListMetrics metrics;
    // 210 mm is the short side of A4, the landscape height, so 190 mm or about 538.6 points
    // remain. This is only a default: RenderListReport puts in the device's own height.
    metrics.pageHeight = mmToPoints(210.0 - 2 * kMarginMm);
    metrics.bandHeight = kBandHeight;
    metrics.bandGap = kBandGap;
    metrics.lineHeight = kListLineHeight;
    return metrics;
}

QList<TListPage> PaginateList(int lineCount, const TListMetrics& m)
{
    // Every body line is one printed line high; a negative count gives no lines.
    return PaginateList(std::vector<int>(size_t(std::max(0, lineCount)), 1), m);
}

QList<TListPage> PaginateList(const std::vector<int>& heights, const TListMetrics& m)
{
    QList<TListPage> pages;
    // A later page holds floor(pageHeight / lineHeight) lines, at least 1; the first page also
    // loses the title band and its gap. With 538.6 and 9.6165 points that is 56 lines later and
    // floor(510.6 / 9.6165) = 53 on the first; a first page too short for one line holds 0.
    const int perPage = std::max(1, int(std::floor(m.pageHeight / m.lineHeight)));
    const int firstPage = std::max(
        0, int(std::floor((m.pageHeight - m.bandHeight - m.bandGap) / m.lineHeight)));
    const double footerSpace = m.bandGap + m.bandHeight;

    TListPage page;
    page.title = true;
    int room = firstPage;  // printed lines the page still holds
    int next = 0;          // the next printed line
    auto newPage = [&] {
        pages.append(page);
        page = TListPage();
        page.firstLine = next;
        room = perPage;
    };
    for (const int height : heights) {
        // A height below 1 still takes one printed line.
        int left = std::max(1, height);
        // A body line goes whole to the next page when it fits there.
        if (left > room && left <= perPage && page.lineCount > 0)
            newPage();
        while (left > 0) {
            // Room runs out mid-entry only for an entry taller than a page, or on a first page
            // with no room at all.
            if (room == 0)
                newPage();
            const int take = std::min(left, room);
            page.lineCount += take;
            next += take;
            room -= take;
            left -= take;
        }
    }
    const double used = (page.title ? m.bandHeight + m.bandGap : 0) + page.lineCount * m.lineHeight;
    // The footer goes on the last page only if its gap and band still fit below the lines, with a
    // tiny tolerance for rounding; otherwise it gets a page of its own with no lines. With 56
    // lines of 9.6165 (538.5 points) no footer fits. With no lines at all there is one page, title
    // and footer.
    if (used + footerSpace <= m.pageHeight + 1e-6) {
        page.footer = true;
        pages.append(page);
    } else {
        pages.append(page);
        TListPage last;
        last.firstLine = next;
        last.footer = true;
        pages.append(last);
    }
    return pages;
}

namespace {

// text cut into parts of at most width characters, each ending where a
// blank allows (a word longer than width is cut where it must be).
QStringList wrapWithin(const QString& text, int width)
{
    QStringList parts;
    QStringView rest = QStringView(text).trimmed();
    width = std::max(1, width);
    while (rest.size() > width) {
        // Cuts at the last blank within width + 1 characters, so a blank right after the width
        // still counts: "abc def" at width 3 gives "abc" and "def". rest is trimmed, so a blank is
        // never at 0; none found (-1) cuts at width exactly.
        qsizetype cut = rest.left(width + 1).lastIndexOf(QLatin1Char(' '));
        if (cut <= 0)
            cut = width;
        parts << rest.left(cut).trimmed().toString();
        rest = rest.mid(cut).trimmed();
    }
    // The remainder, empty for empty text, is always the last part.
    parts << rest.toString();
    return parts;
}

} // namespace

QStringList PrintedLines(const QString& line, const QList<TLineOverflow>& overflow)
{
    // Each overflow field is wrapped to its width and its parts are laid, one per printed line,
    // over the field's columns. A field at column 10, width 5, with text "alpha beta" puts "alpha"
    // over columns 10 to 14 of the line and makes a second line of ten blanks and "beta".
    if (overflow.isEmpty())
        return {line};
    QList<QStringList> parts;
    qsizetype count = 1;
    for (const TLineOverflow& field : overflow) {
        parts << wrapWithin(field.text, field.width);
        // As many printed lines as the field with the most parts.
        count = std::max(count, parts.last().size());
    }
    QStringList lines(count);
    lines[0] = line;
    for (qsizetype k = 0; k < count; ++k) {
        QString& printed = lines[k];
        for (qsizetype f = 0; f < overflow.size(); ++f) {
            if (k >= parts.at(f).size())
                continue;
            const TLineOverflow& field = overflow.at(f);
            const qsizetype column = std::max(0, field.column);
            const qsizetype width = std::max(1, field.width);
            // A line shorter than the field's end is padded with blanks first, so replace always
            // has the columns to write over.
            if (printed.size() < column + width)
                printed = printed.leftJustified(column + width);
            printed.replace(column, width, parts.at(f).at(k).leftJustified(width));
        }
        // Lines after the first hold only blanks and field parts, so their trailing blanks are
        // cut.
        if (k > 0) {
            while (printed.endsWith(QLatin1Char(' ')))
                printed.chop(1);
        }
    }
    return lines;
}

// Pages come from the device's own paint area, so the paper and margins chosen in the dialog
// change the paging. With an overflow function, each body line's printed lines are made twice:
// once to count them here and once to draw them.
bool RenderListReport(QPagedPaintDevice& printer, const TListReport& report)
{
    TPointPainter p(printer);
    if (!p.active())
        return false;
    const QRectF paper = printer.pageLayout().paintRect(QPageLayout::Point);
    const double width = paper.width();
    TListMetrics metrics = DefaultListMetrics();
    metrics.pageHeight = paper.height();

    const QFont band = reportFont(VerdanaFamilies(), kBandFontSize, true);
    const QFont body = reportFont(MonospaceFamilies(), kListFontSize);
    const QString title = report.title.isEmpty() ? QStringLiteral("Riepilogo") : report.title;
    auto printed = [&](int i) {
        return report.overflow ? PrintedLines(report.line(i), report.overflow(i))
                               : QStringList{report.line(i)};
    };
    std::vector<int> heights(size_t(std::max(0, report.lineCount)), 1);
    if (report.overflow) {
        for (int i = 0; i < report.lineCount; ++i)
            heights[size_t(i)] = int(printed(i).size());
    }
    const QList<TListPage> pages = PaginateList(heights, metrics);
    // The body line being printed and its printed lines.
    int current = -1;
    int currentFirst = 0;  // the printed line it begins with
    QStringList currentLines;
    auto printedLine = [&](int n) {
        while (current < 0 || n >= currentFirst + currentLines.size()) {
            currentFirst += int(currentLines.size());
            currentLines = printed(++current);
        }
        return currentLines.at(n - currentFirst);
    };

    for (int i = 0; i < pages.size(); ++i) {
        const TListPage& page = pages.at(i);
        // A new page between pages; a device that cannot make one ends the render as failed.
        if (i > 0 && !printer.newPage())
            return false;
        double y = 0;
        if (page.title) {
            drawBand(p, QRectF(0, y, width, metrics.bandHeight), title, band, kSlateGrey,
                     Qt::white);
            y += metrics.bandHeight + metrics.bandGap;
        }
        for (int k = 0; k < page.lineCount; ++k) {
            // A line wider than the page is cut there; a field its line cut
            // is printed whole, on the lines after it.
            p.text(QRectF(0, y, width, metrics.lineHeight), printedLine(page.firstLine + k),
                   body, Qt::black, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine);
            y += metrics.lineHeight;
        }
        if (page.footer) {
            // The footer band sits one gap below the last body line, where PaginateList made room
            // for it.
            y += metrics.bandGap;
            drawBand(p, QRectF(0, y, width, metrics.bandHeight), report.footer, band, kSlateGrey,
                     Qt::white);
        }
    }
    // The painter ends only here, so a failed newPage above returns false with the painter still
    // open.
    return PrintEnded(p.painter(), printer);
}

TCardStyle BlueGoldCardStyle()
{
    // Rows framed in black with a line between label and value, and values wrapped over as many
    // lines as they need.
    TCardStyle style;
    style.titleBack = QColor(0xB0, 0xC4, 0xDE);  // light steel blue
    style.titleFore = Qt::black;
    style.rows = TCardRowStyle::Framed;
    style.labelBack = Qt::white;
    style.labelFore = Qt::black;
    style.separators = false;
    style.wrapValues = true;
    style.footerBack = QColor(0xFF, 0xD7, 0x00);  // gold
    style.footerFore = Qt::black;
    return style;
}

TCardStyle OrangeTealCardStyle()
{
    // Rows with a teal label block and a 4-point gap, lines under the title and above the footer,
    // and values on one line, elided.
    TCardStyle style;
    style.titleBack = QColor(0xFF, 0x8C, 0x00);  // dark orange
    style.titleFore = Qt::white;
    style.rows = TCardRowStyle::Titled;
    style.labelBack = QColor(0x00, 0x80, 0x80);  // teal
    style.labelFore = Qt::white;
    style.separators = true;
    style.wrapValues = false;
    style.footerBack = style.titleBack;
    style.footerFore = Qt::white;
    return style;
}

bool RenderCardReport(QPagedPaintDevice& printer, const TCardReport& report)
{
    TPointPainter p(printer);
    if (!p.active())
        return false;
    // Rows go down from a title band; a row that would reach into the space kept for the footer
    // starts a new page, unless it is already the first row under the title. A row taller than a
    // page is therefore drawn where it stands. Pages after the first have no title band, and only
    // the last has the footer.
    const QRectF paper = printer.pageLayout().paintRect(QPageLayout::Point);
    const double width = paper.width();
    const TCardStyle& style = report.style;

    const QFont titleFont = reportFont(ArialFamilies(), 14, true);
    const QFont labelFont = reportFont(ArialFamilies(), 10, true);
    const QFont valueFont = reportFont(ArialFamilies(), 10);
    const QFont footerFont = reportFont(ArialFamilies(), 10, true);
    // Measured on the printer, so these metrics are in device pixels and are divided by the scale
    // to get points.
    const QFontMetricsF valueMetrics(valueFont, &printer);
    const double scale = p.scale();

    const double titleHeight = 30;
    const double footerHeight = 22;
    const double minRow = 22;
    const double pad = 4;
    const double labelWidth = 160;
    const double gap = style.rows == TCardRowStyle::Titled ? 4 : 0;
    // The value column takes the page width left after the 160-point label column and the gap.
    const double valueWidth = width - labelWidth - gap;

    double y = 0;
    drawBand(p, QRectF(0, y, width, titleHeight), report.title, titleFont, style.titleBack,
             style.titleFore);
    y += titleHeight + 4;
    if (style.separators) {
        p.line(QPointF(0, y), QPointF(width, y));
        y += 4;
    }

    const int valueFlags = Qt::AlignLeft | Qt::AlignVCenter |
                           (style.wrapValues ? Qt::TextWordWrap : Qt::TextSingleLine);
    for (const TCardRow& row : report.rows) {
        double height = minRow;
        // The wrapped value is measured in device pixels at the box width, then turned back to
        // points with padding added: a value 36 points tall makes a 44-point row, and a short
        // value keeps minRow, 22.
        if (style.wrapValues && !row.value.isEmpty()) {
            // The metrics are in device pixels of the printer.
            const QRectF need = valueMetrics.boundingRect(
                QRectF(0, 0, (valueWidth - 2 * pad) * scale, 1e9), Qt::TextWordWrap, row.value);
            height = std::max(minRow, need.height() / scale + 2 * pad);
        }
        // The check leaves footerHeight and 8 points free, which the 6-point gap and a separator's
        // 4 points use below the last row.
        if (y + height > paper.height() - footerHeight - 8 && y > titleHeight + 8) {
            if (!printer.newPage())
                return false;
            y = 0;
        }
        const QRectF label(0, y, labelWidth, height);
        const QRectF value(labelWidth + gap, y, valueWidth, height);
        // Framed rows draw only lines, so the label background is not filled there.
        if (style.rows == TCardRowStyle::Framed) {
            p.frame(QRectF(0, y, width, height));
            p.line(QPointF(labelWidth, y), QPointF(labelWidth, y + height));
        } else {
            p.fill(label, style.labelBack);
        }
        p.text(label.adjusted(pad, 0, -pad, 0), row.label, labelFont, style.labelFore,
               Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine);
        // The value box is inset by pad at the sides and half of pad at top and bottom.
        const QRectF box = value.adjusted(pad, pad / 2, -pad, -pad / 2);
        // A one-line value that does not fit ends with an ellipsis, so the
        // reader sees it was cut.
        const QString shown = style.wrapValues
                                  ? row.value
                                  : valueMetrics.elidedText(row.value, Qt::ElideRight,
                                                            box.width() * scale);
        p.text(box, shown, valueFont, Qt::black, valueFlags);
        // Titled rows get 2 points between them; framed rows share their borders.
        y += height + (style.rows == TCardRowStyle::Titled ? 2 : 0);
    }

    y += 6;
    if (style.separators) {
        p.line(QPointF(0, y), QPointF(width, y));
        y += 4;
    }
    drawBand(p, QRectF(0, y, width, footerHeight), report.footer, footerFont, style.footerBack,
             style.footerFore);
    return PrintEnded(p.painter(), printer);
}

QString PrintJobName(const QString& document)
{
    // Control characters and these file-name characters become "-", runs of blanks are collapsed
    // and trimmed, and leading dots removed: "a/b: c" gives "a-b- c", and a name left empty gives
    // "Stampa".
    static const QString forbidden = QStringLiteral("/\\:*?\"<>|");
    QString name;
    for (const QChar c : document)
        name += c.unicode() < 0x20 || forbidden.contains(c) ? QLatin1Char('-') : c;
    name = name.simplified();
    // A leading dot would hide the file.
    while (name.startsWith(QLatin1Char('.')))
        name.remove(0, 1);
    return name.isEmpty() ? QStringLiteral("Stampa") : name;
}

QString ProposedPdfPath(const QString& folder, const QString& document)
{
    const QString name = PrintJobName(document);
    const QDir dir(folder);
    QString path = dir.filePath(name + QStringLiteral(".pdf"));
    // The first free name in the folder: "X.pdf", then "X (2).pdf", "X (3).pdf" and so on.
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = dir.filePath(QStringLiteral("%1 (%2).pdf").arg(name).arg(n));
    return path;
}

void ProposePdfFile(QPrinter& printer, const QString& document)
{
    // The proposed file is the dialog's choice for printing to a file.
    printer.setOutputFileName(ProposedPdfPath(TServices::instance().documentsDir(), document));
    // A ".pdf" name turns the printer into a PDF writer; where a system
    // printer exists this turns it back, keeping the name for "print to file".
    printer.setOutputFormat(QPrinter::NativeFormat);
    // The queue's job title, and the title of a PDF printed to file.
    printer.setDocName(PrintJobName(document));
}

void SetReportPage(QPagedPaintDevice& device, QPageLayout::Orientation orientation)
{
    // A4 with 10 mm margins on every side; for a QPrinter, setFullPage(false) makes the paint area
    // the page within those margins.
    device.setPageSize(QPageSize(QPageSize::A4));
    device.setPageOrientation(orientation);
    device.setPageMargins(QMarginsF(kMarginMm, kMarginMm, kMarginMm, kMarginMm),
                          QPageLayout::Millimeter);
    if (auto* printer = dynamic_cast<QPrinter*>(&device))
        printer->setFullPage(false);
}

QString CardDocument(const QString& kind, const QString& number)
{
    const QString trimmed = TrimText(number);
    // "Scheda <kind> <number>", or "nuova" in place of a number that is blank once trimmed.
    return QStringLiteral("Scheda ") + kind + QLatin1Char(' ') +
           (trimmed.isEmpty() ? QStringLiteral("nuova") : trimmed);
}

namespace {

using TRender = std::function<bool(QPagedPaintDevice&, int)>;

// The pages in the proposed PDF file, made without a printer: making one
// asks the print service, which has not answered.
bool printWithoutService(QWidget* parent, const QString& document,
                         QPageLayout::Orientation orientation, TPrintCopies copies,
                         const TRender& render)
{
    // No QPrinter is made here, since making one asks the silent service.
    const QString path = ProposedPdfPath(TServices::instance().documentsDir(), document);
    bool written = false;
    {
        // The writer lives in its own block so it is destroyed, and its file closed, before a
        // failed file is removed.
        QPdfWriter writer(path);
        writer.setTitle(PrintJobName(document));
        writer.setResolution(kPdfResolution);
        SetReportPage(writer, orientation);
        // When the render draws copies itself, it is given copies.count; otherwise one, since the
        // file has no copy count of its own.
        written = render(writer, copies.drawn ? copies.count : 1);
    }
    if (!written) {
        QFile::remove(path);
        ShowError(parent, kPrintFailure);
        return false;
    }
    ShowWarning(parent, kPrintServiceSilent.arg(QDir::toNativeSeparators(path)));
    return true;
}

// A word in the status line, nothing modal: the print went as asked.
void tellPrinted(QWidget* parent, const QString& text)
{
    // Nothing is shown when no status line is found from parent.
    if (TStatusLine* status = TStatusLine::nearest(parent))
        status->showText(text);
}

} // namespace

bool PrintThroughDialog(QWidget* parent, const QString& document,
                        QPageLayout::Orientation orientation, TPrintCopies copies,
                        const TRender& render)
{
    TServices& services = TServices::instance();
    // Asked before any QPrinter exists, since making one already talks to the service.
    if (!services.printServiceAnswers())
        return printWithoutService(parent, document, orientation, copies, render);
    QPrinter printer(QPrinter::HighResolution);
    ProposePdfFile(printer, document);
    // Only a default: the paper and margins chosen in the dialog are kept.
    SetReportPage(printer, orientation);
    printer.setCopyCount(copies.count);
    // Cancelled ends quietly; ServiceSilent, the dialog's refusal to take a choice while the
    // service hangs, falls back to the PDF file.
    const TPrintChoice choice = services.printDialog(parent, printer);
    if (choice.kind == TPrintChoice::TKind::Cancelled)
        return false;
    if (choice.kind == TPrintChoice::TKind::ServiceSilent)
        return printWithoutService(parent, document, orientation, copies, render);
    // Set again after the dialog, so the report's orientation wins over any chosen there while its
    // paper and margins stay.
    printer.setPageOrientation(orientation);
    int drawn = 1;
    if (copies.drawn) {
        // Each copy is drawn here, so the printer makes one of each.
        drawn = std::max(1, printer.copyCount());
        // The copy count goes to 1 so the printer does not multiply copies that the render already
        // draws.
        printer.setCopyCount(1);
    }
    // Qt hands the job over and never tells a refusal: the service is asked
    // before and after.
    TPrintService& service = services.printService();
    int lastJob = 0;
    // No queue means a print to file, for which the service is not asked.
    if (!choice.queue.isEmpty()) {
        const std::optional<TPrinterReport> state = service.printer(choice.queue);
        // A question that timed out falls back to the PDF file, as a silent service does at the
        // start.
        if (!state)
            return printWithoutService(parent, document, orientation, copies, render);
        const QString refusal = PrinterRefusal(choice.queue, *state);
        if (!refusal.isEmpty()) {
            ShowError(parent, PrintFailureText(refusal));
            return false;
        }
        // Taken before the render sends anything, so the job watched afterwards is the first one
        // above it.
        lastJob = state->lastJob;
    }
    if (!render(printer, drawn)) {
        ShowError(parent, kPrintFailure);
        return false;
    }
    if (choice.queue.isEmpty()) {
        // No queue means the output went to the file named in the printer.
        tellPrinted(parent, kPrintSaved.arg(QDir::toNativeSeparators(printer.outputFileName())));
        return true;
    }
    // A service silent once the job is sent leaves it on its way.
    if (const std::optional<TJobReport> job = service.job(choice.queue, lastJob)) {
        // An empty failure covers a job printed or still on its way once the watch ends.
        const QString failure = JobFailure(choice.queue, *job);
        if (!failure.isEmpty()) {
            ShowError(parent, PrintFailureText(failure));
            return false;
        }
    }
    tellPrinted(parent, kPrintSent.arg(choice.queue));
    return true;
}

bool PrintListReport(QWidget* parent, const TListReport& report)
{
    // Landscape, with default copies; the render ignores its copy count.
    return PrintThroughDialog(
        parent, report.document, QPageLayout::Landscape, {},
        [&](QPagedPaintDevice& device, int) { return RenderListReport(device, report); });
}

bool PrintCardReport(QWidget* parent, const TCardReport& report)
{
    return PrintThroughDialog(parent, report.document, QPageLayout::Portrait, {},
                              [&](QPagedPaintDevice& device, int) {
                                  // The time of the page, not of the dialog's opening.
                                  TCardReport stamped = report;
                                  // The copy is stamped inside the render, so its footer carries
                                  // the time the pages are drawn.
                                  stamped.footer = CardPrintLine(TServices::instance().now());
                                  return RenderCardReport(device, stamped);
                              });
}
