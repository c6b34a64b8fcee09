#include "core/sms/SmsSendQueue.h"
#include "core/sms/SmsService.h"
#include "core/sms/U_SMS.h"
#include "core/ui/UiService.h"
#include "platform/sms/SmsLibrary.h"
#include <QCoreApplication>
#include <QDebug>
#include <QThread>

namespace qm {

bool SmsSendOutcome::sent() const
{
    return !abandoned && checkResult == sms::kOk && sendAttempted && sendResult == sms::kOk
        && failedNumbers.trimmed().isEmpty();
}

QString abandonedResultText() { return QStringLiteral("程序已关闭，未发送！"); }

SmsSendOutcome SendSms(const SmsSendJob& job)
{
    SmsSendOutcome out;
    const QString tel = job.Tel.trimmed();
    const QString content = job.Content.trimmed();
    {
        SmsSessionGuard session;
        QString error;
        out.checkResult = U_SMS::SMS_CheckContent(content, error);
        if (out.checkResult != sms::kOk) {
            out.resultText = out.checkResult == sms::kNotSignedIn ? QStringLiteral("用户未登录！") : error;
        } else {
            out.sendAttempted = true;
            out.sendResult = U_SMS::SMS_Send(tel, content, out.failedNumbers, out.resultText);
        }
    }
    TUpdate_SMS row;
    row.Tel = tel;
    row.nr = content;
    row.zt = out.resultText;
    row.sl = 1;
    row.bz = job.Bz;
    Update_SMS(row);
    return out;
}

namespace {

void logAbandoned(const SmsSendJob& job, const SmsSendOutcome& out)
{
    TUpdate_SMS row;
    row.Tel = job.Tel.trimmed();
    row.nr = job.Content.trimmed();
    row.zt = out.resultText;
    row.sl = 1;
    row.bz = job.Bz;
    Update_SMS(row);
}

}   // namespace

SmsSendQueue::SmsSendQueue(Sender sender, Logger abandoned)
    : m_sender(std::move(sender)), m_abandoned(abandoned ? std::move(abandoned) : Logger(logAbandoned))
{
    m_worker = std::thread([this] { run(); });
}

SmsSendQueue::~SmsSendQueue() { finish(std::chrono::milliseconds(0)); }

std::shared_future<SmsSendOutcome> SmsSendQueue::enqueue(SmsSendJob job)
{
    Entry e{std::move(job), {}};
    std::shared_future<SmsSendOutcome> f = e.promise.get_future().share();
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (!m_closed && !m_closing) {
            m_jobs.push_back(std::move(e));
            m_wake.notify_one();
            return f;
        }
    }
    abandon(e);
    return f;
}

void SmsSendQueue::abandon(Entry& e)
{
    SmsSendOutcome out;
    out.abandoned = true;
    out.resultText = abandonedResultText();
    // The promise is kept whatever the handler does, so that no caller waits for ever.
    try {
        m_abandoned(e.job, out);
    } catch (const std::exception& ex) {
        qWarning() << "recording an unsent message failed:" << ex.what();
    } catch (...) {
        qWarning() << "recording an unsent message failed";
    }
    e.promise.set_value(out);
}

void SmsSendQueue::run()
{
    for (;;) {
        Entry e;
        bool late = false;
        {
            std::unique_lock<std::mutex> lock(m_lock);
            m_wake.wait(lock, [this] { return !m_jobs.empty() || m_closing; });
            if (m_jobs.empty()) {
                m_workerEnded = true;
                return;
            }
            e = std::move(m_jobs.front());
            m_jobs.pop_front();
            late = m_deadline && std::chrono::steady_clock::now() >= *m_deadline;
        }
        if (late) {
            abandon(e);
            continue;
        }
        SmsSendOutcome out;
        try {
            out = m_sender(e.job);
        } catch (const std::exception& ex) {
            out.resultText = QString::fromUtf8(ex.what());
        } catch (...) {
            out.resultText = QStringLiteral("发送短信时出现未知错误！");
            qWarning() << "sending a message failed with an unknown error";
        }
        e.promise.set_value(out);
    }
}

void SmsSendQueue::finish(std::chrono::milliseconds grace)
{
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (m_closed || m_closing) return;
        m_closing = true;
        m_deadline = std::chrono::steady_clock::now() + grace;
        m_wake.notify_all();
    }
    // A job may need the window thread for a message while it ends: keep handling events.
    const QCoreApplication* app = QCoreApplication::instance();
    if (app && QThread::currentThread() == app->thread()) {
        for (;;) {
            {
                std::lock_guard<std::mutex> lock(m_lock);
                if (m_workerEnded) break;
            }
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 20);
            QThread::msleep(5);
        }
    }
    if (m_worker.joinable()) m_worker.join();
    std::lock_guard<std::mutex> lock(m_lock);
    m_closed = true;
}

std::size_t SmsSendQueue::pending() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_jobs.size();
}

SmsSendQueue& smsSendQueue()
{
    static SmsSendQueue* queue = [] {
        auto* q = new SmsSendQueue;
        if (QCoreApplication* app = QCoreApplication::instance())
            QObject::connect(app, &QCoreApplication::aboutToQuit, app, [] { finishSmsSending(); });
        return q;
    }();
    return *queue;
}

void finishSmsSending(std::chrono::milliseconds grace) { smsSendQueue().finish(grace); }

std::optional<std::shared_future<SmsSendOutcome>> sendSmsDirect(const QString& tel, const QString& text,
                                                                const QString& kind, SmsSendQueue* queue)
{
    if (const auto problem = smsTextProblem(text)) {
        ui::info(problem->message);
        return std::nullopt;
    }
    return (queue ? *queue : smsSendQueue()).enqueue(SmsSendJob{tel, text, kind});
}

}   // namespace qm
