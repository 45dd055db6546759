#pragma once

// Fiscal code checker: tells whether the control character of a codice
// fiscale is right.
// Callers create it, write the text into txtCodFisc, run it with ExecModal and
// destroy it; Check() does all of that.

#include "checks/checkdialog.h"

class TfrmCodFisc : public TCheckDialog {
    Q_OBJECT

public:
    explicit TfrmCodFisc(QWidget* parent = nullptr);

    // Runs the checker modally over owner on text, then destroys it.
    static void Check(QWidget* owner, const QString& text);

    QLineEdit* txtCodFisc = nullptr;

protected:
    TCheckVerdict verdict(const QString& text) const override;
};
