// Choosing the rows of the payment screens: the unsettled movements due in
// a range across year archives, unreadable ones skipped and counted; where
// a transfer's IBAN and a receipt's bank come from; the statuses and which
// rows start checked; rows already in a file; typed IBANs; business days
// for the execution date; the default range; the remembered settings; and
// the register read back.

#include "storage/textutils.h"
#include "payments/businessdays.h"
#include "payments/distinte.h"
#include "payments/paymentrows.h"
#include "payments/paymentsettings.h"
#include "paymentfixture.h"
#include "scriptedservices.h"

#include <QSettings>
#include <QtTest>

namespace {

// Flattens each row to "year/record due counterpart status", with " [x]" for a checked row, so one
// QCOMPARE checks the order, the source record and the checkbox of every row together, and prints
// them all when it fails.
QStringList describe(const QList<TPaymentRow>& rows)
{
    QStringList out;
    for (const TPaymentRow& row : rows)
        out << QStringLiteral("%1/%2 %3 %4 %5%6")
                   .arg(row.year)
                   .arg(row.record)
                   .arg(DateText(row.due), row.counterpart, StatusText(row),
                        row.checked ? QStringLiteral(" [x]") : QString());
    return out;
}

// A record whose bytes are what a damaged disk left: its flags unreadable.
void appendDamaged(int year, const QByteArray& entrata, const QString& due)
{
    // An outgoing, unsettled movement is built through the layout first, so only the Entrata bytes
    // written below are out of the ordinary.
    TRecord record(kMovementLayout);
    record.set(QStringLiteral("Uscita"), kFlagYes);
    record.set(QStringLiteral("Saldato"), kFlagNo);
    record.set(QStringLiteral("DataSca"), due);
    record.set(QStringLiteral("Importo"), QStringLiteral("5,00"));
    // PutField puts entrata straight into the two bytes at the Entrata offset, bypassing
    // record.set; the chooser then cannot read the record's flags and counts it as skipped.
    PutField(record.bytes(), kMovementLayout.offset(kMovementLayout.indexOf("Entrata")), 2, entrata);
    // Appends to that year's archive, so the damaged record takes the next record number there: in
    // chooseAcrossYears it is 2026/5.
    TRecordFile file(ArchivePath(year), kMovementLayout.size());
    file.open();
    file.append(record);
    file.close();
}

} // namespace

class TestPaymentRows : public QObject {
    Q_OBJECT
private slots:
    void chooseAcrossYears();
    void transferIban_data();
    void transferIban();
    void debtorBank_data();
    void debtorBank();
    void alreadyInAFile();
    void typedIbanAndBank();
    void executionDate_data();
    void executionDate();
    void easter_data();
    void easter();
    void defaultRange();
    void settings();
    void registerLookups();
};

void TestPaymentRows::chooseAcrossYears()
{
    TScriptedServices services;
    // Records are numbered per archive from 1, in the order appended: in 2026 they run from Beta
    // as 1 to Anticipo as 8, and in 2027 Gamma is 1 and Dopo is 2.
    const QString iban = QStringLiteral("IBAN ") + kIbanIt;
    // 2026: in range, settled, an income, before the range, a damaged one.
    AppendMovement({.due = "20/12/2026", .counterpart = "Beta Srl", .pagamento = iban});
    AppendMovement({.due = "18/12/2026", .counterpart = "Saldata Srl", .pagamento = iban, .saldato = "Sì"});
    AppendMovement({.income = true, .due = "18/12/2026", .counterpart = "Cliente Spa"});
    AppendMovement({.due = "30/11/2026", .counterpart = "Prima Srl", .pagamento = iban});
    // Record 5, unreadable, and record 6, due on a day that does not exist, are the two counted in
    // due.skipped; neither becomes a row.
    appendDamaged(2026, "Si", "19/12/2026");
    AppendMovement({.due = "31/02/2026", .counterpart = "Data Rotta Srl", .pagamento = iban});
    // A malformed amount does not skip the record: it becomes a row with status Importo non
    // valido, left unchecked.
    AppendMovement({.amount = "12,3,4", .due = "16/12/2026", .counterpart = "Importo Rotto Srl",
                    .pagamento = iban});
    // 2027: in range and after it; 2028 is not touched by the range.
    AppendMovement({.year = 2027, .due = "05/01/2027", .counterpart = "Gamma Srl", .pagamento = iban});
    AppendMovement({.year = 2027, .due = "16/01/2027", .counterpart = "Dopo Srl", .pagamento = iban});
    // Due inside the range but stored in the 2028 archive: the range ends in 2027, so only the
    // 2026 and 2027 archives are read and this record never shows.
    AppendMovement({.year = 2028, .due = "10/01/2027", .counterpart = "Altro Anno Srl", .pagamento = iban});
    // A movement of 2026 due in 2027 is found in its own archive.
    AppendMovement({.due = "02/01/2027", .counterpart = "Anticipo Srl", .pagamento = iban});

    // Rows come sorted by due date across archives, not by archive and record. Prima (before the
    // range), Dopo (after its last day), Saldata (settled) and the income are all left out of a
    // transfer list.
    const TDueRows due = ChooseDueRows(TPaymentKind::Transfer, QDate(2026, 12, 1), QDate(2027, 1, 15));
    QCOMPARE(describe(due.rows),
             QStringList({"2026/7 16/12/2026 Importo Rotto Srl Importo non valido",
                          "2026/1 20/12/2026 Beta Srl Pronto [x]",
                          "2026/8 02/01/2027 Anticipo Srl Pronto [x]",
                          "2027/1 05/01/2027 Gamma Srl Pronto [x]"}));
    QCOMPARE(due.skipped, 2);

    // The same range for receipts takes only the income; there is no registry card for the
    // customer, so it has no debtor bank and stays unchecked.
    const TDueRows incomes = ChooseDueRows(TPaymentKind::Riba, QDate(2026, 12, 1), QDate(2027, 1, 15));
    QCOMPARE(describe(incomes.rows),
             QStringList({"2026/3 18/12/2026 Cliente Spa Banca del debitore mancante"}));

    // A range over years with no archive creates none.
    QCOMPARE(ChooseDueRows(TPaymentKind::Transfer, QDate(2030, 1, 1), QDate(2031, 1, 1)).rows.size(), 0);
    // Reading a range whose years have no archive must not create the archive file.
    QVERIFY(!QFile::exists(ArchivePath(2030)));
}

void TestPaymentRows::transferIban_data()
{
    QTest::addColumn<QString>("pagamento");
    QTest::addColumn<QString>("beneficiary");
    QTest::addColumn<QStringList>("card");  // surname, name, IBAN; empty: no card
    QTest::addColumn<QString>("iban");
    QTest::addColumn<int>("source");
    QTest::addColumn<QString>("status");

    // The data columns hold plain ints, so transferIban compares the enum values as ints.
    const int none = int(TBankSource::None);
    const int movement = int(TBankSource::Movement);
    const int registry = int(TBankSource::Registry);
    // The IBAN is read from the text after "IBAN ", even with more words on either side.
    QTest::newRow("in the payment text, as the invoice import writes it")
        << "Bonifico - IBAN " + kIbanIt + " - Banca Popolare" << "Rossi Srl" << QStringList()
        << kIbanIt << movement << "Pronto";
    // When the movement's text and the card both have an IBAN, the one in the text wins.
    QTest::newRow("the text before the card")
        << "IBAN " + kIbanDe << "Rossi Srl" << QStringList{"Rossi Srl", "", kIbanIt} << kIbanDe
        << movement << "Pronto";
    QTest::newRow("the card of surname and name")
        << "Bonifico bancario" << "Rossi Mario" << QStringList{"Rossi", "Mario", kIbanEs} << kIbanEs
        << registry << "Pronto";
    // Matching a card ignores the order of name and surname, upper case and an accented letter, so
    // this still finds surname Rossi, name Mario.
    QTest::newRow("name before surname, case and accents aside")
        << "" << QStringLiteral("MARIO ROSSÌ") << QStringList{"Rossi", "Mario", kIbanEs} << kIbanEs
        << registry << "Pronto";
    // A company card has an empty name; its lower-case IBAN comes back upper-cased, which is
    // kIbanIt.
    QTest::newRow("a company's card, its IBAN in lower case")
        << "" << "Tipografia Citta Srl" << QStringList{QStringLiteral("Tipografia Città Srl"), "", "it60x0542811101000000123456"}
        << kIbanIt << registry << "Pronto";
    QTest::newRow("another's card") << "" << "Rossi Srl" << QStringList{"Verdi Srl", "", kIbanIt}
                                    << "" << none << "IBAN mancante";
    QTest::newRow("no IBAN anywhere") << "Contanti" << "Rossi Srl" << QStringList() << "" << none
                                      << "IBAN mancante";
    // This IBAN differs from the card's only in the last digit; it stays in the row with status
    // IBAN errato, and the card is not consulted.
    QTest::newRow("a wrong IBAN in the text is shown, not replaced by the card")
        << "IBAN IT60X0542811101000000123457" << "Rossi Srl" << QStringList{"Rossi Srl", "", kIbanIt}
        << "IT60X0542811101000000123457" << movement << "IBAN errato";
    QTest::newRow("an IBAN of a country outside SEPA")
        << "IBAN BR1800360305000010009795493C1" << "Rossi Srl" << QStringList()
        << "BR1800360305000010009795493C1" << movement << "IBAN errato";
    QTest::newRow("an Italian IBAN one character short")
        << "IBAN IT60X054281110100000012345" << "Rossi Srl" << QStringList()
        << "IT60X054281110100000012345" << movement << "IBAN errato";
}

void TestPaymentRows::transferIban()
{
    QFETCH(QString, pagamento);
    QFETCH(QString, beneficiary);
    QFETCH(QStringList, card);
    QFETCH(QString, iban);
    QFETCH(int, source);
    QFETCH(QString, status);
    TScriptedServices services;
    // An empty card list means no registry card at all, so the IBAN can come only from the text or
    // nowhere.
    if (!card.isEmpty())
        AppendCard(card.at(0), card.at(1), card.at(2));
    // With no due date given, the movement must fall inside December 2026, the range read below,
    // for the single row to appear.
    AppendMovement({.counterpart = beneficiary, .pagamento = pagamento});
    const TDueRows due = ChooseDueRows(TPaymentKind::Transfer, QDate(2026, 12, 1), QDate(2026, 12, 31));
    QCOMPARE(due.rows.size(), 1);
    const TPaymentRow& row = due.rows.first();
    QCOMPARE(row.iban, iban);
    QCOMPARE(int(row.source), source);
    QCOMPARE(StatusText(row), status);
    // A row starts checked exactly when its status is Pronto; every other status leaves it
    // unchecked.
    QCOMPARE(row.checked, status == "Pronto");
}

void TestPaymentRows::debtorBank_data()
{
    QTest::addColumn<QString>("cardIban");  // empty: no card
    QTest::addColumn<QString>("abiCab");
    QTest::addColumn<QString>("status");

    // ABI and CAB are the two five-character groups after IT60X in this IBAN: 05428, then 11101.
    QTest::newRow("ABI and CAB from an Italian IBAN") << kIbanIt << "05428 11101" << "Pronto";
    // With no bank, both codes are empty, so the joined pair is a single space.
    QTest::newRow("a foreign IBAN gives no bank") << kIbanDe << " " << "Banca del debitore mancante";
    QTest::newRow("San Marino is not Italy") << "SM86U0322509800000000270100" << " "
                                             << "Banca del debitore mancante";
    QTest::newRow("an Italian IBAN that fails its check")
        << "IT60X0542811101000000123457" << " " << "Banca del debitore mancante";
    QTest::newRow("no card") << "" << " " << "Banca del debitore mancante";
}

void TestPaymentRows::debtorBank()
{
    QFETCH(QString, cardIban);
    QFETCH(QString, abiCab);
    QFETCH(QString, status);
    TScriptedServices services;
    if (!cardIban.isEmpty()) {
        // The card is filed with the surname first, while the movement names Anna Bianchi, so the
        // receipt finds it with the name order swapped.
        AppendCard("Bianchi", "Anna", cardIban,
                   {{"Indirizzo", "Via Po 3"}, {"Cap", "20121"}, {"ComuneRes", "Milano"},
                    {"ProvRes", "MI"}, {"Banca", "Banca Sella"}, {"Codice", "C-77"},
                    {"CodFisc", "BNCNNA80A41F205X"}});
    }
    // The movement's own fiscal code is empty and its recapito is an e-mail; when a card matches,
    // the card's address, town, bank, code and fiscal code fill the row instead.
    AppendMovement({.income = true, .counterpart = "Anna Bianchi", .codFisc = "",
                    .recapito = "anna@example.com"});
    const TDueRows due = ChooseDueRows(TPaymentKind::Riba, QDate(2026, 12, 1), QDate(2026, 12, 31));
    QCOMPARE(due.rows.size(), 1);
    const TPaymentRow& row = due.rows.first();
    QCOMPARE(row.abi + ' ' + row.cab, abiCab);
    QCOMPARE(StatusText(row), status);
    if (cardIban.isEmpty()) {
        // With no card, the movement's recapito is all there is to use as the address.
        QCOMPARE(row.address, QString("anna@example.com"));
    } else {
        QCOMPARE(row.address, QString("Via Po 3"));
        // The town joins the card's ComuneRes and ProvRes with a space.
        QCOMPARE(row.town, QString("Milano MI"));
        QCOMPARE(row.postcode, QString("20121"));
        QCOMPARE(row.debtorBank, QString("Banca Sella"));
        QCOMPARE(row.customerCode, QString("C-77"));
        QCOMPARE(row.fiscalCode, QString("BNCNNA80A41F205X"));
    }
}

void TestPaymentRows::alreadyInAFile()
{
    TScriptedServices services;
    const QString iban = QStringLiteral("IBAN ") + kIbanIt;
    AppendMovement({.counterpart = "Uno Srl", .pagamento = iban});
    AppendMovement({.counterpart = "Due Srl", .pagamento = iban});
    AppendMovement({.counterpart = "Tre Srl", .pagamento = "IBAN IT60X0542811101000000123457"});
    QDir().mkpath(InstallPath("Bonifici"));
    // Register columns are tab separated: kind, reference, archive year, record, amount, date,
    // file date and file name. The # header is not counted; each of the last five lines breaks one
    // rule (no tabs, a record that is not a number, an impossible date, a zero amount, an extra
    // column), which makes registerSkipped 5.
    WriteBytes(RegisterPath(),
               "# Tipo\tRiferimento\tArchivio\tScheda\tImporto\tData\tDistinta del\tFile\n"
               "BONIFICO\tCV-2026-000001\t2026\t1\t100,00\t11/12/2026\t10/12/2026\tBonifici 2026-12-10.xml\n"
               "RIBA\t41\t2026\t2\t100,00\t15/12/2026\t09/12/2026\tRiBa 2026-12-09.txt\n"
               "BONIFICO\tCV-2026-000003\t2026\t3\t100,00\t11/12/2026\t10/12/2026\tx.xml\n"
               "damaged line\n"
               "BONIFICO\tCV-2026-000002\t2026\tdue\t100,00\t11/12/2026\t10/12/2026\tx.xml\n"
               "BONIFICO\tCV-2026-000002\t2026\t2\t100,00\t31/02/2026\t10/12/2026\tx.xml\n"
               "BONIFICO\tCV-2026-000002\t2026\t2\t0,00\t11/12/2026\t10/12/2026\tx.xml\n"
               "BONIFICO\tCV-2026-000002\t2026\t2\t100,00\t11/12/2026\t10/12/2026\tx.xml\textra\n");
    // A line matches a row by kind, archive year and record. Record 1 has a BONIFICO line. Record
    // 2 has only a RIBA line, so Due Srl stays ready. Record 3 has a BONIFICO line, but its status
    // is IBAN errato.
    const TDueRows due = ChooseDueRows(TPaymentKind::Transfer, QDate(2026, 12, 1), QDate(2026, 12, 31));
    // The RiBa line is of another kind; a wrong IBAN shows before the file it is in.
    QCOMPARE(describe(due.rows),
             QStringList({"2026/1 15/12/2026 Uno Srl Già in una distinta del 10/12/2026",
                          "2026/2 15/12/2026 Due Srl Pronto [x]",
                          "2026/3 15/12/2026 Tre Srl IBAN errato"}));
    QCOMPARE(due.registerSkipped, 5);
    // A row already in a file is unchecked, yet it may still be put in another file; a row with a
    // wrong IBAN may not.
    QVERIFY(CanGoInFile(due.rows.at(0)));
    QVERIFY(!CanGoInFile(due.rows.at(2)));
}

void TestPaymentRows::typedIbanAndBank()
{
    TPaymentRow row;
    // A non-zero amount passes the amount check, so the IBAN status is what shows.
    row.cents = 1000;
    QCOMPARE(StatusText(row), QString("IBAN mancante"));
    // A typed IBAN loses its spaces and is upper-cased before it is checked.
    SetTypedIban(row, " de89 3704 0044 0532 0130 00 ");
    QCOMPARE(row.iban, kIbanDe);
    QCOMPARE(row.source, TBankSource::Typed);
    QCOMPARE(StatusText(row), QString("Pronto"));
    // One digit away from the valid German IBAN, so the check fails.
    SetTypedIban(row, "DE89370400440532013001");
    QCOMPARE(StatusText(row), QString("IBAN errato"));
    // Blank input clears the source as well as the IBAN.
    SetTypedIban(row, "  ");
    QCOMPARE(row.source, TBankSource::None);
    QCOMPARE(StatusText(row), QString("IBAN mancante"));

    TPaymentRow receipt;
    receipt.kind = TPaymentKind::Riba;
    receipt.cents = 1;
    QCOMPARE(StatusText(receipt), QString("Banca del debitore mancante"));
    // ABI and CAB are trimmed, and each must be five digits: four digits or a letter give no bank.
    SetTypedBank(receipt, "03069", " 09606 ");
    QCOMPARE(StatusText(receipt), QString("Pronto"));
    SetTypedBank(receipt, "3069", "09606");
    QCOMPARE(StatusText(receipt), QString("Banca del debitore mancante"));
    SetTypedBank(receipt, "03069", "0960A");
    QCOMPARE(StatusText(receipt), QString("Banca del debitore mancante"));

    // The amount is checked before the bank.
    receipt.cents = 100000000000;
    // The bounds: 100000000000 cents and 0 cents fail, while 99999999999 cents, one below the
    // upper bound, passes.
    QCOMPARE(StatusText(receipt), QString("Importo non valido"));
    receipt.cents = 0;
    QCOMPARE(StatusText(receipt), QString("Importo non valido"));
    receipt.cents = 99999999999;
    SetTypedBank(receipt, "03069", "09606");
    QCOMPARE(StatusText(receipt), QString("Pronto"));
}

void TestPaymentRows::executionDate_data()
{
    QTest::addColumn<QDate>("wanted");
    QTest::addColumn<QDate>("date");

    // Closed days seen in these rows: weekends, 25 and 26 December, 1 January, Good Friday, Easter
    // Monday and 1 May. 24 and 31 December and 15 August stay open.
    QTest::newRow("a Monday stays") << QDate(2026, 12, 14) << QDate(2026, 12, 14);
    QTest::newRow("Saturday to Monday") << QDate(2026, 12, 19) << QDate(2026, 12, 21);
    QTest::newRow("Sunday to Monday") << QDate(2026, 12, 20) << QDate(2026, 12, 21);
    QTest::newRow("Christmas Eve stays") << QDate(2026, 12, 24) << QDate(2026, 12, 24);
    QTest::newRow("Christmas, Friday, to Monday") << QDate(2026, 12, 25) << QDate(2026, 12, 28);
    QTest::newRow("26 December, Tuesday") << QDate(2028, 12, 26) << QDate(2028, 12, 27);
    // Two holidays on Monday and Tuesday move the date to Wednesday.
    QTest::newRow("25 and 26 December, Monday and Tuesday") << QDate(2028, 12, 25) << QDate(2028, 12, 27);
    QTest::newRow("31 December stays") << QDate(2026, 12, 31) << QDate(2026, 12, 31);
    QTest::newRow("New Year, Friday") << QDate(2027, 1, 1) << QDate(2027, 1, 4);
    // Good Friday, the weekend and Easter Monday are closed in a row, so four days pass before the
    // Tuesday.
    QTest::newRow("Good Friday to Tuesday after Easter") << QDate(2027, 3, 26) << QDate(2027, 3, 30);
    QTest::newRow("Easter Monday") << QDate(2026, 4, 6) << QDate(2026, 4, 7);
    QTest::newRow("1 May") << QDate(2026, 5, 1) << QDate(2026, 5, 4);
    QTest::newRow("15 August is a business day") << QDate(2025, 8, 15) << QDate(2025, 8, 15);
}

void TestPaymentRows::executionDate()
{
    QFETCH(QDate, wanted);
    QFETCH(QDate, date);
    const TExecutionDate execution = ExecutionDate(wanted);
    QCOMPARE(execution.date, date);
    // The explanatory note is filled exactly when the date moves.
    QCOMPARE(execution.note.isEmpty(), wanted == date);
    QVERIFY(IsBusinessDay(date));
    // NextBusinessDay returns the first business day after its argument, never the argument
    // itself, so asking from the day before gives the same date as ExecutionDate.
    QCOMPARE(NextBusinessDay(wanted.addDays(-1)), date);
}

void TestPaymentRows::easter_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<QDate>("sunday");
    QTest::newRow("2024") << 2024 << QDate(2024, 3, 31);
    QTest::newRow("2025") << 2025 << QDate(2025, 4, 20);
    QTest::newRow("2026") << 2026 << QDate(2026, 4, 5);
    // The latest and earliest possible Easter Sundays, so both ends of the calculation are tested.
    QTest::newRow("2038, the latest") << 2038 << QDate(2038, 4, 25);
    QTest::newRow("2285, the earliest") << 2285 << QDate(2285, 3, 22);
}

void TestPaymentRows::easter()
{
    QFETCH(int, year);
    QFETCH(QDate, sunday);
    QCOMPARE(EasterSunday(year), sunday);
}

void TestPaymentRows::defaultRange()
{
    TScriptedServices services;  // today is Monday 14/12/2026
    QCOMPARE(ExecutionDate(QDate(2026, 12, 25)).note,
             QStringLiteral("Il 25/12/2026 è Natale, giorno di chiusura delle banche: la data di "
                            "esecuzione passa al primo giorno lavorativo seguente, lunedì 28/12/2026."));
    QCOMPARE(ExecutionDate(QDate(2026, 12, 19)).note,
             QStringLiteral("Il 19/12/2026 è sabato: la data di esecuzione passa al primo giorno "
                            "lavorativo seguente, lunedì 21/12/2026."));
    // From Christmas Eve: the 25th is a holiday and the 26th and 27th a weekend, so the next
    // business day is Monday the 28th.
    QCOMPARE(NextBusinessDay(QDate(2026, 12, 24)), QDate(2026, 12, 28));

    // With no movements, the range runs from today for 30 days: 14/12/2026 plus 30 is 13/01/2027.
    const auto empty = DefaultDueRange(TPaymentKind::Transfer);
    QCOMPARE(empty.first, QDate(2026, 12, 14));
    QCOMPARE(empty.second, QDate(2027, 1, 13));

    // The start moves back to the earliest unsettled due date of the kind asked. For transfers
    // that is the 2025 one, since the earlier settled one and the income are ignored. For receipts
    // it is the income of 2024, found in the 2026 archive.
    AppendMovement({.year = 2025, .due = "03/11/2025"});
    AppendMovement({.year = 2025, .due = "01/10/2025", .saldato = "Sì"});
    AppendMovement({.year = 2026, .income = true, .due = "01/01/2024"});
    AppendMovement({.year = 2026, .due = "20/11/2026"});
    // A stray file with a year in its name and one all-zero record; the starts below show that
    // nothing in it is read.
    WriteBytes(InstallPath("copia 2019.eur"), QByteArray(kMovementLayout.size(), '\0'));
    QCOMPARE(DefaultDueRange(TPaymentKind::Transfer).first, QDate(2025, 11, 3));
    QCOMPARE(DefaultDueRange(TPaymentKind::Riba).first, QDate(2024, 1, 1));
}

void TestPaymentRows::settings()
{
    TScriptedServices services;
    // With nothing stored anywhere, the holder is empty.
    QCOMPARE(RememberedPaymentSettings().holder, QString());
    {
        // Scoped so the QSettings object writes the file when destroyed, before
        // RememberedPaymentSettings reads it.
        QSettings ini(InstallPath("Importazione.ini"), QSettings::IniFormat);
        ini.setValue("Conto/Intestatario", QStringLiteral("Studio Neri"));
    }
    // Until the payments remember their own, the statement import's holder.
    QCOMPARE(RememberedPaymentSettings().holder, QString("Studio Neri"));
    // CBI is the format when none is remembered.
    QCOMPARE(RememberedPaymentSettings().format, TTransferFormat::Cbi);

    const TPaymentSettings kept{QStringLiteral("Neri & Figli Srl"), kIbanIt, "1234567A",
                                TTransferFormat::Sepa, "A1B2C", "01234567890"};
    RememberPaymentSettings(kept);
    const TPaymentSettings read = RememberedPaymentSettings();
    QCOMPARE(read.holder, kept.holder);
    QCOMPARE(read.iban, kept.iban);
    QCOMPARE(read.cuc, kept.cuc);
    QCOMPARE(read.format, kept.format);
    QCOMPARE(read.sia, kept.sia);
    QCOMPARE(read.vatNumber, kept.vatNumber);
    // The statement import's holder stays its own.
    QSettings ini(InstallPath("Importazione.ini"), QSettings::IniFormat);
    // Remembering the payment settings leaves the statement import's own key as it was.
    QCOMPARE(ini.value("Conto/Intestatario").toString(), QString("Studio Neri"));
    QCOMPARE(TransferFormatNames(), QStringList({"CBI (banche italiane)", "SEPA (pain.001.001.09)"}));
}

void TestPaymentRows::registerLookups()
{
    TScriptedServices services;
    TDistinte empty;
    // A missing register loads as an empty one, not as a failure.
    QVERIFY(empty.load());  // no register yet
    QCOMPARE(empty.lines(), 0);

    // Amounts are in cents, so 12345 is written as 123,45. The first file name holds a tab, which
    // appears as a space in the written line so the line keeps eight columns.
    const QList<TDistintaEntry> entries = {
        {TDistintaKind::Transfer, "CV-2026-000001", 2026, 1, 12345, QDate(2026, 12, 15),
         QDate(2026, 12, 14), "Bonifici\t2026-12-14.xml"},
        {TDistintaKind::Riba, "41", 2025, 7, 1, QDate(2027, 1, 31), QDate(2026, 12, 14), "RiBa.txt"},
        {TDistintaKind::Transfer, "CV-2026-000001", 2026, 1, 12345, QDate(2026, 12, 22),
         QDate(2026, 12, 21), "again.xml"},
        {TDistintaKind::Riba, "9", 2025, 8, 1, QDate(2027, 1, 31), QDate(2026, 12, 14), "RiBa.txt"}};
    QVERIFY(AppendDistinte(RegisterPath(), entries));
    // A new register gets its # header line first.
    QVERIFY(FileBytes(RegisterPath()).startsWith("# Tipo\t"));
    QCOMPARE(RegisterLines().first(),
             QString("BONIFICO\tCV-2026-000001\t2026\t1\t123,45\t15/12/2026\t14/12/2026\tBonifici 2026-12-14.xml"));

    TDistinte distinte;
    QVERIFY(distinte.load());
    // All four lines read back; the repeated EndToEndId does not make a line skipped.
    QCOMPARE(distinte.entries().size(), size_t(4));
    QCOMPARE(distinte.skipped(), 0);
    // The latest entry of an EndToEndId, found whatever its case.
    const TDistintaEntry* transfer = distinte.findByEndToEnd("cv-2026-000001");
    QVERIFY(transfer);
    // Two lines share the EndToEndId; the one made on 21/12 is returned rather than the one made
    // on 14/12.
    QCOMPARE(transfer->made, QDate(2026, 12, 21));
    QCOMPARE(transfer->cents, qint64(12345));
    QVERIFY(!distinte.findByEndToEnd("CV-2026-000002"));
    // Receipts are found by their number: 41 is record 7 of the 2025 archive.
    QVERIFY(distinte.findByReceipt(41));
    QCOMPARE(distinte.findByReceipt(41)->record, 7);
    QVERIFY(!distinte.findByReceipt(42));
    // The highest receipt number is compared as a number: 41 beats 9, although "9" sorts after
    // "41" as text.
    QCOMPARE(distinte.lastReceiptNumber(), qint64(41));
    // A movement lookup needs the kind too: record 8 of 2025 is a receipt, not a transfer.
    QVERIFY(distinte.findByMovement(TDistintaKind::Riba, 2025, 8));
    QVERIFY(!distinte.findByMovement(TDistintaKind::Transfer, 2025, 8));

    // An EndToEndId is CV-, a year and six digits; it is found in any case, returned upper-cased
    // and listed in order of appearance.
    QCOMPARE(EndToEndIdsIn("BONIFICO A FAVORE DI ROSSI SRL CV-2026-000123 Fattura 12 cv-2025-001234"),
             QStringList({"CV-2026-000123", "CV-2025-001234"}));
    // A letter joined to either end, or too few digits, stops a match.
    QCOMPARE(EndToEndIdsIn("XCV-2026-000123 CV-2026-0001 CV-2026-000123Z"), QStringList());
}

QTEST_GUILESS_MAIN(TestPaymentRows)
#include "test_paymentrows.moc"
