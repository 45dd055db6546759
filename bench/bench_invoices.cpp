// The import of electronic invoices: a zip of 10,000 generated invoices
// (one to three instalments each, from 500 suppliers) previewed, then
// imported into empty years with their documents and registry cards,
// against a plain pass over the same zip that reads every entry and parses
// every XML to its end with QXmlStreamReader.

#include "benchsupport.h"

#include "imports/invoiceimport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>

#include <archive.h>
#include <archive_entry.h>

namespace {

constexpr int kInvoices = 10000;
const QString kHolder = QStringLiteral("09876543217");

QByteArray invoiceXml(int i)
{
    const int supplier = i % 500;
    const QByteArray vat = QByteArray::number(10000000000LL + supplier * 97);
    const QDate date = QDate(2031, 1, 1).addDays(i % 360);
    const int instalments = 1 + i % 3;
    const qint64 each = 1000 + (qint64(i) * 37) % 90000;
    QByteArray xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<p:FatturaElettronica versione=\"FPR12\" "
        "xmlns:p=\"http://ivaservizi.agenziaentrate.gov.it/docs/xsd/fatture/v1.2\">"
        "<FatturaElettronicaHeader><CedentePrestatore><DatiAnagrafici><IdFiscaleIVA>"
        "<IdPaese>IT</IdPaese><IdCodice>" + vat + "</IdCodice></IdFiscaleIVA>"
        "<Anagrafica><Denominazione>FORNITORE " + QByteArray::number(supplier) +
        " SRL</Denominazione></Anagrafica></DatiAnagrafici><Sede><Indirizzo>Via Roma</Indirizzo>"
        "<NumeroCivico>1</NumeroCivico><CAP>20121</CAP><Comune>Milano</Comune>"
        "<Provincia>MI</Provincia><Nazione>IT</Nazione></Sede></CedentePrestatore>"
        "<CessionarioCommittente><DatiAnagrafici><IdFiscaleIVA><IdPaese>IT</IdPaese><IdCodice>" +
        kHolder.toLatin1() + "</IdCodice></IdFiscaleIVA><Anagrafica><Denominazione>CONTAVIA "
        "PROVA SRL</Denominazione></Anagrafica></DatiAnagrafici><Sede><Indirizzo>Via Garibaldi"
        "</Indirizzo><CAP>20121</CAP><Comune>Milano</Comune><Nazione>IT</Nazione></Sede>"
        "</CessionarioCommittente></FatturaElettronicaHeader><FatturaElettronicaBody>"
        "<DatiGenerali><DatiGeneraliDocumento><TipoDocumento>TD01</TipoDocumento><Divisa>EUR"
        "</Divisa><Data>" + date.toString(Qt::ISODate).toLatin1() + "</Data><Numero>" +
        QByteArray::number(i) + "</Numero><ImportoTotaleDocumento>" +
        QByteArray::number(each * instalments / 100) + "." +
        QByteArray::number(each * instalments % 100).rightJustified(2, '0') +
        "</ImportoTotaleDocumento><Causale>Fornitura</Causale></DatiGeneraliDocumento>"
        "</DatiGenerali><DatiBeniServizi><DettaglioLinee><NumeroLinea>1</NumeroLinea>"
        "<Descrizione>Materiale di consumo</Descrizione><Quantita>1.00</Quantita>"
        "<PrezzoUnitario>1.00</PrezzoUnitario><PrezzoTotale>1.00</PrezzoTotale>"
        "<AliquotaIVA>22.00</AliquotaIVA></DettaglioLinee></DatiBeniServizi><DatiPagamento>"
        "<CondizioniPagamento>TP01</CondizioniPagamento>";
    for (int k = 0; k < instalments; ++k) {
        xml += "<DettaglioPagamento><ModalitaPagamento>MP05</ModalitaPagamento>"
               "<DataScadenzaPagamento>" +
               date.addDays(30 * (k + 1)).toString(Qt::ISODate).toLatin1() +
               "</DataScadenzaPagamento><ImportoPagamento>" + QByteArray::number(each / 100) +
               "." + QByteArray::number(each % 100).rightJustified(2, '0') +
               "</ImportoPagamento><IBAN>IT60X0542811101000000123456</IBAN>"
               "</DettaglioPagamento>";
    }
    xml += "</DatiPagamento></FatturaElettronicaBody></p:FatturaElettronica>\n";
    return xml;
}

void writeZip(const QString& path, int invoices)
{
    struct archive* a = archive_write_new();
    archive_write_set_format_zip(a);
    if (archive_write_open_filename(a, QFile::encodeName(path).constData()) != ARCHIVE_OK)
        qFatal("cannot write %s", qPrintable(path));
    for (int i = 0; i < invoices; ++i) {
        const QByteArray xml = invoiceXml(i);
        const QByteArray name = "IT01234567897_" + QByteArray::number(i).rightJustified(5, '0') + ".xml";
        struct archive_entry* entry = archive_entry_new();
        archive_entry_set_pathname(entry, name.constData());
        archive_entry_set_filetype(entry, AE_IFREG);
        archive_entry_set_perm(entry, 0644);
        archive_entry_set_size(entry, xml.size());
        archive_write_header(a, entry);
        archive_write_data(a, xml.constData(), size_t(xml.size()));
        archive_entry_free(entry);
    }
    archive_write_close(a);
    archive_write_free(a);
}

// Every entry read and its XML parsed to its end; returns the entries.
int plainPass(const QString& path)
{
    struct archive* a = archive_read_new();
    archive_read_support_format_zip(a);
    if (archive_read_open_filename(a, QFile::encodeName(path).constData(), 1 << 16) != ARCHIVE_OK)
        qFatal("cannot read %s", qPrintable(path));
    int entries = 0;
    struct archive_entry* entry = nullptr;
    QByteArray bytes;
    char chunk[1 << 16];
    while (archive_read_next_header(a, &entry) == ARCHIVE_OK) {
        bytes.clear();
        la_ssize_t n = 0;
        while ((n = archive_read_data(a, chunk, sizeof chunk)) > 0)
            bytes.append(chunk, n);
        QXmlStreamReader reader(bytes);
        while (!reader.atEnd())
            reader.readNext();
        ++entries;
    }
    archive_read_free(a);
    return entries;
}

void invoiceSection(const TBenchContext& context)
{
    const QString folder = context.folder + QStringLiteral("invoices/");
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    const int invoices = std::min(kInvoices, context.records);
    const QString zip = folder + QStringLiteral("fatture.zip");
    writeZip(zip, invoices);
    TBenchServices services(folder);

    double plainCpu = 0;
    int entries = 0;
    const double plain = TimeWithCpu([&] { entries = plainPass(zip); }, plainCpu);
    if (entries != invoices)
        qFatal("plain pass read %d of %d entries", entries, invoices);

    TInstalmentOptions options;
    options.holder = kHolder;
    TInvoicePreview preview;
    double previewCpu = 0;
    const double previewSeconds =
        TimeWithCpu([&] { preview = PreviewInvoices({zip}, options); }, previewCpu);
    TInvoiceImportResult result;
    double importCpu = 0;
    const double importSeconds = TimeWithCpu(
        [&] { result = ImportInvoices({zip}, options, &preview.rows); }, importCpu);
    if (result.added != preview.fresh() || result.added < invoices)
        qFatal("imported %d of %d instalments", result.added, preview.fresh());

    ReportLine("  zip of %d invoices (%.1f MB), %d movements and %d registry cards added",
               invoices, QFileInfo(zip).size() / 1048576.0, result.added, result.cardsAdded);
    ReportRatio("plain pass over the zip (read and parse)", plain, plain, "reference");
    ReportRatio("preview (read, compare)", previewSeconds, plain, "reference");
    ReportRatio("import into empty years (read, compare, append, documents)", importSeconds,
                plain, "reference");
    ReportRatio("preview and import", previewSeconds + importSeconds, plain, "reference");
    ReportRatio("  processor time of the reference", plainCpu, plainCpu, "reference's");
    ReportRatio("  processor time of the import", importCpu, plainCpu, "reference's");
    ReportPeak("peak memory");
    QDir(folder).removeRecursively();
}

TBenchSection section("invoices", 75, invoiceSection);

} // namespace
