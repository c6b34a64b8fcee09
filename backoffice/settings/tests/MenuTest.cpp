// The main window's menu bar walked as its table: every item asks the registry for its form
// under its right, the frames' own controls where the settings page is there, the module
// that is not installed is told.
#include "backoffice/mainwindow/FormRegistry.h"
#include "backoffice/mainwindow/MainMenu.h"
#include "backoffice/mainwindow/TForm1.h"
#include "backoffice/settings/Settings.h"
#include "backoffice/settings/SettingsButtons.h"
#include "core/forms/FormBase.h"
#include "core/net/U_Public.h"
#include "core/session/Session.h"
#include "tests/fixture/TestServer.h"
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenuBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace qm {
namespace {

// A registered form that stands for the real one: modal ones close as soon as they show.
class StubForm : public FormBase {
public:
    // The class name serves for both base arguments, so one stub class can stand in for each form
    // name registered in SetUp.
    explicit StubForm(const QString& cls) : FormBase(cls, cls)
    {
        // Two pages are the least that let a test tell a form opened on its second page from one
        // left on its first, by currentIndex() alone.
        auto* pages = new QTabWidget(this);
        pages->addTab(new QWidget(pages), QStringLiteral("0"));
        pages->addTab(new QWidget(pages), QStringLiteral("1"));
        (new QVBoxLayout(this))->addWidget(pages);
        new QLabel(this);   // Label5 and Label6 of the line lists
        findChild<QLabel*>()->setObjectName(QStringLiteral("Label5"));
    }

protected:
    void showEvent(QShowEvent* e) override
    {
        FormBase::showEvent(e);
        // The zero timer puts the reject off until the event loop runs. Rejecting inside the show
        // event would come before a modal loop has begun. A docked stub stays open so that the
        // test can look at its tab.
        if (!isDocked()) QTimer::singleShot(0, this, &QDialog::reject);
    }
};

class MainMenu : public testing::ServerTest {
protected:
    static void SetUpTestSuite()
    {
        testing::ensureApplication(true);
        ServerTest::SetUpTestSuite();
    }
    // The order matters. The settings forms are registered first and the stubs after them, because
    // the later registration under a name is the one used. The main window is built last, when the
    // registry, the refusal counter and the operator are in place.
    void SetUp() override
    {
        ServerTest::SetUp();
        registerSettingsForms();
        // Every form the menu, the settings page and "其它设置" name: a stub recording the ask.
        QStringList classes;
        for (const menu::Item& item : menu::items())
            if (item.formClass) classes << QString::fromLatin1(item.formClass);
        // TF_Set_Other is left out and keeps the registration made above. A class named by several
        // buttons is registered again with an equal stub, which changes nothing.
        for (auto list : {settings::setupButtons(), settings::otherButtons()})
            for (const settings::Target& t : list)
                if (t.formClass && QLatin1String(t.formClass) != QLatin1String("TF_Set_Other"))
                    classes << QString::fromLatin1(t.formClass);
        for (const QString& cls : classes)
            registerFormClass(cls, [this, cls] {
                // The name is noted when the factory runs, so a form that is merely brought to the
                // front again adds nothing to the list.
                asked << cls;
                return new StubForm(cls);
            });
        setPopedomDialog([this] { ++refused; });
        for (QString& q : pub().Qx) q.clear();
        pub().U_Name = QStringLiteral("admin");
        main = std::make_unique<TForm1>();
        main->show();
        QApplication::processEvents();
        // Whatever was told while the window started is dropped, so the message checks see just
        // what the test itself caused.
        sink.shown.clear();
    }
    // The window goes first and its pending events are handled while the fixture still stands.
    // Then the refusal callback, which holds a pointer to this fixture, is taken out and the
    // settings forms are registered anew over their stubs.
    void TearDown() override
    {
        main.reset();
        QApplication::processEvents();
        setPopedomDialog({});
        registerSettingsForms();
        ServerTest::TearDown();
    }
    // Returns the first item with this caption. An unknown caption throws, so a mistyped name
    // fails the test at once instead of running some other item.
    const menu::Item& item(const char* caption)
    {
        for (const menu::Item& i : menu::items())
            if (QString::fromUtf8(i.caption) == QString::fromUtf8(caption)) return i;
        throw std::logic_error(caption);
    }
    void run(const menu::Item& i)
    {
        menu::run(i, main.get());
        QApplication::processEvents();
    }
    // Tab 0 stays. Closing index 1 moves the later tabs down, so with three tabs the loop closes
    // the second and then the former third. Deferred deletes are sent by hand because
    // processEvents() alone does not deliver them here.
    void closeTabs()
    {
        while (main->AdvPageControl1->count() > 1) main->closeDockedForm(main->dockedForm(1));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Fills each string with 40 ones and sets one digit to zero. Positions count from 1, so
    // position 11 is index 10. A position outside 1 to 40 would index outside the string.
    void denyOnly(const rights::Right& r)
    {
        for (QString& q : pub().Qx) q = QString(40, '1');
        pub().Qx[std::size_t(r.module)][r.position - 1] = '0';
    }
    static bool opensSomething(const menu::Item& i)
    {
        return i.formClass && (i.way == menu::Way::Via || i.way == menu::Way::Direct || i.way == menu::Way::TopButton);
    }

    // Reset in TearDown rather than left to the destructor, so the window is gone before the base
    // fixture is torn down.
    std::unique_ptr<TForm1> main;
    // Form classes in the order their factories were called.
    QStringList asked;
    int refused = 0;
};

TEST_F(MainMenu, SevenMenusHoldEveryItemWithHiddenOnesInvisible)
{
    const QList<QAction*> menus = main->menuBar()->actions();
    QStringList titles;
    for (QAction* a : menus) titles << a->text();
    EXPECT_EQ(titles,
              (QStringList{QStringLiteral("商品进货"), QStringLiteral("商品销售"), QStringLiteral("库存管理"),
                           QStringLiteral("会员管理"), QStringLiteral("钱流管理"), QStringLiteral("基本设置"),
                           QStringLiteral("其它操作")}));
    int actions = 0;
    // Separators are actions too, so the sum is compared with the whole table and not just with
    // the entries that have a caption.
    for (QAction* m : menus) actions += int(m->menu()->actions().size());
    EXPECT_EQ(actions, int(menu::items().size()));
    for (const menu::Item& i : menu::items()) {
        if (i.way == menu::Way::Separator) continue;
        // The lookup goes by object name, so each action has to carry its caption as its object
        // name as well.
        QAction* a = main->menuBar()->findChild<QAction*>(QString::fromUtf8(i.caption));
        ASSERT_TRUE(a) << i.caption;
        EXPECT_EQ(a->isVisible(), i.way != menu::Way::Hidden) << i.caption;
    }
}

TEST_F(MainMenu, EveryItemOpensItsFormForAdminAndNothingWhereItsRightIsZero)
{
    for (const menu::Item& i : menu::items()) {
        if (!opensSomething(i)) continue;
        asked.clear();
        sink.shown.clear();
        for (QString& q : pub().Qx) q.clear();
        run(i);
        EXPECT_EQ(asked, QStringList{QString::fromLatin1(i.formClass)}) << i.caption;
        // An item with a tab name opens docked, and its form must be the active tab under exactly
        // that name.
        if (i.tabName) {
            ASSERT_TRUE(main->activeDockedForm()) << i.caption;
            EXPECT_EQ(main->activeDockedForm()->objectName(), QString::fromLatin1(i.tabName)) << i.caption;
        }
        // Without this a later item of the same form would find the tab open, and its factory
        // would not be asked.
        closeTabs();
        EXPECT_TRUE(sink.texts().isEmpty()) << i.caption << sink.texts().join('|').toStdString();

        asked.clear();
        refused = 0;
        if (i.right) {
            // The operator is still admin here, so the refusal comes from the one zero digit and
            // not from the operator's name.
            denyOnly(*i.right);
            run(i);
            EXPECT_EQ(refused, 1) << i.caption;
            EXPECT_TRUE(asked.isEmpty()) << i.caption;
        } else {
            // An item without a right must open even when each position of each string refuses.
            for (QString& q : pub().Qx) q = QString(40, '0');
            run(i);
            EXPECT_EQ(asked.size(), 1) << i.caption << " opens for every operator";
            EXPECT_EQ(refused, 0) << i.caption;
        }
        closeTabs();
    }
}

TEST_F(MainMenu, AShortRightsStringAllowsAndTheLineListsGetTheirCaption)
{
    // Two characters instead of 40: a position past the end of the string must not be taken as a
    // refusal.
    pub().Qx[std::size_t(Module::Setup)] = QStringLiteral("11");
    run(item("分店设置"));
    EXPECT_EQ(asked, QStringList{QStringLiteral("TF_Chain")});
    EXPECT_EQ(refused, 0);
    QString caption;
    registerFormClass(QStringLiteral("TF_Ys_Set"), [&caption] {
        auto* f = new StubForm(QStringLiteral("TF_Ys_Set"));
        // The title is read from the event loop, after the factory has returned and the opener has
        // had its chance to set it. The expected caption differs from the menu's own text, so it
        // can't simply be the item's caption.
        QTimer::singleShot(0, f, [f, &caption] { caption = f->windowTitle(); });
        return f;
    });
    run(item("配件功能"));
    EXPECT_EQ(caption, QStringLiteral("电脑功能"));
}

TEST_F(MainMenu, AFormNotInstalledIsToldAndOpensOnceRegistered)
{
    unregisterClass(QStringLiteral("TF_Set_BarCode"));
    run(item("条码打印"));
    ASSERT_EQ(sink.texts().size(), 1);
    EXPECT_TRUE(sink.texts()[0].contains(QStringLiteral("该功能模块未安装"))) << sink.texts()[0].toStdString();
    // Only the tab that was there from the start remains: a form that can't be made must not leave
    // an empty page behind.
    EXPECT_EQ(main->AdvPageControl1->count(), 1);
    registerFormClass(QStringLiteral("TF_Set_BarCode"), [] { return new StubForm(QStringLiteral("TF_Set_BarCode")); });
    run(item("条码打印"));
    ASSERT_TRUE(main->activeDockedForm());
    EXPECT_EQ(main->activeDockedForm()->objectName(), QStringLiteral("F_Set_BarCode"));
}

TEST_F(MainMenu, TwoEntriesOfOneFormShareItsTab)
{
    run(item("会员储值统计"));
    run(item("会员储值卡管理"));
    // The count is the first tab plus one shared by both entries, and the factory ran once for the
    // two clicks.
    EXPECT_EQ(main->AdvPageControl1->count(), 2);
    EXPECT_EQ(asked.size(), 1);

    // The settings page's promotions, then its label button: the same tab on its second page.
    main->clickFrameControl(QStringLiteral("F_Setup1"), QStringLiteral("AdvShapeButton9"));
    main->clickFrameControl(QStringLiteral("F_Setup1"), QStringLiteral("AdvShapeButton11"));
    // First tab, the member form and the promotions form. The second button added no tab of its
    // own but turned the open form to page index 1.
    EXPECT_EQ(main->AdvPageControl1->count(), 3);
    ASSERT_TRUE(main->activeDockedForm());
    EXPECT_EQ(main->activeDockedForm()->objectName(), QStringLiteral("F_cxfa"));
    EXPECT_EQ(main->activeDockedForm()->findChild<QTabWidget*>()->currentIndex(), 1);
}

TEST_F(MainMenu, BackupAndRestoreThroughTheMenuOnlyTell)
{
    run(item("数据备份"));
    run(item("数据恢复"));
    EXPECT_EQ(
        sink.texts(),
        (QStringList{QStringLiteral("请使用数据服务端备份数据库！"), QStringLiteral("请使用数据服务端恢复数据库！")}));
    EXPECT_TRUE(asked.isEmpty());
}

}   // namespace
}   // namespace qm
