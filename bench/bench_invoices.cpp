// Electronic invoices: a zip of 10,000 generated invoices (one to three
// instalments each) read into instalments, against a plain pass over the
// same zip: every entry read and its XML parsed to its end with
// QXmlStreamReader, nothing kept. Then, in a section of its own, the same
// zip previewed and imported into empty years: compared with the archives,
// appended, each invoice copied into Fatture/AAAA, the counterparties' cards
// added.

#include "benchsupport.h"

#include "formats/fatturapa/fatturapa.h"
#include "matching/invoiceimport.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>

#include <archive.h>
#include <archive_entry.h>

namespace {

// The invoice count is fixed, unlike the archive record count the other sections follow.
constexpr int kInvoices = 10000;
// The holder as one string; it is passed as the first reading option in both sections.
const QString kHolder = QStringLiteral("IT09876543217");

// Formats cents with two decimals, so 1234 becomes "12.34". Every caller here passes positive
// cents.
QByteArray amount(qint64 cents)
{
    return QByteArray::number(cents / 100) + '.' +
           QByteArray::number(cents % 100).rightJustified(2, '0');
}

// One invoice: a supplier's to the holder, or every fifth the holder's to a
// customer; its instalments split the total.
QByteArray generatedInvoice(int i)
{
    // Invoices 0, 5, 10 and so on are issued by the holder to a customer. In the rest the holder
    // is the buyer.
    const bool issued = i % 5 == 0;
    const QByteArray holder =
        "<IdFiscaleIVA><IdPaese>IT</IdPaese><IdCodice>09876543217</IdCodice></IdFiscaleIVA>"
        "<Anagrafica><Denominazione>CONTAVIA PROVA SRL</Denominazione></Anagrafica>";
    // There are 700 counterparties, and the tax number and fiscal code are the same number. For
    // example, i = 1 and i = 701 both give 10000000013, so cards repeat across invoices.
    const QByteArray other =
        "<IdFiscaleIVA><IdPaese>IT</IdPaese><IdCodice>" +
        QByteArray::number(10000000000LL + (i % 700) * 13) +
        "</IdCodice></IdFiscaleIVA><CodiceFiscale>" +
        QByteArray::number(10000000000LL + (i % 700) * 13) +
        "</CodiceFiscale><Anagrafica><Denominazione>DITTA " + QByteArray::number(i % 700) +
        " SRL</Denominazione></Anagrafica>";
    // Street numbers run from 1 to 200; the same address serves both parties.
    const QByteArray sede = "<Sede><Indirizzo>Via Roma</Indirizzo><NumeroCivico>" +
                            QByteArray::number(i % 200 + 1) +
                            "</NumeroCivico><CAP>20121</CAP><Comune>Milano</Comune>"
                            "<Provincia>MI</Provincia><Nazione>IT</Nazione></Sede>";
    // Invoice dates cycle over 330 days from 1 January 2031.
    const QDate date = QDate(2031, 1, 1).addDays(i % 330);
    // There are one to four detail lines and one to three instalments. Both follow from i, so
    // writeInvoiceZip can count instalments without parsing.
    const int lines = 1 + i % 4;
    const int instalments = 1 + i % 3;
    qint64 base = 0;
    QByteArray details;
    for (int l = 0; l < lines; ++l) {
        // Line prices run from 1000 to 500999 cents. For example, i = 1 and l = 0 give 1000 + 7919
        // = 8919, which is 89.19.
        const qint64 price = 1000 + (qint64(i) * 7919 + l * 104729) % 500000;
        base += price;
        // The unit price is the two-decimal amount followed by six zeros, giving eight decimals.
        details += "<DettaglioLinee><NumeroLinea>" + QByteArray::number(l + 1) +
                   "</NumeroLinea><Descrizione>Articolo " + QByteArray::number(i * 10 + l) +
                   " fornito come da ordine</Descrizione><Quantita>1.00</Quantita>"
                   "<PrezzoUnitario>" + amount(price) + "000000</PrezzoUnitario><PrezzoTotale>" +
                   amount(price) + "</PrezzoTotale><AliquotaIVA>22.00</AliquotaIVA>"
                   "</DettaglioLinee>";
    }
    // The tax is 22% rounded half up. A base of 8919 gives (196218 + 50) / 100 = 1962, so the
    // total is 10881.
    const qint64 tax = (base * 22 + 50) / 100;
    const qint64 total = base + tax;
    QByteArray payments;
    for (int p = 0; p < instalments; ++p) {
        // Every instalment but the last gets total / instalments, and the last takes the rest, so
        // the shares always add up to the total. For example, 10001 in three instalments gives
        // 3333, 3333 and 3335.
        const qint64 share = p + 1 < instalments ? total / instalments
                                                 : total - total / instalments * (instalments - 1);
        // Instalment p falls due 30 × (p + 1) days after the invoice date.
        payments += "<DettaglioPagamento><ModalitaPagamento>MP05</ModalitaPagamento>"
                    "<DataScadenzaPagamento>" +
                    date.addDays(30 * (p + 1)).toString(Qt::ISODate).toLatin1() +
                    "</DataScadenzaPagamento><ImportoPagamento>" + amount(share) +
                    "</ImportoPagamento><IstitutoFinanziario>Banca Esempio</IstitutoFinanziario>"
                    "<IBAN>IT60X0542811101000000123456</IBAN></DettaglioPagamento>";
    }
    // Issued invoices swap the holder and the other party between seller and buyer, and both get
    // the same address.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<p:FatturaElettronica versione=\"FPR12\" xmlns:p=\"http://ivaservizi."
           "agenziaentrate.gov.it/docs/xsd/fatture/v1.2\"><FatturaElettronicaHeader>"
           "<DatiTrasmissione><IdTrasmittente><IdPaese>IT</IdPaese><IdCodice>09876543217"
           "</IdCodice></IdTrasmittente><ProgressivoInvio>" + QByteArray::number(i) +
           "</ProgressivoInvio><FormatoTrasmissione>FPR12</FormatoTrasmissione>"
           "<CodiceDestinatario>0000000</CodiceDestinatario></DatiTrasmissione>"
           "<CedentePrestatore><DatiAnagrafici>" + (issued ? holder : other) +
           "<RegimeFiscale>RF01</RegimeFiscale></DatiAnagrafici>" + sede +
           "</CedentePrestatore><CessionarioCommittente><DatiAnagrafici>" +
           (issued ? other : holder) + "</DatiAnagrafici>" + sede +
           "</CessionarioCommittente></FatturaElettronicaHeader><FatturaElettronicaBody>"
           "<DatiGenerali><DatiGeneraliDocumento><TipoDocumento>TD01</TipoDocumento>"
           "<Divisa>EUR</Divisa><Data>" + date.toString(Qt::ISODate).toLatin1() +
           "</Data><Numero>" + QByteArray::number(i) + "</Numero><ImportoTotaleDocumento>" +
           amount(total) + "</ImportoTotaleDocumento><Causale>Fornitura del mese</Causale>"
           "</DatiGeneraliDocumento></DatiGenerali><DatiBeniServizi>" + details +
           "<DatiRiepilogo><AliquotaIVA>22.00</AliquotaIVA><ImponibileImporto>" +
           amount(base) + "</ImponibileImporto><Imposta>" + amount(tax) +
           "</Imposta></DatiRiepilogo></DatiBeniServizi><DatiPagamento><CondizioniPagamento>"
           "TP01</CondizioniPagamento>" + payments + "</DatiPagamento>"
           "</FatturaElettronicaBody></p:FatturaElettronica>\n";
}

// The zip is written and the instalments it holds are returned, so callers can check the reading's
// count against it.
int writeInvoiceZip(const QString& path)
{
    struct archive* a = archive_write_new();
    archive_write_set_format_zip(a);
    if (archive_write_open_filename(a, QFile::encodeName(path).constData()) != ARCHIVE_OK)
        qFatal("cannot write %s", qPrintable(path));
    int instalments = 0;
    for (int i = 0; i < kInvoices; ++i) {
        const QByteArray xml = generatedInvoice(i);
        // This sum must use the same 1 + i % 3 as generatedInvoice, or the checks would fail.
        instalments += 1 + i % 3;
        // The index is written in base 36 and padded to five characters. Digits come before
        // lowercase letters, so name order follows invoice order, and 10,000 fits in five
        // characters.
        const QByteArray name = "IT09876543217_" + QByteArray::number(i, 36).rightJustified(5, '0') +
                                ".xml";
        struct archive_entry* entry = archive_entry_new();
        archive_entry_set_pathname(entry, name.constData());
        archive_entry_set_filetype(entry, AE_IFREG);
        archive_entry_set_perm(entry, 0644);
        // The size is set before the header because the data follows in one write.
        archive_entry_set_size(entry, xml.size());
        archive_write_header(a, entry);
        archive_write_data(a, xml.constData(), size_t(xml.size()));
        // Each entry is freed once its data is written.
        archive_entry_free(entry);
    }
    // Closing finishes the zip's directory; the file is not complete before this.
    archive_write_close(a);
    archive_write_free(a);
    return instalments;
}

// The reference: every entry read whole and its XML parsed to its end.
int plainPass(const QString& path)
{
    struct archive* a = archive_read_new();
    archive_read_support_format_zip(a);
    // The zip is read in 64 KiB blocks.
    if (archive_read_open_filename(a, QFile::encodeName(path).constData(), 64 * 1024) !=
        ARCHIVE_OK)
        qFatal("cannot read %s", qPrintable(path));
    int entries = 0;
    struct archive_entry* entry = nullptr;
    char chunk[64 * 1024];
    // The loop stops at the last entry, and also stops on any header that does not read.
    while (archive_read_next_header(a, &entry) == ARCHIVE_OK) {
        QByteArray bytes;
        la_ssize_t n = 0;
        // Each entry is gathered whole before parsing, so the reference keeps each XML in memory
        // as a reader of whole documents would.
        while ((n = archive_read_data(a, chunk, sizeof chunk)) > 0)
            bytes.append(chunk, qsizetype(n));
        // Each token is parsed and dropped; only well-formedness is checked.
        QXmlStreamReader reader(bytes);
        while (!reader.atEnd())
            reader.readNext();
        if (reader.hasError())
            qFatal("entry %d is not well formed", entries);
        ++entries;
    }
    // archive_read_free also closes the reader.
    archive_read_free(a);
    return entries;
}

// What an import of invoices starts from: every file read, every invoice
// turned into its instalments, all kept for the preview. An import adds its
// comparison with the archives and its append after this.
struct TInvoiceBatch {
    // The read result of every file, kept whole for the preview.
    TInvoiceReadResult read;
    // The instalments of every invoice read with an Ok status.
    QList<TInvoiceInstalment> instalments;
};

// Sources whose status is not Ok add no instalments. The caller then finds fewer instalments than
// expected and stops.
TInvoiceBatch readInstalments(const QStringList& paths, const TInstalmentOptions& options)
{
    TInvoiceBatch batch;
    batch.read = ReadInvoiceFiles(paths);
    for (const TInvoiceSource& source : batch.read.sources) {
        if (source.status == TInvoiceStatus::Ok)
            batch.instalments += InvoiceInstalments(source.document, options);
    }
    return batch;
}

void invoicesSection(const TBenchContext& context)
{
    const QString folder = context.folder + QStringLiteral("fatture/");
    QDir().mkpath(folder);
    const QString zip = folder + QStringLiteral("fatture.zip");
    // The instalment count of the zip, which both the total and the Ok count must reach.
    const int expected = writeInvoiceZip(zip);

    double plainCpu = 0;
    int entries = 0;
    const double plain = TimeWithCpu([&] { entries = plainPass(zip); }, plainCpu);
    if (entries != kInvoices)
        qFatal("the plain pass read %d entries", entries);

    double cpu = 0;
    int instalments = 0;
    int ok = 0;
    const double seconds = TimeWithCpu(
        [&] {
            // The same options as the import section, so both read the invoices alike.
            const TInvoiceBatch batch = readInstalments({zip}, {kHolder, 7, false});
            instalments = int(batch.instalments.size());
            // A bool adds 1 for each Ok instalment.
            for (const TInvoiceInstalment& it : batch.instalments)
                ok += it.status == TInvoiceStatus::Ok;
        },
        cpu);
    if (instalments != expected || ok != expected)
        qFatal("read %d instalments (%d importable) of %d", instalments, ok, expected);
    ReportLine("  zip of %d invoices (%.1f MB), %d instalments", kInvoices,
               QFileInfo(zip).size() / 1048576.0, instalments);
    ReportRatio("plain pass: entries read, XML parsed", plain, plain, "reference");
    ReportRatio("invoices read into instalments", seconds, plain, "reference");
    ReportRatio("  processor time of the reference", plainCpu, plainCpu, "reference's");
    ReportRatio("  processor time of the reading", cpu, plainCpu, "reference's");
    ReportPeak("peak memory");
    QFile::remove(zip);
}

void invoiceImportSection(const TBenchContext& context)
{
    // A folder of its own: empty years, no registry.
    const QString folder = context.folder + QStringLiteral("fatture_import/");
    // Old years and documents from an earlier run are removed first. Otherwise instalments could
    // be found already present, and fresh would not reach the expected count.
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    const QString zip = folder + QStringLiteral("fatture.zip");
    const int expected = writeInvoiceZip(zip);
    // The services are rooted at this folder, so the years, documents and cards go there and not
    // into the shared archives.
    TBenchServices services(folder);

    double plainCpu = 0;
    int entries = 0;
    const double plain = TimeWithCpu([&] { entries = plainPass(zip); }, plainCpu);
    if (entries != kInvoices)
        qFatal("the plain pass read %d entries", entries);

    const TInstalmentOptions options{kHolder, 7, false};
    TInvoicePreview preview;
    double previewCpu = 0;
    const double previewSeconds =
        TimeWithCpu([&] { preview = PreviewInvoices({zip}, options); }, previewCpu);
    // With empty years, every instalment should count as new in the preview.
    const int fresh = preview.fresh();
    TInvoiceImportResult result;
    double importCpu = 0;
    const double importSeconds = TimeWithCpu(
        [&] { result = ImportInvoices({zip}, options, &preview.rows); }, importCpu);
    if (fresh != expected || result.added != expected)
        qFatal("imported %d of %d instalments (%d new in the preview)", result.added, expected,
               fresh);
    // The document count is reported as the number of invoices, not measured.
    ReportLine("  zip of %d invoices (%.1f MB): %d movements, %d registry cards, %d documents",
               kInvoices, QFileInfo(zip).size() / 1048576.0, result.added, result.cardsAdded,
               kInvoices);
    ReportRatio("plain pass: entries read, XML parsed", plain, plain, "reference");
    ReportRatio("preview: read, compared with empty years", previewSeconds, plain, "reference");
    ReportRatio("import: read, compared, appended, documents copied", importSeconds, plain,
                "reference");
    ReportRatio("preview and import together", previewSeconds + importSeconds, plain,
                "reference");
    ReportRatio("  processor time of the reference", plainCpu, plainCpu, "reference's");
    ReportRatio("  processor time of preview and import", previewCpu + importCpu, plainCpu,
                "reference's");
    ReportPeak("peak memory");
    // The whole folder is removed, with its years, documents and zip.
    QDir(folder).removeRecursively();
}

// Registers the reading and the import as two sections.
TBenchSection section("invoices", 75, invoicesSection);
TBenchSection importSection("invoice import", 76, invoiceImportSection);

} // namespace
