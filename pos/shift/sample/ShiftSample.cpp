// Renders the handover (its three pages in the 76 mm and the bill layouts), the shift's sales
// records and the receipt reprint against a stand-in server with the demo account set and a
// few counter sales: posshift_sample OUT_FOLDER
#include "pos/data/PosState.h"
#include "pos/data/Routing.h"
#include "pos/printing/ui/TF_bdxp.h"
#include "pos/shift/ui/TF_jb.h"
#include "pos/shift/ui/TF_xsjl.h"
#include "core/net/U_Public.h"
#include "platform/ini/IniFile.h"
#include "platform/types/Format.h"
#include "tests/fixture/SampleSupport.h"
#include <QApplication>
#include <QTabWidget>

// The order matters: the server and the routing come first, then the state the windows read, then
// the sales, and the windows last, since they show what is already booked.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString out = qm::testing::sampleOutFolder(argc, argv);
    qm::testing::TestServer server;
    qm::testing::startDemoServer(server);
    qm::pos::installPosRouting();
    qm::pos::posState().Net_zt = 1;
    // Must equal the U_Name in both inserts below, or the shift's statements find no rows.
    qm::pub().U_Name = QStringLiteral("admin");
    const QDateTime now = QDateTime::currentDateTime();
    // Sign-in lies an hour back, so that the three sales, at 3000, 2400 and 1800 seconds before
    // now, fall inside the shift.
    const QString start = qm::fmt::dateTime(now.addSecs(-3600));
    qm::pos::posState().DLsj = start;
    // payments is pasted into the insert as five SQL values, so its order must follow the column
    // list. Net of the return the receivable is 2598 + 658 - 329 = 2927, the cash 598 + 300 - 329
    // = 569 and the quantity 2 + 2 - 1 = 3.
    const struct {
        const char* id;
        const char* member;
        const char* payments;   // YS_je, SS_je, FK_Xj, FK_Wx, FK_Qt1
        const char* goods;
        double sl, dj;
    } sales[] = {
        {"LS20261216015001", "", "2598, 2598, 598, 1000, 1000", "00001", 2, 1299},
        {"LS20261216015002", "M0002", "658, 658, 300, 358, 0", "00002", 2, 329},
        {"LS20261216015003", "", "-329, -329, -329, 0, 0", "00002", -1, 329},
    };
    int n = 0;
    for (const auto& s : sales) {
        const QString when = qm::fmt::dateTime(now.addSecs(-3000 + 600 * n++));
        // Dj_zt is written as 1 because the totals and the sales page read only such heads.
        server.execStraight(
            QStringLiteral("insert into PJ_CK (id, Date_Time, C_id, C_Name, W_Name, Personnel_Name, U_Name, "
                           "YS_je, SS_je, FK_Xj, FK_Wx, FK_Qt1, Dj_zt, BZ) values ('%1', '%2', '%3', '%4', "
                           "'主仓库', '张伟', 'admin', %5, 1, 'POS销售')")
                .arg(QString::fromLatin1(s.id), when, QString::fromLatin1(s.member),
                     *s.member ? QStringLiteral("孙磊") : QStringLiteral("零售客户"), QString::fromLatin1(s.payments)));
        // Each arg() fills the lowest placeholders still open, so the calls must stay in the order
        // of the numbers. A negative quantity gets kind 5, others 4, the two kinds the goods
        // statements accept.
        server.execStraight(
            QStringLiteral("insert into StockChange (id, Zt, Ztsm, P_ID, Dj, Sl, dzl, W_Name, Date_Time, "
                           "U_Name, T_P_Unit, DW_ID, Personnel_Name) values ('%1', %2, '%3', '%4', %5, %6, 1, "
                           "'主仓库', '%7', 'admin', '个', '%8', '张伟')")
                .arg(QString::fromLatin1(s.id))
                .arg(s.sl < 0 ? 5 : 4)
                .arg(s.sl < 0 ? QStringLiteral("POS退货") : QStringLiteral("POS销售"), QString::fromLatin1(s.goods))
                .arg(s.dj)
                .arg(s.sl)
                .arg(when, QString::fromLatin1(s.member)));
    }
    for (const int mode : {1, 2}) {
        // Written before the window is built, and each mode gets a new window, so the layout
        // follows the setting.
        qm::IniFile::sysSetup().writeInteger(QStringLiteral("F_xp"), QStringLiteral("RadioButton1"), mode);
        qm::pos::TF_jb handover;
        for (int page = 0; page < 3; ++page) {
            handover.PageControl1->setCurrentIndex(page);
            qm::testing::shoot(handover, out + QStringLiteral("/pos_jb_%1_%2.png").arg(mode).arg(page + 1));
        }
    }
    {
        qm::pos::TF_xsjl records;
        records.resize(1200, 600);
        for (int page = 0; page < 3; ++page) {
            records.PageControl1->setCurrentIndex(page);
            // Called after the page switch, so that the search runs for the page about to be shot.
            records.cx();
            qm::testing::shoot(records, out + QStringLiteral("/pos_xsjl_%1.png").arg(page + 1));
        }
    }
    {
        qm::pos::TF_bdxp reprint({QString(), QStringLiteral("张伟")});
        qm::testing::shoot(reprint, out + QStringLiteral("/pos_bdxp.png"));
    }
    // The windows above have left their scopes by now, so none outlives the connection.
    server.disconnectClient();
    return 0;
}
