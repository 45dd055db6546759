/*
 * VAT number checker on the common checker frame. It sets up an 11-character input of kind Digits
 * named txtPartitaIva, offers a one-call Check() that runs the dialog modally over owner, and
 * takes its verdict from PartitaIvaVerdict.
 */
#include "checks/partitaiva.h"

#include "ui/services.h"

#include <QLineEdit>

#include <memory>

TfrmPartitaIva::TfrmPartitaIva(QWidget* parent)
    : TCheckDialog(parent,
                   {QStringLiteral(" Controllo partita IVA"),
                    QStringLiteral("Immettere il numero di partita IVA e premere il pulsante di "
                                   "controllo."),
                    QStringLiteral("txtPartitaIva"), 11, TInputKind::Digits})
{
    txtPartitaIva = input();
}

void TfrmPartitaIva::Check(QWidget* owner, const QString& text)
{
    // Owned here, so the dialog is destroyed when Check returns.
    const std::unique_ptr<TfrmPartitaIva> dialog(new TfrmPartitaIva(owner));
    dialog->txtPartitaIva->setText(text);
    ExecModal(*dialog);
}

TCheckVerdict TfrmPartitaIva::verdict(const QString& text) const
{
    return PartitaIvaVerdict(text);
}
