// Renders the sales forms to PNG files against a stand-in server with the demo account set:
// sales_sample OUT_FOLDER.
#include "backoffice/documents/TF_S_DD.h"
#include "backoffice/documents/TF_S_HH.h"
#include "backoffice/documents/TF_S_XS.h"
#include "backoffice/documents/TF_Sale.h"
#include "backoffice/documents/TF_Temp_dj.h"
#include "backoffice/mainwindow/StartUp.h"
#include "core/docs/DocumentPackets.h"
#include "tests/fixture/SampleSupport.h"
#include "tests/fixture/TestServer.h"

#include <QMenu>
#include <QTabWidget>

// Draws each form in the state the steps before it leave: the sale with one line, the list after
// its query, the order on both pages. The sale is not saved, so the later forms don't list it.
int main(int argc, char** argv)
{
    qm::BackOfficeApplication app(argc, argv);
    const QString out = qm::testing::sampleOutFolder(argc, argv);
    qm::testing::TestServer server;
    qm::testing::startDemoServer(server);
    if (!qm::testing::signInDemoAdmin(server)) return 1;

    qm::TF_Sale page;
    page.resize(900, 500);
    qm::testing::shoot(page, out + "/TF_Sale.png");

    qm::TF_S_XS sale;
    sale.resize(1100, 700);
    qm::DataSet row;
    // The columns have to exist before a row is appended, and the row is posted before the form
    // receives it: 2.0 pieces at 1299.0.
    qm::docs::createLines(row, qm::docs::PacketLayout::Lines);
    row.append();
    row.setValue("P_ID", "00001");
    row.setValue("P_Name", "英特尔 酷睿 i5 处理器");
    row.setValue("T_P_Unit", "个");
    row.setValue("dj", 1299.0);
    row.setValue("sl", 2.0);
    row.setValue("dzl", 1.0);
    row.post();
    sale.Update_CDS(row);
    qm::testing::shoot(sale, out + "/TF_S_XS.png");
    // The popup menu is drawn as a widget of its own, without being opened over the form.
    qm::testing::shoot(*sale.PopupMenu1, out + "/TF_S_XS_menu.png");

    qm::TF_Temp_dj list;
    list.resize(1000, 600);
    // The kind is set before query(), which would otherwise run for the list's initial kind.
    list.setKind(7);
    list.query();
    qm::testing::shoot(list, out + "/TF_Temp_dj.png");

    qm::TF_S_DD order;
    order.resize(1100, 650);
    qm::testing::shoot(order, out + "/TF_S_DD_0.png");
    order.RzPageControl1->setCurrentIndex(1);
    order.query();
    qm::testing::shoot(order, out + "/TF_S_DD_1.png");

    qm::TF_S_HH exchange;
    exchange.resize(1100, 700);
    qm::testing::shoot(exchange, out + "/TF_S_HH.png");
    // This menu is looked up by object name; if there is none, findChild returns null and the
    // picture is left out.
    if (auto* menu = exchange.findChild<QMenu*>("PopupMenu2")) qm::testing::shoot(*menu, out + "/TF_S_HH_menu.png");
    return 0;
}
