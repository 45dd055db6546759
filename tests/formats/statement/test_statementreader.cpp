// Reading bank statements: amounts, dates, the roles of header names and the
// CSV split.

#include "formats/statement/statement.h"

#include <QtTest>

// Drives the statement parsing functions through table-driven rows. The functions are
// ParseAmountCents, both alone and with a decimal mark that DecimalMarkOf takes from a sample
// column; ParseStatementDate; MatchHeader, which maps header names to column roles; and ParseCsv
// on rows padded with separators. Each _data function lists inputs with expected results, and the
// paired slot fetches one row and compares.
class TestStatementReader : public QObject {
    Q_OBJECT
private slots:
    void amounts_data();
    void amounts();
    void amountsOfADecimalDotFile_data();
    void amountsOfADecimalDotFile();
    void dates_data();
    void dates();
    void headers_data();
    void headers();
    void junkRowKeepsFewFields();
};

void TestStatementReader::amounts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<qint64>("cents");
    QTest::newRow("comma") << "1.234,50" << true << qint64(123450);
    QTest::newRow("dot") << "1234.50" << true << qint64(123450);
    QTest::newRow("dot thousands") << "1,234.5" << true << qint64(123450);
    // With no file context, a dot followed by exactly three digits is read as a thousands group,
    // so "1.234" is 1234 units. Compare the lone comma row below.
    QTest::newRow("lone dot groups") << "1.234" << true << qint64(123400);
    QTest::newRow("minus") << "-7,00" << true << qint64(-700);
    QTest::newRow("trailing minus") << "7,00-" << true << qint64(-700);
    QTest::newRow("brackets") << "(7.00)" << true << qint64(-700);
    QTest::newRow("euro") << "€ 12,5" << true << qint64(1250);
    // 0,125 is 12.5 cents, which rounds up to 13.
    QTest::newRow("rounded") << "0,125" << true << qint64(13);
    QTest::newRow("two commas") << "12,3,4" << false << qint64(0);
    QTest::newRow("letters") << "dodici" << false << qint64(0);
    QTest::newRow("empty") << "  " << false << qint64(0);
    QTest::newRow("sign only") << "-" << false << qint64(0);
    QTest::newRow("sign inside") << "12-3" << false << qint64(0);
    QTest::newRow("eur after") << "12,00 EUR" << true << qint64(1200);
    // A group of two digits refuses the whole amount rather than being read some other way.
    QTest::newRow("groups of two") << "1.23.456,00" << false << qint64(0);
    // A lone comma is decimal even before three digits: 1,234 is read as 1.234 and rounded to 123
    // cents.
    QTest::newRow("lone comma, Italian") << "1,234" << true << qint64(123);
    // A signed zero reads as plain 0, since qint64 has no negative zero.
    QTest::newRow("zero with a sign") << "-0,00" << true << qint64(0);
    QTest::newRow("millions") << "1.234.567,89" << true << qint64(123456789);
    QTest::newRow("brackets, comma") << "(12,50)" << true << qint64(-1250);
    QTest::newRow("trailing minus, blanks") << " 12,50 - " << true << qint64(-1250);
}

void TestStatementReader::amounts()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(qint64, cents);
    qint64 read = 0;
    QCOMPARE(ParseAmountCents(text, read), ok);
    // For a refused text the out value is not compared.
    if (ok)
        QCOMPARE(read, cents);
}

// A file that writes decimals with a dot reads a lone comma before three
// digits as thousands, and a lone dot as its decimal mark.
void TestStatementReader::amountsOfADecimalDotFile_data()
{
    QTest::addColumn<QStringList>("column");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<qint64>("cents");
    const QStringList dotted{"-3.50", "1500.00", "1,234", "7"};
    const QStringList italian{"-3,50", "1.500,00", "1,234"};
    // The dotted column holds -3.50 and 1500.00, so the dot is the decimal mark. The comma before
    // three digits then groups thousands: 1,234 gives 123400 cents.
    QTest::newRow("comma groups") << dotted << "1,234" << true << qint64(123400);
    QTest::newRow("dot is decimal") << dotted << "1.234" << true << qint64(123);
    QTest::newRow("two groups") << dotted << "-1,234,567" << true << qint64(-123456700);
    QTest::newRow("Italian file") << italian << "1,234" << true << qint64(123);
    QTest::newRow("Italian file, dot groups") << italian << "1.234" << true << qint64(123400);
    // Neither sample settles the mark, so 1,234 falls back to the comma-decimal reading, as in the
    // lone comma row of amounts.
    QTest::newRow("nothing tells") << QStringList{"7", "1,234"} << "1,234" << true << qint64(123);
}

void TestStatementReader::amountsOfADecimalDotFile()
{
    QFETCH(QStringList, column);
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(qint64, cents);
    qint64 read = 0;
    QCOMPARE(ParseAmountCents(text, read, DecimalMarkOf(column)), ok);
    if (ok)
        QCOMPARE(read, cents);
}

void TestStatementReader::dates_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("date");
    QTest::newRow("italian") << "05/03/2024" << QDate(2024, 3, 5);
    QTest::newRow("dashes") << "5-3-2024" << QDate(2024, 3, 5);
    // The call passes 2026, and a two-digit 24 is expected to read as 2024.
    QTest::newRow("dots, short year") << "05.03.24" << QDate(2024, 3, 5);
    QTest::newRow("iso with time") << "2024-03-05 10:00" << QDate(2024, 3, 5);
    // An impossible day, mixed separators or plain words give a null QDate rather than a guess.
    QTest::newRow("no such day") << "31/04/2024" << QDate();
    QTest::newRow("mixed separators") << "05/03-2024" << QDate();
    QTest::newRow("text") << "ieri" << QDate();
}

void TestStatementReader::dates()
{
    QFETCH(QString, text);
    QFETCH(QDate, date);
    QCOMPARE(ParseStatementDate(text, 2026), date);
}

void TestStatementReader::headers_data()
{
    QTest::addColumn<QStringList>("header");
    QTest::addColumn<QList<TColumnRole>>("roles");
    using R = TColumnRole;
    QTest::newRow("booking date before value date")
        << QStringList{"Data valuta", "Data contabile", "Importo (EUR)", "Causale"}
        << QList<R>{R::None, R::Date, R::Amount, R::Description};
    QTest::newRow("debit and credit")
        << QStringList{"DATA", "Uscite", "Entrate", "Dettagli", "Beneficiario"}
        << QList<R>{R::Date, R::Debit, R::Credit, R::Description, R::Counterparty};
    QTest::newRow("english") << QStringList{"Booking date", "Payee", "Debit", "Credit", "Memo"}
                             << QList<R>{R::Date, R::Counterparty, R::Debit, R::Credit,
                                         R::Description};
    // With an Importo column present, Dare gets no role, and Note gets none either.
    QTest::newRow("amount wins over debit") << QStringList{"Data", "Importo", "Dare", "Note"}
                                            << QList<R>{R::Date, R::Amount, R::None, R::None};
    QTest::newRow("second description unused")
        << QStringList{"Data", "Descrizione", "Causale", "Importo"}
        << QList<R>{R::Date, R::Description, R::None, R::Amount};
}

void TestStatementReader::headers()
{
    QFETCH(QStringList, header);
    QFETCH(QList<TColumnRole>, roles);
    QCOMPARE(MatchHeader(header), roles);
}

// A line of separators is not kept field by field; text past the kept
// fields still makes the row unreadable, as a field too many does.
void TestStatementReader::junkRowKeepsFewFields()
{
    // Row 1 ends in 100000 separators, all of them empty fields. Row 2 ends in 300 separators
    // followed by x.
    const QString text = "Data;Descrizione;Importo\n01/02/2024;Uno;1,00" + QString(100000, ';')
                         + "\n02/02/2024;Due;2,00" + QString(300, ';') + "x\n";
    const QList<TCsvRow> rows = ParseCsv(text, ';', '"');
    // The header plus two data rows.
    QCOMPARE(rows.size(), 3);
    // Both data rows keep exactly kMaxCsvFields fields. What tells them apart is tooWide, which is
    // set only when text lies beyond the kept fields.
    QCOMPARE(rows.at(1).fields.size(), kMaxCsvFields);
    QVERIFY(!rows.at(1).tooWide);
    QCOMPARE(rows.at(2).fields.size(), kMaxCsvFields);
    QVERIFY(rows.at(2).tooWide);
}

QTEST_MAIN(TestStatementReader)
#include "test_statementreader.moc"
