// The password screen and the change screen, driven through their widgets,
// with the password file in the scripted installation folder.

#include "scriptedservices.h"

#include "app/cambiapassword.h"
#include "storage/crypt.h"
#include "storage/installation.h"
#include "app/password.h"
#include "storage/passwordstore.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace {

const QString kWrong = QStringLiteral("Attenzione: password errata.");
const QString kOldWrong = QStringLiteral("Attenzione: vecchia password errata.");
const QString kNotConfirmed = QStringLiteral(
    "Attenzione: la nuova password non è stata confermata correttamente. E' necessario "
    "reinserire entrambi i valori.");
const QString kDone = QStringLiteral("Modifica della password completata con successo.");

// A file that cannot be opened reads as empty, so a missing file and an empty one compare alike;
// tests that must tell them apart also call QFile::exists.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// QVERIFY in a void helper records the failure and returns from the helper only, so the calling
// test goes on running after it.
void writeAll(const QString& path, const QByteArray& content)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
}

// Types text key by key; unlike QTest::keyClicks it also takes letters outside ASCII.
void type(QWidget* widget, const QString& text)
{
    // Each character becomes its own key event with Key_unknown and the character as text, so the
    // line edit inserts it and emits a text change per character, which is what enables or
    // disables the OK buttons.
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// A password file as the installation leaves it, with another section around.
QByteArray passwordFile(const QString& stored)
{
    // CRLF line ends and a [Setup] section ahead of [Accesso] let byte-for-byte comparisons show
    // that a rewrite keeps the rest of the file; Valore holds the TCrypt::Encripta form of stored,
    // taken as Latin-1.
    return "[Setup]\r\nLingua=IT\r\n\r\n[Accesso]\r\nValore=" + TCrypt::Encripta(stored).toLatin1()
           + "\r\n";
}

} // namespace

// QtTest runs init before each slot and cleanup after it, so every test starts with a new
// TScriptedServices, whose folder holds the password file and whose boxes list records each
// message shown.
class TestPassword : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void login_data();
    void login();
    void loginReadError();
    void okFollowsTheInput();
    void enterActsAsOkOnlyWithText();
    void exitAndChangeCommands();
    void resetInput();

    void changeSucceeds();
    void changeRefused_data();
    void changeRefused();
    void changeOkNeedsAllThree();
    void changeEnterOnlyMoves();
    void changeReadError();
    void changeWriteFailureKeepsOldPassword_data();
    void changeWriteFailureKeepsOldPassword();
    void changeClosingAlwaysFinishes();
    void changeFromMissingFile();

    void setUpProvidesFileOnce();

private:
    // Folder and file name are joined with no separator, so the folder is expected to end in one,
    // as setUpProvidesFileOnce shows by adding '/' only after its own subfolder.
    QString path() const { return m_services->folder + kPasswordFileName; }
    void store(const QString& stored) { writeAll(path(), passwordFile(stored)); }
    // Types into the password screen and presses OK; returns the screen's signals.
    void login(TfrmPassword& screen, const QString& typed);
    void change(TfrmCambiaPassword& screen, const QString& oldPw, const QString& newPw,
                const QString& confirm);

    // Created in init and deleted in cleanup; null between tests.
    TScriptedServices* m_services = nullptr;
};

void TestPassword::init()
{
    m_services = new TScriptedServices;
}

void TestPassword::cleanup()
{
    delete m_services;
    m_services = nullptr;
}

// Clearing first lets one screen take several logins in a row; OK is checked as enabled before the
// click because a disabled button ignores it and the test would then check nothing.
void TestPassword::login(TfrmPassword& screen, const QString& typed)
{
    screen.txtPassword->clear();
    type(screen.txtPassword, typed);
    QVERIFY(screen.cmdOK->isEnabled());
    QTest::mouseClick(screen.cmdOK, Qt::LeftButton);
}

// No clearing here: it expects a screen just shown, whose three inputs start empty.
void TestPassword::change(TfrmCambiaPassword& screen, const QString& oldPw, const QString& newPw,
                          const QString& confirm)
{
    type(screen.txtPasswordOld, oldPw);
    type(screen.txtPasswordNew, newPw);
    type(screen.txtConferma, confirm);
    QVERIFY(screen.cmdOK->isEnabled());
    QTest::mouseClick(screen.cmdOK, Qt::LeftButton);
}

void TestPassword::login_data()
{
    QTest::addColumn<QByteArray>("file");  // empty: no file at all
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("granted");

    // The file stores the upper-case form; lower and mixed case are granted, and so is a typed
    // value with blanks and a tab around it, while a blank inside or a shorter value is refused.
    const QByteArray initial = passwordFile(QStringLiteral("ROSMARINOFIORE"));
    QTest::newRow("lower case") << initial << QStringLiteral("rosmarinofiore") << true;
    QTest::newRow("mixed case") << initial << QStringLiteral("RosMarinoFiore") << true;
    QTest::newRow("blanks around") << initial << QStringLiteral("  rosmarinofiore \t") << true;
    QTest::newRow("too short") << initial << QStringLiteral("rosmarino") << false;
    QTest::newRow("inner blank") << initial << QStringLiteral("rosmarino fiore") << false;

    // Only ASCII letters change case in the comparison: "caffÈ" becomes "CAFFÈ" and matches, while
    // "CAFFè" keeps its lower-case è and does not.
    const QByteArray accented = passwordFile(QStringLiteral("CAFFÈ"));
    QTest::newRow("accent as stored") << accented << QStringLiteral("caffÈ") << true;
    QTest::newRow("accent in the other case") << accented << QStringLiteral("CAFFè") << false;

    // A missing file, section or key is treated as a wrong password, with the ordinary warning
    // rather than the read-error message.
    QTest::newRow("no file") << QByteArray() << QStringLiteral("rosmarinofiore") << false;
    QTest::newRow("no section") << QByteArray("[Setup]\nValore=32BF\n")
                                << QStringLiteral("rosmarinofiore") << false;
    QTest::newRow("no key") << QByteArray("[Accesso]\nAltro=32BF\n")
                            << QStringLiteral("rosmarinofiore") << false;
}

void TestPassword::login()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, typed);
    QFETCH(bool, granted);
    // An empty column means no file is written at all.
    if (!file.isEmpty())
        writeAll(path(), file);

    TfrmPassword screen;
    screen.show();
    // Focus starts in the password input as soon as the screen is shown.
    QCOMPARE(screen.focusWidget(), screen.txtPassword);
    QSignalSpy grantedSpy(&screen, &TfrmPassword::accessGranted);
    login(screen, typed);

    QCOMPARE(grantedSpy.count(), granted ? 1 : 0);
    if (granted) {
        QVERIFY(m_services->boxes.isEmpty());
    } else {
        QCOMPARE(m_services->boxes.size(), 1);
        QCOMPARE(m_services->lastBox().kind, TBoxKind::Warning);
        QCOMPARE(m_services->lastBox().text, kWrong);
        QVERIFY(screen.txtPassword->text().isEmpty());
        QCOMPARE(screen.focusWidget(), screen.txtPassword);
        QVERIFY(!screen.cmdOK->isEnabled());
    }
    // Reading never writes: a missing file stays missing.
    QCOMPARE(QFile::exists(path()), !file.isEmpty());
}

void TestPassword::loginReadError()
{
    // An [Accesso] value the store cannot read gives the read-error message as a Plain box, not a
    // Warning, and the screen stays open.
    writeAll(path(), "[Accesso]\r\nValore=32BG5D\r\n");
    TfrmPassword screen;
    screen.show();
    QSignalSpy grantedSpy(&screen, &TfrmPassword::accessGranted);
    login(screen, QStringLiteral("rosmarinofiore"));

    QCOMPARE(grantedSpy.count(), 0);
    QCOMPARE(m_services->boxes.size(), 1);
    QCOMPARE(m_services->lastBox().kind, TBoxKind::Plain);
    QCOMPARE(m_services->lastBox().text,
             QStringLiteral("Attenzione: si è verificato un errore durante la procedura di "
                            "lettura della password. Si consiglia di reinstallare il software."));
    QVERIFY(screen.isVisible());
}

void TestPassword::okFollowsTheInput()
{
    // OK depends on non-blank text, not on any text: three blanks leave it disabled, and an insert
    // as a paste does enables it like typing.
    TfrmPassword screen;
    screen.show();
    QVERIFY(!screen.cmdOK->isEnabled());
    type(screen.txtPassword, QStringLiteral("   "));
    QVERIFY(!screen.cmdOK->isEnabled());
    type(screen.txtPassword, QStringLiteral("a"));
    QVERIFY(screen.cmdOK->isEnabled());
    screen.txtPassword->clear();
    QVERIFY(!screen.cmdOK->isEnabled());
    screen.txtPassword->insert(QStringLiteral("pasted"));
    QVERIFY(screen.cmdOK->isEnabled());
    QCOMPARE(screen.txtPassword->echoMode(), QLineEdit::Password);
}

// Return and Enter both act as OK, but with blanks only they do nothing and show no box; the wrong
// entry empties the input, so the right one is typed without clearing.
void TestPassword::enterActsAsOkOnlyWithText()
{
    store(QStringLiteral("ROSMARINOFIORE"));
    TfrmPassword screen;
    screen.show();
    QSignalSpy grantedSpy(&screen, &TfrmPassword::accessGranted);

    type(screen.txtPassword, QStringLiteral("  "));
    QTest::keyClick(screen.txtPassword, Qt::Key_Return);
    QVERIFY(m_services->boxes.isEmpty());

    screen.txtPassword->clear();
    type(screen.txtPassword, QStringLiteral("sbagliata"));
    QTest::keyClick(screen.txtPassword, Qt::Key_Return);
    QCOMPARE(m_services->lastBox().text, kWrong);

    type(screen.txtPassword, QStringLiteral("rosmarinofiore"));
    QTest::keyClick(screen.txtPassword, Qt::Key_Enter);
    QCOMPARE(grantedSpy.count(), 1);
}

// The change button asks for the change screen without exiting; Esci asks to exit and hides the
// password screen.
void TestPassword::exitAndChangeCommands()
{
    TfrmPassword screen;
    screen.show();
    QSignalSpy exitSpy(&screen, &TfrmPassword::exitRequested);
    QSignalSpy changeSpy(&screen, &TfrmPassword::changeRequested);

    QTest::mouseClick(screen.btnCambiaPassword, Qt::LeftButton);
    QCOMPARE(changeSpy.count(), 1);
    QCOMPARE(exitSpy.count(), 0);

    QTest::mouseClick(screen.cmdEsci, Qt::LeftButton);
    QCOMPARE(exitSpy.count(), 1);
    QVERIFY(!screen.isVisible());
}

// Focus is first moved to Esci so the check shows resetInput puts it back into the password input.
void TestPassword::resetInput()
{
    TfrmPassword screen;
    screen.show();
    screen.cmdEsci->setFocus();
    type(screen.txtPassword, QStringLiteral("abc"));
    screen.resetInput();
    QVERIFY(screen.txtPassword->text().isEmpty());
    QVERIFY(!screen.cmdOK->isEnabled());
    QCOMPARE(screen.focusWidget(), screen.txtPassword);
}

// The old password is accepted with a leading blank, and the confirmation "Segreto è " matches
// "Segreto è" once outer blanks go; the stored form is "SEGRETO è", ASCII letters upper-cased and
// è left as typed.
void TestPassword::changeSucceeds()
{
    store(QStringLiteral("ROSMARINOFIORE"));

    TfrmCambiaPassword screen;
    screen.show();
    QCOMPARE(screen.focusWidget(), screen.txtPasswordOld);
    QSignalSpy finished(&screen, &TfrmCambiaPassword::finished);
    change(screen, QStringLiteral(" Rosmarinofiore"), QStringLiteral("Segreto è"),
           QStringLiteral("Segreto è "));

    QCOMPARE(m_services->boxes.size(), 1);
    QCOMPARE(m_services->lastBox().kind, TBoxKind::Plain);
    QCOMPARE(m_services->lastBox().text, kDone);
    QCOMPARE(finished.count(), 1);
    QVERIFY(!screen.isVisible());

    // Only the value changed, and it holds no password in the clear.
    const QByteArray after = readAll(path());
    QCOMPARE(after, passwordFile(QStringLiteral("SEGRETO è")));
    QVERIFY(!after.toLower().contains("segreto"));
    QVERIFY(!QFile::exists(path() + QStringLiteral(".tmp")));

    // Clearing the boxes leaves only those from the logins below for the final check that no
    // message shows the new password.
    m_services->clear();
    TfrmPassword login;
    login.show();
    QSignalSpy granted(&login, &TfrmPassword::accessGranted);
    this->login(login, QStringLiteral("rosmarinofiore"));
    QCOMPARE(granted.count(), 0);
    this->login(login, QStringLiteral("segreto è"));
    QCOMPARE(granted.count(), 1);
    this->login(login, QStringLiteral("SEGRETO È"));  // È is not an ASCII letter
    QCOMPARE(granted.count(), 1);
    for (const TBoxCall& box : m_services->boxes)
        QVERIFY(!box.text.contains(QStringLiteral("egreto"), Qt::CaseInsensitive));
}

// focus is the object name of the input expected to hold focus after the refusal; emptied names
// the inputs expected to be cleared, and every other input must keep its text.
void TestPassword::changeRefused_data()
{
    QTest::addColumn<QString>("oldPw");
    QTest::addColumn<QString>("newPw");
    QTest::addColumn<QString>("confirm");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");
    QTest::addColumn<QStringList>("emptied");

    const QStringList both = {QStringLiteral("txtPasswordNew"), QStringLiteral("txtConferma")};
    QTest::newRow("old password wrong")
        << "rosmarino" << "nuova" << "nuova" << kOldWrong << "txtPasswordOld"
        << QStringList{QStringLiteral("txtPasswordOld")};
    QTest::newRow("confirmation differs")
        << "rosmarinofiore" << "nuova" << "nuove" << kNotConfirmed << "txtPasswordNew" << both;
    // Unlike the login, the confirmation is refused when it differs only in case.
    QTest::newRow("confirmation differs only in case")
        << "rosmarinofiore" << "nuova" << "NUOVA" << kNotConfirmed << "txtPasswordNew" << both;
    // The euro sign lies above U+00FF, so it cannot be stored and the new password is refused with
    // the length and alphabet message.
    QTest::newRow("character above U+00FF")
        << "rosmarinofiore" << "10€" << "10€"
        << QStringLiteral("Attenzione: la nuova password può contenere al massimo 255 caratteri, "
                          "scelti fra lettere, cifre e simboli dell'alfabeto latino. E' "
                          "necessario reinserire entrambi i valori.")
        << "txtPasswordNew" << both;
}

void TestPassword::changeRefused()
{
    QFETCH(QString, oldPw);
    QFETCH(QString, newPw);
    QFETCH(QString, confirm);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    QFETCH(QStringList, emptied);

    store(QStringLiteral("ROSMARINOFIORE"));
    const QByteArray before = readAll(path());
    TfrmCambiaPassword screen;
    screen.show();
    QSignalSpy finished(&screen, &TfrmCambiaPassword::finished);
    // Each row's wording comes as a Plain box, the screen stays open and the file is left exactly
    // as stored.
    change(screen, oldPw, newPw, confirm);

    QCOMPARE(m_services->boxes.size(), 1);
    QCOMPARE(m_services->lastBox().kind, TBoxKind::Plain);
    QCOMPARE(m_services->lastBox().text, message);
    QCOMPARE(finished.count(), 0);
    QVERIFY(screen.isVisible());
    QCOMPARE(screen.focusWidget()->objectName(), focus);
    for (QLineEdit* edit : screen.findChildren<QLineEdit*>()) {
        if (emptied.contains(edit->objectName()))
            QVERIFY2(edit->text().isEmpty(), qPrintable(edit->objectName()));
        else
            QVERIFY2(!edit->text().isEmpty(), qPrintable(edit->objectName()));
    }
    QCOMPARE(readAll(path()), before);
}

void TestPassword::changeOkNeedsAllThree()
{
    // OK needs all three inputs non-blank: a confirmation of one blank keeps it disabled and
    // emptying any input disables it again.
    TfrmCambiaPassword screen;
    screen.show();
    QVERIFY(!screen.cmdOK->isEnabled());
    type(screen.txtPasswordOld, QStringLiteral("a"));
    type(screen.txtPasswordNew, QStringLiteral("b"));
    QVERIFY(!screen.cmdOK->isEnabled());
    type(screen.txtConferma, QStringLiteral(" "));
    QVERIFY(!screen.cmdOK->isEnabled());
    type(screen.txtConferma, QStringLiteral("b"));
    QVERIFY(screen.cmdOK->isEnabled());
    screen.txtPasswordOld->clear();
    QVERIFY(!screen.cmdOK->isEnabled());

    // Shown again, the screen starts empty.
    screen.hide();
    screen.show();
    for (QLineEdit* edit : screen.findChildren<QLineEdit*>())
        QVERIFY(edit->text().isEmpty());
    QVERIFY(!screen.cmdOK->isEnabled());
}

// Enter in an input only moves focus to the next one, wrapping from the confirmation back to the
// old password, and never saves, even with all three filled in and correct.
void TestPassword::changeEnterOnlyMoves()
{
    store(QStringLiteral("ROSMARINOFIORE"));
    TfrmCambiaPassword screen;
    screen.show();
    type(screen.txtPasswordOld, QStringLiteral("rosmarinofiore"));
    type(screen.txtPasswordNew, QStringLiteral("x"));
    type(screen.txtConferma, QStringLiteral("x"));

    QTest::keyClick(screen.txtPasswordOld, Qt::Key_Return);
    QCOMPARE(screen.focusWidget(), screen.txtPasswordNew);
    QTest::keyClick(screen.txtPasswordNew, Qt::Key_Return);
    QCOMPARE(screen.focusWidget(), screen.txtConferma);
    QTest::keyClick(screen.txtConferma, Qt::Key_Enter);
    QCOMPARE(screen.focusWidget(), screen.txtPasswordOld);
    QVERIFY(m_services->boxes.isEmpty());
    QCOMPARE(readAll(path()), passwordFile(QStringLiteral("ROSMARINOFIORE")));
}

void TestPassword::changeReadError()
{
    // A Valore that cannot be read during a change gives the modification-error message, and the
    // screen neither finishes nor closes.
    writeAll(path(), "[Accesso]\nValore=not hex\n");
    TfrmCambiaPassword screen;
    screen.show();
    QSignalSpy finished(&screen, &TfrmCambiaPassword::finished);
    change(screen, QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("b"));
    QCOMPARE(m_services->lastBox().kind, TBoxKind::Plain);
    QCOMPARE(m_services->lastBox().text,
             QStringLiteral("Attenzione: si è verificato un errore durante la procedura di "
                            "modifica della password. Si consiglia di reinstallare il software."));
    QCOMPARE(finished.count(), 0);
    QVERIFY(screen.isVisible());
}

void TestPassword::changeWriteFailureKeepsOldPassword_data()
{
    // Three ways to make the write fail: a folder in the way of the temporary file, a folder
    // without write permission, and a read-only password file.
    QTest::addColumn<QString>("how");
    QTest::newRow("temporary file blocked") << "blocked";
    QTest::newRow("read-only folder") << "folder";
    QTest::newRow("read-only file") << "file";
}

void TestPassword::changeWriteFailureKeepsOldPassword()
{
    QFETCH(QString, how);
    store(QStringLiteral("ROSMARINOFIORE"));
    const QByteArray before = readAll(path());
    const QString folder = m_services->folder;
    // Both permissions are saved so they can be restored right after the change, before any
    // QCOMPARE can end the test and leave them read-only.
    const QFileDevice::Permissions folderPermissions = QFile::permissions(folder);
    const QFileDevice::Permissions filePermissions = QFile::permissions(path());
    if (how == QStringLiteral("blocked")) {
        // A folder standing where the new file is written first.
        QVERIFY(QDir(folder).mkdir(kPasswordFileName + QStringLiteral(".tmp")));
    } else {
#ifdef Q_OS_UNIX
        // The superuser writes despite permissions, so the two permission rows would not fail
        // there; skipping happens before anything has been changed.
        if (::geteuid() == 0)
            QSKIP("permissions do not stop the superuser from writing");
#endif
        if (how == QStringLiteral("folder"))
            QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        else
            QFile::setPermissions(path(), QFileDevice::ReadOwner);
    }

    TfrmCambiaPassword screen;
    screen.show();
    QSignalSpy finished(&screen, &TfrmCambiaPassword::finished);
    change(screen, QStringLiteral("rosmarinofiore"), QStringLiteral("nuova"),
           QStringLiteral("nuova"));
    QFile::setPermissions(folder, folderPermissions);
    QFile::setPermissions(path(), filePermissions);

    QCOMPARE(m_services->boxes.size(), 1);
    QCOMPARE(m_services->lastBox().text,
             QStringLiteral("Attenzione: si è verificato un errore durante la procedura di "
                            "modifica della password. Si consiglia di reinstallare il software."));
    QCOMPARE(finished.count(), 0);
    // After the failed write the file is unchanged and the old password still grants access.
    QCOMPARE(readAll(path()), before);

    m_services->clear();
    TfrmPassword login;
    login.show();
    QSignalSpy granted(&login, &TfrmPassword::accessGranted);
    this->login(login, QStringLiteral("rosmarinofiore"));
    QCOMPARE(granted.count(), 1);
}

void TestPassword::changeClosingAlwaysFinishes()
{
    // Both Esci and the window's close emit finished, with no message and no write even when the
    // old password has been typed; Esci also empties the inputs.
    store(QStringLiteral("ROSMARINOFIORE"));
    TfrmCambiaPassword screen;
    QSignalSpy finished(&screen, &TfrmCambiaPassword::finished);

    screen.show();
    type(screen.txtPasswordOld, QStringLiteral("rosmarinofiore"));
    QTest::mouseClick(screen.cmdEsci, Qt::LeftButton);
    QCOMPARE(finished.count(), 1);
    QVERIFY(!screen.isVisible());
    QVERIFY(screen.txtPasswordOld->text().isEmpty());

    screen.show();
    screen.close();  // the window's own close
    QCOMPARE(finished.count(), 2);
    QVERIFY(m_services->boxes.isEmpty());
    QCOMPARE(readAll(path()), passwordFile(QStringLiteral("ROSMARINOFIORE")));
}

void TestPassword::changeFromMissingFile()
{
    // Without a file no old password matches, so nothing gets created.
    TfrmCambiaPassword screen;
    screen.show();
    change(screen, QStringLiteral("rosmarinofiore"), QStringLiteral("x"), QStringLiteral("x"));
    QCOMPARE(m_services->lastBox().text, kOldWrong);
    // A refused change leaves the password file still missing.
    QVERIFY(!QFile::exists(path()));
}

void TestPassword::setUpProvidesFileOnce()
{
    // ProvidePasswordFile gets a subfolder that does not exist yet and reports through created
    // whether it wrote a new file.
    const QString folder = m_services->folder + QStringLiteral("installazione");
    const QString file = folder + QLatin1Char('/') + kPasswordFileName;
    bool created = false;
    QVERIFY(ProvidePasswordFile(folder, &created));
    QVERIFY(created);
    QString stored;
    QVERIFY(ReadStoredPassword(file, stored));
    // The new file holds the comparison form of the installation's initial password, and that
    // password does not appear in the clear.
    QCOMPARE(stored, PasswordComparisonForm(TInstallation::initialPassword()));
    QVERIFY(!readAll(file).toLower().contains(TInstallation::initialPassword().toLatin1()));

    // A changed password survives a second set-up.
    QVERIFY(WriteStoredPassword(file, QStringLiteral("CAMBIATA")));
    const QByteArray changed = readAll(file);
    // A second call finds the file, sets created to false and leaves the changed password byte for
    // byte.
    QVERIFY(ProvidePasswordFile(folder, &created));
    QVERIFY(!created);
    QCOMPARE(readAll(file), changed);
}

// QTEST_MAIN builds the application and runs the private slots; the moc include is needed because
// the Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestPassword)
#include "test_password.moc"
