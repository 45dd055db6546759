#pragma once

// Test double for TServices: answers every modal from a script, records
// every call, and keeps the clock and installation folder under control.

#include "ui/printservice.h"
#include "ui/services.h"

#include <QDialog>
#include <QList>
#include <QPageLayout>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <optional>

// The print service, scripted: it accepts every job unless told otherwise.
class TScriptedPrintService : public TPrintService {
public:
    bool answers() override;
    std::optional<TPrinterReport> printer(const QString& queue) override;
    std::optional<TJobReport> job(const QString& queue, int after) override;

    // Script.
    int hangsFrom = -1;           // the question (0-based) from which none is answered; -1 never
    TPrinterReport destination;   // what every queue says
    TJobReport sent;              // what the job just sent says
    // What happened: "servizio", "stampante <queue>", "lavoro <queue> dopo <n>".
    QStringList asked;

private:
    bool answering();
};

struct TBoxCall {
    TBoxKind kind;
    QString text;
};

class TScriptedServices : public TServices {
public:
    // Installs itself on construction and restores the previous services on destruction.
    TScriptedServices();
    ~TScriptedServices() override;

    bool messageBox(QWidget* parent, TBoxKind kind, const QString& text) override;
    TAnswer askYesNoCancel(QWidget* parent, const QString& text) override;
    bool inputBox(QWidget* parent, const QString& caption, const QString& prompt,
                  QString& value) override;
    QString chooseFile(QWidget* parent, const QString& caption, const QString& folder,
                       const QString& filter) override;
    // The next entry of fileAnswers, split at "\n".
    QStringList chooseFiles(QWidget* parent, const QString& caption, const QString& folder,
                            const QString& filter) override;
    // Asks the print service once more when the user prints, as the real
    // dialog does.
    TPrintChoice printDialog(QWidget* parent, QPrinter& printer) override;
    bool printServiceAnswers() override { return printServiceAnswer; }
    TPrintService& printService() override { return *printServiceUsed; }
    int execDialog(QDialog& dialog) override;
    void openExternal(const QString& target) override;
    QDateTime now() const override;
    QString installDir() const override;
    QString documentsDir() const override;
    void quitProgram() override;
    void announce(QWidget* control, const QString& text) override;

    // What happened.
    QList<TBoxCall> boxes;
    QStringList questions;       // texts of the Sì / No / Annulla questions, in order
    QStringList opened;
    QStringList dialogsShown;    // class names of dialogs run modally
    int quitCount = 0;
    QStringList announced;       // "objectName: text" of each screen reader's news

    // Script.
    QList<bool> boxAnswers;      // consumed in order; default true (OK / Yes)
    QList<TAnswer> questionAnswers;  // consumed in order; default No
    QList<std::function<int(QDialog&)>> dialogHandlers;  // consumed in order; default: reject
    QList<QString> inputAnswers; // consumed in order; default: cancelled
    QList<QString> fileAnswers;  // consumed in order by both choosers; default: cancelled
    bool printAnswer = false;
    // When set and printAnswer is true, a print goes into this PDF file; a
    // "%1" in the name takes the print's number (1, 2, ...).
    QString printFile;
    QStringList printedFiles;    // PDF files printed into, in order
    QStringList proposedFiles;   // the file each print dialog was offered, in order
    QStringList jobNames;        // the job name each print dialog was offered, in order
    QList<QPageLayout> offeredPages;  // the page each print dialog started from, in order
    // With printAnswer: the paper the user picks in the dialog, and a printer
    // that refuses the job (its output cannot be written, even by root).
    std::optional<QPageSize::PageSizeId> printPaper;
    bool printRefused = false;
    bool printServiceAnswer = true;  // false: a hung print service
    // When set, answers the print dialog in place of printAnswer.
    std::function<bool(QWidget* parent, QPrinter& printer)> printHandler;
    // The system printer the user picks: the pages still go into printFile,
    // and the print service is asked about this queue. Empty: the printer's
    // own queue, none when it writes a file.
    QString printQueue;
    TScriptedPrintService printing;
    TPrintService* printServiceUsed = &printing;  // a real one for tests with a real service
    int printDialogs = 0;        // times the print dialog was asked for
    QDateTime clock = QDateTime(QDate(2026, 12, 14), QTime(10, 30, 0));
    QString folder;              // defaults to a fresh temporary folder
    QString documents;           // defaults to another fresh temporary folder

    // Last box shown, or an empty call when none.
    TBoxCall lastBox() const;
    void clear();

private:
    QTemporaryDir m_tempDir;
    QTemporaryDir m_documentsDir;
    TServices* m_previous = nullptr;
};
