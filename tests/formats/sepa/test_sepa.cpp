// The pain.001.001.09 file: what is written is valid against the ISO
// schema, checked here with libxml2 apart from the program's own check;
// amounts and the control sum are exact; texts reach the file in the SEPA
// set; and the program's check refuses a document that breaks the schema,
// or carries a DTD, without reading anything but its bytes.

#include "formats/sepa/pain001.h"

#include <QXmlStreamReader>
#include <QtTest>

#include <libxml/parser.h>
#include <libxml/xmlschemas.h>

namespace {

// Builds payment batches, writes them with WritePain001 and checks the bytes in four ways: libxml2
// against the schema file, the program's own ValidatePain001, element texts read back with
// QXmlStreamReader, and plain substring or pattern matches. batchOf fills every field the writer
// needs from a list of cent amounts. validFiles and textsInTheSepaSet then inspect what the writer
// made of that batch. refused starts from a valid file and swaps one fragment per data row, so
// each row depends on its from bytes appearing in the writer's output.
const QString kDebtorIban = QStringLiteral("IT60X0542811101000000123456");
const QStringList kCreditorIbans = {"DE89370400440532013000", "ES9121000418450200051332",
                                    "IT36A0301503200000003517230", "FR1420041010050500013M02606"};

// Each amount becomes one payment, numbered from 1. The second payment, for example, gets instrId
// "2", end-to-end id "CV-2026-000002" with the number padded to six digits, and the second
// creditor IBAN. IBANs cycle through the four creditors, so the fifth payment reuses the first.
TTransferBatch batchOf(const QList<qint64>& amounts)
{
    TTransferBatch batch;
    batch.msgId = QStringLiteral("CV-20261214-103000-1");
    batch.created = QDateTime(QDate(2026, 12, 14), QTime(10, 30, 0));
    batch.initiatorName = QStringLiteral("Studio Neri");
    batch.pmtInfId = batch.msgId + QStringLiteral("-1");
    batch.execution = QDate(2026, 12, 15);
    batch.debtorName = batch.initiatorName;
    batch.debtorIban = kDebtorIban;
    for (int i = 0; i < amounts.size(); ++i) {
        TTransferPayment payment;
        payment.instrId = QString::number(i + 1);
        payment.endToEndId = QStringLiteral("CV-2026-%1").arg(i + 1, 6, 10, QLatin1Char('0'));
        payment.cents = amounts.at(i);
        payment.creditorName = QStringLiteral("Fornitore %1").arg(i + 1);
        payment.creditorIban = kCreditorIbans.at(i % kCreditorIbans.size());
        payment.remittance = QStringLiteral("Fattura n. %1 del 01/12/2026").arg(i + 1);
        batch.payments.append(payment);
    }
    return batch;
}

// The schema check, done here with libxml2 straight from the schema file.
QString schemaErrors(const QByteArray& document)
{
    // The static initialiser parses the schema once per process, and every later call reuses it.
    // If the schema fails to parse it stays null, and every call then reports it.
    static xmlSchemaPtr schema = [] {
        xmlSchemaParserCtxtPtr parser = xmlSchemaNewParserCtxt(SCHEMA_FILE);
        xmlSchemaPtr parsed = xmlSchemaParse(parser);
        xmlSchemaFreeParserCtxt(parser);
        return parsed;
    }();
    if (!schema)
        return QStringLiteral("schema not read");
    // NONET stops libxml2 from fetching anything over the network while parsing. NOERROR and
    // NOWARNING keep its parser messages off the console, since schema errors are gathered through
    // the callback below instead.
    xmlDocPtr doc = xmlReadMemory(document.constData(), int(document.size()), "test.xml", "UTF-8",
                                  XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    if (!doc)
        return QStringLiteral("not XML");
    xmlSchemaValidCtxtPtr validation = xmlSchemaNewValidCtxt(schema);
    QStringList errors;
    // Each validation error's message lands in the local list through the context pointer, trimmed
    // of surrounding blanks.
    xmlSchemaSetValidStructuredErrors(
        validation,
        [](void* context, xmlErrorPtr error) {
            static_cast<QStringList*>(context)->append(QString::fromUtf8(error->message).trimmed());
        },
        &errors);
    const int result = xmlSchemaValidateDoc(validation, doc);
    xmlSchemaFreeValidCtxt(validation);
    xmlFreeDoc(doc);
    // Zero means valid. Returning an empty string then lets a QCOMPARE against QString() print the
    // joined messages when a file is refused.
    return result == 0 ? QString() : errors.join(QStringLiteral("; "));
}

// Every text of the elements with that name, in order.
QStringList texts(const QByteArray& document, const QString& name)
{
    QStringList out;
    QXmlStreamReader reader(document);
    while (!reader.atEnd()) {
        // Names are compared without namespace prefix, and IncludeChildElements joins the text of
        // nested elements. A name used at several depths, such as Nm, therefore yields one entry
        // per occurrence, in document order.
        if (reader.readNext() == QXmlStreamReader::StartElement && reader.name() == name)
            out << reader.readElementText(QXmlStreamReader::IncludeChildElements);
    }
    return out;
}

// Cents written with a point, the long way.
QString pointAmount(qint64 cents)
{
    // Integer division keeps the value exact. 12345 gives "123" and "45", so "123.45"; 1 gives "0"
    // and "1" padded to "01", so "0.01". No floating point is involved, which the control-sum
    // comparison relies on.
    return QString::number(cents / 100) + "." + QString::number(cents % 100).rightJustified(2, '0');
}

} // namespace

class TestSepa : public QObject {
    Q_OBJECT
private slots:
    void validFiles_data();
    void validFiles();
    void textsInTheSepaSet();
    void refused_data();
    void refused();
};

void TestSepa::validFiles_data()
{
    QTest::addColumn<QList<qint64>>("amounts");
    QTest::addColumn<QString>("cuc");

    QTest::newRow("one cent") << QList<qint64>{1} << QString();
    // 99999999999 cents must come out as 999999999.99.
    QTest::newRow("the largest payment, with a CUC") << QList<qint64>{99999999999} << "1234567A";
    QList<qint64> many;
    // Amounts whose sum in binary floating point drifts from the exact one.
    for (int i = 0; i < 1000; ++i)
        many << (i % 7 == 0 ? 99999999999 : qint64(i) * 37 % 100000 + 1);
    QTest::newRow("a thousand lines") << many << QString();
}

void TestSepa::validFiles()
{
    QFETCH(QList<qint64>, amounts);
    QFETCH(QString, cuc);
    TTransferBatch batch = batchOf(amounts);
    batch.cuc = cuc;
    const QByteArray document = WritePain001(batch);

    QCOMPARE(schemaErrors(document), QString());
    QCOMPARE(ValidatePain001(document), QString());

    // The expected sum is added in qint64, so it is exact whatever the count.
    qint64 sum = 0;
    for (const qint64 cents : amounts)
        sum += cents;
    QStringList amountsWritten;
    for (const qint64 cents : amounts)
        amountsWritten << pointAmount(cents);
    QCOMPARE(texts(document, "InstdAmt"), amountsWritten);
    // The count and the control sum, in the group header and the payment block.
    QCOMPARE(texts(document, "NbOfTxs"), QStringList(2, QString::number(amounts.size())));
    QCOMPARE(texts(document, "CtrlSum"), QStringList(2, pointAmount(sum)));
    QCOMPARE(texts(document, "EndToEndId").size(), amounts.size());
    // Issr is expected only when a CUC is set, and then exactly once.
    QCOMPARE(texts(document, "Issr"), cuc.isEmpty() ? QStringList() : QStringList{"CBI"});
    // Exactly one Dt is expected, holding the execution date of the 15th, not the creation date of
    // the 14th.
    QCOMPARE(texts(document, "Dt"), QStringList{"2026-12-15"});
    QVERIFY(document.contains("<Document xmlns=\"urn:iso:std:iso:20022:tech:xsd:pain.001.001.09\">"));
    // The debtor agent is expected to carry NOTPROVIDED under Othr, with any blanks allowed
    // between the tags.
    QVERIFY(QString::fromUtf8(document).contains(
        QRegularExpression(QStringLiteral("<DbtrAgt>\\s*<FinInstnId>\\s*<Othr>\\s*<Id>NOTPROVIDED</Id>"))));
}

void TestSepa::textsInTheSepaSet()
{
    // The amounts are 12345 and 500 cents. The edits below give the first payment overlong texts
    // and the second a remittance with no character the writer keeps.
    TTransferBatch batch = batchOf({12345, 500});
    batch.debtorName = QStringLiteral("Società & Figli \U0001F600");
    batch.payments[0].creditorName = QStringLiteral("Ditta Perché ") + QString(80, QLatin1Char('x'));
    batch.payments[0].remittance = QStringLiteral("Fattura n. 7 del 01/12/2026 ") + QString(150, 'y');
    batch.payments[1].remittance = QStringLiteral("\U0001F4B6");  // nothing left: no remittance
    const QByteArray document = WritePain001(batch);
    QCOMPARE(schemaErrors(document), QString());

    const QStringList names = texts(document, "Nm");
    // Index 0 is the first Nm, ahead of the debtor's. The expected debtor name drops the accent,
    // spells & as e, removes the emoji and trims the trailing blank.
    QCOMPARE(names.at(1), QString("Societa e Figli"));
    // "Ditta Perche " is 13 characters; adding 57 x makes 70, so the name is expected to be cut at
    // 70 characters.
    QCOMPARE(names.at(2), QString("Ditta Perche ") + QString(57, QLatin1Char('x')));
    const QStringList remittances = texts(document, "Ustrd");
    QCOMPARE(remittances.size(), 1);
    // The first remittance is cut to 140 characters. The second leaves nothing, and then neither
    // an Ustrd nor an empty RmtInf is written, hence only one Ustrd.
    QCOMPARE(remittances.at(0).size(), 140);
    QVERIFY(!document.contains("<RmtInf/>") && !document.contains("<Ustrd></Ustrd>"));
}

void TestSepa::refused_data()
{
    QTest::addColumn<QByteArray>("from");
    QTest::addColumn<QByteArray>("to");

    // The payment block id also starts with this message id but sits in another element. Matching
    // with the tags therefore lengthens only MsgId.
    QTest::newRow("identifier past 35 characters")
        << QByteArray("<MsgId>CV-20261214-103000-1</MsgId>")
        << QByteArray("<MsgId>CV-20261214-103000-1-000000000000000000</MsgId>");
    QTest::newRow("IBAN in lower case") << QByteArray("DE89370400440532013000")
                                        << QByteArray("de89370400440532013000");
    QTest::newRow("empty creditor name") << QByteArray("<Nm>Fornitore 1</Nm>") << QByteArray("<Nm></Nm>");
    QTest::newRow("count after the control sum")
        << QByteArray("<NbOfTxs>2</NbOfTxs>\n      <CtrlSum>123.45</CtrlSum>")
        << QByteArray("<CtrlSum>123.45</CtrlSum>\n      <NbOfTxs>2</NbOfTxs>");
    QTest::newRow("no debtor") << QByteArray("<Dbtr>") << QByteArray("<Dbtor>");
    QTest::newRow("other namespace") << QByteArray("pain.001.001.09\">") << QByteArray("pain.001.001.03\">");
    QTest::newRow("not XML") << QByteArray("</Document>") << QByteArray("</Documento>");
    // An entity the parse would have to expand, declared in a DTD.
    QTest::newRow("DTD with an entity")
        << QByteArray("<Document ")
        << QByteArray("<!DOCTYPE Document [<!ENTITY n \"Fornitore\">]>\n<Document ");
    // Neither entity is referenced in the body, so the refusal has to come from the DOCTYPE
    // itself.
    QTest::newRow("external entity")
        << QByteArray("<Document ")
        << QByteArray("<!DOCTYPE Document [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>\n<Document ");
}

void TestSepa::refused()
{
    QFETCH(QByteArray, from);
    QFETCH(QByteArray, to);
    const QByteArray valid = WritePain001(batchOf({12300, 45}));
    // Guards each row. If the writer's layout changed and the fragment were missing, replace would
    // do nothing and the refusal check would run on a valid file.
    QVERIFY(valid.contains(from));
    QByteArray broken = valid;
    // replace swaps every occurrence, so the lower-case IBAN row changes that IBAN wherever it
    // appears.
    broken.replace(from, to);
    QVERIFY(!ValidatePain001(broken).isEmpty());
}

QTEST_GUILESS_MAIN(TestSepa)
#include "test_sepa.moc"
