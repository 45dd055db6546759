/*
 * Declares the registry card form: a public pointer to each input, named "txt" plus its record
 * field (two province combos among them), and six hidden attachment labels. It also declares the
 * slots that the toolbar and check buttons call, and the TCardEditor overrides that supply the
 * archive, defaults, first field, card check, pre-save step and captions. buildUi fills m_fields
 * once, pairing each record field with its control.
 */
#pragma once

#include "ui/cardeditor.h"
#include "registry/registrycard.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

// The registry card editor: one card per payer or beneficiary, with its
// instalment purchase, in Anagrafica.pro.
class TfrmAnagrafica : public TCardEditor {
    Q_OBJECT
public:
    explicit TfrmAnagrafica(QWidget* parent = nullptr);

    QLineEdit* txtCognome;
    QLineEdit* txtNome;
    QLineEdit* txtCodFisc;
    QLineEdit* txtSesso;
    QLineEdit* txtDataNasc;
    QLineEdit* txtComuneNasc;
    QComboBox* txtProvNasc;
    QLineEdit* txtIva;
    QLineEdit* txtIndirizzo;
    QLineEdit* txtCap;
    QLineEdit* txtComuneRes;
    QComboBox* txtProvRes;
    QLineEdit* txtStato;
    QLineEdit* txtFamiliari;
    QLineEdit* txtRecapito;
    QLineEdit* txtTelCasa;
    QLineEdit* txtTelCel;
    QLineEdit* txtTelUff;
    QLineEdit* txtFax;
    QLineEdit* txtEmail;
    QLineEdit* txtQualifiche;
    QLineEdit* txtProfessione;
    QLineEdit* txtIban;
    QLineEdit* txtIntestatario;
    QLineEdit* txtBanca;
    QLineEdit* txtCarta;
    QLineEdit* txtScadeCarta;
    QLineEdit* txtProdotti;
    QLineEdit* txtPagamento;
    QLineEdit* txtNote;
    QLineEdit* txtTipoDoc;
    QLineEdit* txtNumDoc;
    QLineEdit* txtEnteRil;
    QLineEdit* txtDataRil;
    QLineEdit* txtDataSca;
    QLineEdit* txtCodice;
    QLineEdit* txtCategoria;
    QLineEdit* txtZona;
    QLineEdit* txtAcquisto;
    QLineEdit* txtDecorrenza;
    QLineEdit* txtScadenza;
    QLineEdit* txtPreavviso;
    QLineEdit* txtTotale;
    QLineEdit* txtFrazionamento;
    QLineEdit* txtRata;
    QLabel* lblFile01;
    QLabel* lblFile02;
    QLabel* lblFile03;
    QLabel* lblDesc01;
    QLabel* lblDesc02;
    QLabel* lblDesc03;

    // The card's texts as they stand on screen, by record field name.
    TRegistryTexts cardTexts() const;

public slots:
    void cmdTrovaClick();
    void cmdEsportaClick();
    void cmdScadutiClick();
    void cmdCartellaClick();
    void cmdFileClick();
    void cmdStampaClick();
    void cmdGuidaClick();
    void btnCodFiscClick();
    void btnIvaClick();
    void btnIbanClick();
    void btnCartaClick();
    void btnEmailClick();

protected:
    QString archivePath() const override;
    void setDefaults() override;
    QWidget* firstField() const override;
    bool checkCard() override;
    void prepareSave() override;
    QString fieldCaption(const QString& field) const override;
    // Catches a paste into either province combo and trims and upper-cases it before the
    // two-character limit applies.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildUi();

    // widget is a QLineEdit, QComboBox or QLabel, and cardTexts reads each kind differently. It is
    // null when no control of that name was found.
    struct TFieldControl {
        QString field;
        QWidget* widget;
    };
    QList<TFieldControl> m_fields;  // every record field's control, in record order
};
