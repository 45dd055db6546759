// Making the bank files from chosen rows: the transfer file in both
// formats (checked, exact amounts and control sum, unique EndToEndIds, the
// execution date moved past closing days) and the RiBa file (receipt
// numbers unique across files); the register written only once the file
// is, and read back to mark the rows; every bad input refused with its
// message, nothing written and nothing recorded.

#include "formats/cbi/cbirequest.h"
#include "formats/riba/ribafile.h"
#include "formats/sepa/pain001.h"
#include "payments/distinte.h"
#include "payments/paymentfiles.h"
#include "paymentfixture.h"
#include "scriptedservices.h"

#include <QRegularExpression>
#include <QtTest>

namespace {

// Eight characters, the length the CBI check accepts; the "cuc7" row of transferRefused drops one
// character and gets the same refusal as an empty CUC.
const QString kCuc = QStringLiteral("1234567A");

// Holder, Italian ordering IBAN, CUC, format and an execution date of 15/12/2026, the day after
// the scripted today of 14/12/2026 that the expected file names show; the refusal and closing-day
// tests change single fields of a copy.
TTransferOrder transferOrder(TTransferFormat format)
{
    return {QStringLiteral("Studio Neri"), kIbanIt, kCuc, format, QDate(2026, 12, 15)};
}

// The SIA "A1B2C" and the creditor's IBAN kIbanIt2 come back from the RiBa file as back.sia and
// back.abi, and the fourth field is read back at offset 100 of the sixth record.
TRibaOrder ribaOrder()
{
    return {QStringLiteral("Studio Neri"), kIbanIt2, QStringLiteral("A1B2C"),
            QStringLiteral("01234567890")};
}

// Mirrors what a user sends: of the due rows between 2026 and 2027, only those ChooseDueRows marks
// as checked; once rows are in the register they come back unchecked, so a second call returns
// fewer.
QList<TPaymentRow> chosenRows(TPaymentKind kind)
{
    QList<TPaymentRow> chosen;
    for (const TPaymentRow& row : ChooseDueRows(kind, QDate(2026, 1, 1), QDate(2027, 12, 31)).rows) {
        if (row.checked)
            chosen << row;
    }
    return chosen;
}

// Returns the first capture group of every match of the UTF-8 text, in document order, so a count,
// a duplicate or a missing tag shows in the list; an empty list when nothing matches.
QStringList matches(const QByteArray& bytes, const QString& pattern)
{
    QStringList out;
    const QRegularExpression expression(pattern);
    for (auto it = expression.globalMatch(QString::fromUtf8(bytes)); it.hasNext();)
        out << it.next().captured(1);
    return out;
}

// Files are made in the scripted documents folder, the folder the refusal test searches for stray
// .xml files.
QString documentPath(const QString& name)
{
    return TServices::instance().documentsDir() + QLatin1Char('/') + name;
}

} // namespace

// Each test builds its own TScriptedServices before touching archives, cards or the register; the
// refusal tests expect the register to have no lines and the documents folder no .xml.
class TestPaymentFiles : public QObject {
    Q_OBJECT
private slots:
    void transferFile_data();
    void transferFile();
    void executionMovedPastClosingDays();
    void transferRefused_data();
    void transferRefused();
    void ribaFile();
    void ribaRefused_data();
    void ribaRefused();
    void receiptReason_data();
    void receiptReason();
};

void TestPaymentFiles::transferFile_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<QStringList>("amounts");
    QTest::addColumn<QString>("total");

    // The smallest and the largest single amount; their sum, 1000000000,00, is above the largest
    // payment, so the total must be carried beyond the range a single amount may take.
    QTest::newRow("CBI, one cent and the largest payment")
        << int(TTransferFormat::Cbi) << QStringList{"0,01", "999999999,99"} << "1000000000,00";
    QTest::newRow("SEPA, one cent and the largest payment")
        << int(TTransferFormat::Sepa) << QStringList{"0,01", "999999999,99"} << "1000000000,00";
    // Tenths that binary floating point cannot hold, summed over many lines.
    QStringList many;
    // Amount i has integer part i*1000+7 and cents i%10*10+1, for example "3007,31" for i=3 and
    // "12007,21" for i=12; cents from 01 to 91 are not exact in binary.
    for (int i = 0; i < 300; ++i)
        many << QStringLiteral("%1,%2").arg(i * 1000 + 7).arg(i % 10 * 10 + 1, 2, 10, QLatin1Char('0'));
    // The expected total is summed in integer cents, so it is exact; i=0 adds 701 and i=3 adds
    // 300731.
    qint64 cents = 0;
    for (int i = 0; i < 300; ++i)
        cents += qint64(i * 1000 + 7) * 100 + i % 10 * 10 + 1;
    // Cents back to euros with a comma: 701 gives "7,01", and rightJustified turns a remainder of
    // 5 into "05".
    const QString total = QString::number(cents / 100) + ',' + QString::number(cents % 100).rightJustified(2, '0');
    QTest::newRow("CBI, exact control sum over 300 lines") << int(TTransferFormat::Cbi) << many << total;
    QTest::newRow("SEPA, exact control sum over 300 lines") << int(TTransferFormat::Sepa) << many << total;
}

void TestPaymentFiles::transferFile()
{
    QFETCH(int, format);
    QFETCH(QStringList, amounts);
    QFETCH(QString, total);
    TScriptedServices services;
    const bool cbi = format == int(TTransferFormat::Cbi);
    for (int i = 0; i < amounts.size(); ++i) {
        // Years alternate, so the rows come from both the 2026 and 2027 archives; due days run
        // from 10 to 29 December; beneficiaries alternate a German and an Italian IBAN, so a
        // foreign beneficiary is accepted even in the CBI format.
        AppendMovement({.year = 2026 + i % 2, .amount = amounts.at(i),
                        .due = QStringLiteral("%1/12/2026").arg(10 + i % 20),
                        .causale = QStringLiteral("Fattura n. %1 del 01/12/2026").arg(i + 1),
                        .counterpart = QStringLiteral("Fornitore %1").arg(i + 1),
                        .pagamento = "Bonifico - IBAN " + (i % 2 ? kIbanDe : kIbanIt2)});
    }
    const QList<TPaymentRow> chosen = chosenRows(TPaymentKind::Transfer);
    // Every appended movement must be due in the window and checked.
    QCOMPARE(chosen.size(), amounts.size());
    // The name is built from the day: "Bonifici 2026-12-14.xml".
    const QString path = documentPath(TransferFileName(Today()));
    QCOMPARE(QFileInfo(path).fileName(), QString("Bonifici 2026-12-14.xml"));

    const TFileOutcome outcome =
        MakeTransferFile(chosen, transferOrder(TTransferFormat(format)), path);
    QCOMPARE(outcome.message, QStringLiteral("Il file dei bonifici è stato creato:\r\n%1\r\n\r\n"
                                             "Bonifici: %2\r\nTotale: %3 euro\r\n"
                                             "Data di esecuzione: 15/12/2026")
                                  .arg(QDir::toNativeSeparators(path))
                                  .arg(amounts.size())
                                  .arg(total));
    QVERIFY(outcome.written);
    const QByteArray bytes = FileBytes(path);
    // Each format goes to its own checker; an empty string means it found nothing to report.
    QCOMPARE(cbi ? CheckCbiPaymentRequest(bytes) : ValidatePain001(bytes), QString());
    QCOMPARE(bytes.contains("<CBIPaymentRequest"), cbi);

    const QStringList ids = matches(bytes, "<EndToEndId>([^<]*)</EndToEndId>");
    QCOMPARE(ids.size(), amounts.size());
    // A set as large as the list means no EndToEndId repeats, even across the two archives.
    QCOMPARE(QSet<QString>(ids.begin(), ids.end()).size(), ids.size());
    for (const QString& id : ids) {
        QVERIFY(id.size() <= 35);
        // The year in the id follows the movement's archive, which is why both 2026 and 2027 are
        // accepted; the register line below shows the first one as CV-2026-000001.
        QVERIFY(QRegularExpression("^CV-202[67]-\\d{6}$").match(id).hasMatch());
    }
    const QString total2 = QString(total).replace(',', '.');
    // The control sum is written with a point; CBI carries it once and SEPA twice, and both must
    // equal the exact total.
    QCOMPARE(matches(bytes, "<CtrlSum>([^<]*)</CtrlSum>"), QStringList(cbi ? 1 : 2, total2));

    // Recorded once written, one line each; the rows now show it.
    const QStringList lines = RegisterLines();
    QCOMPARE(lines.size(), amounts.size());
    // Fields in order: kind, EndToEndId, archive year and record number of the movement; it ends
    // with the execution date, the day made and the file name.
    QVERIFY(lines.first().startsWith("BONIFICO\tCV-2026-000001\t2026\t1\t"));
    QVERIFY(lines.first().endsWith("\t15/12/2026\t14/12/2026\tBonifici 2026-12-14.xml"));
    TDistinte distinte;
    // TDistinte reads the register back from disk, so every id written to the file must be found
    // there.
    QVERIFY(distinte.load());
    for (const QString& id : ids)
        QVERIFY(distinte.findByEndToEnd(id));
    // Read again, every row reports the day of its earlier file and is no longer checked.
    const TDueRows again = ChooseDueRows(TPaymentKind::Transfer, QDate(2026, 1, 1), QDate(2027, 12, 31));
    for (const TPaymentRow& row : again.rows) {
        QCOMPARE(StatusText(row), QString("Già in una distinta del 14/12/2026"));
        QVERIFY(!row.checked);
    }

    // A second file (rows checked on purpose) has another message id.
    const QString second = documentPath("secondo.xml");
    // again.rows is passed as it is, unchecked rows included, and a second file is still made.
    QVERIFY(MakeTransferFile(again.rows, transferOrder(TTransferFormat(format)), second).written);
    // Files made on the same day from the same rows must still differ in message id.
    QVERIFY(matches(bytes, "<MsgId>([^<]*)</MsgId>") != matches(FileBytes(second), "<MsgId>([^<]*)</MsgId>"));
    // The second file adds one more line per row to the register.
    QCOMPARE(RegisterLines().size(), 2 * amounts.size());
}

// 25/12/2026 is a Friday; it and the weekend that follows are skipped, so the first working day is
// Monday 28/12.
void TestPaymentFiles::executionMovedPastClosingDays()
{
    TScriptedServices services;
    // Default movement, due 15/12/2026, paid to a German IBAN.
    AppendMovement({.pagamento = "IBAN " + kIbanDe});
    TTransferOrder order = transferOrder(TTransferFormat::Sepa);
    order.execution = QDate(2026, 12, 25);
    const QString path = documentPath("natale.xml");
    const TFileOutcome outcome = MakeTransferFile(chosenRows(TPaymentKind::Transfer), order, path);
    QVERIFY(outcome.written);
    // The moved date is returned as well as written into the message.
    QCOMPARE(outcome.execution, QDate(2026, 12, 28));
    QVERIFY(outcome.message.endsWith(
        "Data di esecuzione: 28/12/2026\r\n\r\nIl 25/12/2026 è Natale, giorno di chiusura delle "
        "banche: la data di esecuzione passa al primo giorno lavorativo seguente, lunedì 28/12/2026."));
    // The file holds a single date, the moved one.
    QCOMPARE(matches(FileBytes(path), "<Dt>([^<]*)</Dt>"), QStringList{"2026-12-28"});
    // The register records the moved execution date, not the one asked for.
    QVERIFY(RegisterLines().first().contains("\t28/12/2026\t14/12/2026\t"));
}

void TestPaymentFiles::transferRefused_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("message");

    QTest::newRow("no selection") << "none" << "Attenzione: nessun pagamento selezionato.";
    QTest::newRow("no holder") << "holder" << "Attenzione: indicare l'intestatario del conto.";
    QTest::newRow("wrong ordering IBAN") << "iban" << "Attenzione: l'IBAN del conto ordinante è errato.";
    QTest::newRow("foreign ordering IBAN for CBI")
        << "foreign"
        << "Attenzione: il formato CBI richiede l'IBAN di un conto italiano; per un conto presso "
           "un'altra banca SEPA scegliere il formato SEPA.";
    QTest::newRow("missing CUC for CBI")
        << "cuc"
        << "Attenzione: per il formato CBI indicare il codice CUC dell'azienda (8 lettere o cifre, "
           "lo comunica la banca).";
    // A CUC one character short is refused with the same message as a missing one.
    QTest::newRow("CUC of 7") << "cuc7"
                              << "Attenzione: per il formato CBI indicare il codice CUC dell'azienda "
                                 "(8 lettere o cifre, lo comunica la banca).";
    // 11/12/2026 is before the scripted today of 14/12/2026.
    QTest::newRow("date in the past") << "past"
                                      << "Attenzione: la data di esecuzione non può essere nel passato.";
    QTest::newRow("amount of zero")
        << "zero"
        << "Attenzione: l'importo del pagamento a Rossi Srl (scadenza 15/12/2026) non è valido: deve "
           "essere maggiore di 0,00 e al massimo 999999999,99.";
    QTest::newRow("amount above the largest")
        << "huge"
        << "Attenzione: l'importo del pagamento a Rossi Srl (scadenza 15/12/2026) non è valido: deve "
           "essere maggiore di 0,00 e al massimo 999999999,99.";
    QTest::newRow("row without IBAN")
        << "noiban" << "Attenzione: manca l'IBAN del beneficiario Rossi Srl (scadenza 15/12/2026).";
    QTest::newRow("row with a wrong IBAN")
        << "wrongiban" << "Attenzione: l'IBAN del beneficiario Rossi Srl (scadenza 15/12/2026) è errato.";
    QTest::newRow("a row twice")
        << "twice" << "Attenzione: lo stesso pagamento è selezionato due volte (Rossi Srl (scadenza 15/12/2026)).";
    QTest::newRow("a folder that cannot be written") << "folder"
                                                     << "Attenzione: non è stato possibile scrivere il file %1.";
    QTest::newRow("a register that cannot be opened")
        << "register"
        << "Attenzione: non è stato possibile aprire il registro delle distinte (Bonifici/Distinte.txt "
           "nella cartella di installazione): il file non è stato creato.";
}

void TestPaymentFiles::transferRefused()
{
    QFETCH(QString, change);
    QFETCH(QString, message);
    TScriptedServices services;
    // Each change touches either the movement, the chosen rows, the order or the path, so each
    // refusal is met on its own.
    AppendMovement({.amount = change == "zero" ? "0,00" : change == "huge" ? "1000000000,00" : "10,00",
                    .pagamento = change == "noiban"      ? QString()
                                 : change == "wrongiban" ? "IBAN IT60X0542811101000000123457"
                                                         : "IBAN " + kIbanDe});
    // A December 2026 window is enough for the default due date of 15/12/2026.
    TDueRows due = ChooseDueRows(TPaymentKind::Transfer, QDate(2026, 12, 1), QDate(2026, 12, 31));
    QList<TPaymentRow> chosen = due.rows;
    TTransferOrder order = transferOrder(TTransferFormat::Cbi);
    QString path = documentPath("bonifici.xml");
    if (change == "none")
        chosen.clear();
    else if (change == "holder")
        order.holder = QStringLiteral(" \U0001F600 ");
    else if (change == "iban")
        order.iban = QStringLiteral("IT60X0542811101000000123457");
    else if (change == "foreign")
        order.iban = kIbanDe;
    else if (change == "cuc")
        order.cuc.clear();
    else if (change == "cuc7")
        order.cuc = QStringLiteral("1234567");
    else if (change == "past")
        order.execution = QDate(2026, 12, 11);
    else if (change == "twice")
        chosen << chosen.first();
    else if (change == "folder") {
        // A plain file named "un file" blocks the folder, so a path inside it cannot be written.
        WriteBytes(documentPath("un file"), "x");
        path = documentPath("un file/bonifici.xml");
        message = message.arg(QDir::toNativeSeparators(path));
    } else if (change == "register") {
        // With a directory where the register file should be, opening the register fails, and the
        // message shows it is opened before the bank file is written.
        QDir().mkpath(RegisterPath());  // a folder where the register goes
    }

    const TFileOutcome outcome = MakeTransferFile(chosen, order, path);
    QCOMPARE(outcome.message, message);
    QVERIFY(!outcome.written);
    // A refusal leaves no file at the path, no other .xml in the folder and no register line.
    QVERIFY(!QFile::exists(path));
    QVERIFY(QDir(TServices::instance().documentsDir()).entryList({"*.xml"}, QDir::Files).isEmpty());
    QCOMPARE(RegisterLines(), QStringList());
}

void TestPaymentFiles::ribaFile()
{
    TScriptedServices services;
    // Address fields of the card reach the debtor's records; the movement's counterpart "Anna
    // Bianchi" must be tied to this card, since the receipt's ABI and CAB come from its IBAN.
    AppendCard("Bianchi", "Anna", kIbanIt,
               {{"Indirizzo", QStringLiteral("Via Città 3")}, {"Cap", "20121"},
                {"ComuneRes", "Milano"}, {"ProvRes", "MI"}, {"Banca", "Banca Popolare"}});
    // A card with a surname only, matched by the counterpart "Verdi Srl".
    AppendCard("Verdi Srl", "", kIbanIt2);
    AppendMovement({.income = true, .amount = "0,01", .due = "31/01/2027",
                    .causale = "Fattura n. 12 del 01/12/2026 (rata 1 di 2)", .counterpart = "Anna Bianchi",
                    .codFisc = "BNCNNA80A41F205X"});
    // 0,01 plus 99999999,99 makes 100000000,00 euro, read back as 10000000000 cents.
    AppendMovement({.income = true, .amount = "99999999,99", .due = "28/02/2027",
                    .causale = "Canone", .counterpart = "Verdi Srl"});
    const QList<TPaymentRow> chosen = chosenRows(TPaymentKind::Riba);
    QCOMPARE(chosen.size(), 2);
    const QString path = documentPath(RibaFileName(Today()));
    QCOMPARE(QFileInfo(path).fileName(), QString("RiBa 2026-12-14.txt"));

    const TFileOutcome outcome = MakeRibaFile(chosen, ribaOrder(), path);
    QCOMPARE(outcome.message, QStringLiteral("Il file delle ricevute bancarie è stato creato:\r\n%1\r\n\r\n"
                                             "Ricevute: 2\r\nTotale: 100000000,00 euro")
                                  .arg(QDir::toNativeSeparators(path)));
    const QByteArray bytes = FileBytes(path);
    const TRibaReadBack back = ReadRiba(bytes);
    QVERIFY2(back.ok(), qPrintable(back.error));
    QCOMPARE(back.sia, QString("A1B2C"));
    // The ABI of kIbanIt2, the creditor's IBAN, not of a debtor.
    QCOMPARE(back.abi, QString("03015"));  // the creditor's bank
    QCOMPARE(back.totalCents, qint64(10000000000));
    QCOMPARE(back.receipts.size(), 2);
    // ABI and CAB of each debtor come from the card's IBAN, in the order the rows were chosen.
    QCOMPARE(back.receipts.at(0).debtorAbi + back.receipts.at(0).debtorCab, QString("0542811101"));
    QCOMPARE(back.receipts.at(1).debtorAbi + back.receipts.at(1).debtorCab, QString("0301503200"));
    QCOMPARE(back.receipts.at(0).number, qint64(1));
    QCOMPARE(back.receipts.at(1).number, qint64(2));
    // The records are fixed-width lines; the checks below read fields by offset.
    const QList<QByteArray> records = bytes.split('\n');
    QCOMPARE(records.at(3).mid(10, 60).trimmed(), QByteArray("ANNA BIANCHI"));
    QCOMPARE(records.at(3).mid(70, 16), QByteArray("BNCNNA80A41F205X"));
    // Text is uppercased and the accent dropped, the street padded to 30 characters and the postal
    // code right after it.
    QCOMPARE(records.at(4).mid(10, 35), QByteArray("VIA CITTA 3                   20121"));
    // The reason on its two lines of 40, broken at a blank.
    QCOMPARE(records.at(5).mid(10, 40), QByteArray("PER LA FATTURA N. 12 DEL 01/12/2026 RATA"));
    QCOMPARE(records.at(5).mid(50, 40).trimmed(), QByteArray("1 DI 2"));
    QCOMPARE(records.at(5).mid(100, 16).trimmed(), QByteArray("01234567890"));

    const QStringList lines = RegisterLines();
    // RiBa lines hold the receipt number where transfers hold the EndToEndId, then year, record
    // number, amount, due date, day made and file name.
    QCOMPARE(lines, QStringList({"RIBA\t1\t2026\t1\t0,01\t31/01/2027\t14/12/2026\tRiBa 2026-12-14.txt",
                                 "RIBA\t2\t2026\t2\t99999999,99\t28/02/2027\t14/12/2026\tRiBa 2026-12-14.txt"}));

    // Presented again on purpose, a receipt gets a new number: numbers are
    // unique across files.
    const TDueRows again = ChooseDueRows(TPaymentKind::Riba, QDate(2026, 1, 1), QDate(2027, 12, 31));
    QCOMPARE(StatusText(again.rows.first()), QString("Già in una distinta del 14/12/2026"));
    const QString second = documentPath("di nuovo.txt");
    QVERIFY(MakeRibaFile({again.rows.first()}, ribaOrder(), second).written);
    const TRibaReadBack backAgain = ReadRiba(FileBytes(second));
    // Numbers 1 and 2 are already in the register, so the receipt presented again gets 3.
    QCOMPARE(backAgain.receipts.first().number, qint64(3));
    // A second file on the same day must still carry a different support name.
    QVERIFY(backAgain.support != back.support);
}

void TestPaymentFiles::ribaRefused_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("message");

    QTest::newRow("no selection") << "none" << "Attenzione: nessuna ricevuta selezionata.";
    // A Spanish IBAN is refused: the creditor's account must be Italian.
    QTest::newRow("foreign creditor IBAN")
        << "foreign"
        << "Attenzione: l'IBAN del creditore è errato: serve l'IBAN italiano del conto su cui la "
           "banca accredita le ricevute.";
    QTest::newRow("missing SIA")
        << "sia" << "Attenzione: indicare il codice SIA dell'azienda (5 lettere o cifre, lo comunica la banca).";
    // With a German IBAN on the debtor's card there is no ABI or CAB to write.
    QTest::newRow("a receipt with no debtor bank")
        << "nobank"
        << "Attenzione: mancano ABI e CAB della banca del debitore Rossi Srl (scadenza 15/12/2026).";
    QTest::newRow("a folder that cannot be written") << "folder"
                                                     << "Attenzione: non è stato possibile scrivere il file %1.";
}

void TestPaymentFiles::ribaRefused()
{
    QFETCH(QString, change);
    QFETCH(QString, message);
    TScriptedServices services;
    // The card's IBAN is the one the receipt's bank is taken from, so "nobank" changes only the
    // card.
    AppendCard("Rossi Srl", "", change == "nobank" ? kIbanDe : kIbanIt);
    AppendMovement({.income = true});
    QList<TPaymentRow> chosen =
        ChooseDueRows(TPaymentKind::Riba, QDate(2026, 12, 1), QDate(2026, 12, 31)).rows;
    TRibaOrder order = ribaOrder();
    QString path = documentPath("riba.txt");
    if (change == "none")
        chosen.clear();
    else if (change == "foreign")
        order.iban = kIbanEs;
    else if (change == "sia")
        order.sia = QStringLiteral("  ");
    else if (change == "folder") {
        WriteBytes(documentPath("un file"), "x");
        path = documentPath("un file/riba.txt");
        message = message.arg(QDir::toNativeSeparators(path));
    }
    const TFileOutcome outcome = MakeRibaFile(chosen, order, path);
    QCOMPARE(outcome.message, message);
    QVERIFY(!outcome.written);
    QVERIFY(!QFile::exists(path));
    // As with transfers, a refusal records nothing in the register.
    QCOMPARE(RegisterLines(), QStringList());
}

void TestPaymentFiles::receiptReason_data()
{
    QTest::addColumn<QString>("causale");
    QTest::addColumn<QString>("reason");
    // An invoice causale is rewritten into "PER LA FATTURA N. ... DEL ...", keeping anything after
    // the date.
    QTest::newRow("the invoice import's") << "Fattura n. 123 del 18/12/2014"
                                          << "PER LA FATTURA N. 123 DEL 18/12/2014";
    QTest::newRow("an instalment") << "Fattura n. 12/A del 01/02/2026 (rata 1 di 2)"
                                   << "PER LA FATTURA N. 12/A DEL 01/02/2026 (rata 1 di 2)";
    // A lowercase "n.7" without a blank is normalised to "N. 7", and the date is kept as typed.
    QTest::newRow("typed by hand") << "fattura n.7 del 1/2/2026" << "PER LA FATTURA N. 7 DEL 1/2/2026";
    // A causale that is not an invoice passes through unchanged.
    QTest::newRow("anything else") << "Canone di gennaio" << "Canone di gennaio";
}

void TestPaymentFiles::receiptReason()
{
    QFETCH(QString, causale);
    QFETCH(QString, reason);
    QCOMPARE(ReceiptReason(causale), reason);
}

// QTEST_GUILESS_MAIN runs the tests with a core application only, no GUI.
QTEST_GUILESS_MAIN(TestPaymentFiles)
#include "test_paymentfiles.moc"
