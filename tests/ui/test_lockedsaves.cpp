// Saves that meet a lock another copy of the program keeps too long: the
// movement editor's card and the password file.

#include "filebytes.h"
#include "storage/filelock.h"
#include "storage/recordfile.h"
#include "lockfixture.h"
#include "movements/movimenti.h"
#include "scriptedservices.h"
#include "storage/installation.h"
#include "storage/passwordstore.h"

#include <QToolButton>
#include <QtTest>

using namespace std::chrono_literals;

class TestLockedSaves : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void cardSaveWaitsThenFails_data();
    void cardSaveWaitsThenFails();
    void passwordChangeWaitsThenFails();
};

void TestLockedSaves::init()
{
    // Qt Test runs init before each test function. The 300 ms limit makes a save that meets a held
    // lock give up quickly.
    TFileLock::setWaitLimit(300ms);
}

void TestLockedSaves::cleanup()
{
    // Runs after each test function and sets the limit back to 5000 ms, so other code does not
    // inherit the short wait.
    TFileLock::setWaitLimit(5000ms);
}

void TestLockedSaves::cardSaveWaitsThenFails_data()
{
    QTest::addColumn<QString>("card");
    // An empty card number makes the save append a new card. Since the archive already holds one
    // record, the new card becomes card 2.
    QTest::newRow("new card") << QString();
    QTest::newRow("card 1 rewritten") << QStringLiteral("1");
}

void TestLockedSaves::cardSaveWaitsThenFails()
{
    QFETCH(QString, card);
    TScriptedServices services;
    const QString archive = services.folder + QStringLiteral("2024.eur");
    // The archive starts with exactly one record, and its bytes are kept so the test can check
    // that a failed save left them untouched.
    const QByteArray before = WriterRecord(1, 1).bytes();
    WriteBytes(archive, before);

    TfrmMovimenti editor;
    editor.lblFile->setText(archive);
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    editor.txtCausale->setText(QStringLiteral("Affitto"));
    editor.txtDataSca->setText(QStringLiteral("20/12/2026"));
    editor.txtPagatore->setText(QStringLiteral("Mario Rossi"));
    editor.txtBeneficiario->setText(QStringLiteral("Immobiliare Sì"));
    editor.lblPosizione->setText(card);
    auto* save = editor.findChild<QToolButton*>(QStringLiteral("cmdSalva"));
    QVERIFY(save);

    {
        // The holder keeps the archive locked for as long as this block lasts, playing the other
        // copy of the program.
        const auto holder = HoldLock(archive, "shared");
        QVERIFY(holder);
        // The save waits up to the 300 ms limit, then fails with the archive error box. The shown
        // position and the file's bytes stay exactly as they were.
        save->click();
        QCOMPARE(services.lastBox().kind, TBoxKind::Error);
        QCOMPARE(services.lastBox().text, kArchiveFailure);
        QCOMPARE(editor.lblPosizione->text(), card);
        QCOMPARE(FileBytes(archive), before);
    }

    // Once the other copy lets go, the same save goes through.
    save->click();
    QCOMPARE(services.lastBox().kind, TBoxKind::Information);
    // A new card goes to position 2, after the existing record; a rewritten card keeps position 1.
    QCOMPARE(editor.lblPosizione->text(), QStringLiteral("%1").arg(card.isEmpty() ? 2 : 1));
    TRecordFile file(archive, kMovementLayout.size());
    file.open();
    TRecord record(kMovementLayout);
    // Reading the record back at the shown position confirms that the causale entered in the
    // editor was stored there.
    file.read(editor.lblPosizione->text().toInt(), record);
    QCOMPARE(record.get(QStringLiteral("Causale")), QStringLiteral("Affitto"));
}

void TestLockedSaves::passwordChangeWaitsThenFails()
{
    TScriptedServices services;
    QVERIFY(ProvidePasswordFile(services.folder));
    const QString path = PasswordFilePath();
    const QByteArray before = FileBytes(path);
    const QString initial = TInstallation::initialPassword();

    {
        // An exclusive lock on the password file makes ChangePassword give up with Error before
        // writing anything.
        const auto holder = HoldLock(path, "exclusive");
        QVERIFY(holder);
        QCOMPARE(ChangePassword(initial, QStringLiteral("nuova"), QStringLiteral("nuova")),
                 TChangeResult::Error);
        QCOMPARE(FileBytes(path), before);
    }
    // With the lock gone, the same change succeeds, and the new password is then accepted at
    // login.
    QCOMPARE(ChangePassword(initial, QStringLiteral("nuova"), QStringLiteral("nuova")),
             TChangeResult::Done);
    QCOMPARE(CheckLogin(QStringLiteral("nuova")), TLoginResult::Granted);
}

QTEST_MAIN(TestLockedSaves)
#include "test_lockedsaves.moc"
