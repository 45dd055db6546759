#pragma once

// An electronic invoice laid out as a document, in lines of fixed-pitch
// text: the parties with their ids and addresses, then for each document
// its kind, number and date, lines, VAT summary, payments and total. The
// viewer shows these lines and prints them through the list report.

#include "formats/fatturapa/fatturapa.h"

#include <QString>
#include <QStringList>

// The lines of the invoice, at most kInvoiceLineWidth characters each.
constexpr int kInvoiceLineWidth = 100;
QStringList InvoiceDocumentLines(const TInvoiceDocument& document);

// The name a print proposes: "Fattura 123 SOCIETA ALPHA SRL", the other
// party for holder (the seller when the holder is neither or unknown).
QString InvoiceDocumentName(const TInvoiceDocument& document, const QString& holder);

// An amount as written in the file ("1234.50", "2.00000000") the Italian
// way, with at least two decimals: "1234,50", "2,00"; as it stands when it
// is no number.
QString InvoiceDecimalText(const QString& text);

// The source at index (in the order ScanInvoiceFiles reads them) of paths.
TInvoiceSource InvoiceSourceAt(const QStringList& paths, int index);
