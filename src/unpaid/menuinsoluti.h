#pragma once

#include "ui/yearmenu.h"

#include <QLabel>

// The unpaid payments menu: a year for each of the three summaries.
class TfrmMenuInsoluti : public TThreeYearMenu {
    Q_OBJECT
public:
    explicit TfrmMenuInsoluti(QWidget* parent = nullptr);

    QLabel* lblInformazioni;

public slots:
    void btnApriPreventiviClick() override;
    void btnApriNDCClick() override;
    void btnApriDDTClick() override;
    void imgGuidaClick() override;
};
