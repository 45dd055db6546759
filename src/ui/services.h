#pragma once

// The one door to everything outside the program's own logic: modal boxes,
// modal dialogs, the desktop, and (as the environment the stored data sees)
// the clock and the installation folder. Production uses TQtServices; tests
// install a scripted replacement so that nothing blocks and nothing reaches
// the desktop.

#include "storage/environment.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QUrl>

class QWidget;
class QDialog;
class QPrinter;
class TPrintService;

enum class TBoxKind {
    Information,   // OK and Cancel; either only closes the box
    Warning,       // OK and Cancel
    Error,         // OK and Cancel
    Confirmation,  // Yes and No
    Plain          // OK
};

// The answer to a question with three buttons.
enum class TAnswer { Yes, No, Cancel };

// What the print dialog answered.
struct TPrintChoice {
    enum class TKind {
        Cancelled,
        Print,
        ServiceSilent  // the print service stopped answering while the dialog was open
    };
    TKind kind = TKind::Cancelled;
    QString queue;  // with Print: the system printer's queue; empty for a file
};

class TServices : public TEnvironment {
public:
    virtual ~TServices() = default;

    // Shows a modal message box; true for OK or Yes.
    virtual bool messageBox(QWidget* parent, TBoxKind kind, const QString& text) = 0;
    // A modal question with Sì, No and Annulla; Escape or closing the box is Annulla.
    virtual TAnswer askYesNoCancel(QWidget* parent, const QString& text) = 0;
    // Input box; true when confirmed, with the typed text in value.
    virtual bool inputBox(QWidget* parent, const QString& caption, const QString& prompt,
                          QString& value) = 0;
    // File chooser for opening; empty when cancelled.
    virtual QString chooseFile(QWidget* parent, const QString& caption, const QString& folder,
                               const QString& filter) = 0;
    // File chooser for opening one or more files; empty when cancelled.
    virtual QStringList chooseFiles(QWidget* parent, const QString& caption,
                                    const QString& folder, const QString& filter) = 0;
    // The system print dialog.
    virtual TPrintChoice printDialog(QWidget* parent, QPrinter& printer) = 0;
    // True when the system's print service answers within a few seconds.
    // Asked before any printer is made: a hung one blocks whoever asks it.
    virtual bool printServiceAnswers() = 0;
    // The print service's own answers about printers and jobs.
    virtual TPrintService& printService() = 0;
    // Runs a dialog modally and returns its result code.
    virtual int execDialog(QDialog& dialog) = 0;
    // Hands one target (web address, mailto: address, document or folder)
    // to the desktop's open service; never through a shell.
    virtual void openExternal(const QString& target) = 0;
    // Ends the program at once.
    virtual void quitProgram() = 0;
    // Tells a screen reader that control now says text, as a live region
    // does (the status line's news).
    virtual void announce(QWidget* control, const QString& text) = 0;

    static TServices& instance();
    // Replaces the services (tests), and with them the environment; returns
    // the previous ones. Not owned.
    static TServices* install(TServices* services);
};

class TQtServices : public TServices {
public:
    bool messageBox(QWidget* parent, TBoxKind kind, const QString& text) override;
    TAnswer askYesNoCancel(QWidget* parent, const QString& text) override;
    bool inputBox(QWidget* parent, const QString& caption, const QString& prompt,
                  QString& value) override;
    QString chooseFile(QWidget* parent, const QString& caption, const QString& folder,
                       const QString& filter) override;
    QStringList chooseFiles(QWidget* parent, const QString& caption, const QString& folder,
                            const QString& filter) override;
    TPrintChoice printDialog(QWidget* parent, QPrinter& printer) override;
    bool printServiceAnswers() override;
    TPrintService& printService() override;
    int execDialog(QDialog& dialog) override;
    void openExternal(const QString& target) override;
    void announce(QWidget* control, const QString& text) override;
    void quitProgram() override;
};

// Short forms used by the screens.
bool ShowInfo(QWidget* parent, const QString& text);
bool ShowWarning(QWidget* parent, const QString& text);
bool ShowError(QWidget* parent, const QString& text);
bool AskConfirm(QWidget* parent, const QString& text);
bool ShowPlain(QWidget* parent, const QString& text);
TAnswer AskYesNoCancel(QWidget* parent, const QString& text);
int ExecModal(QDialog& dialog);

// The system printer's queue a printer prints to; empty when it writes a file.
QString PrinterQueue(const QPrinter& printer);

// The URL the desktop's open service gets for a target: web and mail
// addresses as they are, anything else as a local path.
QUrl OpenTargetUrl(const QString& target);

class TMisc {
public:
    // Hands the target to the desktop as one single argument.
    static void Open(const QString& target);
};

// The two messages every archive user shows.
extern const QString kArchiveFailure;
extern const QString kArchiveEmpty;

// Product title used by window titles and plain boxes.
extern const QString kProductTitle;
