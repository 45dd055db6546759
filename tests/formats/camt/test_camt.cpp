// ISO 20022 statements read into lines and balances: samples of camt.053
// (.001.02 and .001.08) and camt.054 written here, plain and zipped, and
// the hostile files that must be refused with their reason.

#include "formats/camt/camt.h"
#include "zipwriter.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The pieces of a document that change with the version.
struct TCamtWriter {
    // kind is compared with 53 alone: any other value writes the notification form. version picks
    // the element layout and is also written into the namespace.
    int kind = 53;
    int version = 2;

    // Before version 6 the status is bare text inside Sts; from version 6 it is wrapped in Cd. So
    // status("BOOK") gives <Sts>BOOK</Sts> at version 2 and <Sts><Cd>BOOK</Cd></Sts> at version 8.
    QByteArray status(const char* code) const
    {
        return version < 6 ? QByteArray("<Sts>") + code + "</Sts>"
                           : QByteArray("<Sts><Cd>") + code + "</Cd></Sts>";
    }
    // Dbtr or Cdtr with its name and account.
    QByteArray party(const char* role, const char* name, const char* iban = nullptr) const
    {
        // From version 8 the name sits inside a Pty element. The account element's name is the
        // role with Acct added, so Dbtr gives DbtrAcct, and the element is left out when no IBAN
        // is passed.
        const QByteArray r(role);
        QByteArray xml = version >= 8 ? "<" + r + "><Pty><Nm>" + name + "</Nm></Pty></" + r + ">"
                                      : "<" + r + "><Nm>" + name + "</Nm></" + r + ">";
        if (iban)
            xml += "<" + r + "Acct><Id><IBAN>" + iban + "</IBAN></Id></" + r + "Acct>";
        return xml;
    }
    // A transaction's own amount and indicator: from .001.03 in TxDtls,
    // before that in its amount details only.
    QByteArray amount(const char* value, const char* indicator, const char* ccy = "EUR") const
    {
        // Before version 3 no indicator is written for the transaction. The indicator argument is
        // then unused, yet the expected lines still carry signs, which must come from the entry.
        if (version >= 3)
            return QByteArray("<Amt Ccy=\"") + ccy + "\">" + value + "</Amt><CdtDbtInd>"
                   + indicator + "</CdtDbtInd>";
        return QByteArray("<AmtDtls><TxAmt><Amt Ccy=\"") + ccy + "\">" + value
               + "</Amt></TxAmt></AmtDtls>";
    }
    // Writes the entry's amount, its indicator and the BOOK status in that order. It then wraps
    // the given date fragment, Dt or DtTm, in BookgDt and appends the inside fragment unchanged.
    QByteArray entry(const char* value, const char* indicator, const char* booked,
                     const QByteArray& inside, const char* ccy = "EUR") const
    {
        return QByteArray("<Ntry><Amt Ccy=\"") + ccy + "\">" + value + "</Amt><CdtDbtInd>"
               + indicator + "</CdtDbtInd>" + status("BOOK") + "<BookgDt>" + booked
               + "</BookgDt>" + inside + "</Ntry>";
    }
    // The type code goes in Tp/CdOrPrtry/Cd, the currency is always EUR, and the date is written
    // as a Dt inside a Dt.
    QByteArray balance(const char* code, const char* value, const char* indicator,
                       const char* date) const
    {
        return QByteArray("<Bal><Tp><CdOrPrtry><Cd>") + code + "</Cd></CdOrPrtry></Tp><Amt Ccy=\"EUR\">"
               + value + "</Amt><CdtDbtInd>" + indicator + "</CdtDbtInd><Dt><Dt>" + date
               + "</Dt></Dt></Bal>";
    }
    // A statement (a notification for camt.054, without balances).
    QByteArray statement(const char* id, const QByteArray& balances, const QByteArray& entries) const
    {
        // For camt.054 the balances passed are dropped, so the same sample gives no balances for
        // kind 54.
        const QByteArray tag = kind == 53 ? "Stmt" : "Ntfctn";
        return "<" + tag + "><Id>" + id + "</Id><Acct><Id><IBAN>IT60X0542811101000000123456</IBAN>"
               "</Id></Acct>" + (kind == 53 ? balances : QByteArray()) + entries + "</" + tag + ">";
    }
    QByteArray document(const QByteArray& statements) const
    {
        // The namespace is built from kind and version with ".001.0" between them: kind 53 and
        // version 8 give camt.053.001.08.
        const QByteArray root = kind == 53 ? "BkToCstmrStmt" : "BkToCstmrDbtCdtNtfctn";
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "<Document xmlns=\"urn:iso:std:iso:20022:tech:xsd:camt.0" + QByteArray::number(kind)
               + ".001.0" + QByteArray::number(version) + "\"><" + root
               + "><GrpHdr><MsgId>M1</MsgId><CreDtTm>2026-01-27T18:00:00</CreDtTm></GrpHdr>"
               + statements + "</" + root + "></Document>";
    }
};

// Two statements: a day with a transfer received naming the EndToEndId of
// one of ours, a card payment, a batch of three transfers, a payment in
// dollars and a fee; the next day one debit.
QByteArray sampleStatement(const TCamtWriter& w)
{
    // Worked: the first statement opens at 1500.00 credit. Its euro entries add to 1220.00 - 58.20
    // - 300.00 - 2.50 = 859.30, which gives the closing 2359.30, so the 200.00 dollar entry is
    // left out of the account's movement.
    const QByteArray first = w.statement(
        "S1",
        w.balance("OPBD", "1500.00", "CRDT", "2026-01-23") + w.balance("CLBD", "2359.30", "CRDT", "2026-01-26"),
        w.entry("1220.00", "CRDT", "<Dt>2026-01-24</Dt>",
                "<ValDt><Dt>2026-01-24</Dt></ValDt><AcctSvcrRef>BANK-0001</AcctSvcrRef>"
                "<NtryDtls><TxDtls><Refs><EndToEndId>CNT-2026-000012</EndToEndId></Refs>"
                + w.amount("1220.00", "CRDT") + "<RltdPties>"
                + w.party("Dbtr", "Bianchi  Srl", "IT02L1234512345123456789012")
                + w.party("Cdtr", "Rossi Idraulica", "IT60X0542811101000000123456")
                + "</RltdPties><RmtInf><Ustrd>Fattura 12/2026</Ustrd><Ustrd> saldo </Ustrd>"
                  "</RmtInf></TxDtls></NtryDtls>")
            + w.entry("58.20", "DBIT", "<DtTm>2026-01-26T09:15:00+01:00</DtTm>",
                      "<ValDt><Dt>2026-01-24</Dt></ValDt><NtryDtls><TxDtls><Refs>"
                      "<AcctSvcrRef>POS-778</AcctSvcrRef><EndToEndId>NOTPROVIDED</EndToEndId>"
                      "</Refs><RltdPties>" + w.party("Cdtr", "Carburanti Rossi Snc")
                      + "</RltdPties><RmtInf><Strd><CdtrRefInf><Ref>RF18539007547034</Ref>"
                        "</CdtrRefInf></Strd></RmtInf><AddtlTxInf>PAGAMENTO POS CARBURANTI "
                        "ROSSI SNC IMOLA</AddtlTxInf></TxDtls></NtryDtls>"
                        "<AddtlNtryInf>Pagamento POS</AddtlNtryInf>")
            + w.entry("300.00", "DBIT", "<Dt>2026-01-26</Dt>",
                      "<NtryDtls><Btch><NbOfTxs>3</NbOfTxs></Btch>"
                      "<TxDtls><Refs><EndToEndId>BATCH-1</EndToEndId></Refs>"
                      + w.amount("100.00", "DBIT") + "<RltdPties>"
                      + w.party("Cdtr", "Verdi Spa", "IT40S0542811101000000000001")
                      + "</RltdPties></TxDtls><TxDtls><Refs><EndToEndId>BATCH-2</EndToEndId>"
                        "</Refs>" + w.amount("150.50", "DBIT") + "<RltdPties>"
                      + w.party("Cdtr", "Neri Sas") + "</RltdPties><RmtInf><Ustrd>Stipendio"
                        "</Ustrd></RmtInf></TxDtls><TxDtls><Refs><EndToEndId>BATCH-3"
                        "</EndToEndId></Refs>" + w.amount("49.50", "DBIT") + "<RltdPties>"
                      + w.party("Cdtr", "Gialli") + "</RltdPties></TxDtls></NtryDtls>"
                        "<AddtlNtryInf>Disposizione cumulativa</AddtlNtryInf>")
            + w.entry("200.00", "CRDT", "<Dt>2026-01-26</Dt>",
                      "<NtryDtls><TxDtls>" + w.amount("200.00", "CRDT", "USD") + "<RltdPties>"
                      + w.party("Dbtr", "Smith Inc") + "</RltdPties></TxDtls></NtryDtls>",
                      "USD")
            + w.entry("2.50", "DBIT", "<Dt>2026-01-26</Dt>",
                      "<AddtlNtryInf>Commissioni tenuta conto</AddtlNtryInf>"));
    // The second statement opens with PRCD at the first one's closing of 2359.30. One debit of
    // 2434.60 takes it to 75.30 below zero, written as a DBIT balance.
    const QByteArray second = w.statement(
        "S2",
        w.balance("PRCD", "2359.30", "CRDT", "2026-01-26") + w.balance("CLBD", "75.30", "DBIT", "2026-01-27"),
        w.entry("2434.60", "DBIT", "<Dt>2026-01-27</Dt>",
                "<NtryDtls><TxDtls>" + w.amount("2434.60", "DBIT") + "<RltdPties>"
                + w.party("Cdtr", "Fornitore Tubi Srl") + "</RltdPties></TxDtls></NtryDtls>"));
    return w.document(first + second);
}

// A line in one text: its place, then every field that is not empty.
QString summary(const TCamtLine& l)
{
    // The first part is statement.entry.transaction. The transaction number is 0 where an entry
    // gives one line, and runs from 1 for each transaction of an entry split into several.
    QStringList parts{QStringLiteral("%1.%2.%3").arg(l.statement).arg(l.entry).arg(l.transaction)};
    // Empty values are left out, so each expected line lists only what was read; a null date gives
    // an empty string and a zero amount is mapped to one.
    const auto add = [&parts](const char* key, const QString& value) {
        if (!value.isEmpty())
            parts << QLatin1String(key) + QLatin1Char('=') + value;
    };
    add("data", l.bookingDate.toString(u"dd/MM/yyyy"));
    add("valuta", l.valueDate.toString(u"dd/MM/yyyy"));
    // %+lld always writes the sign, so a credit of 1220.00 shows as +122000 and a debit of 58.20
    // as -5820.
    add("cent", l.cents ? QString::asprintf("%+lld", l.cents) : QString());
    add("divisa", l.currency);
    add("controparte", l.counterparty);
    add("iban", l.counterpartyIban);
    add("causale", l.remittance);
    add("rif", l.creditorReference);
    add("info", l.entryInfo);
    add("infotx", l.transactionInfo);
    add("e2e", l.endToEndId);
    add("banca", l.servicerReference);
    // For an unreadable line the reason and the raw date and amount are added. "letto" joins the
    // two with a blank even when one is empty, which is why a row can end in a blank.
    if (!l.readable) {
        parts << QStringLiteral("illeggibile");
        add("motivo", l.reason);
        add("letto", l.rawDate + QLatin1Char(' ') + l.rawAmount);
    }
    // An entry that is not booked is still listed, with its values, and only marked as pending.
    if (!l.booked)
        parts << QStringLiteral("in attesa");
    return parts.join(QStringLiteral("; "));
}

QStringList summaries(const QList<TCamtLine>& lines)
{
    QStringList out;
    for (const TCamtLine& line : lines)
        out << summary(line);
    return out;
}

// The expected lines show what the reader does with the sample. Doubled blanks in a name merge,
// and the two Ustrd parts join with one blank. NOTPROVIDED gives no e2e. Each batch transaction
// gets its own line carrying the entry's text as info. The dollar entry is read but marked
// unreadable with its raw values. Entry numbers run on across statements, so the second
// statement's only entry is 6.
const QStringList kSampleLines = {
    "1.1.0; data=24/01/2026; valuta=24/01/2026; cent=+122000; divisa=EUR; controparte=Bianchi Srl; "
    "iban=IT02L1234512345123456789012; causale=Fattura 12/2026 saldo; e2e=CNT-2026-000012; "
    "banca=BANK-0001",
    "1.2.0; data=26/01/2026; valuta=24/01/2026; cent=-5820; divisa=EUR; "
    "controparte=Carburanti Rossi Snc; rif=RF18539007547034; info=Pagamento POS; "
    "infotx=PAGAMENTO POS CARBURANTI ROSSI SNC IMOLA; banca=POS-778",
    "1.3.1; data=26/01/2026; cent=-10000; divisa=EUR; controparte=Verdi Spa; "
    "iban=IT40S0542811101000000000001; info=Disposizione cumulativa; e2e=BATCH-1",
    "1.3.2; data=26/01/2026; cent=-15050; divisa=EUR; controparte=Neri Sas; causale=Stipendio; "
    "info=Disposizione cumulativa; e2e=BATCH-2",
    "1.3.3; data=26/01/2026; cent=-4950; divisa=EUR; controparte=Gialli; "
    "info=Disposizione cumulativa; e2e=BATCH-3",
    "1.4.0; data=26/01/2026; cent=+20000; divisa=USD; controparte=Smith Inc; illeggibile; "
    "motivo=valuta diversa dall'euro; letto=2026-01-26 200.00",
    "1.5.0; data=26/01/2026; cent=-250; divisa=EUR; info=Commissioni tenuta conto",
    "2.6.0; data=27/01/2026; cent=-243460; divisa=EUR; controparte=Fornitore Tubi Srl",
};

// Any failure aborts the whole run through qFatal rather than failing a single check; a short
// write counts as a failure too.
QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

// Stands in the table for a file grown sparse past 128 MB.
const QByteArray kPastBound = "(past 128 MB)";

// A document holding the one entry given, of camt.053.001.08.
QByteArray oneEntry(const QByteArray& entry)
{
    // The document has one statement and no balances, so the entry given is read as statement 1,
    // entry 1.
    const TCamtWriter w{53, 8};
    return w.document(w.statement("S1", {}, entry));
}

} // namespace

class TestCamt : public QObject {
    Q_OBJECT

private slots:
    void sample_data();
    void sample();
    void zipped();
    void entryValues_data();
    void entryValues();
    void refused_data();
    void refused();
};

// The rows cover the reader on bytes and on files, and three layouts: version 2 with a bare status
// and amounts only in AmtDtls, version 8 with Pty and a coded status, and camt.054 version 4 with
// Ntfctn and no balances.
void TestCamt::sample_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("version");
    QTest::addColumn<bool>("fromFile");
    QTest::newRow("camt.053.001.02, bytes") << 53 << 2 << false;
    QTest::newRow("camt.053.001.08, file") << 53 << 8 << true;
    QTest::newRow("camt.054.001.04, file") << 54 << 4 << true;
}

// All three layouts must give the same kSampleLines, so no layout difference written by
// TCamtWriter may change a value read.
void TestCamt::sample()
{
    QFETCH(int, kind);
    QFETCH(int, version);
    QFETCH(bool, fromFile);
    const QByteArray bytes = sampleStatement({kind, version});
    QTemporaryDir dir;
    const TCamtStatement read = fromFile ? ReadCamtFile(writeFile(dir, "estratto.xml", bytes))
                                         : ReadCamt(bytes);
    QCOMPARE(read.status, TCamtStatus::Ok);
    QCOMPARE(read.kind, kind);
    QCOMPARE(read.version, version);
    QCOMPARE(read.statements, 2);
    QCOMPARE(summaries(read.lines), kSampleLines);
    // The line field numbers the lines from 1 upward across both statements.
    for (int i = 0; i < read.lines.size(); ++i)
        QCOMPARE(read.lines.at(i).line, i + 1);
    // The first line's booking and value dates are both 24 January, and date() gives that day.
    QCOMPARE(read.lines.at(0).date(), QDate(2026, 1, 24));

    QStringList balances;
    // OPBD and PRCD both count as opening balances and CLBD as closing. Each balance takes the
    // statement's IBAN as its account, and the DBIT closing balance is read as -7530.
    for (const TCamtBalance& b : read.balances) {
        balances << QStringLiteral("%1 %2 %3 %4 %5 %6 %7")
                        .arg(b.statement)
                        .arg(b.type == TCamtBalance::Opening ? "apertura" : "chiusura", b.code,
                             b.date.toString(u"dd/MM/yyyy"), QString::number(b.cents),
                             b.account, b.readable ? "ok" : "illeggibile");
    }
    // camt.054 gives no balances because statement() drops them for that kind.
    const QStringList expected =
        kind == 54 ? QStringList()
                   : QStringList{"1 apertura OPBD 23/01/2026 150000 IT60X0542811101000000123456 ok",
                                 "1 chiusura CLBD 26/01/2026 235930 IT60X0542811101000000123456 ok",
                                 "2 apertura PRCD 26/01/2026 235930 IT60X0542811101000000123456 ok",
                                 "2 chiusura CLBD 27/01/2026 -7530 IT60X0542811101000000123456 ok"};
    QCOMPARE(balances, expected);
}

void TestCamt::zipped()
{
    // A day's statement per file, as banks zip them, beside a file that is
    // no statement: every statement's lines, in the zip's order.
    QTemporaryDir dir;
    const QString zip = dir.filePath("estratti.zip");
    // This entry is wrapped as a whole camt.053.001.08 document and is the zip's third statement.
    // Its entry is numbered 7, after the six of the first file.
    const QByteArray notification = oneEntry(TCamtWriter{53, 8}.entry(
        "10.00", "CRDT", "<Dt>2026-01-28</Dt>", "<AddtlNtryInf>Giroconto</AddtlNtryInf>"));
    QVERIFY(WriteZip(zip, {{"leggimi.txt", "Estratti conto di gennaio"},
                           {"2026-01-27.xml", sampleStatement({53, 2})},
                           {"2026-01-28.xml", notification}}));
    const TCamtStatement read = ReadCamtFile(zip);
    QCOMPARE(read.status, TCamtStatus::Ok);
    // skippedEntries is 1 for the one member that holds no statement, the text file, which adds
    // neither a line nor a statement.
    QCOMPARE(read.skippedEntries, 1);
    // Statements are counted across files: two from the first XML and one from the second. The
    // four balances are all from the first file, since the second document has none.
    QCOMPARE(read.statements, 3);
    QCOMPARE(read.lines.size(), kSampleLines.size() + 1);
    QCOMPARE(summaries(read.lines.mid(0, kSampleLines.size())), kSampleLines);
    QCOMPARE(summary(read.lines.last()),
             "3.7.0; data=28/01/2026; cent=+1000; divisa=EUR; info=Giroconto");
    QCOMPARE(read.balances.size(), 4);

    // The same zip from its bytes.
    QFile file(zip);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // ReadCamt also recognises a zip from its bytes, and it must give the same lines as reading
    // the file.
    QCOMPARE(summaries(ReadCamt(file.readAll()).lines), summaries(read.lines));

    // A zip with no statement in it.
    const QString other = dir.filePath("altro.zip");
    QVERIFY(WriteZip(other, {{"leggimi.txt", "niente"}}));
    // A zip with no statement in any member is NotCamt, not Ok with no lines.
    QCOMPARE(ReadCamtFile(other).status, TCamtStatus::NotCamt);
}

// Each row is a single entry in its own document. Where the date or amount cannot be read, the
// line is marked unreadable and keeps whichever of the two could be read. Its raw amount takes a
// minus for a debit.
void TestCamt::entryValues_data()
{
    QTest::addColumn<QByteArray>("entry");
    QTest::addColumn<QString>("expected");  // as summary() writes it
    const TCamtWriter w{53, 8};
    const auto plain = [&w](const char* value, const char* indicator, const char* booked) {
        return w.entry(value, indicator, booked, {});
    };
    // With no BookgDt, only valuta is filled. The amount 5, with no decimals, still reads as 500
    // cents, and an entry with no Sts is not marked pending.
    QTest::newRow("value date alone") << QByteArray(
        "<Ntry><Amt Ccy=\"EUR\">5</Amt><CdtDbtInd>CRDT</CdtDbtInd><ValDt><Dt>2026-02-01</Dt>"
        "</ValDt></Ntry>") << "1.1.0; valuta=01/02/2026; cent=+500; divisa=EUR";
    // Years before 1900 and after 2200 are refused, as these two rows show. The line keeps its
    // cents but has no data.
    QTest::newRow("date before 1900") << plain("5.00", "CRDT", "<Dt>1899-12-31</Dt>")
                                      << "1.1.0; cent=+500; divisa=EUR; illeggibile; "
                                         "letto=1899-12-31 5.00";
    QTest::newRow("date after 2200") << plain("5.00", "DBIT", "<Dt>2201-01-01</Dt>")
                                     << "1.1.0; cent=-500; divisa=EUR; illeggibile; "
                                        "letto=2201-01-01 -5.00";
    // A day that does not exist, 30 February, is unreadable like a date out of range.
    QTest::newRow("no such day") << plain("5.00", "DBIT", "<Dt>2026-02-30</Dt>")
                                 << "1.1.0; cent=-500; divisa=EUR; illeggibile; "
                                    "letto=2026-02-30 -5.00";
    // Only a full stop separates decimals, so 5,00 gives no cents; the raw text keeps its comma
    // and takes a minus for the debit.
    QTest::newRow("comma in the amount") << plain("5,00", "DBIT", "<Dt>2026-02-03</Dt>")
                                         << "1.1.0; data=03/02/2026; divisa=EUR; illeggibile; "
                                            "letto=2026-02-03 -5,00";
    // Without CdtDbtInd the sign is unknown, so no cents are set, and the raw amount has no minus.
    QTest::newRow("no indicator") << QByteArray(
        "<Ntry><Amt Ccy=\"EUR\">5.00</Amt><BookgDt><Dt>2026-02-03</Dt></BookgDt></Ntry>")
                                  << "1.1.0; data=03/02/2026; divisa=EUR; illeggibile; "
                                     "letto=2026-02-03 5.00";
    // The entry is a net 70.00 debit made of a 100.00 debit and a 30.00 credit. Each transaction
    // line takes its own indicator, so the second shows +3000, and its counterparty is the debtor,
    // since the money came in.
    QTest::newRow("a credit among debits keeps its own sign")
        << w.entry("70.00", "DBIT", "<Dt>2026-02-03</Dt>",
                   "<NtryDtls><TxDtls>" + w.amount("100.00", "DBIT") + "</TxDtls><TxDtls>"
                   + w.amount("30.00", "CRDT") + "<RltdPties>" + w.party("Dbtr", "Rimborso Srl")
                   + w.party("Cdtr", "Noi") + "</RltdPties></TxDtls></NtryDtls>")
        << "1.1.1; data=03/02/2026; cent=-10000; divisa=EUR\n"
           "1.1.2; data=03/02/2026; cent=+3000; divisa=EUR; controparte=Rimborso Srl";
    // A batch transaction with no amount of its own is not given the entry's amount. It is
    // unreadable, with no currency and an empty raw amount, hence the blank after the date.
    QTest::newRow("batch transaction without an amount")
        << w.entry("70.00", "DBIT", "<Dt>2026-02-03</Dt>",
                   "<NtryDtls><TxDtls>" + w.amount("70.00", "DBIT")
                   + "</TxDtls><TxDtls></TxDtls></NtryDtls>")
        << "1.1.1; data=03/02/2026; cent=-7000; divisa=EUR\n"
           "1.1.2; data=03/02/2026; illeggibile; letto=2026-02-03 ";
    // A single transaction in another currency is not split out: the line is the entry's, 1.1.0,
    // with the entry's 92.00 in euro.
    QTest::newRow("lone transaction in dollars on a euro entry")
        << w.entry("92.00", "DBIT", "<Dt>2026-02-03</Dt>",
                   "<NtryDtls><TxDtls>" + w.amount("100.00", "DBIT", "USD")
                   + "</TxDtls></NtryDtls>")
        << "1.1.0; data=03/02/2026; cent=-9200; divisa=EUR";
    // A PDNG status marks the line "in attesa", but its date and amount are still read.
    QTest::newRow("pending entry") << QByteArray(
        "<Ntry><Amt Ccy=\"EUR\">5.00</Amt><CdtDbtInd>CRDT</CdtDbtInd><Sts><Cd>PDNG</Cd></Sts>"
        "<BookgDt><Dt>2026-02-03</Dt></BookgDt></Ntry>")
                                   << "1.1.0; data=03/02/2026; cent=+500; divisa=EUR; in attesa";
    // 5000 characters of entry text are cut to 1024.
    QTest::newRow("long text cut") << w.entry(
        "5.00", "CRDT", "<Dt>2026-02-03</Dt>",
        "<AddtlNtryInf>" + QByteArray(5000, 'x') + "</AddtlNtryInf>")
                                   << "1.1.0; data=03/02/2026; cent=+500; divisa=EUR; info="
                                          + QString(1024, 'x');
}

void TestCamt::entryValues()
{
    QFETCH(QByteArray, entry);
    QFETCH(QString, expected);
    const TCamtStatement read = ReadCamt(oneEntry(entry));
    QCOMPARE(read.status, TCamtStatus::Ok);
    QCOMPARE(summaries(read.lines).join('\n'), expected);
}

// Each row breaks the good version 8 sample in one way. Rows with zipped set put the same bytes
// into a zip as its only member, which must give the same status.
void TestCamt::refused_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("zipped");
    QTest::addColumn<TCamtStatus>("status");
    const QByteArray good = sampleStatement({53, 8});
    // Entity b expands to ten copies of a and replaces the remittance text. Even entities this
    // small must make the file Refused.
    QByteArray laughs = "<?xml version=\"1.0\"?><!DOCTYPE Document [<!ENTITY a \"aaaaaaaaaa\">"
                        "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">]>";
    // Everything before <Document is removed so that the new prologue and DOCTYPE stand in its
    // place; the rest of the document is unchanged.
    laughs += QByteArray(good).remove(0, good.indexOf("<Document")).replace("Fattura 12/2026", "&b;");
    QByteArray attributes = good;
    QByteArray many;
    for (int i = 0; i < 300; ++i)
        many += " a" + QByteArray::number(i) + "=\"1\"";
    // replace changes every <Ntry>, so each entry carries the 300 attributes a0 to a299.
    attributes.replace("<Ntry>", "<Ntry" + many + ">");
    QByteArray deep = good;
    // One entry's text is replaced by 100 nested X elements, adding 100 levels of depth under that
    // entry.
    deep.replace("<AddtlNtryInf>Pagamento POS</AddtlNtryInf>",
                 QByteArray("<X>").repeated(100) + QByteArray("</X>").repeated(100));
    QByteArray report = good;
    // With the root of a camt.052 report in place of the statement's, the file is NotCamt rather
    // than read.
    report.replace("BkToCstmrStmt", "BkToCstmrAcctRpt");

    QTest::newRow("entity declared and used") << laughs << false << TCamtStatus::Refused;
    QTest::newRow("300 attributes") << attributes << false << TCamtStatus::Refused;
    QTest::newRow("100 levels deep") << deep << false << TCamtStatus::Refused;
    // Half the sample ends in the middle of the document. That is Unreadable, not NotCamt, and
    // refused() also expects the detail to contain "riga".
    QTest::newRow("cut short") << good.left(good.size() / 2) << false << TCamtStatus::Unreadable;
    QTest::newRow("camt.052 report") << report << false << TCamtStatus::NotCamt;
    QTest::newRow("not XML") << QByteArray("Data;Importo\n01/01/2026;5\n") << false
                             << TCamtStatus::NotCamt;
    // The bytes only mark the row: refused() writes them and then enlarges the file past 128 MB.
    QTest::newRow("past 128 MB") << kPastBound << false << TCamtStatus::TooLarge;
    QTest::newRow("zip: entity") << laughs << true << TCamtStatus::Refused;
    QTest::newRow("zip: cut short") << good.left(good.size() / 2) << true << TCamtStatus::Unreadable;
    // 20 MB of blanks inside the document pack a thousand to one.
    QTest::newRow("zip: bomb") << QByteArray(good).insert(good.indexOf("<Ntry>"),
                                                           QByteArray(20 << 20, ' '))
                               << true << TCamtStatus::TooLarge;
}

// Every refusal must come with a status text and leave no lines and no balances, so nothing read
// before the fault is kept.
void TestCamt::refused()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, zipped);
    QFETCH(TCamtStatus, status);
    QTemporaryDir dir;
    // For a zip nothing is written to the path here; WriteZip creates the archive there just
    // below.
    const QString path = zipped ? dir.filePath("estratto.zip") : writeFile(dir, "estratto.xml", bytes);
    if (zipped)
        QVERIFY(WriteZip(path, {{"estratto.xml", bytes}}));
    if (bytes == kPastBound)  // nothing is written: the file is sparse
        QVERIFY(QFile::resize(path, (qint64(128) << 20) + 1));
    const TCamtStatement read = ReadCamtFile(path);
    QCOMPARE(read.status, status);
    QVERIFY(!CamtStatusText(read.status).isEmpty());
    QVERIFY(read.lines.isEmpty());
    QVERIFY(read.balances.isEmpty());
    // For a file that ends early, the detail must contain "riga".
    if (status == TCamtStatus::Unreadable)
        QVERIFY2(read.detail.contains("riga"), qPrintable(read.detail));
}

QTEST_GUILESS_MAIN(TestCamt)
#include "test_camt.moc"
