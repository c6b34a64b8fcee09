// The sales return form offscreen against the real server: a return started from a picked
// sale posts with its link, the serial box prices by the customer's level, the owing check,
// the server's refusal keeps the form, and the printed balance after a return.
#include "backoffice/documents/DocumentTools.h"
#include "backoffice/documents/SalesQuery.h"
#include "backoffice/documents/TF_S_HH.h"
#include "backoffice/documents/TF_S_XS.h"
#include "core/staff/ui/TF_Set_PersonnelAdd.h"
#include "backoffice/settings/SettlementForms.h"
#include "backoffice/documents/TF_S_XSTH.h"
#include "backoffice/documents/TF_S_XS_TH.h"
#include "core/docs/DocumentPackets.h"
#include "core/docs/ui/TF_Hint.h"
#include "core/forms/Widgets.h"
#include "core/net/DataModule.h"
#include "core/net/U_Public.h"
#include "core/session/Session.h"
#include "platform/sql/SqlDatabase.h"
#include "backoffice/documents/tests/SalesQueryTestSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QRadioButton>
#include <QTimer>
#include <functional>
#include <memory>

using namespace qm;
using namespace qm::documents;
using namespace qm::docs;

namespace {

// Prepares sales without a form through sell() and drives a return's save through post(), so a
// test touches widgets only for the part it checks.
class SalesReturnForm : public qm::documents::test::SalesFormsTest {
protected:
    // Sends one goods line and its header straight to the server and returns the document number
    // it fills in. The sale is fully paid: 2 at 1299 puts 2598 into both yfje and sfje. A failed
    // save is reported but does not stop the caller.
    static QString sell(const char* customer, const char* goods, double quantity, double price, const char* serial = "")
    {
        DataSet lines;
        createLines(lines, PacketLayout::Lines);
        lines.append();
        lines.setValue("P_ID", goods);
        lines.setValue("sl", quantity);
        lines.setValue("dj", price);
        lines.setValue("dzl", 1.0);
        lines.setValue("ch", serial);
        lines.post();
        DataSet head;
        // The fixed date lets a test find the sale again with a date range of that single day.
        buildHeader(head, PacketLayout::SaleHeader,
                    {{"ghs_id", customer},
                     {"Ghs_Name", "客户"},
                     {"rq", "2026-12-16"},
                     {"ckmc", "主仓库"},
                     {"ygmc", "张伟"},
                     {"fkfs", "现金"},
                     {"yfje", price * quantity},
                     {"sfje", price * quantity}});
        QString djid;
        PublicState& s = pub();
        // Zero means saved. The streamed text is evaluated only after a mismatch, when Result_Str
        // has already been through the call.
        EXPECT_EQ(s._Server->Save_PfXs(s.Client_Database, s.Result_Str, djid, rpc::Variant::packet(lines.data()),
                                       rpc::Variant::packet(head.data())),
                  0)
            << s.Result_Str.toStdString();
        return djid;
    }

    // Posts through the save prompt's 直接保存.
    static DocumentForm::Outcome post(TF_S_XSTH& form)
    {
        // save() stays inside the modal prompt until it is answered, so the answer is queued first
        // and runs in the prompt's own event loop. Use post() only where the save gets as far as
        // the prompt; otherwise the timer fires later, finds no prompt and fails.
        QTimer::singleShot(0, [] {
            auto* hint = qobject_cast<TF_Hint*>(QApplication::activeModalWidget());
            ASSERT_TRUE(hint);
            hint->RadioButton2->setChecked(true);
            // The choice has to be made before this key, because F5 accepts whatever is selected.
            // It is sent to the prompt itself, so it does not depend on focus.
            QKeyEvent f5(QEvent::KeyPress, Qt::Key_F5, Qt::NoModifier);
            QApplication::sendEvent(hint, &f5);
        });
        return form.save();
    }
};

TEST_F(SalesReturnForm, AReturnFromAPickedSalePostsWithItsLink)
{
    const QString sale = sell("K0003", "00001", 2, 1299);
    TF_S_XSTH form;
    form.setDocked(true);
    // openSale() blocks in the query dialog, so the picking is queued beforehand. Capturing sale
    // by reference is fine because the lambda runs before openSale() returns.
    QTimer::singleShot(0, [&] {
        auto* query = qobject_cast<TF_S_XS_TH*>(QApplication::activeModalWidget());
        ASSERT_TRUE(query);
        EXPECT_TRUE(query->CDS_XSTHD.isEmpty());   // nothing listed before the operator asks
        query->AdvEdit1->setText(sale);
        // Both ends are the date sell() writes, so the range covers just that day.
        query->DateTimePicker1->setDate(QDate(2026, 12, 16));
        query->DateTimePicker2->setDate(QDate(2026, 12, 16));
        query->query();
        query->pick();
    });
    form.openSale();
    // TH_ID keeps the picked sale's number. It travels with the return as the link checked in the
    // table below.
    EXPECT_EQ(form.TH_ID, sale);
    EXPECT_EQ(form.KhID, "K0003");
    EXPECT_EQ(form.lines().recordCount(), 1);
    EXPECT_EQ(form.AdvComboBox_ck->currentText(), "主仓库");
    EXPECT_EQ(form.AdvEdit_yfje->text(), "2598.00");
    EXPECT_EQ(form.AdvEdit_sfje->text(), "2598.00");

    // Refunding more than is due: refused before anything is sent.
    form.AdvEdit_sfje->setText("2600");
    // setText() does not emit textEdited, which Qt reserves for typing, so the signal is sent by
    // hand to make the form recompute.
    emit form.AdvEdit_sfje->textEdited("2600");
    // 2598 - 2600 leaves -2, and the save stops ahead of the prompt. That is why save() is called
    // directly here and not post().
    EXPECT_EQ(form.save(), DocumentForm::Outcome::Stopped);
    EXPECT_EQ(sink.texts().join('\n'), "欠款金额不能为负数，请调整后再保存！");
    form.AdvEdit_sfje->setText("2000");
    emit form.AdvEdit_sfje->textEdited("2000");
    // 2598 due less 2000 paid back leaves 598 owed.
    EXPECT_EQ(form.AdvEdit_qkje->text(), "598.00");

    form.printAfterSave()->setChecked(false);
    ASSERT_EQ(post(form), DocumentForm::Outcome::Saved) << sink.texts().join('\n').toStdString();
    // A posted return shows in two rows: the sale gets th_zt 1, and the return's own row names the
    // sale in TH_ID with its amounts negative, -2598 and -2000.
    EXPECT_EQ(text("select th_zt from PJ_CK where id = " + sql::quote(sale)), "1");
    EXPECT_EQ(
        text("select TH_ID + '|' + cast(YS_je as varchar) + '|' + cast(SS_je as varchar) from PJ_CK where TH_ID = "
             + sql::quote(sale)),
        sale + "|-2598.00|-2000.00");
    // A successful save empties the form, link included, so the next document cannot inherit the
    // old sale.
    EXPECT_TRUE(form.lines().isEmpty());
    EXPECT_TRUE(form.TH_ID.isEmpty());

    // The same sale again: the server refuses, the form keeps its lines.
    DataSet again;
    // The sale's row is handed to loadSale() directly, without going through the query dialog.
    ASSERT_TRUE(Select_SQL("select id, C_id, Date_Time, W_Name, Personnel_Name, Settlement, bz from PJ_CK where id = "
                               + sql::quote(sale),
                           again));
    again.first();
    form.loadSale(again);
    // Without this the message from the refused amount would still be in the list and spoil the
    // comparison.
    sink.shown.clear();
    // This time the form's own checks pass and the refusal comes from the server, so the prompt
    // does appear and post() is needed.
    EXPECT_EQ(post(form), DocumentForm::Outcome::Refused);
    EXPECT_EQ(sink.texts().join('\n'), "服务器返回提示：销售单 " + sale + " 已经做过退货，不能重复退货！");
    EXPECT_EQ(form.lines().recordCount(), 1);
}

TEST_F(SalesReturnForm, SerialBoxPricesByTheCustomersLevel)
{
    // K0003 buys at trade price 2 (5990 for the notebook).
    sell("K0003", "00005", 1, 6000, "SN1002");
    TF_S_XSTH form;
    form.setDocked(true);
    form.SelectKH("K0003");
    form.serialBox()->setText("NOPE");
    form.AdvComboBox_ck->setCurrentIndex(0);
    {
        // An unknown serial must only give the message. The count of one after the second Enter
        // also proves that this first try added no line.
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(form.serialBox(), &enter);
    }
    EXPECT_EQ(sink.texts().join('\n'), "序列号不存在，请重新输入！");
    form.serialBox()->setText("SN1002");
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(form.serialBox(), &enter);
    ASSERT_EQ(form.lines().recordCount(), 1);
    // The sale was made at 6000, so 5990 shows that the price comes from the customer's level and
    // not from the sale.
    EXPECT_EQ(form.lines().value("dj").toDouble(), 5990);
    EXPECT_EQ(form.lines().value("bz").toString(), " ");

    // On credit: the whole refund is owed to the customer.
    form.AdvComboBox_fkfs->setCurrentIndex(form.AdvComboBox_fkfs->findText("挂账"));
    EXPECT_EQ(form.AdvEdit_sfje->text(), "0.00");
    EXPECT_EQ(form.AdvEdit_qkje->text(), "5990.00");
}

// The refund still owed lowers what the customer owes on the printed return.
TEST(SalesReturnBalance, RefundOwedLowersTheCustomersDebt)
{
    struct Case {
        double balance, owed;
        const char* text;
    };
    // The balance less the refund owed decides the wording: 10000 - 5990 = 4010 is still a debt,
    // 100 - 300 = -200 prints as a prepayment of 200.00, and -50 - 0 stays a prepayment of 50.00.
    // The sign is never printed.
    for (const Case c :
         {Case{10000, 5990, "客户欠款：4010.00"}, Case{100, 300, "客户预付：200.00"}, Case{-50, 0, "客户预付：50.00"}})
        EXPECT_EQ(balanceAfterReturn(Currency::fromDouble(c.balance), Currency::fromDouble(c.owed)),
                  QString::fromUtf8(c.text))
            << c.balance;
}

}   // namespace

namespace {

// A return kept by a temporary save comes back whole, whichever way the temporary list hands it
// over: its customer, warehouse and lines, and the number the later post closes.
TEST_F(SalesReturnForm, ATemporaryReturnFromTheListFillsTheForm)
{
    // A single row carries both the header values and the goods line, so one row has to give one
    // line in the form.
    ASSERT_TRUE(qm::testing::execStraight(QStringLiteral("insert into TempSheet (id, zt, Provide_id, Provide_Name, "
                                                         "W_Name, Personnel_Name, Settlement, P_ID, sl, dj, dzl, "
                                                         "Date_Time, SaveZT, dj_bz, ch) values ('ZT-TH-1', 5, 'K0003', "
                                                         "'客户', '主仓库', '张伟', '现金', '00001', 2, 1299, 1, "
                                                         "'2026-12-16 10:00:00', 0, '退回两台', '')")));
    DataSet row;
    // Only the id is selected, so the customer, warehouse and line checked below must be read from
    // the table by that number.
    ASSERT_TRUE(Select_SQL(QStringLiteral("select id from TempSheet where id = 'ZT-TH-1'"), row));
    TF_S_XSTH form;
    form.setDocked(true);
    form.loadTemporary(&row);
    EXPECT_EQ(form.Temp_ID, QStringLiteral("ZT-TH-1"));
    EXPECT_EQ(form.KhID, QStringLiteral("K0003"));
    EXPECT_EQ(form.lines().recordCount(), 1);
    EXPECT_EQ(form.AdvComboBox_ck->currentText(), QStringLiteral("主仓库"));

    // A set without rows must leave the form as it was, with no temporary number to close on a
    // later post.
    TF_S_XSTH untouched;
    untouched.setDocked(true);
    DataSet none;
    untouched.loadTemporary(&none);
    EXPECT_TRUE(untouched.Temp_ID.isEmpty());
}

}   // namespace

namespace {

// Types into a line's cell as the grid's editor hands it over.
void typeIntoCell(DataGrid* grid, int row, const char* field, const QString& text)
{
    // The column is looked up by field name, so the tests do not depend on the order in which the
    // grid shows its columns.
    const QModelIndex at = grid->model()->index(row, grid->columnOf(QString::fromLatin1(field)));
    QLineEdit editor;
    editor.setText(text);
    // Calling the delegate's setModelData() is the step a real editor takes on commit, so the
    // rounding and totals tied to an edit run without opening one. The column needs a delegate of
    // its own, as Qt returns null here when none was set.
    grid->itemDelegateForColumn(at.column())->setModelData(&editor, grid->model(), at);
}

// Builds a set holding one goods line with its total, such as 100 * 2 = 200 in zje, and returns
// the caller's own set so that the call can stand inside an argument list.
DataSet& goodsRow(DataSet& d, const char* goods, double price, double quantity, const char* serial = "")
{
    createLines(d, PacketLayout::Lines);
    d.append();
    d.setValue("P_ID", goods);
    d.setValue("P_Name", "商品");
    d.setValue("dj", price);
    d.setValue("sl", quantity);
    d.setValue("dzl", 1.0);
    d.setValue("zje", price * quantity);
    d.setValue("ch", serial);
    d.post();
    return d;
}

// sendEvent() delivers at once and needs no focus, so the effect of the key can be checked on the
// next line.
void pressEnter(QWidget* w)
{
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(w, &enter);
}

// What a right click into the grid pops up (null: nothing), closed again.
QMenu* rightClick(DataGrid* grid)
{
    const QPoint at(5, 5);
    QContextMenuEvent click(QContextMenuEvent::Mouse, at, grid->viewport()->mapToGlobal(at));
    // The event goes to the viewport, the part of a scroll area that receives the mouse. It must
    // lead to a non-blocking popup(), since a menu run with exec() would hold this call. The
    // callers use the menu after it is closed, so it must outlive its closing.
    QApplication::sendEvent(grid->viewport(), &click);
    auto* shown = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (shown) shown->close();
    return shown;
}

QString itemsOf(const QMenu* menu)
{
    QStringList items;
    for (QAction* a : menu->actions())
        if (!a->isSeparator()) items << a->text();
    return items.join(',');
}

// Gives the first action with exactly this text, inner spaces included, or null. The callers
// trigger the result without a check, so a changed caption crashes the test here.
QAction* itemOf(const QMenu* menu, const QString& text)
{
    for (QAction* a : menu->actions())
        if (a->text() == text) return a;
    return nullptr;
}

// A window shown as the operator sees it, so that menus can drop down from it.
void showActive(QWidget& form)
{
    // Popups and keyboard focus depend on a shown, active window, and processing the events lets
    // showing and activation take effect before the test goes on.
    form.resize(1100, 650);
    form.show();
    QApplication::setActiveWindow(&form);
    QApplication::processEvents();
}

// A price typed into the return's grid keeps four decimals and moves the refund due; in the
// exchange each list's grid moves its own total and the difference.
TEST_F(SalesReturnForm, GridEditsMoveTheTotals)
{
    TF_S_XSTH ret;
    ret.setDocked(true);
    DataSet row;
    ret.Update_CDS(goodsRow(row, "00001", 100, 2));
    // 99.123456 is rounded to 99.1235 in the line itself, and the total is rounded afterwards:
    // 99.1235 * 2 = 198.247 shows as 198.25, and for one piece 99.12.
    typeIntoCell(ret.grid(), 0, "dj", "99.123456");
    EXPECT_DOUBLE_EQ(ret.lines().value("dj").toDouble(), 99.1235);
    EXPECT_EQ(ret.AdvEdit_yfje->text(), "198.25");
    typeIntoCell(ret.grid(), 0, "sl", "1");
    EXPECT_EQ(ret.AdvEdit_yfje->text(), "99.12");

    TF_S_HH swap;
    swap.setDocked(true);
    DataSet back, out;
    swap.Update_CDS(swap.CDS_XSTH, goodsRow(back, "00001", 500, 1));
    swap.Update_CDS(swap.CDS_XS, goodsRow(out, "00002", 300, 1));
    // Goods worth 500 come back and 300 go out, so 200 is paid to the customer and the label
    // speaks of a refund.
    EXPECT_EQ(swap.Label_ssje->text(), "实退金额：");
    // DBGridEh2 edits the returned goods and grid() the outgoing ones. At 200 returned the
    // difference turns to 300 - 200 = 100 and the label changes to money received; two pieces
    // going out then make it 600 - 200 = 400.
    typeIntoCell(swap.DBGridEh2, 0, "dj", "200");
    EXPECT_EQ(swap.AdvEdit_thje->text(), "200.00");
    EXPECT_EQ(swap.Label_ssje->text(), "实收金额：");
    EXPECT_EQ(swap.AdvEdit_ssje->text(), "100.00");
    typeIntoCell(swap.grid(), 0, "sl", "2");
    EXPECT_EQ(swap.AdvEdit_hcje->text(), "600.00");
    EXPECT_EQ(swap.AdvEdit_ssje->text(), "400.00");
}

// The customer's details take the document group's place and give it back; the Enter chain of
// the return; its menu and the grid's are one, 本单折扣 only with the right to change return prices.
TEST_F(SalesReturnForm, DetailsMenusAndTheEnterChain)
{
    TF_S_XSTH form;
    form.resize(1100, 650);
    // isVisible() is true only inside a shown window, and focus needs an active one, so this test
    // shows the form.
    form.show();
    QApplication::setActiveWindow(&form);
    form.SelectKH("K0003");
    EXPECT_FALSE(form.AdvEdit_khlx->text().isEmpty());
    EXPECT_FALSE(form.RzGroupBox6->isVisible());
    auto* details = form.findChild<QPushButton*>("Button_khxx");
    ASSERT_TRUE(details && details->menu());
    details->menu()->actions().at(0)->trigger();
    EXPECT_TRUE(form.RzGroupBox6->isVisible());
    EXPECT_FALSE(form.RzGroupBox2->isVisible());
    form.findChild<QPushButton*>("Button_HideDetails")->click();
    EXPECT_FALSE(form.RzGroupBox6->isVisible());
    EXPECT_TRUE(form.RzGroupBox2->isVisible());

    QStringList items;
    for (QAction* a : form.PopupMenu1->actions())
        if (!a->isSeparator()) items << a->text();
    EXPECT_EQ(items.join(','),
              "设置显示列,添加商品,修改商品,删除商品,本单折扣,打印单据,单据设置,导出Excel,打开临时保存单,打开销售单,保 "
              "   存");
    EXPECT_EQ(form.Button_Other->menu(), form.PopupMenu1);
    EXPECT_EQ(form.grid()->contextMenuPolicy(), Qt::CustomContextMenu);
    for (const bool right : {true, false}) {
        // Positions in the rights string count from 1, hence the - 1. Both values are tried in one
        // run because the state must follow the current right, not the one at construction.
        pub().Qx[std::size_t(qm::Module::Sale)][rights::ChangeSaleReturnPrice.position - 1] = right ? '1' : '0';
        // The menu refreshes its enabled items as it is about to open, so the signal stands in for
        // opening it.
        emit form.PopupMenu1->aboutToShow();
        EXPECT_EQ(form.N_Bdzk->isEnabled(), right);
    }

    // Each pair is the box where Enter is pressed and the box that must get the focus next. Focus
    // is set anew for each pair, so one broken step does not upset the following ones.
    const std::pair<QWidget*, QWidget*> steps[] = {{form.AdvComboBox_ck, form.AdvEdit_fph},
                                                   {form.AdvEdit_sfje, form.AdvEdit_yhje},
                                                   {form.AdvEdit_yhje, form.AdvComboBox_jbr},
                                                   {form.AdvComboBox_jbr, form.AdvComboBox_fkfs},
                                                   {form.AdvComboBox_fkfs, form.AdvEdit_bz}};
    for (const auto& [from, to] : steps) {
        from->setFocus();
        QApplication::processEvents();
        pressEnter(from);
        EXPECT_EQ(QApplication::focusWidget(), to) << from->objectName().toStdString();
    }
}

// The sale's and the return's grid menu is their 其它操作 menu, and its 单据设置 drops down the
// customer menu of 显示详细信息.
TEST_F(SalesReturnForm, GridMenuIsTheOtherMenuAndItsSettingsDropTheCustomerMenu)
{
    // make returns a new form that the loop takes over in a unique_ptr. The expected items differ
    // between the two, as the sale also offers courier data and opens orders while the return
    // opens sales.
    struct Form {
        const char* name;
        std::function<DocumentForm*()> make;
        const char* items;
    };
    const Form forms[] = {
        {"TF_S_XS", [] { return new TF_S_XS; },
         "设置显示列,添加商品,修改商品,删除商品,本单折扣,打印单据,单据设置,导出Excel,本单快递信息,打开临时保存单,"
         "打开销售订单,保    存"},
        {"TF_S_XSTH", [] { return new TF_S_XSTH; },
         "设置显示列,添加商品,修改商品,删除商品,本单折扣,打印单据,单据设置,导出Excel,打开临时保存单,打开销售单,保    "
         "存"},
    };
    for (const Form& f : forms) {
        SCOPED_TRACE(f.name);
        std::unique_ptr<DocumentForm> form(f.make());
        form->setDocked(true);
        showActive(*form);
        auto* menu = form->findChild<QMenu*>("PopupMenu1");
        ASSERT_TRUE(menu);
        EXPECT_EQ(itemsOf(menu), f.items);
        EXPECT_EQ(form->findChild<QPushButton*>("Button_Other")->menu(), menu);
        // Comparing pointers, not captions, proves that the grid and the button share one menu.
        EXPECT_EQ(rightClick(form->grid()), menu);

        auto* details = form->findChild<QPushButton*>("Button_khxx");
        ASSERT_TRUE(details && details->menu());
        QMenu* dropped = nullptr;
        // The timer is queued ahead of the trigger so that it can close the menu even if dropping
        // it down blocks. processEvents() afterwards runs it if the trigger returns at once.
        QTimer::singleShot(0, [&dropped] {
            dropped = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (dropped) dropped->close();
        });
        itemOf(menu, "单据设置")->trigger();
        QApplication::processEvents();
        EXPECT_EQ(dropped, details->menu());
    }
}

// Each of the exchange's grids has a menu of its own: its commands act on that grid's list
// whichever tab is in front, and 保    存 saves the exchange.
TEST_F(SalesReturnForm, ExchangeGridsHaveMenusOfTheirOwn)
{
    TF_S_HH swap;
    swap.setDocked(true);
    showActive(swap);
    DataSet back, out;
    goodsRow(back, "00001", 500, 1);
    goodsRow(out, "00002", 300, 1);
    // own is the list the grid's menu must change and other the one it must leave alone; tab is
    // the page that holds the grid.
    struct Case {
        int tab;
        DataGrid* grid;
        DataSet* own;
        DataSet* other;
    };
    const Case cases[] = {{0, swap.DBGridEh2, &swap.CDS_XSTH, &swap.CDS_XS},
                          {1, swap.grid(), &swap.CDS_XS, &swap.CDS_XSTH}};
    QMenu* menus[2] = {};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tab);
        // The previous round deleted a line, so both lists go back to exactly one line before each
        // case.
        for (auto [list, row] : {std::pair{&swap.CDS_XSTH, &back}, {&swap.CDS_XS, &out}}) {
            list->emptyDataSet();
            swap.Update_CDS(*list, *row);
        }
        swap.RzPageControl1->setCurrentIndex(c.tab);
        QApplication::processEvents();
        QMenu* menu = rightClick(c.grid);
        ASSERT_TRUE(menu);
        menus[c.tab] = menu;
        EXPECT_EQ(itemsOf(menu), "设置显示列,添加商品,修改商品,删除商品,保    存");

        // The right click needed the grid in front. Now the other page is brought forward (0
        // becomes 1, 1 becomes 0) to show that the command goes by its grid and not by the visible
        // tab.
        swap.RzPageControl1->setCurrentIndex(1 - c.tab);
        c.grid->setCurrentIndex(c.grid->model()->index(0, 0));
        sink.shown.clear();
        // The deletion asks first, and this is the answer the message sink gives in place of a
        // dialog.
        sink.scripted = {ui::Answer::Yes};
        itemOf(menu, "删除商品")->trigger();
        EXPECT_EQ(sink.texts().join('|'), "是否要删除该商品信息?");
        EXPECT_EQ(c.own->recordCount(), 0);
        EXPECT_EQ(c.other->recordCount(), 1);
        // The command also brings its own grid's page back to the front.
        EXPECT_EQ(swap.RzPageControl1->currentIndex(), c.tab);
    }
    EXPECT_NE(menus[0], menus[1]);

    swap.CDS_XSTH.emptyDataSet();
    swap.CDS_XS.emptyDataSet();
    sink.shown.clear();
    // With both lists empty the save stops at its check for goods, which proves that the command
    // reaches the save without posting anything.
    itemOf(menus[0], "保    存")->trigger();
    EXPECT_EQ(sink.texts().join('|'), "请选择商品信息！");
}

// The "+" beside the employee and payment-method boxes of every sales document: what the editor
// saves is added and chosen; a new method's on-credit flag is read at once by the amounts.
TEST_F(SalesReturnForm, PlusButtonsAddAnEmployeeAndAPaymentMethod)
{
    // flags casts to the type that make in the same entry builds, so the two must be changed
    // together.
    struct Form {
        const char* name;
        std::function<DocumentForm*()> make;
        std::function<QList<bool>(DocumentForm*)> flags;
    };
    const Form forms[] = {
        {"TF_S_XSTH", [] { return new TF_S_XSTH; },
         [](DocumentForm* f) { return static_cast<TF_S_XSTH*>(f)->Settlement_qk; }},
        {"TF_S_XS", [] { return new TF_S_XS; },
         [](DocumentForm* f) { return static_cast<TF_S_XS*>(f)->Settlement_qk; }},
        {"TF_S_HH", [] { return new TF_S_HH; },
         [](DocumentForm* f) { return static_cast<TF_S_HH*>(f)->Settlement_qk; }},
    };
    int n = 0;
    for (const Form& c : forms) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<DocumentForm> form(c.make());
        form->setDocked(true);
        // The forms share one server, so the running number gives each a name no earlier round has
        // stored: 新员工1, 新员工2, 新员工3.
        const QString employee = QStringLiteral("新员工%1").arg(++n);
        // The click opens a modal editor and does not return until it closes, so filling it in is
        // queued first.
        QTimer::singleShot(0, [employee] {
            auto* editor = qobject_cast<TF_Set_PersonnelAdd*>(QApplication::activeModalWidget());
            ASSERT_TRUE(editor);
            // isHidden() reports a widget's own hidden state, whatever its parents do, so it tells
            // which options this way of opening the editor takes away.
            EXPECT_TRUE(editor->ComboBox_Chain->isHidden());
            EXPECT_TRUE(editor->CheckBox3->isHidden());
            EXPECT_FALSE(editor->CheckBox_Stop->isHidden());
            editor->Edit_Name->setText(employee);
            editor->Button_Save->click();
        });
        form->findChild<QPushButton*>("SpeedButton_jbr")->click();
        EXPECT_EQ(form->findChild<QComboBox*>("AdvComboBox_jbr")->currentText(), employee)
            << sink.texts().join('\n').toStdString();

        const QString method = QStringLiteral("月结%1").arg(n);
        QTimer::singleShot(0, [method] {
            auto* editor = qobject_cast<TF_Set_SettlementAdd*>(QApplication::activeModalWidget());
            ASSERT_TRUE(editor);
            editor->Edit1->setText(method);
            editor->CheckBox2->setChecked(true);
            editor->Button1->click();
        });
        form->findChild<QPushButton*>("SpeedButton_fkfs")->click();
        auto* methods = form->findChild<QComboBox*>("AdvComboBox_fkfs");
        EXPECT_EQ(methods->currentText(), method) << sink.texts().join('\n').toStdString();
        const QList<bool> flags = c.flags(form.get());
        // The flags run parallel to the entries of the box, so a method added to the box alone
        // would leave its index past the end.
        ASSERT_GT(flags.size(), methods->currentIndex());
        EXPECT_TRUE(flags[methods->currentIndex()]);
    }

    // On the return: the refund due is now owed, nothing paid at once.
    TF_S_XSTH ret;
    ret.setDocked(true);
    DataSet row;
    ret.AdvComboBox_fkfs->setCurrentIndex(ret.AdvComboBox_fkfs->findText("现金"));
    ret.Update_CDS(goodsRow(row, "00001", 100, 1));
    EXPECT_EQ(ret.AdvEdit_sfje->text(), "100.00");
    ret.AdvComboBox_fkfs->setCurrentIndex(ret.AdvComboBox_fkfs->findText("月结1"));
    EXPECT_EQ(ret.AdvEdit_sfje->text(), "0.00");
    EXPECT_EQ(ret.AdvEdit_qkje->text(), "100.00");
}

}   // namespace
