#pragma once

// Identifier checks: Italian VAT numbers (partita IVA), fiscal codes
// (codice fiscale), IBANs and payment card numbers. Everything here works
// without any screen and accepts any text: wrong lengths, symbols, non-ASCII
// characters and very long texts simply give a negative result.

#include <QString>

// --- Partita IVA ---------------------------------------------------------

// True when text is 11 ASCII digits whose last one is the Luhn check digit
// of the first ten.
bool CheckPIVA(const QString& text);

// Name of the VAT office with the given 3-digit code (characters 8 to 10 of
// a VAT number); empty when the code is not in the office table.
QString PivaOffice(const QString& code);

// --- Codice fiscale ------------------------------------------------------

// Value of ch in the odd-position (1, 3, ... 15) and even-position (2, 4, ... 14)
// tables of the control character; -1 when ch is outside "0".."Z".
int CfOddValue(QChar ch);
int CfEvenValue(QChar ch);

// True when text is 16 characters long and its last one is the control
// character of the first fifteen. Characters outside "0".."Z" (lower case
// included) make it false, as does any other length.
bool CheckCF(const QString& text);

// --- IBAN ----------------------------------------------------------------

// Every capital letter A..Z replaced by its two-digit number, "A" = "10"
// to "Z" = "35"; all other characters are kept as they are.
QString ChangeAlpha(const QString& text);

// The ISO 7064 MOD 97-10 remainder of the IBAN built from text (upper-cased,
// a leading "IBAN" removed, first four characters moved to the end, letters
// turned to numbers). 0 when the result holds anything but digits.
int CalculateDigits(const QString& text);

// True when text, without its blanks, has IBAN check digits that add up
// (CalculateDigits is 1).
bool CheckIBAN(const QString& text);

// --- Payment cards -------------------------------------------------------

// Card kind code: 0 when the digits among the first 20 characters of text
// fail the Luhn check (or there are none), 3 (MasterCard) for numbers
// starting from 2221 to 2720, otherwise the first digit minus 2 (1 for 3,
// 2 for 4, 3 for 5, 4 for 6; other first digits give -2..7).
int Vc(const QString& text);

// Network that issued a card of kind code code whose trimmed number is
// number; empty when the code or the prefix names no network.
QString CardNetwork(int code, const QString& number);
