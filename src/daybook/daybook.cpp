/*
 * Holds the widget-free logic behind the daybook register. It covers the day and month lists with
 * their type-ahead, the validation of a request into two dates, the causale filter, the money
 * text, and the register line layouts. TDaybookSelection judges each archive record as left out,
 * unreadable or listed, and adds each listed amount to its totals. RegisterSource wraps a shared
 * selection in the list's per-record callback, so the totals and the unreadable count are final
 * only after the list has been filled. The index of the line layout (0 income, 1 expense, 2
 * unsigned) ties RegisterLines, RegisterRow and the pick callback together.
 */
#include "daybook/daybook.h"

#include "storage/layouts.h"
#include "storage/textutils.h"

#include <algorithm>

QString DaybookTitle()
{
    return kProductTitle + QStringLiteral(" - Contavia e Bilancio");
}

const QString kArchiveNotAccessible =
    QStringLiteral("Attenzione: il file di archivio non risulta accessibile.");
const QString kPrintEmpty = QStringLiteral(
    "Operazione di stampa non applicabile: la contavia non contiene nessun movimento in entrata "
    "o in uscita.");
const QString kPrintConfirm = QStringLiteral("Si vuole stampare la presente contavia?");

namespace {

// Placed between the error sentence and the hint in the plain-box refusals of CheckRequest.
const QString kBreak = QStringLiteral("\n\r\n\r");

} // namespace

const QStringList& DayItems()
{
    // Built once on first use: "01" to "31".
    static const QStringList items = [] {
        QStringList days;
        for (int d = 1; d <= 31; ++d)
            days << QStringLiteral("%1").arg(d, 2, 10, QLatin1Char('0'));
        return days;
    }();
    return items;
}

const QStringList& MonthItems()
{
    static const QStringList items = {
        QStringLiteral("Gennaio"), QStringLiteral("Febbraio"), QStringLiteral("Marzo"),
        QStringLiteral("Aprile"),  QStringLiteral("Maggio"),   QStringLiteral("Giugno"),
        QStringLiteral("Luglio"),  QStringLiteral("Agosto"),   QStringLiteral("Settembre"),
        QStringLiteral("Ottobre"), QStringLiteral("Novembre"), QStringLiteral("Dicembre")};
    return items;
}

// A numeric text matches the item whose own number equals it, or, for items that are not numbers,
// the item at that 1-based position. For example, "3" finds "03" among the days and "Marzo" among
// the months. Any other text picks the first item it prefixes, ignoring case. The result is the
// item's index, or -1.
int TypedItem(const QStringList& items, const QString& typed)
{
    if (typed.isEmpty())
        return -1;
    if (IsStrANumber(typed)) {
        // More than four digits become 0, which neither DayItems nor MonthItems can match.
        const int number = typed.size() <= 4 ? typed.toInt() : 0;
        for (int i = 0; i < items.size(); ++i) {
            bool ok = false;
            const int itemNumber = items.at(i).toInt(&ok);
            if ((ok ? itemNumber : i + 1) == number)
                return i;
        }
        return -1;
    }
    for (int i = 0; i < items.size(); ++i) {
        if (items.at(i).startsWith(typed, Qt::CaseInsensitive))
            return i;
    }
    return -1;
}

namespace {

bool isAsciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

} // namespace

TItemTyping::TItemTyping(QStringList items) : m_items(std::move(items)) {}

// A digit extends a single buffered digit. A letter extends buffered letters only when since lies
// in [0, interval). Otherwise the key starts afresh. For the months, "m", "a" and then "g" in time
// give "mag" and Maggio. For the days, "1" then "2" give "12" and index 11.
int TItemTyping::type(QChar key, qint64 since, int interval)
{
    const bool digit = isAsciiDigit(key);
    QString typed;
    if (digit && m_typed.size() == 1 && isAsciiDigit(m_typed.at(0)))
        typed = m_typed + key;
    else if (!digit && !m_typed.isEmpty() && !isAsciiDigit(m_typed.at(0)) && since >= 0 &&
             since < interval)
        typed = m_typed + key;
    int item = typed.isEmpty() ? -1 : TypedItem(m_items, typed);
    // For example, on the days "3" then "5" gives "35", which is no item, so "5" alone selects
    // index 4.
    if (item < 0) {
        // Nothing goes on so: the key begins a new name.
        typed = key;
        item = TypedItem(m_items, typed);
    }
    m_typed = typed;
    if (digit) {
        // A digit waits only while a second one can still make an item of it.
        bool pending = false;
        // The loop runs only for a single digit. On the days, "3" stays buffered because "30" and
        // "31" exist, while "4" is cleared because no "4x" day exists.
        for (char next = '0'; typed.size() == 1 && next <= '9' && !pending; ++next)
            pending = TypedItem(m_items, typed + QLatin1Char(next)) >= 0;
        if (!pending)
            m_typed.clear();
    }
    return item;
}

// Compares trimmed, lower-cased text and returns 1 to 12, or 0 for a name that is not a month.
int MonthNumber(const QString& text)
{
    const QString wanted = TrimText(text).toLower();
    const QStringList& months = MonthItems();
    for (int i = 0; i < months.size(); ++i) {
        if (months.at(i).toLower() == wanted)
            return i + 1;
    }
    return 0;
}

// Day and year are only trimmed, not checked. For example, ("07", "marzo", year) gives "07/03/"
// plus the year. An unknown month gives an empty string, which ParseDate then rejects.
QString ComposeDate(const QString& day, const QString& month, const QString& year)
{
    const int m = MonthNumber(month);
    if (m == 0)
        return QString();
    return TrimText(day) + QStringLiteral("/%1/").arg(m, 2, 10, QLatin1Char('0')) +
           TrimText(year);
}

// The checks run in a fixed order: the four-digit year, then the four empty fields, the start
// date, the end date, and finally their order. The first failure returns with its box kind,
// message and focus field. Note that the dates are built from startYear and endYear, while the
// year check reads input.year.
TRequestCheck CheckRequest(const TRequestInput& input, int currentYear)
{
    TRequestCheck check;
    // Returns a copy of check, so startDate and endDate keep whatever had been composed before the
    // failure.
    auto refuse = [&](TBoxKind box, const QString& message, TRequestField focus) {
        check.box = box;
        check.message = message;
        check.focus = focus;
        return check;
    };
    // The year names a file: four digits and nothing else.
    if (input.year.size() != 4 || !IsStrANumber(input.year)) {
        return refuse(TBoxKind::Warning,
                      QStringLiteral("Attenzione: indicare l'anno solare utilizzando quattro cifre."),
                      TRequestField::Anno);
    }
    const QString pick = QStringLiteral(" intervallo selezionandolo dall'elenco a cascata.");
    if (TrimText(input.startDay).isEmpty()) {
        return refuse(TBoxKind::Warning,
                      QStringLiteral("Attenzione: indicare il giorno di inizio") + pick,
                      TRequestField::GiornoInizio);
    }
    if (TrimText(input.startMonth).isEmpty()) {
        return refuse(TBoxKind::Warning,
                      QStringLiteral("Attenzione: indicare il mese di inizio") + pick,
                      TRequestField::MeseInizio);
    }
    if (TrimText(input.endDay).isEmpty()) {
        return refuse(TBoxKind::Warning, QStringLiteral("Attenzione: indicare il giorno di fine") + pick,
                      TRequestField::GiornoFine);
    }
    if (TrimText(input.endMonth).isEmpty()) {
        return refuse(TBoxKind::Warning, QStringLiteral("Attenzione: indicare il mese di fine") + pick,
                      TRequestField::MeseFine);
    }
    const QString validDate =
        QStringLiteral("Per poter visualizzare il riepilogo è necessario indicare una data valida.");
    check.startDate = ComposeDate(input.startDay, input.startMonth, input.startYear);
    const QDate start = ParseDate(check.startDate, currentYear);
    if (!start.isValid()) {
        return refuse(TBoxKind::Plain,
                      QStringLiteral("Attenzione: la data ") + check.startDate +
                          QStringLiteral(" di inizio intervallo non esiste.") + kBreak + validDate,
                      TRequestField::GiornoInizio);
    }
    check.endDate = ComposeDate(input.endDay, input.endMonth, input.endYear);
    const QDate end = ParseDate(check.endDate, currentYear);
    if (!end.isValid()) {
        return refuse(TBoxKind::Plain,
                      QStringLiteral("Attenzione: la data ") + check.endDate +
                          QStringLiteral(" di fine intervallo non esiste.") + kBreak + validDate,
                      TRequestField::GiornoFine);
    }
    // The range error returns TRequestField::Stay instead of a field, since neither date alone is
    // at fault.
    if (start > end) {
        return refuse(TBoxKind::Plain,
                      QStringLiteral("Attenzione: la data di fine intervallo (") + check.endDate +
                          QStringLiteral(") non può essere anteriore a quella di inizio "
                                         "intervallo (") +
                          check.startDate + QStringLiteral(").") + kBreak +
                          QStringLiteral("Per poter visualizzare il riepilogo è necessario "
                                         "indicare un intervallo di tempo valido."),
                      TRequestField::Stay);
    }
    check.ok = true;
    check.start = start;
    check.end = end;
    return check;
}

// The trimmed year text with ".eur" appended names the year's archive file.
QString YearArchiveName(const QString& year)
{
    return TrimText(year) + QStringLiteral(".eur");
}

// The filter is active only when the text is non-blank after trimming. The key bytes are taken
// from the untrimmed text.
TCausaleFilter::TCausaleFilter(const QString& typed)
    : m_typed(typed),
      m_keyBytes(LowerKeyBytes(typed)),
      m_active(!TrimText(typed).isEmpty())
{
}

bool TCausaleFilter::matches(QByteArrayView causale) const
{
    // A filter with a character no stored causale can hold matches none.
    return !m_active || (m_keyBytes && ContainsLoweredBytes(causale, *m_keyBytes));
}

// Shows the trimmed filter, or "- - -" when no filter is active.
QString TCausaleFilter::caption() const
{
    return m_active ? TrimText(m_typed) : QStringLiteral("- - -");
}

// Uses whole cents and integer division only. For example, -123456 gives fraction 56, then digits
// "1234", and so "-1234,56 €". The do-while writes at least one digit, so 5 gives "0,05 €". No
// thousands separator is added.
QString MoneyText(TCents cents)
{
    const bool negative = cents < 0;
    TCents rest = negative ? -cents : cents;
    QString text;
    const int fraction = int(rest % 100);
    rest /= 100;
    do {
        text.prepend(QChar(u'0' + int(rest % 10)));
        rest /= 10;
    } while (rest > 0);
    if (negative)
        text.prepend(QLatin1Char('-'));
    return text + QStringLiteral(",%1 €").arg(fraction, 2, 10, QLatin1Char('0'));
}

// Every amount, signed or not, goes into balance. Amounts without a sign reach no other total.
void TDaybookTotals::add(QChar sign, qint64 cents)
{
    if (sign == QLatin1Char('+'))
        income += cents;
    else if (sign == QLatin1Char('-'))
        expense += cents;
    balance += cents;
}

// Index 0 is the income line and index 1 the expense line. Index 2 is an empty layout for amounts
// without a sign. RegisterRow and the pick callback both rely on this order.
const QList<TLineLayout>& RegisterLines()
{
    static const QList<TLineLayout> lines = [] {
        auto row = [](const QString& kind) {
            using P = TLinePiece;
            return TLineLayout{P::literal(kind),
                               P::field(QStringLiteral("Causale"), 40),
                               P::literal(QStringLiteral("  Data: ")),
                               P::date(QStringLiteral("Data"), 10),
                               P::literal(QStringLiteral("  Da: ")),
                               P::field(QStringLiteral("Pagatore"), 28),
                               P::literal(QStringLiteral("  A: ")),
                               P::field(QStringLiteral("Beneficiario"), 28),
                               P::literal(QStringLiteral("  Importo: ")),
                               P::amount(QStringLiteral("Totale"))};
        };
        return QList<TLineLayout>{row(QStringLiteral("ENTRATA  ")),
                                  row(QStringLiteral("USCITA   ")), TLineLayout{}};
    }();
    return lines;
}

QString RegisterRow(const TMovementFields& movement)
{
    const QString totale = TrimText(movement.totale);
    // The sign of the trimmed total picks the layout. For example, "+12,50" uses 0, "-3,00" uses
    // 1, and "7,00" uses 2.
    const int variant = totale.startsWith(QLatin1Char('+'))   ? 0
                        : totale.startsWith(QLatin1Char('-')) ? 1
                                                              : 2;
    const TLineLayout& line = RegisterLines().at(variant);
    QStringList values;
    // Values follow the layout's field order. Any field name other than the four listed here
    // receives the total.
    for (const QString& name : line.fieldNames()) {
        if (name == QLatin1String("Causale"))
            values << movement.causale;
        else if (name == QLatin1String("Data"))
            values << movement.data;
        else if (name == QLatin1String("Pagatore"))
            values << movement.pagatore;
        else if (name == QLatin1String("Beneficiario"))
            values << movement.beneficiario;
        else
            values << movement.totale;
    }
    return line.build(values);
}

TDaybookSelection::TDaybookSelection(const QString& filter, const QDate& start, const QDate& end,
                                     int currentYear)
    : m_filter(filter), m_start(start), m_end(end), m_currentYear(currentYear)
{
}

// The filter is tested first, so records outside it are never counted as unreadable, even with a
// broken date. The amount is parsed only for dates in range. listedOn is written only when the
// record is listed.
TRegisterPick TDaybookSelection::pick(QByteArrayView causale, QByteArrayView data,
                                      QByteArrayView totale, QDate* listedOn)
{
    if (!m_filter.matches(causale))
        return TRegisterPick::Left;
    const QDate date = ParseDate(data, m_currentYear);
    if (!date.isValid()) {
        ++m_unreadable;
        return TRegisterPick::Unreadable;
    }
    if (date < m_start || date > m_end)
        return TRegisterPick::Left;
    const QByteArrayView amount = TrimBytes(totale);
    const std::optional<qint64> cents = AmountCents(amount);
    if (!cents) {
        ++m_unreadable;
        return TRegisterPick::Unreadable;
    }
    const char sign = amount.at(0);  // a number is never empty
    m_totals.add(QLatin1Char(sign), *cents);
    if (listedOn)
        *listedOn = date;
    if (sign == '+')
        return TRegisterPick::Income;
    if (sign == '-')
        return TRegisterPick::Expense;
    // Unsigned amounts are still listed and still added to the totals.
    return TRegisterPick::Unsigned;
}

TListSource RegisterSource(const std::shared_ptr<TDaybookSelection>& selection)
{
    // The three fields are read as stored; a line is made only for the
    // movements listed, and its date is its place in the register.
    TListSource source;
    source.layout = &kMovementLayout;
    // The closure keeps the selection alive for as long as the source exists. The three field
    // readers are built once here, not once per record.
    source.pickRecord = [selection, causale = TStoredField(kMovementLayout, QStringLiteral("Causale")),
                         data = TStoredField(kMovementLayout, QStringLiteral("Data")),
                         totale = TStoredField(kMovementLayout, QStringLiteral("Totale"))](
                            const char* record) {
        QDate date;
        const TRegisterPick pick =
            selection->pick(causale.in(record), data.in(record), totale.in(record), &date);
        // The Julian day is the sort key, so ordering by key (TListOrder::Key) puts the lines in
        // date order. Records on the same day keep their archive order.
        const quint64 day = quint64(date.toJulianDay());
        switch (pick) {
        case TRegisterPick::Left:
            return TPick::leave();
        case TRegisterPick::Unreadable:
            return TPick::unreadable();
        case TRegisterPick::Income:
            // The first argument is the index into RegisterLines: 0 for income, 1 for expense, 2
            // for unsigned.
            return TPick::take(0, day);
        case TRegisterPick::Expense:
            return TPick::take(1, day);
        case TRegisterPick::Unsigned:
            break;
        }
        return TPick::take(2, day);
    };
    source.lines = RegisterLines();
    return source;
}

// Fills the register without a panel, from a fresh selection each time, so totals never carry over
// between calls. The lines are sorted by their day key.
TRegisterContent LoadRegister(const TDaybookRequest& request, int currentYear)
{
    auto selection = std::make_shared<TDaybookSelection>(request.filter, request.start,
                                                         request.end, currentYear);
    TRegisterContent content;
    content.fill = FillList(request.archive, RegisterSource(selection));
    content.fill.lines.sortByKey();
    content.totals = selection->totals();
    return content;
}

// Returns empty for zero or negative counts, one singular sentence for 1, and a plural sentence
// with the count above that.
QString RegisterUnreadableText(int records)
{
    if (records <= 0)
        return QString();
    if (records == 1)
        return QStringLiteral("Attenzione: 1 scheda dell'archivio non è leggibile e non compare "
                              "nell'elenco né nei totali.");
    return QStringLiteral("Attenzione: %1 schede dell'archivio non sono leggibili e non "
                          "compaiono nell'elenco né nei totali.")
        .arg(records);
}

QString IntervalText(const QString& start, const QString& end)
{
    return QStringLiteral("Dal   ") + TrimText(start) + QStringLiteral("   al   ") + TrimText(end);
}

QString PrintTitle(const QString& caption)
{
    return QStringLiteral("CONTAVIA E BILANCIO - Causale :  ") + TrimText(caption);
}

QString PrintDocument(const QString& start, const QString& end)
{
    return QStringLiteral("Registro ") + TrimText(start) + QLatin1Char(' ') + TrimText(end);
}

// Each label is padded to 30 columns; for example, "TOTALE ENTRATE :" (16 characters) gains 14
// spaces before the value. leftJustified does not cut longer labels. The unreadable note is added
// only when it is non-empty.
QStringList ClosingLines(const TClosingTexts& texts)
{
    auto line = [](const char* label, const QString& value) {
        return QString::fromUtf8(label).leftJustified(30) + TrimText(value);
    };
    QStringList lines = {QStringLiteral("- - - - - - - - - - - - - - - -"),
                         line("INTERVALLO SELEZIONATO :", texts.interval),
                         line("TOTALE ENTRATE :", texts.income),
                         line("TOTALE USCITE :", texts.expense),
                         line("BILANCIO ENTRATE E USCITE :", texts.balance)};
    if (!texts.unreadable.isEmpty())
        lines << texts.unreadable;
    return lines;
}
