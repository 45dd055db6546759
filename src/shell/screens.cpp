/*
 * Builds every main screen once at start-up, tags the full-screen ones with a dynamic property,
 * and wires their signals so that each request shows one screen and hides the one it came from.
 * ShowScreen reads that property to decide between a maximised and a normal show. The password
 * screen is the entry point through start(); each area's closed signal leads back to avvio, and
 * menuMovimenti can instead lead on to movimenti. The daily backup is created only on request, at
 * most once, and is deleted before the screens.
 */
#include "shell/screens.h"

#include "causali/causali.h"
#include "causali/trovacausali.h"
#include "movements/allegacartella.h"
#include "movements/cartella.h"
#include "movements/menumovimenti.h"
#include "movements/movimenti.h"
#include "core/dialogs.h"
#include "core/services.h"
#include "registry/anagrafica.h"
#include "registry/trovaclienti.h"
#include "daybook/menubilancio.h"
#include "shell/avvio.h"
#include "shell/backup.h"
#include "shell/cambiapassword.h"
#include "shell/password.h"
#include "stats/menustats.h"
#include "unpaid/menuinsoluti.h"

#include <QLocale>
#include <QTimer>

void SetProcessFormats()
{
    // QLocale objects constructed after setDefault take these settings, so this must run before
    // any screen exists; the constructor calls it first.
    QLocale italian(QLocale::Italian, QLocale::Italy);
    italian.setNumberOptions(QLocale::OmitGroupSeparator);
    QLocale::setDefault(italian);
}

// Maps each shared dialog key to the static Open of the screen class that shows it; called once,
// from the constructor, before any screen is created.
void RegisterSharedDialogs()
{
    RegisterDialog(kAttachmentsDialog, &TfrmAllegaCartella::Open);
    RegisterDialog(kCardFolderDialog, &TfrmCartella::Open);
    RegisterDialog(kRegistryPickerDialog, &TfrmTrovaClienti::Open);
    RegisterDialog(kCausalePickerDialog, &TfrmTrovaCausali::Open);
}

// Showing the target before hiding the source keeps a window on screen throughout the switch; a
// null source, as from start(), or a source equal to the target hides nothing.
void ShowScreen(QWidget* target, QWidget* source)
{
    if (target->property("contaviaMaximised").toBool())
        target->showMaximized();
    else
        target->show();
    if (source && source != target)
        source->hide();
}

namespace {

// Sets the property ShowScreen checks and hands back the same pointer, so it can wrap a
// new-expression inline.
template <typename T>
T* maximised(T* screen)
{
    screen->setProperty("contaviaMaximised", true);
    return screen;
}

} // namespace

// movimenti must exist before menuMovimenti, which receives it in its constructor.
TScreens::TScreens()
{
    SetProcessFormats();
    RegisterSharedDialogs();
    password = new TfrmPassword;
    avvio = maximised(new TfrmAvvio);
    cambiaPassword = new TfrmCambiaPassword;
    movimenti = maximised(new TfrmMovimenti);
    menuMovimenti = maximised(new TfrmMenuMovimenti(movimenti));
    anagrafica = maximised(new TfrmAnagrafica);
    causali = maximised(new TfrmCausali);
    menuStats = maximised(new TfrmMenuStats);
    menuInsoluti = maximised(new TfrmMenuInsoluti);
    menuBilancio = maximised(new TfrmMenuBilancio);

    connect(password, &TfrmPassword::accessGranted, this, [this] { ShowScreen(avvio, password); });
    connect(password, &TfrmPassword::changeRequested, this,
            [this] { ShowScreen(cambiaPassword, password); });
    connect(password, &TfrmPassword::exitRequested, this,
            [] { TServices::instance().quitProgram(); });
    // Back on the password screen, its input is cleared so nothing typed before the change
    // remains.
    connect(cambiaPassword, &TfrmCambiaPassword::finished, this, [this] {
        ShowScreen(password, cambiaPassword);
        password->resetInput();
    });
    connect(avvio, &TfrmAvvio::movimentiRequested, this,
            [this] { ShowScreen(menuMovimenti, avvio); });
    connect(menuMovimenti, &TfrmMenuMovimenti::closed, this, [this] {
        // The choice rests on the text of the menu's lblMemory label: exactly "movimenti" opens
        // the movements screen, any other text returns to avvio.
        if (menuMovimenti->lblMemory->text() == QLatin1String("movimenti"))
            ShowScreen(movimenti, menuMovimenti);
        else
            ShowScreen(avvio, menuMovimenti);
    });
    connect(movimenti, &TfrmMovimenti::closed, this, [this] { ShowScreen(avvio, movimenti); });
    connect(avvio, &TfrmAvvio::anagraficaRequested, this,
            [this] { ShowScreen(anagrafica, avvio); });
    connect(anagrafica, &TfrmAnagrafica::closed, this, [this] { ShowScreen(avvio, anagrafica); });
    connect(avvio, &TfrmAvvio::causaliRequested, this, [this] { ShowScreen(causali, avvio); });
    connect(causali, &TfrmCausali::closed, this, [this] { ShowScreen(avvio, causali); });
    connect(avvio, &TfrmAvvio::statisticheRequested, this, [this] { ShowScreen(menuStats, avvio); });
    connect(menuStats, &TfrmMenuStats::closed, this, [this] { ShowScreen(avvio, menuStats); });
    connect(avvio, &TfrmAvvio::insolutiRequested, this,
            [this] { ShowScreen(menuInsoluti, avvio); });
    connect(menuInsoluti, &TfrmMenuInsoluti::closed, this,
            [this] { ShowScreen(avvio, menuInsoluti); });
    connect(avvio, &TfrmAvvio::bilancioRequested, this,
            [this] { ShowScreen(menuBilancio, avvio); });
    connect(menuBilancio, &TfrmMenuBilancio::closed, this,
            [this] { ShowScreen(avvio, menuBilancio); });
}

TScreens::~TScreens()
{
    // Deleting a null pointer does nothing, so this is harmless when no backup was ever started.
    delete backup;  // a copy still running stops before the screens go
    // The screens are created without a parent argument, so they are deleted here one by one.
    delete menuInsoluti;
    delete menuStats;
    delete causali;
    delete anagrafica;
    delete menuBilancio;
    delete menuMovimenti;
    delete movimenti;
    delete avvio;
    delete cambiaPassword;
    delete password;
}

QWidget* TScreens::mainWindow() const
{
    return password;
}

void TScreens::start()
{
    ShowScreen(mainWindow(), nullptr);
}

void TScreens::startDailyBackup()
{
    // A second call while a backup object exists does nothing; the object is kept until the
    // destructor.
    if (backup)
        return;
    backup = new TDailyBackup;
    // The result reaches avvio's status line through this connection.
    connect(backup, &TDailyBackup::finished, avvio, &TfrmAvvio::showStatus);
    // Queued: the event loop shows the first window before the copy starts.
    QTimer::singleShot(0, backup, &TDailyBackup::start);
}
