#include "core/sms/SmsBirthday.h"
#include "core/sms/SmsSendQueue.h"
#include "core/net/U_Public.h"
#include "core/util/Calendar.h"
#include "SmsServerTest.h"
#include "platform/dataset/DataSet.h"
#include "platform/ini/IniFile.h"
#include "platform/sms/SmsLibrary.h"
#include "tests/fixture/CommitCut.h"
#include "tests/fixture/TestServer.h"
#include <QFile>
#include <QTemporaryDir>
#include <future>
#include <gtest/gtest.h>
#include <map>
#include <mutex>
#include <thread>

using namespace qm;

namespace {

// The fixed day matches birthdays stored as "03-15", and members greeted on it are marked "2025".
const QDate kToday(2025, 3, 15);
const QDateTime kNow(kToday, QTime(8, 30));

// One row for add. The birthday is month and day; birState 0 reads it in the solar calendar, 1 in
// the lunar one.
struct Member {
    const char* id;
    const char* tel;
    int birState;
    QString birthday;
    const char* greeted;   // SrSMS_ZT; nullptr for null
};

// The warnings logged from any thread while it lives; each is passed on as well.
class WarningLog {
public:
    WarningLog()
    {
        // Set before the handler is installed, because handle uses s_log without testing it; the
        // destructor undoes the two in reverse. The pointer is shared, so only one WarningLog may
        // live at a time.
        s_log = this;
        m_previous = qInstallMessageHandler(&WarningLog::handle);
    }
    ~WarningLog()
    {
        qInstallMessageHandler(m_previous);
        s_log = nullptr;
    }
    QStringList lines() const
    {
        // The job under test logs from its own thread while the test reads here.
        std::lock_guard<std::mutex> g(m_lock);
        return m_lines;
    }

private:
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& text)
    {
        if (type == QtWarningMsg) {
            // The lock covers only the append and is released before the previous handler runs.
            std::lock_guard<std::mutex> g(s_log->m_lock);
            s_log->m_lines << text;
        }
        if (s_log->m_previous) s_log->m_previous(type, context, text);
    }
    static inline WarningLog* s_log = nullptr;
    QtMessageHandler m_previous = nullptr;
    mutable std::mutex m_lock;
    QStringList m_lines;
};

}   // namespace

class SmsBirthday : public qm::testing::SmsServerTest {
protected:
    void SetUp() override
    {
        SmsServerTest::SetUp();
        ASSERT_TRUE(Exec_SQL("update SMS_SYS set SMS_Name='shop',SMS_Pass='s3cret',Auto_dl=-1"));
        ASSERT_NO_THROW(server().execStraight("delete from Member"));
        // The name and password are those of the gateway's "shop" account, so sends that are not
        // hooked can sign in.
        settings = {true, "<会员姓名>生日快乐！<会员生日>，卡内余额<卡内余额>元", "shop", "s3cret"};
    }
    static void add(const Member& m)
    {
        // The two-argument arg fills %1 and %2 together, then each later call fills the lowest
        // number left. A null mark is written as the bare word null, so the column holds a
        // database null and not text. Values go in unescaped and must contain no quote. The name
        // becomes 会员 plus the id, and 200.5 is the balance the greetings quote.
        ASSERT_NO_THROW(server().execStraight(
            QStringLiteral("insert into Member (M_ID, M_Name, M_Tel, M_Money, M_Consume, M_Integral,"
                           " BirState, M_Birthday, SrSMS_ZT, M_State) values ('%1', '会员%1', '%2',"
                           " 200.5, 1000, 88, %3, '%4', %5, 0)")
                .arg(m.id, m.tel)
                .arg(m.birState)
                .arg(m.birthday, m.greeted ? "'" + QString(m.greeted) + "'" : QString("null"))));
    }
    static QString greetedMark(const char* id)
    {
        DataSet ds;
        EXPECT_TRUE(Select_SQL(QStringLiteral("select SrSMS_ZT from Member where M_ID='%1'").arg(id), ds));
        // Null is returned as the word "null" so that it can be told from an empty mark.
        return ds.value("SrSMS_ZT").isNull() ? QStringLiteral("null") : ds.value("SrSMS_ZT").toString();
    }
    BirthdayJobHooks fixedClock()
    {
        BirthdayJobHooks h;
        h.now = [] { return kNow; };
        // Pauses are recorded instead of waited for. The lambda holds the fixture's pointer, so
        // the hooks must not outlive the test. The send hook stays unset, which leaves the job its
        // own way of sending.
        h.sleep = [this](int ms) { pauses.push_back(ms); };
        return h;
    }
    BirthdayGreetingSettings settings;
    std::vector<int> pauses;
};

TEST_F(SmsBirthday, SolarAndLunarMembersGreetedOnceAndMarkedOnlyWhenSent)
{
    const QString lunarToday = FormatDate(kToday, 1);
    // If the lunar date were 03-15 as well, member G would be due today and the test could not
    // tell the calendars apart.
    ASSERT_NE(lunarToday, "03-15");
    add({"A", "13800000001", 0, "03-15", nullptr});
    // Blanks around the number and last year's mark: the text must go to the trimmed number and
    // the mark must move on to 2025.
    add({"B", " 13800000002 ", 1, lunarToday, "2024"});
    add({"C", "13800000003", 0, "03-15", "2025"});    // greeted this year already
    add({"D", "", 0, "03-15", nullptr});              // no phone: skipped, not marked
    add({"E", "13900000000", 0, "03-15", nullptr});   // the gateway fails this number
    add({"F", "13800000006", 0, "03-16", nullptr});   // not today
    add({"G", "13800000007", 1, "03-15", nullptr});   // lunar 03-15 is not today

    const BirthdayJobReport r = runBirthdayJob(settings, fixedClock());
    EXPECT_FALSE(r.queryFailed);
    // Selected are A, B, D and E. A and B are greeted, D is skipped and E is not sent, which adds
    // up to 2 + 1 + 1 = 4.
    EXPECT_EQ(r.selected, 4);
    EXPECT_EQ(r.greeted, 2);
    EXPECT_EQ(r.skipped, 1);
    EXPECT_EQ(r.notSent, 1);
    // One pause for each of the sends to A, B and E; D has no phone and causes none.
    EXPECT_EQ(pauses, (std::vector<int>{5000, 5000, 5000}));

    const QStringList sent = gateway().sent();
    EXPECT_TRUE(sent.contains("13800000001\t会员A生日快乐！公历03-15，卡内余额200.5元")) << qPrintable(sent.join('\n'));
    EXPECT_TRUE(sent.contains("13800000002\t会员B生日快乐！农历" + lunarToday + "，卡内余额200.5元"))
        << qPrintable(sent.join('\n'));
    // Only a successful send writes the year: E keeps its null so that a later run can try again.
    const std::pair<const char*, const char*> marks[] = {{"A", "2025"}, {"B", "2025"}, {"C", "2025"},
                                                         {"D", "null"}, {"E", "null"}, {"F", "null"}};
    for (const auto& [id, mark] : marks) EXPECT_EQ(greetedMark(id), mark) << id;

    // Every greeting went through the send log, the failed one too.
    DataSet log;
    ASSERT_TRUE(Select_SQL("select Tel,bz from SMS_Record order by id", log));
    // Rows for A, B and E; D never got as far as sending.
    EXPECT_EQ(log.recordCount(), 3);
    EXPECT_EQ(log.value("bz").toString(), "生日提醒");

    // A second run the same day tries only the one that failed.
    pauses.clear();
    const BirthdayJobReport again = runBirthdayJob(settings, fixedClock());
    EXPECT_EQ(again.selected, 2);   // D (no phone) and E
    // A and B now carry 2025 and are no longer selected.
    EXPECT_EQ(again.greeted, 0);
    EXPECT_EQ(again.notSent, 1);
}

TEST_F(SmsBirthday, NothingSentMeansNotMarked)
{
    // One member never greeted and one greeted last year, so both kinds of earlier mark are
    // checked for being left as they were.
    add({"A", "13800000001", 0, "03-15", nullptr});
    add({"B", "13800000002", 0, "03-15", "2024"});
    struct Case {
        const char* tpl;
        const char* account;
        const char* markA;
        const char* markB;
    };
    const Case cases[] = {
        {"  ", "shop", "null", "2024"},           // empty template: nothing to send, mark as it was
        {"满100%减10", "shop", "null", "2024"},   // a text the send refuses
        {"生日快乐", "", "null", "2024"},         // no gateway account: skipped, untouched
    };
    // The members are added once for all the cases, which works because each case must leave both
    // marks unchanged.
    for (const Case& c : cases) {
        settings.hysr_nr = QString::fromUtf8(c.tpl);
        settings.SMS_Name = QString::fromUtf8(c.account);
        int sends = 0;
        BirthdayJobHooks h = fixedClock();
        // Counts calls instead of sending; zero shows that the job turned back before reaching the
        // send.
        h.send = [&](const SmsSendJob&) {
            ++sends;
            return SmsSendOutcome{};
        };
        runBirthdayJob(settings, h);
        EXPECT_EQ(sends, 0) << c.tpl;
        EXPECT_EQ(greetedMark("A"), c.markA) << c.tpl;
        EXPECT_EQ(greetedMark("B"), c.markB) << c.tpl;
    }
}

TEST_F(SmsBirthday, TwoWorkstationsAtOnceGreetEachMemberOnce)
{
    for (const char* id : {"A", "B", "C", "D", "E", "F"}) add({id, "1380000000", 0, "03-15", nullptr});
    // Both job threads call the send hook, so the map needs a lock.
    std::mutex lock;
    std::map<QString, int> greetings;
    auto hooks = [&](const QString& claimId) {
        BirthdayJobHooks h;
        h.now = [] { return kNow; };
        // Short real waits here and in the send let the two jobs overlap, where without them one
        // could finish before the other starts.
        h.sleep = [](int) { std::this_thread::sleep_for(std::chrono::milliseconds(3)); };
        h.claimId = claimId;
        h.send = [&](const SmsSendJob& job) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            std::lock_guard<std::mutex> g(lock);
            ++greetings[job.Content];
            SmsSendOutcome o;
            // Marks the send as attempted and leaves the other fields at their defaults, an
            // outcome the job is expected to count as greeted.
            o.sendAttempted = true;
            return o;
        };
        return h;
    };
    // The members share one phone number, so the text is reduced to the card number and the map
    // can count greetings by member.
    settings.hysr_nr = "<会员卡号>";
    BirthdayJobReport r1, r2;
    std::thread t1([&] { r1 = runBirthdayJob(settings, hooks("ws001")); });
    std::thread t2([&] { r2 = runBirthdayJob(settings, hooks("ws002")); });
    t1.join();
    t2.join();
    // How the six members are divided between the two runs depends on timing, so only the sum is
    // fixed.
    EXPECT_EQ(r1.greeted + r2.greeted, 6);
    EXPECT_EQ(greetings.size(), 6u);
    for (const auto& [id, n] : greetings) EXPECT_EQ(n, 1) << qPrintable(id);
    for (const char* id : {"A", "B", "C", "D", "E", "F"}) EXPECT_EQ(greetedMark(id), "2025") << id;
}

TEST_F(SmsBirthday, TwentyNinthOfFebruaryOnlyOnThatDate)
{
    add({"A", "13800000001", 0, "02-29", nullptr});
    // 2025 has no 29 February, and neither the day before nor the day after stands in for it; in
    // the leap year 2024 the member is selected.
    const std::pair<QDate, int> cases[] = {{QDate(2025, 2, 28), 0}, {QDate(2025, 3, 1), 0}, {QDate(2024, 2, 29), 1}};
    for (const auto& [day, selected] : cases) {
        BirthdayJobHooks h;
        // The init capture copies the date, since C++17 does not let a lambda capture a structured
        // binding by name.
        h.now = [d = day] { return QDateTime(d, QTime(9, 0)); };
        h.sleep = [](int) {};
        h.send = [](const SmsSendJob&) { return SmsSendOutcome{}; };
        EXPECT_EQ(runBirthdayJob(settings, h).selected, selected) << qPrintable(day.toString(Qt::ISODate));
    }
}

TEST_F(SmsBirthday, QueryFailureEndsSilently)
{
    qm::testing::TestServer& s = server();
    // The server is down before the job's first query. The checks below do not end the test on
    // failure, so the restart is reached and later tests find a server.
    s.stop();
    const BirthdayJobReport r = runBirthdayJob(settings, fixedClock());
    EXPECT_TRUE(r.queryFailed);
    EXPECT_TRUE(sink.shown.empty());
    s.restart();
}

// A link lost while the members are read ends the job as a failed query does, the clerk told
// nothing, and the log says what failed. The server holds the query's translation until this
// program's links to it are cut.
TEST_F(SmsBirthday, LinkLostDuringTheQueryIsLogged)
{
    QTemporaryDir dir;
    const QString hold = dir.filePath(QStringLiteral("hold"));
    {
        QFile f(hold);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QStringLiteral("生日提醒").toUtf8());
    }
    qm::testing::TestServer& s = server();
    s.kill();
    // The new server process takes over this environment when it starts, so the variable must be
    // set between the kill and the restart. It is removed right afterwards so that later starts
    // run without a hold.
    qputenv("QM_TEST_HOLD_TRANSLATION", hold.toLocal8Bit());
    s.restart();
    qunsetenv("QM_TEST_HOLD_TRANSLATION");
    // The old connection and sign-in ended with the killed process, so both are made again before
    // the job runs.
    s.connectClient();
    s.signIn();

    WarningLog log;
    // A future from std::async waits for its task when destroyed. Locals are destroyed in reverse
    // order, so after a failed assertion letGo removes the hold file first, the future then waits,
    // and the log goes last, while no job is left to write to it.
    auto job = std::async(std::launch::async, [&] { return runBirthdayJob(settings, fixedClock()); });
    // Whatever fails below, the query is let go before the job is waited for.
    struct LetGo {
        const QString& file;
        ~LetGo() { QFile::remove(file); }
    } letGo{hold};
    // This second file appears once the query is being held. The loop looks for it 6000 times at
    // 10 ms, about a minute, and the links are cut only after that, so the loss falls inside the
    // query and not before it.
    const QString reached = hold + QStringLiteral(".reached");
    for (int i = 0; i < 6000 && !QFile::exists(reached); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(QFile::exists(reached)) << "the birthday query never reached its translation";
    qm::testing::cutLinksTo(s.port());
    const BirthdayJobReport r = job.get();

    EXPECT_TRUE(r.queryFailed);
    EXPECT_TRUE(sink.shown.empty());
    const QStringList lines = log.lines();
    // Exactly one matching line: the failure must be logged, and not repeated.
    EXPECT_EQ(lines.filter(QStringLiteral("reading today's members failed:")).size(), 1)
        << qPrintable(lines.join(u'\n'));
    // The next test's server starts again without the hold.
    s.kill();
}
