#pragma once

#include "storage/layouts.h"
#include "ui/listscreen.h"

#include <QList>
#include <utility>

class QLineEdit;

// The registry archive's full path.
QString RegistryArchivePath();

// The line of a card in the search result.
const TLineLayout& RegistryRow();
// The "Tel." of a card's line: the first of these fields that is filled
// (the preferred contact, then home, office and mobile telephone).
const QStringList& RegistryPhoneFields();

// What a pick copies into its owner in a movement or causale mode: the
// owner's control names with their texts. Empty for "clienti", which loads
// the whole card, and for any mode it does not know.
using TPickedFields = QList<std::pair<QString, QString>>;
TPickedFields PickedFields(const QString& mode, const TRecord& record);

// The registry search and picker: up to ten criteria over Anagrafica.pro,
// the found cards one line each, and a double click that copies the chosen
// card where the mode in lblMemory says: into the registry editor
// ("clienti"), or the payer or beneficiary of a movement or causale card.
class TfrmTrovaClienti : public TSearchDialog {
    Q_OBJECT
public:
    explicit TfrmTrovaClienti(QWidget* owner);

    static TListKind Kind();
    // Creates the picker over owner with mode, shows it modally and
    // destroys it.
    static void Open(QWidget* owner, const QString& mode);

    QLineEdit* txtCognome;
    QLineEdit* txtNome;
    QLineEdit* txtCodice;
    QLineEdit* txtCategoria;
    QLineEdit* txtCodFisc;
    QLineEdit* txtIva;
    QLineEdit* txtZona;
    QLineEdit* txtProdotti;
    QLineEdit* txtAcquisto;
    QLineEdit* txtNote;
    QLabel* lblConta;

public slots:
    void btnCercaClick() override;
    void btnStampaClick() override;
    void lstRecordsDblClick(int record) override;

private:
    // The owner's control of that name, never one of this picker's own
    // criteria inputs, which bear some of the same names.
    QLineEdit* ownerEdit(const QString& name) const;

    QWidget* m_owner;
};
