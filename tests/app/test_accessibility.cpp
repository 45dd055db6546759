/*
 * Checks what a screen reader receives from the program's windows through Qt's accessibility
 * interfaces. faultsOf inspects a window's own role and name, then walk descends through its
 * children, collecting unnamed focusable controls and input names used twice in one window. Each
 * test runs on a fresh TScreens and TScriptedServices built in init; dialogs are answered by
 * handlers queued on the services, which also record what was shown, opened, announced or quit.
 * Other tests drive the launcher's commands by keyboard, read the calendar grid's names and check
 * that the status line announces each new hint once.
 */
#include "accessiblename.h"
#include "causali/causali.h"
#include "ui/interface.h"
#include "daybook/menubilancio.h"
#include "storage/installation.h"
#include "movements/calendario.h"
#include "movements/menumovimenti.h"
#include "movements/movimenti.h"
#include "registry/anagrafica.h"
#include "scriptedservices.h"
#include "app/avvio.h"
#include "app/cambiapassword.h"
#include "app/password.h"
#include "storage/passwordstore.h"
#include "app/screens.h"
#include "stats/menustats.h"
#include "unpaid/menuinsoluti.h"

#include <QAccessible>
#include <QAbstractButton>
#include <QCalendarWidget>
#include <QTableView>
#include <QtTest>

#include <memory>

namespace {

// The roles counted as inputs, whose names must not repeat within a window; buttons and labels may
// share names.
bool isInput(QAccessible::Role role)
{
    switch (role) {
    case QAccessible::EditableText:
    case QAccessible::ComboBox:
    case QAccessible::SpinBox:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::Slider:
        return true;
    default:
        return false;
    }
}

// Names a fault by object name, else by class name, else by role number for interfaces with no
// object.
QString who(QAccessibleInterface* face)
{
    if (QObject* object = face->object())
        return object->objectName().isEmpty() ? QString::fromLatin1(object->metaObject()->className())
                                              : object->objectName();
    return QStringLiteral("role %1").arg(int(face->role()));
}

// Walks what a screen reader meets in a window, as Qt hands it over.
void walk(QAccessibleInterface* face, QStringList& faults, QMap<QString, QString>& inputs)
{
    for (int i = 0; i < face->childCount(); ++i) {
        QAccessibleInterface* child = face->child(i);
        // Invisible children, and everything under them, are not checked.
        if (!child || child->state().invisible)
            continue;
        const QString name = child->text(QAccessible::Name).trimmed();
        // Only focusable children must be named; a label that never takes focus may stay unnamed.
        if (child->state().focusable && name.isEmpty())
            faults << QStringLiteral("no name: ") + who(child);
        const QAccessible::Role role = child->role();
        if (isInput(role)) {
            // inputs spans the whole walk of one window, so two inputs named alike in different
            // sections are caught; the first holder stays recorded.
            if (inputs.contains(name))
                faults << QStringLiteral("\"%1\" twice: %2, %3").arg(name, inputs.value(name),
                                                                    who(child));
            inputs.insert(name, who(child));
        }
        // A list's rows and a drop-down's own parts are not the window's inputs.
        if (role != QAccessible::ComboBox && role != QAccessible::Table &&
            role != QAccessible::List && role != QAccessible::Tree)
            walk(child, faults, inputs);
    }
}

QStringList faultsOf(QWidget* window)
{
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(window);
    if (!face)
        return {QStringLiteral("no interface")};
    QStringList faults;
    // Only the top level is held to Window or Dialog; the fault gives the role number.
    if (face->role() != QAccessible::Window && face->role() != QAccessible::Dialog)
        faults << QStringLiteral("role %1").arg(int(face->role()));
    // The name must equal the trimmed window title and must not be empty, so an untitled window
    // fails even though both sides match.
    if (face->text(QAccessible::Name) != window->windowTitle().trimmed() ||
        face->text(QAccessible::Name).isEmpty())
        faults << QStringLiteral("window named \"%1\"").arg(face->text(QAccessible::Name));
    QMap<QString, QString> inputs;
    // A fresh map for each window: the same input name in two windows is not a fault.
    walk(face, faults, inputs);
    return faults;
}

} // namespace

// What a screen reader is told about every main screen and dialog, and the
// commands that only a mouse reached before.
class TestAccessibility : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void everyControlIsNamedOnce_data();
    void everyControlIsNamedOnce();
    void launcherCommandsByKeyboard_data();
    void launcherCommandsByKeyboard();
    void calendarTellsDates();
    void statusLineIsLive();

private:
    QWidget* screen(const QString& name);

    std::unique_ptr<TScriptedServices> m_services;
    std::unique_ptr<TScreens> m_screens;
};

void TestAccessibility::initTestCase()
{
    // Done once for the whole run, before any screen is built.
    PrepareInterface();  // as main() does
}

void TestAccessibility::init()
{
    m_services = std::make_unique<TScriptedServices>();
    // Each test starts with a new folder and password file, so nothing one test writes reaches the
    // next.
    QVERIFY(ProvidePasswordFile(m_services->folder));
    m_screens = std::make_unique<TScreens>();
    m_screens->start();
    // Gives the movement card a year archive before its dialogs are opened from it.
    m_screens->movimenti->lblFile->setText(m_services->folder + QStringLiteral("2026.eur"));
}

void TestAccessibility::cleanup()
{
    // Screens are released before the services they were started with.
    m_screens.reset();
    m_services.reset();
}

QWidget* TestAccessibility::screen(const QString& name)
{
    // The lambdas read the pointers only when called, so each screen comes from the TScreens of
    // the current test.
    const QMap<QString, std::function<QWidget*()>> screens = {
        {"password", [this] { return m_screens->password; }},
        {"change password", [this] { return m_screens->cambiaPassword.get(); }},
        {"launcher", [this] { return m_screens->avvio.get(); }},
        {"movement card", [this] { return m_screens->movimenti.get(); }},
        {"registry card", [this] { return m_screens->anagrafica.get(); }},
        {"causale card", [this] { return m_screens->causali.get(); }},
        {"year selection", [this] { return m_screens->menuMovimenti.get(); }},
        {"daybook menu", [this] { return m_screens->menuBilancio.get(); }},
        {"unpaid menu", [this] { return m_screens->menuInsoluti.get(); }},
        {"stats menu", [this] { return m_screens->menuStats.get(); }},
    };
    return screens.value(name)();
}

void TestAccessibility::everyControlIsNamedOnce_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QString>("command");  // opens the dialog to check; none: the screen
    QTest::addColumn<QString>("dialog");
    const char* const mains[] = {"password",    "change password", "launcher",
                                 "movement card", "registry card", "causale card",
                                 "year selection", "daybook menu", "unpaid menu", "stats menu"};
    // Rows with an empty command check the screen itself.
    for (const char* main : mains)
        QTest::newRow(main) << main << "" << "";
    const struct {
        const char* row;
        const char* screen;
        const char* command;
        const char* dialog;
    } dialogs[] = {
        {"movement search", "movement card", "cmdTrova", "TfrmTrovaMovimenti"},
        {"calendar", "movement card", "impData", "TfrmCalendario"},
        {"registry picker", "movement card", "impPagatore", "TfrmTrovaClienti"},
        {"causale picker", "movement card", "impCausale", "TfrmTrovaCausali"},
        {"due payments", "movement card", "cmdScadenze", "TfrmSospesi"},
        {"attachments", "movement card", "cmdFile", "TfrmAllegaCartella"},
        {"movement export", "movement card", "cmdEsporta", "TfrmExpMovimenti"},
        {"registry search", "registry card", "cmdTrova", "TfrmTrovaClienti"},
        {"registry export", "registry card", "cmdEsporta", "TfrmExpClienti"},
        {"instalments due", "registry card", "cmdScaduti", "TfrmDaRinnovare"},
        {"causale search", "causale card", "cmdTrova", "TfrmTrovaCausali"},
        {"causale export", "causale card", "cmdEsporta", "TfrmExpCausali"},
    };
    for (const auto& d : dialogs)
        QTest::newRow(d.row) << d.screen << d.command << d.dialog;
}

void TestAccessibility::everyControlIsNamedOnce()
{
    QFETCH(QString, screen);
    QFETCH(QString, command);
    QFETCH(QString, dialog);
    QWidget* window = this->screen(screen);
    QVERIFY(window);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    if (command.isEmpty()) {
        const QStringList faults = faultsOf(window);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
        return;
    }
    // Starts as a fault so the test fails when the button never reaches a dialog handler.
    QStringList faults{QStringLiteral("not opened")};
    // The handler takes the place of the dialog's modal run: it shows the dialog so Qt exposes its
    // interface, checks it, hides it and answers Rejected.
    m_services->dialogHandlers << [&](QDialog& d) {
        d.show();
        faults = QTest::qWaitForWindowExposed(&d) ? faultsOf(&d)
                                                  : QStringList{QStringLiteral("not shown")};
        d.hide();
        return int(QDialog::Rejected);
    };
    auto* button = window->findChild<QAbstractButton*>(command);
    QVERIFY(button);
    button->click();
    // The first dialog shown must be the expected one, e.g. "TfrmCalendario" for impData.
    QCOMPARE(m_services->dialogsShown.value(0), dialog);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
}

void TestAccessibility::launcherCommandsByKeyboard_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("outcome");
    QTest::newRow("information, Enter") << "imgInfo" << "Informazioni" << int(Qt::Key_Return)
                                        << "dialog TfrmInfo";
    QTest::newRow("help, Space") << "imgGuida" << "Guida" << int(Qt::Key_Space)
                                 << "dialog TfrmGuida";
    QTest::newRow("credits, Enter") << "imgCrediti" << "Riconoscimenti" << int(Qt::Key_Enter)
                                    << "dialog TfrmSplash";
    QTest::newRow("web site, Space") << "icoSito" << TInstallation::webSite()
                                     << int(Qt::Key_Space) << "open " + TInstallation::webSite();
    QTest::newRow("exit, Enter") << "imgEsci" << "Esci dal programma" << int(Qt::Key_Return)
                                 << "quit";
}

void TestAccessibility::launcherCommandsByKeyboard()
{
    QFETCH(QString, command);
    QFETCH(QString, name);
    QFETCH(int, key);
    QFETCH(QString, outcome);
    TfrmAvvio* launcher = m_screens->avvio.get();
    launcher->show();
    launcher->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(launcher));
    auto* target = launcher->findChild<QAbstractButton*>(command);
    QVERIFY(target);
    // The command is checked for its spoken name and a press action before the keyboard is tried.
    QCOMPARE(AccessibleName(target), name);
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(target);
    QVERIFY(face->actionInterface());
    QVERIFY(face->actionInterface()->actionNames().contains(
        QAccessibleActionInterface::pressAction()));

    // Tab reaches it from the first command, in at most a round of the screen.
    launcher->imgInfo->setFocus(Qt::TabFocusReason);
    // At most 20 Tab presses from the information command; the loop stops as soon as the target
    // holds the focus.
    for (int i = 0; i < 20 && QApplication::focusWidget() != target; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), target);

    // The key must cause exactly one outcome, written below in the same form as the data column.
    QTest::keyClick(target, Qt::Key(key));
    QStringList happened;
    for (const QString& dialog : m_services->dialogsShown)
        happened << QStringLiteral("dialog ") + dialog;
    for (const QString& opened : m_services->opened)
        happened << QStringLiteral("open ") + opened;
    // Quitting is counted, not performed, so the test keeps running.
    if (m_services->quitCount > 0)
        happened << QStringLiteral("quit");
    QCOMPARE(happened, QStringList{outcome});
}

void TestAccessibility::calendarTellsDates()
{
    TfrmCalendario dialog(m_screens->movimenti.get());
    dialog.show();
    dialog.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    QCalendarWidget* calendar = dialog.calAppuntamenti;
    // 18 January 2027 is a Monday; the month's first day falls on a Friday, so the grid begins on
    // Monday 28 December 2026.
    calendar->setSelectedDate(QDate(2027, 1, 18));
    // The grid is reached by Qt's internal object name for the calendar view.
    auto* grid = calendar->findChild<QTableView*>(QStringLiteral("qt_calendar_calendarview"));
    grid->setFocus(Qt::OtherFocusReason);
    QTRY_VERIFY(grid->hasFocus());
    QStringList seen;
    for (const char* part : {"qt_calendar_prevmonth", "qt_calendar_nextmonth"})
        seen << AccessibleName(calendar->findChild<QWidget*>(QLatin1String(part)));
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(grid);
    seen << face->text(QAccessible::Name);
    QAccessibleTableInterface* table = face->tableInterface();
    seen << table->columnDescription(0) << table->columnDescription(6);
    QAccessibleInterface* focused = face->focusChild();
    seen << (focused ? focused->text(QAccessible::Name) : QString());
    // Days around the month on view, and a cell's column header.
    const int last = table->rowCount() - 1;
    seen << table->cellAt(last - 5, 0)->text(QAccessible::Name)
         << table->cellAt(last, 6)->text(QAccessible::Name);
    // Column 2 of any week row has the Wednesday header.
    QAccessibleTableCellInterface* cell = table->cellAt(last, 2)->tableCellInterface();
    seen << cell->columnHeaderCells().value(0)->text(QAccessible::Name);
    QCOMPARE(seen, QStringList({"Mese precedente", "Mese successivo", "Giorni del mese", "lunedì",
                                "domenica", "18 gennaio 2027", "28 dicembre 2026",
                                "7 febbraio 2027", "mercoledì"}));
}

void TestAccessibility::statusLineIsLive()
{
    // A screen reader hears each new hint of a card's status line.
    TfrmCausali* editor = m_screens->causali.get();
    editor->show();
    QVERIFY(QTest::qWaitForWindowExposed(editor));
    auto* line = editor->findChild<QLabel*>(QStringLiteral("panInfo"));
    auto* save = editor->findChild<QWidget*>(QStringLiteral("cmdSalva"));
    QVERIFY(line && save);
    // Cleared so only announcements caused by the events below are counted.
    m_services->announced.clear();
    QEvent enter(QEvent::Enter);
    // An Enter event stands for the mouse reaching the save button, which shows its hint in
    // panInfo.
    QCoreApplication::sendEvent(save, &enter);
    const QString hint = save->property("contaviaHint").toString();
    QCOMPARE(line->text(), hint);
    QCOMPARE(m_services->announced, QStringList{QStringLiteral("panInfo: ") + hint});
    // The same hint again is no news.
    QCoreApplication::sendEvent(save, &enter);
    // A second identical Enter leaves the count at one.
    QCOMPARE(m_services->announced.size(), 1);
}

QTEST_MAIN(TestAccessibility)
#include "test_accessibility.moc"
