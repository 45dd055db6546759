/*
 * Lists the unsettled movements due in a range as payment rows and judges whether each row can go
 * into a bank file. ChooseDueRows scans each year's archive in the range through scanUnsettled. It
 * fills missing bank and debtor data from registry cards that TRegistryCards reads once. It then
 * marks rows that already appear in the distinte register, sorts them by due date, and ticks the
 * ready ones. RowStatus is the single judgement that StatusText, CanGoInFile and CheckReadyRows
 * use. OldestUnsettledDue and DefaultDueRange derive the proposed range from every yearly archive.
 */
#include "payments/paymentrows.h"

#include "storage/layouts.h"
#include "storage/listlines.h"
#include "storage/recordfile.h"
#include "storage/environment.h"
#include "storage/textutils.h"
#include "formats/banktext/banktext.h"
#include "payments/distinte.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <algorithm>

namespace {

const QByteArrayView kYes("S\xEC", 2);  // "Sì" as stored
const QByteArrayView kNo("No", 2);

// The flags are compared as raw stored bytes, without decoding. Any value other than these two
// makes the record unreadable.
bool isFlag(QByteArrayView flag)
{
    return flag == kYes || flag == kNo;
}

// Requires exactly length characters, all ASCII digits; the check below 0x80 excludes other
// scripts' digits that isDigit accepts. "03069" passes for 5, while "3069" does not.
bool isDigits(const QString& text, int length)
{
    return text.size() == length
           && std::all_of(text.begin(), text.end(), [](QChar c) { return c.isDigit() && c.unicode() < 0x80; });
}

// The movement fields a payment row reads, found once.
struct TMovementFields {
    int entrata, uscita, saldato, dataSca, importo, causale, pagatore, beneficiario, pagamento,
        codFisc, partitaIva, recapitoPag;

    // The names are looked up in kMovementLayout once, on first use, and the indexes are then
    // shared by every scan.
    static const TMovementFields& get()
    {
        static const TMovementFields fields = [] {
            const auto f = [](const char* name) { return kMovementLayout.indexOf(QLatin1String(name)); };
            return TMovementFields{f("Entrata"),  f("Uscita"),       f("Saldato"),   f("DataSca"),
                                   f("Importo"),  f("Causale"),      f("Pagatore"),  f("Beneficiario"),
                                   f("Pagamento"), f("CodFisc"),     f("PartitaIva"), f("RecapitoPag")};
        }();
        return fields;
    }
};

QString decoded(const char* record, int index)
{
    return DecodeField(record + kMovementLayout.offset(index), kMovementLayout.width(index));
}

// Scans year's archive, when it exists, for the unsettled movements of kind;
// each with a readable due date goes to take(record number, bytes, due).
template <typename Take>
void scanUnsettled(int year, TPaymentKind kind, int& skipped, Take take)
{
    const QString path = YearArchivePath(year);
    // A missing archive yields no rows and adds nothing to skipped.
    if (!QFile::exists(path))
        return;
    const TMovementFields& f = TMovementFields::get();
    const int currentYear = Today().year();
    TRecordFile file(path, kMovementLayout.size());
    file.open();
    file.scan([&](int n, const char* record) {
        const QByteArrayView entrata = FieldBytes(record, kMovementLayout, f.entrata);
        const QByteArrayView uscita = FieldBytes(record, kMovementLayout, f.uscita);
        const QByteArrayView saldato = FieldBytes(record, kMovementLayout, f.saldato);
        // A record counts as skipped unless all three flags are Sì or No and exactly one of
        // Entrata and Uscita is Sì, so both Sì or both No is skipped.
        if (!isFlag(entrata) || !isFlag(uscita) || !isFlag(saldato) || entrata == uscita) {
            ++skipped;
            return true;
        }
        const bool wanted = kind == TPaymentKind::Transfer ? uscita == kYes : entrata == kYes;
        // A movement of the other kind, or one already settled, is passed over without being
        // counted as skipped.
        if (!wanted || saldato != kNo)
            return true;
        const QDate due = ParseDate(FieldBytes(record, kMovementLayout, f.dataSca), currentYear);
        if (!due.isValid()) {
            ++skipped;
            return true;
        }
        take(n, record, due);
        // Returning true makes scan go on through every record.
        return true;
    });
    file.close();
}

// What a payment row takes from a registry card.
struct TCard {
    QString iban;
    QString bank;
    QString address;
    QString postcode;
    QString town;
    QString code;
    QString fiscalCode;
    QString vatNumber;
};

// The registry's cards by name, read in one scan: "Cognome Nome" and
// "Nome Cognome" both find a card. Of cards with the same name, the last
// with an IBAN wins.
class TRegistryCards {
public:
    void load()
    {
        const QString path = InstallPath(QStringLiteral("Anagrafica.pro"));
        // Without the registry file the map stays empty, and find returns null for every name.
        if (!QFile::exists(path))
            return;
        const TRecordLayout& layout = kRegistryLayout;
        const auto f = [&](const char* name) { return layout.indexOf(QLatin1String(name)); };
        const int cognome = f("Cognome"), nome = f("Nome"), iban = f("Iban"), banca = f("Banca"),
                  indirizzo = f("Indirizzo"), cap = f("Cap"), comune = f("ComuneRes"),
                  prov = f("ProvRes"), codice = f("Codice"), codFisc = f("CodFisc"), iva = f("Iva");
        const auto get = [&](const char* record, int index) {
            return DecodeField(record + layout.offset(index), layout.width(index));
        };
        TRecordFile file(path, layout.size());
        file.open();
        file.scan([&](int, const char* record) {
            const QString surname = get(record, cognome);
            const QString name = get(record, nome);
            TCard card;
            card.iban = UpperNoBlanks(get(record, iban));
            card.bank = get(record, banca);
            card.address = get(record, indirizzo);
            card.postcode = get(record, cap);
            // Trimming leaves just the comune when the province is empty.
            card.town = (get(record, comune) + QLatin1Char(' ') + get(record, prov)).trimmed();
            card.code = get(record, codice);
            card.fiscalCode = get(record, codFisc);
            card.vatNumber = get(record, iva);
            // Cognome "Rossi" with Nome "Mario" is stored under "rossi mario" and "mario rossi". A
            // card with an empty Nome gets only the first key.
            put(CounterpartKey(surname + QLatin1Char(' ') + name), card);
            if (!name.isEmpty())
                put(CounterpartKey(name + QLatin1Char(' ') + surname), card);
            return true;
        });
        file.close();
    }

    // The counterpart is normalized with the same CounterpartKey, so case, accents and punctuation
    // do not prevent a match. The pointer stays valid only while m_cards is not changed.
    const TCard* find(const QString& counterpart) const
    {
        const auto it = m_cards.constFind(CounterpartKey(counterpart));
        return it == m_cards.cend() ? nullptr : &*it;
    }

private:
    void put(const QString& key, const TCard& card)
    {
        if (key.isEmpty())
            return;
        // A later card replaces a held one unless the later card lacks an IBAN while the held one
        // has it. Among cards with no IBAN at all, the last one is kept.
        const auto it = m_cards.find(key);
        if (it == m_cards.end())
            m_cards.insert(key, card);
        else if (!card.iban.isEmpty() || it->iban.isEmpty())
            *it = card;
    }

    QHash<QString, TCard> m_cards;
};

// The payer's contact is the address by default, and a card's non-empty address replaces it. ABI
// and CAB come only from an Italian IBAN on the card, and only then is the source set to Registry.
// A fiscal code taken from the movement is kept; otherwise the card's fiscal code is used, or its
// VAT number.
void fillDebtor(TPaymentRow& row, const TCard* card, const QString& contact)
{
    row.address = contact;
    if (!card)
        return;
    row.iban = card->iban;
    if (const auto parts = ItalianIbanParts(card->iban)) {
        row.abi = parts->abi;
        row.cab = parts->cab;
        row.source = TBankSource::Registry;
    }
    row.debtorBank = card->bank;
    if (!card->address.isEmpty())
        row.address = card->address;
    row.postcode = card->postcode;
    row.town = card->town;
    row.customerCode = card->code;
    if (row.fiscalCode.isEmpty())
        row.fiscalCode = !card->fiscalCode.isEmpty() ? card->fiscalCode : card->vatNumber;
}

} // namespace

// The order of the checks decides what is shown: a row with a bad amount and a missing IBAN
// reports BadAmount. Transfer rows need a valid SEPA IBAN, RiBa rows need 5-digit ABI and CAB, and
// AlreadyIn is reached only when the row is otherwise ready.
TRowStatus RowStatus(const TPaymentRow& row)
{
    if (!row.cents || *row.cents <= 0 || *row.cents > kMaxPaymentCents)
        return TRowStatus::BadAmount;
    if (row.kind == TPaymentKind::Transfer) {
        if (row.iban.isEmpty())
            return TRowStatus::MissingIban;
        if (!IsValidSepaIban(row.iban))
            return TRowStatus::WrongIban;
    } else if (!isDigits(row.abi, 5) || !isDigits(row.cab, 5)) {
        return TRowStatus::MissingBank;
    }
    if (row.alreadyIn.isValid())
        return TRowStatus::AlreadyIn;
    return TRowStatus::Ready;
}

QString StatusText(const TPaymentRow& row)
{
    switch (RowStatus(row)) {
    case TRowStatus::Ready: return QStringLiteral("Pronto");
    case TRowStatus::MissingIban: return QStringLiteral("IBAN mancante");
    case TRowStatus::WrongIban: return QStringLiteral("IBAN errato");
    case TRowStatus::BadAmount: return QStringLiteral("Importo non valido");
    case TRowStatus::MissingBank: return QStringLiteral("Banca del debitore mancante");
    case TRowStatus::AlreadyIn:
        return QStringLiteral("Già in una distinta del ") + DateText(row.alreadyIn);
    }
    return {};
}

bool CanGoInFile(const TPaymentRow& row)
{
    const TRowStatus status = RowStatus(row);
    // AlreadyIn rows may go into a file, but CheckReadyRows leaves them unticked.
    return status == TRowStatus::Ready || status == TRowStatus::AlreadyIn;
}

void CheckReadyRows(QList<TPaymentRow>& rows)
{
    for (TPaymentRow& row : rows)
        row.checked = RowStatus(row) == TRowStatus::Ready;
}

void SetTypedIban(TPaymentRow& row, const QString& typed)
{
    row.iban = UpperNoBlanks(typed);
    // Clearing the typed IBAN sets the source back to None.
    row.source = row.iban.isEmpty() ? TBankSource::None : TBankSource::Typed;
}

void SetTypedBank(TPaymentRow& row, const QString& abi, const QString& cab)
{
    row.abi = TrimText(abi);
    row.cab = TrimText(cab);
    row.source = row.abi.isEmpty() && row.cab.isEmpty() ? TBankSource::None : TBankSource::Typed;
}

// Accents are removed, letters are lowercased, every run of other characters becomes one space,
// and no space is kept at either end. "  Rossi, Mario S.r.l." gives "rossi mario s r l".
QString CounterpartKey(const QString& name)
{
    QString key;
    key.reserve(name.size());
    for (const QChar c : name) {
        const QChar base = WithoutAccent(c).toLower();
        if (base.isLetterOrNumber())
            key.append(base);
        else if (!key.isEmpty() && key.back() != QLatin1Char(' '))
            key.append(QLatin1Char(' '));
    }
    if (key.endsWith(QLatin1Char(' ')))
        key.chop(1);
    return key;
}

TDueRows ChooseDueRows(TPaymentKind kind, const QDate& from, const QDate& to)
{
    TDueRows out;
    // An invalid or reversed range returns no rows and no register error.
    if (!from.isValid() || !to.isValid() || from > to)
        return out;
    const TMovementFields& f = TMovementFields::get();
    const bool transfer = kind == TPaymentKind::Transfer;
    // RiBa rows always need cards for the debtor's data. Transfer rows need them only when a
    // movement's Pagamento field yields no IBAN.
    bool needCards = !transfer;
    // One archive per calendar year in the range. Rows due outside the exact days are dropped in
    // the lambda.
    for (int year = from.year(); year <= to.year(); ++year) {
        scanUnsettled(year, kind, out.skipped, [&](int n, const char* record, const QDate& due) {
            if (due < from || due > to)
                return;
            TPaymentRow row;
            row.kind = kind;
            row.year = year;
            row.record = n;
            row.due = due;
            // AmountCents can give no value; RowStatus then reports BadAmount.
            row.cents = AmountCents(FieldBytes(record, kMovementLayout, f.importo));
            row.counterpart = decoded(record, transfer ? f.beneficiario : f.pagatore);
            row.causale = decoded(record, f.causale);
            if (transfer) {
                if (const auto iban = FindIban(decoded(record, f.pagamento))) {
                    row.iban = *iban;
                    row.source = TBankSource::Movement;
                } else {
                    needCards = true;
                }
            } else {
                row.fiscalCode = decoded(record, f.codFisc);
                if (row.fiscalCode.isEmpty())
                    row.fiscalCode = decoded(record, f.partitaIva);
                // Until a card says where, the payer's contact is its address.
                row.address = decoded(record, f.recapitoPag);
            }
            out.rows.append(std::move(row));
        });
    }

    if (needCards && !out.rows.isEmpty()) {
        TRegistryCards cards;
        cards.load();
        for (TPaymentRow& row : out.rows) {
            const TCard* card = cards.find(row.counterpart);
            if (!transfer) {
                fillDebtor(row, card, row.address);
            } else if (row.source == TBankSource::None && card && !card->iban.isEmpty()) {
                row.iban = card->iban;
                row.source = TBankSource::Registry;
            }
        }
    }

    TDistinte distinte;
    // A register that fails to load is reported through registerError, and the rows are still
    // returned.
    if (!distinte.load())
        out.registerError = distinte.error();
    out.registerSkipped = distinte.skipped();
    const TDistintaKind registerKind = transfer ? TDistintaKind::Transfer : TDistintaKind::Riba;
    for (TPaymentRow& row : out.rows) {
        // alreadyIn holds the day the earlier distinta was made, which StatusText shows.
        if (const TDistintaEntry* entry = distinte.findByMovement(registerKind, row.year, row.record))
            row.alreadyIn = entry->made;
    }

    const auto byDue = [](const TPaymentRow& a, const TPaymentRow& b) { return a.due < b.due; };
    // A stable sort keeps archive order (year, then record) among rows with the same due date. The
    // sort is skipped when the rows are already in order.
    if (!std::is_sorted(out.rows.begin(), out.rows.end(), byDue))
        std::stable_sort(out.rows.begin(), out.rows.end(), byDue);
    // Only Ready rows start ticked.
    CheckReadyRows(out.rows);
    return out;
}

QDate OldestUnsettledDue(TPaymentKind kind)
{
    // Only names made of four digits and ".eur" are archives, and the year is taken from those
    // four digits.
    static const QRegularExpression archiveName(QStringLiteral("^\\d{4}\\.eur$"));
    const QDir folder(InstallPath(QString()));
    QDate oldest;
    int skipped = 0;
    for (const QString& name : folder.entryList({QStringLiteral("*.eur")}, QDir::Files, QDir::Name)) {
        if (!archiveName.match(name).hasMatch())
            continue;
        scanUnsettled(name.left(4).toInt(), kind, skipped, [&](int, const char*, const QDate& due) {
            if (!oldest.isValid() || due < oldest)
                oldest = due;
        });
    }
    return oldest;
}

std::pair<QDate, QDate> DefaultDueRange(TPaymentKind kind)
{
    const QDate today = Today();
    const QDate oldest = OldestUnsettledDue(kind);
    // The range runs from the oldest unsettled due date, when it is before today, otherwise from
    // today, to thirty days after today. With no unsettled movements it is today to today plus 30.
    return {oldest.isValid() && oldest < today ? oldest : today, today.addDays(30)};
}
