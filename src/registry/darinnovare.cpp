/*
 * Lists the instalments that are due or overdue. InstalmentPick judges each record from four
 * stored fields. InstalmentRow is the line drawn for a kept record. InstalmentSource joins both
 * with the registry layout into the source that FormShow hands to showSummary over the registry
 * archive. Open runs the dialog modally. A double click passes the chosen record number to the
 * registry editor and then closes the dialog.
 */
#include "registry/darinnovare.h"

#include "ui/services.h"
#include "storage/textutils.h"
#include "registry/anagrafica.h"
#include "registry/trovaclienti.h"

#include <QPushButton>

bool IsInstalmentDue(const QDate& dueDate, int noticeDays, const QDate& today)
{
    // The notice is widened to 64 bits before it is negated, so no int value can overflow.
    // Example: due 15/03 with 10 days' notice is listed from 05/03 on; with 0 days it is listed
    // from 15/03 on.
    return dueDate.addDays(-qint64(noticeDays)) <= today;
}

namespace {

bool isZeroAmount(QByteArrayView stored)
{
    // A blank or all-space field counts as zero. A filled field that AmountCents cannot read gives
    // no value, so it is not zero.
    if (TrimBytes(stored).isEmpty())
        return true;
    const std::optional<qint64> cents = AmountCents(stored);
    return cents && *cents == 0;
}

} // namespace

TPick InstalmentPick(const TInstalmentFields& card, const QDate& today)
{
    // This runs before any date is parsed, so a card with no purchase is left out rather than
    // reported unreadable when its dates are blank. If only one of the two amounts is zero, the
    // card goes on to the date checks.
    if (isZeroAmount(card.totale) && isZeroAmount(card.rata))
        return TPick::leave();
    // Today's year is passed as the year ParseDate is given.
    const QDate due = ParseDate(card.scadenza, today.year());
    const std::optional<int> notice = WholeNumber(card.preavviso);
    if (!due.isValid() || !notice)
        return TPick::unreadable();
    return IsInstalmentDue(due, *notice, today) ? TPick::take() : TPick::leave();
}

const TLineLayout& InstalmentRow()
{
    static const TLineLayout row{
        TLinePiece::joined({QStringLiteral("Cognome"), QStringLiteral("Nome")},
                           QStringLiteral(" "), 30),
        TLinePiece::literal(QStringLiteral("  Tel. ")),
        TLinePiece::firstOf(RegistryPhoneFields(), 12),
        TLinePiece::literal(QStringLiteral("  Scad. ")),
        TLinePiece::date(QStringLiteral("Scadenza"), 10),
        TLinePiece::literal(QStringLiteral("  Rata: € ")),
        TLinePiece::amount(QStringLiteral("Rata"), 15),
        TLinePiece::literal(QStringLiteral("  Acquisto: ")),
        TLinePiece::field(QStringLiteral("Acquisto")),
    };
    return row;
}

TListSource InstalmentSource(const QDate& today)
{
    TListSource source;
    // Records are read through kRegistryLayout, and the pick rule locates its fields in that same
    // layout.
    source.layout = &kRegistryLayout;
    // Four fields read as stored, none decoded: the rule needs no more.
    source.pickRecord = [today, scadenza = TStoredField(kRegistryLayout, QStringLiteral("Scadenza")),
                         preavviso = TStoredField(kRegistryLayout, QStringLiteral("Preavviso")),
                         totale = TStoredField(kRegistryLayout, QStringLiteral("Totale")),
                         rata = TStoredField(kRegistryLayout, QStringLiteral("Rata"))](
                            const char* record) {
        // The lambda holds today and the four field locators by value, so the source can outlive
        // this call. The views point into the record only while the call runs.
        return InstalmentPick({scadenza.in(record), preavviso.in(record), totale.in(record),
                               rata.in(record)},
                              today);
    };
    source.lines = {InstalmentRow()};
    return source;
}

TListKind TfrmDaRinnovare::Kind()
{
    TListKind kind;
    kind.name = QStringLiteral("TfrmDaRinnovare");
    kind.forgetKeyOnShow = true;
    kind.pointSize = 11;
    return kind;
}

TfrmDaRinnovare::TfrmDaRinnovare(TfrmAnagrafica* editor)
    : TListDialog(editor, QStringLiteral(" Riepilogo rate in scadenza o scadute")), m_editor(editor)
{
    setObjectName(QStringLiteral("TfrmDaRinnovare"));
    // The panel must exist before its button and its chosen signal can be connected.
    panLista = addListPanel(Kind());
    connect(panLista->btnStampa, &QPushButton::clicked, this, &TfrmDaRinnovare::btnStampaClick);
    connect(panLista, &TListPanel::chosen, this, &TfrmDaRinnovare::lstRecordsDblClick);
    setFixedSize(1040, 600);
}

void TfrmDaRinnovare::Open(TfrmAnagrafica* editor)
{
    auto* summary = new TfrmDaRinnovare(editor);
    ExecModal(*summary);
    delete summary;
}

void TfrmDaRinnovare::FormShow()
{
    // Today is read each time the dialog is shown, so each opening judges the cards against its
    // own day.
    showSummary(panLista, RegistryArchivePath(), InstalmentSource(Today()));
}

void TfrmDaRinnovare::btnStampaClick()
{
    panLista->print(QStringLiteral("Riepilogo rate in scadenza o scadute"),
                    QStringLiteral("Rate in scadenza ") + DateText(Today()));
}

void TfrmDaRinnovare::lstRecordsDblClick(int record)
{
    // The line keeps its record's number: that very card is loaded.
    if (record > 0)
        m_editor->loadCard(record);
    // The dialog closes on every double click. If the record number is not positive, no card is
    // loaded.
    accept();
}
