#pragma once

// A small chart of one series of labelled, coloured points, drawn as 3-D
// bars or as a 3-D pie in an orthogonal (oblique) view, with value marks, a
// title, a foot and a legend. The same painting serves the screen and the
// printer: every size is taken from the area painted into, so the chart is
// sharp at any resolution.

#include <QColor>
#include <QList>
#include <QString>
#include <QWidget>

class QPainter;
class QPagedPaintDevice;

enum class TChartKind { Bars, Pie };

struct TChartPoint {
    QString label;
    QColor colour;
    qint64 value = 0;
};

struct TChartSeries {
    QString name = QStringLiteral("Series1");
    TChartKind kind = TChartKind::Bars;
    QList<TChartPoint> points;
};

struct TChart {
    QString title;
    QString subtitle;     // a line under the title; empty for none
    QString note;         // a warning under the title; empty for none
    QString foot;
    QString legendTitle;
    TChartSeries series;
};

// Where the value marks went, for checking that they stay apart.
struct TChartGeometry {
    QList<QRectF> marks;
};

// Paints chart into area. Fonts, pens and depths follow the area's size, in
// the painter's own units; the painter is left as it was found.
void PaintChart(QPainter& painter, const QRectF& area, const TChart& chart,
                TChartGeometry* geometry = nullptr);

// Prints chart once per copy, one page each, on the printer as it is set
// up. False when the printer cannot be started or refused the job.
bool PrintChart(QPagedPaintDevice& printer, const TChart& chart, int copies);

// The chart on screen. Changing the kind only repaints: the points stay.
class TChartView : public QWidget {
    Q_OBJECT
public:
    explicit TChartView(QWidget* parent = nullptr);

    const TChart& chart() const { return m_chart; }
    void setChart(const TChart& chart);
    void setKind(TChartKind kind);
    TChartKind kind() const { return m_chart.series.kind; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TChart m_chart;
};
