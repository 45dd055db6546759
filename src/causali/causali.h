#pragma once

#include "core/cardeditor.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

struct TCausaleCardTexts;

// Full path of the causale archive, Causali.pro in the installation folder.
QString CausaleArchivePath();

// The causale card editor: movement templates kept in Causali.pro, which
// the movement editor copies into its cards.
class TfrmCausali : public TCardEditor {
    Q_OBJECT
public:
    explicit TfrmCausali(QWidget* parent = nullptr);

    QLabel* titIstruzioni01;
    QLabel* titIstruzioni02;
    QRadioButton* optEntrata;
    QRadioButton* optUscita;
    QLineEdit* txtCausale;
    QLineEdit* txtPromemoria;
    QLabel* lblImporto;
    QLineEdit* txtImporto;
    QLineEdit* txtTotale;  // hidden: the signed amount as last loaded or set
    QLineEdit* txtPagatore;
    QLineEdit* txtRecapitoPag;
    QLineEdit* txtCodFisc;
    QLineEdit* txtPartitaIva;
    QLineEdit* txtCategoria;
    QLineEdit* txtEmail;
    QLineEdit* txtPagamento;
    QLineEdit* txtBeneficiario;
    QLineEdit* txtRecapitoBen;
    QLineEdit* txtNote;
    QLineEdit* txtTariffa;
    QPushButton* btnCents;

    // Sets the amount caption for income or expense.
    void setDirectionCaption(bool income);
    // What the card on screen says, for printing it.
    TCausaleCardTexts cardTexts() const;

public slots:
    void cmdTrovaClick();
    void cmdStampaClick();
    void cmdEsportaClick();
    void cmdGuidaClick();
    void impPagatoreClick();
    void impBeneficiarioClick();
    void chkCodFiscClick();
    void chkIvaClick();
    void sndEmailClick();

protected:
    QString archivePath() const override;
    void setDefaults() override;
    QWidget* firstField() const override;
    bool checkCard() override;
    void prepareSave() override;
    void cardLoaded(const TRecord& record) override;
    void completeRecord(TRecord& record) override;

private:
    void buildUi();
};
