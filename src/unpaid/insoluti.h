#pragma once

// The unpaid-payments summaries: the movements of a year that fell due and
// are not settled, as income, expense or both, each an export screen.

#include "ui/exportscreen.h"

#include <QDate>

class TfrmMenuInsoluti;

enum class TUnpaidKind { Income, Expense, Both };

// Whether a movement belongs in the summary of that kind on day today: not
// settled ("No"), of the summary's direction, and due today or earlier. One
// that qualifies but whose due date is not a date cannot be read.
TRowChoice UnpaidChoice(const char* record, TUnpaidKind kind, const QDate& today);

// Base of the three summary screens; the year archive is named by the
// menu's lblFile.
class TInsolutiScreen : public TExportScreen {
    Q_OBJECT
public:
    // The summary of kind as it stands on day today.
    static TExportDescription Description(TUnpaidKind kind, const QDate& today);
    static QString Caption(TUnpaidKind kind);

protected:
    TInsolutiScreen(TUnpaidKind kind, TfrmMenuInsoluti* menu);
};

class TfrmInsolutiEnt : public TInsolutiScreen {
    Q_OBJECT
public:
    explicit TfrmInsolutiEnt(TfrmMenuInsoluti* menu);
};

class TfrmInsolutiUsc : public TInsolutiScreen {
    Q_OBJECT
public:
    explicit TfrmInsolutiUsc(TfrmMenuInsoluti* menu);
};

class TfrmInsolutiAll : public TInsolutiScreen {
    Q_OBJECT
public:
    explicit TfrmInsolutiAll(TfrmMenuInsoluti* menu);
};
