// The cipher, the comparison form of a typed password, the settings-file
// editor and the installation's settings.

#include "storage/crypt.h"
#include "storage/inifile.h"
#include "storage/installation.h"
#include "storage/passwordstore.h"

#include <QRandomGenerator>
#include <QtTest>

// Checks with Qt Test that TCrypt::Encripta and TCrypt::Desencripta undo each other and give fixed
// cipher text. It also checks how PasswordComparisonForm and IsStorablePassword treat a typed
// password, how IniReadValue and IniWriteValue find and rewrite one key in a section, and what
// TInstallation reports. Each slot ending in _data builds named rows, and Qt Test feeds them one
// at a time to the slot of the same name without that suffix, which reads the columns with QFETCH.
// The slots share no state.
class TestCrypt : public QObject {
    Q_OBJECT

private slots:
    void roundTrip_data();
    void roundTrip();
    void everyByteInEveryPosition();
    void knownCipherText();
    void oddDigitCount();
    void notHexadecimal_data();
    void notHexadecimal();
    void comparisonForm_data();
    void comparisonForm();
    void storablePassword_data();
    void storablePassword();
    void iniRead_data();
    void iniRead();
    void iniWriteKeepsOtherLines_data();
    void iniWriteKeepsOtherLines();
    void installationSettings();
};

// Rows cover the empty string, control characters, every code from U+0000 to U+00FE, and 20 random
// strings. All of them keep to codes 0 to 255 and lengths up to 255, the range IsStorablePassword
// accepts.
void TestCrypt::roundTrip_data()
{
    QTest::addColumn<QString>("plain");
    QTest::newRow("empty") << QString();
    QTest::newRow("initial password") << QStringLiteral("ROSMARINOFIORE");
    QTest::newRow("blanks and accents") << QStringLiteral("  Caffè lungo ÿ  ");
    QTest::newRow("control characters") << QString::fromUtf16(u"\u0000\u0001\u001f\u007f\u0080\u009f");

    QString all;
    for (int i = 0; i < 255; ++i)
        all += QChar(ushort(i));
    QTest::newRow("U+0000 to U+00FE, 255 characters") << all;

    // A fixed seed gives the same random rows on every run, so a failing row can be repeated.
    QRandomGenerator random(20261214);
    for (int n = 0; n < 20; ++n) {
        // bounded(255) yields 0 to 254, so lengths run from 1 to 255.
        const int length = 1 + random.bounded(255);
        QString text;
        for (int i = 0; i < length; ++i)
            text += QChar(ushort(random.bounded(256)));
        QTest::newRow(qPrintable(QStringLiteral("random %1 characters").arg(length))) << text;
    }
}

void TestCrypt::roundTrip()
{
    QFETCH(QString, plain);
    const QString hex = TCrypt::Encripta(plain);
    // Each character becomes exactly two digits; for example, "AB" gives the four digits "21C6",
    // as knownCipherText pins.
    QCOMPARE(hex.size(), plain.size() * 2);
    static const QRegularExpression upperHex(QStringLiteral("^[0-9A-F]*$"));
    QVERIFY(upperHex.match(hex).hasMatch());

    // ok starts false, so the check below only passes if Desencripta sets it.
    bool ok = false;
    QCOMPARE(TCrypt::Desencripta(hex, &ok), plain);
    QVERIFY(ok);
    // Lower-case digits are hexadecimal too.
    QCOMPARE(TCrypt::Desencripta(hex.toLower(), &ok), plain);
    QVERIFY(ok);
}

void TestCrypt::everyByteInEveryPosition()
{
    // The key depends on what came before, so each code is tried after each prefix length.
    for (int code = 0; code <= 0xFF; ++code) {
        // Prefixes of 0, 1, 7 and 254 give plain texts of 1, 2, 8 and 255 characters, and the last
        // is the longest storable password.
        for (int prefix : {0, 1, 7, 254}) {
            // For example, prefix 7 and code 0x41 give "xxxxxxxA".
            const QString plain = QString(prefix, QChar(u'x')) + QChar(ushort(code));
            bool ok = false;
            QCOMPARE(TCrypt::Desencripta(TCrypt::Encripta(plain), &ok), plain);
            QVERIFY(ok);
        }
    }
}

void TestCrypt::knownCipherText()
{
    // Stored passwords depend on these values: changing them locks every user out.
    QCOMPARE(TInstallation::cipherSeed(), quint16(24693));
    QCOMPARE(TInstallation::cipherMultiplier(), quint16(51749));
    QCOMPARE(TInstallation::cipherAddend(), quint16(13001));
    QCOMPARE(TCrypt::Encripta(QStringLiteral("AB")), QStringLiteral("21C6"));
    QCOMPARE(TCrypt::Encripta(QStringLiteral("ROSMARINOFIORE")),
             QStringLiteral("32BF5DF7BC22B428AE2208250DA7"));
    // Only the low 8 bits of a character count.
    QCOMPARE(TCrypt::Encripta(QString(QChar(0x0141))), TCrypt::Encripta(QString(QChar(0x41))));
}

void TestCrypt::oddDigitCount()
{
    bool ok = false;
    const QString hex = TCrypt::Encripta(QStringLiteral("AB"));
    // Digits are read in pairs and a lone last digit is dropped, so "21C6" followed by "7" decodes
    // as "21C6" does.
    QCOMPARE(TCrypt::Desencripta(hex + QLatin1Char('7'), &ok), QStringLiteral("AB"));
    QVERIFY(ok);
    // One digit holds no whole pair, so the result is empty yet ok stays true, unlike the rows of
    // notHexadecimal.
    QCOMPARE(TCrypt::Desencripta(QStringLiteral("7"), &ok), QString());
    QVERIFY(ok);
    // The ignored digit need not even be hexadecimal.
    QCOMPARE(TCrypt::Desencripta(hex + QLatin1Char('Z'), &ok), QStringLiteral("AB"));
    QVERIFY(ok);
}

void TestCrypt::notHexadecimal_data()
{
    QTest::addColumn<QString>("hex");
    QTest::newRow("letter past F") << QStringLiteral("4G");
    QTest::newRow("second pair") << QStringLiteral("21ZZ");
    // Read in pairs, this is "21", " C" and a dropped "6", and the blank makes the second pair
    // fail.
    QTest::newRow("blank inside") << QStringLiteral("21 C6");
    QTest::newRow("sign") << QStringLiteral("-1");
    // Fullwidth digits are rejected, so only ASCII 0-9, A-F and a-f count as digits.
    QTest::newRow("fullwidth digit") << QString::fromUtf16(u"\uFF12\uFF11");
}

void TestCrypt::notHexadecimal()
{
    QFETCH(QString, hex);
    // ok starts true, so the check below proves that Desencripta clears it on failure.
    bool ok = true;
    QCOMPARE(TCrypt::Desencripta(hex, &ok), QString());
    QVERIFY(!ok);
}

// Rows show that surrounding blanks, tabs and CR LF are cut while inner blanks stay. Only ASCII
// letters are raised to upper case, since è, ß and ÿ come back as typed, and a password of blanks
// alone gives an empty string.
void TestCrypt::comparisonForm_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("form");
    QTest::newRow("lower case") << QStringLiteral("rosmarinofiore") << QStringLiteral("ROSMARINOFIORE");
    QTest::newRow("mixed case") << QStringLiteral("RosMarino7") << QStringLiteral("ROSMARINO7");
    QTest::newRow("blanks trimmed, inner kept")
        << QStringLiteral(" \t rosmarino fiore \r\n") << QStringLiteral("ROSMARINO FIORE");
    QTest::newRow("accented letters as typed") << QStringLiteral("caffè") << QStringLiteral("CAFFè");
    QTest::newRow("sharp s and y diaeresis") << QStringLiteral("ßÿ") << QStringLiteral("ßÿ");
    QTest::newRow("digits and signs") << QStringLiteral("a-1_b!") << QStringLiteral("A-1_B!");
    QTest::newRow("only blanks") << QStringLiteral("   ") << QString();
}

void TestCrypt::comparisonForm()
{
    QFETCH(QString, typed);
    QFETCH(QString, form);
    QCOMPARE(PasswordComparisonForm(typed), form);
}

void TestCrypt::storablePassword_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("storable");
    QTest::newRow("one character") << QStringLiteral("X") << true;
    // 255 characters is the longest storable length and U+00FF the highest storable code. This
    // matches the 8 bits per character that knownCipherText shows the cipher keeps, so the euro
    // sign U+20AC is refused.
    QTest::newRow("255 characters") << QString(255, QChar(u'A')) << true;
    QTest::newRow("256 characters") << QString(256, QChar(u'A')) << false;
    QTest::newRow("U+00FF") << QStringLiteral("ÿ") << true;
    QTest::newRow("euro sign") << QStringLiteral("10€") << false;
}

void TestCrypt::storablePassword()
{
    QFETCH(QString, password);
    QFETCH(bool, storable);
    QCOMPARE(IsStorablePassword(password), storable);
}

void TestCrypt::iniRead_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("found");
    QTest::addColumn<QString>("value");
    // Rows show that section and key names match regardless of case and surrounding blanks, that
    // CR LF and a byte-order mark are accepted, and that a key in another section is ignored. The
    // first of two like-named sections wins, a line starting with ";" is no key, and an empty
    // value still counts as found.
    QTest::newRow("plain") << QByteArray("[Accesso]\nValore=21C6\n") << true << "21C6";
    QTest::newRow("CR LF, blanks, other case")
        << QByteArray("[ accesso ]\r\n  VALORE =  21C6  \r\n") << true << "21C6";
    QTest::newRow("byte-order mark") << QByteArray("\xEF\xBB\xBF[Accesso]\nValore=AA") << true << "AA";
    QTest::newRow("key of another section")
        << QByteArray("[Altro]\nValore=11\n[Accesso]\nValore=22\n") << true << "22";
    QTest::newRow("first of two sections")
        << QByteArray("[Accesso]\nValore=11\n[Accesso]\nValore=22\n") << true << "11";
    QTest::newRow("comment is no key") << QByteArray("[Accesso]\n;Valore=11\n") << false << "";
    QTest::newRow("missing section") << QByteArray("[Altro]\nValore=11\n") << false << "";
    QTest::newRow("empty value") << QByteArray("[Accesso]\nValore=\n") << true << "";
    QTest::newRow("empty file") << QByteArray() << false << "";
}

void TestCrypt::iniRead()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, found);
    QFETCH(QString, value);
    // wasFound starts opposite to the expected flag, so the last check only passes if IniReadValue
    // writes it.
    bool wasFound = !found;
    QCOMPARE(IniReadValue(content, QStringLiteral("Accesso"), QStringLiteral("Valore"), &wasFound),
             value);
    QCOMPARE(wasFound, found);
}

void TestCrypt::iniWriteKeepsOtherLines_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");
    // An existing key is rewritten in place as "valore=99": its own case is kept, the blanks
    // around "=" go, and every other line stays byte for byte, including "Lang=IT " with its
    // trailing blank and the CR LF breaks.
    QTest::newRow("value rewritten in place, CR LF kept")
        << QByteArray("; file\r\n[Setup]\r\nLang=IT \r\n\r\n[Accesso]\r\nvalore = 11\r\nAltro=x\r\n")
        << QByteArray("; file\r\n[Setup]\r\nLang=IT \r\n\r\n[Accesso]\r\nvalore=99\r\nAltro=x\r\n");
    // A missing key goes after the last key of its section, before the blank line that ends it.
    QTest::newRow("key added at the end of its section")
        << QByteArray("[Accesso]\nAltro=1\n\n[Dopo]\nK=V\n")
        << QByteArray("[Accesso]\nAltro=1\nValore=99\n\n[Dopo]\nK=V\n");
    // A missing section is appended with the file's own line break, and a last line without a
    // break first gets one.
    QTest::newRow("section appended, last line without break")
        << QByteArray("[Setup]\r\nLang=IT")
        << QByteArray("[Setup]\r\nLang=IT\r\n[Accesso]\r\nValore=99\r\n");
    QTest::newRow("new file") << QByteArray() << QByteArray("[Accesso]\nValore=99\n");
    // The key before any section has the same name but is left alone, and the byte-order mark
    // stays first.
    QTest::newRow("byte-order mark kept")
        << QByteArray("\xEF\xBB\xBFValore=1\n[Accesso]\nValore=11\n")
        << QByteArray("\xEF\xBB\xBFValore=1\n[Accesso]\nValore=99\n");
}

void TestCrypt::iniWriteKeepsOtherLines()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    const QByteArray written =
        IniWriteValue(before, QStringLiteral("Accesso"), QStringLiteral("Valore"), QStringLiteral("99"));
    QCOMPARE(written, after);
    // Reading the written text back checks that both functions agree on where the key lives.
    QCOMPARE(IniReadValue(written, QStringLiteral("Accesso"), QStringLiteral("Valore")),
             QStringLiteral("99"));
}

void TestCrypt::installationSettings()
{
    // This upper-cases to "ROSMARINOFIORE", the text whose cipher knownCipherText pins. The other
    // three values are checked only for shape: not empty, an https address and an "@".
    QCOMPARE(TInstallation::initialPassword(), QStringLiteral("rosmarinofiore"));
    QVERIFY(!TInstallation::makerName().isEmpty());
    QVERIFY(TInstallation::webSite().startsWith(QStringLiteral("https://")));
    QVERIFY(TInstallation::contactEmail().contains(QLatin1Char('@')));
}

// Runs the slots under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestCrypt)
#include "test_crypt.moc"
