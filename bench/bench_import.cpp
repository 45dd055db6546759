// The import of a bank statement: a CSV statement of as many lines as the
// archives have records, read, checked against its (empty) year archive and
// appended, against a plain read of the CSV plus a plain append of as many
// records, one write each. Then the same statement against as many due
// payments, each settled by its line, against the import into an empty year.

#include "benchsupport.h"

#include "storage/layouts.h"
#include "storage/textutils.h"
#include "matching/archiveimport.h"
#include "matching/statementimport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// The signed cents and the date of line i of the statement.
qint64 lineCents(int i)
{
    return (i % 7 == 0 ? 1 : -1) * (100 + qint64(i) * 37 % 250000);
}

QDate lineDate(int i)
{
    return QDate(2031, 1, 1).addDays(i % 365);
}

// A due payment for every line: same amount, due up to four weeks before,
// its document number in the causale.
void writeDuePayments(int lines)
{
    TRecord record(kMovementLayout);
    TYearAppender archive;
    for (int i = 0; i < lines; ++i) {
        const qint64 cents = lineCents(i);
        const bool income = cents > 0;
        const QString amount = CentsText(cents);
        record.set(QLatin1String("Entrata"), income ? kFlagYes : kFlagNo);
        record.set(QLatin1String("Uscita"), income ? kFlagNo : kFlagYes);
        const QDate due = std::max(QDate(2031, 1, 1), lineDate(i).addDays(-(i % 28)));
        record.set(QLatin1String("Data"), DateText(due.addDays(-30)));
        record.set(QLatin1String("DataSca"), DateText(due));
        record.set(QLatin1String("Causale"), QStringLiteral("Fattura n. %1").arg(i));
        record.set(QLatin1String("Importo"), amount);
        record.set(QLatin1String("Totale"), SignedCentsText(cents));
        record.set(QLatin1String(income ? "Pagatore" : "Beneficiario"),
                   QStringLiteral("Ditta %1").arg(i % 900));
        record.set(QLatin1String(income ? "Beneficiario" : "Pagatore"), QStringLiteral("Intestatario"));
        record.set(QLatin1String("Saldato"), kFlagNo);
        archive.add(2031, record);
    }
    archive.close();
}

void writeStatement(const QString& path, int lines)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write %s", qPrintable(path));
    QByteArray text = "Data operazione;Data valuta;Descrizione;Controparte;Importo\r\n";
    for (int i = 0; i < lines; ++i) {
        const QByteArray date = lineDate(i).toString(u"dd/MM/yyyy").toLatin1();
        const qint64 cents = lineCents(i);
        text += date + ';' + date + ";\"Bonifico n. " + QByteArray::number(i)
                + " fattura; saldo\";Ditta " + QByteArray::number(i % 900) + ";"
                + (cents < 0 ? "-" : "") + QByteArray::number(std::abs(cents) / 100) + ','
                + QByteArray::number(std::abs(cents) % 100).rightJustified(2, '0') + "\r\n";
        if (text.size() > (1 << 20)) {
            file.write(text);
            text.clear();
        }
    }
    file.write(text);
}

// Seconds of writing that many empty movement records, one write each.
double plainAppendSeconds(const QString& folder, int records, double& cpu)
{
    const QString path = folder + QStringLiteral("plain_append.tmp");
    const TRecord record(kMovementLayout);
    const double seconds = TimeWithCpu(
        [&] {
            QFile file(path);
            if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
                qFatal("cannot write %s", qPrintable(path));
            for (int i = 0; i < records; ++i)
                file.write(record.bytes().constData(), record.bytes().size());
        },
        cpu);
    QFile::remove(path);
    return seconds;
}

void importSection(const TBenchContext& context)
{
    // A folder of its own: an empty year and no causali.
    const QString folder = context.folder + QStringLiteral("import/");
    QDir().mkpath(folder);
    const QString statement = folder + QStringLiteral("estratto.csv");
    writeStatement(statement, context.records);
    TBenchServices services(folder);

    double readCpu = 0;
    double appendCpu = 0;
    const double plain = TimeWithCpu([&] { PlainReadSeconds(statement); }, readCpu)
                         + plainAppendSeconds(folder, context.records, appendCpu);
    const double plainCpu = readCpu + appendCpu;
    int added = 0;
    double cpu = 0;
    const double seconds = TimeWithCpu(
        [&] {
            TStatement read;
            if (!read.load(statement, 2031) || read.kind() != TStatement::Csv)
                qFatal("the statement was not read");
            MarkPresentLines(read.lines());
            added = AppendNewLines(read.lines(), QStringLiteral("Intestatario"), LoadCausali())
                        .added;
        },
        cpu);
    const qint64 bytes = QFileInfo(folder + QStringLiteral("2031.eur")).size();
    if (added != context.records || bytes != qint64(added) * kMovementLayout.size())
        qFatal("imported %d of %d lines", added, context.records);
    ReportLine("  statement of %d lines (%.1f MB), %d movements added", context.records,
               QFileInfo(statement).size() / 1048576.0, added);
    ReportRatio("plain read of the CSV + plain append", plain, plain, "reference");
    ReportRatio("import into an empty year", seconds, plain, "reference");
    // On a shared machine the wall clock counts the waits for a processor
    // too, and the import makes five system calls a record where the plain
    // append makes one: the processor times compare the work itself.
    ReportRatio("  processor time of the reference", plainCpu, plainCpu, "reference's");
    ReportRatio("  processor time of the import", cpu, plainCpu, "reference's");
    ReportPeak("peak memory");
    QFile::remove(folder + QStringLiteral("2031.eur"));

    writeDuePayments(context.records);
    int settled = 0;
    double matchCpu = 0;
    const double matching = TimeWithCpu(
        [&] {
            TStatement read;
            if (!read.load(statement, 2031) || read.kind() != TStatement::Csv)
                qFatal("the statement was not read");
            QList<TDuePayment> dues;
            MatchStatementLines(read.lines(), dues);
            const TImportResult result = ImportStatementLines(
                read.lines(), dues, QStringLiteral("Intestatario"), LoadCausali());
            settled = result.settled;
            added = result.added;
        },
        matchCpu);
    if (settled != context.records || added != 0)
        qFatal("settled %d and added %d of %d lines", settled, added, context.records);
    ReportLine("  the same statement against %d due payments: %d settled", context.records, settled);
    ReportRatio("import settling every line", matching, seconds, "empty-year import");
    ReportRatio("  processor time of it", matchCpu, cpu, "empty-year import's");
    ReportPeak("peak memory");
    QFile::remove(folder + QStringLiteral("2031.eur"));
}

TBenchSection section("import", 70, importSection);

} // namespace
