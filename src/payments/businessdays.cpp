/*
 * Decides which days banks settle on and moves a wanted date to the next such day. EasterSunday
 * gives ClosingDayName its two movable closings, and IsBusinessDay adds Saturday and Sunday to
 * them. NextBusinessDay walks forward one day at a time, and ExecutionDate uses these to pick the
 * date and write the Italian note.
 */
#include "payments/businessdays.h"

#include "storage/textutils.h"

QDate EasterSunday(int year)
{
    // The Gregorian computus (Meeus, Jones and Butcher).
    const int a = year % 19;
    const int b = year / 100;
    const int c = year % 100;
    const int d = b / 4;
    const int e = b % 4;
    const int f = (b + 8) / 25;
    const int g = (b - f + 1) / 3;
    const int h = (19 * a + b - d - g + 15) % 30;
    const int i = c / 4;
    const int k = c % 4;
    const int l = (32 + 2 * e + 2 * i - h - k) % 7;
    const int m = (a + 11 * h + 22 * l) / 451;
    const int month = (h + l - 7 * m + 114) / 31;
    const int day = (h + l - 7 * m + 114) % 31 + 1;
    // For 2024: a=10, b=20, c=24, h=4, l=5 and m=0, so month is 123/31=3 and day is 123%31+1=31,
    // which gives 31 March.
    return QDate(year, month, day);
}

QString ClosingDayName(const QDate& date)
{
    if (!date.isValid())
        return {};
    const int month = date.month();
    const int day = date.day();
    if (month == 1 && day == 1)
        return QStringLiteral("Capodanno");
    if (month == 5 && day == 1)
        return QStringLiteral("Festa del lavoro");
    if (month == 12 && day == 25)
        return QStringLiteral("Natale");
    if (month == 12 && day == 26)
        return QStringLiteral("Santo Stefano");
    // Good Friday and Easter Monday fall only in March or April, so Easter is computed only for
    // those months.
    if (month == 3 || month == 4) {
        const QDate easter = EasterSunday(date.year());
        if (date == easter.addDays(-2))
            return QStringLiteral("Venerdì Santo");
        if (date == easter.addDays(1))
            return QStringLiteral("Lunedì dell'Angelo");
    }
    return {};
}

bool IsBusinessDay(const QDate& date)
{
    // dayOfWeek runs from 1 for Monday to 7 for Sunday, so the test for below 6 drops the weekend.
    return date.isValid() && date.dayOfWeek() < 6 && ClosingDayName(date).isEmpty();
}

QDate NextBusinessDay(const QDate& date)
{
    QDate next = date.addDays(1);
    while (next.isValid() && !IsBusinessDay(next))
        next = next.addDays(1);
    return next;
}

namespace {

QString weekdayName(const QDate& date)
{
    static const char* const names[] = {"lunedì", "martedì", "mercoledì", "giovedì",
                                        "venerdì", "sabato",  "domenica"};
    return QString::fromUtf8(names[date.dayOfWeek() - 1]);
}

} // namespace

TExecutionDate ExecutionDate(const QDate& wanted)
{
    if (!wanted.isValid() || IsBusinessDay(wanted))
        return {wanted, {}};
    // Starting the walk from the day before makes the wanted day the first one checked. A Saturday
    // moves to Monday, and a Good Friday moves to the Tuesday after, since Easter Monday is closed
    // too.
    const QDate moved = NextBusinessDay(wanted.addDays(-1));
    const QString closing = ClosingDayName(wanted);
    // A holiday that falls on a weekend is named by its closing, not by its weekday.
    const QString why = closing.isEmpty()
                            ? weekdayName(wanted)
                            : QStringLiteral("%1, giorno di chiusura delle banche").arg(closing);
    return {moved, QStringLiteral("Il %1 è %2: la data di esecuzione passa al primo giorno "
                                  "lavorativo seguente, %3 %4.")
                       .arg(DateText(wanted), why, weekdayName(moved), DateText(moved))};
}
