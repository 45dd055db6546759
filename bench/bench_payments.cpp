// The bank files made from the due payments. A year archive of as many
// movements as the others, a tenth of them unsettled expenses and a tenth
// unsettled incomes, and a registry of their beneficiaries and payers:
// choosing the payments and writing them as a transfer file (CBI, then
// SEPA) and as a RiBa file, each against the due payments summary of the
// same archive and against a plain write of the file's bytes. Then the
// register of the files made, read back at 100,000 lines and looked up by
// EndToEndId, against a plain read of it.

#include "benchsupport.h"

#include "storage/layouts.h"
#include "storage/recordfile.h"
#include "ui/services.h"
#include "storage/textutils.h"
#include "formats/cbi/cbirequest.h"
#include "formats/riba/ribafile.h"
#include "formats/sepa/pain001.h"
#include "movements/movimenti.h"
#include "movements/sospesi.h"
#include "payments/distinte.h"
#include "payments/paymentfiles.h"
#include "payments/paymentrows.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <cstdio>

namespace {

// Every date, the archive's name and the due range searched derive from this year; it is not a
// leap year, so the 365 days after its first of January end on its last day.
constexpr int kYear = 2031;

// A valid Italian IBAN for k: ABI, CAB and account from k, check digits computed.
QString italianIban(int k)
{
    // The basic account part is "X", then two five-digit bank codes and a twelve-digit account
    // number; 10000 + k % 89999 lies in 10000..99998, so each code always has five digits, while k
    // above twelve digits would lengthen the account.
    const QString bban = QStringLiteral("X%1%2%3")
                             .arg(10000 + k % 89999, 5, 10, QLatin1Char('0'))
                             .arg(10000 + k * 7 % 89999, 5, 10, QLatin1Char('0'))
                             .arg(k, 12, 10, QLatin1Char('0'));
    // The check digits follow the IBAN mod-97 rule: the account part followed by "IT00" is read as
    // one long number and reduced modulo 97 as it goes, so it never overflows.
    int remainder = 0;
    for (const QChar c : bban + QStringLiteral("IT00")) {
        // A letter stands for two digits (A = 10 … Z = 35), so the running remainder moves two
        // places for it and one for a digit.
        const int value = c.isDigit() ? c.digitValue() : c.unicode() - 'A' + 10;
        remainder = (remainder * (value >= 10 ? 100 : 10) + value) % 97;
    }
    // 98 minus the remainder gives the two check digits, padded to two places, for example 98 - 95
    // = "03".
    return QStringLiteral("IT%1").arg(98 - remainder, 2, 10, QLatin1Char('0')) + bban;
}

QString dueDate(int n)
{
    // n % 365 spreads the movements over every day of kYear: n = 365 falls back on the first of
    // January, and n = 364 on the last day of the year.
    return DateText(QDate(kYear, 1, 1).addDays(n % 365));
}

// A tenth of the movements are unsettled expenses (half with the IBAN in
// their payment text, half on their beneficiary's card), a tenth unsettled
// incomes; the rest are settled.
void writeArchive(const QString& path, int records)
{
    TRecordFile file(path, kMovementLayout.size());
    file.open();
    TRecord record(kMovementLayout);
    QByteArray block;
    int inBlock = 0;
    for (int n = 1; n <= records; ++n) {
        record.bytes().fill('\0');
        // The last digit of n picks the kind: 1 is an unsettled expense, 2 an unsettled income, 3
        // to 9 are settled incomes when n is even and settled expenses when odd, and 0 is a
        // settled expense.
        const int kind = n % 10;
        const bool income = kind == 2 || (kind > 2 && n % 2 == 0);
        // Party 0..999 names a counterpart such as "Fornitore 12 Spa"; writeRegistry writes a card
        // under each such name for both kinds.
        const int party = n / 10 % 1000;
        const QString amount = QStringLiteral("%1,%2").arg(1 + n % 9000).arg(n % 100, 2, 10, QLatin1Char('0'));
        record.set(QStringLiteral("Entrata"), income ? kFlagYes : kFlagNo);
        record.set(QStringLiteral("Uscita"), income ? kFlagNo : kFlagYes);
        record.set(QStringLiteral("Data"), QStringLiteral("01/01/%1").arg(kYear));
        record.set(QStringLiteral("Causale"),
                   QStringLiteral("Fattura n. %1 del 01/01/%2 (rata 1 di 2)").arg(n).arg(kYear));
        record.set(QStringLiteral("DataSca"), dueDate(n));
        record.set(QStringLiteral("Preavviso"), QStringLiteral("7"));
        record.set(QStringLiteral("Importo"), amount);
        record.set(QStringLiteral("Totale"), (income ? QStringLiteral("+") : QStringLiteral("-")) + amount);
        record.set(QStringLiteral("Pagatore"),
                   income ? QStringLiteral("Cliente %1 Srl").arg(party) : QStringLiteral("Studio Neri"));
        record.set(QStringLiteral("Beneficiario"),
                   income ? QStringLiteral("Studio Neri") : QStringLiteral("Fornitore %1 Spa").arg(party));
        record.set(QStringLiteral("CodFisc"), QStringLiteral("RSSMRA80A01H501U"));
        // Only half of the unsettled expenses carry the IBAN in their payment text: n = 21 does (n
        // / 10 = 2), n = 11 does not, so its IBAN has to come from the beneficiary's card.
        record.set(QStringLiteral("Pagamento"), kind == 1 && n / 10 % 2 == 0
                                                    ? QStringLiteral("Bonifico - IBAN ") + italianIban(n)
                                                    : QStringLiteral("Bonifico bancario"));
        record.set(QStringLiteral("Saldato"), kind == 1 || kind == 2 ? kFlagNo : kFlagYes);
        block += record.bytes();
        // Records go out 256 at a time, and the last, partial block is written when n reaches
        // records; with records at zero nothing is written.
        if (++inBlock == 256 || n == records) {
            file.append(block.constData(), inBlock);
            block.clear();
            inBlock = 0;
        }
    }
    file.close();
}

void writeRegistry(const QString& path)
{
    TRecordFile file(path, kRegistryLayout.size());
    file.open();
    TRecord record(kRegistryLayout);
    // Odd k gives "Cliente k/2 Srl" and even k "Fornitore k/2 Spa", so 2000 cards cover parties
    // 0..999 of both kinds; the IBAN uses 1000000 + k, kept apart from the archive's own.
    for (int k = 0; k < 2000; ++k) {
        record.bytes().fill('\0');
        const bool payer = k % 2 == 1;
        record.set(QStringLiteral("Cognome"), (payer ? QStringLiteral("Cliente %1 Srl")
                                                     : QStringLiteral("Fornitore %1 Spa"))
                                                  .arg(k / 2));
        record.set(QStringLiteral("Iban"), italianIban(1000000 + k));
        record.set(QStringLiteral("Banca"), QStringLiteral("Banca %1").arg(k % 50));
        record.set(QStringLiteral("Indirizzo"), QStringLiteral("Via Roma %1").arg(k));
        record.set(QStringLiteral("Cap"), QStringLiteral("20121"));
        record.set(QStringLiteral("ComuneRes"), QStringLiteral("Milano"));
        record.set(QStringLiteral("ProvRes"), QStringLiteral("MI"));
        record.set(QStringLiteral("Decorrenza"), QStringLiteral("01/01/2031"));
        record.set(QStringLiteral("Scadenza"), QStringLiteral("01/01/2031"));
        record.set(QStringLiteral("Preavviso"), QStringLiteral("0"));
        file.append(record);
    }
    file.close();
}

// A figure with the aim it is held to: within three times its reference.
void reportAim(const char* label, double seconds, double reference, const char* referenceName)
{
    // A zero reference gives a ratio of zero, which counts as within the aim.
    const double ratio = reference > 0 ? seconds / reference : 0.0;
    std::printf("  %-44s %9.3f s  (%5.2f x the %s; aimed within %.0f x: %s)\n", label, seconds,
                ratio, referenceName, kListAim, ratio <= kListAim ? "yes" : "NO");
    std::fflush(stdout);
}

// Wall seconds, and processor seconds: on a shared machine the wall clock
// also counts the waits for a processor.
struct TTimes {
    double wall = 0;
    double cpu = 0;
};

TTimes timed(const std::function<void()>& fn)
{
    TTimes times;
    // TimeWithCpu returns the wall seconds and writes the processor seconds through its second
    // argument.
    times.wall = TimeWithCpu(fn, times.cpu);
    return times;
}

// The three timed steps of one kind of file, with the file's size in bytes and the number of
// payments it holds.
struct TKindTimes {
    TTimes choose;
    TTimes make;
    TTimes check;
    qint64 bytes = 0;
    int count = 0;
};

// Chooses the payments of kind over the year and makes their file.
TKindTimes makeFile(TPaymentKind kind, const QString& path,
                    const std::function<TFileOutcome(const QList<TPaymentRow>&)>& make,
                    const std::function<QString(const QByteArray&)>& check)
{
    // The register of files made is emptied first, so each kind, and SEPA after CBI, chooses from
    // the same due payments rather than from those the previous file left.
    QFile::remove(DistintePath());
    TKindTimes times;
    QList<TPaymentRow> chosen;
    times.choose = timed([&] {
        const TDueRows due = ChooseDueRows(kind, QDate(kYear, 1, 1), QDate(kYear, 12, 31));
        chosen.clear();
        for (const TPaymentRow& row : due.rows) {
            // Only the rows the choice marks as checked go into the file.
            if (row.checked)
                chosen << row;
        }
    });
    TFileOutcome outcome;
    times.make = timed([&] { outcome = make(chosen); });
    if (!outcome.written)
        qFatal("no file: %s", qPrintable(outcome.message));
    times.count = outcome.count;
    // The file is read back outside the timers, so only its check, on the bytes in memory, is
    // timed.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(path));
    const QByteArray bytes = file.readAll();
    times.bytes = bytes.size();
    QString error;
    times.check = timed([&] { error = check(bytes); });
    if (!error.isEmpty())
        qFatal("the file fails its check: %s", qPrintable(error));
    return times;
}

void reportKind(const char* name, const TKindTimes& times, const TTimes& dueList,
                const QString& folder)
{
    TTimes plainWrite;
    // The plain write puts the same number of bytes in the same folder, so making the file is
    // weighed against writing its bytes alone.
    plainWrite.wall = TimeWithCpu([&] { PlainWriteSeconds(folder, times.bytes); }, plainWrite.cpu);
    ReportLine("%s: %d payments, file of %.1f MB", name, times.count, times.bytes / 1048576.0);
    ReportRatio("  choosing them (rows, IBANs, register)", times.choose.wall, dueList.wall, "due list");
    reportAim("  choosing them and making the file", times.choose.wall + times.make.wall, dueList.wall,
              "due list");
    reportAim("  making the file (write, check, record)", times.make.wall, plainWrite.wall,
              "plain write");
    ReportRatio("    of which its check, alone", times.check.wall, plainWrite.wall, "plain write");
    ReportRatio("  processor time: choosing", times.choose.cpu, dueList.cpu, "due list's");
    ReportRatio("  processor time: choosing and making", times.choose.cpu + times.make.cpu,
                dueList.cpu, "due list's");
    ReportRatio("  processor time: making", times.make.cpu, plainWrite.cpu, "plain write's");
    ReportRatio("  processor time: its check", times.check.cpu, plainWrite.cpu, "plain write's");
}

void paymentsSection(const TBenchContext& context)
{
    // The section works in a subfolder of its own, beside the archives that main generates.
    const QString folder = context.folder + QStringLiteral("payments/");
    QDir().mkpath(folder);
    TBenchServices services(folder);
    const QString archive = folder + QStringLiteral("%1.eur").arg(kYear);
    // This archive has its own mix of settled and unsettled movements, written here rather than
    // taken from the generated year archive.
    writeArchive(archive, context.records);
    writeRegistry(folder + QStringLiteral("Anagrafica.pro"));

    TTimes dueList;
    {
        TfrmMovimenti editor;
        editor.lblFile->setText(archive);
        TfrmSospesi summary(&editor);
        // The first showing is left untimed, so the timed one reads the archive from the same warm
        // cache the choices later meet.
        summary.FormShow();  // the archive read once, as the choices find it
        dueList = timed([&] { summary.FormShow(); });
    }
    // The due list is its own reference, giving the line a ratio of one to read the others
    // against.
    ReportRatio("due payments summary of the archive", dueList.wall, dueList.wall, "due list");

    // The returned maker copies order and path, since it is called by makeFile after this lambda
    // has returned.
    const auto transfers = [&](TTransferFormat format, const QString& path) {
        const TTransferOrder order{QStringLiteral("Studio Neri"), italianIban(7),
                                   QStringLiteral("1234567A"), format, Today().addDays(1)};
        return [order, path](const QList<TPaymentRow>& rows) {
            return MakeTransferFile(rows, order, path);
        };
    };
    const QString cbiPath = folder + QStringLiteral("Bonifici CBI.xml");
    // CBI and SEPA choose the same transfers; each file is then checked by the matching validator,
    // which returns an empty text when the file passes.
    const TKindTimes cbi = makeFile(TPaymentKind::Transfer, cbiPath,
                                    transfers(TTransferFormat::Cbi, cbiPath), CheckCbiPaymentRequest);
    reportKind("transfers, CBI", cbi, dueList, folder);
    const QString sepaPath = folder + QStringLiteral("Bonifici SEPA.xml");
    const TKindTimes sepa = makeFile(TPaymentKind::Transfer, sepaPath,
                                     transfers(TTransferFormat::Sepa, sepaPath), ValidatePain001);
    reportKind("transfers, SEPA", sepa, dueList, folder);
    const QString ribaPath = folder + QStringLiteral("RiBa.txt");
    const TRibaOrder ribaOrder{QStringLiteral("Studio Neri"), italianIban(7), QStringLiteral("A1B2C"),
                               QStringLiteral("01234567890")};
    const TKindTimes riba = makeFile(
        TPaymentKind::Riba, ribaPath,
        [&](const QList<TPaymentRow>& rows) { return MakeRibaFile(rows, ribaOrder, ribaPath); },
        [](const QByteArray& bytes) { return ReadRiba(bytes).error; });
    reportKind("RiBa receipts", riba, dueList, folder);
    ReportPeak("peak memory");

    // The register as years of use leave it, read back and looked up.
    const int lines = 100000;
    QList<TDistintaEntry> entries;
    QStringList ids;
    entries.reserve(lines);
    for (int i = 0; i < lines; ++i) {
        // The years cycle over the ten years up to kYear and the numbers run from 1 to 100,000, so
        // no two lines share both year and number.
        ids << EndToEndId(kYear - i % 10, i + 1);
        entries.append({TDistintaKind::Transfer, ids.last(), kYear - i % 10, i + 1, 100 + i,
                        QDate(kYear, 1, 2), QDate(kYear, 1, 1), QStringLiteral("Bonifici.xml")});
    }
    // The register is emptied before the write, so it then holds exactly these lines and the count
    // check on loading holds.
    QFile::remove(DistintePath());
    if (!AppendDistinte(DistintePath(), entries))
        qFatal("register not written");
    const double plainRead = PlainReadSeconds(DistintePath());
    TDistinte distinte;
    // The load fails the run unless every line written comes back.
    const double load = TimeIt([&] {
        if (!distinte.load() || int(distinte.entries().size()) != lines)
            qFatal("register not read");
    });
    int found = 0;
    const double lookups = TimeIt([&] {
        // A non-null result counts as found; each id is looked up once, so found must equal lines.
        for (const QString& id : ids)
            found += distinte.findByEndToEnd(id) != nullptr;
    });
    if (found != lines)
        qFatal("found %d of %d", found, lines);
    ReportLine("register of %d lines (%.1f MB)", lines, QFileInfo(DistintePath()).size() / 1048576.0);
    ReportRatio("  plain read of it", plainRead, plainRead, "plain read");
    ReportRatio("  read back with its lookups", load, plainRead, "plain read");
    ReportRatio("  every line found by its EndToEndId", lookups, plainRead, "plain read");
}

TBenchSection section("payments", 78, paymentsSection);

} // namespace
