/*
 * Builds the modal information dialog: a logo with the product's name and maker, a contact
 * sentence, a picture beside them, and a bottom row with an e-mail icon, link and close button.
 * Show creates the dialog, runs it through ExecModal and deletes it once that returns, so each
 * opening builds fresh widgets. Clicking the link opens a mailto: target that InfoMailTarget
 * builds from the installation's contact address. showEvent centres the window after the base
 * class has handled the show.
 */
#include "help/info.h"

#include "ui/services.h"
#include "ui/widgets.h"
#include "storage/installation.h"
#include "ui/shellwindow.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

// Only the subject and body go through QUrl::toPercentEncoding, so blanks and reserved characters
// there become %XX escapes; the address is inserted as given. Percent-encoded output is plain
// ASCII, so reading it as Latin-1 leaves it unchanged.
QString InfoMailTarget(const QString& address)
{
    const auto encoded = [](const QString& text) {
        return QString::fromLatin1(QUrl::toPercentEncoding(text));
    };
    return QStringLiteral("mailto:") + address + QStringLiteral("?subject=")
           + encoded(QStringLiteral("Software Contavia Entrate e Uscite"))
           + QStringLiteral("&body=")
           + encoded(QStringLiteral(
               "Salve, desidererei avere le seguenti informazioni sul software in oggetto:"));
}

// Every widget is created with the dialog as parent, so Qt deletes it with the dialog; the inner
// layouts made without a parent are taken over when added to the top layout built on this.
TfrmInfo::TfrmInfo(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TfrmInfo"));
    SetupFixedWindow(this, QStringLiteral(" Informazioni su Contavia Entrate e Uscite"),
                     QSize(520, 300));
    setStyleSheet(QStringLiteral("TfrmInfo { background: white; }"));

    imgLogo = MakePicture(this, QStringLiteral("imgLogo"), QStringLiteral(":/icons/logo.svg"),
                          QSize(96, 96));
    imgInfo = MakePicture(this, QStringLiteral("imgInfo"), QStringLiteral(":/icons/infopic.svg"),
                          QSize(160, 160));

    auto* lblProdotto = new QLabel(QStringLiteral("Contavia Entrate e Uscite"), this);
    lblProdotto->setObjectName(QStringLiteral("lblProdotto"));
    QFont big = lblProdotto->font();
    big.setPointSize(16);
    big.setBold(true);
    lblProdotto->setFont(big);
    auto* lblProduttore = new QLabel(TInstallation::makerName(), this);
    lblProduttore->setObjectName(QStringLiteral("lblProduttore"));
    auto* lblContatto =
        new QLabel(QStringLiteral("Per ricevere informazioni sul software scrivere a:"), this);
    lblContatto->setObjectName(QStringLiteral("lblContatto"));
    lblContatto->setWordWrap(true);

    imgEmail = MakePicture(this, QStringLiteral("imgEmail"), QStringLiteral(":/icons/email.svg"),
                           QSize(24, 24));
    lnkWeb = new TLinkLabel(TInstallation::contactEmail(), this);
    lnkWeb->setObjectName(QStringLiteral("lnkWeb"));
    lnkWeb->addPartner(imgEmail);

    btnChiudi = new QPushButton(QStringLiteral("Chiudi"), this);
    btnChiudi->setObjectName(QStringLiteral("btnChiudi"));

    // Left column: logo, name and maker at the top, with the contact sentence pushed to the bottom
    // by the stretch; factor 1 below gives this column the width the right-hand picture leaves.
    auto* text = new QVBoxLayout;
    text->addWidget(imgLogo);
    text->addWidget(lblProdotto);
    text->addWidget(lblProduttore);
    text->addStretch();
    text->addWidget(lblContatto);

    auto* middle = new QHBoxLayout;
    middle->addLayout(text, 1);
    middle->addWidget(imgInfo, 0, Qt::AlignTop);

    // The e-mail icon and link stay on the left and the close button on the right, with the
    // stretch between them.
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(imgEmail);
    bottom->addWidget(lnkWeb);
    bottom->addStretch();
    bottom->addWidget(btnChiudi);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 16, 20, 16);
    layout->addLayout(middle, 1);
    layout->addLayout(bottom);

    connect(lnkWeb, &TLinkLabel::clicked, this, &TfrmInfo::lnkWebClick);
    // Chiudi ends the modal loop through accept; Show does not look at the result.
    connect(btnChiudi, &QPushButton::clicked, this, &QDialog::accept);
}

// The dialog is passed to ExecModal by reference and deleted explicitly once it returns, so the
// owner does not keep an instance after it closes.
void TfrmInfo::Show(QWidget* owner)
{
    auto* dialog = new TfrmInfo(owner);
    ExecModal(*dialog);
    delete dialog;
}

void TfrmInfo::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    CenterWindow(this);
}

// The target is rebuilt from the installation's contact address at each click rather than taken
// from the label's text.
void TfrmInfo::lnkWebClick()
{
    TMisc::Open(InfoMailTarget(TInstallation::contactEmail()));
}
