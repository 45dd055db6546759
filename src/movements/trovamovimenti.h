#pragma once

#include "ui/listscreen.h"

class QLineEdit;
class TfrmMovimenti;

// The line of a movement in the search result and in the due payments.
const TLineLayout& MovementRow();

// The movement search: up to ten criteria over the year archive of the
// movement editor, the found movements one line each, and a double click
// that loads the chosen one into the editor.
class TfrmTrovaMovimenti : public TSearchDialog {
    Q_OBJECT
public:
    explicit TfrmTrovaMovimenti(TfrmMovimenti* editor);

    static TListKind Kind();

    QLineEdit* txtData;
    QLineEdit* txtDataSca;
    QLineEdit* txtCausale;
    QLineEdit* txtPromemoria;
    QLineEdit* txtPagatore;
    QLineEdit* txtCategoria;
    QLineEdit* txtBeneficiario;
    QLineEdit* txtRicevuta;
    QLineEdit* txtTariffa;
    QLineEdit* txtNote;

public slots:
    void btnCercaClick() override;
    void btnStampaClick() override;
    void lstRecordsDblClick(int record) override;

private:
    TfrmMovimenti* m_editor;
};
