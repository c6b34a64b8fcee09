// The pickers and line dialogs as their calling forms use them: each test plays a caller,
// sets what it sets, scripts the operator's keys offscreen and reads what it reads, against
// the real server with the demo account set.
#include "core/forms/CheckListCombo.h"
#include "core/forms/DataGrid.h"
#include "core/net/U_Public.h"
#include "core/pickers/LineDialogParts.h"
#include "core/pickers/PartnerPickers.h"
#include "core/pickers/Pickers.h"
#include "core/pickers/TF_SelectMember.h"
#include "core/pickers/TF_SelectPrice.h"
#include "core/pickers/TF_Temp_SL1.h"
#include "core/pickers/TF_Temp_SL2.h"
#include "core/pickers/TF_XG_SL.h"
#include "core/docs/SerialNumbers.h"
#include "core/forms/Widgets.h"
#include "core/lists/ui/CategoryTreeView.h"
#include "platform/cardreader/SimulatedCardReader.h"
#include "platform/dataset/DataSet.h"
#include "platform/ini/IniFile.h"
#include "tests/fixture/TestServer.h"
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <functional>

using namespace qm;

namespace {

// Drives the pickers and line dialogs with simulated keys and clicks, then reads their data sets,
// their results and the messages gathered in the sink. Calls that block in a modal dialog get
// their script queued beforehand through whenModal; other tests show the dialog themselves and
// work on it directly. The harness resets the shared state around each test: the public settings,
// the configuration list and the installed partner editors. Line dialog tests end by checking what
// the caller would get back or what is written to its document line.
QStringList column(DataSet& ds, const QString& field)
{
    QStringList out;
    const int f = ds.fieldIndex(field);
    for (int r = 0; r < ds.recordCount(); ++r) out << ds.valueAt(r, f).toString();
    return out;
}

// Runs the script once the next modal dialog is up (the plain calls exec their dialog).
void whenModal(std::function<void(QWidget*)> script)
{
    // A zero timer fires once an event loop runs, and that is the dialog's own loop. whenModal
    // must therefore be called before the blocking call; queued after it, the script would come
    // too late and the dialog would wait for input.
    QTimer::singleShot(0, [script] {
        QWidget* modal = QApplication::activeModalWidget();
        // A failed ASSERT leaves only this lambda, so the test itself goes on to its own checks.
        ASSERT_NE(modal, nullptr);
        script(modal);
    });
}

void key(QWidget* w, Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) { QTest::keyClick(w, k, m); }

// Replaces the whole text in one go. Unlike setText, QLineEdit's insert passes through the
// validator, so this stays close to real typing.
void type(QLineEdit* e, const QString& text)
{
    e->clear();
    e->insert(text);
}

// Gives each test the same starting settings and takes back what tests install globally, so the
// order in which tests run does not matter.
class PickerHarness : public qm::testing::DemoServerTest {
protected:
    void SetUp() override
    {
        // The server comes first, because the statement below that stores the configuration list
        // needs it.
        ServerTest::SetUp();
        // Starts with the salesman filter off and no default employee; tests that want the filter
        // set both themselves.
        pub().Setup_Mrkh = false;
        pub().Ht_Myyg.clear();
        // The demo's configuration list, whatever a test stored before.
        ASSERT_TRUE(Exec_SQL(QStringLiteral("update Sys_Setup set p_pz='内存\r\n硬盘\r\n显卡\r\n电源'")));
    }
    void TearDown() override
    {
        pub().Setup_Mrkh = false;
        pub().Ht_Myyg.clear();
        // An empty function uninstalls the editor. The editors installed by tests capture local
        // variables by reference, so one left in place would refer to variables that no longer
        // exist.
        setPartnerEditor(PartnerKind::Customer, {});
        setPartnerEditor(PartnerKind::Supplier, {});
        ServerTest::TearDown();
    }
    // Messages gathered so far. A test that checks step by step clears sink.shown first, or
    // earlier messages would be counted again.
    QStringList shown() const { return sink.texts(); }
};

// ---------------------------------------------------------------- one row per caller

struct CallerRow {
    const char* caller;
    PartnerKind kind;   // customer / supplier; member with member = true
    bool member;
    const char* search;   // what the caller puts into the search box
    const char* typed;    // what the operator then types ("" = nothing)
    Qt::Key key;          // then presses in the search box (or the grid for the member picker)
    // Column name as the calling form spells it; the picked row is read by this name.
    const char* field;    // what the caller reads
    const char* expected;
};

// Lets GoogleTest print a row by its caller name in failure messages instead of dumping its bytes.
std::ostream& operator<<(std::ostream& os, const CallerRow& r) { return os << r.caller; }

// Joins the server harness with the parameter, so each row runs as a test of its own with fresh
// settings.
class CallerRows : public PickerHarness, public ::testing::WithParamInterface<CallerRow> {};

TEST_P(CallerRows, ClosesWithTheRowTheCallerReads)
{
    const CallerRow& row = GetParam();
    std::optional<PickedRow> picked;
    whenModal([&](QWidget* modal) {
        if (row.member) {
            auto* picker = qobject_cast<TF_SelectMember*>(modal);
            ASSERT_NE(picker, nullptr);
            EXPECT_GE(picker->CDS_Hyxx.recordCount(), 2) << "queried at creation";
            // Moves the cursor to the wanted member first, so this row checks that Enter takes the
            // current row, not that a search works.
            picker->CDS_Hyxx.locate(QStringLiteral("M_ID"), QString::fromUtf8(row.expected));
            key(picker->DBGridEh1, row.key);
            // If the key did not close the picker, it is rejected here. Otherwise the blocking
            // call would never return and the test would hang instead of failing.
            if (picker->isVisible()) picker->reject();
            return;
        }
        auto* picker = qobject_cast<PartnerPicker*>(modal);
        ASSERT_NE(picker, nullptr);
        // With nothing to type, the search text handed over by the caller stays in the box and the
        // key works on that.
        if (*row.typed) type(picker->AdvEdit1, QString::fromUtf8(row.typed));
        key(picker->AdvEdit1, row.key);
        if (picker->isVisible()) picker->reject();
    });
    // Each of these calls blocks until the script queued above has closed the dialog.
    if (row.member) picked = pickMember(nullptr);
    else if (row.kind == PartnerKind::Customer) picked = pickCustomer(nullptr, QString::fromUtf8(row.search));
    else picked = pickSupplier(nullptr, QString::fromUtf8(row.search));
    // A picker that had to be rejected by the script gives no row, so a key without effect is
    // reported here.
    ASSERT_TRUE(picked.has_value()) << row.caller;
    EXPECT_EQ(picked->text(QString::fromUtf8(row.field)), QString::fromUtf8(row.expected)) << row.caller;
    EXPECT_TRUE(shown().isEmpty()) << shown().join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    PartnerAndMemberPickers, CallerRows,
    ::testing::Values(
        // Sales-side documents and receipts: the code typed exactly, Enter with one row found.
        CallerRow{"TF_S_XS", PartnerKind::Customer, false, "", "K0002", Qt::Key_Return, "C_ID", "K0002"},
        // Outside repair: its customer text in the search box; Enter finds that one customer.
        CallerRow{"TF_fcwx", PartnerKind::Customer, false, "远航", "", Qt::Key_Return, "C_Tel", "13822223333"},
        // Repair intake, "选择客户": Space picks the row under the cursor (the first one listed).
        CallerRow{"TF_Wxdj_Add", PartnerKind::Customer, false, "", "", Qt::Key_Space, "C_ID", "K0001"},
        // Purchase side and payments: supplier code, Enter.
        CallerRow{"TF_P_Purchase", PartnerKind::Supplier, false, "", "G0002", Qt::Key_Return, "Provide_ID", "G0002"},
        // Repair intake, "选择会员": Enter on the grid chooses the current member.
        CallerRow{"TF_Wxdj_Add member", PartnerKind::Customer, true, "", "", Qt::Key_Return, "M_ID", "M0004"}),
    [](const ::testing::TestParamInfo<CallerRow>& param) {
        // GoogleTest names allow no blanks, so "TF_Wxdj_Add member" becomes "TF_Wxdj_Add_member",
        // which also keeps it apart from the customer row of the same form.
        QString name = QString::fromLatin1(param.param.caller);
        name.replace(QLatin1Char(' '), QLatin1Char('_'));
        return name.toStdString();
    });

// ---------------------------------------------------------------- customer and supplier pickers

TEST_F(PickerHarness, SalesmanFilterFollowsTheSettingAndTheDefaultEmployee)
{
    struct Case {
        bool setting;
        const char* employee;
        QStringList ids;
    };
    // The full list as the picker shows it. K0005 is missing because stopped customers are not
    // listed.
    const QStringList all{QStringLiteral("K0001"), QStringLiteral("K0002"), QStringLiteral("K0003"),
                          QStringLiteral("K0004")};
    // The filter needs both the setting and an employee: switched on with an empty name it still
    // lists all four. K0001 appears only in the unfiltered lists.
    const Case cases[] = {
        {false, "张伟", all},
        {true, "", all},
        {true, "张伟", {QStringLiteral("K0002"), QStringLiteral("K0004")}},
        {true, "李娜", {QStringLiteral("K0003")}},
    };
    for (const Case& c : cases) {
        pub().Setup_Mrkh = c.setting;
        pub().Ht_Myyg = QString::fromUtf8(c.employee);
        // A new picker for each case, made after the settings are in place, so nothing carries
        // over from the case before.
        TF_SelectKh picker;
        picker.SpeedButton6Click();
        QStringList ids = column(picker.CDS_Kh, QStringLiteral("C_ID"));
        // Sorted because this test is about which customers are listed, not in what order.
        ids.sort();
        EXPECT_EQ(ids, c.ids) << c.setting << " " << c.employee;
    }
}

TEST_F(PickerHarness, StoppedPartnersAreNeverListedAndQuotesFindLiterally)
{
    TF_SelectKh customers;
    TF_SelectGhs suppliers;
    // Even the exact code K0005 must not bring up the stopped customer. The same three texts run
    // against the suppliers, where G0003 is the stopped one.
    for (const char* search : {"", "K0005", "停用"}) {
        customers.AdvEdit1->setText(QString::fromUtf8(search));
        customers.SpeedButton6Click();
        EXPECT_FALSE(column(customers.CDS_Kh, QStringLiteral("C_ID")).contains(QStringLiteral("K0005"))) << search;
        suppliers.AdvEdit1->setText(QString::fromUtf8(search));
        suppliers.SpeedButton6Click();
        EXPECT_FALSE(column(suppliers.CDS_Ghs, QStringLiteral("Provide_id")).contains(QStringLiteral("G0003")))
            << search;
    }
    // The quotes must be searched for as plain characters. An open data set with no rows and no
    // message shows that the query ran and found nothing; taken as part of the statement, the text
    // could have listed everyone.
    customers.AdvEdit1->setText(QStringLiteral("x' or '1'='1"));
    customers.SpeedButton6Click();
    EXPECT_TRUE(customers.CDS_Kh.active());
    EXPECT_EQ(customers.CDS_Kh.recordCount(), 0);
    EXPECT_TRUE(shown().isEmpty()) << shown().join(QLatin1Char('\n')).toStdString();
}

TEST_F(PickerHarness, EnterInTheSearchBoxGoesByTheRowsFound)
{
    TF_SelectKh picker;
    picker.show();
    type(picker.AdvEdit1, QStringLiteral("没有这个客户"));
    key(picker.AdvEdit1, Qt::Key_Return);
    EXPECT_TRUE(picker.isVisible()) << "no row: the picker stays";
    // The text is left selected, so the next typing replaces it without clearing the box first.
    EXPECT_EQ(picker.AdvEdit1->selectedText(), QStringLiteral("没有这个客户"));
    key(picker.AdvEdit1, Qt::Key_Space);
    EXPECT_TRUE(picker.isVisible()) << "choosing from an empty list does nothing";

    // K matches all four listed codes, so Enter cannot settle on one and the picker stays open.
    type(picker.AdvEdit1, QStringLiteral("K"));
    key(picker.AdvEdit1, Qt::Key_Return);
    EXPECT_TRUE(picker.isVisible()) << "several rows: on to the grid";
    EXPECT_EQ(picker.CDS_Kh.recordCount(), 4);
    // The arrow keys go to the search box, yet they move the list: two presses take the cursor
    // from row 1 to row 3.
    key(picker.AdvEdit1, Qt::Key_Down);
    key(picker.AdvEdit1, Qt::Key_Down);
    EXPECT_EQ(picker.CDS_Kh.recNo(), 3);
    // F4 on the grid accepts the row under the cursor, K0003 here.
    key(picker.DBGridEh1, Qt::Key_F4);
    EXPECT_EQ(picker.result(), QDialog::Accepted);
    EXPECT_EQ(picker.CDS_Kh.value(QStringLiteral("C_ID")).toString(), QStringLiteral("K0003"));
}

TEST_F(PickerHarness, ATypeNodeNarrowsTheListAndTheRootClearsIt)
{
    TF_SelectKh picker;
    QTreeWidgetItem* root = picker.RzTreeView1->topLevelItem(0);
    ASSERT_NE(root, nullptr);
    QTreeWidgetItem* wholesale = nullptr;
    // The node is looked up by its caption, so the test does not depend on the position of the
    // type in the tree.
    for (int i = 0; i < root->childCount(); ++i)
        if (nodeDate(root->child(i)).Caption == QStringLiteral("批发客户")) wholesale = root->child(i);
    ASSERT_NE(wholesale, nullptr);
    picker.chooseType(wholesale);
    // The chosen types are kept as quoted codes, each led by a comma, so one type also starts with
    // a comma.
    EXPECT_EQ(picker.selectID(), QStringLiteral(",'00000003'"));
    EXPECT_EQ(column(picker.CDS_Kh, QStringLiteral("C_ID")),
              (QStringList{QStringLiteral("K0002"), QStringLiteral("K0004")}));
    // The root stands for no restriction: the kept codes become empty and all four customers
    // return.
    picker.chooseType(root);
    EXPECT_TRUE(picker.selectID().isEmpty());
    EXPECT_EQ(picker.CDS_Kh.recordCount(), 4);
}

TEST_F(PickerHarness, ChangeHandsTheEditorTheRowKeepsTheDefaultFlagAndLocksAMovedOpeningDebt)
{
    // Keeps what the picker hands over on each call, so the checks can run after the key press has
    // been handled.
    std::vector<PartnerEdit> seen;
    QStringList seenCodes;
    setPartnerEditor(PartnerKind::Customer, [&](const PartnerEdit& e) -> std::optional<QString> {
        seen.push_back(e);
        // The code is copied to text during the call, so the later checks need not read through
        // the row pointer, whose row may be gone once the list is queried again.
        seenCodes << (e.row ? e.row->value(QStringLiteral("C_ID")).toString() : QString());
        // Returns the code with two trailing blanks. The picker must still find the row with it,
        // which the last check in the loop confirms.
        return e.change ? std::optional<QString>(seenCodes.last() + QStringLiteral("  ")) : std::nullopt;
    });
    TF_SelectKh picker;
    picker.show();
    picker.SpeedButton6Click();
    struct Case {
        const char* code;
        bool debtEditable;
        bool defaultFlag;
    };
    // The two customers are opposites: K0004 is the default partner and its opening debt is
    // locked, while K0002 is not the default and its debt can be edited.
    for (const Case& c : {Case{"K0004", false, true}, Case{"K0002", true, false}}) {
        ASSERT_TRUE(picker.CDS_Kh.locate(QStringLiteral("C_ID"), QString::fromLatin1(c.code)));
        key(picker.DBGridEh1, Qt::Key_F6);
        ASSERT_FALSE(seen.empty());
        EXPECT_TRUE(seen.back().change);
        EXPECT_EQ(seenCodes.last(), QString::fromLatin1(c.code));
        EXPECT_EQ(seen.back().openingDebtEditable, c.debtEditable) << c.code;
        EXPECT_EQ(seen.back().defaultPartner, c.defaultFlag) << c.code;
        // The editor is given the picker's own type tree, not a second one.
        EXPECT_EQ(seen.back().typeTree, picker.RzTreeView1);
        EXPECT_EQ(picker.CDS_Kh.value(QStringLiteral("C_ID")).toString(), QString::fromLatin1(c.code));
    }
}

TEST_F(PickerHarness, AfterAddTheEditorsNewPartnerIsCurrentAndCancelLeavesTheListAlone)
{
    // Captured by reference, so switching it later turns the same editor from saving to
    // cancelling.
    bool save = true;
    setPartnerEditor(PartnerKind::Supplier, [&](const PartnerEdit& e) -> std::optional<QString> {
        EXPECT_FALSE(e.change);
        EXPECT_EQ(e.row, nullptr);
        if (!save) return std::nullopt;
        // What the supplier editor stores before it closes with OK.
        EXPECT_TRUE(qm::testing::execStraight(
            QStringLiteral("insert into ProvideBasic (Provide_id, Provide_Name, Provide_Stop, P_Type)"
                           " values ('G0100', '新加的供货商', 0, '00000002')")));
        // The code comes back with blanks around it, and the picker must still land on G0100.
        return QStringLiteral(" G0100 ");
    });
    TF_SelectGhs picker;
    picker.show();
    picker.SpeedButton6Click();
    ASSERT_EQ(picker.CDS_Ghs.recordCount(), 2);
    // F5 adds. After the editor returns a code the list is queried again, so it grows from two
    // rows to three and the cursor stands on the new supplier.
    key(picker.AdvEdit1, Qt::Key_F5);
    EXPECT_EQ(picker.CDS_Ghs.recordCount(), 3);
    EXPECT_EQ(picker.CDS_Ghs.value(QStringLiteral("Provide_id")).toString(), QStringLiteral("G0100"));
    EXPECT_TRUE(picker.isVisible());
    // Removes the new supplier behind the picker's back. If cancelling queried again the list
    // would drop to two rows, so a count of three shows that it did not.
    ASSERT_TRUE(qm::testing::execStraight(QStringLiteral("delete from ProvideBasic where Provide_id='G0100'")));
    save = false;
    // The cursor is put on row 1, so the last check can show that cancelling did not move it.
    picker.CDS_Ghs.first();
    key(picker.AdvEdit1, Qt::Key_F5);
    EXPECT_EQ(picker.CDS_Ghs.recordCount(), 3) << "cancelled: no new query";
    EXPECT_EQ(picker.CDS_Ghs.recNo(), 1);
}

TEST_F(PickerHarness, AFailedQueryIsToldAndTheListStays)
{
    TF_SelectKh picker;
    picker.SpeedButton6Click();
    ASSERT_EQ(picker.CDS_Kh.recordCount(), 4);
    // With the server gone the same query must fail, and the four rows loaded before must survive
    // it.
    server().stop();
    picker.SpeedButton6Click();
    EXPECT_FALSE(shown().isEmpty()) << "the gateway tells";
    EXPECT_EQ(picker.CDS_Kh.recordCount(), 4);
    // Server and connection are brought back before the fixture takes itself down.
    server().restart();
    server().connectClient();
}

TEST_F(PickerHarness, WithoutAnEditorAddAndChangeSayTheFormIsNotInstalled)
{
    TF_SelectGhs picker;
    picker.show();
    picker.SpeedButton6Click();
    // Both keys are pressed with no editor installed, so the same message is expected twice, once
    // for each key.
    key(picker.DBGridEh1, Qt::Key_F5);
    key(picker.DBGridEh1, Qt::Key_F6);
    EXPECT_EQ(
        shown(),
        (QStringList{editorNotInstalledText(PartnerKind::Supplier), editorNotInstalledText(PartnerKind::Supplier)}));
    EXPECT_TRUE(picker.isVisible());
    // Esc closes without a question, which is why the message count below stays at two.
    key(picker.DBGridEh1, Qt::Key_Escape);
    EXPECT_EQ(picker.result(), QDialog::Rejected);
    EXPECT_EQ(shown().size(), 2) << "Esc asks nothing";
}

// ---------------------------------------------------------------- member picker

TEST_F(PickerHarness, MemberPickerListsActiveMembersByTypeOnlyWhenQueried)
{
    // The constructor already runs a query, so the list can be checked before anything is clicked
    // or shown.
    TF_SelectMember picker;
    EXPECT_EQ(picker.AdvComboBox1->itemText(0), QStringLiteral("所有类型"));
    // The entry for all types plus three member types.
    EXPECT_EQ(picker.AdvComboBox1->count(), 4);
    QStringList ids = column(picker.CDS_Hyxx, QStringLiteral("M_ID"));
    EXPECT_EQ(ids, (QStringList{QStringLiteral("M0001"), QStringLiteral("M0002"), QStringLiteral("M0004")}))
        << "M0003 is inactive";
    picker.AdvComboBox1->setCurrentText(QStringLiteral("金卡会员"));
    EXPECT_EQ(picker.CDS_Hyxx.recordCount(), 3) << "a new type alone runs no query";
    // Only now does the new type take effect: the list goes from three members to M0002 and M0004.
    picker.SpeedButton6->click();
    EXPECT_EQ(column(picker.CDS_Hyxx, QStringLiteral("M_ID")),
              (QStringList{QStringLiteral("M0002"), QStringLiteral("M0004")}));
    // The chosen type stays in force, so the text narrows the two remaining members to M0002.
    type(picker.AdvEdit1, QStringLiteral("孙"));
    key(picker.AdvEdit1, Qt::Key_Return);
    EXPECT_EQ(column(picker.CDS_Hyxx, QStringLiteral("M_ID")), QStringList{QStringLiteral("M0002")});
}

TEST_F(PickerHarness, F12QueriesOnlyWhenTheCardWasRead)
{
    const QString readerFolder = QDir(server().clientFolder()).filePath(QStringLiteral("reader"));
    ASSERT_TRUE(QDir().mkpath(readerFolder));
    card::SimulatedCardReader reader(readerFolder);
    // The reader is installed globally but lives in this function, so it has to be taken out again
    // before the function ends.
    card::setCardReader(&reader);
    // The card settings go into the ini file, outside the database, so this test has to switch the
    // reader off again itself.
    IniFile::sys_Setup().writeBool(QStringLiteral("IC"), QStringLiteral("ICzt"), true);
    IniFile::sys_Setup().writeInteger(QStringLiteral("IC"), QStringLiteral("IClx"), 1);

    TF_SelectMember picker;
    type(picker.AdvEdit1, QStringLiteral("孙"));
    // No card file exists yet, so the read fails. F12 must then leave both the typed text and the
    // list as they were.
    key(picker.AdvEdit1, Qt::Key_F12);
    EXPECT_EQ(picker.AdvEdit1->text(), QStringLiteral("孙")) << "no card: nothing read";
    EXPECT_EQ(picker.CDS_Hyxx.recordCount(), 3) << "and no query";

    // The simulated reader takes its card from a file, so writing the file is the same as laying a
    // card on the reader.
    QFile card(reader.cardM1Path());
    ASSERT_TRUE(card.open(QIODevice::WriteOnly));
    card.write("M0001");
    // Closing flushes the number to disk; F12 pressed before that could read an empty card.
    card.close();
    key(picker.AdvEdit1, Qt::Key_F12);
    // The typed surname would have found M0002, so finding M0001 shows that the search went by the
    // card number.
    EXPECT_EQ(column(picker.CDS_Hyxx, QStringLiteral("M_ID")), QStringList{QStringLiteral("M0001")});
    // Has to happen while the reader still exists, or the global pointer would be left pointing at
    // a destroyed object.
    card::setCardReader(nullptr);
    IniFile::sys_Setup().writeBool(QStringLiteral("IC"), QStringLiteral("ICzt"), false);
}

// ---------------------------------------------------------------- price chooser and lists

TEST_F(PickerHarness, PriceListsComeFromTheGoodsAndTheCustomersLatestPrice)
{
    const std::optional<std::vector<pickers::PriceRow>> purchase = pickers::purchasePrices(QStringLiteral("00001"));
    // Checked with ASSERT because the lines below dereference the optional, which must not be done
    // while it is empty.
    ASSERT_TRUE(purchase.has_value());
    ASSERT_EQ(purchase->size(), 4u);
    EXPECT_EQ((*purchase)[0].title, QStringLiteral("计划进价1"));
    EXPECT_EQ((*purchase)[0].price, Currency::fromInt(1050));
    EXPECT_EQ((*purchase)[3].title, QStringLiteral("最近进价"));
    // The customer is passed along because the last row depends on who buys; the other rows come
    // from the goods.
    const std::optional<std::vector<pickers::PriceRow>> sales = pickers::salesPrices(QStringLiteral("00001"),
                                                                                     QStringLiteral("K0002"));
    ASSERT_TRUE(sales.has_value());
    ASSERT_EQ(sales->size(), 5u);
    EXPECT_EQ((*sales)[0].price, Currency::fromInt(1150));
    EXPECT_EQ((*sales)[3].title, QStringLiteral("零售价格"));
    EXPECT_EQ((*sales)[3].price, Currency::fromInt(1299));
    EXPECT_EQ((*sales)[4].title, QStringLiteral("最近售价"));
    // Without an earlier sale the row is still there with a price of zero, so the list keeps its
    // five rows.
    EXPECT_EQ((*sales)[4].price, Currency()) << "never sold to this customer";
    EXPECT_TRUE(shown().isEmpty()) << shown().join(QLatin1Char('\n')).toStdString();
}

TEST_F(PickerHarness, PriceChooserGivesTheRowAndNothingOnCancel)
{
    const std::vector<pickers::PriceRow> rows{{QStringLiteral("批发价格1"), Currency::fromInt(1150)},
                                              {QStringLiteral("零售价格"), *Currency::parse("1299.5")}};
    struct Case {
        const char* name;
        std::function<void(TF_SelectPrice*)> act;
        // Grid row, not list index: row 0 is the header, so the first price is 1 and a confirmed
        // header gives 0. Cancelling gives no value, and a caller has to tell the two apart.
        std::optional<int> row;
    };
    const Case cases[] = {
        {"确定 on the first price", [](TF_SelectPrice* p) { p->Button1->click(); }, 1},
        {"double click on the second",
         [](TF_SelectPrice* p) {
             QTableWidget* g = p->AdvStringGrid1;
             p->selectRow(2);
             // The signal is emitted directly, which spares the test from working out where the
             // cell lies on screen.
             emit g->cellDoubleClicked(2, 1);
         },
         2},
        {"header row confirmed",
         [](TF_SelectPrice* p) {
             p->selectRow(0);
             p->Button1->click();
         },
         0},
        {"取消", [](TF_SelectPrice* p) { p->Button2->click(); }, std::nullopt},
        {"Esc", [](TF_SelectPrice* p) { key(p->AdvStringGrid1, Qt::Key_Escape); }, std::nullopt},
    };
    for (const Case& c : cases) {
        whenModal([&](QWidget* modal) {
            auto* chooser = qobject_cast<TF_SelectPrice*>(modal);
            ASSERT_NE(chooser, nullptr);
            // Row 2 is the second price, and 1299.5 is shown with two decimals.
            EXPECT_EQ(chooser->AdvStringGrid1->item(2, 1)->text(), QStringLiteral("1299.50"));
            c.act(chooser);
        });
        // Blocks while the script runs inside it, so the case captured by reference is still alive
        // when the script uses it.
        EXPECT_EQ(pickPrice(nullptr, rows), c.row) << c.name;
    }
}

// ---------------------------------------------------------------- incoming line dialog

TEST_F(PickerHarness, IncomingSerialsSingleAndBatchSetTheQuantity)
{
    TF_Temp_SL1 dialog;
    // Switches the dialog to a line with serials, where the number of listed serials sets the
    // quantity.
    dialog.CheckBox1->setChecked(true);
    dialog.show();
    pickers::setMoney(dialog.AdvEdit1, Currency::fromInt(1050));
    EXPECT_EQ(dialog.AdvEdit5->text(), QStringLiteral("1050.00")) << "the serial price follows";
    // One choice for each line of the configuration list that the harness stored before the test.
    EXPECT_EQ(
        dialog.CheckListEdit1->options(),
        (QStringList{QStringLiteral("内存"), QStringLiteral("硬盘"), QStringLiteral("显卡"), QStringLiteral("电源")}));
    EXPECT_EQ(dialog.AdvComboBox1->count(), 3);

    struct Step {
        const char* serial;
        const char* message;   // "" = added
        // Rows in the list after this step; the quantity box has to show the same number.
        int rows;
    };
    // A refused entry changes nothing: the blank leaves one row and the repeated SN-1 leaves two,
    // each with its own message.
    const Step steps[] = {{"SN-1", "", 1},
                          {"  ", "序列号不能为空，请重新输入！", 1},
                          {"SN-2", "", 2},
                          {"SN-1", "该序列号已经录入过了，请重新输入！", 2},
                          {"SN-3", "", 3}};
    for (const Step& s : steps) {
        // Drops the messages of earlier steps, so the next check sees only what this step caused.
        sink.shown.clear();
        type(dialog.AdvEdit6, QString::fromUtf8(s.serial));
        dialog.SpeedButton2->click();
        EXPECT_EQ(shown().join(QString()), QString::fromUtf8(s.message)) << s.serial;
        EXPECT_EQ(dialog.ClientDataSet1.recordCount(), s.rows) << s.serial;
        EXPECT_EQ(dialog.AdvEdit2->value(), s.rows);
    }
    EXPECT_EQ(dialog.ClientDataSet1.value(QStringLiteral("ch")).toString(), QStringLiteral("SN-3")) << "newest on top";
    // The current row is the newest, SN-3, so SN-2 and SN-1 remain and the quantity drops to 2.
    dialog.deleteRow();
    EXPECT_EQ(dialog.AdvEdit2->value(), 2);

    // Batch: blank lines and listed serials are skipped, a repeat goes in once.
    dialog.RadioButton2->setChecked(true);
    dialog.Button3->click();
    dialog.Memo1->setPlainText(QStringLiteral("B-1\n\nSN-1\nB-2\nB-1\n"));
    // The counter goes by raw lines: the blank one, the known serial and the repeat are included,
    // and only the trailing line break adds nothing.
    EXPECT_EQ(dialog.Label_count->text(), QStringLiteral("共5个序列号"));
    dialog.Button5->click();
    EXPECT_EQ(dialog.Label_pl->text(), QStringLiteral("共5个序列号"));
    // Storing takes just B-1 and B-2 from the five lines, which makes four rows with the two left
    // from before, and then empties the box and both counters.
    dialog.Button4->click();
    EXPECT_EQ(dialog.ClientDataSet1.recordCount(), 4);
    EXPECT_EQ(dialog.AdvEdit2->value(), 4);
    EXPECT_TRUE(dialog.Memo1->toPlainText().isEmpty());
    EXPECT_EQ(dialog.Label_count->text(), QStringLiteral("共0个序列号"));
    EXPECT_TRUE(dialog.Label_pl->text().isEmpty());
    sink.shown.clear();
    // The box was emptied by the save before, so a second save has nothing to store and says so.
    dialog.Button4->click();
    EXPECT_EQ(shown(), QStringList{QStringLiteral("请输入要保存的序列号！")});

    // An empty serial list sets the quantity to 0, so confirming next must be refused and not
    // return a line without serials.
    dialog.deleteAll();
    EXPECT_EQ(dialog.AdvEdit2->value(), 0);
    sink.shown.clear();
    key(dialog.AdvEdit4, Qt::Key_F5);
    EXPECT_EQ(shown(), QStringList{QStringLiteral("请输入要保存的序列号！")}) << "a serial line needs its serials";
    EXPECT_TRUE(dialog.isVisible());
}

TEST_F(PickerHarness, LockedSerialBoxAddsEachScanAtOnceWithTheSameDetails)
{
    TF_Temp_SL1 dialog;
    dialog.CheckBox1->setChecked(true);
    dialog.show();
    pickers::setMoney(dialog.AdvEdit5, Currency::fromInt(99));
    dialog.AdvComboBox1->setCurrentText(QStringLiteral("银色"));
    dialog.CheckListEdit1->setCheckedText(QStringLiteral("[内存,显卡]"));
    // Locks price, colour and configuration as they stand, so they have to be filled in before
    // this tick.
    dialog.CheckBox2->setChecked(true);
    EXPECT_FALSE(dialog.AdvEdit5->isEnabled());
    EXPECT_FALSE(dialog.CheckListEdit1->isEnabled());
    for (const char* sn : {"L-1", "L-2", "L-3"}) {
        type(dialog.AdvEdit6, QString::fromLatin1(sn));
        // While locked, Enter adds the serial at once and empties the box, ready for the next
        // scan.
        key(dialog.AdvEdit6, Qt::Key_Return);
        EXPECT_TRUE(dialog.AdvEdit6->text().isEmpty());
    }
    const std::vector<pickers::SerialRow> rows = pickers::serialRows(dialog.ClientDataSet1, false);
    ASSERT_EQ(rows.size(), 3u);
    // The serial is compared with itself on purpose: what counts is that all three rows share the
    // same price, colour and configuration.
    for (const pickers::SerialRow& r : rows)
        EXPECT_EQ(
            r,
            (pickers::SerialRow{r.ch, Currency::fromInt(99), QStringLiteral("银色"), QStringLiteral("[内存,显卡]")}));
    EXPECT_EQ(dialog.AdvEdit2->value(), 3);
    // Unlocked, Enter walks on to the serial price instead.
    dialog.CheckBox2->setChecked(false);
    type(dialog.AdvEdit6, QStringLiteral("L-4"));
    key(dialog.AdvEdit6, Qt::Key_Return);
    // Enter added nothing this time, so L-4 is not among the rows.
    EXPECT_EQ(dialog.ClientDataSet1.recordCount(), 3);
}

TEST_F(PickerHarness, PriceAndQuantityAboveTheLimitAreRefusedInEveryLineDialog)
{
    struct Case {
        const char* name;
        double price, quantity;
        const char* message;   // "" = closes with OK
    };
    // The largest figure is accepted in both boxes at once; one more in either is refused. The
    // word "price" stands for a message that differs between the dialogs and is filled in from the
    // table below.
    const Case cases[] = {
        {"largest accepted", 999999999, 999999999, ""},
        {"price", 1000000000, 1, "price"},
        {"quantity", 1, 1000000000, "数量过大，请重新输入！"},
    };
    for (const Case& c : cases) {
        TF_Temp_SL1 in;
        TF_Temp_SL2 out;
        TF_XG_SL edit;
        struct Dialog {
            FormBase* form;
            NumericEdit* price;
            NumericEdit* quantity;
            QString priceMessage;
        };
        // With the serial box hidden, the outgoing dialog takes its quantity from the box, as the
        // other two do.
        out.setSerialBoxVisible(false);
        for (const Dialog& d :
             {Dialog{&in, in.AdvEdit1, in.AdvEdit2, QStringLiteral("价格金额过大，请重新输入！")},
              Dialog{&out, out.AdvEdit1, out.AdvEdit3, QStringLiteral("单价金额过大，请重新输入！")},
              Dialog{&edit, edit.AdvEdit2, edit.AdvEdit3, QStringLiteral("价格金额过大，请重新输入！")}}) {
            sink.shown.clear();
            d.form->show();
            d.form->activateWindow();
            // Focus is checked further down, and Qt reports a focus widget only while one of the
            // application's windows is active.
            ASSERT_TRUE(QTest::qWaitForWindowActive(d.form));
            pickers::setFigure(d.price, c.price, 2);
            pickers::setFigure(d.quantity, c.quantity, 2);
            key(d.price, Qt::Key_F5);
            const QString expected = QString::fromUtf8(c.message) == QStringLiteral("price")
                ? d.priceMessage
                : QString::fromUtf8(c.message);
            EXPECT_EQ(shown().join(QString()), expected) << c.name << " " << d.form->objectName().toStdString();
            // A dialog stays open exactly when a message was expected; the accepted case closes
            // it.
            EXPECT_EQ(d.form->isVisible(), !expected.isEmpty()) << c.name;
            if (!expected.isEmpty()) {
                // After a refusal the focus has to be on the figure that was too large, so the
                // operator can correct it straight away.
                QWidget* field = expected == d.priceMessage ? static_cast<QWidget*>(d.price) : d.quantity;
                EXPECT_EQ(QApplication::focusWidget(), field) << c.name << " " << d.form->objectName().toStdString();
                // Closes the refused dialog, so it is out of the way before the next one is
                // activated.
                d.form->reject();
            }
        }
    }
}

TEST_F(PickerHarness, LettersAreNotTakenByTheNumberBoxes)
{
    TF_XG_SL edit;
    edit.show();
    edit.AdvEdit2->clear();
    // Sent key by key, so each letter is refused on its own while the digits and the point get
    // through: 1a2b.5x leaves 12.5.
    QTest::keyClicks(edit.AdvEdit2, QStringLiteral("1a2b.5x"));
    EXPECT_EQ(edit.AdvEdit2->text(), QStringLiteral("12.5"));
}

// ---------------------------------------------------------------- outgoing line dialog

struct OutgoingFixture {
    TF_Temp_SL2 dialog;
    // Fills the list at a price of 100 each before the serial box is switched on and the dialog is
    // shown. The dialog is not modal here, so the test can work on it directly.
    explicit OutgoingFixture(const QStringList& serials)
    {
        for (const QString& ch : serials)
            insertCH(dialog.ClientDataSet1, ch, QString(), QString(), Currency::fromInt(100));
        dialog.ClientDataSet1.first();
        dialog.setSerialBoxVisible(true);
        dialog.show();
    }
};

TEST_F(PickerHarness, PastedSerialsTickKnownRowsAndStopAtAnUnknownOne)
{
    struct Case {
        const char* name;
        const char* text;
        // An empty box closes the dialog as well, with no ticks; only an unknown or blank line
        // keeps it open.
        bool closes;
        const char* message;
        QStringList ticked;
    };
    const Case cases[] = {
        {"two known", "SN-1\r\nSN-3\r\n", true, "", {QStringLiteral("SN-1"), QStringLiteral("SN-3")}},
        {"one unknown", "SN-2\nXX-9\nSN-1", false, "序列号[XX-9]不存在，请重新输入！", {QStringLiteral("SN-2")}},
        {"blank line", "SN-1\n\nSN-2", false, "序列号[]不存在，请重新输入！", {QStringLiteral("SN-1")}},
        {"nothing ticked", "", true, "", {}},
    };
    for (const Case& c : cases) {
        sink.shown.clear();
        OutgoingFixture f({QStringLiteral("SN-1"), QStringLiteral("SN-2"), QStringLiteral("SN-3")});
        f.dialog.Memo1->setPlainText(QString::fromUtf8(c.text));
        // Takes the pasted lines one after another, with either kind of line break, and closes the
        // dialog if all of them are known.
        f.dialog.BitBtn1->click();
        EXPECT_EQ(f.dialog.isVisible(), !c.closes) << c.name;
        EXPECT_EQ(shown().join(QString()), QString::fromUtf8(c.message)) << c.name;
        EXPECT_EQ(pickers::tickedSerials(f.dialog.ClientDataSet1), c.ticked) << c.name;
        // The counter has to agree with the ticks even after a stop: for SN-2, XX-9, SN-1 it is 1.
        EXPECT_EQ(f.dialog.Select_SL, c.ticked.size()) << c.name;
        if (!c.closes) {
            EXPECT_EQ(f.dialog.PageControl1->currentIndex(), 1) << c.name;
            // The refused line is left selected in the box. The expected text is cut from the
            // message: mid(4) drops the four characters up to the opening bracket and section
            // stops at the closing one, giving XX-9, or nothing for the blank line.
            EXPECT_EQ(f.dialog.Memo1->textCursor().selectedText(),
                      QString::fromUtf8(c.message).mid(4).section(QLatin1Char(']'), 0, 0))
                << c.name;
        }
    }
}

TEST_F(PickerHarness, QuickSelectionTicksASingleMatchAndHiddenTicksAreStillReturned)
{
    std::optional<OutgoingLineResult> result;
    OutgoingLineInput in;
    in.price = Currency::fromInt(100);
    for (const char* ch : {"AB-100", "AB-200", "CD-300"})
        in.serials.push_back({QString::fromLatin1(ch), Currency::fromInt(100), {}, {}});
    whenModal([](QWidget* modal) {
        auto* d = qobject_cast<TF_Temp_SL2*>(modal);
        ASSERT_NE(d, nullptr);
        type(d->AdvEdit6, QStringLiteral("AB"));
        key(d->AdvEdit6, Qt::Key_Return);
        EXPECT_EQ(d->ClientDataSet1.recordCount(), 2) << "several: only narrowed";
        EXPECT_EQ(d->Select_SL, 0);
        // The text stays selected after a search, so the next one simply overwrites it.
        EXPECT_EQ(d->AdvEdit6->selectedText(), QStringLiteral("AB"));
        type(d->AdvEdit6, QStringLiteral("CD"));
        key(d->AdvEdit6, Qt::Key_Return);
        EXPECT_EQ(d->Select_SL, 1) << "one: ticked and counted";
        EXPECT_EQ(d->AdvEdit3->value(), 1);
        // AB-2 matches only AB-200. It is ticked in addition to CD-300, so the count goes to 2
        // although one row is visible.
        type(d->AdvEdit6, QStringLiteral("AB-2"));
        key(d->AdvEdit6, Qt::Key_Return);
        EXPECT_EQ(d->Select_SL, 2);
        // The ticked CD-300 is hidden by this selection when the operator saves.
        type(d->AdvEdit6, QStringLiteral("AB"));
        key(d->AdvEdit6, Qt::Key_Return);
        pickers::setFigure(d->AdvEdit2, 0.8, 3);
        // Enter in the quantity box accepts the dialog and ends the blocking call below.
        key(d->AdvEdit3, Qt::Key_Return);
    });
    result = enterOutgoingLine(nullptr, in);
    ASSERT_TRUE(result.has_value());
    EXPECT_TRUE(result->serialShown);
    QStringList ticked;
    for (const pickers::SerialRow& r : result->ticked) ticked << r.ch;
    // The order is that of the list, not of the ticking: CD-300 was ticked first but comes last.
    EXPECT_EQ(ticked, (QStringList{QStringLiteral("AB-200"), QStringLiteral("CD-300")}));
    EXPECT_EQ(result->quantity, 2);
    EXPECT_DOUBLE_EQ(result->discount, 0.8);
}

TEST_F(PickerHarness, TicksAndSelectAllKeepTheCountAndLeavingThePriceSpreadsIt)
{
    OutgoingFixture f({QStringLiteral("S1"), QStringLiteral("S2"), QStringLiteral("S3")});
    DataSet& list = f.dialog.ClientDataSet1;
    // Ticks the row through the data set, with no click in the grid; posting it must be enough to
    // update counter and quantity.
    list.setRecNo(2);
    list.edit();
    list.setValue(QStringLiteral("xz"), true);
    list.post();
    EXPECT_EQ(f.dialog.Select_SL, 1);
    EXPECT_EQ(f.dialog.AdvEdit3->value(), 1);
    // S2 is ticked already and must not be counted twice, so the result is 3 and not 4. The second
    // click takes off all ticks, including that one.
    f.dialog.CheckBox1->click();
    EXPECT_EQ(f.dialog.Select_SL, 3);
    f.dialog.CheckBox1->click();
    EXPECT_EQ(f.dialog.Select_SL, 0);
    EXPECT_EQ(f.dialog.AdvEdit3->value(), 0);

    // Parks the cursor on the last row, to show later that spreading the price puts it back.
    list.setRecNo(3);
    f.dialog.activateWindow();
    // The price spreads when its box loses focus, and focus moves only work reliably in an active
    // window.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f.dialog));
    f.dialog.AdvEdit1->setFocus();
    pickers::setMoney(f.dialog.AdvEdit1, *Currency::parse("88.8"));
    // This focus change is the trigger: only on leaving the price box does 88.8 go to the rows.
    f.dialog.AdvEdit2->setFocus();
    EXPECT_EQ(list.recNo(), 3);
    for (const pickers::SerialRow& r : pickers::serialRows(list, false)) EXPECT_EQ(r.dj, *Currency::parse("88.8"));
}

// ---------------------------------------------------------------- line edit dialog

TEST_F(PickerHarness, LineEditShowsTheAmountAndASerialLineIsOneUnit)
{
    TF_XG_SL edit;
    // 100 × 2 × 0.8 = 160, recalculated as the boxes are filled, before the dialog is even shown.
    pickers::setMoney(edit.AdvEdit2, Currency::fromInt(100));
    pickers::setFigure(edit.AdvEdit3, 2, 2);
    pickers::setFigure(edit.AdvEdit1, 0.8, 3);
    EXPECT_EQ(edit.AdvEdit4->text(), QStringLiteral("160.00"));

    TF_XG_SL serial;
    pickers::setMoney(serial.AdvEdit2, Currency::fromInt(100));
    pickers::setFigure(serial.AdvEdit1, 0.9, 3);
    // The quantity is set to 5 on purpose. A line with a serial is one unit, so the dialog must
    // put it back to 1 and lock the box, and the amount is 100 × 0.9 × 1 = 90.
    pickers::setFigure(serial.AdvEdit3, 5, 2);
    serial.AdvEdit6->setText(QStringLiteral("SN-9"));
    serial.show();
    EXPECT_FALSE(serial.AdvEdit3->isEnabled());
    EXPECT_EQ(serial.AdvEdit3->value(), 1);
    EXPECT_EQ(serial.AdvEdit4->text(), QStringLiteral("90.00"));
}

TEST_F(PickerHarness, ASavedConfigurationListIsOfferedAtOnceAndLaterAndSurvivesACancel)
{
    {
        // This dialog lives in a block of its own and is gone before the later ones are made, so
        // they cannot share its state.
        TF_XG_SL edit;
        edit.show();
        edit.SpeedButton1->click();
        EXPECT_TRUE(edit.Panel2->isVisible());
        EXPECT_EQ(edit.Memo1->toPlainText(), QStringLiteral("内存\n硬盘\n显卡\n电源"));
        // Leading blanks and empty lines must be dropped, while the single quote has to survive
        // being stored.
        edit.Memo1->setPlainText(QStringLiteral("  32G 内存\n1TB 固态'硬盘\n\n"));
        edit.Button1->click();
        EXPECT_TRUE(edit.Panel2->isVisible()) << "the editor stays open";
        // The dialog that saved the list offers the new choices at once, without being opened
        // again.
        EXPECT_EQ(edit.configurationChoices(),
                  (QStringList{QStringLiteral("32G 内存"), QStringLiteral("1TB 固态'硬盘")}));
        // Cancels the line edit, not the list: that was stored by its own button and must stay.
        key(edit.AdvEdit5, Qt::Key_Escape);
        EXPECT_EQ(edit.result(), QDialog::Rejected);
    }
    TF_XG_SL later;
    EXPECT_EQ(later.configurationChoices(), (QStringList{QStringLiteral("32G 内存"), QStringLiteral("1TB 固态'硬盘")}));
    // The incoming dialog must offer the saved choices too, since both read the same stored list.
    TF_Temp_SL1 incoming;
    incoming.show();
    EXPECT_EQ(incoming.CheckListEdit1->options(), later.configurationChoices());
    EXPECT_TRUE(shown().isEmpty()) << shown().join(QLatin1Char('\n')).toStdString();
}

TEST_F(PickerHarness, EditLineFillsFromTheDocumentLineAndWritesItBack)
{
    // A line as a document form would hold it. The serial stays unset, so the dialog must lock its
    // serial box, and the amount is left for the write-back to fill.
    DataSet line;
    for (const char* f : {"P_ID", "P_Name", "p_gn", "ch", "ys", "pz", "bz"})
        line.addFieldDef(QString::fromLatin1(f), FieldType::String, 200);
    for (const char* f : {"dj", "sl", "dzl", "zje"}) line.addFieldDef(QString::fromLatin1(f), FieldType::Float);
    line.createDataSet();
    line.append();
    line.setValue(QStringLiteral("P_ID"), QStringLiteral("00002"));
    line.setValue(QStringLiteral("P_Name"), QStringLiteral("金士顿 16G 内存条"));
    line.setValue(QStringLiteral("dj"), 100.0);
    line.setValue(QStringLiteral("sl"), 2.0);
    line.setValue(QStringLiteral("dzl"), 1.0);
    line.post();
    whenModal([](QWidget* modal) {
        auto* d = qobject_cast<TF_XG_SL*>(modal);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->Label4->text(), QStringLiteral("金士顿 16G 内存条"));
        EXPECT_FALSE(d->AdvEdit6->isEnabled());
        // The discount changes from 1 to 0.8, so the amount should come to 100 × 2 × 0.8 = 160.
        pickers::setFigure(d->AdvEdit1, 0.8, 3);
        type(d->AdvEdit5, QStringLiteral("改价"));
        // Enter in the remark box, the last one filled, accepts the dialog.
        key(d->AdvEdit5, Qt::Key_Return);
    });
    const std::optional<LineEditResult> r = editLine(nullptr, LineEditInput::fromLine(line));
    ASSERT_TRUE(r.has_value());
    // The edit reaches the document line in this separate step, after the result is known to be
    // there; after a cancel there would be nothing to apply.
    applyLineEdit(line, *r, LineKind::Sales);
    EXPECT_DOUBLE_EQ(line.value(QStringLiteral("zje")).toDouble(), 160);
    EXPECT_EQ(line.value(QStringLiteral("bz")).toString(), QStringLiteral("改价"));
}

}   // namespace
