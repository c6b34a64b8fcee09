// Renders the counter's start-up wizard page by page, the network switch, the download dialog
// the checkout screen with lines, its dialogs, the settlement, the recall and the return windows to PNG files, against a stand-in server with the demo
// account set on a network installation: pos_sample OUT_FOLDER
#include "pos/checkout/ui/CheckoutDialogs.h"
#include "pos/checkout/ui/TF_POS_th.h"
#include "pos/checkout/ui/TF_jz.h"
#include "pos/checkout/ui/TF_qd.h"
#include "pos/checkout/ui/TForm1.h"
#include "pos/data/LocalDatabase.h"
#include "pos/data/Routing.h"
#include "pos/data/ui/TF_Net_ZT.h"
#include "pos/data/ui/TF_Data_Update.h"
#include "pos/data/ui/TF_Update_Server.h"
#include "pos/data/ui/UpdatePanel.h"
#include "pos/signin/ui/TF_dl_zt.h"
#include "core/net/U_Public.h"
#include "platform/dataset/DataSet.h"
#include "platform/ini/IniFile.h"
#include "tests/fixture/SampleSupport.h"
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <cstdio>

// The steps build on each other: the server runs before its port is written to the settings, the
// wizard signs in before the other windows open, and the checkout window stays alive while its
// dialogs are drawn. Each window sits in a block of its own, so it is destroyed before the next
// one is made.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString out = qm::testing::sampleOutFolder(argc, argv);
    qm::testing::TestServer server;
    qm::testing::startDemoServer(server);
    qm::setProgram(qm::catalogue::Program::PointOfSale);
    // An empty function takes the place of ending the process, so that a window asking for the end
    // cannot cut the run short before the remaining pictures.
    qm::setEndProcess([] {});
    QString error;
    // The local file has to exist before the windows that work on it; without it the run stops
    // with exit code 1 and the reason on standard error.
    if (!qm::pos::createLocalFile(qm::pos::localDatabasePath(), &error)) {
        std::fprintf(stderr, "%s\n", error.toLocal8Bit().constData());
        return 1;
    }
    qm::pos::installPosRouting();
    {
        qm::IniFile ini = qm::IniFile::sysSetup();
        ini.writeString(QStringLiteral("user"), QStringLiteral("SoftVer"), QStringLiteral("2"));
        ini.writeString(QStringLiteral("Server"), QStringLiteral("S_Name"), QStringLiteral("127.0.0.1"));
        // The port is asked from the running server, not fixed here, so the settings can only be
        // written once startDemoServer() has been called.
        ini.writeString(QStringLiteral("Server"), QStringLiteral("S_Port"), QString::number(server.port()));
    }
    {
        qm::pos::TF_dl_zt wizard;
        wizard.wizard().setPause({});
        // The number in a picture's name is the wizard's page, not the order of drawing: page 4 is
        // drawn before page 3, which is reached from it through Link_Update.
        qm::testing::shoot(wizard, out + QStringLiteral("/pos_wizard_1_network.png"));
        wizard.Button_Next1->click();
        qm::testing::shoot(wizard, out + QStringLiteral("/pos_wizard_4_signin.png"));
        wizard.Link_Update->click();
        wizard.Button_Start->click();
        qm::testing::shoot(wizard, out + QStringLiteral("/pos_wizard_3_update.png"));
        wizard.Button_Next3->click();
        wizard.ComboBox_User->setEditText(QStringLiteral("admin"));
        wizard.Edit_Pass->setText(server.adminPassword());
        // No picture follows this click; the sign-in is done for the sake of the windows after it.
        wizard.Button_Login->click();
    }
    {
        qm::pos::TF_Net_ZT dialog;
        qm::testing::shoot(dialog, out + QStringLiteral("/pos_net_zt.png"));
    }
    {
        qm::pos::TF_Update_Server dialog;
        dialog.Button_Start->click();
        qm::testing::shoot(dialog, out + QStringLiteral("/pos_update_server.png"));
    }
    {
        qm::pos::TF_Data_Update dialog;
        dialog.Button_Start->click();
        qm::testing::shoot(dialog, out + QStringLiteral("/pos_data_update.png"));
    }
    {
        qm::pos::TForm1 main;
        // Two warehouses stand in when the sign-in brought none, so that index 0 below has an
        // entry to select.
        if (qm::pub().Ware_Name.isEmpty())
            qm::pub().Ware_Name = QStringList{QStringLiteral("主仓库"), QStringLiteral("门市仓库")};
        main.prepareCheckout();
        // CheckoutSale::lookup() turns every code away while no warehouse is chosen, so one is
        // selected before the first code is entered.
        main.AdvComboBox_ck->setCurrentIndex(0);
        main.resize(1280, 800);
        // Each text takes the way of a scan, through the edit and its handler, so 00002 is entered
        // three times instead of being given a quantity of 3.
        for (const char* text : {"00001", "00002", "00002", "00002", "00003", "SN1001"}) {
            main.AdvEdit1->setText(QString::fromLatin1(text));
            main.AdvEdit1Enter();
        }
        // The member comes after the goods, so there are already lines whose prices a member can
        // change.
        main.OpenMember(QStringLiteral("M0001"));
        qm::testing::shoot(main, out + QStringLiteral("/pos_main.png"));
        main.sale.CDS_Ls.first();
        // Fixed goods for the line dialogs, so their pictures do not depend on which line is
        // current; the last value stays empty.
        const qm::pos::LineHead head{
            QStringLiteral("00001"), QStringLiteral("英特尔 酷睿 i5 处理器"), QStringLiteral("个"), {}};
        {
            qm::pos::TF_xgdj d(head, qm::Currency::fromInt(1299));
            qm::testing::shoot(d, out + QStringLiteral("/pos_xgdj.png"));
        }
        {
            qm::pos::TF_xgzk d(head, 0.9);
            qm::testing::shoot(d, out + QStringLiteral("/pos_xgzk.png"));
        }
        {
            qm::pos::TF_xgbz d(head);
            d.Button_List->click();
            qm::testing::shoot(d, out + QStringLiteral("/pos_xgbz.png"));
        }
        {
            qm::pos::TF_xsms d(0);
            qm::testing::shoot(d, out + QStringLiteral("/pos_xsms.png"));
        }
        {
            // Declared before the dialog and therefore destroyed after it, so the rows handed to
            // setUnits() outlive their user.
            qm::DataSet serials;
            qm::Select_SQL(qm::pos::serialChoiceSql(QStringLiteral("主仓库"), QStringLiteral("00005")), serials);
            qm::pos::TF_XSCH d;
            d.setUnits(serials);
            qm::testing::shoot(d, out + QStringLiteral("/pos_xsch.png"));
        }
        {
            qm::DataSet members;
            qm::pos::TF_selecthy d(members);
            d.Edit1->setText(QStringLiteral("13"));
            qm::testing::shoot(d, out + QStringLiteral("/pos_selecthy.png"));
        }
        {
            qm::pos::TF_hymm d(QStringLiteral("M0002"), QStringLiteral("孙磊"), QStringLiteral("金卡会员"),
                               QStringLiteral("13633334444"));
            qm::testing::shoot(d, out + QStringLiteral("/pos_hymm.png"));
        }
        {
            qm::pos::TF_sdp d;
            qm::testing::shoot(d, out + QStringLiteral("/pos_sdp.png"));
        }
        {
            qm::pos::TF_jz d(&main);
            qm::pos::SettlementAmounts::Opening o;
            // The amount due is taken from the text the window shows; text that does not parse as
            // money counts as zero.
            o.ysje = qm::Currency::parse(main.AdvEdit3->text()).value_or(qm::Currency());
            o.memberAttached = true;
            o.knje = main.sale.knje;
            o.hyjf = main.sale.hyjf;
            // The points and the 50 below are sample figures, while the balance and points above
            // come from the sale's member.
            o.xfjf = 100;
            o.u_yhje = qm::Currency::fromInt(50);
            d.start(o, nullptr);
            qm::testing::shoot(d, out + QStringLiteral("/pos_jz.png"));
        }
        // Runs before the next window is built, so that window opens on the state this call leaves
        // behind.
        main.Gd_Qd();
        {
            qm::pos::TF_qd d(main);
            qm::testing::shoot(d, out + QStringLiteral("/pos_qd.png"));
        }
        {
            qm::pos::TF_POS_th d(main);
            d.Edit1->setText(QStringLiteral("0000"));
            d.searchGoods();
            qm::testing::shoot(d, out + QStringLiteral("/pos_th.png"));
            // A sold unit of the first goods on the list, as its serial search adds it.
            d.list.CDS_MX.first();
            d.list.Insert_Data(d.list.CDS_MX,
                               qm::pos::SoldUnit{QStringLiteral("CPU-2026-0001"),
                                                 QStringLiteral("黑色"),
                                                 {},
                                                 qm::Currency::fromInt(1299),
                                                 0.9,
                                                 QStringLiteral("LS202612160001"),
                                                 1});
            // Hidden before the second picture, so that it shows the list with the added unit and
            // not the search panel again.
            d.Panel_sp->hide();
            qm::testing::shoot(d, out + QStringLiteral("/pos_th_list.png"));
        }
        {
            // The same goods as in head, but with the fourth value filled in, to agree with the
            // 1299 passed as money.
            qm::pos::TF_POS_th_xg d({QStringLiteral("00001"), QStringLiteral("英特尔 酷睿 i5 处理器"),
                                     QStringLiteral("个"), QStringLiteral("1299.00")},
                                    qm::Currency::fromInt(1299), 0.9, 2, 3, &main);
            qm::testing::shoot(d, out + QStringLiteral("/pos_th_xg.png"));
        }
    }
    // Comes after the block of the checkout window, so that window and its dialogs are gone before
    // the connection is closed.
    server.disconnectClient();
    return 0;
}
