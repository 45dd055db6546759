/*
 * Shows one help topic in a fixed-size white dialog. The dialog has a logo band, the topic title
 * in large bold red, a read-only wrapping text box, and a bottom row with a PDF icon, the PDF link
 * and a close button. ShowTopic creates the dialog, fills it through setTopic, runs it modally and
 * deletes it.
 */
#include "help/guida.h"

#include "ui/services.h"
#include "ui/widgets.h"
#include "help/helptopics.h"
#include "ui/shellwindow.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

// Looked up in the installation folder by lnkWebClick.
const QString kGuideFileName = QStringLiteral("Guida.pdf");

TfrmGuida::TfrmGuida(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TfrmGuida"));
    SetupFixedWindow(this, QStringLiteral(" Guida all'utilizzo del software"), QSize(680, 620));
    setStyleSheet(QStringLiteral("TfrmGuida { background: white; }"));

    imgLogo = new QLabel(this);
    imgLogo->setObjectName(QStringLiteral("imgLogo"));
    imgLogo->setPixmap(LogoBand(QSize(640, 64)));
    imgLogo->setFixedHeight(64);

    lblTitolo = new QLabel(QStringLiteral("Argomento della guida."), this);
    lblTitolo->setObjectName(QStringLiteral("lblTitolo"));
    QFont titleFont = lblTitolo->font();
    titleFont.setPointSize(15);
    titleFont.setBold(true);
    lblTitolo->setFont(titleFont);
    lblTitolo->setStyleSheet(QStringLiteral("color: #dc143c;"));
    lblTitolo->setWordWrap(true);

    txtGuida = new QPlainTextEdit(this);
    txtGuida->setObjectName(QStringLiteral("txtGuida"));
    txtGuida->setReadOnly(true);
    txtGuida->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    txtGuida->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);

    imgPDF = MakePicture(this, QStringLiteral("imgPDF"), QStringLiteral(":/icons/pdf.svg"),
                         QSize(24, 24));
    lnkWeb = new TLinkLabel(QStringLiteral("Visualizza guida in formato PDF"), this);
    lnkWeb->setObjectName(QStringLiteral("lnkWeb"));
    lnkWeb->addPartner(imgPDF);

    btnChiudi = new QPushButton(QStringLiteral("Chiudi"), this);
    btnChiudi->setObjectName(QStringLiteral("btnChiudi"));
    // Keeps the close button from becoming the dialog's default button when it gets focus.
    btnChiudi->setAutoDefault(false);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(imgPDF);
    bottom->addWidget(lnkWeb);
    bottom->addStretch();
    bottom->addWidget(btnChiudi);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->addWidget(imgLogo);
    layout->addWidget(lblTitolo);
    // Stretch factor 1: the text box takes all the spare height of the fixed-size window.
    layout->addWidget(txtGuida, 1);
    layout->addLayout(bottom);

    connect(lnkWeb, &TLinkLabel::clicked, this, &TfrmGuida::lnkWebClick);
    connect(btnChiudi, &QPushButton::clicked, this, &QDialog::accept);
}

void TfrmGuida::setTopic(const QString& title)
{
    lblTitolo->setText(title);
    // The topics separate paragraphs with CR LF pairs; the text box wants plain LF.
    QString text = HelpTopicText(title);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    txtGuida->setPlainText(text);
}

void TfrmGuida::ShowTopic(QWidget* owner, const QString& title)
{
    // The dialog is deleted as soon as ExecModal returns, so repeated help requests do not leave
    // finished dialogs behind as children of owner.
    auto* dialog = new TfrmGuida(owner);
    dialog->setTopic(title);
    ExecModal(*dialog);
    delete dialog;
}

void TfrmGuida::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The window is centred after the base class has shown it, and again on every later show.
    CenterWindow(this);
}

void TfrmGuida::lnkWebClick()
{
    const QString path = InstallPath(kGuideFileName);
    // When the guide file is missing, the click is ignored and no message appears.
    if (QFileInfo(path).isFile())
        TMisc::Open(path);
}
