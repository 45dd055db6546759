#pragma once

// Card number checker: tells whether a payment card number passes the Luhn
// check and which network issued it.
// Callers create it, write the text into txtNumero, run it with ExecModal and
// destroy it; Check() does all of that.

#include "checks/checkdialog.h"

class TfrmCarta : public TCheckDialog {
    Q_OBJECT

public:
    explicit TfrmCarta(QWidget* parent = nullptr);

    // Runs the checker modally over owner on text, then destroys it.
    static void Check(QWidget* owner, const QString& text);

    QLineEdit* txtNumero = nullptr;

protected:
    TCheckVerdict verdict(const QString& text) const override;
};
