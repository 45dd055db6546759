#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

// The unpaid payments menu: a year for each of the three summaries.
class TfrmMenuInsoluti : public QWidget {
    Q_OBJECT
public:
    explicit TfrmMenuInsoluti(QWidget* parent = nullptr);

    QLabel* lblInformazioni;
    QLabel* intAnnoPreventivi;
    QLabel* titAnnoPreventivi;
    QLineEdit* txtAnnoPreventivi;
    QPushButton* btnApriPreventivi;
    QLabel* intAnnoNDC;
    QLabel* titAnnoNDC;
    QLineEdit* txtAnnoNDC;
    QPushButton* btnApriNDC;
    QLabel* intAnnoDDT;
    QLabel* titAnnoDDT;
    QLineEdit* txtAnnoDDT;
    QPushButton* btnApriDDT;
    QLabel* imgGuida;
    QLabel* imgEsci;
    // The year archive the summary screens read.
    QLabel* lblFile;

public slots:
    void btnApriPreventiviClick();
    void btnApriNDCClick();
    void btnApriDDTClick();
    void imgGuidaClick();

signals:
    // Closed in any way; the launcher comes back.
    void closed();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // Sets lblFile from the year in edit; false, with the warning, when it
    // is not four digits.
    bool takeYear(QLineEdit* edit);
};
