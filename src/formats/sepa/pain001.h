#pragma once

// The ISO 20022 credit transfer initiation, pain.001.001.09, as SEPA banks
// take it, and its check against the ISO schema built into the program.

#include "formats/banktext/banktransfer.h"

#include <QByteArray>
#include <QString>

// The batch as a pain.001.001.09 document (UTF-8): one payment information
// block with its own count and control sum, the debtor's bank
// "NOTPROVIDED" (no BIC is known), texts in the SEPA basic Latin set.
QByteArray WritePain001(const TTransferBatch& batch);

// Checks document against the ISO 20022 schema with libxml2: read with no
// network and no entity expanded; a document with a DTD is refused. Empty
// when it is valid; otherwise why, in a few lines.
QString ValidatePain001(const QByteArray& document);
