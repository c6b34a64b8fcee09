// The goods forms offscreen against the real server with the demo account set.
#include "GoodsTestSupport.h"
#include "backoffice/goods/GoodsCategories.h"
#include "backoffice/goods/TF_M_Input_new.h"
#include "backoffice/goods/TF_Part.h"
#include "backoffice/goods/TF_PartBasic.h"
#include "backoffice/goods/TF_Part_ChangeSpid.h"
#include "backoffice/goods/TF_SetPrice.h"
#include "backoffice/goods/TF_Unit.h"
#include "backoffice/mainwindow/TForm1.h"
#include "backoffice/settings/Settings.h"
#include "core/forms/CheckListCombo.h"
#include "core/forms/DataGrid.h"
#include "core/forms/Widgets.h"
#include "core/lists/ui/CategoryTreeView.h"
#include "core/lists/ui/ListFillers.h"
#include "core/net/U_Public.h"
#include "platform/sql/SqlDatabase.h"
#include "platform/workbook/tests/TestBook.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

using namespace qm;
using namespace qm::goodstest;
using ui::Answer;

namespace {

// Drives the goods list, its dialogs and the workbook import through their public members and
// checks the outcome in up to three places: the form itself, the tables read by SQL, and the
// messages caught in sink. Commands that ask a question take their answer from sink.scripted,
// which is filled before the call; dialogs opened by the list go to a showModal function the test
// supplies. Goods that tests add get unique codes, so searches and counts can single them out.
// GoodsImport builds on the same fixture and repeats its tests for both workbook formats.
class GoodsForms : public GoodsTest {
protected:
    // Reads by row index and leaves the dataset's cursor where it is. The codes come in dataset
    // order, so a position in the result is also a row number for selectCodes().
    QStringList listedCodes(const TF_Part& list) const
    {
        QStringList out;
        const int fi = list.CDS_Spxx.fieldIndex(QStringLiteral("P_ID"));
        for (int r = 0; r < list.CDS_Spxx.recordCount(); ++r) out << list.CDS_Spxx.valueAt(r, fi).toString();
        return out;
    }
    // Walks the whole tree, nested nodes included, and compares the category code rather than the
    // shown name. Gives nullptr when no node has the code.
    QTreeWidgetItem* node(const TF_Part& list, const QString& code) const
    {
        for (QTreeWidgetItemIterator it(list.RzTreeView1); *it; ++it)
            if (nodeDate(*it).Num == code) return *it;
        return nullptr;
    }
    // Selects the rows of the given codes as an operator would with several clicks; the last code
    // becomes the cursor row. A failed ASSERT here leaves only this helper, so the calling test
    // runs on with whatever is selected by then.
    void selectCodes(TF_Part& list, const QStringList& codes)
    {
        // The cursor first: moving it makes a new selection of its row.
        ASSERT_FALSE(codes.isEmpty());
        const int current = int(listedCodes(list).indexOf(codes.last()));
        ASSERT_GE(current, 0);
        // Record numbers start at 1 while list positions start at 0: the code at position 0 is
        // record 1.
        list.CDS_Spxx.setRecNo(current + 1);
        list.DBGrid1->clearSelection();
        for (const QString& c : codes) {
            const int r = int(listedCodes(list).indexOf(c));
            ASSERT_GE(r, 0) << c.toStdString();
            // Select without Clear adds to the selection, so the rows pile up over the loop; Rows
            // widens the single cell to its whole row.
            list.DBGrid1->selectionModel()->select(list.DBGrid1->model()->index(r, 0),
                                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
    }
    // Holds the messages since the start of the test, oldest first, so later checks count on from
    // earlier ones. Tests mostly read it with value(n), which gives an empty string for a message
    // that never came and so fails the comparison instead of the program.
    QStringList shownTexts() const { return sink.texts(); }
};

// Reads the entries of the drop-down, not the text in its edit field, which could hold a value the
// list does not offer.
QStringList items(const QComboBox* combo)
{
    QStringList out;
    for (int i = 0; i < combo->count(); ++i) out << combo->itemText(i);
    return out;
}

}   // namespace

TEST_F(GoodsForms, ListQueryByCategorySearchAndStoppedGoods)
{
    // The apostrophe would end an SQL string early if the code were put into a query unescaped.
    const QString quoted = uniqueCode(QStringLiteral("o'k"));
    const QString stopped = uniqueCode(QStringLiteral("STOP"));
    ASSERT_EQ(addGoods(quoted, QStringLiteral("带引号")), 0);
    ASSERT_EQ(addGoods(stopped, QStringLiteral("停用的内存")), 0);
    // Set in the table directly, so the test does not depend on the list's own stop command.
    ASSERT_TRUE(exec("update PartBasic set P_StopUse=1 where P_ID='" + stopped + "'"));
    TF_Part list;
    EXPECT_TRUE(list.SelectID.isEmpty());   // opens on the root: every goods
    EXPECT_TRUE(listedCodes(list).contains(QStringLiteral("00003")));
    // Codes under "in" have to be listed and those under "out" must be absent; other goods may
    // turn up without failing a case. For example, category 00000004 gives 00002 but not 00001,
    // while its parent 00000002 gives both. The two blank cases show that the search text is not
    // trimmed: " 内存" finds 00002, "内存 " does not.
    const struct {
        const char* what;
        const char* category;
        const char* search;
        bool showStopped;
        QStringList in, out;
    } cases[] = {
        {"root", "00000001", "", false, {"00001", "00002", "00003"}, {}},
        {"parent takes its children", "00000002", "", false, {"00001", "00002"}, {"00003"}},
        {"leaf", "00000004", "", false, {"00002"}, {"00001", "00003"}},
        {"a quote", "00000001", "o'k", false, {quoted}, {"00001"}},
        {"leading blank kept", "00000001", " 内存", false, {"00002"}, {"00001"}},
        {"trailing blank kept", "00000001", "内存 ", false, {}, {"00002"}},
        {"stopped hidden", "00000004", "", false, {}, {stopped}},
        {"stopped shown", "00000004", "", true, {stopped, "00002"}, {}},
    };
    for (const auto& c : cases) {
        list.Edit_Search->setText(QString::fromUtf8(c.search));
        list.CheckBox_Stop->setChecked(c.showStopped);
        // Clearing the current node first makes the next line a real change even when two cases in
        // a row use the same category, as the root cases and the last two do. Without it no change
        // would be signalled and the old rows would be checked.
        list.RzTreeView1->setCurrentItem(nullptr);
        list.RzTreeView1->setCurrentItem(node(list, QString::fromLatin1(c.category)));
        const QStringList codes = listedCodes(list);
        for (const QString& code : c.in) EXPECT_TRUE(codes.contains(code)) << c.what << " " << code.toStdString();
        for (const QString& code : c.out) EXPECT_FALSE(codes.contains(code)) << c.what << " " << code.toStdString();
    }
    // Enter in the search field runs the query.
    list.Edit_Search->setText(quoted);
    // The last case's category 00000004 and the ticked box for stopped goods still apply, so the
    // code is searched for within them.
    QTest::keyClick(list.Edit_Search, Qt::Key_Return);
    EXPECT_EQ(listedCodes(list), QStringList{quoted});
    EXPECT_TRUE(shownTexts().isEmpty()) << shownTexts().join('|').toStdString();
}

// Deleting one goods takes its row out of the list at hand, deleting several runs the query again.
// The two look alike from the deleted rows alone, so a goods added behind the list's back tells
// them apart.
TEST_F(GoodsForms, DeleteOneRemovesTheRowAndSeveralQueryAgain)
{
    QStringList codes;
    for (int i = 0; i < 5; ++i) {
        codes << uniqueCode(QStringLiteral("DEL"));
        ASSERT_EQ(addGoods(codes.last(), QStringLiteral("待删")), 0);
    }
    TF_Part list;
    list.Edit_Search->setText(QStringLiteral("DEL"));
    list.query();
    // Matches the search text but is added after the query, so it can only appear once the list
    // has been queried again.
    const QString late = uniqueCode(QStringLiteral("DEL"));
    ASSERT_EQ(addGoods(late, QStringLiteral("查询后加的")), 0);

    selectCodes(list, {codes[0]});
    sink.scripted = {Answer::Yes};
    list.deleteGoods();
    EXPECT_EQ(shownTexts().value(0), QStringLiteral("是否要删除选中的[1]条商品信息?"));
    EXPECT_FALSE(listedCodes(list).contains(codes[0]));
    EXPECT_FALSE(listedCodes(list).contains(late));   // no new query
    EXPECT_EQ(scalar("select count(*) from PartBasic where P_ID='" + codes[0] + "'"), QStringLiteral("0"));

    // Three of the four remaining rows go. A fresh query then finds the fifth code and the late
    // one, which makes the two counted below.
    selectCodes(list, {codes[1], codes[2], codes[3]});
    sink.scripted = {Answer::Yes};
    list.deleteGoods();
    EXPECT_EQ(shownTexts().value(1), QStringLiteral("是否要删除选中的[3]条商品信息?"));
    EXPECT_EQ(listedCodes(list).filter("DEL").size(), 2);   // queried again: codes[4] and the late one
    EXPECT_TRUE(listedCodes(list).contains(late));

    // No on the question changes nothing.
    selectCodes(list, {codes[4]});
    sink.scripted = {Answer::No};
    list.deleteGoods();
    EXPECT_TRUE(listedCodes(list).contains(codes[4]));
}

// The single toggle acts on the selected row and leaves it in the list; the zero stock command
// works on the tables and refreshes the list. The three goods differ in stock only: a balanced
// one, one with stock and one without any stock row.
TEST_F(GoodsForms, StopUseBothWaysAndZeroStockStop)
{
    const QString code = uniqueCode(QStringLiteral("JY"));
    const QString zero = uniqueCode(QStringLiteral("JY"));
    const QString noStock = uniqueCode(QStringLiteral("JY"));
    for (const QString& c : {code, zero, noStock}) ASSERT_EQ(addGoods(c, QStringLiteral("禁用")), 0);
    // "%1" is the goods in zero: 2 in one warehouse and -2 in the other, so its total is 0
    // although neither row is. "%2" is code, with a total of 1.
    ASSERT_TRUE(qm::testing::execStraight(
        QStringLiteral("insert into Stock (W_Name, P_ID, Part_SL, Part_CB) values ('主仓库', '%1', 2, 1), "
                       "('门市仓库', '%1', -2, 1), ('主仓库', '%2', 1, 1)")
            .arg(zero, code)));
    TF_Part list;
    list.Edit_Search->setText(QStringLiteral("JY"));
    list.query();
    selectCodes(list, {code});
    // The second round undoes the first, so code enters the zero stock part in use again and its
    // "False" there shows that the command passed it over.
    for (bool stopped : {true, false}) {
        list.toggleStopUse();
        EXPECT_EQ(scalar("select P_StopUse from PartBasic where P_ID='" + code + "'"),
                  stopped ? QStringLiteral("True") : QStringLiteral("False"));
        EXPECT_TRUE(listedCodes(list).contains(code));   // stays listed until the next query
        // The menu is not opened here, so its signal is sent by hand; the check mark is brought up
        // to date for the current row when it arrives.
        emit list.findChild<QMenu*>(QStringLiteral("PopupMenu1"))->aboutToShow();
        EXPECT_EQ(list.Action_StopUse->isChecked(), stopped);
    }

    sink.scripted = {Answer::Yes};
    list.stopZeroStock();
    EXPECT_EQ(shownTexts().value(0), QStringLiteral("是否要禁用所有0库存的商品?\r禁用后的商品可以在商品设置中修改。"));
    EXPECT_EQ(shownTexts().value(1), QStringLiteral("操作完成！"));
    EXPECT_EQ(scalar("select P_StopUse from PartBasic where P_ID='" + zero + "'"), QStringLiteral("True"));
    EXPECT_EQ(scalar("select P_StopUse from PartBasic where P_ID='" + code + "'"), QStringLiteral("False"));
    // Goods without a stock row do not count as zero stock and stay in use.
    EXPECT_EQ(scalar("select P_StopUse from PartBasic where P_ID='" + noStock + "'"), QStringLiteral("False"));
    // Unlike the toggle above, this command leaves the list without the goods it stopped.
    EXPECT_FALSE(listedCodes(list).contains(zero));
}

TEST_F(GoodsForms, DraggedRowsMoveToTheNodeAlsoTheirOwnAndTheRoot)
{
    const QString a = uniqueCode(QStringLiteral("MV")), b = uniqueCode(QStringLiteral("MV"));
    for (const QString& c : {a, b}) ASSERT_EQ(addGoods(c, QStringLiteral("移动"), QStringLiteral("00000003")), 0);
    TF_Part list;
    list.Edit_Search->setText(QStringLiteral("MV"));
    list.query();
    selectCodes(list, {a, b});
    // The data belongs to the caller, as no drop takes it over here. Both moves below use these
    // two rows, so they rely on the list keeping its row order after the refused move.
    std::unique_ptr<GridRowsMimeData> drag(list.DBGrid1->rowDragData());
    ASSERT_EQ(drag->rows().size(), 2);

    // Onto the category they already have: the server is still asked (it refuses a goods
    // deleted behind the list's back, which it could only do when called).
    ASSERT_TRUE(qm::testing::execStraight("delete from PartBasic where P_ID='" + b + "'"));
    list.moveToCategory(node(list, QStringLiteral("00000003")), drag->rows());
    ASSERT_EQ(shownTexts().size(), 1);
    EXPECT_TRUE(shownTexts()[0].startsWith(QStringLiteral("服务器返回提示！")));
    // Puts the deleted goods back in the table so that the next move can succeed for both. The
    // list was not queried in between and still shows its row.
    ASSERT_EQ(addGoods(b, QStringLiteral("移动"), QStringLiteral("00000003")), 0);

    // The root is a valid target for a move, though the editor's drop-down refuses it as a choice.
    list.moveToCategory(node(list, QStringLiteral("00000001")), drag->rows());
    EXPECT_EQ(shownTexts().size(), 1);
    for (const QString& c : {a, b}) {
        EXPECT_EQ(scalar("select P_Specifications from PartBasic where P_ID='" + c + "'"), QStringLiteral("00000001"));
        // Besides the table, the row in the list has to carry the new category code and, in "cx",
        // the new category name.
        ASSERT_TRUE(list.CDS_Spxx.locate(QStringLiteral("P_ID"), c));
        EXPECT_EQ(list.CDS_Spxx.value("cx").toString(), QStringLiteral("所有类型"));
        EXPECT_EQ(list.CDS_Spxx.value("P_Specifications").toString(), QStringLiteral("00000001"));
    }
}

TEST_F(GoodsForms, UnitListsRefuseBlanksKeepQuotesAndReachTheEditor)
{
    const QString name = uniqueCode(QStringLiteral("卷'"));
    {
        TF_Unit units;
        // The page decides which of the lists the commands work on: 0 is the units, 3 the warranty
        // texts.
        units.setPage(0);
        units.add();
        units.Edit1->setText(QStringLiteral("   "));
        units.save();
        EXPECT_EQ(shownTexts().value(0), QStringLiteral("请输入要保存的内容！"));
        // No second add() is needed: a save refused for blank input keeps the entry going, and the
        // next save still adds.
        units.Edit1->setText(name);
        units.save();
        EXPECT_TRUE(units.units().contains(name));
        // The name holds an apostrophe, so it has to go through sql::quote before it is put in the
        // statement.
        EXPECT_EQ(scalar("select count(*) from P_Unit where P_Unit=" + sql::quote(name)), QStringLiteral("1"));
        // A name the list already holds: the server's text, the list as it was.
        const int before = int(units.units().size());
        units.add();
        units.Edit1->setText(name);
        units.save();
        EXPECT_EQ(shownTexts().size(), 2);
        EXPECT_TRUE(shownTexts().value(1).startsWith(QStringLiteral("服务器返回提示！")));
        EXPECT_EQ(units.units().size(), before);
        // A name the server refuses ends the entry and hides the panel, whereas blank input leaves
        // it open for another try.
        EXPECT_TRUE(units.Panel_Input->isHidden());
    }
    // The editor's unit and split-unit lists offer it once the list editor closes.
    TF_PartBasic editor;
    // editList() does not return until its modal dialog is closed, so a timer started beforehand
    // closes it from inside the dialog's event loop. It fires every 20 ms until the dialog is up,
    // and the cast leaves any other modal window alone.
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [] {
        if (auto* open = qobject_cast<TF_Unit*>(QApplication::activeModalWidget())) open->reject();
    });
    closer.start(20);
    editor.editList(0);
    closer.stop();
    EXPECT_TRUE(items(editor.ComboBox_Unit).contains(name));
    EXPECT_TRUE(items(editor.ComboBox_AUnit).contains(name));

    TF_Unit units;
    units.setPage(3);
    units.add();
    const QString text = uniqueCode(QStringLiteral("保修'一年"));
    units.Edit1->setText(text);
    units.save();
    // change() and remove() act on the row under the cursor, so the new text is looked up first.
    ASSERT_TRUE(units.CDS_Bxsm.locate(QStringLiteral("P_bxsm"), text));
    units.change();
    EXPECT_EQ(units.Edit1->text(), text);
    units.Edit1->setText(text + "'改");
    units.save();
    EXPECT_EQ(scalar("select count(*) from P_bxsm where P_bxsm=" + sql::quote(text + "'改")), QStringLiteral("1"));
    // remove() is called without another locate: the save has to leave the cursor on the text just
    // changed.
    sink.scripted = {Answer::Yes};
    units.remove();
    EXPECT_EQ(scalar("select count(*) from P_bxsm where P_bxsm=" + sql::quote(text + "'改")), QStringLiteral("0"));
    EXPECT_FALSE(units.warrantyTexts().contains(text + "'改"));
}

TEST_F(GoodsForms, EditorSavesWithItsPictureAndResetsForTheNextGoods)
{
    // These settings make the editor propose a code of six characters. They have to be in place
    // before the editor is built, since its code is read right after construction.
    ASSERT_TRUE(exec("update Sys_Setup set SPid=1, SPidws=6"));
    TF_PartBasic editor;
    const QString first = editor.Edit_Spid->text();
    EXPECT_EQ(first.size(), 6);
    editor.presetCategory(QStringLiteral("所有类型"), QStringLiteral("00000001"));   // the caller's root stands
    editor.Edit_Name->setText(QStringLiteral("显示器"));
    editor.ComboBox_Unit->setEditText(QStringLiteral("台"));
    // One hundredth above the largest accepted price. The message names the field, and 999999999
    // itself goes through below.
    editor.prices[4]->setText(QStringLiteral("999999999.01"));
    // Page 3 is brought up on purpose: the refused save has to turn back to page 0, where the
    // price field is.
    editor.PageControl1->setCurrentIndex(3);
    EXPECT_FALSE(editor.save());
    EXPECT_EQ(shownTexts().value(0), QStringLiteral("批发价格2金额过大，请重新输入！"));
    EXPECT_EQ(editor.PageControl1->currentIndex(), 0);
    editor.prices[4]->setText(QStringLiteral("999999999"));
    editor.prices[6]->setText(QStringLiteral("1200"));
    EXPECT_EQ(editor.prices[8]->text(), QStringLiteral("1200"));   // the member price follows the retail price
    // The second option holds both a comma and quotes, the characters the stored list uses itself.
    // It is therefore wrapped in quotes with the inner ones doubled: 4G,"DDR3" is stored as
    // ["4G,""DDR3"""].
    editor.CheckList_Pz->setOptions({QStringLiteral("内存"), QStringLiteral("4G,\"DDR3\"")});
    editor.CheckList_Pz->setChecked(1, true);
    editor.CheckBox_StopUse->setChecked(true);
    editor.Edit_Tm->setText(QStringLiteral("690"));
    editor.ComboBox_AUnit->setEditText(QStringLiteral("个"));
    editor.Edit_Connec->setText(QStringLiteral("5"));
    QImage picture(16, 16, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    editor.setPicture(picture);
    // With this box ticked a successful save readies the editor for another goods instead of
    // closing it.
    editor.CheckBox3->setChecked(true);
    ASSERT_TRUE(editor.save()) << shownTexts().join('|').toStdString();
    EXPECT_EQ(scalar("select P_Pz from PartBasic where P_ID='" + first + "'"), QStringLiteral("[\"4G,\"\"DDR3\"\"\"]"));
    EXPECT_EQ(scalar("select P_Specifications from PartBasic where P_ID='" + first + "'"), QStringLiteral("00000001"));
    EXPECT_EQ(scalar("select count(*) from Part_image where p_id='" + first + "'"), QStringLiteral("1"));

    // Reset: a new code; prices, names, barcodes, split unit cleared; the rest kept.
    EXPECT_FALSE(editor.isVisible() && editor.result() == QDialog::Accepted);
    EXPECT_NE(editor.Edit_Spid->text(), first);
    // Cleared does not mean empty for the numbers: prices go back to "0.00" and the split factor
    // below to "1".
    EXPECT_EQ(editor.prices[6]->text(), QStringLiteral("0.00"));
    for (QLineEdit* cleared : {editor.Edit_Name, editor.Edit_Tm, editor.Edit_BZ, editor.Edit_Address, editor.Edit_Tm1})
        EXPECT_TRUE(cleared->text().isEmpty()) << cleared->objectName().toStdString();
    EXPECT_EQ(editor.ComboBox_AUnit->currentText(), QString());
    EXPECT_EQ(editor.Edit_Connec->text(), QStringLiteral("1"));
    EXPECT_TRUE(editor.Radio_Stocked->isChecked());
    EXPECT_EQ(editor.ComboBox_Unit->currentText(), QStringLiteral("台"));
    EXPECT_EQ(editor.LbID, QStringLiteral("00000001"));
    EXPECT_TRUE(editor.CheckBox_StopUse->isChecked());
    // Reads the same text as the table holds, so the ticked option survives the reset with its
    // comma and quotes.
    EXPECT_EQ(editor.CheckList_Pz->checkedText(), QStringLiteral("[\"4G,\"\"DDR3\"\"\"]"));
    EXPECT_FALSE(editor.picture().isNull());
    EXPECT_EQ(editor.input().warrantyMonths, 12);

    // The next goods gets the kept picture too.
    editor.Edit_Name->setText(QStringLiteral("第二台"));
    // Read before saving, because the save moves the editor on to a new code.
    const QString second = editor.Edit_Spid->text();
    ASSERT_TRUE(editor.save());
    EXPECT_EQ(scalar("select count(*) from Part_image where p_id='" + second + "'"), QStringLiteral("1"));
    EXPECT_EQ(scalar("select bxq from PartBasic where P_ID='" + second + "'"), QStringLiteral("12"));
    ASSERT_TRUE(exec("update Sys_Setup set SPid=0, SPidws=0"));
}

// Goes through the list's commands rather than the dialogs alone, so it also covers what the list
// hands to each dialog and what it does with the row afterwards.
TEST_F(GoodsForms, ChangeModeLoadsTheRowAndCodeChangeWritesTheTrimmedCodeBack)
{
    const QString code = uniqueCode(QStringLiteral("CH"));
    ASSERT_EQ(addGoods(code, QStringLiteral("换号"), QStringLiteral("00000004"), QStringLiteral("88")), 0);
    TF_Part list;
    list.Edit_Search->setText(code);
    list.query();
    ASSERT_EQ(listedCodes(list), QStringList{code});
    list.CDS_Spxx.first();

    int opened = 0;
    // Stands in for running the dialog. The list calls it for both commands, so the dialog's type
    // decides which part runs, and the value returned is what the list takes as the dialog's
    // result.
    list.showModal = [&](QDialog* dialog) {
        ++opened;
        if (auto* editor = qobject_cast<TF_PartBasic*>(dialog)) {
            EXPECT_FALSE(editor->Edit_Spid->isEnabled());
            EXPECT_TRUE(editor->CheckBox3->isHidden());
            EXPECT_EQ(editor->windowTitle(), QStringLiteral("修改商品信息"));
            EXPECT_EQ(editor->Edit_Type->text(), QStringLiteral("内存"));
            // The goods was added with the retail price "88"; the editor shows it with two
            // decimals.
            EXPECT_EQ(editor->prices[6]->text(), QStringLiteral("88.00"));
            editor->Edit_Name->setText(QStringLiteral("换过名"));
            return editor->save() ? int(QDialog::Accepted) : int(QDialog::Rejected);
        }
        auto* change = qobject_cast<TF_Part_ChangeSpid*>(dialog);
        EXPECT_NE(change, nullptr);
        if (!change) return int(QDialog::Rejected);
        EXPECT_EQ(change->Label_Old->text(), code);
        // Three tries in one dialog: blanks only, a taken code, then a free code with blanks
        // around it. The first two leave a message each and the dialog usable; the third is
        // trimmed and accepted, which result() reports.
        change->Edit_New->setText(QStringLiteral("  "));
        change->save();
        change->Edit_New->setText(QStringLiteral("00001"));   // taken
        change->save();
        change->Edit_New->setText(QStringLiteral(" ") + code + QStringLiteral("新 "));
        change->save();
        return change->result();
    };
    list.changeGoods();
    EXPECT_EQ(scalar("select P_Name from PartBasic where P_ID='" + code + "'"), QStringLiteral("换过名"));
    list.changeCode();
    EXPECT_EQ(opened, 2);
    // Stops the test here if a message is missing, since indexing past the end of the list is not
    // allowed.
    ASSERT_GE(shownTexts().size(), 2);
    EXPECT_EQ(shownTexts()[0], QStringLiteral("商品编码不能为空，请重新输入！"));
    EXPECT_EQ(shownTexts()[1], QStringLiteral("服务器返回提示：商品编码[00001]已经存在！"));
    // The list's current row has to follow the code, or the next command on it would use one that
    // no longer exists.
    EXPECT_EQ(list.CDS_Spxx.value("P_ID").toString(), code + QStringLiteral("新"));
    EXPECT_EQ(scalar("select count(*) from PartBasic where P_ID='" + code + "新'"), QStringLiteral("1"));
}

TEST_F(GoodsForms, BatchPriceCoversEveryListedRow)
{
    const QString a = uniqueCode(QStringLiteral("SP")), b = uniqueCode(QStringLiteral("SP"));
    for (const QString& c : {a, b}) ASSERT_EQ(addGoods(c, QStringLiteral("调价"), QStringLiteral("00000004"), "50"), 0);
    TF_Part list;
    list.Edit_Search->setText(QStringLiteral("SP"));
    list.query();
    // The cursor is on the last row and nothing else is selected, so a change that began at the
    // cursor or took only the selection would miss the first goods.
    list.CDS_Spxx.last();
    list.showModal = [&](QDialog* dialog) {
        auto* price = qobject_cast<TF_SetPrice*>(dialog);
        EXPECT_NE(price, nullptr);
        if (!price) return int(QDialog::Rejected);
        price->basis[8]->setCurrentIndex(7);
        // The operator is set before the value, because changing it resets the value to 0. The -5
        // entered afterwards is added to the 50 the goods were created with, which gives the 45
        // checked at the end.
        price->ops[8]->setCurrentIndex(1);   // "+": the value becomes 0 and the "%" goes
        EXPECT_EQ(price->values[8]->value(), 0);
        EXPECT_TRUE(price->percent[8]->isHidden());
        price->values[8]->setValue(-5);
        sink.scripted = {Answer::Yes};
        price->run();
        return price->result();
    };
    // Runs the function above, which holds the dialog steps; the checks below read what it left
    // behind.
    list.changePrices();
    EXPECT_EQ(shownTexts().value(0), QStringLiteral("您确定要对当前选中的2个商品进行调价吗？"));
    for (const QString& c : {a, b})
        EXPECT_EQ(scalar("select P_Member_Price from PartBasic where P_ID='" + c + "'"), QStringLiteral("45"));
}

// ---- import

namespace {

using Book = qm::workbook::testing::BookKind;
using Cell = qm::workbook::testing::BookCell;

// Rows and columns count from 0, and row 0 is the sheet's header.
Cell text(int r, int c, const QString& t) { return qm::workbook::testing::textCell(r, c, t); }
// Stores a real number cell, not digits as text, so the import has to turn the value into text
// itself where a field needs it.
Cell number(int r, int c, double v) { return qm::workbook::testing::numberCell(r, c, v); }

// The parameter is the workbook format. WithParamInterface adds it to a fixture that is already a
// test class, which keeps the helpers of GoodsForms at hand.
class GoodsImport : public GoodsForms, public ::testing::WithParamInterface<Book> {};

}   // namespace

TEST_P(GoodsImport, MapsLogsEveryRowAndBooksOpeningStock)
{
    // A different stem for each format keeps the codes of the two runs apart.
    const QString stem = GetParam() == Book::Xls ? QStringLiteral("XL") : QStringLiteral("XX");
    // Each code stands for one outcome: a is imported with stock, b is refused for an unknown
    // category, c is imported without category or stock, and after lies below an empty row, where
    // reading stops. Another row uses the taken code 00001.
    const QString a = uniqueCode(stem), b = uniqueCode(stem), c = uniqueCode(stem), after = uniqueCode(stem);
    // Header: "商品编码", "商品名称", "零售价格", "商品类型", "库存数量", "成本均价", "条码", then an
    // empty cell and a header nobody offers.
    const std::vector<Cell> cells = {
        text(0, 0, "商品编码"),
        text(0, 1, "商品名称"),
        text(0, 2, "零售价格"),
        text(0, 3, "商品类型"),
        text(0, 4, "库存数量"),
        text(0, 5, "成本均价"),
        text(0, 6, "条码"),
        text(0, 8, "备注"),
        text(1, 0, a),
        text(1, 1, "鼠标"),
        number(1, 2, 12.5),
        text(1, 3, "内存"),
        number(1, 4, 3),
        number(1, 5, 8),
        number(1, 6, 6901234567890.0),
        text(2, 0, "00001"),
        text(2, 1, "已有编码"),
        text(2, 2, "abc"),
        text(3, 0, b),
        text(3, 1, "键盘"),
        text(3, 2, "abc"),
        text(3, 3, "没有的类型"),
        text(4, 0, c),
        text(4, 1, "没有类型也行"),
        text(4, 4, "很多"),
        text(6, 0, after),
        text(6, 1, "空行之后"),
    };
    QTemporaryDir dir;
    const QString path = dir.filePath(GetParam() == Book::Xls ? "goods.xls" : "goods.xlsx");
    ASSERT_TRUE(qm::workbook::testing::writeBook(path, GetParam(), cells));

    TF_M_Input_new dialog;
    // A file that cannot be opened gives a message and leaves the import button off, but the
    // dialog can still be used with another file.
    EXPECT_FALSE(dialog.openFile(dir.filePath("missing.xlsx")));
    EXPECT_TRUE(shownTexts().value(0).startsWith(QStringLiteral("打开EXCEL失败,错误信息:")));
    EXPECT_FALSE(dialog.Btn_Input->isEnabled());
    ASSERT_TRUE(dialog.openFile(path));
    EXPECT_TRUE(dialog.Btn_Input->isEnabled());   // a later good file enables the import again
    EXPECT_EQ(dialog.headers().size(), 8);        // "无" and the seven before the empty cell
    // The index is the goods field, the value a position in headers(). Position 0 is "无", so the
    // value is one more than the sheet column: the retail price, field 14, comes from column 2 and
    // maps to 3. Field 18 has no header in this sheet and stays at 0.
    const goods::ImportMap& m = dialog.mapping();
    EXPECT_EQ(m[1], 1);
    EXPECT_EQ(m[2], 2);
    EXPECT_EQ(m[14], 3);
    EXPECT_EQ(m[4], 4);
    EXPECT_EQ(m[19], 5);
    EXPECT_EQ(m[20], 6);
    EXPECT_EQ(m[21], 7);
    EXPECT_EQ(m[18], 0);
    EXPECT_FALSE(dialog.ComboBox_Ware->isHidden());   // a stock column needs a warehouse

    // The missing warehouse is found before any row is sent, so the same file can be imported once
    // a warehouse is chosen.
    EXPECT_FALSE(dialog.importRows());
    EXPECT_EQ(shownTexts().value(1), QStringLiteral("导入的商品有库存数量，请选择存放仓库！"));
    dialog.ComboBox_Ware->setCurrentText(QStringLiteral("门市仓库"));
    // Refused rows do not make the import fail as a whole: it returns true and reports them in the
    // log.
    ASSERT_TRUE(dialog.importRows());
    EXPECT_EQ(dialog.PageControl1->currentIndex(), 1);
    const QStringList log = dialog.log().split('\n');
    // The opening line, one line for each of the four rows read, and the closing count make six.
    // The empty row and the row below it add nothing.
    ASSERT_EQ(log.size(), 6) << dialog.log().toStdString();
    EXPECT_EQ(log[0], QStringLiteral("开始导入数据"));
    EXPECT_EQ(log[1], QStringLiteral("导入商品：鼠标成功"));
    EXPECT_EQ(log[2], QStringLiteral("导入商品：已有编码失败，失败原因：服务器返回提示！商品编码[00001]已经存在！"));
    EXPECT_EQ(log[3], QStringLiteral("导入商品：键盘失败，失败原因：服务器返回提示！商品类型[没有的类型]不存在！"));
    EXPECT_EQ(log[4], QStringLiteral("导入商品：没有类型也行成功"));
    EXPECT_EQ(log[5], QStringLiteral("导入商品完成；导入成功2个，导入失败2个"));

    const QString wa = " from PartBasic where P_ID='" + a + "'";
    EXPECT_EQ(scalar("select P_RetailPrice" + wa), QStringLiteral("12.5"));
    EXPECT_EQ(scalar("select P_Specifications" + wa), QStringLiteral("00000004"));
    // The barcode cell is a number, so its 13 digits have to arrive in full, without an exponent
    // or a decimal point.
    EXPECT_EQ(scalar("select P_Tm" + wa), QStringLiteral("6901234567890"));
    // The quantity 3 and the cost 8 of the sheet are booked in the warehouse chosen in the dialog.
    EXPECT_EQ(scalar("select Part_SL from Stock where P_ID='" + a + "' and W_Name='门市仓库'"), QStringLiteral("3"));
    EXPECT_EQ(scalar("select Part_CB from Stock where P_ID='" + a + "' and W_Name='门市仓库'"), QStringLiteral("8"));
    const QString number = scalar("select id from StockChange where P_ID='" + a + "' and Zt=1");
    // The number is "QC" followed by twelve more characters, 14 in all.
    EXPECT_TRUE(number.startsWith(QStringLiteral("QC")) && number.size() == 14) << number.toStdString();
    EXPECT_EQ(scalar("select Ztsm from StockChange where P_ID='" + a + "'"), QStringLiteral("期初建帐"));
    // An empty category cell: the root; a quantity that is no number: no stock.
    EXPECT_EQ(scalar("select P_Specifications from PartBasic where P_ID='" + c + "'"), QStringLiteral("00000001"));
    EXPECT_EQ(scalar("select count(*) from Stock where P_ID='" + c + "'"), QStringLiteral("0"));
    // The row with the taken code was refused as a whole and did not rename the existing goods.
    EXPECT_EQ(scalar("select P_Name from PartBasic where P_ID='00001'"), QStringLiteral("英特尔 酷睿 i5 处理器"));
    EXPECT_EQ(scalar("select count(*) from PartBasic where P_ID in ('" + b + "','" + after + "')"),
              QStringLiteral("0"));
}

TEST_P(GoodsImport, WithoutACodeColumnNothingStartsAndNoCategoryMeansTheRoot)
{
    const QString code = uniqueCode(GetParam() == Book::Xls ? QStringLiteral("RL") : QStringLiteral("RX"));
    QTemporaryDir dir;
    const QString path = dir.filePath(GetParam() == Book::Xls ? "root.xls" : "root.xlsx");
    // "编号" is not a header the import matches to the code field, so that field starts without a
    // column. There is no stock column either, which is why the warehouse box stays hidden.
    ASSERT_TRUE(qm::workbook::testing::writeBook(
        path, GetParam(), {text(0, 0, "编号"), text(0, 1, "商品名称"), text(1, 0, code), text(1, 1, "根类商品")}));
    TF_M_Input_new dialog;
    ASSERT_TRUE(dialog.openFile(path));
    EXPECT_TRUE(dialog.ComboBox_Ware->isHidden());
    EXPECT_FALSE(dialog.importRows());
    EXPECT_EQ(shownTexts().value(0), QStringLiteral("请选商品编码对应字段！"));
    // Gives field 1, the goods code, the first sheet column; 0 would mean none. The import then
    // runs on the file that is already open.
    dialog.pick(1, 1);
    ASSERT_TRUE(dialog.importRows());
    EXPECT_EQ(scalar("select P_Specifications from PartBasic where P_ID='" + code + "'"), QStringLiteral("00000001"));
}

// More rows than a group: the groups go one after the other, the log keeps the sheet's order
// and counts every row, a refused row in a later group among them.
TEST_F(GoodsForms, AnImportOfSeveralGroupsLogsEveryRowInTheSheetsOrder)
{
    // Two full groups and a third of three rows, so the split is tested on both full and partly
    // filled groups.
    const int rows = 2 * goods::kImportGroupRows + 3;
    const QString stem = uniqueCode(QStringLiteral("GR"));
    const int taken = goods::kImportGroupRows + 7;   // a code the shop has, in the second group
    std::vector<Cell> cells = {text(0, 0, "商品编码"), text(0, 1, "商品名称")};
    for (int i = 1; i <= rows; ++i) {
        // Two rows are bound to be refused: the one in the second group uses a code of the demo
        // goods, and the last one repeats the code of row 1. The latter can only be refused if the
        // first group was already saved when the third is sent.
        const QString code = i == taken ? QStringLiteral("00001")
            : i == rows                 ? stem + QStringLiteral("1")
                                        : stem + QString::number(i);
        cells.push_back(text(i, 0, code));
        cells.push_back(text(i, 1, QStringLiteral("分组%1").arg(i)));
    }
    QTemporaryDir dir;
    const QString path = dir.filePath("groups.xlsx");
    ASSERT_TRUE(qm::workbook::testing::writeBook(path, Book::Xlsx, cells));
    TF_M_Input_new dialog;
    ASSERT_TRUE(dialog.openFile(path));
    ASSERT_TRUE(dialog.importRows());
    const QStringList log = dialog.log().split('\n');
    // One line for each row, plus the opening line and the closing count.
    ASSERT_EQ(log.size(), rows + 2);
    for (int i = 1; i <= rows; ++i) {
        const QString head = QStringLiteral("导入商品：分组%1").arg(i);
        // Follows the same choice as the sheet above, so the expected line names the code that was
        // really sent. An empty string marks a row that has to succeed.
        const QString refusedCode = i == taken ? QStringLiteral("00001")
            : i == rows                        ? stem + QStringLiteral("1")
                                               : QString();
        const QString expected = refusedCode.isEmpty()
            ? head + QStringLiteral("成功")
            : head + QStringLiteral("失败，失败原因：服务器返回提示！商品编码[") + refusedCode
                + QStringLiteral("]已经存在！");
        // The opening line is log[0], so sheet row i is found at log[i] without an offset.
        EXPECT_EQ(log[i], expected) << i;
    }
    EXPECT_EQ(log.last(), QStringLiteral("导入商品完成；导入成功%1个，导入失败2个").arg(rows - 2));
    // The pattern leaves out 00001, which has another stem, and the repeated code exists once, so
    // two fewer goods than rows are found.
    EXPECT_EQ(scalar("select count(*) from PartBasic where P_ID like '" + stem + "%'"), QString::number(rows - 2));
}

// Runs each TEST_P above once per format. The function turns the parameter into a readable ending
// of the test name, "xls" or "xlsx", in place of a plain index.
INSTANTIATE_TEST_SUITE_P(Workbooks, GoodsImport, ::testing::Values(Book::Xlsx, Book::Xls),
                         [](const ::testing::TestParamInfo<Book>& i) { return i.param == Book::Xls ? "xls" : "xlsx"; });

TEST_F(GoodsForms, EnterWalksThePricePageAndTheSplitUnitPageToSave)
{
    TF_PartBasic editor;
    editor.show();
    editor.activateWindow();
    // The focus checks need an active window, so the test stops here if the editor does not become
    // active within two seconds.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&editor, 2000));
    // Each step names a page, the field Enter is pressed in and the widget that has to get the
    // focus. The last fields of a page lead to the save button, which receives the focus but is
    // not pressed.
    const struct {
        int page;
        QWidget* from;
        QWidget* to;
    } steps[] = {
        {0, editor.prices[0], editor.prices[1]},       {0, editor.prices[7], editor.prices[8]},
        {0, editor.prices[8], editor.Btn_Save},        {2, editor.ComboBox_AUnit, editor.Edit_Tm1},
        {2, editor.Edit_ARetail, editor.Edit_AMember}, {2, editor.Edit_AMember, editor.Btn_Save},
        {0, editor.Edit_BZ, editor.Btn_Save},
    };
    for (const auto& s : steps) {
        // The page is turned first, since a field on a hidden page cannot take the focus.
        editor.PageControl1->setCurrentIndex(s.page);
        s.from->setFocus();
        // setFocus() may pass the focus on to a proxy, so the key goes to the widget that really
        // holds it.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget(), s.to) << s.from->objectName().toStdString();
    }
    EXPECT_TRUE(shownTexts().isEmpty());   // nothing was saved on the way
}

TEST_F(GoodsForms, TheSettingsPagesGoodsButtonDocksTheGoodsListOnce)
{
    // The settings page and the goods list have to be registered before the main window is asked
    // to open them.
    registerSettingsForms();
    registerGoodsForms();
    TForm1 main;
    // Stopped so that none of them can fire and add a message or a window in the middle of the
    // test.
    main.Timer_Mrtx->stop();
    main.Timer_jrtx->stop();
    main.Timer5->stop();
    main.bringFrameToFront(QStringLiteral("F_Setup1"));
    ASSERT_TRUE(main.clickFrameControl(QStringLiteral("F_Setup1"), QStringLiteral("AdvShapeButton1")));
    FormBase* list = main.activeDockedForm();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->objectName(), QStringLiteral("F_Part"));
    EXPECT_EQ(qobject_cast<TF_Part*>(list)->CDS_Spxx.isEmpty(), false);
    ASSERT_TRUE(main.clickFrameControl(QStringLiteral("F_Setup1"), QStringLiteral("AdvShapeButton1")));
    EXPECT_EQ(main.activeDockedForm(), list);   // a second click brings the same tab forward
    // Closes the docked list while the main window that holds it still exists.
    EXPECT_TRUE(main.closeDockedForm(list));
}

TEST_F(GoodsForms, CategoryCommandsRefuseTheRootAndCategoriesWithGoods)
{
    TF_PartBasic editor;
    LoadTree_Splx(editor.TreeView);
    // The same walk as node(), but over the editor's tree. The return type is spelled out because
    // the two returns, an item and nullptr, would not deduce to one type.
    auto find = [&](const QString& code) -> QTreeWidgetItem* {
        for (QTreeWidgetItemIterator it(editor.TreeView); *it; ++it)
            if (nodeDate(*it).Num == code) return *it;
        return nullptr;
    };
    // The root cannot be chosen in the drop-down; a leaf can.
    editor.presetCategory(QStringLiteral("CPU"), QStringLiteral("00000003"));
    // The preset category is a known starting point: after the refused choice of the root it has
    // to be unchanged.
    editor.TreeView->setCurrentItem(find(QStringLiteral("00000001")));
    editor.chooseCategory();
    EXPECT_EQ(editor.LbID, QStringLiteral("00000003"));
    editor.TreeView->setCurrentItem(find(QStringLiteral("00000005")));
    editor.chooseCategory();
    EXPECT_EQ(editor.LbID, QStringLiteral("00000005"));
    // Choosing a category updates more than its code: the shown name and the caption of the
    // commission box follow it.
    EXPECT_EQ(editor.Edit_Type->text(), QStringLiteral("整机"));
    EXPECT_EQ(editor.CheckBox_Tclb->text(), QStringLiteral("\"整机\"类商品都按该提成模式"));

    // The category commands are an object owned by the tree, so they are looked up by type among
    // its children.
    auto* commands = editor.TreeView->findChild<goods::GoodsCategories*>();
    ASSERT_NE(commands, nullptr);
    const struct {
        const char* code;
        const char* message;
    } refused[] = {
        {"00000004", "该类型下有商品，不能删除！"},   // the demo's memory module is in it
        {"00000002", "该类型下有子类型不能删除!"},
        {"00000001", "该类型下有子类型不能删除!"},
    };
    // Yes is answered each time, so it is the check after the question that refuses, not the
    // operator. Two messages are expected per round, the question and then the reason, and the
    // node has to remain in the tree.
    for (const auto& r : refused) {
        editor.TreeView->setCurrentItem(find(QString::fromLatin1(r.code)));
        sink.scripted = {Answer::Yes};
        const std::size_t before = sink.shown.size();
        commands->remove();
        ASSERT_EQ(sink.shown.size(), before + 2) << r.code;
        EXPECT_EQ(sink.shown.back().text, QString::fromUtf8(r.message));
        EXPECT_NE(find(QString::fromLatin1(r.code)), nullptr);
    }
    // A new child without goods goes, from the tree and the table.
    editor.TreeView->setCurrentItem(find(QStringLiteral("00000005")));
    // Leaves the new node current, with its name open for editing.
    commands->addChild();
    QTreeWidgetItem* added = editor.TreeView->currentItem();
    ASSERT_NE(added, nullptr);
    // Copied out now, because remove() takes the node away and added must not be used after that.
    const QString code = nodeDate(added).Num;
    EXPECT_EQ(scalar("select count(*) from Part_Class where Child_Num='" + code + "'"), QStringLiteral("1"));
    // Ends the name editing that addChild() began before the node is removed.
    editor.TreeView->closePersistentEditor(added, 0);
    sink.scripted = {Answer::Yes};
    commands->remove();
    EXPECT_EQ(find(code), nullptr);
    EXPECT_EQ(scalar("select count(*) from Part_Class where Child_Num='" + code + "'"), QStringLiteral("0"));
}

TEST_F(GoodsForms, FunctionKeysOpenTheCommandsAndTheStockDetailFollowsTheRow)
{
    const QString quoted = uniqueCode(QStringLiteral("K'"));
    ASSERT_EQ(addGoods(quoted, QStringLiteral("库存明细")), 0);
    // One goods in two warehouses, 4 and 6 pieces, so the detail grid has two rows and a total of
    // 10 to show.
    ASSERT_TRUE(qm::testing::execStraight("insert into Stock (W_Name, P_ID, Part_SL, Part_CB) values ('主仓库', "
                                          + sql::quote(quoted) + ", 4, 2.5), ('门市仓库', " + sql::quote(quoted)
                                          + ", 6, 2.5)"));
    TF_Part list;
    QStringList opened;
    // Records which dialog was asked for and answers as if it had been cancelled, so the list has
    // nothing to apply.
    list.showModal = [&](QDialog* dialog) {
        opened << dialog->objectName();
        return int(QDialog::Rejected);
    };
    // F3 and F4 open the same editor form, so its name is expected twice in a row.
    const struct {
        Qt::Key key;
        const char* form;
    } keys[] = {{Qt::Key_F3, "F_PartBasic"},
                {Qt::Key_F4, "F_PartBasic"},
                {Qt::Key_F6, "F_SetPrice"},
                {Qt::Key_F8, "F_M_Input_new"}};
    for (const auto& k : keys) QTest::keyClick(list.DBGrid1, k.key);
    ASSERT_EQ(opened.size(), 4);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(opened[i], QString::fromLatin1(keys[i].form));
    // F2 opens no dialog; it hides the category panel and changes the button's caption to offer
    // showing it again.
    QTest::keyClick(list.DBGrid1, Qt::Key_F2);
    EXPECT_TRUE(list.Panel_Tree->isHidden());
    EXPECT_EQ(list.Btn_Categories->text(), QStringLiteral("显示类型"));

    // A refused right shows the rights dialog and opens nothing.
    pub().Qx[1] = QStringLiteral("1011111");   // U_Setup position 2, "添加商品", refused
    // The count stays at four, because the right is checked before the editor is opened.
    QTest::keyClick(list.DBGrid1, Qt::Key_F3);
    EXPECT_EQ(opened.size(), 4);

    list.Edit_Search->setText(QStringLiteral("K'"));
    list.query();
    list.show();
    list.toggleStockDetail();
    EXPECT_TRUE(list.Action_StockDetail->isChecked());
    // Moving the cursor is enough to fill the detail. The apostrophe in the code has to survive
    // that query as well.
    ASSERT_TRUE(list.CDS_Spxx.locate(QStringLiteral("P_ID"), quoted));
    EXPECT_EQ(list.CDS_Kcmx.recordCount(), 2);
    // Column 2 of the footer adds up the quantities of both warehouses: 4 + 6.
    EXPECT_EQ(list.DBGrid2->footerText(2), QStringLiteral("10"));
}
