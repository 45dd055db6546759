#pragma once

// The daybook register: the request of the selection screen, the rule that
// selects movements, the register rows and the income, expense and balance
// totals, and the texts of the printed register. No widgets here.
//
// Money is kept in integer cents; the stored amounts carry two decimals, so
// the totals are exact however many movements they add up.

#include "storage/listlines.h"
#include "ui/services.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

// An amount in cents. Wide enough that a year of the largest amounts a
// record can hold cannot overflow.
using TCents = __int128;

// The items of the day and month drop-downs: "01" .. "31", "Gennaio" .. "Dicembre".
const QStringList& DayItems();
const QStringList& MonthItems();

// The item of a day or month list that the keys typed in a row name:
// digits by its number (5 is "05", 12 is "Dicembre"), letters by the first
// letters of its text in any case ("mag" is "Maggio"); -1 for none.
int TypedItem(const QStringList& items, const QString& typed);

// What the keys typed on a day or month drop-down choose. A digit that can
// begin a two-digit item (0 to 3 for a day, 0 and 1 for a month) waits for
// the next digit however long it takes, and the two name the item (1 then 2
// is 12); a digit that cannot is final at once, and so is a second digit
// that would name nothing, which begins anew (4 then 2 is 04, then 02).
// Letters name a month by its first letters while each follows the one
// before within the key-search interval, as any drop-down's search does.
class TItemTyping {
public:
    explicit TItemTyping(QStringList items);
    // key, a letter or digit, typed since ms after the key before (-1 when
    // none came before), with the platform's interval in ms: the item to
    // select, or -1 to leave the drop-down as it is.
    int type(QChar key, qint64 since, int interval);
    // Another key, the focus leaving or a choice made otherwise: the next
    // key begins a new name.
    void reset() { m_typed.clear(); }

private:
    QStringList m_items;
    QString m_typed;  // the name being typed: a pending digit, or letters
};

// 1 to 12 for a month name (trimmed, any letter case), 0 for anything else.
int MonthNumber(const QString& text);
// trimmed day + "/mm/" + trimmed year; empty when the month names no month.
QString ComposeDate(const QString& day, const QString& month, const QString& year);

// The fields of the selection screen a request is made of.
struct TRequestInput {
    QString year;        // txtAnno, as typed
    QString startDay;    // txtGiornoInizio
    QString startMonth;  // txtMeseInizio
    QString startYear;   // lblAnnoInizio
    QString endDay;      // txtGiornoFine
    QString endMonth;    // txtMeseFine
    QString endYear;     // lblAnnoFine
};

// Where the focus goes after a refused request.
enum class TRequestField { Stay, Anno, GiornoInizio, MeseInizio, GiornoFine, MeseFine };

struct TRequestCheck {
    bool ok = false;
    TBoxKind box = TBoxKind::Warning;
    QString message;
    TRequestField focus = TRequestField::Stay;
    QString startDate;  // composed start, once the checks got that far
    QString endDate;
    QDate start;        // valid when ok
    QDate end;
};

// Runs the checks of a request in their order; the first that fails decides.
TRequestCheck CheckRequest(const TRequestInput& input, int currentYear);

// What the register screen needs of a request that passed its checks.
struct TDaybookRequest {
    QString archive;     // lblFile
    QString filter;      // txtTipologia as typed
    QString startText;   // lblDataInizio
    QString endText;     // lblDataFine
    QDate start;
    QDate end;
};

// The file name of a year's archive; the year is four digits, so it can
// only name a file inside the installation folder.
QString YearArchiveName(const QString& year);

// The causale filter: active when its trimmed text is not empty; matched as
// typed (blanks kept), in lower case, anywhere in the causale in lower case.
class TCausaleFilter {
public:
    explicit TCausaleFilter(const QString& typed);
    bool active() const { return m_active; }
    // Whether a stored causale in Windows-1252 passes the filter.
    bool matches(QByteArrayView causale) const;
    // The filter as the register's header shows it: trimmed, or "- - -".
    QString caption() const;

private:
    QString m_typed;
    std::optional<QByteArray> m_keyBytes;
    bool m_active;
};

// "1250,00 €", "-300,50 €", "0,00 €".
QString MoneyText(TCents cents);

struct TDaybookTotals {
    TCents income = 0;   // Totale beginning with "+"
    TCents expense = 0;  // Totale beginning with "-": zero or less
    TCents balance = 0;  // every listed movement

    void add(QChar sign, qint64 cents);
};

// The fields of one movement the register reads.
struct TMovementFields {
    QString data;
    QString causale;
    QString pagatore;
    QString beneficiario;
    QString totale;
};

// The register row of a movement: the income or expense row, or an empty
// row when Totale begins with neither sign.
QString RegisterRow(const TMovementFields& movement);

// What the register does with one movement.
enum class TRegisterPick {
    Left,        // not selected
    Income,      // listed with the income row
    Expense,     // listed with the expense row
    Unsigned,    // listed with an empty row: Totale begins with neither sign
    Unreadable   // selected by its causale, but its date or amount cannot be read
};

// Selects movements and keeps the totals; fed one movement at a time in
// archive order.
class TDaybookSelection {
public:
    TDaybookSelection(const QString& filter, const QDate& start, const QDate& end,
                      int currentYear);

    const TCausaleFilter& filter() const { return m_filter; }

    // Decides on a movement from its stored Causale, Data and Totale in
    // Windows-1252, read without decoding, and counts the amount of a listed
    // one; date gets the operation date of a listed movement.
    TRegisterPick pick(QByteArrayView causale, QByteArrayView data, QByteArrayView totale,
                       QDate* date = nullptr);

    const TDaybookTotals& totals() const { return m_totals; }
    int unreadable() const { return m_unreadable; }

private:
    TCausaleFilter m_filter;
    QDate m_start;
    QDate m_end;
    int m_currentYear;
    TDaybookTotals m_totals;
    int m_unreadable = 0;
};

// The line layouts of the register: the income row, the expense row and the
// empty row, in the order of TRegisterPick's listed kinds.
const QList<TLineLayout>& RegisterLines();

// The list source of a register: selection decides on each record and keeps
// the totals of those it lists.
TListSource RegisterSource(const std::shared_ptr<TDaybookSelection>& selection);

// The register of a request: its rows in date order (archive order within a
// day), each with its record number, how many records could not be read,
// and the totals.
struct TRegisterContent {
    TListFill fill;
    TDaybookTotals totals;
};
// Reads the year archive (created empty when missing). Throws EArchiveError.
TRegisterContent LoadRegister(const TDaybookRequest& request, int currentYear);

// Said under the totals when records could not be read; empty for none.
QString RegisterUnreadableText(int records);

// "Dal   dd/mm/yyyy   al   dd/mm/yyyy"
QString IntervalText(const QString& start, const QString& end);

// The printed register: its title and the lines after the rows.
QString PrintTitle(const QString& caption);
// The name of the printed register's PDF: "Registro " + start + " " + end.
QString PrintDocument(const QString& start, const QString& end);
struct TClosingTexts {
    QString interval;
    QString income;
    QString expense;
    QString balance;
    QString unreadable;  // the note on unreadable records; a last line when not empty
};
QStringList ClosingLines(const TClosingTexts& texts);

QString DaybookTitle();                     // window caption of both screens
extern const QString kArchiveNotAccessible; // any other failure of a request
extern const QString kPrintEmpty;           // printing an empty register
extern const QString kPrintConfirm;
