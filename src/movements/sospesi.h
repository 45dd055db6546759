#pragma once

#include "ui/listscreen.h"

#include <QDate>

class TfrmMovimenti;

// A movement not settled is listed from the first day of its notice period
// on (also after its due date).
bool IsDue(const QDate& dueDate, int noticeDays, const QDate& today);
// The stored fields the summary reads of a movement, in Windows-1252.
struct TDueFields {
    QByteArrayView dataSca;
    QByteArrayView preavviso;
    QByteArrayView saldato;
};
// The pick of the due payments summary: a movement whose Saldato is not
// "No" is left out whatever its dates say; a due date or a notice that cannot be
// read makes the record unreadable.
TPick DuePick(const TDueFields& movement, const QDate& today);
TListSource DueSource(const QDate& today);

// The due and overdue payments not yet settled, in the year archive of the
// movement editor; a double click loads the chosen movement into the editor.
class TfrmSospesi : public TListDialog {
    Q_OBJECT
public:
    explicit TfrmSospesi(TfrmMovimenti* editor);

    static TListKind Kind();

    TListPanel* panLista;

    void FormShow() override;

public slots:
    void btnStampaClick();
    void lstRecordsDblClick(int record);

private:
    TfrmMovimenti* m_editor;
};
