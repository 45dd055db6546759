#pragma once

// Numbers from spreadsheets written as text the statement's amount reader
// takes: a point as decimal mark, no grouping, no exponent.

#include <QString>
#include <QStringView>

// A number literal as a spreadsheet stores it ("1234.5", "-58.200000000000003",
// "1.5E-3") as plain decimal text ("1234.5", "-58.2", "0.0015"), worked out
// on its digits, never through a binary double: rounded to 15 significant
// digits, as a spreadsheet shows it, trailing zeros dropped. Exactly three
// decimals get a fourth zero ("12.3450"), so that the point cannot be taken
// for a thousands mark. Empty when the text is no number, or too far from
// any amount to be written out.
QString PlainDecimalText(QStringView literal);
