/*
 * Builds the full screen set after providing a password file, then presses every enabled, named
 * button and pointing-hand label on eight main screens. The presses are routed through
 * TWalkingServices, which records the class name of each dialog it is asked to run and presses
 * that dialog's own commands once. Nested dialogs are only recorded and rejected, so the walk
 * reaches one level of dialogs from each screen. The test then requires more than 100 presses, no
 * message box whose text contains "disponibile", and a fixed list of dialog classes among those
 * shown. Last, it requires that cmdCartella, pressed on a stored registry card, opens
 * TfrmCartella.
 */
#include "causali/causali.h"
#include "storage/recordfile.h"
#include "daybook/menubilancio.h"
#include "movements/menumovimenti.h"
#include "movements/movimenti.h"
#include "registry/anagrafica.h"
#include "scriptedservices.h"
#include "app/avvio.h"
#include "storage/passwordstore.h"
#include "app/screens.h"
#include "stats/menustats.h"
#include "unpaid/menuinsoluti.h"

#include <QAbstractButton>
#include <QDialog>
#include <QLabel>
#include <QPointer>
#include <QtTest>

namespace {

// Presses every command of a screen: its buttons and its clickable pictures.
void pressEverything(QWidget* screen, QStringList& pressed)
{
    // QPointer entries become null if a press destroys a widget later in the list, and the null
    // check below then skips that entry.
    QList<QPointer<QWidget>> targets;
    for (QAbstractButton* button : screen->findChildren<QAbstractButton*>())
        targets.append(button);
    // A label counts as a command only when it shows the pointing-hand cursor.
    for (QLabel* label : screen->findChildren<QLabel*>()) {
        if (label->cursor().shape() == Qt::PointingHandCursor)
            targets.append(label);
    }
    for (const QPointer<QWidget>& target : targets) {
        // Qt's own parts (the calendar's month menu, say) are not commands.
        if (!target || !target->isEnabled() || target->objectName().isEmpty() ||
            target->objectName().startsWith(QLatin1String("qt_")))
            continue;
        // Each press is logged as "screen.target". The total count is checked once all screens are
        // walked.
        pressed << screen->objectName() + QLatin1Char('.') + target->objectName();
        // Buttons are clicked directly, so their clicked signal fires without a mouse event.
        // Labels react only to a real mouse press, so they get a synthetic left click.
        if (auto* button = qobject_cast<QAbstractButton*>(target.data()))
            button->click();
        else
            QTest::mouseClick(target, Qt::LeftButton);
    }
}

// Runs every dialog by pressing its own commands once, one level deep.
class TWalkingServices : public TScriptedServices {
public:
    QStringList pressed;

    // Every dialog's class name is recorded, nested or not. Only a dialog run at depth 0 is shown
    // and walked, and any dialog opened from inside it is recorded and rejected at once. This
    // bounds the walk to one level and stops endless recursion. The result is always Rejected.
    int execDialog(QDialog& dialog) override
    {
        dialogsShown.append(QString::fromLatin1(dialog.metaObject()->className()));
        if (m_depth > 0)
            return QDialog::Rejected;
        ++m_depth;
        dialog.show();
        pressEverything(&dialog, pressed);
        dialog.hide();
        --m_depth;
        return QDialog::Rejected;
    }

private:
    int m_depth = 0;
};

} // namespace

// Every command of every screen does its own work: nothing is a placeholder,
// and the dialogs one area opens for another are all wired.
class TestEveryCommand : public QObject {
    Q_OBJECT
private slots:
    void everyCommandOfEveryScreen();
};

void TestEveryCommand::everyCommandOfEveryScreen()
{
    TWalkingServices services;
    QVERIFY(ProvidePasswordFile(services.folder));
    TScreens screens;
    screens.start();
    // Points the movements editor at an archive in the test folder, so its commands work on a path
    // there.
    screens.movimenti->lblFile->setText(services.folder + QStringLiteral("2026.eur"));

    const QList<QWidget*> mains = {screens.movimenti, screens.anagrafica, screens.causali,
                                   screens.menuMovimenti, screens.menuBilancio,
                                   screens.menuInsoluti, screens.menuStats, screens.avvio};
    for (QWidget* screen : mains) {
        screen->show();
        pressEverything(screen, services.pressed);
    }

    // On failure the message lists every pressed name, separated by spaces.
    QVERIFY2(services.pressed.size() > 100, qPrintable(services.pressed.join(QLatin1Char(' '))));
    for (const TBoxCall& box : services.boxes)
        QVERIFY2(!box.text.contains(QStringLiteral("disponibile")), qPrintable(box.text));
    // The dialogs reached across areas through the shell's registry.
    for (const char* dialog : {"TfrmTrovaClienti", "TfrmTrovaCausali", "TfrmAllegaCartella",
                               "TfrmTrovaMovimenti", "TfrmSospesi",
                               "TfrmExpMovimenti", "TfrmStampaMovimento", "TfrmDaRinnovare",
                               "TfrmExpClienti", "TfrmExpCausali", "TfrmStampaCausale",
                               "TfrmInsolutiEnt", "TfrmInsolutiUsc", "TfrmInsolutiAll",
                               "TfrmStatsEntrate", "TfrmStatsUscite", "TfrmStatsBilancio",
                               "TfrmGuida"})
        QVERIFY2(services.dialogsShown.contains(QString::fromLatin1(dialog)), dialog);

    // The card folder, on a stored registry card.
    TRecord card(kRegistryLayout);
    // This card has only its surname set. Appending returns the record's index n, and the file is
    // closed before the editor reloads it by that index.
    card.set(QStringLiteral("Cognome"), QStringLiteral("Rossi"));
    TRecordFile registry(services.folder + QStringLiteral("Anagrafica.pro"), kRegistryLayout.size());
    registry.open();
    const int n = registry.append(card);
    registry.close();
    QVERIFY(screens.anagrafica->loadCard(n));
    // The list is cleared so that only the dialogs opened by this click are checked.
    services.dialogsShown.clear();
    screens.anagrafica->findChild<QAbstractButton*>(QStringLiteral("cmdCartella"))->click();
    QVERIFY(services.dialogsShown.contains(QStringLiteral("TfrmCartella")));
}

QTEST_MAIN(TestEveryCommand)
#include "test_everycommand.moc"
