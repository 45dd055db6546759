/*
 * Writes a batch of credit transfers as one UTF-8 XML document, in either the ISO pain.001 layout
 * or the CBI request layout. TXmlOut appends tags and escaped text straight into a byte array and
 * tracks nesting depth for indentation, so every open must be matched by a close of the same name
 * in reverse order. WriteTransferXml walks the batch once: the group header with count and control
 * sum, then a single payment block holding the debtor and one transaction per payment. Names and
 * remittances are cleaned to the SEPA set and cut to width; identifiers and IBANs are written as
 * the batch holds them, only escaped.
 */
#include "formats/banktext/transferxml.h"

#include "formats/banktext/banktext.h"


const char* const kPain001Namespace = "urn:iso:std:iso:20022:tech:xsd:pain.001.001.09";
const char* const kCbiNamespace = "urn:CBI:xsd:CBIPaymentRequest.00.04.01";

namespace {

// The document is built straight into its UTF-8 bytes, indented by two
// blanks a level: a file of ten thousand payments takes a few megabytes,
// and a stream writer's per-call encoding cost more than the rest.
class TXmlOut {
public:
    // The writer appends to the caller's array, which must outlive it; m_depth starts at zero, so
    // the first tag has no indent.
    explicit TXmlOut(QByteArray& out) : m_out(out) {}

    void declaration() { m_out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"; }
    void open(const char* name, const char* attributes = nullptr)
    {
        indent();
        m_out += '<';
        m_out += name;
        if (attributes) {
            m_out += ' ';
            m_out += attributes;
        }
        m_out += ">\n";
        ++m_depth;
    }
    // Depth drops before indenting so the closing tag lines up with its opening one.
    void close(const char* name)
    {
        --m_depth;
        indent();
        m_out += "</";
        m_out += name;
        m_out += ">\n";
    }
    // A leaf element on one line; attributes, when given, go into the tag as written, so the
    // caller supplies them already quoted.
    void text(const char* name, const QString& value, const char* attributes = nullptr)
    {
        indent();
        m_out += '<';
        m_out += name;
        if (attributes) {
            m_out += ' ';
            m_out += attributes;
        }
        m_out += '>';
        escaped(value);
        m_out += "</";
        m_out += name;
        m_out += ">\n";
    }
    // names[0] > names[1] > ... > the last, holding value.
    void path(std::initializer_list<const char*> names, const QString& value)
    {
        // names must hold at least one name. For {"ReqdExctnDt", "Dt"} this opens ReqdExctnDt,
        // writes Dt with the value on one line, then closes ReqdExctnDt.
        const auto last = names.end() - 1;
        for (auto it = names.begin(); it != last; ++it)
            open(*it);
        text(*last, value);
        // Closes the opened names in reverse order, skipping the last, which text() already
        // closed.
        for (auto it = last; it != names.begin();)
            close(*--it);
    }

private:
    void indent() { m_out.append(2 * m_depth, ' '); }
    // Only &, < and > are replaced, which is enough for element content since no attribute value
    // passes through here; ASCII goes as one byte, and anything from 0x80 up is encoded to UTF-8.
    void escaped(const QString& value)
    {
        for (const QChar c : value) {
            const char16_t u = c.unicode();
            if (u == u'&')
                m_out += "&amp;";
            else if (u == u'<')
                m_out += "&lt;";
            else if (u == u'>')
                m_out += "&gt;";
            else if (u < 0x80)
                m_out += char(u);
            else
                m_out += QString(c).toUtf8();
        }
    }

    QByteArray& m_out;
    int m_depth = 0;
};

QString sepaName(const QString& name)
{
    // Party names pass through SepaText and are cut to 70 characters; only the cleaned text is
    // kept, not whether it changed.
    return SepaText(name, kTransferNameWidth).text;
}

} // namespace

QByteArray WriteTransferXml(const TTransferBatch& batch, TTransferLayout layout)
{
    // CBI differs from ISO only in its frame: root element and namespace, no CstmrCdtTrfInitn
    // wrapper, a mandatory CBI initiator identifier, the debtor's bank given by ABI, and no count
    // or sum in PmtInf.
    const bool cbi = layout == TTransferLayout::Cbi;
    QByteArray bytes;
    // The size is an estimate from a fixed header plus a per-payment share, so large batches
    // rarely reallocate while appending.
    bytes.reserve(1200 + 600 * qsizetype(batch.payments.size()));
    TXmlOut out(bytes);
    out.declaration();
    const QByteArray xmlns =
        QByteArray("xmlns=\"") + (cbi ? kCbiNamespace : kPain001Namespace) + '"';
    const char* root = cbi ? "CBIPaymentRequest" : "Document";
    out.open(root, xmlns.constData());
    if (!cbi)
        out.open("CstmrCdtTrfInitn");

    // Count and sum are computed once and reused in the group header and, for ISO, in PmtInf.
    // DecimalAmount writes cents 123450 as "1234.50".
    const QString count = QString::number(batch.payments.size());
    const QString sum = DecimalAmount(batch.totalCents());
    out.open("GrpHdr");
    out.text("MsgId", batch.msgId);
    // The creation time is written without a zone.
    out.text("CreDtTm", batch.created.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")));
    out.text("NbOfTxs", count);
    out.text("CtrlSum", sum);
    out.open("InitgPty");
    out.text("Nm", sepaName(batch.initiatorName));
    // CBI always writes the initiator identifier, even with an empty CUC; ISO writes it only when
    // a CUC is present.
    if (cbi || !batch.cuc.isEmpty()) {
        out.open("Id");
        out.open("OrgId");
        out.open("Othr");
        out.text("Id", batch.cuc);
        out.text("Issr", QStringLiteral("CBI"));
        out.close("Othr");
        out.close("OrgId");
        out.close("Id");
    }
    out.close("InitgPty");
    out.close("GrpHdr");

    out.open("PmtInf");
    out.text("PmtInfId", batch.pmtInfId);
    out.text("PmtMtd", QStringLiteral("TRF"));
    if (!cbi) {
        out.text("NbOfTxs", count);
        out.text("CtrlSum", sum);
    }
    out.path({"PmtTpInf", "SvcLvl", "Cd"}, QStringLiteral("SEPA"));
    out.path({"ReqdExctnDt", "Dt"}, batch.execution.toString(Qt::ISODate));
    out.path({"Dbtr", "Nm"}, sepaName(batch.debtorName));
    out.path({"DbtrAcct", "Id", "IBAN"}, batch.debtorIban);
    // For CBI the debtor agent is the ABI code taken from characters 6-10 of the debtor IBAN; ISO
    // gives NOTPROVIDED instead of a bank identifier.
    if (cbi)
        out.path({"DbtrAgt", "FinInstnId", "ClrSysMmbId", "MmbId"}, IbanParts(batch.debtorIban).abi);
    else
        out.path({"DbtrAgt", "FinInstnId", "Othr", "Id"}, QStringLiteral("NOTPROVIDED"));
    out.text("ChrgBr", QStringLiteral("SLEV"));
    const QString supplier = QStringLiteral("SUPP");
    for (const TTransferPayment& payment : batch.payments) {
        out.open("CdtTrfTxInf");
        out.open("PmtId");
        out.text("InstrId", payment.instrId);
        out.text("EndToEndId", payment.endToEndId);
        out.close("PmtId");
        out.path({"PmtTpInf", "CtgyPurp", "Cd"}, supplier);
        out.open("Amt");
        out.text("InstdAmt", DecimalAmount(payment.cents), "Ccy=\"EUR\"");
        out.close("Amt");
        out.path({"Cdtr", "Nm"}, sepaName(payment.creditorName));
        out.path({"CdtrAcct", "Id", "IBAN"}, payment.creditorIban);
        // The remittance is cleaned before the emptiness test, so a text made only of characters
        // outside the SEPA set, which become blanks and are then trimmed, also writes no RmtInf.
        const QString remittance = SepaText(payment.remittance, kRemittanceWidth).text;
        if (!remittance.isEmpty())
            out.path({"RmtInf", "Ustrd"}, remittance);
        out.close("CdtTrfTxInf");
    }
    out.close("PmtInf");
    if (!cbi)
        out.close("CstmrCdtTrfInitn");
    // The closes mirror the opens above in reverse, including the ISO-only wrapper, so the depth
    // ends back at zero.
    out.close(root);
    return bytes;
}
