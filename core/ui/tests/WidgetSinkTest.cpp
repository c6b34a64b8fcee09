/*
 * Checks the widget sink against real QMessageBox objects. The look is checked on boxes that are
 * built but not run. Behaviour is checked on boxes run modally, which block the caller, so
 * answerNextBox has to be called first to leave a timer that acts once the box is up. The tests
 * share one QApplication, which the fixture creates before it installs the sink.
 */
#include "core/ui/widgets/WidgetSink.h"
#include "core/ui/widgets/QtTranslations.h"
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>

#include <gtest/gtest.h>
#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QElapsedTimer>
#include <atomic>
#include <thread>

using namespace qm::ui;

namespace {

QApplication& app()
{
    // QApplication takes argc by reference and needs argc and argv to stay valid for as long as it
    // lives, hence the statics.
    static int argc = 1;
    static char name[] = "test_ui_widget_sink";
    static char* argv[] = {name, nullptr};
    // Never destroyed: torn down among the static destructors it crashes in Qt's globals.
    static QApplication* a = new QApplication(argc, argv);
    return *a;
}

// Once the box is up, presses a key or clicks the button with the given text.
void answerNextBox(std::function<void(QMessageBox*)> act)
{
    // The timer fires inside the event loop that the box's exec runs, while the test itself is
    // still waiting for the call to return. Until a QMessageBox is the active modal widget, a tick
    // does nothing and the next one tries again.
    auto* timer = new QTimer(&app());
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, act] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            // Stopped first so that it acts on one box only. It is deleteLater and not delete
            // because this lambda, with its captured act, belongs to the timer's connection and is
            // still running.
            timer->stop();
            timer->deleteLater();
            act(box);
        }
    });
    timer->start();
}

// The text has to match in full, mnemonic included: "是(&Y)" finds the button, while "是" would
// click nothing and leave the box open.
void clickButton(QMessageBox* box, const QString& text)
{
    for (QAbstractButton* b : box->buttons())
        if (b->text() == text) b->click();
}

class WidgetSinkTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        app();
        m_previous = installWidgetSink();
    }
    void TearDown() override { setSink(m_previous); }

private:
    Sink* m_previous = nullptr;
};

}   // namespace

TEST_F(WidgetSinkTest, QuestionBoxHasChineseButtonsAndNoAsDefault)
{
    auto box = makeMessageBox(QStringLiteral("确定要删除吗？"), kCaptionConfirm, Icon::Question, Buttons::YesNo,
                              Answer::No);
    EXPECT_EQ(box->windowTitle(), QStringLiteral("系统提示"));
    EXPECT_EQ(box->icon(), QMessageBox::Question);
    ASSERT_EQ(box->buttons().size(), 2);
    ASSERT_NE(box->defaultButton(), nullptr);
    EXPECT_EQ(box->defaultButton()->text(), QStringLiteral("否(&N)"));
    EXPECT_EQ(answerOf(*box, box->button(QMessageBox::Yes)), Answer::Yes);
    EXPECT_EQ(box->button(QMessageBox::Yes)->text(), QStringLiteral("是(&Y)"));
}

TEST_F(WidgetSinkTest, PlainMessageShowsTheApplicationTitleAndOneOkButton)
{
    QGuiApplication::setApplicationDisplayName(QStringLiteral("云岚电脑销售"));
    auto box = makePlainMessage(QStringLiteral("服务器返回提示！单据不存在"));
    EXPECT_EQ(box->windowTitle(), QStringLiteral("云岚电脑销售"));
    EXPECT_EQ(box->icon(), QMessageBox::NoIcon);
    ASSERT_EQ(box->buttons().size(), 1);
    EXPECT_EQ(box->buttons().front()->text(), QStringLiteral("确定"));
    // The system's texts are plain: a "<" in a server message must not turn into markup.
    EXPECT_EQ(box->textFormat(), Qt::PlainText);
}

TEST_F(WidgetSinkTest, TheOperatorsAnswerComesBack)
{
    struct Case {
        const char* label;
        std::function<void(QMessageBox*)> act;
        Answer expected;
    };
    // The two keys reach No by different routes: Return presses the default button, while Esc
    // presses the button QMessageBox picks for escape, which is No here as the box has no Cancel.
    const Case cases[] = {
        {"click 是", [](QMessageBox* b) { clickButton(b, QStringLiteral("是(&Y)")); }, Answer::Yes},
        {"click 否", [](QMessageBox* b) { clickButton(b, QStringLiteral("否(&N)")); }, Answer::No},
        {"Enter takes the default No", [](QMessageBox* b) { QTest::keyClick(b, Qt::Key_Return); }, Answer::No},
        {"Esc is No", [](QMessageBox* b) { QTest::keyClick(b, Qt::Key_Escape); }, Answer::No},
    };
    for (const Case& c : cases) {
        answerNextBox(c.act);
        EXPECT_EQ(messageBox(QStringLiteral("继续？"), kCaptionConfirm, Icon::Question, Buttons::YesNo, Answer::No),
                  c.expected)
            << c.label;
    }
}

TEST_F(WidgetSinkTest, HourglassNestsOnTheOverrideCursorAndTheBoxGetsAnArrow)
{
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    {
        BusyCursor outer;
        BusyCursor inner;
        ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);

        // Starts as the wait cursor so that the arrow check fails if the lambda does not see an
        // arrow.
        Qt::CursorShape shapeWhileShown = Qt::WaitCursor;
        answerNextBox([&](QMessageBox* b) {
            shapeWhileShown = QGuiApplication::overrideCursor()->shape();
            b->accept();
        });
        showMessage(QStringLiteral("本地提示：\r连接服务器失败！"));
        EXPECT_EQ(shapeWhileShown, Qt::ArrowCursor);
        // Override cursors form a stack: the guards push the wait cursor, the running box pushes
        // the arrow, and popping the arrow uncovers the wait cursor again.
        EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    }
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(WidgetSinkTest, BackgroundThreadMessagesAreShownByTheWindowThread)
{
    QThread* shownOn = nullptr;
    // Called here and not in the worker, because the timer is a child of the application object
    // and must live on the same thread.
    answerNextBox([&](QMessageBox* b) {
        shownOn = QThread::currentThread();
        b->accept();
    });
    std::atomic<bool> done{false};
    std::thread worker([&] {
        showMessage(QStringLiteral("短信发送失败！"));
        done = true;
    });
    // The worker stays blocked in showMessage until this thread runs the call queued for it, so
    // events are processed until done is set. Joining straight away would leave the two threads
    // waiting for each other.
    QElapsedTimer waited;
    waited.start();
    while (!done && waited.elapsed() < 60000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    worker.join();
    EXPECT_TRUE(done);
    EXPECT_EQ(shownOn, app().thread());
}

// Qt's own dialogs speak Chinese: the standard buttons and the file dialog of the exports.
TEST(QtTranslations, QtsOwnDialogsAreInChinese)
{
    app();
    // Comes before the dialogs are built, so that their texts are looked up with the translator in
    // place.
    ASSERT_TRUE(qm::ui::installQtTranslations()) << "qt6-translations-l10n missing";
    QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Save);
    EXPECT_EQ(buttons.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("取消"));
    EXPECT_EQ(buttons.button(QDialogButtonBox::Save)->text(), QStringLiteral("保存"));
    QFileDialog files(nullptr, QStringLiteral("导出Excel"));
    // A native dialog has no Qt child widgets to search; Qt's own one offers its label under an
    // object name.
    files.setOption(QFileDialog::DontUseNativeDialog);
    files.setAcceptMode(QFileDialog::AcceptSave);
    auto* name = files.findChild<QLabel*>(QStringLiteral("fileNameLabel"));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->text(), QStringLiteral("文件名称(&N)："));
}
