// The member centre, the consumption statistics, the tracking list and the hub, offscreen
// against the real server with the demo account set.
#include "backoffice/mainwindow/FormRegistry.h"
#include "backoffice/mainwindow/TForm1.h"
#include "backoffice/members/MemberQueries.h"
#include "backoffice/members/Members.h"
#include "backoffice/members/TF_M_Change.h"
#include "backoffice/members/TF_Member.h"
#include "backoffice/members/TF_MemberXF.h"
#include "backoffice/members/TF_hygl.h"
#include "backoffice/members/TF_hygztj.h"
#include "backoffice/members/TF_member_hylx.h"
#include "backoffice/members/TF_member_jffa.h"
#include "core/forms/DataGrid.h"
#include "core/forms/Widgets.h"
#include "core/net/U_Public.h"
#include "core/session/Session.h"
#include "core/sms/ui/TF_SMS.h"
#include "platform/cardreader/SimulatedCardReader.h"
#include "platform/dataset/DataSet.h"
#include "platform/ini/IniFile.h"
#include "backoffice/members/MemberValuePages.h"
#include "backoffice/members/tests/MemberTestSupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPushButton>
#include <QToolButton>
#include <QAtomicInt>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QFile>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <set>

using namespace qm;

namespace {

using qm::testing::scalar;
using qm::testing::unique;

// The codes of a list that begin with the test's own prefix, in list order.
QStringList codesOf(const DataSet& d, const QString& prefix, const char* field = "M_ID")
{
    // A field the dataset lacks gives a negative index, which stops the loop before its first
    // turn. A missing column therefore comes back as an empty list, just as when no row has the
    // prefix.
    QStringList out;
    const int f = d.fieldIndex(QString::fromLatin1(field));
    for (int r = 0; f >= 0 && r < d.recordCount(); ++r)
        if (const QString c = d.valueAt(r, f).toString(); c.startsWith(prefix)) out << c;
    return out;
}

// Dates count from the day of the run, so the day limits in the cases hold whenever the suite
// runs: day(-7) is a week back, day(1) tomorrow. The text has no time of day; callers append one
// where they want it.
QString day(int offset) { return QDate::currentDate().addDays(offset).toString(QStringLiteral("yyyy-MM-dd")); }

// The demo account set holds members of its own, so most checks filter the lists by a prefix from
// unique() through codesOf instead of counting all rows. The base class signs in admin with every
// right and counts refused rights in popedoms.
class MemberLists : public qm::testing::SignedInMemberTest {
protected:
    // Members straight into the account set: code, then the columns given.
    void members(const QString& columns, const QStringList& rows)
    {
        // Each row must give code, name and type first, then the values in the order of columns.
        // The text goes into the statement unescaped, so a quote has to be doubled, as in
        // 'O''Brien'. The two-argument arg() fills both places in one pass, so a percent sign
        // inside a row is left alone.
        server().execStraight(QStringLiteral("insert into Member (M_ID, M_Name, M_Type, %1) values %2")
                                  .arg(columns, rows.join(QStringLiteral(","))));
    }
};

// ---- tracking

TEST_F(MemberLists, TrackingListsWhoNeedsAttention)
{
    // The dash closes the number: without it a prefix TK1 would also match the codes of a later
    // TK10.
    const QString p = unique("TK") + QLatin1Char('-');
    // The five rows sit on the edges of the conditions: one has a first date exactly seven days
    // back, two have none (null and empty), one expires today, and the balances are -3, 0, 0.01, 5
    // and 10.5. The row "future" has a first date far ahead and a second long past, so neither
    // date condition may list it.
    members("End_Rq, End_Data, M_Money, M_State, M_Tel",
            {QStringLiteral("('%1today', '甲', '普通会员', '%2 10:00:00', '', 5, 0, '1')").arg(p, day(0)),
             QStringLiteral("('%1week', '乙', '普通会员', '%2 09:00:00', '%3', 0, 1, '')").arg(p, day(-7), day(0)),
             QStringLiteral("('%1never', '丙', '普通会员', null, '%2', -3, 0, '1')").arg(p, day(1)),
             QStringLiteral("('%1blank', '丁', '普通会员', '', '%2', 0.01, 0, '2')").arg(p, day(5)),
             QStringLiteral("('%1future', '戊', '普通会员', '2999-01-01', '2000-01-01', 10.5, 0, '')").arg(p)});
    struct Case {
        int condition;
        const char* value;
        QStringList listed;
    };
    // Condition 0 includes its limit: "week" is seven days back, so 7 lists it and 8 does not,
    // while a null or empty date passes at any count. Condition 1 counts today as the first day: 1
    // lists only what ends today, and 6 reaches day(5). Condition 2 includes its limit as well,
    // since 10.5 lists the balance 10.5.
    const Case cases[] = {
        {0, "0", {p + "today", p + "week", p + "never", p + "blank"}},   // disabled "week" too
        {0, "7", {p + "week", p + "never", p + "blank"}},
        {0, "8", {p + "never", p + "blank"}},
        {1, "0", {}},
        {1, "1", {p + "week"}},   // expires today; empty never
        {1, "6", {p + "week", p + "never", p + "blank"}},
        {2, "0", {p + "week", p + "never"}},   // zero and negative
        {2, "10.5", {p + "today", p + "week", p + "never", p + "blank", p + "future"}},
    };
    TF_hygztj form;
    EXPECT_FALSE(form.CDS_Hy.active() && !form.CDS_Hy.isEmpty());   // empty until asked
    for (const Case& c : cases) {
        form.ComboBox1->setCurrentIndex(c.condition);
        EXPECT_EQ(form.Panels->currentIndex(), c.condition);
        // Each condition has an input box of its own, so the value must go into the box that
        // belongs to the chosen index; text in the other two would not test the case.
        NumericEdit* box = c.condition == 0 ? form.Edit_Days1 : c.condition == 1 ? form.Edit_Days2 : form.Edit_Money;
        box->setText(QString::fromLatin1(c.value));
        form.query();
        QStringList got = codesOf(form.CDS_Hy, p), want = c.listed;
        // Both sides are sorted because only membership in the list matters here. The order of the
        // rows is left to the group SMS test.
        got.sort();
        want.sort();
        EXPECT_EQ(got, want) << c.condition << " " << c.value;
    }
    // Letters never reach a box.
    QTest::keyClicks(form.Edit_Days1, "a1b");
    EXPECT_FALSE(form.Edit_Days1->text().contains(QLatin1Char('a')));
}

TEST_F(MemberLists, GroupSmsTakesTheListedPhonesInOrderAndKeepsTheRow)
{
    const QString p = unique("SM") + QLatin1Char('-');
    // Balances below minus one million keep the listed set small: the limit -1000000.5 used
    // further down takes in all four. The phones cover the three things that can go wrong: an
    // empty one, one that two members share, and one with blanks around it.
    members("M_Money, M_Tel",
            {QStringLiteral("('%1a', '甲', '普通会员', -1000001, '13800000001')").arg(p),
             QStringLiteral("('%1b', '乙', '普通会员', -1000002, '')").arg(p),
             QStringLiteral("('%1c', '丙', '普通会员', -1000003, '13800000001')").arg(p),
             QStringLiteral("('%1d', '丁', '普通会员', -1000004, ' 13800000004 ')").arg(p)});
    TF_hygztj form;
    int shown = 0;
    QStringList numbers;
    int page = -1;
    // The hook takes the place of showing the dialog. It copies the number list and the page index
    // while the dialog is at hand, because the checks run after groupSms has returned.
    form.showSms = [&](TF_SMS& sms) {
        ++shown;
        numbers = sms.numberList()->toPlainText().split(QLatin1Char('\n'));
        page = sms.pages()->currentIndex();
    };
    form.ComboBox1->setCurrentIndex(2);
    form.Edit_Money->setText(QStringLiteral("-1000000.5"));
    form.groupSms();   // nothing listed yet
    EXPECT_EQ(shown, 0);
    form.query();
    ASSERT_EQ(codesOf(form.CDS_Hy, p).size(), 4);
    // The cursor goes to the third of the listed rows, so a walk through the list that ends on the
    // first or the last row would show up as a changed member code.
    form.CDS_Hy.setRecNo(3);
    const QString onRow = form.CDS_Hy.value(QStringLiteral("M_ID")).toString();
    form.groupSms();
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(page, int(TF_SMS::CustomPage));
    // The expected numbers are read from the dataset in its own row order, so the test does not
    // rely on how the query sorts. Trimming and skipping blanks turns the test's four members into
    // three numbers.
    QStringList want;
    for (int r = 0; r < form.CDS_Hy.recordCount(); ++r) {
        const QString tel = form.CDS_Hy.valueAt(r, form.CDS_Hy.fieldIndex("M_Tel")).toString().trimmed();
        if (!tel.isEmpty()) want << tel;
    }
    EXPECT_EQ(numbers, want);
    // Two members share this phone and both entries stay: the list is not reduced to distinct
    // numbers.
    EXPECT_EQ(numbers.count(QStringLiteral("13800000001")), 2);
    EXPECT_EQ(form.CDS_Hy.value(QStringLiteral("M_ID")).toString(), onRow);
}

// ---- consumption statistics

TEST_F(MemberLists, ConsumptionCountsCounterSalesOfMembersOnly)
{
    // Two of the rows inserted below are sales of a and one is a sale of b. The row with a CK
    // number and the one dated 2000 carry a's code too, so they would push a's detail count above
    // 2 if the query let them in.
    const QString a = unique("XA"), b = unique("XB");
    const QString today = day(0) + QStringLiteral(" 10:00:00");
    // The stock units that left (Unit_SL) as the engine books them: the goods' own unit.
    server().execStraight(
        QStringLiteral("insert into StockChange (id, Zt, P_ID, Dj, Sl, Unit_SL, dzl, Cb, DW_ID, DW_Name, Date_Time, "
                       "InvoiceNO) values"
                       " ('LS%1', 4, '00001', 100, 2, 2, 0.9, 60, '%1', 'O''Neil 100%', '%3', '1390'),"
                       " ('LS%1', 4, '00002', 50, 1, 1, 1, 30, '%1', 'O''Neil 100%', '%3', '1390'),"
                       " ('LS%2', 4, '00001', 100, 1, 1, 1, 60, '%2', '陈_', '%3', ''),"
                       " ('CK%1', 4, '00001', 100, 5, 5, 1, 60, '%1', 'O''Neil 100%', '%3', ''),"
                       " ('LS%1X', 4, '00001', 100, 9, 9, 1, 60, '', '', '%3', ''),"
                       " ('LS%1Y', 4, '00001', 100, 9, 9, 1, 60, '%1', 'O''Neil 100%', '2000-01-01 10:00:00', '')")
            .arg(a, b, today));
    TF_MemberXF form;   // queried on opening: this month
    EXPECT_EQ(form.DateTimePicker1->date(), QDate(QDate::currentDate().year(), QDate::currentDate().month(), 1));
    EXPECT_EQ(form.DateTimePicker2->date(), QDate::currentDate());
    EXPECT_EQ(codesOf(form.CDS_Mx, a, "DW_ID").size(), 2);
    // The details are counted per member, while sumA is compared as text with the amount in the
    // summary row. An empty sumA means that the summary must hold no row for a.
    struct Case {
        const char* member;
        const char* goods;
        int detailA, detailB;
        const char* sumA;   // xsje of a in the summary; "" when a is not summed
    };
    // The 230 comes from 100 × 2 × 0.9 = 180 and 50 × 1 × 1 = 50. A goods filter cuts the detail
    // of a from two rows to one, yet the sum stays 230. The goods box is tried with a code, a part
    // of a name and initials, and b drops out each time because it bought only 00001.
    const Case cases[] = {
        {"", "", 2, 1, "230"},       {"O'Neil 100%", "", 2, 0, "230"},
        {"陈_", "", 0, 1, ""},       {"", "00002", 1, 0, "230"},        // the goods narrow the detail only
        {"", "金士顿", 1, 0, "230"}, {"100%", "JSDNCT", 1, 0, "230"},   // a % is a character, not a wildcard
        {"_", "", 0, 1, ""},
    };
    for (const Case& c : cases) {
        // Both boxes are written for each case, empty ones included, so no filter of the case
        // before is left when query() reads them.
        form.Edit_Hy->setText(QString::fromUtf8(c.member));
        form.Edit_Sp->setText(QString::fromUtf8(c.goods));
        form.query();
        EXPECT_EQ(codesOf(form.CDS_Mx, a, "DW_ID").size(), c.detailA) << c.member << "/" << c.goods;
        EXPECT_EQ(codesOf(form.CDS_Mx, b, "DW_ID").size(), c.detailB) << c.member << "/" << c.goods;
        // locate reports whether the summary has a row for a and also puts the cursor on it, which
        // the value checks below depend on.
        const bool summed = form.CDS_Hz.locate(QStringLiteral("DW_ID"), a);
        EXPECT_EQ(summed, *c.sumA != 0) << c.member;
        if (summed) {
            EXPECT_EQ(form.CDS_Hz.value(QStringLiteral("xsje")).toString(), c.sumA);
            // The units of the two sales, 2 and 1, add up to 3.
            EXPECT_EQ(form.CDS_Hz.value(QStringLiteral("xssl")).toString(), "3");
            EXPECT_EQ(form.CDS_Hz.value(QStringLiteral("lr")).toString(), "80");   // 180-120 + 50-30
        }
    }
    form.Edit_Hy->clear();
    form.Edit_Sp->clear();
    form.query();
    ASSERT_TRUE(form.CDS_Mx.locate(QStringLiteral("P_ID"), QStringLiteral("00001")));
}

// ---- the member centre

TEST_F(MemberLists, TheCentreListsOnlyWhenAskedAndSearchesLiterally)
{
    const QString p = unique("MC");
    // Each member can be found by one feature only: a quote in the name, a percent sign in the
    // name, or the phone and initials. The one with the percent sign is also the disabled one and
    // the only one of the three with the type 金卡会员.
    members("M_State, M_Tel, M_NameShort",
            {QStringLiteral("('%1a', 'O''Brien', '普通会员', 0, '', 'OB')").arg(p),
             QStringLiteral("('%1b', '百分之100%', '金卡会员', 1, '', 'BFZ')").arg(p),
             QStringLiteral("('%1c', '王五', '普通会员', 0, '02012345', 'WW')").arg(p)});
    TF_Member centre;
    EXPECT_FALSE(centre.CDS_Hy.active() && !centre.CDS_Hy.isEmpty());
    EXPECT_EQ(centre.ComboBox_Type->itemText(0), "所有类型");
    EXPECT_EQ(centre.ComboBox_Chain->itemText(0), "所有分店");
    // ChainID runs parallel to the entries of ComboBox_Chain, with an empty code at index 0 for
    // all branches. If the two differed in length, a chosen entry could lead to the wrong branch
    // code.
    EXPECT_EQ(centre.ChainID.value(0), "");
    EXPECT_EQ(centre.ChainID.size(), centre.ComboBox_Chain->count());
    struct Case {
        const char* search;
        bool disabled;
        const char* type;
        QStringList listed;
    };
    // The search for % without disabled members must find nothing: the only name with that sign
    // belongs to the disabled b, while a wildcard would bring a and c. The search ww finds the
    // stored WW, so case does not matter, and 2012 is matched inside 02012345.
    const Case cases[] = {
        {"", false, nullptr, {p + "a", p + "c"}},
        {"", true, nullptr, {p + "a", p + "b", p + "c"}},
        {"'", true, nullptr, {p + "a"}},
        {"100%", true, nullptr, {p + "b"}},
        {"%", false, nullptr, {}},
        {"ww", false, nullptr, {p + "c"}},     // the initials
        {"2012", false, nullptr, {p + "c"}},   // the phone
        {"", true, "金卡会员", {p + "b"}},
    };
    for (const Case& c : cases) {
        centre.Edit_Search->setText(QString::fromUtf8(c.search));
        {
            // With the signals of the box held back, choosing the type cannot start a query of its
            // own. The block ends with this scope, so the list compared below comes from the tick
            // or from query().
            const QSignalBlocker quiet(centre.ComboBox_Type);
            centre.ComboBox_Type->setCurrentIndex(c.type ? centre.ComboBox_Type->findText(QString::fromUtf8(c.type))
                                                         : 0);
        }
        // The tick queries by itself.
        if (centre.CheckBox_Disabled->isChecked() != c.disabled) centre.CheckBox_Disabled->setChecked(c.disabled);
        else centre.query();
        QStringList got = codesOf(centre.CDS_Hy, p), want = c.listed;
        // Only got is sorted, so the lists in the cases must be written in ascending code order.
        got.sort();
        EXPECT_EQ(got, want) << c.search << " " << c.disabled;
    }
}

TEST_F(MemberLists, DeletionTakesTheMarkedRowsNotTheCursorRow)
{
    const QString p = unique("MD");
    QStringList rows;
    // Six members with a zero balance can be deleted; the seventh, with 9.9 on the card, is there
    // for the refusal.
    for (const char* s : {"a", "b", "c", "d", "e", "f"})
        rows << QStringLiteral("('%1%2', '删%2', '普通会员', 0)").arg(p, QLatin1String(s));
    rows << QStringLiteral("('%1rich', '有钱', '普通会员', 9.9)").arg(p);
    members("M_Money", rows);
    TF_Member centre;
    // The shared prefix as the search text narrows the grid to these seven members, which allows
    // exact row counts here and after the deletions.
    centre.Edit_Search->setText(p);
    centre.query();
    ASSERT_EQ(centre.CDS_Hy.recordCount(), 7);
    // The row is looked up by code at each use, because a deletion or a fresh query moves the
    // members to other rows.
    const auto rowOf = [&](const QString& code) {
        for (int r = 0; r < centre.CDS_Hy.recordCount(); ++r)
            if (centre.CDS_Hy.valueAt(r, centre.CDS_Hy.fieldIndex("M_ID")).toString() == code) return r;
        return -1;
    };
    // Selecting through the selection model marks whole rows without moving the current one. That
    // is how marked rows and cursor row can differ, which is the point of this test.
    const auto mark = [&](const QStringList& codes) {
        centre.DBGridEh1->clearSelection();
        for (const QString& c : codes)
            centre.DBGridEh1->selectionModel()->select(centre.DBGridEh1->model()->index(rowOf(c), 0),
                                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
    };
    // Existence is asked of the server and not of the grid, since the grid may drop a row locally
    // without reading the list again.
    const auto exists = [&](const QString& code) {
        return scalar(QStringLiteral("select count(*) from Member where M_ID='%1'").arg(code)) == "1";
    };

    // One marked row: that member goes, although the cursor stands elsewhere; the list is not read again.
    centre.CDS_Hy.locate(QStringLiteral("M_ID"), p + "a");
    mark({p + "b"});
    // The cursor is set on a again after the marking, so that at the moment of deletion b is
    // marked and a is current.
    centre.CDS_Hy.locate(QStringLiteral("M_ID"), p + "a");
    // A scripted answer serves one question. Once it is used up the default No applies, which the
    // refused deletion further down relies on.
    sink.scripted = {ui::Answer::Yes};
    centre.deleteMembers();
    EXPECT_EQ(sink.shown.front().text, "是否要删除选中的[1]条会员信息?");
    EXPECT_FALSE(exists(p + "b"));
    EXPECT_TRUE(exists(p + "a"));
    EXPECT_EQ(centre.CDS_Hy.recordCount(), 6);

    // No: nothing goes. Three marked: one list, the list read again.
    mark({p + "c", p + "d", p + "e"});
    sink.shown.clear();
    centre.deleteMembers();   // the default answer is No
    EXPECT_TRUE(exists(p + "c"));
    sink.scripted = {ui::Answer::Yes};
    centre.deleteMembers();
    EXPECT_EQ(sink.shown.back().text, "是否要删除选中的[3]条会员信息?");
    for (const char* s : {"c", "d", "e"}) EXPECT_FALSE(exists(p + s)) << s;
    // Seven members less b, c, d and e leave a, f and the one with the balance.
    EXPECT_EQ(codesOf(centre.CDS_Hy, p).size(), 3);

    // None marked: the question names 0 and the server is sent an empty list it refuses.
    centre.DBGridEh1->clearSelection();
    sink.shown.clear();
    sink.scripted = {ui::Answer::Yes};
    centre.deleteMembers();
    // Two messages are needed before they can be indexed: the question and, after the Yes, the
    // server's refusal.
    ASSERT_GE(sink.shown.size(), 2u);
    EXPECT_EQ(sink.shown[0].text, "是否要删除选中的[0]条会员信息?");
    EXPECT_TRUE(sink.shown[1].text.startsWith(QStringLiteral("服务器返回提示！")));

    // A card with stored value stays, with the server's reason.
    mark({p + "rich"});
    sink.shown.clear();
    sink.scripted = {ui::Answer::Yes};
    centre.deleteMembers();
    EXPECT_TRUE(sink.shown.back().text.contains(QStringLiteral("卡内还有余额，不能删除！")));
    EXPECT_TRUE(exists(p + "rich"));

    // F4 on the types page deletes members, not a type.
    centre.PageControl1->setCurrentIndex(TF_Member::TypesPage);
    mark({p + "f"});
    // The number of types is taken before the key press, so the check can tell that F4 on this
    // page left the types alone.
    const QString types = scalar("select count(*) from Member_Type");
    sink.scripted = {ui::Answer::Yes};
    QTest::keyClick(&centre, Qt::Key_F4);
    EXPECT_FALSE(exists(p + "f"));
    EXPECT_EQ(scalar("select count(*) from Member_Type"), types);
}

TEST_F(MemberLists, ACardChangeFromTheCentreSelectsTheNewNumberAndTheOldFindsNothing)
{
    const QString code = unique("MH"), fresh = unique("MN");
    members("M_Money, M_Integral", {QStringLiteral("('%1', '换卡', '普通会员', 20, 5)").arg(code)});
    // The top-up and the sheet with zt 41 refer to the member by code. Both must move to the new
    // number together with the card, or they would be left pointing to a member that is gone.
    server().execStraight(
        QStringLiteral("insert into M_Money (djid, M_ID, M_DataTime, M_M_Money) values ('CZ%1', '%1', '%2', 20);"
                       " insert into TempSheet (id, zt, Provide_id, P_ID) values ('GD%1', 41, '%1', '00001')")
            .arg(code, day(0)));
    TF_Member centre;
    centre.Edit_Search->setText(code);
    centre.query();
    ASSERT_EQ(centre.CDS_Hy.recordCount(), 1);
    // The hook fills in the new number with blanks around it and confirms in place of the
    // operator. The checks below look for the bare number, so the blanks must be gone before it is
    // stored.
    centre.showCardChange = [&](TF_M_Change& d) {
        d.Edit_NewID->setText(QStringLiteral("  ") + fresh + QStringLiteral("  "));
        return d.confirm() ? int(QDialog::Accepted) : int(QDialog::Rejected);
    };
    centre.changeCard();
    // The list was read again under the old search: the new number no longer matches it.
    EXPECT_TRUE(centre.CDS_Hy.isEmpty());
    centre.Edit_Search->setText(fresh);
    centre.query();
    ASSERT_EQ(centre.CDS_Hy.recordCount(), 1);
    EXPECT_EQ(centre.CDS_Hy.value(QStringLiteral("M_ID")).toString(), fresh);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from M_Money where M_ID='%1'").arg(fresh)), "1");
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from TempSheet where Provide_id='%1' and zt=41").arg(fresh)), "1");
    // The member picker and the counter look members up by code: the old one is gone.
    PublicState& s = pub();
    // Get_hyxx returns 0 even when no member has the code; only the empty dataset tells that
    // nothing was found.
    OleVariant found;
    ASSERT_EQ(s._Server->Get_hyxx(s.Client_Database, s.Result_Str, found, code, QString(), false, 0), 0);
    DataSet d;
    found.loadInto(d);
    EXPECT_TRUE(d.isEmpty());
}

TEST_F(MemberLists, F12ReadsTheCardIntoTheSearchOfTheFirstThreePagesAndQueries)
{
    const QString code = unique("MF");
    members("M_Money", {QStringLiteral("('%1', '读卡', '普通会员', 0)").arg(code)});
    // The top-up dated today gives the second page a row to show; without it the row count of 1
    // expected there could not be reached.
    server().execStraight(
        QStringLiteral(
            "insert into M_Money (djid, M_ID, M_DataTime, M_M_Money) values ('CZ%1', '%1', '%2 09:00:00', 30)")
            .arg(code, day(0)));
    QTemporaryDir folder;
    card::SimulatedCardReader reader(folder.path());
    card::setCardReader(&reader);
    // The card settings are written before the centre is created, and its status text is then
    // expected to name F12.
    IniFile::sys_Setup().writeBool("IC", "ICzt", true);
    IniFile::sys_Setup().writeInteger("IC", "IClx", 1);
    QFile m1(reader.cardM1Path());
    ASSERT_TRUE(m1.open(QIODevice::WriteOnly));
    m1.write(code.toLatin1());
    // Closing the file writes the code out before the first key press makes the reader look for
    // it.
    m1.close();
    TF_Member centre;
    EXPECT_TRUE(centre.statusText().contains(QStringLiteral("F12-读IC卡")));
    struct Case {
        int page;
        QLineEdit* box;
        DataSet* rows;
    };
    // The points page has no dataset in its row, so there only the search text is checked and not
    // the number of rows found.
    const Case cases[] = {{TF_Member::MembersPage, centre.Edit_Search, &centre.CDS_Hy},
                          {TF_Member::TopUpsPage, centre.TabSheet2->Edit_Search, &centre.TabSheet2->CDS},
                          {TF_Member::PointsPage, centre.TabSheet3->Edit_Search, nullptr}};
    for (const Case& c : cases) {
        centre.PageControl1->setCurrentIndex(c.page);
        // The box is emptied first, so the code found in it afterwards can only come from the
        // card.
        c.box->clear();
        QTest::keyClick(&centre, Qt::Key_F12);
        EXPECT_EQ(c.box->text(), code) << c.page;
        if (c.rows) {
            EXPECT_EQ(c.rows->recordCount(), 1) << c.page;
        }
    }
    // Elsewhere F12 reads nothing.
    centre.PageControl1->setCurrentIndex(TF_Member::TypesPage);
    centre.Edit_Search->clear();
    QTest::keyClick(&centre, Qt::Key_F12);
    EXPECT_EQ(centre.Edit_Search->text(), "");
    // The reader is a local object known to the whole program through a global setting, so it is
    // withdrawn before it goes out of scope. The setting is turned back for the tests that follow.
    card::setCardReader(nullptr);
    IniFile::sys_Setup().writeBool("IC", "ICzt", false);
}

TEST_F(MemberLists, TypeCommandsNeedRightOneAndTiersNone)
{
    PublicState& s = pub();
    // Position 0 of the string is right one. It is the only one refused; the twenty that follow
    // are granted, so a command that asked for another right would get through and be noticed.
    s.Qx[std::size_t(Module::Member)] = QStringLiteral("0") + QString(20, QLatin1Char('1'));
    TF_Member centre;
    centre.PageControl1->setCurrentIndex(TF_Member::TypesPage);
    int editors = 0;
    centre.showTypeEditor = [&](TF_M_TypeBasic&) {
        ++editors;
        return int(QDialog::Rejected);
    };
    centre.addType();
    centre.changeType();
    centre.deleteType();
    EXPECT_EQ(popedoms, 3);
    EXPECT_EQ(editors, 0);
    // The tiers ask for no right.
    int tiers = 0;
    // The dialogs are shared by the whole program. A copy is kept and put back below, because the
    // new tier hook refers to a local counter that ends with this test.
    members::CentreDialogs& d = members::centreDialogs();
    const members::CentreDialogs kept = d;
    d.tier = [&](QWidget*, const DataSet*) {
        ++tiers;
        return false;
    };
    centre.addTier();
    EXPECT_EQ(popedoms, 3);
    EXPECT_EQ(tiers, 1);
    d = kept;
    // And the tier list deletes by its id.
    server().execStraight("insert into hyczyh (mc, czje, yhje) values ('测试优惠', 100, 10)");
    // The order by id puts the tier inserted last at the end, where last() finds it.
    ASSERT_TRUE(Select_SQL("select * from hyczyh order by id", centre.CDS_Yh));
    centre.CDS_Yh.last();
    sink.scripted = {ui::Answer::Yes};
    centre.deleteTier();
    EXPECT_EQ(scalar("select count(*) from hyczyh where mc='测试优惠'"), "0");
}

// ---- the points plan page

TEST_F(MemberLists, ThePlanPageAsksRightTwoForTheSpecialGoodsTheWindowItselfDoesNot)
{
    registerMemberForms();
    PublicState& s = pub();
    struct Case {
        const char* name;
        const char* rights;   // the members string's first two positions
        bool inCentre;
        bool opens;
    };
    const Case cases[] = {
        {"centre without right 2", "10", true, false},
        {"centre with right 2", "11", true, true},
        {"plan window without right 2", "10", false, true},
    };
    for (const Case& c : cases) {
        // The case gives the first two rights and twenty granted ones follow, so "10" refuses
        // right 2 and nothing else.
        s.Qx[std::size_t(Module::Member)] = QString::fromLatin1(c.rights) + QString(20, QLatin1Char('1'));
        std::unique_ptr<TF_Member> centre;
        std::unique_ptr<TF_member_jffa> window;
        // The pointer only borrows the plan page; it belongs to the centre or to the window,
        // whichever the case created, and goes with it at the end of the turn.
        TF_member_jffa* plan;
        if (c.inCentre) {
            centre = std::make_unique<TF_Member>();
            plan = qobject_cast<TF_member_jffa*>(centre->F_member_jffa);
        } else {
            window = std::make_unique<TF_member_jffa>();
            plan = window.get();
        }
        ASSERT_TRUE(plan) << c.name;
        int lists = 0;
        plan->showSpecialGoods = [&](TF_tssp&) {
            ++lists;
            return int(QDialog::Rejected);
        };
        // popedoms runs on over the cases, so the difference to this value is what a single click
        // caused.
        const int before = popedoms;
        plan->Button5->click();
        EXPECT_EQ(lists, c.opens ? 1 : 0) << c.name;
        EXPECT_EQ(popedoms - before, c.opens ? 0 : 1) << c.name;
    }
}

TEST_F(MemberLists, ATypeChangedOnThePlanPageRefreshesBothTypeListsAndKeepsTheFilter)
{
    registerMemberForms();
    const QString first = unique("方案类型"), second = unique("方案类型"), renamed = unique("改名类型");
    server().execStraight(QStringLiteral("insert into Member_Type (M_T_Name, dzl, M_T_Jf, sx, xx, sjbz) values"
                                         " ('%1', 1, 10, 0, 0, '无'), ('%2', 1, 20, 0, 0, '无')")
                              .arg(first, second));
    // The centre is created after the two types are stored, so its filter and both of its type
    // lists start out with them.
    TF_Member centre;
    auto* plan = qobject_cast<TF_member_jffa*>(centre.F_member_jffa);
    ASSERT_TRUE(plan);
    // The page shows the centre's copy of the types.
    ASSERT_EQ(plan->DBGridEh1->dataSet(), &centre.CDS_Lx1);
    const QStringList filter = [&] {
        QStringList out;
        for (int i = 0; i < centre.ComboBox_Type->count(); ++i) out << centre.ComboBox_Type->itemText(i);
        return out;
    }();
    ASSERT_TRUE(filter.contains(second));
    // The cursor stands on the second new type, and the row must be past the first: otherwise a
    // refresh that fell back to the top would look as if it had kept its place.
    ASSERT_TRUE(centre.CDS_Lx1.locate(QStringLiteral("M_T_Name"), second));
    const int row = centre.CDS_Lx1.recNo();
    ASSERT_GT(row, 1);
    centre.CDS_Lx.first();
    // The hook first checks that the editor was opened for the type under the cursor, then renames
    // it and changes its rate from 20 to 25 through the editor's own save.
    plan->showTypeEditor = [&](TF_M_TypeBasic& e) {
        EXPECT_EQ(e.M_T_Name, second);
        e.Edit1->setText(renamed);
        e.Edit5->setText(QStringLiteral("25"));
        return e.save() ? int(QDialog::Accepted) : int(QDialog::Rejected);
    };
    plan->changeType();
    EXPECT_EQ(centre.CDS_Lx1.recNo(), row);
    EXPECT_EQ(centre.CDS_Lx1.value(QStringLiteral("M_T_Name")).toString(), renamed);
    EXPECT_EQ(centre.CDS_Lx1.value(QStringLiteral("M_T_Jf")).toDouble(), 25.0);
    // Page 4's list is read again too.
    EXPECT_TRUE(centre.CDS_Lx.locate(QStringLiteral("M_T_Name"), renamed));
    EXPECT_FALSE(centre.CDS_Lx.locate(QStringLiteral("M_T_Name"), second));
    // Page 1's filter keeps the entries it had.
    QStringList after;
    // The filter is compared with the entries noted before the change, so it still offers the old
    // name and not the new one.
    for (int i = 0; i < centre.ComboBox_Type->count(); ++i) after << centre.ComboBox_Type->itemText(i);
    EXPECT_EQ(after, filter);
}

// ---- the hub

TEST_F(MemberLists, TheHubTestsEachEntrysRight)
{
    registerMemberForms();
    PublicState& s = pub();
    // Right 7 (stored value) without right 8 (points); right 4 is tested inside the centre.
    s.Qx[std::size_t(Module::Member)] = QStringLiteral("1111111011");
    // The eighth character of the string is the only 0. Label2 and AdvShapeButton6 are the entries
    // that depend on it, and the others have to open without a refusal.
    TF_hygl hub;
    struct Row {
        const char* control;
        bool refused;
    };
    const Row rows[] = {{"Label1", false},         {"Label2", true},           {"AdvShapeButton4", false},
                        {"AdvShapeButton6", true}, {"AdvShapeButton5", false}, {"Label9", false},
                        {"AdvShapeButton7", false}};
    for (const Row& r : rows) {
        const int before = popedoms;
        QAbstractButton* b = hub.command(QString::fromLatin1(r.control));
        ASSERT_TRUE(b) << r.control;
        b->click();
        EXPECT_EQ(popedoms - before, r.refused ? 1 : 0) << r.control;
    }
    // Past the end of the string grants; "0" anywhere refuses only its own entry.
    s.Qx[std::size_t(Module::Member)] = QStringLiteral("1");
    // The string now has a single character, so right 8 lies past its end and Label2 opens
    // although it was refused above.
    const int before = popedoms;
    hub.command(QStringLiteral("Label2"))->click();
    EXPECT_EQ(popedoms, before);
    // The clicks leave windows behind in the form variables. The next test expects the variable of
    // TF_hygztj to be empty, so they are removed here; deleting a null pointer does nothing.
    for (FormBase* f : {formVariable("TF_Member"), formVariable("TF_hygztj"), formVariable("TF_MemberXF")}) delete f;
}

TEST_F(MemberLists, TheHubInTheMainWindowOpensTabsKeepsHiddenPagesAndAsksTheSalesPage)
{
    registerMemberForms();
    int salesLink = 0;
    // A small frame takes the sales page's place. All it needs is a button named Label3, which
    // counts the clicks that reach it.
    registerFrameClass(QStringLiteral("TF_Sale"), [&salesLink](QWidget* parent) {
        auto* frame = new QWidget(parent);
        auto* link = new QPushButton(QStringLiteral("会员销售跟踪分析"), frame);
        link->setObjectName(QStringLiteral("Label3"));
        QObject::connect(link, &QPushButton::clicked, [&salesLink] { ++salesLink; });
        return frame;
    });
    {
        TForm1 main;
        main.show();
        QApplication::processEvents();
        main.AdvTabSheet1->findChild<QToolButton*>(QStringLiteral("Advhy"))->click();
        EXPECT_EQ(main.frontFrame(), "F_hygl1");
        QWidget* hub = main.frame(QStringLiteral("F_hygl1"));
        ASSERT_TRUE(hub);
        // A failed ASSERT leaves only this lambda, not the test. Events are processed after the
        // click so that work the click has queued is done before the next check.
        const auto press = [&](const char* control) {
            auto* b = hub->findChild<QAbstractButton*>(QString::fromLatin1(control));
            ASSERT_TRUE(b) << control;
            b->click();
            QApplication::processEvents();
        };
        press("Label1");   // "会员储值统计": the stored-value window on its history alone
        FormBase* value = formVariable(QStringLiteral("TF_member_hycz"));
        ASSERT_TRUE(value);
        auto* pages = value->findChild<QTabWidget*>();
        ASSERT_TRUE(pages);
        EXPECT_FALSE(pages->isTabVisible(0));
        // The number of tabs is noted once the stored-value window is open; the second entry must
        // bring that window forward without adding a tab.
        const int tabs = main.AdvPageControl1->count();
        press("AdvShapeButton5");   // the same window to the front, its first page still hidden
        EXPECT_EQ(main.AdvPageControl1->count(), tabs);
        EXPECT_EQ(formVariable(QStringLiteral("TF_member_hycz")), value);
        EXPECT_FALSE(pages->isTabVisible(0));
        press("AdvShapeButton4");   // the centre, for every operator
        EXPECT_TRUE(formVariable(QStringLiteral("TF_Member")));
        press("Label9");   // the tracking list is the sales page's link
        EXPECT_EQ(salesLink, 1);
        // Inside the main window the entry goes to the sales page, so the tracking window itself
        // is not created. In the test above, where the hub stands alone, it can be.
        EXPECT_FALSE(formVariable(QStringLiteral("TF_hygztj")));
    }
    // The registered function refers to the local counter, so it must be taken out before the test
    // ends. The main window is already gone with the scope above.
    unregisterClass(QStringLiteral("TF_Sale"));
}

}   // namespace
