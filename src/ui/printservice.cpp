/*
 * Asks the print service through libcups on throwaway threads and turns its answers into Italian
 * sentences. Each question of TCupsPrintService goes through askBounded, which runs it on a
 * detached thread with a TConnection of its own, so a hung service leaves only that thread stuck.
 * The shared m_busy flag then makes every later question fail at once until that thread returns.
 * askPrinter and askJobs build IPP requests with queueRequest and read the replies into
 * TPrinterReport and TJobLine values. PrinterRefusal and JobFailure read those reports, and
 * reasonList, stem and reasonWords pick and translate the reason keywords that details appends.
 */
#include "ui/printservice.h"

#include <QHash>
#include <algorithm>
#include <QThread>
#include <cups/cups.h>
#include <functional>
#include <future>
#include <thread>

namespace {

// Asks question on a thread of its own and waits at most wait for it. The
// service cannot be interrupted once asked: a thread that never gets its
// answer is left waiting, and until it returns every further question is
// taken as unanswered at once.
template <typename T>
std::optional<T> askBounded(const std::shared_ptr<std::atomic<bool>>& busy,
                            std::chrono::milliseconds wait, std::function<T()> question)
{
    // exchange returns the old value, so only a caller that finds the flag clear starts a thread;
    // while an earlier question is still running, this one returns nullopt without asking. The
    // flag is cleared by the worker thread, not here, so a question that timed out keeps it set
    // until the service finally answers.
    if (busy->exchange(true))
        return std::nullopt;
    // The promise is shared with the thread rather than kept on this stack: after a timeout this
    // function returns, but the detached thread still needs a live promise to set its value on.
    auto answered = std::make_shared<std::promise<T>>();
    std::future<T> answer = answered->get_future();
    // Detached, not joined: joining would make this call wait as long as the service hangs. The
    // lambda holds busy and the promise by shared_ptr, so both outlive this call.
    std::thread([answered, busy, question = std::move(question)] {
        T value = question();
        *busy = false;
        answered->set_value(std::move(value));
    }).detach();
    // On timeout the thread keeps running and its answer is dropped when it comes; the caller only
    // learns that there was no answer in time.
    if (answer.wait_for(wait) != std::future_status::ready)
        return std::nullopt;
    return answer.get();
}

// A connection of this thread's own to the service; null when there is no
// service to reach.
struct TConnection {
    // Opened on the asking thread, since each question runs on a fresh thread. The connection is
    // blocking and allowed 30000 ms; the caller's own wait is bounded by askBounded instead. A
    // null http means the service could not be reached, and every user tests it before asking.
    http_t* http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                                30000, nullptr);
    // Closes only a connection that was opened.
    ~TConnection()
    {
        if (http)
            httpClose(http);
    }
};

QByteArray queueUri(const QString& queue)
{
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(),
                     "/printers/%s", queue.toUtf8().constData());
    return QByteArray(uri);
}

// A request about queue, from this user, asking for the attributes named.
ipp_t* queueRequest(ipp_op_t operation, const QByteArray& uri,
                    std::initializer_list<const char*> attributes)
{
    // The request carries only operation attributes here; callers hand it to cupsDoRequest, which
    // frees it.
    ipp_t* request = ippNewRequest(operation);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri.constData());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
                 cupsUser());
    // requested-attributes narrows the reply to the listed names; attributes.begin() is the list's
    // array of const char*, which ippAddStrings takes as its values.
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                  int(attributes.size()), nullptr, attributes.begin());
    return request;
}

// Every value of a multi-valued attribute, in order; an attribute with no values gives an empty
// list.
QStringList keywords(ipp_attribute_t* attribute)
{
    QStringList values;
    for (int i = 0; i < ippGetCount(attribute); ++i)
        values.append(QString::fromUtf8(ippGetString(attribute, i, nullptr)));
    return values;
}

// One job read from a Get-Jobs reply; id 0 marks a line not yet filled, which flush drops.
struct TJobLine {
    int id = 0;
    TJobState state = TJobState::Pending;
    QStringList reasons;
};

// The jobs of this user on the queue, finished ones included while the
// service keeps them.
QList<TJobLine> askJobs(http_t* http, const QByteArray& uri)
{
    // which-jobs all keeps finished jobs in the reply, and my-jobs keeps only those of
    // requesting-user-name.
    ipp_t* request = queueRequest(IPP_OP_GET_JOBS, uri, {"job-id", "job-state", "job-state-reasons"});
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "which-jobs", nullptr, "all");
    ippAddBoolean(request, IPP_TAG_OPERATION, "my-jobs", 1);
    ipp_t* response = cupsDoRequest(http, request, "/");
    QList<TJobLine> jobs;
    // No reply gives an empty list, the same as a queue with none of our jobs.
    if (!response)
        return jobs;
    // The reply lists each job as a run of job-group attributes; a run ends at an attribute of
    // another group or at a nameless separator. For operation attributes, then job-id 12 and
    // job-state 9, a separator, then job-id 13: the separator flushes job 12 and the flush after
    // the loop adds job 13.
    TJobLine job;
    const auto flush = [&] {
        if (job.id > 0)
            jobs.append(job);
        job = TJobLine();
    };
    for (ipp_attribute_t* a = ippFirstAttribute(response); a; a = ippNextAttribute(response)) {
        const char* name = ippGetName(a);
        if (ippGetGroupTag(a) != IPP_TAG_JOB || !name) {
            flush();
            continue;
        }
        const QByteArray key(name);
        if (key == "job-id")
            job.id = ippGetInteger(a, 0);
        else if (key == "job-state")
            job.state = TJobState(ippGetInteger(a, 0));
        else if (key == "job-state-reasons")
            job.reasons = keywords(a);
    }
    // The last job has no separator after it, so it is added here.
    flush();
    ippDelete(response);
    return jobs;
}

// A missing reply or any status from bad-request up marks the queue unknown, with the rest left at
// defaults. Attributes absent from a good reply keep the defaults too; for example, accepting
// stays true.
TPrinterReport askPrinter(http_t* http, const QString& queue, bool withJobs)
{
    TPrinterReport report;
    const QByteArray uri = queueUri(queue);
    ipp_t* response = cupsDoRequest(
        http,
        queueRequest(IPP_OP_GET_PRINTER_ATTRIBUTES, uri,
                     {"printer-is-accepting-jobs", "printer-state", "printer-state-reasons",
                      "printer-state-message"}),
        "/");
    if (!response || ippGetStatusCode(response) >= IPP_STATUS_ERROR_BAD_REQUEST) {
        ippDelete(response);
        report.known = false;
        return report;
    }
    if (ipp_attribute_t* a = ippFindAttribute(response, "printer-is-accepting-jobs", IPP_TAG_BOOLEAN))
        report.accepting = ippGetBoolean(a, 0);
    if (ipp_attribute_t* a = ippFindAttribute(response, "printer-state", IPP_TAG_ENUM))
        report.state = TPrinterState(ippGetInteger(a, 0));
    if (ipp_attribute_t* a = ippFindAttribute(response, "printer-state-reasons", IPP_TAG_KEYWORD))
        report.reasons = keywords(a);
    // IPP_TAG_ZERO matches the attribute whatever its value tag, so the message is found in any of
    // the text forms it may be sent in.
    if (ipp_attribute_t* a = ippFindAttribute(response, "printer-state-message", IPP_TAG_ZERO))
        report.message = QString::fromUtf8(ippGetString(a, 0, nullptr)).trimmed();
    ippDelete(response);
    // lastJob is the highest id among our jobs, finished ones included, so that job() later looks
    // only above it: jobs 40, 41 and 39 give 41.
    if (withJobs) {
        for (const TJobLine& job : askJobs(http, uri))
            report.lastJob = std::max(report.lastJob, job.id);
    }
    return report;
}

// Only Pending and Processing count. A Held job ends the watch in job(), and JobFailure, with no
// case for Held, reads the printer instead.
bool stillGoing(TJobState state)
{
    return state == TJobState::Pending || state == TJobState::Processing;
}

// cupsd's own words for a state it also gives as a keyword: nothing to add.
bool stockMessage(const QString& message)
{
    // Compared without case; an empty message counts as stock too, so details never adds an empty
    // message sentence.
    static const QStringList stock = {QStringLiteral("Rejecting Jobs"), QStringLiteral("Paused"),
                                      QStringLiteral("Reason Unknown")};
    return message.isEmpty() || stock.contains(message, Qt::CaseInsensitive);
}

// Drops one severity suffix so the forms of a reason share a key: media-empty-error,
// media-empty-warning and media-empty-report all give media-empty. Only the first matching suffix
// goes, and a keyword with none comes back unchanged.
QString stem(const QString& keyword)
{
    for (const char* suffix : {"-error", "-warning", "-report"}) {
        if (keyword.endsWith(QLatin1String(suffix)))
            return keyword.chopped(int(qstrlen(suffix)));
    }
    return keyword;
}

const QHash<QString, QString>& reasonWords()
{
    // Built on first use and kept; its keys are stems, without severity suffixes, so lookups pass
    // through stem first.
    static const QHash<QString, QString> words = {
        {QStringLiteral("other"), QStringLiteral("problema non specificato della stampante")},
        {QStringLiteral("offline"), QStringLiteral("stampante non in linea")},
        {QStringLiteral("shutdown"), QStringLiteral("stampante spenta")},
        {QStringLiteral("timed-out"), QStringLiteral("la stampante non risponde")},
        {QStringLiteral("connecting-to-device"),
         QStringLiteral("collegamento alla stampante in corso")},
        {QStringLiteral("paused"), QStringLiteral("stampante in pausa")},
        {QStringLiteral("moving-to-paused"), QStringLiteral("stampante in pausa")},
        {QStringLiteral("stopping"), QStringLiteral("stampante in arresto")},
        {QStringLiteral("stopped-partly"), QStringLiteral("stampante ferma in parte")},
        {QStringLiteral("deactivated"), QStringLiteral("stampante disattivata")},
        {QStringLiteral("hold-new-jobs"), QStringLiteral("la stampante trattiene i nuovi lavori")},
        {QStringLiteral("media-empty"), QStringLiteral("carta esaurita")},
        {QStringLiteral("media-needed"), QStringLiteral("carta da caricare")},
        {QStringLiteral("media-low"), QStringLiteral("carta in esaurimento")},
        {QStringLiteral("media-jam"), QStringLiteral("carta inceppata")},
        {QStringLiteral("toner-empty"), QStringLiteral("toner esaurito")},
        {QStringLiteral("toner-low"), QStringLiteral("toner in esaurimento")},
        {QStringLiteral("marker-supply-empty"), QStringLiteral("inchiostro o toner esaurito")},
        {QStringLiteral("marker-supply-low"), QStringLiteral("inchiostro o toner in esaurimento")},
        {QStringLiteral("marker-waste-full"), QStringLiteral("contenitore dei residui pieno")},
        {QStringLiteral("marker-waste-almost-full"),
         QStringLiteral("contenitore dei residui quasi pieno")},
        {QStringLiteral("developer-empty"), QStringLiteral("sviluppatore esaurito")},
        {QStringLiteral("opc-life-over"), QStringLiteral("tamburo da sostituire")},
        {QStringLiteral("fuser-over-temp"), QStringLiteral("fusore troppo caldo")},
        {QStringLiteral("fuser-under-temp"), QStringLiteral("fusore non ancora in temperatura")},
        {QStringLiteral("cover-open"), QStringLiteral("coperchio aperto")},
        {QStringLiteral("door-open"), QStringLiteral("sportello aperto")},
        {QStringLiteral("interlock-open"), QStringLiteral("sportello di sicurezza aperto")},
        {QStringLiteral("input-tray-missing"), QStringLiteral("cassetto della carta mancante")},
        {QStringLiteral("output-tray-missing"), QStringLiteral("vassoio di uscita mancante")},
        {QStringLiteral("output-area-full"), QStringLiteral("vassoio di uscita pieno")},
        {QStringLiteral("output-area-almost-full"),
         QStringLiteral("vassoio di uscita quasi pieno")},
        {QStringLiteral("spool-area-full"),
         QStringLiteral("spazio per i lavori di stampa esaurito")},
        {QStringLiteral("cups-missing-filter"),
         QStringLiteral("manca il programma che prepara le pagine per questa stampante")},
        {QStringLiteral("cups-insecure-filter"),
         QStringLiteral("il programma che prepara le pagine non è sicuro")},
        // The job's reasons.
        {QStringLiteral("job-canceled-by-user"), QStringLiteral("annullato dall'utente")},
        {QStringLiteral("job-canceled-by-operator"),
         QStringLiteral("annullato dall'amministratore della stampante")},
        {QStringLiteral("job-canceled-at-device"), QStringLiteral("annullato sulla stampante")},
        {QStringLiteral("document-format-error"),
         QStringLiteral("documento in un formato che la stampante non legge")},
        {QStringLiteral("unsupported-document-format"),
         QStringLiteral("formato del documento non accettato dalla stampante")},
        {QStringLiteral("document-unprintable-error"), QStringLiteral("documento non stampabile")},
    };
    return words;
}

// The reasons worth a word: the known ones, and the unknown ones that say
// something is wrong; told is what a sentence before already said.
QStringList reasonList(const QStringList& reasons, const QStringList& told, bool knownOnly)
{
    QStringList words;
    // For each reason, none (no reason at all) and stems a sentence already told are skipped, so a
    // stopped, paused printer does not list "stampante in pausa" again.
    for (const QString& reason : reasons) {
        const QString key = stem(reason);
        if (key == QLatin1String("none") || told.contains(key))
            continue;
        const bool known = reasonWords().contains(key);
        // An unknown reason is kept only when knownOnly is false and it does not end in -report.
        // With knownOnly false, acme-jam-error is kept as it is while acme-info-report is dropped;
        // with knownOnly true both go.
        if (!known && (knownOnly || reason.endsWith(QLatin1String("-report"))))
            continue;
        const QString word = PrintReasonText(reason);
        // Different keywords can give the same words (paused and moving-to-paused), so only the
        // first of them is kept.
        if (!words.contains(word))
            words.append(word);
    }
    return words;
}

// Each part starts with a blank so it can follow a sentence. Reasons {carta esaurita} and message
// "Tray 2" give " Motivo: carta esaurita. Messaggio della stampante: Tray 2."; no reasons and a
// stock message give an empty string.
QString details(QStringList reasons, const QString& message)
{
    QString text;
    if (!reasons.isEmpty())
        text += QStringLiteral(" Motivo: ") + reasons.join(QStringLiteral(", ")) +
                QLatin1Char('.');
    if (!stockMessage(message))
        text += QStringLiteral(" Messaggio della stampante: ") + message +
                (message.endsWith(QLatin1Char('.')) ? QString() : QStringLiteral("."));
    return text;
}

} // namespace

// m_busy is held by shared_ptr so that a detached thread can still clear it after this service is
// gone.
TCupsPrintService::TCupsPrintService(std::chrono::milliseconds wait,
                                     std::chrono::milliseconds settle)
    : m_wait(wait), m_settle(settle), m_busy(std::make_shared<std::atomic<bool>>(false))
{
}

// Only whether a reply came in time counts: no connection, or a failed request, still gives true,
// because asking did not hang. The reply is freed unread.
bool TCupsPrintService::answers()
{
    return askBounded<bool>(m_busy, m_wait, [] {
               TConnection service;
               if (service.http)
                   ippDelete(cupsDoRequest(service.http, ippNewRequest(IPP_OP_CUPS_GET_DEFAULT),
                                           "/"));
               return true;
           })
        .has_value();
}

std::optional<TPrinterReport> TCupsPrintService::printer(const QString& queue)
{
    // queue is captured by value, since the thread may outlive this call. No connection makes the
    // queue unknown, which PrinterRefusal leaves to Qt.
    return askBounded<TPrinterReport>(m_busy, m_wait, [queue] {
        TConnection service;
        if (!service.http) {
            TPrinterReport unknown;
            unknown.known = false;
            return unknown;
        }
        return askPrinter(service.http, queue, true);
    });
}

std::optional<TJobReport> TCupsPrintService::job(const QString& queue, int after)
{
    const auto settle = m_settle;
    // Given wait plus settle, since the worker may keep polling for up to settle before its last
    // round. settle is copied into the lambda so that the thread never reads this object.
    return askBounded<TJobReport>(m_busy, m_wait + settle, [queue, after, settle] {
        TJobReport report;
        TConnection service;
        if (!service.http) {
            report.printer.known = false;
            return report;
        }
        const QByteArray uri = queueUri(queue);
        const auto until = std::chrono::steady_clock::now() + settle;
        while (true) {
            // Reset each round, so a job that has left the list since the last round reads as no
            // job.
            report.id = 0;
            for (const TJobLine& job : askJobs(service.http, uri)) {
                // The lowest of our jobs numbered above after is taken as the one this print sent:
                // with after 41 and jobs 40, 42 and 43, job 42 is chosen.
                if (job.id > after && (report.id == 0 || job.id < report.id)) {
                    report.id = job.id;
                    report.state = job.state;
                    report.reasons = job.reasons;
                }
            }
            // The printer is asked without its jobs, so its lastJob stays 0 here.
            report.printer = askPrinter(service.http, queue, false);
            // A job not there was refused or is already forgotten; one that
            // ended, or a printer that stopped, tells enough.
            const bool printerHalted =
                !report.printer.accepting || report.printer.state == TPrinterState::Stopped;
            // Stops at no job, a job no longer pending or processing, a halted printer, or the
            // settle deadline; otherwise it waits 150 ms and asks again on the same connection.
            if (report.id == 0 || !stillGoing(report.state) || printerHalted ||
                std::chrono::steady_clock::now() >= until)
                return report;
            QThread::msleep(150);
        }
    });
}

QString PrintReasonText(const QString& keyword)
{
    // The stem is looked up, but the fallback is the whole keyword, suffix included.
    return reasonWords().value(stem(keyword), keyword);
}

QString PrinterRefusal(const QString& queue, const TPrinterReport& report)
{
    // Only a queue that is not accepting jobs or a stopped printer gives sentences; any other
    // state returns empty, whatever its reasons. Not accepting, stopped, and media-jam-error give
    // both sentences and then " Motivo: carta inceppata.".
    if (!report.known)
        return {};
    QStringList sentences;
    QStringList told;
    if (!report.accepting)
        sentences << QStringLiteral("La stampante %1 non accetta lavori di stampa.").arg(queue);
    if (report.state == TPrinterState::Stopped) {
        const bool paused = std::any_of(report.reasons.begin(), report.reasons.end(),
                                        [](const QString& r) { return stem(r) == u"paused"; });
        sentences << (paused ? QStringLiteral("La stampante %1 è in pausa.")
                             : QStringLiteral("La stampante %1 è ferma."))
                         .arg(queue);
        // The pause, if any, is already in the sentence, so both pause reasons are kept out of the
        // list that follows.
        told << QStringLiteral("paused") << QStringLiteral("moving-to-paused");
    }
    if (sentences.isEmpty())
        return {};
    return sentences.join(QLatin1Char(' ')) +
           details(reasonList(report.reasons, told, false), report.message);
}

QString JobFailure(const QString& queue, const TJobReport& report)
{
    QString sentence;
    // No job found is read as Pending, so it falls to the printer; Held, Pending, Processing and
    // Completed go there as well.
    switch (report.id == 0 ? TJobState::Pending : report.state) {
    case TJobState::Aborted:
        sentence = QStringLiteral("Il lavoro di stampa è stato interrotto.");
        break;
    case TJobState::Canceled:
        sentence = QStringLiteral("Il lavoro di stampa è stato annullato.");
        break;
    case TJobState::Stopped:
        sentence = QStringLiteral("Il lavoro di stampa è stato fermato.");
        break;
    default:
        // Still waiting, or never queued: a printer that cannot take it says why.
        return PrinterRefusal(queue, report.printer);
    }
    // The job's own reasons are kept only when known, while the printer's unknown, non-report
    // reasons are allowed too; words found in both lists appear once, the job's first.
    QStringList reasons = reasonList(report.reasons, {}, true);
    for (const QString& word : reasonList(report.printer.reasons, {}, false)) {
        if (!reasons.contains(word))
            reasons.append(word);
    }
    return sentence + details(reasons, report.printer.message);
}
