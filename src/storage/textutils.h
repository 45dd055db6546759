#pragma once

// Text rules shared by every screen: the trim, amounts, dates and the small
// string helpers.

#include <QByteArrayView>
#include <QDate>
#include <QString>
#include <QStringView>
#include <optional>

// Removes characters U+0020 and below at both ends.
QString TrimText(const QString& s);
// The same trim on the bytes of a stored text.
QByteArrayView TrimBytes(QByteArrayView bytes);

// The letter without its accent: "è" as "e", "È" as "E"; any other
// character as it is.
QChar WithoutAccent(QChar c);
// Ids, IBANs and codes as compared, stored and written in a file: blanks
// removed, upper case.
QString UpperNoBlanks(const QString& text);

bool IsStrANumber(const QString& s);
QString LeftStr(const QString& s, int n);
QString RightStr(const QString& s, int n);
// Count characters from the 1-based position from.
QString MidStr(const QString& s, int from, int count);
double Rounder(double x, int digits);

// Parses a date text; the current year fills a missing year and anchors
// two-digit years. Returns an invalid QDate when the text is not a date.
QDate ParseDate(const QString& s, int currentYear);
// The same on a stored text in Windows-1252, trimmed first; a plain
// dd/mm/yyyy is read without decoding it.
QDate ParseDate(QByteArrayView cp1252, int currentYear);
bool IsDate(const QString& s, int currentYear);
bool IsDate(const QString& s);  // against today's year

// Reads an amount text ("+1250,00", "-7,00", "12,5", "+1E3") into cents,
// exactly: no binary floating point between the text and the cents. Blanks
// around it, an optional sign, digits with at most one comma, an optional
// exponent. More than two decimals are rounded half away from zero. Nothing
// when the text is not such a number or reaches 10^18 cents. Every total
// reads its amounts here.
std::optional<qint64> AmountCents(QStringView text);
std::optional<qint64> AmountCents(QByteArrayView cp1252);

// Cents as the archives store an amount: "1234,50", without sign or
// grouping; SignedCentsText puts "+" or "-" before it, as in Totale.
QString CentsText(qint64 cents);
QString SignedCentsText(qint64 cents);

// Totale: "+" for income, "-" for expense, then the trimmed amount. With
// neither direction (a damaged record was loaded) there is no sign; nor,
// unless signZero, when the amount is zero.
QString SignedTotal(bool income, bool expense, const QString& amount, bool signZero = true);

// A whole number as QString::toInt reads it (sign, digits), from a stored
// text trimmed first; nothing when it is not one or does not fit an int.
std::optional<int> WholeNumber(QByteArrayView cp1252);

// Amount text with a comma and 2 (or, for 4, two to four) decimals.
QString NormalizeAmount(const QString& s, int decimals);
// True when the amount rules read s as a number or as empty; false for a
// text they would turn into "0,00" for want of a reading (12,3,4).
bool IsAmountReadable(const QString& s);

// dd/mm/yyyy
QString DateText(const QDate& date);
QString TodayText();

// Shortest decimal form of x, up to 15 significant digits, comma separator.
QString FloatToText(double x);
