/*
 * Checks the send queue with senders that run inside the test, so no gateway or database takes
 * part. A test gives the queue a sender and, where it matters, a second callback for jobs that
 * were given up, then enqueues jobs and reads each outcome from the shared future it got back.
 * What the callbacks recorded is compared with what the futures say. The last test leaves the
 * queue out and checks the rule by which an outcome counts as sent.
 */
#include "core/sms/SmsSendQueue.h"
#include <gtest/gtest.h>
#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

using namespace qm;

namespace {

// A sender that records the order and whether two sends ever ran at once.
struct Recorder {
    // Guards order alone; the two flags below are atomic, so an overlap can be noticed without the
    // lock hiding it.
    std::mutex lock;
    std::vector<QString> order;
    std::atomic<int> running{0};
    std::atomic<bool> overlapped{false};
    int pauseMs = 2;

    SmsSendOutcome operator()(const SmsSendJob& job)
    {
        // fetch_add returns the count before the increment, so anything but 0 means another call
        // is still between here and the fetch_sub below.
        if (running.fetch_add(1) != 0) overlapped = true;
        // The pause keeps each call inside the counted stretch long enough for a second one to run
        // into it. It stays outside the lock, which would otherwise serialise the calls by itself.
        std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs));
        {
            std::lock_guard<std::mutex> g(lock);
            order.push_back(job.Tel);
        }
        running.fetch_sub(1);
        SmsSendOutcome out;
        out.sendAttempted = true;
        out.resultText = "发送完成！";
        return out;
    }
};

}   // namespace

TEST(SmsSendQueue, SendsInOrderOneAtATimeFromManyThreads)
{
    // Declared before the queue because both callbacks hold references: locals are destroyed in
    // reverse order, so the queue goes first.
    Recorder rec;
    std::vector<QString> abandoned;
    SmsSendQueue queue([&](const SmsSendJob& j) { return rec(j); },
                       [&](const SmsSendJob& j, const SmsSendOutcome&) { abandoned.push_back(j.Tel); });
    std::vector<std::thread> callers;
    // Sized in advance so that each thread writes its own slots without a lock: caller 2's job 3
    // goes to slot 23. Growing the vector from several threads would be a data race.
    std::vector<std::shared_future<SmsSendOutcome>> futures(4 * 10);
    for (int t = 0; t < 4; ++t)
        callers.emplace_back([&, t] {
            for (int i = 0; i < 10; ++i)
                futures[std::size_t(t * 10 + i)] = queue.enqueue({QStringLiteral("%1-%2").arg(t).arg(i), "x", "k"});
        });
    for (auto& c : callers) c.join();
    // Waiting for all 40 outcomes comes before rec.order is read without its lock.
    for (auto& f : futures) EXPECT_TRUE(f.get().sent());
    EXPECT_FALSE(rec.overlapped);
    ASSERT_EQ(rec.order.size(), 40u);
    // Each caller's own sends keep their order.
    for (int t = 0; t < 4; ++t) {
        int last = -1;
        for (const QString& tel : rec.order)
            if (tel.startsWith(QString::number(t) + "-")) {
                // The part after the dash is the caller's own counter, so "2-7" gives 7. Callers
                // may interleave freely; only the numbers of one caller must rise.
                const int i = tel.section('-', 1).toInt();
                EXPECT_GT(i, last);
                last = i;
            }
    }
    EXPECT_TRUE(abandoned.empty());
}

TEST(SmsSendQueue, CloseFinishesWhatFitsAndLogsTheRestNeverLosesOne)
{
    Recorder rec;
    // Twenty jobs of 40 ms need at least 800 ms, far more than the 100 ms given to finish() below,
    // so the close is sure to leave jobs over.
    rec.pauseMs = 40;
    std::mutex lock;
    std::vector<QString> abandoned;
    SmsSendQueue queue([&](const SmsSendJob& j) { return rec(j); },
                       [&](const SmsSendJob& j, const SmsSendOutcome& o) {
                           std::lock_guard<std::mutex> g(lock);
                           EXPECT_EQ(o.resultText, abandonedResultText());
                           abandoned.push_back(j.Tel);
                       });
    std::vector<std::shared_future<SmsSendOutcome>> futures;
    for (int i = 0; i < 20; ++i) futures.push_back(queue.enqueue({QString::number(i), "x", "k"}));
    queue.finish(std::chrono::milliseconds(100));
    // Asked after the close: logged as not sent at once.
    futures.push_back(queue.enqueue({"late", "x", "k"}));
    EXPECT_EQ(queue.pending(), 0u);

    int sent = 0, notSent = 0;
    for (auto& f : futures) {
        // A wait of zero seconds only asks for the state: after finish() no caller may be left
        // with an unanswered future, the late one included.
        ASSERT_EQ(f.wait_for(std::chrono::seconds(0)), std::future_status::ready);
        f.get().abandoned ? ++notSent : ++sent;
    }
    EXPECT_EQ(sent + notSent, 21);
    EXPECT_GE(sent, 1);
    // The late job plus at least one of the twenty that did not fit.
    EXPECT_GE(notSent, 2);
    EXPECT_EQ(int(rec.order.size()), sent);
    EXPECT_EQ(int(abandoned.size()), notSent);
    EXPECT_EQ(abandoned.back(), "late");
    // The ones sent are the first ones asked for.
    for (int i = 0; i < sent; ++i) EXPECT_EQ(rec.order[std::size_t(i)], QString::number(i));
}

TEST(SmsSendQueue, ASenderThatThrowsStillAnswersItsCaller)
{
    // The exception must not end the worker: its what() text becomes the result of the bad job,
    // and the good job behind it is still sent.
    SmsSendQueue queue([](const SmsSendJob& j) -> SmsSendOutcome {
        if (j.Tel == "bad") throw std::runtime_error("boom");
        SmsSendOutcome o;
        o.sendAttempted = true;
        return o;
    });
    auto bad = queue.enqueue({"bad", "x", "k"});
    auto good = queue.enqueue({"good", "x", "k"});
    EXPECT_FALSE(bad.get().sent());
    EXPECT_EQ(bad.get().resultText, "boom");
    EXPECT_TRUE(good.get().sent());
}

TEST(SmsSendOutcome, SentOnlyWhenTheGatewayTookEveryNumber)
{
    struct Case {
        int check;
        bool attempted;
        int send;
        const char* failed;
        bool abandoned;
        bool sent;
    };
    // Only the first row counts as sent. The last three start from it and change one field each,
    // showing that a send error, a refused number or the abandoned mark is enough to spoil the
    // outcome.
    const Case cases[] = {
        {0, true, 0, "", false, true},
        {10054, false, 0, "", false, false},
        {7035, false, 0, "", false, false},
        {0, true, 7061, "", false, false},
        {0, true, 0, "13900000000", false, false},
        {0, true, -1, "", false, false},
        {0, true, 0, "", true, false},
    };
    for (const Case& c : cases) {
        SmsSendOutcome o;
        o.checkResult = c.check;
        o.sendAttempted = c.attempted;
        o.sendResult = c.send;
        o.failedNumbers = c.failed;
        o.abandoned = c.abandoned;
        EXPECT_EQ(o.sent(), c.sent) << c.check << " " << c.send << " " << c.failed;
    }
}
