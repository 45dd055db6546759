#pragma once

// Start-up: the main screens, created once and shown and hidden for the
// whole run, and the paths between them. Dialogs are not created here: each
// is made by the screen that needs it, for one use.

#include <QObject>
#include <functional>

class QWidget;
class TfrmAvvio;
class TfrmCambiaPassword;
class TfrmPassword;
class TfrmMenuMovimenti;
class TfrmMovimenti;
class TfrmAnagrafica;
class TfrmCausali;
class TfrmMenuStats;
class TfrmMenuInsoluti;
class TfrmMenuBilancio;
class TDailyBackup;

// Shows target (maximised when it is a full-screen area) and hides source.
void ShowScreen(QWidget* target, QWidget* source);

// A main screen made the first time anything reaches for it, so that start-up
// builds the password screen alone; from then on it lives, hidden or shown,
// until the end.
template <typename T>
class TMainScreen {
public:
    explicit TMainScreen(std::function<T*()> make) : m_make(std::move(make)) {}
    TMainScreen(const TMainScreen&) = delete;
    TMainScreen& operator=(const TMainScreen&) = delete;
    ~TMainScreen() { reset(); }

    T* get()
    {
        if (!m_screen)
            m_screen = m_make();
        return m_screen;
    }
    T* operator->() { return get(); }
    operator T*() { return get(); }
    bool made() const { return m_screen != nullptr; }
    void reset()
    {
        delete m_screen;
        m_screen = nullptr;
    }

private:
    std::function<T*()> m_make;
    T* m_screen = nullptr;
};

class TScreens : public QObject {
    Q_OBJECT
public:
    TScreens();
    ~TScreens() override;

    // The first screen shown: the program's main window.
    QWidget* mainWindow() const;
    void start();
    // Starts the day's backup of the archives in the background, once the
    // first window is up; the launcher's status line tells how it went.
    void startDailyBackup();

    TfrmPassword* password;
    TMainScreen<TfrmAvvio> avvio;
    TMainScreen<TfrmCambiaPassword> cambiaPassword;
    TMainScreen<TfrmMovimenti> movimenti;
    TMainScreen<TfrmMenuMovimenti> menuMovimenti;
    TMainScreen<TfrmAnagrafica> anagrafica;
    TMainScreen<TfrmCausali> causali;
    TMainScreen<TfrmMenuStats> menuStats;
    TMainScreen<TfrmMenuInsoluti> menuInsoluti;
    TMainScreen<TfrmMenuBilancio> menuBilancio;
    TDailyBackup* backup = nullptr;

private:
    // The backup's last word, for a launcher made after it came.
    QString m_backupStatus;
    // Each screen's making: the screen and its ways to the others.
    TfrmAvvio* makeAvvio();
    TfrmCambiaPassword* makeCambiaPassword();
    TfrmMenuMovimenti* makeMenuMovimenti();
    template <typename T>
    T* makeArea(TMainScreen<T>& area);
};

// The process-wide text formats: dates dd/mm/yyyy, decimal comma.
void SetProcessFormats();

// Registers the dialogs one area opens on behalf of another (ui/dialogs.h).
void RegisterSharedDialogs();
