#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

// Statistics menu: a year for each of the three charts.
class TfrmMenuStats : public QWidget {
    Q_OBJECT
public:
    explicit TfrmMenuStats(QWidget* parent = nullptr);

    QLabel* lblInfo;
    QLabel* intAnnoPreventivi;
    QLineEdit* txtAnnoPreventivi;
    QPushButton* btnApriPreventivi;
    QLabel* intAnnoNDC;
    QLineEdit* txtAnnoNDC;
    QPushButton* btnApriNDC;
    QLabel* intAnnoDDT;
    QLineEdit* txtAnnoDDT;
    QPushButton* btnApriDDT;
    QLabel* imgGuida;
    QLabel* imgEsci;
    QLabel* lblFile;

public slots:
    void btnApriPreventiviClick();
    void btnApriNDCClick();
    void btnApriDDTClick();
    void imgGuidaClick();

signals:
    // Closed in any way: the launcher comes back.
    void closed();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    enum class TChartChoice { Entrate, Uscite, Bilancio };
    // Checks the year in edit, names its archive and runs the chart on it.
    void openChart(QLineEdit* edit, TChartChoice choice);
};
