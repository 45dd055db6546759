#pragma once

#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QWidget>

// The launcher: six areas, the corner commands and the web strip.
class TfrmAvvio : public QWidget {
    Q_OBJECT
public:
    explicit TfrmAvvio(QWidget* parent = nullptr);

    QLabel* imgAnagrafica;
    QPushButton* btnAnagrafica;
    QLabel* imgCausali;
    QPushButton* btnCausali;
    QLabel* imgMovimenti;
    QPushButton* btnMovimenti;
    QLabel* imgBilancio;
    QPushButton* btnBilancio;
    QLabel* imgInsoluti;
    QPushButton* btnInsoluti;
    QLabel* imgStatistiche;
    QPushButton* btnStatistiche;
    // The corner pictures and the web strip are commands: Tab reaches them,
    // Enter and Space run them.
    QToolButton* imgInfo;
    QToolButton* imgGuida;
    QToolButton* imgCrediti;
    QToolButton* imgEsci;
    QToolButton* icoSito;
    // One line of news at the foot, such as how the day's backup went.
    QLabel* panInfo;

public slots:
    void imgInfoClick();
    void imgGuidaClick();
    void imgCreditiClick();
    void icoSitoClick();
    // Shows text in panInfo, an empty text for none.
    void showStatus(const QString& text);

signals:
    // The movements area was chosen.
    void movimentiRequested();
    // The causali area was chosen.
    void causaliRequested();
    // The registry area was chosen.
    void anagraficaRequested();
    // The statistics area was chosen.
    void statisticheRequested();
    // The unpaid payments area was chosen.
    void insolutiRequested();
    // The daybook register area was chosen.
    void bilancioRequested();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void addArea(class QGridLayout* grid, int row, int column, const QString& name,
                 const QString& caption, QLabel*& picture, QPushButton*& button);
    void areaClick(const QString& name);
};
