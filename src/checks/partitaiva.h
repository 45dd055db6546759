#pragma once

// VAT number checker: tells whether a partita IVA is well formed and which
// provincial office issued it.
// Callers create it, write the text into txtPartitaIva, run it with ExecModal and
// destroy it; Check() does all of that.

#include "checks/checkdialog.h"

class TfrmPartitaIva : public TCheckDialog {
    Q_OBJECT

public:
    explicit TfrmPartitaIva(QWidget* parent = nullptr);

    // Runs the checker modally over owner on text, then destroys it.
    static void Check(QWidget* owner, const QString& text);

    QLineEdit* txtPartitaIva = nullptr;

protected:
    TCheckVerdict verdict(const QString& text) const override;
};
