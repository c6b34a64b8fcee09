// Renders the stock query to PNG files against a stand-in server with the demo account set:
// inventory_sample OUT_FOLDER.
#include "backoffice/inventory/SerialForms.h"
#include "backoffice/inventory/SerialStockForms.h"
#include "backoffice/inventory/StockQueries.h"
#include "backoffice/inventory/StockViewForms.h"
#include "backoffice/inventory/TF_KC.h"
#include "backoffice/inventory/TF_KC_Stock.h"
#include "backoffice/mainwindow/StartUp.h"
#include "core/net/DataModule.h"
#include "core/net/U_Public.h"
#include "core/session/Session.h"
#include "tests/fixture/SampleSupport.h"
#include <QDateEdit>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

// Each form is opened, queried by a direct method call and then shot, so no picture depends on a
// click or a key. All objects are locals and are destroyed in reverse order, the forms before the
// server and the application object they were built on.
int main(int argc, char** argv)
{
    // Comes first because Qt needs the application object before any widget is constructed.
    qm::BackOfficeApplication app(argc, argv);
    const QString out = qm::testing::sampleOutFolder(argc, argv);
    qm::testing::TestServer server;
    qm::testing::startDemoServer(server);
    // Without a sign-in the run ends with exit code 1 before a form is built, so no picture is
    // written.
    if (!qm::testing::signInDemoAdmin(server)) return 1;
    qm::Set_Ys();
    qm::TF_KC_Stock form;
    form.queryStock();
    qm::testing::shoot(form, out + "/TF_KC_Stock_0.png");
    form.RzPageControl1->setCurrentIndex(qm::TF_KC_Stock::DistributionTab);
    form.queryDistribution();
    qm::testing::shoot(form, out + "/TF_KC_Stock_1.png");
    form.RzPageControl1->setCurrentIndex(qm::TF_KC_Stock::MovementTab);
    form.queryMovements();
    qm::testing::shoot(form, out + "/TF_KC_Stock_2.png");
    // The number in a file name is the tab's value in the Tab enum, not its place in this run:
    // SerialStockTab is 5 and is shot before WarehouseTab (3) and CategoryTab (4).
    form.RzPageControl1->setCurrentIndex(qm::TF_KC_Stock::SerialStockTab);
    form.querySerialStock();
    qm::testing::shoot(form, out + "/TF_KC_Stock_5.png");
    form.RzPageControl1->setCurrentIndex(qm::TF_KC_Stock::WarehouseTab);
    form.queryWarehouses();
    qm::testing::shoot(form, out + "/TF_KC_Stock_3.png");
    form.RzPageControl1->setCurrentIndex(qm::TF_KC_Stock::CategoryTab);
    form.queryCategories();
    qm::testing::shoot(form, out + "/TF_KC_Stock_4.png");
    form.RzPageControl1->setCurrentIndex(qm::TF_KC_Stock::SerialTab);
    // querySerials() takes no argument, so the search text has to be in the box before the call.
    form.Edit7->setText(QStringLiteral("S"));
    form.querySerials();
    qm::testing::shoot(form, out + "/TF_KC_Stock_6.png");
    qm::TF_ChangeCB cb(QStringLiteral("00001"), QStringLiteral("华硕主板"), QStringLiteral("主仓库"), 1050);
    qm::testing::shoot(cb, out + "/TF_ChangeCB.png");
    qm::TF_KC page;
    page.resize(760, 320);
    qm::testing::shoot(page, out + "/TF_KC.png");
    qm::TF_chbg log;
    qm::testing::shoot(log, out + "/TF_chbg.png");
    qm::TF_chbg_add add;
    add.Edit1->setText(QStringLiteral("SN-0001"));
    // setText() does not emit returnPressed, so the look-up is called explicitly.
    add.lookUp();
    qm::testing::shoot(add, out + "/TF_chbg_add.png");
    qm::TF_kc_chkcqk serials;
    serials.query();
    qm::testing::shoot(serials, out + "/TF_kc_chkcqk.png");
    qm::TF_xgxx editor;
    // The editor is filled from the data set of the list queried above. When that list is empty
    // the fill is skipped and the form is shot as constructed.
    if (!serials.CDS.isEmpty()) editor.fill(serials.CDS);
    qm::testing::shoot(editor, out + "/TF_xgxx.png");
    qm::TF_kc_kcfbqk distribution;
    distribution.queryTotals();
    qm::testing::shoot(distribution, out + "/TF_kc_kcfbqk_0.png");
    // Switches the same form to its chart after queryTotals(), so the totals are loaded once for
    // both pictures.
    distribution.RadioButton_Chart->setChecked(true);
    qm::testing::shoot(distribution, out + "/TF_kc_kcfbqk_chart.png");
    distribution.RzPageControl1->setCurrentIndex(1);
    distribution.queryCrossTable();
    qm::testing::shoot(distribution, out + "/TF_kc_kcfbqk_1.png");
    qm::TF_kc_jxcbdqk movements;
    movements.query();
    qm::testing::shoot(movements, out + "/TF_kc_jxcbdqk.png");
    qm::TF_KC_MX ledger;
    ledger.setGoods(QStringLiteral("00005"), QStringLiteral("华硕 天选 笔记本电脑"), 0, 3);
    ledger.ComboBox2->setCurrentIndex(0);
    ledger.DateTimePicker1->setDate(QDate(2000, 1, 1));
    ledger.query();
    qm::testing::shoot(ledger, out + "/TF_KC_MX.png");
    qm::inventory::StockFilter all;
    // The entry for all warehouses goes first and the account's own names follow: with two
    // warehouses the list has three items, and index 0 means no single warehouse.
    all.warehouseItems = QStringList{QStringLiteral("所有仓库")} + qm::pub().Ware_Name;
    qm::TF_Batch batch(QStringLiteral("所有仓库"), QStringLiteral("00005"), QStringLiteral("华硕 天选 笔记本电脑"),
                       all);
    qm::testing::shoot(batch, out + "/TF_Batch.png");
    qm::TF_KC_FB fb(QStringLiteral("00005"), QStringLiteral("华硕 天选 笔记本电脑"));
    qm::testing::shoot(fb, out + "/TF_KC_FB.png");
    qm::TF_chcx trace;
    trace.Edit1->setText(QStringLiteral("S"));
    trace.query();
    qm::testing::shoot(trace, out + "/TF_chcx.png");
    return 0;
}
