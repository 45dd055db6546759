// The bank text rules: the SEPA and RiBa character sets with their widths,
// IBAN validity by country, the parts of an Italian IBAN, the IBAN a free
// text holds, and amounts as a bank writes them.

#include "formats/banktext/banktext.h"

#include <QtTest>

// Each check pairs a _data slot, which fills a table of rows, with the slot of the same name;
// QtTest runs that slot once per row and QFETCH reads the row's columns by name.
class TestBankText : public QObject {
    Q_OBJECT
private slots:
    void sepaText_data();
    void sepaText();
    void ribaText_data();
    void ribaText();
    void ibanValidity_data();
    void ibanValidity();
    void ibanParts();
    void findIban_data();
    void findIban();
    void decimalAmount_data();
    void decimalAmount();
};

// Each row gives the input, the width to fold it to, the folded text and whether the fold must
// report a change. In these rows, changed is false only where the output equals the input
// character for character.
void TestBankText::sepaText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("changed");

    QTest::newRow("plain") << "Rossi Mario, via Roma 1/A" << 70 << "Rossi Mario, via Roma 1/A" << false;
    QTest::newRow("every sign of the set")
        << "a-z A-Z 0-9 / - ? : ( ) . , ' +" << 70 << "a-z A-Z 0-9 / - ? : ( ) . , ' +" << false;
    QTest::newRow("accents lose their accent")
        << QStringLiteral("Società Città È Perché Ñandú Çà") << 70
        << "Societa Citta E Perche Nandu Ca" << true;
    QTest::newRow("ampersand becomes e") << "Rossi & Figli" << 70 << "Rossi e Figli" << true;
    QTest::newRow("letters with no accent to lose")
        << QStringLiteral("Straße Øresund Łódź Æsir") << 70 << "Strasse Oresund Lodz AEsir" << true;
    QTest::newRow("typographic apostrophe and dash")
        << QStringLiteral("Dell\u2019Acqua \u2013 Sud") << 70 << "Dell'Acqua - Sud" << true;
    // Worked: the pizza emoji, the euro sign, the quotes and the underscores each become a blank.
    // The blanks then merge, so "Pizza", three blanks and "10" end with one blank between the
    // words, and the double blank before "_ok_" merges in the same way.
    QTest::newRow("emoji, euro sign and quotes become one blank each, runs of blanks one")
        << QStringLiteral("Pizza \U0001F355 \u20AC 10 \"caldo\"  _ok_") << 70
        << "Pizza 10 caldo ok" << true;
    // The tab and newline become blanks like any other control character; the blanks at the two
    // ends are then removed rather than merged.
    QTest::newRow("controls and blanks at the ends")
        << QStringLiteral("\tTab\nline  ") << 70 << "Tab line" << true;
    // Width is a count of characters after folding: 71 a's exceed 70 by one and the last is
    // dropped, while exactly 70 in the next row are kept and reported as unchanged.
    QTest::newRow("71 characters cut to 70")
        << QString(71, QLatin1Char('a')) << 70 << QString(70, QLatin1Char('a')) << true;
    QTest::newRow("70 characters stay") << QString(70, QLatin1Char('b')) << 70
                                        << QString(70, QLatin1Char('b')) << false;
    QTest::newRow("141 characters cut to 140")
        << QString(141, QLatin1Char('c')) << 140 << QString(140, QLatin1Char('c')) << true;
    // The input is 69 d's, a blank and "ee", 72 in all. The cut at 70 keeps the 69 d's and the
    // blank, then the blank is dropped, so the result is 69 long rather than 70.
    QTest::newRow("cut at a blank leaves none at the end")
        << QString(69, QLatin1Char('d')) + " ee" << 70 << QString(69, QLatin1Char('d')) << true;
    // The 69 f's, the accented a and the b make 71 characters. The accented letter becomes one
    // plain a before the cut, so that a is the 70th character and only the b is lost.
    QTest::newRow("an accented letter counts as one before the cut")
        << QString(69, QLatin1Char('f')) + QStringLiteral("àb") << 70
        << QString(69, QLatin1Char('f')) + "a" << true;
    // When every character is dropped, the result is the empty string; it is still reported as
    // changed and still passes IsSepaText.
    QTest::newRow("nothing the bank takes") << QStringLiteral("\U0001F600\u4E2D") << 70 << "" << true;
}

// Besides matching the row, every result must pass IsSepaText. Folding it again must give the same
// text with no change reported, so the fold must be stable on its own output.
void TestBankText::sepaText()
{
    QFETCH(QString, text);
    QFETCH(int, width);
    QFETCH(QString, expected);
    QFETCH(bool, changed);
    const TBankText folded = SepaText(text, width);
    QCOMPARE(folded.text, expected);
    QCOMPARE(folded.changed, changed);
    QVERIFY(IsSepaText(folded.text));
    // Folding twice changes nothing more.
    QCOMPARE(SepaText(folded.text, width).text, expected);
    QVERIFY(!SepaText(folded.text, width).changed);
}

// RiBa texts are upper-cased and keep fewer signs than SEPA: in the third row the parentheses, the
// colon and the question mark become blanks that then merge or are trimmed, while the comma, full
// stop, hyphen and slash stay.
void TestBankText::ribaText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("expected");

    QTest::newRow("upper case") << "Bianchi srl" << 24 << "BIANCHI SRL";
    QTest::newRow("accents removed") << QStringLiteral("Città di Forlì") << 30 << "CITTA DI FORLI";
    QTest::newRow("signs outside the set become blanks")
        << "Via Po, 12/b (int. 3) - Roma: sud?" << 60 << "VIA PO, 12/B INT. 3 - ROMA SUD";
    // The typographic apostrophe becomes a plain one and is kept, and the ampersand becomes an
    // upper-case E, since the whole text is upper-cased.
    QTest::newRow("apostrophe kept, ampersand as E")
        << QStringLiteral("Dell\u2019Orto & C.") << 30 << "DELL'ORTO E C.";
    // "FORNITURA MATERIALE ELET" is 9 + 1 + 9 + 1 + 4 = 24 characters; no blank falls at the cut,
    // so the last word is cut in the middle.
    QTest::newRow("longer than its field") << "Fornitura materiale elettrico" << 24
                                           << "FORNITURA MATERIALE ELET";
    QTest::newRow("empty") << "" << 30 << "";
}

// The loop checks every character against the allowed set, whatever the expected text says. When a
// character falls outside the set, QVERIFY2 prints the whole result.
void TestBankText::ribaText()
{
    QFETCH(QString, text);
    QFETCH(int, width);
    QFETCH(QString, expected);
    const QString folded = RibaText(text, width).text;
    QCOMPARE(folded, expected);
    QVERIFY(folded.size() <= width);
    for (const QChar c : folded)
        QVERIFY2(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 .,-/'").contains(c),
                 qPrintable(folded));
}

// The first ten rows are valid IBANs, each of its country's length. Each of the other rows breaks
// one rule: the check digits, the length for the country, a country outside SEPA, the case,
// blanks, a symbol, or no text at all.
void TestBankText::ibanValidity_data()
{
    QTest::addColumn<QString>("iban");
    QTest::addColumn<bool>("valid");

    // Examples of the IBAN registry.
    QTest::newRow("Italy, 27") << "IT60X0542811101000000123456" << true;
    QTest::newRow("Germany, 22") << "DE89370400440532013000" << true;
    QTest::newRow("Spain, 24") << "ES9121000418450200051332" << true;
    QTest::newRow("France, 27") << "FR1420041010050500013M02606" << true;
    QTest::newRow("Belgium, 16") << "BE68539007547034" << true;
    QTest::newRow("Norway, 15") << "NO9386011117947" << true;
    QTest::newRow("Malta, 31") << "MT84MALT011000012345MTLCAST001S" << true;
    QTest::newRow("Switzerland, 21") << "CH9300762011623852957" << true;
    QTest::newRow("United Kingdom, 22") << "GB29NWBK60161331926819" << true;
    QTest::newRow("San Marino, 27") << "SM86U0322509800000000270100" << true;

    // Changing the last digit, or swapping the adjacent 1 and 3 in the German row, moves the
    // mod-97 remainder away from 1, so the check digits no longer fit.
    QTest::newRow("one digit changed") << "IT60X0542811101000000123457" << false;
    QTest::newRow("two digits swapped") << "DE89370400440532031000" << false;
    // Check digits that add up, with a length that is not the country's.
    QTest::newRow("Italian code, 25 characters") << "IT03X05428111010000001234" << false;
    QTest::newRow("Italian code, German length") << "IT96370400440532013000" << false;
    QTest::newRow("German code, Swiss length") << "DE9300762011623852957" << false;
    QTest::newRow("country outside SEPA (Brazil)") << "BR1800360305000010009795493C1" << false;
    // Only the form written in a file is accepted. UpperNoBlanks, tested in ibanParts, gives that
    // form from a typed IBAN.
    QTest::newRow("lower case is not written in a file") << "it60x0542811101000000123456" << false;
    QTest::newRow("blanks are not written in a file") << "IT60 X054 2811 1010 0000 0123 456" << false;
    QTest::newRow("a symbol inside") << "IT60X05428111-1000000123456" << false;
    QTest::newRow("empty") << "" << false;
}

void TestBankText::ibanValidity()
{
    QFETCH(QString, iban);
    QFETCH(bool, valid);
    QCOMPARE(IsValidSepaIban(iban), valid);
}

// UpperNoBlanks removes blanks anywhere, the ends included, and upper-cases the rest, so the typed
// form becomes the 27-character Italian IBAN.
void TestBankText::ibanParts()
{
    QCOMPARE(UpperNoBlanks(" it60 x054 2811 1010 0000 0123 456 "), QString("IT60X0542811101000000123456"));

    // An Italian IBAN splits at fixed positions: 2 country letters, 2 check digits, 1 CIN letter,
    // 5 ABI digits, 5 CAB digits and 12 account characters, 2+2+1+5+5+12 = 27.
    const std::optional<TIbanParts> italian = ItalianIbanParts("IT60X0542811101000000123456");
    QVERIFY(italian);
    QCOMPARE(italian->country, QString("IT"));
    QCOMPARE(italian->check, QString("60"));
    QCOMPARE(italian->cin, QString("X"));
    QCOMPARE(italian->abi, QString("05428"));
    QCOMPARE(italian->cab, QString("11101"));
    QCOMPARE(italian->account, QString("000000123456"));

    // A foreign IBAN, or an Italian one that fails its check, gives no bank.
    QVERIFY(!ItalianIbanParts("DE89370400440532013000"));
    QVERIFY(!ItalianIbanParts("IT60X0542811101000000123457"));
    // The San Marino IBAN has the same 27-character shape, but its country code is not IT, so it
    // gives no Italian parts either.
    QVERIFY(!ItalianIbanParts("SM86U0322509800000000270100"));
    // Unlike ItalianIbanParts, IbanParts returns a plain value rather than an optional; for a
    // German IBAN its abi field is left empty.
    QVERIFY(IbanParts("DE89370400440532013000").abi.isEmpty());
}

// After the word IBAN, a code is returned even when its length or check is wrong, so it can be
// shown as wrong. A code with no label counts only at full length.
void TestBankText::findIban_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("found");  // empty: none

    QTest::newRow("as the invoice import writes it")
        << "Bonifico - IBAN IT60X0542811101000000123456 - Banca Popolare"
        << "IT60X0542811101000000123456";
    // The groups of four are joined without their blanks, and the words and number after the last
    // group are not taken in.
    QTest::newRow("in groups of four, words after")
        << "iban: IT60 X054 2811 1010 0000 0123 456 presso filiale 12"
        << "IT60X0542811101000000123456";
    QTest::newRow("German in groups") << "IBAN DE89 3704 0044 0532 0130 00 Commerzbank"
                                      << "DE89370400440532013000";
    QTest::newRow("without the word, full length") << "Bonifico su IT60X0542811101000000123456"
                                                   << "IT60X0542811101000000123456";
    QTest::newRow("labelled but wrong: kept, to be shown as wrong")
        << "IBAN IT60X05428111010000001234" << "IT60X05428111010000001234";
    QTest::newRow("labelled but too long: kept whole")
        << "IBAN IT60X05428111010000001234567" << "IT60X05428111010000001234567";
    QTest::newRow("unlabelled and short is no IBAN") << "Rif. IT60X0542811" << "";
    QTest::newRow("a payment code is no IBAN") << "MP05 Bonifico" << "";
    QTest::newRow("the word without a code") << "IBAN da comunicare" << "";
    // CIBANO contains IBAN, but not as a word of its own, so it is no label; the IT after it is
    // far too short to count without one.
    QTest::newRow("the word inside another") << "Banca CIBANO IT" << "";
    QTest::newRow("nothing") << "Contanti" << "";
}

// value_or turns "no result" into the empty string, so an empty found column compares as "none
// found".
void TestBankText::findIban()
{
    QFETCH(QString, text);
    QFETCH(QString, found);
    const std::optional<QString> iban = FindIban(text);
    QCOMPARE(iban.value_or(QString()), found);
}

// In each row the cents are an integer count, and the text has a full stop and two decimals.
void TestBankText::decimalAmount_data()
{
    QTest::addColumn<qint64>("cents");
    QTest::addColumn<QString>("text");
    QTest::newRow("one cent") << qint64(1) << "0.01";
    // The row fixes the text of kMaxPaymentCents as 999999999.99.
    QTest::newRow("largest payment") << kMaxPaymentCents << "999999999.99";
    QTest::newRow("whole") << qint64(120000) << "1200.00";
    // This value is above 2^53 cents, where a double can no longer hold every integer exactly, so
    // a result that passed through a double would not end in .99.
    QTest::newRow("beyond a double's exact cents") << qint64(999999999999999999) << "9999999999999999.99";
}

void TestBankText::decimalAmount()
{
    QFETCH(qint64, cents);
    QFETCH(QString, text);
    QCOMPARE(DecimalAmount(cents), text);
}

QTEST_GUILESS_MAIN(TestBankText)
#include "test_banktext.moc"
