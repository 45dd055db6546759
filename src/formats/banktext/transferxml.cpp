#include "formats/banktext/transferxml.h"

#include "formats/banktext/banktext.h"

#include <QBuffer>
#include <QXmlStreamWriter>

const char* const kPain001Namespace = "urn:iso:std:iso:20022:tech:xsd:pain.001.001.09";
const char* const kCbiNamespace = "urn:CBI:xsd:CBIPaymentRequest.00.04.01";

namespace {

class TXmlOut {
public:
    explicit TXmlOut(QByteArray* out) : m_buffer(out)
    {
        m_buffer.open(QIODevice::WriteOnly);
        m_writer.setDevice(&m_buffer);
        m_writer.setAutoFormatting(true);
        m_writer.setAutoFormattingIndent(2);
    }

    QXmlStreamWriter& writer() { return m_writer; }
    void open(const char* name) { m_writer.writeStartElement(QLatin1StringView(name)); }
    void close() { m_writer.writeEndElement(); }
    void text(const char* name, const QString& value)
    {
        m_writer.writeTextElement(QLatin1StringView(name), value);
    }
    // names[0] > names[1] > ... > the last, holding value.
    void path(std::initializer_list<const char*> names, const QString& value)
    {
        const auto last = names.end() - 1;
        for (auto it = names.begin(); it != last; ++it)
            open(*it);
        text(*last, value);
        for (auto it = names.begin(); it != last; ++it)
            close();
    }

private:
    QBuffer m_buffer;
    QXmlStreamWriter m_writer;
};

QString sepaName(const QString& name)
{
    return SepaText(name, kTransferNameWidth).text;
}

} // namespace

QByteArray WriteTransferXml(const TTransferBatch& batch, TTransferLayout layout)
{
    const bool cbi = layout == TTransferLayout::Cbi;
    QByteArray bytes;
    bytes.reserve(600 + 560 * qsizetype(batch.payments.size()));
    TXmlOut out(&bytes);
    out.writer().writeStartDocument();
    out.writer().writeDefaultNamespace(QLatin1StringView(cbi ? kCbiNamespace : kPain001Namespace));
    if (cbi) {
        out.open("CBIPaymentRequest");
    } else {
        out.open("Document");
        out.open("CstmrCdtTrfInitn");
    }

    const QString count = QString::number(batch.payments.size());
    const QString sum = DecimalAmount(batch.totalCents());
    out.open("GrpHdr");
    out.text("MsgId", batch.msgId);
    out.text("CreDtTm", batch.created.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")));
    out.text("NbOfTxs", count);
    out.text("CtrlSum", sum);
    out.open("InitgPty");
    out.text("Nm", sepaName(batch.initiatorName));
    if (cbi || !batch.cuc.isEmpty()) {
        out.open("Id");
        out.open("OrgId");
        out.open("Othr");
        out.text("Id", batch.cuc);
        out.text("Issr", QStringLiteral("CBI"));
        out.close();
        out.close();
        out.close();
    }
    out.close();  // InitgPty
    out.close();  // GrpHdr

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
    if (cbi)
        out.path({"DbtrAgt", "FinInstnId", "ClrSysMmbId", "MmbId"}, IbanParts(batch.debtorIban).abi);
    else
        out.path({"DbtrAgt", "FinInstnId", "Othr", "Id"}, QStringLiteral("NOTPROVIDED"));
    out.text("ChrgBr", QStringLiteral("SLEV"));
    for (const TTransferPayment& payment : batch.payments) {
        out.open("CdtTrfTxInf");
        out.open("PmtId");
        out.text("InstrId", payment.instrId);
        out.text("EndToEndId", payment.endToEndId);
        out.close();
        out.path({"PmtTpInf", "CtgyPurp", "Cd"}, QStringLiteral("SUPP"));
        out.open("Amt");
        out.open("InstdAmt");
        out.writer().writeAttribute(QStringLiteral("Ccy"), QStringLiteral("EUR"));
        out.writer().writeCharacters(DecimalAmount(payment.cents));
        out.close();
        out.close();
        out.path({"Cdtr", "Nm"}, sepaName(payment.creditorName));
        out.path({"CdtrAcct", "Id", "IBAN"}, payment.creditorIban);
        const QString remittance = SepaText(payment.remittance, kRemittanceWidth).text;
        if (!remittance.isEmpty())
            out.path({"RmtInf", "Ustrd"}, remittance);
        out.close();  // CdtTrfTxInf
    }
    out.close();  // PmtInf
    if (!cbi)
        out.close();  // CstmrCdtTrfInitn
    out.close();      // Document or CBIPaymentRequest
    out.writer().writeEndDocument();
    return bytes;
}
