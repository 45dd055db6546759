#pragma once

// What a file of credit transfers says, whichever layout writes it (ISO
// 20022 pain.001 or the CBI request): one ordering account, one execution
// date, one payment per creditor line. Amounts are integer cents.

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

struct TTransferPayment {
    QString instrId;
    QString endToEndId;
    qint64 cents = 0;
    QString creditorName;
    QString creditorIban;  // compact
    QString remittance;    // may be empty: then no remittance is written
};

struct TTransferBatch {
    QString msgId;
    QDateTime created;
    QString initiatorName;
    QString cuc;           // the company's CBI code; may be empty outside CBI
    QString pmtInfId;
    QDate execution;
    QString debtorName;
    QString debtorIban;    // compact
    QList<TTransferPayment> payments;

    qint64 totalCents() const
    {
        qint64 total = 0;
        for (const TTransferPayment& payment : payments)
            total += payment.cents;
        return total;
    }
};

// Widths of the texts a transfer file carries.
inline constexpr int kTransferNameWidth = 70;
inline constexpr int kRemittanceWidth = 140;
inline constexpr int kIdentifierWidth = 35;
