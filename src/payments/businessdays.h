#pragma once

// The days banks settle transfers on: every day but Saturday, Sunday and
// the TARGET2 closing days (1 January, Good Friday, Easter Monday, 1 May,
// 25 and 26 December).

#include <QDate>
#include <QString>

QDate EasterSunday(int year);
// The name of the TARGET2 closing day date is ("Natale"); empty for any other day.
QString ClosingDayName(const QDate& date);
bool IsBusinessDay(const QDate& date);
// The first business day after date.
QDate NextBusinessDay(const QDate& date);

// The execution date a transfer file carries for the day wanted: that day
// when banks work, else the next business day, with a note that says so.
struct TExecutionDate {
    QDate date;
    QString note;  // empty when the day wanted is kept
};
TExecutionDate ExecutionDate(const QDate& wanted);
