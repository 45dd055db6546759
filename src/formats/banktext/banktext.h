#pragma once

// The texts a bank takes: the SEPA basic Latin set of transfer files, the
// narrower set of the fixed-width RiBa file, IBANs and their parts, and
// amounts written for a bank.

#include "storage/textutils.h"

#include <QByteArrayView>
#include <QChar>
#include <QString>
#include <QStringView>
#include <optional>

// A text as a bank file carries it, and whether it differs from the text given.
struct TBankText {
    QString text;
    bool changed = false;
};

// The SEPA basic Latin set: a-z A-Z 0-9 / - ? : ( ) . , ' + and the blank.
// Accented letters lose their accent, "&" becomes "e", typographic quotes
// and dashes their plain forms, anything else a blank; runs of blanks
// become one, blanks at either end go, and the text is cut to width
// characters (width < 0: not cut).
TBankText SepaText(const QString& text, int width = -1);
// True when every character of text is in the SEPA basic Latin set.
bool IsSepaText(QStringView text);

// The RiBa set: upper case letters, digits, the blank and . , - / ';
// accents removed, "&" as "E", anything else a blank, runs of blanks one,
// cut to width characters.
TBankText RibaText(const QString& text, int width = -1);

// The number a run of ASCII digits writes, as fixed-width bank records and
// registers hold them; nothing when the run is empty, longer than 18 or
// holds anything else.
std::optional<qint64> DigitsValue(QByteArrayView text);

// Cents as a bank file writes an amount: "1234.50".
QString DecimalAmount(qint64 cents);
// The largest amount one payment may carry: 999999999,99.
inline constexpr qint64 kMaxPaymentCents = 99999999999;

// --- IBAN ----------------------------------------------------------------

// The length of the IBANs of a SEPA country (two capital letters), as the
// IBAN registry gives it; 0 for any other country.
int SepaIbanLength(QStringView country);
// True when iban (compact) is of a SEPA country, has that country's length,
// holds only digits and capital letters after its country, and its check
// digits add up (ISO 7064 MOD 97-10).
bool IsValidSepaIban(const QString& iban);

// The parts of an IBAN; bank, branch and account only for an Italian one.
struct TIbanParts {
    QString country;  // characters 1-2
    QString check;    // 3-4
    QString cin;      // 5 (Italy)
    QString abi;      // 6-10 (Italy)
    QString cab;      // 11-15 (Italy)
    QString account;  // 16-27 (Italy)
};
TIbanParts IbanParts(const QString& iban);
// ABI and CAB of a valid Italian IBAN; nothing for any other.
std::optional<TIbanParts> ItalianIbanParts(const QString& iban);

// The IBAN a free text holds ("Bonifico - IBAN IT60 X054 2811 1010 0000 0123
// 456 - Banca"): after the word "IBAN", or any code of a SEPA country with
// its full length. Compact, as found (it may fail the check); nothing when
// the text holds none.
std::optional<QString> FindIban(const QString& text);
