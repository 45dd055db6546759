// Reading an ISO 20022 camt.053 statement of as many entries as the
// archives have records, each with its transaction details (references,
// counterparty, IBAN, remittance), against a plain read of its bytes and
// against Qt's XML stream reader going through them alone, which no XML
// reader can beat; the peak memory beside what it is aimed to stay within.

#include "benchsupport.h"

#include "formats/camt/camt.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>

namespace {

// The statement is built in memory and written out each time the buffer passes 1 MiB, so memory
// stays near one megabyte whatever the entry count. Every value comes from the entry's index, so
// every run writes the same file.
void writeCamt(const QString& path, int entries)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write %s", qPrintable(path));
    // Only the document, statement, account and opening balance are opened here; the closing
    // balance and closing tags are added after the loop, so the file is well formed only after the
    // last write.
    QByteArray text =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<Document xmlns=\"urn:iso:std:iso:20022:tech:xsd:camt.053.001.08\">\n"
        "<BkToCstmrStmt><GrpHdr><MsgId>BENCH</MsgId><CreDtTm>2031-12-31T18:00:00</CreDtTm>"
        "</GrpHdr>\n<Stmt><Id>1</Id><Acct><Id><IBAN>IT60X0542811101000000123456</IBAN></Id>"
        "</Acct>\n<Bal><Tp><CdOrPrtry><Cd>OPBD</Cd></CdOrPrtry></Tp><Amt Ccy=\"EUR\">1000.00</Amt>"
        "<CdtDbtInd>CRDT</CdtDbtInd><Dt><Dt>2031-01-01</Dt></Dt></Bal>\n";
    for (int i = 0; i < entries; ++i) {
        // Entries 0, 7, 14 and so on are credits and the rest are debits. This flag also picks the
        // indicator and whether the counterparty is written as Dbtr or Cdtr.
        const bool credit = i % 7 == 0;
        // Booking and value dates cycle through 365 days from 1 January 2031, so entry 365 has the
        // same date as entry 0.
        const QByteArray date = QDate(2031, 1, 1).addDays(i % 365).toString(u"yyyy-MM-dd").toLatin1();
        // The product is reduced first and 100 is added after, so amounts run from 100 to 250099
        // cents; for example, i = 3 gives 100 + 111 = 211. qint64 keeps i * 37 from overflowing an
        // int.
        const qint64 cents = 100 + qint64(i) * 37 % 250000;
        // Whole units and two padded cent digits: 205 cents becomes "2.05".
        const QByteArray amount = QByteArray::number(cents / 100) + '.'
                                  + QByteArray::number(cents % 100).rightJustified(2, '0');
        const QByteArray indicator = credit ? "CRDT" : "DBIT";
        const QByteArray n = QByteArray::number(i);
        const QByteArray party = "<Nm>Ditta " + QByteArray::number(i % 900) + " Srl</Nm>";
        // The entry number padded to eight digits gives each entry its own account. rightJustified
        // does not cut longer numbers, so past eight digits the account number just grows.
        const QByteArray iban = "<IBAN>IT40S05428111010000" + n.rightJustified(8, '0') + "</IBAN>";
        // The entry and its transaction details repeat the same amount and indicator. The
        // references, the remittance text and the bank reference all carry n, so no two entries
        // share them.
        text += "<Ntry><NtryRef>" + n + "</NtryRef><Amt Ccy=\"EUR\">" + amount + "</Amt><CdtDbtInd>"
                + indicator + "</CdtDbtInd><Sts><Cd>BOOK</Cd></Sts><BookgDt><Dt>" + date
                + "</Dt></BookgDt><ValDt><Dt>" + date + "</Dt></ValDt><AcctSvcrRef>BANK-" + n
                + "</AcctSvcrRef><BkTxCd><Domn><Cd>PMNT</Cd><Fmly><Cd>RCDT</Cd><SubFmlyCd>ESCT"
                  "</SubFmlyCd></Fmly></Domn></BkTxCd>\n<NtryDtls><TxDtls><Refs><EndToEndId>E2E-"
                + n + "</EndToEndId></Refs><Amt Ccy=\"EUR\">" + amount + "</Amt><CdtDbtInd>"
                + indicator + "</CdtDbtInd>\n<RltdPties><" + (credit ? "Dbtr" : "Cdtr") + "><Pty>"
                + party + "</Pty></" + (credit ? "Dbtr" : "Cdtr") + "><" + (credit ? "Dbtr" : "Cdtr")
                + "Acct><Id>" + iban + "</Id></" + (credit ? "Dbtr" : "Cdtr")
                + "Acct></RltdPties>\n<RmtInf><Ustrd>Bonifico n. " + n
                + " fattura saldo</Ustrd></RmtInf></TxDtls></NtryDtls>"
                  "<AddtlNtryInf>Bonifico SEPA</AddtlNtryInf></Ntry>\n";
        // This flush bounds the buffer; the text cleared here is already in the file.
        if (text.size() > (1 << 20)) {
            file.write(text);
            text.clear();
        }
    }
    // The closing balance goes after the last entry, so the entries sit between the two balances.
    text += "<Bal><Tp><CdOrPrtry><Cd>CLBD</Cd></CdOrPrtry></Tp><Amt Ccy=\"EUR\">1.00</Amt>"
            "<CdtDbtInd>CRDT</CdtDbtInd><Dt><Dt>2031-12-31</Dt></Dt></Bal>\n"
            "</Stmt></BkToCstmrStmt></Document>\n";
    // Whatever is left after the last flush, including the closing tags, is written here. The
    // QFile closes when it goes out of scope.
    file.write(text);
}

// Every token of the file, read as the statement reader feeds it.
void tokenize(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(path));
    QXmlStreamReader reader;
    QByteArray chunk;
    // The file is fed in 64 KiB pieces until read returns nothing, which happens at the end of the
    // file.
    while (!(chunk = file.read(64 * 1024)).isEmpty()) {
        reader.addData(chunk);
        // readNext returns Invalid once the current piece is used up. The next addData lets it
        // resume where it stopped, so a token split across two pieces is still read whole.
        while (reader.readNext() != QXmlStreamReader::Invalid) {
        }
    }
    // A reader fed in pieces ends with PrematureEndOfDocumentError when no more data comes, so
    // only other errors stop the run.
    if (reader.error() != QXmlStreamReader::PrematureEndOfDocumentError)
        qFatal("the XML does not read: %s", qPrintable(reader.errorString()));
}

void camtSection(const TBenchContext& context)
{
    // The statement gets its own subfolder, which is created if it is missing.
    const QString folder = context.folder + QStringLiteral("camt/");
    QDir().mkpath(folder);
    const QString path = folder + QStringLiteral("estratto.xml");
    // Writing as many entries as the archives have records makes this statement's size follow the
    // other sections.
    writeCamt(path, context.records);
    // The size in MiB is used both in the report and in the aimed peak.
    const double megabytes = QFileInfo(path).size() / 1048576.0;

    double plainCpu = 0;
    // Inside the lambda, PlainReadSeconds's own result is discarded. TimeWithCpu returns the wall
    // time and fills plainCpu.
    const double plain = TimeWithCpu([&] { PlainReadSeconds(path); }, plainCpu);
    double tokensCpu = 0;
    const double tokens = TimeWithCpu([&] { tokenize(path); }, tokensCpu);
    int lines = 0;
    double cpu = 0;
    const double seconds = TimeWithCpu(
        [&] {
            // A failed read stops the run, so the timing below always belongs to a complete
            // statement.
            const TCamtStatement read = ReadCamtFile(path);
            if (read.status != TCamtStatus::Ok)
                qFatal("the statement was not read: %s", qPrintable(CamtStatusText(read.status)));
            // One line is expected per entry; the count is checked once the timing is over.
            lines = int(read.lines.size());
        },
        cpu);
    if (lines != context.records)
        qFatal("read %d lines of %d", lines, context.records);
    ReportLine("camt.053 of %d entries (%.1f MB), %d lines read", context.records, megabytes, lines);
    // Each measurement is set first against the plain read and then against the tokenizing alone,
    // in wall time and in processor time.
    ReportRatio("plain read of the file", plain, plain, "reference");
    ReportRatio("reading the statement", seconds, plain, "reference");
    ReportRatio("  processor time of the reference", plainCpu, plainCpu, "reference's");
    ReportRatio("  processor time of the reading", cpu, plainCpu, "reference's");
    ReportRatio("XML stream reader alone over the file", tokens, tokens, "tokenizing");
    ReportRatio("reading the statement", seconds, tokens, "tokenizing");
    ReportRatio("  processor time of the tokenizing", tokensCpu, tokensCpu, "tokenizing's");
    ReportRatio("  processor time of the reading", cpu, tokensCpu, "tokenizing's");
    ReportPeak("peak memory");
    // The aim grows with the file: a 50 MB statement is aimed at 3 × 50 + 40 = 190 MB.
    ReportLine("%-44s %9.1f MB", "aimed peak: 3 x the file + 40 MB", 3 * megabytes + 40);
    // The statement is removed, so only the archives stay in the bench folder.
    QFile::remove(path);
}

// Registers the camt section with the bench runner.
TBenchSection section("camt", 72, camtSection);

} // namespace
