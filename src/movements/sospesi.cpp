#include "movements/sospesi.h"

#include "core/services.h"
#include "core/textutils.h"
#include "movements/movimenti.h"
#include "movements/trovamovimenti.h"

#include <QLabel>
#include <QPushButton>

bool IsDue(const QDate& dueDate, int noticeDays, const QString& saldato, const QDate& today)
{
    return TrimText(saldato) == kFlagNo && dueDate.addDays(-qint64(noticeDays)) <= today;
}

TPick DuePick(const QStringList& values, const QDate& today)
{
    const QString& saldato = values.at(2);
    if (TrimText(saldato) != kFlagNo)
        return TPick::leave();
    const QDate due = ParseDate(values.at(0), today.year());
    bool number = false;
    const int notice = values.at(1).toInt(&number);
    if (!due.isValid() || !number)
        return TPick::unreadable();
    return IsDue(due, notice, saldato, today) ? TPick::take() : TPick::leave();
}

TListSource DueSource(const QDate& today)
{
    TListSource source;
    source.layout = &kMovementLayout;
    source.testFields = {QStringLiteral("DataSca"), QStringLiteral("Preavviso"),
                         QStringLiteral("Saldato")};
    source.pick = [today](const QStringList& values) { return DuePick(values, today); };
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
    showSummary(panLista, TrimText(m_editor->lblFile->text()), DueSource(Today()));
}

void TfrmSospesi::btnStampaClick()
{
    panLista->print(QStringLiteral("Riepilogo pagamenti in scadenza o scaduti e non saldati"),
                    QStringLiteral("Pagamenti in scadenza ") + DateText(Today()));
}

void TfrmSospesi::lstRecordsDblClick(int record)
{
    if (record > 0)
        m_editor->loadCard(record);
    accept();
}
