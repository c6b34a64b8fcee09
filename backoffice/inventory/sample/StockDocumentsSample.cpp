// Renders the stock document forms and their lists to PNG files against a stand-in server
// with the demo account set: stock_documents_sample OUT_FOLDER.
#include "backoffice/inventory/AssemblyForms.h"
#include "backoffice/inventory/StockAlarmForms.h"
#include "backoffice/inventory/StockDocumentForms.h"
#include "backoffice/inventory/StockDocumentLists.h"
#include "backoffice/inventory/StocktakeForms.h"
#include "backoffice/mainwindow/StartUp.h"
#include "core/net/U_Public.h"
#include "tests/fixture/SampleSupport.h"
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>

namespace {

// Fills a document form the way an operator would: warehouse, then handler, then a serial
// confirmed with Enter. The warehouse is chosen first so that it is already set when the Enter
// handler runs. findText() gives -1 for a name that is not in the list, and setCurrentIndex(-1)
// leaves the box with no choice.
void serial(qm::StockDocumentForm& f, const char* warehouse, const char* text)
{
    f.AdvComboBox_ck->setCurrentIndex(f.AdvComboBox_ck->findText(QString::fromUtf8(warehouse)));
    f.AdvComboBox_jbr->setCurrentIndex(f.AdvComboBox_jbr->findText(QStringLiteral("张伟")));
    f.serialBox()->setText(QString::fromUtf8(text));
    // setText() alone does not emit returnPressed, so the signal is raised by name. The box lives
    // in this thread, so directly connected slots have finished when the call returns and the form
    // can be shot at once.
    QMetaObject::invokeMethod(f.serialBox(), "returnPressed");
}

}   // namespace

int main(int argc, char** argv)
{
    qm::BackOfficeApplication app(argc, argv);
    const QString out = qm::testing::sampleOutFolder(argc, argv);
    qm::testing::TestServer server;
    qm::testing::startDemoServer(server);
    if (!qm::testing::signInDemoAdmin(server)) return 1;
    qm::TF_Bsd loss;
    serial(loss, "主仓库", "SN1001");
    qm::testing::shoot(loss, out + "/TF_Bsd.png");
    qm::TF_Byd overage;
    qm::testing::shoot(overage, out + "/TF_Byd.png");
    qm::TF_KC_Change transfer;
    serial(transfer, "主仓库", "SN1002");
    transfer.AdvComboBox_ck2->setCurrentIndex(transfer.AdvComboBox_ck2->findText(QStringLiteral("门市仓库")));
    qm::testing::shoot(transfer, out + "/TF_KC_Change.png");
    // Printing is switched off before the save so that an unattended run does not go on to print.
    // The picture above shows the document while it is still being entered; saving it comes before
    // the transfer list is queried below.
    transfer.printAfterSave()->setChecked(false);
    transfer.save();
    qm::TF_KC_Kb bundle;
    bundle.AdvEdit1->setText(QStringLiteral("00001"));
    bundle.searchProduct();
    // A shorter text than the product's: 0000 is the part that the goods numbers 00001, 00002 and
    // 00005 have in common.
    bundle.AdvEdit3->setText(QStringLiteral("0000"));
    bundle.searchOther();
    qm::testing::shoot(bundle, out + "/TF_KC_Kb.png");
    qm::TF_KC_Cf split;
    qm::testing::shoot(split, out + "/TF_KC_Cf.png");
    qm::TF_cfsl coefficient;
    coefficient.setBundleWording();
    coefficient.setGoods(QStringLiteral("00002"), QStringLiteral("金士顿 16G 内存条"), QStringLiteral("条"),
                         QStringLiteral("DDR4 16G"));
    qm::testing::shoot(coefficient, out + "/TF_cfsl.png");
    qm::TF_KC_ChangeCX transfers;
    transfers.query();
    qm::testing::shoot(transfers, out + "/TF_KC_ChangeCX.png");
    qm::TF_BsByCX losses;
    losses.datePreset(7);
    qm::testing::shoot(losses, out + "/TF_BsByCX.png");
    // The column is looked up by field name, so the filter does not depend on the column order.
    // The text 主 occurs in 主仓库 but not in 门市仓库, which makes this picture differ from the one
    // before when both warehouses have rows.
    losses.DBGridEh1->setColumnFilter(losses.DBGridEh1->columnOf(QStringLiteral("W_Name")), QStringLiteral("主"));
    qm::testing::shoot(losses, out + "/TF_BsByCX_filtered.png");
    // The limits are written before the alarm form is constructed, because no query is called on
    // that form here. Goods 00005 gets both limits, 00002 only P_StockDown.
    qm::Exec_SQL(QStringLiteral("update PartBasic set P_StockUp=2, P_StockDown=5 where P_ID='00005'"));
    qm::Exec_SQL(QStringLiteral("update PartBasic set P_StockDown=30 where P_ID='00002'"));
    qm::TF_KC_BJ alarm;
    qm::testing::shoot(alarm, out + "/TF_KC_BJ.png");
    // The closing 30 repeats the P_StockDown just stored for 00002, so the dialog agrees with the
    // alarm list.
    qm::TF_KC_BJSL limit(QStringLiteral("00002"), QStringLiteral("金士顿 16G 内存条"), 25, false, 30);
    qm::testing::shoot(limit, out + "/TF_KC_BJSL.png");
    qm::TF_KC_BJDJ question;
    qm::testing::shoot(question, out + "/TF_KC_BJDJ.png");
    qm::TF_KcPd stocktake;
    qm::inventory::NewStocktake n;
    n.warehouse = QStringLiteral("主仓库");
    n.serials = false;
    // The labels are set by hand because fillNewStocktake() receives only the data set and the
    // settings, and cannot reach the form.
    stocktake.Label_ck->setText(n.warehouse);
    stocktake.Label_rq->setText(QStringLiteral("2026-12-16"));
    stocktake.Label_djh->setText(QStringLiteral("PD20261216093000"));
    qm::inventory::fillNewStocktake(stocktake.CDS_Pd, n);
    // A few rows counted, so that both colours of the difference grid show.
    for (int r = 0; r < 3 && r < stocktake.CDS_Pd.recordCount(); ++r) {
        // Record numbers start at 1 while r starts at 0. The row must be made current first, since
        // countCurrent() and the value read for it work on the current record.
        stocktake.CDS_Pd.setRecNo(r + 1);
        // The counted quantity is the stock plus r - 1, which gives one shortage, one match and
        // one surplus: stocks of 10, 20 and 5 are counted as 9, 20 and 6.
        qm::inventory::countCurrent(stocktake.CDS_Pd,
                                    stocktake.CDS_Pd.value(QStringLiteral("kcsl")).toDouble() + (r - 1));
    }
    // The loop leaves the last counted row current; going back makes the picture start at the
    // first one.
    stocktake.CDS_Pd.first();
    qm::testing::shoot(stocktake, out + "/TF_KcPd.png");
    stocktake.nextStep();
    stocktake.nextStep();
    qm::testing::shoot(stocktake, out + "/TF_KcPd_3.png");
    stocktake.PageControl1->setCurrentIndex(1);
    stocktake.DateTimePicker1->setDate(QDate(2000, 1, 1));
    stocktake.queryHistory();
    qm::testing::shoot(stocktake, out + "/TF_KcPd_history.png");
    qm::TF_PdNew newStocktake;
    qm::testing::shoot(newStocktake, out + "/TF_PdNew.png");
    qm::TF_OpenPD open;
    qm::testing::shoot(open, out + "/TF_OpenPD.png");
    // The dialog is given the address of the stocktake's data set, so the stocktake must outlive
    // it. Being declared later, the dialog is destroyed first.
    qm::TF_KcPd_in import(&stocktake.CDS_Pd, n.warehouse);
    qm::testing::shoot(import, out + "/TF_KcPd_in.png");
    // Closes the client side while the server is still there; the forms and then the server are
    // destroyed only after the return.
    server.disconnectClient();
    return 0;
}
