/*
 * Writes a CBI payment request by handing the batch to the shared transfer XML writer, and checks
 * the bytes of a request against a fixed tree of the elements it must hold. The checker walks the
 * XML with a stream reader in step with that tree. For each element it checks the namespace and
 * attributes. A group then goes to children, which matches each child node in tree order and
 * counts repeats against min and max. A leaf goes to text, which gathers its text and checks it by
 * its rule. While it walks, it keeps the declared count and sum, the running count and sum of
 * payments, the debtor's ABI and the sets of ids already seen, and it returns the first failure
 * message, or an empty string when the request passes.
 */
#include "formats/cbi/cbirequest.h"

#include "formats/banktext/banktext.h"
#include "formats/banktext/transferxml.h"

#include <QRegularExpression>
#include <QSet>
#include <QXmlStreamReader>
#include <algorithm>
#include <vector>

// The Cbi layout selects what WriteTransferXml emits for this format.
QByteArray WriteCbiPaymentRequest(const TTransferBatch& batch)
{
    return WriteTransferXml(batch, TTransferLayout::Cbi);
}

namespace {

// What a text element may hold.
enum class TRule {
    Identifier,   // SEPA set, 1 to 35
    DateTime,     // yyyy-MM-ddTHH:mm:ss
    Date,         // yyyy-MM-dd
    Count,        // NbOfTxs
    ControlSum,
    Amount,       // InstdAmt, with Ccy="EUR"
    Name,         // SEPA set, 1 to 70
    Remittance,   // SEPA set, 1 to 140
    Cuc,          // 8 capital letters or digits
    DebtorIban,   // a valid Italian IBAN
    CreditorIban, // a valid SEPA IBAN
    Abi,          // the ABI of the debtor's IBAN
    Fixed,        // exactly the node's value
    EndToEndId,
    InstrId,
};

// One expected element. A leaf holds text checked by its rule; a group holds children that must
// come in the listed order. min and max bound how many times the element may appear in a row
// inside its parent.
struct TNode {
    const char* name;
    int min = 1;
    // Used only by CdtTrfTxInf, so children skips the repeat limit for the payments.
    int max = 1;  // -1: any number
    TRule rule = TRule::Fixed;
    const char* value = nullptr;  // Fixed
    std::vector<TNode> children;  // a group when not empty

    bool group() const { return !children.empty(); }
};

// A min of 0 makes the leaf optional; a leaf never repeats.
TNode leaf(const char* name, TRule rule, int min = 1)
{
    return TNode{name, min, 1, rule, nullptr, {}};
}

TNode fixed(const char* name, const char* value)
{
    return TNode{name, 1, 1, TRule::Fixed, value, {}};
}

// The rule of a group is never read, since element sends groups to children and not to text.
TNode group(const char* name, std::vector<TNode> children, int min = 1, int max = 1)
{
    return TNode{name, min, max, TRule::Fixed, nullptr, std::move(children)};
}

// Built once, as a function-local static, on first call. The tree's order is the order the XML
// must follow. GrpHdr comes before PmtInf, so NbOfTxs and CtrlSum are read before any InstdAmt.
// DbtrAcct comes before DbtrAgt, so the debtor IBAN sets m_debtorAbi before MmbId is compared with
// it.
const TNode& requestTree()
{
    static const TNode tree = group(
        "CBIPaymentRequest",
        {group("GrpHdr",
               {leaf("MsgId", TRule::Identifier), leaf("CreDtTm", TRule::DateTime),
                leaf("NbOfTxs", TRule::Count), leaf("CtrlSum", TRule::ControlSum),
                group("InitgPty",
                      {leaf("Nm", TRule::Name),
                       group("Id", {group("OrgId", {group("Othr", {leaf("Id", TRule::Cuc),
                                                                   fixed("Issr", "CBI")})})})})}),
         group("PmtInf",
               {leaf("PmtInfId", TRule::Identifier), fixed("PmtMtd", "TRF"),
                group("PmtTpInf", {group("SvcLvl", {fixed("Cd", "SEPA")})}),
                group("ReqdExctnDt", {leaf("Dt", TRule::Date)}),
                group("Dbtr", {leaf("Nm", TRule::Name)}),
                group("DbtrAcct", {group("Id", {leaf("IBAN", TRule::DebtorIban)})}),
                group("DbtrAgt",
                      {group("FinInstnId", {group("ClrSysMmbId", {leaf("MmbId", TRule::Abi)})})}),
                fixed("ChrgBr", "SLEV"),
                group("CdtTrfTxInf",
                      {group("PmtId", {leaf("InstrId", TRule::InstrId),
                                       leaf("EndToEndId", TRule::EndToEndId)}),
                       group("PmtTpInf", {group("CtgyPurp", {fixed("Cd", "SUPP")})}),
                       group("Amt", {leaf("InstdAmt", TRule::Amount)}),
                       group("Cdtr", {leaf("Nm", TRule::Name)}),
                       group("CdtrAcct", {group("Id", {leaf("IBAN", TRule::CreditorIban)})}),
                       group("RmtInf", {leaf("Ustrd", TRule::Remittance)}, 0, 1)},
                      1, -1)})});
    return tree;
}

// The form of the texts that have one; null for the others.
const QRegularExpression* pattern(TRule rule)
{
    static const QRegularExpression dateTime(
        QStringLiteral("^\\d{4}-\\d{2}-\\d{2}T\\d{2}:\\d{2}:\\d{2}$"));
    static const QRegularExpression date(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
    static const QRegularExpression count(QStringLiteral("^[1-9][0-9]{0,14}$"));
    static const QRegularExpression amount(QStringLiteral("^(0|[1-9][0-9]{0,14})\\.[0-9]{2}$"));
    static const QRegularExpression cuc(QStringLiteral("^[A-Z0-9]{8}$"));
    static const QRegularExpression abi(QStringLiteral("^[0-9]{5}$"));
    switch (rule) {
    case TRule::DateTime: return &dateTime;
    case TRule::Date: return &date;
    case TRule::Count: return &count;
    case TRule::ControlSum:
    case TRule::Amount: return &amount;
    case TRule::Cuc: return &cuc;
    case TRule::Abi: return &abi;
    default: return nullptr;
    }
}

// -1 means no width; text then skips the width, SEPA set and blank-edge checks.
int textWidth(TRule rule)
{
    switch (rule) {
    case TRule::Identifier:
    case TRule::EndToEndId:
    case TRule::InstrId: return kIdentifierWidth;
    case TRule::Name: return kTransferNameWidth;
    case TRule::Remittance: return kRemittanceWidth;
    default: return -1;
    }
}

// Only reached with text that matched the amount pattern, so a point and two decimals are always
// there: "123.45" gives 123 * 100 + 45 = 12345. At most 15 integer digits keep the product within
// qint64.
qint64 centsOf(const QString& amount)
{
    const qsizetype point = amount.indexOf(QLatin1Char('.'));
    return amount.left(point).toLongLong() * 100 + amount.mid(point + 1).toLongLong();
}

// Single use: the reader and all totals belong to one run over one byte array.
class TChecker {
public:
    explicit TChecker(const QByteArray& bytes) : m_reader(bytes) {}

    // The root must be the first element, and only blanks and comments may follow it. The count
    // and sum are compared only once the whole tree has passed; by then NbOfTxs and CtrlSum, both
    // required, have been read.
    QString run()
    {
        const TNode& root = requestTree();
        if (!advance())
            return failure();
        if (!m_reader.isStartElement() || m_reader.name() != QLatin1StringView(root.name))
            return fail(QStringLiteral("l'elemento principale non è <%1>").arg(root.name));
        if (!element(root) || !advance(true))
            return failure();
        if (m_count != m_declaredCount)
            return fail(QStringLiteral("NbOfTxs dice %1 pagamenti, il file ne contiene %2")
                            .arg(m_declaredCount)
                            .arg(m_count));
        if (m_sum != m_declaredSum)
            return fail(QStringLiteral("CtrlSum dice %1, la somma dei pagamenti è %2")
                            .arg(DecimalAmount(m_declaredSum), DecimalAmount(m_sum)));
        return {};
    }

private:
    // Only the first message is kept, so a later failure further up cannot hide the specific
    // reason. The kept message is returned so that callers can return it at once.
    QString fail(const QString& why)
    {
        if (m_error.isEmpty())
            m_error = why;
        return m_error;
    }
    // For steps whose failing callee has already called fail.
    QString failure() { return m_error; }

    // Moves to the next start or end of an element, passing over blanks and
    // comments. atEnd: the document must end there.
    bool advance(bool atEnd = false)
    {
        while (!m_reader.atEnd()) {
            switch (m_reader.readNext()) {
            case QXmlStreamReader::StartDocument:
            case QXmlStreamReader::Comment:
                continue;
            case QXmlStreamReader::Characters:
                if (m_reader.isWhitespace())
                    continue;
                fail(QStringLiteral("testo fuori posto: \"%1\"").arg(m_reader.text().left(40)));
                return false;
            case QXmlStreamReader::StartElement:
            case QXmlStreamReader::EndElement:
                if (atEnd) {
                    fail(QStringLiteral("elemento <%1> dopo la fine della richiesta")
                             .arg(m_reader.name()));
                    return false;
                }
                return true;
            case QXmlStreamReader::EndDocument:
                return atEnd;
            case QXmlStreamReader::DTD:
                fail(QStringLiteral("DTD non ammessa"));
                return false;
            case QXmlStreamReader::Invalid:
                break;
            default:
                fail(QStringLiteral("contenuto non ammesso alla riga %1").arg(m_reader.lineNumber()));
                return false;
            }
        }
        if (m_reader.error() == QXmlStreamReader::PrematureEndOfDocumentError) {
            fail(QStringLiteral("il file finisce prima della fine della richiesta"));
            return false;
        }
        if (m_reader.hasError()) {
            fail(QStringLiteral("XML non leggibile alla riga %1: %2")
                     .arg(m_reader.lineNumber())
                     .arg(m_reader.errorString()));
            return false;
        }
        if (!atEnd)
            fail(QStringLiteral("il file finisce prima della fine della richiesta"));
        return atEnd;
    }

    // At the start of node's element: reads it to its end.
    bool element(const TNode& node)
    {
        if (m_reader.namespaceUri() != QLatin1StringView(kCbiNamespace)) {
            fail(QStringLiteral("<%1> non è nel namespace %2").arg(node.name, kCbiNamespace));
            return false;
        }
        const QXmlStreamAttributes attributes = m_reader.attributes();
        const bool amount = !node.group() && node.rule == TRule::Amount;
        for (const QXmlStreamAttribute& attribute : attributes) {
            if (!(amount && attribute.name() == QLatin1String("Ccy"))) {
                fail(QStringLiteral("attributo %1 non ammesso in <%2>")
                         .arg(attribute.name().toString(), node.name));
                return false;
            }
        }
        if (amount && attributes.value(QLatin1String("Ccy")) != QLatin1String("EUR")) {
            fail(QStringLiteral("<InstdAmt> senza Ccy=\"EUR\""));
            return false;
        }
        return node.group() ? children(node) : text(node);
    }

    // For each child in tree order it consumes the run of consecutive start elements with that
    // child's name. If a required child is missing and the current element belongs to no child of
    // this node, the element itself is reported as not allowed; otherwise the missing child is
    // named. For example, DbtrAgt placed before DbtrAcct in PmtInf gives "manca <DbtrAcct> in
    // <PmtInf>", because DbtrAgt is a known child.
    bool children(const TNode& node)
    {
        if (!advance())
            return false;
        for (const TNode& child : node.children) {
            int seen = 0;
            while (m_reader.isStartElement() && m_reader.name() == QLatin1StringView(child.name)) {
                if (child.max >= 0 && seen == child.max) {
                    fail(QStringLiteral("<%1> ripetuto in <%2>").arg(child.name, node.name));
                    return false;
                }
                // Each payment is counted as it starts, for the comparison with NbOfTxs in run.
                if (QLatin1StringView(child.name) == QLatin1String("CdtTrfTxInf"))
                    ++m_count;
                // advance after the child's end moves on to the next sibling's start or to the
                // parent's end.
                if (!element(child) || !advance())
                    return false;
                ++seen;
            }
            if (seen < child.min) {
                if (m_reader.isStartElement() && !hasChild(node, m_reader.name()))
                    return unexpected(node);
                fail(QStringLiteral("manca <%1> in <%2>").arg(child.name, node.name));
                return false;
            }
        }
        if (m_reader.isStartElement())
            return unexpected(node);
        return true;  // at node's end
    }

    static bool hasChild(const TNode& node, QStringView name)
    {
        return std::any_of(node.children.begin(), node.children.end(),
                           [&](const TNode& child) { return name == QLatin1StringView(child.name); });
    }

    bool unexpected(const TNode& node)
    {
        fail(QStringLiteral("<%1> non ammesso o fuori ordine in <%2>")
                 .arg(m_reader.name().toString(), QLatin1StringView(node.name)));
        return false;
    }

    // Only character data and comments may come before the end element; a child element or a
    // reader error fails.
    bool text(const TNode& node)
    {
        // The text is gathered in one buffer kept from element to element.
        m_text.resize(0);
        for (;;) {
            const QXmlStreamReader::TokenType token = m_reader.readNext();
            if (token == QXmlStreamReader::Characters) {
                m_text.append(m_reader.text());
            } else if (token == QXmlStreamReader::EndElement) {
                break;
            } else if (token == QXmlStreamReader::Comment) {
                continue;
            } else {
                fail(m_reader.hasError()
                         ? QStringLiteral("XML non leggibile alla riga %1: %2")
                               .arg(m_reader.lineNumber())
                               .arg(m_reader.errorString())
                         : QStringLiteral("<%1> contiene altri elementi").arg(node.name));
                return false;
            }
        }
        const QString& value = m_text;
        if (value.isEmpty()) {
            fail(QStringLiteral("<%1> è vuoto").arg(node.name));
            return false;
        }
        const auto wrong = [&](const QString& why) {
            fail(QStringLiteral("<%1> \"%2\" %3").arg(node.name, value.left(40), why));
            return false;
        };
        // Compared exactly, with no trimming, so " TRF" fails.
        if (node.rule == TRule::Fixed)
            return value == QLatin1StringView(node.value) ? true : wrong(QStringLiteral("non ammesso"));
        if (const QRegularExpression* form = pattern(node.rule); form && !form->match(value).hasMatch())
            return wrong(QStringLiteral("non è nella forma richiesta"));
        // Width is counted in QString characters: a 71-character Nm fails against a width of 70.
        const int width = textWidth(node.rule);
        if (width > 0) {
            if (value.size() > width)
                return wrong(QStringLiteral("supera %1 caratteri").arg(width));
            if (!IsSepaText(value))
                return wrong(QStringLiteral("contiene caratteri non ammessi"));
            if (value.front() == QLatin1Char(' ') || value.back() == QLatin1Char(' '))
                return wrong(QStringLiteral("comincia o finisce con uno spazio"));
        }
        switch (node.rule) {
        case TRule::DateTime:
            if (!QDateTime::fromString(value, Qt::ISODate).isValid())
                return wrong(QStringLiteral("non è una data e ora"));
            break;
        case TRule::Date:
            if (!QDate::fromString(value, Qt::ISODate).isValid())
                return wrong(QStringLiteral("non è una data"));
            break;
        case TRule::Count:
            // The pattern allows at most 15 digits, so toLongLong cannot overflow.
            m_declaredCount = value.toLongLong();
            break;
        case TRule::ControlSum:
            m_declaredSum = centsOf(value);
            break;
        case TRule::Amount: {
            const qint64 cents = centsOf(value);
            // Each amount must be positive and no more than kMaxPaymentCents; the running sum is
            // checked against CtrlSum in run.
            if (cents <= 0 || cents > kMaxPaymentCents)
                return wrong(QStringLiteral("non è un importo ammesso"));
            m_sum += cents;
            break;
        }
        case TRule::DebtorIban:
            if (!ItalianIbanParts(value))
                return wrong(QStringLiteral("non è un IBAN italiano valido"));
            // Kept for the MmbId of DbtrAgt, which the tree places after DbtrAcct.
            m_debtorAbi = IbanParts(value).abi;
            break;
        case TRule::CreditorIban:
            if (!IsValidSepaIban(value))
                return wrong(QStringLiteral("non è un IBAN valido"));
            break;
        case TRule::Abi:
            if (value != m_debtorAbi)
                return wrong(QStringLiteral("non è l'ABI dell'IBAN ordinante"));
            break;
        // Ids must be unique across the whole request; the sets hold every id seen so far.
        case TRule::EndToEndId:
            if (m_endToEndIds.contains(value))
                return wrong(QStringLiteral("è ripetuto"));
            m_endToEndIds.insert(value);
            break;
        case TRule::InstrId:
            if (m_instrIds.contains(value))
                return wrong(QStringLiteral("è ripetuto"));
            m_instrIds.insert(value);
            break;
        default:
            break;
        }
        return true;
    }

    QXmlStreamReader m_reader;
    QString m_text;
    QString m_error;
    qint64 m_count = 0;
    // -1 until NbOfTxs is read; a valid Count is never below 1.
    qint64 m_declaredCount = -1;
    qint64 m_sum = 0;
    // -1 until CtrlSum is read; the pattern lets no negative sum through.
    qint64 m_declaredSum = -1;
    QString m_debtorAbi;
    QSet<QString> m_endToEndIds;
    QSet<QString> m_instrIds;
};

} // namespace

// An empty string means the bytes passed; otherwise the result is the first reason found, in
// Italian.
QString CheckCbiPaymentRequest(const QByteArray& bytes)
{
    return TChecker(bytes).run();
}
