/*
 * Reads Italian electronic invoice XML, ordinary or simplified, and turns it into movements and
 * registry cards. ParseInvoice refuses oversized input and declarations, decodes the bytes by
 * their declared encoding and hands them to a streaming parser that keeps the element path on a
 * fixed stack and fills a TInvoiceDocument: seller and buyer from the header, one body per invoice
 * body with its lines, VAT rows, payments and attachments. InvoiceInstalments then makes one
 * instalment per payment, deciding status, amount and direction from the holder's id, and fills
 * the movement record. Repeating texts are shared through a thread-local pool that exists only
 * while a TInvoiceTextPool lives.
 */
#include "imports/fatturapa.h"

#include "checks/checks.h"
#include "core/cp1252.h"
#include "core/paymentcard.h"
#include "core/textutils.h"
#include "formats/banktext/banktext.h"
#include "imports/archiveimport.h"

#include <QSet>
#include <QStringDecoder>
#include <QXmlStreamReader>
#include <algorithm>
#include <array>
#include <string_view>

const QString kToVerifyText = QStringLiteral("Da verificare");

// Ok maps to an empty text, so a caller can show the result as it is; the return after the switch
// covers values outside the enumeration.
QString InvoiceStatusText(TInvoiceStatus status)
{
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
    return {};
}

// --- Parties ------------------------------------------------------------------

QString TInvoiceParty::name() const
{
    // A company name wins; otherwise the person's parts, where TrimText drops the joining blank
    // when one of them is missing.
    if (!denominazione.isEmpty())
        return denominazione;
    // As the registry lists a person: surname first.
    return TrimText(cognome + QLatin1Char(' ') + nome);
}

QString TInvoiceParty::street() const
{
    return TrimText(indirizzo + QLatin1Char(' ') + numeroCivico);
}

QString TInvoiceParty::town() const
{
    // Postal code and town, then the province in brackets: "12345", "Town" and "XX" give "12345
    // Town (XX)"; without a province only the first part.
    const QString place = TrimText(cap + QLatin1Char(' ') + comune);
    if (provincia.isEmpty())
        return place;
    return TrimText(place + QStringLiteral(" (") + provincia + QLatin1Char(')'));
}

QString TInvoiceParty::foreignCountry() const
{
    // Italy is left out of the address; any other code, compared case-insensitively, is kept as
    // written, and an empty nation stays empty.
    return nazione.compare(QLatin1String("IT"), Qt::CaseInsensitive) != 0 ? nazione : QString();
}

QString TInvoiceParty::address() const
{
    // Empty parts are removed before joining, so a party with only a town gives that town without
    // stray commas.
    QStringList parts{street(), town(), foreignCountry()};
    parts.removeAll(QString());
    return parts.join(QStringLiteral(", "));
}

// --- Codes in words -------------------------------------------------------------

QString DocumentKindText(const QString& code)
{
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
    // The lookup is exact after trimming and upper-casing, so " td01 " finds the first entry; a
    // code not listed comes back trimmed as given.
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
    // Only MP followed by two digits is looked up; the number counts from 1, so MP05 gives the
    // fifth text, while MP00 or a number past the list falls through to the trimmed code.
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

// -1 for anything that is not TD followed by a number, so the range tests below are false for it:
// "TD04" gives 4, "TDxx" gives -1.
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
    // True for TD16 to TD23 and TD26 to TD28; TD24, TD25 and TD29 are not counted.
    return (n >= 16 && n <= 23) || (n >= 26 && n <= 28);
}

bool IsCreditNote(const QString& code)
{
    const int n = kindNumber(code);
    // TD04 and its simplified form TD08.
    return n == 4 || n == 8;
}

// --- Amounts, dates, ids ----------------------------------------------------------

std::optional<qint64> InvoiceAmountCents(const QString& input)
{
    // Parses a plain decimal with optional sign, no thousands separators or exponent: up to 15
    // integer digits, so units * 100 stays far inside qint64, and 1 to 8 decimals after a point.
    // The first two decimals make the cents, the third rounds and the rest are ignored: "12.345"
    // gives 1200 + 30 + 4 = 1234, rounded to 1235; "-3.999" gives 399 + 1 = 400, then -400.
    const QString text = input.trimmed();
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && (text.at(i) == QLatin1Char('-') || text.at(i) == QLatin1Char('+'))) {
        negative = text.at(i) == QLatin1Char('-');
        ++i;
    }
    qint64 units = 0;
    int intDigits = 0;
    // unicode() < 128 keeps out digits of other scripts that isDigit also accepts.
    for (; i < text.size() && text.at(i).isDigit() && text.at(i).unicode() < 128; ++i) {
        if (++intDigits > 15)
            return std::nullopt;
        units = units * 10 + (text.at(i).unicode() - '0');
    }
    qint64 cents = units * 100;
    int decimals = 0;
    bool roundUp = false;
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
        if (decimals == 0 || decimals > 8)
            return std::nullopt;
    }
    // Anything left over, such as a comma, a blank inside or a second point, or a missing integer
    // part as in ".50", makes the text unreadable.
    if (i != text.size() || intDigits == 0)
        return std::nullopt;
    if (roundUp)
        ++cents;  // half away from zero: the sign is applied after
    return negative ? -cents : cents;
}

QDate InvoiceDate(const QString& text)
{
    // Accepts exactly YYYY-MM-DD with ASCII digits, optionally followed by Z or a ±hh:mm offset
    // that is dropped without shifting the date. Impossible values such as month 13 pass the digit
    // test but give an invalid QDate, which is what callers test.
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
    return QDate(t.left(4).toInt(), t.mid(5, 2).toInt(), t.mid(8, 2).toInt());
}

QString NormalizedId(const QString& id)
{
    QString out = UpperNoBlanks(id);
    // No fiscal code starts with "IT" (consonants come first), so the prefix
    // can only be a country code.
    if (out.startsWith(QLatin1String("IT")) && out.size() > 2)
        out.remove(0, 2);
    return out;
}

bool PartyHasId(const TInvoiceParty& party, const QString& holder)
{
    // An empty holder matches nothing. The VAT code is tried alone and with its country prefix;
    // since NormalizedId strips "IT" from both sides, a holder written with or without the prefix
    // matches a party stored either way.
    const QString key = NormalizedId(holder);
    if (key.isEmpty())
        return false;
    for (const QString& id : {party.vatCode, party.vatCountry + party.vatCode, party.fiscalCode}) {
        if (!id.isEmpty() && NormalizedId(id) == key)
            return true;
    }
    return false;
}

// --- Reading the XML ---------------------------------------------------------------

namespace {

// The elements the reader looks at, by local name; all others are 0.
enum TElement : quint8 {
    eOther,
    eAliquota,
    eAliquotaIVA,
    eAllegati,
    eAltriDatiIdentificativi,
    eAnagrafica,
    eAttachment,
    eCAP,
    eCausale,
    eCedentePrestatore,
    eCessionarioCommittente,
    eCodiceFiscale,
    eCognome,
    eComune,
    eContatti,
    eData,
    eDataRiferimentoTerminiPagamento,
    eDataScadenzaPagamento,
    eDatiAnagrafici,
    eDatiBeniServizi,
    eDatiGenerali,
    eDatiGeneraliDocumento,
    eDatiIVA,
    eDatiPagamento,
    eDatiRiepilogo,
    eDenominazione,
    eDescrizione,
    eDescrizioneAttachment,
    eDettaglioLinee,
    eDettaglioPagamento,
    eDivisa,
    eEmail,
    eFatturaElettronica,
    eFatturaElettronicaBody,
    eFatturaElettronicaHeader,
    eFatturaElettronicaSemplificata,
    eFax,
    eFormatoAttachment,
    eGiorniTerminiPagamento,
    eIBAN,
    eIdCodice,
    eIdFiscaleIVA,
    eIdPaese,
    eIdentificativiFiscali,
    eImponibileImporto,
    eImporto,
    eImportoPagamento,
    eImportoTotaleDocumento,
    eImposta,
    eIndirizzo,
    eIscrizioneREA,
    eIstitutoFinanziario,
    eModalitaPagamento,
    eNazione,
    eNome,
    eNomeAttachment,
    eNumero,
    eNumeroCivico,
    ePrezzoTotale,
    ePrezzoUnitario,
    eProvincia,
    eQuantita,
    eRappresentanteFiscale,
    eSede,
    eStabileOrganizzazione,
    eTelefono,
    eTipoDocumento,
    // One past the last element; it sizes kElements, which lists every value except eOther.
    eCount
};

struct TNamed {
    std::string_view name;
    TElement element;
};

// Sorted by name for a binary search.
constexpr std::array<TNamed, eCount - 1> kElements{{
    {"Aliquota", eAliquota},
    {"AliquotaIVA", eAliquotaIVA},
    {"Allegati", eAllegati},
    {"AltriDatiIdentificativi", eAltriDatiIdentificativi},
    {"Anagrafica", eAnagrafica},
    {"Attachment", eAttachment},
    {"CAP", eCAP},
    {"Causale", eCausale},
    {"CedentePrestatore", eCedentePrestatore},
    {"CessionarioCommittente", eCessionarioCommittente},
    {"CodiceFiscale", eCodiceFiscale},
    {"Cognome", eCognome},
    {"Comune", eComune},
    {"Contatti", eContatti},
    {"Data", eData},
    {"DataRiferimentoTerminiPagamento", eDataRiferimentoTerminiPagamento},
    {"DataScadenzaPagamento", eDataScadenzaPagamento},
    {"DatiAnagrafici", eDatiAnagrafici},
    {"DatiBeniServizi", eDatiBeniServizi},
    {"DatiGenerali", eDatiGenerali},
    {"DatiGeneraliDocumento", eDatiGeneraliDocumento},
    {"DatiIVA", eDatiIVA},
    {"DatiPagamento", eDatiPagamento},
    {"DatiRiepilogo", eDatiRiepilogo},
    {"Denominazione", eDenominazione},
    {"Descrizione", eDescrizione},
    {"DescrizioneAttachment", eDescrizioneAttachment},
    {"DettaglioLinee", eDettaglioLinee},
    {"DettaglioPagamento", eDettaglioPagamento},
    {"Divisa", eDivisa},
    {"Email", eEmail},
    {"FatturaElettronica", eFatturaElettronica},
    {"FatturaElettronicaBody", eFatturaElettronicaBody},
    {"FatturaElettronicaHeader", eFatturaElettronicaHeader},
    {"FatturaElettronicaSemplificata", eFatturaElettronicaSemplificata},
    {"Fax", eFax},
    {"FormatoAttachment", eFormatoAttachment},
    {"GiorniTerminiPagamento", eGiorniTerminiPagamento},
    {"IBAN", eIBAN},
    {"IdCodice", eIdCodice},
    {"IdFiscaleIVA", eIdFiscaleIVA},
    {"IdPaese", eIdPaese},
    {"IdentificativiFiscali", eIdentificativiFiscali},
    {"ImponibileImporto", eImponibileImporto},
    {"Importo", eImporto},
    {"ImportoPagamento", eImportoPagamento},
    {"ImportoTotaleDocumento", eImportoTotaleDocumento},
    {"Imposta", eImposta},
    {"Indirizzo", eIndirizzo},
    {"IscrizioneREA", eIscrizioneREA},
    {"IstitutoFinanziario", eIstitutoFinanziario},
    {"ModalitaPagamento", eModalitaPagamento},
    {"Nazione", eNazione},
    {"Nome", eNome},
    {"NomeAttachment", eNomeAttachment},
    {"Numero", eNumero},
    {"NumeroCivico", eNumeroCivico},
    {"PrezzoTotale", ePrezzoTotale},
    {"PrezzoUnitario", ePrezzoUnitario},
    {"Provincia", eProvincia},
    {"Quantita", eQuantita},
    {"RappresentanteFiscale", eRappresentanteFiscale},
    {"Sede", eSede},
    {"StabileOrganizzazione", eStabileOrganizzazione},
    {"Telefono", eTelefono},
    {"TipoDocumento", eTipoDocumento},
}};

// Checked at compile time: each name non-empty and strictly after the previous one, so a duplicate
// fails too. std::lower_bound in elementOf relies on this order, and byte order agrees with
// QLatin1StringView::compare because all names are ASCII.
constexpr bool sortedAndComplete()
{
    for (size_t i = 0; i < kElements.size(); ++i) {
        if (kElements[i].name.empty() || (i > 0 && !(kElements[i - 1].name < kElements[i].name)))
            return false;
    }
    return true;
}
static_assert(sortedAndComplete());

QLatin1StringView latin1(std::string_view name)
{
    return QLatin1StringView(name.data(), qsizetype(name.size()));
}

TElement elementOf(QStringView name)
{
    // Binary search for the first name not less than the local name, then an exact case-sensitive
    // check; any unknown element, even one sharing a prefix with a known name, becomes eOther.
    const auto it = std::lower_bound(
        kElements.begin(), kElements.end(), name,
        [](const TNamed& a, QStringView b) { return latin1(a.name).compare(b) < 0; });
    return it != kElements.end() && latin1(it->name) == name ? it->element : eOther;
}

// Elements whose text is kept, and those whose texts repeat from invoice to
// invoice (parties, codes, dates, banks): a batch keeps one copy of each.
constexpr bool isLeaf(TElement e)
{
    // Containers keep no text, so the whitespace between their children is never gathered; eOther
    // is among them, so unknown elements keep no text either.
    switch (e) {
    case eOther: case eAllegati: case eAltriDatiIdentificativi: case eAnagrafica:
    case eCedentePrestatore: case eCessionarioCommittente: case eContatti: case eDatiAnagrafici:
    case eDatiBeniServizi: case eDatiGenerali: case eDatiGeneraliDocumento: case eDatiIVA:
    case eDatiPagamento: case eDatiRiepilogo: case eDettaglioLinee: case eDettaglioPagamento:
    case eFatturaElettronica: case eFatturaElettronicaBody: case eFatturaElettronicaHeader:
    case eFatturaElettronicaSemplificata: case eIdFiscaleIVA: case eIdentificativiFiscali:
    case eIscrizioneREA: case eRappresentanteFiscale: case eSede: case eStabileOrganizzazione:
        return false;
    default:
        return true;
    }
}

constexpr bool repeats(TElement e)
{
    // Amounts, numbers, descriptions and attachment contents differ from invoice to invoice and
    // would only fill the pool, so they pass through unpooled.
    switch (e) {
    case eDescrizione: case eDescrizioneAttachment: case eNomeAttachment: case eAttachment:
    case eCausale: case eNumero: case eQuantita: case ePrezzoUnitario: case ePrezzoTotale:
    case eImporto: case eImportoPagamento: case eImportoTotaleDocumento:
    case eImponibileImporto: case eImposta:
        return false;
    default:
        return true;
    }
}

// Null unless a TInvoiceTextPool lives on this thread; being thread_local, parses running on
// different threads each see their own set.
thread_local QSet<QString>* tPool = nullptr;

// The pooled copy of a repeating text.
QString pooled(QString text)
{
    // Bounded: a batch of unusual invoices fills it once and no more.
    if (!tPool || text.size() > 80 || tPool->size() >= 200000)
        return text;
    // Returning the stored QString shares its data with the earlier copy, so equal texts from many
    // invoices take memory once.
    const auto it = tPool->constFind(text);
    if (it != tPool->cend())
        return *it;
    // A text not yet in the pool is stored and returned unchanged.
    tPool->insert(text);
    return text;
}

// What a hostile file may hold before it is refused as too large: far more
// than any real invoice, far less than the memory a 64 MB file of tiny
// elements would take.
constexpr int kMaxBodies = 10000;
constexpr int kMaxLines = 100000;
constexpr int kMaxRows = 10000;  // VAT rows, payments or attachments of one document
// m_stack has exactly this many slots, so parse tests the depth before each push and refuses
// deeper nesting as unreadable.
constexpr int kMaxDepth = 64;

// The encoding the XML declaration names, in lower case; empty without one.
QByteArray declaredEncoding(const QByteArray& xml)
{
    // Looks only at a declaration at the very start whose "?>" comes within 512 bytes. After
    // "encoding", blanks and '=' are skipped and the quoted value is trimmed and lower-cased:
    // encoding = 'ISO-8859-1' gives "iso-8859-1". A missing or unquoted value gives empty, which
    // ParseInvoice treats as no declaration.
    if (!xml.startsWith("<?xml"))
        return {};
    const qsizetype end = xml.indexOf("?>");
    if (end < 0 || end > 512)
        return {};
    const QByteArray decl = xml.left(end);
    qsizetype at = decl.indexOf("encoding");
    if (at < 0)
        return {};
    at += 8;
    while (at < decl.size() && (decl.at(at) == ' ' || decl.at(at) == '=' || decl.at(at) == '\t'))
        ++at;
    if (at >= decl.size() || (decl.at(at) != '"' && decl.at(at) != '\''))
        return {};
    const char quote = decl.at(at);
    const qsizetype close = decl.indexOf(quote, at + 1);
    if (close < 0)
        return {};
    return decl.mid(at + 1, close - at - 1).trimmed().toLower();
}

// One parser per document: m_stack is the path from the root to the current element, and the start
// and end handlers read it to decide where each value belongs. m_lines and m_rows count over the
// whole document, not per body.
class TInvoiceParser {
public:
    TInvoiceParser(bool attachmentData) : m_attachmentData(attachmentData) {}

    TParsedInvoice parse(QXmlStreamReader& reader);

private:
    TInvoiceStatus startElement(TElement element);
    void endElement(TElement element, const QString& text);
    // at(0) is the current element and at(1) its parent; at(m_depth - 1) is the root and
    // at(m_depth - 2) the root's child, header or body. Positions above the root give eOther.
    TElement at(int fromTop) const
    {
        return fromTop < m_depth ? m_stack[size_t(m_depth - 1 - fromTop)] : eOther;
    }
    // Searches the whole path, so the element counts anywhere above the current one.
    bool within(TElement element) const
    {
        return std::find(m_stack.begin(), m_stack.begin() + m_depth, element) !=
               m_stack.begin() + m_depth;
    }
    TInvoiceParty* party();
    // The body being filled is always the last, since startElement appends one each time the
    // parser enters a body.
    TInvoiceBody* body() { return m_doc.bodies.isEmpty() ? nullptr : &m_doc.bodies.last(); }

    bool m_attachmentData;
    TInvoiceDocument m_doc;
    std::array<TElement, kMaxDepth> m_stack{};
    int m_depth = 0;
    int m_lines = 0;
    int m_rows = 0;
    // Lines, rows and payments begin at their element, so that their fields
    // always land in the right one.
};

TInvoiceParty* TInvoiceParser::party()
{
    // The representative, the permanent establishment and the register entry
    // carry names and addresses of their own.
    if (within(eRappresentanteFiscale) || within(eStabileOrganizzazione) || within(eIscrizioneREA))
        return nullptr;
    // Header values must sit under root / header / party, with the third level, read through
    // at(m_depth - 3), choosing seller or buyer; anything else in the header has no party.
    if (m_depth < 3 || (at(m_depth - 2) != eFatturaElettronicaHeader))
        return nullptr;
    const TElement who = at(m_depth - 3);
    if (who == eCedentePrestatore)
        return &m_doc.seller;
    if (who == eCessionarioCommittente)
        return &m_doc.buyer;
    return nullptr;
}

TInvoiceStatus TInvoiceParser::startElement(TElement element)
{
    // m_stack already holds element on top.
    if (m_depth == 2 && element == eFatturaElettronicaBody) {
        // A body opens only directly under the root, depth 2 after the push; past kMaxBodies the
        // whole parse stops as too large.
        if (m_doc.bodies.size() >= kMaxBodies)
            return TInvoiceStatus::TooLarge;
        m_doc.bodies.emplaceBack();
        return TInvoiceStatus::Ok;
    }
    // Everything else counts only inside a body, at depth 3 or more after the push; header values
    // are handled at their end instead.
    TInvoiceBody* b = m_depth > 2 && at(m_depth - 2) == eFatturaElettronicaBody ? body() : nullptr;
    if (!b)
        return TInvoiceStatus::Ok;
    // The element just pushed is at(0), so at(1) is its parent; each record opens only at its
    // expected place, so a DettaglioLinee elsewhere adds nothing and its fields are dropped at
    // their end.
    const TElement parent = at(1);
    switch (element) {
    case eDettaglioLinee:
        // Ordinary format only; simplified lines open at DatiBeniServizi below.
        if (parent != eDatiBeniServizi || m_doc.simplified)
            break;
        if (++m_lines > kMaxLines)
            return TInvoiceStatus::TooLarge;
        b->lines.emplaceBack();
        break;
    case eDatiBeniServizi:
        // The simplified format has one DatiBeniServizi per line.
        if (m_doc.simplified && parent == eFatturaElettronicaBody) {
            if (++m_lines > kMaxLines)
                return TInvoiceStatus::TooLarge;
            b->lines.emplaceBack();
        }
        break;
    case eDatiRiepilogo:
        if (parent != eDatiBeniServizi)
            break;
        // m_rows is shared by VAT rows, payments and attachments of all bodies, so kMaxRows limits
        // their sum.
        if (++m_rows > kMaxRows)
            return TInvoiceStatus::TooLarge;
        b->vat.emplaceBack();
        break;
    case eDettaglioPagamento:
        if (parent != eDatiPagamento)
            break;
        if (++m_rows > kMaxRows)
            return TInvoiceStatus::TooLarge;
        b->payments.emplaceBack();
        break;
    case eAllegati:
        if (parent != eFatturaElettronicaBody)
            break;
        if (++m_rows > kMaxRows)
            return TInvoiceStatus::TooLarge;
        b->attachments.emplaceBack();
        break;
    default:
        break;
    }
    return TInvoiceStatus::Ok;
}

// Called at a leaf's end while it is still on the stack, so at(0) is the element and at(1) its
// parent. Each value goes to the latest record startElement opened; when none was opened the value
// is dropped, and a repeated element overwrites the earlier value.
void TInvoiceParser::endElement(TElement element, const QString& text)
{
    if (m_depth < 3)
        return;
    const TElement parent = at(1);
    // Header values go to a party only when party() accepts the path; either way the body cases
    // below are not looked at.
    if (at(m_depth - 2) == eFatturaElettronicaHeader) {
        TInvoiceParty* p = party();
        if (!p)
            return;
        switch (element) {
        // Only IdPaese and IdCodice inside IdFiscaleIVA make the VAT id; the fiscal code and the
        // names are taken wherever they sit under an accepted party.
        case eIdPaese:
            if (parent == eIdFiscaleIVA)
                p->vatCountry = text;
            break;
        case eIdCodice:
            if (parent == eIdFiscaleIVA)
                p->vatCode = text;
            break;
        case eCodiceFiscale:
            p->fiscalCode = text;
            break;
        case eDenominazione:
            p->denominazione = text;
            break;
        case eNome:
            p->nome = text;
            break;
        case eCognome:
            p->cognome = text;
            break;
        case eIndirizzo:
        case eNumeroCivico:
        case eCAP:
        case eComune:
        case eProvincia:
        case eNazione:
            // Address parts count only as direct children of Sede, contacts only as direct
            // children of Contatti.
            if (parent != eSede)
                break;
            (element == eIndirizzo      ? p->indirizzo
             : element == eNumeroCivico ? p->numeroCivico
             : element == eCAP          ? p->cap
             : element == eComune       ? p->comune
             : element == eProvincia    ? p->provincia
                                        : p->nazione) = text;
            break;
        case eTelefono:
        case eFax:
        case eEmail:
            if (parent != eContatti)
                break;
            (element == eTelefono ? p->telefono : element == eFax ? p->fax : p->email) = text;
            break;
        default:
            break;
        }
        return;
    }
    TInvoiceBody* b = at(m_depth - 2) == eFatturaElettronicaBody ? body() : nullptr;
    if (!b)
        return;
    switch (parent) {
    case eDatiGeneraliDocumento:
        // General data count only with DatiGenerali as grandparent; Causale may repeat and each
        // one is kept, up to kMaxRows.
        if (at(2) != eDatiGenerali)
            break;
        switch (element) {
        case eTipoDocumento: b->tipoDocumento = text; break;
        case eDivisa: b->divisa = text; break;
        case eData: b->data = text; break;
        case eNumero: b->numero = text; break;
        case eImportoTotaleDocumento: b->importoTotaleDocumento = text; break;
        case eCausale:
            if (b->causali.size() < kMaxRows)
                b->causali.append(text);
            break;
        default: break;
        }
        break;
    case eDettaglioLinee:
        if (b->lines.isEmpty())
            break;
        switch (element) {
        case eDescrizione: b->lines.last().descrizione = text; break;
        case eQuantita: b->lines.last().quantita = text; break;
        case ePrezzoUnitario: b->lines.last().prezzoUnitario = text; break;
        case ePrezzoTotale: b->lines.last().prezzoTotale = text; break;
        case eAliquotaIVA: b->lines.last().aliquotaIva = text; break;
        default: break;
        }
        break;
    case eDatiBeniServizi:
        // Simplified lines take description and amount directly under DatiBeniServizi, and their
        // rate from Aliquota inside DatiIVA.
        if (!m_doc.simplified || b->lines.isEmpty())
            break;
        if (element == eDescrizione)
            b->lines.last().descrizione = text;
        else if (element == eImporto)
            b->lines.last().importo = text;
        break;
    case eDatiIVA:
        if (m_doc.simplified && !b->lines.isEmpty() && element == eAliquota)
            b->lines.last().aliquotaIva = text;
        break;
    case eDatiRiepilogo:
        if (b->vat.isEmpty())
            break;
        switch (element) {
        case eAliquotaIVA: b->vat.last().aliquotaIva = text; break;
        case eImponibileImporto: b->vat.last().imponibileImporto = text; break;
        case eImposta: b->vat.last().imposta = text; break;
        default: break;
        }
        break;
    case eDettaglioPagamento: {
        if (b->payments.isEmpty())
            break;
        TInvoicePayment& pay = b->payments.last();
        switch (element) {
        case eModalitaPagamento: pay.modalitaPagamento = text; break;
        case eDataRiferimentoTerminiPagamento: pay.dataRiferimentoTerminiPagamento = text; break;
        case eGiorniTerminiPagamento: pay.giorniTerminiPagamento = text; break;
        case eDataScadenzaPagamento: pay.dataScadenzaPagamento = text; break;
        case eImportoPagamento: pay.importoPagamento = text; break;
        case eIstitutoFinanziario: pay.istitutoFinanziario = text; break;
        case eIBAN: pay.iban = text; break;
        default: break;
        }
        break;
    }
    case eAllegati: {
        if (b->attachments.isEmpty())
            break;
        TInvoiceAttachment& a = b->attachments.last();
        switch (element) {
        case eNomeAttachment: a.name = text; break;
        case eFormatoAttachment: a.format = text; break;
        case eDescrizioneAttachment: a.description = text; break;
        case eAttachment: {
            // Base64 is ASCII, so Latin-1 loses nothing valid; other characters make the strict
            // decode fail, leaving the attachment unreadable with size 0. The size is kept either
            // way, the bytes only when the caller asked for them.
            std::optional<QByteArray> decoded = DecodeBase64Text(text.toLatin1());
            a.readable = decoded.has_value();
            a.size = decoded ? decoded->size() : 0;
            if (decoded && m_attachmentData)
                a.data = std::move(*decoded);
            break;
        }
        default: break;
        }
        break;
    }
    default:
        break;
    }
}

// Drives the token loop: each start pushes onto m_stack and calls startElement, each end of a leaf
// passes its trimmed text to endElement before the pop. Any status other than Ok ends the parse at
// once and leaves the document out of the result.
TParsedInvoice TInvoiceParser::parse(QXmlStreamReader& reader)
{
    TParsedInvoice result;
    bool rooted = false;
    QString text;
    bool textWanted = false;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        // Refused here as well, should a declaration get past the byte check in ParseInvoice.
        case QXmlStreamReader::DTD:
        case QXmlStreamReader::EntityReference:
            result.status = TInvoiceStatus::Refused;
            return result;
        case QXmlStreamReader::StartElement: {
            const TElement element = elementOf(reader.name());
            if (!rooted) {
                // The first element decides: only the two invoice roots are accepted, matched by
                // local name since namespace processing is on.
                if (element != eFatturaElettronica && element != eFatturaElettronicaSemplificata) {
                    result.status = TInvoiceStatus::NotInvoice;
                    return result;
                }
                rooted = true;
                m_doc.simplified = element == eFatturaElettronicaSemplificata;
            }
            if (m_depth >= kMaxDepth) {
                result.status = TInvoiceStatus::Unreadable;
                return result;
            }
            m_stack[size_t(m_depth++)] = element;
            const TInvoiceStatus status = startElement(element);
            if (status != TInvoiceStatus::Ok) {
                result.status = status;
                return result;
            }
            // Each start discards the text gathered so far, so a leaf that contains child elements
            // reaches its end with textWanted cleared by the child and yields no value.
            text = QString();
            textWanted = isLeaf(element);
            break;
        }
        case QXmlStreamReader::Characters:
            if (!textWanted)
                break;
            // One text may arrive as several Characters tokens, around CDATA sections for one, so
            // later pieces are appended to the first.
            if (text.isEmpty())
                text = reader.text().toString();
            else
                text += reader.text();
            break;
        case QXmlStreamReader::EndElement: {
            if (textWanted) {
                const TElement element = m_stack[size_t(m_depth - 1)];
                QString value = TrimText(text);
                text = QString();
                // Only repeating elements go through the pool; value is moved in and either it or
                // the pooled copy comes back.
                endElement(element, repeats(element) ? pooled(std::move(value)) : value);
            }
            --m_depth;
            textWanted = false;
            break;
        }
        default:
            break;
        }
    }
    if (reader.hasError()) {
        // A well-formedness error before the root counts as not an invoice, after it as
        // unreadable; empty input also ends as NotInvoice.
        result.status = rooted ? TInvoiceStatus::Unreadable : TInvoiceStatus::NotInvoice;
        return result;
    }
    if (!rooted) {
        result.status = TInvoiceStatus::NotInvoice;
        return result;
    }
    result.status = TInvoiceStatus::Ok;
    result.document = std::move(m_doc);
    return result;
}

} // namespace

// Installs this pool for the thread and keeps the one in force before, which the destructor
// restores, so pools nest and must end in reverse order on the thread that made them.
TInvoiceTextPool::TInvoiceTextPool() : m_previous(tPool)
{
    tPool = &m_texts;
}

TInvoiceTextPool::~TInvoiceTextPool()
{
    tPool = m_previous;
}

TParsedInvoice ParseInvoice(const QByteArray& input, bool withAttachmentData)
{
    TParsedInvoice refused;
    // The limit applies to the raw bytes, before any decoding.
    if (input.size() > kMaxInvoiceBytes) {
        refused.status = TInvoiceStatus::TooLarge;
        return refused;
    }
    // Whatever the parser would make of them, declarations are not let in.
    if (input.contains("<!DOCTYPE") || input.contains("<!ENTITY")) {
        refused.status = TInvoiceStatus::Refused;
        return refused;
    }
    QXmlStreamReader reader;
    // With namespace processing, name() returns the local name, so prefixed elements are
    // recognised like unprefixed ones.
    reader.setNamespaceProcessing(true);
    QString decoded;
    // With a byte-order mark the declaration is ignored and the reader takes the encoding from the
    // mark; otherwise the declared name picks one of three paths below.
    const QByteArray encoding =
        input.startsWith("\xEF\xBB\xBF") || input.startsWith("\xFE\xFF") ||
                input.startsWith("\xFF\xFE")
            ? QByteArray()
            : declaredEncoding(input);
    // UTF-8, UTF-16 or no declaration: the bytes go to the reader as they are and it decodes them
    // itself.
    if (encoding.isEmpty() || encoding == "utf-8" || encoding == "utf8" ||
        encoding.startsWith("utf-16")) {
        reader.addData(input);
    } else if (encoding == "windows-1252" || encoding == "cp1252" || encoding == "iso-8859-1" ||
               encoding == "iso8859-1" || encoding == "latin1" || encoding == "latin-1" ||
               encoding == "iso-8859-15" || encoding == "us-ascii" || encoding == "ascii") {
        // Latin-1 files are in practice written by Windows programs: the euro
        // sign and the typographic quotes come in Windows-1252.
        decoded = FromCp1252(input.constData(), int(input.size()));
        // ISO-8859-15 puts the euro sign at byte A4, which the Windows-1252 table decodes as the
        // currency sign U+00A4.
        if (encoding == "iso-8859-15")
            decoded.replace(QChar(0xA4), QChar(0x20AC));
        reader.addData(decoded);
    } else {
        // Any other name goes to QStringDecoder; an unknown name or a byte it cannot decode makes
        // the file unreadable.
        QStringDecoder decoder(encoding.constData());
        if (!decoder.isValid()) {
            refused.status = TInvoiceStatus::Unreadable;
            return refused;
        }
        decoded = decoder.decode(input);
        if (decoder.hasError()) {
            refused.status = TInvoiceStatus::Unreadable;
            return refused;
        }
        reader.addData(decoded);
    }
    TInvoiceParser parser(withAttachmentData);
    // A new parser per call, so stack and counters start fresh for each file.
    return parser.parse(reader);
}

std::optional<QByteArray> DecodeBase64Text(QByteArray text)
{
    // Strict decoding fails on any character outside the alphabet or on bad padding instead of
    // skipping it; text is taken by value, so the blank removal below works on a copy.
    constexpr auto strict = QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors;
    auto decoded = QByteArray::fromBase64Encoding(text, strict);
    if (!decoded) {
        // Line breaks and blanks are allowed inside the text.
        text.removeIf([](char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; });
        decoded = QByteArray::fromBase64Encoding(text, strict);
    }
    if (!decoded)
        return std::nullopt;
    return std::move(decoded.decoded);
}

// --- File names ---------------------------------------------------------------

QString LastNameComponent(const QString& name)
{
    // Both separators count, so a name with folders from either system keeps only its last part:
    // "a/b\c.pdf" gives "c.pdf".
    const qsizetype cut = std::max(name.lastIndexOf(QLatin1Char('/')),
                                   name.lastIndexOf(QLatin1Char('\\')));
    return cut >= 0 ? name.mid(cut + 1) : name;
}

QString SafeFileName(const QString& name, const QString& fallback)
{
    QString out = LastNameComponent(name);
    // Control characters, DEL and the characters Windows forbids in names become '_'; slashes are
    // already gone.
    for (QChar& c : out) {
        const char16_t u = c.unicode();
        if (u < 32 || u == 0x7F || u == '<' || u == '>' || u == ':' || u == '"' || u == '|' ||
            u == '?' || u == '*')
            c = QLatin1Char('_');
    }
    out = out.trimmed();
    // Leading dots go so the name is neither hidden nor a folder reference such as ".."; "..."
    // ends empty and gets the fallback.
    while (out.startsWith(QLatin1Char('.')))
        out.remove(0, 1);
    while (out.endsWith(QLatin1Char('.')) || out.endsWith(QLatin1Char(' ')))
        out.chop(1);
    if (out.size() > 120) {
        // Keep the extension when cutting.
        const qsizetype dot = out.lastIndexOf(QLatin1Char('.'));
        // The extension survives only when its dot is past the first character and it is at most
        // 10 characters long with the dot: a 130-character name ending ".pdf" keeps 116 characters
        // plus ".pdf".
        const QString extension = dot > 0 && out.size() - dot <= 10 ? out.mid(dot) : QString();
        out = out.left(120 - extension.size()) + extension;
    }
    // Names Windows keeps for devices.
    static const QStringList reserved{QStringLiteral("CON"), QStringLiteral("PRN"),
                                      QStringLiteral("AUX"), QStringLiteral("NUL")};
    // Only the part before the first dot is compared, case-insensitively: "con.txt" and "Com1.log"
    // become "_con.txt" and "_Com1.log".
    const QString stem = out.section(QLatin1Char('.'), 0, 0).toUpper();
    if (reserved.contains(stem) ||
        ((stem.startsWith(QLatin1String("COM")) || stem.startsWith(QLatin1String("LPT"))) &&
         stem.size() == 4 && stem.at(3).isDigit()))
        out.prepend(QLatin1Char('_'));
    return out.isEmpty() ? fallback : out;
}

QString SafeAttachmentName(const TInvoiceAttachment& attachment)
{
    // The name falls back to SafeFileName's default; the format falls back to empty and is added
    // as a lower-case extension only when the name has no dot: "report" with format "PDF" gives
    // "report.pdf".
    QString name = SafeFileName(attachment.name);
    const QString format = SafeFileName(attachment.format, QString()).toLower();
    if (!name.contains(QLatin1Char('.')) && !format.isEmpty() && format.size() <= 10)
        name += QLatin1Char('.') + format;
    return name;
}

// --- Instalments ------------------------------------------------------------------

QString InstalmentCausale(const TInvoiceBody& body, int index, int count)
{
    // Gives "Fattura n. 12 del " plus the date for a single instalment, with " (rata 2 di 3)"
    // added for the second of three; an unreadable date is shown as the file writes it, an unknown
    // kind as its code.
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
    // Empty parts are left out rather than joined: a mode MP05 with an IBAN gives "Bonifico - IBAN
    // " plus the code; no data gives an empty text.
    QStringList parts;
    if (!payment.modalitaPagamento.isEmpty())
        parts << PaymentModeText(payment.modalitaPagamento);
    if (!payment.iban.isEmpty())
        parts << QStringLiteral("IBAN ") + UpperNoBlanks(payment.iban);
    if (!payment.istitutoFinanziario.isEmpty())
        parts << payment.istitutoFinanziario.simplified();
    return parts.join(QStringLiteral(" - "));
}

namespace {

QString collapsed(const QString& text)
{
    // Line breaks and runs of blanks become single spaces, and the ends are trimmed.
    return text.simplified();
}

// The VAT number as the editors keep it: digits only, at most 11.
QString storedVat(const TInvoiceParty& party)
{
    // Anything with a letter, a country prefix included, or longer than 11 gives empty rather than
    // a cut value.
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
    // Blanks removed, upper-cased, then cut to 16 characters rather than refused.
    return LeftStr(UpperNoBlanks(party.fiscalCode), 16);
}

// True when an Italian id of the party is refused by the checkers.
bool idsToVerify(const TInvoiceParty& party)
{
    const QString country = party.vatCountry.trimmed().toUpper();
    const QString vat = UpperNoBlanks(party.vatCode);
    // A VAT code is checked only when its country is Italy or missing; a foreign one is not
    // checked here.
    if (!vat.isEmpty() && (country.isEmpty() || country == QLatin1String("IT")) && !CheckPIVA(vat))
        return true;
    const QString cf = UpperNoBlanks(party.fiscalCode);
    if (cf.isEmpty())
        return false;
    // A company's fiscal code is a number like its VAT number.
    const bool digits = std::all_of(cf.begin(), cf.end(),
                                    [](QChar c) { return c.unicode() >= '0' && c.unicode() <= '9'; });
    return digits ? !CheckPIVA(cf) : !CheckCF(cf);
}

QString partyName(const TInvoiceParty& party)
{
    // Falls back to the VAT id with its country prefix, then to the fiscal code, so a party
    // without names still shows something; all empty gives empty.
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
    // Simplified bodies: the sum of their lines' amounts, none when there are no lines or any
    // amount is unreadable.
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
    // A written total wins, and if it is unreadable the result is none; the VAT rows are summed
    // only without a total: rows 100.00 + 22.00 and 50.00 with no tax give 12200 + 5000 = 17200
    // cents.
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
    // No payment data gives the document date. An explicit due date wins; then the reference date
    // plus the days, 0 to 999, with empty days meaning the reference date itself; with neither,
    // the document date. Days that are not a number or out of range, or a bad reference date, give
    // an invalid date, which the caller counts as a bad value.
    if (!payment)
        return documentDate;
    if (!payment->dataScadenzaPagamento.isEmpty())
        return InvoiceDate(payment->dataScadenzaPagamento);
    if (!payment->dataRiferimentoTerminiPagamento.isEmpty()) {
        const QDate from = InvoiceDate(payment->dataRiferimentoTerminiPagamento);
        const QString days = payment->giorniTerminiPagamento.trimmed();
        if (days.isEmpty())
            return from;
        bool ok = false;
        const int n = days.toInt(&ok);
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
    // One instalment per payment of each body, or one when the body has none. Any unreadable date
    // or amount in any body turns every instalment of the document into BadValue with an empty
    // movement, so a document goes in whole or not at all.
    QList<TInvoiceInstalment> result;
    const TImportFields& f = ImportFields();
    // The holder is matched on both sides; both true marks every body as a self invoice below.
    const bool holderSells = PartyHasId(document.seller, options.holder);
    const bool holderBuys = PartyHasId(document.buyer, options.holder);
    const bool toVerify = idsToVerify(document.seller) || idsToVerify(document.buyer);
    // Clamped to 0 to 999 and stored as text: 1200 becomes "999".
    const QString notice = QString::number(std::clamp(options.noticeDays, 0, 999));
    bool badValue = false;

    for (int b = 0; b < document.bodies.size(); ++b) {
        const TInvoiceBody& body = document.bodies.at(b);
        const QDate documentDate = InvoiceDate(body.data);
        // A missing or malformed document date already marks the whole document bad.
        if (!documentDate.isValid())
            badValue = true;
        // payments.at(i) below relies on count equalling the number of payments whenever there are
        // any.
        const int count = std::max<int>(1, int(body.payments.size()));
        const bool creditNote = IsCreditNote(body.tipoDocumento);

        TInvoiceStatus status = TInvoiceStatus::Ok;
        // The tests run in order, so a self invoice wins over a foreign currency; an empty Divisa
        // is taken as euro.
        if (IsSelfInvoice(body.tipoDocumento) || (holderSells && holderBuys))
            status = TInvoiceStatus::SelfInvoice;
        else if (!body.divisa.isEmpty() &&
                 body.divisa.trimmed().compare(QLatin1String("EUR"), Qt::CaseInsensitive) != 0)
            status = TInvoiceStatus::ForeignCurrency;
        else if (!holderSells && !holderBuys)
            status = TInvoiceStatus::HolderMissing;

        std::optional<qint64> total;
        bool totalRead = false;
        // What every instalment of the body shares, by the way money flows.
        std::optional<TRecord> shared[2];
        // Built lazily, at most once per direction, with the fields all instalments of the body
        // share, so a body with many payments copies a record instead of recomputing names and
        // addresses. The payer is the buyer when the seller receives.
        auto bodyRecord = [&](bool sellerReceives) -> const TRecord& {
            std::optional<TRecord>& cached = shared[sellerReceives ? 1 : 0];
            if (cached)
                return *cached;
            const TInvoiceParty& payer = sellerReceives ? document.buyer : document.seller;
            const TInvoiceParty& payee = sellerReceives ? document.seller : document.buyer;
            TRecord& r = cached.emplace(kMovementLayout);
            QString reminder;
            // All Causale texts are joined with blanks; without any, the first line's description
            // becomes the reminder.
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
        // The buyer when the holder sells, the seller otherwise, including when the holder is
        // missing.
        const TInvoiceParty& other = holderSells ? document.buyer : document.seller;
        const QString counterparty = partyName(other);
        for (int i = 0; i < count; ++i) {
            const TInvoicePayment* payment = body.payments.isEmpty() ? nullptr : &body.payments.at(i);
            TInvoiceInstalment it;
            it.index = i + 1;
            it.count = count;
            it.status = status;
            it.toVerify = toVerify;
            it.kind = kind;
            it.numero = body.numero;
            it.documentDate = documentDate;
            // An invalid due date marks the whole document bad.
            it.dueDate = dueDate(payment, documentDate);
            if (!it.dueDate.isValid())
                badValue = true;

            std::optional<qint64> cents;
            // A payment's own amount is used when present; the body total only when there is a
            // single instalment, read once. Several payments with one amount missing leave cents
            // empty and mark the whole document bad.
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
            qint64 value = cents.value_or(0);
            if (value < 0) {
                value = -value;
                sellerReceives = !sellerReceives;
            }
            it.cents = value;
            // income is seen from the holder's side: holder as buyer with a credit note of 50.00
            // gives sellerReceives false, so income true; the same note written as -50.00 flips
            // back to an expense of 50.00.
            it.income = holderSells ? sellerReceives : !sellerReceives;
            it.counterparty = counterparty;

            // Only Ok instalments get a movement; the others keep only their status, amount and
            // counterparty.
            if (it.status == TInvoiceStatus::Ok) {
                TRecord& r = it.movement;
                // A copy of the shared record for this direction, then the instalment's own fields
                // on top: date and due date both set to the due date, the causale with its rata
                // part, the amount and the signed total.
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
    // Applied after all bodies, so a bad value in the last body also clears the movements of the
    // first, and it overrides SelfInvoice and every other status.
    if (badValue) {
        for (TInvoiceInstalment& it : result) {
            it.status = TInvoiceStatus::BadValue;
            it.movement = TRecord(kMovementLayout);
        }
    }
    return result;
}

// --- Registry ---------------------------------------------------------------------

const TInvoicePayment* FirstPayment(const TInvoiceDocument& document)
{
    // The first payment of the first body that has any; null when no body has payments.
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
    // Defined only when the holder is exactly one party: both or neither give none.
    if (sells == buys)
        return std::nullopt;
    // isSeller tells whether the returned party is the seller, that is, whether the holder buys.
    if (isSeller)
        *isSeller = buys;
    return buys ? document.seller : document.buyer;
}

TRecord InvoiceRegistryCard(const TInvoiceParty& party, bool isSeller,
                            const TInvoicePayment* payment)
{
    TRecord r(kRegistryLayout);
    auto set = [&](const char* field, const QString& text) {
        r.set(QLatin1String(field), text);
    };
    // A company name fills Cognome alone; a person's surname and name go to their own fields. If
    // Cognome is still blank, partyName's fallbacks fill it.
    if (!party.denominazione.isEmpty()) {
        set("Cognome", collapsed(party.denominazione));
    } else {
        set("Cognome", collapsed(party.cognome));
        set("Nome", collapsed(party.nome));
    }
    if (TrimText(r.get(QStringLiteral("Cognome"))).isEmpty())
        set("Cognome", partyName(party));
    set("CodFisc", storedFiscalCode(party));
    set("Iva", storedVat(party));
    set("Indirizzo", collapsed(party.street()));
    set("Cap", collapsed(party.cap));
    set("ComuneRes", collapsed(party.comune));
    set("ProvRes", UpperNoBlanks(party.provincia));
    const QString country = UpperNoBlanks(party.nazione);
    if (!country.isEmpty() && country != QLatin1String("IT"))
        set("Stato", country);
    set("Email", party.email.trimmed());
    set("TelUff", collapsed(party.telefono));
    set("Fax", collapsed(party.fax));
    // Bank data from the payment only on a seller's card.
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
    // Keys use the stored forms of the ids; either part may be empty.
    return {storedVat(party), storedFiscalCode(party)};
}

bool RegistryCardMatches(const TRegistryKey& key, const QString& iva, const QString& codFisc)
{
    // Ids are normalized on both sides and cross-compared: the key's VAT against the card's VAT
    // and fiscal code, the key's fiscal code against both as well. Empty key parts are skipped, so
    // a key with both empty matches no card.
    const QString cardVat = NormalizedId(iva);
    const QString cardCf = NormalizedId(codFisc);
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
