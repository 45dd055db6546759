#pragma once

#include "ui/listscreen.h"

#include <QDate>

class TfrmAnagrafica;

// An instalment is listed from the first day of its notice period on, on
// its due date and every day after it.
bool IsInstalmentDue(const QDate& dueDate, int noticeDays, const QDate& today);
// The stored fields the summary reads of a card, in Windows-1252.
struct TInstalmentFields {
    QByteArrayView scadenza;
    QByteArrayView preavviso;
    QByteArrayView totale;
    QByteArrayView rata;
};
// A card whose Totale and Rata are both zero (or empty) records no
// instalment purchase and is left out, whatever its dates. Otherwise a due
// date that is not a date or a notice that is not a whole number makes the
// record unreadable.
TPick InstalmentPick(const TInstalmentFields& card, const QDate& today);
TListSource InstalmentSource(const QDate& today);
// The line of a card in the instalments summary.
const TLineLayout& InstalmentRow();

// The instalments due or overdue in the registry archive; a double click
// loads the chosen card into the registry editor.
class TfrmDaRinnovare : public TListDialog {
    Q_OBJECT
public:
    explicit TfrmDaRinnovare(TfrmAnagrafica* editor);

    static TListKind Kind();
    // Creates the summary over the editor, shows it modally and destroys it.
    static void Open(TfrmAnagrafica* editor);

    TListPanel* panLista;

    void FormShow() override;

public slots:
    void btnStampaClick();
    void lstRecordsDblClick(int record);

private:
    TfrmAnagrafica* m_editor;
};
