#pragma once

#include "ui/listscreen.h"
#include "daybook/daybook.h"

#include <QDialog>

class QLabel;

// The daybook register of one request: the selected movements in archive
// order, the income, expense and balance totals, the list find and printing.
// Made by the selection screen for one request and destroyed when closed.
class TfrmBilancio : public QDialog {
    Q_OBJECT
public:
    explicit TfrmBilancio(QWidget* parent = nullptr);

    static TListKind Kind();

    // Reads the register of the request; false when the archive cannot be
    // used, and the screen is then not to be shown.
    bool load(const TDaybookRequest& request);

    QLabel* lblTipologia;
    QLabel* titTipologia;
    QLabel* imgGuida;
    QLabel* infIntervallo;
    QLabel* lblIntervallo;
    TListPanel* panLista;
    QLabel* titTotEntrate;
    QLabel* lblTotEntrate;
    QLabel* titTotUscite;
    QLabel* lblTotUscite;
    QLabel* titBilancio;
    QLabel* lblBilancio;

public slots:
    void btnStampaClick();
    void imgGuidaClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    int m_unreadable = 0;
    QString m_document;
};
