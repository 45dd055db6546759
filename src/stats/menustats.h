#pragma once

#include "ui/yearmenu.h"

#include <QLabel>

// Statistics menu: a year for each of the three charts.
class TfrmMenuStats : public TThreeYearMenu {
    Q_OBJECT
public:
    explicit TfrmMenuStats(QWidget* parent = nullptr);

    QLabel* lblInfo;

public slots:
    void btnApriPreventiviClick() override;
    void btnApriNDCClick() override;
    void btnApriDDTClick() override;
    void imgGuidaClick() override;

private:
    enum class TChartChoice { Entrate, Uscite, Bilancio };
    // Checks the year in edit, names its archive and runs the chart on it.
    void openChart(QLineEdit* edit, TChartChoice choice);
};
