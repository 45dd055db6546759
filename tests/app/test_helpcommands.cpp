// Every help command of the screens built so far opens the help dialog on its topic.

#include "scriptedservices.h"

#include "movements/menumovimenti.h"
#include "movements/movimenti.h"
#include "app/avvio.h"
#include "help/guida.h"
#include "help/helptopics.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPlainTextEdit>
#include <QtTest>

#include <functional>
#include <memory>

using TScreenFactory = std::function<std::unique_ptr<QWidget>()>;
// Registering the factory type lets rows carry it in a QVariant.
Q_DECLARE_METATYPE(TScreenFactory)

class TestHelpCommands : public QObject {
    Q_OBJECT

private slots:
    void helpCommand_data();
    void helpCommand();
};

void TestHelpCommands::helpCommand_data()
{
    QTest::addColumn<TScreenFactory>("factory");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("title");

    QTest::newRow("launcher") << TScreenFactory([] { return std::make_unique<TfrmAvvio>(); })
                              << "imgGuida" << kTopicAvvio;
    QTest::newRow("movement editor")
        << TScreenFactory([] { return std::make_unique<TfrmMovimenti>(); }) << "cmdGuida"
        << kTopicMovimenti;
    // The menu is parented to the editor as a separate window. Releasing the editor to the caller
    // therefore hands the menu over too, and both are destroyed with it.
    QTest::newRow("year selection") << TScreenFactory([] {
        // The year selection needs its editor; the editor outlives it as a child.
        auto editor = std::make_unique<TfrmMovimenti>();
        auto* menu = new TfrmMenuMovimenti(editor.get());
        menu->setParent(editor.get(), Qt::Window);
        // The object name is what the "menu under test/imgGuida" path looks up.
        menu->setObjectName(QStringLiteral("menu under test"));
        return std::unique_ptr<QWidget>(editor.release());
    }) << "menu under test/imgGuida" << kTopicMovimenti;
}

void TestHelpCommands::helpCommand()
{
    QFETCH(TScreenFactory, factory);
    QFETCH(QString, command);
    QFETCH(QString, title);

    TScriptedServices services;
    QString shownTitle;
    QString shownText;
    // The handler captures by reference and reads the dialog's title label and text while the
    // dialog is being run. It rejects the dialog, and the values stay readable after it returns.
    services.dialogHandlers << [&](QDialog& dialog) {
        if (auto* label = dialog.findChild<QLabel*>(QStringLiteral("lblTitolo")))
            shownTitle = label->text();
        if (auto* text = dialog.findChild<QPlainTextEdit*>(QStringLiteral("txtGuida")))
            shownText = text->toPlainText();
        return int(QDialog::Rejected);
    };

    std::unique_ptr<QWidget> screen = factory();
    QWidget* scope = screen.get();
    // A command written as "parent/child" is looked up in two steps. For "menu under
    // test/imgGuida", the menu is found first, then its own imgGuida, rather than any imgGuida the
    // editor might hold.
    QString name = command;
    if (name.contains(QLatin1Char('/'))) {
        scope = screen->findChild<QWidget*>(name.section(QLatin1Char('/'), 0, 0));
        name = name.section(QLatin1Char('/'), 1);
    }
    QVERIFY(scope);
    auto* target = scope->findChild<QWidget*>(name);
    QVERIFY2(target, qPrintable(command));
    // Labels do not react to click(), so they get a synthetic left mouse click.
    if (auto* button = qobject_cast<QAbstractButton*>(target))
        button->click();
    else
        QTest::mouseClick(target, Qt::LeftButton);

    // Exactly one dialog must have been run, and it must be TfrmGuida.
    QCOMPARE(services.dialogsShown, QStringList{QStringLiteral("TfrmGuida")});
    QCOMPARE(shownTitle, title);
    // The topic text has its CRLF pairs turned into LF before the comparison, the line breaks the
    // plain-text edit returns.
    QCOMPARE(shownText, HelpTopicText(title).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

QTEST_MAIN(TestHelpCommands)
#include "test_helpcommands.moc"
