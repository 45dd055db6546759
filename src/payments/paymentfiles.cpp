/*
 * Turns the rows chosen for payment into one bank file, either a credit transfer file (CBI request
 * or pain.001) or a RiBa receipts file, and records its payments in the distinte register.
 * MakeTransferFile and MakeRibaFile first check the order and then each chosen row. The first
 * failing check returns an outcome that carries only the message, and nothing on disk has been
 * touched at that point. Otherwise each passes a builder lambda to produce. produce takes the
 * register's exclusive lock, loads the register, runs the builder, rejects the file if its check
 * fails, writes it whole, and appends the builder's entries. The builder numbers the file from the
 * register's contents and fills the caller's outcome count and total through a captured reference.
 */
#include "payments/paymentfiles.h"

#include "storage/filelock.h"
#include "storage/environment.h"
#include "storage/textutils.h"
#include "formats/banktext/banktext.h"
#include "formats/cbi/cbirequest.h"
#include "formats/riba/ribafile.h"
#include "formats/sepa/pain001.h"
#include "payments/businessdays.h"
#include "payments/distinte.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSet>
#include <functional>

namespace {

// These texts become the outcome's message as they are; kNotWritten, kCheckFailed, kNotRecorded
// and kTwice each take one argument through arg.
const QString kNoTransfer = QStringLiteral("Attenzione: nessun pagamento selezionato.");
const QString kNoReceipt = QStringLiteral("Attenzione: nessuna ricevuta selezionata.");
const QString kNoHolder = QStringLiteral("Attenzione: indicare l'intestatario del conto.");
const QString kWrongOrderingIban = QStringLiteral("Attenzione: l'IBAN del conto ordinante è errato.");
const QString kCbiNeedsItaly = QStringLiteral(
    "Attenzione: il formato CBI richiede l'IBAN di un conto italiano; per un conto presso "
    "un'altra banca SEPA scegliere il formato SEPA.");
const QString kWrongCuc = QStringLiteral(
    "Attenzione: per il formato CBI indicare il codice CUC dell'azienda (8 lettere o cifre, "
    "lo comunica la banca).");
const QString kWrongDate = QStringLiteral("Attenzione: la data di esecuzione non è valida.");
const QString kPastDate =
    QStringLiteral("Attenzione: la data di esecuzione non può essere nel passato.");
const QString kWrongCreditorIban = QStringLiteral(
    "Attenzione: l'IBAN del creditore è errato: serve l'IBAN italiano del conto su cui la banca "
    "accredita le ricevute.");
const QString kWrongSia = QStringLiteral(
    "Attenzione: indicare il codice SIA dell'azienda (5 lettere o cifre, lo comunica la banca).");
const QString kNoPath = QStringLiteral("Attenzione: indicare il file da creare.");
const QString kOverRegister =
    QStringLiteral("Attenzione: il file non può prendere il posto del registro delle distinte.");
const QString kRegisterLocked = QStringLiteral(
    "Attenzione: non è stato possibile aprire il registro delle distinte (Bonifici/Distinte.txt "
    "nella cartella di installazione): il file non è stato creato.");
const QString kNotWritten = QStringLiteral("Attenzione: non è stato possibile scrivere il file %1.");
const QString kCheckFailed = QStringLiteral(
    "Attenzione: il file non ha superato il controllo e non è stato creato.\r\n\r\n%1");
const QString kNotRecorded = QStringLiteral(
    "Attenzione: non è stato possibile registrare i pagamenti nel registro delle distinte "
    "(Bonifici/Distinte.txt): il file %1 è stato eliminato.");
const QString kTwice = QStringLiteral("Attenzione: lo stesso pagamento è selezionato due volte (%1).");

// Appended to the transfer or receipt prefix that rowRefusal builds for a row whose RowStatus is
// BadAmount.
const QString kAmountTail = QStringLiteral(
    " non è valido: deve essere maggiore di 0,00 e al massimo 999999999,99.");

// The outcome keeps its defaults, so written is false and count and cents are zero; only the
// message is set.
TFileOutcome refuse(const QString& message)
{
    TFileOutcome outcome;
    outcome.message = message;
    return outcome;
}

// "Rossi Srl (scadenza 15/12/2026)"
QString rowLabel(const TPaymentRow& row)
{
    return QStringLiteral("%1 (scadenza %2)").arg(row.counterpart, DateText(row.due));
}

// Why a chosen row cannot go into a file; empty when it can.
QString rowRefusal(const TPaymentRow& row, bool transfer)
{
    // AlreadyIn is not a refusal: a row already in a distinta may go into a new file. Ready and
    // AlreadyIn both fall through to the name check.
    switch (RowStatus(row)) {
    case TRowStatus::BadAmount:
        return (transfer ? QStringLiteral("Attenzione: l'importo del pagamento a %1")
                         : QStringLiteral("Attenzione: l'importo della ricevuta di %1"))
                   .arg(rowLabel(row))
               + kAmountTail;
    case TRowStatus::MissingIban:
        return QStringLiteral("Attenzione: manca l'IBAN del beneficiario %1.").arg(rowLabel(row));
    case TRowStatus::WrongIban:
        return QStringLiteral("Attenzione: l'IBAN del beneficiario %1 è errato.").arg(rowLabel(row));
    case TRowStatus::MissingBank:
        return QStringLiteral("Attenzione: mancano ABI e CAB della banca del debitore %1.")
            .arg(rowLabel(row));
    case TRowStatus::Ready:
    case TRowStatus::AlreadyIn:
        break;
    }
    // Transfer rows are checked with SepaText even when the file is CBI. A name whose filtered
    // text is empty, such as one made only of punctuation, is refused.
    const bool named = transfer ? !SepaText(row.counterpart).text.isEmpty()
                                : !RibaText(row.counterpart).text.isEmpty();
    if (!named)
        return QStringLiteral("Attenzione: il nome %1 non contiene lettere o cifre che la banca "
                              "accetti.")
            .arg(rowLabel(row));
    return {};
}

// The first refusal of the chosen rows, a row chosen twice included.
QString rowsRefusal(const QList<TPaymentRow>& chosen, bool transfer)
{
    // The key puts the year in the high 32 bits and the record number in the low 32, so year 2026
    // with record 123 gives (2026 << 32) | 123. Rows are checked in the order chosen, so the
    // second copy of a row is reported as chosen twice before its own refusal is looked at.
    QSet<quint64> seen;
    for (const TPaymentRow& row : chosen) {
        const quint64 key = (quint64(quint32(row.year)) << 32) | quint32(row.record);
        if (seen.contains(key))
            return kTwice.arg(rowLabel(row));
        seen.insert(key);
        const QString refusal = rowRefusal(row, transfer);
        if (!refusal.isEmpty())
            return refusal;
    }
    return {};
}

// Requires exactly length characters, all ASCII capital letters or digits. Callers uppercase the
// text first, so a typed "ab12cd34" becomes "AB12CD34" and passes for length 8.
bool isCode(const QString& text, int length)
{
    static const QRegularExpression code(QStringLiteral("^[A-Z0-9]+$"));
    return text.size() == length && code.match(text).hasMatch();
}

// What a kind of file makes under the register's lock.
struct TProduced {
    // Exactly what produce writes at the path.
    QByteArray bytes;
    QString checkError;  // the file's own check, on its bytes
    // The register lines that are appended only after the file has been committed.
    QList<TDistintaEntry> entries;
};

// Under the register's lock: make builds the file from what the register
// holds; it is checked, written whole at path, and only then recorded. A
// file whose payments cannot be recorded is removed. Empty when done,
// otherwise the message to show.
QString produce(const QString& path, const std::function<TProduced(const TDistinte&)>& make)
{
    const QString registerPath = DistintePath();
    // Absolute paths are compared, so a relative path that names the register is refused as well.
    if (QFileInfo(path).absoluteFilePath() == QFileInfo(registerPath).absoluteFilePath())
        return kOverRegister;
    // Creates the register's folder so that the lock and the register can be opened on first use.
    // A failure is reported with the same message as a lock failure.
    if (!QDir().mkpath(QFileInfo(registerPath).absolutePath()))
        return kRegisterLocked;
    // Held until the payments are recorded: two copies of the program never
    // number two files alike, nor record one between another's read and write.
    const TFileLock lock(registerPath, TLockKind::Exclusive);
    if (!lock.isLocked())
        return kRegisterLocked;
    // Loaded after the lock is taken, so the builder numbers from lines that no other copy can
    // change until the entries are appended.
    TDistinte distinte;
    if (!distinte.load(registerPath))
        return kRegisterLocked;

    const TProduced produced = make(distinte);
    // A failed check returns before anything is written or recorded.
    if (!produced.checkError.isEmpty())
        return kCheckFailed.arg(produced.checkError);

    // QSaveFile writes to a temporary file and replaces the path only on commit. A failed open, a
    // short write or a failed commit therefore leaves any existing file at the path as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(produced.bytes) != produced.bytes.size()
        || !file.commit())
        return kNotWritten.arg(QDir::toNativeSeparators(path));

    // Recording comes after the write. If the append fails, the new file is removed, so a file
    // stays only when its payments are in the register.
    if (!AppendDistinte(registerPath, produced.entries)) {
        QFile::remove(path);
        return kNotRecorded.arg(QDir::toNativeSeparators(path));
    }
    return {};
}

// A movement's causale, as the invoice import writes it.
const QRegularExpression& invoiceCausale()
{
    // Leading spaces and the dot after "n" are optional, and letter case is ignored. For "Fattura
    // n. 12 del 01/02/2026 acconto" the captures are "12", "01/02/2026" and " acconto".
    static const QRegularExpression pattern(
        QStringLiteral("^\\s*fattura\\s+n\\.?\\s*(\\S+)\\s+del\\s+(\\d{1,2}/\\d{1,2}/\\d{4})(.*)$"),
        QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

} // namespace

QString TransferFileName(const QDate& day)
{
    // Qt::ISODate gives the day as yyyy-MM-dd.
    return QStringLiteral("Bonifici %1.xml").arg(day.toString(Qt::ISODate));
}

QString RibaFileName(const QDate& day)
{
    return QStringLiteral("RiBa %1.txt").arg(day.toString(Qt::ISODate));
}

QString EndToEndId(int year, int record)
{
    // The year is padded to four digits and the record to six, so (2026, 123) gives
    // "CV-2026-000123". A record with more digits keeps all of them.
    return QStringLiteral("CV-%1-%2").arg(year, 4, 10, QLatin1Char('0')).arg(record, 6, 10, QLatin1Char('0'));
}

QString ReceiptReason(const QString& causale)
{
    const QRegularExpressionMatch match = invoiceCausale().match(causale);
    if (!match.hasMatch())
        return causale;
    // The third capture keeps whatever followed the date, including its leading space, so trailing
    // text is carried into the reason unchanged.
    return QStringLiteral("PER LA FATTURA N. %1 DEL %2%3")
        .arg(match.captured(1), match.captured(2), match.captured(3));
}

TFileOutcome MakeTransferFile(const QList<TPaymentRow>& chosen, const TTransferOrder& order,
                              const QString& path)
{
    if (chosen.isEmpty())
        return refuse(kNoTransfer);
    const QString holder = TrimText(order.holder);
    if (SepaText(holder).text.isEmpty())
        return refuse(kNoHolder);
    // The same normalized IBAN is later written as the debtor's, so blanks and lower case in the
    // order never reach the file.
    const QString iban = UpperNoBlanks(order.iban);
    if (!IsValidSepaIban(iban))
        return refuse(kWrongOrderingIban);
    const bool cbi = order.format == TTransferFormat::Cbi;
    if (cbi && !iban.startsWith(QLatin1String("IT")))
        return refuse(kCbiNeedsItaly);
    // The CUC is required only for CBI. For SEPA it is kept only when it happens to be a valid
    // 8-character code; otherwise the batch gets an empty CUC.
    const QString cuc = TrimText(order.cuc).toUpper();
    if (cbi && !isCode(cuc, 8))
        return refuse(kWrongCuc);
    if (!order.execution.isValid())
        return refuse(kWrongDate);
    // Today itself is accepted, and only an earlier day is refused.
    if (order.execution < Today())
        return refuse(kPastDate);
    // Rows are checked only after the whole order has passed, so an order error is reported first.
    if (const QString refusal = rowsRefusal(chosen, true); !refusal.isEmpty())
        return refuse(refusal);
    if (TrimText(path).isEmpty())
        return refuse(kNoPath);

    // ExecutionDate may give a different day and a note. The file, the register entries and the
    // outcome all use execution.date and not order.execution.
    const TExecutionDate execution = ExecutionDate(order.execution);
    // Read once so that the message id, the creation time and the register's made date all come
    // from the same instant.
    const QDateTime now = TEnvironment::instance().now();
    TFileOutcome outcome;
    const QString failure = produce(path, [&](const TDistinte& distinte) {
        TTransferBatch batch;
        batch.created = now;
        // The id is a yyyyMMdd-HHmmss stamp followed by the register's line count plus one, so a
        // register of 41 lines gives the suffix 42. Because the count is read under the lock, two
        // copies of the program cannot produce the same id.
        batch.msgId = QStringLiteral("CV-%1-%2")
                          .arg(now.toString(QStringLiteral("yyyyMMdd-HHmmss")))
                          .arg(distinte.lines() + 1);
        // The batch holds a single payment information block, hence the fixed "-1".
        batch.pmtInfId = batch.msgId + QStringLiteral("-1");
        batch.initiatorName = holder;
        batch.cuc = isCode(cuc, 8) ? cuc : QString();
        batch.execution = execution.date;
        batch.debtorName = holder;
        batch.debtorIban = iban;
        TProduced produced;
        const QString fileName = QFileInfo(path).fileName();
        int instruction = 0;
        for (const TPaymentRow& row : chosen) {
            TTransferPayment payment;
            // Instruction ids run from 1 in the order the rows were chosen.
            payment.instrId = QString::number(++instruction);
            payment.endToEndId = EndToEndId(row.year, row.record);
            // row.cents is set here, because rowsRefusal refused every row whose RowStatus is
            // BadAmount, and that status includes an empty amount.
            payment.cents = *row.cents;
            payment.creditorName = row.counterpart;
            payment.creditorIban = row.iban;
            payment.remittance = row.causale;
            batch.payments.append(payment);
            // The movement's year and record are what findByMovement later uses to mark the row
            // AlreadyIn. Only the file's name is stored, not its folder.
            produced.entries.append({TDistintaKind::Transfer, payment.endToEndId, row.year,
                                     row.record, payment.cents, execution.date, now.date(),
                                     fileName});
        }
        // The format picks both the writer and the checker that matches it, and the checker reads
        // the bytes that were written.
        produced.bytes = cbi ? WriteCbiPaymentRequest(batch) : WritePain001(batch);
        produced.checkError =
            cbi ? CheckCbiPaymentRequest(produced.bytes) : ValidatePain001(produced.bytes);
        // Set through the captured reference. When produce fails, refuse returns a fresh outcome,
        // so these values are dropped.
        outcome.count = int(batch.payments.size());
        outcome.cents = batch.totalCents();
        return produced;
    });
    if (!failure.isEmpty())
        return refuse(failure);
    outcome.written = true;
    outcome.execution = execution.date;
    outcome.message = QStringLiteral("Il file dei bonifici è stato creato:\r\n%1\r\n\r\n"
                                     "Bonifici: %2\r\nTotale: %3 euro\r\nData di esecuzione: %4")
                          .arg(QDir::toNativeSeparators(path))
                          .arg(outcome.count)
                          .arg(CentsText(outcome.cents), DateText(execution.date));
    if (!execution.note.isEmpty())
        outcome.message += QStringLiteral("\r\n\r\n") + execution.note;
    return outcome;
}

TFileOutcome MakeRibaFile(const QList<TPaymentRow>& chosen, const TRibaOrder& order,
                          const QString& path)
{
    if (chosen.isEmpty())
        return refuse(kNoReceipt);
    const QString holder = TrimText(order.holder);
    if (RibaText(holder).text.isEmpty())
        return refuse(kNoHolder);
    // Empty unless the IBAN is Italian, so a foreign account is refused here. The ABI, CAB and
    // account parts go into the creditor's record.
    const std::optional<TIbanParts> account = ItalianIbanParts(UpperNoBlanks(order.iban));
    if (!account)
        return refuse(kWrongCreditorIban);
    const QString sia = TrimText(order.sia).toUpper();
    if (!isCode(sia, 5))
        return refuse(kWrongSia);
    if (const QString refusal = rowsRefusal(chosen, false); !refusal.isEmpty())
        return refuse(refusal);
    if (TrimText(path).isEmpty())
        return refuse(kNoPath);

    const QDateTime now = TEnvironment::instance().now();
    TFileOutcome outcome;
    const QString failure = produce(path, [&](const TDistinte& distinte) {
        TRibaFile file;
        file.created = now.date();
        // The support name is "CV" followed by a ddMMyyHHmmss stamp and the register's line count
        // plus one, kept to six digits. With 41 lines that suffix is "000042"; with 999999 lines
        // it wraps to "000000".
        file.support = QStringLiteral("CV%1%2")
                           .arg(now.toString(QStringLiteral("ddMMyyHHmmss")))
                           .arg((distinte.lines() + 1) % 1000000, 6, 10, QLatin1Char('0'));
        file.creditor.sia = sia;
        file.creditor.abi = account->abi;
        file.creditor.cab = account->cab;
        file.creditor.account = account->account;
        file.creditor.name = holder;
        file.creditor.vatNumber = TrimText(order.vatNumber);
        TProduced produced;
        const QString fileName = QFileInfo(path).fileName();
        // Numbering continues from the register's last receipt number, so after 57 the receipts
        // get 58, 59 and so on. Reading it under the lock keeps two copies from handing out the
        // same number.
        qint64 number = distinte.lastReceiptNumber();
        for (const TPaymentRow& row : chosen) {
            TRibaReceipt receipt;
            receipt.due = row.due;
            receipt.cents = *row.cents;
            receipt.debtorAbi = row.abi;
            receipt.debtorCab = row.cab;
            receipt.debtorCode = row.customerCode;
            receipt.debtorName = row.counterpart;
            receipt.debtorFiscalCode = row.fiscalCode;
            receipt.debtorAddress = row.address;
            receipt.debtorPostcode = row.postcode;
            receipt.debtorTown = row.town;
            receipt.debtorBank = row.debtorBank;
            receipt.reason = ReceiptReason(row.causale);
            receipt.number = ++number;
            file.receipts.append(receipt);
            // The receipt number, as text, is the register's reference, and the due date is the
            // date recorded.
            produced.entries.append({TDistintaKind::Riba, QString::number(receipt.number),
                                     row.year, row.record, receipt.cents, row.due, now.date(),
                                     fileName});
        }
        produced.bytes = WriteRiba(file);
        // The file read back must hold exactly the receipts given.
        const TRibaReadBack back = ReadRiba(produced.bytes);
        if (!back.ok()) {
            produced.checkError = back.error;
        } else {
            bool same = back.receipts.size() == file.receipts.size()
                        && back.totalCents == file.totalCents();
            for (qsizetype i = 0; same && i < back.receipts.size(); ++i) {
                const TRibaReadReceipt& read = back.receipts.at(i);
                const TRibaReceipt& given = file.receipts.at(i);
                same = read.cents == given.cents && read.due == given.due
                       && read.number == given.number && read.debtorAbi == given.debtorAbi
                       && read.debtorCab == given.debtorCab;
            }
            if (!same)
                produced.checkError = QStringLiteral("le ricevute lette dal file non sono quelle scelte");
        }
        outcome.count = int(file.receipts.size());
        outcome.cents = file.totalCents();
        return produced;
    });
    if (!failure.isEmpty())
        return refuse(failure);
    // A RiBa outcome has no execution date, so outcome.execution stays invalid.
    outcome.written = true;
    outcome.message = QStringLiteral("Il file delle ricevute bancarie è stato creato:\r\n%1\r\n\r\n"
                                     "Ricevute: %2\r\nTotale: %3 euro")
                          .arg(QDir::toNativeSeparators(path))
                          .arg(outcome.count)
                          .arg(CentsText(outcome.cents));
    return outcome;
}
