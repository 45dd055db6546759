/*
 * Routes message boxes, questions, input and file choosers, the print dialog, accessibility
 * announcements and external opens through one TServices object. instance() gives the one passed
 * to install() when there is one, else a single TQtServices built on first use. The free functions
 * (ShowInfo, AskConfirm, ExecModal, TMisc::Open…) only forward to instance(), so a replacement
 * installed by tests sees every call they make. TQtServices builds the Qt dialogs with Italian
 * titles and button texts, and PrinterQueue and OpenTargetUrl are plain helpers for the print and
 * open paths.
 */
#include "ui/services.h"

#include "ui/printdialog.h"
#include "ui/printservice.h"

#include <QAccessible>

#include <QAbstractButton>
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QDialog>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHeaderView>
#include <QInputDialog>
#include <QMessageBox>
#include <QPrinter>
#include <QScreen>
#include <QTreeView>
#include <QUrl>

const QString kArchiveFailure = QStringLiteral(
    "Attenzione: il sistema non permette di accedere all'archivio.\n\r\n\r"
    "Accertarsi di possedere i privilegi di scrittura nella cartella di installazione del "
    "programma.");
const QString kArchiveEmpty = QStringLiteral("L'archivio non contiene nessuna scheda.");
// The leading space stays in the constant; the Plain message box trims it for its window title.
const QString kProductTitle = QStringLiteral(" Contavia Entrate e Uscite");

namespace {

// Built on the first call only, so a program that installs its own services before any call never
// builds the Qt ones.
TQtServices& qtServices()
{
    static TQtServices services;
    return services;
}

// Null means instance() falls back to qtServices().
TServices* g_services = nullptr;

// Messages break lines with LF CR or CR LF pairs; a label wants plain LF.
QString displayText(QString text)
{
    // Trace of kArchiveFailure's "\n\r\n\r": the CR LF pass leaves "\n\n\r", the LF CR pass leaves
    // "\n\n", one blank line; the order of the two passes keeps a mixed run from turning into
    // extra lines.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QStringLiteral("\n\r"), QStringLiteral("\n"));
    text.remove(QLatin1Char('\r'));
    return text;
}

} // namespace

TServices& TServices::instance()
{
    return g_services ? *g_services : qtServices();
}

// Returns the services installed before, so a caller can put them back; passing null returns
// instance() to the Qt services, and TEnvironment gets the same pointer.
TServices* TServices::install(TServices* services)
{
    TServices* previous = g_services;
    g_services = services;
    TEnvironment::install(services);
    return previous;
}

// True only for OK or Yes; Cancel, No and closing the box all give false. Each kind has its own
// buttons, hence the presence checks before renaming them.
bool TQtServices::messageBox(QWidget* parent, TBoxKind kind, const QString& text)
{
    QMessageBox box(parent);
    box.setText(displayText(text));
    switch (kind) {
    case TBoxKind::Information:
        box.setIcon(QMessageBox::Information);
        box.setWindowTitle(QStringLiteral("Informazione"));
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        break;
    case TBoxKind::Warning:
        box.setIcon(QMessageBox::Warning);
        box.setWindowTitle(QStringLiteral("Avviso"));
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        break;
    case TBoxKind::Error:
        box.setIcon(QMessageBox::Critical);
        box.setWindowTitle(QStringLiteral("Errore"));
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        break;
    case TBoxKind::Confirmation:
        box.setIcon(QMessageBox::Question);
        box.setWindowTitle(QStringLiteral("Conferma"));
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        break;
    case TBoxKind::Plain:
        box.setIcon(QMessageBox::NoIcon);
        box.setWindowTitle(kProductTitle.trimmed());
        box.setStandardButtons(QMessageBox::Ok);
        break;
    }
    if (box.button(QMessageBox::Ok))
        box.button(QMessageBox::Ok)->setText(QStringLiteral("OK"));
    if (box.button(QMessageBox::Cancel))
        box.button(QMessageBox::Cancel)->setText(QStringLiteral("Annulla"));
    if (box.button(QMessageBox::Yes))
        box.button(QMessageBox::Yes)->setText(QStringLiteral("Sì"));
    if (box.button(QMessageBox::No))
        box.button(QMessageBox::No)->setText(QStringLiteral("No"));
    const int answer = box.exec();
    return answer == QMessageBox::Ok || answer == QMessageBox::Yes;
}

// Escape and closing the window both reach the default branch and give Cancel.
TAnswer TQtServices::askYesNoCancel(QWidget* parent, const QString& text)
{
    QMessageBox box(parent);
    box.setText(displayText(text));
    box.setIcon(QMessageBox::Question);
    box.setWindowTitle(QStringLiteral("Conferma"));
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    box.button(QMessageBox::Yes)->setText(QStringLiteral("Sì"));
    box.button(QMessageBox::No)->setText(QStringLiteral("No"));
    box.button(QMessageBox::Cancel)->setText(QStringLiteral("Annulla"));
    box.setDefaultButton(QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::Cancel);
    switch (box.exec()) {
    case QMessageBox::Yes:
        return TAnswer::Yes;
    case QMessageBox::No:
        return TAnswer::No;
    default:
        return TAnswer::Cancel;
    }
}

// On cancel value is left untouched and false is returned; on OK value takes the edited text.
bool TQtServices::inputBox(QWidget* parent, const QString& caption, const QString& prompt,
                           QString& value)
{
    QInputDialog box(parent);
    box.setWindowTitle(caption);
    box.setLabelText(prompt);
    box.setTextValue(value);
    // Wide enough for the whole title, which the window manager would cut
    // (in a bold face, beside its buttons); the box sizes itself from the input.
    QFont bold = box.font();
    bold.setBold(true);
    if (auto* input = box.findChild<QLineEdit*>())
        input->setMinimumWidth(QFontMetrics(bold).horizontalAdvance(caption) + 120);
    if (box.exec() != QDialog::Accepted)
        return false;
    value = box.textValue();
    return true;
}

namespace {

// Returns the chosen paths, or an empty list when cancelled. The size is 960×600 capped at nine
// tenths of the available screen: on a 1000×600 screen the cap is 900×540, so that is the size; on
// a larger one it stays 960×600. When the tree view is not found (another dialog implementation),
// the columns keep their default layout.
QStringList runFileChooser(QWidget* parent, const QString& caption, const QString& folder,
                           const QString& filter, QFileDialog::FileMode mode)
{
    QFileDialog chooser(parent, caption, folder, filter);
    chooser.setFileMode(mode);
    chooser.setAcceptMode(QFileDialog::AcceptOpen);
    // Room for the names and every column of the detailed view.
    const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    const QSize room = screen ? screen->availableGeometry().size() * 9 / 10 : QSize(960, 600);
    chooser.resize(QSize(960, 600).boundedTo(room));
    chooser.setViewMode(QFileDialog::Detail);
    // Qt's own chooser: the names take what the other columns leave.
    if (auto* view = chooser.findChild<QTreeView*>(QStringLiteral("treeView"))) {
        QHeaderView* header = view->header();
        header->setStretchLastSection(false);
        header->setSectionResizeMode(QHeaderView::ResizeToContents);
        header->setSectionResizeMode(0, QHeaderView::Stretch);
    }
    if (chooser.exec() != QDialog::Accepted)
        return {};
    return chooser.selectedFiles();
}

} // namespace

// An empty string means cancelled.
QString TQtServices::chooseFile(QWidget* parent, const QString& caption, const QString& folder,
                                const QString& filter)
{
    const QStringList chosen =
        runFileChooser(parent, caption, folder, filter, QFileDialog::ExistingFile);
    return chosen.isEmpty() ? QString() : chosen.constFirst();
}

QStringList TQtServices::chooseFiles(QWidget* parent, const QString& caption,
                                     const QString& folder, const QString& filter)
{
    return runFileChooser(parent, caption, folder, filter, QFileDialog::ExistingFiles);
}

// An accepted dialog gives Print with the printer's queue, empty when the output is a file;
// otherwise the dialog tells a print service that did not answer apart from a plain cancel.
TPrintChoice TQtServices::printDialog(QWidget* parent, QPrinter& printer)
{
    TPrintDialog dialog(&printer, parent, printService());
    if (dialog.exec() == QDialog::Accepted)
        return {TPrintChoice::TKind::Print, PrinterQueue(printer)};
    return {dialog.serviceSilent() ? TPrintChoice::TKind::ServiceSilent
                                   : TPrintChoice::TKind::Cancelled,
            QString()};
}

bool TQtServices::printServiceAnswers()
{
    return printService().answers();
}

// One CUPS service for the whole program, shared by the dialog and printServiceAnswers().
TPrintService& TQtServices::printService()
{
    static TCupsPrintService service;
    return service;
}

int TQtServices::execDialog(QDialog& dialog)
{
    return dialog.exec();
}

void TQtServices::announce(QWidget* control, const QString& text)
{
    // A name and a value change: screen readers read one or the other.
    QAccessibleEvent named(control, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&named);
    QAccessibleValueChangeEvent value(control, text);
    QAccessible::updateAccessibility(&value);
}

void TQtServices::openExternal(const QString& target)
{
    QDesktopServices::openUrl(OpenTargetUrl(target));
}

void TQtServices::quitProgram()
{
    QCoreApplication::quit();
}

bool ShowInfo(QWidget* parent, const QString& text)
{
    return TServices::instance().messageBox(parent, TBoxKind::Information, text);
}

bool ShowWarning(QWidget* parent, const QString& text)
{
    return TServices::instance().messageBox(parent, TBoxKind::Warning, text);
}

bool ShowError(QWidget* parent, const QString& text)
{
    return TServices::instance().messageBox(parent, TBoxKind::Error, text);
}

bool AskConfirm(QWidget* parent, const QString& text)
{
    return TServices::instance().messageBox(parent, TBoxKind::Confirmation, text);
}

bool ShowPlain(QWidget* parent, const QString& text)
{
    return TServices::instance().messageBox(parent, TBoxKind::Plain, text);
}

TAnswer AskYesNoCancel(QWidget* parent, const QString& text)
{
    return TServices::instance().askYesNoCancel(parent, text);
}

int ExecModal(QDialog& dialog)
{
    return TServices::instance().execDialog(dialog);
}

// Empty for a PDF writer or file output. For a printer named "office/duplex" the queue is
// "office"; a name without "/" is returned whole.
QString PrinterQueue(const QPrinter& printer)
{
    // A native printer with a file name prints into that file.
    if (printer.outputFormat() != QPrinter::NativeFormat || !printer.outputFileName().isEmpty())
        return {};
    // "queue/instance" names a set of options kept for the same queue.
    return printer.printerName().section(QLatin1Char('/'), 0, 0);
}

QUrl OpenTargetUrl(const QString& target)
{
    static const QStringList schemes = {QStringLiteral("http://"), QStringLiteral("https://"),
                                        QStringLiteral("mailto:")};
    for (const QString& scheme : schemes) {
        if (target.startsWith(scheme, Qt::CaseInsensitive))
            return QUrl(target, QUrl::TolerantMode);
    }
    return QUrl::fromLocalFile(target);
}

// Goes through instance(), so installed test services receive the target instead of the desktop
// opening it.
void TMisc::Open(const QString& target)
{
    TServices::instance().openExternal(target);
}

// The pictures are compiled into this static library; referencing their
// initialiser here keeps the linker from dropping them.
static void initIconResources()
{
    // The argument is the resource file's base name; the call must run before any icon is loaded,
    // which Q_CONSTRUCTOR_FUNCTION does at static initialisation.
    Q_INIT_RESOURCE(icons);
}
Q_CONSTRUCTOR_FUNCTION(initIconResources)
