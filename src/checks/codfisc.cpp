/*
 * Fiscal code checker on the common checker frame. It sets up a 16-character input of kind Upper
 * named txtCodFisc, offers a one-call Check() that runs the dialog modally over owner, and takes
 * its verdict from CodFiscVerdict.
 */
#include "checks/codfisc.h"

#include "ui/services.h"

#include <QLineEdit>

#include <memory>

TfrmCodFisc::TfrmCodFisc(QWidget* parent)
    : TCheckDialog(parent,
                   {QStringLiteral(" Controllo codice fiscale"),
                    QStringLiteral("Immettere il codice fiscale e premere il pulsante di "
                                   "controllo."),
                    QStringLiteral("txtCodFisc"), 16, TInputKind::Upper})
{
    txtCodFisc = input();
}

void TfrmCodFisc::Check(QWidget* owner, const QString& text)
{
    // Owned here, so the dialog is destroyed when Check returns.
    const std::unique_ptr<TfrmCodFisc> dialog(new TfrmCodFisc(owner));
    dialog->txtCodFisc->setText(text);
    ExecModal(*dialog);
}

TCheckVerdict TfrmCodFisc::verdict(const QString& text) const
{
    return CodFiscVerdict(text);
}
