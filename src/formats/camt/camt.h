#pragma once

// Bank statements in ISO 20022 XML: camt.053 (the end-of-day statement) and
// camt.054 (debit and credit notifications), versions .001.02 to .001.08,
// plain or as the entries of a zip. Elements are matched by their local
// names, since the namespace changes with the version. Every entry (Ntry)
// is a line, and so is every transaction (TxDtls) of a batch entry.
//
// The file is hostile: it is bounded in size, a DTD (and so any entity) is
// refused, and so are elements with too many attributes or nested too
// deep; every text kept is cut to kMaxFormatText.

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>

enum class TCamtStatus {
    Ok,
    NotCamt,     // no camt.053 or camt.054 document (a zip: in none of its entries)
    Unreadable,  // truncated or malformed XML, a damaged zip, a file that cannot be read
    Refused,     // a DTD, too many attributes on an element, elements nested too deep
    TooLarge,    // past 128 MB, or a zip entry past its bounds
};

// What the preview says of a file that is not Ok.
QString CamtStatusText(TCamtStatus status);

// Why a line in another currency is unreadable: the reason the CSV
// reader gives such a line too.
extern const QString kNotEuroReason;  // "valuta diversa dall'euro"

struct TCamtLine {
    int line = 0;         // 1-based place among the file's lines
    int statement = 0;    // 1-based Stmt or Ntfctn of the file it is in
    int entry = 0;        // 1-based Ntry of the file it comes from
    int transaction = 0;  // 1-based TxDtls of a batch entry; 0 when the entry is the line
    bool readable = false;
    // False for an entry the bank reports as pending or for information
    // (Sts other than BOOK): it may come again once booked.
    bool booked = true;
    QString reason;  // why it is unreadable, when there is more to say
    QDate bookingDate;  // BookgDt
    QDate valueDate;    // ValDt
    qint64 cents = 0;   // signed: a credit positive, a debit negative
    QString currency;
    QString counterparty;      // the debtor of a credit, the creditor of a debit
    QString counterpartyIban;
    QString remittance;        // every RmtInf/Ustrd, joined by a blank
    QString creditorReference; // RmtInf/Strd/CdtrRefInf/Ref, joined by a blank
    QString entryInfo;         // AddtlNtryInf
    QString transactionInfo;   // AddtlTxInf
    QString endToEndId;        // empty when NOTPROVIDED
    QString servicerReference; // AcctSvcrRef of the transaction, else of the entry
    QString rawDate;    // the date and amount as written, for an unreadable line
    QString rawAmount;

    // The booking date, else the value date.
    QDate date() const { return bookingDate.isValid() ? bookingDate : valueDate; }
};
// Moved in memory as bytes when the list of lines grows.
Q_DECLARE_TYPEINFO(TCamtLine, Q_RELOCATABLE_TYPE);

struct TCamtBalance {
    enum TType { Opening, Closing };
    int statement = 0;  // 1-based Stmt of the file
    TType type = Opening;
    QString code;       // OPBD, or PRCD where a statement has no OPBD; CLBD
    QString account;    // the statement's IBAN (or other id)
    QDate date;
    qint64 cents = 0;   // signed: a debit balance negative
    QString currency;
    bool readable = false;
};
Q_DECLARE_TYPEINFO(TCamtBalance, Q_RELOCATABLE_TYPE);

struct TCamtStatement {
    TCamtStatus status = TCamtStatus::NotCamt;
    QString detail;     // where the XML broke, for Unreadable
    int kind = 0;       // 53 or 54, of the first document
    int version = 0;    // 2 for .001.02 ... 8 for .001.08; 0 when the namespace names none
    int statements = 0; // Stmt and Ntfctn read
    QList<TCamtLine> lines;
    QList<TCamtBalance> balances;  // at most one opening and one closing a statement
    int skippedEntries = 0;        // entries of a zip that hold no camt document
};

// The statement in bytes: an XML document or a zip of them.
TCamtStatement ReadCamt(const QByteArray& bytes);
// The same from a file, streamed: its bytes are not held.
TCamtStatement ReadCamtFile(const QString& path);
