#include "stats/menustats.h"

#include "core/inputrules.h"
#include "core/services.h"
#include "core/textutils.h"
#include "core/widgets.h"
#include "core/yearmenu.h"
#include "help/guida.h"
#include "help/helptopics.h"
#include "stats/statswindow.h"

#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <memory>

TfrmMenuStats::TfrmMenuStats(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TfrmMenuStats"));
    setWindowTitle(kProductTitle + QStringLiteral(" - Grafici statistici"));
    setStyleSheet(QStringLiteral("TfrmMenuStats { background: #f3f6fb; }"));

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(20, 16, 20, 16);
    root->addLayout(MakeMenuHeader(this));

    lblInfo = new QLabel(QStringLiteral("In questo ambiente è possibile visualizzare grafici "
                                        "statistici tridimensionali relativi alle entrate e uscite "
                                        "mensili e al bilancio annuale."),
                         this);
    lblInfo->setObjectName(QStringLiteral("lblInfo"));
    root->addWidget(lblInfo);
    root->addStretch();

    auto* panels = new QVBoxLayout;
    panels->setSpacing(18);
    auto addPanel = [&](const QString& heading, const QString& key, QLabel*& title,
                        QLineEdit*& edit, QPushButton*& button) {
        const TYearSection section =
            MakeYearSection(this, key, heading, QStringLiteral("Visualizza"), 400);
        title = section.heading;
        edit = section.edit;
        button = section.button;
        panels->addWidget(section.box);
    };
    addPanel(QStringLiteral("Entrate mensili:"), QStringLiteral("Preventivi"), intAnnoPreventivi,
             txtAnnoPreventivi, btnApriPreventivi);
    addPanel(QStringLiteral("Uscite mensili:"), QStringLiteral("NDC"), intAnnoNDC, txtAnnoNDC,
             btnApriNDC);
    addPanel(QStringLiteral("Bilancio annuale:"), QStringLiteral("DDT"), intAnnoDDT, txtAnnoDDT,
             btnApriDDT);
    auto* centre = new QHBoxLayout;
    centre->addStretch();
    centre->addLayout(panels);
    centre->addStretch();
    root->addLayout(centre);
    root->addStretch();
    root->addLayout(MakeMenuFooter(this, imgGuida, imgEsci));

    lblFile = new QLabel(this);
    lblFile->setObjectName(QStringLiteral("lblFile"));
    lblFile->hide();

    connect(btnApriPreventivi, &QPushButton::clicked, this, &TfrmMenuStats::btnApriPreventiviClick);
    connect(btnApriNDC, &QPushButton::clicked, this, &TfrmMenuStats::btnApriNDCClick);
    connect(btnApriDDT, &QPushButton::clicked, this, &TfrmMenuStats::btnApriDDTClick);
    connect(TClickFilter::attach(imgGuida), &TClickFilter::clicked, this,
            &TfrmMenuStats::imgGuidaClick);
}

void TfrmMenuStats::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (event->spontaneous())
        return;
    const QString year = CurrentYearText();
    for (QLineEdit* edit : {txtAnnoPreventivi, txtAnnoNDC, txtAnnoDDT})
        edit->setText(year);
    txtAnnoPreventivi->setFocus(Qt::OtherFocusReason);
}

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
    const QString year = CheckedYear(this, edit);
    if (year.isEmpty())
        return;
    lblFile->setText(InstallPath(year + QStringLiteral(".eur")));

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
    window->lblFile->setText(lblFile->text());
    window->setYear(year);
    window->setWindowState(window->windowState() | Qt::WindowMaximized);
    ExecModal(*window);
}

void TfrmMenuStats::imgGuidaClick()
{
    TfrmGuida::ShowTopic(this, kTopicStatistiche);
}

void TfrmMenuStats::closeEvent(QCloseEvent* event)
{
    QWidget::closeEvent(event);
    emit closed();
}
