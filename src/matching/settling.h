#pragma once

// Statement lines against the archives: a line equal in date, signed amount
// and one of its texts to a movement already there, or to an earlier line,
// is present; a line that pays a due payment of the archives may settle it.

#include "formats/statement/statement.h"
#include "matching/archiveimport.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

// A due payment of the archives a line could settle.
struct TDuePayment {
    TRecordRef ref;
    QDate dueDate;
    qint64 cents = 0;  // signed as the lines: income positive
    QString causale;
    QString counterparty;  // the Beneficiario of an expense, the Pagatore of an income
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

// The receipt a line's text gives the card it settles. A card of an earlier
// year keeps its Data, so its receipt starts with the line's date: the
// payment of next month, with the same text, is not taken for this one.
QString SettledReceipt(const TStatementLine& line, const QString& text, int cardYear);
