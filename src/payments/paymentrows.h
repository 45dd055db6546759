#pragma once

// The rows behind the payment screens: the unsettled movements due in a
// range, each with the bank details a file needs and its status.
//
// A transfer row is an expense (Uscita Sì, Saldato No) paid to its
// beneficiary: its IBAN is the one the movement's "Modalità pagamento"
// holds (the invoice import writes "IBAN IT..."), else the one on the
// registry card whose name is the beneficiary. A RiBa row is an income
// (Entrata Sì, Saldato No) collected from its payer: ABI and CAB come from
// the Italian IBAN on the payer's registry card, with the card's address,
// bank and customer code.

#include "payments/paymentkinds.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>
#include <utility>

enum class TRowStatus { Ready, MissingIban, WrongIban, BadAmount, AlreadyIn, MissingBank };

// Where a row's IBAN (transfer) or bank (RiBa) came from.
enum class TBankSource { None, Movement, Registry, Typed };

struct TPaymentRow {
    TPaymentKind kind = TPaymentKind::Transfer;
    int year = 0;    // the archive the movement was read from
    int record = 0;  // its record number there
    QDate due;
    std::optional<qint64> cents;  // none when the amount cannot be read
    QString counterpart;          // the beneficiary of an expense, the payer of an income
    QString causale;

    // Transfer: the creditor's IBAN, compact. RiBa: the IBAN of the payer's
    // card, which gave ABI and CAB.
    QString iban;
    TBankSource source = TBankSource::None;

    // RiBa: the debtor's bank and the rest of what the receipt carries.
    QString abi;
    QString cab;
    QString debtorBank;
    QString fiscalCode;  // the payer's fiscal code or VAT number
    QString address;
    QString postcode;
    QString town;        // town and province
    QString customerCode;

    QDate alreadyIn;     // the day of the file that holds it, when one does
    bool checked = false;
};

TRowStatus RowStatus(const TPaymentRow& row);
// "Pronto", "IBAN mancante", "IBAN errato", "Importo non valido",
// "Già in una distinta del dd/mm/yyyy", "Banca del debitore mancante".
QString StatusText(const TPaymentRow& row);
// True when the row may go into a file once checked: ready, or already in
// a file and checked again on purpose.
bool CanGoInFile(const TPaymentRow& row);
// Checks the ready rows and unchecks the others, as a list opens.
void CheckReadyRows(QList<TPaymentRow>& rows);

// An IBAN typed into the row's cell, for this file only (blanks and case
// aside). An empty text gives the row no IBAN.
void SetTypedIban(TPaymentRow& row, const QString& typed);
// ABI and CAB typed into the row's cells, for this file only.
void SetTypedBank(TPaymentRow& row, const QString& abi, const QString& cab);

struct TDueRows {
    QList<TPaymentRow> rows;
    int skipped = 0;          // movements that could not be read
    int registerSkipped = 0;  // damaged lines of the register
    QString registerError;    // when the register is there and cannot be read
};

// The unsettled movements of kind due from..to (both included), from the
// archive of every year the range touches that exists (none is created),
// streamed; a movement whose flags or due date cannot be read is skipped and
// counted, one whose amount cannot be read is listed as such. Rows are in
// due-date order, with their IBAN or bank found (the registry read once, and
// only when needed), marked when the register holds them, the ready ones
// checked. Throws EArchiveError.
TDueRows ChooseDueRows(TPaymentKind kind, const QDate& from, const QDate& to);

// The due date of the oldest unsettled movement of kind in the year
// archives of the installation folder; invalid when there is none. Throws
// EArchiveError.
QDate OldestUnsettledDue(TPaymentKind kind);
// The range a screen opens on: from the oldest unsettled movement of kind
// (today when none is older) up to 30 days from today.
std::pair<QDate, QDate> DefaultDueRange(TPaymentKind kind);

// A name as the registry and the movements are compared by: case, accents,
// punctuation and blanks aside.
QString CounterpartKey(const QString& name);
