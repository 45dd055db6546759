#pragma once

// Electronic invoices (FatturaPA, ordinary and simplified) read into what the
// program keeps of them: one candidate movement per instalment due and a
// registry card for the other party. Files come plain (.xml), signed (.p7m,
// CMS as DER or Base64) or by the dozen in a zip of the exchange system.
// Everything here is plain code: no screen, no archive is written.
//
// Outside files are hostile: every file and zip entry is bounded in size, no
// path is ever taken from inside a zip or an invoice, and a DTD or an entity
// declaration makes the file refused, so no entity is expanded or fetched.

#include "storage/layouts.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// Largest file, zip entry or signed content read (64 MB), and the largest
// ratio of an entry's expanded size to its packed size.
constexpr qint64 kMaxInvoiceBytes = 64LL * 1024 * 1024;
constexpr qint64 kMaxZipRatio = 100;

// What became of a file, a document or an instalment.
enum class TInvoiceStatus {
    Ok,
    NotInvoice,       // "Non è una fattura elettronica": not XML, or XML of another kind
    Unreadable,       // "Illeggibile": truncated or malformed XML, CMS or zip
    Refused,          // "DTD non ammessa": a DTD or entity declarations
    BadSignature,     // "Firma non valida": the signature does not match the content
    TooLarge,         // "Troppo grande": past 64 MB, or a zip entry past 100 times its size
    BadValue,         // "Data o importo non leggibile"
    HolderMissing,    // "Intestatario assente": the holder is neither seller nor buyer
    SelfInvoice,      // "Autofattura": self-invoices and integrations move no money
    ForeignCurrency,  // "Valuta diversa dall'euro"
};

// The text the preview shows for a status (empty for Ok).
QString InvoiceStatusText(TInvoiceStatus status);
// Shown beside the status when a checker refuses an id of a party.
extern const QString kToVerifyText;  // "Da verificare"

// --- What an invoice says, as written ---------------------------------------

struct TInvoiceParty {
    QString vatCountry;     // IdFiscaleIVA/IdPaese
    QString vatCode;        // IdFiscaleIVA/IdCodice
    QString fiscalCode;     // CodiceFiscale
    QString denominazione;  // a company's name
    QString nome;           // a person's first name and surname
    QString cognome;
    QString indirizzo;
    QString numeroCivico;
    QString cap;
    QString comune;
    QString provincia;
    QString nazione;
    QString telefono;
    QString fax;
    QString email;

    // Denominazione, or Cognome and Nome as the registry lists a person.
    QString name() const;
    // "Viale Roma 543, 07100 Sassari (SS)", with the country when not Italy.
    QString address() const;
    // "Viale Roma 543"
    QString street() const;
    // "07100 Sassari (SS)"
    QString town() const;
    // Nazione, empty for Italy.
    QString foreignCountry() const;
};

struct TInvoiceLine {
    QString descrizione;
    QString quantita;
    QString prezzoUnitario;
    QString prezzoTotale;
    QString aliquotaIva;
    QString importo;  // the simplified format: the amount with VAT
};

struct TInvoiceVat {
    QString aliquotaIva;
    QString imponibileImporto;
    QString imposta;
};

struct TInvoicePayment {
    QString modalitaPagamento;
    QString dataRiferimentoTerminiPagamento;
    QString giorniTerminiPagamento;
    QString dataScadenzaPagamento;
    QString importoPagamento;
    QString istitutoFinanziario;
    QString iban;
};

struct TInvoiceAttachment {
    QString name;         // NomeAttachment as written: never a path, see SafeAttachmentName
    QString format;       // FormatoAttachment
    QString description;  // DescrizioneAttachment
    QByteArray data;      // decoded; empty when not asked for or unreadable
    qint64 size = 0;      // decoded size
    bool readable = true; // false when the Base64 text could not be decoded
};

struct TInvoiceBody {
    QString tipoDocumento;
    QString divisa;
    QString data;
    QString numero;
    QString importoTotaleDocumento;
    QStringList causali;
    QList<TInvoiceLine> lines;
    QList<TInvoiceVat> vat;
    QList<TInvoicePayment> payments;  // every DettaglioPagamento, in order
    QList<TInvoiceAttachment> attachments;
};

struct TInvoiceDocument {
    bool simplified = false;
    TInvoiceParty seller;
    TInvoiceParty buyer;
    QList<TInvoiceBody> bodies;
};

// --- Reading ----------------------------------------------------------------

struct TParsedInvoice {
    TInvoiceStatus status = TInvoiceStatus::Unreadable;
    TInvoiceDocument document;  // meaningful when status is Ok
};

// While one lives, the invoices parsed on this thread share one copy of the
// texts that repeat between them (names, addresses, codes, dates, banks):
// a batch of thousands keeps far less. Reading files sets one up.
class TInvoiceTextPool {
public:
    TInvoiceTextPool();
    ~TInvoiceTextPool();
    TInvoiceTextPool(const TInvoiceTextPool&) = delete;
    TInvoiceTextPool& operator=(const TInvoiceTextPool&) = delete;

private:
    QSet<QString> m_texts;
    QSet<QString>* m_previous;
};

// Reads invoice XML. withAttachmentData false keeps only the names, formats,
// descriptions and sizes of the attachments.
TParsedInvoice ParseInvoice(const QByteArray& xml, bool withAttachmentData = true);

struct TUnwrapped {
    TInvoiceStatus status = TInvoiceStatus::Unreadable;
    QByteArray content;
};

// True when the bytes look like CMS (DER, Base64 or PEM) rather than XML.
bool LooksSigned(const QByteArray& bytes);
// Takes the content out of a CMS SignedData (DER, or Base64 with or without
// line breaks) and checks the signature against it. The certificate chain
// is not checked: a valid result means "Firmata", nothing more. Content
// signed again inside is unwrapped as well.
TUnwrapped UnwrapSigned(const QByteArray& bytes);

// One invoice file, or one entry of a zip.
struct TInvoiceSource {
    QString path;         // the file read (the zip, for an entry)
    QString displayName;  // "fattura.xml" or "fatture.zip: IT01234567890_00001.xml.p7m"
    QString fileName;     // a safe file name for the copy into Fatture/AAAA
    QByteArray received;  // the bytes as received (plain or signed)
    QByteArray xml;       // the invoice XML (shares received when not signed)
    bool isSigned = false;  // "Firmata": a signature matching its content
    TInvoiceStatus status = TInvoiceStatus::Unreadable;
    TInvoiceDocument document;  // meaningful when status is Ok
};

struct TInvoiceReadOptions {
    bool attachmentData = true;
    // When set, only the sources at the indexes it accepts (in the order
    // read) are unwrapped and parsed; the others keep their names alone.
    std::function<bool(int index)> wanted;
};

struct TInvoiceReadResult {
    QList<TInvoiceSource> sources;  // one per file or zip entry, in order
    int skippedEntries = 0;         // the exchange system's metadata and receipts
};

struct TInvoiceScan {
    int skippedEntries = 0;
};

// Reads the files one source at a time, each handed to take and not kept,
// in order; take returns false to stop.
TInvoiceScan ScanInvoiceFiles(const QStringList& paths, const TInvoiceReadOptions& options,
                              const std::function<bool(TInvoiceSource&)>& take);

// Reads files: plain and signed invoices, and zips of them. A zip's
// metadata and receipts are skipped and counted; a zip that cannot be read
// gives one source with its status. Bad input gives a status and nothing
// else for that file; the rest go on.
TInvoiceReadResult ReadInvoiceFiles(const QStringList& paths,
                                    const TInvoiceReadOptions& options = {});
// The bytes of one received file or entry, turned into a source.
TInvoiceSource ReadInvoiceBytes(const QByteArray& bytes, const QString& displayName,
                                const TInvoiceReadOptions& options = {});

// True for an entry of the exchange system that is no invoice (_MT_, _RC_,
// _NS_, _MC_, _DT_, _EC_, _SE_, _AT_, _NE_, _MT, _DT ...).
bool IsExchangeSystemEntry(const QString& name);

// What follows the last '/' or '\\' of a name, the whole name without one.
QString LastNameComponent(const QString& name);
// Last component of a name from inside a file, made safe for a file name:
// no separators, no drive, no control or reserved characters, no leading
// dots, not empty, at most 120 characters. fallback when nothing is left.
QString SafeFileName(const QString& name, const QString& fallback = QStringLiteral("allegato"));
// The same for a NomeAttachment, with the format as its extension when it has none.
QString SafeAttachmentName(const TInvoiceAttachment& attachment);

// Base64 text decoded, blanks and line breaks in it ignored; nothing when
// anything else in it is not Base64.
std::optional<QByteArray> DecodeBase64Text(QByteArray text);

// --- Codes in words -----------------------------------------------------------

// "Fattura", "Nota di credito"... ; an unknown code as it stands.
QString DocumentKindText(const QString& tipoDocumento);
// "Contanti", "Bonifico", "RIBA"... ; an unknown code as it stands.
QString PaymentModeText(const QString& modalitaPagamento);
// TD16-TD23 and TD26-TD28.
bool IsSelfInvoice(const QString& tipoDocumento);
// TD04 and TD08.
bool IsCreditNote(const QString& tipoDocumento);

// --- Amounts, dates and ids ------------------------------------------------

// "36.08", "-1234.5", "0.12345678" into cents, half away from zero past two
// decimals. Nothing when it is not such a number.
std::optional<qint64> InvoiceAmountCents(const QString& text);
// yyyy-mm-dd, a time zone after it ignored; invalid otherwise.
QDate InvoiceDate(const QString& text);
// An id as compared: blanks removed, upper case, a leading "IT" dropped.
QString NormalizedId(const QString& id);
// True when the holder's id is one of the party's VAT number and fiscal code.
bool PartyHasId(const TInvoiceParty& party, const QString& holder);

// --- Texts of a document -----------------------------------------------------

// "Fattura n. 123 del 18/12/2014", with " (rata 1 di 2)" for one of several.
QString InstalmentCausale(const TInvoiceBody& body, int index, int count);
// "Bonifico - IBAN IT60X0542811101000000123456 - Banca Esempio"
QString PaymentText(const TInvoicePayment& payment);

// --- The other party -------------------------------------------------------

// The other party of the document for the holder: the seller when the holder
// buys, the buyer when the holder sells (a credit note does not change who
// is who). Nothing when the holder is neither or both.
std::optional<TInvoiceParty> Counterparty(const TInvoiceDocument& document,
                                          const QString& holder, bool* isSeller = nullptr);

// The first DettaglioPagamento of the document, or null.
const TInvoicePayment* FirstPayment(const TInvoiceDocument& document);

// Lists of thousands of these grow by moving their bytes.
Q_DECLARE_TYPEINFO(TInvoiceSource, Q_RELOCATABLE_TYPE);
Q_DECLARE_TYPEINFO(TInvoiceBody, Q_RELOCATABLE_TYPE);
