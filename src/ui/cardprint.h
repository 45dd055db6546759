#pragma once

// The card print dialog the editors share: a short explanation, "Annulla"
// and "Stampa". Stampa prints the card the editor builds at that moment
// (what stands on screen, saved or not) and closes the dialog.

#include "ui/report.h"

#include <QDialog>
#include <functional>

class QLabel;
class QPushButton;

class TCardPrintDialog : public QDialog {
    Q_OBJECT
public:
    // card builds the printed card when Stampa is pressed.
    TCardPrintDialog(QWidget* editor, const QString& name, std::function<TCardReport()> card);

    QLabel* lblTitolo;
    QLabel* lblInfo01;
    QLabel* lblInfo02;
    QLabel* lblInfo03;
    QLabel* lblInfo04;
    QLabel* lblInfo05;
    QLabel* lblInfo06;
    QLabel* lblInfo07;
    QPushButton* btnAnnulla;
    QPushButton* btnStampa;

public slots:
    void btnStampaClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::function<TCardReport()> m_card;
};
