/*
 * Scripted TServices: each call is logged in a public list and answered from the front of its
 * script list, or by a fixed default once that list is empty. The constructor installs the object
 * as the current services and the destructor puts the previous one back, so instances must be
 * destroyed in reverse order of creation. printDialog runs the print script and then asks
 * printService whether it answers. clear empties the records between steps but keeps the scripts,
 * clock, folders and announced.
 */
#include "scriptedservices.h"

#include <QFile>
#include <QPrinter>

TScriptedServices::TScriptedServices()
{
    // The trailing slash lets names be appended directly, as printFile and the refused printer's
    // blocker do.
    folder = m_tempDir.path() + QLatin1Char('/');
    documents = m_documentsDir.path();
    m_previous = TServices::install(this);
}

TScriptedServices::~TScriptedServices()
{
    TServices::install(m_previous);
}

bool TScriptedServices::messageBox(QWidget*, TBoxKind kind, const QString& text)
{
    boxes.append({kind, text});
    // An empty script answers true, as OK or Yes.
    return boxAnswers.isEmpty() ? true : boxAnswers.takeFirst();
}

TAnswer TScriptedServices::askYesNoCancel(QWidget*, const QString& text)
{
    questions.append(text);
    return questionAnswers.isEmpty() ? TAnswer::No : questionAnswers.takeFirst();
}

bool TScriptedServices::inputBox(QWidget*, const QString&, const QString&, QString& value)
{
    if (inputAnswers.isEmpty())
        return false;
    value = inputAnswers.takeFirst();
    return true;
}

QString TScriptedServices::chooseFile(QWidget*, const QString&, const QString&, const QString&)
{
    return fileAnswers.isEmpty() ? QString() : fileAnswers.takeFirst();
}

QStringList TScriptedServices::chooseFiles(QWidget*, const QString&, const QString&,
                                           const QString&)
{
    if (fileAnswers.isEmpty())
        return {};
    const QString answer = fileAnswers.takeFirst();
    // An empty entry is a cancel and gives an empty list, not one empty name; "a\nb" gives two
    // files.
    return answer.isEmpty() ? QStringList() : answer.split(QLatin1Char('\n'));
}

TPrintChoice TScriptedServices::printDialog(QWidget* parent, QPrinter& printer)
{
    ++printDialogs;
    proposedFiles.append(printer.outputFileName());
    jobNames.append(printer.docName());
    offeredPages.append(printer.pageLayout());
    // Precedence: printHandler decides alone; otherwise printAnswer false cancels, then the paper,
    // the refusing printer and printFile apply in turn.
    const auto choose = [&] {
        if (printHandler)
            return printHandler(parent, printer);
        if (!printAnswer)
            return false;
        if (printPaper)
            printer.setPageSize(QPageSize(*printPaper));
        if (printRefused) {
            // A file in place of the folder: no one can write below it.
            const QString blocker = folder + QStringLiteral("stampante-rifiutata");
            QFile file(blocker);
            // This creates an empty file where the folder would have to be; the result of open is
            // not checked.
            file.open(QIODevice::WriteOnly);
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(blocker + QStringLiteral("/stampa.pdf"));
            return true;
        }
        if (!printFile.isEmpty()) {
            QString path = printFile;
            // Numbered from printedFiles before the append: with "lista%1.pdf" the second print
            // goes to lista2.pdf. Without printFile the printer keeps its own output settings and
            // nothing is recorded.
            if (path.contains(QStringLiteral("%1")))
                path = path.arg(printedFiles.size() + 1);
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(path);
            printedFiles.append(path);
        }
        return true;
    };
    if (!choose())
        return {};
    // This asks printService(), so a scripted service logs "servizio" here; a silent service gives
    // ServiceSilent even though the user printed.
    if (!printService().answers())
        return {TPrintChoice::TKind::ServiceSilent, QString()};
    // A set printQueue wins over the printer's own queue.
    return {TPrintChoice::TKind::Print, printQueue.isEmpty() ? PrinterQueue(printer) : printQueue};
}

int TScriptedServices::execDialog(QDialog& dialog)
{
    dialogsShown.append(QString::fromLatin1(dialog.metaObject()->className()));
    if (dialogHandlers.isEmpty())
        return QDialog::Rejected;
    // The handler's return value becomes the dialog's result; dialogsShown logs the dialog even
    // when no handler is left.
    return dialogHandlers.takeFirst()(dialog);
}

void TScriptedServices::announce(QWidget* control, const QString& text)
{
    // control must not be null, since its objectName is read.
    announced.append(control->objectName() + QStringLiteral(": ") + text);
    // Qt's own events as well, for what listens to them.
    TQtServices().announce(control, text);
}

void TScriptedServices::openExternal(const QString& target)
{
    opened.append(target);
}

QDateTime TScriptedServices::now() const
{
    return clock;
}

QString TScriptedServices::installDir() const
{
    return folder;
}

QString TScriptedServices::documentsDir() const
{
    return documents;
}

void TScriptedServices::quitProgram()
{
    ++quitCount;
}

TBoxCall TScriptedServices::lastBox() const
{
    // With no boxes this gives a Plain call with empty text, so a test can read it unguarded.
    return boxes.isEmpty() ? TBoxCall{TBoxKind::Plain, QString()} : boxes.last();
}

void TScriptedServices::clear()
{
    boxes.clear();
    questions.clear();
    opened.clear();
    dialogsShown.clear();
    quitCount = 0;
    printedFiles.clear();
    proposedFiles.clear();
    jobNames.clear();
    offeredPages.clear();
    printDialogs = 0;
    printing.asked.clear();
}

bool TScriptedPrintService::answering()
{
    // Every call appends to asked before this check, so with hangsFrom 1 the first question (size
    // 1) is answered and the second (size 2) and all later ones are not.
    return hangsFrom < 0 || asked.size() <= hangsFrom;
}

bool TScriptedPrintService::answers()
{
    asked.append(QStringLiteral("servizio"));
    return answering();
}

std::optional<TPrinterReport> TScriptedPrintService::printer(const QString& queue)
{
    asked.append(QStringLiteral("stampante ") + queue);
    if (!answering())
        return std::nullopt;
    return destination;
}

std::optional<TJobReport> TScriptedPrintService::job(const QString& queue, int after)
{
    asked.append(QStringLiteral("lavoro %1 dopo %2").arg(queue).arg(after));
    if (!answering())
        return std::nullopt;
    return sent;
}
