// The four checker dialogs driven through their widgets, with every message
// box answered and recorded by TScriptedServices.

#include "checks/carta.h"
#include "checks/codfisc.h"
#include "checks/iban.h"
#include "checks/partitaiva.h"
#include "scriptedservices.h"

#include <QClipboard>
#include <QFontInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QtTest>

#include <memory>

namespace {

// Builds the checker dialog whose class name is given and returns null for any other name. Every
// caller dereferences the result straight away, so the data rows must use exactly these four
// spellings.
std::unique_ptr<QDialog> MakeDialog(const QString& name, QWidget* parent = nullptr)
{
    if (name == QLatin1String("TfrmPartitaIva"))
        return std::make_unique<TfrmPartitaIva>(parent);
    if (name == QLatin1String("TfrmCodFisc"))
        return std::make_unique<TfrmCodFisc>(parent);
    if (name == QLatin1String("TfrmIban"))
        return std::make_unique<TfrmIban>(parent);
    if (name == QLatin1String("TfrmCarta"))
        return std::make_unique<TfrmCarta>(parent);
    return nullptr;
}

// Maps a dialog class name to the objectName of its QLineEdit. Any name that matches none of the
// first three falls through to "txtNumero", the card dialog's field, so a misspelled dialog name
// makes findChild return null.
QString InputName(const QString& dialog)
{
    if (dialog == QLatin1String("TfrmPartitaIva"))
        return QStringLiteral("txtPartitaIva");
    if (dialog == QLatin1String("TfrmCodFisc"))
        return QStringLiteral("txtCodFisc");
    if (dialog == QLatin1String("TfrmIban"))
        return QStringLiteral("txtIban");
    return QStringLiteral("txtNumero");
}

// Goes through each class's static Check entry instead of constructing the dialog, and any
// unmatched name ends up in TfrmCarta::Check. Only checkRunsModallyAndDestroys uses it.
void RunCheck(const QString& dialog, QWidget* owner, const QString& text)
{
    if (dialog == QLatin1String("TfrmPartitaIva"))
        TfrmPartitaIva::Check(owner, text);
    else if (dialog == QLatin1String("TfrmCodFisc"))
        TfrmCodFisc::Check(owner, text);
    else if (dialog == QLatin1String("TfrmIban"))
        TfrmIban::Check(owner, text);
    else
        TfrmCarta::Check(owner, text);
}

// Every expected text is compared verbatim with the recorded box text, including the \r\n\r\n
// separators, so any change to a dialog's wording, punctuation or line endings must be copied
// here. kPivaValid stops at "Comune di ", and each row appends the office name and a full stop, as
// in kPivaValid + "Torino.".
const QString kPivaLength =
    QStringLiteral("Attenzione: la partita IVA deve essere composta da 11 caratteri numerici.");
const QString kPivaValid = QStringLiteral(
    "Il numero di partita IVA digitato risulta VALIDO.\r\n\r\n"
    "E' stato rilasciato dall'Ufficio IVA del Comune di ");
const QString kPivaWrong = QStringLiteral(
    "Attenzione: il numero di partita IVA digitato risulta ERRATO!\r\n\r\n"
    "Non è quindi possibile fornire informazioni relative all'Ufficio IVA che lo ha "
    "rilasciato.");
const QString kCfLength = QStringLiteral(
    "Attenzione: il codice fiscale deve essere composto da 16 caratteri alfanumerici.");
const QString kCfValid = QStringLiteral("Il codice fiscale digitato è VALIDO.");
const QString kCfWrong = QStringLiteral("Attenzione: il codice fiscale digitato è ERRATO.");
const QString kIbanLength =
    QStringLiteral("Attenzione: l'IBAN deve essere composto da 27 caratteri alfanumerici.");
const QString kIbanValid = QStringLiteral("L'IBAN digitato è VALIDO.");
const QString kIbanWrong = QStringLiteral("Attenzione: l'IBAN digitato è ERRATO!");
const QString kCardEmpty = QStringLiteral(
    "Attenzione: immettere il numero di carta di credito prima di premere il pulsante di "
    "controllo.");
const QString kCardWrong = QStringLiteral(
    "Attenzione: il numero digitato risulta ERRATO!\r\n\r\n"
    "Non è quindi possibile fornire informazioni relative al tipo di carta di credito.");

// Fills the card template with the number and the network name. The "card trimmed in the message"
// row passes the trimmed number here, so the dialog must quote the number without its surrounding
// blanks. The "card prefix 32" row spells out its own text because its second sentence names no
// network.
QString CardValid(const QString& number, const QString& network)
{
    return QStringLiteral("Il numero di carta di credito ") + number
           + QStringLiteral(" risulta valido.\r\n\r\nLa carta di credito è del tipo ") + network
           + QLatin1Char('.');
}

} // namespace

// Every slot is data driven over the four class names and checks the dialogs only through their
// widgets and the boxes recorded by m_services.
class TestCheckDialogs : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void frame_data();
    void frame();
    void verdicts_data();
    void verdicts();
    void closeButton_data();
    void closeButton();
    void digitInputs_data();
    void digitInputs();
    void upperInputs_data();
    void upperInputs();
    void checkRunsModallyAndDestroys_data();
    void checkRunsModallyAndDestroys();

private:
    // Created in init and dropped in cleanup, so each data row starts with empty boxes,
    // dialogsShown and dialogHandlers. Counts such as boxes.size() == 1 rely on this.
    std::unique_ptr<TScriptedServices> m_services;
};

void TestCheckDialogs::init()
{
    m_services = std::make_unique<TScriptedServices>();
}

void TestCheckDialogs::cleanup()
{
    // Resetting here also throws away handlers that capture a row's locals by reference, as in
    // checkRunsModallyAndDestroys, before that row's stack frame is gone.
    m_services.reset();
}

void TestCheckDialogs::frame_data()
{
    QTest::addColumn<QString>("dialog");
    // The captions keep the leading blank that the dialogs put in their window titles.
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("maxLength");
    QTest::newRow("partita IVA") << "TfrmPartitaIva" << " Controllo partita IVA"
                                 << "Immettere il numero di partita IVA e premere il pulsante di "
                                    "controllo."
                                 << 11;
    QTest::newRow("codice fiscale")
        << "TfrmCodFisc" << " Controllo codice fiscale"
        << "Immettere il codice fiscale e premere il pulsante di controllo." << 16;
    QTest::newRow("IBAN") << "TfrmIban" << " Controllo IBAN"
                          << "Immettere l'IBAN e premere il pulsante di controllo." << 27;
    QTest::newRow("carta") << "TfrmCarta" << " Controllo carta di credito"
                           << "Immettere il numero di carta di credito e premere il pulsante di "
                              "controllo."
                           << 30;
}

// Checks window decoration, fixed size, widget names and texts, the input font, initial focus,
// input width and placement on the screen.
void TestCheckDialogs::frame()
{
    QFETCH(QString, dialog);
    QFETCH(QString, caption);
    QFETCH(QString, title);
    QFETCH(int, maxLength);

    // An owner in a corner: the checker still opens in the middle of the screen.
    QWidget owner;
    // At (10,10) the owner's centre lies far from the screen centre, so a dialog centred on its
    // owner fails the offset check below.
    owner.setGeometry(10, 10, 200, 150);
    owner.show();
    QVERIFY(QTest::qWaitForWindowExposed(&owner));
    auto dlg = MakeDialog(dialog, &owner);
    QCOMPARE(QString::fromLatin1(dlg->metaObject()->className()), dialog);
    QCOMPARE(dlg->windowTitle(), caption);
    const Qt::WindowFlags flags = dlg->windowFlags();
    // A title bar with no close, minimise, maximise, help or system-menu buttons. The dialog can
    // be left only through its own Chiudi or Controlla buttons.
    QVERIFY(flags & Qt::CustomizeWindowHint);
    QVERIFY(flags & Qt::WindowTitleHint);
    QVERIFY(!(flags & (Qt::WindowCloseButtonHint | Qt::WindowMinMaxButtonsHint
                       | Qt::WindowContextHelpButtonHint | Qt::WindowSystemMenuHint)));
    // Equal minimum and maximum sizes mean the user cannot resize the dialog.
    QCOMPARE(dlg->minimumSize(), dlg->maximumSize());

    auto* lblTitolo = dlg->findChild<QLabel*>(QStringLiteral("lblTitolo"));
    auto* input = dlg->findChild<QLineEdit*>(InputName(dialog));
    auto* btnControlla = dlg->findChild<QPushButton*>(QStringLiteral("btnControlla"));
    auto* btnChiudi = dlg->findChild<QPushButton*>(QStringLiteral("btnChiudi"));
    QVERIFY(lblTitolo && input && btnControlla && btnChiudi);
    QCOMPARE(lblTitolo->text(), title);
    QCOMPARE(btnControlla->text(), QStringLiteral("Controlla"));
    QCOMPARE(btnChiudi->text(), QStringLiteral("Chiudi"));
    QCOMPARE(input->maxLength(), maxLength);
    QVERIFY(input->font().bold());
    QVERIFY(input->font().families().contains(QStringLiteral("Courier New")));
    // QFontInfo reports the font that was actually resolved, not just the requested family, so
    // this fails if a proportional substitute replaces Courier New.
    QVERIFY(QFontInfo(input->font()).fixedPitch());
    // The input font must be larger than the dialog's own font.
    QVERIFY(input->font().pointSizeF() > dlg->font().pointSizeF());

    // Shown centred on the screen, with the focus in the input.
    dlg->show();
    QVERIFY(QTest::qWaitForWindowExposed(dlg.get()));
    QCOMPARE(dlg->focusWidget(), input);
    // A full input fits without scrolling.
    QVERIFY(input->width()
            >= input->fontMetrics().horizontalAdvance(QString(maxLength, QLatin1Char('W'))));
    // frameGeometry includes the window decoration, and availableGeometry leaves out task bars. A
    // Manhattan distance of up to 2 pixels allows for rounding, and the failure message prints the
    // measured distance.
    const QPoint offset =
        dlg->frameGeometry().center() - dlg->screen()->availableGeometry().center();
    QVERIFY2(offset.manhattanLength() <= 2, qPrintable(QString::number(offset.manhattanLength())));
    // Creating and showing a checker must not raise any box.
    QVERIFY(m_services->boxes.isEmpty());
}

// kind travels as an int so the data column needs no metatype for TBoxKind. closes is true
// whenever a verdict, valid or wrong, was given. Length and empty warnings keep the dialog open
// for correction.
void TestCheckDialogs::verdicts_data()
{
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("closes");
    const int info = int(TBoxKind::Information);
    const int warning = int(TBoxKind::Warning);
    const QString piva = QStringLiteral("TfrmPartitaIva");
    const QString cf = QStringLiteral("TfrmCodFisc");
    const QString iban = QStringLiteral("TfrmIban");
    const QString carta = QStringLiteral("TfrmCarta");

    // The length rule comes first: both the empty text and ten digits get the length warning, not
    // ERRATO.
    QTest::newRow("piva empty") << piva << "" << warning << kPivaLength << false;
    QTest::newRow("piva 10 digits") << piva << "0048841001" << warning << kPivaLength << false;
    QTest::newRow("piva Torino") << piva << "00488410010" << info << kPivaValid + "Torino."
                                 << true;
    QTest::newRow("piva Milano 1") << piva << "10810700152" << info << kPivaValid + "Milano 1."
                                   << true;
    QTest::newRow("piva Roma 2") << piva << "00905811006" << info << kPivaValid + "Roma 2."
                                 << true;
    QTest::newRow("piva Bologna 2 (120)")
        << piva << "01234561205" << info << kPivaValid + "Bologna 2." << true;
    // When the office code is not in the table, the result is still VALID, and the text quotes the
    // code instead of naming a town.
    QTest::newRow("piva office not in table")
        << piva << "00000000000" << info
        << kPivaValid + "codice 000, non presente nella tabella degli uffici." << true;
    QTest::newRow("piva wrong last digit") << piva << "00488410011" << warning << kPivaWrong
                                           << true;
    // Handed over by a caller: eleven characters, not all digits.
    QTest::newRow("piva with a letter") << piva << "0048841001A" << warning << kPivaWrong << true;
    // The blank counts toward the eleven characters, so this row passes the length rule and is
    // reported ERRATO.
    QTest::newRow("piva with a blank") << piva << "0048841 010" << warning << kPivaWrong << true;

    // Codice fiscale rows: lower case is accepted, fewer than 16 characters gets the length
    // warning, and a character outside the tables at the right length gets ERRATO.
    QTest::newRow("cf valid") << cf << "RSSMRA85T10A562S" << info << kCfValid << true;
    QTest::newRow("cf lower case") << cf << "rssmra85t10a562s" << info << kCfValid << true;
    QTest::newRow("cf omocode") << cf << "RSSMRA85T10A56NH" << info << kCfValid << true;
    QTest::newRow("cf empty") << cf << "" << warning << kCfLength << false;
    QTest::newRow("cf 15 characters") << cf << "RSSMRA85T10A562" << warning << kCfLength
                                      << false;
    QTest::newRow("cf control one off") << cf << "RSSMRA85T10A562T" << warning << kCfWrong
                                        << true;
    QTest::newRow("cf character outside the tables")
        << cf << "RSSMRA85T10A56#S" << warning << kCfWrong << true;

    // IBAN rows: only 27 characters pass the length rule, so the 22-character row is stopped
    // there.
    QTest::newRow("iban valid") << iban << "IT60X0542811101000000123456" << info << kIbanValid
                                << true;
    QTest::newRow("iban lower case") << iban << "it60x0542811101000000123456" << info
                                     << kIbanValid << true;
    QTest::newRow("iban San Marino") << iban << "SM86U0322509800000000270100" << info
                                     << kIbanValid << true;
    // This text is 27 characters including the blank and is expected VALID, while the hyphen row
    // below is expected ERRATO.
    QTest::newRow("iban 26 characters and a blank")
        << iban << "IS14 0159260076545510730339" << info << kIbanValid << true;
    QTest::newRow("iban of 22 characters")
        << iban << "GB29NWBK60161331926819" << warning << kIbanLength << false;
    QTest::newRow("iban empty") << iban << "" << warning << kIbanLength << false;
    QTest::newRow("iban one digit changed")
        << iban << "IT60X0542811101000000123457" << warning << kIbanWrong << true;
    QTest::newRow("iban with a hyphen")
        << iban << "IT60X0542811101-00000123456" << warning << kIbanWrong << true;

    // A field holding only blanks counts as empty, so the card text is trimmed before the empty
    // test and the dialog stays open.
    QTest::newRow("card empty") << carta << "" << warning << kCardEmpty << false;
    QTest::newRow("card blanks") << carta << "   " << warning << kCardEmpty << false;
    QTest::newRow("card Visa") << carta << "4111111111111111" << info
                               << CardValid("4111111111111111", "Visa") << true;
    QTest::newRow("card Visa last digit changed")
        << carta << "4111111111111112" << warning << kCardWrong << true;
    QTest::newRow("card MasterCard") << carta << "5555555555554444" << info
                                     << CardValid("5555555555554444", "MasterCard") << true;
    QTest::newRow("card American Express")
        << carta << "378282246310005" << info
        << CardValid("378282246310005", "American Express") << true;
    QTest::newRow("card Discover") << carta << "6011111111111117" << info
                                   << CardValid("6011111111111117", "Discover") << true;
    QTest::newRow("card Diners Club")
        << carta << "30569309025904" << info
        << CardValid("30569309025904", "Diner's Club / Carte Blanche") << true;
    QTest::newRow("card JCB") << carta << "3530111333300000" << info
                              << CardValid("3530111333300000", "JCB") << true;
    // The digits pass, but the prefix matches no known network, so the second sentence says the
    // network is not recognised.
    QTest::newRow("card prefix 32")
        << carta << "320000000000003" << info
        << "Il numero di carta di credito 320000000000003 risulta valido.\r\n\r\n"
           "Il circuito di emissione della carta non è riconosciuto."
        << true;
    // A single digit passes the empty test and is judged ERRATO, which closes the dialog.
    QTest::newRow("card single 0") << carta << "0" << warning << kCardWrong << true;
    QTest::newRow("card MasterCard 2-series")
        << carta << "2223003122003222" << info
        << CardValid("2223003122003222", "MasterCard") << true;
    // Expected ERRATO and closing, unlike the 2223 MasterCard row above.
    QTest::newRow("card first digits 2721") << carta << "2721000000000004" << warning
                                            << kCardWrong << true;
    QTest::newRow("iban holding IBAN in its account")
        << iban << "IT73X0542811101IBAN00123456" << info << kIbanValid << true;
    // The card text can run past twenty digits, up to the field's 30, and the whole 22-digit
    // number appears in the message.
    QTest::newRow("card digits after the 20th")
        << carta << "4123456789012345678799" << info
        << CardValid("4123456789012345678799", "Visa") << true;
    QTest::newRow("card trimmed in the message")
        << carta << " 4111111111111111 " << info << CardValid("4111111111111111", "Visa")
        << true;
}

// The text goes in through setText, which skips the typing and paste filters tested in digitInputs
// and upperInputs. Letters and blanks therefore reach the check as a caller could hand them.
void TestCheckDialogs::verdicts()
{
    QFETCH(QString, dialog);
    QFETCH(QString, text);
    QFETCH(int, kind);
    QFETCH(QString, message);
    QFETCH(bool, closes);

    auto dlg = MakeDialog(dialog);
    auto* input = dlg->findChild<QLineEdit*>(InputName(dialog));
    auto* btnControlla = dlg->findChild<QPushButton*>(QStringLiteral("btnControlla"));
    dlg->show();
    QVERIFY(QTest::qWaitForWindowExposed(dlg.get()));
    input->setText(text);
    // Read back after setText, since QLineEdit cuts text to maxLength. The check must leave
    // whatever the field holds unchanged.
    const QString before = input->text();
    QTest::mouseClick(btnControlla, Qt::LeftButton);

    // Each click on Controlla raises exactly one box.
    QCOMPARE(m_services->boxes.size(), 1);
    QCOMPARE(int(m_services->boxes.first().kind), kind);
    QCOMPARE(m_services->boxes.first().text, message);
    QCOMPARE(dlg->isVisible(), !closes);
    // result() stays at its initial Rejected value while the dialog is open. A verdict closes the
    // dialog with Accepted.
    QCOMPARE(dlg->result(), closes ? int(QDialog::Accepted) : int(QDialog::Rejected));
    // After a length or empty warning the focus goes back to the input so the user can correct it.
    if (!closes)
        QCOMPARE(dlg->focusWidget(), input);
    // The checker only reports: the input keeps its text.
    QCOMPARE(input->text(), before);
}

void TestCheckDialogs::closeButton_data()
{
    QTest::addColumn<QString>("dialog");
    // One row per dialog.
    for (const char* name : {"TfrmPartitaIva", "TfrmCodFisc", "TfrmIban", "TfrmCarta"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

void TestCheckDialogs::closeButton()
{
    QFETCH(QString, dialog);
    auto dlg = MakeDialog(dialog);
    // The card number is put into every dialog's field, so Chiudi is tried with text present.
    // Closing must not run the check: no box is raised and the result is Rejected.
    dlg->findChild<QLineEdit*>(InputName(dialog))->setText(QStringLiteral("4111111111111111"));
    dlg->show();
    QVERIFY(QTest::qWaitForWindowExposed(dlg.get()));
    QTest::mouseClick(dlg->findChild<QPushButton*>(QStringLiteral("btnChiudi")), Qt::LeftButton);
    QVERIFY(!dlg->isVisible());
    QCOMPARE(dlg->result(), int(QDialog::Rejected));
    QVERIFY(m_services->boxes.isEmpty());
}

// Only the partita IVA and card inputs are digit-only, and each row carries a value those dialogs
// accept as valid.
void TestCheckDialogs::digitInputs_data()
{
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<QString>("valid");
    QTest::newRow("partita IVA") << "TfrmPartitaIva" << "00488410010";
    QTest::newRow("carta") << "TfrmCarta" << "4111111111111111";
}

void TestCheckDialogs::digitInputs()
{
    QFETCH(QString, dialog);
    QFETCH(QString, valid);
    auto dlg = MakeDialog(dialog);
    auto* input = dlg->findChild<QLineEdit*>(InputName(dialog));
    auto* btnControlla = dlg->findChild<QPushButton*>(QStringLiteral("btnControlla"));
    dlg->show();
    QVERIFY(QTest::qWaitForWindowExposed(dlg.get()));
    QCOMPARE(dlg->focusWidget(), input);

    // Only digits get in, whether typed or pasted.
    QTest::keyClicks(input, QStringLiteral("1a2 B-3.,"));
    QCOMPARE(input->text(), QStringLiteral("123"));
    QTest::keyClick(input, Qt::Key_Tab);  // moves on, as from any input
    QCOMPARE(dlg->focusWidget(), btnControlla);
    QCOMPARE(input->text(), QStringLiteral("123"));
    input->setFocus();
    // The caret moves from after "123" to between 2 and 3. Backspace removes the 2, leaving "13"
    // with the caret after 1, and Delete then removes the 3.
    QTest::keyClick(input, Qt::Key_Left);
    QTest::keyClick(input, Qt::Key_Backspace);
    QCOMPARE(input->text(), QStringLiteral("13"));
    QTest::keyClick(input, Qt::Key_Delete);
    QCOMPARE(input->text(), QStringLiteral("1"));
    input->selectAll();
    QGuiApplication::clipboard()->setText(QStringLiteral("0048841001A"));
    // A paste containing any non-digit is refused as a whole. The field keeps "1" instead of
    // taking the digits of the pasted text.
    input->paste();
    QCOMPARE(input->text(), QStringLiteral("1"));
    input->selectAll();
    QGuiApplication::clipboard()->setText(valid);
    input->paste();
    QCOMPARE(input->text(), valid);
    // Typing stops at maxLength. The partita IVA field is already full at 11, and the card field
    // goes from 16 to 30.
    QTest::keyClicks(input, QString(40, QLatin1Char('7')));
    QCOMPARE(input->text().size(), input->maxLength());
    // Restored because the sevens made the value invalid.
    input->setText(valid);

    // Enter moves to "Controlla" without checking; Enter there checks.
    QTest::keyClick(input, Qt::Key_Return);
    QCOMPARE(dlg->focusWidget(), btnControlla);
    QVERIFY(m_services->boxes.isEmpty());
    QVERIFY(dlg->isVisible());
    // Enter on the focused Controlla runs the check. The valid value gives an information box and
    // closes the dialog.
    QTest::keyClick(btnControlla, Qt::Key_Return);
    QCOMPARE(m_services->boxes.size(), 1);
    QCOMPARE(m_services->boxes.first().kind, TBoxKind::Information);
    QVERIFY(!dlg->isVisible());
}

void TestCheckDialogs::upperInputs_data()
{
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("expected");
    // The typed text begins with a blank. The expected text drops it and is all upper case,
    // matching the pasted case.
    QTest::newRow("codice fiscale") << "TfrmCodFisc" << " rssmra85t10a562s"
                                    << "rssmra85t10a562s" << "RSSMRA85T10A562S";
    QTest::newRow("IBAN") << "TfrmIban" << " it60x0542811101000000123456"
                          << "it60x0542811101000000123456" << "IT60X0542811101000000123456";
}

void TestCheckDialogs::upperInputs()
{
    QFETCH(QString, dialog);
    QFETCH(QString, typed);
    QFETCH(QString, pasted);
    QFETCH(QString, expected);
    auto dlg = MakeDialog(dialog);
    auto* input = dlg->findChild<QLineEdit*>(InputName(dialog));
    auto* btnControlla = dlg->findChild<QPushButton*>(QStringLiteral("btnControlla"));
    dlg->show();
    QVERIFY(QTest::qWaitForWindowExposed(dlg.get()));
    QCOMPARE(dlg->focusWidget(), input);

    // Typed or pasted, the text comes out trimmed and in upper case.
    QTest::keyClicks(input, typed);
    QCOMPARE(input->text(), expected);
    // The field is emptied so the paste is checked alone and does not append to the typed text.
    input->clear();
    QGuiApplication::clipboard()->setText(pasted);
    input->paste();
    QCOMPARE(input->text(), expected);

    // Same Enter behaviour as the digit-only dialogs: the first Enter only moves the focus.
    QTest::keyClick(input, Qt::Key_Return);
    QCOMPARE(dlg->focusWidget(), btnControlla);
    QVERIFY(m_services->boxes.isEmpty());
    QTest::keyClick(btnControlla, Qt::Key_Return);
    QCOMPARE(m_services->boxes.size(), 1);
    QCOMPARE(m_services->boxes.first().kind, TBoxKind::Information);
    QVERIFY(!dlg->isVisible());
}

void TestCheckDialogs::checkRunsModallyAndDestroys_data()
{
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    // Values different from those used in verdicts, so the static path is checked on fresh input.
    QTest::newRow("partita IVA") << "TfrmPartitaIva" << "01654010345" << kPivaValid + "Parma.";
    QTest::newRow("codice fiscale") << "TfrmCodFisc" << "MRTMTT91D08F205J" << kCfValid;
    QTest::newRow("IBAN") << "TfrmIban" << "FR1420041010050500013M02606" << kIbanValid;
    QTest::newRow("carta") << "TfrmCarta" << "371449635398431"
                           << CardValid("371449635398431", "American Express");
}

// Check is given an owner and a text. It must show one dialog with the text already in its field
// and the owner as parent, report exactly one verdict, and leave no dialog behind.
void TestCheckDialogs::checkRunsModallyAndDestroys()
{
    QFETCH(QString, dialog);
    QFETCH(QString, text);
    QFETCH(QString, message);
    QWidget owner;
    QString handed;
    QWidget* parent = nullptr;
    // Stands in for the user: it captures the dialog's text and parent, presses Controlla, and
    // returns the resulting code as the dialog's exit value. Capturing by reference is why cleanup
    // must drop the handlers.
    m_services->dialogHandlers << [&](QDialog& dlg) {
        handed = dlg.findChild<QLineEdit*>(InputName(dialog))->text();
        parent = dlg.parentWidget();
        dlg.findChild<QPushButton*>(QStringLiteral("btnControlla"))->click();
        return dlg.result();
    };
    RunCheck(dialog, &owner, text);

    // The dialog shown is recorded by class name, and exactly once.
    QCOMPARE(m_services->dialogsShown, QStringList{dialog});
    QCOMPARE(handed, text);
    QCOMPARE(parent, &owner);
    QCOMPARE(m_services->boxes.size(), 1);
    QCOMPARE(m_services->boxes.first().text, message);
    // findChildren searches recursively, so an empty list means Check destroyed its dialog before
    // returning rather than leaving it parented to the owner.
    QVERIFY(owner.findChildren<QDialog*>().isEmpty());
}

// The moc include is needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestCheckDialogs)
#include "test_checkdialogs.moc"
