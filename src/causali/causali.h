#pragma once

#include "ui/paymentcard.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

struct TCausaleCardTexts;

// Full path of the causale archive, Causali.pro in the installation folder.
QString CausaleArchivePath();

// The causale card editor: movement templates kept in Causali.pro, which
// the movement editor copies into its cards.
class TfrmCausali : public TPaymentCardEditor {
    Q_OBJECT
public:
    explicit TfrmCausali(QWidget* parent = nullptr);

    QLabel* titIstruzioni01;
    QLabel* titIstruzioni02;
    QLineEdit* txtCausale;
    QLineEdit* txtPromemoria;

    // What the card on screen says, for printing it.
    TCausaleCardTexts cardTexts() const;

public slots:
    void cmdTrovaClick();
    void cmdStampaClick();
    void cmdEsportaClick();
    void cmdGuidaClick();
    void chkCodFiscClick() override;
    void chkIvaClick() override;

protected:
    QString archivePath() const override;
    void setDefaults() override;
    QWidget* firstField() const override;
    bool checkCard() override;
    // A causale is a template, whose zero is just 0,00.
    bool signsZeroAmount() const override { return false; }

private:
    void buildUi();
};
