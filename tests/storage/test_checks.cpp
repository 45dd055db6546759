// The identifier check functions, without any screen: real published
// identifiers, one-character mutations of them, and odd input.

#include "checks/verdicts.h"
#include "storage/checks.h"

#include <QRandomGenerator>
#include <QtTest>

namespace {

// Every text that differs from text in one character, the character
// replaced by another of the same class (digit by digit, A..Z letter by
// letter). Letters are left alone when onlyDigits is set.
QStringList Mutations(const QString& text, bool onlyDigits = false)
{
    // The list is built position by position. Each member of the pool other than the character
    // itself yields one mutant, so a digit gives 9 mutants and a letter 25; "07" gives 18.
    QStringList result;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text[i];
        QString pool;
        // QChar::isDigit also holds for non-ASCII decimal digits, which then get the ASCII pool.
        // Lower-case letters, blanks and symbols get an empty pool and are never changed.
        if (ch.isDigit())
            pool = QStringLiteral("0123456789");
        else if (!onlyDigits && ch >= QLatin1Char('A') && ch <= QLatin1Char('Z'))
            pool = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
        for (QChar other : pool) {
            if (other == ch)
                continue;
            QString mutated = text;
            mutated[i] = other;
            result << mutated;
        }
    }
    return result;
}

// Remainder modulo 97 of a digit string, one digit at a time.
int Mod97(const QString& digits)
{
    // The remainder stays below 97, so remainder * 10 + 9 is at most 969 and any length fits in an
    // int. For "182960" the steps are 1, 18, 85, 83, 60, 18. Only ASCII digits are expected, since
    // ch.unicode() - '0' is taken as the digit.
    int remainder = 0;
    for (QChar ch : digits)
        remainder = (remainder * 10 + (ch.unicode() - '0')) % 97;
    return remainder;
}

} // namespace

// The checks are grouped by identifier, followed by the verdict texts and a sweep of odd input
// through every function.
class TestChecks : public QObject {
    Q_OBJECT

private slots:
    void pivaValid_data();
    void pivaValid();
    void pivaRefused_data();
    void pivaRefused();
    void pivaOfficeTable_data();
    void pivaOfficeTable();

    void cfValid_data();
    void cfValid();
    void cfRefused_data();
    void cfRefused();
    void cfTables();

    void changeAlpha_data();
    void changeAlpha();
    void ibanValid_data();
    void ibanValid();
    void ibanRefused_data();
    void ibanRefused();
    void ibanBlanks();
    void calculateDigitsIsTheWholeRemainder();

    void vcPublishedCards_data();
    void vcPublishedCards();
    void vcRules_data();
    void vcRules();
    void cardNetwork_data();
    void cardNetwork();

    void verdictsOnRawText_data();
    void verdictsOnRawText();

    void oddInput_data();
    void oddInput();
};

// --- Partita IVA ---------------------------------------------------------

void TestChecks::pivaValid_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("office");
    // Each row pairs a number with the office named by its digits 8 to 10, which pivaValid reads
    // with mid(7, 3); for 00488410010 that is 001.
    QTest::newRow("Telecom Italia") << "00488410010" << "Torino";
    QTest::newRow("FIAT") << "00470550013" << "Torino";
    QTest::newRow("UniCredit") << "00348170101" << "Genova 1";
    QTest::newRow("Intesa Sanpaolo") << "10810700152" << "Milano 1";
    QTest::newRow("Luxottica") << "00891030272" << "Venezia";
    QTest::newRow("Barilla") << "01654010345" << "Parma";
    QTest::newRow("Ferrari") << "00159560366" << "Modena";
    QTest::newRow("Eni") << "00905811006" << "Roma 2";
    QTest::newRow("Poste Italiane") << "01114601006" << "Roma 2";
    QTest::newRow("office 120") << "01234561205" << "Bologna 2";
    // All zeros passes the check, yet office 000 has no name, so the expected office is empty.
    QTest::newRow("eleven zeros") << "00000000000" << "";
}

void TestChecks::pivaValid()
{
    QFETCH(QString, number);
    QFETCH(QString, office);
    QVERIFY(CheckPIVA(number));
    QCOMPARE(PivaOffice(number.mid(7, 3)), office);
    // The Luhn digit catches every single changed digit.
    for (const QString& mutated : Mutations(number))
        QVERIFY2(!CheckPIVA(mutated), qPrintable(mutated));
}

void TestChecks::pivaRefused_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << "";
    // Only exactly eleven ASCII digits pass. Nothing is trimmed, no sign is allowed, and digits of
    // other scripts are refused even though QChar counts them as digits.
    QTest::newRow("ten digits") << "0048841001";
    QTest::newRow("twelve digits") << "004884100100";
    QTest::newRow("valid with a trailing blank") << "00488410010 ";
    QTest::newRow("valid with a leading blank") << " 00488410010";
    QTest::newRow("letter inside") << "0048841O010";
    QTest::newRow("blank inside") << "00488 10010";
    QTest::newRow("minus sign") << "-0488410010";
    QTest::newRow("arabic-indic digits") << QString::fromUtf8("٠٠٤٨٨٤١٠٠١٠");
    QTest::newRow("fullwidth digits") << QString::fromUtf8("００４８８４１００１０");
}

void TestChecks::pivaRefused()
{
    QFETCH(QString, text);
    QVERIFY(!CheckPIVA(text));
}

void TestChecks::pivaOfficeTable_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("office");
    // Codes are three-character strings matched exactly as given. The table has gaps: 000, 103,
    // 119, 122 and 999 have no office, while 120 and 121 come after the gap.
    QTest::newRow("001") << "001" << "Torino";
    QTest::newRow("015") << "015" << "Milano 1";
    QTest::newRow("040") << "040" << QString::fromUtf8("Forlì");
    QTest::newRow("066") << "066" << "Aquila";
    QTest::newRow("092") << "092" << "Cagliari";
    QTest::newRow("096") << "096" << "Monza (Milano 2)";
    QTest::newRow("097") << "097" << "Prato (Firenze 2)";
    QTest::newRow("099") << "099" << "Chiavari (Genova 2)";
    QTest::newRow("102") << "102" << "Napoli 2";
    QTest::newRow("120") << "120" << "Bologna 2";
    QTest::newRow("121") << "121" << "Napoli 2";
    QTest::newRow("000 missing") << "000" << "";
    QTest::newRow("103 missing") << "103" << "";
    QTest::newRow("119 missing") << "119" << "";
    QTest::newRow("122 missing") << "122" << "";
    QTest::newRow("999 missing") << "999" << "";
    // A code of the wrong length, whether short or with a trailing blank, finds no office.
    QTest::newRow("short code") << "15" << "";
    QTest::newRow("padded code") << "015 " << "";
}

void TestChecks::pivaOfficeTable()
{
    QFETCH(QString, code);
    QFETCH(QString, office);
    QCOMPARE(PivaOffice(code), office);
}

// --- Codice fiscale ------------------------------------------------------

void TestChecks::cfValid_data()
{
    QTest::addColumn<QString>("code");
    QTest::newRow("Mario Rossi, Agrigento 1985") << "RSSMRA85T10A562S";
    QTest::newRow("Mario Rossi, Roma 1980") << "RSSMRA80A01H501U";
    QTest::newRow("Maria Rossi, Roma 1980") << "RSSMRA80A41H501Y";
    QTest::newRow("Matteo Moretti, Milano 1991") << "MRTMTT91D08F205J";
    // Omocodia: digits replaced by letters, with the control character recomputed.
    QTest::newRow("omocode of the 1985 sample") << "RSSMRA85T10A56NH";
    QTest::newRow("second omocode level") << "RSSMRA85T1LA56NK";
    // The characters between "9" and "A" count 0 in both tables.
    QTest::newRow("colon in an odd position") << "RSSMRA85T10A56:N";
    QTest::newRow("at sign in an even position") << "RSSMRA85T10A5@2M";
}

void TestChecks::cfValid()
{
    QFETCH(QString, code);
    QVERIFY(CheckCF(code));
    // Both tables give distinct values within digits and within letters, so
    // any change of a character into another of its class is caught.
    for (const QString& mutated : Mutations(code))
        QVERIFY2(!CheckCF(mutated), qPrintable(mutated));
}

void TestChecks::cfRefused_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << "";
    // The length must be exactly 16, and the control character must be a letter.
    QTest::newRow("15 characters") << "RSSMRA85T10A562";
    QTest::newRow("17 characters") << "RSSMRA85T10A562SX";
    // CheckCF does not upper-case its input, while CodFiscVerdict accepts this same text in
    // verdictsOnRawText.
    QTest::newRow("lower case") << "rssmra85t10a562s";
    QTest::newRow("lower-case control") << "RSSMRA85T10A562s";
    QTest::newRow("digit as control") << "RSSMRA85T10A5620";
    // The bracket and the slash sit just outside the accepted ASCII range, one on each side, and
    // score -1 in cfTables.
    QTest::newRow("bracket after Z") << "RSSMRA85T10A56[S";
    QTest::newRow("blank inside") << "RSSMRA 5T10A562S";
    QTest::newRow("slash before 0") << "RSSMRA85T10A56/S";
    QTest::newRow("accented letter") << QString::fromUtf8("RSSMRÀ85T10A562S");
    // Sixteen blanks pass the length test, so the character test alone must refuse them.
    QTest::newRow("sixteen blanks") << QString(16, QLatin1Char(' '));
}

void TestChecks::cfRefused()
{
    QFETCH(QString, text);
    QVERIFY(!CheckCF(text));
}

void TestChecks::cfTables()
{
    // The published odd-position table, and the even one (0..9, A..Z = 0..25).
    const QString odd = QStringLiteral("BAKPLCQDREVOSFTGUHMINJWZYX");
    // odd[v] is the letter whose odd value is v: B is 0, A is 1, K is 2.
    for (int v = 0; v < 26; ++v)
        QCOMPARE(CfOddValue(odd[v]), v);
    // Digit d has the same odd value as letter 'A' + d: 0 and A both give 1, and 2 and C both give
    // 5. The even loops show the same pairing, so a digit and its letter weigh alike in any
    // position.
    const QList<int> digitOdd = {1, 0, 5, 7, 9, 13, 15, 17, 19, 21};
    for (int d = 0; d < 10; ++d) {
        QCOMPARE(CfOddValue(QChar(u'0' + d)), digitOdd[d]);
        QCOMPARE(CfEvenValue(QChar(u'0' + d)), d);
    }
    for (int v = 0; v < 26; ++v)
        QCOMPARE(CfEvenValue(QChar(u'A' + v)), v);
    // These are the seven ASCII characters between 9 and A; both tables give them 0, which the
    // cfValid symbol rows rely on.
    for (QChar ch : QStringLiteral(":;<=>?@")) {
        QCOMPARE(CfOddValue(ch), 0);
        QCOMPARE(CfEvenValue(ch), 0);
    }
    // -1 marks a character with no value in either table: slash, bracket, lower case, blank and
    // DEL.
    for (QChar ch : QStringLiteral("/[a z\x7f")) {
        QCOMPARE(CfOddValue(ch), -1);
        QCOMPARE(CfEvenValue(ch), -1);
    }
}

// --- IBAN ----------------------------------------------------------------

void TestChecks::changeAlpha_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("empty") << "" << "";
    // Each letter becomes its two-digit value, from A = 10 to Z = 35, so IT60 becomes 18, 29, 6,
    // 0.
    QTest::newRow("A and Z") << "AZ" << "1035";
    QTest::newRow("country code") << "IT60" << "182960";
    QTest::newRow("digits untouched") << "0123456789" << "0123456789";
    // Anything else is copied as it is, lower case and accented letters included, so the result is
    // never shorter than the input; oddInput checks this.
    QTest::newRow("other characters kept") << "a-b É" << "a-b É";
}

void TestChecks::changeAlpha()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(ChangeAlpha(text), expected);
}

void TestChecks::ibanValid_data()
{
    QTest::addColumn<QString>("iban");
    QTest::newRow("IT registry example") << "IT60X0542811101000000123456";
    QTest::newRow("IT, same account, other CIN") << "IT40S0542811101000000123456";
    QTest::newRow("SM registry example") << "SM86U0322509800000000270100";
    QTest::newRow("FR registry example") << "FR1420041010050500013M02606";
    QTest::newRow("DE registry example") << "DE89370400440532013000";
    QTest::newRow("GB registry example") << "GB29NWBK60161331926819";
    QTest::newRow("IS registry example") << "IS140159260076545510730339";
    // The letters IBAN inside the account part belong to the code.
    QTest::newRow("IBAN in the account part") << "IT73X0542811101IBAN00123456";
}

void TestChecks::ibanValid()
{
    QFETCH(QString, iban);
    QVERIFY(CheckIBAN(iban));
    // CalculateDigits moves the first four characters to the end, turns the letters into numbers
    // and returns the remainder modulo 97, which must be 1 here.
    QCOMPARE(CalculateDigits(iban), 1);
    // Written in the usual forms.
    QVERIFY(CheckIBAN(iban.toLower()));
    QVERIFY(CheckIBAN(QStringLiteral("IBAN ") + iban));
    // Each group of four is followed by a blank and the last group may be shorter, so the text
    // also ends in a blank.
    QString grouped;
    for (qsizetype i = 0; i < iban.size(); i += 4)
        grouped += iban.mid(i, 4) + QLatin1Char(' ');
    QVERIFY(CheckIBAN(grouped));
    // MOD 97-10 catches every single substitution among digits and among letters.
    for (const QString& mutated : Mutations(iban))
        QVERIFY2(!CheckIBAN(mutated), qPrintable(mutated));
}

void TestChecks::ibanRefused_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("digits");
    QTest::newRow("empty") << "" << 0;
    // A three-character text is still converted whole: IT6 becomes 18296, and its remainder is
    // returned rather than 0.
    QTest::newRow("too short to rearrange") << "IT6" << 18296 % 97;
    QTest::newRow("hyphen inside") << "IT60X054281110-000000123456" << 0;
    QTest::newRow("dot at the end") << "IT60X054281110100000012345." << 0;
    QTest::newRow("accented letter") << QString::fromUtf8("IT60X05428111010000001234É6") << 0;
    QTest::newRow("plus sign") << "IT60+0542811101000000123456" << 0;
    QTest::newRow("minus sign") << "IT60-0542811101000000123456" << 0;
    // With the check digits zeroed, 98 minus the remainder gives them back.
    QTest::newRow("check digits zeroed") << "IT00X0542811101000000123456" << 98 - 60;
}

void TestChecks::ibanRefused()
{
    QFETCH(QString, text);
    QFETCH(int, digits);
    // CalculateDigits returns 0 as soon as it meets a character that is neither a digit nor an
    // upper-case letter. For the zeroed row it returns 38, and 98 − 38 = 60 gives back the check
    // digits.
    QCOMPARE(CalculateDigits(text), digits);
    QVERIFY(!CheckIBAN(text));
}

void TestChecks::ibanBlanks()
{
    // CheckIBAN drops the blanks; CalculateDigits alone refuses them.
    const QString spaced = QStringLiteral("IT60 X054 2811 1010 0000 0123 456");
    QCOMPARE(CalculateDigits(spaced), 0);
    QVERIFY(CheckIBAN(spaced));
    // Only blanks: a tab is not removed.
    QVERIFY(!CheckIBAN(QStringLiteral("IT60\tX0542811101000000123456")));
}

void TestChecks::calculateDigitsIsTheWholeRemainder()
{
    // The piecewise remainder equals the remainder of the whole rearranged
    // number, also across zero remainders and far beyond 64-bit integers.
    QRandomGenerator random(1997);
    // The fixed texts cover a zero remainder, from 97 repeated, and lengths far past 64-bit range:
    // 5000 nines and 300 zeros. The seed 1997 makes the 200 random texts the same on every run.
    QStringList texts = {QStringLiteral("0000"), QStringLiteral("9797979797979797"),
                         QString(5000, QLatin1Char('9')), QString(300, QLatin1Char('0'))};
    for (int n = 0; n < 200; ++n) {
        QString digits;
        // Lengths run from 5 to 64, so at least one digit lies past the four that are moved to the
        // end.
        const int length = 5 + int(random.bounded(60));
        for (int i = 0; i < length; ++i)
            digits += QChar(u'0' + char16_t(random.bounded(10)));
        texts << digits;
    }
    // Rearranged, this text reads 38 zeros followed by 979700, which is 97 × 10100, so its
    // remainder is 0.
    texts << QStringLiteral("97") + QString(40, QLatin1Char('0')) + QStringLiteral("97");
    for (const QString& text : texts) {
        // Every text here is all digits, so the letter conversion leaves it unchanged and Mod97
        // can work on the plain rearrangement.
        const QString rearranged = text.mid(4) + text.left(4);
        QCOMPARE(CalculateDigits(text), Mod97(rearranged));
    }
}

// --- Payment cards -------------------------------------------------------

void TestChecks::vcPublishedCards_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("network");
    // Code 1 covers numbers starting with 3, and CardNetwork tells their networks apart by the
    // first two digits; codes 2 to 4 each map to one name.
    QTest::newRow("Visa 16") << "4111111111111111" << 2 << "Visa";
    QTest::newRow("Visa 16 b") << "4012888888881881" << 2 << "Visa";
    QTest::newRow("Visa 13") << "4222222222222" << 2 << "Visa";
    QTest::newRow("MasterCard") << "5555555555554444" << 3 << "MasterCard";
    QTest::newRow("MasterCard b") << "5105105105105100" << 3 << "MasterCard";
    QTest::newRow("American Express 37") << "378282246310005" << 1 << "American Express";
    QTest::newRow("American Express 34") << "371449635398431" << 1 << "American Express";
    QTest::newRow("Discover") << "6011111111111117" << 4 << "Discover";
    QTest::newRow("Discover b") << "6011000990139424" << 4 << "Discover";
    QTest::newRow("Diners Club 30") << "30569309025904" << 1 << "Diner's Club / Carte Blanche";
    QTest::newRow("Diners Club 38") << "38520000023237" << 1 << "Diner's Club / Carte Blanche";
    QTest::newRow("Diners Club 36") << "36227206271667" << 1 << "Diner's Club / Carte Blanche";
    QTest::newRow("JCB") << "3530111333300000" << 1 << "JCB";
    QTest::newRow("JCB b") << "3566002020360505" << 1 << "JCB";
    QTest::newRow("MasterCard 2-series") << "2223003122003222" << 3 << "MasterCard";
}

void TestChecks::vcPublishedCards()
{
    QFETCH(QString, number);
    QFETCH(int, code);
    QFETCH(QString, network);
    QCOMPARE(Vc(number), code);
    QCOMPARE(CardNetwork(code, number), network);
    // The Luhn check catches every single changed digit.
    for (const QString& mutated : Mutations(number))
        QVERIFY2(Vc(mutated) == 0, qPrintable(mutated));
}

void TestChecks::vcRules_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("code");
    QTest::newRow("empty") << "" << 0;
    QTest::newRow("no digits") << "abc-def" << 0;
    // A number of zeros passes the digit sum but gets -2, while a single 5 fails it and gets 0.
    QTest::newRow("single 0") << "0" << -2;
    QTest::newRow("single 5") << "5" << 0;
    QTest::newRow("zeros") << "00000000" << -2;
    // A leading 7 gives code 5, which has no network name in cardNetwork.
    QTest::newRow("first digit 7") << "7000000000000005" << 5;
    // MasterCard's 2-series runs from 2221 to 2720; the rest of the 2s is no network.
    QTest::newRow("2220") << "2220000000000000" << 0;
    QTest::newRow("2221") << "2221000000000009" << 3;
    QTest::newRow("2720") << "2720999999999996" << 3;
    QTest::newRow("2721") << "2721000000000004" << 0;
    QTest::newRow("2221 failing Luhn") << "2221000000000008" << 0;
    QTest::newRow("three digits 22x") << "224" << 0;
    // One blank, 16 digits and three hyphens make exactly 20 characters, so the whole number is
    // read.
    QTest::newRow("blanks and hyphens skipped") << " 4111-1111-1111-1111" << 2;
    // Only the first 20 characters count.
    QTest::newRow("20 digits") << "41234567890123456787" << 2;
    QTest::newRow("digits after the 20th ignored") << "41234567890123456787" "5" << 2;
    // Four blanks make 23 characters, so the last three digits fall past the 20th and the
    // shortened number fails.
    QTest::newRow("blanks push digits out") << "    4111-1111-1111-1111" << 0;
    // The letter stands past the 20th character and is never looked at.
    QTest::newRow("letter after the 20th") << "41234567890123456787X99" << 2;
}

void TestChecks::vcRules()
{
    QFETCH(QString, text);
    QFETCH(int, code);
    QCOMPARE(Vc(text), code);
}

void TestChecks::cardNetwork_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("network");
    const QString diners = QStringLiteral("Diner's Club / Carte Blanche");
    // For code 1, 30, 36 and 38 share one name, 34 and 37 share another, and 31, 33 and 35 a
    // third.
    QTest::newRow("30") << 1 << "30" << diners;
    QTest::newRow("36") << 1 << "36" << diners;
    QTest::newRow("38") << 1 << "38" << diners;
    QTest::newRow("34") << 1 << "34" << "American Express";
    QTest::newRow("37") << 1 << "37" << "American Express";
    QTest::newRow("31") << 1 << "31" << "JCB";
    QTest::newRow("33") << 1 << "33" << "JCB";
    QTest::newRow("35") << 1 << "35" << "JCB";
    // The prefixes 32 and 39 have no name, nor does a one-digit number with code 1.
    QTest::newRow("32 unknown") << 1 << "320000000000003" << "";
    QTest::newRow("39 unknown") << 1 << "39123456789010" << "";
    QTest::newRow("code 1, one digit") << 1 << "3" << "";
    // Codes 2 to 4 give their name whatever the digits are; 0, -2 and 5 give an empty name.
    QTest::newRow("code 2, any prefix") << 2 << "49" << "Visa";
    QTest::newRow("code 3") << 3 << "51" << "MasterCard";
    QTest::newRow("code 4") << 4 << "65" << "Discover";
    QTest::newRow("code 0") << 0 << "4111111111111111" << "";
    QTest::newRow("code -2") << -2 << "0" << "";
    QTest::newRow("code 5") << 5 << "70" << "";
}

void TestChecks::cardNetwork()
{
    QFETCH(int, code);
    QFETCH(QString, number);
    QFETCH(QString, network);
    QCOMPARE(CardNetwork(code, number), network);
}

// --- Verdicts --------------------------------------------------------------

void TestChecks::verdictsOnRawText_data()
{
    // Texts as a caller may hand them over, before any input filter.
    QTest::addColumn<int>("which");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<bool>("closes");
    // which selects the verdict: 1 for the codice fiscale, 2 for the IBAN and 3 for the card.
    // valid means the verdict is an Information box.
    QTest::newRow("cf lower case") << 1 << "rssmra85t10a562s" << true << true;
    // A 16-character text that fails the check still closes, while the same code padded to 17
    // characters neither passes nor closes.
    QTest::newRow("cf padded to 16") << 1 << " RSSMRA85T10A562" << false << true;
    QTest::newRow("cf padded to 17") << 1 << " RSSMRA85T10A562S" << false << false;
    QTest::newRow("iban lower case") << 2 << "it60x0542811101000000123456" << true << true;
    // Leading blanks and a trailing tab are accepted here, though CheckIBAN refuses a tab inside
    // the code.
    QTest::newRow("iban padded") << 2 << "  IT60X0542811101000000123456\t" << true << true;
    // Blanks alone carry no digit, so the card verdict neither passes nor closes.
    QTest::newRow("card blanks only") << 3 << " \t " << false << false;
    QTest::newRow("card with hyphens") << 3 << "4111-1111-1111-1111" << true << true;
}

void TestChecks::verdictsOnRawText()
{
    QFETCH(int, which);
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(bool, closes);
    const TCheckVerdict verdict = which == 1   ? CodFiscVerdict(text)
                                  : which == 2 ? IbanVerdict(text)
                                               : CartaVerdict(text);
    QCOMPARE(verdict.kind == TBoxKind::Information, valid);
    QCOMPARE(verdict.closes, closes);
}

// --- Odd input -----------------------------------------------------------

void TestChecks::oddInput_data()
{
    QTest::addColumn<QString>("text");
    // Every row must be refused by each check and keep each numeric result within its range.
    QTest::newRow("empty") << QString();
    QTest::newRow("one blank") << " ";
    QTest::newRow("symbols") << "!\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~";
    // The explicit length keeps the NUL and the characters after it in the string.
    QTest::newRow("control characters") << QString::fromUtf16(u"\u0000\u0001\t\n\r\u007f", 6);
    QTest::newRow("non-ASCII letters") << QString::fromUtf8("ÀÈÌÒÙàèìòùßÇçÑñ");
    // The text is exactly 16 characters, so the length test of CheckCF passes and only the
    // character test can refuse it.
    QTest::newRow("16 non-ASCII") << QString::fromUtf8("ÀÈÌÒÙÀÈÌÒÙÀÈÌÒÙÀ").left(16);
    // Each emoji is a surrogate pair, so eight of them also make a 16-unit QString.
    QTest::newRow("emoji") << QString::fromUtf8("😀😀😀😀😀😀😀😀");
    // A million characters exercise the digit-by-digit remainder and the 20-character window of
    // Vc.
    QTest::newRow("huge digits") << QString(1000000, QLatin1Char('9'));
    QTest::newRow("huge letters") << QString(1000000, QLatin1Char('Z'));
    // 40000 copies of a 27-character IBAN make 1080000 characters, followed by a hyphen.
    QTest::newRow("huge mixed")
        << QStringLiteral("IT60X0542811101000000123456").repeated(40000) + QStringLiteral("-");
}

void TestChecks::oddInput()
{
    QFETCH(QString, text);
    QVERIFY(!CheckPIVA(text));
    QVERIFY(!CheckCF(text));
    QVERIFY(PivaOffice(text).isEmpty());
    const int digits = CalculateDigits(text);
    // A remainder modulo 97 lies in 0..96 whatever the text.
    QVERIFY(digits >= 0 && digits < 97);
    const int code = Vc(text);
    QVERIFY(code >= -2 && code <= 7);
    QVERIFY(ChangeAlpha(text).size() >= text.size());
    // The verdicts never throw away the frame of their messages.
    QVERIFY(!PartitaIvaVerdict(text).text.isEmpty());
    QVERIFY(!CodFiscVerdict(text).text.isEmpty());
    QVERIFY(!IbanVerdict(text).text.isEmpty());
    QVERIFY(!CartaVerdict(text).text.isEmpty());
}

QTEST_GUILESS_MAIN(TestChecks)
#include "test_checks.moc"
