/*
 * Lists the unsettled movements whose notice period has begun, and lets the user open one in the
 * movement editor. DueSource reads three stored fields of each fixed-width record, and DuePick
 * decides for each record, using the date taken when the dialog is shown. TfrmSospesi shows that
 * list for the archive named in the editor's lblFile and prints it. On a double click it loads the
 * chosen record number into the editor.
 */
#include "movements/sospesi.h"

#include "storage/cp1252.h"
#include "ui/services.h"
#include "storage/textutils.h"
#include "movements/movimenti.h"
#include "movements/trovamovimenti.h"

#include <QLabel>
#include <QPushButton>

bool IsDue(const QDate& dueDate, int noticeDays, const QDate& today)
{
    // A payment due on 10 March with 5 days' notice is listed from 5 March on; with 0 days' notice
    // it is listed from the due date itself.
    return dueDate.addDays(-qint64(noticeDays)) <= today;
}

TPick DuePick(const TDueFields& movement, const QDate& today)
{
    static const QByteArray no = ToCp1252(kFlagNo);
    // The trimmed stored bytes are compared with the encoded flag, so a blank Saldato also leaves
    // the record out.
    if (TrimBytes(movement.saldato) != no)
        return TPick::leave();
    const QDate due = ParseDate(movement.dataSca, today.year());
    const std::optional<int> notice = WholeNumber(movement.preavviso);
    if (!due.isValid() || !notice)
        return TPick::unreadable();
    return IsDue(due, *notice, today) ? TPick::take() : TPick::leave();
}

TListSource DueSource(const QDate& today)
{
    TListSource source;
    source.layout = &kMovementLayout;
    // Three fields read as stored, none decoded: the rule needs no more.
    source.pickRecord = [today, dataSca = TStoredField(kMovementLayout, QStringLiteral("DataSca")),
                         preavviso = TStoredField(kMovementLayout, QStringLiteral("Preavviso")),
                         saldato = TStoredField(kMovementLayout, QStringLiteral("Saldato"))](
                            const char* record) {
        return DuePick({dataSca.in(record), preavviso.in(record), saldato.in(record)}, today);
    };
    source.lines = {MovementRow()};
    return source;
}

TListKind TfrmSospesi::Kind()
{
    return {.name = QStringLiteral("TfrmSospesi"), .pointSize = 12};
}

TfrmSospesi::TfrmSospesi(TfrmMovimenti* editor)
    : TListDialog(editor, QStringLiteral("Riepilogo pagamenti in scadenza o scaduti")),
      m_editor(editor)
{
    setObjectName(QStringLiteral("TfrmSospesi"));
    panLista = addListPanel(Kind());
    connect(panLista->btnStampa, &QPushButton::clicked, this, &TfrmSospesi::btnStampaClick);
    connect(panLista, &TListPanel::chosen, this, &TfrmSospesi::lstRecordsDblClick);
    setFixedSize(1000, 600);
}

void TfrmSospesi::FormShow()
{
    // The date is taken once here, so the list does not change if the day turns while the dialog
    // is open.
    showSummary(panLista, TrimText(m_editor->lblFile->text()), DueSource(Today()));
}

void TfrmSospesi::btnStampaClick()
{
    panLista->print(QStringLiteral("Riepilogo pagamenti in scadenza o scaduti e non saldati"),
                    QStringLiteral("Pagamenti in scadenza ") + DateText(Today()));
}

void TfrmSospesi::lstRecordsDblClick(int record)
{
    // A record number of zero or less only closes the dialog.
    if (record > 0)
        m_editor->loadCard(record);
    accept();
}
