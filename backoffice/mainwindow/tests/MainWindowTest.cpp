// The main window and the start-up, offscreen against the real stand-in server: the splash
// sequence, the single-instance guard, docking and closing tabs, the keys, the timers and
// the exception filter.
#include "backoffice/mainwindow/FormRegistry.h"
#include "backoffice/mainwindow/StartUp.h"
#include "core/session/ui/TF_Welcome.h"
#include "backoffice/mainwindow/TForm1.h"
#include "backoffice/mainwindow/sample/SampleListForm.h"
#include "core/session/ui/TF_Login.h"
#include "core/forms/Widgets.h"
#include "core/net/U_Public.h"
#include "core/session/Session.h"
#include "core/sms/SmsService.h"
#include "platform/ini/IniFile.h"
#include "platform/ini/ProgramFolder.h"
#include "platform/system/SingleInstance.h"
#include "tests/fixture/TestServer.h"
#include <QButtonGroup>
#include <QComboBox>
#include <QLineEdit>
#include <QDateTimeEdit>
#include <QLabel>
#include <QSet>
#include <QThread>
#include <QFile>
#include <QProcess>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <functional>

namespace qm {
namespace {

using sample::SampleListForm;
using testing::ServerTest;

// The application object of the program, so that the exception filter is the one under test.
class BackOfficeEnvironment : public ::testing::Environment {
public:
    // Qt keeps references to argc and argv for the life of the application object, so they are
    // static here rather than locals of this call. An application object that already exists is
    // kept, since Qt allows one per process.
    void SetUp() override
    {
        static int argc = 1;
        static char name[] = "mainwindow_test";
        static char* argv[] = {name, nullptr};
        if (!QCoreApplication::instance()) new BackOfficeApplication(argc, argv);
    }
};
// Registered during static initialisation, because googletest must know its environments before
// the tests are run. It takes ownership of the pointer and deletes it itself.
[[maybe_unused]] const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new BackOfficeEnvironment);

// Fills the form registry with sample forms under the class names that the main window asks for,
// so docking can be tested without the real forms. Each factory makes a new form on every call.
void registerSampleForms()
{
    const struct {
        const char* cls;
        const char* caption;
    } forms[] = {
        {"TF_KC_Stock", "库存综合查询"}, {"TF_yybb", "营业报表"}, {"TF_A", "进退货查询"},
        {"TF_B", "销售及退货查询"},      {"TF_C", "付款账务"},
    };
    for (const auto& f : forms) {
        const QString caption = QString::fromUtf8(f.caption);
        // The caption is captured by value: the factory stays in the registry long after this loop
        // variable is gone.
        registerFormClass(QString::fromLatin1(f.cls), [caption] { return new SampleListForm(caption); });
    }
    // The one sample form that ignores its close event, for the test of a tab that has to stay.
    registerFormClass(QStringLiteral("TF_Refuse"), [] { return new SampleListForm(QStringLiteral("商品销售"), true); });
}

// Each modal window that comes up is answered at once (the operator closing it) and noted.
class ModalCloser {
public:
    // A modal form blocks its caller in a nested event loop, and the timer keeps firing inside
    // that loop. That is how the form can be closed while the test itself waits for the key or
    // click to return. The connection ends with m_timer, so the captured this does not outlive the
    // object.
    ModalCloser()
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (QWidget* w = QApplication::activeModalWidget()) {
                // The name and the pickers are read before close(), as the form may be deleted
                // afterwards. A modal form without the two pickers leaves from and to as they
                // were.
                seen << w;
                if (auto* jb = w->findChild<QDateTimeEdit*>(QStringLiteral("AdvDateTimePicker1")))
                    from = jb->dateTime();
                if (auto* jb = w->findChild<QDateTimeEdit*>(QStringLiteral("AdvDateTimePicker2"))) to = jb->dateTime();
                names << w->objectName();
                w->close();
            }
        });
        m_timer.start(10);
    }
    QStringList names;
    // Guarded pointers turn null when the widget is deleted, which lets a test check that the
    // modal forms were freed.
    QList<QPointer<QWidget>> seen;
    QDateTime from, to;

private:
    QTimer m_timer;
};

// Gives each test a shown main window over the test server, with the sample forms registered. The
// helpers send keys, count tabs and open docked forms; tab 0 is the navigation page, so docked
// forms start at index 1.
class MainWindowTest : public ServerTest {
protected:
    // The server comes first and the forms are registered before the window is built, so the
    // window finds both in place from its first moment.
    void SetUp() override
    {
        ServerTest::SetUp();
        registerSampleForms();
        main = std::make_unique<TForm1>();
        main->show();
        QApplication::processEvents();
    }
    // The reverse order of SetUp: the window goes while the server is still there, and the events
    // it left behind are handled before the base class tears down.
    void TearDown() override
    {
        main.reset();
        QApplication::processEvents();
        ServerTest::TearDown();
    }

    // Without a target the key goes to the main window itself, whatever widget has the focus.
    void key(Qt::Key k, QWidget* target = nullptr) { QTest::keyClick(target ? target : main.get(), k); }
    int pages() const { return main->AdvPageControl1->count(); }
    int current() const { return main->AdvPageControl1->currentIndex(); }
    // The cast is unchecked, so cls must be a class registered here with a SampleListForm factory.
    // A null result from Load_TabSheet stays null.
    SampleListForm* openTab(const char* cls, const char* name)
    {
        return static_cast<SampleListForm*>(main->Load_TabSheet(QString::fromLatin1(cls), QString::fromLatin1(name)));
    }
    // Runs the deleteLater of closed forms.
    static void settle()
    {
        // processEvents() alone does not carry out a deleteLater() posted at this level, so the
        // deferred deletes are sent by hand. Without this a QPointer to a closed form would still
        // be set when the test looks at it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }

    std::unique_ptr<TForm1> main;
};

// ---- splash

TEST_F(MainWindowTest, SplashStatusChangesFourTimesInOrderWithEachStepBetween)
{
    // Start from nothing: no connection, no account set, empty trees.
    server().disconnectClient();
    setProgramFolderForTesting(server().clientFolder());
    pub().Client_Database.clear();
    // An empty tree makes the later count meaningful: items found in it must have been loaded by
    // the splash steps.
    main->RzTreeView1->clear();

    // These are the window's own steps, so the splash does the real connecting and loading here.
    // Only the pause is changed, to 50 ms.
    StartUpSteps steps = main->startUpSteps();
    steps.pauseMs = 50;
    TF_Welcome splash(steps);
    EXPECT_EQ(splash.Label1->text(), QStringLiteral("正在启动....."));
    struct Seen {
        QString text;
        bool connected;
        QString account;
        int goodsCategories;
    };
    QList<Seen> seen;
    // The handler runs directly inside the signal and takes a snapshot of the state at that
    // moment. A snapshot therefore shows what was finished before its text appeared. For example,
    // connected is false at the first text and true at the second, so the connection was made
    // between the two.
    QObject::connect(&splash, &TF_Welcome::statusChanged, [&](const QString& text) {
        seen.push_back(
            {text, static_cast<bool>(pub()._Server), pub().Client_Database, main->RzTreeView1->topLevelItemCount()});
    });
    EXPECT_EQ(splash.exec(), QDialog::Accepted);

    // Stops the test here on a wrong count, since the lines below index entries 0 to 3.
    ASSERT_EQ(seen.size(), 4);
    EXPECT_EQ(seen[0].text, QStringLiteral("正在连接服务器...."));
    EXPECT_FALSE(seen[0].connected);
    EXPECT_EQ(seen[1].text, QStringLiteral("正在加载账套信息...."));
    EXPECT_TRUE(seen[1].connected);
    EXPECT_TRUE(seen[1].account.isEmpty());
    EXPECT_EQ(seen[2].text, QStringLiteral("正在加载系统参数...."));
    // The account was still empty at the second text and is set at the third, while the goods tree
    // is still empty. That places the choice of the account before the loading of the trees.
    EXPECT_EQ(seen[2].account, server().account());
    EXPECT_EQ(seen[2].goodsCategories, 0);
    EXPECT_EQ(seen[3].text, QStringLiteral("正在验证用户信息...."));
    EXPECT_GT(seen[3].goodsCategories, 0) << "the category trees load before the last text";
    EXPECT_EQ(splash.Label1->text(), seen[3].text);
    EXPECT_GT(main->RzTreeView2->topLevelItemCount(), 0);
    EXPECT_GT(main->RzTreeView3->topLevelItemCount(), 0);
    EXPECT_EQ(ysColor(0), QColor(Qt::red));
    EXPECT_TRUE(sink.shown.empty()) << sink.texts().join(QLatin1Char('|')).toStdString();
}

TEST_F(MainWindowTest, SplashIgnoresEscape)
{
    StartUpSteps steps;   // no steps: only the texts
    steps.pauseMs = 0;
    int texts = 0;
    TF_Welcome splash(steps);
    QObject::connect(&splash, &TF_Welcome::statusChanged, [&] { ++texts; });
    QTimer::singleShot(100, &splash, [&] { QTest::keyClick(&splash, Qt::Key_Escape); });
    // QDialog answers Escape with reject() by default, which would make exec() return Rejected.
    EXPECT_EQ(splash.exec(), QDialog::Accepted);
    EXPECT_EQ(texts, 4);
}

// Six steps share four texts. The third step throws after noting its name, so the list must still
// hold six names in order, with one error shown for the exception.
TEST_F(MainWindowTest, SplashStepThatThrowsIsShownAndTheSequenceGoesOn)
{
    QStringList ran;
    StartUpSteps steps;
    steps.pauseMs = 0;
    steps.openServer = [&] { ran << QStringLiteral("openServer"); };
    steps.linkData = [&] { ran << QStringLiteral("linkData"); };
    steps.selectAccount = [&] {
        // Noted before the throw, otherwise the failing step would be absent from the list.
        ran << QStringLiteral("selectAccount");
        throw std::runtime_error("no account sets");
    };
    steps.loadSetup = [&] { ran << QStringLiteral("loadSetup"); };
    steps.loadTrees = [&] { ran << QStringLiteral("loadTrees"); };
    steps.loadSms = [&] { ran << QStringLiteral("loadSms"); };
    TF_Welcome splash(steps);
    QStringList texts;
    QObject::connect(&splash, &TF_Welcome::statusChanged, [&](const QString& t) { texts << t; });
    EXPECT_EQ(splash.exec(), QDialog::Accepted);
    EXPECT_EQ(ran,
              (QStringList{QStringLiteral("openServer"), QStringLiteral("linkData"), QStringLiteral("selectAccount"),
                           QStringLiteral("loadSetup"), QStringLiteral("loadTrees"), QStringLiteral("loadSms")}));
    EXPECT_EQ(texts.size(), 4);
    ASSERT_EQ(sink.shown.size(), 1u);
    EXPECT_EQ(sink.shown[0].text, QStringLiteral("no account sets"));
    EXPECT_EQ(sink.shown[0].icon, ui::Icon::Error);
}

TEST_F(MainWindowTest, FormCreateRunsTheSplashThenTheSignIn)
{
    struct EndCounter {
        // Takes the place of the action that ends the program, so that leaving the sign-in is
        // counted and the test process lives on. The callback holds this, so the destructor clears
        // it before the counter goes.
        EndCounter()
        {
            setEndProcess([this] { ++count; });
        }
        ~EndCounter() { setEndProcess({}); }
        int count = 0;
    };
    // Three combinations are enough: the birthday setting off and on with a sign-in, then the
    // setting on without one, which shows that the timer needs both.
    struct Case {
        bool birthdaySms;   // SMS_SYS hysr
        bool signIn;        // false: the operator leaves the sign-in
    };
    const Case cases[] = {{false, true}, {true, true}, {true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "hysr " << c.birthdaySms << " signIn " << c.signIn);
        // Written before the new window is made and signs in, as Timer5 is expected to follow this
        // value.
        ASSERT_TRUE(Exec_SQL(QStringLiteral("update SMS_SYS set hysr = %1").arg(c.birthdaySms ? 1 : 0)));
        // The old window is destroyed first. A plain assignment would build the new one while the
        // old one still exists.
        main.reset();
        main = std::make_unique<TForm1>();
        // Puts another frame in front, so that finding F_Purchase1 there afterwards proves that
        // FormCreate changed it.
        main->bringFrameToFront(QStringLiteral("F_KC1"));
        EndCounter ended;
        QStringList modals;
        QTimer watcher;
        // FormCreate blocks while its dialogs run, so they are answered from this timer inside
        // their event loops. A dialog stays up for many ticks of 20 ms; comparing with the last
        // name notes and answers it once. The splash is just noted and left to finish by itself.
        QObject::connect(&watcher, &QTimer::timeout, [&] {
            QWidget* w = QApplication::activeModalWidget();
            if (!w || (!modals.isEmpty() && modals.last() == w->objectName())) return;
            modals << w->objectName();
            if (auto* login = qobject_cast<TF_Login*>(w)) {
                if (!c.signIn) {
                    login->AdvShapeButton2->click();
                    return;
                }
                login->AdvComboBox1->setCurrentText(QStringLiteral("admin"));
                login->AdvEdit1->setText(server().adminPassword());
                login->AdvShapeButton1->click();
            }
        });
        watcher.start(20);
        // Clears the operator left by an earlier case, so the name checked below comes from this
        // sign-in.
        pub().U_Name.clear();
        // The result is true after a sign-in and false when the operator leaves it.
        EXPECT_EQ(main->FormCreate(), c.signIn);
        watcher.stop();
        EXPECT_EQ(modals, (QStringList{QStringLiteral("F_Welcome"), QStringLiteral("F_Login")}));
        if (c.signIn) {
            EXPECT_EQ(ended.count, 0);
            EXPECT_EQ(pub().U_Name, QStringLiteral("admin"));
            EXPECT_EQ(main->windowTitle(), QStringLiteral("云岚电脑销售管理系统"));
            EXPECT_EQ(QApplication::applicationDisplayName(), QStringLiteral("云岚电脑销售"));
            EXPECT_EQ(main->frontFrame(), QStringLiteral("F_Purchase1"));
            // With a sign-in the timer follows hysr: off in the first case, on in the second. In
            // the third case hysr is 1 as well, yet the timer stays off because nobody signed in.
            EXPECT_EQ(main->Timer5->isActive(), c.birthdaySms);
            EXPECT_EQ(main->RzStatusPane1->text(), QStringLiteral("当前操作员：admin"));
        } else {
            EXPECT_EQ(ended.count, 1) << "leaving the sign-in ends the program";
            EXPECT_FALSE(main->Timer5->isActive());
        }
        EXPECT_TRUE(sink.shown.empty()) << sink.texts().join(QLatin1Char('|')).toStdString();
    }
}

// ---- docked tabs

TEST_F(MainWindowTest, StockQueryTwiceLeavesOneTabBroughtForward)
{
    // Opens the stock query from the navigation page, which makes two tabs: the navigation page
    // and the form.
    key(Qt::Key_F3);
    ASSERT_EQ(pages(), 2);
    FormBase* form = main->activeDockedForm();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->objectName(), QStringLiteral("F_KC_Stock"));
    EXPECT_EQ(main->AdvPageControl1->tabText(1), QStringLiteral("库存综合查询"));
    EXPECT_EQ(formVariable(QStringLiteral("TF_KC_Stock")), form);
    EXPECT_TRUE(FindForm(QStringLiteral("TF_KC_Stock"), QStringLiteral("F_KC_Stock")));

    // Back to the navigation page first, because F3 pressed on a docked tab goes to the form
    // instead of opening the query.
    main->AdvPageControl1->setCurrentIndex(0);
    key(Qt::Key_F3);
    EXPECT_EQ(pages(), 2);
    EXPECT_EQ(current(), 1);
    // The same pointer as before: the existing form was brought forward, not replaced by a new one
    // under the same name.
    EXPECT_EQ(main->activeDockedForm(), form);
}

TEST_F(MainWindowTest, KeysOnADockedTabReachItsForm)
{
    SampleListForm* form = openTab("TF_KC_Stock", "F_KC_Stock");
    ASSERT_NE(form, nullptr);
    // form itself dangles once the tab is closed; this guarded pointer is the one that may be read
    // after Escape.
    const QPointer<SampleListForm> alive(form);
    // Whatever has the focus: the window, or the grid inside the form.
    key(Qt::Key_F5);
    key(Qt::Key_F3, form->grid);
    key(Qt::Key_F1);
    // The exact list also rules out doubles: a key that reached the form both through the grid and
    // through the window would appear twice.
    EXPECT_EQ(form->keys, (QList<int>{Qt::Key_F5, Qt::Key_F3, Qt::Key_F1}));
    EXPECT_EQ(pages(), 2) << "F3 on a tab is the form's, not a second stock query";

    key(Qt::Key_Escape, form->grid);
    settle();
    EXPECT_TRUE(alive.isNull());
    EXPECT_EQ(pages(), 1);
    EXPECT_EQ(current(), 0);
    EXPECT_TRUE(sink.shown.empty()) << "Esc on a tab asks nothing";
    // Closing must clear the form variable as well as the tab, or later code would be handed a
    // pointer to a deleted form.
    EXPECT_EQ(formVariable(QStringLiteral("TF_KC_Stock")), nullptr);
    EXPECT_FALSE(FindForm(QStringLiteral("TF_KC_Stock"), QStringLiteral("F_KC_Stock")));
}

// Esc in a cell being edited on a tab cancels that edit: the tab and its form stay, the row
// keeps its value. Keys the control leaves alone still reach the form only once.
TEST_F(MainWindowTest, EscInACellEditorOnATabCancelsTheEditOnly)
{
    SampleListForm* form = openTab("TF_KC_Stock", "F_KC_Stock");
    ASSERT_NE(form, nullptr);
    const QPointer<SampleListForm> alive(form);
    form->grid->setEditable(true);
    // Row 0, column 1 is the name of the first goods row, the value compared at the end.
    const QModelIndex cell = form->grid->model()->index(0, 1);
    form->grid->setCurrentIndex(cell);
    form->grid->edit(cell);
    // Qt's item views create their cell editors as children of the viewport, so the editor is
    // looked for there.
    const QList<QLineEdit*> editors = form->grid->viewport()->findChildren<QLineEdit*>();
    ASSERT_EQ(editors.size(), 1);
    const QPointer<QLineEdit> editor = editors.first();
    // Changes the text in the editor only. The row would take it over when the edit is committed,
    // which Escape must prevent.
    editor->setText(QStringLiteral("改过的名称"));

    key(Qt::Key_Escape, editor);
    settle();
    // The view may delete a closed editor or just hide it, and both count as closed.
    EXPECT_TRUE(editor.isNull() || !editor->isVisible()) << "the edit stays open";
    ASSERT_FALSE(alive.isNull());
    EXPECT_EQ(pages(), 2);
    // value() reads the current row, so the dataset is moved to the edited one first.
    form->rows.first();
    EXPECT_EQ(form->rows.value(QStringLiteral("sp_name")).toString(), QStringLiteral("联想 ThinkPad E14 笔记本电脑"));

    // Forgets what was recorded during the edit, so the list can be compared with the single F7.
    form->keys.clear();
    key(Qt::Key_F7, form->grid);
    EXPECT_EQ(form->keys, QList<int>{Qt::Key_F7});
    EXPECT_TRUE(sink.shown.empty());
}

TEST_F(MainWindowTest, EscOnNavigationPageAsksAndOnlyYesCloses)
{
    // The sink gives this answer instead of showing a box. With No the window has to stay open.
    sink.scripted = {ui::Answer::No};
    key(Qt::Key_Escape);
    ASSERT_EQ(sink.shown.size(), 1u);
    // This refers into the sink's list, so it is read before the second question adds an entry
    // there.
    const ui::Shown& asked = sink.shown.front();
    EXPECT_EQ(asked.text, QStringLiteral("是否要退出该系统?"));
    EXPECT_EQ(asked.caption, QStringLiteral("系统提示"));
    EXPECT_EQ(asked.icon, ui::Icon::Question);
    EXPECT_EQ(asked.buttons, ui::Buttons::YesNo);
    EXPECT_EQ(asked.answer, ui::Answer::No);
    EXPECT_TRUE(main->isVisible());

    // The exit button asks the same.
    sink.scripted = {ui::Answer::Yes};
    // Given a value so that the empty list at the end shows that closing cleared it.
    pub().Ware_Name = QStringList{QStringLiteral("总仓")};
    main->AdvShapeButton1->click();
    EXPECT_EQ(sink.shown.size(), 2u);
    EXPECT_FALSE(main->isVisible());
    EXPECT_TRUE(pub().Ware_Name.isEmpty());
}

TEST_F(MainWindowTest, ClosingTheActiveTabActivatesTheOneToItsLeft)
{
    // One way of closing the active tab, with a name for the failure trace. The test runs the same
    // checks for each way.
    struct Way {
        const char* name;
        std::function<void()> close;
    };
    const Way ways[] = {
        {"close button",
         [this] {
             auto* b = qobject_cast<QAbstractButton*>(
                 main->AdvPageControl1->tabBar()->tabButton(3, QTabBar::RightSide));
             // An assertion inside a lambda leaves the lambda only. The checks after way.close()
             // still run and would then find the tab open.
             ASSERT_NE(b, nullptr);
             b->click();
         }},
        {"double click",
         [this] {
             QTabBar* bar = main->AdvPageControl1->tabBar();
             QTest::mouseDClick(bar, Qt::LeftButton, {}, bar->tabRect(3).center());
         }},
        {"Esc", [this] { key(Qt::Key_Escape); }},
        {"TabClose", [this] { main->TabClose(); }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        openTab("TF_A", "F_P_RKTH");
        openTab("TF_B", "F_S_XS_TH");
        // The three forms take tabs 1 to 3, and the last one opened is active. The ways above rely
        // on this when they address tab 3.
        const QPointer<FormBase> third = openTab("TF_C", "f_fk");
        ASSERT_EQ(pages(), 4);
        ASSERT_EQ(current(), 3);
        way.close();
        settle();
        EXPECT_TRUE(third.isNull());
        EXPECT_EQ(pages(), 3);
        // Tab 3 was closed, so tab 2 is active now, and its form is the second one opened.
        EXPECT_EQ(current(), 2);
        EXPECT_EQ(main->activeDockedForm()->objectName(), QStringLiteral("F_S_XS_TH"));
        // Closes the tab at index 1 until none is left there: three tabs become two, then one. The
        // next way must start from the navigation page alone, or its tab numbers would be off.
        while (FormBase* f = main->dockedForm(1)) {
            main->closeDockedForm(f);
            settle();
        }
        ASSERT_EQ(pages(), 1);
    }
}

TEST_F(MainWindowTest, NavigationPageNeverCloses)
{
    openTab("TF_A", "F_P_RKTH");
    main->AdvPageControl1->setCurrentIndex(0);
    QTabBar* bar = main->AdvPageControl1->tabBar();
    // The navigation page has no close button at all, while a docked tab has one on its right
    // side.
    EXPECT_EQ(bar->tabButton(0, QTabBar::RightSide), nullptr);
    EXPECT_NE(bar->tabButton(1, QTabBar::RightSide), nullptr);

    // Three attempts on page 0: a double click, TabClose while it is the current page, and the
    // close signal sent by hand as if a button existed. The docked tab must survive them too.
    QTest::mouseDClick(bar, Qt::LeftButton, {}, bar->tabRect(0).center());
    main->TabClose();
    emit main->AdvPageControl1->tabCloseRequested(0);
    settle();
    EXPECT_EQ(pages(), 2);
    EXPECT_EQ(main->AdvPageControl1->widget(0), main->AdvTabSheet1);
    EXPECT_TRUE(sink.shown.empty());
}

TEST_F(MainWindowTest, FormThatRefusesToCloseKeepsItsTab)
{
    const QPointer<FormBase> form = openTab("TF_Refuse", "F_S_XS");
    // Tries two paths, the key and TabClose. Both have to respect the ignored close event and
    // leave form, tab and selection alone.
    key(Qt::Key_Escape);
    main->TabClose();
    settle();
    EXPECT_FALSE(form.isNull());
    EXPECT_EQ(pages(), 2);
    EXPECT_EQ(current(), 1);
}

TEST_F(MainWindowTest, UnregisteredFormIsToldNotSilentlySkipped)
{
    // No factory is registered for this class, so the result is null, and the message names the
    // class that was asked for.
    EXPECT_EQ(main->Load_TabSheet(QStringLiteral("TF_NoSuch"), QStringLiteral("F_NoSuch")), nullptr);
    ASSERT_EQ(sink.shown.size(), 1u);
    EXPECT_TRUE(sink.shown.front().text.startsWith(QStringLiteral("本地提示：\r")));
    EXPECT_TRUE(sink.shown.front().text.contains(QStringLiteral("TF_NoSuch")));
    EXPECT_EQ(pages(), 1);
}

// With the server gone, opening a form that reads its data on creation tells the operator
// once, and opens nothing: neither a tab nor an empty modal form.
TEST_F(MainWindowTest, FormThatCannotReachTheServerTellsOnceAndDoesNotOpen)
{
    int created = 0;
    // The form is created before the two queries, so the failure comes when a form already exists.
    // Two failing queries per form also put the single message to the test.
    const auto loading = [&created] {
        ++created;
        auto* form = new SampleListForm(QStringLiteral("短信群发"));
        DataSet settings, types;
        Select_SQL(QStringLiteral("select * from SMS_SYS"), settings);
        Select_SQL(QStringLiteral("select * from Member_Type"), types);
        return form;
    };
    registerFormClass(QStringLiteral("TF_SMS"), loading);
    registerFormClass(QStringLiteral("TF_Loads"), loading);
    server().stop();
    // If a modal form did open, it would block the test. The closer ends it and leaves its name
    // for the check below.
    ModalCloser closer;

    main->AdvShapeButton9->click();
    EXPECT_EQ(main->Load_TabSheet(QStringLiteral("TF_Loads"), QStringLiteral("F_Loads")), nullptr);
    QApplication::processEvents();
    // One form was made for the button and one for Load_TabSheet, so both actions got as far as
    // calling the factory before the failure.
    EXPECT_EQ(created, 2);
    EXPECT_EQ(
        sink.texts(),
        QStringList({QStringLiteral("本地提示：\r连接服务器失败！"), QStringLiteral("本地提示：\r连接服务器失败！")}))
        << "one message for each of the two actions";
    EXPECT_TRUE(closer.names.isEmpty()) << closer.names.join(u',').toStdString();
    EXPECT_EQ(pages(), 1);
    EXPECT_FALSE(FindForm(QStringLiteral("TF_Loads"), QStringLiteral("F_Loads")));

    // Back again: the same actions open their forms.
    server().restart();
    // The two messages from the failed attempts are dropped, so that the final check sees the
    // retry alone.
    sink.shown.clear();
    ASSERT_NE(main->Load_TabSheet(QStringLiteral("TF_Loads"), QStringLiteral("F_Loads")), nullptr);
    EXPECT_EQ(pages(), 2);
    EXPECT_TRUE(sink.shown.empty()) << sink.texts().join(u'|').toStdString();
    // The factories hold a reference to the local counter, so they must leave the registry before
    // this test returns.
    unregisterClass(QStringLiteral("TF_SMS"));
    unregisterClass(QStringLiteral("TF_Loads"));
}

// "前台销售" starts the point of sale beside the back office, or says that it is not installed.
TEST_F(MainWindowTest, PointOfSaleIsStartedFromTheProgramFolderOrToldMissing)
{
    // The program folder set for the tests has no such program in it, which leads to the message.
    main->AdvPOS->click();
    ASSERT_EQ(sink.shown.size(), 1u);
    EXPECT_EQ(sink.shown.front().text, QStringLiteral("本地提示：\r该功能模块未安装（QMTavo_POS）。"));

    QTemporaryDir folder;
    const QString mark = folder.filePath(QStringLiteral("started"));
    ASSERT_TRUE(testing::writeStandInProgram(folder.path(), QStringLiteral("QMTavo_POS"), mark));
    setProgramFolderForTesting(folder.path());
    sink.shown.clear();
    main->AdvPOS->click();
    // The program runs on its own after the click, so the test polls for the file that it writes:
    // at most 100 times 20 ms, about two seconds.
    for (int i = 0; i < 100 && !QFile::exists(mark); ++i) QThread::msleep(20);
    // Put back before the temporary folder is removed, and so that later tests do not look for
    // programs there.
    setProgramFolderForTesting(server().clientFolder());
    EXPECT_TRUE(QFile::exists(mark));
    EXPECT_TRUE(sink.shown.empty()) << sink.texts().join(u'|').toStdString();
}

// ---- the navigation page

TEST_F(MainWindowTest, FunctionKeysOnTheNavigationPage)
{
    // The settings frame's customer button (F2) counts its clicks.
    main.reset();
    int customerClicks = 0;
    // Frame classes are looked up while the window is built, which is why the old window was
    // dropped and the new one is made after the registrations. The lambda refers to the local
    // counter and is unregistered at the end.
    registerFrameClass(QStringLiteral("TF_Setup"), [&customerClicks](QWidget* parent) {
        auto* frame = new QWidget(parent);
        auto* b = makePictureButton(frame, QStringLiteral("AdvShapeButton4"), QIcon(), QString(),
                                    QStringLiteral("客户设置"));
        QObject::connect(b, &QToolButton::clicked, [&customerClicks] { ++customerClicks; });
        return frame;
    });
    registerFormClass(QStringLiteral("TF_Remind"), [] { return new SampleListForm(QStringLiteral("提醒查询")); });
    registerFormClass(QStringLiteral("TF_jb"), [] {
        auto* form = new SampleListForm(QStringLiteral("当班营业数据"));
        new QDateTimeEdit(form);
        // A new child is appended to its parent's list, so the last one found is the picker just
        // created.
        form->findChildren<QDateTimeEdit*>().last()->setObjectName(QStringLiteral("AdvDateTimePicker1"));
        new QDateTimeEdit(form);
        form->findChildren<QDateTimeEdit*>().last()->setObjectName(QStringLiteral("AdvDateTimePicker2"));
        return form;
    });
    main = std::make_unique<TForm1>();
    main->show();
    main->Timer_Mrtx->stop();   // the reminder of the start is not this test's
    // The start of the shift, expected later as the value of the first picker.
    pub().Dl_Date = QStringLiteral("2024-03-05 08:30:00");

    ModalCloser closer;
    // The expectations are running totals, not the effect of one key. The F6 row therefore still
    // has the one customer click made by F2, and the F7 row lists two modal forms. F4 comes last
    // because it opens a tab, and further keys would go to that form.
    struct Case {
        Qt::Key key;
        int pages;     // after the key
        QString tab;   // the active tab's form, empty for page 0
        int customerClicks;
        QStringList modals;   // the modal forms shown so far
    };
    const Case cases[] = {
        {Qt::Key_F1, 1, {}, 0, {}},
        {Qt::Key_F5, 1, {}, 0, {}},
        {Qt::Key_F8, 1, {}, 0, {}},
        {Qt::Key_F9, 1, {}, 0, {}},
        {Qt::Key_F2, 1, {}, 1, {}},
        {Qt::Key_F6, 1, {}, 1, {QStringLiteral("SampleListForm")}},
        {Qt::Key_F7, 1, {}, 1, {QStringLiteral("SampleListForm"), QStringLiteral("SampleListForm")}},
        {Qt::Key_F4,
         2,
         QStringLiteral("F_yybb"),
         1,
         {QStringLiteral("SampleListForm"), QStringLiteral("SampleListForm")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QTest::toString(c.key));
        key(c.key);
        // Lets the closed modal forms be deleted before the next key is sent.
        settle();
        EXPECT_EQ(pages(), c.pages);
        EXPECT_EQ(main->activeDockedForm() ? main->activeDockedForm()->objectName() : QString(), c.tab);
        EXPECT_EQ(customerClicks, c.customerClicks);
        EXPECT_EQ(closer.names, c.modals);
    }
    for (const QPointer<QWidget>& modal : closer.seen) EXPECT_TRUE(modal.isNull()) << "modal forms are freed";
    EXPECT_EQ(closer.from, QDateTime(QDate(2024, 3, 5), QTime(8, 30)));
    // The second picker holds the time at which the form was opened, so five seconds are allowed
    // for the rest of the run.
    EXPECT_LE(std::abs(closer.to.secsTo(QDateTime::currentDateTime())), 5);
    EXPECT_TRUE(sink.shown.empty()) << sink.texts().join(QLatin1Char('|')).toStdString();
    // The settings factory refers to a local variable of this test, so it cannot stay registered
    // after the return.
    unregisterClass(QStringLiteral("TF_Setup"));
    unregisterClass(QStringLiteral("TF_Remind"));
    unregisterClass(QStringLiteral("TF_jb"));
}

TEST_F(MainWindowTest, NavigationButtonsBringTheirFrameToTheFront)
{
    main.reset();
    // A small sale frame with two panels of known size. The window is expected to place them when
    // it lays out the frame, and the widths 300 and 120 return in the numbers below.
    registerFrameClass(QStringLiteral("TF_Sale"), [](QWidget* parent) {
        auto* frame = new QWidget(parent);
        frame->setProperty("registered", true);
        (new QWidget(frame))->setObjectName(QStringLiteral("RzPanel1"));
        (new QWidget(frame))->setObjectName(QStringLiteral("RzPanel2"));
        frame->findChild<QWidget*>(QStringLiteral("RzPanel1"))->resize(300, 200);
        frame->findChild<QWidget*>(QStringLiteral("RzPanel2"))->resize(120, 200);
        return frame;
    });
    main = std::make_unique<TForm1>();
    main->resize(1200, 760);
    main->show();
    QApplication::processEvents();
    EXPECT_EQ(main->frontFrame(), QStringLiteral("F_Purchase1")) << "the purchase frame is in front at the start";

    // Walks the program's own navigation table, so an entry added there is covered here without a
    // change to the loop.
    for (const NavigationEntry& e : kNavigation) {
        SCOPED_TRACE(e.button);
        auto* button = main->AdvTabSheet1->findChild<QToolButton*>(QString::fromLatin1(e.button));
        ASSERT_NE(button, nullptr);
        button->click();
        EXPECT_EQ(main->frontFrame(), QString::fromLatin1(e.frame));
        EXPECT_EQ(main->NavigationGroup->checkedButton(), button);
    }
    // A module not installed yet shows its own name and what it holds, not another's.
    QStringList subtitles;
    for (const NavigationEntry& e : kNavigation)
        if (auto* subtitle = main->frame(QString::fromLatin1(e.frame))->findChild<QLabel*>(QStringLiteral("Subtitle")))
            subtitles << subtitle->text();
    EXPECT_EQ(subtitles.size(), 6) << "every frame but the registered sale frame";
    // A set drops duplicates, so equal sizes mean that no two frames show the same subtitle.
    EXPECT_EQ(QSet<QString>(subtitles.begin(), subtitles.end()).size(), subtitles.size())
        << subtitles.join(u'|').toStdString();
    QWidget* sale = main->frame(QStringLiteral("F_Sale1"));
    ASSERT_NE(sale, nullptr);
    EXPECT_TRUE(sale->property("registered").toBool());
    // The frame is brought forward and the pending events are handled, so that its width is final
    // before it is measured.
    main->bringFrameToFront(QStringLiteral("F_Sale1"));
    QApplication::processEvents();
    const int w = sale->width();
    ASSERT_GT(w, 500);
    // RzPanel2 stands at the right edge: its width of 120 plus a gap of 2 gives w - 122. RzPanel1
    // is centred in the space that is left. With w = 1000 they start at 878 and at 500 - 150 - 60
    // = 290, which leaves 290 on either side of the 300 wide panel within the remaining 880.
    EXPECT_EQ(sale->findChild<QWidget*>(QStringLiteral("RzPanel2"))->geometry().topLeft(), QPoint(w - 122, 45));
    EXPECT_EQ(sale->findChild<QWidget*>(QStringLiteral("RzPanel1"))->geometry().topLeft(),
              QPoint(w / 2 - 150 - 60, 40));
    unregisterClass(QStringLiteral("TF_Sale"));
}

TEST_F(MainWindowTest, AccountSetChangeReloadsTheCachedTreesThenSignsInAgain)
{
    int asked = 0;
    // Answers the account dialog at once. Returning true means that a set was chosen, even if it
    // is the one already in use.
    setAccountDialog([&](const DataSet&, int zt) {
        ++asked;
        EXPECT_EQ(zt, 1);
        return true;   // the operator chose (the same) set
    });
    // Emptied so that items found later must come from the reload and not from the earlier start.
    main->RzTreeView1->clear();
    main->RzTreeView2->clear();
    main->RzTreeView3->clear();
    SmsStatus::instance().setText(QString());
    QStringList modals;
    QTimer watcher;
    // Label1Click does not return until the sign-in is over, so the operator's part is played from
    // this timer. Each tick that meets the sign-in adds a name, so one entry in the list means one
    // attempt was enough.
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        if (auto* login = qobject_cast<TF_Login*>(QApplication::activeModalWidget())) {
            modals << login->objectName();
            // The trees are back before the sign-in shows.
            EXPECT_GT(main->RzTreeView1->topLevelItemCount(), 0);
            login->AdvComboBox1->setCurrentText(QStringLiteral("admin"));
            login->AdvEdit1->setText(server().adminPassword());
            login->AdvShapeButton1->click();
        }
    });
    watcher.start(20);
    main->Label1Click();
    watcher.stop();
    // Removes the lambda, which refers to the local counter.
    setAccountDialog({});
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(modals, QStringList{QStringLiteral("F_Login")});
    EXPECT_GT(main->RzTreeView1->topLevelItemCount(), 0);
    EXPECT_GT(main->RzTreeView2->topLevelItemCount(), 0);
    EXPECT_GT(main->RzTreeView3->topLevelItemCount(), 0);
    EXPECT_TRUE(sink.shown.empty()) << sink.texts().join(QLatin1Char('|')).toStdString();
}

// ---- timers and status bar

TEST_F(MainWindowTest, ReminderTimerFollowsSysSetupAndGreetingAlwaysStarts)
{
    struct Case {
        const char* value;   // [F_Remind] CheckBox1, null: no such key
        bool reminder;
    };
    // The missing key comes first and counts as switched on; only an explicit "0" among these
    // values keeps the reminder timer off.
    const Case cases[] = {{nullptr, true}, {"0", false}, {"1", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value ? c.value : "missing");
        // The old window goes before the setting is written, and the new one is made after it, so
        // each case starts with its own value.
        main.reset();
        IniFile ini = IniFile::sysSetup();
        if (c.value)
            ini.writeString(QStringLiteral("F_Remind"), QStringLiteral("CheckBox1"), QString::fromLatin1(c.value));
        else ini.deleteKey(QStringLiteral("F_Remind"), QStringLiteral("CheckBox1"));
        main = std::make_unique<TForm1>();
        EXPECT_FALSE(main->Timer_Mrtx->isActive()) << "nothing runs before the window is shown";
        main->show();
        EXPECT_EQ(main->Timer_Mrtx->isActive(), c.reminder);
        EXPECT_TRUE(main->Timer_jrtx->isActive());
        EXPECT_FALSE(main->Timer5->isActive()) << "the birthday timer is the sign-in's to start";
        // Intervals are in milliseconds: one second for the reminder, five for the greeting and
        // seven for the birthday messages.
        EXPECT_EQ(main->Timer_Mrtx->interval(), 1000);
        EXPECT_EQ(main->Timer_jrtx->interval(), 5000);
        EXPECT_EQ(main->Timer5->interval(), 7000);
    }
}

TEST_F(MainWindowTest, StatusPanesShowSessionAndSmsTexts)
{
    setStatusPane(StatusPane::Operator, QStringLiteral("当前操作员：admin"));
    setStatusPane(StatusPane::Branch, QStringLiteral("所属分店：总店"));
    EXPECT_EQ(main->RzStatusPane1->text(), QStringLiteral("当前操作员：admin"));
    EXPECT_EQ(main->RzStatusPane4->text(), QStringLiteral("所属分店：总店"));
    // Until an SMS text is set, this pane shows the key hints; the SMS text then takes their
    // place.
    EXPECT_EQ(main->RzStatusPane3->text(),
              QStringLiteral("F2-客户管理 F3-库存状况 F4-营业报表 F6-提醒查询 F7-换班操作"));
    SmsStatus::instance().setText(QStringLiteral("短信账号登录成功；短信余额：12"));
    EXPECT_EQ(main->RzStatusPane3->text(), QStringLiteral("短信账号登录成功；短信余额：12"));
    // A window created later shows what was set before it.
    main.reset();
    main = std::make_unique<TForm1>();
    EXPECT_EQ(main->RzStatusPane1->text(), QStringLiteral("当前操作员：admin"));
    EXPECT_EQ(main->RzStatusPane3->text(), QStringLiteral("短信账号登录成功；短信余额：12"));
    EXPECT_FALSE(main->RzClockStatus1->text().isEmpty());
}

// ---- process start

// Run as a child by SecondInstanceIsToldAndFirstKeepsRunning: holds the guard until its
// standard input closes. CTest does not list the HelperProcess suite (cmake/Quilmar.cmake).
TEST(HelperProcess, HoldGuard)
{
    // Without the variable the helper skips itself. Otherwise a plain run of the whole program
    // would wait here for its standard input to close.
    if (qEnvironmentVariable("QM_HOLD_GUARD") != QLatin1String("1")) GTEST_SKIP() << "helper of another test";
    SingleInstance guard(kInstanceName);
    ASSERT_FALSE(guard.alreadyRunning());
    // This word tells the parent that the guard is held. Output to a pipe is buffered, so without
    // the flush the parent would wait for it in vain.
    std::fputs("held\n", stdout);
    std::fflush(stdout);
    char c;
    // Reads and drops input until the end of file, which comes when the parent closes the channel.
    // The guard is released as the function returns.
    while (std::fread(&c, 1, 1, stdin) == 1) {}
}

TEST(StartUp, SecondInstanceIsToldAndFirstKeepsRunning)
{
    QTemporaryDir runtime;
    ASSERT_TRUE(runtime.isValid());
    // Set before the environment is copied for the child, so that both processes use the same
    // fresh runtime folder.
    qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
    ui::RecordingSink sink;
    ui::Sink* previous = ui::setSink(&sink);

    QProcess first;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QM_HOLD_GUARD"), QStringLiteral("1"));
    first.setProcessEnvironment(env);
    // Starts this same test program again, limited to the helper, because the guard has to be held
    // by another process.
    first.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=HelperProcess.HoldGuard")});
    ASSERT_TRUE(first.waitForStarted());
    QByteArray out;
    while (!out.contains("held") && first.waitForReadyRead(10000)) out += first.readAllStandardOutput();
    ASSERT_TRUE(out.contains("held")) << out.toStdString();

    {
        // The inner scope destroys this object before the later checks make their own.
        SingleInstance second(kInstanceName);
        EXPECT_FALSE(passSingleInstanceGuard(second));
    }
    ASSERT_EQ(sink.shown.size(), 1u);
    EXPECT_EQ(sink.shown[0].text, QStringLiteral("程序已经运行！"));
    EXPECT_EQ(sink.shown[0].caption, QStringLiteral("提示信息"));
    EXPECT_EQ(sink.shown[0].icon, ui::Icon::Information);
    EXPECT_EQ(first.state(), QProcess::Running);
    EXPECT_TRUE(SingleInstance(kInstanceName).alreadyRunning()) << "the first still holds the guard";

    // Ends the child's read loop. Waiting for it to finish makes sure that the guard is free
    // before the next attempt.
    first.closeWriteChannel();
    ASSERT_TRUE(first.waitForFinished(10000));
    {
        SingleInstance alone(kInstanceName);
        EXPECT_TRUE(passSingleInstanceGuard(alone));
    }
    // Still the one message from the second instance: passing the guard says nothing.
    EXPECT_EQ(sink.shown.size(), 1u);
    // The local sink is about to go out of scope, so the earlier one is put back first.
    ui::setSink(previous);
    qunsetenv("XDG_RUNTIME_DIR");
}

// An object whose events throw, as a faulty handler would.
class Thrower : public QObject {
public:
    // Must be set before a User event is sent, since calling an empty std::function throws an
    // error of its own.
    std::function<void()> fault;
    bool event(QEvent* e) override
    {
        if (e->type() == QEvent::User) fault();
        return QObject::event(e);
    }
};

TEST(StartUp, ExceptionFilterShowsEveryErrorAndTheProgramGoesOn)
{
    // The filter belongs to this application class. With a plain one, the exceptions below would
    // leave sendEvent and end up in the test.
    ASSERT_NE(dynamic_cast<BackOfficeApplication*>(QCoreApplication::instance()), nullptr);
    ui::RecordingSink sink;
    ui::Sink* previous = ui::setSink(&sink);
    struct Case {
        std::function<void()> fault;
        QString shown;
    };
    // Exceptions with a text are shown with that text unchanged, whether in English or Chinese.
    // The thrown int carries none, so a general message is expected for it.
    const Case cases[] = {
        {[] { throw DataSetError("Dataset not in edit or insert mode"); },
         QStringLiteral("Dataset not in edit or insert mode")},
        {[] { throw std::runtime_error("Access violation at address 00000000"); },
         QStringLiteral("Access violation at address 00000000")},
        {[] { throw std::runtime_error("连接服务器失败！"); }, QStringLiteral("连接服务器失败！")},
        {[] { throw 42; }, QStringLiteral("未知错误")},
    };
    Thrower thrower;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown.toStdString());
        sink.shown.clear();
        thrower.fault = c.fault;
        QEvent e(QEvent::User);
        // Delivers the event at once through the application's notify(), so the message is already
        // in the sink when the call returns. Reaching the next line also shows that the exception
        // was held there.
        QCoreApplication::sendEvent(&thrower, &e);
        ASSERT_EQ(sink.shown.size(), 1u);
        EXPECT_EQ(sink.shown[0].text, c.shown);
        EXPECT_EQ(sink.shown[0].icon, ui::Icon::Error);
    }
    ui::setSink(previous);
}

TEST(StartUp, ChartColoursInTheirOrder)
{
    Set_Ys();
    const QColor expected[] = {QColor(255, 0, 0),   QColor(128, 0, 0),   QColor(0, 128, 0),
                               QColor(255, 0, 255), QColor(128, 0, 128), QColor(0, 0, 255),
                               QColor(0, 255, 0),   QColor(255, 255, 0), QColor(0, 255, 255)};
    // Nine colours serve any number of series by starting over. Index 9 gives red again, as index
    // 0 does, and index 17 gives the last colour, that of index 8.
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(ysColor(i), expected[i]) << i;
        EXPECT_EQ(ysColor(i + 9), expected[i]) << "series " << i + 9 << " takes colour " << i;
    }
}

}   // namespace
}   // namespace qm
