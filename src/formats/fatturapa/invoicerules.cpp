/*
 * Turns the fields of a parsed electronic invoice into Italian texts and answers about them. It
 * covers statuses, document kinds, payment modes, party names and addresses, and whether a holder
 * id matches the seller or the buyer. Amounts are read exactly as whole cents and dates as plain
 * calendar days from their XML text. Counterparty builds on PartyHasId and NormalizedId to pick
 * the other side of an invoice. InstalmentCausale and PaymentText compose the lines that describe
 * a document and its payments.
 */
#include "formats/fatturapa/fatturapa.h"

#include "storage/textutils.h"

#include <QStringList>

// What an invoice's codes, amounts, dates and ids say, and the texts made
// of them.

const QString kToVerifyText = QStringLiteral("Da verificare");

QString InvoiceStatusText(TInvoiceStatus status)
{
    // Ok maps to an empty text, so a good invoice shows no status wording.
    switch (status) {
    case TInvoiceStatus::Ok:
        return {};
    case TInvoiceStatus::NotInvoice:
        return QStringLiteral("Non \u00E8 una fattura elettronica");
    case TInvoiceStatus::Unreadable:
        return QStringLiteral("Illeggibile");
    case TInvoiceStatus::Refused:
        return QStringLiteral("DTD non ammessa");
    case TInvoiceStatus::BadSignature:
        return QStringLiteral("Firma non valida");
    case TInvoiceStatus::TooLarge:
        return QStringLiteral("Troppo grande");
    case TInvoiceStatus::BadValue:
        return QStringLiteral("Data o importo non leggibile");
    case TInvoiceStatus::HolderMissing:
        return QStringLiteral("Intestatario assente");
    case TInvoiceStatus::SelfInvoice:
        return QStringLiteral("Autofattura");
    case TInvoiceStatus::ForeignCurrency:
        return QStringLiteral("Valuta diversa dall'euro");
    }
    // Reached only for a value outside the enumerators, which also gives an empty text.
    return {};
}

// --- Parties ------------------------------------------------------------------

QString TInvoiceParty::name() const
{
    // A company name wins when present; otherwise the person's parts are used.
    if (!denominazione.isEmpty())
        return denominazione;
    // As the registry lists a person: surname first.
    return TrimText(cognome + QLatin1Char(' ') + nome);
}

QString TInvoiceParty::street() const
{
    // Trimmed so that a missing street or house number leaves no stray space.
    return TrimText(indirizzo + QLatin1Char(' ') + numeroCivico);
}

QString TInvoiceParty::town() const
{
    // Postcode and town, then the province in brackets: "00100", "Roma", "RM" give "00100 Roma
    // (RM)"; with neither cap nor comune, only "(RM)" remains.
    const QString place = TrimText(cap + QLatin1Char(' ') + comune);
    if (provincia.isEmpty())
        return place;
    return TrimText(place + QStringLiteral(" (") + provincia + QLatin1Char(')'));
}

QString TInvoiceParty::foreignCountry() const
{
    // Empty for Italy in any case, and also when nazione is empty, since nazione is then returned
    // as it stands.
    return nazione.compare(QLatin1String("IT"), Qt::CaseInsensitive) != 0 ? nazione : QString();
}

QString TInvoiceParty::address() const
{
    QStringList parts{street(), town(), foreignCountry()};
    // Null and empty QStrings compare equal, so removeAll drops every empty part and no doubled ",
    // " appears.
    parts.removeAll(QString());
    return parts.join(QStringLiteral(", "));
}

// --- Codes in words -------------------------------------------------------------

QString DocumentKindText(const QString& code)
{
    // Codes absent from the table, such as TD10 to TD15, fall through to the code itself; TD24 and
    // TD25 share one wording.
    static const std::array<std::pair<const char*, const char*>, 23> kinds{{
        {"TD01", "Fattura"},
        {"TD02", "Acconto su fattura"},
        {"TD03", "Acconto su parcella"},
        {"TD04", "Nota di credito"},
        {"TD05", "Nota di debito"},
        {"TD06", "Parcella"},
        {"TD07", "Fattura semplificata"},
        {"TD08", "Nota di credito semplificata"},
        {"TD09", "Nota di debito semplificata"},
        {"TD16", "Integrazione fattura reverse charge interno"},
        {"TD17", "Integrazione/autofattura per acquisto servizi dall'estero"},
        {"TD18", "Integrazione per acquisto di beni intracomunitari"},
        {"TD19", "Integrazione/autofattura per acquisto di beni"},
        {"TD20", "Autofattura per regolarizzazione"},
        {"TD21", "Autofattura per splafonamento"},
        {"TD22", "Estrazione beni da Deposito IVA"},
        {"TD23", "Estrazione beni da Deposito IVA con versamento dell'IVA"},
        {"TD24", "Fattura differita"},
        {"TD25", "Fattura differita"},
        {"TD26", "Cessione di beni ammortizzabili e passaggi interni"},
        {"TD27", "Autofattura per autoconsumo o cessioni gratuite"},
        {"TD28", "Acquisti da San Marino con IVA"},
        {"TD29", "Comunicazione per omessa o irregolare fatturazione"},
    }};
    // Built once: every instalment shows one of them.
    static const QList<std::pair<QString, QString>> texts = [] {
        QList<std::pair<QString, QString>> list;
        for (const auto& [c, text] : kinds)
            list.append({QString::fromLatin1(c), QString::fromUtf8(text)});
        return list;
    }();
    // Matching ignores surrounding blanks and case; an unmatched code comes back trimmed but with
    // its case unchanged.
    const QString key = code.trimmed().toUpper();
    for (const auto& [c, text] : texts) {
        if (key == c)
            return text;
    }
    return code.trimmed();
}

QString PaymentModeText(const QString& code)
{
    static const std::array<const char*, 23> modes{{
        "Contanti",
        "Assegno",
        "Assegno circolare",
        "Contanti presso Tesoreria",
        "Bonifico",
        "Vaglia cambiario",
        "Bollettino bancario",
        "Carta di pagamento",
        "RID",
        "RID utenze",
        "RID veloce",
        "RIBA",
        "MAV",
        "Quietanza erario",
        "Giroconto su conti di contabilit\u00E0 speciale",
        "Domiciliazione bancaria",
        "Domiciliazione postale",
        "Bollettino di c/c postale",
        "SEPA Direct Debit",
        "SEPA Direct Debit CORE",
        "SEPA Direct Debit B2B",
        "Trattenuta su somme gi\u00E0 riscosse",
        "PagoPA",
    }};
    const QString key = code.trimmed().toUpper();
    // Only MP followed by two digits is looked up: "mp05" becomes "MP05", n is 5, and the fifth
    // entry "Bonifico" is returned; MP00 and numbers past the table return the code.
    if (key.size() == 4 && key.startsWith(QLatin1String("MP")) && key.at(2).isDigit() &&
        key.at(3).isDigit()) {
        static const QStringList texts = [] {
            QStringList list;
            for (const char* mode : modes)
                list << QString::fromUtf8(mode);
            return list;
        }();
        const int n = key.mid(2).toInt();
        if (n >= 1 && n <= int(texts.size()))
            return texts.at(n - 1);
    }
    return code.trimmed();
}

namespace {

// The number after TD in a four-character code, or -1 for any other shape or a tail that is not a
// number, so the callers' range tests never match such codes.
int kindNumber(const QString& code)
{
    const QString key = code.trimmed().toUpper();
    if (key.size() != 4 || !key.startsWith(QLatin1String("TD")))
        return -1;
    bool ok = false;
    const int n = key.mid(2).toInt(&ok);
    return ok ? n : -1;
}

} // namespace

bool IsSelfInvoice(const QString& code)
{
    const int n = kindNumber(code);
    // Self-invoice kinds are TD16 to TD23 and TD26 to TD28; TD24, TD25 and TD29 are not.
    return (n >= 16 && n <= 23) || (n >= 26 && n <= 28);
}

bool IsCreditNote(const QString& code)
{
    const int n = kindNumber(code);
    // Only TD04 and TD08, the credit note and the simplified credit note.
    return n == 4 || n == 8;
}

// --- Amounts, dates, ids ----------------------------------------------------------

std::optional<qint64> InvoiceAmountCents(const QString& input)
{
    // Parsed by hand without floating point: an optional sign, 1 to 15 ASCII digits, then
    // optionally a dot with 1 to 8 digits; any other shape or a leftover character yields nullopt.
    const QString text = input.trimmed();
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && (text.at(i) == QLatin1Char('-') || text.at(i) == QLatin1Char('+'))) {
        negative = text.at(i) == QLatin1Char('-');
        ++i;
    }
    qint64 units = 0;
    int intDigits = 0;
    for (; i < text.size() && text.at(i).isDigit() && text.at(i).unicode() < 128; ++i) {
        // Capping at 15 digits keeps units * 100 far inside qint64.
        if (++intDigits > 15)
            return std::nullopt;
        units = units * 10 + (text.at(i).unicode() - '0');
    }
    qint64 cents = units * 100;
    int decimals = 0;
    bool roundUp = false;
    // Example: "-12.345" gives units 12 and cents 1200, then 30 and 4 make 1234; the third decimal
    // 5 sets roundUp, giving 1235, and the sign gives -1235. Digits past the third only count
    // toward the limit of eight.
    if (i < text.size() && text.at(i) == QLatin1Char('.')) {
        ++i;
        for (; i < text.size() && text.at(i).isDigit() && text.at(i).unicode() < 128; ++i) {
            const int digit = text.at(i).unicode() - '0';
            ++decimals;
            if (decimals == 1)
                cents += digit * 10;
            else if (decimals == 2)
                cents += digit;
            else if (decimals == 3)
                roundUp = digit >= 5;
        }
        // A bare dot, as in "12.", is refused, as are more than eight decimals.
        if (decimals == 0 || decimals > 8)
            return std::nullopt;
    }
    // Also refuses ".50", which has no integer digit.
    if (i != text.size() || intDigits == 0)
        return std::nullopt;
    if (roundUp)
        ++cents;  // half away from zero: the sign is applied after
    return negative ? -cents : cents;
}

QDate InvoiceDate(const QString& text)
{
    // Only four digits, dash, two digits, dash, two digits are accepted; a trailing "Z" or a
    // "+hh:mm" or "-hh:mm" offset is dropped without shifting the day.
    QString t = text.trimmed();
    // A time zone may follow the date: "Z", "+01:00".
    if (t.size() == 11 && t.endsWith(QLatin1Char('Z')))
        t.chop(1);
    else if (t.size() == 16 && (t.at(10) == QLatin1Char('+') || t.at(10) == QLatin1Char('-')) &&
             t.at(13) == QLatin1Char(':'))
        t.truncate(10);
    if (t.size() != 10 || t.at(4) != QLatin1Char('-') || t.at(7) != QLatin1Char('-'))
        return {};
    for (int i : {0, 1, 2, 3, 5, 6, 8, 9}) {
        if (t.at(i).unicode() < '0' || t.at(i).unicode() > '9')
            return {};
    }
    // Digits are checked but ranges are not; a month or day out of range yields an invalid QDate,
    // which callers test with isValid.
    return QDate(t.left(4).toInt(), t.mid(5, 2).toInt(), t.mid(8, 2).toInt());
}

QString NormalizedId(const QString& id)
{
    // A lone "IT" is kept as it stands, because the prefix is removed only when something follows
    // it.
    QString out = UpperNoBlanks(id);
    // No fiscal code starts with "IT" (consonants come first), so the prefix
    // can only be a country code.
    if (out.startsWith(QLatin1String("IT")) && out.size() > 2)
        out.remove(0, 2);
    return out;
}

bool PartyHasId(const TInvoiceParty& party, const QString& holder)
{
    const QString key = NormalizedId(holder);
    // An empty holder never matches, so a party whose ids are all empty is never taken for the
    // holder.
    if (key.isEmpty())
        return false;
    // The VAT number is tried alone and with its country, and both sides are normalized. A holder
    // written with or without the IT prefix therefore matches either way.
    for (const QString& id : {party.vatCode, party.vatCountry + party.vatCode, party.fiscalCode}) {
        if (!id.isEmpty() && NormalizedId(id) == key)
            return true;
    }
    return false;
}

// --- Reading the XML ---------------------------------------------------------------

QString InstalmentCausale(const TInvoiceBody& body, int index, int count)
{
    // Gives "Fattura n. 12 del" plus the date, with " (rata 2 di 3)" only when count exceeds one;
    // a date that does not parse is shown as written.
    const QDate date = InvoiceDate(body.data);
    QString text = DocumentKindText(body.tipoDocumento) + QStringLiteral(" n. ") +
                   body.numero.simplified() +
                   QStringLiteral(" del ") + (date.isValid() ? DateText(date) : body.data);
    if (count > 1)
        text += QStringLiteral(" (rata %1 di %2)").arg(index).arg(count);
    return text;
}

QString PaymentText(const TInvoicePayment& payment)
{
    // Only the parts present are joined with " - ", so an empty payment gives an empty text.
    QStringList parts;
    if (!payment.modalitaPagamento.isEmpty())
        parts << PaymentModeText(payment.modalitaPagamento);
    if (!payment.iban.isEmpty())
        parts << QStringLiteral("IBAN ") + UpperNoBlanks(payment.iban);
    if (!payment.istitutoFinanziario.isEmpty())
        parts << payment.istitutoFinanziario.simplified();
    return parts.join(QStringLiteral(" - "));
}

const TInvoicePayment* FirstPayment(const TInvoiceDocument& document)
{
    // The pointer refers into document and stays valid only while document lives unchanged; it is
    // nullptr when no body has payments.
    for (const TInvoiceBody& body : document.bodies) {
        if (!body.payments.isEmpty())
            return &body.payments.first();
    }
    return nullptr;
}

std::optional<TInvoiceParty> Counterparty(const TInvoiceDocument& document, const QString& holder,
                                          bool* isSeller)
{
    const bool sells = PartyHasId(document.seller, holder);
    const bool buys = PartyHasId(document.buyer, holder);
    // When neither party matches the holder, or both do, there is no single other side, so no
    // counterparty is returned.
    if (sells == buys)
        return std::nullopt;
    // isSeller may be null; it is set true when the holder buys, meaning the returned party is the
    // seller.
    if (isSeller)
        *isSeller = buys;
    return buys ? document.seller : document.buyer;
}
