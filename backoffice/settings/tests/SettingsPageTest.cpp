// The settings page and "其它设置": every button checks its own right before anything opens,
// the backup buttons only tell where backups are made, and a form not in this build is told.
#include "backoffice/mainwindow/FormRegistry.h"
#include "backoffice/settings/Settings.h"
#include "backoffice/settings/SettingsButtons.h"
#include "backoffice/settings/TF_Setup.h"
#include "core/forms/FormBase.h"
#include "core/net/U_Public.h"
#include "core/session/Session.h"
#include "tests/fixture/TestServer.h"
#include <QPushButton>
#include <QToolButton>
#include <memory>

namespace qm {
namespace {

// Drives the settings page, the other-settings form and openTarget() without real dialogs. The
// fixture puts a recording sink in place of message boxes and a counter in place of the rights
// dialog, so a test can tell a refusal from a message. Rights come from the strings in pub().Qx,
// which SetUp empties and single tests fill. Both hooks are global, so TearDown has to undo them
// before the fixture goes.
class SettingsPage : public ::testing::Test {
protected:
    void SetUp() override
    {
        testing::ensureApplication(true);
        previous = ui::setSink(&sink);
        setPopedomDialog([this] { ++refused; });
        registerSettingsForms();
        // pub() is shared by the whole process, so strings left by another test would change the
        // outcome here. With empty strings openTarget() refuses nothing, as the backup test relies
        // on.
        for (QString& q : pub().Qx) q.clear();
        pub().U_Name = QStringLiteral("张三");
    }
    void TearDown() override
    {
        // The hook holds a lambda that captured this fixture, so it must be dropped before the
        // fixture is destroyed.
        setPopedomDialog({});
        ui::setSink(previous);
    }
    // A button of the page by objectName, else of "其它设置" by caption.
    const settings::Target& setupButton(const char* name)
    {
        // The page's own buttons are searched first, so a name found there wins over a caption.
        // The reference returned points into the list, which therefore has to outlive the call.
        for (const settings::Target& t : settings::setupButtons())
            if (QLatin1String(t.control) == QLatin1String(name)) return t;
        for (const settings::Target& t : settings::otherButtons())
            if (QString::fromUtf8(t.control) == QString::fromUtf8(name)) return t;
        // A mistyped name ends the test here, as there is no target to return a reference to.
        throw std::logic_error(name);
    }
    ui::RecordingSink sink;
    ui::Sink* previous = nullptr;
    int refused = 0;
};

TEST_F(SettingsPage, ShowsSixteenHintedButtonsAndOtherSettingsItsVisibleCommands)
{
    TF_Setup page;
    int buttons = 0;
    for (const settings::Target& t : settings::setupButtons()) {
        QToolButton* b = page.button(QString::fromLatin1(t.control));
        ASSERT_TRUE(b) << t.control;
        EXPECT_EQ(b->toolTip(), QString::fromUtf8(t.hint));
        // A button may carry a caption as long as its style keeps it from being drawn.
        EXPECT_TRUE(b->text().isEmpty() || b->toolButtonStyle() == Qt::ToolButtonIconOnly);
        ++buttons;
    }
    // Fixes the number of targets too, since the loop alone would also pass on a shorter list.
    EXPECT_EQ(buttons, 16);
    std::unique_ptr<FormBase> other(createForm(QStringLiteral("TF_Set_Other")));
    ASSERT_TRUE(other);
    EXPECT_EQ(other->windowTitle(), QStringLiteral("其它设置"));
    QStringList shown;
    // isHidden() is the right question because the form is not shown here: isVisible() would be
    // false for every child, while isHidden() is true just for those hidden themselves.
    for (QPushButton* b : other->findChildren<QPushButton*>())
        if (!b->isHidden()) shown << b->text();
    EXPECT_EQ(shown.size(), 15);
    EXPECT_FALSE(shown.contains(QStringLiteral("商品调价")));
    EXPECT_FALSE(shown.contains(QStringLiteral("账套管理")));
}

TEST_F(SettingsPage, EachButtonTestsItsRightBeforeOpening)
{
    struct Case {
        const char* button;
        Module module;
        // Counted from 1, as in the rights strings.
        int position;
    };
    const Case cases[] = {
        {"AdvShapeButton7", Module::Setup, 11},  {"AdvShapeButton5", Module::Setup, 9},
        {"AdvShapeButton9", Module::Sale, 20},   {"AdvShapeButton11", Module::Sale, 20},
        {"AdvShapeButton13", Module::Setup, 12}, {"AdvShapeButton16", Module::Setup, 21},
        {"分店设置", Module::Setup, 22},         {"参数设置", Module::Setup, 18},
    };
    for (const Case& c : cases) {
        refused = 0;
        sink.shown.clear();
        // Every right is granted except the one under test, so a refusal proves that the button
        // reads exactly this module and position. For position 11 the zero goes to index 10.
        pub().Qx[std::size_t(c.module)] = QString(40, QLatin1Char('1'));
        pub().Qx[std::size_t(c.module)][c.position - 1] = QLatin1Char('0');
        EXPECT_FALSE(settings::openTarget(setupButton(c.button))) << c.button;
        EXPECT_EQ(refused, 1) << c.button;
        // A refusal goes through the rights dialog alone; a text in the sink would mean the target
        // had been tried.
        EXPECT_TRUE(sink.texts().isEmpty()) << c.button << sink.texts().join('|').toStdString();
        // Otherwise the zero of this module would still stand when a case for another module runs.
        pub().Qx[std::size_t(c.module)].clear();
    }
}

TEST_F(SettingsPage, BackupAndRestoreOnlyTellAndMissingFormsAreTold)
{
    EXPECT_TRUE(settings::openTarget(setupButton("AdvShapeButton13")));
    EXPECT_TRUE(settings::openTarget(setupButton("AdvShapeButton14")));
    // Stands in for a build without this form. SetUp registers the forms again for the next test.
    unregisterClass(QStringLiteral("TF_Report"));
    EXPECT_FALSE(settings::openTarget(setupButton("AdvShapeButton15")));
    const QStringList texts = sink.texts();
    // Also guards the indexing below; each of the three calls must leave exactly one text, in call
    // order.
    ASSERT_EQ(texts.size(), 3);
    EXPECT_EQ(texts[0], QStringLiteral("请使用数据服务端备份数据库！"));
    EXPECT_EQ(texts[1], QStringLiteral("请使用数据服务端恢复数据库！"));
    EXPECT_TRUE(texts[2].contains(QStringLiteral("TF_Report"))) << texts[2].toStdString();
    // A form that cannot be created must not be reported as a missing right.
    EXPECT_EQ(refused, 0);
}

}   // namespace
}   // namespace qm
