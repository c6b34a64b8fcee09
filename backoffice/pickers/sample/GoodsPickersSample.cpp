// Renders the three goods pickers in each mode, set up as their document forms set them up,
// with the line dialog each choice opens and the lines it adds, against a stand-in server with
// the demo account set: goodspickers_sample OUT_FOLDER
#include "backoffice/pickers/GoodsPickers.h"
#include "core/net/U_Public.h"
#include "core/pickers/TF_Temp_SL1.h"
#include "core/pickers/TF_Temp_SL2.h"
#include "platform/dataset/DataSet.h"
#include "tests/fixture/SampleSupport.h"
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <functional>

namespace {

// Target folder of the pictures. main sets it before the first picker is built, and grabTo puts a
// slash between it and the file name.
QString g_out;

// Saves a picture of the widget as it stands. It works for a picker and for a modal line dialog
// alike, since it waits on the running event loop.
void grabTo(QWidget& w, const QString& file)
{
    // The wait runs the event loop, so pending layout and paint events are handled before the
    // picture is taken.
    QTest::qWait(150);
    w.grab().save(g_out + QLatin1Char('/') + file);
}

// Chooses the only goods the search finds; the line dialog is rendered, then run by `fill`.
void choose(qm::GoodsPicker& picker, const QString& search, const QString& file, std::function<void(QWidget*)> fill)
{
    // Queued before the search, because searchEnter does not return while the line dialog is open.
    // The timer fires inside the dialog's own event loop, and file and fill are captured by value
    // for that later moment.
    QTimer::singleShot(0, [file, fill] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (!dialog) return;
        grabTo(*dialog, file);
        fill(dialog);
        // A dialog that fill left open would keep searchEnter from returning, so it is cancelled
        // here.
        if (dialog->isVisible()) static_cast<QDialog*>(dialog)->reject();
    });
    // The search must find exactly one goods, since only then does the line dialog open at once.
    picker.AdvEdit1->setText(search);
    picker.searchEnter();
}

// Shows the picker without exec, so it needs no operator to close it, and hides it again so that
// it can be rendered a second time for another page.
void render(qm::GoodsPicker& picker, const QString& file)
{
    // The maximized state is removed first, as it would override the fixed size that gives all
    // pictures the same dimensions.
    picker.setWindowState(Qt::WindowNoState);
    picker.resize(1280, 720);
    picker.show();
    grabTo(picker, file);
    picker.hide();
}

// Plays the operator who takes all listed units. The price is put on the rows before saving,
// because in the sales picker a ticked unit is charged the price of its own row.
void tickAll(QWidget* w)
{
    auto* d = qobject_cast<qm::TF_Temp_SL2*>(w);
    d->spreadPrice();
    d->selectAll(true);
    d->save();
}

// For goods without serial numbers there is nothing to tick, so the preset price and quantity are
// saved as they are.
void saveOutgoing(QWidget* w) { qobject_cast<qm::TF_Temp_SL2*>(w)->save(); }

}   // namespace

int main(int argc, char** argv)
{
    qm::testing::ensureApplication(true);
    g_out = qm::testing::sampleOutFolder(argc, argv);
    qm::testing::TestServer server;
    // The server must answer before the loops start, since TF_SelectSP queries in its constructor.
    qm::testing::startDemoServer(server);
    using namespace qm;

    struct Incoming {
        int tag;
        const char* file;
    };
    for (const Incoming m :
         {Incoming{0, "select-sp-receipt"}, Incoming{1, "select-sp-overage"}, Incoming{2, "select-sp-order"}}) {
        TF_SelectSP picker;
        picker.setTag(m.tag);
        if (m.tag == 1) {
            picker.setPartnerPageVisible(false);
        } else {
            picker.DW_ID = QStringLiteral("G0001");
            picker.setWindowTitle(picker.windowTitle() + QStringLiteral("(供货商：广州华硕代理商)"));
        }
        // An order is placed before units exist, so the columns that describe a single unit are
        // hidden.
        if (m.tag == 2)
            for (const char* t : {"颜色", "序列号", "基本配置"})
                picker.setChosenColumnVisible(QString::fromUtf8(t), false);
        const QString file = QString::fromLatin1(m.file);
        choose(picker, QStringLiteral("00005"), file + QStringLiteral("-line.png"), [m](QWidget* w) {
            auto* d = qobject_cast<TF_Temp_SL1*>(w);
            // Receipt and overage enter two serials, which become two chosen lines of one unit
            // each. The order is saved as one plain line.
            if (m.tag != 2) {
                d->AdvEdit6->setText(QStringLiteral("NB-2025-0001"));
                d->addSerial();
                d->AdvEdit6->setText(QStringLiteral("NB-2025-0002"));
                d->addSerial();
            }
            d->save();
        });
        // The search still holds the chosen code. Clearing it and querying again makes the picture
        // show the whole list.
        picker.AdvEdit1->clear();
        picker.SpeedButton6Click();
        render(picker, file + QStringLiteral(".png"));
        picker.showPage(1);
        picker.SpeedButton6Click();
        if (m.tag == 0) render(picker, file + QStringLiteral("-supplier.png"));
    }

    struct Stock {
        int tag;
        const char* file;
        const char* goods;
    };
    for (const Stock m : {Stock{0, "select-sp1-return", "00005"}, Stock{1, "select-sp1-loss", "00002"},
                          Stock{2, "select-sp1-overage", "00004"}, Stock{3, "select-sp1-transfer", "00005"},
                          Stock{4, "select-sp1-stocktake", "00001"}}) {
        TF_SelectSP1 picker;
        picker.setTag(m.tag);
        picker.kcmc = QStringLiteral("主仓库");
        picker.setWindowTitle(QStringLiteral("选择商品 当前仓库(主仓库)"));
        // Only the return is tied to a supplier, so it alone gets a supplier code and the supplier
        // page.
        if (m.tag == 0) {
            picker.dw_id = QStringLiteral("G0001");
            picker.setPartnerPageVisible(true);
        }
        if (m.tag == 3) {
            picker.setChosenColumnVisible(QStringLiteral("单价"), false);
            picker.setChosenColumnVisible(QStringLiteral("总金额"), false);
        }
        picker.SpeedButton6Click();
        const QString file = QString::fromLatin1(m.file);
        choose(picker, QString::fromLatin1(m.goods), file + QStringLiteral("-line.png"), tickAll);
        picker.AdvEdit1->clear();
        render(picker, file + QStringLiteral(".png"));
    }

    struct Sales {
        int tag;
        const char* warehouse;
        const char* customer;
        int level;
        double discount;
        const char* file;
    };
    for (const Sales m :
         {Sales{0, "主仓库", "K0003", 2, 0.95, "select-spck-sale"}, Sales{0, "", "K0002", 1, 1, "select-spck-return"},
          Sales{4, "主仓库", "K0002", 1, 1, "select-spck-lending"}}) {
        TF_SelectSPck picker;
        picker.setTag(m.tag);
        picker.kcmc = QString::fromUtf8(m.warehouse);
        picker.dw_id = QString::fromLatin1(m.customer);
        picker.khmrsj = m.level;
        picker.xszk = m.discount;
        picker.setWindowTitle(picker.kcmc.isEmpty() ? QStringLiteral("选择商品 客户：广州新星网吧")
                                                    : QStringLiteral("选择商品 当前仓库(主仓库) 客户：天河学生电脑社"));
        // An empty warehouse means goods taken back, where the stock column has no figure to show.
        if (picker.kcmc.isEmpty()) picker.setGoodsColumnVisible(QStringLiteral("库存数量"), false);
        if (m.tag == 4)
            for (const char* t : {"单价", "折扣率", "总金额"})
                picker.setChosenColumnVisible(QString::fromUtf8(t), false);
        const QString file = QString::fromLatin1(m.file);
        // 00005 has serial units to tick and 00004 has none, so both forms of the line dialog are
        // rendered.
        choose(picker, QStringLiteral("00005"), file + QStringLiteral("-line.png"), tickAll);
        choose(picker, QStringLiteral("00004"), file + QStringLiteral("-line-plain.png"), saveOutgoing);
        picker.AdvEdit1->clear();
        picker.SpeedButton6Click();
        render(picker, file + QStringLiteral(".png"));
        picker.showPage(1);
        picker.SpeedButton6Click();
        // Sale and return share tag 0, so the warehouse is what tells them apart here.
        if (m.tag == 0 && !picker.kcmc.isEmpty()) render(picker, file + QStringLiteral("-customer.png"));
    }
    return 0;
}
