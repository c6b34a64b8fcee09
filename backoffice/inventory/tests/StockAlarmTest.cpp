// The stock alarm offscreen against the real server: which goods it lists under each kind and
// search, the limit dialog, and the two temporary documents the list becomes.
#include "backoffice/documents/TF_Temp_dj.h"
#include "backoffice/inventory/InventoryForms.h"
#include "backoffice/inventory/StockAlarm.h"
#include "backoffice/inventory/StockAlarmForms.h"
#include "backoffice/inventory/tests/InventoryTestSupport.h"
#include "backoffice/mainwindow/FormRegistry.h"
#include "core/forms/Widgets.h"
#include "core/net/U_Public.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace qm;
using qm::inventory::test::InventoryServerTest;

namespace {

// The demo stock: 00001 10, 00002 25, 00004 0, 00005 3 (2 in 主仓库, 1 in 门市仓库). The limits:
// 00001 equal to both, 00002 only a lower one above its stock, 00005 an upper one below its
// total and a lower one above it, every other goods none.
class StockAlarm : public InventoryServerTest {
protected:
    void SetUp() override
    {
        InventoryServerTest::SetUp();
        ASSERT_TRUE(Exec_SQL("update PartBasic set P_StockUp=0, P_StockDown=0"));
        setLimits("00001", 10, 10);
        setLimits("00002", 0, 30);
        setLimits("00005", 2, 5);
        ASSERT_TRUE(Exec_SQL("delete from TempSheet"));
    }
    static void setLimits(const char* goods, int upper, int lower)
    {
        ASSERT_TRUE(Exec_SQL(QStringLiteral("update PartBasic set P_StockUp=%1, P_StockDown=%2 where P_ID='%3'")
                                 .arg(upper)
                                 .arg(lower)
                                 .arg(QLatin1String(goods))));
    }
    static QString listed(const TF_KC_BJ& f)
    {
        QStringList out;
        const DataSet& d = f.CDS_BJ;
        for (int r = 0; d.active() && r < d.recordCount(); ++r)
            out << QStringLiteral("%1 %2 %3")
                       .arg(d.valueAt(r, d.fieldIndex("p_id")).toString(), d.valueAt(r, d.fieldIndex("lx")).toString())
                       .arg(d.valueAt(r, d.fieldIndex("sl")).toDouble());
        return out.join(", ");
    }
    // Runs `act` while the next modal dialog is up, then leaves `act` to close it.
    template <typename Dialog> static void whenShown(const std::function<void(Dialog*)>& act)
    {
        QTimer::singleShot(0, [act] {
            if (auto* d = qobject_cast<Dialog*>(QApplication::activeModalWidget())) act(d);
        });
    }
    static void acceptQuestion()
    {
        whenShown<TF_KC_BJDJ>([](TF_KC_BJDJ* d) { d->Button1->click(); });
    }
};

TEST_F(StockAlarm, ListsTheGoodsOutsideTheirLimitsByKindAndText)
{
    TF_KC_BJ form;
    EXPECT_EQ(form.ComboBox_lx->currentText(), "所有报警");
    const struct {
        int kind;
        const char* text;
        const char* shown;
    } cases[] = {
        // Upper ones first; the total over every warehouse decides; a limit of 0 never alarms.
        {0, "", "00005 超出上限 3, 00002 超出下限 25, 00005 超出下限 3"},
        {1, "", "00005 超出上限 3"},
        {2, "", "00002 超出下限 25, 00005 超出下限 3"},
        {0, "金士顿", "00002 超出下限 25"},                           // name
        {0, "HSTX", "00005 超出上限 3, 00005 超出下限 3"},            // short name
        {0, "6901234567893", "00005 超出上限 3, 00005 超出下限 3"},   // barcode
        {2, "00005", "00005 超出下限 3"},                             // code, within the kind
        {0, "50%'", ""},                                              // found literally
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " kind " + std::to_string(c.kind));
        form.Edit_sp->setText(QString::fromUtf8(c.text));
        if (form.ComboBox_lx->currentIndex() != c.kind)
            form.ComboBox_lx->setCurrentIndex(c.kind);   // runs the query itself
        else form.BitBtn1->click();
        EXPECT_EQ(listed(form), QString::fromUtf8(c.shown));
    }
    // Enter in the search box queries too.
    form.ComboBox_lx->setCurrentIndex(0);
    form.Edit_sp->setText("金士顿");
    form.Edit_sp->setFocus();
    QTest::keyClick(form.Edit_sp, Qt::Key_Return);
    EXPECT_EQ(listed(form), "00002 超出下限 25");
}

// A goods is totalled from its stock rows: a row of 0 is a total of 0 below the lower limit,
// a goods without any row (00006, a service) has no total and is never listed.
TEST_F(StockAlarm, AGoodsWithoutStockRowsIsNeverListed)
{
    setLimits("00004", 0, 1);
    setLimits("00006", 0, 1);
    TF_KC_BJ form;
    form.ComboBox_lx->setCurrentIndex(2);
    EXPECT_EQ(listed(form), "00002 超出下限 25, 00004 超出下限 0, 00005 超出下限 3");
}

TEST_F(StockAlarm, TheLimitDialogChangesTheLimitOfItsRowsKind)
{
    TF_KC_BJ form;
    ASSERT_EQ(listed(form), "00005 超出上限 3, 00002 超出下限 25, 00005 超出下限 3");
    struct Seen {
        QString caption, prompt, preset;
    };
    const struct {
        int row;
        const char* typed;   // nullptr: Esc
        Seen expected;
        const char* limits;   // P_StockUp|P_StockDown of the row's goods after
        const char* shown;
    } cases[] = {
        {1,
         nullptr,
         {"修改库存下限", "输入库存下限：", "30"},
         "0|30|",
         "00005 超出上限 3, 00002 超出下限 25, 00005 超出下限 3"},
        {1, "20", {"修改库存下限", "输入库存下限：", "30"}, "0|20|", "00005 超出上限 3, 00005 超出下限 3"},
        {0, "3", {"修改库存上限", "输入库存上限：", "2"}, "3|5|", "00005 超出下限 3"},
        {0, "4", {"修改库存下限", "输入库存下限：", "5"}, "3|4|", "00005 超出下限 3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed ? c.typed : "Esc");
        form.DBGridEh1->selectRow(c.row);
        const QString goods = form.CDS_BJ.fieldByName("p_id").asString();
        Seen seen;
        const char* typed = c.typed;
        whenShown<TF_KC_BJSL>([&seen, typed](TF_KC_BJSL* d) {
            seen = {d->windowTitle(), d->Label_sr->text(), d->Edit1->text()};
            if (!typed) {
                QTest::keyClick(d->Edit1, Qt::Key_Escape);
                return;
            }
            d->Edit1->setText(QString::fromLatin1(typed));
            QTest::keyClick(d->Edit1, Qt::Key_Return);
        });
        form.editLimit();
        EXPECT_EQ(seen.caption, c.expected.caption);
        EXPECT_EQ(seen.prompt, c.expected.prompt);
        EXPECT_EQ(seen.preset, c.expected.preset);
        EXPECT_EQ(rows("select P_StockUp, P_StockDown from PartBasic where P_ID='" + goods + "'"),
                  QString::fromUtf8(c.limits) + '\n');
        EXPECT_EQ(listed(form), QString::fromUtf8(c.shown));
    }
}

TEST_F(StockAlarm, TheListBecomesATemporaryReceiptAndReturn)
{
    TF_KC_BJ form;
    const double latest = scalar("select Lately_PurchasePrice from PartBasic where P_ID='00005'");
    const QString kept =
        "select zt, P_ID, sl, dj, Provide_id, W_Name, dj_bz, SaveZT from TempSheet order by zt, auto_id";

    // Cancelled at the question: nothing is written.
    whenShown<TF_KC_BJDJ>([](TF_KC_BJDJ* d) { d->Button2->click(); });
    form.makeDocuments();
    EXPECT_EQ(rows(kept), "");

    // Below the lower limit: bought up to it; above the upper one: the excess returned.
    sink.shown.clear();
    acceptQuestion();
    form.makeDocuments();
    EXPECT_EQ(sink.texts().join('|'), "保存完成！");
    const QString line00002 = QStringLiteral("|00002|5|%1|||报警生成单据|0|\n")
                                  .arg(scalar("select Lately_PurchasePrice from PartBasic where P_ID='00002'"));
    EXPECT_EQ(rows(kept),
              "2" + line00002
                  + QStringLiteral("2|00005|2|%1|||报警生成单据|0|\n3|00005|1|%1|||报警生成单据|0|\n").arg(latest));
    EXPECT_EQ(scalar("select count(distinct id) from TempSheet"), 2);
    EXPECT_EQ(rows("select distinct left(Date_Time, 10), U_Name from TempSheet"),
              QDate::currentDate().toString("yyyy-MM-dd") + "|admin|\n");

    // Both are listed among the temporarily saved purchase documents, though without a partner.
    TF_Temp_dj list;
    list.setKind(6);
    list.query();
    EXPECT_EQ(list.CDS_Ddcx.recordCount(), 2);

    // Only the upper alarms listed: the return alone is written.
    form.ComboBox_lx->setCurrentIndex(1);
    acceptQuestion();
    form.makeDocuments();
    EXPECT_EQ(rows("select zt, count(distinct id) from TempSheet group by zt order by zt"), "2|1|\n3|2|\n");

    // A refused receipt: told, and the return is not attempted.
    form.ComboBox_lx->setCurrentIndex(0);
    ASSERT_TRUE(form.CDS_BJ.locate("lx", inventory::kBelowLower));
    form.CDS_BJ.edit();
    form.CDS_BJ.setValue("p_id", "NO-SUCH");
    form.CDS_BJ.post();
    sink.shown.clear();
    acceptQuestion();
    form.makeDocuments();
    ASSERT_EQ(sink.shown.size(), 1u);
    EXPECT_TRUE(sink.shown[0].text.startsWith("服务器返回提示！")) << sink.shown[0].text.toStdString();
    EXPECT_EQ(rows("select zt, count(distinct id) from TempSheet group by zt order by zt"), "2|1|\n3|2|\n");
}

TEST_F(StockAlarm, TheInventoryPageOpensIt)
{
    registerInventoryForms();
    EXPECT_TRUE(isFormClassRegistered("TF_KC_BJ"));
}

}   // namespace
