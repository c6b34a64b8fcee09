// Renders the receipt designer (with its sample), the receipt and display settings and both
// receipt templates of a member sale (PDF and PNG) against a stand-in server with the demo
// account set: posprinting_sample OUT_FOLDER
#include "pos/data/PosState.h"
#include "pos/printing/PosReceipts.h"
#include "pos/printing/ReceiptLayout.h"
#include "pos/printing/ui/TF_PrintStyle.h"
#include "pos/printing/ui/TF_xp.h"
#include "core/net/U_Public.h"
#include "core/print/U_Print.h"
#include "platform/ini/IniFile.h"
#include "platform/ini/ProgramFolder.h"
#include "platform/report/Output.h"
#include "platform/report/Report.h"
#include "tests/fixture/SampleSupport.h"
#include <QApplication>
#include <QFile>
#include <cstdio>

// The order matters: the server and the counter's state come first, then the rows of one sale,
// then the dialogs. Printing comes last, because PrintXP_dj is handed just the sale's id, an
// amount and the template number.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString out = qm::testing::sampleOutFolder(argc, argv);
    qm::testing::TestServer server;
    qm::testing::startDemoServer(server);
    // Makes the report folder reachable under the program folder. The result is ignored, so a link
    // left by an earlier run does no harm.
    QFile::link(QStringLiteral(QM_REPORT_DIR), qm::inProgramFolder(QStringLiteral("report")));
    qm::pos::posState().Net_zt = 1;
    // A string of kAdminPosRightsLength ones, so each position of the rights string is set.
    qm::pos::posState().Posqx = QString(qm::pos::kAdminPosRightsLength, QLatin1Char('1'));
    qm::pub().U_Name = QStringLiteral("admin");
    qm::pos::DefaultPrintSet();

    const auto exec = [&](const char* sql) { server.execStraight(QString::fromUtf8(sql)); };
    exec("insert into PartBasic (P_ID, P_Name, P_Unit, P_Tm, P_RetailPrice) values ('RS01', '金士顿U盘16G', '个', "
         "'6901234560012', 15)");
    exec("insert into PartBasic (P_ID, P_Name, P_Unit, P_Tm, P_RetailPrice) values ('RS02', '罗技无线鼠标M185黑色', "
         "'只', '6901234560047', 15)");
    exec("insert into Member (M_ID, M_Name, M_Tel, M_Type, M_Money, M_Consume, M_Integral, M_Address) values "
         "('RS900', '周敏', '15912345888', '金卡会员', 2512, 1554, 15425, '新华路8号')");
    // The sums agree with the two goods rows below: 15 * 1 + 15 * 0.9 = 28.5, paid as 20 + 5 +
    // 3.5. Change one of them and the others have to follow.
    exec("insert into PJ_CK (id, Date_Time, C_id, C_Name, W_Name, YS_je, SS_je, YH_je, Personnel_Name, U_Name, FK_Xj, "
         "FK_Czk, FK_Wx, ZfbWx_ID, jf) values ('LS20261216-0001', '2026-12-16 10:15:00', 'RS900', '周敏', '主仓库', "
         "28.5, "
         "28.5, 0, '张晓明', 'admin', 20, 5, 3.5, 'ORD778899', 28)");
    exec("insert into StockChange (id, Zt, P_ID, T_P_Unit, Dj, Sl, dzl, ch, W_Name) values "
         "('LS20261216-0001', 3, 'RS01', '个', 15, 1, 1, '', '主仓库')");
    // The 0.9 in dzl takes 1.5 off the price of 15; the same 1.5 is passed to PrintXP_dj as its
    // amount.
    exec("insert into StockChange (id, Zt, P_ID, T_P_Unit, Dj, Sl, dzl, ch, W_Name) values "
         "('LS20261216-0001', 3, 'RS02', '只', 15, 1, 0.9, 'M185A0921', '主仓库')");

    {
        // Fixed queue names keep the picture independent of the printers installed on this
        // machine.
        qm::pos::TF_PrintStyle designer(QStringList{QStringLiteral("POS58"), QStringLiteral("POS80")}, nullptr);
        // Without this preview the pane would be shot empty, since the sample is drawn once
        // Button3Click has run.
        designer.Button3Click();
        qm::testing::shoot(designer, out + QStringLiteral("/pos_printstyle.png"));
    }
    {
        qm::pos::TF_xp settings;
        qm::testing::shoot(settings, out + QStringLiteral("/pos_xp.png"));
    }
    int failed = 0;
    // Has to be installed before the printing loop. It counts into failed by reference, so failed
    // is declared outside it.
    qm::print::setDocumentOutput([&](qm::report::Report& r, bool) {
        const qm::report::RenderedDocument doc = r.layout();
        // The title tells the two templates apart; a title other than this one is written as
        // POSDJ.
        const QString name = r.reportTemplate().title == QStringLiteral("销售小票") ? QStringLiteral("POSXP")
                                                                                    : QStringLiteral("POSDJ");
        QString error;
        if (!qm::report::writePdf(doc, out + u'/' + name + QStringLiteral(".pdf"), name, &error)) {
            std::fprintf(stderr, "%s\n", error.toLocal8Bit().constData());
            ++failed;
        }
        // The PNG shows page 0, while the PDF is written from the whole document.
        qm::report::renderPage(doc, 0, 150).save(out + u'/' + name + QStringLiteral(".png"));
    });
    for (const int zt : {1, 2})
        if (!qm::pos::PrintXP_dj(QStringLiteral("LS20261216-0001"), qm::Currency::fromDouble(1.5), zt)) ++failed;
    server.disconnectClient();
    // The exit code is the number of failures, so 0 means that both receipts were produced.
    return failed;
}
