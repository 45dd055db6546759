/*
 * Builds the launcher window: a header with the information and help commands in its corners, a
 * three-by-two grid of areas, each a picture above a button, a footer with credits, the web strip
 * and exit, and one status line underneath. Both the picture and the button of an area lead to
 * areaClick, which maps the area name to one of six signals. Whoever owns the launcher reacts to
 * those signals and opens the screen. Closing the launcher, by its exit picture or by the window
 * frame, ends the program through the services. The status line can be filled from outside at any
 * time after construction through showStatus.
 */
#include "app/avvio.h"

#include "ui/services.h"
#include "ui/widgets.h"
#include "help/guida.h"
#include "help/info.h"
#include "storage/installation.h"
#include "help/splash.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

TfrmAvvio::TfrmAvvio(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TfrmAvvio"));
    setWindowTitle(kProductTitle);
    setStyleSheet(QStringLiteral("TfrmAvvio { background: #f3f6fb; }"));

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(16, 10, 16, 10);

    auto* top = new QHBoxLayout;
    imgInfo = MakePictureButton(this, QStringLiteral("imgInfo"), QStringLiteral(":/icons/info.svg"),
                                QSize(40, 40), QStringLiteral("Informazioni"));
    imgGuida = MakePictureButton(this, QStringLiteral("imgGuida"),
                                 QStringLiteral(":/icons/guida_avvio.svg"), QSize(40, 40),
                                 QStringLiteral("Guida"));
    top->addWidget(imgInfo, 0, Qt::AlignTop);
    top->addStretch();
    top->addWidget(MakePicture(this, QStringLiteral("icoIcona"), QStringLiteral(":/icons/logo.svg"),
                               QSize(80, 80)));
    top->addWidget(MakePicture(this, QStringLiteral("icoTitolo"),
                               QStringLiteral(":/icons/titolo.svg"), QSize(600, 80)));
    top->addStretch();
    top->addWidget(imgGuida, 0, Qt::AlignTop);
    root->addLayout(top);
    auto* subtitle = new QHBoxLayout;
    subtitle->addStretch();
    subtitle->addWidget(MakePicture(this, QStringLiteral("icoSottotitolo"),
                                    QStringLiteral(":/icons/sottotitolo.svg"), QSize(600, 30)));
    subtitle->addStretch();
    root->addLayout(subtitle);
    // The stretches above and below the grid share the spare height, so the areas stay vertically
    // centred when the window is maximised.
    root->addStretch();

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(40);
    grid->setVerticalSpacing(24);
    // Each call fills the picture and button fields passed by reference, so those fields are set
    // only after these calls. The name chooses the icon file and the signal, and it must match one
    // of the six names tested in areaClick.
    addArea(grid, 0, 0, QStringLiteral("Anagrafica"),
            QStringLiteral("Anagrafica Pagatori e Beneficiari"), imgAnagrafica, btnAnagrafica);
    addArea(grid, 0, 1, QStringLiteral("Causali"), QStringLiteral("Archivio causali"), imgCausali,
            btnCausali);
    addArea(grid, 0, 2, QStringLiteral("Movimenti"), QStringLiteral("Registrazione movimenti"),
            imgMovimenti, btnMovimenti);
    addArea(grid, 1, 0, QStringLiteral("Bilancio"), QStringLiteral("Contavia e Bilancio"),
            imgBilancio, btnBilancio);
    addArea(grid, 1, 1, QStringLiteral("Insoluti"), QStringLiteral("Pagamenti insoluti"),
            imgInsoluti, btnInsoluti);
    addArea(grid, 1, 2, QStringLiteral("Statistiche"), QStringLiteral("Grafici statistici"),
            imgStatistiche, btnStatistiche);
    // The grid sits between two stretches so it keeps its natural width and stays horizontally
    // centred.
    auto* centre = new QHBoxLayout;
    centre->addStretch();
    centre->addLayout(grid);
    centre->addStretch();
    root->addLayout(centre);
    root->addStretch();

    auto* bottom = new QHBoxLayout;
    imgCrediti = MakePictureButton(this, QStringLiteral("imgCrediti"),
                                   QStringLiteral(":/icons/crediti.svg"), QSize(40, 40),
                                   QStringLiteral("Riconoscimenti"));
    imgEsci = MakePictureButton(this, QStringLiteral("imgEsci"),
                                QStringLiteral(":/icons/esci_avvio.svg"), QSize(40, 40),
                                QStringLiteral("Esci dal programma"));
    // The web strip gets the site address where the other commands get their caption, and clicking
    // it opens that same address.
    icoSito = MakePictureButton(this, QStringLiteral("icoSito"), QStringLiteral(":/icons/sito.svg"),
                                QSize(400, 40), TInstallation::webSite());
    bottom->addWidget(imgCrediti, 0, Qt::AlignBottom);
    bottom->addStretch();
    bottom->addWidget(icoSito);
    bottom->addStretch();
    bottom->addWidget(imgEsci, 0, Qt::AlignBottom);
    root->addLayout(bottom);
    panInfo = new QLabel(this);
    panInfo->setObjectName(QStringLiteral("panInfo"));
    panInfo->setAlignment(Qt::AlignCenter);
    panInfo->setStyleSheet(QStringLiteral("color: #1f3a5f;"));
    // The line keeps its place, empty or not, and a long text does not widen
    // the window: news arriving while another screen is open changes its
    // text and nothing else, so the launcher comes back as it was laid out.
    panInfo->setFixedHeight(panInfo->fontMetrics().height() + 4);
    // With Ignored, the layout disregards the label's width hint, and this is how the line avoids
    // widening the window. The fixed height set above does the same job vertically.
    panInfo->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    root->addWidget(panInfo);

    connect(imgInfo, &QToolButton::clicked, this, &TfrmAvvio::imgInfoClick);
    connect(imgGuida, &QToolButton::clicked, this, &TfrmAvvio::imgGuidaClick);
    connect(imgCrediti, &QToolButton::clicked, this, &TfrmAvvio::imgCreditiClick);
    // Exit goes through close rather than quitting directly, so closeEvent runs and the exit
    // picture and the window frame end the program the same way.
    connect(imgEsci, &QToolButton::clicked, this, &QWidget::close);
    connect(icoSito, &QToolButton::clicked, this, &TfrmAvvio::icoSitoClick);
    // Tab in reading order: the top corners, the six areas, the foot.
    const QList<QWidget*> reading = {imgInfo,      imgGuida,    btnAnagrafica, btnCausali,
                                     btnMovimenti, btnBilancio, btnInsoluti,   btnStatistiche,
                                     imgCrediti,   icoSito,     imgEsci};
    // Starting at 1 chains each widget to the one before it: eleven widgets give ten setTabOrder
    // calls.
    for (qsizetype i = 1; i < reading.size(); ++i)
        setTabOrder(reading.at(i - 1), reading.at(i));
}

// Builds one area cell at the given grid position and stores its picture and button through the
// reference arguments. The name sets the object names img plus name and btn plus name. It also
// sets the icon path, lowercased, so "Movimenti" loads :/icons/area_movimenti.svg. Finally, it is
// the string later handed to areaClick.
void TfrmAvvio::addArea(QGridLayout* grid, int row, int column, const QString& name,
                        const QString& caption, QLabel*& picture, QPushButton*& button)
{
    auto* box = new QVBoxLayout;
    box->setSpacing(0);
    picture = MakePicture(this, QStringLiteral("img") + name,
                          QStringLiteral(":/icons/area_%1.svg").arg(name.toLower()),
                          QSize(240, 180));
    button = new QPushButton(caption, this);
    button->setObjectName(QStringLiteral("btn") + name);
    button->setCursor(Qt::PointingHandCursor);
    button->setMinimumHeight(44);
    button->setStyleSheet(QStringLiteral(
        "QPushButton { background: #1f4e8c; color: white; font-weight: bold; border: none; }"
        "QPushButton:hover { background: #2a64b0; }"));
    box->addWidget(picture, 0, Qt::AlignHCenter);
    box->addWidget(button);
    grid->addLayout(box, row, column);
    // The picture is a plain label, so a click filter attached to it supplies the clicked signal.
    // Both the filter and the button capture the name by value and end in the same areaClick.
    connect(TClickFilter::attach(picture), &TClickFilter::clicked, this,
            [this, name] { areaClick(name); });
    connect(button, &QPushButton::clicked, this, [this, name] { areaClick(name); });
}

// Compares the name against six literals, and a name matching none emits nothing. A new area
// therefore needs a branch here as well as its addArea call.
void TfrmAvvio::areaClick(const QString& name)
{
    if (name == QLatin1String("Movimenti"))
        emit movimentiRequested();
    else if (name == QLatin1String("Causali"))
        emit causaliRequested();
    else if (name == QLatin1String("Anagrafica"))
        emit anagraficaRequested();
    else if (name == QLatin1String("Statistiche"))
        emit statisticheRequested();
    else if (name == QLatin1String("Insoluti"))
        emit insolutiRequested();
    else if (name == QLatin1String("Bilancio"))
        emit bilancioRequested();
}

void TfrmAvvio::imgInfoClick()
{
    TfrmInfo::Show(this);
}

void TfrmAvvio::imgGuidaClick()
{
    TfrmGuida::ShowTopic(this, QStringLiteral("Uno sguardo a Contavia Entrate e Uscite."));
}

void TfrmAvvio::imgCreditiClick()
{
    TfrmSplash::Show(this);
}

void TfrmAvvio::icoSitoClick()
{
    TMisc::Open(TInstallation::webSite());
}

// QWidget's handler accepts the event, and then the whole program is asked to quit, so closing the
// launcher is never refused here.
void TfrmAvvio::closeEvent(QCloseEvent* event)
{
    QWidget::closeEvent(event);
    TServices::instance().quitProgram();
}

void TfrmAvvio::showStatus(const QString& text)
{
    panInfo->setText(text);
}
