#pragma once

// The system's print service, asked directly: whether it answers at all,
// whether a printer takes jobs now, and how a job just sent is going. Qt
// hands a job to the service and never says whether it was refused, so a
// print asks before sending and looks at its job after.
//
// Every question runs on a thread of its own and is given a few seconds:
// a service that hangs leaves that thread waiting, never the window.

#include <QString>
#include <QStringList>
#include <atomic>
#include <chrono>
#include <memory>
#include <optional>

// IPP's printer-state values.
enum class TPrinterState { Idle = 3, Processing = 4, Stopped = 5 };
// IPP's job-state values.
enum class TJobState {
    Pending = 3,
    Held = 4,
    Processing = 5,
    Stopped = 6,
    Canceled = 7,
    Aborted = 8,
    Completed = 9
};

// What the service says about one printer queue.
struct TPrinterReport {
    bool known = true;       // false: the service has no such queue
    bool accepting = true;   // printer-is-accepting-jobs
    TPrinterState state = TPrinterState::Idle;
    QStringList reasons;     // printer-state-reasons keywords
    QString message;         // printer-state-message, as the service or its administrator wrote it
    int lastJob = 0;         // the highest job number of the queue, 0 for none
};

// What the service says about the job a print just sent.
struct TJobReport {
    int id = 0;              // 0: no job of ours came after the one before the print
    TJobState state = TJobState::Completed;
    QStringList reasons;     // job-state-reasons keywords
    TPrinterReport printer;  // the queue, asked after the job
};

class TPrintService {
public:
    virtual ~TPrintService() = default;
    // True when the service answers within the bound (or is not there at
    // all, which does not hang anyone either).
    virtual bool answers() = 0;
    // The queue's state; nullopt when the service did not answer in time.
    virtual std::optional<TPrinterReport> printer(const QString& queue) = 0;
    // The first job of ours on queue numbered above after, watched for a
    // moment while it is still waiting or printing; nullopt when the
    // service did not answer in time.
    virtual std::optional<TJobReport> job(const QString& queue, int after) = 0;
};

// The print service through libcups.
class TCupsPrintService : public TPrintService {
public:
    // wait: how long each question is given; settle: how long a job just
    // sent is watched for an end before it counts as on its way.
    explicit TCupsPrintService(std::chrono::milliseconds wait = std::chrono::seconds(4),
                               std::chrono::milliseconds settle = std::chrono::seconds(2));

    bool answers() override;
    std::optional<TPrinterReport> printer(const QString& queue) override;
    std::optional<TJobReport> job(const QString& queue, int after) override;

private:
    std::chrono::milliseconds m_wait;
    std::chrono::milliseconds m_settle;
    // Set while a question is unanswered: asking again would only pile up
    // threads waiting on the same service.
    std::shared_ptr<std::atomic<bool>> m_busy;
};

// One printer-state-reasons or job-state-reasons keyword in Italian words
// ("media-empty-error" is "carta esaurita"); a keyword not known here comes
// back as it is.
QString PrintReasonText(const QString& keyword);
// Why queue cannot take a job now, in Italian sentences; empty when it can
// (or when the service does not know the queue, which leaves it to Qt).
QString PrinterRefusal(const QString& queue, const TPrinterReport& report);
// Why the job sent to queue did not print; empty while it is printed or on
// its way.
QString JobFailure(const QString& queue, const TJobReport& report);
