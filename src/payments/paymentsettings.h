#pragma once

// The ordering account and codes the payment screens remember, kept in
// Importazione.ini with what the imports remember.

#include "payments/paymentkinds.h"

#include <QString>
#include <QStringList>

struct TPaymentSettings {
    QString holder;     // the account holder
    QString iban;       // the ordering account (credited by RiBa)
    QString cuc;        // the company's CBI code
    TTransferFormat format = TTransferFormat::Cbi;
    QString sia;        // the company's SIA code
    QString vatNumber;  // the creditor's VAT number
};

// What was remembered; the holder, until one is, is the account holder the
// statement import remembers.
TPaymentSettings RememberedPaymentSettings();
void RememberPaymentSettings(const TPaymentSettings& settings);

// The items of the format choice, in the order of TTransferFormat:
// "CBI (banche italiane)" and "SEPA (pain.001.001.09)".
QStringList TransferFormatNames();
