/*
 * Builds and checks CBI RiBa files byte for byte. WriteRiba fills one TRecordOut per record, which
 * starts as 120 blanks and receives texts, zero-padded numbers and ddmmyy dates at 1-based
 * positions, then is appended with CR LF. ReadRiba splits the bytes into 122-byte lines, checks
 * each record's shape, walks the receipt records against kReceiptCodes, and compares the tail with
 * the head and with the sums it gathered. Positions in the two functions must stay in step, since
 * ReadRiba checks the fixed values and totals WriteRiba puts there.
 */
#include "formats/riba/ribafile.h"

#include "formats/banktext/banktext.h"

namespace {

// One record being filled; positions are 1-based, as the standard counts them.
class TRecordOut {
public:
    // Position 1 stays blank, as ReadRiba demands. The code goes to positions 2-3 and, for receipt
    // records only, the progressive to 4-10, e.g. 12 as 0000012; IB and EF pass none and use 4-10
    // for their own fields.
    TRecordOut(const char* code, int progressive = 0) : m_bytes(kRibaRecordWidth, ' ')
    {
        raw(2, code);
        if (progressive > 0)
            number(4, 7, progressive);
    }

    // Text in the RiBa set, left aligned, cut to width.
    void text(int position, int width, const QString& value)
    {
        raw(position, RibaText(value, width).text.toLatin1());
    }
    // A whole number with leading zeros.
    void number(int position, int width, qint64 value)
    {
        // Example: number(34, 13, 12345) writes 0000000012345 at positions 34-46; the caller must
        // keep the value non-negative and within width digits.
        const QByteArray digits = QByteArray::number(value);
        Q_ASSERT(value >= 0 && digits.size() <= width);
        raw(position, QByteArray(width - digits.size(), '0') + digits);
    }
    void date(int position, const QDate& day)
    {
        // ddmmyy: 5 March 2024 becomes 050324; ReadRiba's shortDate reads the year back as 2000
        // plus yy.
        number(position, 2, day.day());
        number(position + 2, 2, day.month());
        number(position + 4, 2, day.year() % 100);
    }
    void raw(int position, const QByteArray& value)
    {
        // Turns the 1-based position into an index and stops at the 120th byte, so raw(120, "E")
        // writes the last byte and longer values are cut rather than growing the record.
        for (qsizetype i = 0; i < value.size() && position - 1 + i < kRibaRecordWidth; ++i)
            m_bytes[position - 1 + i] = value.at(i);
    }

    void appendTo(QByteArray& out) const
    {
        // Each record becomes 122 bytes, the line length ReadRiba requires.
        out += m_bytes;
        out += "\r\n";
    }

private:
    QByteArray m_bytes;
};

// The reason on two lines of 40, broken at a blank when both halves fit.
std::pair<QString, QString> reasonLines(const QString& reason)
{
    const QString text = RibaText(reason, 80).text;
    if (text.size() <= 40)
        return {text, QString()};
    // Searches back from index 40 for the last blank leaving at most 40 characters before it: a
    // 60-character reason whose blank is at index 35 gives 35 and 24 characters. With no such
    // blank, or a second half over 40, it cuts at 40.
    const qsizetype blank = text.lastIndexOf(QLatin1Char(' '), 40);
    if (blank > 0 && text.size() - blank - 1 <= 40)
        return {text.left(blank), text.mid(blank + 1)};
    return {text.left(40), text.mid(40)};
}

// Head and tail share their first fields.
void headFields(TRecordOut& record, const TRibaFile& file)
{
    // Head and tail write positions 4-39 identically; ReadRiba compares them byte for byte.
    record.text(4, 5, file.creditor.sia);
    record.text(9, 5, file.creditor.abi);
    record.date(14, file.created);
    record.text(20, 20, file.support);
    record.raw(114, "E");
}

} // namespace

QByteArray WriteRiba(const TRibaFile& file)
{
    const TRibaCreditor& creditor = file.creditor;
    QByteArray out;
    // 122 bytes for each of seven records per receipt, plus head and tail.
    out.reserve(qsizetype(kRibaRecordWidth + 2) * (file.receipts.size() * kRibaRecordsPerReceipt + 2));

    TRecordOut head("IB");
    headFields(head, file);
    head.appendTo(out);

    int progressive = 0;
    for (const TRibaReceipt& receipt : file.receipts) {
        ++progressive;
        TRecordOut r14("14", progressive);
        r14.date(23, receipt.due);
        // ReadRiba rejects a 14 record unless it has 30000 at 29-33, the minus at 47 and E at 120.
        r14.raw(29, "30000");
        r14.number(34, 13, receipt.cents);
        r14.raw(47, "-");
        r14.text(48, 5, creditor.abi);
        r14.text(53, 5, creditor.cab);
        r14.text(58, 12, creditor.account);
        r14.text(70, 5, receipt.debtorAbi);
        r14.text(75, 5, receipt.debtorCab);
        // ReadRiba requires positions 92-96 to equal the head's SIA at 4-8.
        r14.text(92, 5, creditor.sia);
        r14.raw(97, "4");
        r14.text(98, 16, receipt.debtorCode);
        r14.raw(120, "E");
        r14.appendTo(out);

        TRecordOut r20("20", progressive);
        r20.text(11, 24, creditor.name);
        r20.text(35, 24, creditor.address);
        r20.text(59, 24, creditor.town);
        r20.text(83, 24, creditor.reference);
        r20.appendTo(out);

        TRecordOut r30("30", progressive);
        r30.text(11, 60, receipt.debtorName);
        r30.text(71, 16, receipt.debtorFiscalCode);
        r30.appendTo(out);

        TRecordOut r40("40", progressive);
        r40.text(11, 30, receipt.debtorAddress);
        r40.text(41, 5, receipt.debtorPostcode);
        r40.text(46, 25, receipt.debtorTown);
        r40.text(71, 50, receipt.debtorBank);
        r40.appendTo(out);

        const auto [first, second] = reasonLines(receipt.reason);
        TRecordOut r50("50", progressive);
        r50.text(11, 40, first);
        r50.text(51, 40, second);
        r50.text(101, 16, creditor.vatNumber);
        r50.appendTo(out);

        TRecordOut r51("51", progressive);
        r51.number(11, 10, receipt.number);
        r51.text(21, 20, creditor.name);
        r51.appendTo(out);

        TRecordOut("70", progressive).appendTo(out);
    }

    TRecordOut tail("EF");
    headFields(tail, file);
    tail.number(46, 7, file.receipts.size());
    tail.number(53, 15, file.totalCents());
    tail.number(68, 15, 0);
    // Example: 3 receipts give 3 at 46-52, their total at 53-67, zeros at 68-82 and 3 × 7 + 2 = 23
    // records at 83-89.
    tail.number(83, 7, file.receipts.size() * kRibaRecordsPerReceipt + 2);
    tail.appendTo(out);
    return out;
}

namespace {

// ReadRiba compares pointers into this array, so codes must be taken from it.
constexpr const char* kReceiptCodes[kRibaRecordsPerReceipt] = {"14", "20", "30", "40",
                                                               "50", "51", "70"};

// Positions are 1-based.
QByteArrayView field(QByteArrayView record, int position, int width)
{
    return record.sliced(position - 1, width);
}

// ddmmyy, in this century.
QDate shortDate(QByteArrayView text)
{
    // If any pair is not read as digits, the date is invalid; so is an impossible day such as
    // 310224.
    const auto day = DigitsValue(text.first(2));
    const auto month = DigitsValue(text.sliced(2, 2));
    const auto year = DigitsValue(text.sliced(4, 2));
    if (!day || !month || !year)
        return {};
    return QDate(2000 + int(*year), int(*month), int(*day));
}

} // namespace

TRibaReadBack ReadRiba(const QByteArray& bytes)
{
    TRibaReadBack back;
    // Sets the error with a 1-based record number and returns a copy of back, with what was read
    // so far.
    const auto fail = [&](int line, const QString& why) {
        back.error = QStringLiteral("record %1: %2").arg(line).arg(why);
        return back;
    };
    constexpr qsizetype lineBytes = kRibaRecordWidth + 2;
    const qsizetype lines = bytes.size() / lineBytes;
    if (bytes.isEmpty())
        return fail(1, QStringLiteral("il file è vuoto"));
    QList<QByteArrayView> records;
    records.reserve(lines + 1);
    // Each step expects exactly 122 bytes up to and including the next newline; a stray newline
    // inside a record, a missing CR, or a last line without CR LF give another length and fail.
    for (qsizetype start = 0, line = 1; start < bytes.size(); start += lineBytes, ++line) {
        const qsizetype end = bytes.indexOf('\n', start);
        const qsizetype length = (end < 0 ? bytes.size() : end + 1) - start;
        // The length test comes first so the two at() reads stay inside bytes.
        if (length != lineBytes || bytes.at(start + kRibaRecordWidth) != '\r'
            || bytes.at(start + kRibaRecordWidth + 1) != '\n')
            return fail(int(line), QStringLiteral("non è di 120 caratteri seguiti da CR LF"));
        const QByteArrayView record(bytes.constData() + start, kRibaRecordWidth);
        for (const char c : record) {
            // char may be signed, so bytes of 0x80 and above are negative and fail the first test.
            if (c < 0x20 || c > 0x7E)
                return fail(int(line), QStringLiteral("contiene un carattere non ASCII"));
        }
        if (record.at(0) != ' ')
            return fail(int(line), QStringLiteral("non comincia con uno spazio"));
        records.append(record);
    }

    const int count = int(records.size());
    if (count < 2 || field(records.first(), 2, 2) != "IB")
        return fail(1, QStringLiteral("manca il record di testa IB"));
    if (field(records.last(), 2, 2) != "EF")
        return fail(count, QStringLiteral("manca il record di coda EF"));
    // Example: 16 records leave 14, two receipts; 17 leave 15 and fail.
    if ((count - 2) % kRibaRecordsPerReceipt != 0)
        return fail(count, QStringLiteral("le ricevute non hanno sette record ciascuna"));

    const QByteArrayView head = records.first();
    back.sia = QString::fromLatin1(field(head, 4, 5));
    back.abi = QString::fromLatin1(field(head, 9, 5));
    back.created = shortDate(field(head, 14, 6));
    back.support = QString::fromLatin1(field(head, 20, 20)).trimmed();
    if (!back.created.isValid())
        return fail(1, QStringLiteral("data di creazione non valida"));
    if (field(head, 114, 1) != "E")
        return fail(1, QStringLiteral("divisa diversa da E"));

    qint64 total = 0;
    for (int i = 1; i + 1 < count; ++i) {
        const QByteArrayView record = records.at(i);
        // Record i (0 being the head) belongs to receipt (i-1)/7+1 and must carry code (i-1)%7: i
        // = 8 gives receipt 2, code 14. Errors name record i+1 since records count from 1.
        const int progressive = (i - 1) / kRibaRecordsPerReceipt + 1;
        const char* code = kReceiptCodes[(i - 1) % kRibaRecordsPerReceipt];
        if (field(record, 2, 2) != code)
            return fail(i + 1, QStringLiteral("atteso il record %1").arg(QLatin1StringView(code)));
        if (DigitsValue(field(record, 4, 7)) != progressive)
            return fail(i + 1, QStringLiteral("numero progressivo diverso da %1").arg(progressive));
        // A pointer comparison, valid because code comes from kReceiptCodes.
        if (code == kReceiptCodes[0]) {
            TRibaReadReceipt receipt;
            receipt.progressive = progressive;
            receipt.due = shortDate(field(record, 23, 6));
            const auto cents = DigitsValue(field(record, 34, 13));
            if (!receipt.due.isValid())
                return fail(i + 1, QStringLiteral("data di scadenza non valida"));
            if (!cents || *cents <= 0)
                return fail(i + 1, QStringLiteral("importo non valido"));
            if (field(record, 29, 5) != "30000" || field(record, 47, 1) != "-"
                || field(record, 120, 1) != "E")
                return fail(i + 1, QStringLiteral("causale, segno o divisa non ammessi"));
            if (field(record, 92, 5) != field(head, 4, 5))
                return fail(i + 1, QStringLiteral("codice SIA diverso da quello di testa"));
            receipt.cents = *cents;
            receipt.debtorAbi = QString::fromLatin1(field(record, 70, 5));
            receipt.debtorCab = QString::fromLatin1(field(record, 75, 5));
            if (!DigitsValue(field(record, 70, 5)) || !DigitsValue(field(record, 75, 5)))
                return fail(i + 1, QStringLiteral("ABI o CAB del debitore non validi"));
            total += *cents;
            back.receipts.append(receipt);
        } else if (code == kReceiptCodes[5]) {
            const auto number = DigitsValue(field(record, 11, 10));
            if (!number)
                return fail(i + 1, QStringLiteral("numero di ricevuta non valido"));
            // The code order already checked puts this receipt's 14 record six records earlier, so
            // last() is this receipt.
            back.receipts.last().number = *number;
        }
    }

    const QByteArrayView tail = records.last();
    // Positions 4-39 hold SIA, ABI, date and support in both.
    if (field(tail, 4, 36) != field(head, 4, 36))
        return fail(count, QStringLiteral("SIA, ABI, data o supporto diversi da quelli di testa"));
    const auto receipts = DigitsValue(field(tail, 46, 7));
    const auto tailTotal = DigitsValue(field(tail, 53, 15));
    const auto zeros = DigitsValue(field(tail, 68, 15));
    const auto stated = DigitsValue(field(tail, 83, 7));
    if (!receipts || *receipts != back.receipts.size())
        return fail(count, QStringLiteral("il numero delle ricevute non è %1").arg(back.receipts.size()));
    if (!tailTotal || *tailTotal != total)
        return fail(count, QStringLiteral("il totale non è la somma delle ricevute"));
    // Also fails when the field is not digits, since an empty result is not equal to 0.
    if (zeros != 0)
        return fail(count, QStringLiteral("importi positivi diversi da zero"));
    if (!stated || *stated != count)
        return fail(count, QStringLiteral("il numero dei record non è %1").arg(count));
    if (field(tail, 114, 1) != "E")
        return fail(count, QStringLiteral("divisa diversa da E"));
    back.records = int(*stated);
    back.totalCents = *tailTotal;
    return back;
}
