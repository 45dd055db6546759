/*
 * Builds the modal credits dialog: a large picture above a bottom row with a web icon, a link to
 * the installation's web site and a close button, titled with the maker's name. Show creates the
 * dialog, runs it through ExecModal and deletes it afterwards; showEvent centres it against its
 * parent widget once the base class has handled the show.
 */
#include "help/splash.h"

#include "ui/services.h"
#include "ui/widgets.h"
#include "storage/installation.h"
#include "ui/shellwindow.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TfrmSplash::TfrmSplash(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TfrmSplash"));
    SetupFixedWindow(this,
                     QStringLiteral(" Contavia Entrate e Uscite - ") + TInstallation::makerName(),
                     QSize(520, 380));
    setStyleSheet(QStringLiteral("TfrmSplash { background: white; }"));

    imgSplash = MakePicture(this, QStringLiteral("imgSplash"), QStringLiteral(":/icons/splash.svg"),
                            QSize(480, 300));
    imgWeb = MakePicture(this, QStringLiteral("imgWeb"), QStringLiteral(":/icons/web.svg"),
                         QSize(24, 24));
    lnkWeb = new TLinkLabel(TInstallation::webSite(), this);
    lnkWeb->setObjectName(QStringLiteral("lnkWeb"));
    lnkWeb->addPartner(imgWeb);
    btnChiudi = new QPushButton(QStringLiteral("Chiudi"), this);
    btnChiudi->setObjectName(QStringLiteral("btnChiudi"));

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(imgWeb);
    bottom->addWidget(lnkWeb);
    bottom->addStretch();
    bottom->addWidget(btnChiudi);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 16, 20, 16);
    // Stretch factor 1 gives the picture all the height the bottom row leaves, centred
    // horizontally.
    layout->addWidget(imgSplash, 1, Qt::AlignHCenter);
    layout->addLayout(bottom);

    connect(lnkWeb, &TLinkLabel::clicked, this, &TfrmSplash::lnkWebClick);
    connect(btnChiudi, &QPushButton::clicked, this, &QDialog::accept);
}

void TfrmSplash::Show(QWidget* owner)
{
    auto* dialog = new TfrmSplash(owner);
    ExecModal(*dialog);
    delete dialog;
}

void TfrmSplash::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The parent widget is passed so the centring is relative to it; a dialog created without an
    // owner passes nullptr here.
    CenterWindow(this, parentWidget());
}

void TfrmSplash::lnkWebClick()
{
    // The site is opened by the installation's address at each click, not by the label's text.
    TMisc::Open(TInstallation::webSite());
}
