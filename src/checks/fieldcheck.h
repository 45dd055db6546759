#pragma once

// The "Codice fiscale" field of a payer holds a person's fiscal code or, for
// a company, its VAT number: the movement and causale editors check it with
// the checker that fits.

class QString;
class QWidget;

// Digits only (and not empty): the VAT number checker; anything else, the
// empty text included: the fiscal code checker. text is handed over trimmed.
void CheckFiscalCodeField(QWidget* owner, const QString& text);
