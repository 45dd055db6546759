/*
 * Implements the registry search and picker on top of TSearchDialog. Ten edits are bound as
 * criteria over registry fields. btnCercaClick turns them into a CriteriaSource over the archive,
 * drawn with RegistryRow. A double click acts on the mode string that Open stores in lblMemory. In
 * "clienti" mode with a TfrmAnagrafica owner, the editor loads the card. In a payer or beneficiary
 * mode, the one record is read and PickedFields maps it to owner control names, which ownerEdit
 * resolves. RegistryArchivePath and RegistryPhoneFields are also used by the instalment summary.
 */
#include "registry/trovaclienti.h"

#include "storage/recordfile.h"
#include "ui/services.h"
#include "storage/textutils.h"
#include "registry/anagrafica.h"
#include "registry/registrycard.h"

#include <QLabel>
#include <QLineEdit>

QString RegistryArchivePath()
{
    return InstallPath(QStringLiteral("Anagrafica.pro"));
}

const QStringList& RegistryPhoneFields()
{
    // The order is the priority: the first filled field of these is the one shown.
    static const QStringList fields = {QStringLiteral("Recapito"), QStringLiteral("TelCasa"),
                                       QStringLiteral("TelUff"), QStringLiteral("TelCel")};
    return fields;
}

const TLineLayout& RegistryRow()
{
    // Built once on the first call and then shared. Its phone piece uses the same field order as
    // the instalment line.
    static const TLineLayout row{
        TLinePiece::joined({QStringLiteral("Cognome"), QStringLiteral("Nome")},
                           QStringLiteral(" "), 28),
        TLinePiece::literal(QStringLiteral("  C.F. ")),
        TLinePiece::field(QStringLiteral("CodFisc"), 16),
        TLinePiece::literal(QStringLiteral("  Zona: ")),
        TLinePiece::field(QStringLiteral("Zona"), 24),
        TLinePiece::literal(QStringLiteral("  Tel. ")),
        TLinePiece::firstOf(RegistryPhoneFields(), 14),
        TLinePiece::literal(QStringLiteral("  Note: ")),
        TLinePiece::field(QStringLiteral("Note")),
    };
    return row;
}

namespace {

bool isPayerMode(const QString& mode)
{
    // Each side accepts two mode strings. A mode outside these four is neither payer nor
    // beneficiary.
    return mode == QLatin1String("movimenti_pagatore") || mode == QLatin1String("causali_pagatore");
}

bool isBeneficiaryMode(const QString& mode)
{
    return mode == QLatin1String("movimenti_beneficiario") ||
           mode == QLatin1String("causali_beneficiario");
}

} // namespace

TPickedFields PickedFields(const QString& mode, const TRecord& record)
{
    const QString name =
        RegistryName(record.get(QStringLiteral("Cognome")), record.get(QStringLiteral("Nome")));
    const QString contact = record.get(QStringLiteral("Recapito"));
    // A payer mode fills six owner controls and a beneficiary mode fills two. For example,
    // "causali_beneficiario" sets txtBeneficiario to "Rossi Anna" and txtRecapitoBen to the card's
    // Recapito.
    if (isPayerMode(mode)) {
        return {{QStringLiteral("txtPagatore"), name},
                {QStringLiteral("txtRecapitoPag"), contact},
                {QStringLiteral("txtCodFisc"), record.get(QStringLiteral("CodFisc"))},
                {QStringLiteral("txtPartitaIva"), record.get(QStringLiteral("Iva"))},
                {QStringLiteral("txtCategoria"), record.get(QStringLiteral("Categoria"))},
                {QStringLiteral("txtEmail"), record.get(QStringLiteral("Email"))}};
    }
    if (isBeneficiaryMode(mode)) {
        return {{QStringLiteral("txtBeneficiario"), name},
                {QStringLiteral("txtRecapitoBen"), contact}};
    }
    return {};
}

TListKind TfrmTrovaClienti::Kind()
{
    return {.name = QStringLiteral("TfrmTrovaClienti"), .pointSize = 11, .countLabel = true};
}

TfrmTrovaClienti::TfrmTrovaClienti(QWidget* owner)
    : TSearchDialog(
          owner, QStringLiteral(" Trova Pagatori e Beneficiari in archivio"),
          {
              {QStringLiteral("txtCognome"), QStringLiteral("Cognome:"), QStringLiteral("Cognome")},
              {QStringLiteral("txtNome"), QStringLiteral("Nome:"), QStringLiteral("Nome")},
              {QStringLiteral("txtCodice"), QStringLiteral("Codice Cliente:"),
               QStringLiteral("Codice")},
              {QStringLiteral("txtCategoria"), QStringLiteral("Categoria:"),
               QStringLiteral("Categoria")},
              {QStringLiteral("txtCodFisc"), QStringLiteral("Codice fiscale:"),
               QStringLiteral("CodFisc")},
              {QStringLiteral("txtIva"), QStringLiteral("Partita IVA:"), QStringLiteral("Iva")},
              {QStringLiteral("txtZona"), QStringLiteral("Zona di appartenenza:"),
               QStringLiteral("Zona")},
              {QStringLiteral("txtProdotti"), QStringLiteral("Prodotti e servizi di interesse:"),
               QStringLiteral("Prodotti")},
              {QStringLiteral("txtAcquisto"), QStringLiteral("Acquisto rateale effettuato:"),
               QStringLiteral("Acquisto")},
              {QStringLiteral("txtNote"), QStringLiteral("Note:"), QStringLiteral("Note")},
          },
          2, Kind()),
      m_owner(owner)
{
    setObjectName(QStringLiteral("TfrmTrovaClienti"));
    // The edits are listed in the same order as the criteria given to the base constructor.
    panAvvio->bindEdits({&txtCognome, &txtNome, &txtCodice, &txtCategoria, &txtCodFisc, &txtIva,
                         &txtZona, &txtProdotti, &txtAcquisto, &txtNote});
    // A hidden label that holds the number of active criteria, refreshed on each search.
    lblConta = new QLabel(QStringLiteral("0"), this);
    lblConta->setObjectName(QStringLiteral("lblConta"));
    lblConta->hide();
    panContainer->lblTrovate->setStyleSheet(QStringLiteral("color: #008080;"));  // dark cyan
    setFixedSize(1040, 600);
}

void TfrmTrovaClienti::Open(QWidget* owner, const QString& mode)
{
    auto* picker = new TfrmTrovaClienti(owner);
    // The mode is set after construction and before the dialog runs, so every double click finds
    // it.
    picker->lblMemory->setText(mode);
    ExecModal(*picker);
    delete picker;
}

void TfrmTrovaClienti::btnCercaClick()
{
    const TCriteria criteria = panAvvio->criteria();
    lblConta->setText(QString::number(criteria.activeCount()));
    // Each record that matches the criteria is drawn as one RegistryRow line.
    showResult(RegistryArchivePath(), CriteriaSource(kRegistryLayout, criteria, RegistryRow()));
}

void TfrmTrovaClienti::btnStampaClick()
{
    panContainer->print(QStringLiteral("Riepilogo Pagatori e Beneficiari in archivio"),
                        QStringLiteral("Pagatori e beneficiari ") + DateText(Today()));
}

QLineEdit* TfrmTrovaClienti::ownerEdit(const QString& name) const
{
    // findChildren looks through all of the owner's descendants. Comparing top-level windows keeps
    // only the controls in the owner's own window.
    const QList<QLineEdit*> found = m_owner->findChildren<QLineEdit*>(name);
    for (QLineEdit* edit : found) {
        if (edit->window() == m_owner->window())
            return edit;
    }
    // A name with no matching control in the owner is skipped by the caller.
    return nullptr;
}

void TfrmTrovaClienti::lstRecordsDblClick(int record)
{
    // The line keeps its record's number: that very record is copied.
    if (record > 0 && m_owner) {
        const QString mode = lblMemory->text();
        // qobject_cast gives null for any owner that is not a TfrmAnagrafica, so "clienti" mode
        // with such an owner copies nothing.
        auto* editor = qobject_cast<TfrmAnagrafica*>(m_owner);
        const bool loads = mode == QLatin1String("clienti") && editor;
        if (loads) {
            // The editor asks about a changed card before it reads the record.
            editor->loadCard(record);
        } else if (isPayerMode(mode) || isBeneficiaryMode(mode)) {
            try {
                // Only the chosen record is read again, by its number, rather than taken from the
                // list line.
                const TRecord card = ReadOneRecord(RegistryArchivePath(), kRegistryLayout, record);
                for (const auto& [name, text] : PickedFields(mode, card)) {
                    if (QLineEdit* edit = ownerEdit(name)) {
                        edit->setText(text);
                        // Moving the cursor to the start shows the beginning of a long text.
                        edit->setCursorPosition(0);
                    }
                }
            } catch (const EArchiveError&) {
                // After the error message, the dialog still closes through accept.
                ShowError(this, kArchiveFailure);
            }
        }
    }
    accept();
}
