#pragma once

// Statement lines into the archives: each New line a movement of the year
// archive of its own date, each Settle line the due payment it settles.

#include "matching/settling.h"
#include "storage/layouts.h"

#include <QList>
#include <QString>
#include <functional>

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
