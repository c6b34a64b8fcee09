// Renders the seven pickers and line dialogs, filled as their callers fill them, to PNG files,
// against a stand-in server with the demo account set: pickers_sample OUT_FOLDER
#include "core/docs/SerialNumbers.h"
#include "core/forms/CheckListCombo.h"
#include "core/forms/DataGrid.h"
#include "core/forms/Widgets.h"
#include "core/net/U_Public.h"
#include "core/pickers/LineDialogParts.h"
#include "core/pickers/PartnerPickers.h"
#include "core/pickers/TF_SelectMember.h"
#include "core/pickers/TF_SelectPrice.h"
#include "core/pickers/TF_Temp_SL1.h"
#include "core/pickers/TF_Temp_SL2.h"
#include "core/pickers/TF_XG_SL.h"
#include "tests/fixture/SampleSupport.h"
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

namespace {

// Set once at the start of main; render must not be called before that.
QString g_out;

// The name is read as Latin-1, so the literals passed here should stay plain ASCII.
void render(QWidget& w, const char* file)
{
    qm::testing::shoot(w, g_out + QLatin1Char('/') + QString::fromLatin1(file));
}

}   // namespace

// The application object must exist before any widget, and the server must be started before the
// dialogs, since TF_XG_SL for one reads its lists in the constructor. Each dialog lives in its own
// block, so it is destroyed before the next is built and before the server connection is dropped.
int main(int argc, char** argv)
{
    qm::testing::ensureApplication(true);
    g_out = qm::testing::sampleOutFolder(argc, argv);
    qm::testing::TestServer server;
    qm::testing::startDemoServer(server);
    using namespace qm;
    using namespace qm::pickers;

    {
        TF_SelectKh picker;
        // Clears any special window state, such as maximised, so that the size on the next line
        // decides the picture.
        picker.setWindowState(Qt::WindowNoState);
        picker.resize(1100, 520);
        picker.SpeedButton6Click();
        render(picker, "select-customer.png");
    }
    {
        TF_SelectGhs picker;
        picker.setWindowState(Qt::WindowNoState);
        picker.resize(1100, 480);
        picker.SpeedButton6Click();
        render(picker, "select-supplier.png");
    }
    {
        TF_SelectMember picker;
        render(picker, "select-member.png");
    }
    {
        TF_SelectPrice chooser;
        // If the price query gives no result, the chooser is still rendered, without prices.
        if (const auto rows = salesPrices(QStringLiteral("00001"), QStringLiteral("K0002"))) chooser.setPrices(*rows);
        render(chooser, "select-price.png");
    }
    {
        TF_Temp_SL1 dialog;
        dialog.Label_spbh->setText(QStringLiteral("00001"));
        dialog.Label_spmc->setText(QStringLiteral("英特尔 酷睿 i5 处理器"));
        dialog.Label_zypz->setText(QStringLiteral("6 核 12 线程，盒装"));
        setMoney(dialog.AdvEdit1, Currency::fromInt(1050));
        dialog.CheckBox1->setChecked(true);
        dialog.show();
        dialog.CheckListEdit1->setCheckedText(QStringLiteral("[内存,硬盘]"));
        dialog.AdvComboBox1->setCurrentText(QStringLiteral("黑色"));
        // Goes through the single entry path as a user would. The list keeps the newest first, so
        // the number ending in 133 comes out on top.
        for (const char* sn : {"CPU2412000131", "CPU2412000132", "CPU2412000133"}) {
            dialog.AdvEdit6->setText(QString::fromLatin1(sn));
            dialog.addSerial();
        }
        render(dialog, "temp-sl1.png");
        // The same dialog gives three pictures: with serial numbers, without them, and with the
        // batch text panel opened by Button3. The serial box must be ticked again before the batch
        // choice.
        dialog.CheckBox1->setChecked(false);
        render(dialog, "temp-sl1-plain.png");
        dialog.CheckBox1->setChecked(true);
        dialog.RadioButton2->setChecked(true);
        dialog.Button3->click();
        dialog.Memo1->setPlainText(QStringLiteral("CPU2412000140\nCPU2412000141\n"));
        render(dialog, "temp-sl1-batch.png");
    }
    {
        TF_Temp_SL2 dialog;
        dialog.Label_ts->setText(QStringLiteral("在下面表格中选择要销售的序列号"));
        dialog.Label_spbh->setText(QStringLiteral("00002"));
        dialog.Label_spmc->setText(QStringLiteral("金士顿 16G 内存条"));
        dialog.Label_zypz->setText(QStringLiteral("DDR4 3200"));
        setMoney(dialog.AdvEdit1, Currency::fromInt(329));
        // The number is padded to four digits, giving KS16G-0001 to KS16G-0006.
        for (int i = 1; i <= 6; ++i)
            insertCH(dialog.ClientDataSet1, QStringLiteral("KS16G-%1").arg(i, 4, 10, QLatin1Char('0')),
                     QStringLiteral("黑色"), QStringLiteral("[内存]"), Currency::fromInt(329));
        dialog.ClientDataSet1.first();
        // Called after the rows are in, because it counts their ticks and puts the result in the
        // quantity.
        dialog.setSerialBoxVisible(true);
        // The first pass searches for 0003, the ending of KS16G-0003; the second runs with the box
        // emptied, and the picture is taken after that.
        dialog.AdvEdit6->setText(QStringLiteral("0003"));
        dialog.quickSelect();
        dialog.AdvEdit6->clear();
        dialog.quickSelect();
        render(dialog, "temp-sl2.png");
    }
    {
        TF_XG_SL dialog;
        dialog.Label2->setText(QStringLiteral("00001"));
        dialog.Label4->setText(QStringLiteral("英特尔 酷睿 i5 处理器"));
        dialog.Label6->setText(QStringLiteral("办公与游戏"));
        setMoney(dialog.AdvEdit2, Currency::fromInt(1299));
        // The serial number is left empty, so showing the dialog keeps the quantity of 2. Each
        // figure set here also refreshes the total through amountChanged.
        setFigure(dialog.AdvEdit1, 0.95, 3);
        setFigure(dialog.AdvEdit3, 2, 2);
        dialog.AdvEdit5->setText(QStringLiteral("老客户优惠"));
        render(dialog, "xg-sl.png");
        dialog.editList();
        render(dialog, "xg-sl-list.png");
    }
    server.disconnectClient();
    std::printf("rendered to %s\n", qPrintable(g_out));
    return 0;
}
