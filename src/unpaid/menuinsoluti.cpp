/*
 * Binds the unpaid menu's three sections to the summaries: the first opens income, the second
 * expense and the third both. Each button validates its own year through takeYear and opens the
 * summary only when a year comes back.
 */
#include "unpaid/menuinsoluti.h"

#include "ui/services.h"
#include "storage/textutils.h"
#include "help/guida.h"
#include "help/helptopics.h"
#include "unpaid/insoluti.h"

TfrmMenuInsoluti::TfrmMenuInsoluti(QWidget* parent)
    : TThreeYearMenu(parent, QStringLiteral("TfrmMenuInsoluti"),
                     kProductTitle + QStringLiteral(" - Pagamenti insoluti"))
{
    lblInformazioni = new QLabel(
        QStringLiteral("In questo ambiente è possibile visualizzare i riepiloghi dei pagamenti "
                       "insoluti sia in entrata che in uscita."),
        this);
    lblInformazioni->setObjectName(QStringLiteral("lblInformazioni"));
    // Sections side by side, 30 pixels apart, each 340 pixels wide.
    build(lblInformazioni, Qt::Horizontal, 30, 340,
          {QStringLiteral("Pagamenti insoluti in entrata"),
           QStringLiteral("Pagamenti insoluti in uscita"),
           QStringLiteral("Pagamenti insoluti in entrata e in uscita")});
}

template <typename TScreen>
static void openSummary(TfrmMenuInsoluti* menu)
{
    // The screen lives only for the modal run and is deleted after ExecModal returns.
    auto* screen = new TScreen(menu);
    ExecModal(*screen);
    delete screen;
}

void TfrmMenuInsoluti::btnApriPreventiviClick()
{
    // An empty result means the warning was already shown, so no screen opens.
    if (!takeYear(txtAnnoPreventivi).isEmpty())
        openSummary<TfrmInsolutiEnt>(this);
}

void TfrmMenuInsoluti::btnApriNDCClick()
{
    if (!takeYear(txtAnnoNDC).isEmpty())
        openSummary<TfrmInsolutiUsc>(this);
}

void TfrmMenuInsoluti::btnApriDDTClick()
{
    if (!takeYear(txtAnnoDDT).isEmpty())
        openSummary<TfrmInsolutiAll>(this);
}

void TfrmMenuInsoluti::imgGuidaClick()
{
    TfrmGuida::ShowTopic(this, kTopicInsoluti);
}
