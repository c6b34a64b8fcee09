// Renders the lending window's three pages and its two dialogs to PNG files against a stand-in
// server with the demo account set: lending_sample OUT_FOLDER.
#include "backoffice/documents/TF_jzxs.h"
#include "backoffice/documents/TF_khhh.h"
#include "backoffice/documents/TF_khjh.h"
#include "backoffice/mainwindow/StartUp.h"
#include "tests/fixture/SampleSupport.h"
#include "tests/fixture/TestServer.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QTabWidget>

// Lends goods to one customer, saves the sheet, then queries the lent and returned pages, so the
// order of the steps decides what the pictures show. The return and sale dialogs follow, both
// started from one LendingStart.
int main(int argc, char** argv)
{
    qm::BackOfficeApplication app(argc, argv);
    const QString out = qm::testing::sampleOutFolder(argc, argv);
    qm::testing::TestServer server;
    qm::testing::startDemoServer(server);
    if (!qm::testing::signInDemoAdmin(server)) return 1;

    qm::TF_khjh window;
    window.resize(1100, 650);
    window.SelectKH(QStringLiteral("K0002"));
    qm::DataSet goods;
    // createLines gives the empty set its columns, so it comes before append and setValue; post
    // then completes the row before it is handed over.
    qm::docs::createLines(goods, qm::docs::PacketLayout::Lines);
    goods.append();
    goods.setValue("P_ID", "00001");
    goods.setValue("P_Name", "英特尔 酷睿 i5 处理器");
    goods.setValue("T_P_Unit", "个");
    goods.setValue("sl", 2.0);
    goods.setValue("dj", 1299.0);
    goods.setValue("bz", "展会演示");
    goods.post();
    window.InsertSpxx(goods);
    window.AdvEdit_bz->setText(QStringLiteral("展会借用，月底归还"));
    qm::testing::shoot(window, out + "/TF_khjh_0.png");
    // Read before save(), so that the dialogs below don't depend on what saving leaves in the
    // edit.
    const QString customerName = window.AdvEdit_khmc->text();
    // Unchecked before save(), so that the run doesn't go on to print the sheet.
    window.printAfterSave()->setChecked(false);
    window.save();
    window.RzPageControl1->setCurrentIndex(1);
    // Queried after the save, so the sheet just lent, 2 pieces at 1299.0, can be among the rows.
    window.queryLent();
    qm::testing::shoot(window, out + "/TF_khjh_1.png");
    window.RzPageControl1->setCurrentIndex(2);
    window.queryReturned();
    qm::testing::shoot(window, out + "/TF_khjh_2.png");

    qm::LendingStart start;
    start.customerId = QStringLiteral("K0002");
    start.customerName = customerName;
    start.warehouse = QStringLiteral("主仓库");
    start.employee = QStringLiteral("张伟");
    // The employee and the warehouse chosen above are also entries of these lists.
    start.employees = {QStringLiteral("张伟"), QStringLiteral("李娜")};
    start.warehouses = {QStringLiteral("主仓库")};
    start.scope = qm::lending::Scope::Customer;
    qm::TF_khhh back;
    back.start(start);
    qm::testing::shoot(back, out + "/TF_khhh.png");
    // The same dialog is drawn twice, so the plain picture has to be taken before the panel is
    // opened.
    back.showSerialPanel();
    qm::testing::shoot(back, out + "/TF_khhh_serials.png");
    qm::TF_jzxs sale;
    sale.start(start);
    qm::testing::shoot(sale, out + "/TF_jzxs.png");
    return 0;
}
