/*
 * Checks the card editors and TfrmMenuInsoluti from the keyboard and through accessible names. The
 * shortcut tests compare the outcome of clicking a toolbar command with the outcome of pressing
 * its key in a chosen input, and require the button's tooltip to end with that key in native text.
 * The name tests read AccessibleName for visible inputs, drop-downs and tool buttons. The names
 * must not be empty, must equal their caption with the caption set as the input's buddy, and must
 * be distinct among the focusable aids. One test checks that keys pressed in an open drop-down
 * list stay with the list and trigger no command.
 */
#include "../movements/movementfixture.h"
#include "accessiblename.h"
#include "causali/causali.h"
#include "movements/movimenti.h"
#include "registry/anagrafica.h"
#include "scriptedservices.h"
#include "app/screens.h"
#include "unpaid/menuinsoluti.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QComboBox>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace {

// Any kind other than "movimenti" or "anagrafica" builds TfrmCausali.
std::unique_ptr<TCardEditor> makeEditor(const QString& kind)
{
    if (kind == QLatin1String("movimenti"))
        return std::make_unique<TfrmMovimenti>();
    if (kind == QLatin1String("anagrafica"))
        return std::make_unique<TfrmAnagrafica>();
    return std::make_unique<TfrmCausali>();
}

} // namespace

// The card editors and the year menus by keyboard and for a screen reader.
class TestKeyboard : public QObject {
    Q_OBJECT
private slots:
    void keysDoWhatTheirCommandsDo_data();
    void keysDoWhatTheirCommandsDo();
    void otherCardsKeys_data();
    void otherCardsKeys();
    void openListKeepsItsKeys_data();
    void openListKeepsItsKeys();
    void everyInputHasAName_data();
    void everyInputHasAName();
    void namesComeFromCaptions_data();
    void namesComeFromCaptions();
    void aidsHaveNamesOfTheirOwn_data();
    void aidsHaveNamesOfTheirOwn();
    void yearMenuKeys();
};

void TestKeyboard::keysDoWhatTheirCommandsDo_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QKeySequence>("key");
    QTest::addColumn<QString>("focus");  // where the key is pressed
    QTest::addColumn<int>("card");       // the card on screen before
    // Card 2 of the three stored cards lets both previous and next move. The first-card row starts
    // on card 3 and the last-card row on card 1, so each of those commands also changes the shown
    // position.
    QTest::newRow("new") << "cmdNuovo" << QKeySequence(QKeySequence::New) << "txtCausale" << 2;
    QTest::newRow("duplicate") << "cmdDuplica" << QKeySequence(QStringLiteral("Ctrl+D"))
                               << "txtCausale" << 2;
    QTest::newRow("save, in a digits-only input")
        << "cmdSalva" << QKeySequence(QKeySequence::Save) << "txtPreavviso" << 2;
    QTest::newRow("print") << "cmdStampa" << QKeySequence(QKeySequence::Print) << "txtCausale" << 2;
    QTest::newRow("search, in the amount") << "cmdTrova" << QKeySequence(QKeySequence::Find)
                                           << "txtImporto" << 2;
    QTest::newRow("help") << "cmdGuida" << QKeySequence(QKeySequence::HelpContents)
                          << "txtCausale" << 2;
    QTest::newRow("previous") << "cmdIndietro" << QKeySequence(QStringLiteral("PgUp"))
                              << "txtCausale" << 2;
    QTest::newRow("next, in a date input") << "cmdAvanti" << QKeySequence(QStringLiteral("PgDown"))
                                           << "txtData" << 2;
    // A line edit normally uses Ctrl+Home and Ctrl+End to move its cursor. These rows require the
    // editor to take those keys as card commands even with focus in a text input.
    QTest::newRow("first, where a line keeps Ctrl+Home")
        << "cmdPrimo" << QKeySequence(QStringLiteral("Ctrl+Home")) << "txtCausale" << 3;
    QTest::newRow("last, where a line keeps Ctrl+End")
        << "cmdUltimo" << QKeySequence(QStringLiteral("Ctrl+End")) << "txtPagatore" << 1;
    QTest::newRow("exit") << "cmdEsci" << QKeySequence(QStringLiteral("Esc")) << "txtCausale" << 2;
    QTest::newRow("attach files") << "cmdFile" << QKeySequence(QStringLiteral("Ctrl+L"))
                                  << "txtCausale" << 2;
    QTest::newRow("export, where a line under X11 keeps Ctrl+E")
        << "cmdEsporta" << QKeySequence(QStringLiteral("Ctrl+Shift+E")) << "txtCausale" << 2;
    QTest::newRow("due payments") << "cmdScadenze" << QKeySequence(QStringLiteral("Ctrl+R"))
                                  << "txtImporto" << 2;
}

void TestKeyboard::otherCardsKeys_data()
{
    QTest::addColumn<QString>("editor");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QKeySequence>("key");
    QTest::newRow("registry folder") << "anagrafica" << "cmdCartella"
                                     << QKeySequence(QStringLiteral("Ctrl+G"));
    QTest::newRow("registry attachments") << "anagrafica" << "cmdFile"
                                          << QKeySequence(QStringLiteral("Ctrl+L"));
    QTest::newRow("registry export") << "anagrafica" << "cmdEsporta"
                                     << QKeySequence(QStringLiteral("Ctrl+Shift+E"));
    QTest::newRow("instalments due") << "anagrafica" << "cmdScaduti"
                                     << QKeySequence(QStringLiteral("Ctrl+R"));
    QTest::newRow("causale export") << "causali" << "cmdEsporta"
                                    << QKeySequence(QStringLiteral("Ctrl+Shift+E"));
}

void TestKeyboard::otherCardsKeys()
{
    // Pressed in the card's first input, the key does what a click does.
    QFETCH(QString, editor);
    QFETCH(QString, command);
    QFETCH(QKeySequence, key);
    // Registers the dialogs that the commands ask for by name, so commands that open a dialog find
    // one.
    RegisterSharedDialogs();  // as the shell does
    TScriptedServices services;
    const std::unique_ptr<TCardEditor> screen = makeEditor(editor);
    screen->show();
    screen->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(screen.get()));
    auto* button = screen->findChild<QToolButton*>(command);
    QVERIFY(button);
    // The tooltip must end with the key in brackets, as the native text renders it, for example "
    // (Ctrl+G)".
    QVERIFY2(button->toolTip().endsWith(QStringLiteral(" (") +
                                        key.toString(QKeySequence::NativeText) +
                                        QLatin1Char(')')),
             qPrintable(button->toolTip()));
    // Each run focuses the card's first input, clears what the services recorded, acts, and
    // returns the dialog names followed by the message-box texts.
    auto outcome = [&](const std::function<void()>& act) {
        screen->findChild<QWidget*>(editor == QLatin1String("anagrafica")
                                        ? QStringLiteral("txtCognome")
                                        : QStringLiteral("txtCausale"))
            ->setFocus(Qt::OtherFocusReason);
        services.clear();
        act();
        QStringList seen = services.dialogsShown;
        for (const TBoxCall& box : services.boxes)
            seen << box.text;
        return seen;
    };
    const QStringList clicked = outcome([&] { button->click(); });
    // A non-empty click result keeps an empty result from matching another empty result and
    // letting the row pass.
    QVERIFY(!clicked.isEmpty());
    // The key goes to whatever widget holds focus, the first input that the outcome lambda just
    // focused.
    QCOMPARE(outcome([&] { QTest::keySequence(QApplication::focusWidget(), key); }), clicked);
}

void TestKeyboard::keysDoWhatTheirCommandsDo()
{
    QFETCH(QString, command);
    QFETCH(QKeySequence, key);
    QFETCH(QString, focus);
    QFETCH(int, card);
    TScriptedServices services;
    QCursor::setPos(QPoint(5000, 5000));  // keep the pointer off the toolbar
    // Three stored movements give the positions 1 to 3 that the card column refers to.
    WriteMovements(services.folder + QStringLiteral("2024.eur"),
                   {Movement({{"Causale", "Primo"}}), Movement({{"Causale", "Secondo"}}),
                    Movement({{"Causale", "Terzo"}})});
    TfrmMovimenti editor;
    editor.lblFile->setText(services.folder + QStringLiteral("2024.eur"));
    auto* button = editor.findChild<QToolButton*>(command);
    auto* input = editor.findChild<QWidget*>(focus);
    QVERIFY(button && input);
    QVERIFY2(button->toolTip().endsWith(QStringLiteral(" (") +
                                        key.toString(QKeySequence::NativeText) +
                                        QLatin1Char(')')),
             qPrintable(button->toolTip()));

    // What the screen shows and what reached the outside after act.
    auto outcome = [&](const std::function<void()>& act) {
        // The editor is shown and activated again before each act, because the exit command hides
        // it.
        editor.show();
        editor.activateWindow();
        // A marker is returned instead of failing, so the three runs can still be compared.
        if (!QTest::qWaitForWindowActive(&editor))
            return QStringList{QStringLiteral("not active")};
        editor.loadCard(card);
        input->setFocus(Qt::OtherFocusReason);
        services.clear();
        // A new spy for each act counts only the closed signals this act raises.
        QSignalSpy closed(&editor, &TCardEditor::closed);
        act();
        QStringList boxes;
        for (const TBoxCall& box : services.boxes)
            boxes << box.text;
        // Six facts are compared: position, causale text, dialogs, boxes, visibility and close
        // count. For the next row, clicking and pressing PgDown on card 2 must both leave the
        // third card's position and text on screen.
        return QStringList{editor.lblPosizione->text(), editor.txtCausale->text(),
                           services.dialogsShown.join(QLatin1Char(',')),
                           boxes.join(QLatin1Char(',')),
                           editor.isVisible() ? QStringLiteral("shown") : QStringLiteral("hidden"),
                           QString::number(closed.count())};
    };
    const QStringList untouched = outcome([] {});
    const QStringList clicked = outcome([&] { button->click(); });
    const QStringList pressed = outcome([&] { QTest::keySequence(input, key); });
    // The click must change at least one fact compared with doing nothing, so the command has an
    // effect a matching key could fail to reproduce.
    QVERIFY(clicked != untouched);
    QCOMPARE(pressed, clicked);
}

void TestKeyboard::openListKeepsItsKeys_data()
{
    QTest::addColumn<QKeySequence>("key");
    QTest::addColumn<bool>("moves");  // the list's current row
    QTest::newRow("Escape closes the list only") << QKeySequence(Qt::Key_Escape) << false;
    QTest::newRow("Page Down pages the list") << QKeySequence(Qt::Key_PageDown) << true;
    QTest::newRow("Ctrl+End goes to its end") << QKeySequence(QStringLiteral("Ctrl+End")) << true;
}

void TestKeyboard::openListKeepsItsKeys()
{
    // A key pressed in an open drop-down list is the list's own, not a
    // command of the changed card under it.
    QFETCH(QKeySequence, key);
    QFETCH(bool, moves);
    TScriptedServices services;
    // Two Cancel answers are scripted, and only one question is expected below.
    services.questionAnswers = {TAnswer::Cancel, TAnswer::Cancel};
    TfrmAnagrafica editor;
    editor.show();
    editor.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&editor));
    editor.txtProvRes->setFocus();
    // Typing into the drop-down's edit marks the card as changed, so Escape outside the list would
    // ask about it.
    QTest::keyClicks(editor.txtProvRes, QStringLiteral("rm"));
    QVERIFY(editor.isCardChanged());
    // F4 opens the combo box's list.
    QTest::keyClick(editor.txtProvRes, Qt::Key_F4);
    QTRY_VERIFY(editor.txtProvRes->view()->isVisible());
    // The current row is taken before the key, and the comparison below checks whether the key
    // moved it.
    const int row = editor.txtProvRes->view()->currentIndex().row();
    QTest::keySequence(QApplication::focusWidget(), key);
    QCOMPARE(editor.txtProvRes->view()->currentIndex().row() != row, moves);
    QVERIFY(services.questions.isEmpty());
    QVERIFY(services.boxes.isEmpty());
    QVERIFY(editor.isVisible());
    // An empty position label shows the editor has not moved to any card.
    QCOMPARE(editor.lblPosizione->text(), QString());

    // Once the list is closed, Escape asks about the card, once.
    if (editor.txtProvRes->view()->isVisible())
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QTRY_VERIFY(!editor.txtProvRes->view()->isVisible());
    // With the list closed, this Escape reaches the editor and asks one question. The scripted
    // Cancel leaves the editor open with its changes kept.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QCOMPARE(services.questions.size(), 1);
    QVERIFY(editor.isVisible());  // Annulla
    QVERIFY(editor.isCardChanged());
}

void TestKeyboard::everyInputHasAName_data()
{
    QTest::addColumn<QString>("editor");
    QTest::newRow("movements") << "movimenti";
    QTest::newRow("registry") << "anagrafica";
    QTest::newRow("causali") << "causali";
}

void TestKeyboard::everyInputHasAName()
{
    QFETCH(QString, editor);
    TScriptedServices services;
    const std::unique_ptr<TCardEditor> screen = makeEditor(editor);
    screen->show();
    QVERIFY(QTest::qWaitForWindowExposed(screen.get()));
    QList<QWidget*> controls;
    for (QLineEdit* edit : screen->findChildren<QLineEdit*>())
        controls << edit;
    for (QComboBox* combo : screen->findChildren<QComboBox*>())
        controls << combo;
    for (QToolButton* command : screen->findChildren<QToolButton*>())
        controls << command;
    int named = 0;
    for (QWidget* control : controls) {
        // Controls hidden in the shown editor are skipped, since a user never reaches them.
        if (!control->isVisibleTo(screen.get()))
            continue;  // a hidden carrier, never met
        QVERIFY2(!AccessibleName(control).trimmed().isEmpty(), qPrintable(control->objectName()));
        ++named;
    }
    // Requiring more than 20 named controls guards against a search that found almost nothing and
    // so passed empty.
    QVERIFY(named > 20);
}

void TestKeyboard::namesComeFromCaptions_data()
{
    QTest::addColumn<QString>("editor");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("name");
    QTest::newRow("date beside its picker") << "movimenti" << "txtData" << "Data operazione";
    QTest::newRow("caption with a text after the input") << "movimenti" << "txtPreavviso"
                                                         << "Avvisa n.";
    QTest::newRow("amount caption") << "movimenti" << "txtImporto" << "Importo in entrata: €";
    QTest::newRow("caption without a colon") << "movimenti" << "txtRicevuta" << "CRO / Ricevuta n.";
    QTest::newRow("alike captions, payer") << "causali" << "txtRecapitoPag"
                                           << "Recapito del pagatore";
    QTest::newRow("alike captions, beneficiary") << "movimenti" << "txtRecapitoBen"
                                                 << "Recapito del beneficiario";
    QTest::newRow("alike captions, birth") << "anagrafica" << "txtProvNasc"
                                           << "Provincia di nascita";
    QTest::newRow("caption above") << "anagrafica" << "txtCognome" << "Cognome";
    QTest::newRow("drop-down edit") << "anagrafica" << "txtProvRes" << "Provincia di residenza";
    QTest::newRow("right section") << "anagrafica" << "txtRata" << "Importo rata: €";
    QTest::newRow("causale") << "causali" << "txtTariffa" << "Tariffa applicata";
    QTest::newRow("toolbar command") << "causali" << "cmdSalva" << "Salva";
    QTest::newRow("entry aid") << "causali" << "chkIva" << "Controlla il numero di partita IVA";
    QTest::newRow("calendar of the operation date")
        << "movimenti" << "impData" << "Importa la data operazione dal calendario";
    QTest::newRow("calendar of the due date")
        << "movimenti" << "impDataSca" << "Importa la data scadenza dal calendario";
    QTest::newRow("payer from the registry")
        << "causali" << "impPagatore" << "Importa il Pagatore dall'archivio anagrafico";
    QTest::newRow("beneficiary from the registry")
        << "movimenti" << "impBeneficiario" << "Importa il Beneficiario dall'archivio anagrafico";
}

void TestKeyboard::namesComeFromCaptions()
{
    QFETCH(QString, editor);
    QFETCH(QString, control);
    QFETCH(QString, name);
    TScriptedServices services;
    const std::unique_ptr<TCardEditor> screen = makeEditor(editor);
    screen->show();
    QVERIFY(QTest::qWaitForWindowExposed(screen.get()));
    auto* widget = screen->findChild<QWidget*>(control);
    QVERIFY(widget);
    // The name must match the caption text exactly, colon and currency sign included where the row
    // has them.
    QCOMPARE(AccessibleName(widget), name);
    // Toolbar commands are named without a caption label, so the buddy check applies only to
    // inputs.
    if (qobject_cast<QToolButton*>(widget))
        return;
    // The caption is the input's buddy.
    const QList<QLabel*> labels = screen->findChildren<QLabel*>();
    QVERIFY(std::any_of(labels.cbegin(), labels.cend(),
                        [&](const QLabel* label) { return label->buddy() == widget; }));
}

void TestKeyboard::aidsHaveNamesOfTheirOwn_data()
{
    everyInputHasAName_data();
}

void TestKeyboard::aidsHaveNamesOfTheirOwn()
{
    // Two aids that look alike (the two calendars) are told apart by name,
    // while their hints stay the ones the status line shows.
    QFETCH(QString, editor);
    TScriptedServices services;
    const std::unique_ptr<TCardEditor> screen = makeEditor(editor);
    screen->show();
    QVERIFY(QTest::qWaitForWindowExposed(screen.get()));
    QMap<QString, QString> owners;  // name -> aid
    for (QToolButton* aid : screen->findChildren<QToolButton*>()) {
        // Only visible buttons that take Tab focus count as aids. The map keeps the first owner of
        // each name, so a duplicate's failure message names both buttons.
        if (!(aid->focusPolicy() & Qt::TabFocus) || !aid->isVisibleTo(screen.get()))
            continue;
        const QString name = AccessibleName(aid);
        QVERIFY2(!owners.contains(name),
                 qPrintable(name + QStringLiteral(": ") + owners.value(name) +
                            QStringLiteral(", ") + aid->objectName()));
        owners.insert(name, aid->objectName());
        // The tooltip must equal the hint stored in the button's dynamic property.
        QCOMPARE(aid->toolTip(), aid->property("contaviaHint").toString());
    }
    // At least four such aids must be found, so the uniqueness check is not passing on an empty
    // set.
    QVERIFY(owners.size() >= 4);
}

void TestKeyboard::yearMenuKeys()
{
    TScriptedServices services;
    TfrmMenuInsoluti menu;
    menu.show();
    menu.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&menu));
    QCOMPARE(AccessibleName(menu.txtAnnoNDC), QStringLiteral("Pagamenti insoluti in uscita, anno"));
    // The caption's buddy is the year input, so the caption's mnemonic leads to it.
    QCOMPARE(menu.titAnnoNDC->buddy(), menu.txtAnnoNDC);
    QCOMPARE(menu.imgGuida->toolTip(), QStringLiteral("Guida (F1)"));
    QCOMPARE(AccessibleName(menu.imgEsci), QStringLiteral("Esci"));

    // F1 in the year input must open the help dialog, and only that dialog.
    QTest::keyClick(menu.txtAnnoNDC, Qt::Key_F1);
    QCOMPARE(services.dialogsShown, QStringList{QStringLiteral("TfrmGuida")});
    QSignalSpy closed(&menu, &TThreeYearMenu::closed);
    QTest::keyClick(menu.txtAnnoNDC, Qt::Key_Escape);  // a digits-only input lets it through
    // Escape closes the menu exactly once, hides it, and shows no message box.
    QCOMPARE(closed.count(), 1);
    QVERIFY(!menu.isVisible());
    QVERIFY(services.boxes.isEmpty());
}

QTEST_MAIN(TestKeyboard)
#include "test_keyboard.moc"
