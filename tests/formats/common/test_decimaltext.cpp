// Spreadsheet numbers written as the plain decimal text the amount reader
// takes, worked out on their digits.

#include "formats/common/decimaltext.h"

#include <QtTest>

class TestDecimalText : public QObject {
    Q_OBJECT

private slots:
    void plain_data();
    void plain();
};

void TestDecimalText::plain_data()
{
    QTest::addColumn<QString>("literal");
    QTest::addColumn<QString>("plain");
    QTest::newRow("as stored") << "1234.5" << "1234.5";
    // Seventeen significant digits are rounded to fifteen, giving -58.2000000000000, and the
    // trailing zeros are then dropped.
    QTest::newRow("a double's seventeen digits") << "-58.200000000000003" << "-58.2";
    QTest::newRow("0.1 + 0.2") << "0.30000000000000004" << "0.3";
    // Rounding 999.99999999999999 to fifteen significant digits carries through every nine, up to
    // 1000.
    QTest::newRow("rounding carries over") << "999.99999999999999" << "1000";
    QTest::newRow("exponent") << "1.5E-3" << "0.0015";
    QTest::newRow("large exponent") << "1.2E+5" << "120000";
    // Per these two rows, exactly three decimals gain a fourth zero, while 7.500 loses its
    // trailing zeros.
    QTest::newRow("three decimals get a fourth") << "12.345" << "12.3450";
    QTest::newRow("trailing zeros") << "7.500" << "7.5";
    QTest::newRow("minus zero") << "-0.0" << "0";
    // The first fifteen digits, 123456789012345, round up on the following 6 to 123456789012346,
    // and the last two places become zeros.
    QTest::newRow("whole number past 15 digits") << "12345678901234567" << "12345678901234600";
    // An empty result marks input that is refused, whether out of range or not a number at all.
    QTest::newRow("far past any amount") << "1E+300" << "";
    QTest::newRow("not a number") << "12,5" << "";
    QTest::newRow("exponent without digits") << "1E" << "";
}

void TestDecimalText::plain()
{
    QFETCH(QString, literal);
    QFETCH(QString, plain);
    QCOMPARE(PlainDecimalText(literal), plain);
}

QTEST_GUILESS_MAIN(TestDecimalText)
#include "test_decimaltext.moc"
