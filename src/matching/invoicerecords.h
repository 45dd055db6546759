#pragma once

// An invoice's records: a movement per instalment, and a registry card for
// the other party.

#include "formats/fatturapa/fatturapa.h"
#include "storage/layouts.h"

#include <QDate>
#include <QList>
#include <QString>

struct TInstalmentOptions {
    QString holder;       // the holder's VAT number or fiscal code
    int noticeDays = 7;   // Preavviso
    bool settled = false; // Saldato "Sì"
};

struct TInvoiceInstalment {
    int index = 1;         // "rata index di count"
    int count = 1;
    TInvoiceStatus status = TInvoiceStatus::Ok;
    bool toVerify = false; // a party id the checkers refuse: "Da verificare"
    bool income = false;   // the holder receives the money
    QString kind;          // the document's kind in words
    QString numero;
    QDate documentDate;
    QString counterparty;  // the other party's name
    QDate dueDate;
    qint64 cents = 0;      // always positive; see signedCents
    TRecord movement{kMovementLayout};  // complete when status is Ok

    qint64 signedCents() const { return income ? cents : -cents; }
};

// One instalment per DettaglioPagamento of each body, or one per body
// without payment data. A date or amount that cannot be read makes every
// instalment of the document BadValue: nothing of it is to be imported.
QList<TInvoiceInstalment> InvoiceInstalments(const TInvoiceDocument& document,
                                             const TInstalmentOptions& options);

// A new registry card for party: name, ids, address, contacts and, for a
// seller, the bank and payment of payment (its first instalment). No
// instalment purchase: both amounts 0,00 and no dates.
TRecord InvoiceRegistryCard(const TInvoiceParty& party, bool isSeller,
                            const TInvoicePayment* payment = nullptr);

struct TRegistryKey {
    QString vat;         // the Iva field as stored, or empty
    QString fiscalCode;  // the CodFisc field as stored, or empty
};
// What finds an existing card: its VAT number, else its fiscal code.
TRegistryKey RegistryKeyOf(const TInvoiceParty& party);
// True when a stored card (Iva and CodFisc as read back) is that party's:
// the same VAT number, or with none, the same fiscal code.
bool RegistryCardMatches(const TRegistryKey& key, const QString& iva, const QString& codFisc);

Q_DECLARE_TYPEINFO(TInvoiceInstalment, Q_RELOCATABLE_TYPE);
