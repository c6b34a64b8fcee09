#pragma once
// Background sending: one queue worked by one thread, so sends run in the order they were
// asked for and never overlap each other's sign-in. Each job carries its own copies of the
// numbers, the text and the kind; the worker touches no window.
#include <QString>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <optional>
#include <thread>

namespace qm {

struct SmsSendJob {
    QString Tel;
    QString Content;
    QString Bz;
};

struct SmsSendOutcome {
    int checkResult = 0;   // SMS_CheckContent
    bool sendAttempted = false;
    int sendResult = 0;   // SMS_Send, when attempted
    QString resultText;   // what the log row's zt holds
    QString failedNumbers;
    bool abandoned = false;   // the program closed before the job's turn
    // The gateway took the text for every number.
    bool sent() const;
};

// The background part of one send: content check (with the settings reload and sign-in),
// the send, and one log row whatever the outcome.
SmsSendOutcome SendSms(const SmsSendJob& job);

// zt of a job the program closed on before it was sent.
QString abandonedResultText();

// Returns the job started on the window thread: enqueue(...) and go on with the work; the
// future is for callers that need the outcome (the birthday job).
class SmsSendQueue {
public:
    using Sender = std::function<SmsSendOutcome(const SmsSendJob&)>;
    using Logger = std::function<void(const SmsSendJob&, const SmsSendOutcome&)>;

    // sender: SendSms unless tests give another; abandoned: logs a job that will not be sent.
    explicit SmsSendQueue(Sender sender = SendSms, Logger abandoned = {});
    ~SmsSendQueue();
    SmsSendQueue(const SmsSendQueue&) = delete;
    SmsSendQueue& operator=(const SmsSendQueue&) = delete;

    std::shared_future<SmsSendOutcome> enqueue(SmsSendJob job);

    // Program close: jobs whose turn comes within grace are still sent, the rest are logged
    // as not sent; returns when the worker has ended. Later jobs are logged as not sent at once.
    void finish(std::chrono::milliseconds grace);
    std::size_t pending() const;

private:
    struct Entry {
        SmsSendJob job;
        std::promise<SmsSendOutcome> promise;
    };
    void run();
    void abandon(Entry& e);

    Sender m_sender;
    Logger m_abandoned;
    mutable std::mutex m_lock;
    std::condition_variable m_wake;
    std::deque<Entry> m_jobs;
    bool m_closing = false;
    bool m_closed = false;
    bool m_workerEnded = false;
    std::optional<std::chrono::steady_clock::time_point> m_deadline;
    std::thread m_worker;
};

// The send action without a window: the text checks (a refusal shown as a message, and then
// nothing is sent or logged), then the job queued with copies of the three texts.
// queue: the program's queue unless given.
std::optional<std::shared_future<SmsSendOutcome>> sendSmsDirect(const QString& tel, const QString& text,
                                                                const QString& kind, SmsSendQueue* queue = nullptr);

// The program's queue.
SmsSendQueue& smsSendQueue();
// Called by the main window when the program closes (also on the application's aboutToQuit).
void finishSmsSending(std::chrono::milliseconds grace = std::chrono::seconds(30));

}   // namespace qm
