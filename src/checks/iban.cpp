/*
 * IBAN checker on the common checker frame. It sets up a 27-character input of kind Upper named
 * txtIban, offers a one-call Check() that runs the dialog modally over owner, and takes its
 * verdict from IbanVerdict.
 */
#include "checks/iban.h"

#include "ui/services.h"

#include <QLineEdit>

#include <memory>

TfrmIban::TfrmIban(QWidget* parent)
    : TCheckDialog(parent,
                   {QStringLiteral(" Controllo IBAN"),
                    QStringLiteral("Immettere l'IBAN e premere il pulsante di controllo."),
                    QStringLiteral("txtIban"), 27, TInputKind::Upper})
{
    txtIban = input();
}

void TfrmIban::Check(QWidget* owner, const QString& text)
{
    // Owned here, so the dialog is destroyed when Check returns.
    const std::unique_ptr<TfrmIban> dialog(new TfrmIban(owner));
    dialog->txtIban->setText(text);
    ExecModal(*dialog);
}

TCheckVerdict TfrmIban::verdict(const QString& text) const
{
    return IbanVerdict(text);
}
