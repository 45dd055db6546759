/*
 * Declares the movement card editor built on the shared payment card editor. Its inputs are public
 * because other dialogs read them directly: the due-payments summary takes the trimmed text of
 * lblFile as the archive to list, and the card print dialog looks up the line edits by object
 * name. Those object names must therefore match the names in the print table.
 */
#pragma once

#include "ui/paymentcard.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

// The movement card editor: one card per payment received or made, in the
// year archive whose path is held in lblFile.
class TfrmMovimenti : public TPaymentCardEditor {
    Q_OBJECT
public:
    explicit TfrmMovimenti(QWidget* parent = nullptr);

    static QString BaseTitle();

    QLabel* lblFile;
    QLineEdit* txtData;
    QLineEdit* txtCausale;
    QLineEdit* txtPromemoria;
    QLineEdit* txtDataSca;
    QLineEdit* txtPreavviso;
    QLineEdit* txtRicevuta;
    QCheckBox* chkSaldato;
    QLabel* lblFile01;
    QLabel* lblFile02;
    QLabel* lblFile03;
    QLabel* lblDesc01;
    QLabel* lblDesc02;
    QLabel* lblDesc03;

public slots:
    void cmdGuidaClick();
    void cmdTrovaClick();
    void cmdStampaClick();
    void cmdScadenzeClick();
    void impDataClick();
    void impDataScaClick();
    void chkCodFiscClick() override;
    void chkIvaClick() override;

protected:
    QString archivePath() const override;
    void setDefaults() override;
    QWidget* firstField() const override;
    bool checkCard() override;
    void duplicateResets() override;

private:
    void buildUi();
    void openDatePicker(const QString& mode);
};
