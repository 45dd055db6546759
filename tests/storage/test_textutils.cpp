/*
 * Tests the text helpers the storage code relies on: trimming, digit checks, 1-based substring
 * helpers, rounding, amount normalising and parsing to cents, date parsing with a caller-supplied
 * current year, Windows-1252 conversion and formatting cents back to text. Data-driven slots list
 * inputs with their expected results, so each row pins one rule or edge case. Several tests tie
 * helpers together: AmountCents must agree on text and on its Windows-1252 bytes, and the signed
 * text from SignedCentsText must parse back to the same cents.
 */
#include "storage/cp1252.h"
#include "storage/textutils.h"

#include <QtTest>
#include <limits>

class TestTextUtils : public QObject {
    Q_OBJECT
private slots:
    void trim();
    void stringHelpers();
    void rounder_data();
    void rounder();
    void normalizeAmount_data();
    void normalizeAmount();
    void amountCents_data();
    void amountCents();
    void isDate_data();
    void isDate();
    void twoDigitYears();
    void cp1252RoundTrip();
    void centsText_data();
    void centsText();
};

void TestTextUtils::trim()
{
    // Every character up to U+0020 is trimmed from both ends, control characters included, while
    // inner spaces stay.
    QCOMPARE(TrimText(QString::fromUtf8("\t\r\n  a b \x01\x1f ")), QStringLiteral("a b"));
    QCOMPARE(TrimText(QStringLiteral("   ")), QString());
    // U+00A0 is above U+0020 and stays.
    QCOMPARE(TrimText(QString(QChar(0xA0)) + QStringLiteral("x")), QString(QChar(0xA0)) + QStringLiteral("x"));
}

void TestTextUtils::stringHelpers()
{
    // An empty string counts as a number; any other character than 0 to 9, including blanks,
    // commas and signs, does not.
    QVERIFY(IsStrANumber(QString()));
    QVERIFY(IsStrANumber(QStringLiteral("0123456789")));
    QVERIFY(!IsStrANumber(QStringLiteral("12a")));
    QVERIFY(!IsStrANumber(QStringLiteral("1,5")));
    QVERIFY(!IsStrANumber(QStringLiteral(" 1")));
    QVERIFY(!IsStrANumber(QString::fromUtf8("١٢")));  // non-ASCII digits are not digits here

    QCOMPARE(LeftStr(QStringLiteral("abcdef"), 3), QStringLiteral("abc"));
    QCOMPARE(LeftStr(QStringLiteral("ab"), 5), QStringLiteral("ab"));
    // A negative count gives an empty string, not an error.
    QCOMPARE(LeftStr(QStringLiteral("ab"), -1), QString());
    QCOMPARE(RightStr(QStringLiteral("abcdef"), 2), QStringLiteral("ef"));
    QCOMPARE(RightStr(QStringLiteral("ab"), 5), QStringLiteral("ab"));
    // MidStr counts from 1, so start 2 with length 3 gives bcd; start 5 with length 9 stops at the
    // end, and start 0 yields one character fewer than asked.
    QCOMPARE(MidStr(QStringLiteral("abcdef"), 2, 3), QStringLiteral("bcd"));
    QCOMPARE(MidStr(QStringLiteral("abcdef"), 5, 9), QStringLiteral("ef"));
    QCOMPARE(MidStr(QStringLiteral("abcdef"), 7, 1), QString());
    QCOMPARE(MidStr(QStringLiteral("abcdef"), 0, 2), QStringLiteral("a"));
    QCOMPARE(MidStr(QStringLiteral("abcdef"), 2, 0), QString());
}

void TestTextUtils::rounder_data()
{
    QTest::addColumn<double>("x");
    QTest::addColumn<int>("digits");
    QTest::addColumn<double>("expected");
    // 0.125 is exact in binary, so these rows test true ties: the positive one goes up to 0.13 and
    // the negative one to -0.12, so ties round towards plus infinity.
    QTest::newRow("half up") << 0.125 << 2 << 0.13;
    QTest::newRow("negative half") << -0.125 << 2 << -0.12;
    QTest::newRow("negative whole stays whole") << -7.0 << 2 << -7.0;
    QTest::newRow("no digits") << 2.5 << 0 << 3.0;
    // Negative digit counts behave like zero, rounding to a whole number.
    QTest::newRow("negative digits mean none") << 2.4 << -3 << 2.0;
    QTest::newRow("four digits") << 12.34566 << 4 << 12.3457;
    QTest::newRow("huge stays") << 1e300 << 2 << 1e300;
    // Values too large for a 64-bit integer must come back unchanged rather than overflow.
    QTest::newRow("beyond int64") << 9.5e18 << 2 << 9.5e18;
}

void TestTextUtils::rounder()
{
    QFETCH(double, x);
    QFETCH(int, digits);
    QFETCH(double, expected);
    QCOMPARE(Rounder(x, digits), expected);
}

void TestTextUtils::normalizeAmount_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("expected");
    QTest::newRow("empty") << "" << 2 << "0,00";
    QTest::newRow("blanks") << "   " << 2 << "0,00";
    QTest::newRow("whole") << "7" << 2 << "7,00";
    // The comma is the only decimal separator; input that cannot be read, as in the two-comma,
    // point and letter rows, gives 0,00 instead of an error.
    QTest::newRow("one decimal") << "12,5" << 2 << "12,50";
    QTest::newRow("leading comma") << ",5" << 2 << "0,50";
    QTest::newRow("leading zeros") << "0012" << 2 << "12,00";
    QTest::newRow("rounded up") << "0,125" << 2 << "0,13";
    QTest::newRow("two commas") << "12,3,4" << 2 << "0,00";
    QTest::newRow("point is not a separator") << "12.5" << 2 << "0,00";
    QTest::newRow("letters") << "abc" << 2 << "0,00";
    QTest::newRow("trailing comma") << "5," << 2 << "5,00";
    QTest::newRow("comma alone") << "," << 2 << "0,00";
    QTest::newRow("sign and blanks") << " -7 " << 2 << "-7,00";
    // An exponent is accepted and applied before formatting: 1,5 times 100 gives 150,00.
    QTest::newRow("exponent") << "1,5e2" << 2 << "150,00";
    QTest::newRow("fifteen digits") << "999999999999999" << 2 << "999999999999999,00";
    QTest::newRow("cents kept") << "1234,56" << 2 << "1234,56";
    // With 4 decimals the value keeps up to four places but never shows fewer than two, so 12,5
    // gives 12,50 and 1,234 stays 1,234.
    QTest::newRow("four: one decimal") << "12,5" << 4 << "12,50";
    QTest::newRow("four: kept") << "12,3456" << 4 << "12,3456";
    QTest::newRow("four: three") << "1,234" << 4 << "1,234";
    QTest::newRow("four: rounded") << "1,23456" << 4 << "1,2346";
    QTest::newRow("four: whole") << "3" << 4 << "3,00";
}

void TestTextUtils::normalizeAmount()
{
    QFETCH(QString, input);
    QFETCH(int, decimals);
    QFETCH(QString, expected);
    QCOMPARE(NormalizeAmount(input, decimals), expected);
}

void TestTextUtils::amountCents_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("readable");
    QTest::addColumn<qint64>("cents");
    QTest::newRow("income") << "+1250,00" << true << qint64(125000);
    QTest::newRow("expense") << "-300,50" << true << qint64(-30050);
    QTest::newRow("no sign") << "1234,50" << true << qint64(123450);
    QTest::newRow("one decimal") << "12,5" << true << qint64(1250);
    QTest::newRow("no decimals") << "-7" << true << qint64(-700);
    QTest::newRow("comma first") << ",5" << true << qint64(50);
    QTest::newRow("comma last") << "3," << true << qint64(300);
    QTest::newRow("leading zeros") << "+0012,00" << true << qint64(1200);
    QTest::newRow("blanks around") << " \t +7,00 \r\n" << true << qint64(700);
    QTest::newRow("longest stored") << "+12345678901234" << true << qint64(1234567890123400);
    QTest::newRow("exponent") << "+1,5E3" << true << qint64(150000);
    QTest::newRow("negative exponent") << "25e-2" << true << qint64(25);
    // The exponent moves the comma: -1234E-5 is -0,01234, which rounds to -1 cent; 25e-2 above is
    // 0,25, or 25 cents.
    QTest::newRow("exponent into decimals") << "-1234E-5" << true << qint64(-1);
    // A third decimal, found only in damaged files, rounds half away from zero.
    QTest::newRow("third decimal half") << "+0,125" << true << qint64(13);
    QTest::newRow("third decimal below half") << "0,1249" << true << qint64(12);
    QTest::newRow("negative third decimal half") << "-0,125" << true << qint64(-13);
    QTest::newRow("negative below half") << "-0,124" << true << qint64(-12);
    QTest::newRow("half of a cent carries") << "-1,995" << true << qint64(-200);
    QTest::newRow("below a cent") << "0,004" << true << qint64(0);
    QTest::newRow("half a cent alone") << "-0,005" << true << qint64(-1);
    QTest::newRow("zero") << "-0,00" << true << qint64(0);
    // The accepted range ends here: 9999999999999999,99 is 999999999999999999 cents, while
    // 10000000000000000 below is rejected.
    QTest::newRow("largest") << "9999999999999999,99" << true << qint64(999999999999999999);
    QTest::newRow("empty") << "" << false << qint64(0);
    QTest::newRow("blanks") << "   " << false << qint64(0);
    QTest::newRow("sign only") << "+" << false << qint64(0);
    // A blank between the sign and the digits makes the text unreadable, though blanks around the
    // whole value are allowed.
    QTest::newRow("sign inside blanks") << "+ 5" << false << qint64(0);
    QTest::newRow("two signs") << "+-5" << false << qint64(0);
    QTest::newRow("two commas") << "12,3,4" << false << qint64(0);
    QTest::newRow("letters") << "+12,00x" << false << qint64(0);
    QTest::newRow("point") << "12.50" << false << qint64(0);
    QTest::newRow("exponent without digits") << "1E" << false << qint64(0);
    QTest::newRow("too large") << "10000000000000000" << false << qint64(0);
    QTest::newRow("exponent too large") << "1E30" << false << qint64(0);
}

void TestTextUtils::amountCents()
{
    QFETCH(QString, text);
    QFETCH(bool, readable);
    QFETCH(qint64, cents);
    // The same reading on text and on Windows-1252 bytes.
    const std::optional<qint64> fromText = AmountCents(text);
    // The same text converted to Windows-1252 bytes must read the same way, including the same
    // failures.
    const std::optional<qint64> fromBytes = AmountCents(ToCp1252(text));
    QCOMPARE(fromText.has_value(), readable);
    QCOMPARE(fromBytes, fromText);
    if (readable)
        QCOMPARE(*fromText, cents);
}

void TestTextUtils::isDate_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QDate>("date");
    QTest::newRow("leap day") << "29/02/2012" << true << QDate(2012, 2, 29);
    QTest::newRow("no leap day") << "29/02/2013" << false << QDate();
    // Without a year, the year passed in, 2026, is used.
    QTest::newRow("no year") << "5/3" << true << QDate(2026, 3, 5);
    QTest::newRow("blanks around") << " 05/03/2013 " << true << QDate(2013, 3, 5);
    QTest::newRow("blanks inside") << "05 / 03 / 2013" << true << QDate(2013, 3, 5);
    // One trailing slash is allowed after the year or after the month; two are not.
    QTest::newRow("trailing slash") << "05/03/2013/" << true << QDate(2013, 3, 5);
    QTest::newRow("slash without year") << "05/03/" << true << QDate(2026, 3, 5);
    QTest::newRow("two trailing slashes") << "05/03/2013//" << false << QDate();
    QTest::newRow("hyphens") << "05-03-2013" << false << QDate();
    QTest::newRow("trailing letter") << "05/03/2013x" << false << QDate();
    QTest::newRow("31 April") << "31/04/2013" << false << QDate();
    QTest::newRow("month 13") << "01/13/2013" << false << QDate();
    QTest::newRow("day only") << "05" << false << QDate();
    QTest::newRow("empty") << "" << false << QDate();
    QTest::newRow("year zero") << "01/01/0000" << false << QDate();
    // Three characters are taken as a literal year, 13, not through the two-digit window.
    QTest::newRow("three-character year") << "01/01/013" << true << QDate(13, 1, 1);
    QTest::newRow("leading zeros allowed") << "0005/003/2013" << true << QDate(2013, 3, 5);
    // Leading zeros do not count, but five significant year digits are rejected.
    QTest::newRow("five significant digits") << "01/01/12013" << false << QDate();
    QTest::newRow("sign") << "+5/3/2013" << false << QDate();
}

void TestTextUtils::isDate()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(QDate, date);
    QCOMPARE(IsDate(text, 2026), valid);
    QCOMPARE(ParseDate(text, 2026), date);
}

void TestTextUtils::twoDigitYears()
{
    // The window starts 50 years before the current year.
    QCOMPARE(ParseDate(QStringLiteral("1/1/76"), 2026).year(), 1976);
    // With current year 2026 the window runs from 1976 to 2075, so 76 maps to 1976 and 75 to 2075.
    QCOMPARE(ParseDate(QStringLiteral("1/1/75"), 2026).year(), 2075);
    QCOMPARE(ParseDate(QStringLiteral("1/1/13"), 2026).year(), 2013);
    QCOMPARE(ParseDate(QStringLiteral("1/1/5"), 2026).year(), 2005);
    QCOMPARE(ParseDate(QStringLiteral("1/1/00"), 2026).year(), 2000);
}

void TestTextUtils::cp1252RoundTrip()
{
    const QString text = QString::fromUtf8("Sì € “virgolette” – àèéìòù ÀÉ ß œ Ÿ");
    const QByteArray bytes = ToCp1252(text);
    // Every character in the sample is in the code page, so each becomes exactly one byte.
    QCOMPARE(bytes.size(), text.size());
    QCOMPARE(FromCp1252(bytes.constData(), int(bytes.size())), text);
    QCOMPARE(ToCp1252(QString::fromUtf8("Sì")), QByteArray("\x53\xEC"));
    QCOMPARE(ToCp1252(QString::fromUtf8("€")), QByteArray("\x80"));
    // Outside the code page: one "?" per character, surrogate pairs included.
    QCOMPARE(ToCp1252(QString::fromUtf8("a☃b😀c")), QByteArray("a?b?c"));
    // Every byte decodes to something and back to itself (unassigned bytes
    // come back as their Latin-1 control characters and are not re-encodable).
    for (int b = 0; b < 256; ++b) {
        const char c = char(b);
        const QString decoded = FromCp1252(&c, 1);
        QCOMPARE(decoded.size(), 1);
        if (b != 0x81 && b != 0x8D && b != 0x8F && b != 0x90 && b != 0x9D)
            QCOMPARE(ToCp1252(decoded), QByteArray(1, c));
    }
}

void TestTextUtils::centsText_data()
{
    QTest::addColumn<qint64>("cents");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("signedText");
    QTest::newRow("zero") << qint64(0) << "0,00" << "+0,00";
    QTest::newRow("cents only") << qint64(-5) << "0,05" << "-0,05";
    QTest::newRow("no grouping") << qint64(123456789) << "1234567,89" << "+1234567,89";
    // Its magnitude, about 9.2e16 units, is beyond what AmountCents accepts, which is why the
    // read-back below skips it; the minus sign is dropped by CentsText and kept by
    // SignedCentsText.
    QTest::newRow("largest") << std::numeric_limits<qint64>::min() << "92233720368547758,08"
                             << "-92233720368547758,08";
}

void TestTextUtils::centsText()
{
    QFETCH(qint64, cents);
    QFETCH(QString, text);
    QFETCH(QString, signedText);
    QCOMPARE(CentsText(cents), text);
    QCOMPARE(SignedCentsText(cents), signedText);
    // Read back as it was written.
    if (cents != std::numeric_limits<qint64>::min())
        QCOMPARE(AmountCents(signedText), std::optional<qint64>(cents));
}

QTEST_GUILESS_MAIN(TestTextUtils)
#include "test_textutils.moc"
