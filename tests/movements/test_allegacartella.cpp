/*
 * Tests the attach-file dialog and the card-folder dialog through TScriptedServices. Each test
 * queues a handler in dialogHandlers, which receives the dialog when it is shown, works its
 * children by object name and returns the dialog's result. After Open returns, the test checks
 * what came back into the owner's labels, which paths the services opened, and which message boxes
 * they recorded. TOwner stands in for an editor: the dialog reads its starting values from the
 * owner's hidden labels and writes them back there. A new services object is made before each test
 * run and deleted after it, so no queued handler, answer or record carries over.
 */
#include "movements/allegacartella.h"
#include "movements/cartella.h"
#include "scriptedservices.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

namespace {

// An editor as the dialogs see it: a window with the six hidden labels.
struct TOwner {
    // Parent of the labels and the window handed to Open; the labels are its children, so they are
    // destroyed with it.
    QWidget window;
    // Kept in construction order, File01 to File03 and then Desc01 to Desc03, which is the order
    // texts() reports.
    QList<QLabel*> labels;

    TOwner()
    {
        for (const char* name : {"lblFile01", "lblFile02", "lblFile03", "lblDesc01", "lblDesc02",
                                 "lblDesc03"}) {
            auto* label = new QLabel(&window);
            label->setObjectName(QLatin1String(name));
            label->hide();
            labels << label;
        }
    }
    // Looks the label up by object name among the window's children; an unknown name gives a null
    // pointer.
    QLabel* label(const QString& name) const { return window.findChild<QLabel*>(name); }
    // Gives the six texts in the order of labels, so an expected list such as {"", "",
    // "/doc/tre.pdf", "uno", "solo descrizione", ""} reads File01, File02, File03, Desc01, Desc02,
    // Desc03.
    QStringList texts() const
    {
        QStringList list;
        for (QLabel* l : labels)
            list << l->text();
        return list;
    }
};

// Finds a dialog child by object name and stops the whole run with qFatal when it is missing, so a
// renamed widget shows up as "no <name>" and not as a null dereference inside a handler.
template <typename T>
T* child(QDialog& d, const char* name)
{
    T* found = d.findChild<T*>(QLatin1String(name));
    if (!found)
        qFatal("no %s", name);
    return found;
}

} // namespace

class TestAllegaCartella : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls init before each test run and cleanup after it; for data-driven tests that is
    // once per row.
    void init() { m_services = new TScriptedServices; }
    void cleanup() { delete m_services; }

    void writesBackByMode_data();
    void writesBackByMode();
    void attachmentSlots();
    void cancelLeavesTheCard();
    void cardFolder_data();
    void cardFolder();
    void unwritableInstallationFolder();

private:
    TScriptedServices* m_services = nullptr;
};

void TestAllegaCartella::writesBackByMode_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<bool>("written");
    // Each row gives the mode passed to Open and whether Apply writes the dialog's fields back
    // into the owner's labels.
    QTest::newRow("movement editor") << "movimenti" << true;
    QTest::newRow("registry editor") << "anagrafica" << true;
    // The dialog shows this mode with its blanks (the shown list compares lblMemory with the mode
    // as given), yet Apply still writes back.
    QTest::newRow("mode with blanks") << " anagrafica " << true;
    // With a mode the dialog does not know, Apply leaves the dialog open and the owner's labels as
    // they were.
    QTest::newRow("unknown mode") << "causali" << false;
}

void TestAllegaCartella::writesBackByMode()
{
    QFETCH(QString, mode);
    QFETCH(bool, written);
    TOwner owner;
    // The blanks around the path do not reach the dialog: txtFile01 must show "/doc/uno.pdf".
    owner.label("lblFile01")->setText(QStringLiteral("  /doc/uno.pdf "));
    owner.label("lblDesc01")->setText(QStringLiteral("uno"));
    owner.label("lblFile03")->setText(QStringLiteral("/doc/tre.pdf"));
    // Taken before Open so the unknown-mode row can prove that nothing was written back.
    const QStringList before = owner.texts();

    QStringList shown;
    int result = -1;
    // Records what the dialog shows on opening, then empties the first path while keeping its
    // description and gives the second slot a description with blanks but no file.
    m_services->dialogHandlers << [&](QDialog& d) {
        shown << child<QLabel>(d, "lblMemory")->text() << child<QLineEdit>(d, "txtFile01")->text()
              << child<QLineEdit>(d, "txtDesc01")->text() << child<QLineEdit>(d, "txtFile03")->text();
        child<QLineEdit>(d, "txtFile01")->clear();  // slot 1 emptied, its description kept
        child<QLineEdit>(d, "txtDesc02")->setText(QStringLiteral("  solo descrizione "));
        child<QPushButton>(d, "btnApplica")->click();
        // Read straight after Apply: where Apply closed the dialog this is Accepted, where it left
        // it open it is still the default Rejected.
        result = d.result();
        return result;
    };
    TfrmAllegaCartella::Open(&owner.window, mode);

    QCOMPARE(m_services->dialogsShown, QStringList{"TfrmAllegaCartella"});
    // The first entry is lblMemory, which holds the mode exactly as passed to Open.
    QCOMPARE(shown, QStringList({mode, "/doc/uno.pdf", "uno", "/doc/tre.pdf"}));
    if (written) {
        QCOMPARE(result, int(QDialog::Accepted));
        // Written back trimmed and slot by slot: File01 now empty, File02 still empty, File03
        // kept, the Desc01 description kept without its file, and Desc02 trimmed to "solo
        // descrizione".
        QCOMPARE(owner.texts(),
                 QStringList({"", "", "/doc/tre.pdf", "uno", "solo descrizione", ""}));
    } else {
        QCOMPARE(result, int(QDialog::Rejected));  // still open
        QCOMPARE(owner.texts(), before);
    }
    // Open has deleted its dialog before returning, so no QDialog is left under the owner's
    // window.
    QVERIFY(owner.window.findChildren<QDialog*>().isEmpty());  // destroyed after use
}

void TestAllegaCartella::attachmentSlots()
{
    TOwner owner;
    owner.label("lblDesc02")->setText(QStringLiteral("ricevuta"));
    // Only one chooser answer is queued; the second Sfoglia click below finds none left.
    m_services->fileAnswers << QStringLiteral("/home/u/le mie ricevute/marzo 2024.pdf");
    // The handler checks the dialog, browses, opens and cancels a path on the second slot, and
    // finally returns Rejected without writing anything back.
    m_services->dialogHandlers << [&](QDialog& d) {
        auto* file = child<QLineEdit>(d, "txtFile02");
        // QCOMPARE and QVERIFY return from the function they appear in when they fail; the handler
        // must return an int, so the checks sit in void lambdas, and a failure leaves only the
        // lambda.
        [&] {
            QCOMPARE(d.windowTitle(), QStringLiteral(" Allega file"));
            // No slot holds a path yet, so every Apri button starts disabled.
            for (const char* name : {"btnApri01", "btnApri02", "btnApri03"})
                QVERIFY2(!child<QPushButton>(d, name)->isEnabled(), name);
            // The path can only be set through Sfoglia, never typed.
            QVERIFY(file->isReadOnly());
        }();
        child<QPushButton>(d, "btnSfoglia02")->click();
        [&] {
            QCOMPARE(file->text(), QStringLiteral("/home/u/le mie ricevute/marzo 2024.pdf"));
            // A path in the slot enables its Apri button.
            QVERIFY(child<QPushButton>(d, "btnApri02")->isEnabled());
        }();
        // Opening goes through the services, which record the path in opened; this is checked
        // after Open returns.
        child<QPushButton>(d, "btnApri02")->click();
        child<QPushButton>(d, "btnSfoglia02")->click();  // cancelled: the path stays
        [&] { QCOMPARE(file->text(), QStringLiteral("/home/u/le mie ricevute/marzo 2024.pdf")); }();
        // By keyboard: Tab from the path to its Cancella, Space runs it.
        d.show();
        d.activateWindow();
        [&] { QVERIFY(QTest::qWaitForWindowActive(&d)); }();
        file->setFocus();
        // The key goes to whatever widget holds the focus, so Tab moves along the dialog's real
        // focus chain.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        auto* cancella = child<QToolButton>(d, "imgCancella02");
        [&] {
            QCOMPARE(QApplication::focusWidget(), cancella);
            QCOMPARE(cancella->accessibleName(), QStringLiteral("Cancella 2° file allegato"));
        }();
        // Space clicks the focused tool button, as a keyboard user would press it.
        QTest::keyClick(cancella, Qt::Key_Space);
        [&] {
            QCOMPARE(file->text(), QString());
            QVERIFY(!child<QPushButton>(d, "btnApri02")->isEnabled());
            // Cancella empties only the path; the description given through the owner stays.
            QCOMPARE(child<QLineEdit>(d, "txtDesc02")->text(), QStringLiteral("ricevuta"));
        }();
        // Returned without Apply, so the owner's labels stay as they were.
        return int(QDialog::Rejected);
    };
    TfrmAllegaCartella::Open(&owner.window, QStringLiteral("movimenti"));
    // The path went to the desktop whole, as one argument.
    QCOMPARE(m_services->opened, QStringList{"/home/u/le mie ricevute/marzo 2024.pdf"});
    // None of the steps raised a message box.
    QVERIFY(m_services->boxes.isEmpty());
}

void TestAllegaCartella::cancelLeavesTheCard()
{
    TOwner owner;
    owner.label("lblFile01")->setText(QStringLiteral("/doc/uno.pdf"));
    m_services->fileAnswers << QStringLiteral("/doc/altro.pdf");
    m_services->dialogHandlers << [&](QDialog& d) {
        // Browse puts the queued path into the first slot and a description goes into the third,
        // but Annulla drops both.
        child<QPushButton>(d, "btnSfoglia01")->click();
        child<QLineEdit>(d, "txtDesc03")->setText(QStringLiteral("nuova"));
        child<QPushButton>(d, "btnAnnulla")->click();
        return d.result();
    };
    TfrmAllegaCartella::Open(&owner.window, QStringLiteral("anagrafica"));
    // Only the first path given to the owner remains; every other label is still empty.
    QCOMPARE(owner.texts(), QStringList({"/doc/uno.pdf", "", "", "", "", ""}));
}

void TestAllegaCartella::cardFolder_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("folder");  // empty: nothing created or opened
    // The folder is the services' folder plus "Anagrafica_" and the trimmed card number.
    QTest::newRow("card 3") << "3" << "btnApriCartella" << "Anagrafica_3";
    QTest::newRow("card 12, blanks around") << " 12 " << "btnApriCartella" << "Anagrafica_12";
    QTest::newRow("closed") << "3" << "btnChiudi" << "";
    // A value that is not a card number creates no folder and opens nothing.
    QTest::newRow("not a record number") << "../../etc" << "btnApriCartella" << "";
    QTest::newRow("no number") << "" << "btnApriCartella" << "";
}

void TestAllegaCartella::cardFolder()
{
    QFETCH(QString, number);
    QFETCH(QString, button);
    QFETCH(QString, folder);
    // A folder already there keeps what it holds.
    QVERIFY(QDir().mkpath(m_services->folder + QStringLiteral("Anagrafica_12")));
    QFile kept(m_services->folder + QStringLiteral("Anagrafica_12/contratto.pdf"));
    QVERIFY(kept.open(QIODevice::WriteOnly));
    kept.close();

    TOwner owner;
    QString memory;
    m_services->dialogHandlers << [&](QDialog& d) {
        memory = child<QLabel>(d, "lblMemory")->text();
        // The button comes from the row: btnApriCartella creates and opens the folder, btnChiudi
        // closes without either.
        child<QPushButton>(d, qPrintable(button))->click();
        return d.result();
    };
    TfrmCartella::Open(&owner.window, number);
    QCOMPARE(m_services->dialogsShown, QStringList{"TfrmCartella"});
    // lblMemory holds the number with its blanks trimmed, e.g. " 12 " shows as "12".
    QCOMPARE(memory, number.trimmed());
    if (folder.isEmpty()) {
        QVERIFY(m_services->opened.isEmpty());
        // Nothing new under the services' folder: the only directory is the one made above.
        QCOMPARE(QDir(m_services->folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot),
                 QStringList{"Anagrafica_12"});
    } else {
        const QString path = m_services->folder + folder;
        QVERIFY(QFileInfo(path).isDir());
        // The folder is opened once, by its full path.
        QCOMPARE(m_services->opened, QStringList{path});
    }
    // Whichever row ran, the file inside the existing folder is still there.
    QVERIFY(kept.exists());
    QVERIFY(m_services->boxes.isEmpty());
    QVERIFY(owner.window.findChildren<QDialog*>().isEmpty());
}

void TestAllegaCartella::unwritableInstallationFolder()
{
    // A place where no directory can be created, so creating the card folder fails.
    m_services->folder = QStringLiteral("/proc/contavia/");
    m_services->dialogHandlers << [&](QDialog& d) {
        [&] {
            QCOMPARE(d.windowTitle(), QStringLiteral(" Gestione cartella abbinata alla scheda corrente"));
            QCOMPARE(child<QLabel>(d, "lblTitolo")->text(),
                     QStringLiteral("Gestione cartella abbinata alla scheda corrente"));
        }();
        child<QPushButton>(d, "btnApriCartella")->click();
        return d.result();
    };
    // The dialog also runs with no parent window.
    TfrmCartella::Open(nullptr, QStringLiteral("5"));
    QVERIFY(m_services->opened.isEmpty());
    // The failure gives exactly one warning, which names the folder it could not create; nothing
    // is opened.
    QCOMPARE(m_services->boxes.size(), 1);
    QCOMPARE(m_services->lastBox().kind, TBoxKind::Warning);
    QVERIFY(m_services->lastBox().text.startsWith(
        QStringLiteral("Attenzione: non è stato possibile creare la cartella /proc/contavia/Anagrafica_5.")));
}

// QTEST_MAIN supplies main, and the moc include is needed because the Q_OBJECT class is declared
// in this file.
QTEST_MAIN(TestAllegaCartella)
#include "test_allegacartella.moc"
