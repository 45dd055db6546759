#pragma once

// What the checker dialogs say of the text typed into them.

#include "storage/checks.h"
#include "ui/services.h"

#include <QString>

// --- Verdicts of the checker dialogs ---------------------------------------

// What a checker shows when "Controlla" is pressed: a box of kind with text.
// When closes is false the input was refused before checking (wrong length
// or empty) and the dialog stays open with the focus on its input.
struct TCheckVerdict {
    TBoxKind kind = TBoxKind::Warning;
    QString text;
    bool closes = true;
};

// Each takes the input's text exactly as it stands in the dialog.
TCheckVerdict PartitaIvaVerdict(const QString& input);
TCheckVerdict CodFiscVerdict(const QString& input);
TCheckVerdict IbanVerdict(const QString& input);
TCheckVerdict CartaVerdict(const QString& input);
