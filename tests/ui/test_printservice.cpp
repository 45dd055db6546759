/*
 * Tests the print path against a scripted print service, with no real print service involved.
 * reasons() feeds printer and job reports straight into PrinterRefusal and JobFailure and compares
 * the sentences they build. prints() runs PrintListReport under a TScriptedServices and checks
 * four things: the questions put to the service, the message box, the word left in the status
 * line, and the file the PDF pages went to. dialogAsksTheServiceAtPrint() checks that
 * TPrintDialog's Ok button asks the service first and applies the dialog's choices to the printer
 * only when it answers. Each test builds its own scripted service, so a row's setup does not carry
 * into the next.
 */
#include "ui/printdialog.h"
#include "ui/printservice.h"
#include "ui/report.h"
#include "ui/widgets.h"
#include "pdftext.h"
#include "scriptedservices.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QLabel>
#include <QPrinter>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QtTest>

// What the print service says about a printer and a job, and what a print
// does with it: the service scripted, no print service needed.
class TestPrintService : public QObject {
    Q_OBJECT
private slots:
    void reasons_data();
    void reasons();
    void prints_data();
    void prints();
    void dialogAsksTheServiceAtPrint_data();
    void dialogAsksTheServiceAtPrint();
};

// A row whose jobId is -1 tests only PrinterRefusal; every other row tests JobFailure. An empty
// expected string means there is nothing to report.
void TestPrintService::reasons_data()
{
    QTest::addColumn<int>("printerState");  // -1: a queue the service does not know
    QTest::addColumn<bool>("accepting");
    QTest::addColumn<QStringList>("printerReasons");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("jobId");         // -1: asked before the print, no job yet
    QTest::addColumn<int>("jobState");
    QTest::addColumn<QStringList>("jobReasons");
    QTest::addColumn<QString>("expected");

    // "none" is the reason list of a printer with nothing to report.
    const QStringList none{QStringLiteral("none")};
    const int idle = int(TPrinterState::Idle);
    const int stopped = int(TPrinterState::Stopped);
    QTest::newRow("idle and accepting") << idle << true << none << "" << -1 << 0 << QStringList() << "";
    // An offline report on an idle printer that still accepts jobs gives no message, since jobs
    // can wait for the printer to come back.
    QTest::newRow("offline, jobs wait for it")
        << idle << true << QStringList{"offline-report"} << "" << -1 << 0 << QStringList() << "";
    QTest::newRow("unknown queue: left to Qt")
        << -1 << false << none << "" << -1 << 0 << QStringList() << "";
    // The administrator's message is quoted only when it is not the service's stock text.
    // "Rejecting Jobs" here and "Paused" in the paused row both produce no "Messaggio della
    // stampante" sentence.
    QTest::newRow("refusing, cupsd's own words dropped")
        << idle << false << none << "Rejecting Jobs" << -1 << 0 << QStringList()
        << "La stampante Ufficio non accetta lavori di stampa.";
    QTest::newRow("refusing, the administrator's reason kept")
        << idle << false << none << "Manutenzione programmata" << -1 << 0 << QStringList()
        << "La stampante Ufficio non accetta lavori di stampa. "
           "Messaggio della stampante: Manutenzione programmata.";
    QTest::newRow("paused") << stopped << true << QStringList{"paused"} << "Paused" << -1 << 0
                            << QStringList() << "La stampante Ufficio è in pausa.";
    // Reasons that name the same condition are said once, in the order they first appear. For
    // example, media-empty-error and media-empty-report both become "carta esaurita", so the list
    // reads: carta esaurita, coperchio aperto, carta da caricare.
    QTest::newRow("stopped, reasons in words, each once")
        << stopped << true
        << QStringList{"media-empty-error", "cover-open-warning", "media-needed", "media-empty-report"}
        << "" << -1 << 0 << QStringList()
        << "La stampante Ufficio è ferma. Motivo: carta esaurita, coperchio aperto, carta da caricare.";
    // An unknown reason ending in -error is shown as it stands, and an unknown -report is dropped.
    // offline-report is kept here, because the printer is stopped. The sentences come in this
    // order: refusal, then stopped with its reasons, then the message.
    QTest::newRow("stopped and refusing, a vendor's reason raw, its reports left out")
        << stopped << false
        << QStringList{"com.example-belt-error", "com.example-counter-report", "offline-report"}
        << "Cinghia rotta" << -1 << 0 << QStringList()
        << "La stampante Ufficio non accetta lavori di stampa. La stampante Ufficio è ferma. "
           "Motivo: com.example-belt-error, stampante non in linea. "
           "Messaggio della stampante: Cinghia rotta.";

    // A job that is completed or still processing produces no failure text.
    QTest::newRow("job printed") << idle << true << none << "" << 12 << int(TJobState::Completed)
                                 << QStringList{"job-completed-successfully"} << "";
    QTest::newRow("job still printing") << idle << true << none << "" << 12
                                        << int(TJobState::Processing) << QStringList() << "";
    // The job's aborted-by-system reason adds no "Motivo", but the printer's message is still
    // quoted.
    QTest::newRow("job aborted by a failing printer")
        << idle << true << none << "stampante guasta" << 12 << int(TJobState::Aborted)
        << QStringList{"aborted-by-system"}
        << "Il lavoro di stampa è stato interrotto. Messaggio della stampante: stampante guasta.";
    QTest::newRow("job cancelled at the printer")
        << idle << true << none << "" << 12 << int(TJobState::Canceled)
        << QStringList{"job-canceled-at-device"}
        << "Il lavoro di stampa è stato annullato. Motivo: annullato sulla stampante.";
    // The job reason job-printing is left out. The "Motivo" comes from the printer report attached
    // to the job (media-jam-error).
    QTest::newRow("job stopped, the printer's reason too")
        << stopped << true << QStringList{"media-jam-error"} << "" << 12 << int(TJobState::Stopped)
        << QStringList{"job-printing"}
        << "Il lavoro di stampa è stato fermato. Motivo: carta inceppata.";
    // A pending job is not a failure in itself, so only the printer's own stopped sentence is
    // reported.
    QTest::newRow("job waiting on a printer that stopped")
        << stopped << true << QStringList{"toner-empty-error"} << "" << 12 << int(TJobState::Pending)
        << QStringList() << "La stampante Ufficio è ferma. Motivo: toner esaurito.";
    // A job id of 0 means there is no job. The printer's state then decides between a refusal and
    // silence.
    QTest::newRow("no job: the printer refused it")
        << idle << false << none << "" << 0 << 0 << QStringList()
        << "La stampante Ufficio non accetta lavori di stampa.";
    QTest::newRow("no job, printer fine: already forgotten")
        << idle << true << none << "" << 0 << 0 << QStringList() << "";
}

void TestPrintService::reasons()
{
    QFETCH(int, printerState);
    QFETCH(bool, accepting);
    QFETCH(QStringList, printerReasons);
    QFETCH(QString, message);
    QFETCH(int, jobId);
    QFETCH(int, jobState);
    QFETCH(QStringList, jobReasons);
    QFETCH(QString, expected);
    TPrinterReport printer;
    // State -1 marks an unknown queue. For such a queue PrinterRefusal returns an empty string.
    printer.known = printerState >= 0;
    printer.state = TPrinterState(std::max(printerState, 3));
    printer.accepting = accepting;
    printer.reasons = printerReasons;
    printer.message = message;
    const QString queue = QStringLiteral("Ufficio");
    if (jobId < 0) {
        QCOMPARE(PrinterRefusal(queue, printer), expected);
        return;
    }
    TJobReport job;
    job.id = jobId;
    job.state = TJobState(jobState);
    job.reasons = jobReasons;
    // The job carries the printer report, which is how JobFailure can add the printer's reasons to
    // a job that stopped.
    job.printer = printer;
    QCOMPARE(JobFailure(queue, job), expected);
}

void TestPrintService::prints_data()
{
    QTest::addColumn<QString>("queue");      // the system printer picked; empty: a PDF file
    QTest::addColumn<bool>("accepting");
    QTest::addColumn<int>("printerState");
    QTest::addColumn<int>("jobState");
    QTest::addColumn<int>("hangsFrom");     // the service's first unanswered question
    QTest::addColumn<QStringList>("asked");
    QTest::addColumn<int>("box");           // -1 none, else the TBoxKind shown
    QTest::addColumn<QString>("boxText");   // %1: the PDF file in the documents folder
    QTest::addColumn<QString>("word");      // the status line's word; %1: the file printed into
    QTest::addColumn<QString>("pages");     // where the pages went: "dialog", "documents" or ""

    const int idle = int(TPrinterState::Idle);
    const int done = int(TJobState::Completed);
    const int error = int(TBoxKind::Error);
    const int warning = int(TBoxKind::Warning);
    // These are the questions of a full print, in order: the service, the printer before sending,
    // and the job after last job 7, which is the value set as lastJob below.
    const QStringList whole{"servizio", "stampante Ufficio", "lavoro Ufficio dopo 7"};
    // When printing to a PDF file, only the service is asked. The pages land in the file chosen in
    // the dialog, and the status line names that file.
    QTest::newRow("PDF file: no printer asked")
        << "" << true << idle << done << -1 << QStringList{"servizio"} << -1 << ""
        << "Stampa salvata nel file %1." << "dialog";
    QTest::newRow("printer takes it") << "Ufficio" << true << idle << done << -1 << whole << -1 << ""
                                      << "Stampa inviata alla stampante Ufficio." << "dialog";
    // The printer is refused before anything is sent, so the job is never asked about. An error
    // box appears, nothing is written, and the status line keeps "Pronto.".
    QTest::newRow("printer refuses jobs")
        << "Ufficio" << false << idle << done << -1
        << QStringList{"servizio", "stampante Ufficio"} << error
        << "Attenzione: non è stato possibile stampare.\n\r\n\r"
           "La stampante Ufficio non accetta lavori di stampa."
        << "" << "";
    QTest::newRow("printer stopped")
        << "Ufficio" << true << int(TPrinterState::Stopped) << done << -1
        << QStringList{"servizio", "stampante Ufficio"} << error
        << "Attenzione: non è stato possibile stampare.\n\r\n\r"
           "La stampante Ufficio è ferma. Motivo: carta esaurita."
        << "" << "";
    // The job was already sent, so the pages are in the dialog's file even though an error box
    // reports the abort.
    QTest::newRow("job aborted")
        << "Ufficio" << true << idle << int(TJobState::Aborted) << -1 << whole << error
        << "Attenzione: non è stato possibile stampare.\n\r\n\r"
           "Il lavoro di stampa è stato interrotto. Motivo: carta esaurita."
        << "" << "dialog";
    // With hangsFrom 0, the first question goes unanswered. The pages fall back to Stampa.pdf in
    // the documents folder, and the outcome is a warning, so the print still counts as done.
    QTest::newRow("service hangs while the dialog is open")
        << "Ufficio" << true << idle << done << 0 << QStringList{"servizio"} << warning
        << "Attenzione: il servizio di stampa non risponde.\n\r\n\r"
           "La stampa è stata salvata nel file PDF %1."
        << "" << "documents";
    QTest::newRow("service hangs at the printer's check")
        << "Ufficio" << true << idle << done << 1 << QStringList{"servizio", "stampante Ufficio"}
        << warning
        << "Attenzione: il servizio di stampa non risponde.\n\r\n\r"
           "La stampa è stata salvata nel file PDF %1."
        << "" << "documents";
    // hangsFrom 2 leaves only the job question unanswered. The job has already gone, so the print
    // is reported as sent and no box is shown.
    QTest::newRow("service hangs once the job is sent: on its way")
        << "Ufficio" << true << idle << done << 2 << whole << -1 << ""
        << "Stampa inviata alla stampante Ufficio." << "dialog";
}

// A print asks the printer before sending and its job after; a refusal
// shows the reason and sends nothing, a service that stops answering sends
// the pages to the PDF file, and a print done leaves a word in the status
// line of the screen under the dialog that printed, with nothing modal.
void TestPrintService::prints()
{
    QFETCH(QString, queue);
    QFETCH(bool, accepting);
    QFETCH(int, printerState);
    QFETCH(int, jobState);
    QFETCH(int, hangsFrom);
    QFETCH(QStringList, asked);
    QFETCH(int, box);
    QFETCH(QString, boxText);
    QFETCH(QString, word);
    QFETCH(QString, pages);

    TScriptedServices services;
    QTemporaryDir out;
    services.printAnswer = true;
    services.printFile = out.filePath(QStringLiteral("stampa.pdf"));
    services.printQueue = queue;
    services.printing.hangsFrom = hangsFrom;
    services.printing.destination.accepting = accepting;
    services.printing.destination.state = TPrinterState(printerState);
    // lastJob is 7 and the sent job's id is 8; the job question asks for the job after 7, which is
    // this one.
    services.printing.destination.lastJob = 7;
    services.printing.sent.id = 8;
    services.printing.sent.state = TJobState(jobState);
    // What a printer in trouble says, before and after the job.
    if (printerState == int(TPrinterState::Stopped) || jobState == int(TJobState::Aborted)) {
        services.printing.destination.reasons = QStringList{QStringLiteral("media-empty-error")};
        services.printing.sent.printer.reasons = services.printing.destination.reasons;
    }

    // The dialog is a child of the screen, so the status line found for it is the one under the
    // screen.
    QWidget screen;
    TStatusLine status(&screen, QStringLiteral("Pronto."));
    QDialog list(&screen);
    const bool printed = PrintListReport(
        &list, TListReport::fromLines(QStringLiteral("Registro"), {QStringLiteral("riga unica")},
                                      QStringLiteral("piede")));

    // This is the file a print falls back to when the service stops answering.
    const QString documentsFile = QDir(services.documents).filePath(QStringLiteral("Stampa.pdf"));
    QCOMPARE(services.printing.asked, asked);
    // Only an error box means the print failed; a warning from a silent service still returns
    // true.
    QCOMPARE(printed, box != int(TBoxKind::Error));
    if (box < 0) {
        QVERIFY(services.boxes.isEmpty());
    } else {
        QCOMPARE(services.boxes.size(), 1);
        QCOMPARE(int(services.lastBox().kind), box);
        QCOMPARE(services.lastBox().text,
                 boxText.contains(QStringLiteral("%1")) ? boxText.arg(documentsFile) : boxText);
    }
    // An empty word means the status line keeps its starting text, "Pronto.".
    const QString expectedWord = word.isEmpty() ? QStringLiteral("Pronto.")
                                                : word.contains(QStringLiteral("%1"))
                                                    ? word.arg(services.printFile)
                                                    : word;
    QCOMPARE(status.label()->text(), expectedWord);
    // Each word is also announced with a "panInfo: " prefix, and the expected announcement is
    // absent exactly when word is empty.
    QCOMPARE(services.announced.contains(QStringLiteral("panInfo: ") + expectedWord), !word.isEmpty());

    // pages selects which of the two files exists: one of them, or neither.
    QCOMPARE(QFile::exists(services.printFile), pages == QLatin1String("dialog"));
    QCOMPARE(QFile::exists(documentsFile), pages == QLatin1String("documents"));
    if (!pages.isEmpty()) {
        const QList<TPdfPage> read =
            ReadPdf(pages == QLatin1String("dialog") ? services.printFile : documentsFile);
        QCOMPARE(read.size(), 1);
        QVERIFY(read.first().text.contains(QStringLiteral("riga unica")));
    }
}

void TestPrintService::dialogAsksTheServiceAtPrint_data()
{
    QTest::addColumn<bool>("answers");
    QTest::newRow("service answers") << true;
    QTest::newRow("service hung since the dialog opened") << false;
}

// The dialog's own Print button goes through the question; a service that
// does not answer leaves the dialog closed, the choice untaken and said so.
void TestPrintService::dialogAsksTheServiceAtPrint()
{
    QFETCH(bool, answers);
    QTemporaryDir out;
    TScriptedPrintService service;
    // -1 answers every question; 0 leaves the service silent from the first one.
    service.hangsFrom = answers ? -1 : 0;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(out.filePath(QStringLiteral("scelta.pdf")));
    // Copies start at 1 on the printer and are set to 3 in the dialog. The printer ends up with 3
    // only if the service answers and the dialog's choice is applied.
    printer.setCopyCount(1);
    TPrintDialog dialog(&printer, nullptr, service);
    auto* buttons = dialog.findChild<QDialogButtonBox*>();
    QVERIFY(buttons);
    auto* copies = dialog.findChild<QSpinBox*>(QStringLiteral("copies"));
    QVERIFY(copies);
    copies->setValue(3);
    buttons->button(QDialogButtonBox::Ok)->click();
    QCOMPARE(service.asked, QStringList{QStringLiteral("servizio")});
    // A silent service rejects the dialog and sets serviceSilent(), so the caller can tell why.
    QCOMPARE(dialog.result(), answers ? int(QDialog::Accepted) : int(QDialog::Rejected));
    QCOMPARE(dialog.serviceSilent(), !answers);
    QCOMPARE(printer.copyCount(), answers ? 3 : 1);
}

QTEST_MAIN(TestPrintService)
#include "test_printservice.moc"
