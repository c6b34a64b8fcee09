// The front desk's templates against the real server: the part-type order and its add dialog,
// the template line editor, the template manager with its header dialog, saving a sheet as a
// template, and what Update_Style and Update_Style_Access take and refuse.
#include "assembly/app/tests/DeskFixture.h"
#include "assembly/sheet/DeskQueries.h"
#include "assembly/sheet/DeskTemplates.h"
#include "assembly/ui/DeskPickers.h"
#include "assembly/ui/SheetGrid.h"
#include "assembly/ui/TF_Style.h"
#include "assembly/ui/TF_Style_Access.h"
#include "assembly/ui/TF_Style_Mod.h"
#include "core/forms/DataGrid.h"
#include "core/print/U_Print.h"
#include "platform/report/Report.h"
#include "platform/ini/IniFile.h"
#include "platform/rpc/Variant.h"
#include "platform/sql/SqlDatabase.h"
#include "tests/fixture/TestTools.h"
#include <QAction>
#include <QCheckBox>
#include <QDateEdit>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTreeWidget>

using namespace qm;
using namespace qm::desk;
using qm::testing::OnModal;
using qm::testing::selectedRows;

namespace {

const QString kOffice = QStringLiteral("MB20250101090000");   // admin's public 办公主机
const QString kGaming = QStringLiteral("MB20250102100000");   // 小王's default 游戏主机
// Rows in the text form selectedRows returns: fields joined by "|", rows by a line break. It must
// stay in step with the four rows restoreDemoTemplates inserts, because the refusal tests compare
// kOrderSql's result with it.
const QString kDemoOrder = QStringLiteral("CPU|1\n内存|2\n电脑配件|3\n整机|4");
const QString kOrderSql = QStringLiteral("select p_id, P_Index from Style_Access order by P_Index");

// The rows come ordered by id, so the result shows the stored order of the lines as well as their
// content. Each row reads type|part|price|quantity|note, and an empty part or note leaves its
// place empty: a type CPU at 100 with quantity 2 gives "CPU||100|2|". Tests take it before and
// after a call to show that no line changed.
QString linesOf(const QString& id)
{
    return selectedRows(
        QStringLiteral("select Style_P_ID, P_ID, dj, sl, Style_Content from Style where Style_ID='%1' order by id")
            .arg(id));
}

// Each test leaves the demo's templates and part-type order as it found them; what it made
// goes.
class TemplateTest : public DeskPrintTest {
protected:
    // The restore still needs the server, so it runs before the base class's own teardown.
    void TearDown() override
    {
        restoreDemoTemplates();
        DeskPrintTest::TearDown();
    }

    // Static and callable at any time: besides TearDown, the rights test runs it before each of
    // its cases so that an owner changed by one case does not carry over to the next.
    static void restoreDemoTemplates()
    {
        // Deletes by exclusion, so a test need not record the numbers of the templates it makes,
        // not even those generated from the clock.
        server().execStraight(
            QStringLiteral("delete from Style where Style_ID not in ('%1', '%2')").arg(kOffice, kGaming));
        // The header columns are repeated on every line of a template, so the update matches by
        // Style_ID alone and sets all of its lines at once. The same holds for the second template
        // below.
        server().execStraight(QStringLiteral("update Style set Style_Name='办公主机', Style_Public=1, Style_Default=0,"
                                             " Style_bz='办公电脑常用配置', U_Name='admin' where Style_ID='%1'")
                                  .arg(kOffice));
        server().execStraight(
            QStringLiteral("update Style set Style_Name='游戏主机', Style_Public=0, Style_Default=1, Style_bz='',"
                           " U_Name='装机员小王' where Style_ID='%1'")
                .arg(kGaming));
        // Emptied and filled again instead of updated, because tests change the number of rows as
        // well as their numbers. The four pairs have to match kDemoOrder.
        server().execStraight(QStringLiteral("delete from Style_Access"));
        server().execStraight(QStringLiteral("insert into Style_Access (p_id, P_Index) values ('CPU', 1), ('内存', 2),"
                                             " ('电脑配件', 3), ('整机', 4)"));
    }

    // A front-desk operator of the test's own with admin's password: his back-office setup
    // rights and his front-desk rights.
    static QString deskOperator(const QString& name, const QString& id, const QString& setupRights,
                                const QString& deskRights)
    {
        // The row is selected from admin's own, which is how U_Pass is carried over. The "not
        // exists" lets a later call with the same name insert nothing; the rights given by the
        // first call then stay, so one name must not be used with two sets of rights.
        server().execStraight(
            QStringLiteral(
                "insert into Users (id, U_Name, U_Pass, U_Ht, U_ZJ, U_Qt, U_Setup, U_Purchase, U_Sale, U_Kc, U_Money,"
                " U_Other, U_Member, U_Wx, U_POS, U_zjqx, Ht_Myyg, U_Mobile, Chain_ID, Chain_Name) select '%2', '%1',"
                " U_Pass, 1, 1, 0, '%3', '', '', '', '', '', '', '', '', '%4', '', 0, '01',"
                " '总店' from Users where U_Name = 'admin' and not exists (select 1 from Users where U_Name = '%1')")
                .arg(name, id, setupRights, deskRights));
        // The operator gets one warehouse, under the same guard against a second row.
        server().execStraight(
            QStringLiteral("insert into U_Ware (u_name, w_name) select '%1', '主仓库' where not exists"
                           " (select 1 from U_Ware where u_name = '%1')")
                .arg(name));
        qm::testing::setPassword(server(), name, server().adminPassword());
        return name;
    }
    // A fitter who also holds the operators' right of the back office: the shop's manager, who
    // may change any operator's template.
    static QString shopManager()
    {
        // The setup string has 22 places and only the eleventh is set; that one place is what sets
        // this operator apart from an ordinary fitter. The seven front-desk rights are all on.
        return deskOperator(QStringLiteral("QG店长"), QStringLiteral("72"), QStringLiteral("0000000000100000000000"),
                            QStringLiteral("1111111"));
    }

    // A template of the operator's straight into the table: its lines' types, 100 a line.
    void addTemplate(const QString& id, const QString& name, const QString& owner, const QStringList& types,
                     const QString& date = QStringLiteral("2025-06-01 10:00:00"), int isPublic = 0,
                     const QString& remark = {}, const QString& shortName = {})
    {
        // Writes one row per type with the header repeated on each, so two types make a template
        // of two lines worth 200, and an empty list writes nothing. The chained arg calls fill the
        // lowest markers left: id, name, short name and date take %1 to %4, the public flag %5,
        // then owner, remark and type %6 to %8. The order of the arguments therefore matters.
        for (const QString& type : types)
            server().execStraight(
                QStringLiteral("insert into Style (Style_ID, Style_Name, Style_NameShort, Date_Time, Style_Public,"
                               " Style_Default, U_Name, Style_bz, Style_P_ID, P_ID, dj, sl, Style_Content)"
                               " values ('%1', '%2', '%3', '%4', %5, 0, '%6', '%7', '%8', '', 100, 1, '')")
                    .arg(id, name, shortName, date)
                    .arg(isPublic)
                    .arg(owner, remark, type));
    }

    // The manager over every date, queried.
    std::unique_ptr<TF_Style> manager(TForm1& f)
    {
        // A fresh manager starts its period at the first of the current month, which would leave
        // out templates dated 2025-06-01, the date addTemplate gives by default. The start is
        // moved back to 2000 before the query for that reason.
        auto m = std::make_unique<TF_Style>(f.AdvComboBox4, f.partPricing(), QStringList{QStringLiteral("一年保修")});
        m->DateTimePicker1->setDate(QDate(2000, 1, 1));
        m->query();
        return m;
    }
    static bool locate(TF_Style& m, const QString& id)
    {
        // Checks that the list is open before searching, so a manager without a query gives false.
        // The lines are shown by an explicit call because the cursor is moved in code and not by a
        // click in the grid; tests that read CDS_Mx or open the line editor depend on it.
        const bool found = m.CDS_List.active() && m.CDS_List.locate(QStringLiteral("Style_ID"), id);
        m.showLines();
        return found;
    }
    static QStringList typesOf(const ConfigSheet& sheet)
    {
        QStringList out;
        for (int r = 0; r < sheet.rowCount(); ++r) out << sheet.cell(r, ColType);
        return out;
    }
};

}   // namespace

// ---- the part-type order

TEST_F(TemplateTest, ThePartTypeOrderIsSavedWholeInTheOrderShown)
{
    // Stored numbers with gaps: the save numbers the list 1…n as shown.
    straight(QStringLiteral("update Style_Access set P_Index=P_Index*10"));
    // The stored numbers are spread to 10, 20, 30 and 40 before the window and the editor are
    // opened, so that both start from the gaps.
    TForm1& f = started();
    TF_Style_Access order(f.RzTreeView1);
    EXPECT_EQ(order.types(),
              (QStringList{QStringLiteral("CPU"), QStringLiteral("内存"), QStringLiteral("电脑配件"),
                           QStringLiteral("整机")}));
    // The first column shows the position and not the stored number: 整机 is stored as 40 here and
    // still shows 4.
    EXPECT_EQ(order.AdvStringGrid1->item(3, 0)->text(), QStringLiteral("4"));
    // Two moves up take 整机 from the fourth place to the second, which pushes 内存 and 电脑配件 down one
    // each.
    order.AdvStringGrid1->setCurrentCell(3, 1);
    order.moveRow(-1);
    order.moveRow(-1);
    EXPECT_EQ(order.AdvStringGrid1->currentRow(), 1) << "the moved row stays current";
    order.AdvStringGrid1->setCurrentCell(0, 1);
    order.moveRow(-1);   // nothing above the first
    order.addRow();
    EXPECT_EQ(order.AdvStringGrid1->currentRow(), 4);
    EXPECT_EQ(order.AdvStringGrid1->item(4, 0)->text(), QStringLiteral("5"));
    // The blanks around the name test the trimming: the expected rows below hold 显卡 without them.
    order.AdvStringGrid1->item(4, 1)->setText(QStringLiteral(" 显卡 "));
    ASSERT_TRUE(order.save()) << sink.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(order.result(), QDialog::Accepted);
    EXPECT_EQ(selectedRows(kOrderSql), QStringLiteral("CPU|1\n整机|2\n内存|3\n电脑配件|4\n显卡|5"));

    // The blank sheet follows the saved order.
    f.Load_Style();
    // The types come from the sheet window, so this also proves that Load_Style reads the saved
    // order again and does not keep the one it had at start. The new type's row gets the same
    // starting price and quantity as a blank row.
    EXPECT_EQ(sheetTypes(),
              (QStringList{QStringLiteral("CPU"), QStringLiteral("整机"), QStringLiteral("内存"),
                           QStringLiteral("电脑配件"), QStringLiteral("显卡")}));
    EXPECT_EQ(f.sheet.cell(4, ColPrice), QStringLiteral("0.00"));
    EXPECT_EQ(f.sheet.cell(4, ColQty), QStringLiteral("1"));
}

// Each case opens a new editor over the same window. Because a refused save must write nothing,
// every case finds the four demo types again, and a case that did write would also upset the ones
// after it.
TEST_F(TemplateTest, ABlankPartTypeBlocksTheSave)
{
    TForm1& f = started();
    struct Case {
        const char* name;
        std::function<void(TF_Style_Access&)> act;
        // The save has to leave the cursor on the offending row so that the operator sees what to
        // fill in. A row added to the four demo types is row 4, counted from 0.
        int blankRow;   // the row selected
    };
    const Case cases[] = {
        {"the only row deleted",
         [](TF_Style_Access& o) {
             o.setTypes({QStringLiteral("CPU")});
             // Deleting the last remaining row empties it instead of removing it, so the save that
             // follows meets one blank type and must refuse it.
             o.deleteRows();
             EXPECT_EQ(o.AdvStringGrid1->rowCount(), 1) << "never fewer than one row";
         },
         0},
        {"every row selected and deleted",
         [](TF_Style_Access& o) {
             o.AdvStringGrid1->selectAll();
             o.deleteRows();
             EXPECT_EQ(o.types(), QStringList{QString()});
         },
         0},
        {"a new row left empty", [](TF_Style_Access& o) { o.addRow(); }, 4},
        {"a type of blanks", [](TF_Style_Access& o) { o.AdvStringGrid1->item(2, 1)->setText(QStringLiteral("   ")); },
         2},
    };
    for (const Case& c : cases) {
        // The sink collects messages across cases, so it is emptied first; otherwise the count of
        // exactly one message below would fail from the second case on.
        sink.shown.clear();
        TF_Style_Access order(f.RzTreeView1);
        c.act(order);
        EXPECT_FALSE(order.save()) << c.name;
        EXPECT_NE(order.result(), QDialog::Accepted) << c.name;
        // An ASSERT because the next line reads the first message, which would be out of range if
        // none had been shown.
        ASSERT_EQ(sink.shown.size(), 1u) << c.name;
        EXPECT_EQ(sink.shown[0].text, QStringLiteral("本地提示：\r配件类型不能为空，请重新输入！")) << c.name;
        EXPECT_EQ(order.AdvStringGrid1->currentRow(), c.blankRow) << c.name;
        EXPECT_EQ(selectedRows(kOrderSql), kDemoOrder) << c.name;
    }
}

TEST_F(TemplateTest, TheOrderEditorsEllipsisTakesACategorysName)
{
    TForm1& f = started();
    TF_Style_Access order(f.RzTreeView1);
    // The handler has to exist before chooseCategory opens the picker, since that call returns
    // only after the dialog has closed.
    OnModal<TF_SelectSPLX> pick([](TF_SelectSPLX* p) {
        const QList<QTreeWidgetItem*> hit = p->RzTreeView1->findItems(QStringLiteral("内存"),
                                                                      Qt::MatchExactly | Qt::MatchRecursive);
        // The choice is made even without a hit, so the picker is still acted on and the test
        // fails at a check instead of waiting on an open dialog.
        if (!hit.isEmpty()) p->RzTreeView1->setCurrentItem(hit[0]);
        p->choose();
    });
    ASSERT_TRUE(order.chooseCategory(3));
    // Row 3 held 整机 and now repeats the 内存 of row 1: picking a category overwrites the row's type
    // and does not object to one already listed.
    EXPECT_EQ(order.types().at(3), QStringLiteral("内存"));
}

// ---- the add-part-type dialog

TEST_F(TemplateTest, TheAddDialogTakesUnlistedTypesAndAsksAboutOnesItsTargetHas)
{
    // Listed as the server returns them, not by number.
    server().execStraight(QStringLiteral("delete from Style_Access"));
    server().execStraight(QStringLiteral("insert into Style_Access (p_id, P_Index) values ('内存', 2), ('CPU', 1)"));
    TForm1& f = started();
    TF_Style_Mod editor(f.partPricing(), {});
    editor.sheet.loadBlank({QStringLiteral("内存")});
    f.sheet.loadBlank({QStringLiteral("CPU")});
    // The tag says which window asks: 1 for the sheet, 0 for the line editor. The question about a
    // repeated type looks at that target's rows only, so 内存 passes silently for the sheet, which
    // holds just CPU, and is asked about for the line editor.
    const struct {
        int tag;
        const char* typed;
        std::vector<ui::Answer> answers;
        bool accepted;
        const char* told;   // nullptr: nothing
    } cases[] = {
        {1, "水冷散热", {}, true, nullptr},
        {1, "CPU", {ui::Answer::No}, false, "[CPU]配件已经添加过了，是否还要继续添加？"},
        {1, "CPU", {ui::Answer::Yes}, true, "[CPU]配件已经添加过了，是否还要继续添加？"},
        {1, "内存", {}, true, nullptr},   // in the line editor, not in the sheet
        {0, "内存", {ui::Answer::No}, false, "[内存]配件已经添加过了，是否还要继续添加？"},
        {0, " 内存 ", {ui::Answer::Yes}, true, "[内存]配件已经添加过了，是否还要继续添加？"},
        {0, "CPU", {}, true, nullptr},
        {0, "  ", {}, false, "配件类型不能为空，请重新输入！"},
    };
    for (const auto& c : cases) {
        sink.shown.clear();
        sink.scripted = c.answers;
        // The tag and the sheet handed over have to belong together; the dialog compares the typed
        // text with the rows of this sheet.
        TF_Style_Access_Add dialog(c.tag, c.tag == 1 ? f.sheet : editor.sheet);
        EXPECT_EQ(items(dialog.AdvComboBox1), (QStringList{QStringLiteral("内存"), QStringLiteral("CPU")}));
        // The text is typed into the edit part and not picked, because a type outside the list,
        // such as 水冷散热, must be accepted too.
        dialog.AdvComboBox1->setEditText(QString::fromUtf8(c.typed));
        dialog.confirm();
        EXPECT_EQ(dialog.result() == QDialog::Accepted, c.accepted) << c.tag << c.typed;
        if (c.accepted) {
            // The caller receives the trimmed text, and the repeat check works on it as well: " 内存
            // " with blanks around it is still recognised as 内存.
            EXPECT_EQ(dialog.partType(), QString::fromUtf8(c.typed).trimmed());
        }
        if (c.told) {
            ASSERT_EQ(sink.shown.size(), 1u) << c.typed;
            EXPECT_EQ(sink.shown[0].text, QString::fromUtf8(c.told));
        } else {
            EXPECT_TRUE(sink.shown.empty()) << c.typed;
        }
    }
}

TEST_F(TemplateTest, TheSheetsAddPartTypeAddsARowOrReusesTheOnlyEmptyOne)
{
    IniFile ini = IniFile::sysSetup();
    // The setting is written before the window starts. The check of the combo box below makes sure
    // a template really is chosen, since the expected rows begin with that template's three types.
    ini.writeBool(QStringLiteral("Style"), QStringLiteral("Style"), false);
    TForm1& f = started(kWang);   // 游戏主机 chosen: CPU, 内存, 电脑配件
    ASSERT_GE(f.AdvComboBox4->currentIndex(), 0);
    // The handler lives only for one call of add, so each call answers its own dialog with its own
    // type.
    const auto add = [&](const char* type) {
        OnModal<TF_Style_Access_Add> act([type](TF_Style_Access_Add* d) {
            d->AdvComboBox1->setEditText(QString::fromUtf8(type));
            d->confirm();
        });
        f.addPartType();
    };
    add("显卡");
    EXPECT_EQ(sheetTypes(),
              (QStringList{QStringLiteral("CPU"), QStringLiteral("内存"), QStringLiteral("电脑配件"),
                           QStringLiteral("显卡")}));
    // The footer follows the last part row, so with four rows, 0 to 3, it stands in grid row 4.
    EXPECT_EQ(f.AdvStringGrid1->item(4, ColType)->text(), QStringLiteral("记录数：4"));
    // loadBlank changes the sheet behind the grid, so showSheet has to bring the grid up to date
    // before the next command runs.
    f.sheet.loadBlank({QStringLiteral("CPU")});
    f.showSheet();
    // With one row left, the delete only clears it. The following add must fill that row; if it
    // appended, the list would hold an empty type followed by 主板.
    f.deletePartType();
    add("主板");
    EXPECT_EQ(sheetTypes(), QStringList{QStringLiteral("主板")}) << "the emptied only row is reused";
    EXPECT_EQ(f.sheet.cell(0, ColQty), QStringLiteral("1"));
}

// ---- the line editor

TEST_F(TemplateTest, TheLineEditorsRowCommandsAndFooters)
{
    // The cases below run on one editor and build on each other: each one starts from the rows the
    // case before it left, so they cannot be reordered or taken out singly.
    TForm1& f = started();
    TF_Style_Mod editor(f.partPricing(), {QStringLiteral("一年保修")});
    editor.setTemplate(QStringLiteral("MB1"), QStringLiteral("甲"), QStringLiteral("12.00"), QStringLiteral("备注"));
    editor.sheet.loadBlank({QStringLiteral("CPU")});
    editor.showSheet();
    SheetGrid& g = *editor.AdvStringGrid1;
    struct Case {
        const char* name;
        std::function<void()> act;
        QStringList types;
        const char* count;
        const char* quantity;
        const char* amount;
    };
    // Goes through the editor's own command, which opens the dialog and then puts the confirmed
    // type into the sheet. The handler confirms without an answer ready, so the types used here
    // must not repeat one in the editor.
    const auto addType = [&](const char* type) {
        OnModal<TF_Style_Access_Add> act([type](TF_Style_Access_Add* d) {
            d->AdvComboBox1->setEditText(QString::fromUtf8(type));
            d->confirm();
        });
        editor.addType();
    };
    const Case cases[] = {
        {"deleting the only row empties it", [&] { editor.deleteType(); }, {QString()}, "记录数：1", "1", "0.00"},
        {"the next type fills that row", [&] { addType("内存"); }, {QStringLiteral("内存")}, "记录数：1", "1", "0.00"},
        {"another type adds a row",
         [&] { addType("显卡"); },
         {QStringLiteral("内存"), QStringLiteral("显卡")},
         "记录数：2",
         "2",
         "0.00"},
        {"a price and a quantity renew the amount and both footers",
         [&] {
             // Editing the grid cells is enough to start the recalculation; the test calls nothing
             // else. The amount is 12.5 × 1.5 = 18.75, and the footer adds the other row's
             // quantity 1 and amount 0.00 to give 2.5 and 18.75.
             g.item(1, ColPrice)->setText(QStringLiteral("12.5"));
             g.item(1, ColQty)->setText(QStringLiteral("1.5"));
         },
         {QStringLiteral("内存"), QStringLiteral("显卡")},
         "记录数：2",
         "2.5",
         "18.75"},
        {"moving down the last row does nothing",
         [&] {
             // Row 1 is the last part row but not the last grid row, as the footer is below it. A
             // move down must not swap the part with the footer.
             g.setCurrentCell(1, ColName);
             editor.moveType(1);
         },
         {QStringLiteral("内存"), QStringLiteral("显卡")},
         "记录数：2",
         "2.5",
         "18.75"},
        {"moving it up keeps it current",
         [&] {
             editor.moveType(-1);
             EXPECT_EQ(g.currentRow(), 0);
         },
         {QStringLiteral("显卡"), QStringLiteral("内存")},
         "记录数：2",
         "2.5",
         "18.75"},
        {"deleting the selected row",
         [&] {
             // The row removed is 内存 with quantity 1 and no price, so the quantity footer falls
             // from 2.5 to 1.5 and the amount stays at 18.75.
             g.setCurrentCell(1, ColName);
             editor.deleteType();
         },
         {QStringLiteral("显卡")},
         "记录数：1",
         "1.5",
         "18.75"},
    };
    for (const Case& c : cases) {
        c.act();
        EXPECT_EQ(typesOf(editor.sheet), c.types) << c.name;
        // Worked out anew for every case, because the footer moves whenever a row is added or
        // deleted.
        const int footer = editor.sheet.rowCount();
        EXPECT_EQ(g.item(footer, ColType)->text(), QString::fromUtf8(c.count)) << c.name;
        EXPECT_EQ(g.item(footer, ColQty)->text(), QLatin1String(c.quantity)) << c.name;
        EXPECT_EQ(g.item(footer, ColAmount)->text(), QLatin1String(c.amount)) << c.name;
    }
    // The label shows the text handed to setTemplate, and only the footers follow the edits. By
    // now the amount footer is at 18.75 while the label still reads 12.00.
    EXPECT_EQ(editor.Label_Total->text(), QStringLiteral("12.00")) << "the total stays as it was opened";
}

TEST_F(TemplateTest, APickInTheLineEditorTakesTheCustomersLevelAndQuantityOne)
{
    TForm1& f = started();
    // The editor is given its pricing when it is built, so the level is set on this copy first. It
    // stands for a customer who buys at a trade price.
    PartPricing pricing = f.partPricing();
    pricing.level = 1;   // 批发价格1
    // The expected price, name and warranty text are read from the parts table, so the test does
    // not depend on the demo part's particular values.
    const QString trade = selectedRows(
        QStringLiteral("select P_TradePrice1, P_Name, P_bxsm from PartBasic where P_ID='00001'"));
    TF_Style_Mod editor(pricing, {});
    editor.sheet.loadBlank({QStringLiteral("CPU")});
    // A quantity other than 1 is put in beforehand so that the check below can tell a reset from a
    // value that was simply never touched.
    editor.sheet.setCell(0, ColQty, QStringLiteral("3"));
    editor.showSheet();
    OnModal<TF_SelectSP> act([](TF_SelectSP* p) {
        // Choosing the category fills the part list, so it has to come before the search. If the
        // part is not found the dialog is rejected, and the test then fails at pickPart instead of
        // hanging.
        p->chooseCategory(p->RzTreeView1->topLevelItem(0));
        if (p->CDS_Spxx.active() && p->CDS_Spxx.locate(QStringLiteral("P_ID"), QStringLiteral("00001"))) p->choose();
        else p->reject();
    });
    ASSERT_TRUE(editor.pickPart(0));
    const QStringList part = trade.split(QLatin1Char('|'));
    EXPECT_EQ(editor.sheet.cell(0, ColId), QStringLiteral("00001"));
    EXPECT_EQ(editor.sheet.cell(0, ColName), part.value(1));
    EXPECT_EQ(editor.sheet.cell(0, ColQty), QStringLiteral("1"));
    // Compared as numbers, since the sheet's text and the server's text may differ in trailing
    // zeros. With the quantity at 1, the amount must equal the price to the last character.
    EXPECT_EQ(cellNumber(editor.sheet.cell(0, ColPrice)), part.value(0).toDouble());
    EXPECT_EQ(editor.sheet.cell(0, ColAmount), editor.sheet.cell(0, ColPrice));
    EXPECT_EQ(editor.sheet.cell(0, ColNote), part.value(2));
    EXPECT_EQ(editor.AdvStringGrid1->item(1, ColAmount)->text(), editor.sheet.cell(0, ColPrice))
        << "the footer renewed";
}

TEST_F(TemplateTest, ThePreviewPrintsTheRowsWithATypeAndPlainVariables)
{
    TForm1& f = started();
    TF_Style_Mod editor(f.partPricing(), {});
    editor.setTemplate(QStringLiteral("MB20250601100000"), QStringLiteral("甲"), QStringLiteral("0.00"),
                       QStringLiteral("客户要静音"));
    // The blank type stands between two real ones, so the check on the printed text also shows
    // that printing does not stop at the row without a type.
    editor.sheet.loadBlank({QStringLiteral("CPU"), QStringLiteral(" "), QStringLiteral("内存")});
    editor.showSheet();
    editor.preview();
    ASSERT_EQ(prints, 1);
    EXPECT_EQ(printedVars.value(QStringLiteral("编号")), QStringLiteral("MB20250601100000"));
    EXPECT_EQ(printedVars.value(QStringLiteral("备注")), QStringLiteral("客户要静音"));
    // started() was called without a name, and the printout then names 小王 as the operator.
    EXPECT_EQ(printedVars.value(QStringLiteral("操作员")), kWang);
    EXPECT_EQ(printedVars.value(QStringLiteral("日期")), QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    // A template has no customer, so these must print as nothing. A lookup of a missing key gives
    // an empty text too, so the check holds whether the variable is set empty or not set.
    for (const char* empty : {"客户名称", "联系电话", "装机顾问"})
        EXPECT_EQ(printedVars.value(QString::fromUtf8(empty)), QString()) << empty;
    const QString printed = printedTexts.join(QLatin1Char('|'));
    EXPECT_TRUE(printed.contains(QStringLiteral("CPU")) && printed.contains(QStringLiteral("内存")))
        << printed.toStdString();
}

// ---- the manager

TEST_F(TemplateTest, TheManagerQueriesOnlyWhenAskedAndFindsSuffixes)
{
    addTemplate(QStringLiteral("MBXA1"), QStringLiteral("号码结尾"), kWang, {QStringLiteral("CPU")});
    addTemplate(QStringLiteral("MBX2"), QStringLiteral("名称结尾A1"), kWang, {QStringLiteral("CPU")});
    addTemplate(QStringLiteral("MBX3"), QStringLiteral("简码结尾"), kWang, {QStringLiteral("CPU")},
                QStringLiteral("2025-06-01 10:00:00"), 0, QString(), QStringLiteral("JMA1"));
    addTemplate(QStringLiteral("MBX4"), QStringLiteral("备注结尾"), kWang, {QStringLiteral("CPU")},
                QStringLiteral("2025-06-01 10:00:00"), 0, QStringLiteral("客户A1"));
    // This one holds A1 in the middle of its name and at the start of its remark but ends with it
    // nowhere, so the search must pass it over. The next one does end with it but is admin's
    // private template, which 小王 must not see.
    addTemplate(QStringLiteral("MBX5"), QStringLiteral("A1在中间"), kWang, {QStringLiteral("CPU")},
                QStringLiteral("2025-06-01 10:00:00"), 0, QStringLiteral("A1型号"));
    addTemplate(QStringLiteral("MBX6"), QStringLiteral("别人的A1"), QStringLiteral("admin"), {QStringLiteral("CPU")});
    TForm1& f = started();
    TF_Style m(f.AdvComboBox4, f.partPricing(), {});
    // Either a closed list or an open one without rows counts as not queried.
    EXPECT_FALSE(m.CDS_List.active() && !m.CDS_List.isEmpty()) << "nothing queried on opening";
    EXPECT_EQ(m.DateTimePicker1->date(), QDate(QDate::currentDate().year(), QDate::currentDate().month(), 1));
    // prepareMenu sets the captions and states for the current row. With no row and nothing
    // copied, both commands are off and the two flag commands offer to set, not to cancel.
    m.prepareMenu();
    EXPECT_FALSE(m.N_Copy->isEnabled());
    EXPECT_FALSE(m.N_Paste->isEnabled());
    EXPECT_EQ(m.N_Public->text(), QStringLiteral("设置为公共模板"));
    EXPECT_EQ(m.N_Default->text(), QStringLiteral("设置为默认模板"));

    const struct {
        const char* from;
        const char* search;
        int rows;
    } cases[] = {
        {"2000-01-01", "A1", 4},   // number, name, short code, remark ending with it
        {"2000-01-01", "  A1 ", 4},
        {"2000-01-01", "", 7},     // the two demo ones and 小王's own five
        {"2025-06-02", "A1", 0},   // made before the period
    };
    for (const auto& c : cases) {
        m.DateTimePicker1->setDate(QDate::fromString(QLatin1String(c.from), QStringLiteral("yyyy-MM-dd")));
        // The end of the period is set each time along with its start. The added templates date
        // from 2025-06-01, so a start one day later excludes all of them.
        m.DateTimePicker2->setDate(QDate::currentDate());
        m.AdvEdit1->setText(QString::fromUtf8(c.search));
        m.query();
        EXPECT_EQ(m.CDS_List.recordCount(), c.rows) << c.from << " " << c.search;
    }
    m.DateTimePicker1->setDate(QDate(2000, 1, 1));
    m.AdvEdit1->setText(QStringLiteral("A1"));
    m.query();
    ASSERT_TRUE(locate(m, QStringLiteral("MBX4")));
    EXPECT_EQ(m.Label_Name->text(), QStringLiteral("模板名称：备注结尾"));
    EXPECT_EQ(m.CDS_Mx.recordCount(), 1);
    // The list carries the template's total: the one line of 100 at quantity 1 gives 100.
    EXPECT_EQ(m.CDS_List.valueIfAny(QStringLiteral("zje")).toDouble(), 100.0);
}

TEST_F(TemplateTest, CreatingATemplate)
{
    // 小王 already has 游戏主机 as his default, which is what makes the case with a second default fail.
    TForm1& f = started(kWang);
    struct Case {
        const char* name;
        const char* typed;
        bool isDefault;
        bool saveLines;     // the line editor closed with 保存修改, else 退出
        const char* told;   // nullptr: nothing told
        bool stored;
    };
    const Case cases[] = {
        {"a trimmed name", "  新主机  ", false, true, nullptr, true},
        {"closed by 退出", "不要的主机", false, false, nullptr, false},
        {"a blank name", "   ", false, true, "模板名称不能为空，请重新输入！", false},
        {"a second default", "第二个默认", true, true, "该操作员已经有默认模板了！", false},
    };
    for (const Case& c : cases) {
        sink.shown.clear();
        // Taken before the manager opens, as this list must either stay the same or grow by
        // exactly the new name.
        const QStringList before = items(f.AdvComboBox4);
        TF_Style m(f.AdvComboBox4, f.partPricing(), {});
        QStringList shownTypes;
        OnModal<TF_Style_Add> header([&](TF_Style_Add* d) {
            d->AdvEdit1->setText(QString::fromUtf8(c.typed));
            d->Memo1->setPlainText(QStringLiteral(" 备注 "));
            d->CheckBox2->setChecked(c.isDefault);
            // A refused save leaves the dialog open, so it is rejected here to let addTemplate
            // return.
            if (!d->save()) d->reject();
        });
        // The line editor opens only after the header dialog has been accepted. Its rows are
        // copied out here because the editor does not outlive the command.
        OnModal<TF_Style_Mod> lines([&](TF_Style_Mod* e) {
            shownTypes = typesOf(e->sheet);
            EXPECT_EQ(e->Label_Total->text(), QStringLiteral("0.00"));
            if (c.saveLines) e->Button_Save->click();
            else e->Button_Exit->click();
        });
        m.addTemplate();
        EXPECT_EQ(header.seen(), 1) << c.name;
        // A refused header must end the command before the line editor appears, so the expected
        // count depends on whether a message is due.
        EXPECT_EQ(lines.seen(), c.told ? 0 : 1) << c.name;
        if (c.told) {
            ASSERT_EQ(sink.shown.size(), 1u) << c.name;
            EXPECT_EQ(sink.shown[0].text, QString::fromUtf8(c.told));
        }
        const QString trimmed = QString::fromUtf8(c.typed).trimmed();
        // "distinct" folds the template's lines into one row as long as their header columns
        // agree. If they differed, or if two templates had been stored, the text would split into
        // more than five pieces below: two rows already give nine.
        const QString stored = selectedRows(
            QStringLiteral(
                "select distinct Style_ID, Style_Name, U_Name, Style_bz, Date_Time from Style where Style_Name=%1")
                .arg(sql::quote(trimmed)));
        if (!c.stored) {
            EXPECT_EQ(stored, QString()) << c.name;
            EXPECT_EQ(items(f.AdvComboBox4), before) << c.name;
            continue;
        }
        EXPECT_EQ(shownTypes,
                  (QStringList{QStringLiteral("CPU"), QStringLiteral("内存"), QStringLiteral("电脑配件"),
                               QStringLiteral("整机")}))
            << "the blank template's rows";
        const QStringList row = stored.split(QLatin1Char('|'));
        ASSERT_EQ(row.size(), 5) << stored.toStdString();
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^MB\\d{14}$")).match(row[0]).hasMatch()) << row[0].toStdString();
        EXPECT_EQ(row[1], trimmed);
        EXPECT_EQ(row[2], kWang);
        EXPECT_EQ(row[3], QStringLiteral("备注"));
        EXPECT_TRUE(row[4].startsWith(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"))));
        EXPECT_EQ(items(f.AdvComboBox4), QStringList(before) << trimmed) << "listed in the sheet window";
    }
}

TEST_F(TemplateTest, ANumberTakenThisSecondMovesOnToTheNextFreeOne)
{
    started();
    // The time is passed in, so the test can fix the second and does not race the clock.
    const QDateTime now(QDate(2026, 3, 4), QTime(10, 20, 30));
    addTemplate(QStringLiteral("MB20260304102030"), QStringLiteral("甲"), kWang, {QStringLiteral("CPU")});
    addTemplate(QStringLiteral("MB20260304102031"), QStringLiteral("乙"), kWang, {QStringLiteral("CPU")});
    // Seconds 30 and 31 are taken, so the search goes on to 32. The second before, 29, is free and
    // is used as it is.
    EXPECT_EQ(newTemplateNumber(now), QStringLiteral("MB20260304102032"));
    EXPECT_EQ(newTemplateNumber(now.addSecs(-1)), QStringLiteral("MB20260304102029"));
}

// A fitter renames another operator's public template; the header dialog names him, and the
// template passes to him.
TEST_F(TemplateTest, AFitterChangesAnotherOperatorsPublicTemplatesHeader)
{
    TForm1& f = started(kWang);
    // The position is noted before the rename, since the old name can no longer be found
    // afterwards.
    const int at = f.AdvComboBox4->findText(QStringLiteral("办公主机"));
    ASSERT_GE(at, 0);
    const QString made = selectedRows(
        QStringLiteral("select distinct Date_Time from Style where Style_ID='%1'").arg(kOffice));
    auto m = manager(f);
    ASSERT_TRUE(locate(*m, kOffice));
    {
        // The dialog must open with the stored name, remark and public flag. Only the name is
        // changed, with blanks around it that the save has to trim.
        OnModal<TF_Style_Add> header([](TF_Style_Add* d) {
            EXPECT_EQ(d->AdvEdit1->text(), QStringLiteral("办公主机"));
            EXPECT_EQ(d->Memo1->toPlainText(), QStringLiteral("办公电脑常用配置"));
            EXPECT_TRUE(d->CheckBox1->isChecked());
            d->AdvEdit1->setText(QStringLiteral(" 商务主机 "));
            if (!d->save()) d->reject();
        });
        m->changeHeader();
    }
    EXPECT_EQ(
        selectedRows(QStringLiteral("select distinct Style_Name, U_Name, Style_Public from Style where Style_ID='%1'")
                         .arg(kOffice)),
        QStringLiteral("商务主机|装机员小王|True"));
    EXPECT_EQ(f.AdvComboBox4->itemText(at), QStringLiteral("商务主机")) << "renamed where it stood";
    EXPECT_EQ(m->CDS_List.valueIfAny(QStringLiteral("Style_ID")).toString(), kOffice) << "the list back on it";
}

// A fitter changes the lines of admin's public template; it stays admin's.
TEST_F(TemplateTest, ChangingTheLinesKeepsQuantitiesOwnerAndDate)
{
    addTemplate(QStringLiteral("MBL1"), QStringLiteral("管理员的公共模板"), QStringLiteral("admin"),
                {QStringLiteral("CPU"), QStringLiteral("内存"), QStringLiteral("显卡")},
                QStringLiteral("2025-06-01 10:00:00"), -1);
    // One line gets a broken quantity and a part number of its own. This shows that a quantity is
    // not rounded, and lets the checks follow that line when it changes its place.
    exec(QStringLiteral("update Style set sl=1.6, P_ID='00002' where Style_ID='MBL1' and Style_P_ID='内存'"));
    TForm1& f = started(kWang);
    auto m = manager(f);
    ASSERT_TRUE(locate(*m, QStringLiteral("MBL1")));
    OnModal<TF_Style_Mod> edit([](TF_Style_Mod* e) {
        EXPECT_EQ(e->Label_StyleID->text(), QStringLiteral("MBL1"));
        // The total is 100 × 1 + 100 × 1.6 + 100 × 1 = 360.
        EXPECT_EQ(e->Label_Total->text(), QStringLiteral("360.00"));
        EXPECT_EQ(e->sheet.cell(1, ColQty), QStringLiteral("1.6")) << "a quantity keeps its value";
        EXPECT_EQ(e->sheet.cell(1, ColAmount), QStringLiteral("160.00"));
        // Moving the third row up puts 显卡 ahead of 内存. The saved lines must then show the new
        // order, with 内存 keeping its part number and its 1.6.
        e->AdvStringGrid1->setCurrentCell(2, ColName);
        e->moveType(-1);
        e->AdvStringGrid1->item(0, ColQty)->setText(QStringLiteral("2"));
        e->Button_Save->click();
    });
    m->changeLines();
    ASSERT_EQ(edit.seen(), 1);
    EXPECT_EQ(linesOf(QStringLiteral("MBL1")), QStringLiteral("CPU||100|2|\n显卡||100|1|\n内存|00002|100|1.6|"));
    EXPECT_EQ(selectedRows(
                  QStringLiteral("select distinct U_Name, Date_Time, Style_Public from Style where Style_ID='MBL1'")),
              QStringLiteral("admin|2025-06-01 10:00:00|True"))
        << "the owner and the date stay";
    EXPECT_EQ(m->CDS_Mx.recordCount(), 3) << "the lines read again";

    // Closed without saving: nothing changes.
    OnModal<TF_Style_Mod> leave([](TF_Style_Mod* e) {
        // A line is really removed in the editor before it is closed, so the unchanged rows below
        // prove that edits reach the server only through the save button.
        e->deleteType();
        e->reject();
    });
    m->changeLines();
    EXPECT_EQ(linesOf(QStringLiteral("MBL1")), QStringLiteral("CPU||100|2|\n显卡||100|1|\n内存|00002|100|1.6|"));
}

TEST_F(TemplateTest, DeletingATemplate)
{
    addTemplate(QStringLiteral("MBD1"), QStringLiteral("要删的"), kWang,
                {QStringLiteral("CPU"), QStringLiteral("内存")});
    TForm1& f = started(kWang);
    ASSERT_GE(f.AdvComboBox4->findText(QStringLiteral("要删的")), 0);
    auto m = manager(f);
    ASSERT_TRUE(locate(*m, QStringLiteral("MBD1")));
    // Counted before the delete, so the check does not depend on how many templates the list
    // happens to show.
    const int listed = m->CDS_List.recordCount();
    // The refusal comes first and must keep both lines. The second call then works on the same
    // current row without locating it again.
    sink.scripted = {ui::Answer::No};
    m->deleteTemplate();
    EXPECT_EQ(sink.texts(), QStringList{QStringLiteral("是否要删除该模板信息吗?")});
    EXPECT_EQ(selectedRows(QStringLiteral("select count(*) from Style where Style_ID='MBD1'")), QStringLiteral("2"));
    sink.scripted = {ui::Answer::Yes};
    m->deleteTemplate();
    EXPECT_EQ(selectedRows(QStringLiteral("select count(*) from Style where Style_ID='MBD1'")), QStringLiteral("0"));
    EXPECT_EQ(m->CDS_List.recordCount(), listed - 1);
    EXPECT_EQ(f.AdvComboBox4->findText(QStringLiteral("要删的")), -1);
}

TEST_F(TemplateTest, APastedCopyKeepsNameOwnerAndRemarkAndIsNoDefault)
{
    TForm1& f = started(kWang);
    auto m = manager(f);
    ASSERT_TRUE(locate(*m, kGaming));
    m->prepareMenu();
    EXPECT_TRUE(m->N_Copy->isEnabled());
    EXPECT_EQ(m->N_Default->text(), QStringLiteral("取消默认模板"));
    m->copyTemplate();
    m->prepareMenu();
    EXPECT_TRUE(m->N_Paste->isEnabled());
    const QStringList templateList = items(f.AdvComboBox4);
    // Twice at once: two templates, never one of six lines.
    m->pasteTemplate();
    // After a paste the list stands on the new template, which is how the test learns its number.
    // The second paste may fall within the same second, and the two numbers must differ even then.
    const QString first = m->CDS_List.valueIfAny(QStringLiteral("Style_ID")).toString();
    m->pasteTemplate();
    const QString second = m->CDS_List.valueIfAny(QStringLiteral("Style_ID")).toString();
    EXPECT_NE(first, kGaming);
    EXPECT_NE(first, second);
    for (const QString& id : {first, second}) {
        const QString head = selectedRows(
            QStringLiteral("select distinct Style_Name, Style_NameShort, U_Name, Style_bz, Style_Default, Style_Public "
                           "from Style where Style_ID='%1'")
                .arg(id));
        // The source is 小王's default template, yet the copy's default flag is False: an operator
        // may have one default only, so a paste must not make a second.
        EXPECT_EQ(head, QStringLiteral("游戏主机|YXZJ|装机员小王||False|False")) << id.toStdString();
        EXPECT_EQ(linesOf(id), linesOf(kGaming));
        EXPECT_TRUE(selectedRows(QStringLiteral("select distinct Date_Time from Style where Style_ID='%1'").arg(id))
                        .startsWith(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"))));
    }
    EXPECT_EQ(items(f.AdvComboBox4), templateList) << "the sheet window's list is not changed";
}

TEST_F(TemplateTest, TheFlagsAndTheOneDefaultOfTheSignedInOperator)
{
    addTemplate(QStringLiteral("MBF1"), QStringLiteral("小王的另一个"), kWang, {QStringLiteral("CPU")});
    TForm1& f = started(kWang);
    auto m = manager(f);
    // Gives the public flag first and the default flag second, so "True|False" is a public
    // template that is not a default.
    const auto flags = [](const char* id) {
        return selectedRows(QStringLiteral("select distinct Style_Public, Style_Default from Style where Style_ID='%1'")
                                .arg(QLatin1String(id)));
    };
    ASSERT_TRUE(locate(*m, QStringLiteral("MBF1")));
    m->togglePublic();
    EXPECT_EQ(selectedRows(QStringLiteral("select count(*) from Style where Style_ID='MBF1' and Style_Public=1")),
              QStringLiteral("1"))
        << "written as -1, read back as set";
    m->prepareMenu();
    EXPECT_EQ(m->N_Public->text(), QStringLiteral("取消公共模板"));

    // Each row says which template is acted on, and mbf1 gives the flags of MBF1 after that step.
    // The steps depend on their order: MBF1 can become the default only after 游戏主机 has given it
    // up, and by then MBF1 is the default that blocks admin's template in the last step.
    const struct {
        const char* id;
        const char* action;
        const char* told;
        const char* mbf1;
    } cases[] = {
        {"MBF1", "default", "该操作员已经有默认模板了！", "True|False"},   // 游戏主机 is his default
        {"MB20250102100000", "default", nullptr, "True|False"},            // clearing is never refused
        {"MBF1", "default", nullptr, "True|True"},
        {"MBF1", "public", nullptr, "False|True"},
        // admin's public template: the check is the signed-in operator's, whoever owns it
        {"MB20250101090000", "default", "该操作员已经有默认模板了！", "False|True"},
    };
    for (const auto& c : cases) {
        sink.shown.clear();
        ASSERT_TRUE(locate(*m, QLatin1String(c.id))) << c.id;
        if (QLatin1String(c.action) == QLatin1String("public")) m->togglePublic();
        else m->toggleDefault();
        if (c.told) EXPECT_EQ(sink.texts(), QStringList{QString::fromUtf8(c.told)}) << c.id;
        else EXPECT_TRUE(sink.shown.empty()) << c.id << sink.texts().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(flags("MBF1"), QString::fromUtf8(c.mbf1)) << c.id;
    }
    // The refused step must leave admin's own template as it was.
    EXPECT_EQ(flags("MB20250101090000"), QStringLiteral("True|False"));

    // The header dialog: the template's own default is no second one.
    ASSERT_TRUE(locate(*m, QStringLiteral("MBF1")));
    OnModal<TF_Style_Add> header([](TF_Style_Add* d) {
        EXPECT_TRUE(d->CheckBox2->isChecked());
        // Only the remark changes while the default box stays ticked. The check for a second
        // default has to leave out the template being edited, or its own flag would block every
        // change of its header.
        d->Memo1->setPlainText(QStringLiteral("改了备注"));
        if (!d->save()) d->reject();
    });
    sink.shown.clear();
    m->changeHeader();
    EXPECT_TRUE(sink.shown.empty()) << sink.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(selectedRows(QStringLiteral("select distinct Style_bz, Style_Default from Style where Style_ID='MBF1'")),
              QStringLiteral("改了备注|True"));
}

TEST_F(TemplateTest, EachTemplateCommandTestsItsRightFirst)
{
    TForm1& f = started(kWang);
    auto m = manager(f);
    ASSERT_TRUE(locate(*m, kGaming));
    // Each string takes away one right of the seven: the first place is for adding, the second for
    // changing, the third for deleting and the fourth for the part-type order. The header, the
    // lines and a double click on the list all use the second.
    const struct {
        const char* rights;
        std::function<void()> act;
    } cases[] = {
        {"0111111", [&] { m->addTemplate(); }},
        {"1011111", [&] { m->changeHeader(); }},
        {"1011111", [&] { m->changeLines(); }},
        {"1011111", [&] { emit m->DBGridEh1->doubleClicked(m->DBGridEh1->model()->index(0, 0)); }},
        {"1101111", [&] { m->deleteTemplate(); }},
        {"1110111", [&] { f.editPartTypeOrder(); }},
    };
    // Three cases share the same rights, so a running number is used to tell them apart in a
    // failure.
    int n = 0;
    for (const auto& c : cases) {
        ++n;
        sink.shown.clear();
        // Set on the client after signing in, so it takes effect at once for the next command and
        // only the window's own check is tested.
        deskState().Posqx = QLatin1String(c.rights);
        // Matches any dialog and closes it. If a command opened one before testing its right, the
        // test would fail on the count instead of waiting for input.
        OnModal<QDialog> any([](QDialog* d) { d->reject(); });
        c.act();
        EXPECT_EQ(any.seen(), 0) << "case " << n;
        EXPECT_EQ(sink.texts(), QStringList{kNoRightText}) << "case " << n;
    }
    // The two demo templates have three lines each, so 6 means that nothing was added and nothing
    // deleted.
    EXPECT_EQ(selectedRows(QStringLiteral("select count(*) from Style")), QStringLiteral("6"));
}

TEST_F(TemplateTest, TheManagersChoiceFillsTheSheet)
{
    addTemplate(QStringLiteral("MBC1"), QStringLiteral("选中的"), kWang,
                {QStringLiteral("显卡"), QStringLiteral("主板")});
    TForm1& f = started(kWang);
    // openTemplateManager returns once the manager has closed, so its work is done from this
    // handler. The period is widened first because MBC1 is dated 2025-06-01.
    OnModal<TF_Style> act([](TF_Style* m) {
        m->DateTimePicker1->setDate(QDate(2000, 1, 1));
        m->query();
        if (m->CDS_List.locate(QStringLiteral("Style_ID"), QStringLiteral("MBC1"))) m->choose();
        else m->reject();
    });
    f.openTemplateManager();
    EXPECT_EQ(f.AdvComboBox4->currentText(), QStringLiteral("选中的"));
    EXPECT_EQ(sheetTypes(), (QStringList{QStringLiteral("显卡"), QStringLiteral("主板")}));
}

TEST_F(TemplateTest, TheSheetSavedAsATemplate)
{
    TForm1& f = started(kWang);
    // The middle row has no type and must be left out of the template, and the blanks around the
    // last type must be trimmed away.
    f.sheet.loadBlank({QStringLiteral("CPU"), QString(), QStringLiteral(" 内存 ")});
    f.sheet.setCell(0, ColId, QStringLiteral("00001"));
    f.sheet.setCell(0, ColPrice, QStringLiteral("1299.00"));
    f.sheet.setCell(2, ColQty, QStringLiteral("2.5"));
    f.sheet.setCell(2, ColNote, QStringLiteral("一年保修 "));
    f.showSheet();
    const QStringList list = items(f.AdvComboBox4);
    // A success is reported with a message as well, so each case expects exactly one. The two
    // refusals come first and must store nothing, which the check for a single template after the
    // loop confirms.
    const struct {
        const char* name;
        bool isDefault;
        const char* told;
    } cases[] = {
        {" ", false, "模板名称不能为空，请重新输入！"},
        {"存的模板", true, "该操作员已经有默认模板了！"},
        {" 存的模板 ", false, "保存完成！"},
    };
    for (const auto& c : cases) {
        sink.shown.clear();
        OnModal<TF_Style_Add> header([&](TF_Style_Add* d) {
            d->AdvEdit1->setText(QString::fromUtf8(c.name));
            d->CheckBox1->setChecked(true);
            d->CheckBox2->setChecked(c.isDefault);
            if (!d->save()) d->reject();
        });
        f.saveAsTemplate();
        EXPECT_EQ(sink.texts(), QStringList{QString::fromUtf8(c.told)}) << c.name;
    }
    const QString id = selectedRows(QStringLiteral("select distinct Style_ID from Style where Style_Name='存的模板'"));
    ASSERT_FALSE(id.isEmpty());
    EXPECT_FALSE(id.contains(QLatin1Char('\n'))) << "one template";
    // Cells never filled in are stored with the values of a blank row: quantity 1 for the first
    // line and price 0 for the second. The note loses its trailing blank.
    EXPECT_EQ(linesOf(id), QStringLiteral("CPU|00001|1299|1|\n内存||0|2.5|一年保修")) << "the rows with a type";
    EXPECT_EQ(selectedRows(
                  QStringLiteral("select distinct U_Name, Style_Public, Style_Default from Style where Style_ID='%1'")
                      .arg(id)),
              QStringLiteral("装机员小王|True|False"));
    EXPECT_EQ(items(f.AdvComboBox4), list) << "the template list is not reloaded";
}

// ---- the server's side

namespace {

// The defaults make up a valid line, so a test changes just the field it is about. A zt of 0 sends
// the template's lines, and 1 sends a change of its header only.
struct Line {
    QString id = QStringLiteral("MBS1");
    QString name = QStringLiteral("服务器模板");
    QString type = QStringLiteral("CPU");
    QString part;
    int zt = 0;
    QString remark;
    QString note;
    Currency price = Currency::fromInt(10);
    double quantity = 1.0;
};

// A packet of raw rows, as a client that checks nothing could send them.
rpc::Variant packetOf(const QList<Line>& lines)
{
    DataSet ds;
    createTemplatePacket(ds);
    for (const Line& l : lines) {
        ds.append();
        ds.setValue(QStringLiteral("Style_ID"), Value(l.id));
        ds.setValue(QStringLiteral("Style_Name"), Value(l.name));
        ds.setValue(QStringLiteral("Style_Public"), Value(true));
        ds.setValue(QStringLiteral("Style_Default"), Value(false));
        // Names an owner the server must not believe: tests read U_Name back and expect the
        // signed-in operator or the stored owner.
        ds.setValue(QStringLiteral("U_Name"), Value(QStringLiteral("someone else")));
        ds.setValue(QStringLiteral("Style_bz"), Value(l.remark));
        ds.setValue(QStringLiteral("Style_P_ID"), Value(l.type));
        ds.setValue(QStringLiteral("P_ID"), Value(l.part));
        ds.setValue(QStringLiteral("dj"), Value(l.price));
        ds.setValue(QStringLiteral("sl"), Value(l.quantity));
        ds.setValue(QStringLiteral("Style_Content"), Value(l.note));
        ds.setValue(QStringLiteral("zt"), Value(qint64(l.zt)));
        ds.post();
    }
    return rpc::Variant::packet(ds.data());
}

// Field sizes above what the columns hold, so that a long text reaches the server whole.
rpc::Variant widePacketOf(const Line& l)
{
    DataSet ds;
    for (const char* f : {"Style_ID", "Style_Name", "Style_bz", "Style_P_ID", "P_ID", "Style_Content"})
        ds.addFieldDef(QLatin1String(f), FieldType::String, 2000);
    ds.addFieldDef(QStringLiteral("dj"), FieldType::Currency);
    ds.addFieldDef(QStringLiteral("sl"), FieldType::Float);
    ds.addFieldDef(QStringLiteral("zt"), FieldType::Integer);
    ds.createDataSet();
    ds.append();
    ds.setValue(QStringLiteral("Style_ID"), Value(l.id));
    ds.setValue(QStringLiteral("Style_Name"), Value(l.name));
    ds.setValue(QStringLiteral("Style_bz"), Value(l.remark));
    ds.setValue(QStringLiteral("Style_P_ID"), Value(l.type));
    ds.setValue(QStringLiteral("P_ID"), Value(l.part));
    ds.setValue(QStringLiteral("Style_Content"), Value(l.note));
    // The price and the quantity are kept valid, so the long text is the value the server has to
    // object to.
    ds.setValue(QStringLiteral("dj"), Value(Currency::fromInt(1)));
    ds.setValue(QStringLiteral("sl"), Value(1.0));
    ds.setValue(QStringLiteral("zt"), Value(qint64(l.zt)));
    ds.post();
    return rpc::Variant::packet(ds.data());
}

// Calls the server's method directly and so goes round the checks of the dialogs. The result is 0
// when the packet was taken; otherwise the reason is in Result_Str.
int updateStyle(const rpc::Variant& v)
{
    PublicState& s = pub();
    return s._Server.desk()->Update_Style(s.Client_Database, s.Result_Str, v);
}

// Without numbers the rows go out as fillPartTypeOrder made them. With numbers, each row's P_Index
// is overwritten from the list; recNo counts from 1, hence the minus one. A list shorter than the
// types would give 0 for the rest.
int updateStyleAccess(const QStringList& types, const QList<qint64>& numbers = {})
{
    DataSet ds;
    fillPartTypeOrder(ds, types);
    if (!numbers.isEmpty())
        for (ds.first(); !ds.eof(); ds.next()) {
            ds.edit();
            ds.setValue(QStringLiteral("P_Index"), Value(numbers.value(ds.recNo() - 1)));
            ds.post();
        }
    PublicState& s = pub();
    return s._Server.desk()->Update_Style_Access(s.Client_Database, s.Result_Str, rpc::Variant::packet(ds.data()));
}

}   // namespace

TEST_F(TemplateTest, UpdateStyleRefusesBadPacketsAndWritesNothing)
{
    server().signIn(kWang);
    // A template is stored first under the number most of the bad packets carry. If a bad packet
    // were taken, or removed the old lines before being refused, the comparison with this state
    // would show it.
    ASSERT_EQ(updateStyle(packetOf({Line{}})), 0) << pub().Result_Str.toStdString();
    const QString stored = linesOf(QStringLiteral("MBS1"));
    Line header;
    header.zt = 1;
    Line other;
    other.id = QStringLiteral("MBS2");
    // Copied after zt was set, so this is a header change for a number that does not exist. Lines
    // under an unknown number would instead create a template.
    Line unknown = header;
    unknown.id = QStringLiteral("MBS9");
    Line zt2;
    zt2.zt = 2;
    Line blankId;
    blankId.id = QStringLiteral("  ");
    Line blankName;
    blankName.name = QStringLiteral(" ");
    Line negativePrice;
    negativePrice.price = Currency::fromInt(-1);
    Line negativeQuantity;
    negativeQuantity.quantity = -2;
    // Builds a line with one field changed by the given function and sends it in the wide packet.
    // Each text is one character over its limit, for example 21 where 20 are allowed.
    const auto wide = [](auto change) {
        Line l;
        change(l);
        return widePacketOf(l);
    };
    const struct {
        const char* name;
        rpc::Variant packet;
        const char* told;   // nullptr: any text
    } cases[] = {
        {"no rows", packetOf({}), "模板中没有配件！"},
        {"zt 2", packetOf({zt2}), "操作类型[2]不正确！"},
        {"zt mixed", packetOf({Line{}, header}), "一个数据包只能保存一个模板！"},
        {"two templates", packetOf({Line{}, other}), "一个数据包只能保存一个模板！"},
        {"two header rows", packetOf({header, header}), "模板信息只能有一行！"},
        {"an unknown number for zt 1", packetOf({unknown}), "模板[MBS9]不存在！"},
        {"a blank number", packetOf({blankId}), "模板编号不能为空！"},
        {"a blank name", packetOf({blankName}), "模板名称不能为空，请重新输入！"},
        {"a number of 21", wide([](Line& l) { l.id = QString(21, QLatin1Char('M')); }), "模板编号超过20个字符！"},
        {"a name of 101", wide([](Line& l) { l.name = QString(101, QLatin1Char('N')); }), "模板名称超过100个字符！"},
        {"a remark of 801", wide([](Line& l) { l.remark = QString(801, QLatin1Char('R')); }),
         "模板备注超过800个字符！"},
        {"a type of 51", wide([](Line& l) { l.type = QString(51, QLatin1Char('T')); }),
         "第1行的配件类型超过50个字符！"},
        {"a note of 101", wide([](Line& l) { l.note = QString(101, QLatin1Char('B')); }),
         "第1行的保修说明超过100个字符！"},
        {"a negative price", packetOf({negativePrice}), "第1行的单价不能为负数！"},
        {"a negative quantity", packetOf({negativeQuantity}), "第1行的数量不能为负数！"},
    };
    for (const auto& c : cases) {
        EXPECT_NE(updateStyle(c.packet), 0) << c.name;
        if (c.told) {
            EXPECT_EQ(pub().Result_Str, QString::fromUtf8(c.told)) << c.name;
        }
        EXPECT_EQ(linesOf(QStringLiteral("MBS1")), stored) << c.name;
        // Six are the lines of the two demo templates, so neither MBS2 nor MBS9 may have left a
        // row behind.
        EXPECT_EQ(selectedRows(QStringLiteral("select count(*) from Style where Style_ID<>'MBS1'")),
                  QStringLiteral("6"))
            << c.name;
        EXPECT_EQ(selectedRows(
                      QStringLiteral("select distinct Style_Name, U_Name from Style where Style_ID='%1'").arg(kOffice)),
                  QStringLiteral("办公主机|admin"))
            << c.name;
    }

    // The connection is renewed so that the server no longer knows an operator. Both calls must
    // then be refused, even though the packets themselves are valid.
    server().disconnectClient();
    server().connectClient();   // connected, not signed in
    EXPECT_NE(updateStyle(packetOf({Line{}})), 0);
    EXPECT_EQ(pub().Result_Str, QStringLiteral("请先登录操作员！"));
    EXPECT_NE(updateStyleAccess({QStringLiteral("CPU")}), 0);
    EXPECT_EQ(pub().Result_Str, QStringLiteral("请先登录操作员！"));
}

// Who may change which template, and whose it is afterwards: a public template is every
// fitter's with the right to change templates, a private one its owner's or a manager's. A
// header change passes the template to the one who made it, a change of lines keeps the owner.
// The packets claim to be public and name someone else as owner: what is stored decides.
TEST_F(TemplateTest, UpdateStyleChangesPublicTemplatesByTheRightAndPrivateOnesByOwnerOrManager)
{
    const QString manager = shopManager();
    // All 22 setup rights are off, and so is the second front-desk right, the one for changing
    // templates. This operator is refused even for a public template.
    const QString noChange = deskOperator(QStringLiteral("QG无改权"), QStringLiteral("73"),
                                          QString(22, QLatin1Char('0')), QStringLiteral("1011111"));
    const QString notWangs = QStringLiteral("您没有权限操作该功能！模板[%1]属于操作员[%2]。").arg(kGaming, kWang);
    const QString noRight = QStringLiteral("您没有权限操作该功能！");
    const QString admin = QStringLiteral("admin");
    const struct {
        QString who;
        bool publicOne;   // admin's public 办公主机, else 小王's private 游戏主机
        bool header;      // the header row, else the lines
        QString told;     // empty: stored
        QString ownerAfter;
    } cases[] = {
        {kWang, true, true, {}, kWang},         {kWang, true, false, {}, admin},
        {kZhao, true, true, {}, kZhao},         {kZhao, true, false, {}, admin},
        {noChange, true, true, noRight, admin}, {noChange, true, false, noRight, admin},
        {kWang, false, true, {}, kWang},        {kWang, false, false, {}, kWang},
        {kZhao, false, true, notWangs, kWang},  {kZhao, false, false, notWangs, kWang},
        {manager, false, true, {}, manager},    {manager, false, false, {}, kWang},
    };
    for (const auto& c : cases) {
        // A header change that succeeds gives the template a new owner, so every case begins with
        // the demo's owners again. The lines and the name are read only after this.
        restoreDemoTemplates();
        const QString id = c.publicOne ? kOffice : kGaming;
        const std::string what =
            (c.who + (c.publicOne ? " public " : " private ") + (c.header ? "header" : "lines")).toStdString();
        const QString linesBefore = linesOf(id);
        const QString nameBefore = selectedRows(
            QStringLiteral("select distinct Style_Name from Style where Style_ID='%1'").arg(id));
        server().signIn(c.who);
        Line l;
        l.id = id;
        l.zt = c.header ? 1 : 0;
        const int result = updateStyle(packetOf({l}));
        if (c.told.isEmpty()) {
            EXPECT_EQ(result, 0) << what << " " << pub().Result_Str.toStdString();
            // A header change must leave the lines alone. A change of lines replaces all of them
            // by the single one sent, with its price of 10 and quantity of 1. The name is taken
            // from the packet in both cases, as the next check shows.
            EXPECT_EQ(linesOf(id), c.header ? linesBefore : QStringLiteral("CPU||10|1|")) << what;
            EXPECT_EQ(selectedRows(QStringLiteral("select distinct Style_Name from Style where Style_ID='%1'").arg(id)),
                      l.name)
                << what;
        } else {
            EXPECT_NE(result, 0) << what;
            EXPECT_EQ(pub().Result_Str, c.told) << what;
            EXPECT_EQ(linesOf(id), linesBefore) << what;
            EXPECT_EQ(selectedRows(QStringLiteral("select distinct Style_Name from Style where Style_ID='%1'").arg(id)),
                      nameBefore)
                << what;
        }
        EXPECT_EQ(selectedRows(QStringLiteral("select distinct U_Name from Style where Style_ID='%1'").arg(id)),
                  c.ownerAfter)
            << what;
    }
}

TEST_F(TemplateTest, TwelveLinesComeBackInTheOrderSentAndAChangeKeepsTheDate)
{
    server().signIn(kWang);
    QList<Line> lines;
    QStringList sent;
    for (int i = 0; i < 12; ++i) {
        Line l;
        l.id = QStringLiteral("MB12");
        // Multiplying by 7 modulo 12 gives every number from 0 to 11 once, in a mixed order that
        // starts 00, 07, 02, 09. Neither sorting by type nor reversing the rows could produce the
        // order sent.
        l.type = QStringLiteral("类型%1").arg((i * 7) % 12, 2, 10, QLatin1Char('0'));
        lines << l;
        sent << l.type;
    }
    ASSERT_EQ(updateStyle(packetOf(lines)), 0) << pub().Result_Str.toStdString();
    DataSet back;
    // Read with the query made for the program itself, so its ordering is tested together with the
    // way the lines are stored.
    ASSERT_TRUE(Select_SQL(templateLinesByIdSql(QStringLiteral("MB12")), back));
    QStringList read;
    for (back.first(); !back.eof(); back.next()) read << back.valueIfAny(QStringLiteral("Style_P_ID")).toString();
    EXPECT_EQ(read, sent);

    // The date is moved well into the past, because a date renewed by the change could otherwise
    // pass for the old one.
    exec(QStringLiteral("update Style set Date_Time='2024-01-02 03:04:05' where Style_ID='MB12'"));
    // Reversed and cut to three, the packet holds the types sent last: 05, 10 and 03. The nine
    // other lines must be gone, and the three must come back in the new order.
    std::reverse(lines.begin(), lines.end());
    ASSERT_EQ(updateStyle(packetOf(lines.mid(0, 3))), 0) << pub().Result_Str.toStdString();
    EXPECT_EQ(
        selectedRows(
            QStringLiteral("select Style_P_ID, Date_Time, U_Name from Style where Style_ID='MB12' order by id")),
        QStringLiteral(
            "%1|2024-01-02 03:04:05|装机员小王\n%2|2024-01-02 03:04:05|装机员小王\n%3|2024-01-02 03:04:05|装机员小王")
            .arg(sent[11], sent[10], sent[9]));
}

TEST_F(TemplateTest, UpdateStyleAccessReplacesTheWholeOrder)
{
    server().signIn(kZhao);
    // The refused cases come first because each is compared with the demo's order. The accepted
    // one replaces that order and so has to stay last. It also shows that a type may be listed
    // twice, each time with its own number.
    const struct {
        QStringList types;
        QList<qint64> numbers;
        const char* told;   // nullptr: taken
        const char* stored;
    } cases[] = {
        {{}, {}, "配件类型不能为空，请重新输入！", nullptr},
        {{QStringLiteral("CPU"), QStringLiteral(" ")}, {}, "第2行的配件类型不能为空，请重新输入！", nullptr},
        {{QStringLiteral("CPU"), QStringLiteral("内存")}, {1, 3}, "第2行的序号应为2！", nullptr},
        {{QStringLiteral("整机"), QStringLiteral("CPU"), QStringLiteral("CPU")}, {}, nullptr, "整机|1\nCPU|2\nCPU|3"},
    };
    for (const auto& c : cases) {
        const int result = updateStyleAccess(c.types, c.numbers);
        if (c.told) {
            EXPECT_NE(result, 0) << c.told;
            EXPECT_EQ(pub().Result_Str, QString::fromUtf8(c.told));
            EXPECT_EQ(selectedRows(kOrderSql), kDemoOrder) << c.told;
        } else {
            EXPECT_EQ(result, 0) << pub().Result_Str.toStdString();
            EXPECT_EQ(selectedRows(kOrderSql), QString::fromUtf8(c.stored));
        }
    }
}
