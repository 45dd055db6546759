#pragma once

// The CBI transfer request of Italian banks, CBIPaymentRequest.00.04.01
// (root CBIPaymentRequest, namespace urn:CBI:xsd:CBIPaymentRequest.00.04.01),
// and the program's own check of it: the request has no schema to ship, so
// its rules are checked here on the bytes written.

#include "formats/banktext/banktransfer.h"

#include <QByteArray>
#include <QString>

// The batch as a CBI request (UTF-8). The ordering IBAN must be Italian:
// its ABI code names the debtor's bank; the CUC names the company.
QByteArray WriteCbiPaymentRequest(const TTransferBatch& batch);

// Reads bytes back and checks every rule of the request: the elements in
// their order and number, no other element or attribute, no empty element,
// texts in the SEPA basic Latin set within their lengths, identifiers,
// dates, amounts and IBANs in their forms (the ordering IBAN Italian, its ABI
// the debtor's bank), the count and the control sum equal to the payments,
// EndToEndId and InstrId unique. No DTD is taken. Empty when every rule
// holds; otherwise the first rule broken.
QString CheckCbiPaymentRequest(const QByteArray& bytes);
