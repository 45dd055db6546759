/*
 * Checks the income and expense totals read from an archive of movements, and how they are rounded
 * to whole euros. writeYear fills one archive through WriteMovements with readable, unreadable and
 * wrongly dated records. monthlyTotals and balanceTotals read that same content back, so each
 * expected sum can be traced from its rows. MonthOfYear picks the month a date falls in,
 * RoundEuros turns summed cents into euros, and the skipped counts report unreadable amounts.
 * Every archive is a file in m_dir, under a different name for each test.
 */
#include "statsfixture.h"
#include "stats/statstotals.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

// The totals behind the charts: which records count, exact sums, rounding.
class TestStatsTotals : public QObject {
    Q_OBJECT
private slots:
    // Each _data slot adds named rows that QtTest runs, one at a time, through the slot of the
    // same name without the suffix.
    void roundEuros_data();
    void roundEuros();
    void monthOfYear_data();
    void monthOfYear();
    void monthlyTotals();
    void balanceTotals();
    void balanceRounding();
    void missingAndBrokenArchives();

private:
    // Every archive path points inside m_dir, which QTemporaryDir removes together with the test
    // object.
    QString path(const QString& name) const { return m_dir.filePath(name); }
    void writeYear(const QString& file);

    QTemporaryDir m_dir;
};

void TestStatsTotals::roundEuros_data()
{
    QTest::addColumn<qint64>("cents");
    QTest::addColumn<qint64>("euros");
    // 2060 cents is 20.60 and gives 21, 50 gives 1 and 49 gives 0.
    QTest::newRow("half up") << qint64(50) << qint64(1);
    QTest::newRow("below half") << qint64(49) << qint64(0);
    QTest::newRow("sum 21") << qint64(2060) << qint64(21);
    QTest::newRow("negative half") << qint64(-50) << qint64(0);
    QTest::newRow("negative") << qint64(-151) << qint64(-1);
}

void TestStatsTotals::roundEuros()
{
    QFETCH(qint64, cents);
    QFETCH(qint64, euros);
    QCOMPARE(RoundEuros(cents), euros);
}

void TestStatsTotals::monthOfYear_data()
{
    QTest::addColumn<QString>("date");
    QTest::addColumn<int>("month");
    // Only a two-digit day, a two-digit month and a four-digit year pass, after blanks are
    // trimmed. The result is 0 when the year differs from the one passed or the month is outside
    // 1..12.
    QTest::newRow("full date") << "05/03/2024" << 3;
    QTest::newRow("December") << "31/12/2024" << 12;
    QTest::newRow("blanks around") << "  05/03/2024 " << 3;
    QTest::newRow("other year") << "05/03/2023" << 0;
    QTest::newRow("single-digit day") << "5/03/2024" << 0;
    QTest::newRow("single-digit month") << "05/3/2024" << 0;
    QTest::newRow("two-digit year") << "05/03/24" << 0;
    QTest::newRow("month 13") << "05/13/2024" << 0;
    QTest::newRow("month 00") << "05/00/2024" << 0;
    QTest::newRow("empty") << "" << 0;
}

void TestStatsTotals::monthOfYear()
{
    QFETCH(QString, date);
    QFETCH(int, month);
    QCOMPARE(MonthOfYear(date, QStringLiteral("2024")), month);
}

void TestStatsTotals::writeYear(const QString& file)
{
    // The first field marks an income, then come the date and the amount with a decimal comma. The
    // ten later calls add to this same file, as the August total of 50 shows.
    WriteMovements(path(file), {
        {true, "05/01/2024", "10,40", true},
        {true, "20/01/2024", "10,20", false},  // settled or not, both count
        {true, "01/02/2024", "0,50"},
        {true, "15/03/2024", "0,49"},
        {true, "10/04/2023", "7,00"},  // another year's date
        {true, "5/05/2024", "3,00"},   // single-digit day
        {true, "15/7/2024", "4,00"},   // single-digit month
        {true, "07/06/2024", "abc"},   // unreadable
        {true, "08/06/2024", "5,00"},
        {false, "10/04/2024", "30,00"},
        {false, "31/12/2024", "99,99"},
        {false, "01/07/2024", "1,2,3"},  // unreadable expense
    });
    // Ten times 0,05: a binary floating sum falls just short of the half.
    for (int i = 0; i < 10; ++i)
        WriteMovements(path(file), {{true, "18/08/2024", "0,05"}});
}

void TestStatsTotals::monthlyTotals()
{
    writeYear(QStringLiteral("2024.eur"));

    const TMonthlyTotals income =
        MonthlyTotals(path("2024.eur"), QStringLiteral("2024"), TDirection::Income);
    // January is 1040 + 1020 = 2060. June is only 500 because the abc row is skipped, and August
    // is exactly 50 from the ten 0,05 rows. The 2023 row and the single-digit day and month rows
    // add nothing to any month.
    const std::array<qint64, 12> incomeCents = {2060, 50, 49, 0, 0, 500, 0, 50, 0, 0, 0, 0};
    QCOMPARE(income.cents, incomeCents);
    // Only the unreadable amount counts as skipped; a record whose date is rejected is left out
    // without being counted.
    QCOMPARE(income.skipped, 1);
    std::array<qint64, 12> euros{};
    for (int m = 0; m < 12; ++m)
        euros[size_t(m)] = RoundEuros(income.cents[size_t(m)]);
    const std::array<qint64, 12> incomeEuros = {21, 1, 0, 0, 0, 5, 0, 1, 0, 0, 0, 0};
    QCOMPARE(euros, incomeEuros);

    const TMonthlyTotals expense =
        MonthlyTotals(path("2024.eur"), QStringLiteral("2024"), TDirection::Expense);
    const std::array<qint64, 12> expenseCents = {0, 0, 0, 3000, 0, 0, 0, 0, 0, 0, 0, 9999};
    QCOMPARE(expense.cents, expenseCents);
    QCOMPARE(expense.skipped, 1);

    // The year compared is the one asked for, not the archive's name.
    const TMonthlyTotals other =
        MonthlyTotals(path("2024.eur"), QStringLiteral("2023"), TDirection::Income);
    // Index 3 is April, which holds the 10/04/2023 income of 7,00.
    QCOMPARE(other.cents[3], qint64(700));
}

void TestStatsTotals::balanceTotals()
{
    writeYear(QStringLiteral("balance.eur"));
    const TBalanceTotals totals = BalanceTotals(path("balance.eur"));
    // Every record counts whatever its date, the unreadable ones apart.
    QCOMPARE(totals.incomeCents, qint64(1040 + 1020 + 50 + 49 + 700 + 300 + 400 + 500 + 50));
    QCOMPARE(totals.expenseCents, qint64(3000 + 9999));
    // Two records are skipped: abc among the incomes and 1,2,3 among the expenses.
    QCOMPARE(totals.skipped, 2);
}

void TestStatsTotals::balanceRounding()
{
    WriteMovements(path("rounding.eur"),
                   {{true, "01/01/2024", "100,50"}, {false, "01/01/2024", "100,49"}});
    const TBalanceTotals totals = BalanceTotals(path("rounding.eur"));
    // 10050 cents gives 101 and 10049 gives 100, so the boundary falls at 50 cents.
    QCOMPARE(RoundEuros(totals.incomeCents), qint64(101));
    QCOMPARE(RoundEuros(totals.expenseCents), qint64(100));
}

void TestStatsTotals::missingAndBrokenArchives()
{
    const QString missing = path("1999.eur");
    // A missing archive gives zero totals and is left behind as an empty file, as the checks below
    // show.
    const TBalanceTotals none = BalanceTotals(missing);
    QCOMPARE(none.incomeCents, qint64(0));
    QCOMPARE(none.expenseCents, qint64(0));
    QVERIFY(QFile::exists(missing));
    QCOMPARE(QFileInfo(missing).size(), qint64(0));

    // A directory with the archive's name cannot be read as a file, so both totals functions throw
    // EArchiveError instead of returning zeros.
    QVERIFY(QDir(m_dir.path()).mkdir(QStringLiteral("1998.eur")));
    QVERIFY_THROWS_EXCEPTION(EArchiveError, BalanceTotals(path("1998.eur")));
    QVERIFY_THROWS_EXCEPTION(EArchiveError,
                             MonthlyTotals(path("1998.eur"), "1998", TDirection::Income));
}

QTEST_GUILESS_MAIN(TestStatsTotals)
#include "test_statstotals.moc"
