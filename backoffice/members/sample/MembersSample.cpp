// Renders the member forms (with the points plan, stored value and points windows) to PNG files against a stand-in server with the demo account set:
// members_sample OUT_FOLDER
#include "backoffice/members/TF_MemberBasic.h"
#include "backoffice/members/TF_hygl.h"
#include "backoffice/members/TF_ic.h"
#include "backoffice/members/MemberValuePages.h"
#include "backoffice/members/TF_member_hycz.h"
#include "backoffice/members/TF_member_hyjf.h"
#include "backoffice/members/TF_member_hylx.h"
#include "backoffice/members/TF_member_jffa.h"
#include "backoffice/mainwindow/StartUp.h"
#include "core/forms/Widgets.h"
#include "core/net/U_Public.h"
#include "platform/ini/IniFile.h"
#include "tests/fixture/SampleSupport.h"

#include <QComboBox>
#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QTabWidget>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

using qm::testing::shoot;

// Sets up one signed-in session, then walks through the member windows block by block, writing a
// picture after each change of state. Windows that would normally get their data from another one
// are filled by hand here through setMember(), setChangeMode() or their labels. It returns 1 when
// signing in fails or when the member to be edited cannot be read, so pictures written up to then
// may remain in the folder.
int main(int argc, char** argv)
{
    qm::BackOfficeApplication app(argc, argv);
    const QString out = qm::testing::sampleOutFolder(argc, argv);
    qm::testing::TestServer server;
    qm::testing::startDemoServer(server);
    if (!qm::testing::signInDemoAdmin(server)) return 1;
    QTemporaryDir cards;
    // Has to come before the card settings form and the editors are built; the folder lasts as
    // long as main.
    qm::IniFile::sys_Setup().writeString(QStringLiteral("IC"), QStringLiteral("SimFolder"), cards.path());

    {
        qm::TF_hygl hub;
        // Sets a fixed size, so the picture does not depend on the form's own default.
        hub.resize(900, 520);
        shoot(hub, out + QStringLiteral("/members-hub.png"));
    }
    {
        qm::TF_ic settings;
        shoot(settings, out + QStringLiteral("/members-card-settings.png"));
        settings.ComboBox1->setCurrentIndex(1);
        shoot(settings, out + QStringLiteral("/members-card-settings-m1.png"));
        // Applied to the same form after the index change, so the embedded picture still has entry
        // 1 selected.
        settings.setEmbedded(true);
        shoot(settings, out + QStringLiteral("/members-card-settings-embedded.png"));
    }
    {
        qm::TF_member_hylx types;
        shoot(types, out + QStringLiteral("/members-types.png"));
        qm::TF_M_TypeBasic editor(nullptr, 0);
        shoot(editor, out + QStringLiteral("/members-type-editor.png"));
    }
    {
        qm::TF_MemberBasic editor;
        shoot(editor, out + QStringLiteral("/members-editor-new.png"));
        // Takes the code from the editor's own field, so the confirmation names the same new
        // member as the picture before it. Name, type and amount are sample text.
        qm::TF_M_BasicMoney confirmation(editor.Edit_ID->text(), QStringLiteral("林晓"), QStringLiteral("银卡会员"),
                                         QStringLiteral("500.00"));
        shoot(confirmation, out + QStringLiteral("/members-opening-amount.png"));
    }
    {
        // The editor's change mode is fed from a complete Member row, hence select *. Without the
        // row there is nothing to show, so the run stops with 1.
        qm::DataSet member;
        if (!qm::Select_SQL(QStringLiteral("select * from Member where M_ID='M0002'"), member)) return 1;
        qm::TF_MemberBasic editor;
        editor.setChangeMode(member);
        shoot(editor, out + QStringLiteral("/members-editor-change.png"));
        // The search needs this order: open the follower selection, enter the text, then run
        // searchFollowers() directly instead of through a user action.
        editor.Button_WxSelect->click();
        editor.Edit_WxSearch->setText(QStringLiteral("广州"));
        editor.searchFollowers();
        shoot(editor, out + QStringLiteral("/members-editor-wechat.png"));
    }
    {
        qm::TF_member_jffa plan;
        plan.resize(1100, 620);
        shoot(plan, out + QStringLiteral("/members-points-plan.png"));
        qm::TF_splxjf rate(QStringLiteral("电脑配件"), QStringLiteral("1.00"));
        shoot(rate, out + QStringLiteral("/members-category-rate.png"));
        qm::TF_tssp special;
        shoot(special, out + QStringLiteral("/members-special-goods.png"));
        qm::TF_tssp_set set;
        // No goods row is selected in this run, so the labels are filled by hand with one sample
        // product: retail 69.00, member price 65.00.
        set.Label_ID->setText(QStringLiteral("00004"));
        set.Label_Name->setText(QStringLiteral("罗技 无线鼠标"));
        set.Label_Retail->setText(QStringLiteral("69.00"));
        set.Label_Member->setText(QStringLiteral("65.00"));
        set.CheckBox1->setChecked(true);
        shoot(set, out + QStringLiteral("/members-special-points.png"));
    }
    {
        qm::TF_member_hycz stored;
        stored.TabSheet1->query();
        shoot(stored, out + QStringLiteral("/members-stored-value.png"));
        // The start date goes back to 2024-01-01 before query(), so that the history is asked for
        // with the early date. The page is switched afterwards, just before the picture.
        stored.TabSheet2->DateTimePicker1->setDate(QDate(2024, 1, 1));
        stored.TabSheet2->query();
        stored.PageControl1->setCurrentIndex(1);
        shoot(stored, out + QStringLiteral("/members-top-up-history.png"));
        qm::TF_M_Money topUp;
        // Identifies the member and gives a balance of 1000 before an amount is entered.
        topUp.setMember(QStringLiteral("M0002"), QStringLiteral("孙磊"), QStringLiteral("金卡会员"),
                        qm::Currency::fromInt(1000));
        topUp.Edit1->setText(QStringLiteral("200"));
        // Called after the 200 is in Edit1, because the proposal is for the amount entered.
        topUp.proposeBonus();
        shoot(topUp, out + QStringLiteral("/members-top-up.png"));
        qm::TF_hyczyh tier;
        shoot(tier, out + QStringLiteral("/members-bonus-tier.png"));
    }
    {
        qm::TF_member_hyjf points;
        points.TabSheet1->query();
        shoot(points, out + QStringLiteral("/members-points.png"));
        // Same order as for the top-up history: date, query, page, picture.
        points.TabSheet2->DateTimePicker1->setDate(QDate(2024, 1, 1));
        points.TabSheet2->query();
        points.PageControl1->setCurrentIndex(1);
        shoot(points, out + QStringLiteral("/members-points-history.png"));
        qm::TF_Integral_Add add;
        // parse() yields an optional, and value_or() turns unreadable text into a zero amount.
        // Here "1520.5" goes in along with 152 points.
        add.setMember(QStringLiteral("M0001"), QStringLiteral("赵敏"),
                      qm::Currency::parse(QStringLiteral("1520.5")).value_or(qm::Currency()), 152);
        add.Button_Edit->click();
        shoot(add, out + QStringLiteral("/members-points-add.png"));
        qm::TF_Integral_Dec dec;
        // Uses the same member and 152 points as the window above, but passes a default Currency
        // in place of the amount.
        dec.setMember(QStringLiteral("M0001"), QStringLiteral("赵敏"), qm::Currency(), 152);
        shoot(dec, out + QStringLiteral("/members-points-take.png"));
    }
    return 0;
}
