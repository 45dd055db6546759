#pragma once

// Start-up: the main screens, created once and shown and hidden for the
// whole run, and the paths between them. Dialogs are not created here: each
// is made by the screen that needs it, for one use.

#include <QObject>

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
    TfrmAvvio* avvio;
    TfrmCambiaPassword* cambiaPassword;
    TfrmMenuMovimenti* menuMovimenti;
    TfrmMovimenti* movimenti;
    TfrmAnagrafica* anagrafica;
    TfrmCausali* causali;
    TfrmMenuStats* menuStats;
    TfrmMenuInsoluti* menuInsoluti;
    TfrmMenuBilancio* menuBilancio;
    TDailyBackup* backup = nullptr;
};

// The process-wide text formats: dates dd/mm/yyyy, decimal comma.
void SetProcessFormats();

// Registers the dialogs one area opens on behalf of another (core/dialogs.h).
void RegisterSharedDialogs();
