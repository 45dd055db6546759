#include "unpaid/menuinsoluti.h"

#include "core/inputrules.h"
#include "core/services.h"
#include "core/textutils.h"
#include "core/widgets.h"
#include "help/guida.h"
#include "help/helptopics.h"
#include "unpaid/insoluti.h"

#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QVBoxLayout>

TfrmMenuInsoluti::TfrmMenuInsoluti(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TfrmMenuInsoluti"));
    setWindowTitle(kProductTitle + QStringLiteral(" - Pagamenti insoluti"));
    setStyleSheet(QStringLiteral("TfrmMenuInsoluti { background: #f3f6fb; }"));

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(20, 16, 20, 16);
    auto* top = new QHBoxLayout;
    top->addWidget(MakePicture(this, QStringLiteral("imgLogo"), QStringLiteral(":/icons/logo.svg"),
                               QSize(72, 72)));
    top->addWidget(MakePicture(this, QStringLiteral("imgTitolo"),
                               QStringLiteral(":/icons/titolo.svg"), QSize(540, 72)));
    top->addStretch();
    root->addLayout(top);

    lblInformazioni = new QLabel(
        QStringLiteral("In questo ambiente è possibile visualizzare i riepiloghi dei pagamenti "
                       "insoluti sia in entrata che in uscita."),
        this);
    lblInformazioni->setObjectName(QStringLiteral("lblInformazioni"));
    root->addWidget(lblInformazioni);
    root->addStretch();

    auto* sections = new QHBoxLayout;
    sections->setSpacing(30);
    sections->addStretch();
    sections->addWidget(makeSection(QStringLiteral("Preventivi"),
                                    QStringLiteral("Pagamenti insoluti in entrata"),
                                    intAnnoPreventivi, titAnnoPreventivi, txtAnnoPreventivi,
                                    btnApriPreventivi));
    sections->addWidget(makeSection(QStringLiteral("NDC"),
                                    QStringLiteral("Pagamenti insoluti in uscita"), intAnnoNDC,
                                    titAnnoNDC, txtAnnoNDC, btnApriNDC));
    sections->addWidget(makeSection(QStringLiteral("DDT"),
                                    QStringLiteral("Pagamenti insoluti in entrata e in uscita"),
                                    intAnnoDDT, titAnnoDDT, txtAnnoDDT, btnApriDDT));
    sections->addStretch();
    root->addLayout(sections);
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

    connect(btnApriPreventivi, &QPushButton::clicked, this,
            &TfrmMenuInsoluti::btnApriPreventiviClick);
    connect(btnApriNDC, &QPushButton::clicked, this, &TfrmMenuInsoluti::btnApriNDCClick);
    connect(btnApriDDT, &QPushButton::clicked, this, &TfrmMenuInsoluti::btnApriDDTClick);
    connect(TClickFilter::attach(imgGuida), &TClickFilter::clicked, this,
            &TfrmMenuInsoluti::imgGuidaClick);
    connect(TClickFilter::attach(imgEsci), &TClickFilter::clicked, this, &QWidget::close);
}

QWidget* TfrmMenuInsoluti::makeSection(const QString& key, const QString& heading,
                                       QLabel*& intLabel, QLabel*& titLabel, QLineEdit*& edit,
                                       QPushButton*& button)
{
    auto* box = new QFrame(this);
    box->setObjectName(QStringLiteral("shpAnno") + key);
    box->setStyleSheet(QStringLiteral("QFrame#shpAnno%1 { background: white; border: 1px solid "
                                      "#8a8a8a; }")
                           .arg(key));
    box->setFixedWidth(340);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 12);
    intLabel = new QLabel(heading, box);
    intLabel->setObjectName(QStringLiteral("intAnno") + key);
    intLabel->setStyleSheet(
        QStringLiteral("background: #4a4a4a; color: white; padding: 6px; font-weight: bold;"));
    layout->addWidget(intLabel);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(16, 12, 16, 0);
    titLabel = new QLabel(QStringLiteral("Anno:"), box);
    titLabel->setObjectName(QStringLiteral("titAnno") + key);
    QFont large = titLabel->font();
    large.setPointSize(large.pointSize() + 8);
    large.setBold(true);
    titLabel->setFont(large);
    edit = new QLineEdit(box);
    edit->setObjectName(QStringLiteral("txtAnno") + key);
    edit->setMaxLength(4);
    edit->setFont(large);
    edit->setAlignment(Qt::AlignCenter);
    edit->setFixedWidth(100);
    // Digits only, typed or pasted: the year becomes part of a file path.
    ApplyInputRules(edit, TInputKind::Digits);
    button = new QPushButton(QStringLiteral("Visualizza"), box);
    button->setObjectName(QStringLiteral("btnApri") + key);
    button->setMinimumHeight(36);
    SetEnterTarget(edit, button);
    row->addWidget(titLabel);
    row->addWidget(edit);
    row->addWidget(button);
    layout->addLayout(row);
    return box;
}

void TfrmMenuInsoluti::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (event->spontaneous())
        return;
    const QString year = QString::number(Today().year()).rightJustified(4, QLatin1Char('0'));
    txtAnnoPreventivi->setText(year);
    txtAnnoNDC->setText(year);
    txtAnnoDDT->setText(year);
    txtAnnoPreventivi->setFocus(Qt::OtherFocusReason);
}

bool TfrmMenuInsoluti::takeYear(QLineEdit* edit)
{
    if (edit->text().size() != 4) {
        ShowWarning(this,
                    QStringLiteral("Attenzione: indicare l'anno solare utilizzando quattro cifre."));
        edit->setFocus(Qt::OtherFocusReason);
        return false;
    }
    lblFile->setText(InstallPath(TrimText(edit->text()) + QStringLiteral(".eur")));
    return true;
}

template <typename TScreen>
static void openSummary(TfrmMenuInsoluti* menu)
{
    auto* screen = new TScreen(menu);
    ExecModal(*screen);
    delete screen;
}

void TfrmMenuInsoluti::btnApriPreventiviClick()
{
    if (takeYear(txtAnnoPreventivi))
        openSummary<TfrmInsolutiEnt>(this);
}

void TfrmMenuInsoluti::btnApriNDCClick()
{
    if (takeYear(txtAnnoNDC))
        openSummary<TfrmInsolutiUsc>(this);
}

void TfrmMenuInsoluti::btnApriDDTClick()
{
    if (takeYear(txtAnnoDDT))
        openSummary<TfrmInsolutiAll>(this);
}

void TfrmMenuInsoluti::imgGuidaClick()
{
    TfrmGuida::ShowTopic(this, kTopicInsoluti);
}

void TfrmMenuInsoluti::closeEvent(QCloseEvent* event)
{
    QWidget::closeEvent(event);
    emit closed();
}
