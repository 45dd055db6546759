#pragma once

// Bank statements read into lines: the CSV files of home banking (their
// separator, quote, encoding and header line found by the reader) and OFX or
// QFX files through libofx. What the lines meet in the archives is matching's.

#include "storage/layouts.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <functional>

// What a statement column holds.
// Operation is the kind of operation where the details have a column of
// their own; Currency the currency's code.
enum class TColumnRole {
    None, Date, Description, Counterparty, Amount, Debit, Credit, Operation, Currency
};

// The drop-down text of each role, in the order of the enum.
QStringList ColumnRoleNames();
// A header name as compared: lower case, accents and bracketed notes
// dropped, letters and digits between single blanks.
QString NormaliseHeader(const QString& name);
// The role a header name stands for, by the usual names of the banks.
TColumnRole RoleOfHeader(const QString& name);
// A role per column; each role goes to its first (for dates, best) column.
QList<TColumnRole> MatchHeader(const QStringList& header);
// True when the roles name a date and an amount.
bool MappingIsUsable(const QList<TColumnRole>& mapping);

// UTF-8 (with or without its mark) when the bytes are valid UTF-8,
// otherwise Windows-1252.
QString DecodeStatementText(const QByteArray& bytes);

struct TCsvRow {
    int line = 0;  // 1-based line of the file where the row starts
    QStringList fields;
    bool tooWide = false;  // text in a field past the first kMaxCsvFields
};

// Fields kept of a row. No statement has so many columns; keeping every
// field of a junk row (a line of separators) would cost a file's worth of
// memory and time. Empty fields past them change nothing and are dropped.
constexpr int kMaxCsvFields = 256;

// RFC 4180 rows: quoted fields may hold separators, doubled quotes and line
// breaks. At most limit rows when limit is not negative.
QList<TCsvRow> ParseCsv(QStringView text, QChar separator, QChar quote, int limit = -1);

// An amount in cents: "1.234,50", "1234.50", "-7,00", "7,00-", "(7.00)",
// with blanks, "€" or "EUR" around. False when it is not an amount.
// A lone mark before three digits ("1,234", "1.234") is read by the file's
// decimal mark when it is known ('.' or ','), else the Italian way: the
// comma is the decimal mark, the dot groups thousands.
bool ParseAmountCents(const QString& text, qint64& cents, char decimalMark = 0);
// The decimal mark the amounts of a file show where one can tell ("1,234.50",
// "7,5", "12.00"), by most of them; 0 when none tells.
char DecimalMarkOf(const QStringList& amounts);
// A booking date: dd/mm/yyyy (also with "-" or "."), two-digit years as the
// date inputs read them, or yyyy-mm-dd; a time after it is ignored.
QDate ParseStatementDate(const QString& text, int currentYear);

// New, Settle and Skip are the user's choice for a line: add it, settle a
// due payment with it, leave it. Changed: the card to settle changed before
// it could be settled, and the line was left.
enum class TLineStatus { New, Present, Unreadable, Summary, Settle, Skip, Changed };

// A due payment (its place among the due payments) for a line; sure when
// the counterparty or the document number ties them.
struct TSettleCandidate {
    int due = -1;
    bool sure = false;
};

// Characters of a description or counterparty kept from the file: far more
// than the archive stores (it keeps 250), far fewer than a junk field holds,
// which the preview would lay out at every repaint.
constexpr int kMaxLineText = 1024;

struct TStatementLine {
    int line = 0;           // line of the file (CSV) or transaction number (OFX)
    TLineStatus status = TLineStatus::Unreadable;
    QDate date;
    qint64 cents = 0;       // signed: income positive, expense negative
    QString rawDate;        // the date and the amount as read, kept for
    QString rawAmount;      // unreadable lines only
    QString description;
    QString counterparty;
    QString reason;     // why unreadable, when there is more to say
    QString reference;  // the bank's id of the transaction (OFX FITID)
    // Every text of the line, whatever role its column has: the line is in
    // the archive when a movement holds any of them.
    QStringList texts;
    // Sure ones first, then by the nearest due date, then the earlier.
    QList<TSettleCandidate> candidates;
    int chosen = -1;  // the candidate settled, when Settle
};

// A line's date and signed amount as shown: dd/mm/yyyy and +1234,50, or the
// texts as read when the line is unreadable.
QString LineDateText(const TStatementLine& line);
QString LineAmountText(const TStatementLine& line);

class TStatement {
public:
    enum TKind { Unknown, Csv, Ofx };

    // Reads the file. False, with nothing read, when the file cannot be
    // opened or is far larger than any statement (128 MB). A file that is
    // no statement gives kind Unknown.
    bool load(const QString& path, int currentYear);

    TKind kind() const { return m_kind; }
    bool isStatement() const { return m_kind != Unknown; }
    // CSV: the header's names and the role of each column.
    const QStringList& header() const { return m_header; }
    const QList<TColumnRole>& mapping() const { return m_mapping; }
    QChar separator() const { return m_separator; }
    // Reads the rows again with other roles; every line becomes New or Unreadable.
    void setMapping(const QList<TColumnRole>& mapping);

    QList<TStatementLine>& lines() { return m_lines; }
    const QList<TStatementLine>& lines() const { return m_lines; }

private:
    bool loadCsv(QString text);
    bool loadOfx(const QString& path, const QByteArray& bytes);
    void buildLines();

    TKind m_kind = Unknown;
    int m_currentYear = 0;
    QChar m_separator;
    QStringList m_header;
    QList<TColumnRole> m_mapping;
    QList<TCsvRow> m_rows;
    QList<TStatementLine> m_lines;
};

// The roles chosen for each header, remembered in Importazione.ini.
QList<TColumnRole> RememberedMapping(const QStringList& header);
void RememberMapping(const QStringList& header, const QList<TColumnRole>& mapping);
