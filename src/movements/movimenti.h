#pragma once

#include "core/cardeditor.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

// The movement card editor: one card per payment received or made, in the
// year archive whose path is held in lblFile.
class TfrmMovimenti : public TCardEditor {
    Q_OBJECT
public:
    explicit TfrmMovimenti(QWidget* parent = nullptr);

    static QString BaseTitle();

    QLabel* lblFile;
    QRadioButton* optEntrata;
    QRadioButton* optUscita;
    QLineEdit* txtData;
    QLineEdit* txtCausale;
    QLineEdit* txtPromemoria;
    QLineEdit* txtDataSca;
    QLineEdit* txtPreavviso;
    QLabel* lblImporto;
    QLineEdit* txtImporto;
    QLineEdit* txtTotale;
    QLineEdit* txtPagatore;
    QLineEdit* txtRecapitoPag;
    QLineEdit* txtCodFisc;
    QLineEdit* txtPartitaIva;
    QLineEdit* txtCategoria;
    QLineEdit* txtEmail;
    QLineEdit* txtPagamento;
    QLineEdit* txtBeneficiario;
    QLineEdit* txtRecapitoBen;
    QLineEdit* txtRicevuta;
    QLineEdit* txtNote;
    QLineEdit* txtTariffa;
    QCheckBox* chkSaldato;
    QLabel* lblFile01;
    QLabel* lblFile02;
    QLabel* lblFile03;
    QLabel* lblDesc01;
    QLabel* lblDesc02;
    QLabel* lblDesc03;
    QPushButton* btnCents;

    // Sets the amount caption for income or expense.
    void setDirectionCaption(bool income);

public slots:
    void cmdGuidaClick();
    void cmdTrovaClick();
    void cmdStampaClick();
    void cmdScadenzeClick();
    void impDataClick();
    void impDataScaClick();
    void chkCodFiscClick();
    void chkIvaClick();
    void sndEmailClick();

protected:
    QString archivePath() const override;
    void setDefaults() override;
    QWidget* firstField() const override;
    bool checkCard() override;
    void prepareSave() override;
    void duplicateResets() override;
    void cardLoaded(const TRecord& record) override;
    void completeRecord(TRecord& record) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildUi();
    void openDatePicker(const QString& mode);
};
