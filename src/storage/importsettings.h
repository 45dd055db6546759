#pragma once

// What the imports remember of their choices, in Importazione.ini in the
// installation folder: the statements' account holder, and for invoices the
// holder's VAT number or fiscal code and the days of notice. The statement
// columns chosen for each header are kept there too, by the statement reader.

#include <QString>

QString ImportSettingsPath();

QString RememberedHolder();
void RememberHolder(const QString& holder);

QString RememberedInvoiceHolder();
int RememberedNoticeDays();
void RememberInvoiceSettings(const QString& holder, int noticeDays);
