/*
 * Exercises the daybook register logic without a window, through its free functions and small
 * classes. CheckRequest validates the seven request texts. TDaybookSelection decides for each
 * stored record whether it is listed, and feeds TDaybookTotals. LoadRegister runs that selection
 * over an archive written by WriteMoves, while RegisterRow, PrintTitle, IntervalText and
 * ClosingLines build the printed texts. Amounts travel as integer cents and are formatted by
 * MoneyText, so totals compare exactly; TItemTyping is driven on a scripted clock to check how
 * typed keys pick drop-down items.
 */
#include "storage/cp1252.h"
#include "storage/recordfile.h"
#include "daybookfixture.h"
#include "storage/textutils.h"
#include "daybook/daybook.h"

#include <QTemporaryDir>
#include <QtTest>

// Registering these enums as metatypes lets QTest::addColumn and QFETCH carry them as column
// values in the data tables.
Q_DECLARE_METATYPE(TRequestField)
Q_DECLARE_METATYPE(TRegisterPick)

// The register's logic without a window: the request checks, the selection,
// the rows, the exact totals and the printed texts.
class TestDaybook : public QObject {
    Q_OBJECT
private slots:
    // QtTest pairs each slot with the slot of the same name ending in _data, runs that first and
    // then runs the test once per row it adds.
    void requestChecks_data();
    void requestChecks();
    void moneyText_data();
    void moneyText();
    void totalsAreExact();
    void selection_data();
    void selection();
    void filterCaption_data();
    void filterCaption();
    void registerRows();
    void loadRegister();
    void registerInDateOrder();
    void printTexts();
    void itemTyping_data();
    void itemTyping();
};

void TestDaybook::requestChecks_data()
{
    QTest::addColumn<QStringList>("input");  // year, start day, month, year, end day, month, year
    // The expected TBoxKind as an int, or -1 when the request must pass with no message.
    QTest::addColumn<int>("box");
    QTest::addColumn<QString>("message");
    QTest::addColumn<TRequestField>("focus");

    // Message pieces are assembled here so each row's expected text matches CheckRequest's output
    // character for character.
    const QString warning1 = QStringLiteral("Attenzione: indicare il ");
    const QString pick = QStringLiteral(" intervallo selezionandolo dall'elenco a cascata.");
    const QString validDate = QStringLiteral(
        "\n\r\n\rPer poter visualizzare il riepilogo è necessario indicare una data valida.");
    const QString year = QStringLiteral("Attenzione: indicare l'anno solare utilizzando quattro cifre.");
    const int warning = int(TBoxKind::Warning);
    const int plain = int(TBoxKind::Plain);

    // Starts a row with its input, so each call below only appends box, message and focus in
    // column order.
    auto row = [](const char* name, const QStringList& input) -> QTestData& {
        return QTest::newRow(name) << input;
    };
    // Three digits fail the four-digit year check with a warning box and focus on Anno.
    row("year of three", {"202", "01", "Gennaio", "202", "31", "Dicembre", "202"})
        << warning << year << TRequestField::Anno;
    // The year is checked as typed, untrimmed, and must be digits.
    row("year with a blank", {"202 ", "01", "Gennaio", "202", "31", "Dicembre", "202"})
        << warning << year << TRequestField::Anno;
    // Slashes and dots are not digits and fail with the same year message.
    row("year not digits", {"../x", "01", "Gennaio", "../x", "31", "Dicembre", "../x"})
        << warning << year << TRequestField::Anno;
    // The year comes first even when everything else is missing too.
    row("everything missing", {"", "", "", "", "", "", ""}) << warning << year << TRequestField::Anno;
    // A start day of two blanks counts as not chosen, so blanks are trimmed before the day is
    // tested.
    row("no start day", {"2024", "  ", "", "2024", "", "", "2024"})
        << warning << warning1 + "giorno di inizio" + pick << TRequestField::GiornoInizio;
    row("no start month", {"2024", "01", " ", "2024", "", "", "2024"})
        << warning << warning1 + "mese di inizio" + pick << TRequestField::MeseInizio;
    // With the start complete, checks move on to the end day and then, in the next row, the end
    // month.
    row("no end day", {"2024", "01", "Gennaio", "2024", "", "", "2024"})
        << warning << warning1 + "giorno di fine" + pick << TRequestField::GiornoFine;
    row("no end month", {"2024", "01", "Gennaio", "2024", "31", "", "2024"})
        << warning << warning1 + "mese di fine" + pick << TRequestField::MeseFine;
    // A day and month that form no calendar date give a plain box rather than a warning, and the
    // message quotes the date as dd/MM/yyyy.
    row("31 February at the start", {"2024", "31", "Febbraio", "2024", "31", "Dicembre", "2024"})
        << plain
        << "Attenzione: la data 31/02/2024 di inizio intervallo non esiste." + validDate
        << TRequestField::GiornoInizio;
    // The lower-case end month still resolves to February, so month names match in any case.
    row("31 February at the end", {"2023", "01", "Gennaio", "2023", "31", "febbraio", "2023"})
        << plain << "Attenzione: la data 31/02/2023 di fine intervallo non esiste." + validDate
        << TRequestField::GiornoFine;
    // 2023 is not a leap year, so 29 February fails here, while the one-day row below shows 2024
    // accepts it.
    row("29 February of a common year", {"2023", "29", "Febbraio", "2023", "01", "Marzo", "2023"})
        << plain << "Attenzione: la data 29/02/2023 di inizio intervallo non esiste." + validDate
        << TRequestField::GiornoInizio;
    // A month that names no month leaves the date empty.
    row("unknown month", {"2024", "01", "Gennaioo", "2024", "31", "Dicembre", "2024"})
        << plain << "Attenzione: la data  di inizio intervallo non esiste." + validDate
        << TRequestField::GiornoInizio;
    // An end one day before the start is rejected with both dates quoted and focus Stay, the same
    // focus an accepted request gets.
    row("end before start", {"2024", "15", "Marzo", "2024", "14", "Marzo", "2024"})
        << plain
        << QStringLiteral("Attenzione: la data di fine intervallo (14/03/2024) non può essere "
                          "anteriore a quella di inizio intervallo (15/03/2024).\n\r\n\rPer poter "
                          "visualizzare il riepilogo è necessario indicare un intervallo di tempo "
                          "valido.")
        << TRequestField::Stay;
    // Month names with surrounding blanks or in capitals are accepted; box -1 marks success.
    row("accepted", {"2024", "01", " gennaio ", "2024", "31", "DICEMBRE", "2024"})
        << -1 << QString() << TRequestField::Stay;
    // Start and end on the same day pass, so the interval check allows start equal to end.
    row("one day", {"2024", "29", "Febbraio", "2024", "29", "Febbraio", "2024"})
        << -1 << QString() << TRequestField::Stay;
}

void TestDaybook::requestChecks()
{
    QFETCH(QStringList, input);
    QFETCH(int, box);
    QFETCH(QString, message);
    QFETCH(TRequestField, focus);
    // The seven texts are passed in column order along with 2026, the same second argument
    // ParseDate receives below.
    const TRequestCheck check = CheckRequest(
        {input[0], input[1], input[2], input[3], input[4], input[5], input[6]}, 2026);
    // A negative box means the request must pass; any other value means ok must be false.
    QCOMPARE(check.ok, box < 0);
    QCOMPARE(check.message, message);
    QCOMPARE(int(check.focus), int(focus));
    // On failure only the box kind is checked further; the dates are compared only for accepted
    // requests.
    if (box >= 0) {
        QCOMPARE(int(check.box), box);
        return;
    }
    // The parsed dates must agree with ParseDate applied to the date texts CheckRequest composed,
    // and must form a valid interval.
    QCOMPARE(check.start, ParseDate(check.startDate, 2026));
    QCOMPARE(check.end, ParseDate(check.endDate, 2026));
    QVERIFY(check.start.isValid() && check.start <= check.end);
}

void TestDaybook::moneyText_data()
{
    QTest::addColumn<qint64>("cents");
    QTest::addColumn<QString>("text");
    // 125000 cents prints as 1250,00: two decimals after a comma, then a blank and the euro sign.
    QTest::newRow("income") << qint64(125000) << "1250,00 €";
    QTest::newRow("expense") << qint64(-30050) << "-300,50 €";
    QTest::newRow("balance") << qint64(94950) << "949,50 €";
    QTest::newRow("zero") << qint64(0) << "0,00 €";
    // The sign survives a zero euro part: -5 cents prints as -0,05, not 0,05.
    QTest::newRow("cents only") << qint64(-5) << "-0,05 €";
    // Twelve digits of cents print with no grouping separators.
    QTest::newRow("no thousands separator") << qint64(123456789012) << "1234567890,12 €";
}

void TestDaybook::moneyText()
{
    QFETCH(qint64, cents);
    QFETCH(QString, text);
    QCOMPARE(MoneyText(cents), text);
}

// Sums in doubles drift over many movements; the totals must not.
void TestDaybook::totalsAreExact()
{
    TDaybookTotals small;
    // AmountCents gives a value dereferenced with *; every text used here is a well-formed amount.
    small.add(QLatin1Char('+'), *AmountCents(QStringLiteral("+0,10")));
    small.add(QLatin1Char('+'), *AmountCents(QStringLiteral("+0,20")));
    // In cents this is 10 + 20 = 30, exactly 0,30, whereas doubles give 0.30000000000000004.
    QCOMPARE(MoneyText(small.income), QStringLiteral("0,30 €"));

    TDaybookTotals year;
    double drifting = 0;
    // 100000 rounds of +10 and -7 cents give income 1000000, expense -700000 and balance 300000
    // cents.
    for (int i = 0; i < 100000; ++i) {
        year.add(QLatin1Char('+'), *AmountCents(QStringLiteral("+0,10")));
        year.add(QLatin1Char('-'), *AmountCents(QStringLiteral("-0,07")));
        drifting += 0.1 - 0.07;
    }
    QVERIFY(drifting != 3000.0);  // what binary floating point makes of it
    QCOMPARE(MoneyText(year.income), QStringLiteral("10000,00 €"));
    QCOMPARE(MoneyText(year.expense), QStringLiteral("-7000,00 €"));
    QCOMPARE(MoneyText(year.balance), QStringLiteral("3000,00 €"));

    // The largest amounts a record holds, a year long, still add up.
    TDaybookTotals big;
    const qint64 largest = *AmountCents(QStringLiteral("+99999999999999"));
    for (int i = 0; i < 1000; ++i)
        big.add(QLatin1Char('+'), largest);
    QCOMPARE(MoneyText(big.income), QStringLiteral("99999999999999000,00 €"));
}

void TestDaybook::selection_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("causale");
    QTest::addColumn<QString>("data");
    QTest::addColumn<QString>("totale");
    QTest::addColumn<TRegisterPick>("pick");

    // Interval 01/03/2024 - 31/03/2024.
    QTest::newRow("income") << "" << "Affitto" << "01/03/2024" << "+10,00" << TRegisterPick::Income;
    QTest::newRow("expense") << "" << "Affitto" << "31/03/2024" << "-10,00" << TRegisterPick::Expense;
    // An amount with no leading sign is listed and enters the balance, but neither income nor
    // expense, as selection() checks below.
    QTest::newRow("neither sign") << "" << "Affitto" << "15/03/2024" << "10,00"
                                  << TRegisterPick::Unsigned;
    // The interval is inclusive: 01/03 and 31/03 are listed, while the days just outside it are
    // Left.
    QTest::newRow("day before") << "" << "Affitto" << "29/02/2024" << "+1,00" << TRegisterPick::Left;
    QTest::newRow("day after") << "" << "Affitto" << "01/04/2024" << "+1,00" << TRegisterPick::Left;
    // Dates compare as dates: as texts 05/03/2025 would sort inside.
    QTest::newRow("another year") << "" << "Affitto" << "05/03/2025" << "+1,00" << TRegisterPick::Left;
    // A filter of blanks matches every causale.
    QTest::newRow("blank filter") << "   " << "Spese varie" << "05/03/2024" << "+1,00"
                                  << TRegisterPick::Income;
    // Matching ignores case and finds the filter anywhere in the causale.
    QTest::newRow("filter in capitals") << "AFFITTO" << "Affitto ufficio" << "05/03/2024" << "+1,00"
                                        << TRegisterPick::Income;
    QTest::newRow("filter inside") << "AFFITTO" << "saldo affitto" << "05/03/2024" << "-1,00"
                                   << TRegisterPick::Expense;
    QTest::newRow("filter missed") << "affitto" << "Spese varie" << "05/03/2024" << "+1,00"
                                   << TRegisterPick::Left;
    // The filter is not trimmed for matching: " affitto" needs a blank before the word, which
    // "saldo affitto" has and "Affitto ufficio" lacks.
    QTest::newRow("leading blank matches") << " affitto" << "saldo affitto" << "05/03/2024"
                                           << "+1,00" << TRegisterPick::Income;
    QTest::newRow("leading blank misses") << " affitto" << "Affitto ufficio" << "05/03/2024"
                                          << "+1,00" << TRegisterPick::Left;
    // A single-digit day and month with a leading blank still parse.
    QTest::newRow("short date") << "" << "Affitto" << " 5/3/2024" << "+1,00" << TRegisterPick::Income;
    // Year zero, day zero and impossible dates inside the filter are counted as unreadable rather
    // than silently left out.
    QTest::newRow("year zero") << "" << "Affitto" << "05/03/0000" << "+1,00"
                               << TRegisterPick::Unreadable;
    QTest::newRow("day zero") << "" << "Affitto" << "00/03/2024" << "+1,00"
                              << TRegisterPick::Unreadable;
    QTest::newRow("date not a date") << "" << "Affitto" << "31/02/2024" << "+1,00"
                                     << TRegisterPick::Unreadable;
    QTest::newRow("empty date") << "" << "Affitto" << "" << "+1,00" << TRegisterPick::Unreadable;
    // A letter O in place of a zero makes the amount unreadable.
    QTest::newRow("amount not a number") << "" << "Affitto" << "05/03/2024" << "+1,0O"
                                         << TRegisterPick::Unreadable;
    QTest::newRow("empty amount") << "" << "Affitto" << "05/03/2024" << ""
                                  << TRegisterPick::Unreadable;
    // Outside the interval the amount is never read.
    QTest::newRow("bad amount outside") << "" << "Affitto" << "05/04/2024" << "x"
                                        << TRegisterPick::Left;
    // A record the filter leaves out is not looked at further.
    QTest::newRow("bad date filtered out") << "rent" << "Affitto" << "xx" << "+1,00"
                                           << TRegisterPick::Left;
}

void TestDaybook::selection()
{
    QFETCH(QString, filter);
    QFETCH(QString, causale);
    QFETCH(QString, data);
    QFETCH(QString, totale);
    QFETCH(TRegisterPick, pick);
    // The register reads the stored bytes and gets the listed day.
    TDaybookSelection selection(filter, QDate(2024, 3, 1), QDate(2024, 3, 31), 2026);
    QDate day;
    // The texts go through ToCp1252 first because pick receives stored bytes; it writes the parsed
    // day through the pointer.
    QCOMPARE(int(selection.pick(ToCp1252(causale), ToCp1252(data), ToCp1252(totale), &day)),
             int(pick));
    // The day is compared only for signed rows; unsigned rows do not check it.
    if (pick == TRegisterPick::Income || pick == TRegisterPick::Expense)
        QCOMPARE(day, ParseDate(data, 2026));
    // Each Unreadable row must raise the counter to exactly 1, and every other row must leave it
    // at 0.
    QCOMPARE(selection.unreadable(), pick == TRegisterPick::Unreadable ? 1 : 0);
    const TDaybookTotals& t = selection.totals();
    const bool listed = pick == TRegisterPick::Income || pick == TRegisterPick::Expense ||
                        pick == TRegisterPick::Unsigned;
    // Only listed rows contribute: their amount enters the balance, and also income or expense
    // according to the pick.
    const TCents amount = listed ? *AmountCents(totale) : 0;
    QVERIFY(t.balance == amount);
    QVERIFY(t.income == (pick == TRegisterPick::Income ? amount : 0));
    QVERIFY(t.expense == (pick == TRegisterPick::Expense ? amount : 0));
}

void TestDaybook::filterCaption_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("active");
    QTest::addColumn<QString>("caption");
    // An empty or blank filter is inactive and shown as dashes; an active one shows its text
    // trimmed, though matching uses it untrimmed.
    QTest::newRow("empty") << "" << false << "- - -";
    QTest::newRow("blanks") << "   " << false << "- - -";
    QTest::newRow("trimmed") << "  Affitto " << true << "Affitto";
}

void TestDaybook::filterCaption()
{
    QFETCH(QString, typed);
    QFETCH(bool, active);
    QFETCH(QString, caption);
    const TCausaleFilter filter(typed);
    QCOMPARE(filter.active(), active);
    QCOMPARE(filter.caption(), caption);
}

void TestDaybook::registerRows()
{
    const QString longCausale = QStringLiteral("Canone di locazione dell'ufficio di via Roma, marzo");
    // The row fields are date, causale, payer, beneficiary and amount; a + amount gives ENTRATA,
    // and the long causale is cut to fit its fixed column.
    QCOMPARE(RegisterRow({"05/03/2024", longCausale, "Mario Rossi", "Studio Bianchi s.r.l.",
                          "+1250,00"}),
             QStringLiteral("ENTRATA  Canone di locazione dell'ufficio di via   Data: 05/03/2024"
                            "  Da: Mario Rossi                   A: Studio Bianchi s.r.l.       "
                            "  Importo: +1250,00"));
    // Every field is trimmed before layout, a - amount gives USCITA, and the long beneficiary is
    // cut at its column width.
    QCOMPARE(RegisterRow({" 31/03/2024 ", " Luce ", "Io", "Una beneficiaria dal nome lunghissimo",
                          " -300,50 "}),
             QStringLiteral("USCITA   Luce                                      Data: 31/03/2024"
                            "  Da: Io                            A: Una beneficiaria dal nome lu"
                            "  Importo: -300,50"));
    // An amount with no sign gives an empty row text, even though selection lists such a record.
    QCOMPARE(RegisterRow({"05/03/2024", "Affitto", "A", "B", "12,00"}), QString());
}

// A whole archive: rows in archive order with their record numbers, the
// unreadable records skipped and counted while the scan goes on.
void TestDaybook::loadRegister()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("2024.eur"));
    // WriteMoves stores the records numbered from 1 in this order; record 2 has an impossible
    // date, record 5 a bad amount, and record 6 falls in February.
    WriteMoves(path, {{"10/01/2024", "Affitto ufficio", "+1250,00"},
                        {"31/02/2024", "Damaged", "+5,00"},
                        {"11/01/2024", "Luce", "-300,50"},
                        {"12/01/2024", "Rimborso", "7,00"},
                        {"13/01/2024", "Damaged", "+x"},
                        {"01/02/2024", "Outside", "+1,00"},
                        {"31/01/2024", "saldo affitto", "-0,50"}});
    // With no filter over January 2024, records 1, 3, 4 and 7 are listed, records 2 and 5 are
    // unreadable, and record 6 is left.
    const TRegisterContent all = LoadRegister(
        {path, QString(), "01/01/2024", "31/01/2024", QDate(2024, 1, 1), QDate(2024, 1, 31)}, 2026);
    QCOMPARE(all.fill.lines.size(), 4);
    QList<int> records;
    for (int i = 0; i < all.fill.lines.size(); ++i)
        records << all.fill.lines.record(i);
    QCOMPARE(records, (QList<int>{1, 3, 4, 7}));
    QCOMPARE(all.fill.lines.text(0),
             RegisterRow({"10/01/2024", "Affitto ufficio", kMovePayer, kMoveBeneficiary, "+1250,00"}));
    QVERIFY(all.fill.lines.text(1).startsWith(QStringLiteral("USCITA   Luce")));
    // Record 4's unsigned amount is listed with an empty text, as RegisterRow gives for it.
    QCOMPARE(all.fill.lines.text(2), QString());
    QCOMPARE(all.fill.unreadable, 2);
    QCOMPARE(MoneyText(all.totals.income), QStringLiteral("1250,00 €"));
    // The expenses -300,50 and -0,50 make -301,00; the balance is 1250,00 - 301,00 + 7,00 =
    // 956,00, so unsigned record 4 counts in the balance only.
    QCOMPARE(MoneyText(all.totals.expense), QStringLiteral("-301,00 €"));
    QCOMPARE(MoneyText(all.totals.balance), QStringLiteral("956,00 €"));

    // AFFITTO over the whole year matches records 1 and 7; the damaged records have causales the
    // filter misses, so they are not counted as unreadable.
    const TRegisterContent rent = LoadRegister(
        {path, "AFFITTO", "01/01/2024", "31/12/2024", QDate(2024, 1, 1), QDate(2024, 12, 31)}, 2026);
    QCOMPARE(rent.fill.lines.size(), 2);
    QCOMPARE(rent.fill.unreadable, 0);
    // The balance is 1250,00 - 0,50.
    QCOMPARE(MoneyText(rent.totals.balance), QStringLiteral("1249,50 €"));
}

// Statements imported after the fact append movements out of date order:
// the register lists them by date, in archive order within a day, with the
// same totals as in any order.
void TestDaybook::registerInDateOrder()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("2024.eur"));
    WriteMoves(path, {{"01/12/2024", "Affitto", "+100,00"},
                        {"28/11/2024", "Luce", "-20,00"},
                        {"10/11/2024", "Acqua", "-5,50"},
                        {"31/02/2024", "Damaged", "+5,00"},
                        {"01/12/2024", "Rimborso", "7,00"},
                        {"10/11/2024", "Gas", "-0,00"},
                        {" 1/12/2024", "Saldo", "+1,00"},
                        {"15/11/2024", "Fuori", "+9,00"}});
    const TRegisterContent reg = LoadRegister(
        {path, QString(), "01/11/2024", "31/12/2024", QDate(2024, 11, 1), QDate(2024, 12, 31)}, 2026);
    QList<int> records;
    for (int i = 0; i < reg.fill.lines.size(); ++i)
        records << reg.fill.lines.record(i);
    // By date: 10/11 gives records 3 and 6 in archive order, then 15/11 gives 8 and 28/11 gives 2,
    // and 01/12 gives 1, 5 and 7, where " 1/12/2024" parses to the same day.
    QCOMPARE(records, (QList<int>{3, 6, 8, 2, 1, 5, 7}));
    // Only record 4, with its impossible date, is unreadable.
    QCOMPARE(reg.fill.unreadable, 1);
    // Income is 100 + 1 + 9 = 110; expense is 20 + 5,50 + 0 = 25,50; the balance adds unsigned
    // 7,00: 110 - 25,50 + 7 = 91,50.
    QCOMPARE(MoneyText(reg.totals.income), QStringLiteral("110,00 €"));
    QCOMPARE(MoneyText(reg.totals.expense), QStringLiteral("-25,50 €"));
    QCOMPARE(MoneyText(reg.totals.balance), QStringLiteral("91,50 €"));
    // An expense of zero is listed as an expense, its amount without a sign.
    QVERIFY(reg.fill.lines.text(1).startsWith(QStringLiteral("USCITA   Gas")));
    QVERIFY(reg.fill.lines.text(1).endsWith(QStringLiteral("  Importo: 0,00")));
}

void TestDaybook::printTexts()
{
    // The title is a fixed prefix followed by the causale; the expected text shows the spacing
    // after the colon.
    QCOMPARE(PrintTitle(QStringLiteral(" Affitto ")),
             QStringLiteral("CONTAVIA E BILANCIO - Causale :  Affitto"));
    QCOMPARE(IntervalText(QStringLiteral("01/01/2024"), QStringLiteral("31/12/2024")),
             QStringLiteral("Dal   01/01/2024   al   31/12/2024"));
    // The fields are the interval text, income, expense, balance and a note; values are trimmed
    // and aligned in one column after the labels, and an empty note adds no line.
    const QStringList lines = ClosingLines({IntervalText("01/01/2024", "31/12/2024"),
                                            "1250,00 €", "-300,50 €", " 949,50 € ", QString()});
    QCOMPARE(lines, (QStringList{"- - - - - - - - - - - - - - - -",
                                 "INTERVALLO SELEZIONATO :      Dal   01/01/2024   al   31/12/2024",
                                 "TOTALE ENTRATE :              1250,00 €",
                                 "TOTALE USCITE :               -300,50 €",
                                 "BILANCIO ENTRATE E USCITE :   949,50 €"}));
    // A non-empty note is appended as given, making a sixth line after the dashes and the four
    // labelled lines.
    const QStringList withNote =
        ClosingLines({"Dal", "0,00 €", "0,00 €", "0,00 €", QStringLiteral("2 non leggibili")});
    QCOMPARE(withNote.size(), 6);
    QCOMPARE(withNote.last(), QStringLiteral("2 non leggibili"));
}

void TestDaybook::itemTyping_data()
{
    // keys typed on a day or month drop-down, on a scripted clock: "+n"
    // lets n ms go by, "|" is another key (or the focus leaving). held: what
    // the drop-down holds after each typed key ("" before any item).
    QTest::addColumn<bool>("months");
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QStringList>("held");
    // "1" may begin a two-digit day, so it selects 01 and waits; "5" then makes 15.
    QTest::newRow("1 then 5 quickly") << false << QStringList{"1", "5"} << QStringList{"01", "15"};
    QTest::newRow("1 then 2 half a second apart")
        << false << QStringList{"1", "+500", "2"} << QStringList{"01", "12"};
    // Even a minute's gap still joins 1 and 2: in these rows digits are not cut off by the 400 ms
    // interval that ends a run of letters.
    QTest::newRow("1 then 2 a minute apart")
        << false << QStringList{"1", "+60000", "2"} << QStringList{"01", "12"};
    // "0" alone selects nothing and waits; "7" after it gives 07.
    QTest::newRow("0 then 7 at any speed")
        << false << QStringList{"0", "+3000", "7"} << QStringList{"", "07"};
    // No day begins with 4, so "4" is taken at once and the next digit begins anew; "2" then "5"
    // make 25.
    QTest::newRow("4 is final at once") << false << QStringList{"4", "2", "5"}
                                        << QStringList{"04", "02", "25"};
    // "3" waits for 30 or 31; 35 is no day, so "5" starts over.
    QTest::newRow("no day 35: 5 begins anew") << false << QStringList{"3", "5"} << QStringList{"03", "05"};
    QTest::newRow("00 names nothing") << false << QStringList{"0", "0", "7"} << QStringList{"", "", "07"};
    // After two digits the next one starts a new number.
    QTest::newRow("a third digit begins anew") << false << QStringList{"1", "2", "3"}
                                               << QStringList{"01", "12", "03"};
    // "|" calls reset, so "2" is read on its own instead of completing 12.
    QTest::newRow("another key ends the wait") << false << QStringList{"1", "|", "2"}
                                               << QStringList{"01", "02"};
    // A letter in the day list picks nothing, so type returns a negative value and the held day
    // stays 12.
    QTest::newRow("a letter in a day") << false << QStringList{"1", "2", "x"}
                                       << QStringList{"01", "12", "12"};
    // "1" selects Gennaio and waits for 10 to 12; "0" then gives Ottobre despite the 900 ms gap.
    QTest::newRow("1 then 0 is October, slowly")
        << true << QStringList{"1", "+900", "0"} << QStringList{"Gennaio", "Ottobre"};
    QTest::newRow("no month 13: March") << true << QStringList{"1", "3"} << QStringList{"Gennaio", "Marzo"};
    // No month begins with 2, so "2" and "1" are separate keys, and the final "2" follows the
    // pending "1" to make 12, Dicembre.
    QTest::newRow("2 is a final month") << true << QStringList{"2", "1", "2"}
                                        << QStringList{"Febbraio", "Gennaio", "Dicembre"};
    // Letters build a prefix: "m" and "ma" both stay on Marzo, and "mag" reaches Maggio.
    QTest::newRow("letters in a row") << true << QStringList{"m", "a", "g"}
                                      << QStringList{"Marzo", "Marzo", "Maggio"};
    // 399 ms stays inside the 400 ms interval, so "gi" reaches Giugno; the next row at 400 ms
    // restarts with "a".
    QTest::newRow("letters just within the interval")
        << true << QStringList{"g", "+399", "i"} << QStringList{"Gennaio", "Giugno"};
    QTest::newRow("letters past the interval begin anew")
        << true << QStringList{"m", "+400", "a"} << QStringList{"Marzo", "Aprile"};
    // A digit drops the letter prefix: "1" then "1" makes 11, Novembre.
    QTest::newRow("a digit after letters") << true << QStringList{"m", "1", "1"}
                                           << QStringList{"Marzo", "Gennaio", "Novembre"};
    // A letter clears the pending digit, so the last "1" starts anew at Gennaio.
    QTest::newRow("a letter after a pending digit")
        << true << QStringList{"1", "o", "1"} << QStringList{"Gennaio", "Ottobre", "Gennaio"};
}

void TestDaybook::itemTyping()
{
    QFETCH(bool, months);
    QFETCH(QStringList, keys);
    QFETCH(QStringList, held);
    // type returns an index into this list, or a negative value when the key picks nothing.
    const QStringList& items = months ? MonthItems() : DayItems();
    TItemTyping typing(items);
    const int interval = 400;
    // since holds the milliseconds elapsed since the previous key, and -1 before any key.
    qint64 since = -1;
    int current = -1;
    QStringList seen;
    for (const QString& key : keys) {
        if (key.startsWith(QLatin1Char('+'))) {
            // A "+n" before any key starts counting from 0 rather than from -1.
            since = std::max<qint64>(since, 0) + key.mid(1).toLongLong();
        } else if (key == QLatin1String("|")) {
            typing.reset();
        } else {
            // Every row is timed against this interval.
            const int item = typing.type(key.at(0), since, interval);
            if (item >= 0)
                current = item;
            // A key that picks nothing repeats the previous holding, or empty before any item.
            seen << (current < 0 ? QString() : items.at(current));
            // The clock restarts after each key, so a later "+n" measures the gap from that key.
            since = 0;
        }
    }
    QCOMPARE(seen, held);
}

// Builds a main that runs the tests with a QCoreApplication; the moc include supplies the Q_OBJECT
// code for this class, which is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestDaybook)
#include "test_daybook.moc"
