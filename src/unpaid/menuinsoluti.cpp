#include "unpaid/menuinsoluti.h"

#include "core/inputrules.h"
#include "core/services.h"
#include "core/textutils.h"
#include "core/widgets.h"
#include "core/yearmenu.h"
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
    root->addLayout(MakeMenuHeader(this));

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
    auto addSection = [&](const QString& key, const QString& heading, QLabel*& intLabel,
                          QLabel*& titLabel, QLineEdit*& edit, QPushButton*& button) {
        const TYearSection section =
            MakeYearSection(this, key, heading, QStringLiteral("Visualizza"), 340);
        intLabel = section.heading;
        titLabel = section.caption;
        edit = section.edit;
        button = section.button;
        sections->addWidget(section.box);
    };
    addSection(QStringLiteral("Preventivi"), QStringLiteral("Pagamenti insoluti in entrata"),
               intAnnoPreventivi, titAnnoPreventivi, txtAnnoPreventivi, btnApriPreventivi);
    addSection(QStringLiteral("NDC"), QStringLiteral("Pagamenti insoluti in uscita"), intAnnoNDC,
               titAnnoNDC, txtAnnoNDC, btnApriNDC);
    addSection(QStringLiteral("DDT"), QStringLiteral("Pagamenti insoluti in entrata e in uscita"),
               intAnnoDDT, titAnnoDDT, txtAnnoDDT, btnApriDDT);
    sections->addStretch();
    root->addLayout(sections);
    root->addStretch();
    root->addLayout(MakeMenuFooter(this, imgGuida, imgEsci));

    lblFile = new QLabel(this);
    lblFile->setObjectName(QStringLiteral("lblFile"));
    lblFile->hide();

    connect(btnApriPreventivi, &QPushButton::clicked, this,
            &TfrmMenuInsoluti::btnApriPreventiviClick);
    connect(btnApriNDC, &QPushButton::clicked, this, &TfrmMenuInsoluti::btnApriNDCClick);
    connect(btnApriDDT, &QPushButton::clicked, this, &TfrmMenuInsoluti::btnApriDDTClick);
    connect(TClickFilter::attach(imgGuida), &TClickFilter::clicked, this,
            &TfrmMenuInsoluti::imgGuidaClick);
}

void TfrmMenuInsoluti::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (event->spontaneous())
        return;
    const QString year = CurrentYearText();
    txtAnnoPreventivi->setText(year);
    txtAnnoNDC->setText(year);
    txtAnnoDDT->setText(year);
    txtAnnoPreventivi->setFocus(Qt::OtherFocusReason);
}

bool TfrmMenuInsoluti::takeYear(QLineEdit* edit)
{
    const QString year = CheckedYear(this, edit);
    if (year.isEmpty())
        return false;
    lblFile->setText(InstallPath(year + QStringLiteral(".eur")));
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
