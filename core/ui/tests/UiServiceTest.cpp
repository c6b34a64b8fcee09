/*
 * Drives the UiService functions through a RecordingSink and checks what reached it, so no window
 * is needed. The installed sink is shared state: the fixture puts its own in before a test and the
 * former one back afterwards, and the default-sink tests do the same swap by hand. Guards are
 * counted apart from the sink, so the depth has to be back at zero when a test ends.
 */
#include "core/ui/UiService.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <stdexcept>
#include <thread>

using namespace qm::ui;

namespace {

// Installs a fresh recording sink for one test and puts the previous one back.
class UiServiceTest : public ::testing::Test {
protected:
    void SetUp() override { m_previous = setSink(&rec); }
    void TearDown() override { setSink(m_previous); }
    RecordingSink rec;

private:
    // May be null, which setSink takes back as the default sink.
    Sink* m_previous = nullptr;
};

}   // namespace

TEST_F(UiServiceTest, InfoAndConfirmUseTheSystemCaptionsAndDefaults)
{
    info(QStringLiteral("保存成功！"));
    EXPECT_FALSE(confirm(QStringLiteral("确定要删除吗？")));   // nothing scripted: the default No
    showMessage(QStringLiteral("本地提示：\r连接服务器失败！"));

    // ASSERT ends the test on a wrong count, because the indexing below would read past the
    // vector.
    ASSERT_EQ(rec.shown.size(), 3u);
    EXPECT_EQ(rec.shown[0].kind, Shown::Kind::Box);
    EXPECT_EQ(rec.shown[0].caption, QStringLiteral("系统信息"));
    EXPECT_EQ(rec.shown[0].icon, Icon::Information);
    EXPECT_EQ(rec.shown[0].buttons, Buttons::Ok);

    EXPECT_EQ(rec.shown[1].caption, QStringLiteral("系统提示"));
    EXPECT_EQ(rec.shown[1].buttons, Buttons::YesNo);
    EXPECT_EQ(rec.shown[1].answer, Answer::No);

    EXPECT_EQ(rec.shown[2].kind, Shown::Kind::Message);
    EXPECT_TRUE(rec.shown[2].caption.isEmpty());
    EXPECT_EQ(rec.texts(),
              (QStringList{QStringLiteral("保存成功！"), QStringLiteral("确定要删除吗？"),
                           QStringLiteral("本地提示：\r连接服务器失败！")}));
}

TEST_F(UiServiceTest, ScriptedAnswersAreUsedInOrderThenTheDefault)
{
    // Two answers for four questions: "a" and "b" use up Yes and No, "c" falls to confirm's No and
    // "d" to the Cancel passed in.
    rec.scripted = {Answer::Yes, Answer::No};
    EXPECT_TRUE(confirm(QStringLiteral("a")));
    EXPECT_FALSE(confirm(QStringLiteral("b")));
    EXPECT_FALSE(confirm(QStringLiteral("c")));
    EXPECT_EQ(messageBox(QStringLiteral("d"), QStringLiteral("x"), Icon::Warning, Buttons::OkCancel, Answer::Cancel),
              Answer::Cancel);
    ASSERT_EQ(rec.shown.size(), 4u);
    EXPECT_EQ(rec.shown[0].answer, Answer::Yes);
    EXPECT_EQ(rec.shown[1].answer, Answer::No);
    EXPECT_EQ(rec.shown[2].answer, Answer::No);
    EXPECT_EQ(rec.shown[3].icon, Icon::Warning);
    EXPECT_TRUE(rec.scripted.empty());
}

TEST_F(UiServiceTest, BusyCursorNestsAndIsRestoredWhenAnExceptionPasses)
{
    EXPECT_EQ(busyDepth(), 0);
    // Unwinding destroys outer before the handler runs, so the state can be checked right after
    // the try.
    try {
        BusyCursor outer;
        {
            BusyCursor inner;
            EXPECT_EQ(busyDepth(), 2);
            EXPECT_TRUE(rec.busy);
        }
        EXPECT_TRUE(rec.busy);   // the inner guard must not drop the outer hourglass
        throw std::runtime_error("server call failed");
    } catch (const std::runtime_error&) {}
    EXPECT_EQ(busyDepth(), 0);
    EXPECT_FALSE(rec.busy);
    EXPECT_EQ(rec.busyOnCount, 1);   // one hourglass for the nest, not one per guard
}

TEST_F(UiServiceTest, BusyCursorOnABackgroundThreadLeavesTheHourglassAlone)
{
    int argc = 1;
    char name[] = "test";
    char* argv[] = {name, nullptr};
    // Makes this the window thread, so that the worker counts as a background one.
    QCoreApplication app(argc, argv);
    BusyCursor mainGuard;
    std::thread worker([] {
        BusyCursor background;   // an SMS thread's server call
    });
    // After the join the worker's guard has been both built and destroyed, and neither step may
    // have changed the depth or the cursor.
    worker.join();
    EXPECT_EQ(busyDepth(), 1);
    EXPECT_TRUE(rec.busy);
    EXPECT_EQ(rec.busyOnCount, 1);
}

TEST(UiServiceDefaultSink, AnswersTheDefaultWithoutASink)
{
    Sink* previous = setSink(nullptr);
    EXPECT_EQ(sink(), nullptr);
    EXPECT_FALSE(confirm(QStringLiteral("删除？")));
    EXPECT_EQ(messageBox(QStringLiteral("t"), QStringLiteral("c"), Icon::Question, Buttons::YesNoCancel, Answer::Yes),
              Answer::Yes);
    {
        BusyCursor guard;   // no sink: counted, nothing shown
        EXPECT_EQ(busyDepth(), 1);
    }
    EXPECT_EQ(busyDepth(), 0);
    setSink(previous);
}

TEST(UiServiceDefaultSink, SetSinkReturnsThePreviousSink)
{
    RecordingSink a, b;
    Sink* original = setSink(&a);
    EXPECT_EQ(setSink(&b), &a);
    EXPECT_EQ(sink(), &b);
    info(QStringLiteral("x"));
    EXPECT_TRUE(a.shown.empty());
    EXPECT_EQ(b.shown.size(), 1u);
    // Has to run before a and b go out of scope, since setSink holds a bare pointer.
    setSink(original);
}
