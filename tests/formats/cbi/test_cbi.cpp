// The CBI transfer request: the bytes written are those of a small
// expected file (element order, content, folding of texts, no empty
// element), and the program's own check refuses each rule broken.

#include "formats/cbi/cbirequest.h"

#include <QFile>
#include <QtTest>

namespace {

// The names hold an ampersand and accented letters, so the written file tests the folding of
// texts. The cents 123456 and 1 give amounts of 1234.56 and 0.01, and a control sum of 1234.57.
TTransferBatch sampleBatch()
{
    TTransferBatch batch;
    batch.msgId = QStringLiteral("CV-20261214-103000-7");
    batch.created = QDateTime(QDate(2026, 12, 14), QTime(10, 30, 0));
    batch.initiatorName = QStringLiteral("Studio Neri & Associati");
    // The CUC here has eight characters; the "CUC of 7" row shows that seven are refused.
    batch.cuc = QStringLiteral("1234567A");
    batch.pmtInfId = batch.msgId + QStringLiteral("-1");
    batch.execution = QDate(2026, 12, 15);
    batch.debtorName = batch.initiatorName;
    // This IBAN's ABI is 05428, which the file writes as MmbId, and the check compares the two.
    batch.debtorIban = QStringLiteral("IT60X0542811101000000123456");

    TTransferPayment first;
    first.instrId = QStringLiteral("1");
    first.endToEndId = QStringLiteral("CV-2026-000123");
    first.cents = 123456;
    first.creditorName = QStringLiteral("Tipografia Città Srl");
    first.creditorIban = QStringLiteral("IT36A0301503200000003517230");
    first.remittance = QStringLiteral("Fattura n. 12 del 01/12/2026");
    TTransferPayment second;
    second.instrId = QStringLiteral("2");
    // The two EndToEndIds differ; the "EndToEndId twice" row makes the second equal to the first.
    second.endToEndId = QStringLiteral("CV-2025-004567");
    // One cent, written 0.01, is the smallest amount; the "amount of zero" row turns it into 0.00.
    second.cents = 1;
    second.creditorName = QStringLiteral("Müller GmbH");
    second.creditorIban = QStringLiteral("DE89370400440532013000");
    batch.payments = {first, second};
    return batch;
}

// DATA_DIR is a string macro joined to the file name. An unreadable file gives an empty array,
// which writtenAsExpected rejects before comparing.
QByteArray expectedRequest()
{
    QFile file(QStringLiteral(DATA_DIR "/richiesta.xml"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestCbi : public QObject {
    Q_OBJECT
private slots:
    void writtenAsExpected();
    void refused_data();
    void refused();
};

// The written bytes must match the file byte for byte. The file must also pass
// CheckCbiPaymentRequest, whose empty reason means no fault, so that every row of refused starts
// from a file that passes.
void TestCbi::writtenAsExpected()
{
    const QByteArray expected = expectedRequest();
    QVERIFY(!expected.isEmpty());
    QCOMPARE(WriteCbiPaymentRequest(sampleBatch()), expected);
    QCOMPARE(CheckCbiPaymentRequest(expected), QString());
}

// Each row names a piece of the expected file, the text that replaces its first occurrence, and a
// fragment the reason given must contain.
void TestCbi::refused_data()
{
    QTest::addColumn<QByteArray>("from");
    QTest::addColumn<QByteArray>("to");
    QTest::addColumn<QString>("why");  // a piece of the reason given

    const QByteArray msgId = "<MsgId>CV-20261214-103000-7</MsgId>";
    const QByteArray created = "<CreDtTm>2026-12-14T10:30:00</CreDtTm>";
    // With the two swapped, CreDtTm comes first, and the reason given is that MsgId is missing
    // from GrpHdr.
    QTest::newRow("order: creation time before the message id")
        << msgId + "\n    " + created << created + "\n    " + msgId << "manca <MsgId> in <GrpHdr>";
    // The check accepts NbOfTxs only where the expected file has it, and refuses one inside
    // PmtInf.
    QTest::newRow("count inside the payment block, as ISO has it")
        << QByteArray("<PmtMtd>TRF</PmtMtd>")
        << QByteArray("<PmtMtd>TRF</PmtMtd><NbOfTxs>2</NbOfTxs>") << "<PmtInf>";
    QTest::newRow("an element of no rule")
        << QByteArray("<ChrgBr>SLEV</ChrgBr>")
        << QByteArray("<ChrgBr>SLEV</ChrgBr><BtchBookg>true</BtchBookg>") << "<BtchBookg>";
    QTest::newRow("empty element") << QByteArray("<Ustrd>Fattura n. 12 del 01/12/2026</Ustrd>")
                                   << QByteArray("<Ustrd></Ustrd>") << "<Ustrd> è vuoto";
    QTest::newRow("empty element, closed in itself")
        << QByteArray("<Ustrd>Fattura n. 12 del 01/12/2026</Ustrd>") << QByteArray("<Ustrd/>")
        << "<Ustrd> è vuoto";
    // "Tipografia Citta Srl" is 20 characters; a blank and 50 x's make 71, one past the limit of
    // 70.
    QTest::newRow("name past 70 characters")
        << QByteArray("<Nm>Tipografia Citta Srl</Nm>")
        << "<Nm>Tipografia Citta Srl " + QByteArray(50, 'x') + "</Nm>" << "supera 70";
    // The array holds the accented letter's UTF-8 bytes; the check reports them as characters not
    // allowed.
    QTest::newRow("accented letter") << QByteArray("<Nm>Tipografia Citta Srl</Nm>")
                                     << QByteArray("<Nm>Tipografia Citt\xC3\xA0 Srl</Nm>")
                                     << "caratteri non ammessi";
    QTest::newRow("count that is not the payments'")
        << QByteArray("<NbOfTxs>2</NbOfTxs>") << QByteArray("<NbOfTxs>3</NbOfTxs>") << "NbOfTxs";
    // 1234.56 + 0.01 is 1234.57, so 1234.56 disagrees with the payments. The next row keeps that
    // value but writes three decimals, and it is refused as well.
    QTest::newRow("control sum that is not the payments'")
        << QByteArray("<CtrlSum>1234.57</CtrlSum>") << QByteArray("<CtrlSum>1234.56</CtrlSum>")
        << "CtrlSum";
    QTest::newRow("control sum without its decimals")
        << QByteArray("<CtrlSum>1234.57</CtrlSum>") << QByteArray("<CtrlSum>1234.570</CtrlSum>")
        << "CtrlSum";
    QTest::newRow("EndToEndId twice") << QByteArray("CV-2025-004567") << QByteArray("CV-2026-000123")
                                      << "ripetuto";
    QTest::newRow("issuer other than CBI") << QByteArray("<Issr>CBI</Issr>")
                                           << QByteArray("<Issr>ABI</Issr>") << "<Issr>";
    QTest::newRow("CUC of 7") << QByteArray("<Id>1234567A</Id>") << QByteArray("<Id>1234567</Id>")
                              << "<Id>";
    QTest::newRow("bank code not the ordering IBAN's")
        << QByteArray("<MmbId>05428</MmbId>") << QByteArray("<MmbId>03069</MmbId>") << "<MmbId>";
    QTest::newRow("foreign ordering IBAN")
        << QByteArray("<IBAN>IT60X0542811101000000123456</IBAN>")
        << QByteArray("<IBAN>DE89370400440532013000</IBAN>") << "IBAN italiano";
    QTest::newRow("creditor IBAN that fails its check")
        << QByteArray("IT36A0301503200000003517230") << QByteArray("IT36A0301503200000003517231")
        << "IBAN";
    QTest::newRow("currency other than euro")
        << QByteArray("Ccy=\"EUR\">0.01") << QByteArray("Ccy=\"USD\">0.01") << "Ccy";
    QTest::newRow("attribute of no rule")
        << QByteArray("<Cdtr>") << QByteArray("<Cdtr lang=\"it\">") << "attributo";
    QTest::newRow("amount of zero") << QByteArray("Ccy=\"EUR\">0.01") << QByteArray("Ccy=\"EUR\">0.00")
                                    << "importo";
    QTest::newRow("amount with one decimal")
        << QByteArray("Ccy=\"EUR\">1234.56") << QByteArray("Ccy=\"EUR\">1234.5") << "forma";
    QTest::newRow("a day that does not exist")
        << QByteArray("<Dt>2026-12-15</Dt>") << QByteArray("<Dt>2026-02-30</Dt>") << "data";
    QTest::newRow("other namespace") << QByteArray("CBIPaymentRequest.00.04.01")
                                     << QByteArray("CBIPaymentRequest.00.03.09") << "namespace";
    QTest::newRow("text among elements")
        << QByteArray("<GrpHdr>") << QByteArray("<GrpHdr>abc") << "testo fuori posto";
    QTest::newRow("DTD") << QByteArray("<CBIPaymentRequest ")
                         << QByteArray("<!DOCTYPE CBIPaymentRequest [<!ENTITY n \"x\">]>\n"
                                       "<CBIPaymentRequest ")
                         << "DTD";
    // Removing the closing root tag leaves the document unfinished.
    QTest::newRow("cut short") << QByteArray("</CBIPaymentRequest>") << QByteArray() << "finisce";
}

// Only the first occurrence is replaced. The QVERIFY before it makes a row whose piece is missing
// fail, rather than check the unchanged file.
void TestCbi::refused()
{
    QFETCH(QByteArray, from);
    QFETCH(QByteArray, to);
    QFETCH(QString, why);
    QByteArray broken = expectedRequest();
    QVERIFY(broken.contains(from));
    broken.replace(broken.indexOf(from), from.size(), to);
    const QString reason = CheckCbiPaymentRequest(broken);
    QVERIFY2(reason.contains(why), qPrintable(reason));
}

QTEST_GUILESS_MAIN(TestCbi)
#include "test_cbi.moc"
