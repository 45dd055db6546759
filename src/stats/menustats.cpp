#include "stats/menustats.h"

#include "core/inputrules.h"
#include "core/services.h"
#include "core/textutils.h"
#include "core/widgets.h"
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
    auto* top = new QHBoxLayout;
    top->addWidget(MakePicture(this, QStringLiteral("imgLogo"), QStringLiteral(":/icons/logo.svg"),
                               QSize(72, 72)));
    top->addWidget(MakePicture(this, QStringLiteral("imgTitolo"),
                               QStringLiteral(":/icons/titolo.svg"), QSize(540, 72)));
    top->addStretch();
    root->addLayout(top);

    lblInfo = new QLabel(QStringLiteral("In questo ambiente è possibile visualizzare grafici "
                                        "statistici tridimensionali relativi alle entrate e uscite "
                                        "mensili e al bilancio annuale."),
                         this);
    lblInfo->setObjectName(QStringLiteral("lblInfo"));
    root->addWidget(lblInfo);
    root->addStretch();

    auto* panels = new QVBoxLayout;
    panels->setSpacing(18);
    panels->addWidget(addPanel(QStringLiteral("Entrate mensili:"), QStringLiteral("Preventivi"),
                               intAnnoPreventivi, txtAnnoPreventivi, btnApriPreventivi));
    panels->addWidget(addPanel(QStringLiteral("Uscite mensili:"), QStringLiteral("NDC"),
                               intAnnoNDC, txtAnnoNDC, btnApriNDC));
    panels->addWidget(addPanel(QStringLiteral("Bilancio annuale:"), QStringLiteral("DDT"),
                               intAnnoDDT, txtAnnoDDT, btnApriDDT));
    auto* centre = new QHBoxLayout;
    centre->addStretch();
    centre->addLayout(panels);
    centre->addStretch();
    root->addLayout(centre);
    root->addStretch();

    auto* bottom = new QHBoxLayout;
    imgGuida = MakePicture(this, QStringLiteral("imgGuida"), QStringLiteral(":/icons/guida.svg"),
                           QSize(40, 40));
    imgGuida->setToolTip(QStringLiteral("Guida"));
    imgEsci = MakePicture(this, QStringLiteral("imgEsci"), QStringLiteral(":/icons/esci.svg"),
                          QSize(40, 40));
    imgEsci->setToolTip(QStringLiteral("Esci"));
    bottom->addWidget(imgGuida);
    bottom->addStretch();
    bottom->addWidget(imgEsci);
    root->addLayout(bottom);

    lblFile = new QLabel(this);
    lblFile->setObjectName(QStringLiteral("lblFile"));
    lblFile->hide();

    connect(btnApriPreventivi, &QPushButton::clicked, this, &TfrmMenuStats::btnApriPreventiviClick);
    connect(btnApriNDC, &QPushButton::clicked, this, &TfrmMenuStats::btnApriNDCClick);
    connect(btnApriDDT, &QPushButton::clicked, this, &TfrmMenuStats::btnApriDDTClick);
    connect(TClickFilter::attach(imgGuida), &TClickFilter::clicked, this,
            &TfrmMenuStats::imgGuidaClick);
    connect(TClickFilter::attach(imgEsci), &TClickFilter::clicked, this, &QWidget::close);
}

QWidget* TfrmMenuStats::addPanel(const QString& heading, const QString& suffix, QLabel*& title,
                                 QLineEdit*& edit, QPushButton*& button)
{
    auto* box = new QFrame(this);
    box->setObjectName(QStringLiteral("shpAnno") + suffix);
    box->setStyleSheet(QStringLiteral("QFrame#shpAnno%1 { background: white; border: 1px solid "
                                      "#8a8a8a; }")
                           .arg(suffix));
    box->setFixedWidth(400);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 12);
    title = new QLabel(heading, box);
    title->setObjectName(QStringLiteral("intAnno") + suffix);
    title->setStyleSheet(
        QStringLiteral("background: #4a4a4a; color: white; padding: 6px; font-weight: bold;"));
    layout->addWidget(title);

    auto* row = new QHBoxLayout;
    row->setContentsMargins(16, 12, 16, 0);
    auto* anno = new QLabel(QStringLiteral("Anno:"), box);
    anno->setObjectName(QStringLiteral("titAnno") + suffix);
    QFont large = anno->font();
    large.setPointSize(large.pointSize() + 8);
    large.setBold(true);
    anno->setFont(large);
    edit = new QLineEdit(box);
    edit->setObjectName(QStringLiteral("txtAnno") + suffix);
    edit->setMaxLength(4);
    edit->setFont(large);
    edit->setAlignment(Qt::AlignCenter);
    edit->setFixedWidth(110);
    ApplyInputRules(edit, TInputKind::Digits);
    button = new QPushButton(QStringLiteral("Visualizza"), box);
    button->setObjectName(QStringLiteral("btnApri") + suffix);
    button->setMinimumHeight(36);
    SetEnterTarget(edit, button);
    row->addWidget(anno);
    row->addWidget(edit);
    row->addWidget(button);
    layout->addLayout(row);
    return box;
}

void TfrmMenuStats::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (event->spontaneous())
        return;
    const QString year = QString::number(Today().year()).rightJustified(4, QLatin1Char('0'));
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
    // The year names a file in the installation folder: four digits only.
    if (edit->text().size() != 4 || !IsStrANumber(edit->text())) {
        ShowWarning(this,
                    QStringLiteral("Attenzione: indicare l'anno solare utilizzando quattro cifre."));
        edit->setFocus(Qt::OtherFocusReason);
        return;
    }
    const QString year = TrimText(edit->text());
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
