/*
 * Builds the three unpaid-payment summaries as export screens over the movement archive.
 * Description packs a kind's file and sheet names together with a filter that applies UnpaidChoice
 * to each record for the day the screen was created. The constructor hands this, the caption, the
 * help topic and a reader of the menu's lblFile to TExportScreen. UnpaidChoice reads the settled,
 * direction and due-date fields through TFieldAt and decides each record.
 */
#include "unpaid/insoluti.h"

#include "storage/cp1252.h"
#include "ui/services.h"
#include "storage/textutils.h"
#include "help/guida.h"
#include "help/helptopics.h"
#include "unpaid/menuinsoluti.h"

namespace {

const QByteArrayView kYesBytes("S\xEC", 2);  // "Sì" in Windows-1252
const QByteArrayView kNoBytes("No", 2);

struct TFieldAt {
    int index;
    // The column index is looked up by name in kMovementLayout when constructed; in reads that
    // field of a record and trims it.
    explicit TFieldAt(const char* name) : index(kMovementLayout.indexOf(QLatin1String(name))) {}
    QByteArrayView in(const char* record) const
    {
        return TrimBytes(FieldBytes(record, kMovementLayout, index));
    }
};

// Reads count decimal digits starting at from; any other character gives -1, so "0a" yields -1 and
// "07" yields 7.
int digits(QByteArrayView text, qsizetype from, qsizetype count)
{
    int value = 0;
    for (qsizetype i = from; i < from + count; ++i) {
        const char c = text[i];
        if (c < '0' || c > '9')
            return -1;
        value = value * 10 + (c - '0');
    }
    return value;
}

// The due date as a date; stored dates are dd/mm/yyyy, anything else goes
// through the full date rules.
QDate dueDate(QByteArrayView text, int currentYear)
{
    if (text.size() == 10 && text[2] == '/' && text[5] == '/') {
        const int day = digits(text, 0, 2);
        const int month = digits(text, 3, 2);
        const int year = digits(text, 6, 4);
        // A day or month out of range still builds a QDate, which is then invalid; a year of 0000
        // gives an invalid date directly.
        if (day >= 0 && month >= 0 && year >= 0)
            return year >= 1 ? QDate(year, month, day) : QDate();
    }
    // Other shapes, such as "7/3/2026", go to ParseDate along with the current year.
    return ParseDate(FromCp1252(text.data(), int(text.size())), currentYear);
}

struct TSummaryDef {
    const char* caption;
    const char* fileName;
    const char* sheetName;
};

const TSummaryDef& summaryDef(TUnpaidKind kind)
{
    static const TSummaryDef defs[] = {
        {" Pagamenti insoluti in entrata", "Pagamenti_in_Entrata_Insoluti.xls",
         "Pagamenti in entrata insoluti"},
        {" Pagamenti insoluti in uscita", "Pagamenti_in_Uscita_Insoluti.xls",
         "Pagamenti in uscita insoluti"},
        {" Pagamenti insoluti in entrata e in uscita", "Pagamenti_Insoluti.xls",
         "Pagamenti insoluti"},
    };
    // The enum order Income, Expense, Both must match the rows of defs, since the kind is the
    // index.
    return defs[int(kind)];
}

} // namespace

TRowChoice UnpaidChoice(const char* record, TUnpaidKind kind, const QDate& today)
{
    // Statics: the field indexes are looked up on the first call only.
    static const TFieldAt saldato("Saldato");
    static const TFieldAt entrata("Entrata");
    static const TFieldAt uscita("Uscita");
    static const TFieldAt dataSca("DataSca");
    // Any value other than exactly "No" after trimming counts as settled, and the record is
    // skipped.
    if (saldato.in(record) != kNoBytes)
        return TRowChoice::Skip;
    // Both checks neither direction field, so it takes income and expense alike.
    if (kind == TUnpaidKind::Income && entrata.in(record) != kYesBytes)
        return TRowChoice::Skip;
    if (kind == TUnpaidKind::Expense && uscita.in(record) != kYesBytes)
        return TRowChoice::Skip;
    const QDate due = dueDate(dataSca.in(record), today.year());
    // A record that passed every other test but has no readable due date is reported, not silently
    // dropped.
    if (!due.isValid())
        return TRowChoice::Unreadable;
    // A record due today or earlier is a row: with today 10/03/2026, a due date of 10/03/2026 is a
    // row and 11/03/2026 is skipped.
    return today < due ? TRowChoice::Skip : TRowChoice::Row;
}

TExportDescription TInsolutiScreen::Description(TUnpaidKind kind, const QDate& today)
{
    const TSummaryDef& def = summaryDef(kind);
    // The lambda captures kind and today by value, so the filter keeps the day given here; the
    // constructor passes the day the screen is built.
    return {.fileName = QString::fromLatin1(def.fileName),
            .sheetName = QString::fromLatin1(def.sheetName),
            .wording = TExportWording::Summary,
            .columns = MovementExportColumns(),
            .layout = &kMovementLayout,
            .filter = [kind, today](const char* record) {
                return UnpaidChoice(record, kind, today);
            }};
}

QString TInsolutiScreen::Caption(TUnpaidKind kind)
{
    return QString::fromLatin1(summaryDef(kind).caption);
}

TInsolutiScreen::TInsolutiScreen(TUnpaidKind kind, TfrmMenuInsoluti* menu)
    : TExportScreen(Description(kind, Today()), Caption(kind), kTopicRiepilogoInsoluti,
                    &TfrmGuida::ShowTopic, [menu] { return TrimText(menu->lblFile->text()); },
                    menu)
{
}

TfrmInsolutiEnt::TfrmInsolutiEnt(TfrmMenuInsoluti* menu) : TInsolutiScreen(TUnpaidKind::Income, menu)
{
    setObjectName(QStringLiteral("TfrmInsolutiEnt"));
}

TfrmInsolutiUsc::TfrmInsolutiUsc(TfrmMenuInsoluti* menu)
    : TInsolutiScreen(TUnpaidKind::Expense, menu)
{
    setObjectName(QStringLiteral("TfrmInsolutiUsc"));
}

TfrmInsolutiAll::TfrmInsolutiAll(TfrmMenuInsoluti* menu) : TInsolutiScreen(TUnpaidKind::Both, menu)
{
    setObjectName(QStringLiteral("TfrmInsolutiAll"));
}
