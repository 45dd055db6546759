#pragma once

// The RiBa file (ricevute bancarie) of the CBI standard: fixed-width records
// of 120 characters, each followed by CR LF, plain ASCII. A head record IB,
// then for each receipt the records 14, 20, 30, 40, 50, 51 and 70 carrying
// the receipt's progressive number, then a tail record EF with the counts
// and the total. Amounts are integer cents.

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>

inline constexpr int kRibaRecordWidth = 120;
inline constexpr int kRibaRecordsPerReceipt = 7;

struct TRibaCreditor {
    QString sia;       // the company's SIA code, 5 letters or digits
    QString abi;       // the creditor's bank, branch and account (from its Italian IBAN)
    QString cab;
    QString account;
    QString name;
    QString address;   // may be empty
    QString town;      // may be empty
    QString reference; // may be empty
    QString vatNumber; // the creditor's VAT number or fiscal code
};

struct TRibaReceipt {
    QDate due;
    qint64 cents = 0;
    QString debtorAbi;
    QString debtorCab;
    QString debtorCode;        // the debtor's customer code; may be empty
    QString debtorName;
    QString debtorFiscalCode;  // fiscal code or VAT number
    QString debtorAddress;
    QString debtorPostcode;
    QString debtorTown;        // town and province
    QString debtorBank;        // the name of the debtor's bank
    QString reason;            // up to 80 characters, on two lines of 40
    qint64 number = 0;         // the creditor's receipt number, up to 10 digits
};

struct TRibaFile {
    TRibaCreditor creditor;
    QDate created;
    QString support;           // the support's name, unique per file (20 characters)
    QList<TRibaReceipt> receipts;

    qint64 totalCents() const
    {
        qint64 total = 0;
        for (const TRibaReceipt& receipt : receipts)
            total += receipt.cents;
        return total;
    }
};

// The file's bytes. Texts are put in the RiBa set (upper case, accents
// removed, letters, digits, blank and . , - / ') and cut to their fields;
// numbers are written with leading zeros.
QByteArray WriteRiba(const TRibaFile& file);

// One receipt as read back.
struct TRibaReadReceipt {
    int progressive = 0;
    QDate due;
    qint64 cents = 0;
    QString debtorAbi;
    QString debtorCab;
    qint64 number = 0;
};

// A RiBa file read back, record by record.
struct TRibaReadBack {
    QString error;  // empty when every record keeps the rules
    QString sia;
    QString abi;
    QDate created;
    QString support;
    QList<TRibaReadReceipt> receipts;
    int records = 0;       // as the tail states them
    qint64 totalCents = 0; // as the tail states it
    bool ok() const { return error.isEmpty(); }
};

// Checks every record: 120 plain ASCII characters and CR LF, a blank and
// its code first, IB first and EF last, each receipt's seven records in
// order with the progressive numbers 1, 2, ... in positions 4-10, the head
// and the tail agreeing, and the tail's receipts, total and records equal
// to those read.
TRibaReadBack ReadRiba(const QByteArray& bytes);
