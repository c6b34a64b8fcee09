// The repair items and stations offscreen against the real server: the number proposal, the item
// editor's save and continuing, the disabled flag turned over from the list, the pick mode, and
// the stations' statements with quotes and their search by phone.
#include "backoffice/repair/ItemForms.h"
#include "backoffice/repair/tests/RepairTestSupport.h"
#include "core/forms/Widgets.h"
#include "platform/ini/IniFile.h"
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

using namespace qm;
using namespace qm::repair;
using qm::testing::scalar;
using qm::testing::selectedRows;
using qm::testing::unique;

namespace {

// Statements in this file are put together as text, so a value that varies goes through here to
// become a quoted SQL literal.
QString q(const QString& s) { return sql::quote(s); }

class Items : public qm::testing::RepairTest {
protected:
    // The base set-up has to come first. Erasing the two sections then forgets the editors' stored
    // "continue adding" choice. One test below ends with the box unticked, and without the erasing
    // a later editor would open that way, so a click meant to untick it would tick it instead.
    void SetUp() override
    {
        RepairTest::SetUp();
        for (const char* s : {"F_Wxxm_Add", "F_Wx_WxdAdd"}) IniFile::sysSetup().eraseSection(QString::fromLatin1(s));
    }
    // An item number of the test's own, below the proposal test's.
    static QString number() { return QStringLiteral("5%1").arg(unique("").toInt(), 4, 10, QLatin1Char('0')); }
};

// Items and stations number themselves from their own tables: with 99989 and 99990 stored, the
// next number is 99990 + 1 = 99991.
TEST_F(Items, ProposalIsTheLargestNumberPlusOne)
{
    server().execStraight(
        QStringLiteral("insert into Wxxm (Wxxm_ID, Wxxm_Mc) values ('99989', '测试甲'), ('99990', '测试乙')"));
    // The number is already in the box after construction, so the rows must be inserted before the
    // editor is created. The same holds for the station editor below.
    TF_Wxxm_Add item;
    EXPECT_EQ(item.AdvEdit1->text(), QStringLiteral("99991"));
    server().execStraight(QStringLiteral("insert into Wxd (Wxd_ID, Wxd_Mc) values ('99990', '测试点')"));
    TF_Wx_WxdAdd station;
    EXPECT_EQ(station.AdvEdit1->text(), QStringLiteral("99991"));
    // The checks above are EXPECTs, which don't end the test, so this clean-up runs even when one
    // fails. Left behind, these rows would push the proposals of later tests up to 99991.
    server().execStraight(QStringLiteral("delete from Wxxm where Wxxm_ID in ('99989', '99990')"));
    server().execStraight(QStringLiteral("delete from Wxd where Wxd_ID='99990'"));
}

TEST_F(Items, EditorSavesThroughTheServerAndContinuesWithTheNextNumber)
{
    TF_Wxxm_Add e;
    EXPECT_TRUE(e.CheckBox3->isChecked()) << "continue adding by default";
    // The first entry is blank and stands for no technician. A name that is found therefore has
    // index 1 or more, while findText gives -1 for a missing one.
    EXPECT_EQ(e.AdvComboBox1->itemText(0), QString());
    EXPECT_GE(e.AdvComboBox1->findText(QStringLiteral("李娜")), 1) << "technicians of every branch";
    // The number is a 5 followed by the counter padded to four digits, so a counter of 7 gives
    // 50007. It replaces the proposed number, and the stored row can be read back by it.
    const QString id = number();
    e.AdvEdit1->setText(id);
    e.AdvEdit2->setText(QStringLiteral("更换键盘"));
    e.AdvEdit3->setText(QStringLiteral("35"));
    e.AdvEdit4->setText(QStringLiteral("90.5"));
    e.AdvEdit5->setText(QStringLiteral("6"));
    e.AdvComboBox1->setCurrentIndex(e.AdvComboBox1->findText(QStringLiteral("王强")));
    e.AdvEdit6->setText(QStringLiteral("含键盘"));
    ASSERT_TRUE(e.save());
    EXPECT_TRUE(e.savedAny);
    // The row is read back from the server with its columns joined by bars. Decimals come without
    // padding, and a new item starts with its disabled flag off.
    EXPECT_EQ(
        selectedRows(
            QStringLiteral("select Wxxm_Mc,Wxxm_Cb,Wxxm_dj,Wxxm_tc,Wxxm_yg,Wxxm_bz,Wxxm_zt from Wxxm where Wxxm_ID=")
            + q(id)),
        QStringLiteral("更换键盘|35|90.5|6|王强|含键盘|False"));
    // The result stays 0 until the dialog is closed, whereas an accepted one would give 1.
    EXPECT_EQ(e.result(), 0) << "still open for the next item";
    EXPECT_TRUE(e.AdvEdit2->text().isEmpty());
    EXPECT_EQ(e.AdvEdit4->text(), QStringLiteral("0.00"));
    EXPECT_EQ(e.AdvComboBox1->currentIndex(), 0);
    // Only the presence of a fresh proposal is checked, since its value depends on the items
    // stored so far.
    EXPECT_FALSE(e.AdvEdit1->text().isEmpty());

    // Unticked, the next save closes the editor; the choice is kept for the next one.
    e.CheckBox3->click();
    e.AdvEdit1->setText(number());
    e.AdvEdit2->setText(QStringLiteral("清洁键盘"));
    ASSERT_TRUE(e.save());
    EXPECT_EQ(e.result(), int(QDialog::Accepted));
    TF_Wxxm_Add next;
    EXPECT_FALSE(next.CheckBox3->isChecked());

    // The number and the name are asked for first.
    sink.shown.clear();
    // The name hasn't been typed in this editor either, so the message about the number shows that
    // the number is checked before the name.
    next.AdvEdit1->clear();
    EXPECT_FALSE(next.save());
    EXPECT_EQ(sink.shown.back().text, QStringLiteral("维修编号不能为空，请重新输入！"));
    next.AdvEdit1->setText(number());
    // A name of blanks alone counts as missing.
    next.AdvEdit2->setText(QStringLiteral(" "));
    EXPECT_FALSE(next.save());
    EXPECT_EQ(sink.shown.back().text, QStringLiteral("维修姓名不能为空，请重新输入！"));
}

TEST_F(Items, DisabledFlagTurnsOverAndHidesTheItem)
{
    const QString id = number();
    // The list is searched by this name, so it must be unique for the record counts of 1 and 0 to
    // hold beside the items of other tests.
    const QString name = unique("禁用项目");
    server().execStraight(
        QStringLiteral("insert into Wxxm (Wxxm_ID, Wxxm_Mc, Wxxm_zt) values (%1, %2, 0)").arg(q(id), q(name)));
    TF_Wx_Wxxm list;
    list.Edit_Search->setText(name);
    list.query();
    ASSERT_EQ(list.Page->CDS.recordCount(), 1);
    // The item starts enabled, so the first turn gives true and the second false. Each time both
    // the row in the grid and the stored row are compared, without a new query between them.
    for (bool expected : {true, false}) {
        list.toggleDisabled();
        EXPECT_EQ(list.Page->CDS.value(QStringLiteral("Wxxm_zt")).toBool(), expected) << "the grid row follows at once";
        EXPECT_EQ(scalar(QStringLiteral("select Wxxm_zt from Wxxm where Wxxm_ID=") + q(id)),
                  QString::fromLatin1(expected ? "True" : "False"));
    }
    // The third turn disables the item again. The row goes only with the query that follows,
    // because turning the flag changes the row in place.
    list.toggleDisabled();
    list.query();
    EXPECT_EQ(list.Page->CDS.recordCount(), 0) << "a disabled item leaves the list";
    // The click alone brings the item back; the box runs the query itself.
    list.CheckBox1->click();
    EXPECT_EQ(list.Page->CDS.recordCount(), 1) << "…unless disabled items are shown";
    // The menu shows the flag of the current row.
    emit list.Page->PopupMenu1->aboutToShow();
    EXPECT_TRUE(list.Action_Disabled->isEnabled());
    EXPECT_TRUE(list.Action_Disabled->isChecked());
}

TEST_F(Items, PickModeChoosesOnlyAListedItem)
{
    const QString name = unique("选中项目");
    server().execStraight(
        QStringLiteral("insert into Wxxm (Wxxm_ID, Wxxm_Mc, Wxxm_dj) values (%1, %2, 75)").arg(q(number()), q(name)));
    TF_Wx_Wxxm list;
    list.setPickMode();
    // isHidden tells whether the widget itself was hidden, so it also answers for a form that
    // isn't on the screen.
    EXPECT_TRUE(list.Page->Button_Export->isHidden());
    EXPECT_FALSE(list.Button_Select->isHidden());
    list.choose();
    EXPECT_EQ(list.result(), 0) << "an empty list chooses nothing";
    list.Edit_Search->setText(name);
    list.query();
    list.choose();
    EXPECT_EQ(list.result(), int(QDialog::Accepted));
    EXPECT_EQ(list.Page->current("Wxxm_Mc"), name);
    // After the dialog closes, the caller can still read the chosen item's values from the list's
    // current row.
    EXPECT_EQ(list.Page->CDS.value(QStringLiteral("Wxxm_dj")).toCurrency(), Currency::fromInt(75));
}

TEST_F(Items, StationsKeepQuotesAndAreFoundByPartOfThePhone)
{
    // The number between the dashes makes the searched part of the phone no other station's:
    // the suite's account set holds the stations of the tests that ran before.
    const QString phone = QStringLiteral("0208-") + unique("") + QLatin1Char('-');
    TF_Wx_WxdAdd e;
    // The proposed number is kept here and noted before the save, as the rows below are looked up
    // by it.
    const QString id = e.AdvEdit1->text();
    e.CheckBox3->click();
    e.AdvEdit2->setText(QStringLiteral("O'Brien 维修站"));
    e.AdvEdit3->setText(QStringLiteral("老王"));
    e.AdvEdit5->setText(phone);
    e.AdvEdit4->setText(QStringLiteral("白云区 1 号"));
    ASSERT_TRUE(e.save());
    EXPECT_EQ(selectedRows(QStringLiteral("select Wxd_Mc,Wxd_Lxr,Wxd_Lxdh,Wxd_Lxdz from Wxd where Wxd_ID=") + q(id)),
              QStringLiteral("O'Brien 维修站|老王|%1|白云区 1 号").arg(phone));
    // Nothing was typed for this column; the save fills it.
    EXPECT_FALSE(scalar(QStringLiteral("select Wxd_Mcjm from Wxd where Wxd_ID=") + q(id)).isEmpty());

    TF_Wx_Wxd list;
    // With a counter of 12 the phone is "0208-12-" and the searched part "8-12-". The closing dash
    // keeps it from matching a phone with 8-123-.
    list.Edit_Search->setText(phone.mid(3));
    list.query();
    ASSERT_EQ(list.Page->CDS.recordCount(), 1);
    // The hook takes the place of the modal run: it gets the editor the list has opened, fills it
    // and hands back the dialog's result. The cast holds because modify opens this editor type.
    list.showModal = [&](FormBase& f) {
        auto& edit = static_cast<TF_Wx_WxdAdd&>(f);
        // A modification keeps the station's number, and continuing with a next one makes no sense
        // there.
        EXPECT_FALSE(edit.AdvEdit1->isEnabled());
        EXPECT_TRUE(edit.CheckBox3->isHidden());
        edit.AdvEdit3->setText(QStringLiteral("小王"));
        return edit.save() ? int(QDialog::Accepted) : int(QDialog::Rejected);
    };
    list.modify();
    EXPECT_EQ(list.Page->current("Wxd_Lxr"), QStringLiteral("小王"));
    // The answer must be waiting before remove asks its question.
    sink.scripted = {ui::Answer::Yes};
    list.remove();
    EXPECT_EQ(sink.shown.back().text, QStringLiteral("是否要删除该维修点信息吗?"));
    EXPECT_EQ(list.Page->CDS.recordCount(), 0);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from Wxd where Wxd_ID=") + q(id)), QStringLiteral("0"));
}

}   // namespace
