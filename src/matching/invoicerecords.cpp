/*
 * Turns a parsed electronic invoice into movement records, one per payment instalment of each
 * body, and builds a registry card for a party along with the key that finds an existing card.
 * InvoiceInstalments decides each body's status, derives each instalment's due date, amount and
 * direction, and fills its movement from a record shared by the body per direction of money. Any
 * unreadable date or amount then clears every movement of the document. The helpers in the
 * anonymous namespace put names and ids into the forms stored in the records, and RegistryKeyOf
 * uses the same forms so its key compares with stored cards.
 */
#include "matching/invoicerecords.h"

#include "matching/archiveimport.h"
#include "storage/checks.h"
#include "storage/textutils.h"

#include <algorithm>

namespace {

QString collapsed(const QString& text)
{
    // Runs of whitespace, newlines included, become one space and the ends are trimmed.
    return text.simplified();
}

// The VAT number as the editors keep it: digits only, at most 11.
QString storedVat(const TInvoiceParty& party)
{
    // Blanks are removed first, so "0123 4567 890" is stored as "01234567890"; a code longer than
    // 11 or holding any non-digit gives empty, and no Iva is stored.
    const QString code = UpperNoBlanks(party.vatCode);
    if (code.isEmpty() || code.size() > 11)
        return {};
    for (const QChar c : code) {
        if (c.unicode() < '0' || c.unicode() > '9')
            return {};
    }
    return code;
}

QString storedFiscalCode(const TInvoiceParty& party)
{
    // Blanks are removed and the result is cut to 16 characters.
    return LeftStr(UpperNoBlanks(party.fiscalCode), 16);
}

// True when an Italian id of the party is refused by the checkers.
bool idsToVerify(const TInvoiceParty& party)
{
    // A VAT number is checked only when its country is empty or IT, so a foreign one never marks
    // the document to verify.
    const QString country = party.vatCountry.trimmed().toUpper();
    const QString vat = UpperNoBlanks(party.vatCode);
    if (!vat.isEmpty() && (country.isEmpty() || country == QLatin1String("IT")) && !CheckPIVA(vat))
        return true;
    const QString cf = UpperNoBlanks(party.fiscalCode);
    if (cf.isEmpty())
        return false;
    // A company's fiscal code is a number like its VAT number.
    const bool digits = std::all_of(cf.begin(), cf.end(),
                                    [](QChar c) { return c.unicode() >= '0' && c.unicode() <= '9'; });
    // An all-digit fiscal code goes to the VAT checker, any other to the personal fiscal code
    // checker.
    return digits ? !CheckPIVA(cf) : !CheckCF(cf);
}

QString partyName(const TInvoiceParty& party)
{
    // The fallback order is name, then country plus VAT number, then fiscal code; all three empty
    // gives an empty name.
    QString name = collapsed(party.name());
    if (name.isEmpty())
        name = UpperNoBlanks(party.vatCountry + party.vatCode);
    if (name.isEmpty())
        name = UpperNoBlanks(party.fiscalCode);
    return name;
}

// The body's amount when it has no payment data.
std::optional<qint64> bodyTotal(const TInvoiceDocument& document, const TInvoiceBody& body)
{
    // A simplified invoice's amount is the sum of its line amounts; no lines, or any line that
    // cannot be read, gives no amount.
    if (document.simplified) {
        if (body.lines.isEmpty())
            return std::nullopt;
        qint64 sum = 0;
        for (const TInvoiceLine& line : body.lines) {
            const auto cents = InvoiceAmountCents(line.importo);
            if (!cents)
                return std::nullopt;
            sum += *cents;
        }
        return sum;
    }
    // The stated document total wins; otherwise each VAT row adds base plus tax, a missing tax
    // counting as zero: rows 100,00 + 22,00 and 50,00 with no tax give 17200 cents.
    if (!body.importoTotaleDocumento.isEmpty())
        return InvoiceAmountCents(body.importoTotaleDocumento);
    if (body.vat.isEmpty())
        return std::nullopt;
    qint64 sum = 0;
    for (const TInvoiceVat& row : body.vat) {
        const auto base = InvoiceAmountCents(row.imponibileImporto);
        const auto tax = row.imposta.isEmpty() ? std::optional<qint64>(0)
                                               : InvoiceAmountCents(row.imposta);
        if (!base || !tax)
            return std::nullopt;
        sum += *base + *tax;
    }
    return sum;
}

QDate dueDate(const TInvoicePayment* payment, const QDate& documentDate)
{
    if (!payment)
        return documentDate;
    // An explicit due date wins over the reference date and terms.
    if (!payment->dataScadenzaPagamento.isEmpty())
        return InvoiceDate(payment->dataScadenzaPagamento);
    // Reference date plus the days of the terms, so a reference day plus "30" falls 30 days later;
    // an empty number of days keeps the reference date as it is.
    if (!payment->dataRiferimentoTerminiPagamento.isEmpty()) {
        const QDate from = InvoiceDate(payment->dataRiferimentoTerminiPagamento);
        const QString days = payment->giorniTerminiPagamento.trimmed();
        if (days.isEmpty())
            return from;
        bool ok = false;
        const int n = days.toInt(&ok);
        // A non-number, a count outside 0..999 or an invalid reference date gives an invalid date,
        // which makes the whole document BadValue.
        if (!ok || n < 0 || n > 999 || !from.isValid())
            return {};
        return from.addDays(n);
    }
    return documentDate;
}

} // namespace

QList<TInvoiceInstalment> InvoiceInstalments(const TInvoiceDocument& document,
                                             const TInstalmentOptions& options)
{
    QList<TInvoiceInstalment> result;
    const TImportFields& f = ImportFields();
    const bool holderSells = PartyHasId(document.seller, options.holder);
    const bool holderBuys = PartyHasId(document.buyer, options.holder);
    // The check is made once for the document, and every instalment of every body carries it.
    const bool toVerify = idsToVerify(document.seller) || idsToVerify(document.buyer);
    // The notice is clamped before it becomes text: -5 is stored as "0", 1200 as "999".
    const QString notice = QString::number(std::clamp(options.noticeDays, 0, 999));
    bool badValue = false;

    for (int b = 0; b < document.bodies.size(); ++b) {
        const TInvoiceBody& body = document.bodies.at(b);
        const QDate documentDate = InvoiceDate(body.data);
        if (!documentDate.isValid())
            badValue = true;
        // A body without payment data still gives one instalment, its amount taken from the body
        // total.
        const int count = std::max<int>(1, int(body.payments.size()));
        const bool creditNote = IsCreditNote(body.tipoDocumento);

        // Order decides the status: self-invoice or the holder on both sides first, then a
        // currency other than EUR (an empty one counts as EUR), then the holder on neither side.
        TInvoiceStatus status = TInvoiceStatus::Ok;
        if (IsSelfInvoice(body.tipoDocumento) || (holderSells && holderBuys))
            status = TInvoiceStatus::SelfInvoice;
        else if (!body.divisa.isEmpty() &&
                 body.divisa.trimmed().compare(QLatin1String("EUR"), Qt::CaseInsensitive) != 0)
            status = TInvoiceStatus::ForeignCurrency;
        else if (!holderSells && !holderBuys)
            status = TInvoiceStatus::HolderMissing;

        // The body total is computed at most once, and only when a single instalment has no amount
        // of its own.
        std::optional<qint64> total;
        bool totalRead = false;
        // What every instalment of the body shares, by the way money flows.
        std::optional<TRecord> shared[2];
        // The shared record is built lazily per direction, slot 1 when the seller receives, and
        // only for Ok instalments; payer and payee swap with the direction.
        auto bodyRecord = [&](bool sellerReceives) -> const TRecord& {
            std::optional<TRecord>& cached = shared[sellerReceives ? 1 : 0];
            if (cached)
                return *cached;
            const TInvoiceParty& payer = sellerReceives ? document.buyer : document.seller;
            const TInvoiceParty& payee = sellerReceives ? document.seller : document.buyer;
            TRecord& r = cached.emplace(kMovementLayout);
            QString reminder;
            // Causali are joined with spaces; with none, the first line's description is the
            // reminder.
            for (const QString& c : body.causali) {
                reminder = reminder.isEmpty() ? collapsed(c)
                                              : reminder + QLatin1Char(' ') + collapsed(c);
            }
            if (reminder.isEmpty() && !body.lines.isEmpty())
                reminder = collapsed(body.lines.first().descrizione);
            r.set(f.promemoria, reminder);
            r.set(f.preavviso, notice);
            r.set(f.pagatore, partyName(payer));
            r.set(f.recapitoPag, collapsed(payer.address()));
            r.set(f.codFisc, storedFiscalCode(payer));
            r.set(f.partitaIva, storedVat(payer));
            r.set(f.email, payer.email.trimmed());
            r.set(f.beneficiario, partyName(payee));
            r.set(f.recapitoBen, collapsed(payee.address()));
            r.set(f.saldato, options.settled ? kFlagYes : kFlagNo);
            return r;
        };
        const QString kind = DocumentKindText(body.tipoDocumento);
        // When the holder does not sell, the seller is the counterparty, also for HolderMissing
        // bodies.
        const TInvoiceParty& other = holderSells ? document.buyer : document.seller;
        const QString counterparty = partyName(other);
        for (int i = 0; i < count; ++i) {
            // Indexing by i holds because count equals the number of payments whenever there are
            // any.
            const TInvoicePayment* payment = body.payments.isEmpty() ? nullptr : &body.payments.at(i);
            TInvoiceInstalment it;
            it.index = i + 1;
            it.count = count;
            it.status = status;
            it.toVerify = toVerify;
            it.kind = kind;
            it.numero = body.numero;
            it.documentDate = documentDate;
            it.dueDate = dueDate(payment, documentDate);
            if (!it.dueDate.isValid())
                badValue = true;

            std::optional<qint64> cents;
            // With several payments, one without its own amount leaves cents empty and so marks
            // the document BadValue.
            if (payment && !payment->importoPagamento.isEmpty()) {
                cents = InvoiceAmountCents(payment->importoPagamento);
            } else if (count == 1) {
                if (!totalRead) {
                    total = bodyTotal(document, body);
                    totalRead = true;
                }
                cents = total;
            }
            // An amount the Importo and Totale fields cannot hold whole would be stored as another.
            if (!cents || !AmountFitsTotale(*cents))
                badValue = true;
            // Money flows from the buyer to the seller, the other way for a
            // credit note or a negative amount.
            bool sellerReceives = !creditNote;
            // A credit note of -50,00 starts with the seller paying, flips to the seller
            // receiving, and stores 5000 cents; for a selling holder that is income.
            qint64 value = cents.value_or(0);
            if (value < 0) {
                value = -value;
                sellerReceives = !sellerReceives;
            }
            it.cents = value;
            // Income is judged from the holder's side: when the holder sells, it is income exactly
            // when the seller receives.
            it.income = holderSells ? sellerReceives : !sellerReceives;
            it.counterparty = counterparty;

            if (it.status == TInvoiceStatus::Ok) {
                TRecord& r = it.movement;
                // The cached body record is copied, then the instalment's own fields are set over
                // it.
                r = bodyRecord(sellerReceives);
                const QString due = DateText(it.dueDate);
                const QString amount = CentsText(it.cents);
                r.set(f.entrata, it.income ? kFlagYes : kFlagNo);
                r.set(f.uscita, it.income ? kFlagNo : kFlagYes);
                r.set(f.data, due);
                r.set(f.dataSca, due);
                r.set(f.causale, InstalmentCausale(body, it.index, count));
                r.set(f.importo, amount);
                r.set(f.totale, SignedTotal(it.income, !it.income, amount));
                if (payment)
                    r.set(f.pagamento, PaymentText(*payment));
            }
            result.append(std::move(it));
        }
    }
    // One bad value anywhere turns every instalment of every body into BadValue with an empty
    // movement, so nothing of the document is imported in part.
    if (badValue) {
        for (TInvoiceInstalment& it : result) {
            it.status = TInvoiceStatus::BadValue;
            it.movement = TRecord(kMovementLayout);
        }
    }
    return result;
}

TRecord InvoiceRegistryCard(const TInvoiceParty& party, bool isSeller,
                            const TInvoicePayment* payment)
{
    TRecord r(kRegistryLayout);
    auto set = [&](const char* field, const QString& text) {
        r.set(QLatin1String(field), text);
    };
    // A company name goes into Cognome alone; otherwise surname and first name are split.
    if (!party.denominazione.isEmpty()) {
        set("Cognome", collapsed(party.denominazione));
    } else {
        set("Cognome", collapsed(party.cognome));
        set("Nome", collapsed(party.nome));
    }
    // A card never keeps a blank Cognome while the party has a VAT number or fiscal code to stand
    // for it.
    if (TrimText(r.get(QStringLiteral("Cognome"))).isEmpty())
        set("Cognome", partyName(party));
    set("CodFisc", storedFiscalCode(party));
    set("Iva", storedVat(party));
    set("Indirizzo", collapsed(party.street()));
    set("Cap", collapsed(party.cap));
    set("ComuneRes", collapsed(party.comune));
    set("ProvRes", UpperNoBlanks(party.provincia));
    const QString country = UpperNoBlanks(party.nazione);
    // Stato is written only for a country other than IT.
    if (!country.isEmpty() && country != QLatin1String("IT"))
        set("Stato", country);
    set("Email", party.email.trimmed());
    set("TelUff", collapsed(party.telefono));
    set("Fax", collapsed(party.fax));
    // Bank and payment data go only on a seller's card, taken from the payment given.
    if (isSeller && payment) {
        set("Iban", UpperNoBlanks(payment->iban));
        set("Banca", collapsed(payment->istitutoFinanziario));
        set("Pagamento", PaymentText(*payment));
    }
    // No instalment purchase.
    set("Totale", QStringLiteral("0,00"));
    set("Rata", QStringLiteral("0,00"));
    set("Preavviso", QStringLiteral("0"));
    return r;
}

TRegistryKey RegistryKeyOf(const TInvoiceParty& party)
{
    // The same stored forms as the card fields, so a VAT number storedVat refuses gives an empty
    // vat and matching falls back to the fiscal code.
    return {storedVat(party), storedFiscalCode(party)};
}

bool RegistryCardMatches(const TRegistryKey& key, const QString& iva, const QString& codFisc)
{
    const QString cardVat = NormalizedId(iva);
    const QString cardCf = NormalizedId(codFisc);
    // Each id of the key is tried against both card fields; an empty key part never matches. Key
    // vat "01234567890" matches a card with empty Iva and CodFisc "01234567890".
    if (!key.vat.isEmpty()) {
        const QString vat = NormalizedId(key.vat);
        // A company's fiscal code field often holds its VAT number.
        if (vat == cardVat || vat == cardCf)
            return true;
    }
    if (!key.fiscalCode.isEmpty()) {
        const QString cf = NormalizedId(key.fiscalCode);
        if (cf == cardCf || cf == cardVat)
            return true;
    }
    return false;
}
