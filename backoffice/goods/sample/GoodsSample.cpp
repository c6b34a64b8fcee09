// Renders the goods forms to PNG files against a stand-in server with the demo account set:
// goods_sample OUT_FOLDER
#include "backoffice/goods/TF_M_Input_new.h"
#include "backoffice/goods/TF_Part.h"
#include "backoffice/goods/TF_PartBasic.h"
#include "backoffice/goods/TF_PartBegin.h"
#include "backoffice/goods/TF_Part_ChangeSpid.h"
#include "backoffice/goods/TF_SetPrice.h"
#include "backoffice/goods/TF_Unit.h"
#include "backoffice/mainwindow/StartUp.h"
#include "backoffice/mainwindow/TForm1.h"
#include "backoffice/settings/Settings.h"
#include "core/forms/CheckListCombo.h"
#include "core/forms/Widgets.h"
#include "core/lists/ui/CategoryTreeView.h"
#include "core/net/DataModule.h"
#include "core/net/U_Public.h"
#include "core/session/Session.h"
#include "platform/workbook/XlsWriter.h"
#include "tests/fixture/SampleSupport.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

using qm::testing::shoot;

// Starts a demo server, signs in as its administrator, then builds the goods forms one after
// another and saves a picture of each to the output folder. A failed sign-in ends the run with 1
// before a form exists. The main window comes first, because the docked goods list is reached
// through its settings button; the other forms are built directly, each group in a block of its
// own so that it is destroyed before the next begins. The import adds goods to the demo data, so
// it runs after the list and editor pictures are taken.
int main(int argc, char** argv)
{
    qm::BackOfficeApplication app(argc, argv);
    const QString out = qm::testing::sampleOutFolder(argc, argv);
    qm::testing::TestServer server;
    qm::testing::startDemoServer(server);
    if (!qm::testing::signInDemoAdmin(server)) return 1;
    qm::registerSettingsForms();
    qm::registerGoodsForms();
    qm::TForm1 main;
    main.reloadCategoryTrees();
    // The wait further down runs the event loop, where a timer left running could fire and change
    // what the picture shows.
    main.Timer_Mrtx->stop();
    main.Timer_jrtx->stop();
    // The goods list as the operator reaches it: "商品设置" on the settings page.
    main.resize(1280, 800);
    main.show();
    main.bringFrameToFront(QStringLiteral("F_Setup1"));
    main.clickFrameControl(QStringLiteral("F_Setup1"), QStringLiteral("AdvShapeButton1"));
    // Lets the docked form be laid out and painted before the window is grabbed.
    QTest::qWait(300);
    main.grab().save(out + QStringLiteral("/goods-list-docked.png"));
    main.hide();
    {
        qm::TF_Part list;
        list.resize(1100, 600);
        list.toggleStockDetail();
        shoot(list, out + QStringLiteral("/goods-list.png"));
        {
            // The dialog works on the list's own dataset through this pointer, so the list has to
            // outlive it; the inner block sees to that.
            qm::TF_SetPrice price(&list.CDS_Spxx);
            shoot(price, out + QStringLiteral("/goods-setprice.png"));
        }
        // The editor is filled from this dataset, so the cursor is put on a known row first.
        list.CDS_Spxx.first();
        qm::TF_PartBasic editor;
        qm::CopyTree(list.RzTreeView1, editor.TreeView);
        editor.loadFromList(list.CDS_Spxx);
        editor.setChangeMode();
        editor.CheckList_Pz->setCheckedText(QStringLiteral("[内存,显卡]"));
        // The file number is the page index from 0, so the first page becomes goods-editor-0.png.
        for (int page = 0; page < editor.PageControl1->count(); ++page) {
            editor.PageControl1->setCurrentIndex(page);
            shoot(editor, out + QStringLiteral("/goods-editor-%1.png").arg(page));
        }
        editor.show();
        editor.toggleCategoryPanel();
        QTest::qWait(150);
        editor.grab().save(out + QStringLiteral("/goods-editor-category.png"));
    }
    {
        qm::TF_Unit units;
        units.setPage(0);
        units.add();
        shoot(units, out + QStringLiteral("/goods-units.png"));
    }
    {
        qm::TF_Part_ChangeSpid change;
        change.setGoods(QStringLiteral("00001"), QStringLiteral("英特尔 酷睿 i5 处理器"), QStringLiteral("CPU"),
                        QStringLiteral("个"), QStringLiteral("1299"), QStringLiteral("英特尔"));
        shoot(change, out + QStringLiteral("/goods-changecode.png"));
    }
    {
        qm::TF_M_Input_new import;
        shoot(import, out + QStringLiteral("/goods-import.png"));
        // The log page after a small import: two new goods and a code the shop has.
        qm::workbook::XlsBook book;
        book.addSheet(QStringLiteral("商品"));
        // Row 0 is the header. The second goods row carries a code that is already taken, so the
        // log shows a refusal between two successes.
        const QStringList rows[] = {{QStringLiteral("商品编码"), QStringLiteral("商品名称")},
                                    {QStringLiteral("SAMPLE-IM1"), QStringLiteral("导入的鼠标")},
                                    {QStringLiteral("00001"), QStringLiteral("已有编码")},
                                    {QStringLiteral("SAMPLE-IM2"), QStringLiteral("导入的键盘")}};
        for (int r = 0; r < int(std::size(rows)); ++r)
            for (int c = 0; c < rows[r].size(); ++c) book.writeText(r, c, rows[r][c]);
        const QString path = out + QStringLiteral("/goods-import-sample.xls");
        // Each step runs only if the one before it succeeded; otherwise this picture is left out
        // and the run goes on.
        if (book.save(path, nullptr) && import.openFile(path) && import.importRows())
            shoot(import, out + QStringLiteral("/goods-import-log.png"));
        // The workbook is mere input for the picture and goes whether or not the import worked.
        QFile::remove(path);
    }
    server.disconnectClient();
    {
        // Opening stock: the list on the first warehouse and the entry dialog with serials.
        qm::TF_PartBegin list;
        shoot(list, out + QStringLiteral("/goods-opening-list.png"));
        qm::TF_PartBeginAdd entry;
        entry.Label_Code->setText(QStringLiteral("00004"));
        entry.Label_Name->setText(QStringLiteral("罗技 无线鼠标"));
        entry.setSerialEntry(true);
        entry.Edit_Dj->setText(QStringLiteral("45"));
        // addSerial() takes the serial from Edit_Ch, so each one is typed there before the call.
        for (const char* sn : {"LG2026001", "LG2026002", "LG2026003"}) {
            entry.Edit_Ch->setText(QString::fromLatin1(sn));
            entry.addSerial();
        }
        shoot(entry, out + QStringLiteral("/goods-opening-entry.png"));
    }
    return 0;
}
