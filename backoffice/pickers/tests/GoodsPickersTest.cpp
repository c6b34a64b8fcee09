// The goods pickers as their document forms use them: each test plays a caller, sets what it
// sets, scripts the operator offscreen (search, choice, line dialog, grid edits, save) and walks
// CDS_Select as the caller walks it, against the real server with the demo account set. Ledger
// rows a case needs beyond the demo's are written directly.
#include "backoffice/goods/TF_Part.h"
#include "backoffice/goods/TF_PartBasic.h"
#include "backoffice/mainwindow/FormRegistry.h"
#include "backoffice/pickers/GoodsPickers.h"
#include "core/forms/DataGrid.h"
#include "core/forms/Widgets.h"
#include "core/lists/ui/CategoryTreeView.h"
#include "core/net/U_Public.h"
#include "core/pickers/LineDialogParts.h"
#include "core/pickers/TF_SelectPrice.h"
#include "core/pickers/TF_Temp_SL1.h"
#include "core/pickers/TF_Temp_SL2.h"
#include "core/session/Session.h"
#include "platform/dataset/DataSet.h"
#include "tests/fixture/TestServer.h"
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <functional>

using namespace qm;

namespace {

// Must be called before the action that opens the modal window, since that action blocks. The
// timer then fires in the window's own event loop, and the script has to close the window or the
// test never continues.
void whenModal(std::function<void(QWidget*)> script)
{
    QTimer::singleShot(0, [script] {
        QWidget* modal = QApplication::activeModalWidget();
        ASSERT_NE(modal, nullptr);
        script(modal);
    });
}

// insert passes through the box's validator as typing does, whereas setText would put in text that
// the validator refuses.
void type(QLineEdit* e, const QString& text)
{
    e->clear();
    e->insert(text);
}

// Reads by row number and so leaves the current record where it is, which matters when the list
// belongs to an open dialog.
QStringList column(DataSet& ds, const char* field)
{
    QStringList out;
    const int f = ds.fieldIndex(QString::fromLatin1(field));
    for (int r = 0; r < ds.recordCount(); ++r) out << ds.valueAt(r, f).toString();
    return out;
}

// Sets the tick field through edit and post, as a click in the grid would. The unit must be
// listed, otherwise the test fails at the locate.
void tick(DataSet& list, const QString& ch)
{
    ASSERT_TRUE(list.locate(QStringLiteral("ch"), ch));
    list.edit();
    list.setValue(QStringLiteral("xz"), true);
    list.post();
}

// A chosen line as the caller reads it.
struct Line {
    QString p_id;
    QString ch;
    double dj;
    double sl;
    double dzl;
    double zje;
    // Compares the doubles exactly, so expected figures must be written as the picker stores them,
    // after its rounding.
    friend bool operator==(const Line&, const Line&) = default;
};
// Lets a failed comparison print the lines readably instead of as raw bytes.
std::ostream& operator<<(std::ostream& os, const Line& l)
{
    return os << l.p_id.toStdString() << "/" << l.ch.toStdString() << " dj " << l.dj << " sl " << l.sl << " dzl "
              << l.dzl << " zje " << l.zje;
}

// Step 4 of the calling sequence: every row with a goods code, first to last.
std::vector<Line> walk(DataSet& lines)
{
    std::vector<Line> out;
    ControlsDisabled off(lines);
    // Moves the record pointer and leaves it at the end, so a test that reads the current line
    // afterwards relies on that position.
    for (lines.first(); !lines.eof(); lines.next()) {
        // The layout defines the field as P_ID and it is read here as p_id: field names are
        // matched without regard to case.
        if (lines.value(QStringLiteral("p_id")).toString().isEmpty()) continue;
        out.push_back({lines.value(QStringLiteral("p_id")).toString(), lines.value(QStringLiteral("ch")).toString(),
                       lines.value(QStringLiteral("dj")).toDouble(), lines.value(QStringLiteral("sl")).toDouble(),
                       lines.value(QStringLiteral("dzl")).toDouble(), lines.value(QStringLiteral("zje")).toDouble()});
    }
    return out;
}

// Base of the tests in this file. It restores the global settings they change, so that no test
// depends on which one ran before it.
class GoodsPickerHarness : public qm::testing::DemoServerTest {
protected:
    void SetUp() override
    {
        ServerTest::SetUp();
        // Kept because a test overwrites single entries of the rights. The copy is taken after the
        // login data is set up and put back in TearDown.
        m_rights = pub().Qx;
        // Off is the starting point: transfers then preset the retail price. A test that wants the
        // cost price switches it on itself.
        pub().Setup_Kcdb_Cbj = false;
    }
    void TearDown() override
    {
        pub().Qx = m_rights;
        pub().Setup_Kcdb_Cbj = false;
        // Forms registered by one test would stay in the registry. The test that expects a missing
        // goods editor needs them gone.
        for (const char* goodsForm : {"TF_PartBasic", "TF_Part", "TF_PartBegin"})
            unregisterClass(QString::fromLatin1(goodsForm));
        ServerTest::TearDown();
    }
    // The texts of the messages told or asked so far, oldest first, since tests read the first one
    // at index 0.
    QStringList shown() const { return sink.texts(); }

    // The choice of the only goods the search finds, with the line dialog scripted.
    template <class Dialog>
    void chooseBySearch(GoodsPicker& picker, const QString& search, std::function<void(Dialog*)> script)
    {
        // Set by the script and checked at the end. Without it, a search that opened no dialog
        // would pass unnoticed.
        bool opened = false;
        // Captures by reference, which holds because searchEnter blocks until the dialog closes.
        // The search must therefore match exactly one goods.
        whenModal([&](QWidget* modal) {
            auto* dialog = qobject_cast<Dialog*>(modal);
            ASSERT_NE(dialog, nullptr);
            opened = true;
            script(dialog);
            // Save closes the dialog when it accepts the input. If the script left it open, it is
            // cancelled so that searchEnter can return.
            if (dialog->isVisible()) dialog->reject();
        });
        type(picker.AdvEdit1, search);
        picker.searchEnter();
        EXPECT_TRUE(opened) << "one match opens the line dialog at once";
    }

private:
    std::array<QString, 10> m_rights;
};

// ---------------------------------------------------------------- one row per caller

enum class Kind { SP, SP1, SPck };

// One document form and what it does with its picker. line plays the operator in the line dialog,
// and expected holds the lines in the order the caller walks them.
struct CallerRow {
    const char* caller;
    Kind kind;
    std::function<void(GoodsPicker&)> prepare;   // Tag, fields, columns, query
    const char* search;
    std::function<void(QWidget*)> line;   // the operator in the line dialog
    std::vector<Line> expected;
};
std::ostream& operator<<(std::ostream& os, const CallerRow& r) { return os << r.caller; }

// The casts yield null if the search opened the other kind of dialog, so a row has to use the one
// that belongs to its picker.
TF_Temp_SL1* sl1(QWidget* w) { return qobject_cast<TF_Temp_SL1*>(w); }
TF_Temp_SL2* sl2(QWidget* w) { return qobject_cast<TF_Temp_SL2*>(w); }

// The figures come from the demo account set. Changing its prices, stock or past sales means
// changing the expected lines here.
const CallerRow kCallers[] = {
    {"TF_P_Purchase",
     Kind::SP,
     [](GoodsPicker& p) {
         auto& sp = static_cast<TF_SelectSP&>(p);
         sp.setTag(0);
         sp.DW_ID = QStringLiteral("G0001");
         sp.setWindowTitle(sp.windowTitle() + QStringLiteral("(供货商：广州华硕代理商)"));
     },
     "00005",
     [](QWidget* w) {
         TF_Temp_SL1* d = sl1(w);
         EXPECT_TRUE(d->CheckBox1->isChecked()) << "received with serial numbers before";
         EXPECT_EQ(d->AdvEdit1->text(), QStringLiteral("5650.00"));
         // Each serial takes the price standing in the box when it is added, so the price is set
         // before addSerial. The expected lines show the serial entered last at the top.
         pickers::setMoney(d->AdvEdit5, Currency::fromInt(5600));
         d->AdvEdit6->setText(QStringLiteral("NB-01"));
         d->addSerial();
         pickers::setMoney(d->AdvEdit5, Currency::fromInt(5610));
         d->AdvEdit6->setText(QStringLiteral("NB-02"));
         d->addSerial();
         d->save();
     },
     {{"00005", "NB-02", 5610, 1, 1, 5610}, {"00005", "NB-01", 5600, 1, 1, 5600}}},
    {"TF_p_DD",
     Kind::SP,
     [](GoodsPicker& p) {
         auto& sp = static_cast<TF_SelectSP&>(p);
         sp.setTag(2);
         sp.DW_ID = QStringLiteral("G0001");
         for (const char* t : {"颜色", "序列号", "基本配置"}) sp.setChosenColumnVisible(QString::fromUtf8(t), false);
     },
     "00005",
     [](QWidget* w) {
         TF_Temp_SL1* d = sl1(w);
         EXPECT_FALSE(d->CheckBox1->isChecked());
         EXPECT_TRUE(d->CheckBox1->isHidden()) << "an order takes no serial numbers";
         // The preset price 5650 stays, so the single line amounts to 3 * 5650 = 16950.
         pickers::setFigure(d->AdvEdit2, 3, 3);
         d->save();
     },
     {{"00005", "", 5650, 3, 1, 16950}}},
    {"TF_Byd",
     Kind::SP,
     [](GoodsPicker& p) {
         // Overage has no supplier, hence no supplier code is set and the supplier page is hidden.
         p.setTag(1);
         p.setPartnerPageVisible(false);
     },
     "00004",
     [](QWidget* w) {
         TF_Temp_SL1* d = sl1(w);
         EXPECT_EQ(d->Label_jj->text(), QStringLiteral("报溢价："));
         d->save();
     },
     {{"00004", "", 45, 1, 1, 45}}},
    {"TF_P_TH",
     Kind::SP1,
     [](GoodsPicker& p) {
         auto& sp = static_cast<TF_SelectSP1&>(p);
         sp.setTag(0);
         sp.kcmc = QStringLiteral("主仓库");
         sp.dw_id = QStringLiteral("G0001");
         // This picker keeps the supplier page hidden until a caller asks for it.
         sp.setPartnerPageVisible(true);
     },
     "00005",
     [](QWidget* w) {
         TF_Temp_SL2* d = sl2(w);
         EXPECT_EQ(column(d->ClientDataSet1, "ch"), (QStringList{QStringLiteral("SN1002"), QStringLiteral("SN1001")}))
             << "the units in stock there, last found first";
         // Two units are in stock and one is ticked, so one line is expected, at the return price
         // 5650.
         tick(d->ClientDataSet1, QStringLiteral("SN1001"));
         d->save();
     },
     {{"00005", "SN1001", 5650, 1, 1, 5650}}},
    {"TF_Bsd",
     Kind::SP1,
     [](GoodsPicker& p) {
         auto& sp = static_cast<TF_SelectSP1&>(p);
         sp.setTag(1);
         sp.kcmc = QStringLiteral("主仓库");
         sp.SpeedButton6Click();
     },
     "00001",
     [](QWidget* w) {
         TF_Temp_SL2* d = sl2(w);
         EXPECT_FALSE(d->serialBoxVisible());
         EXPECT_FALSE(d->AdvEdit3->isReadOnly());
         pickers::setFigure(d->AdvEdit3, 2, 3);
         // The line keeps the discount factor 1 and the amount 2 * 1299 = 2598, not the reduced
         // amount seen in the dialog.
         pickers::setFigure(d->AdvEdit2, 0.9, 3);   // changes only the amount shown
         d->save();
     },
     {{"00001", "", 1299, 2, 1, 2598}}},
    {"TF_KC_Change",
     Kind::SP1,
     [](GoodsPicker& p) {
         auto& sp = static_cast<TF_SelectSP1&>(p);
         sp.setTag(3);
         sp.kcmc = QStringLiteral("主仓库");
         sp.setChosenColumnVisible(QStringLiteral("单价"), false);
         sp.setChosenColumnVisible(QStringLiteral("总金额"), false);
         // Set before the choice, so that the dialog presets the cost price 260.5 instead of the
         // retail price. Four pieces give 1042.
         pub().Setup_Kcdb_Cbj = true;
         sp.SpeedButton6Click();
     },
     "00002",
     [](QWidget* w) {
         TF_Temp_SL2* d = sl2(w);
         EXPECT_FALSE(d->AdvEdit1->isEnabled()) << "a transfer's price is not changed";
         pickers::setFigure(d->AdvEdit3, 4, 3);
         d->save();
     },
     {{"00002", "", 260.5, 4, 1, 1042}}},
    {"TF_S_XS",
     Kind::SPck,
     [](GoodsPicker& p) {
         auto& sp = static_cast<TF_SelectSPck&>(p);
         sp.setTag(0);
         sp.kcmc = QStringLiteral("主仓库");
         sp.setWindowTitle(QStringLiteral("选择商品 当前仓库(主仓库) 客户：天河学生电脑社"));
         sp.dw_id = QStringLiteral("K0003");
         // The customer's factor goes into the line as dzl: 2 * 52 * 0.95 = 98.8.
         sp.xszk = 0.95;
         sp.khmrsj = 2;
     },
     "00004",
     [](QWidget* w) {
         TF_Temp_SL2* d = sl2(w);
         EXPECT_EQ(d->AdvEdit1->text(), QStringLiteral("52.00")) << "trade price 2";
         pickers::setFigure(d->AdvEdit3, 2, 3);
         d->save();
     },
     {{"00004", "", 52, 2, 0.95, 98.8}}},
    {"TF_S_DD",
     Kind::SPck,
     [](GoodsPicker& p) {
         auto& sp = static_cast<TF_SelectSPck&>(p);
         sp.kcmc = QStringLiteral("主仓库");
         sp.dw_id = QStringLiteral("K0004");
         // Level 4 looks up this customer's last sale of the goods, so the price is 1180 and not
         // the retail price 1299.
         sp.khmrsj = 4;
     },
     "00001",
     [](QWidget* w) { sl2(w)->save(); },
     {{"00001", "", 1180, 1, 1, 1180}}},
    {"TF_S_XSTH",
     Kind::SPck,
     [](GoodsPicker& p) {
         auto& sp = static_cast<TF_SelectSPck&>(p);
         // kcmc stays empty, which turns the picker to goods taken back: the dialog lists units
         // sold before, and SN1000 brings its sale price 6350, with the discount 6350 * 0.9 =
         // 5715.
         sp.dw_id = QStringLiteral("K0002");
         sp.khmrsj = 1;
         sp.xszk = 0.9;
         sp.setGoodsColumnVisible(QStringLiteral("库存数量"), false);
         // Closing the price column to edits is how a caller tells the picker that the operator
         // may not change prices.
         sp.setChosenColumnReadOnly(QStringLiteral("单价"), true);   // return price right withheld
         sp.setChosenColumnReadOnly(QStringLiteral("折扣率"), true);
         sp.SpeedButton6Click();
     },
     "00005",
     [](QWidget* w) {
         TF_Temp_SL2* d = sl2(w);
         EXPECT_EQ(d->Label_ts->text(), QStringLiteral("在下面表格中选择要退回的序列号"));
         tick(d->ClientDataSet1, QStringLiteral("SN1000"));
         d->save();
     },
     {{"00005", "SN1000", 6350, 1, 0.9, 5715}}},
    {"TF_S_HH taken back",
     Kind::SPck,
     [](GoodsPicker& p) {
         auto& sp = static_cast<TF_SelectSPck&>(p);
         // 10 is not the lending tag, so the usual prices apply. The level was not set and stays
         // 0, which is retail.
         sp.setTag(10);
         sp.dw_id = QStringLiteral("K0002");
         sp.setGoodsColumnVisible(QStringLiteral("库存数量"), false);
         sp.SpeedButton6Click();
     },
     "00001",
     [](QWidget* w) { sl2(w)->save(); },
     {{"00001", "", 1299, 1, 1, 1299}}},
    {"TF_S_HH given out",
     Kind::SPck,
     [](GoodsPicker& p) {
         auto& sp = static_cast<TF_SelectSPck&>(p);
         // Another warehouse than in the rows above, so the list must show only the unit kept
         // there.
         sp.kcmc = QStringLiteral("门市仓库");
         sp.dw_id = QStringLiteral("K0002");
         sp.SpeedButton6Click();
     },
     "00005",
     [](QWidget* w) {
         TF_Temp_SL2* d = sl2(w);
         EXPECT_EQ(column(d->ClientDataSet1, "ch"), QStringList{QStringLiteral("SN2001")});
         d->spreadPrice();   // leaving the price box, which has the focus when the dialog opens
         tick(d->ClientDataSet1, QStringLiteral("SN2001"));
         d->save();
     },
     {{"00005", "SN2001", 6499, 1, 1, 6499}}},
    {"TF_khjh",
     Kind::SPck,
     [](GoodsPicker& p) {
         auto& sp = static_cast<TF_SelectSPck&>(p);
         // Tag 4 makes it a lending: the price and discount boxes are locked, and the lines carry
         // price 0 although the customer has trade price level 2.
         sp.setTag(4);
         sp.kcmc = QStringLiteral("主仓库");
         sp.dw_id = QStringLiteral("K0003");
         sp.xszk = 1;
         sp.khmrsj = 2;
         for (const char* t : {"单价", "折扣率", "总金额"}) sp.setChosenColumnVisible(QString::fromUtf8(t), false);
         sp.SpeedButton6Click();
     },
     "00005",
     [](QWidget* w) {
         TF_Temp_SL2* d = sl2(w);
         EXPECT_FALSE(d->AdvEdit1->isEnabled());
         EXPECT_FALSE(d->AdvEdit2->isEnabled());
         EXPECT_EQ(d->Label_ts->text(), QStringLiteral("在下面表格中选择要借出的序列号"));
         // Both units are lent and come out as separate lines, in the order of the dialog's list.
         d->selectAll(true);
         d->save();
     },
     {{"00005", "SN1002", 0, 1, 1, 0}, {"00005", "SN1001", 0, 1, 1, 0}}},
};

class CallerRows : public GoodsPickerHarness, public ::testing::WithParamInterface<CallerRow> {};

// Runs a whole visit to the picker: prepare, exec, search with Return, line dialog, save. Two
// modal windows are nested, so their scripts are nested as well.
TEST_P(CallerRows, SavedLinesAreWhatTheCallerTakesOver)
{
    const CallerRow& row = GetParam();
    std::unique_ptr<GoodsPicker> picker;
    switch (row.kind) {
    case Kind::SP:
        picker = std::make_unique<TF_SelectSP>();
        break;
    case Kind::SP1:
        picker = std::make_unique<TF_SelectSP1>();
        break;
    case Kind::SPck:
        picker = std::make_unique<TF_SelectSPck>();
        break;
    }
    // Done before exec, as a document form does it. Tag and warehouse decide which statement and
    // which line dialog the picker uses.
    row.prepare(*picker);
    whenModal([&](QWidget* modal) {
        auto* p = qobject_cast<GoodsPicker*>(modal);
        ASSERT_EQ(p, picker.get());
        EXPECT_TRUE(p->windowState() & Qt::WindowMaximized);
        // Queued while the picker is already the modal window. It fires once the line dialog has
        // opened on top, so it receives that dialog and not the picker.
        whenModal([&row](QWidget* dialog) {
            row.line(dialog);
            if (dialog->isVisible()) static_cast<QDialog*>(dialog)->reject();
        });
        type(p->AdvEdit1, QString::fromUtf8(row.search));
        // The key press returns only after the line dialog has closed. The chosen lines are
        // therefore complete when the save button is pressed next.
        QTest::keyClick(p->AdvEdit1, Qt::Key_Return);
        p->SpeedButton7Click();
        // If the save was refused, the picker is left by the exit action, so that exec returns and
        // the checks below fail instead of the test hanging.
        if (p->isVisible()) p->N1Click();
    });
    // The caller takes over lines only on result 1, which a successful save gives.
    EXPECT_EQ(picker->exec(), 1);
    EXPECT_EQ(walk(picker->CDS_Select), row.expected);
}

INSTANTIATE_TEST_SUITE_P(EveryCaller, CallerRows, ::testing::ValuesIn(kCallers),
                         [](const ::testing::TestParamInfo<CallerRow>& param) {
                             std::string n = param.param.caller;
                             // Test names may hold only letters, digits and underscores, so
                             // "TF_S_HH taken back" becomes TF_S_HH_taken_back. The names must
                             // stay distinct after this change, since each belongs to one test.
                             for (char& c : n)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return n;
                         });

// ---------------------------------------------------------------- lists

TEST_F(GoodsPickerHarness, SearchWithoutMatchSelectsTheTextAndQuotesFindLiterally)
{
    TF_SelectSP picker;
    EXPECT_GE(picker.CDS_Spxx.recordCount(), 6) << "queried at creation";
    // The quotes are doubled for the SQL literal only: the stored code is Q'1 and the name starts
    // with 12'. The row is deleted at the end because other tests compare the demo goods.
    ASSERT_TRUE(qm::testing::execStraight(
        QStringLiteral("insert into PartBasic (P_ID, P_Name, P_Specifications, P_StopUse, Kc_SP)"
                       " values ('Q''1', '12'' 显示器', '00000005', 0, 0)")));
    type(picker.AdvEdit1, QStringLiteral("没有这个商品"));
    picker.searchEnter();
    EXPECT_EQ(picker.CDS_Spxx.recordCount(), 0);
    EXPECT_EQ(picker.AdvEdit1->selectedText(), QStringLiteral("没有这个商品"));
    type(picker.AdvEdit1, QStringLiteral("12' 显"));
    picker.SpeedButton6Click();
    EXPECT_EQ(column(picker.CDS_Spxx, "P_ID"), QStringList{QStringLiteral("Q'1")});
    ASSERT_TRUE(qm::testing::execStraight(QStringLiteral("delete from PartBasic where P_ID='Q''1'")));
}

// 00005 is kept in two warehouses (2 + 1), 00004 has a stock row at 0 and 00006 none at all.
TEST_F(GoodsPickerHarness, PurchaseListShowsEachGoodsStockOverEveryWarehouse)
{
    TF_SelectSP picker;
    const auto stockOf = [&picker](const char* goods) {
        // -1 tells goods missing from the list apart from goods listed with stock 0, which the
        // last two checks are about.
        if (!picker.CDS_Spxx.locate(QStringLiteral("P_ID"), QString::fromLatin1(goods))) return -1.0;
        return picker.CDS_Spxx.value(QStringLiteral("kcsl")).toDouble();
    };
    EXPECT_EQ(stockOf("00005"), 3);
    EXPECT_EQ(stockOf("00004"), 0);
    EXPECT_EQ(stockOf("00006"), 0);
    type(picker.AdvEdit1, QStringLiteral("天选"));
    picker.SpeedButton6Click();
    EXPECT_EQ(column(picker.CDS_Spxx, "P_ID"), QStringList{QStringLiteral("00005")});
    EXPECT_EQ(stockOf("00005"), 3) << "a search finds the same figure";
}

// A category filter has to include the goods of its subcategories, and the root has to bring back
// the full list rather than filter by its own code.
TEST_F(GoodsPickerHarness, APartnerCategoryListsItsSubcategoriesAndTheRootClearsTheFilter)
{
    TF_SelectSP picker;
    const int all = picker.CDS_Spxx.recordCount();
    QTreeWidgetItem* root = picker.RzTreeView1->topLevelItem(0);
    ASSERT_NE(root, nullptr);
    QTreeWidgetItem* parts = nullptr;
    // Looks for the category by its code among the root's direct children, so the test does not
    // depend on their order.
    for (int i = 0; i < root->childCount(); ++i)
        if (nodeDate(root->child(i)).Num == QStringLiteral("00000002")) parts = root->child(i);
    ASSERT_NE(parts, nullptr);
    picker.chooseCategory(parts);
    QStringList ids = column(picker.CDS_Spxx, "P_ID");
    ids.sort();
    EXPECT_EQ(ids,
              (QStringList{QStringLiteral("00001"), QStringLiteral("00002"), QStringLiteral("00004"),
                           QStringLiteral("00007")}));
    // Starting at record 1, two steps down and one up end at record 2.
    picker.CDS_Spxx.first();
    QTest::keyClick(picker.AdvEdit1, Qt::Key_Down);   // the arrows in the search box move the list
    QTest::keyClick(picker.AdvEdit1, Qt::Key_Down);
    QTest::keyClick(picker.AdvEdit1, Qt::Key_Up);
    EXPECT_EQ(picker.CDS_Spxx.recNo(), 2);
    picker.chooseCategory(root);
    EXPECT_TRUE(picker.selectID().isEmpty());
    EXPECT_EQ(picker.CDS_Spxx.recordCount(), all);
}

// Both partner pages read the ledger: what a supplier delivered or a customer bought, one row per
// goods even if it moved more than once.
TEST_F(GoodsPickerHarness, SupplierAndCustomerPagesListWhatThePartnerMoved)
{
    TF_SelectSP sp;
    // Page 1 is the partner page. SpeedButton6Click queries the page that is showing, so the page
    // is changed first.
    sp.showPage(1);
    sp.SpeedButton6Click();
    EXPECT_EQ(sp.CDS_Spxx_Ghs.recordCount(), 0) << "a receipt without supplier";
    sp.DW_ID = QStringLiteral("G0001");
    sp.SpeedButton6Click();
    QStringList ids = column(sp.CDS_Spxx_Ghs, "P_ID");
    ids.sort();
    EXPECT_EQ(ids, (QStringList{QStringLiteral("00002"), QStringLiteral("00005")}));
    sp.CDS_Spxx_Ghs.locate(QStringLiteral("P_ID"), QStringLiteral("00005"));
    EXPECT_EQ(sp.CDS_Spxx_Ghs.value(QStringLiteral("rq")).toString(), QStringLiteral("2025-11-20 15:30:00"));
    // A quote in the supplier code must give an empty list and not a failed statement.
    sp.DW_ID = QStringLiteral("G'0001");
    sp.SpeedButton6Click();
    EXPECT_EQ(sp.CDS_Spxx_Ghs.recordCount(), 0);

    TF_SelectSPck ck;
    ck.dw_id = QStringLiteral("K0002");
    ck.showPage(1);
    ck.SpeedButton6Click();
    EXPECT_EQ(column(ck.CDS_Spxx_kh, "P_ID"), QStringList{QStringLiteral("00005")});
    EXPECT_EQ(ck.CDS_Spxx_kh.value(QStringLiteral("xssl")).toDouble(), 1);
    // Only TF_SelectSP queries when it is created. Here the first page stays empty until its own
    // query is run.
    EXPECT_EQ(ck.CDS_Spxx.recordCount(), 0) << "no query of its own";
}

// The same check box is tested on both warehouse pickers, because they treat goods not kept in
// stock differently: the stock picker leaves them out, the sales picker adds them to the list.
TEST_F(GoodsPickerHarness, StockListsKeepZeroRowsUntilHiddenAndGoodsNotKeptInStockByPicker)
{
    TF_SelectSP1 sp1;
    sp1.kcmc = QStringLiteral("主仓库");
    sp1.SpeedButton6Click();
    QStringList ids = column(sp1.CDS_Spxx, "P_ID");
    EXPECT_TRUE(ids.contains(QStringLiteral("00004"))) << "stock row at 0";
    EXPECT_FALSE(ids.contains(QStringLiteral("00003")) || ids.contains(QStringLiteral("00006"))) << "Kc_SP 1";
    sp1.CheckBox1->setChecked(true);   // runs the query
    EXPECT_FALSE(column(sp1.CDS_Spxx, "P_ID").contains(QStringLiteral("00004")));
    sp1.kcmc = QStringLiteral("主仓'库");
    sp1.SpeedButton6Click();
    EXPECT_EQ(sp1.CDS_Spxx.recordCount(), 0);
    // An empty warehouse is not an error for this picker, but it must not fall back to listing all
    // goods as the sales picker does.
    sp1.kcmc.clear();
    sp1.SpeedButton6Click();
    EXPECT_EQ(sp1.CDS_Spxx.recordCount(), 0) << "no warehouse, nothing listed";

    TF_SelectSPck ck;
    ck.kcmc = QStringLiteral("主仓库");
    // Hiding zero rows affects only goods that are kept in stock. 00003 and 00006 have no stock
    // figure and stay listed, while 00004 with stock 0 goes.
    ck.CheckBox1->setChecked(true);
    ids = column(ck.CDS_Spxx, "P_ID");
    EXPECT_TRUE(ids.contains(QStringLiteral("00003")) && ids.contains(QStringLiteral("00006"))) << "hidden never";
    EXPECT_FALSE(ids.contains(QStringLiteral("00004")));
    // Without a warehouse the sales picker switches to returns, so even the zero filter still set
    // does not shorten the list.
    ck.kcmc.clear();
    ck.SpeedButton6Click();
    EXPECT_GE(ck.CDS_Spxx.recordCount(), 6) << "a return lists every goods";
}

// Hidden columns belong to one caller's settings and must not get into the saved layout that the
// next picker of the same class loads.
TEST_F(GoodsPickerHarness, ColumnsACallerHidesAreBackForTheNextCaller)
{
    {
        // The first picker lives in its own block, so it is destroyed before the second one is
        // built and reads its layout.
        TF_SelectSPck returns;
        returns.setGoodsColumnVisible(QStringLiteral("库存数量"), false);
        returns.setChosenColumnVisible(QStringLiteral("单价"), false);
        // columnOf gives a negative number for a column that is not in the grid, which is how
        // hidden goods columns appear.
        EXPECT_LT(returns.DBGridEh1->columnOf(QStringLiteral("Part_SL")), 0);
        returns.show();
        returns.hide();   // the layouts are saved
    }
    TF_SelectSPck sale;
    EXPECT_GE(sale.DBGridEh1->columnOf(QStringLiteral("Part_SL")), 0);
    EXPECT_TRUE(sale.DBGridEh1->isColumnVisible(sale.DBGridEh1->columnOf(QStringLiteral("Part_SL"))));
    EXPECT_TRUE(sale.DBGridEh3->isColumnVisible(sale.DBGridEh3->columnOf(QStringLiteral("dj"))));
}

// The old rows may only be replaced once an answer has arrived, so a lost connection leaves the
// operator a usable list.
TEST_F(GoodsPickerHarness, AFailedQueryIsToldAndTheListsKeepTheirRows)
{
    TF_SelectSP picker;
    const int rows = picker.CDS_Spxx.recordCount();
    ASSERT_GT(rows, 0);
    server().stop();
    picker.SpeedButton6Click();
    EXPECT_FALSE(shown().isEmpty());
    EXPECT_EQ(picker.CDS_Spxx.recordCount(), rows);
    // Restart and reconnect belong together: the client's connection ended with the stop, and
    // TearDown still needs the server.
    server().restart();
    server().connectClient();
}

// ---------------------------------------------------------------- line dialog presets

TEST_F(GoodsPickerHarness, PriceRightWithheldLocksPricesButNotTheMenuOfOtherPrices)
{
    TF_SelectSP picker;
    picker.setChosenColumnReadOnly(QStringLiteral("单价"), true);
    chooseBySearch<TF_Temp_SL1>(picker, QStringLiteral("00002"), [](TF_Temp_SL1* d) {
        EXPECT_FALSE(d->AdvEdit1->isEnabled());
        EXPECT_FALSE(d->AdvEdit5->isEnabled());
        const QList<QAction*> prices = d->SpeedButton1->menu()->actions();
        ASSERT_EQ(prices.size(), 4);
        EXPECT_EQ(prices[0]->text(), QStringLiteral("计划进价1：260.00"));
        // Choosing the entry puts 260 into the locked price box, and the save takes it from there.
        prices[0]->trigger();
        d->save();
    });
    ASSERT_EQ(picker.CDS_Select.recordCount(), 1);
    EXPECT_EQ(picker.CDS_Select.value(QStringLiteral("dj")).toDouble(), 260);
    picker.choosePrice();   // no chooser: a modal one would hang here
    // Column 6 of the chosen lines is dj, counted from 0. Its cells must not be editable either.
    EXPECT_FALSE(picker.DBGridEh3->model()->flags(picker.DBGridEh3->model()->index(0, 6)) & Qt::ItemIsEditable);
}

TEST_F(GoodsPickerHarness, AFailedSerialLookUpStopsTheChoice)
{
    TF_SelectSP picker;
    // The list was filled at creation, so the goods can be made current before the server stops.
    // Only the look-up for the line dialog then fails.
    picker.CDS_Spxx.locate(QStringLiteral("P_ID"), QStringLiteral("00005"));
    server().stop();
    // Nothing is queued to close a dialog, so this call returns only if the choice is given up
    // before one opens.
    picker.SpeedButton1Click();   // no dialog opens
    server().restart();
    server().connectClient();
    EXPECT_TRUE(picker.CDS_Select.isEmpty());
    EXPECT_FALSE(shown().isEmpty());
}

TEST_F(GoodsPickerHarness, TransferPriceFollowsTheCostSettingAndLossTakesRetail)
{
    struct Case {
        int mode;
        bool atCost;
        double price;
    };
    // Goods 00002 costs 260.5 and retails at 329. The transfer changes with the setting, the loss
    // takes retail, and the return takes the latest purchase price, which is 0 for these goods.
    for (const Case c : {Case{3, true, 260.5}, Case{3, false, 329}, Case{1, false, 329}, Case{0, false, 0}}) {
        pub().Setup_Kcdb_Cbj = c.atCost;
        TF_SelectSP1 picker;
        picker.setTag(c.mode);
        picker.kcmc = QStringLiteral("主仓库");
        chooseBySearch<TF_Temp_SL2>(picker, QStringLiteral("00002"), [&](TF_Temp_SL2* d) {
            EXPECT_EQ(pickers::moneyOf(d->AdvEdit1).toDouble(), c.price) << c.mode << c.atCost;
            // The menu of other prices is offered for a return only.
            EXPECT_EQ(d->SpeedButton1->isVisibleTo(d), c.mode == 0) << c.mode;
            d->save();
        });
        ASSERT_EQ(walk(picker.CDS_Select).size(), 1u);
        EXPECT_EQ(walk(picker.CDS_Select)[0].dj, c.price);
    }
}

// Covers the difference between ticking one unit and none: saving without a tick adds no line,
// even though a price and a quantity are in the dialog.
TEST_F(GoodsPickerHarness, TwoStockUnitsTickedOneGiveOneLineAndNoneGiveNothing)
{
    for (const bool tickOne : {true, false}) {
        TF_SelectSP1 picker;
        picker.kcmc = QStringLiteral("主仓库");
        picker.setTag(1);
        chooseBySearch<TF_Temp_SL2>(picker, QStringLiteral("00005"), [&](TF_Temp_SL2* d) {
            EXPECT_EQ(d->ClientDataSet1.recordCount(), 2);
            if (tickOne) tick(d->ClientDataSet1, QStringLiteral("SN1002"));
            d->save();
        });
        // The loss picker charges the retail price from the box, so the ticked unit comes out at
        // 6499.
        const std::vector<Line> expected = tickOne ? std::vector<Line>{{"00005", "SN1002", 6499, 1, 1, 6499}}
                                                   : std::vector<Line>{};
        EXPECT_EQ(walk(picker.CDS_Select), expected);
    }
}

TEST_F(GoodsPickerHarness, LatestPriceLevelGivesTheLastSaleOrZero)
{
    struct Case {
        const char* code;
        double price;
    };
    // Customer K0004 bought 00001 at 1180 but never 00002. The missing sale gives 0 and not the
    // retail price.
    for (const Case c : {Case{"00001", 1180}, Case{"00002", 0}}) {
        TF_SelectSPck picker;
        picker.kcmc = QStringLiteral("主仓库");
        picker.dw_id = QStringLiteral("K0004");
        picker.khmrsj = 4;
        chooseBySearch<TF_Temp_SL2>(picker, QString::fromLatin1(c.code), [&](TF_Temp_SL2* d) {
            EXPECT_EQ(pickers::moneyOf(d->AdvEdit1).toDouble(), c.price) << c.code;
            const QList<QAction*> menu = d->SpeedButton1->menu()->actions();
            // The sales menu has the latest price as its fifth entry, after the four fixed prices.
            ASSERT_EQ(menu.size(), 5);
            EXPECT_TRUE(menu[4]->text().startsWith(QStringLiteral("最近售价：")));
        });
    }
}

TEST_F(GoodsPickerHarness, ReturnedSerialsTakeTheirSalePriceOrTheTypedOne)
{
    // A second unit, sold to K0001 while the picker below works for K0002: the units offered for
    // return are not limited to the customer's own purchases.
    ASSERT_TRUE(qm::testing::execStraight(
        QStringLiteral("insert into StockChange (id, Zt, P_ID, Dj, Sl, dzl, ch, W_Name, DW_ID, Date_Time, T_SL) values"
                       " ('CK09001', 4, '00005', 6200, 1, 1, 'SN0900', '主仓库', 'K0001', '2025-10-01 09:00:00', 1)")));
    // Locked, each unit keeps the price it was sold at, 6350 and 6200. Unlocked, the typed 6000 is
    // spread over both rows before they are ticked and saved.
    for (const bool locked : {true, false}) {
        TF_SelectSPck picker;
        picker.dw_id = QStringLiteral("K0002");
        picker.setChosenColumnReadOnly(QStringLiteral("单价"), locked);
        chooseBySearch<TF_Temp_SL2>(picker, QStringLiteral("00005"), [&](TF_Temp_SL2* d) {
            EXPECT_EQ(column(d->ClientDataSet1, "ch"),
                      (QStringList{QStringLiteral("SN1000"), QStringLiteral("SN0900")}))
                << "in the reverse of the newest-first query";
            if (!locked) {
                pickers::setMoney(d->AdvEdit1, Currency::fromInt(6000));
                d->spreadPrice();
            }
            d->selectAll(true);
            d->save();
        });
        const std::vector<Line> expected = locked
            ? std::vector<Line>{{"00005", "SN1000", 6350, 1, 1, 6350}, {"00005", "SN0900", 6200, 1, 1, 6200}}
            : std::vector<Line>{{"00005", "SN1000", 6000, 1, 1, 6000}, {"00005", "SN0900", 6000, 1, 1, 6000}};
        EXPECT_EQ(walk(picker.CDS_Select), expected) << locked;
    }
    ASSERT_TRUE(qm::testing::execStraight(QStringLiteral("delete from StockChange where id='CK09001'")));
}

// ---------------------------------------------------------------- chosen lines

TEST_F(GoodsPickerHarness, GridEditsRecomputeAndTheChooserSetsAListedPrice)
{
    TF_SelectSPck picker;
    picker.kcmc = QStringLiteral("主仓库");
    picker.dw_id = QStringLiteral("K0002");
    chooseBySearch<TF_Temp_SL2>(picker, QStringLiteral("00004"), [](TF_Temp_SL2* d) {
        pickers::setMoney(d->AdvEdit1, Currency::fromInt(100));
        d->save();
    });
    ASSERT_EQ(picker.CDS_Select.recordCount(), 1);
    // One piece at 100 with factor 0.9 gives 90, and three pieces give 270 below.
    EXPECT_TRUE(picker.editCell(QStringLiteral("dzl"), QStringLiteral("0.9")));
    EXPECT_EQ(walk(picker.CDS_Select)[0].zje, 90);
    EXPECT_TRUE(picker.editCell(QStringLiteral("sl"), QStringLiteral("3")));
    EXPECT_EQ(walk(picker.CDS_Select)[0].zje, 270) << "a new quantity recomputes";
    // Refused text must leave the whole line as it was, amount included.
    EXPECT_FALSE(picker.editCell(QStringLiteral("dj"), QStringLiteral("abc")));
    EXPECT_EQ(walk(picker.CDS_Select)[0], (Line{"00004", "", 100, 3, 0.9, 270}));

    whenModal([](QWidget* modal) {
        auto* chooser = qobject_cast<TF_SelectPrice*>(modal);
        ASSERT_NE(chooser, nullptr);
        EXPECT_EQ(chooser->AdvStringGrid1->rowCount(), 6);
        chooser->selectRow(2);   // 批发价格2
        chooser->Button1->click();
    });
    picker.choosePrice();
    // The chooser replaces only the price. Quantity and discount stay, so 52 * 3 * 0.9 = 140.4.
    EXPECT_EQ(walk(picker.CDS_Select)[0], (Line{"00004", "", 52, 3, 0.9, 140.4}));

    server().stop();
    // No script waits for a modal window here, so the call must come back by itself when the
    // prices cannot be read.
    picker.choosePrice();   // the price query fails: no chooser
    server().restart();
    server().connectClient();
}

// A serial number names one unit, so its quantity is fixed at 1. Other cells of the same line,
// such as the remark, can still be changed.
TEST_F(GoodsPickerHarness, ASerialLineKeepsOneUnitWhateverIsTyped)
{
    TF_SelectSP picker;
    chooseBySearch<TF_Temp_SL1>(picker, QStringLiteral("00005"), [](TF_Temp_SL1* d) {
        d->AdvEdit6->setText(QStringLiteral("NB-09"));
        d->addSerial();
        d->save();
    });
    ASSERT_EQ(picker.CDS_Select.recordCount(), 1);
    EXPECT_FALSE(picker.editCell(QStringLiteral("sl"), QStringLiteral("5")));
    EXPECT_TRUE(picker.editCell(QStringLiteral("bz"), QStringLiteral("样机")));
    EXPECT_EQ(walk(picker.CDS_Select)[0].sl, 1);
    EXPECT_EQ(picker.CDS_Select.value(QStringLiteral("bz")).toString(), QStringLiteral("样机"));
}

TEST_F(GoodsPickerHarness, SaveExitAndDeleteAskAsTheShopExpects)
{
    TF_SelectSP picker;
    // Saving without lines only shows a message. The result stays 0, so a caller would take
    // nothing over.
    picker.SpeedButton7Click();
    EXPECT_EQ(shown().value(0), QStringLiteral("还没有选择商品，请先选择商品再保存！"));
    EXPECT_EQ(picker.result(), 0);
    chooseBySearch<TF_Temp_SL1>(picker, QStringLiteral("00004"), [](TF_Temp_SL1* d) { d->save(); });
    ASSERT_EQ(picker.CDS_Select.recordCount(), 1);

    // Answers are used up in this order: No to leaving, No to deleting, Yes to deleting. Adding
    // another question to one of these paths would shift them.
    sink.scripted = {ui::Answer::No, ui::Answer::No, ui::Answer::Yes};
    picker.SpeedButton3Click();
    EXPECT_EQ(picker.CDS_Select.recordCount(), 1) << "No keeps the lines and the picker";
    EXPECT_EQ(picker.result(), 0);
    picker.N4Click();
    EXPECT_EQ(picker.CDS_Select.recordCount(), 1);
    picker.N4Click();
    EXPECT_TRUE(picker.CDS_Select.isEmpty());
    EXPECT_TRUE(shown().contains(QStringLiteral("已经选择了商品，是否要退出?")));
    EXPECT_TRUE(shown().contains(QStringLiteral("是否要删除该商品信息?")));
}

// The menu is shared with pickers that can add goods, so the sales picker has to hide that entry
// rather than leave it without effect.
TEST_F(GoodsPickerHarness, ListMenusActAndTheSalesPickerOffersNoAdding)
{
    TF_SelectSPck picker;
    QStringList items;
    for (QAction* a : picker.PopupMenu1->actions())
        if (!a->isSeparator() && a->isVisible()) items << a->text();
    EXPECT_EQ(items,
              (QStringList{QStringLiteral("设置显示列"), QStringLiteral("选    中"), QStringLiteral("退    出")}));
    picker.kcmc = QStringLiteral("主仓库");
    picker.SpeedButton6Click();
    picker.CDS_Spxx.locate(QStringLiteral("P_ID"), QStringLiteral("00004"));
    bool opened = false;
    whenModal([&](QWidget* modal) {
        opened = qobject_cast<TF_Temp_SL2*>(modal) != nullptr;
        // Closed without saving, so no line is chosen and leaving the picker below asks nothing.
        modal->close();
    });
    // The index counts separators and hidden entries too, so it differs from the position in the
    // visible list checked above.
    picker.PopupMenu1->actions()[2]->trigger();
    EXPECT_TRUE(opened) << "选    中 chooses";
    picker.show();
    picker.PopupMenu1->actions()[3]->trigger();
    EXPECT_FALSE(picker.isVisible()) << "退    出 exits";
}

// Goes through the three outcomes of adding goods: no right, right but no editor registered, and
// both present.
TEST_F(GoodsPickerHarness, AddGoodsNeedsTheRightAndTheEditor)
{
    TF_SelectSP picker;
    // The two right strings differ only in their second character, which is the one that decides
    // about adding goods.
    pub().Qx[std::size_t(Module::Setup)] = QStringLiteral("1011111111111111111111");
    picker.SpeedButton2Click();
    EXPECT_EQ(shown().value(0), kNoRightText) << "TF_Popedom, the picker stays";

    pub().Qx[std::size_t(Module::Setup)] = QStringLiteral("1111111111111111111111");
    // Messages from the first attempt are dropped, so the count below covers the second attempt
    // alone.
    sink.shown.clear();
    picker.SpeedButton2Click();
    EXPECT_EQ(shown().size(), 1) << "the editor is not installed";

    // The goods editor as the back office registers it: opened for adding from the picker
    // (Tag 1) with a copy of the picker's category tree, the new goods saved through it.
    registerGoodsForms();
    ASSERT_GT(picker.RzTreeView1->topLevelItemCount(), 0);
    int tag = -1;
    QStringList categories;
    // The editor reads from the server before it is shown: wait for it to be the modal window.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* editor = qobject_cast<TF_PartBasic*>(QApplication::activeModalWidget());
        if (!editor) return;
        // Stopped before the editor is worked on, because the save runs server calls and a further
        // tick could start the script again inside it.
        poll.stop();
        tag = editor->Tag;
        // Read before the editor changes anything, to be compared with the picker's tree once the
        // editor has closed.
        for (QTreeWidgetItemIterator it(editor->TreeView); *it; ++it) categories << (*it)->text(0);
        editor->presetCategory(QStringLiteral("显卡"), QStringLiteral("00000002"));
        type(editor->Edit_Spid, QStringLiteral("N0001"));
        type(editor->Edit_Name, QStringLiteral("新显卡"));
        editor->CheckBox3->setChecked(false);   // "保存后继续添加" off: the save closes the editor
        editor->save();
        if (editor->isVisible()) editor->reject();
    });
    poll.start(10);
    // Blocks until the editor closes. The timer lambda works on local variables by reference, so
    // it must be finished or stopped before the test ends.
    picker.SpeedButton2Click();
    EXPECT_FALSE(poll.isActive()) << "the goods editor opens";
    poll.stop();
    EXPECT_EQ(tag, 1);
    QStringList pickerCategories;
    for (QTreeWidgetItemIterator it(picker.RzTreeView1); *it; ++it) pickerCategories << (*it)->text(0);
    EXPECT_EQ(categories, pickerCategories);
    // The picker repeats its query after the save, so the new goods is found without another
    // search.
    EXPECT_TRUE(picker.CDS_Spxx.locate(QStringLiteral("P_ID"), QStringLiteral("N0001"))) << "saved and queried again";
    ASSERT_TRUE(qm::testing::execStraight(QStringLiteral("delete from PartBasic where P_ID='N0001'")));
}

}   // namespace
