/*
 * Reads camt.053 statements and camt.054 notifications, plain or inside a zip, into lines and
 * balances. readDevice picks zip or plain reading; the bytes go in chunks to a TCamtParser, which
 * gets one callback per XML token from TXmlFeed. The parser keeps a stack of the recognised
 * element kinds, gathers the text of chosen elements, and assigns each text by its ancestors to
 * the entry, transaction, balance or account being read. When an entry closes it emits one line
 * per transaction (or one for the entry); when a statement closes it emits opening and closing
 * balances. Any failure leaves the result with no lines and no balances.
 */
#include "formats/camt/camt.h"

#include "storage/textutils.h"
#include "formats/common/boundedzip.h"
#include "formats/common/formatlimits.h"
#include "formats/common/xmlfeed.h"

#include <QBuffer>
#include <QFile>
#include <QXmlStreamReader>

#include <algorithm>
#include <array>
#include <string_view>

// The reason given on a line whose amount carries a currency other than the euro.
const QString kNotEuroReason = QStringLiteral("valuta diversa dall'euro");

// Ok maps to an empty text; every other status has an Italian message for the user.
QString CamtStatusText(TCamtStatus status)
{
    switch (status) {
    case TCamtStatus::Ok:
        return {};
    case TCamtStatus::NotCamt:
        return QStringLiteral("Non \u00E8 un estratto conto camt.053 o camt.054");
    case TCamtStatus::Unreadable:
        return QStringLiteral("Illeggibile");
    case TCamtStatus::Refused:
        return QStringLiteral("DTD o struttura non ammessa");
    case TCamtStatus::TooLarge:
        return QStringLiteral("Troppo grande");
    }
    return {};
}

namespace {

// Bytes read from a file or a zip entry at a time.
constexpr qint64 kReadChunk = 64 * 1024;
// Characters gathered of one element's text before it is cleaned and cut.
constexpr int kMaxGathered = 4 * kMaxFormatText;

// The elements the reader looks at; any other is eOther.
enum TEl : quint8 {
    // eOther is zero, so the value-initialised stack reads as eOther wherever it has not been
    // written.
    eOther, eDocument, eBkToCstmrStmt, eBkToCstmrDbtCdtNtfctn, eStmt, eNtfctn, eAcct, eId,
    eIBAN, eOthr, eBal, eTp, eCdOrPrtry, eCd, eAmt, eCdtDbtInd, eDt, eDtTm, eNtry, eSts,
    eBookgDt, eValDt, eAcctSvcrRef, eNtryDtls, eTxDtls, eRefs, eEndToEndId, eAmtDtls, eTxAmt,
    eInstdAmt, eRltdPties, eDbtr, eCdtr, eDbtrAcct, eCdtrAcct, ePty, eNm, eRmtInf, eUstrd,
    eStrd, eCdtrRefInf, eRef, eAddtlNtryInf, eAddtlTxInf
};

struct TElName {
    QLatin1String name;
    TEl element;
};

// The table is sorted once, on first use, so elementOf can search it by halving. Its size must
// equal the number of entries listed, one per TEl value besides eOther.
const std::array<TElName, 43>& elementNames()
{
    static const std::array<TElName, 43> names = [] {
        std::array<TElName, 43> table{{
            {QLatin1String("Document"), eDocument},
            {QLatin1String("BkToCstmrStmt"), eBkToCstmrStmt},
            {QLatin1String("BkToCstmrDbtCdtNtfctn"), eBkToCstmrDbtCdtNtfctn},
            {QLatin1String("Stmt"), eStmt},
            {QLatin1String("Ntfctn"), eNtfctn},
            {QLatin1String("Acct"), eAcct},
            {QLatin1String("Id"), eId},
            {QLatin1String("IBAN"), eIBAN},
            {QLatin1String("Othr"), eOthr},
            {QLatin1String("Bal"), eBal},
            {QLatin1String("Tp"), eTp},
            {QLatin1String("CdOrPrtry"), eCdOrPrtry},
            {QLatin1String("Cd"), eCd},
            {QLatin1String("Amt"), eAmt},
            {QLatin1String("CdtDbtInd"), eCdtDbtInd},
            {QLatin1String("Dt"), eDt},
            {QLatin1String("DtTm"), eDtTm},
            {QLatin1String("Ntry"), eNtry},
            {QLatin1String("Sts"), eSts},
            {QLatin1String("BookgDt"), eBookgDt},
            {QLatin1String("ValDt"), eValDt},
            {QLatin1String("AcctSvcrRef"), eAcctSvcrRef},
            {QLatin1String("NtryDtls"), eNtryDtls},
            {QLatin1String("TxDtls"), eTxDtls},
            {QLatin1String("Refs"), eRefs},
            {QLatin1String("EndToEndId"), eEndToEndId},
            {QLatin1String("AmtDtls"), eAmtDtls},
            {QLatin1String("TxAmt"), eTxAmt},
            {QLatin1String("InstdAmt"), eInstdAmt},
            {QLatin1String("RltdPties"), eRltdPties},
            {QLatin1String("Dbtr"), eDbtr},
            {QLatin1String("Cdtr"), eCdtr},
            {QLatin1String("DbtrAcct"), eDbtrAcct},
            {QLatin1String("CdtrAcct"), eCdtrAcct},
            {QLatin1String("Pty"), ePty},
            {QLatin1String("Nm"), eNm},
            {QLatin1String("RmtInf"), eRmtInf},
            {QLatin1String("Ustrd"), eUstrd},
            {QLatin1String("Strd"), eStrd},
            {QLatin1String("CdtrRefInf"), eCdtrRefInf},
            {QLatin1String("Ref"), eRef},
            {QLatin1String("AddtlNtryInf"), eAddtlNtryInf},
            {QLatin1String("AddtlTxInf"), eAddtlTxInf},
        }};
        // The names are ASCII, so byte order here agrees with the UTF-16, case-sensitive order
        // that QStringView::compare uses in elementOf; "IBAN" sorts before "Id" in both.
        std::sort(table.begin(), table.end(), [](const TElName& a, const TElName& b) {
            return std::string_view(a.name.data(), size_t(a.name.size()))
                   < std::string_view(b.name.data(), size_t(b.name.size()));
        });
        return table;
    }();
    return names;
}

TEl elementOf(QStringView name)
{
    const auto& names = elementNames();
    // lower_bound finds the first entry not less than the name; the match is then checked exactly,
    // and unknown names become eOther.
    const auto it = std::lower_bound(names.begin(), names.end(), name,
                                     [](const TElName& entry, QStringView key) {
                                         return key.compare(entry.name) > 0;
                                     });
    return it != names.end() && name.compare(it->name) == 0 ? it->element : eOther;
}

// Elements whose text is kept.
bool hasText(TEl element)
{
    // Only these elements collect character data; text in any other element, such as the
    // whitespace between child elements, is never gathered.
    switch (element) {
    case eIBAN: case eId: case eCd: case eAmt: case eCdtDbtInd: case eDt: case eDtTm:
    case eSts: case eAcctSvcrRef: case eEndToEndId: case eNm: case eUstrd: case eRef:
    case eAddtlNtryInf: case eAddtlTxInf:
        return true;
    default:
        return false;
    }
}

// present tells an Amt that was seen with empty text apart from one never seen.
struct TAmountRead {
    QString text;
    QString currency;
    bool present = false;
};

struct TTransactionRead {
    TAmountRead amount;      // TxDtls/Amt
    TAmountRead booked;      // AmtDtls/TxAmt/Amt
    TAmountRead instructed;  // AmtDtls/InstdAmt/Amt
    QString indicator;
    QString endToEndId;
    QString servicerReference;
    QString debtor;
    QString debtorIban;
    QString creditor;
    QString creditorIban;
    QString remittance;
    QString creditorReference;
    QString info;
};

struct TEntryRead {
    TAmountRead amount;
    QString indicator;
    QString bookingDate;
    QString valueDate;
    QString status;
    QString servicerReference;
    QString info;
    QList<TTransactionRead> transactions;
};

struct TBalanceRead {
    QString code;
    TAmountRead amount;
    QString indicator;
    QString date;
};

// A date as ISO 20022 writes it, "2026-01-24", perhaps with a time or a
// zone after it: the day as written, within the years an archive can take.
QDate camtDate(const QString& text)
{
    // Only the leading "yyyy-MM-dd" is read. "2026-01-24T10:00:00+01:00" gives 24 January 2026,
    // while "2026-1-24" fails the separator check.
    if (text.size() < 10 || text.at(4) != QLatin1Char('-') || text.at(7) != QLatin1Char('-'))
        return {};
    int parts[3] = {0, 0, 0};
    const int starts[3] = {0, 5, 8};
    const int sizes[3] = {4, 2, 2};
    for (int p = 0; p < 3; ++p) {
        for (int k = 0; k < sizes[p]; ++k) {
            const QChar c = text.at(starts[p] + k);
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return {};
            parts[p] = parts[p] * 10 + (c.unicode() - u'0');
        }
    }
    // The character after the day must begin a time or a zone, so "2026-01-245" is refused.
    if (text.size() > 10) {
        const QChar next = text.at(10);
        if (next != QLatin1Char('T') && next != QLatin1Char('Z') && next != QLatin1Char('+')
            && next != QLatin1Char('-'))
            return {};
    }
    // An impossible day such as 2026-02-30 makes an invalid QDate, which is returned as empty, as
    // is any year outside 1900-2200.
    const QDate date(parts[0], parts[1], parts[2]);
    if (!date.isValid() || date.year() < 1900 || date.year() > 2200)
        return {};
    return date;
}

// An amount as ISO 20022 writes it: digits with a point, no sign.
bool camtAmount(const QString& text, qint64& cents)
{
    // Only digits and at most one point are accepted, so a sign, a blank or "1.234.56" fails. The
    // point becomes a comma before the text goes to AmountCents, which gives the cents.
    if (text.isEmpty())
        return false;
    QString withComma = text;
    int points = 0;
    for (QChar& c : withComma) {
        if (c == QLatin1Char('.')) {
            c = QLatin1Char(',');
            ++points;
        } else if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
            return false;
        }
    }
    if (points > 1)
        return false;
    const std::optional<qint64> read = AmountCents(QStringView(withComma));
    if (!read)
        return false;
    cents = *read;
    return true;
}

// The sign of CdtDbtInd: +1 for CRDT, -1 for DBIT, 0 for anything else.
int camtSign(const QString& indicator)
{
    // The comparison is case-sensitive, so "crdt" gives 0 and makes the line unreadable.
    if (indicator == QLatin1String("CRDT"))
        return 1;
    if (indicator == QLatin1String("DBIT"))
        return -1;
    return 0;
}

bool isEuro(const QString& code)
{
    // An absent Ccy counts as euro.
    return code.isEmpty() || code.compare(QLatin1String("EUR"), Qt::CaseInsensitive) == 0;
}

// Repeated Ustrd or Ref texts are joined with one blank, and the joined text stays within
// kMaxFormatText.
void appendText(QString& to, const QString& text)
{
    if (text.isEmpty())
        return;
    if (!to.isEmpty())
        to += QLatin1Char(' ');
    to += text;
    if (to.size() > kMaxFormatText)
        to.truncate(kMaxFormatText);
}

// The bytes of one document go in through feed() and end with finish(); after either returns
// anything but Reading, further calls give the same state. m_out and the entry counter belong to
// the caller, so several parsers over the entries of one zip add to the same statement and keep
// numbering entries from where the last stopped.
class TCamtParser {
public:
    enum TState { Reading, Done, NotCamt, Failed };

    // The feed calls token() for each token it reads; a false return tells it to stop.
    TCamtParser(TCamtStatement& out, int& entries)
        : m_out(out), m_entries(entries), m_feed([this](QXmlStreamReader& r) { return token(r); })
    {
    }

    // Parses what the bytes complete.
    TState feed(QByteArrayView bytes);
    // At the end of the bytes.
    TState finish();

    TCamtStatus failure() const { return m_failure; }
    const QString& detail() const { return m_detail; }

private:
    TState follow(TXmlFeed::TState state);
    TState fail(TCamtStatus status, QString detail = {});
    bool token(QXmlStreamReader& reader);
    void start();
    void end();
    // 0 is the element on top of the stack; levels above the root read as eOther, so ancestor
    // tests near the root fail without bounds checks.
    TEl at(int fromTop) const
    {
        return fromTop < m_depth ? m_stack[size_t(m_depth - 1 - fromTop)] : eOther;
    }
    // The transaction is the TxDtls opened last in the current entry, so the ancestor tests in
    // end() still decide whether an element belongs to it.
    TTransactionRead* transaction()
    {
        return m_inEntry && !m_entry.transactions.isEmpty() ? &m_entry.transactions.last()
                                                            : nullptr;
    }
    QString cleaned() const;
    const QString& currency(QStringView code);
    void emitEntry();
    void emitLine(const TTransactionRead* transaction, int number);
    void closeStatement();

    TCamtStatement& m_out;
    int& m_entries;
    TXmlFeed m_feed;
    QXmlStreamReader* m_reader = nullptr;  // the feed's, while it hands a token
    TState m_state = Reading;
    TCamtStatus m_failure = TCamtStatus::Ok;
    QString m_detail;
    std::array<TEl, kMaxXmlDepth + 1> m_stack{};
    int m_depth = 0;
    bool m_rooted = false;  // the root and its first child are a camt document's
    bool m_gather = false;
    QString m_text;
    QString m_currency;     // Ccy of the Amt being read
    QString m_lastCurrency; // shared by the lines that have it

    // The statement being read.
    QString m_account;
    QList<TBalanceRead> m_balances;
    TBalanceRead m_balance;
    bool m_inEntry = false;
    TEntryRead m_entry;
};

// Records why reading stopped; the detail, when given, says where in the document.
TCamtParser::TState TCamtParser::fail(TCamtStatus status, QString detail)
{
    m_failure = status;
    m_detail = std::move(detail);
    m_state = Failed;
    return m_state;
}

TCamtParser::TState TCamtParser::feed(QByteArrayView bytes)
{
    if (m_state != Reading)
        return m_state;
    return follow(m_feed.feed(bytes));
}

TCamtParser::TState TCamtParser::finish()
{
    if (m_state != Reading)
        return m_state;
    return follow(m_feed.finish());
}

// Stopped means token() returned false, so m_state already holds the reason. A document that
// breaks before its root and first child are recognised is judged NotCamt rather than Unreadable,
// so non-XML files are only reported as not camt.
TCamtParser::TState TCamtParser::follow(TXmlFeed::TState state)
{
    switch (state) {
    case TXmlFeed::Reading:
    case TXmlFeed::Stopped:  // m_state says why
        return m_state;
    case TXmlFeed::Done:
        m_state = Done;
        return m_state;
    case TXmlFeed::Refused:
        return fail(TCamtStatus::Refused);
    case TXmlFeed::Broken:
        if (!m_rooted) {
            m_state = NotCamt;
            return m_state;
        }
        return fail(TCamtStatus::Unreadable, m_feed.where());
    }
    return m_state;
}

bool TCamtParser::token(QXmlStreamReader& reader)
{
    m_reader = &reader;
    switch (reader.tokenType()) {
    case QXmlStreamReader::StartElement:
        start();
        break;
    case QXmlStreamReader::EndElement:
        end();
        break;
    case QXmlStreamReader::Characters:
        // An element's text may come in several Characters tokens; left() keeps the gathered total
        // within kMaxGathered.
        if (m_gather && m_text.size() < kMaxGathered)
            m_text += reader.text().left(kMaxGathered - m_text.size());
        break;
    default:
        break;
    }
    // Returning false once start() has set NotCamt, or anything else has moved the state, stops
    // the feed.
    return m_state == Reading;
}

// At most 8 characters of the code are kept. The reference points into m_lastCurrency and changes
// on the next call, so callers copy it.
const QString& TCamtParser::currency(QStringView code)
{
    if (code != m_lastCurrency)
        m_lastCurrency = code.left(8).toString();
    return m_lastCurrency;
}

// simplified() trims and collapses every run of whitespace into one blank before the text is cut
// to kMaxFormatText.
QString TCamtParser::cleaned() const
{
    QString text = m_text.simplified();
    if (text.size() > kMaxFormatText)
        text.truncate(kMaxFormatText);
    return text;
}

// Each start pushes the element and clears the text. The root must be Document and its child a
// statement or notification message, or the document is NotCamt.
void TCamtParser::start()
{
    const TEl element = elementOf(m_reader->name());
    m_stack[size_t(m_depth++)] = element;
    m_text.clear();
    m_gather = hasText(element);
    if (m_depth == 1) {
        if (element != eDocument)
            m_state = NotCamt;
        return;
    }
    if (m_depth == 2) {
        if (element != eBkToCstmrStmt && element != eBkToCstmrDbtCdtNtfctn) {
            m_state = NotCamt;
            return;
        }
        m_rooted = true;
        // Only the first document read sets kind and version, so in a zip the first camt entry
        // decides them.
        if (m_out.kind == 0) {
            m_out.kind = element == eBkToCstmrStmt ? 53 : 54;
            // urn:iso:std:iso:20022:tech:xsd:camt.053.001.08
            const QString space = m_reader->namespaceUri().toString();
            const qsizetype at = space.lastIndexOf(QLatin1String(".001."));
            // For the namespace in the comment above, mid() after ".001." gives "08" and the
            // version 8; a tail that is not a number gives 0.
            if (at >= 0)
                m_out.version = space.mid(at + 5).toInt();
        }
        return;
    }
    const TEl parent = at(1);
    switch (element) {
    case eStmt:
    case eNtfctn:
        // Only a Stmt or Ntfctn directly under the message starts a statement: it is counted and
        // its account and balances are cleared.
        if (m_depth == 3) {
            ++m_out.statements;
            m_account.clear();
            m_balances.clear();
        }
        break;
    case eBal:
        if (parent == eStmt || parent == eNtfctn)
            m_balance = TBalanceRead();
        break;
    case eNtry:
        if (parent == eStmt || parent == eNtfctn) {
            m_inEntry = true;
            m_entry = TEntryRead();
        }
        break;
    // A TxDtls counts only inside NtryDtls of an open entry; from here transaction() points at it.
    case eTxDtls:
        if (m_inEntry && parent == eNtryDtls)
            m_entry.transactions.append(TTransactionRead());
        break;
    case eAmt:
        // Ccy is an attribute, readable only at the start tag, so it is held in m_currency until
        // the Amt ends.
        m_currency = currency(m_reader->attributes().value(QLatin1String("Ccy")));
        break;
    default:
        break;
    }
}

// Each end looks at the element and its ancestors to decide where the gathered text goes. For
// Ntry/NtryDtls/TxDtls/AmtDtls/TxAmt/Amt, parent is TxAmt, grand AmtDtls, and at(3) TxDtls, so the
// amount becomes the transaction's booked amount.
void TCamtParser::end()
{
    const TEl element = at(0);
    const TEl parent = at(1);
    const TEl grand = at(2);
    TTransactionRead* tx = transaction();
    // A transaction's own element: below TxDtls by levels steps.
    const auto inTransaction = [&](int levels) { return tx && at(levels) == eTxDtls; };
    switch (element) {
    case eAmt: {
        const TAmountRead amount{cleaned(), m_currency, true};
        if (parent == eNtry && m_inEntry)
            m_entry.amount = amount;
        else if (parent == eTxDtls && tx)
            tx->amount = amount;
        else if (parent == eTxAmt && grand == eAmtDtls && inTransaction(3))
            tx->booked = amount;
        else if (parent == eInstdAmt && grand == eAmtDtls && inTransaction(3))
            tx->instructed = amount;
        else if (parent == eBal)
            m_balance.amount = amount;
        break;
    }
    case eCdtDbtInd:
        if (parent == eNtry && m_inEntry)
            m_entry.indicator = cleaned();
        else if (parent == eTxDtls && tx)
            tx->indicator = cleaned();
        else if (parent == eBal)
            m_balance.indicator = cleaned();
        break;
    case eDt:
    case eDtTm:
        // Booking and value dates are taken as Dt or DtTm inside BookgDt or ValDt of the entry; a
        // balance's date only as Bal/Dt/Dt.
        if (grand == eNtry && m_inEntry && parent == eBookgDt)
            m_entry.bookingDate = cleaned();
        else if (grand == eNtry && m_inEntry && parent == eValDt)
            m_entry.valueDate = cleaned();
        else if (parent == eDt && grand == eBal)
            m_balance.date = cleaned();
        break;
    case eSts:
        // The start of Cd clears Sts's gathered text, so after a Sts/Cd the Sts end finds nothing
        // and the non-empty test keeps the code set below; a Sts holding text directly sets it
        // here.
        if (parent == eNtry && m_inEntry && !cleaned().isEmpty())
            m_entry.status = cleaned();
        break;
    case eCd:
        if (parent == eSts && grand == eNtry && m_inEntry)
            m_entry.status = cleaned();
        else if (parent == eCdOrPrtry && grand == eTp && at(3) == eBal)
            m_balance.code = cleaned();
        break;
    case eAcctSvcrRef:
        if (parent == eNtry && m_inEntry)
            m_entry.servicerReference = cleaned();
        else if (parent == eRefs && inTransaction(2))
            tx->servicerReference = cleaned();
        break;
    case eEndToEndId:
        if (parent == eRefs && inTransaction(2))
            tx->endToEndId = cleaned();
        break;
    case eNm: {
        // The party's own name: Dbtr/Nm, or Dbtr/Pty/Nm from .001.08 on.
        const int up = parent == ePty ? 1 : 0;
        const TEl party = at(1 + up);
        if ((party == eDbtr || party == eCdtr) && at(2 + up) == eRltdPties
            && inTransaction(3 + up))
            (party == eDbtr ? tx->debtor : tx->creditor) = cleaned();
        break;
    }
    case eIBAN:
        if (parent == eId && (grand == eDbtrAcct || grand == eCdtrAcct)
            && at(3) == eRltdPties && inTransaction(4))
            (grand == eDbtrAcct ? tx->debtorIban : tx->creditorIban) = cleaned();
        else if (parent == eId && grand == eAcct && (at(3) == eStmt || at(3) == eNtfctn))
            m_account = cleaned();
        break;
    case eId:
        // An Acct/Id/Othr/Id is taken only while no account is known; an IBAN read later still
        // replaces it.
        if (parent == eOthr && grand == eId && at(3) == eAcct
            && (at(4) == eStmt || at(4) == eNtfctn) && m_account.isEmpty())
            m_account = cleaned();
        break;
    case eUstrd:
        if (parent == eRmtInf && inTransaction(2))
            appendText(tx->remittance, cleaned());
        break;
    case eRef:
        if (parent == eCdtrRefInf && grand == eStrd && at(3) == eRmtInf && inTransaction(4))
            appendText(tx->creditorReference, cleaned());
        break;
    case eAddtlNtryInf:
        if (parent == eNtry && m_inEntry)
            m_entry.info = cleaned();
        break;
    case eAddtlTxInf:
        if (parent == eTxDtls && tx)
            tx->info = cleaned();
        break;
    // A balance is kept only under a statement; they wait in m_balances until the statement
    // closes.
    case eBal:
        if (parent == eStmt || parent == eNtfctn)
            m_balances.append(std::move(m_balance));
        break;
    case eNtry:
        // The finished entry becomes lines at once, then its state is reset so nothing carries
        // into the next entry.
        if (m_inEntry && (parent == eStmt || parent == eNtfctn)) {
            emitEntry();
            m_inEntry = false;
            m_entry = TEntryRead();
        }
        break;
    case eStmt:
    case eNtfctn:
        if (m_depth == 3)
            closeStatement();
        break;
    default:
        break;
    }
    // After every end the text is cleared and gathering stops, so text that follows a child inside
    // a text element is not collected.
    m_text.clear();
    m_gather = false;
    --m_depth;
}

// Every entry is counted, also one that yields lines without amounts. An entry with no transaction
// gives one line numbered 0; one transaction also gets 0; several are numbered from 1.
void TCamtParser::emitEntry()
{
    ++m_entries;
    const qsizetype count = m_entry.transactions.size();
    if (count == 0) {
        emitLine(nullptr, 0);
        return;
    }
    for (qsizetype i = 0; i < count; ++i)
        emitLine(&m_entry.transactions.at(i), count > 1 ? int(i + 1) : 0);
}

void TCamtParser::emitLine(const TTransactionRead* tx, int number)
{
    TCamtLine line;
    // Line numbers run from 1 across the whole result, also across the documents of a zip.
    line.line = int(m_out.lines.size()) + 1;
    line.statement = m_out.statements;
    line.entry = m_entries;
    line.transaction = number;
    // An entry with no status, or BOOK, is booked; any other status, such as PDNG, is not.
    line.booked = m_entry.status.isEmpty() || m_entry.status == QLatin1String("BOOK");
    line.bookingDate = camtDate(m_entry.bookingDate);
    line.valueDate = camtDate(m_entry.valueDate);
    // When a booking date is written it alone decides whether the line is dated; otherwise the
    // value date does.
    const bool dated = m_entry.bookingDate.isEmpty() ? line.valueDate.isValid()
                                                     : line.bookingDate.isValid();
    // The transaction's amount; a lone transaction may leave it to the
    // entry's, which is also what moved on the account when the
    // transaction's is in another currency.
    const TAmountRead* amount = &m_entry.amount;
    if (tx) {
        // The transaction's own amount is TxDtls/Amt, else the booked AmtDtls amount, else the
        // instructed one.
        const TAmountRead* own = tx->amount.present   ? &tx->amount
                                 : tx->booked.present ? &tx->booked
                                 : tx->instructed.present ? &tx->instructed
                                                          : nullptr;
        if (number != 0)
            amount = own;  // one of a batch: its own amount or none
        else if (own && (isEuro(own->currency) || !m_entry.amount.present
                         || !isEuro(m_entry.amount.currency)))
            amount = own;
    }
    // A transaction without its own indicator takes the entry's.
    const QString& indicator = tx && !tx->indicator.isEmpty() ? tx->indicator : m_entry.indicator;
    const int sign = camtSign(indicator);
    qint64 cents = 0;
    const bool amountRead = amount && amount->present && camtAmount(amount->text, cents);
    line.cents = sign * cents;
    if (amount)
        line.currency = amount->currency;
    if (tx) {
        // On a debit the other party is the creditor; on a credit it is the debtor.
        line.counterparty = sign < 0 ? tx->creditor : tx->debtor;
        line.counterpartyIban = sign < 0 ? tx->creditorIban : tx->debtorIban;
        line.remittance = tx->remittance;
        line.creditorReference = tx->creditorReference;
        line.transactionInfo = tx->info;
        // NOTPROVIDED, in any case, leaves the end-to-end reference empty.
        if (tx->endToEndId.compare(QLatin1String("NOTPROVIDED"), Qt::CaseInsensitive) != 0)
            line.endToEndId = tx->endToEndId;
        line.servicerReference = tx->servicerReference;
    }
    // Without a transaction reference the line takes the entry's.
    if (line.servicerReference.isEmpty())
        line.servicerReference = m_entry.servicerReference;
    line.entryInfo = m_entry.info;
    // A line is readable only with a valid date, an amount that parses and a CRDT or DBIT
    // indicator; a readable line in another currency is then marked unreadable with a reason.
    line.readable = dated && amountRead && sign != 0;
    if (line.readable && !isEuro(line.currency)) {
        line.readable = false;
        line.reason = kNotEuroReason;
    }
    if (!line.readable) {
        // An unreadable line keeps the texts as written, the amount with a minus for a debit, so
        // they can be shown.
        line.rawDate = m_entry.bookingDate.isEmpty() ? m_entry.valueDate : m_entry.bookingDate;
        if (amount)
            line.rawAmount = (sign < 0 ? QStringLiteral("-") : QString()) + amount->text;
    }
    m_out.lines.append(std::move(line));
}

void TCamtParser::closeStatement()
{
    // Emits the first balance read with the given code, if any, and reports whether one was found,
    // so each statement has at most one balance per code asked.
    const auto take = [this](TCamtBalance::TType type, const char* code) {
        for (const TBalanceRead& read : std::as_const(m_balances)) {
            if (read.code != QLatin1String(code))
                continue;
            TCamtBalance balance;
            balance.statement = m_out.statements;
            balance.type = type;
            balance.code = read.code;
            balance.account = m_account;
            balance.date = camtDate(read.date);
            balance.currency = read.amount.currency;
            qint64 cents = 0;
            const int sign = camtSign(read.indicator);
            balance.readable = balance.date.isValid() && sign != 0
                               && camtAmount(read.amount.text, cents);
            balance.cents = sign * cents;
            m_out.balances.append(balance);
            return true;
        }
        return false;
    };
    // The opening balance; where there is none, the closing one of the
    // statement before.
    if (!take(TCamtBalance::Opening, "OPBD"))
        take(TCamtBalance::Opening, "PRCD");
    take(TCamtBalance::Closing, "CLBD");
    // Cleared so the next statement starts without these balances.
    m_balances.clear();
}

// Reads one document from device, within the statement's bound. failure
// is set when the device fails or gives more than the bound.
TCamtParser::TState readDocument(QIODevice& device, TCamtParser& parser, TCamtStatus& failure)
{
    // The buffer is resized before every read, since each read may fill up to a whole chunk.
    QByteArray chunk;
    qint64 total = 0;
    while (true) {
        chunk.resize(kReadChunk);
        const qint64 n = device.read(chunk.data(), kReadChunk);
        if (n < 0) {
            failure = TCamtStatus::Unreadable;
            return TCamtParser::Failed;
        }
        if (n == 0)
            return parser.finish();
        total += n;
        // The total across chunks enforces the bound also on devices whose size was not known up
        // front.
        if (total > kMaxStatementFileBytes) {
            failure = TCamtStatus::TooLarge;
            return TCamtParser::Failed;
        }
        const TCamtParser::TState state = parser.feed(QByteArrayView(chunk.constData(), n));
        // Stops reading as soon as the parser finishes, fails or finds the document is not camt;
        // trailing bytes are not read.
        if (state != TCamtParser::Reading)
            return state;
    }
}

// A failure drops every line and balance, so a caller never sees a partial result.
void failWith(TCamtStatement& out, TCamtStatus status, QString detail = {})
{
    out.status = status;
    out.detail = std::move(detail);
    out.lines.clear();
    out.balances.clear();
}

void readPlain(QIODevice& device, TCamtStatement& out)
{
    int entries = 0;
    TCamtParser parser(out, entries);
    TCamtStatus failure = TCamtStatus::Ok;
    switch (readDocument(device, parser, failure)) {
    case TCamtParser::Done:
        out.status = TCamtStatus::Ok;
        break;
    case TCamtParser::NotCamt:
        failWith(out, TCamtStatus::NotCamt);
        break;
    default:
        // A device failure or size overrun takes precedence over the parser's own status.
        if (failure != TCamtStatus::Ok)
            failWith(out, failure);
        else
            failWith(out, parser.failure(), parser.detail());
        break;
    }
}

// Each zip entry is read by a new parser into the same statement, with one entry counter across
// them. Entries that are not camt are counted as skipped; the first entry that fails fails the
// whole read, naming the entry; a zip with no camt entry is NotCamt.
void readZip(QIODevice& device, TCamtStatement& out)
{
    TBoundedZip zip(device);
    const auto zipFailure = [&out](TZipStatus status) {
        failWith(out, status == TZipStatus::TooLarge ? TCamtStatus::TooLarge
                                                     : TCamtStatus::Unreadable);
    };
    if (!zip.open()) {
        zipFailure(zip.status());
        return;
    }
    int entries = 0;
    bool found = false;
    while (zip.next()) {
        TCamtParser parser(out, entries);
        TCamtParser::TState state = TCamtParser::Reading;
        // Returning false once the parser leaves Reading stops this entry without reading the rest
        // of it.
        const TZipStatus read = zip.read([&](QByteArrayView chunk) {
            state = parser.feed(chunk);
            return state == TCamtParser::Reading;
        });
        if (read != TZipStatus::Ok) {
            zipFailure(read);
            return;
        }
        // An entry whose bytes ran out while the parser was still reading is finished here.
        if (state == TCamtParser::Reading)
            state = parser.finish();
        if (state == TCamtParser::NotCamt) {
            ++out.skippedEntries;
        } else if (state == TCamtParser::Failed) {
            QString where = zip.name();
            if (!parser.detail().isEmpty())
                where += QStringLiteral(", ") + parser.detail();
            failWith(out, parser.failure(), where);
            return;
        } else {
            found = true;
        }
    }
    // next() also stops on an error, so the zip's status is checked after the loop.
    if (zip.status() != TZipStatus::Ok) {
        zipFailure(zip.status());
        return;
    }
    if (!found)
        failWith(out, TCamtStatus::NotCamt);
    else
        out.status = TCamtStatus::Ok;
}

void readDevice(QIODevice& device, TCamtStatement& out)
{
    // A device that reports a size over the bound is refused before any byte is read.
    if (device.size() > kMaxStatementFileBytes) {
        failWith(out, TCamtStatus::TooLarge);
        return;
    }
    // peek() leaves the four bytes in the device, so the chosen reader still sees the whole file.
    if (LooksLikeZip(device.peek(4)))
        readZip(device, out);
    else
        readPlain(device, out);
}

} // namespace

TCamtStatement ReadCamt(const QByteArray& bytes)
{
    // The bytes are read through a read-only buffer, the same path as a file.
    TCamtStatement out;
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    readDevice(buffer, out);
    return out;
}

TCamtStatement ReadCamtFile(const QString& path)
{
    TCamtStatement out;
    QFile file(path);
    // A file that cannot be opened is Unreadable, with no detail.
    if (!file.open(QIODevice::ReadOnly)) {
        failWith(out, TCamtStatus::Unreadable);
        return out;
    }
    readDevice(file, out);
    return out;
}
