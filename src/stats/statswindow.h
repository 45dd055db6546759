#pragma once

// The chart windows of the statistics menu: monthly income, monthly
// expense and the annual balance. Each is made by the menu for one use,
// given the year archive in lblFile and the year, and run modally; the
// totals are read when it is shown.

#include "stats/chart.h"

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <array>
#include <optional>

class TStatusLine;

// The number of copies an answer of the copies box asks for: an empty
// answer, or one with anything but digits, asks for 1, and so does 0.
// Empty when the digits are too many to be a number.
std::optional<int> CopiesFromAnswer(const QString& answer);

// What tells one chart window from the others.
struct TStatsSetup {
    QString className;
    QString caption;
    QString rigo04;
    QString idleHint;
    QString barreHint;
    QString tortaHint;
    QString chartTitle;
    QString legendTitle;
    QString document;  // the printed chart's PDF name, before the year
};

class TStatsWindow : public QDialog {
    Q_OBJECT
public:
    QLabel* lblTitolo;
    QLabel* lblRigo04;
    QLabel* lblRigo05;
    QToolButton* cmdGuida;
    TChartView* ChartStats;
    QPushButton* btnTorta;
    QPushButton* btnBarre;
    QPushButton* btnStampa;
    QPushButton* btnEsci;
    QLabel* panInfo;
    QLabel* lblFile;

    // The year the monthly charts count; the balance chart counts every date.
    void setYear(const QString& year) { m_year = year; }
    const QString& year() const { return m_year; }

    // Reads the totals and draws them; runs each time the window is shown.
    void FormShow();

public slots:
    void btnBarreClick();
    void btnTortaClick();
    void btnStampaClick();
    void cmdGuidaClick();

protected:
    TStatsWindow(QWidget* parent, const TStatsSetup& setup);

    // Fills points from the archive in lblFile and returns the records left
    // out for an amount that cannot be read. Throws EArchiveError.
    virtual int loadPoints(QList<TChartPoint>& points) = 0;

    void showEvent(QShowEvent* event) override;

private:
    TStatusLine* m_status;
    QString m_year;
    QString m_document;
};

// The two monthly charts, twins apart from the direction they count.
class TStatsMensili : public TStatsWindow {
    Q_OBJECT
public:
    QLabel* memGennaio;
    QLabel* memFebbraio;
    QLabel* memMarzo;
    QLabel* memAprile;
    QLabel* memMaggio;
    QLabel* memGiugno;
    QLabel* memLuglio;
    QLabel* memAgosto;
    QLabel* memSettembre;
    QLabel* memOttobre;
    QLabel* memNovembre;
    QLabel* memDicembre;

    std::array<QLabel*, 12> months() const;

protected:
    TStatsMensili(QWidget* parent, const TStatsSetup& setup, bool income);
    int loadPoints(QList<TChartPoint>& points) override;

private:
    bool m_income;
};

class TfrmStatsEntrate : public TStatsMensili {
    Q_OBJECT
public:
    explicit TfrmStatsEntrate(QWidget* parent = nullptr);
};

class TfrmStatsUscite : public TStatsMensili {
    Q_OBJECT
public:
    explicit TfrmStatsUscite(QWidget* parent = nullptr);
};

class TfrmStatsBilancio : public TStatsWindow {
    Q_OBJECT
public:
    explicit TfrmStatsBilancio(QWidget* parent = nullptr);

    QLabel* memGuadagni;
    QLabel* memSpese;

protected:
    int loadPoints(QList<TChartPoint>& points) override;
};

// The month names and colours of the monthly charts, January first.
struct TMonthStyle {
    QString label;
    QColor colour;
};
const std::array<TMonthStyle, 12>& MonthStyles();
