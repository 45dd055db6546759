/*
 * The statistics menu: each of three open buttons reads a year from its own edit, builds the
 * matching chart window, and hands it its title, the archive path held in lblFile and the year
 * before running it modally and maximised. The three slots only pair an edit with a chart kind;
 * openChart does the rest.
 */
#include "stats/menustats.h"

#include "ui/services.h"
#include "storage/textutils.h"
#include "help/guida.h"
#include "help/helptopics.h"
#include "stats/statswindow.h"

#include <memory>

TfrmMenuStats::TfrmMenuStats(QWidget* parent)
    : TThreeYearMenu(parent, QStringLiteral("TfrmMenuStats"),
                     kProductTitle + QStringLiteral(" - Grafici statistici"))
{
    lblInfo = new QLabel(QStringLiteral("In questo ambiente è possibile visualizzare grafici "
                                        "statistici tridimensionali relativi alle entrate e uscite "
                                        "mensili e al bilancio annuale."),
                         this);
    lblInfo->setObjectName(QStringLiteral("lblInfo"));
    build(lblInfo, Qt::Vertical, 18, 400,
          {QStringLiteral("Entrate mensili:"), QStringLiteral("Uscite mensili:"),
           QStringLiteral("Bilancio annuale:")});
}

// The pairing of edits with charts is fixed only by these three slots: txtAnnoPreventivi opens
// monthly income, txtAnnoNDC monthly expense, txtAnnoDDT the balance.
void TfrmMenuStats::btnApriPreventiviClick()
{
    openChart(txtAnnoPreventivi, TChartChoice::Entrate);
}

void TfrmMenuStats::btnApriNDCClick()
{
    openChart(txtAnnoNDC, TChartChoice::Uscite);
}

void TfrmMenuStats::btnApriDDTClick()
{
    openChart(txtAnnoDDT, TChartChoice::Bilancio);
}

void TfrmMenuStats::openChart(QLineEdit* edit, TChartChoice choice)
{
    const QString year = takeYear(edit);
    // An empty year from takeYear ends the click with no window made.
    if (year.isEmpty())
        return;

    // The unique_ptr destroys the window when openChart returns after the modal run; a Qt child
    // that is deleted leaves its parent's child list.
    std::unique_ptr<TStatsWindow> window;
    QString title;
    switch (choice) {
    case TChartChoice::Entrate:
        window = std::make_unique<TfrmStatsEntrate>(this);
        title = QStringLiteral("Rappresentazione grafica delle entrate mensili dell'anno ");
        break;
    case TChartChoice::Uscite:
        window = std::make_unique<TfrmStatsUscite>(this);
        title = QStringLiteral("Rappresentazione grafica delle uscite mensili dell'anno ");
        break;
    case TChartChoice::Bilancio:
        window = std::make_unique<TfrmStatsBilancio>(this);
        title = QStringLiteral("Rappresentazione grafica del bilancio entrate e uscite dell'anno ");
        break;
    }
    window->lblTitolo->setText(title + year + QLatin1Char('.'));
    // The archive path reaches the window through its hidden lblFile, which loadPoints reads when
    // the window is shown, so it must be set before ExecModal.
    window->lblFile->setText(lblFile->text());
    window->setYear(year);
    window->setWindowState(window->windowState() | Qt::WindowMaximized);
    ExecModal(*window);
}

void TfrmMenuStats::imgGuidaClick()
{
    TfrmGuida::ShowTopic(this, kTopicStatistiche);
}
