#pragma once

// Text rules shared by every screen: the trim, amounts, dates and the small
// string helpers.

#include <QDate>
#include <QString>

// Removes characters U+0020 and below at both ends.
QString TrimText(const QString& s);

bool IsStrANumber(const QString& s);
QString LeftStr(const QString& s, int n);
QString RightStr(const QString& s, int n);
// Count characters from the 1-based position from.
QString MidStr(const QString& s, int from, int count);
double Rounder(double x, int digits);

// Parses a date text; the current year fills a missing year and anchors
// two-digit years. Returns an invalid QDate when the text is not a date.
QDate ParseDate(const QString& s, int currentYear);
bool IsDate(const QString& s, int currentYear);
bool IsDate(const QString& s);  // against today's year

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
