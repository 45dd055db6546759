#include "formats/statement/statement.h"

#include "storage/textutils.h"

#include <QFile>
#include <QHash>
#include <libofx/libofx.h>
#include <memory>

// OFX and QFX statements, read with libofx.

namespace {

struct TOfxReader {
    QList<TStatementLine> lines;
    QList<QByteArray> fitids;  // of each line, empty when it has none
    bool statement = false;
};

// A transaction's booking date and id as the file writes them, and
// whether it writes an amount at all.
struct TOfxPosted {
    QByteArray fitid;
    QByteArray dateText;
    QDate date;
    bool amount = false;
};

// The text after tag up to the next tag or line end, within [from, to).
QByteArray ofxValue(const QByteArray& bytes, const QByteArray& upper, const char* tag,
                    qsizetype from, qsizetype to)
{
    // Looked for within the transaction only: a tag it lacks must not send
    // the search through the rest of the file, once per transaction.
    const QByteArrayView key(tag);
    const qsizetype found = QByteArrayView(upper).sliced(from, to - from).indexOf(key);
    if (found < 0)
        return {};
    const qsizetype at = from + found;
    qsizetype end = at + key.size();
    while (end < to && bytes.at(end) != '<' && bytes.at(end) != '\n' && bytes.at(end) != '\r')
        ++end;
    return bytes.mid(at + key.size(), end - at - key.size()).trimmed();
}

// The transactions of the file in order, with the day of DTPOSTED as
// written. libofx gives the date as an instant, whose day depends on the
// time zone of the file and of this machine: 31/12 at 23:00 in New York
// is already the next year here.
QList<TOfxPosted> ofxPostedDates(const QByteArray& bytes)
{
    QList<TOfxPosted> posted;
    const QByteArray upper = bytes.toUpper();
    qsizetype at = 0;
    qsizetype close = 0;  // the next closing tag; -1 once there is none left
    while ((at = upper.indexOf("<STMTTRN>", at)) >= 0) {
        at += 9;
        qsizetype end = upper.indexOf("<STMTTRN>", at);
        if (close >= 0 && close < at)
            close = upper.indexOf("</STMTTRN>", at);
        if (close >= 0 && (end < 0 || close < end))
            end = close;
        if (end < 0)
            end = upper.size();
        TOfxPosted transaction;
        transaction.fitid = ofxValue(bytes, upper, "<FITID>", at, end);
        transaction.dateText = ofxValue(bytes, upper, "<DTPOSTED>", at, end).left(40);
        const QByteArray day = transaction.dateText.left(8);
        bool digits = day.size() == 8;
        for (const char c : day)
            digits = digits && c >= '0' && c <= '9';
        // Year 0 is no date: QDate leaves it invalid.
        if (digits)
            transaction.date = QDate(day.left(4).toInt(), day.mid(4, 2).toInt(), day.mid(6, 2).toInt());
        // libofx calls an amount valid even when the file has none.
        transaction.amount = !ofxValue(bytes, upper, "<TRNAMT>", at, end).isEmpty();
        posted.append(transaction);
        at = end;
    }
    return posted;
}

// Each line's date as written in the file, found by its place when the
// file's transactions and the lines pair off, else by its FITID when that
// is used once.
void useWrittenDates(QList<TStatementLine>& lines, const QList<QByteArray>& fitids,
                     const QList<TOfxPosted>& posted)
{
    QHash<QByteArray, int> byId;
    for (int i = 0; i < posted.size(); ++i) {
        const QByteArray& id = posted.at(i).fitid;
        if (!id.isEmpty())
            byId.insert(id, byId.contains(id) ? -1 : i);
    }
    const bool paired = posted.size() == lines.size();
    for (int i = 0; i < lines.size(); ++i) {
        int found = -1;
        if (paired && (fitids.at(i).isEmpty() || posted.at(i).fitid.isEmpty()
                       || posted.at(i).fitid == fitids.at(i)))
            found = i;
        else if (!fitids.at(i).isEmpty())
            found = byId.value(fitids.at(i), -1);
        TStatementLine& line = lines[i];
        if (found >= 0) {
            const TOfxPosted& written = posted.at(found);
            // Only the day of a date the library read is put right.
            if (written.date.isValid() && line.date.isValid())
                line.date = written.date;
            else if (!written.dateText.isEmpty())
                line.date = QDate();
            if (!written.amount)
                line.status = TLineStatus::Unreadable;
            line.rawDate = QString::fromLatin1(written.dateText);
        }
        // The years the archives are named by, as on the CSV path.
        if (!line.date.isValid() || line.date.year() < 1 || line.date.year() > 9999)
            line.status = TLineStatus::Unreadable;
        if (line.status == TLineStatus::Unreadable && line.rawAmount.isEmpty()
            && (found < 0 || posted.at(found).amount))
            line.rawAmount = SignedCentsText(line.cents);
    }
}

QString ofxText(const char* text)
{
    return TrimText(DecodeStatementText(QByteArray(text))).simplified().left(kMaxLineText);
}

int ofxTransaction(const struct OfxTransactionData data, void* user)
{
    auto* reader = static_cast<TOfxReader*>(user);
    reader->statement = true;
    TStatementLine line;
    line.line = int(reader->lines.size()) + 1;
    reader->fitids.append(data.fi_id_valid ? QByteArray(data.fi_id).trimmed() : QByteArray());
    const QString name = data.name_valid ? ofxText(data.name) : QString();
    const QString memo = data.memo_valid ? ofxText(data.memo) : QString();
    // NAME is the payee or a short description; MEMO, when there, the longer one.
    if (!memo.isEmpty()) {
        line.description = memo;
        line.counterparty = name == memo ? QString() : name;
    } else {
        line.description = name;
    }
    line.reference = QString::fromLatin1(reader->fitids.last()).left(kMaxLineText);
    // Whichever of them the archive holds finds the line there.
    for (const QString& text : {name, line.reference}) {
        if (!text.isEmpty() && text != line.description)
            line.texts.append(text);
    }
    bool readable = !line.description.isEmpty();
    if (data.date_posted_valid) {
        line.date = QDateTime::fromSecsSinceEpoch(qint64(data.date_posted)).date();
    } else {
        readable = false;
    }
    if (data.amount_valid && std::isfinite(data.amount) && std::fabs(data.amount) < 1e13
        && AmountFitsTotale(std::llround(data.amount * 100.0))) {
        line.cents = std::llround(data.amount * 100.0);
    } else {
        readable = false;
    }
    line.status = readable ? TLineStatus::New : TLineStatus::Unreadable;
    reader->lines.append(std::move(line));
    return 0;
}

int ofxStatement(const struct OfxStatementData, void* user)
{
    static_cast<TOfxReader*>(user)->statement = true;
    return 0;
}

int ofxAccount(const struct OfxAccountData, void* user)
{
    static_cast<TOfxReader*>(user)->statement = true;
    return 0;
}

} // namespace

bool TStatement::loadOfx(const QString& path, const QByteArray& bytes)
{
    // The library prints its progress on the console unless told not to.
    ofx_PARSER_msg = ofx_DEBUG_msg = ofx_DEBUG1_msg = ofx_DEBUG2_msg = ofx_DEBUG3_msg =
        ofx_DEBUG4_msg = ofx_DEBUG5_msg = ofx_STATUS_msg = ofx_INFO_msg = ofx_WARNING_msg =
            ofx_ERROR_msg = 0;
    TOfxReader reader;
    const std::unique_ptr<void, int (*)(LibofxContextPtr)> context(libofx_get_new_context(),
                                                                   libofx_free_context);
    ofx_set_transaction_cb(context.get(), ofxTransaction, &reader);
    ofx_set_statement_cb(context.get(), ofxStatement, &reader);
    ofx_set_account_cb(context.get(), ofxAccount, &reader);
    libofx_proc_file(context.get(), QFile::encodeName(path).constData(), OFX);
    useWrittenDates(reader.lines, reader.fitids, ofxPostedDates(bytes));
    m_lines = std::move(reader.lines);
    return reader.statement;
}
