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
#include "shell/cambiapassword.h"
#include "shell/password.h"
#include "stats/menustats.h"
#include "unpaid/menuinsoluti.h"

#include <QLocale>

void SetProcessFormats()
{
    QLocale italian(QLocale::Italian, QLocale::Italy);
    italian.setNumberOptions(QLocale::OmitGroupSeparator);
    QLocale::setDefault(italian);
}

void RegisterSharedDialogs()
{
    RegisterDialog(kAttachmentsDialog, &TfrmAllegaCartella::Open);
    RegisterDialog(kCardFolderDialog, &TfrmCartella::Open);
    RegisterDialog(kRegistryPickerDialog, &TfrmTrovaClienti::Open);
    RegisterDialog(kCausalePickerDialog, &TfrmTrovaCausali::Open);
}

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

template <typename T>
T* maximised(T* screen)
{
    screen->setProperty("contaviaMaximised", true);
    return screen;
}

} // namespace

TScreens::TScreens()
    : avvio([this] { return makeAvvio(); }),
      cambiaPassword([this] { return makeCambiaPassword(); }),
      movimenti([this] { return makeMovimenti(); }),
      menuMovimenti([this] { return makeMenuMovimenti(); }),
      anagrafica([this] { return makeAnagrafica(); }),
      causali([this] { return makeCausali(); }),
      menuStats([this] { return makeMenuStats(); }),
      menuInsoluti([this] { return makeMenuInsoluti(); }),
      menuBilancio([this] { return makeMenuBilancio(); })
{
    SetProcessFormats();
    RegisterSharedDialogs();
    // Only the first window is made before it shows; every other main screen
    // is made, once, when the user first goes to it.
    password = new TfrmPassword;
    connect(password, &TfrmPassword::accessGranted, this, [this] { ShowScreen(avvio, password); });
    connect(password, &TfrmPassword::changeRequested, this,
            [this] { ShowScreen(cambiaPassword, password); });
    connect(password, &TfrmPassword::exitRequested, this,
            [] { TServices::instance().quitProgram(); });
}

TfrmAvvio* TScreens::makeAvvio()
{
    auto* screen = maximised(new TfrmAvvio);
    connect(screen, &TfrmAvvio::movimentiRequested, this,
            [this] { ShowScreen(menuMovimenti, avvio); });
    connect(screen, &TfrmAvvio::anagraficaRequested, this,
            [this] { ShowScreen(anagrafica, avvio); });
    connect(screen, &TfrmAvvio::causaliRequested, this, [this] { ShowScreen(causali, avvio); });
    connect(screen, &TfrmAvvio::statisticheRequested, this,
            [this] { ShowScreen(menuStats, avvio); });
    connect(screen, &TfrmAvvio::insolutiRequested, this,
            [this] { ShowScreen(menuInsoluti, avvio); });
    connect(screen, &TfrmAvvio::bilancioRequested, this,
            [this] { ShowScreen(menuBilancio, avvio); });
    return screen;
}

TfrmCambiaPassword* TScreens::makeCambiaPassword()
{
    auto* screen = new TfrmCambiaPassword;
    connect(screen, &TfrmCambiaPassword::finished, this, [this] {
        ShowScreen(password, cambiaPassword);
        password->resetInput();
    });
    return screen;
}

TfrmMovimenti* TScreens::makeMovimenti()
{
    auto* screen = maximised(new TfrmMovimenti);
    connect(screen, &TfrmMovimenti::closed, this, [this] { ShowScreen(avvio, movimenti); });
    return screen;
}

TfrmMenuMovimenti* TScreens::makeMenuMovimenti()
{
    auto* screen = maximised(new TfrmMenuMovimenti(movimenti));
    connect(screen, &TfrmMenuMovimenti::closed, this, [this] {
        if (menuMovimenti->lblMemory->text() == QLatin1String("movimenti"))
            ShowScreen(movimenti, menuMovimenti);
        else
            ShowScreen(avvio, menuMovimenti);
    });
    return screen;
}

TfrmAnagrafica* TScreens::makeAnagrafica()
{
    auto* screen = maximised(new TfrmAnagrafica);
    connect(screen, &TfrmAnagrafica::closed, this, [this] { ShowScreen(avvio, anagrafica); });
    return screen;
}

TfrmCausali* TScreens::makeCausali()
{
    auto* screen = maximised(new TfrmCausali);
    connect(screen, &TfrmCausali::closed, this, [this] { ShowScreen(avvio, causali); });
    return screen;
}

TfrmMenuStats* TScreens::makeMenuStats()
{
    auto* screen = maximised(new TfrmMenuStats);
    connect(screen, &TfrmMenuStats::closed, this, [this] { ShowScreen(avvio, menuStats); });
    return screen;
}

TfrmMenuInsoluti* TScreens::makeMenuInsoluti()
{
    auto* screen = maximised(new TfrmMenuInsoluti);
    connect(screen, &TfrmMenuInsoluti::closed, this, [this] { ShowScreen(avvio, menuInsoluti); });
    return screen;
}

TfrmMenuBilancio* TScreens::makeMenuBilancio()
{
    auto* screen = maximised(new TfrmMenuBilancio);
    connect(screen, &TfrmMenuBilancio::closed, this, [this] { ShowScreen(avvio, menuBilancio); });
    return screen;
}

TScreens::~TScreens()
{
    menuInsoluti.reset();
    menuStats.reset();
    causali.reset();
    anagrafica.reset();
    menuBilancio.reset();
    menuMovimenti.reset();
    movimenti.reset();
    avvio.reset();
    cambiaPassword.reset();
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
