/*
 * Turns the bytes of a FatturaPA invoice into a TInvoiceDocument, and makes names taken from
 * inside invoices fit to be file names. ParseInvoice refuses oversized input and declarations,
 * picks a decoding from a byte order mark or the XML declaration, and hands the text to a
 * QXmlStreamReader driven by TInvoiceParser::parse. The parser keeps a stack of the open elements'
 * kinds. startElement opens a body, line, VAT row, payment or attachment when its element begins.
 * endElement stores each leaf's trimmed text into a party or into the last record opened, chosen
 * by the element's parent and its place under the root. Texts that repeat between invoices pass
 * through a per-thread pool that a live TInvoiceTextPool provides.
 */
#include "formats/fatturapa/fatturapa.h"

#include "storage/checks.h"
#include "storage/cp1252.h"
#include "storage/textutils.h"

#include <QSet>
#include <QStringDecoder>
#include <QXmlStreamReader>
#include <algorithm>
#include <array>
#include <string_view>

namespace {

// The elements the reader looks at, by local name; all others are 0.
enum TElement : quint8 {
    // Must stay 0: elementOf returns it for any name not in kElements, and isLeaf treats it as a
    // container, so the text of unknown elements is never gathered.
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
    // Not an element: it sizes kElements as eCount - 1, one entry per named kind, since eOther has
    // no name.
    eCount
};

// One row of the name lookup: a local name as written in the XML and the kind it maps to.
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

// Holds when every entry has a name and each name is strictly greater than the one before. An
// entry left out of the initializer would be value-initialized with an empty name and fail, and a
// duplicate would fail the strict order.
constexpr bool sortedAndComplete()
{
    for (size_t i = 0; i < kElements.size(); ++i) {
        if (kElements[i].name.empty() || (i > 0 && !(kElements[i - 1].name < kElements[i].name)))
            return false;
    }
    return true;
}
// Reordering or dropping a row of kElements breaks the build instead of silently breaking the
// binary search.
static_assert(sortedAndComplete());

// A view over the table's bytes, so that a QStringView can be compared against it without building
// a QString.
QLatin1StringView latin1(std::string_view name)
{
    return QLatin1StringView(name.data(), qsizetype(name.size()));
}

// Binary search over kElements. lower_bound gives the first entry not less than name, and the
// equality test then rejects near misses. For example "Foo" lands on "FormatoAttachment", is not
// equal to it, and gives eOther. The match is case-sensitive, and with namespace processing on,
// name is the local name without prefix.
TElement elementOf(QStringView name)
{
    const auto it = std::lower_bound(
        kElements.begin(), kElements.end(), name,
        [](const TNamed& a, QStringView b) { return latin1(a.name).compare(b) < 0; });
    return it != kElements.end() && latin1(it->name) == name ? it->element : eOther;
}

// Elements whose text is kept, and those whose texts repeat from invoice to
// invoice (parties, codes, dates, banks): a batch keeps one copy of each.
constexpr bool isLeaf(TElement e)
{
    // Returns true for elements whose own text is collected and passed to endElement. Container
    // kinds return false, so whitespace between their children is never accumulated.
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

// Returns false for per-invoice values (descriptions, numbers, amounts, attachment text), which
// reach endElement unpooled. Every other leaf text goes through pooled.
constexpr bool repeats(TElement e)
{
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

// Null unless a TInvoiceTextPool is alive on this thread; the innermost live one is current.
thread_local QSet<QString>* tPool = nullptr;

// The pooled copy of a repeating text.
QString pooled(QString text)
{
    // Bounded: a batch of unusual invoices fills it once and no more.
    if (!tPool || text.size() > 80 || tPool->size() >= 200000)
        return text;
    // An equal text already in the set is returned from the set, so invoices of a batch share that
    // one copy.
    const auto it = tPool->constFind(text);
    if (it != tPool->cend())
        return *it;
    // First sight of this text: it becomes the copy later equal texts receive.
    tPool->insert(text);
    return text;
}

// What a hostile file may hold before it is refused as too large: far more
// than any real invoice, far less than the memory a 64 MB file of tiny
// elements would take.
constexpr int kMaxBodies = 10000;
// Counts lines across all bodies of one document, since m_lines is not reset per body.
constexpr int kMaxLines = 100000;
// VAT rows, payments and attachments share one counter, m_rows, across all bodies.
constexpr int kMaxRows = 10000;  // VAT rows, payments or attachments of one document
// Size of the parser's element stack; a deeper nesting makes the file Unreadable.
constexpr int kMaxDepth = 64;

// The encoding the XML declaration names, in lower case; empty without one.
QByteArray declaredEncoding(const QByteArray& xml)
{
    // Only a declaration at the very first byte counts: leading whitespace or a byte order mark
    // gives empty.
    if (!xml.startsWith("<?xml"))
        return {};
    const qsizetype end = xml.indexOf("?>");
    // The declaration must close within the first 512 bytes.
    if (end < 0 || end > 512)
        return {};
    const QByteArray decl = xml.left(end);
    qsizetype at = decl.indexOf("encoding");
    if (at < 0)
        return {};
    // Skip the eight letters of "encoding", then any blanks and '=' before the quote.
    at += 8;
    while (at < decl.size() && (decl.at(at) == ' ' || decl.at(at) == '=' || decl.at(at) == '\t'))
        ++at;
    if (at >= decl.size() || (decl.at(at) != '"' && decl.at(at) != '\''))
        return {};
    const char quote = decl.at(at);
    const qsizetype close = decl.indexOf(quote, at + 1);
    if (close < 0)
        return {};
    // Trimmed and lower-cased so ParseInvoice can compare against lower-case names only.
    return decl.mid(at + 1, close - at - 1).trimmed().toLower();
}

// Reads one document: a fresh instance per ParseInvoice call. m_stack[0..m_depth) holds the kinds
// of the open elements, the root first.
class TInvoiceParser {
public:
    TInvoiceParser(bool attachmentData) : m_attachmentData(attachmentData) {}

    TParsedInvoice parse(QXmlStreamReader& reader);

private:
    TInvoiceStatus startElement(TElement element);
    void endElement(TElement element, const QString& text);
    // fromTop 0 is the current element and 1 its parent. at(m_depth - 1) is the root, so
    // at(m_depth - 2) is the root's child (Header or Body) and at(m_depth - 3) the element under
    // that. Past the stack it gives eOther.
    TElement at(int fromTop) const
    {
        return fromTop < m_depth ? m_stack[size_t(m_depth - 1 - fromTop)] : eOther;
    }
    // Looks through every open element, the current one included.
    bool within(TElement element) const
    {
        return std::find(m_stack.begin(), m_stack.begin() + m_depth, element) !=
               m_stack.begin() + m_depth;
    }
    TInvoiceParty* party();
    // The last body appended, which is the one open, since startElement appends a body when its
    // element begins.
    TInvoiceBody* body() { return m_doc.bodies.isEmpty() ? nullptr : &m_doc.bodies.last(); }

    // When false, endElement records an attachment's size and readability but not its bytes.
    bool m_attachmentData;
    TInvoiceDocument m_doc;
    std::array<TElement, kMaxDepth> m_stack{};
    int m_depth = 0;
    int m_lines = 0;
    int m_rows = 0;
    // Lines, rows and payments begin at their element, so that their fields
    // always land in the right one.
};

// The party a header element belongs to, found from the third element from the root. For example,
// IdPaese under
// FatturaElettronica/FatturaElettronicaHeader/CedentePrestatore/DatiAnagrafici/IdFiscaleIVA has a
// depth of 6: at(4) is the Header and at(3) is CedentePrestatore, so the seller is returned.
TInvoiceParty* TInvoiceParser::party()
{
    // The representative, the permanent establishment and the register entry
    // carry names and addresses of their own.
    if (within(eRappresentanteFiscale) || within(eStabileOrganizzazione) || within(eIscrizioneREA))
        return nullptr;
    // Fewer than three open elements cannot reach under a party, and only the Header's children
    // are parties.
    if (m_depth < 3 || (at(m_depth - 2) != eFatturaElettronicaHeader))
        return nullptr;
    const TElement who = at(m_depth - 3);
    if (who == eCedentePrestatore)
        return &m_doc.seller;
    if (who == eCessionarioCommittente)
        return &m_doc.buyer;
    return nullptr;
}

// Called right after the element is pushed, so at(0) is element and at(1) its parent. It appends
// the record that later leaf texts fill, and returns TooLarge when a cap is passed.
TInvoiceStatus TInvoiceParser::startElement(TElement element)
{
    // m_stack already holds element on top.
    if (m_depth == 2 && element == eFatturaElettronicaBody) {
        if (m_doc.bodies.size() >= kMaxBodies)
            return TInvoiceStatus::TooLarge;
        m_doc.bodies.emplaceBack();
        return TInvoiceStatus::Ok;
    }
    // Only elements under the root's FatturaElettronicaBody child open records; header elements
    // need nothing here.
    TInvoiceBody* b = m_depth > 2 && at(m_depth - 2) == eFatturaElettronicaBody ? body() : nullptr;
    if (!b)
        return TInvoiceStatus::Ok;
    const TElement parent = at(1);
    switch (element) {
    case eDettaglioLinee:
        // In the ordinary format a line is a DettaglioLinee directly under DatiBeniServizi; the
        // simplified format uses DatiBeniServizi itself.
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
        // VAT rows count only under DatiBeniServizi, so that a DatiRiepilogo elsewhere adds
        // nothing.
        if (parent != eDatiBeniServizi)
            break;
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
        // Attachments count only directly under the body.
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

// Called at a leaf's end, before the pop, so at(0) is still the leaf and at(1) its parent. Leaf
// texts are routed by parent; a field written twice keeps the last value.
void TInvoiceParser::endElement(TElement element, const QString& text)
{
    // Below depth 3 the leaf is the root or a direct child of it, and holds no field kept here.
    if (m_depth < 3)
        return;
    const TElement parent = at(1);
    if (at(m_depth - 2) == eFatturaElettronicaHeader) {
        TInvoiceParty* p = party();
        if (!p)
            return;
        switch (element) {
        case eIdPaese:
            // IdPaese and IdCodice count only inside IdFiscaleIVA, keeping them apart from other
            // ids of the party.
            if (parent == eIdFiscaleIVA)
                p->vatCountry = text;
            break;
        case eIdCodice:
            if (parent == eIdFiscaleIVA)
                p->vatCode = text;
            break;
        // Taken wherever it appears under the party, since it has no parent test.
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
            // Address parts are kept only from the party's Sede.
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
            // Contact details are kept only from Contatti.
            if (parent != eContatti)
                break;
            (element == eTelefono ? p->telefono : element == eFax ? p->fax : p->email) = text;
            break;
        default:
            break;
        }
        return;
    }
    // Body fields go into the open body; text under any other child of the root is dropped.
    TInvoiceBody* b = at(m_depth - 2) == eFatturaElettronicaBody ? body() : nullptr;
    if (!b)
        return;
    switch (parent) {
    case eDatiGeneraliDocumento:
        // at(2) is the grandparent: only DatiGeneraliDocumento inside DatiGenerali is read.
        if (at(2) != eDatiGenerali)
            break;
        switch (element) {
        case eTipoDocumento: b->tipoDocumento = text; break;
        case eDivisa: b->divisa = text; break;
        case eData: b->data = text; break;
        case eNumero: b->numero = text; break;
        case eImportoTotaleDocumento: b->importoTotaleDocumento = text; break;
        case eCausale:
            // Past kMaxRows further Causale texts are dropped without refusing the file.
            if (b->causali.size() < kMaxRows)
                b->causali.append(text);
            break;
        default: break;
        }
        break;
    case eDettaglioLinee:
        // Fills the line begun by startElement; empty only when no DettaglioLinee was opened in
        // this body.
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
        // In the simplified format Descrizione and Importo sit directly in the DatiBeniServizi
        // that opened the line.
        if (!m_doc.simplified || b->lines.isEmpty())
            break;
        if (element == eDescrizione)
            b->lines.last().descrizione = text;
        else if (element == eImporto)
            b->lines.last().importo = text;
        break;
    case eDatiIVA:
        // The simplified rate is DatiIVA/Aliquota inside the same DatiBeniServizi, so it goes to
        // the last line opened.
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
            // Base64 is ASCII, so the Latin-1 conversion loses nothing in valid text. On failure
            // readable becomes false and size 0, and a failure never refuses the invoice.
            std::optional<QByteArray> decoded = DecodeBase64Text(text.toLatin1());
            a.readable = decoded.has_value();
            a.size = decoded ? decoded->size() : 0;
            // The decoded size is kept even when the bytes themselves are not.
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

// Drives the reader token by token. Each StartElement pushes its kind and calls startElement,
// Characters of a leaf accumulate in text, and each EndElement hands that text to endElement and
// pops. The first status other than Ok ends the reading.
TParsedInvoice TInvoiceParser::parse(QXmlStreamReader& reader)
{
    TParsedInvoice result;
    bool rooted = false;
    QString text;
    bool textWanted = false;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        // A DTD or an entity reference refuses the file outright, whatever the reader would make
        // of it.
        case QXmlStreamReader::DTD:
        case QXmlStreamReader::EntityReference:
            result.status = TInvoiceStatus::Refused;
            return result;
        case QXmlStreamReader::StartElement: {
            const TElement element = elementOf(reader.name());
            if (!rooted) {
                // The first element must be one of the two roots, or the file is some other XML.
                if (element != eFatturaElettronica && element != eFatturaElettronicaSemplificata) {
                    result.status = TInvoiceStatus::NotInvoice;
                    return result;
                }
                rooted = true;
                m_doc.simplified = element == eFatturaElettronicaSemplificata;
            }
            // Checked before the push, so m_stack is never written past its end.
            if (m_depth >= kMaxDepth) {
                result.status = TInvoiceStatus::Unreadable;
                return result;
            }
            // Pushed before startElement, which expects the new element on top.
            m_stack[size_t(m_depth++)] = element;
            const TInvoiceStatus status = startElement(element);
            if (status != TInvoiceStatus::Ok) {
                result.status = status;
                return result;
            }
            // Each element starts with no text, so a leaf never inherits text read before it.
            text = QString();
            // A leaf that gets a child loses its collection: the child's start resets the flag,
            // and the child's end clears it.
            textWanted = isLeaf(element);
            break;
        }
        case QXmlStreamReader::Characters:
            if (!textWanted)
                break;
            // Text can come as several Characters tokens, for instance split by a comment or CDATA
            // section, and the pieces are joined.
            if (text.isEmpty())
                text = reader.text().toString();
            else
                text += reader.text();
            break;
        case QXmlStreamReader::EndElement: {
            if (textWanted) {
                const TElement element = m_stack[size_t(m_depth - 1)];
                // The text is cleared right after use, so the next leaf starts empty.
                QString value = TrimText(text);
                text = QString();
                // Repeating texts are passed as the pool's shared copy.
                endElement(element, repeats(element) ? pooled(std::move(value)) : value);
            }
            --m_depth;
            // After any end the enclosing element no longer collects, so its text after a child is
            // ignored.
            textWanted = false;
            break;
        }
        default:
            break;
        }
    }
    if (reader.hasError()) {
        // A reader error before the root (for example bytes that are not XML) means NotInvoice;
        // after it, the invoice is Unreadable.
        result.status = rooted ? TInvoiceStatus::Unreadable : TInvoiceStatus::NotInvoice;
        return result;
    }
    // Input with no element at all, such as empty bytes, ends without error and without a root.
    if (!rooted) {
        result.status = TInvoiceStatus::NotInvoice;
        return result;
    }
    result.status = TInvoiceStatus::Ok;
    // The document is moved out, leaving this parser spent; it is meant for one call.
    result.document = std::move(m_doc);
    return result;
}

} // namespace

// Saves the pool that was current, so pools nest on a thread and the newest one serves.
TInvoiceTextPool::TInvoiceTextPool() : m_previous(tPool)
{
    tPool = &m_texts;
}

TInvoiceTextPool::~TInvoiceTextPool()
{
    // Restores the previous pool, so pools must end in reverse order of creation on the thread
    // that made them.
    tPool = m_previous;
}

// Checks size and declarations on the raw bytes, decodes where the reader cannot, then parses with
// a fresh TInvoiceParser.
TParsedInvoice ParseInvoice(const QByteArray& input, bool withAttachmentData)
{
    TParsedInvoice refused;
    // Checked first, before any search or decoding touches the bytes.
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
    reader.setNamespaceProcessing(true);
    QString decoded;
    // With a byte order mark the declared encoding is ignored, and the reader reads the raw bytes
    // itself.
    const QByteArray encoding =
        input.startsWith("\xEF\xBB\xBF") || input.startsWith("\xFE\xFF") ||
                input.startsWith("\xFF\xFE")
            ? QByteArray()
            : declaredEncoding(input);
    // No declaration, UTF-8 or UTF-16: the raw bytes go to the reader as they are.
    if (encoding.isEmpty() || encoding == "utf-8" || encoding == "utf8" ||
        encoding.startsWith("utf-16")) {
        reader.addData(input);
    } else if (encoding == "windows-1252" || encoding == "cp1252" || encoding == "iso-8859-1" ||
               encoding == "iso8859-1" || encoding == "latin1" || encoding == "latin-1" ||
               encoding == "iso-8859-15" || encoding == "us-ascii" || encoding == "ascii") {
        // Latin-1 files are in practice written by Windows programs: the euro
        // sign and the typographic quotes come in Windows-1252.
        decoded = FromCp1252(input.constData(), int(input.size()));
        // ISO-8859-15 puts the euro at 0xA4, where Windows-1252 has the currency sign.
        if (encoding == "iso-8859-15")
            decoded.replace(QChar(0xA4), QChar(0x20AC));
        reader.addData(decoded);
    } else {
        // Any other name is looked up by QStringDecoder. An unknown name or a decoding error makes
        // the invoice Unreadable instead of parsing it wrongly.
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
    return parser.parse(reader);
}

// Tries strict decoding first. Only when that fails are blanks and line breaks removed and
// decoding tried again. For example, "QUJD\nREVG" fails, becomes "QUJDREVG", and gives "ABCDEF".
// Any other stray character still fails and gives nothing.
std::optional<QByteArray> DecodeBase64Text(QByteArray text)
{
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
    // lastIndexOf gives -1 when absent, so the maximum picks whichever separator comes last. For
    // example, "a\\b/c.pdf" gives "c.pdf" and "dir/" gives an empty name.
    const qsizetype cut = std::max(name.lastIndexOf(QLatin1Char('/')),
                                   name.lastIndexOf(QLatin1Char('\\')));
    return cut >= 0 ? name.mid(cut + 1) : name;
}

QString SafeFileName(const QString& name, const QString& fallback)
{
    QString out = LastNameComponent(name);
    // Control characters and the characters Windows forbids become '_'; ':' also breaks a drive
    // prefix left after the last separator.
    for (QChar& c : out) {
        const char16_t u = c.unicode();
        if (u < 32 || u == 0x7F || u == '<' || u == '>' || u == ':' || u == '"' || u == '|' ||
            u == '?' || u == '*')
            c = QLatin1Char('_');
    }
    out = out.trimmed();
    // Leading dots go, so ".." and hidden names cannot come out.
    while (out.startsWith(QLatin1Char('.')))
        out.remove(0, 1);
    // Windows drops trailing dots and spaces itself, so they are removed here to keep the name as
    // it will be stored.
    while (out.endsWith(QLatin1Char('.')) || out.endsWith(QLatin1Char(' ')))
        out.chop(1);
    // Example: a 130-character name ending in ".pdf" keeps 116 characters plus ".pdf", 120 in all.
    // An extension longer than 10 characters, or a dot only at the start, gives a plain cut at
    // 120.
    if (out.size() > 120) {
        // Keep the extension when cutting.
        const qsizetype dot = out.lastIndexOf(QLatin1Char('.'));
        const QString extension = dot > 0 && out.size() - dot <= 10 ? out.mid(dot) : QString();
        out = out.left(120 - extension.size()) + extension;
    }
    // Names Windows keeps for devices.
    static const QStringList reserved{QStringLiteral("CON"), QStringLiteral("PRN"),
                                      QStringLiteral("AUX"), QStringLiteral("NUL")};
    // The stem is everything before the first dot, upper-cased: "nul.txt" becomes "_nul.txt" and
    // "com1.pdf" becomes "_com1.pdf".
    const QString stem = out.section(QLatin1Char('.'), 0, 0).toUpper();
    if (reserved.contains(stem) ||
        ((stem.startsWith(QLatin1String("COM")) || stem.startsWith(QLatin1String("LPT"))) &&
         stem.size() == 4 && stem.at(3).isDigit()))
        out.prepend(QLatin1Char('_'));
    // For example "..." strips to empty and gives fallback.
    return out.isEmpty() ? fallback : out;
}

// An empty name gives the default fallback "allegato", so the format can still be appended to it.
QString SafeAttachmentName(const TInvoiceAttachment& attachment)
{
    QString name = SafeFileName(attachment.name);
    // The format is made safe as well and lower-cased; it gives empty, not "allegato", when
    // nothing is left.
    const QString format = SafeFileName(attachment.format, QString()).toLower();
    // Example: name "fattura" with format "PDF" gives "fattura.pdf". A name that already has a
    // dot, or a format over 10 characters, is left as is.
    if (!name.contains(QLatin1Char('.')) && !format.isEmpty() && format.size() <= 10)
        name += QLatin1Char('.') + format;
    return name;
}
