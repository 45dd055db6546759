#pragma once

// IBAN checker: tells whether the check digits of a 27-character IBAN are right.
// Callers create it, write the text into txtIban, run it with ExecModal and
// destroy it; Check() does all of that.

#include "checks/checkdialog.h"

class TfrmIban : public TCheckDialog {
    Q_OBJECT

public:
    explicit TfrmIban(QWidget* parent = nullptr);

    // Runs the checker modally over owner on text, then destroys it.
    static void Check(QWidget* owner, const QString& text);

    QLineEdit* txtIban = nullptr;

protected:
    TCheckVerdict verdict(const QString& text) const override;
};
