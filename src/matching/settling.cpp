#include "matching/settling.h"

#include "matching/archiveimport.h"
#include "storage/recordfile.h"
#include "storage/textutils.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QVarLengthArray>
#include <algorithm>

QString SettledReceipt(const TStatementLine& line, const QString& text, int cardYear)
{
    if (line.date.year() == cardYear)
        return text;
    return DateText(line.date) + QLatin1Char(' ') + text;
}

namespace {

struct TMovementKey {
    qint64 day;
    qint64 cents;
    QString description;
    bool operator==(const TMovementKey&) const = default;
};

size_t qHash(const TMovementKey& key, size_t seed = 0)
{
    return qHashMulti(seed, key.day, key.cents, key.description);
}

// Lines that stand for a movement: compared with the archives, and chosen for.
bool isReadable(TLineStatus status)
{
    return status != TLineStatus::Unreadable && status != TLineStatus::Summary;
}

// A movement settled with a receipt, in the archive of the year before its
// statement line: found by amount and receipt, its due date near the line's.
struct TSettledKey {
    int year;
    qint64 cents;
    QString receipt;
    bool operator==(const TSettledKey&) const = default;
};

size_t qHash(const TSettledKey& key, size_t seed = 0)
{
    return qHashMulti(seed, key.year, key.cents, key.receipt);
}

enum TKeyField { kData, kTotale, kCausale, kSaldato, kRicevuta, kDataSca };

QString foldedWord(QStringView word)
{
    QString out;
    out.reserve(word.size());
    for (const QChar c : word)
        out += WithoutAccent(c).toLower();
    return out;
}

// Words of four letters or more, case and accents aside, legal forms left out.
QSet<QString> significantWords(const QString& text)
{
    static const QSet<QString> legalForms{
        QStringLiteral("srl"),   QStringLiteral("spa"),     QStringLiteral("snc"),
        QStringLiteral("sas"),   QStringLiteral("scarl"),   QStringLiteral("societa"),
        QStringLiteral("srls"),  QStringLiteral("sapa"),    QStringLiteral("coop"),
        QStringLiteral("ditta"), QStringLiteral("cooperativa")};
    QSet<QString> words;
    qsizetype start = -1;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        const bool letter = i < text.size() && text.at(i).isLetterOrNumber();
        if (letter && start < 0)
            start = i;
        if (!letter && start >= 0) {
            if (i - start >= 4) {
                QString word = foldedWord(QStringView(text).sliced(start, i - start));
                if (!legalForms.contains(word))
                    words.insert(std::move(word));
            }
            start = -1;
        }
    }
    return words;
}

// True when number stands in text whole, not inside a longer number.
bool containsNumber(const QString& text, const QString& number)
{
    qsizetype at = 0;
    while ((at = text.indexOf(number, at)) >= 0) {
        const qsizetype end = at + number.size();
        const bool before = at == 0 || !text.at(at - 1).isLetterOrNumber();
        const bool after = end == text.size() || !text.at(end).isDigit();
        if (before && after)
            return true;
        ++at;
    }
    return false;
}

// What a line's texts offer to tell a sure candidate: a word shared with the
// counterparty, or a document number of the causale. The words are found
// once, when first asked for.
class TLineClues {
public:
    explicit TLineClues(QString text) : m_text(std::move(text)) {}
    bool sharesWord(const QSet<QString>& counterpartyWords)
    {
        if (!m_wordsRead) {
            m_words = significantWords(m_text);
            m_wordsRead = true;
        }
        return counterpartyWords.intersects(m_words);
    }
    bool namesNumber(const QStringList& numbers) const
    {
        for (const QString& number : numbers) {
            if (containsNumber(m_text, number))
                return true;
        }
        return false;
    }

private:
    QString m_text;
    QSet<QString> m_words;
    bool m_wordsRead = false;
};

// A due payment found settled, keyed by the day of its Data and its signed
// amount: settled on a line's day with a sure match, it stands for that line
// whatever its Ricevuta holds (one the user had filled in is kept).
struct TSettledCard {
    QString counterparty;
    QString causale;
};

// Presence and due payments in one reading of the archives. With dues
// null, only presence.
int compareWithArchives(QList<TStatementLine>& lines, QList<TDuePayment>* dues)
{
    const int causaleWidth = MovementFieldWidth("Causale");
    const TImportFields& f = ImportFields();
    const auto fieldOf = [](const char* record, int index) {
        return DecodeField(record + kMovementLayout.offset(index), kMovementLayout.width(index));
    };
    // Settled cards are kept only where a line could be theirs: by amount,
    // and by day and amount.
    QSet<qint64> lineCents;
    QSet<std::pair<qint64, qint64>> lineDays;
    for (const TStatementLine& line : lines) {
        if (isReadable(line.status)) {
            lineCents.insert(line.cents);
            lineDays.insert({line.date.toJulianDay(), line.cents});
        }
    }
    QHash<TSettledKey, QList<qint64>> settled;  // the due days of each
    QHash<std::pair<qint64, qint64>, QList<TSettledCard>> settledOn;
    // A due payment to offer, or a settled card a line may be found by.
    const auto noteDueOrSettled = [&](int year, int n, const char* record, const QStringList& v,
                                      const QDate& date, qint64 cents) {
        const QDate due = ParseDate(v.at(kDataSca), year);
        if (!due.isValid())
            return;
        const bool income = fieldOf(record, f.entrata) == kFlagYes;
        const qint64 signedCents = income ? std::llabs(cents) : -std::llabs(cents);
        if (v.at(kSaldato) == kFlagYes) {
            if (!lineCents.contains(signedCents))
                return;
            if (!v.at(kRicevuta).isEmpty())
                settled[{year, signedCents, v.at(kRicevuta)}].append(due.toJulianDay());
            if (date.isValid() && std::llabs(date.toJulianDay() - due.toJulianDay()) <= kSettleDays
                && lineDays.contains({date.toJulianDay(), signedCents}))
                settledOn[{date.toJulianDay(), signedCents}].append(
                    {fieldOf(record, income ? f.pagatore : f.beneficiario), v.at(kCausale)});
            return;
        }
        if (!dues || v.at(kSaldato) != kFlagNo || cents == 0)
            return;
        TDuePayment payment;
        payment.ref = {year, n, RecordFingerprint(record)};
        payment.dueDate = due;
        payment.cents = signedCents;
        payment.causale = v.at(kCausale);
        payment.counterparty = fieldOf(record, income ? f.pagatore : f.beneficiario);
        dues->append(std::move(payment));
    };
    TArchiveKeys<TMovementKey> known(
        {QStringLiteral("Data"), QStringLiteral("Totale"), QStringLiteral("Causale"),
         QStringLiteral("Saldato"), QStringLiteral("Ricevuta"), QStringLiteral("DataSca")},
        [&](int year, int n, const char* record, const QStringList& v, QList<TMovementKey>& keys) {
            // The archive's totals are read as every total is.
            const QDate date = ParseDate(v.at(kData), year);
            const std::optional<qint64> cents = AmountCents(v.at(kTotale));
            if (cents)
                noteDueOrSettled(year, n, record, v, date, *cents);
            if (!date.isValid() || !cents)
                return false;
            keys.append({date.toJulianDay(), *cents, v.at(kCausale)});
            // A settled card also stands for the line whose reference it keeps.
            if (v.at(kSaldato) == kFlagYes && !v.at(kRicevuta).isEmpty()
                && v.at(kRicevuta) != v.at(kCausale))
                keys.append({date.toJulianDay(), *cents, v.at(kRicevuta)});
            return true;
        });
    if (dues)
        dues->clear();
    // The year before each line's year: its due payments, and its cards
    // settled by lines of this year.
    QSet<int> years;
    for (const TStatementLine& line : lines) {
        if (isReadable(line.status))
            years.insert(line.date.year());
    }
    for (const int year : std::as_const(years)) {
        known.load(year);
        if (year > 1)
            known.load(year - 1);
    }
    const auto keyOf = [&](const TStatementLine& line, const QString& text) {
        return TMovementKey{line.date.toJulianDay(), line.cents, StoredText(text, causaleWidth)};
    };
    const auto settledBefore = [&](const TStatementLine& line, const QString& text) {
        const int year = line.date.year() - 1;
        // The receipt with the line's date, as a card of the year before gets it.
        if (settled.contains({year, line.cents, StoredText(SettledReceipt(line, text, year), causaleWidth)}))
            return true;
        // A bank's own reference, which no other payment shares.
        const auto it = settled.constFind({year, line.cents, StoredText(text, causaleWidth)});
        if (it == settled.cend())
            return false;
        for (const qint64 day : *it) {
            if (std::llabs(day - line.date.toJulianDay()) <= kSettleDays)
                return true;
        }
        return false;
    };
    const auto settledOnItsDay = [&](const TStatementLine& line) {
        const auto it = settledOn.find({line.date.toJulianDay(), line.cents});
        if (it == settledOn.end())
            return false;
        TLineClues clues(line.description + QLatin1Char(' ') + line.counterparty + QLatin1Char(' ')
                         + line.texts.join(QLatin1Char(' ')));
        for (qsizetype c = 0; c < it->size(); ++c) {
            const TSettledCard& card = it->at(c);
            if (clues.sharesWord(significantWords(card.counterparty))
                || clues.namesNumber(DocumentNumbers(card.causale))) {
                // One card stands for one line.
                it->removeAt(c);
                return true;
            }
        }
        return false;
    };
    for (TStatementLine& line : lines) {
        if (!isReadable(line.status))
            continue;
        bool present = false;
        const int year = line.date.year();
        for (qsizetype t = 0; t < line.texts.size() && !present; ++t)
            present = known.contains(year, keyOf(line, line.texts.at(t)))
                      || (!settled.isEmpty() && settledBefore(line, line.texts.at(t)));
        present = present || (!settled.isEmpty() && settledBefore(line, line.description))
                  || (!settledOn.isEmpty() && settledOnItsDay(line))
                  || known.presentOrMeet(year, keyOf(line, line.description));
        if (present)
            line.status = TLineStatus::Present;
        else if (line.status == TLineStatus::Present || dues)
            line.status = TLineStatus::New;
        if (dues) {
            line.candidates.clear();
            line.chosen = -1;
        }
    }
    return known.skipped();
}

// The candidates of every New line, and the first choice of each.
void findCandidates(QList<TStatementLine>& lines, const QList<TDuePayment>& dues)
{
    QHash<qint64, QList<int>> byAmount;
    for (int i = 0; i < dues.size(); ++i)
        byAmount[dues.at(i).cents].append(i);
    struct TPair {
        qint64 distance;
        qint64 due;
        int line;
        int candidate;
    };
    std::vector<TPair> sure;
    // Of each due payment, once found: the words of its counterparty, the
    // numbers of its causale.
    QHash<int, QSet<QString>> words;
    QHash<int, QStringList> numbers;
    for (int l = 0; l < lines.size(); ++l) {
        TStatementLine& line = lines[l];
        if (line.status != TLineStatus::New)
            continue;
        const auto bucket = byAmount.constFind(line.cents);
        if (bucket == byAmount.cend())
            continue;
        const qint64 day = line.date.toJulianDay();
        const int year = line.date.year();
        TLineClues clues(line.description + QLatin1Char(' ') + line.counterparty);
        for (const int d : *bucket) {
            const TDuePayment& due = dues.at(d);
            if ((due.ref.year != year && due.ref.year != year - 1)
                || std::llabs(due.dueDate.toJulianDay() - day) > kSettleDays)
                continue;
            auto known = words.find(d);
            if (known == words.end())
                known = words.insert(d, significantWords(due.counterparty));
            bool isSure = clues.sharesWord(*known);
            if (!isSure) {
                auto it = numbers.find(d);
                if (it == numbers.end())
                    it = numbers.insert(d, DocumentNumbers(due.causale));
                isSure = clues.namesNumber(*it);
            }
            line.candidates.append({d, isSure});
        }
        std::sort(line.candidates.begin(), line.candidates.end(),
                  [&](const TSettleCandidate& a, const TSettleCandidate& b) {
                      const qint64 da = dues.at(a.due).dueDate.toJulianDay();
                      const qint64 db = dues.at(b.due).dueDate.toJulianDay();
                      return std::make_tuple(!a.sure, std::llabs(da - day), da)
                             < std::make_tuple(!b.sure, std::llabs(db - day), db);
                  });
        for (int c = 0; c < line.candidates.size() && line.candidates.at(c).sure; ++c) {
            const qint64 due = dues.at(line.candidates.at(c).due).dueDate.toJulianDay();
            sure.push_back({std::llabs(due - day), due, l, c});
        }
    }
    // The nearest pairs first: a payment goes to the line nearest its due date.
    std::sort(sure.begin(), sure.end(), [](const TPair& a, const TPair& b) {
        return std::tie(a.distance, a.due, a.line) < std::tie(b.distance, b.due, b.line);
    });
    QSet<int> taken;
    for (const TPair& pair : sure) {
        TStatementLine& line = lines[pair.line];
        const int due = line.candidates.at(pair.candidate).due;
        if (line.status != TLineStatus::New || taken.contains(due))
            continue;
        taken.insert(due);
        line.status = TLineStatus::Settle;
        line.chosen = pair.candidate;
    }
}

} // namespace

int MarkPresentLines(QList<TStatementLine>& lines)
{
    return compareWithArchives(lines, nullptr);
}

int MatchStatementLines(QList<TStatementLine>& lines, QList<TDuePayment>& dues)
{
    const int skipped = compareWithArchives(lines, &dues);
    findCandidates(lines, dues);
    return skipped;
}

bool SharesSignificantWord(const QString& a, const QString& b)
{
    return significantWords(a).intersects(significantWords(b));
}

QStringList DocumentNumbers(const QString& causale)
{
    static const QRegularExpression number(
        QStringLiteral("(?<![\\w])n(?:r|um)?\\s*[.°º]?\\s*(\\d[\\d/-]*)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    QStringList out;
    auto it = number.globalMatch(causale);
    while (it.hasNext()) {
        QString found = it.next().captured(1);
        while (found.endsWith(QLatin1Char('/')) || found.endsWith(QLatin1Char('-')))
            found.chop(1);
        out << found;
    }
    return out;
}

bool IsChoosable(TLineStatus status)
{
    return status == TLineStatus::New || status == TLineStatus::Settle || status == TLineStatus::Skip;
}

QStringList LineChoices(const TStatementLine& line, const QList<TDuePayment>& dues)
{
    if (!IsChoosable(line.status))
        return {};
    QStringList choices{QStringLiteral("Nuovo")};
    for (const TSettleCandidate& candidate : line.candidates) {
        const TDuePayment& due = dues.at(candidate.due);
        choices << QStringLiteral("Salda: %1 %2").arg(due.causale, DateText(due.dueDate));
    }
    choices << QStringLiteral("Non importare");
    return choices;
}

int LineChoice(const TStatementLine& line)
{
    switch (line.status) {
    case TLineStatus::Settle: return line.chosen + 1;
    case TLineStatus::Skip: return int(line.candidates.size()) + 1;
    default: return 0;
    }
}

void SetLineChoice(QList<TStatementLine>& lines, int row, int choice)
{
    TStatementLine& line = lines[row];
    const int candidates = int(line.candidates.size());
    if (choice <= 0 || choice > candidates + 1) {
        line.status = TLineStatus::New;
        line.chosen = -1;
        return;
    }
    if (choice == candidates + 1) {
        line.status = TLineStatus::Skip;
        line.chosen = -1;
        return;
    }
    const int due = line.candidates.at(choice - 1).due;
    for (int r = 0; r < lines.size(); ++r) {
        TStatementLine& other = lines[r];
        if (r != row && other.status == TLineStatus::Settle
            && other.candidates.at(other.chosen).due == due) {
            other.status = TLineStatus::New;
            other.chosen = -1;
        }
    }
    line.status = TLineStatus::Settle;
    line.chosen = choice - 1;
}
