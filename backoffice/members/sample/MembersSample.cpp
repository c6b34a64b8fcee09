// Renders the member forms to PNG files against a stand-in server with the demo account set:
// members_sample OUT_FOLDER
#include "backoffice/members/TF_MemberBasic.h"
#include "backoffice/members/TF_hygl.h"
#include "backoffice/members/TF_ic.h"
#include "backoffice/members/TF_member_hylx.h"
#include "backoffice/mainwindow/StartUp.h"
#include "core/net/U_Public.h"
#include "platform/ini/IniFile.h"
#include "tests/fixture/SampleSupport.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

using qm::testing::shoot;

int main(int argc, char** argv)
{
    qm::BackOfficeApplication app(argc, argv);
    const QString out = qm::testing::sampleOutFolder(argc, argv);
    qm::testing::TestServer server;
    qm::testing::startDemoServer(server);
    if (!qm::testing::signInDemoAdmin(server)) return 1;
    QTemporaryDir cards;
    qm::IniFile::sys_Setup().writeString(QStringLiteral("IC"), QStringLiteral("SimFolder"), cards.path());

    {
        qm::TF_hygl hub;
        hub.resize(900, 520);
        shoot(hub, out + QStringLiteral("/members-hub.png"));
    }
    {
        qm::TF_ic settings;
        shoot(settings, out + QStringLiteral("/members-card-settings.png"));
        settings.ComboBox1->setCurrentIndex(1);
        shoot(settings, out + QStringLiteral("/members-card-settings-m1.png"));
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
        qm::TF_M_BasicMoney confirmation(editor.Edit_ID->text(), QStringLiteral("林晓"), QStringLiteral("银卡会员"),
                                         QStringLiteral("500.00"));
        shoot(confirmation, out + QStringLiteral("/members-opening-amount.png"));
    }
    {
        qm::DataSet member;
        if (!qm::Select_SQL(QStringLiteral("select * from Member where M_ID='M0002'"), member)) return 1;
        qm::TF_MemberBasic editor;
        editor.setChangeMode(member);
        shoot(editor, out + QStringLiteral("/members-editor-change.png"));
        editor.Button_WxSelect->click();
        editor.Edit_WxSearch->setText(QStringLiteral("广州"));
        editor.searchFollowers();
        shoot(editor, out + QStringLiteral("/members-editor-wechat.png"));
    }
    return 0;
}
