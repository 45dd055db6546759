/*
 * Builds the access screen: instruction lines, a framed notice giving the installation's initial
 * password, a masked input with OK beside it, and the Exit and Change Password buttons. OK and
 * Enter pass the typed text to CheckLogin. A grant clears the input and emits accessGranted, a
 * wrong password warns and clears, and a read error shows the shared message. The screen never
 * switches windows itself; it only emits signals, and any close emits exitRequested.
 */
#include "app/password.h"

#include "ui/services.h"
#include "storage/textutils.h"
#include "ui/widgets.h"
#include "storage/installation.h"
#include "storage/passwordstore.h"
#include "ui/shellwindow.h"

#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// Declared extern in the header, so the same read-error text can be shown elsewhere.
const QString kPasswordReadError = QStringLiteral(
    "Attenzione: si è verificato un errore durante la procedura di lettura della password. "
    "Si consiglia di reinstallare il software.");

namespace {

// Every line made here is centred horizontally, including those placed inside the notice frame.
QLabel* makeLabel(QWidget* parent, const QString& name, const QString& text)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignHCenter);
    return label;
}

} // namespace

TfrmPassword::TfrmPassword(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TfrmPassword"));
    SetupFixedWindow(this, kProductTitle + QStringLiteral(" - Accesso al programma"),
                     QSize(480, 330));
    setStyleSheet(QStringLiteral("TfrmPassword { background: #f3f6fb; }"));

    imgLogo = MakePicture(this, QStringLiteral("imgLogo"), QStringLiteral(":/icons/logo.svg"),
                          QSize(64, 64));
    imgTitolo = new QLabel(this);
    imgTitolo->setObjectName(QStringLiteral("imgTitolo"));
    imgTitolo->setPixmap(SvgPixmap(QStringLiteral(":/icons/titolo.svg"), QSize(330, 44)));
    auto* top = new QHBoxLayout;
    top->addWidget(imgLogo);
    top->addWidget(imgTitolo, 1);

    lblRigo01 = makeLabel(this, QStringLiteral("lblRigo01"),
                          QStringLiteral("E' possibile proteggere l'accesso al programma"));
    lblRigo02 = makeLabel(this, QStringLiteral("lblRigo02"),
                          QStringLiteral("con una password di propria scelta."));

    auto* notice = new QFrame(this);
    notice->setObjectName(QStringLiteral("shpAvviso"));
    notice->setStyleSheet(
        QStringLiteral("QFrame#shpAvviso { background: white; border: 1px solid #c8c8c8; }"));
    lblRigo03 = makeLabel(notice, QStringLiteral("lblRigo03"),
                          QStringLiteral("Per il primo accesso dopo ogni installazione del software,"));
    // The initial password is read once, at construction, and put into the notice text.
    lblRigo04 = makeLabel(notice, QStringLiteral("lblRigo04"),
                          QStringLiteral("usare la password \"%1\" (senza le virgolette).")
                              .arg(TInstallation::initialPassword()));
    // Both notice lines get their colour on the labels themselves, separately from the frame's own
    // style.
    for (QLabel* line : {lblRigo03, lblRigo04})
        line->setStyleSheet(QStringLiteral("color: #dc143c;"));
    auto* noticeLayout = new QVBoxLayout(notice);
    noticeLayout->addWidget(lblRigo03);
    noticeLayout->addWidget(lblRigo04);

    lblRigo05 = makeLabel(this, QStringLiteral("lblRigo05"),
                          QStringLiteral("Immettere la password e premere OK."));

    imgPadlock = MakePicture(this, QStringLiteral("imgPadlock"),
                             QStringLiteral(":/icons/padlock.svg"), QSize(32, 32));
    txtPassword = new QLineEdit(this);
    txtPassword->setObjectName(QStringLiteral("txtPassword"));
    txtPassword->setEchoMode(QLineEdit::Password);
    QFont bold = txtPassword->font();
    bold.setBold(true);
    txtPassword->setFont(bold);
    // No caption on screen: the padlock stands for it.
    txtPassword->setAccessibleName(QStringLiteral("Password"));
    txtPassword->setAccessibleDescription(lblRigo05->text());
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    // OK starts disabled, and only updateOK turns it on, once the input holds non-blank text.
    cmdOK->setEnabled(false);
    auto* input = new QHBoxLayout;
    input->addWidget(imgPadlock);
    input->addWidget(WrapHighlight(txtPassword, QStringLiteral("Password")), 1);
    input->addWidget(cmdOK);

    cmdEsci = new QPushButton(QStringLiteral("Esci"), this);
    cmdEsci->setObjectName(QStringLiteral("cmdEsci"));
    btnCambiaPassword = new QPushButton(QStringLiteral("Cambia Password"), this);
    btnCambiaPassword->setObjectName(QStringLiteral("btnCambiaPassword"));
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(cmdEsci);
    bottom->addStretch();
    bottom->addWidget(btnCambiaPassword);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 16, 20, 16);
    layout->addLayout(top);
    layout->addSpacing(8);
    layout->addWidget(lblRigo01);
    layout->addWidget(lblRigo02);
    layout->addSpacing(8);
    layout->addWidget(notice);
    layout->addSpacing(8);
    layout->addWidget(lblRigo05);
    layout->addLayout(input);
    layout->addStretch();
    layout->addLayout(bottom);

    // The filter and textChanged both recompute OK, while returnPressed leads to the login check.
    txtPassword->installEventFilter(this);
    connect(txtPassword, &QLineEdit::textChanged, this, &TfrmPassword::updateOK);
    connect(txtPassword, &QLineEdit::returnPressed, this, &TfrmPassword::txtPasswordEnter);
    connect(cmdOK, &QPushButton::clicked, this, &TfrmPassword::cmdOKClick);
    connect(cmdEsci, &QPushButton::clicked, this, &QWidget::close);
    // The button's click is forwarded directly as changeRequested, and the owner decides what to
    // show.
    connect(btnCambiaPassword, &QPushButton::clicked, this, &TfrmPassword::changeRequested);
}

// The owner calls this when the change screen closes, so the access screen comes back empty and
// ready for typing.
void TfrmPassword::resetInput()
{
    txtPassword->clear();
    txtPassword->setFocus(Qt::OtherFocusReason);
}

void TfrmPassword::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    CenterWindow(this);
    txtPassword->setFocus(Qt::OtherFocusReason);
}

// Clears the input so the typed password does not remain, then accepts. exitRequested follows
// every close, whether it comes from Exit or from the window frame.
void TfrmPassword::closeEvent(QCloseEvent* event)
{
    txtPassword->clear();
    event->accept();
    emit exitRequested();
}

bool TfrmPassword::eventFilter(QObject* watched, QEvent* event)
{
    // Only key releases on the password input count; every event is passed on unchanged.
    if (watched == txtPassword && event->type() == QEvent::KeyRelease)
        updateOK();
    return QWidget::eventFilter(watched, event);
}

void TfrmPassword::updateOK()
{
    cmdOK->setEnabled(!TrimText(txtPassword->text()).isEmpty());
}

// Enter on blank text does nothing, matching the disabled OK, so Enter cannot skip the non-blank
// rule.
void TfrmPassword::txtPasswordEnter()
{
    if (!TrimText(txtPassword->text()).isEmpty())
        cmdOKClick();
}

void TfrmPassword::cmdOKClick()
{
    // The text goes to CheckLogin untrimmed; trimming only decides whether OK may be pressed.
    switch (CheckLogin(txtPassword->text())) {
    // A read error leaves the input as typed, so the user can retry without typing it again.
    case TLoginResult::ReadError:
        ShowPlain(this, kPasswordReadError);
        break;
    case TLoginResult::Wrong:
        ShowWarning(this, QStringLiteral("Attenzione: password errata."));
        txtPassword->clear();
        txtPassword->setFocus(Qt::OtherFocusReason);
        break;
    case TLoginResult::Granted:
        // The typed password has no reason to stay in a hidden window.
        txtPassword->clear();
        emit accessGranted();
        break;
    }
}
