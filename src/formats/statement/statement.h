#pragma once

// Bank statements read into movements: the CSV files of home banking (their
// separator, quote, encoding and header line found by the reader) and OFX or
// QFX files through libofx. Each line becomes a movement of the year archive
// of its own date, once: a line equal in date, signed amount and one of its
// texts to a movement already there, or to an earlier line, is left out; a
// line that pays a due payment of the archives settles it instead.

#include "storage/layouts.h"
#include "matching/archiveimport.h"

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

// A due payment of the archives a line could settle.
struct TDuePayment {
    TRecordRef ref;
    QDate dueDate;
    qint64 cents = 0;  // signed as the lines: income positive
    QString causale;
    QString counterparty;  // the Beneficiario of an expense, the Pagatore of an income
};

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

// Marks a readable line Present when a movement of its year archive, or an
// earlier line, has its date and signed amount and, as its causale or (once
// settled) its receipt, one of the line's texts as stored; so does a movement
// of the year before, settled with that receipt, due within kSettleDays. The
// others keep their choice (a Present line becomes New). Reads the archives
// that exist and creates none. Returns how many records of those archives
// could not be read (no date or total to compare): they are skipped. Throws
// EArchiveError.
int MarkPresentLines(QList<TStatementLine>& lines);

// Days between a line's date and the due date of a payment it may settle.
constexpr int kSettleDays = 90;

// MarkPresentLines, and for every other line the unsettled movements of the
// same direction and amount, in the archive of its year or of the year
// before, due within kSettleDays of it. Each line with a sure candidate
// settles the nearest one that no nearer line took; the others are New.
int MatchStatementLines(QList<TStatementLine>& lines, QList<TDuePayment>& dues);

// True when the texts share a word of four letters or more (case and
// accents aside), legal forms left out.
bool SharesSignificantWord(const QString& a, const QString& b);
// The document numbers a causale names ("n. 123", "nr. 12/2025").
QStringList DocumentNumbers(const QString& causale);

// The drop-down of a New, Settle or Skip line: "Nuovo", one "Salda: ..." per
// candidate, "Non importare"; empty for the others.
QStringList LineChoices(const TStatementLine& line, const QList<TDuePayment>& dues);
// True for the statuses that are a choice: New, Settle and Skip.
bool IsChoosable(TLineStatus status);
// The line's place in its drop-down.
int LineChoice(const TStatementLine& line);
// Sets the choice of lines[row]; a due payment chosen is taken from any
// other line that was to settle it.
void SetLineChoice(QList<TStatementLine>& lines, int row, int choice);

// A causale with its text in lower case, for finding it in descriptions.
struct TCausaleTemplate {
    QString key;
    TRecord record;
};
// The causali of Causali.pro, when it exists (throws EArchiveError).
QList<TCausaleTemplate> LoadCausali();

// The movement a line stands for. The account holder is the payer of an
// expense and the beneficiary of an income, the counterparty the other side
// (the description when the statement names none). The first causale whose
// text the description contains fills the fields the statement leaves empty.
TRecord StatementMovement(const TStatementLine& line, const QString& holder,
                          const QList<TCausaleTemplate>& causali);

struct TImportResult {
    int added = 0;
    int settled = 0;
    QList<int> changed;  // lines whose card changed before it could be settled
    bool stopped = false;
};

// Settles the due payment of each Settle line and appends the New lines,
// each to its year's archive (created when missing), a batch at a time under
// the archive's lock, and marks each Present once done. A settled card gets
// Saldato "Sì", the bank's reference (else the line's description, after
// the line's date when the card is of an earlier year) as its Ricevuta when
// that is empty, and the line's date as its Data when in the archive's year; it is rewritten only when it still is as it was read, else
// the line becomes Changed. step(done) is asked before each line and stops
// the import when it returns false. Throws EArchiveError; what was written
// before stays.
TImportResult ImportStatementLines(QList<TStatementLine>& lines, const QList<TDuePayment>& dues,
                                   const QString& holder, const QList<TCausaleTemplate>& causali,
                                   const std::function<bool(int done)>& step = {});
// The same without due payments: the New lines are appended.
TImportResult AppendNewLines(QList<TStatementLine>& lines, const QString& holder,
                             const QList<TCausaleTemplate>& causali,
                             const std::function<bool(int done)>& step = {});

// The roles chosen for each header, remembered in Importazione.ini.
QList<TColumnRole> RememberedMapping(const QStringList& header);
void RememberMapping(const QStringList& header, const QList<TColumnRole>& mapping);
