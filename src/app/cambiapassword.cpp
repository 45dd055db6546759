/*
 * Builds and runs the change-password screen: three masked inputs for the old password, the new
 * one and its confirmation. OK is enabled only while all three hold non-blank text. OK hands the
 * three texts to ChangePassword and answers each result with a message, clearing only the inputs
 * that must be typed again and moving focus there. The inputs are cleared each time the screen is
 * shown and each time it closes. Every close emits finished, which the owner uses to bring the
 * password screen back.
 */
#include "app/cambiapassword.h"

#include "ui/inputrules.h"
#include "ui/services.h"
#include "storage/textutils.h"
#include "ui/widgets.h"
#include "storage/passwordstore.h"
#include "ui/shellwindow.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// Declared extern in the header, so other code can show the same text for a failed change.
const QString kPasswordChangeError = QStringLiteral(
    "Attenzione: si è verificato un errore durante la procedura di modifica della password. "
    "Si consiglia di reinstallare il software.");

namespace {

QLabel* makeLabel(QWidget* parent, const QString& name, const QString& text)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    return label;
}

// Every input made here masks its text; the three inputs differ only by name.
QLineEdit* makeInput(QWidget* parent, const QString& name)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setEchoMode(QLineEdit::Password);
    return edit;
}

} // namespace

TfrmCambiaPassword::TfrmCambiaPassword(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TfrmCambiaPassword"));
    SetupFixedWindow(this, QStringLiteral(" Modifica Password"), QSize(480, 330));
    setStyleSheet(QStringLiteral("TfrmCambiaPassword { background: #f3f6fb; }"));

    imgLogo = MakePicture(this, QStringLiteral("imgLogo"), QStringLiteral(":/icons/logo.svg"),
                          QSize(64, 64));
    imgTitolo = new QLabel(this);
    imgTitolo->setObjectName(QStringLiteral("imgTitolo"));
    imgTitolo->setPixmap(SvgPixmap(QStringLiteral(":/icons/titolo.svg"), QSize(300, 40)));
    imgChiave = MakePicture(this, QStringLiteral("imgChiave"), QStringLiteral(":/icons/chiave.svg"),
                            QSize(48, 48));
    auto* top = new QHBoxLayout;
    top->addWidget(imgLogo);
    top->addWidget(imgTitolo, 1);

    lblRigo01 = makeLabel(this, QStringLiteral("lblRigo01"),
                          QStringLiteral("Per cambiare la password, compilare i campi"));
    lblRigo02 = makeLabel(this, QStringLiteral("lblRigo02"),
                          QStringLiteral("sottostanti e premere il pulsante OK."));
    lblRigo01->setAlignment(Qt::AlignHCenter);
    lblRigo02->setAlignment(Qt::AlignHCenter);

    lblRigo05 = makeLabel(this, QStringLiteral("lblRigo05"), QStringLiteral("Vecchia PW:"));
    lblRigo06 = makeLabel(this, QStringLiteral("lblRigo06"), QStringLiteral("Nuova PW:"));
    lblRigo07 = makeLabel(this, QStringLiteral("lblRigo07"), QStringLiteral("Conferma nuova PW:"));
    txtPasswordOld = makeInput(this, QStringLiteral("txtPasswordOld"));
    txtPasswordNew = makeInput(this, QStringLiteral("txtPasswordNew"));
    txtConferma = makeInput(this, QStringLiteral("txtConferma"));

    auto* fields = new QGridLayout;
    // The key picture spans the three rows of column 0, so the captions and inputs fill columns 1
    // and 2. Only column 2 stretches, which gives the inputs the spare width.
    fields->addWidget(imgChiave, 0, 0, 3, 1, Qt::AlignCenter);
    fields->addWidget(lblRigo05, 0, 1);
    // Each input goes into the grid through its wrapper, so the wrapper, not the line edit, is the
    // grid item.
    fields->addWidget(WrapHighlight(txtPasswordOld, QStringLiteral("PasswordOld")), 0, 2);
    fields->addWidget(lblRigo06, 1, 1);
    fields->addWidget(WrapHighlight(txtPasswordNew, QStringLiteral("PasswordNew")), 1, 2);
    fields->addWidget(lblRigo07, 2, 1);
    fields->addWidget(WrapHighlight(txtConferma, QStringLiteral("Conferma")), 2, 2);
    fields->setColumnStretch(2, 1);

    cmdEsci = new QPushButton(QStringLiteral("Chiudi"), this);
    cmdEsci->setObjectName(QStringLiteral("cmdEsci"));
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    // OK starts disabled because the inputs start empty, and only updateOK enables it.
    cmdOK->setEnabled(false);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(cmdEsci);
    bottom->addStretch();
    bottom->addWidget(cmdOK);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 16, 20, 16);
    layout->addLayout(top);
    layout->addSpacing(8);
    layout->addWidget(lblRigo01);
    layout->addWidget(lblRigo02);
    layout->addSpacing(8);
    layout->addLayout(fields);
    layout->addStretch();
    layout->addLayout(bottom);

    // Each input is named after its caption and told what the screen asks.
    NameInputsByCaptions(this);
    // The two instruction lines are joined with a space into one sentence, which becomes each
    // input's description.
    const QString prompt = lblRigo01->text() + QLatin1Char(' ') + lblRigo02->text();
    for (QLineEdit* edit : {txtPasswordOld, txtPasswordNew, txtConferma})
        edit->setAccessibleDescription(prompt);

    // Enter only moves on, round the three inputs; it never submits.
    SetEnterChain({txtPasswordOld, txtPasswordNew, txtConferma, txtPasswordOld});
    // Both the key-release filter and textChanged recompute the OK state, so it follows every edit
    // whichever way it arrives.
    for (QLineEdit* edit : {txtPasswordOld, txtPasswordNew, txtConferma}) {
        edit->installEventFilter(this);
        connect(edit, &QLineEdit::textChanged, this, &TfrmCambiaPassword::updateOK);
    }
    connect(cmdOK, &QPushButton::clicked, this, &TfrmCambiaPassword::cmdOKClick);
    connect(cmdEsci, &QPushButton::clicked, this, &QWidget::close);
}

// Every showing starts clean: the window is centred, the inputs are emptied and the focus goes to
// the old password. Clearing emits textChanged for any input that held text, and updateOK then
// disables OK.
void TfrmCambiaPassword::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    CenterWindow(this);
    clearInputs();
    txtPasswordOld->setFocus(Qt::OtherFocusReason);
}

// Clears before accepting so no typed password stays in the hidden widget. finished is emitted on
// every close, including the one cmdOKClick makes after a success.
void TfrmCambiaPassword::closeEvent(QCloseEvent* event)
{
    clearInputs();
    event->accept();
    emit finished();
}

// Installed only on the three inputs, so any key release there recomputes OK. The base result is
// returned, so the key still reaches the input.
bool TfrmCambiaPassword::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyRelease)
        updateOK();
    return QWidget::eventFilter(watched, event);
}

void TfrmCambiaPassword::clearInputs()
{
    txtPasswordOld->clear();
    txtPasswordNew->clear();
    txtConferma->clear();
}

// TrimText makes text of only blanks count as empty, so spaces alone keep OK disabled. The texts
// themselves go to ChangePassword untrimmed.
void TfrmCambiaPassword::updateOK()
{
    cmdOK->setEnabled(!TrimText(txtPasswordOld->text()).isEmpty() &&
                      !TrimText(txtPasswordNew->text()).isEmpty() &&
                      !TrimText(txtConferma->text()).isEmpty());
}

// Each case resets only what must be retyped. A wrong old password clears just that input, a
// confirmation or storage problem clears the new password and its confirmation, and an error
// clears nothing. Only Done closes the screen, which returns to the password screen through
// closeEvent.
void TfrmCambiaPassword::cmdOKClick()
{
    switch (ChangePassword(txtPasswordOld->text(), txtPasswordNew->text(), txtConferma->text())) {
    case TChangeResult::Error:
        ShowPlain(this, kPasswordChangeError);
        break;
    case TChangeResult::OldWrong:
        ShowPlain(this, QStringLiteral("Attenzione: vecchia password errata."));
        txtPasswordOld->clear();
        txtPasswordOld->setFocus(Qt::OtherFocusReason);
        break;
    case TChangeResult::NotConfirmed:
        ShowPlain(this, QStringLiteral("Attenzione: la nuova password non è stata confermata "
                                       "correttamente. E' necessario reinserire entrambi i "
                                       "valori."));
        txtPasswordNew->clear();
        txtConferma->clear();
        txtPasswordNew->setFocus(Qt::OtherFocusReason);
        break;
    case TChangeResult::NotStorable:
        ShowPlain(this, QStringLiteral("Attenzione: la nuova password può contenere al massimo "
                                       "255 caratteri, scelti fra lettere, cifre e simboli "
                                       "dell'alfabeto latino. E' necessario reinserire entrambi "
                                       "i valori."));
        txtPasswordNew->clear();
        txtConferma->clear();
        txtPasswordNew->setFocus(Qt::OtherFocusReason);
        break;
    case TChangeResult::Done:
        ShowPlain(this, QStringLiteral("Modifica della password completata con successo."));
        close();
        break;
    }
}
