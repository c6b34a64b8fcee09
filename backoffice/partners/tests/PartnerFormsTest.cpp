// The staff, customer and supplier forms offscreen against the real server.
#include "PartnerTestSupport.h"
#include "backoffice/mainwindow/FormRegistry.h"
#include "backoffice/mainwindow/TForm1.h"
#include "backoffice/settings/Settings.h"
#include "backoffice/settings/SettingsButtons.h"
#include "core/session/Session.h"
#include "backoffice/partners/PartnerForms.h"
#include "backoffice/partners/TF_InputCustomer.h"
#include "backoffice/partners/TF_Set_Customer.h"
#include "backoffice/partners/TF_Set_CustomerAdd.h"
#include "backoffice/partners/TF_Set_Personnel.h"
#include "backoffice/partners/TF_Set_Provide.h"
#include "backoffice/partners/TF_Set_ProvideAdd.h"
#include "core/lists/ui/ListFillers.h"
#include "backoffice/partners/TF_ygtc.h"
#include "core/forms/DataGrid.h"
#include "core/forms/Widgets.h"
#include "core/lists/ui/CategoryTreeView.h"
#include "core/net/U_Public.h"
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace qm;
using qm::testing::PartnerTest;

namespace {

class PartnerFormsTest : public PartnerTest {
protected:
    QStringList column(const DataSet& ds, const char* field)
    {
        // Values are read by row number, so the helper itself never moves the current record,
        // which the forms' own methods act on. An empty data set gives an empty list.
        QStringList out;
        const int f = ds.fieldIndex(QString::fromLatin1(field));
        for (int r = 0; r < ds.recordCount(); ++r) out << ds.valueAt(r, f).toString();
        return out;
    }
    QTreeWidgetItem* node(QTreeWidget* tree, const QString& caption)
    {
        // The search covers every depth and compares the whole caption. Of several equal captions
        // only the first is returned, and null when there is none, so callers check before use.
        const auto hits = tree->findItems(caption, Qt::MatchExactly | Qt::MatchRecursive);
        return hits.isEmpty() ? nullptr : hits.first();
    }
    void selectRows(DataGrid* grid, const QList<int>& rows)
    {
        // The old selection has to go first because Select only adds: after {0, 2} both rows are
        // chosen and row 1 is not. Rows extends each hit from column 0 to the whole row.
        grid->clearSelection();
        for (int r : rows)
            grid->selectionModel()->select(grid->model()->index(r, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
};

}   // namespace

TEST_F(PartnerFormsTest, StaffListSearchesStopsAndKeepsEmployeesWithDocuments)
{
    ASSERT_EQ(updateYgxx({{"Personnel_id", "0801"}, {"Personnel_Name", "赵子龙"}}, 0), 0);
    TF_Set_Personnel list;
    EXPECT_FALSE(list.CDS.active() && list.CDS.recordCount() > 0);   // empty until asked
    // Only a code and a name were stored, so finding the employee by the initials of the name's
    // three syllables shows that the search also matches initials.
    list.Edit1->setText(QStringLiteral("zzl"));
    list.query();
    EXPECT_EQ(column(list.CDS, "Personnel_Name"), QStringList{"赵子龙"});

    // Stopping hides the employee until "显示禁用员工"; the toggle goes back as well.
    list.toggleStop();
    EXPECT_EQ(count("select count(*) from PersonnelBasic where Personnel_id='0801' and Personnel_Stop=1"), 1);
    // The row in the list changes together with the table, before any new query; the next query is
    // what drops it.
    EXPECT_TRUE(list.CDS.value("Personnel_Stop").toBool());
    list.query();
    EXPECT_TRUE(list.CDS.isEmpty());
    // No query follows the click: the check box has to reload the list itself. One row must be
    // there before the next toggle, which works on the current record.
    list.CheckBox1->click();
    ASSERT_EQ(list.CDS.recordCount(), 1);
    list.toggleStop();
    EXPECT_EQ(count("select count(*) from PersonnelBasic where Personnel_id='0801' and Personnel_Stop=0"), 1);

    // 张伟 handles the opening stock lines: never deleted, stopped or not.
    list.Edit1->setText(QStringLiteral("张伟"));
    list.query();
    list.toggleStop();
    // The stopped employee still turns up here because CheckBox1 has stayed on since the click
    // above.
    list.query();
    ASSERT_EQ(list.CDS.recordCount(), 1);
    // The answer is Yes, so the employee is kept because of the documents and not because the
    // operator declined.
    sink.scripted = {ui::Answer::Yes};
    list.remove();
    EXPECT_TRUE(sink.texts().contains("该员工已经发生过业务，不能删除！"));
    EXPECT_EQ(count("select count(*) from PersonnelBasic where Personnel_Name='张伟'"), 1);
    // The second toggle undoes the first and leaves this employee as found.
    list.toggleStop();

    list.Edit1->setText(QStringLiteral("0801"));
    list.query();
    // The earlier messages are dropped so that the question checked below must come from this
    // deletion.
    sink.shown.clear();
    sink.scripted = {ui::Answer::Yes};
    list.remove();
    EXPECT_TRUE(sink.texts().contains("是否要删除该员工信息吗?"));
    EXPECT_TRUE(list.CDS.isEmpty());
    EXPECT_EQ(count("select count(*) from PersonnelBasic where Personnel_id='0801'"), 0);
}

TEST_F(PartnerFormsTest, CommissionDialogKeepsBracketsUntilSavedAndSendsTheGridOfTheMode)
{
    ASSERT_EQ(updateYgxx({{"Personnel_id", "0802"}, {"Personnel_Name", "提成甲"}}, 0), 0);
    {
        TF_ygtc dialog;
        // The employee is new and has no brackets; mode 2 alone decides which button is checked
        // and which title is shown.
        dialog.load("0802", "提成甲", "销售部", 2, "0");
        EXPECT_TRUE(dialog.RadioButtons[2]->isChecked());
        EXPECT_EQ(dialog.Label_Title->text(), "按销售额分等级百分比提成");
        dialog.addBracket();
        // Edit_SX takes the start of the range and Edit_XX its end. The two amounts differ only in
        // the decimals, so a comparison of whole numbers would see 1000 and 1000 and miss that the
        // start lies above the end.
        dialog.Edit_SX->setText("1000.50");
        dialog.Edit_XX->setText("1000.20");
        dialog.Edit_JE->setText("3");
        EXPECT_FALSE(dialog.saveBracket());
        EXPECT_TRUE(sink.texts().contains("等级上限不能大于等级下限！"));
        EXPECT_TRUE(dialog.CDS_Tc1.isEmpty());
        // Only the two limits are typed again; the 3 in Edit_JE has to survive the refused save.
        dialog.Edit_SX->setText("1000.20");
        dialog.Edit_XX->setText("1000.50");
        ASSERT_TRUE(dialog.saveBracket());
        dialog.addBracket();
        dialog.Edit_SX->setText("0");
        dialog.Edit_XX->setText("5000");
        dialog.Edit_JE->setText("3");
        ASSERT_TRUE(dialog.saveBracket());
        // The bracket just saved is the current record, and its text is built from the three boxes
        // with two decimals each.
        EXPECT_EQ(dialog.CDS_Tc1.value("Tc_bz").toString(), "0.00至5000.00元提成3.00%");
        // Changing the bracket replaces it.
        dialog.changeBracket();
        // Only the rate is typed. The limits 0 and 5000 must have been put into the panel by
        // changeBracket, or the text checked below would show another range.
        dialog.Edit_JE->setText("4");
        ASSERT_TRUE(dialog.saveBracket());
        EXPECT_EQ(dialog.CDS_Tc1.recordCount(), 2);
        EXPECT_EQ(dialog.CDS_Tc1.value("Tc_bz").toString(), "0.00至5000.00元提成4.00%");
        EXPECT_EQ(count("select count(*) from Personnel_Tc where Personnel_id='0802'"), 0);   // nothing sent yet
        ASSERT_TRUE(dialog.save());
    }
    EXPECT_EQ(count("select count(*) from Personnel_Tc where Personnel_id='0802' and tc_zt=0"), 2);
    // The count helper also serves to read a single number: the result here is the stored mode 2,
    // not a number of rows.
    EXPECT_EQ(count("select Personnel_Tc from PersonnelBasic where Personnel_id='0802'"), 2);
    {
        // Mode 2 -> 3: the head says 3 and the (empty) second grid goes with it.
        TF_ygtc dialog;
        dialog.load("0802", "提成甲", "销售部", 2, "0");
        // The dialog is a new one, so these two brackets can only have come back from the server.
        EXPECT_EQ(dialog.CDS_Tc1.recordCount(), 2);
        dialog.RadioButtons[3]->setChecked(true);
        dialog.Edit_Lr->setText("5.5");
        ASSERT_TRUE(dialog.save());
        EXPECT_EQ(dialog.CDS_TC.value("zt").toInt(), 3);
    }
    EXPECT_EQ(count("select Personnel_Tc from PersonnelBasic where Personnel_id='0802'"), 3);
    // In mode 3 the percentage is stored with the employee and not as a bracket row.
    EXPECT_EQ(scalar("select Personnel_Tc_Je from PersonnelBasic where Personnel_id='0802'").toCurrency(),
              Currency::fromDouble(5.5));
    // Saving in mode 3 sends the other grid, so the two brackets entered under mode 2 stay stored.
    EXPECT_EQ(count("select count(*) from Personnel_Tc where Personnel_id='0802' and tc_zt=0"), 2);
}

TEST_F(PartnerFormsTest, CustomerEditorStoresDiscountOutsideTheRangeAsNoneAndContinues)
{
    struct Case {
        const char* typed;
        double stored;
    };
    // A discount counts only above 0 and up to 1. The values 0, -1 and 1.5 are each stored as 1,
    // which means no discount, while 0.85 is kept as typed.
    const Case cases[] = {{"0", 1}, {"-1", 1}, {"1.5", 1}, {"0.85", 0.85}};
    TF_Set_CustomerAdd editor;
    const QString first = editor.Edit_ID->text();
    EXPECT_TRUE(first.startsWith('K'));
    EXPECT_EQ(editor.Edit_Zk->text(), "1.000");
    // With this box on, a successful save leaves the editor ready for another customer, which lets
    // one editor serve all the cases.
    editor.CheckBox3->setChecked(true);
    for (const Case& c : cases) {
        // The code has to be read before saving, since the save replaces it with the next one and
        // the row could not be found afterwards.
        const QString code = editor.Edit_ID->text();
        editor.Edit_Name->setText(QStringLiteral("折扣客户 %1").arg(c.typed));
        editor.setType("批发客户", "00000003");
        editor.Edit_Zk->setText(QString::fromLatin1(c.typed));
        editor.ComboBox_Mrsj->setCurrentIndex(2);
        editor.Edit_Tel->setText("139");
        ASSERT_TRUE(editor.save()) << sink.texts().join('|').toStdString();
        EXPECT_DOUBLE_EQ(scalar(QString("select xszk from CustomerBasic where C_ID='%1'").arg(code)).toDouble(),
                         c.stored)
            << c.typed;
        // Ready for the next one: a new code, the person's boxes cleared, type and price level kept.
        EXPECT_NE(editor.Edit_ID->text(), code);
        EXPECT_TRUE(editor.Edit_Name->text().isEmpty() && editor.Edit_Tel->text().isEmpty());
        EXPECT_EQ(editor.typeCode(), "00000003");
        EXPECT_EQ(editor.ComboBox_Mrsj->currentIndex(), 2);
    }
    // The first customer's code was kept from before the loop. The value read is the price level,
    // equal to the index 2 chosen in the combo box.
    EXPECT_EQ(count(QString("select mrsj from CustomerBasic where C_ID='%1'").arg(first)), 2);

    // The checks before the server, in order.
    editor.setType(QString(), QString());
    // With a name filled in, the missing type is what stops the save. The first message is checked
    // by position, and value(0) gives an empty text if none was shown.
    editor.Edit_Name->setText("x");
    sink.shown.clear();
    EXPECT_FALSE(editor.save());
    EXPECT_EQ(sink.texts().value(0), "客户类型不能为空，请重新输入！");
}

TEST_F(PartnerFormsTest, AmountBoxesTakeDigitsOneLeadingSignOnePointAndTwoDecimals)
{
    struct Case {
        const char* keys;
        const char* shown;
    };
    // In "-12.345" the third decimal is dropped. In "12-3" the sign comes too late and is dropped.
    // In "1.2.3" the second point is dropped and the 3 becomes the second decimal. A point at the
    // end, as in "0.", stays, since decimals may follow.
    const Case cases[] = {{"-12.345", "-12.34"}, {"12-3", "123"}, {"1.2.3", "1.23"}, {"+5", "+5"},
                          {"--5", "-5"},         {"5a,6", "56"},  {"0.", "0."}};
    TF_Set_CustomerAdd editor;
    for (NumericEdit* box : {editor.Edit_Qcje, editor.Edit_Xyed})
        for (const Case& c : cases) {
            box->clear();
            // The keys arrive one by one, so each is judged against what the box holds at that
            // moment. The box is cleared first because a leading sign counts only at the start.
            QTest::keyClicks(box, QString::fromLatin1(c.keys));
            EXPECT_EQ(box->text(), QString::fromLatin1(c.shown))
                << box->objectName().toStdString() << " typed " << c.keys;
        }
    editor.Edit_Qcje->setText("-12.34");
    // Position 6 is the end of "-12.34", so Backspace removes the 4. A box already holding two
    // decimals must still let editing keys through.
    editor.Edit_Qcje->setCursorPosition(6);
    QTest::keyClick(editor.Edit_Qcje, Qt::Key_Backspace);
    EXPECT_EQ(editor.Edit_Qcje->text(), "-12.3");
}

TEST_F(PartnerFormsTest, CustomerListDeletesByTheChoiceAndFollowsTheDefaultSalesman)
{
    // The three customers share one name, so a single search lists exactly these and the row
    // numbers below refer to them.
    for (const char* code : {"KL01", "KL02", "KL03"})
        ASSERT_EQ(updateKhxx({{"C_ID", code}, {"C_Name", "列表客户"}, {"C_Personnel_Name", "李娜"}}, 0), 0);
    TF_Set_Customer list;
    list.Edit1->setText("列表客户");
    list.query();
    ASSERT_EQ(list.CDS.recordCount(), 3);

    // The question counts the chosen rows; No keeps them.
    selectRows(list.DBGrid1, {0, 2});
    sink.scripted = {ui::Answer::No};
    list.remove();
    EXPECT_TRUE(sink.texts().contains("是否要删除选中的[2]条客户信息?"));
    EXPECT_EQ(list.CDS.recordCount(), 3);
    // Nothing chosen: "[0]" and an empty list that the server refuses.
    list.DBGrid1->clearSelection();
    sink.shown.clear();
    sink.scripted = {ui::Answer::Yes};
    list.remove();
    EXPECT_TRUE(sink.texts().contains("是否要删除选中的[0]条客户信息?"));
    EXPECT_TRUE(sink.texts().contains("服务器返回提示！请选择要删除的客户！")) << sink.texts().join('|').toStdString();
    // The refused deletion has left all three rows. Rows 0 and 2 are not neighbours, so a deletion
    // that took a whole range would also lose KL02.
    selectRows(list.DBGrid1, {0, 2});
    sink.scripted = {ui::Answer::Yes};
    list.remove();
    EXPECT_EQ(column(list.CDS, "C_ID"), QStringList{"KL02"});
    // KL02 has moved up to row 0 after the deletion.
    selectRows(list.DBGrid1, {0});
    sink.scripted = {ui::Answer::Yes};
    list.remove();
    EXPECT_TRUE(list.CDS.isEmpty());
    EXPECT_EQ(count("select count(*) from CustomerBasic where C_ID like 'KL0%'"), 0);

    // With Setup_Mrkh an operator with a default salesman sees that salesman's customers only.
    list.Edit1->clear();
    pub().Setup_Mrkh = true;
    pub().Ht_Myyg = QStringLiteral("张伟");
    list.query();
    EXPECT_EQ(column(list.CDS, "C_ID"), (QStringList{"K0002", "K0004"}));
    pub().Ht_Myyg.clear();
    list.query();
    EXPECT_GE(list.CDS.recordCount(), 2);
}

TEST_F(PartnerFormsTest, CustomerTypesTakeDroppedRowsAndRefuseDeletesWhileUsed)
{
    ASSERT_EQ(updateKhxx({{"C_ID", "KT01"}, {"C_Name", "拖动客户"}, {"C_Type", "00000003"}}, 0), 0);
    TF_Set_Customer list;
    QTreeWidgetItem* root = list.RzTreeView1->topLevelItem(0);
    ASSERT_TRUE(root);
    QTreeWidgetItem* wholesale = node(list.RzTreeView1, "批发客户");
    ASSERT_TRUE(wholesale);
    // Choosing the node fills the list with the customers of that type; the test makes no query of
    // its own.
    list.chooseType(wholesale);
    ASSERT_TRUE(list.CDS.locate("C_ID", "KT01"));
    // recNo counts from 1 and moveToType takes rows from 0, so record 1 is passed as row 0.
    const int row = list.CDS.recNo() - 1;
    ASSERT_TRUE(list.moveToType(root, {row}));
    // The root has a code of its own, 00000001, and customers can be moved onto it.
    EXPECT_EQ(scalar("select C_Type from CustomerBasic where C_ID='KT01'").toString(), "00000001");
    EXPECT_EQ(list.CDS.value("NoteName").toString(), root->text(0));   // shown at once, no new query

    struct Refusal {
        QTreeWidgetItem* node;
        const char* text;
    };
    QTreeWidgetItem* retail = node(list.RzTreeView1, "零售客户");
    list.RzTreeView1->setCurrentItem(wholesale);
    // The new type goes under the current node and becomes current itself. It gives the wholesale
    // type a child, which the second refusal below depends on.
    list.addType();
    QTreeWidgetItem* added = list.RzTreeView1->currentItem();
    ASSERT_TRUE(added && added->parent() == wholesale);
    const Refusal refusals[] = {{retail, "该类型下有客户，不能删除！"},
                                {wholesale, "该类型下有子类型不能删除!"},
                                {root, "该类型下有子类型不能删除!"}};
    for (const Refusal& r : refusals) {
        list.RzTreeView1->setCurrentItem(r.node);
        // Two of the cases expect the same text, so without clearing, the message for the
        // wholesale type would also satisfy the check for the root.
        sink.shown.clear();
        sink.scripted = {ui::Answer::Yes};
        list.deleteType();
        EXPECT_TRUE(sink.texts().contains(QString::fromUtf8(r.text))) << r.text;
    }
    // The types are counted after the addition, so deleting the added one must bring the number
    // down by exactly one.
    const int types = count("select count(*) from Customer_Type");
    list.RzTreeView1->setCurrentItem(added);
    sink.scripted = {ui::Answer::Yes};
    list.deleteType();
    EXPECT_EQ(count("select count(*) from Customer_Type"), types - 1);
    EXPECT_EQ(wholesale->childCount(), 0);
}

TEST_F(PartnerFormsTest, ImportAddsEachRowOnItsOwnAndLogsIt)
{
    QTemporaryDir dir;
    // KM01 is complete, KM02 has an amount that is no number, K0001 already exists and KM03 names
    // an unknown type. The row with a blank code ends the import, so KM09 after it is never added.
    const QString file = qm::testing::writeWorkbook(
        dir.path(),
        {
            {"客户编号", "客户名称", "客户类型", "期初金额", "联系电话", "", "备注"},
            {"KM01", "导入甲", "批发客户", "500", "020-1", "", "不映射"},
            {"KM02", "导入乙", "", "很多", "", "", ""},
            {"K0001", "重号", "", "1", "", "", ""},
            {"KM03", "导入丙", "外星客户", "", "", "", ""},
            {" ", "空号", "", "", "", "", ""},
            {"KM09", "不该导入", "", "", "", "", ""},
        });
    TF_InputCustomer dialog;
    ASSERT_TRUE(dialog.openFile(file));
    // Index 0 stands for no column and the headings count from 1. They stop at the first empty
    // heading, so the remark column behind it is not offered and Remark stays at 0.
    EXPECT_EQ(dialog.choices(), (QStringList{"无", "客户编号", "客户名称", "客户类型", "期初金额", "联系电话"}));
    partners::ImportMapping m = dialog.mapping();
    EXPECT_EQ(m[partners::Code], 1);
    EXPECT_EQ(m[partners::Tel], 5);
    EXPECT_EQ(m[partners::Remark], 0);
    EXPECT_EQ(m[partners::Salesman], 0);

    // Without a column for the code the import must refuse to start. The other fields may stay at
    // 0.
    dialog.setMapping(partners::Code, 0);
    dialog.import();
    EXPECT_TRUE(sink.texts().contains("请选客户编号对应字段！"));
    dialog.setMapping(partners::Code, 1);
    dialog.import();
    const QStringList log = dialog.Memo1->toPlainText().split('\n');
    EXPECT_EQ(log.first(), "开始导入数据");
    // KM01 and KM02 succeed, K0001 and KM03 fail. The blank row and KM09 appear in neither number.
    EXPECT_EQ(log.last(), "导入客户完成；导入成功2个，导入失败2个");
    EXPECT_TRUE(log.contains("导入客户：导入甲成功"));
    EXPECT_TRUE(log.contains("导入客户：导入丙失败，失败原因：服务器返回提示！客户类型[外星客户]不存在"))
        << log.join('|').toStdString();
    EXPECT_EQ(dialog.PageControl1->currentIndex(), 1);

    // The sheet gives the type by its name and the import stores its code.
    EXPECT_EQ(scalar("select C_Type from CustomerBasic where C_ID='KM01'").toString(), "00000003");
    EXPECT_EQ(scalar("select Customer_Qcje from CustomerBasic where C_ID='KM01'").toCurrency(), Currency::fromInt(500));
    // An opening amount of 500 also creates an entry in PJ_CK. The unreadable amount of KM02
    // becomes zero, and zero creates none.
    EXPECT_EQ(count("select count(*) from PJ_CK where C_id='KM01' and sm='期初建账'"), 1);
    EXPECT_EQ(scalar("select Customer_Qcje from CustomerBasic where C_ID='KM02'").toCurrency(), Currency());
    EXPECT_EQ(count("select count(*) from PJ_CK where C_id='KM02'"), 0);
    EXPECT_EQ(count("select count(*) from CustomerBasic where C_ID in ('KM03','KM09')"), 0);
    // The row with the existing code must not overwrite that customer's name.
    EXPECT_EQ(scalar("select C_Name from CustomerBasic where C_ID='K0001'").toString(), "零售客户");
    // Fields without a column get defaults: a discount of 1, and 0 for the price level and the two
    // flags.
    EXPECT_EQ(count("select count(*) from CustomerBasic where C_ID in ('KM01','KM02') and xszk=1 and mrsj=0 and "
                    "C_Stop=0 and mr=0"),
              2);
    EXPECT_EQ(scalar("select C_BZ from CustomerBasic where C_ID='KM01'").toString(), "");

    TF_InputCustomer broken;
    EXPECT_FALSE(broken.openFile(dir.filePath("missing.xlsx")));
    EXPECT_FALSE(broken.Button_Import->isEnabled());
}

TEST_F(PartnerFormsTest, SupplierSearchIgnoresSurroundingBlanks)
{
    TF_Set_Provide list;
    list.Edit1->setText(QStringLiteral("华硕"));
    list.query();
    const QStringList plain = column(list.CDS, "Provide_id");
    // Two empty lists would compare equal, so the first search has to find something for the
    // comparison to mean anything.
    ASSERT_FALSE(plain.isEmpty());
    list.Edit1->setText(QStringLiteral("  华硕  "));
    list.query();
    EXPECT_EQ(column(list.CDS, "Provide_id"), plain);
}

TEST_F(PartnerFormsTest, TheFormsAreRegisteredUnderTheNamesTheirCallersUse)
{
    registerPartnerForms();
    const std::pair<const char*, const char*> forms[] = {
        {"TF_Set_Personnel", "F_Set_Personnel"},     {"TF_Set_Customer", "F_Set_Customer"},
        {"TF_Set_Provide", "F_Set_Provide"},         {"TF_Set_PersonnelAdd", "F_Set_PersonnelAdd"},
        {"TF_Set_CustomerAdd", "F_Set_CustomerAdd"}, {"TF_Set_ProvideAdd", "F_Set_ProvideAdd"},
        {"TF_InputCustomer", "F_InputCustomer"},
    };
    for (const auto& [cls, name] : forms) {
        // The unique_ptr takes over the created form and destroys it at the end of each round. A
        // class name that is not registered fails the check that follows.
        std::unique_ptr<FormBase> form(createForm(QString::fromLatin1(cls)));
        ASSERT_TRUE(form) << cls;
        EXPECT_EQ(form->objectName(), QString::fromLatin1(name)) << cls;
    }
    // The demo's commission settings come back into the dialog.
    TF_ygtc dialog;
    dialog.load("0001", "张伟", "销售部", 2, "0");
    EXPECT_EQ(dialog.CDS_Tc1.recordCount(), 2);
}

TEST_F(PartnerFormsTest, PickersChangeThroughTheEditorWithTheOpeningDebtAsTheyDecide)
{
    ASSERT_EQ(updateKhxx({{"C_ID", "KP01"},
                          {"C_Name", "选择客户"},
                          {"C_Money", Currency::fromInt(30)},
                          {"Customer_Qcje", Currency::fromInt(30)},
                          {"C_Type", "00000003"}},
                         0),
              0);
    TF_Set_Customer list;
    list.Edit1->setText("KP01");
    list.query();
    ASSERT_EQ(list.CDS.recordCount(), 1);
    for (bool editable : {true, false}) {
        bool seen = false;
        // The call has to be queued first, because editCustomer blocks in the modal editor. The
        // timer then fires inside the editor's own event loop, where the click on Button_Save
        // closes it.
        QTimer::singleShot(0, [&] {
            auto* editor = qobject_cast<TF_Set_CustomerAdd*>(QApplication::activeModalWidget());
            ASSERT_TRUE(editor);
            seen = true;
            EXPECT_EQ(editor->windowTitle(), "修改客户");
            EXPECT_FALSE(editor->Edit_ID->isEnabled());
            EXPECT_TRUE(editor->CheckBox3->isHidden());
            EXPECT_EQ(editor->Edit_Qcje->isEnabled(), editable);
            // The opening debt is shown in both rounds; only whether it can be edited depends on
            // the caller.
            EXPECT_EQ(editor->Edit_Qcje->text(), "30.00");
            EXPECT_EQ(editor->typeCode(), "00000003");
            editor->Edit_Name->setText("选择客户改");
            editor->Button_Save->click();
        });
        const std::optional<QString> code = editCustomer(list.RzTreeView1, &list.CDS, editable);
        // A failed ASSERT in the lambda leaves only the lambda, so the flag is needed to show that
        // the editor really appeared.
        EXPECT_TRUE(seen);
        EXPECT_EQ(code.value_or(QString()), "KP01");
    }
    EXPECT_EQ(scalar("select C_Name from CustomerBasic where C_ID='KP01'").toString(), "选择客户改");
    // The debt is still 30 after two saves, one of them with the box disabled, so a disabled box
    // does not lose its amount.
    EXPECT_EQ(scalar("select Customer_Qcje from CustomerBasic where C_ID='KP01'").toCurrency(), Currency::fromInt(30));
}

TEST_F(PartnerFormsTest, SupplierEditorSavesWithEnterInTheRemarkAndTrimsItsTexts)
{
    TF_Set_ProvideAdd editor;
    // The tree must be filled before a type can be looked up in it by caption.
    LoadTree_Ghslx(editor.TreeView_Type);
    const QString code = editor.Edit_ID->text();
    ASSERT_TRUE(code.startsWith('G'));
    // With the box off, a successful save closes the dialog instead of preparing the next
    // supplier.
    editor.CheckBox3->setChecked(false);
    editor.Edit_Name->setText("  回车供货商 ");
    editor.Edit_Linkman->setText(" 周 ");
    editor.Edit_Qcje->setText("120.5");
    ASSERT_TRUE(editor.takeType(node(editor.TreeView_Type, "配件供应商")));
    EXPECT_FALSE(editor.takeType(editor.TreeView_Type->topLevelItem(0)));   // the root is no type of its own
    editor.show();
    editor.Edit_BZ->setFocus();
    QTest::keyClick(editor.Edit_BZ, Qt::Key_Return);
    // A dialog's result starts as Rejected, so Accepted shows that the Return key alone has saved
    // and closed it.
    EXPECT_EQ(editor.result(), QDialog::Accepted) << sink.texts().join('|').toStdString();
    EXPECT_EQ(scalar(QString("select Provide_Name from ProvideBasic where Provide_id='%1'").arg(code)).toString(),
              "回车供货商");
    EXPECT_EQ(scalar(QString("select Provide_Linkman from ProvideBasic where Provide_id='%1'").arg(code)).toString(),
              "周");
    EXPECT_EQ(scalar(QString("select Provide_Qcje from ProvideBasic where Provide_id='%1'").arg(code)).toCurrency(),
              Currency::fromDouble(120.5));
}

TEST_F(PartnerFormsTest, TheSettingsPageAndTheTopPanelDockTheLists)
{
    registerSettingsForms();
    registerPartnerForms();
    // The value is set before the lists are opened and cleared at the end, since what pub()
    // returns is shared and would outlast this test.
    pub().Qx[std::size_t(Module::Setup)] = QString(22, QLatin1Char('1'));
    TForm1 main;
    main.Timer_Mrtx->stop();
    main.Timer_jrtx->stop();
    main.Timer5->stop();
    for (const settings::Target& t : settings::setupButtons()) {
        const QString cls = QString::fromLatin1(t.formClass ? t.formClass : "");
        // Of the settings buttons only those for the three lists are tried. A button without a
        // form class has become an empty text above and is passed over here.
        if (cls != "TF_Set_Personnel" && cls != "TF_Set_Customer" && cls != "TF_Set_Provide") continue;
        ASSERT_TRUE(settings::openTarget(t)) << t.formClass;
        ASSERT_TRUE(main.activeDockedForm()) << t.formClass;
        EXPECT_EQ(main.activeDockedForm()->objectName(), QString::fromLatin1(t.formName));
        // Each form is closed before the next is opened, so the active docked form can only be the
        // one of this round.
        EXPECT_TRUE(main.closeDockedForm(main.activeDockedForm()));
    }
    // The top panel is the second way to the customer list and must dock it under the same object
    // name as the settings button.
    main.AdvShapeButton2Click();
    ASSERT_TRUE(main.activeDockedForm());
    EXPECT_EQ(main.activeDockedForm()->objectName(), "F_Set_Customer");
    EXPECT_TRUE(main.closeDockedForm(main.activeDockedForm()));
    pub().Qx[std::size_t(Module::Setup)].clear();
}
