/*
 * Wires the program's main screens together and moves the user between them. Process formats and
 * shared dialogs are set up once, when TScreens is built. Only the password window is created
 * then; every other screen is made by its factory the first time it is used. Each move goes
 * through ShowScreen, which shows the target, maximised when it was marked so, and hides the
 * screen it came from. The daily backup's text is kept in m_backupStatus, so a launcher made later
 * still shows it.
 */
#include "app/screens.h"

#include "causali/causali.h"
#include "causali/trovacausali.h"
#include "movements/allegacartella.h"
#include "movements/cartella.h"
#include "movements/menumovimenti.h"
#include "movements/movimenti.h"
#include "ui/dialogs.h"
#include "ui/services.h"
#include "banking/fattura.h"
#include "banking/importafatture.h"
#include "banking/importamovimenti.h"
#include "registry/anagrafica.h"
#include "registry/trovaclienti.h"
#include "daybook/menubilancio.h"
#include "app/avvio.h"
#include "app/dailybackup.h"
#include "app/cambiapassword.h"
#include "app/password.h"
#include "stats/menustats.h"
#include "unpaid/menuinsoluti.h"

#include <QLocale>
#include <QTimer>

void SetProcessFormats()
{
    // The Italian locale without group separators becomes the default, so 1234.5 formats as
    // "1234,5" rather than "1.234,5".
    QLocale italian(QLocale::Italian, QLocale::Italy);
    italian.setNumberOptions(QLocale::OmitGroupSeparator);
    QLocale::setDefault(italian);
}

void RegisterSharedDialogs()
{
    // Each dialog key is bound to its opener. The two import openers take no text, so their
    // lambdas drop the string argument.
    RegisterDialog(kAttachmentsDialog, &TfrmAllegaCartella::Open);
    RegisterDialog(kCardFolderDialog, &TfrmCartella::Open);
    RegisterDialog(kRegistryPickerDialog, &TfrmTrovaClienti::Open);
    RegisterDialog(kCausalePickerDialog, &TfrmTrovaCausali::Open);
    RegisterDialog(kStatementImportDialog,
                   [](QWidget* owner, const QString&) { TfrmImportaMovimenti::Open(owner); });
    RegisterDialog(kInvoiceImportDialog,
                   [](QWidget* owner, const QString&) { TfrmImportaFatture::Open(owner); });
    RegisterDialog(kInvoiceViewerDialog, &TfrmFattura::Open);
}

// Screens marked through maximised open maximised and others open at their own size. A null
// source, or a source equal to the target, hides nothing.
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

// Sets the property ShowScreen reads and returns the same pointer, so it can wrap a new
// expression.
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
      movimenti([this] { return makeArea(movimenti); }),
      menuMovimenti([this] { return makeMenuMovimenti(); }),
      anagrafica([this] { return makeArea(anagrafica); }),
      causali([this] { return makeArea(causali); }),
      menuStats([this] { return makeArea(menuStats); }),
      menuInsoluti([this] { return makeArea(menuInsoluti); }),
      menuBilancio([this] { return makeArea(menuBilancio); })
{
    SetProcessFormats();
    RegisterSharedDialogs();
    // Only the first window is made before it shows; every other main screen
    // is made, once, when the user first goes to it.
    password = new TfrmPassword;
    // The first grant is the moment the launcher itself gets made.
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
    // A backup that finished before the launcher existed is shown now, from the stored text.
    if (!m_backupStatus.isEmpty())
        screen->showStatus(m_backupStatus);
    return screen;
}

TfrmCambiaPassword* TScreens::makeCambiaPassword()
{
    auto* screen = new TfrmCambiaPassword;
    // Whenever the change screen closes, whether the change succeeded or not, the password screen
    // returns with its input emptied.
    connect(screen, &TfrmCambiaPassword::finished, this, [this] {
        ShowScreen(password, cambiaPassword);
        password->resetInput();
    });
    return screen;
}

// An area: maximised, and back to the launcher when it is closed.
template <typename T>
T* TScreens::makeArea(TMainScreen<T>& area)
{
    auto* screen = maximised(new T);
    // The lambda captures the area member by reference, so it hides the screen this factory made.
    connect(screen, &T::closed, this, [this, &area] { ShowScreen(avvio, area); });
    return screen;
}

TfrmMenuMovimenti* TScreens::makeMenuMovimenti()
{
    auto* screen = maximised(new TfrmMenuMovimenti(movimenti));
    connect(screen, &TfrmMenuMovimenti::closed, this, [this] {
        // Closing the menu opens the movements screen only when lblMemory reads "movimenti"; any
        // other text returns to the launcher.
        if (menuMovimenti->lblMemory->text() == QLatin1String("movimenti"))
            ShowScreen(movimenti, menuMovimenti);
        else
            ShowScreen(avvio, menuMovimenti);
    });
    return screen;
}

TScreens::~TScreens()
{
    delete backup;  // a copy still running stops before the screens go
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
    // The password screen stays the main window for the whole run.
    return password;
}

void TScreens::start()
{
    // With a null source, nothing is hidden at start.
    ShowScreen(mainWindow(), nullptr);
}

void TScreens::startDailyBackup()
{
    // A second call does nothing, so at most one backup object exists.
    if (backup)
        return;
    backup = new TDailyBackup;
    // The launcher may not be made yet: it shows the word when it is.
    connect(backup, &TDailyBackup::finished, this, [this](const QString& text) {
        m_backupStatus = text;
        // made() checks without creating, so a finished backup never forces the launcher into
        // existence.
        if (avvio.made())
            avvio->showStatus(text);
    });
    // Queued: the event loop shows the first window before the copy starts.
    QTimer::singleShot(0, backup, &TDailyBackup::start);
}
