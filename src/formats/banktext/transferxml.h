#pragma once

// The two XML layouts of a transfer file share all but their frame: the
// ISO 20022 pain.001.001.09 document of SEPA banks, and the CBI request of
// Italian banks (CBIPaymentRequest.00.04.01), which takes the same blocks
// with the company's CBI code, the debtor's bank by its ABI code, and no
// count or sum inside the payment block.

#include "formats/banktext/banktransfer.h"

#include <QByteArray>

enum class TTransferLayout { Iso, Cbi };

extern const char* const kPain001Namespace;  // urn:iso:std:iso:20022:tech:xsd:pain.001.001.09
extern const char* const kCbiNamespace;      // urn:CBI:xsd:CBIPaymentRequest.00.04.01

// The batch in layout, UTF-8. Texts are put in the SEPA basic Latin set and
// cut to their widths here, whatever the batch holds; an empty remittance
// writes no remittance block.
QByteArray WriteTransferXml(const TTransferBatch& batch, TTransferLayout layout);
