// The repair page in the main window: each of its eleven buttons tests its character of the
// repair rights string and opens its list as a tab;
// the parts repair register is the form the sales page opens.
#include "backoffice/mainwindow/FormRegistry.h"
#include "backoffice/mainwindow/TForm1.h"
#include "backoffice/repair/PartsRegisterForms.h"
#include "backoffice/repair/RepairForms.h"
#include "backoffice/repair/TF_Wxgl.h"
#include "backoffice/repair/tests/RepairTestSupport.h"
#include "core/session/Rights.h"
#include <QAbstractButton>
#include <QApplication>
#include <QTabWidget>
#include <memory>

using namespace qm;

namespace {

struct Button {
    const char* name;
    int position;   // in the repair rights string
    const char* formClass;
    const char* formName;
};
const Button kButtons[] = {
    {"AdvShapeButton1", 1, "TF_Wx_Wxdj", "F_Wx_Wxdj"},       {"AdvShapeButton2", 2, "TF_Wx_Fcwx", "F_Wx_Fcwx"},
    {"AdvShapeButton3", 3, "TF_Wx_Scfh", "F_Wx_Scfh"},       {"AdvShapeButton5", 4, "TF_Wx_Gjpg", "F_Wx_Gjpg"},
    {"AdvShapeButton6", 5, "TF_Wx_Pg", "F_Wx_Pg"},           {"AdvShapeButton7", 6, "TF_Wx_Wxwc", "F_Wx_Wxwc"},
    {"AdvShapeButton4", 7, "TF_Wx_Khqj", "F_Wx_Khqj"},       {"AdvShapeButton8", 8, "TF_Wx_Wxxm", "F_Wx_Wxxm"},
    {"AdvShapeButton9", 9, "TF_Wx_Wxd", "F_Wx_Wxd"},         {"AdvShapeButton10", 10, "TF_Wx_Wxjscx", "F_Wx_Wxjscx"},
    {"AdvShapeButton11", 11, "TF_Wx_Ygwxtj", "F_Wx_Ygwxtj"},
};

class RepairPage : public qm::testing::RepairTest {
protected:
    void SetUp() override
    {
        RepairTest::SetUp();
        registerRepairForms();
        main = std::make_unique<TForm1>();
        main->show();
        QApplication::processEvents();
    }
    void TearDown() override
    {
        main.reset();
        QApplication::processEvents();
        RepairTest::TearDown();
    }
    bool tabOpen(const char* formName) const
    {
        for (int i = 1; i < main->AdvPageControl1->count(); ++i)
            if (main->AdvPageControl1->widget(i)->objectName() == QString::fromLatin1(formName)) return true;
        return false;
    }
    std::unique_ptr<TForm1> main;
};

TEST_F(RepairPage, EachButtonOpensItsListUnderItsRight)
{
    auto* page = main->findChild<TF_Wxgl*>(QStringLiteral("F_Wxgl1"));
    ASSERT_TRUE(page);
    EXPECT_EQ(page->RzPanel2->parentWidget(), page) << "the main window places the panel";
    main->bringFrameToFront(QStringLiteral("F_Wxgl1"));
    for (const Button& b : kButtons) {
        SCOPED_TRACE(b.name);
        QAbstractButton* button = page->command(QString::fromLatin1(b.name));
        ASSERT_TRUE(button);
        EXPECT_TRUE(button->text().isEmpty());
        // Without its character: the rights dialog, nothing opened.
        QString& repair = pub().Qx[std::size_t(Module::Wx)];
        repair = QString(12, QLatin1Char('1'));
        repair[b.position - 1] = QLatin1Char('0');
        popedoms = 0;
        sink.shown.clear();
        pub().U_Name = QStringLiteral("维修员");
        button->click();
        QApplication::processEvents();
        EXPECT_EQ(popedoms, 1);
        EXPECT_FALSE(tabOpen(b.formName));
        // With it: the list as a tab.
        repair[b.position - 1] = QLatin1Char('1');
        button->click();
        QApplication::processEvents();
        EXPECT_EQ(popedoms, 1);
        EXPECT_TRUE(tabOpen(b.formName));
        EXPECT_TRUE(sink.shown.empty());
    }
    // Opened again, a list's tab comes to the front instead of a second one.
    const int tabs = main->AdvPageControl1->count();
    page->command(QStringLiteral("AdvShapeButton1"))->click();
    EXPECT_EQ(main->AdvPageControl1->count(), tabs);
    pub().U_Name = QStringLiteral("admin");
}

TEST_F(RepairPage, TheSalesPageOpensTheRegisterByItsClassName)
{
    std::unique_ptr<FormBase> f(createForm(QStringLiteral("TF_fcwx")));
    ASSERT_TRUE(f);
    EXPECT_TRUE(dynamic_cast<repair::TF_fcwx*>(f.get()));
    EXPECT_EQ(f->objectName(), QStringLiteral("F_fcwx"));
    EXPECT_EQ(f->windowTitle(), QStringLiteral("配件维修登记"));
}

}   // namespace
