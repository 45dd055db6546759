/*
 * Sends a payer's fiscal code field, trimmed, to the VAT checker when it is a non-empty number,
 * and to the fiscal code checker otherwise.
 */
#include "checks/fieldcheck.h"

#include "checks/codfisc.h"
#include "checks/partitaiva.h"
#include "storage/textutils.h"

void CheckFiscalCodeField(QWidget* owner, const QString& text)
{
    const QString code = TrimText(text);
    if (!code.isEmpty() && IsStrANumber(code))
        TfrmPartitaIva::Check(owner, code);
    else
        TfrmCodFisc::Check(owner, code);
}
