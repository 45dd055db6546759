#pragma once

// Making a bank file from the chosen rows, as one operation per kind: the
// inputs are checked first (each refusal is the message to show, and
// nothing is written or recorded), then, under the register's lock, the
// file is built, checked (the pain.001 file against the ISO schema, the CBI
// request and the RiBa file by the program's own rules), written whole or
// not at all, and only then its payments are recorded in the register.

#include "payments/paymentkinds.h"
#include "payments/paymentrows.h"

#include <QDate>
#include <QList>
#include <QString>

struct TTransferOrder {
    QString holder;   // the ordering account's holder
    QString iban;     // the ordering IBAN (Italian for CBI)
    QString cuc;      // the company's CBI code, 8 letters or digits (CBI)
    TTransferFormat format = TTransferFormat::Cbi;
    QDate execution;  // the day wanted; a closing day moves to the next business day
};

struct TRibaOrder {
    QString holder;     // the creditor
    QString iban;       // the Italian account the bank credits
    QString sia;        // the company's SIA code, 5 letters or digits
    QString vatNumber;  // the creditor's VAT number; may be empty
};

struct TFileOutcome {
    bool written = false;
    QString message;  // what to show: the success with count and total, or the refusal
    int count = 0;
    qint64 cents = 0;
    QDate execution;  // a transfer file's execution date
};

// The names proposed for a file made on day: "Bonifici AAAA-MM-GG.xml",
// "RiBa AAAA-MM-GG.txt".
QString TransferFileName(const QDate& day);
QString RibaFileName(const QDate& day);

// The EndToEndId of a movement: "CV-" archive year "-" record number of at
// least six digits ("CV-2026-000123").
QString EndToEndId(int year, int record);

// The reason a receipt gives for a causale: the invoice import's "Fattura
// n. 12 del 01/02/2026" as "PER LA FATTURA N. 12 DEL 01/02/2026", anything
// else as it is.
QString ReceiptReason(const QString& causale);

// The transfer file of the chosen rows at path, in the order's format.
TFileOutcome MakeTransferFile(const QList<TPaymentRow>& chosen, const TTransferOrder& order,
                              const QString& path);
// The RiBa file of the chosen rows at path; receipt numbers follow the
// highest the register holds.
TFileOutcome MakeRibaFile(const QList<TPaymentRow>& chosen, const TRibaOrder& order,
                          const QString& path);
