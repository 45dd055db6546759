/*
 * Payment card checker on the common checker frame. It sets up a 30-character input of kind Digits
 * named txtNumero, offers a one-call Check() that runs the dialog modally over owner, and takes
 * its verdict from CartaVerdict.
 */
#include "checks/carta.h"

#include "ui/services.h"

#include <QLineEdit>

#include <memory>

TfrmCarta::TfrmCarta(QWidget* parent)
    : TCheckDialog(parent,
                   {QStringLiteral(" Controllo carta di credito"),
                    QStringLiteral("Immettere il numero di carta di credito e premere il "
                                   "pulsante di controllo."),
                    QStringLiteral("txtNumero"), 30, TInputKind::Digits})
{
    txtNumero = input();
}

void TfrmCarta::Check(QWidget* owner, const QString& text)
{
    // Owned here, so the dialog is destroyed when Check returns.
    const std::unique_ptr<TfrmCarta> dialog(new TfrmCarta(owner));
    dialog->txtNumero->setText(text);
    ExecModal(*dialog);
}

TCheckVerdict TfrmCarta::verdict(const QString& text) const
{
    return CartaVerdict(text);
}
