// Renders the purchase page and forms to PNG files against a stand-in server with the demo
// account set: purchase_sample OUT_FOLDER.
#include "backoffice/documents/TF_P_Purchase.h"
#include "backoffice/documents/TF_P_TH.h"
#include "backoffice/documents/TF_Purchase.h"
#include "backoffice/mainwindow/StartUp.h"
#include "core/docs/DocumentPackets.h"
#include "tests/fixture/SampleSupport.h"
#include "tests/fixture/TestServer.h"

#include <QComboBox>

namespace {

// Passes one goods line to a purchase form as a set of a single row, through the form's own
// Update_CDS. Price comes before quantity: 1150, 3 means three pieces at 1150. The serial is left
// empty for goods without one.
void addLine(qm::documents::PurchaseDocumentForm& f, const char* id, const char* name, double price, double quantity,
             const char* serial = "")
{
    qm::DataSet row;
    qm::docs::createLines(row, qm::docs::PacketLayout::Lines);
    row.append();
    row.setValue("P_ID", id);
    row.setValue("P_Name", QString::fromUtf8(name));
    row.setValue("T_P_Unit", "个");
    row.setValue("dj", price);
    row.setValue("sl", quantity);
    row.setValue("ch", serial);
    row.post();
    f.Update_CDS(row);
}

}   // namespace

// Draws the page, then a receipt and a return, each filled in the same order: warehouse, partner,
// lines. Neither document is saved, so the demo data stays as it was.
int main(int argc, char** argv)
{
    qm::BackOfficeApplication app(argc, argv);
    const QString out = qm::testing::sampleOutFolder(argc, argv);
    qm::testing::TestServer server;
    qm::testing::startDemoServer(server);
    if (!qm::testing::signInDemoAdmin(server)) return 1;

    qm::TF_Purchase page;
    page.resize(900, 500);
    qm::testing::shoot(page, out + "/TF_Purchase.png");

    qm::TF_P_Purchase receipt;
    receipt.resize(1100, 700);
    // findText returns -1 for a name not in the list, and the box would then have no choice, so
    // the name must match the demo warehouse exactly.
    receipt.AdvComboBox_ck->setCurrentIndex(receipt.AdvComboBox_ck->findText("主仓库"));
    receipt.SelectGhs("G0001");
    addLine(receipt, "00001", "英特尔 酷睿 i5 处理器", 1150, 3);
    // A line with a serial has quantity 1, one piece for one number.
    addLine(receipt, "00005", "华硕 天选 笔记本电脑", 5600, 1, "SN3001");
    qm::testing::shoot(receipt, out + "/TF_P_Purchase.png");

    qm::TF_P_TH back;
    back.resize(1100, 700);
    back.AdvComboBox_ck->setCurrentIndex(back.AdvComboBox_ck->findText("主仓库"));
    back.SelectGhs("G0002");
    // The return names a serial of its own, SN1002, not the SN3001 entered on the receipt above,
    // which was not saved.
    addLine(back, "00005", "华硕 天选 笔记本电脑", 5640, 1, "SN1002");
    qm::testing::shoot(back, out + "/TF_P_TH.png");
    return 0;
}
