/*
 * Paints a chart onto any QPainter (a widget or a printer page): a heading at the top, a foot and
 * a framed legend at the bottom, and either oblique 3D bars or a tilted 3D pie in the space left
 * between them. Every size derives from one unit computed from the area, so the same chart scales
 * from a small widget to a full page. PaintChart lays the parts out in order and collects the
 * rectangles of the value marks for callers that pass a TChartGeometry. PrintChart repeats the
 * painting once per copy, and TChartView keeps a TChart and repaints it inside a framed gradient
 * background.
 */
#include "stats/chart.h"

#include "ui/report.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPrinter>
#include <QtMath>
#include <algorithm>
#include <cmath>

namespace {

constexpr double kPieTilt = 0.5;    // vertical radius over horizontal radius
constexpr double kPieDepth = 0.14;  // thickness over horizontal radius
constexpr double kPieStart = 90.0;  // first slice starts at twelve o'clock

// Linear blend per channel: t = 0 gives a, t = 1 gives b, and 0.5 with black halves every channel;
// alpha is not carried over.
QColor mix(const QColor& a, const QColor& b, double t)
{
    return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * t),
                            float(a.greenF() + (b.greenF() - a.greenF()) * t),
                            float(a.blueF() + (b.blueF() - a.blueF()) * t));
}

QColor edgeOf(const QColor& c)
{
    return mix(c, Qt::black, 0.5);
}

// QString::number uses no locale, so values appear as plain digits without grouping, e.g. 1234567.
QString valueText(qint64 value)
{
    return QString::number(value);
}

// Sizes of one painting, all derived from the area.
struct TMetrics {
    double u;  // base unit: about one line of body text
    QFont body;
    QFont title;
    QFont small;

    explicit TMetrics(const QRectF& area)
    {
        // u is the smaller of width/80 and height/42, never below 1: for an 800x600 area, 800/80 =
        // 10 and 600/42 ≈ 14.3, so u = 10, giving a 10 px body (qRound(9.5)), 9 px small and 16 px
        // title.
        u = std::max(1.0, std::min(area.width() / 80.0, area.height() / 42.0));
        body = QFont();
        body.setFamilies({QStringLiteral("DejaVu Sans"), QStringLiteral("Verdana"),
                          QStringLiteral("Arial")});
        body.setPixelSize(std::max(1, qRound(u * 0.95)));
        small = body;
        small.setPixelSize(std::max(1, qRound(u * 0.85)));
        title = body;
        title.setFamilies({QStringLiteral("Verdana"), QStringLiteral("DejaVu Sans"),
                           QStringLiteral("Arial")});
        title.setBold(true);
        title.setPixelSize(std::max(1, qRound(u * 1.55)));
    }

    // Line width follows the unit with a floor of 0.5: the default 0.07 at u = 10 gives 0.7.
    QPen pen(const QColor& colour, double width = 0.07) const
    {
        QPen p(colour, std::max(0.5, u * width));
        p.setJoinStyle(Qt::RoundJoin);
        return p;
    }
};

QFont sized(QFont font, double pixels)
{
    font.setPixelSize(std::max(1, qRound(pixels)));
    return font;
}

// A value mark: the number in a small pale box.
struct TMark {
    QString text;
    QSizeF size;
};

TMark makeMark(const QFontMetricsF& fm, const QString& text, double u)
{
    // The box pads the text by 0.6u in width and 0.2u in height.
    return {text, QSizeF(fm.horizontalAdvance(text) + u * 0.6, fm.height() + u * 0.2)};
}

void drawMark(QPainter& p, const TMetrics& m, const QFont& font, const QRectF& box,
              const QString& text)
{
    // Pen, brush and font are left changed, so later drawing sets its own.
    p.setPen(m.pen(QColor(0x80, 0x80, 0x80), 0.05));
    p.setBrush(QColor(0xff, 0xff, 0xe6));
    p.drawRoundedRect(box, m.u * 0.2, m.u * 0.2);
    p.setFont(font);
    p.setPen(QColor(0x20, 0x20, 0x20));
    p.drawText(box, Qt::AlignCenter, text);
}

// Title, subtitle and note at the top; returns the height used.
double paintHeading(QPainter& p, const TMetrics& m, const QRectF& area, const TChart& chart)
{
    // Empty lines are skipped and use no space; the returned height includes the 0.6u top offset
    // and a 0.3u gap before the plot.
    double y = area.top() + m.u * 0.6;
    auto line = [&](const QString& text, const QFont& font, const QColor& colour) {
        if (text.isEmpty())
            return;
        const QFontMetricsF fm(font, p.device());
        const QRectF box(area.left(), y, area.width(), fm.height());
        p.setFont(font);
        p.setPen(colour);
        p.drawText(box, Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine,
                   fm.elidedText(text, Qt::ElideRight, area.width()));
        y += fm.height() + m.u * 0.25;
    };
    line(chart.title, m.title, QColor(0x10, 0x24, 0x5c));
    line(chart.subtitle, m.body, QColor(0x30, 0x30, 0x30));
    QFont noteFont = m.body;
    noteFont.setBold(true);
    line(chart.note, noteFont, QColor(0xb0, 0x00, 0x00));
    return y - area.top() + m.u * 0.3;
}

// The foot at the very bottom; returns the height used.
double paintFoot(QPainter& p, const TMetrics& m, const QRectF& area, const QString& foot)
{
    if (foot.isEmpty())
        return m.u * 0.4;
    QFont font = m.small;
    font.setItalic(true);
    const QFontMetricsF fm(font, p.device());
    const double h = fm.height();
    const QRectF box(area.left(), area.bottom() - m.u * 0.5 - h, area.width(), h);
    p.setFont(font);
    p.setPen(QColor(0x50, 0x50, 0x50));
    p.drawText(box, Qt::AlignCenter | Qt::TextSingleLine, foot);
    // Covers the 0.5u gap under the text plus 0.3u above it.
    return h + m.u * 0.8;
}

// The legend: its title and one swatch and label per point, in centred
// rows, framed, right above the foot. Returns the height used.
double paintLegend(QPainter& p, const TMetrics& m, const QRectF& area, double bottom,
                   const TChart& chart)
{
    const QList<TChartPoint>& points = chart.series.points;
    // Only when there are no points and no legend title is the legend omitted entirely.
    if (points.isEmpty() && chart.legendTitle.isEmpty())
        return 0;
    QFont titleFont = m.body;
    titleFont.setBold(true);
    const QFontMetricsF tfm(titleFont, p.device());
    const QFontMetricsF fm(m.body, p.device());
    const double swatch = fm.ascent() * 0.85;
    const double gap = m.u * 0.4;
    const double spacing = m.u * 1.3;
    const double lineH = fm.height() * 1.25;

    // Flow the entries into rows no wider than most of the area.
    const double maxRow = area.width() * 0.92;
    QList<QList<int>> rows;
    QList<double> widths;
    double rowW = 0;
    // Greedy rows: rowW restarts at -spacing so the spacing added for a row's first entry cancels
    // out. With maxRow 920, spacing 13 and entries 400 wide, the second fits (813) and the third
    // (1226) starts a new row; one entry wider than maxRow still gets a row of its own.
    for (int i = 0; i < points.size(); ++i) {
        const double w = swatch + gap + fm.horizontalAdvance(points[i].label);
        if (rows.isEmpty() || rowW + spacing + w > maxRow) {
            rows.append(QList<int>());
            widths.append(0);
            rowW = -spacing;
        }
        rowW += spacing + w;
        rows.last().append(i);
        widths.last() = rowW;
    }
    // The frame fits the widest row or the title, whichever is wider, plus padding on both sides.
    double boxW = tfm.horizontalAdvance(chart.legendTitle);
    for (double w : widths)
        boxW = std::max(boxW, w);
    const double pad = m.u * 0.6;
    boxW += 2 * pad;
    // 0.7 of the padding above and below, the title line, a 0.2u gap, then one line per row.
    const double boxH = 2 * pad * 0.7 + tfm.height() + m.u * 0.2 + rows.size() * lineH;
    // The frame's bottom sits at the given y, which PaintChart places just above the foot.
    const QRectF box(area.center().x() - boxW / 2, bottom - boxH, boxW, boxH);

    p.setPen(m.pen(QColor(0xb4, 0xbe, 0xcc), 0.05));
    p.setBrush(QColor(0xfb, 0xfc, 0xfe));
    p.drawRoundedRect(box, m.u * 0.35, m.u * 0.35);

    double y = box.top() + pad * 0.7;
    p.setFont(titleFont);
    p.setPen(QColor(0x10, 0x24, 0x5c));
    p.drawText(QRectF(box.left(), y, box.width(), tfm.height()), Qt::AlignCenter,
               chart.legendTitle);
    y += tfm.height() + m.u * 0.2;
    p.setFont(m.body);
    for (int r = 0; r < rows.size(); ++r) {
        // Each row is centred on its own stored width.
        double x = box.center().x() - widths[r] / 2;
        for (int i : rows[r]) {
            const TChartPoint& point = points[i];
            const QRectF sw(x, y + (lineH - swatch) / 2, swatch, swatch);
            p.setPen(m.pen(edgeOf(point.colour), 0.05));
            p.setBrush(point.colour);
            p.drawRect(sw);
            x += swatch + gap;
            const double tw = fm.horizontalAdvance(point.label);
            p.setPen(QColor(0x20, 0x20, 0x20));
            p.drawText(QRectF(x, y, tw + 1, lineH), Qt::AlignLeft | Qt::AlignVCenter,
                       point.label);
            x += tw + spacing;
        }
        y += lineH;
    }
    // Adds a 0.5u gap above the legend.
    return boxH + m.u * 0.5;
}

// Round steps for the value axis: 1, 2 or 5 times a power of ten, whole.
struct TAxis {
    double lo = 0;
    double hi = 10;
    double step = 2;
};

TAxis niceAxis(qint64 minValue, qint64 maxValue)
{
    // Zero is always inside the axis because both bounds are clamped against it; an all-zero
    // series gets a 0 to 10 range.
    const double lo = double(std::min<qint64>(0, minValue));
    double hi = double(std::max<qint64>(0, maxValue));
    if (hi - lo <= 0)
        hi = lo + 10;
    // Aims at about five steps. For max 137: raw 27.4, mag 10, norm 2.74 becomes 5, step 50, axis
    // 0 to 150; for min -40 and max 90: raw 26, step 50, axis -50 to 100.
    const double raw = (hi - lo) / 5;
    const double mag = std::pow(10.0, std::floor(std::log10(raw)));
    const double norm = raw / mag;
    double step = (norm <= 1 ? 1 : norm <= 2 ? 2 : norm <= 5 ? 5 : 10) * mag;
    // Values are whole, so the step never goes below 1: max 3 would give 0.1 times 10 = 1 anyway.
    step = std::max(step, 1.0);
    TAxis axis;
    axis.step = step;
    axis.lo = std::floor(lo / step) * step;
    axis.hi = std::ceil(hi / step) * step;
    return axis;
}

void paintBars(QPainter& p, const TMetrics& m, const QRectF& plot, const TChartSeries& series,
               QList<QRectF>& markBoxes)
{
    const QList<TChartPoint>& points = series.points;
    const int n = int(points.size());
    // Starting both at zero keeps the zero line inside the range, so bars always grow from it.
    qint64 minV = 0;
    qint64 maxV = 0;
    for (const TChartPoint& point : points) {
        minV = std::min(minV, point.value);
        maxV = std::max(maxV, point.value);
    }
    const TAxis axis = niceAxis(minV, maxV);
    const QFontMetricsF fm(m.body, p.device());

    // Room for the value labels at the left and the point labels below.
    double axisW = 0;
    // The half-step slack keeps the top value in the loop despite rounding in the repeated
    // additions; the widest value label sets the left margin.
    for (double v = axis.lo; v <= axis.hi + axis.step / 2; v += axis.step)
        axisW = std::max(axisW, fm.horizontalAdvance(valueText(qint64(v))));
    const double left = plot.left() + axisW + m.u * 0.8;
    // A first slot estimate before the depth is known; it decides slanting and depth.
    const double slotGuess = (plot.right() - left) / std::max(1, n);
    double labelW = 0;
    for (const TChartPoint& point : points)
        labelW = std::max(labelW, fm.horizontalAdvance(point.label));
    // Labels wider than 92% of a slot are slanted 35 degrees, and their rotated height is w·sin35
    // + h·cos35: a 100 px label with 12 px line height needs about 67 px.
    const bool slanted = labelW > slotGuess * 0.92;
    constexpr double kSlant = 35.0;
    const double labelsH = slanted ? labelW * std::sin(qDegreesToRadians(kSlant)) +
                                         fm.height() * std::cos(qDegreesToRadians(kSlant))
                                   : fm.height();

    // Depth is 0.3 of a slot, at least 0.5u and at most the smaller of 9% of the plot height and
    // 2.2u; the outer max keeps that upper bound from falling below the lower one.
    const double depth =
        std::clamp(slotGuess * 0.3, m.u * 0.5, std::max(m.u * 0.5, std::min(plot.height() * 0.09, m.u * 2.2)));

    // Marks: shrink until they fit their slot; stagger them when they still do not.
    QFont markFont = m.small;
    QList<TMark> marks;
    auto measureMarks = [&] {
        const QFontMetricsF mfm(markFont, p.device());
        marks.clear();
        double widest = 0;
        for (const TChartPoint& point : points) {
            marks.append(makeMark(mfm, valueText(point.value), m.u));
            widest = std::max(widest, marks.last().size.width());
        }
        return widest;
    };
    // The real slot width, with the depth taken off the right edge.
    const double slot = (plot.right() - depth - left) / std::max(1, n);
    double widest = measureMarks();
    // The mark font shrinks one pixel at a time until the widest mark fills at most 96% of a slot
    // or the font reaches 0.6u; if marks are still too wide, odd ones are lifted a row and the
    // room for marks doubles.
    while (widest > slot * 0.96 && markFont.pixelSize() > std::max(1, qRound(m.u * 0.6))) {
        markFont.setPixelSize(markFont.pixelSize() - 1);
        widest = measureMarks();
    }
    const bool stagger = widest > slot * 0.96;
    const double markH = marks.isEmpty() ? 0 : marks.first().size.height();
    const double markRoom = (markH + m.u * 0.4) * (stagger ? 2 : 1);

    // The front plane of the plot; the back wall lies depth up and right.
    const double fx0 = left;
    const double fx1 = plot.right() - depth;
    // Room for marks is kept above the plot only when some value is positive, and below it only
    // when some value is negative.
    const double fy0 = plot.top() + depth + (maxV > 0 ? markRoom : m.u * 0.3);
    const double fy1 = plot.bottom() - labelsH - m.u * 0.5 - (minV < 0 ? markRoom : 0);
    // Too small a plot draws nothing and leaves markBoxes empty.
    if (fx1 <= fx0 || fy1 <= fy0)
        return;
    // Maps axis.lo to fy1 and axis.hi to fy0; niceAxis always returns hi above lo, so the division
    // is never by zero.
    auto yOf = [&](double v) { return fy1 - (v - axis.lo) / (axis.hi - axis.lo) * (fy1 - fy0); };
    // The oblique projection: every back point lies depth to the right and depth up from its front
    // point.
    const QPointF back(depth, -depth);

    // Walls and floor.
    QLinearGradient wall(0, fy0 - depth, 0, fy1 - depth);
    wall.setColorAt(0, QColor(0xe8, 0xee, 0xf7));
    wall.setColorAt(1, QColor(0xfd, 0xfe, 0xff));
    p.setPen(m.pen(QColor(0xa8, 0xb2, 0xc0), 0.05));
    p.setBrush(wall);
    // Back wall, then left wall, then floor, each built from front corners and their back copies.
    p.drawRect(QRectF(QPointF(fx0, fy0) + back, QPointF(fx1, fy1) + back));
    p.setBrush(QColor(0xdf, 0xe6, 0xf0));
    p.drawPolygon(QPolygonF({QPointF(fx0, fy0), QPointF(fx0, fy0) + back,
                             QPointF(fx0, fy1) + back, QPointF(fx0, fy1)}));
    p.setBrush(QColor(0xd2, 0xda, 0xe6));
    p.drawPolygon(QPolygonF({QPointF(fx0, fy1), QPointF(fx0, fy1) + back,
                             QPointF(fx1, fy1) + back, QPointF(fx1, fy1)}));

    // Grid on the walls and the value labels.
    QPen grid = m.pen(QColor(0xb8, 0xc2, 0xd0), 0.05);
    grid.setStyle(Qt::DashLine);
    const QPen wallGrid = m.pen(QColor(0xa8, 0xb2, 0xc2), 0.05);
    const QPen tick = m.pen(QColor(0x60, 0x68, 0x78), 0.07);
    p.setFont(m.body);
    for (double v = axis.lo; v <= axis.hi + axis.step / 2; v += axis.step) {
        const double y = yOf(v);
        // The zero line gets a stronger solid pen than the dashed grid.
        p.setPen(v == 0 ? m.pen(QColor(0x80, 0x8a, 0x98), 0.07) : grid);
        p.drawLine(QPointF(fx0, y) + back, QPointF(fx1, y) + back);
        // The left wall carries each line forward to its label.
        p.setPen(wallGrid);
        p.drawLine(QPointF(fx0, y), QPointF(fx0, y) + back);
        p.setPen(tick);
        p.drawLine(QPointF(fx0 - m.u * 0.3, y), QPointF(fx0, y));
        p.setPen(QColor(0x30, 0x30, 0x30));
        p.drawText(QRectF(plot.left() - m.u * 0.1, y - fm.height() / 2, axisW, fm.height()),
                   Qt::AlignRight | Qt::AlignVCenter, valueText(qint64(v)));
    }
    p.setPen(m.pen(QColor(0x60, 0x68, 0x78), 0.07));
    p.drawLine(QPointF(fx0, fy0), QPointF(fx0, fy1));
    p.drawLine(QPointF(fx0, fy1), QPointF(fx1, fy1));

    // With no points only the empty frame and axis are drawn.
    if (n == 0)
        return;
    // Bars take 60% of a slot, capped at 10u, centred in the slot and shifted right by the inset.
    const double barW = std::min(slot * 0.6, m.u * 10);
    const double inset = depth * 0.12;  // bars stand a little inside the depth
    const double barD = depth * 0.76;
    const QPointF barBack(barD, -barD);
    const double zeroY = yOf(0);
    for (int i = 0; i < n; ++i) {
        const TChartPoint& point = points[i];
        const double x0 = fx0 + i * slot + (slot - barW) / 2 + inset;
        const double x1 = x0 + barW;
        // A bar spans from its value to the zero line, so negative values hang below it; both ends
        // rise by the inset.
        const double top = std::min(yOf(double(point.value)), zeroY) - inset;
        const double bottom = std::max(yOf(double(point.value)), zeroY) - inset;
        const QPen edge = m.pen(edgeOf(point.colour), 0.05);
        p.setPen(edge);
        // Side, top, then front, so the front edges stay crisp.
        p.setBrush(mix(point.colour, Qt::black, 0.3));
        p.drawPolygon(QPolygonF({QPointF(x1, top), QPointF(x1, top) + barBack,
                                 QPointF(x1, bottom) + barBack, QPointF(x1, bottom)}));
        p.setBrush(mix(point.colour, Qt::white, 0.35));
        p.drawPolygon(QPolygonF({QPointF(x0, top), QPointF(x0, top) + barBack,
                                 QPointF(x1, top) + barBack, QPointF(x1, top)}));
        // A zero value has no front face; only its side and top are drawn.
        if (bottom - top > 0.01) {
            QLinearGradient front(x0, 0, x1, 0);
            front.setColorAt(0, mix(point.colour, Qt::white, 0.12));
            front.setColorAt(1, mix(point.colour, Qt::black, 0.1));
            p.setBrush(front);
            p.drawRect(QRectF(QPointF(x0, top), QPointF(x1, bottom)));
        }
    }

    // Value marks over (or, for a negative value, under) each bar.
    for (int i = 0; i < n; ++i) {
        const TChartPoint& point = points[i];
        const double x0 = fx0 + i * slot + (slot - barW) / 2 + inset;
        // The top face extends barD to the right of the front, so adding half of it centres the
        // mark over that face.
        const double centre = x0 + barW / 2 + barD / 2;
        const QSizeF size = marks[i].size;
        // Only odd-indexed marks are lifted when staggering, and a thin line joins each lifted
        // mark to its bar.
        const double lift = stagger && i % 2 ? markH + m.u * 0.4 : 0;
        QRectF box;
        if (point.value >= 0) {
            // The top face rises barD above the front top, which already sits inset above the
            // value.
            const double top = yOf(double(point.value)) - inset - barD;
            box = QRectF(centre - size.width() / 2, top - m.u * 0.3 - lift - size.height(),
                         size.width(), size.height());
            if (lift > 0) {
                p.setPen(m.pen(QColor(0x90, 0x90, 0x90), 0.04));
                p.drawLine(QPointF(centre, box.bottom()), QPointF(centre, top));
            }
        } else {
            const double bottom = yOf(double(point.value)) - inset;
            box = QRectF(centre - size.width() / 2, bottom + m.u * 0.3 + lift, size.width(),
                         size.height());
        }
        drawMark(p, m, markFont, box, marks[i].text);
        markBoxes.append(box);
    }

    // Point labels under the front of each bar.
    p.setFont(m.body);
    p.setPen(QColor(0x20, 0x20, 0x20));
    // Labels start below the axis line, and below the negative marks when there are any.
    const double labelTop = fy1 + m.u * 0.45 + (minV < 0 ? markRoom : 0);
    for (int i = 0; i < n; ++i) {
        const double centre = fx0 + i * slot + slot / 2 + inset;
        const QString& label = points[i].label;
        if (!slanted) {
            p.drawText(QRectF(centre - slot / 2, labelTop, slot, fm.height()),
                       Qt::AlignHCenter | Qt::AlignTop, label);
            continue;
        }
        p.save();
        // Rotated 35 degrees anticlockwise and right-aligned at the origin, the text ends just
        // under the bar and runs down and to the left.
        p.translate(centre + fm.height() * 0.3, labelTop);
        p.rotate(-kSlant);
        const double w = fm.horizontalAdvance(label);
        p.drawText(QRectF(-w, 0, w + 1, fm.height()), Qt::AlignRight | Qt::AlignTop, label);
        p.restore();
    }
}

// Angles run anticlockwise from three o'clock; y is subtracted because screen y grows downwards,
// so 90 degrees gives the top of the ellipse, and dy moves the point down onto the lower rim.
QPointF onEllipse(const QPointF& c, double rx, double ry, double degrees, double dy = 0)
{
    const double a = qDegreesToRadians(degrees);
    return {c.x() + rx * std::cos(a), c.y() - ry * std::sin(a) + dy};
}

// Points along the top rim from a to b (degrees, either direction).
void addArc(QPolygonF& polygon, const QPointF& c, double rx, double ry, double a, double b,
            double dy = 0)
{
    // About one point per 1.5 degrees, at least two steps, both ends included: a 90 degree arc
    // gives 61 points.
    const int steps = std::max(2, int(std::ceil(std::abs(b - a) / 1.5)));
    for (int k = 0; k <= steps; ++k)
        polygon << onEllipse(c, rx, ry, a + (b - a) * k / steps, dy);
}

// Keeps labels of height h apart within [lo, hi], as near their wished
// centres as they can be.
void spreadApart(QList<double>& centres, double h, double lo, double hi)
{
    const int n = int(centres.size());
    if (n == 0)
        return;
    centres[0] = std::max(centres[0], lo + h / 2);
    for (int i = 1; i < n; ++i)
        centres[i] = std::max(centres[i], centres[i - 1] + h);
    if (centres[n - 1] > hi - h / 2) {
        centres[n - 1] = hi - h / 2;
        for (int i = n - 2; i >= 0; --i)
            centres[i] = std::min(centres[i], centres[i + 1] - h);
    }
}

void paintPie(QPainter& p, const TMetrics& m, const QRectF& plot, const TChartSeries& series,
              QList<QRectF>& markBoxes)
{
    const QList<TChartPoint>& points = series.points;
    double total = 0;
    // Shares use absolute values, so a negative value takes a slice by its size.
    for (const TChartPoint& point : points)
        total += std::abs(double(point.value));

    QFont markFont = m.small;
    const QFontMetricsF mfm(markFont, p.device());
    double markW = mfm.horizontalAdvance(valueText(0)) + m.u * 0.6;
    for (const TChartPoint& point : points)
        markW = std::max(markW, makeMark(mfm, valueText(point.value), m.u).size.width());
    const double leader = m.u * 2.2;
    // The radius must leave a mark and a leader on both sides, and the pie's full height, 2·ry
    // plus depth = 1.14·rx, must fit with 3.2u to spare. For a 600x400 plot, u = 10 and marks 50
    // wide: width allows (600 - 164)/2 = 218, height allows 368/1.14 ≈ 323, so rx = 218, ry = 109,
    // depth ≈ 30.5.
    const double rx = std::max(m.u, std::min((plot.width() - 2 * (markW + leader + m.u)) / 2,
                                             (plot.height() - m.u * 3.2) / (2 * kPieTilt + kPieDepth)));
    const double ry = rx * kPieTilt;
    const double depth = rx * kPieDepth;
    // Raising the centre by half the depth centres top and rim together in the plot.
    const QPointF c(plot.center().x(), plot.center().y() - depth / 2);

    struct TSlice {
        int index;
        double from;  // degrees; the slice runs clockwise from `from` down to `to`
        double to;
    };
    QList<TSlice> slices;
    double angle = kPieStart;
    for (int i = 0; i < points.size(); ++i) {
        // Slices run clockwise from 90 degrees, so angles fall towards -270: values 1, 1, 2 give
        // 90 to 0, 0 to -90 and -90 to -270. Zero values get no slice but keep their point index.
        const double sweep = total > 0 ? std::abs(double(points[i].value)) / total * 360.0 : 0;
        if (sweep > 0)
            slices.append({i, angle, angle - sweep});
        angle -= sweep;
    }

    // A zero total or no points at all gives an empty disc.
    if (slices.isEmpty()) {
        // Nothing to share out: an empty grey disc.
        const QColor grey(0xe4, 0xe7, 0xec);
        QPolygonF side;
        addArc(side, c, rx, ry, 180, 360);
        addArc(side, c, rx, ry, 360, 180, depth);
        p.setPen(m.pen(QColor(0xa0, 0xa6, 0xb0), 0.05));
        p.setBrush(mix(grey, Qt::black, 0.15));
        p.drawPolygon(side);
        p.setBrush(grey);
        p.drawEllipse(c, rx, ry);
        return;
    }

    // The rim: only its front half (180 to 360 degrees) can be seen.
    for (const TSlice& s : slices) {
        const QColor colour = points[s.index].colour;
        // The visible rim is 180 to 360 degrees; since slice angles lie between -270 and 90, that
        // window is tried shifted by -720, -360, 0 and 360. The slice -90 to -270 meets the window
        // -180 to 0 in -180 to -90, which is 180 to 270 on the front.
        for (int k = -2; k <= 1; ++k) {
            const double lo = std::max(s.to, 180.0 + 360.0 * k);
            const double hi = std::min(s.from, 360.0 + 360.0 * k);
            if (hi - lo <= 0)
                continue;
            QPolygonF side;
            addArc(side, c, rx, ry, lo, hi);
            // The side is the top arc out and the same arc shifted down by depth back again.
            addArc(side, c, rx, ry, hi, lo, depth);
            QLinearGradient shade(c.x() - rx, 0, c.x() + rx, 0);
            shade.setColorAt(0, mix(colour, Qt::black, 0.45));
            shade.setColorAt(0.45, mix(colour, Qt::black, 0.18));
            shade.setColorAt(1, mix(colour, Qt::black, 0.45));
            p.setPen(m.pen(edgeOf(colour), 0.05));
            p.setBrush(shade);
            p.drawPolygon(side);
        }
    }
    // The top of each slice.
    for (const TSlice& s : slices) {
        const QColor colour = points[s.index].colour;
        QPolygonF top;
        // A single slice covering the whole circle leaves out the centre point, so its outline is
        // just the ellipse.
        if (s.from - s.to < 359.999)
            top << c;
        addArc(top, c, rx, ry, s.from, s.to);
        p.setPen(m.pen(edgeOf(colour), 0.05));
        p.setBrush(colour);
        p.drawPolygon(top);
    }

    // Value marks outside the pie, in a column on each side, kept apart.
    const QSizeF probe = makeMark(mfm, QStringLiteral("0"), m.u).size;
    // Every mark has the same height, so a sample mark gives the spacing for all.
    const double h = probe.height() + m.u * 0.2;
    struct TLabel {
        int slice;
        QPointF anchor;
        QPointF elbow;
        double y;
    };
    QList<TLabel> sides[2];  // 0 left, 1 right
    for (int i = 0; i < slices.size(); ++i) {
        const double mid = (slices[i].from + slices[i].to) / 2;
        const double rad = qDegreesToRadians(mid);
        // Slices whose middle points to the lower half show their rim, so their leader starts
        // halfway down it.
        const bool front = std::sin(rad) < 0;
        // Front slices are pointed at on their rim, the others on their top.
        const QPointF anchor = front ? onEllipse(c, rx, ry, mid, depth * 0.5)
                                     : onEllipse(c, rx * 0.92, ry * 0.92, mid);
        const QPointF elbow =
            onEllipse(c, rx + m.u * 0.9, ry + m.u * 0.9, mid, front ? depth : 0);
        // Marks go to the right column when the middle angle points right (cos ≥ 0), else to the
        // left.
        sides[std::cos(rad) >= 0 ? 1 : 0].append({i, anchor, elbow, elbow.y()});
    }
    const double lo = plot.top();
    const double hi = plot.bottom();
    for (int side = 0; side < 2; ++side) {
        QList<TLabel>& labels = sides[side];
        // Sorting by elbow height gives spreadApart the ascending order it needs.
        std::sort(labels.begin(), labels.end(),
                  [](const TLabel& a, const TLabel& b) { return a.y < b.y; });
        QList<double> centres;
        for (const TLabel& label : labels)
            centres.append(label.y);
        spreadApart(centres, h, lo, hi);
        for (int i = 0; i < labels.size(); ++i) {
            const TLabel& label = labels[i];
            const TChartPoint& point = points[slices[label.slice].index];
            const TMark mark = makeMark(mfm, valueText(point.value), m.u);
            const double y = centres[i];
            // A right-hand box starts a leader's length beyond the ellipse; a left-hand box ends
            // there.
            const double edgeX = side ? c.x() + rx + leader : c.x() - rx - leader;
            const QRectF box = side ? QRectF(edgeX, y - mark.size.height() / 2,
                                             mark.size.width(), mark.size.height())
                                    : QRectF(edgeX - mark.size.width(), y - mark.size.height() / 2,
                                             mark.size.width(), mark.size.height());
            p.setPen(m.pen(QColor(0x70, 0x70, 0x70), 0.05));
            p.setBrush(Qt::NoBrush);
            // The leader runs from the dot on the slice, out to the elbow, then to the box at its
            // spread height.
            p.drawPolyline(QPolygonF({label.anchor, label.elbow, QPointF(edgeX, y)}));
            p.setBrush(QColor(0x70, 0x70, 0x70));
            p.drawEllipse(label.anchor, m.u * 0.12, m.u * 0.12);
            drawMark(p, m, markFont, box, mark.text);
            markBoxes.append(box);
        }
    }
}

} // namespace

void PaintChart(QPainter& p, const QRectF& area, const TChart& chart, TChartGeometry* geometry)
{
    QList<QRectF> markBoxes;
    // save and restore leave the caller's painter state as it was.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const TMetrics m(area);
    const double headH = paintHeading(p, m, area, chart);
    const double footH = paintFoot(p, m, area, chart.foot);
    // Heading, foot and legend are all painted first, and only the space they leave becomes the
    // plot.
    const double legendH = paintLegend(p, m, area, area.bottom() - footH, chart);
    const QRectF plot(area.left() + m.u * 1.2, area.top() + headH,
                      area.width() - m.u * 2.4, area.height() - headH - footH - legendH);
    // A plot no taller or wider than one unit is skipped, and the geometry then receives no marks.
    if (plot.height() > m.u && plot.width() > m.u) {
        if (chart.series.kind == TChartKind::Bars)
            paintBars(p, m, plot, chart.series, markBoxes);
        else
            paintPie(p, m, plot, chart.series, markBoxes);
    }
    if (geometry)
        geometry->marks = markBoxes;
    p.restore();
}

bool PrintChart(QPagedPaintDevice& printer, const TChart& chart, int copies)
{
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    // The page rectangle starts at the origin and is sized in device pixels at the printer's
    // logical resolution.
    const QRectF page(QPointF(0, 0),
                      printer.pageLayout().paintRectPixels(printer.logicalDpiX()).size());
    // A new page is started between copies, and a failed one stops printing with false; a count of
    // zero or less paints no page.
    for (int copy = 0; copy < copies; ++copy) {
        if (copy > 0 && !printer.newPage())
            return false;
        PaintChart(painter, page, chart);
    }
    return PrintEnded(painter, printer);
}

TChartView::TChartView(QWidget* parent) : QWidget(parent)
{
    setMinimumSize(480, 320);
    // paintEvent fills the whole rectangle itself, so Qt need not erase the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TChartView::setChart(const TChart& chart)
{
    m_chart = chart;
    update();
}

void TChartView::setKind(TChartKind kind)
{
    // Only the kind changes, so the same data is redrawn as bars or as a pie.
    m_chart.series.kind = kind;
    update();
}

void TChartView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient background(0, 0, 0, height());
    background.setColorAt(0, QColor(0xff, 0xff, 0xff));
    background.setColorAt(1, QColor(0xf1, 0xf4, 0xf9));
    p.fillRect(rect(), background);
    p.setPen(QPen(QColor(0xc4, 0xcc, 0xd8), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    // The chart sits 6 px in from the sides and 4 px from top and bottom, inside the one-pixel
    // frame.
    PaintChart(p, QRectF(rect()).adjusted(6, 4, -6, -4), m_chart);
}
