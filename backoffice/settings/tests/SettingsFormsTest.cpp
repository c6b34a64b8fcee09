// The settings forms against the real server with the demo account set: operators and their
// rights, warehouses, branches, payment accounts and the system parameters, each written
// by its server method or statement and read back from the account set.
#include "backoffice/settings/ChainForms.h"
#include "backoffice/settings/OperatorForms.h"
#include "backoffice/settings/SettingsLogic.h"
#include "backoffice/settings/SettlementForms.h"
#include "backoffice/settings/TF_Set_Parameter.h"
#include "backoffice/settings/WarehouseForms.h"
#include "core/forms/Widgets.h"
#include "core/net/DataModule.h"
#include "core/net/U_Public.h"
#include "core/session/Session.h"
#include "platform/sql/SqlDatabase.h"
#include "tests/fixture/TestServer.h"
#include <algorithm>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <functional>

// Readable failures: the texts themselves, not their bytes.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace qm {
namespace {

using testing::DemoServerTest;
using testing::ServerTest;

// Every row of a query as "a|b|c" lines.
QStringList rows(const QString& sql)
{
    DataSet ds;
    // A failed query gives one marker line, so it can't be mistaken for a query that found no
    // rows.
    if (!Select_SQL(sql, ds)) return {QStringLiteral("<failed>")};
    QStringList out;
    for (ds.first(); !ds.eof(); ds.next()) {
        QStringList cells;
        for (int i = 0; i < ds.fieldCount(); ++i) cells << ds.value(i).toString();
        out << cells.join('|');
    }
    return out;
}

// Gives the first row, or an empty string when there is none. A missing row and a row with one
// empty cell therefore look alike, so the tests that must tell them apart count rows instead.
QString one(const QString& sql)
{
    const QStringList r = rows(sql);
    return r.isEmpty() ? QString() : r.first();
}

// What the seven methods could change, to show that a refusal changed nothing.
QStringList snapshot()
{
    QStringList all;
    // Sorting by the first column keeps the row order from differing between two snapshots. The
    // rows of the five tables are strung together in this fixed order, so two snapshots compare
    // with one equality.
    for (const char* t : {"Users", "U_Ware", "WareBasic", "Chain", "Settlement"})
        all << rows(QStringLiteral("select * from %1 order by 1").arg(QLatin1String(t)));
    return all;
}

// Builds a packet of one row by hand, with just the fields given. That lets a test leave out a
// required field or send a value of the wrong type, which the packet functions in settings are not
// asked to do.
rpc::Variant packet(const std::vector<std::pair<const char*, Value>>& fields)
{
    DataSet ds;
    for (const auto& [name, v] : fields) {
        // The column type follows the kind of the value. What is not an integer, a boolean or a
        // currency travels as a string of up to 100 characters, so an amount given as text reaches
        // the server as text.
        const FieldType type = v.kind() == Value::Kind::Integer ? FieldType::Integer
            : v.kind() == Value::Kind::Boolean                  ? FieldType::Boolean
            : v.kind() == Value::Kind::Currency                 ? FieldType::Currency
                                                                : FieldType::String;
        ds.addFieldDef(QLatin1String(name), type, type == FieldType::String ? 100 : 0);
    }
    // The columns must all be defined before the data set is created, and the row appended after
    // that. This is why the fields are walked twice.
    ds.createDataSet();
    ds.append();
    for (const auto& [name, v] : fields) ds.setValue(QLatin1String(name), v);
    ds.post();
    return rpc::Variant::fromDataSet(ds);
}

// A valid new operator of branch 02. The id stays unset, which makes the server add a row. A
// caller that wants a change sets the id afterwards. Password and confirmation are equal from the
// start.
settings::OperatorInput newOperator(const QString& name, const QString& password, const QStringList& wares)
{
    settings::OperatorInput in;
    in.name = name;
    in.password = in.confirmation = password;
    in.backOffice = true;
    in.chainId = QStringLiteral("02");
    in.chainName = QStringLiteral("天河分店");
    in.wares = wares;
    return in;
}

// Acts on the next modal dialog that comes up, as the operator at the keyboard would.
void onNextModal(std::function<void(QWidget*)> act)
{
    // Polls every 20 ms, because the call that opens a dialog blocks in the dialog's own event
    // loop and the timer still fires there. So this must be set up before that call. The timer has
    // no parent and frees itself once it has found a dialog.
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, act = std::move(act)] {
        if (QWidget* w = QApplication::activeModalWidget()) {
            // Stopped before acting: if the action runs an event loop of its own, another tick
            // would act on the dialog a second time.
            timer->stop();
            timer->deleteLater();
            act(w);
        }
    });
    timer->start(20);
}

// Each test begins signed in as admin with no messages pending. The helpers below call the server
// methods directly, past the forms, so a rule can be checked on the server as well as on screen.
class SettingsForms : public DemoServerTest {
protected:
    void SetUp() override
    {
        ServerTest::SetUp();
        // signIn takes the operators from this data set, so it has to be loaded first. A test that
        // adds or changes an operator must load it again before signing that operator in.
        ASSERT_TRUE(loadOperators(DM().CDS_Czy));
        ASSERT_EQ(signIn(DM().CDS_Czy, QStringLiteral("admin"), server().adminPassword()), SignInResult::Done)
            << sink.texts().join('|').toStdString();
        sink.shown.clear();
    }

    // Runs one server method and returns its code, where 0 means done. Result_Str is cleared
    // first, so the text read afterwards belongs to this call and not to an earlier refusal.
    int call(const std::function<int(TServerMethods1Client*, PublicState&)>& f)
    {
        PublicState& s = pub();
        s.Result_Str.clear();
        return f(s._Server.backOffice(), s);
    }
    // Saves an operator without the form, so none of the form's own checks stand between the input
    // and the server.
    int addOperator(const settings::OperatorInput& in)
    {
        return call([&](TServerMethods1Client* m, PublicState& s) {
            return m->Update_User(s.Client_Database, s.Result_Str, settings::operatorPacket(in),
                                  settings::warehousePacket(in.wares));
        });
    }
    // Asks the server about a name and password without going through signIn, so the signed-in
    // operator stays who it was. The tests that compare pub().U_Name afterwards depend on that.
    // The returned row is not looked at.
    bool passwordAccepted(const QString& name, const QString& password)
    {
        OleVariant row;
        return call([&](TServerMethods1Client* m, PublicState& s) {
                   return m->Yz_use(s.Client_Database, name, password, s.Result_Str, row);
               })
            == 0;
    }
};

// ---- operators

TEST_F(SettingsForms, NewOperatorGetsTheNextIdAndSignsInWithEveryRightRefused)
{
    // A fresh editor, given no operator, is in adding mode. Its defaults are part of the check:
    // CheckBox1 is ticked and the first branch is chosen.
    TF_Set_UseAdd editor;
    EXPECT_TRUE(editor.CheckBox1->isChecked());
    EXPECT_EQ(editor.ComboBox1->currentIndex(), 0);
    // The outer spaces must go and the quotes inside must stay, so the stored name is 新 'A' 员. The
    // queries below write each quote twice, as an SQL literal needs.
    editor.Edit1->setText(QStringLiteral(" 新 'A' 员 "));
    // The password has spaces round it and the confirmation has none. They count as equal only if
    // both are trimmed before they are compared, and the sign-in further down uses the trimmed
    // form.
    editor.Edit2->setText(QStringLiteral(" pw1 "));
    editor.Edit3->setText(QStringLiteral("pw1"));
    editor.CheckListBox1->findItems(QStringLiteral("门市仓库"), Qt::MatchExactly).first()->setCheckState(Qt::Checked);
    editor.Button1Click();
    ASSERT_EQ(editor.result(), QDialog::Accepted) << sink.texts().join('|').toStdString();

    const QString id = one(QStringLiteral("select id from Users where U_Name='新 ''A'' 员'"));
    EXPECT_EQ(id.size(), 2) << id.toStdString();
    // Two digits upward after the highest numeric id (another test's operator may have a code).
    int highest = 0;
    // The new operator's own id is among the rows read. With ids 01, 02 and R08 before, the new
    // one is 03 and the highest number found is 3. R08 is no number and is passed over.
    for (const QString& other : rows(QStringLiteral("select id from Users"))) {
        bool numeric = false;
        const int n = other.toInt(&numeric);
        if (numeric) highest = std::max(highest, n);
    }
    EXPECT_EQ(id.toInt(), highest);
    // Branch 01 comes from the combo box's first entry, which the test left as it was.
    EXPECT_EQ(one(QStringLiteral("select Chain_ID from Users where id=") + sql::quote(id)), QStringLiteral("01"));
    EXPECT_EQ(rows(QStringLiteral("select w_name from U_Ware where u_name='新 ''A'' 员'")),
              QStringList{QStringLiteral("门市仓库")});
    // Each string must be stored at its full length in zeros. A short or empty string would leave
    // its missing positions without a refusal.
    for (const rights::StringLayout& s : rights::kStrings)
        EXPECT_EQ(one(QStringLiteral("select %1 from Users where id=%2").arg(QLatin1String(s.column), sql::quote(id))),
                  QString(s.length, '0'))
            << s.column;

    // The data set loaded in SetUp does not know the new operator yet.
    ASSERT_TRUE(loadOperators(DM().CDS_Czy));
    ASSERT_EQ(signIn(DM().CDS_Czy, QStringLiteral("新 'A' 员"), QStringLiteral("pw1")), SignInResult::Done)
        << sink.texts().join('|').toStdString();
    // Positions count from 1 up to and including the string's length.
    for (const RightsString& r : kRightsStrings)
        for (int p = 1; p <= r.length; ++p) EXPECT_FALSE(HasRight({r.module, p})) << r.column << " " << p;
    EXPECT_EQ(pub().Ware_Name, QStringList{QStringLiteral("门市仓库")});
}

// 甲 is signed in and renames itself, then changes 乙. The session's name, warehouses and status
// pane must follow the first change and ignore the second.
TEST_F(SettingsForms, SignedInOperatorFollowsChangesToItselfOnly)
{
    ASSERT_EQ(addOperator(newOperator(QStringLiteral("甲"), QStringLiteral("a1"), {QStringLiteral("主仓库")})), 0)
        << pub().Result_Str.toStdString();
    ASSERT_EQ(addOperator(newOperator(QStringLiteral("乙"), QStringLiteral("b1"), {QStringLiteral("主仓库")})), 0);
    // 甲 edits operators (操作员设置), as the operator list asks of whoever opens it.
    server().execStraight(
        QStringLiteral("update Users set U_Setup='%1' where U_Name='甲'").arg(QString(22, QLatin1Char('1'))));
    // Loaded after the rights were written, so that the sign-in takes the new U_Setup string and
    // the operator list may be opened.
    ASSERT_TRUE(loadOperators(DM().CDS_Czy));
    ASSERT_EQ(signIn(DM().CDS_Czy, QStringLiteral("甲"), QStringLiteral("a1")), SignInResult::Done);

    TF_Set_Use list;
    ASSERT_TRUE(list.CDS.locate(QStringLiteral("U_Name"), QStringLiteral("甲")));
    {
        TF_Set_UseAdd editor;
        // Fills the editor from the row the data set stands on, so the locate above has to succeed
        // first.
        editor.setOperator(list.CDS);
        EXPECT_EQ(editor.windowTitle(), QStringLiteral("修改操作员"));
        EXPECT_TRUE(editor.Edit2->text().isEmpty());   // the stored password never comes back
        EXPECT_EQ(editor.tickedWares(), QStringList{QStringLiteral("主仓库")});
        EXPECT_EQ(editor.ComboBox1->currentText(), QStringLiteral("天河分店"));
        // Name and warehouses change in one save. The password boxes stay empty, which has to keep
        // the old password.
        editor.Edit1->setText(QStringLiteral("甲二"));
        editor.CheckListBox1->findItems(QStringLiteral("主仓库"), Qt::MatchExactly)
            .first()
            ->setCheckState(Qt::Unchecked);
        for (const char* w : {"门市仓库", "维修仓库"})
            editor.CheckListBox1->findItems(QString::fromUtf8(w), Qt::MatchExactly).first()->setCheckState(Qt::Checked);
        editor.Button1Click();
        ASSERT_EQ(editor.result(), QDialog::Accepted) << sink.texts().join('|').toStdString();
    }
    // The session is brought up to date by the save itself, with no new sign-in in between.
    EXPECT_EQ(pub().U_Name, QStringLiteral("甲二"));
    EXPECT_EQ(pub().Ware_Name, (QStringList{QStringLiteral("门市仓库"), QStringLiteral("维修仓库")}));
    EXPECT_EQ(statusPaneText(StatusPane::Operator), QStringLiteral("当前操作员：甲二"));
    // The warehouse rows are tied to the operator by name, so a rename must leave two rows under
    // 甲二 and none under 甲.
    EXPECT_EQ(rows(QStringLiteral("select w_name from U_Ware where u_name='甲二' order by w_name")).size(), 2);
    EXPECT_TRUE(rows(QStringLiteral("select w_name from U_Ware where u_name='甲'")).isEmpty());
    EXPECT_TRUE(passwordAccepted(QStringLiteral("甲二"), QStringLiteral("a1")));   // empty kept the password

    // The list was read before the rename and is read again before the next row is taken from it.
    list.reload();
    ASSERT_TRUE(list.CDS.locate(QStringLiteral("U_Name"), QStringLiteral("乙")));
    TF_Set_UseAdd other;
    other.setOperator(list.CDS);
    other.Edit1->setText(QStringLiteral("乙二"));
    other.Edit2->setText(QStringLiteral("b2"));
    other.Edit3->setText(QStringLiteral("b2"));
    other.Button1Click();
    ASSERT_EQ(other.result(), QDialog::Accepted) << sink.texts().join('|').toStdString();
    // A change to another operator leaves the session's name and the status pane alone.
    EXPECT_EQ(pub().U_Name, QStringLiteral("甲二"));
    EXPECT_EQ(statusPaneText(StatusPane::Operator), QStringLiteral("当前操作员：甲二"));
    EXPECT_TRUE(passwordAccepted(QStringLiteral("乙二"), QStringLiteral("b2")));
    // Together with the line above this shows that the new password replaced the old one and was
    // not just accepted beside it.
    EXPECT_FALSE(passwordAccepted(QStringLiteral("乙二"), QStringLiteral("b1")));
}

// The row is written by SQL because the server method refuses an unknown branch or warehouse, as
// the table of refusals below shows. Such rows can still be met where a branch or warehouse has
// gone since.
TEST_F(SettingsForms, OperatorOfARemovedBranchMustChooseOneAndStaleWarehousesGo)
{
    ASSERT_TRUE(qm::testing::execStraight(QStringLiteral(
        "insert into Users (id, U_Name, U_Ht, Chain_ID, Chain_Name) values ('R08', '老员工', 1, '09', '已撤分店');"
        " insert into U_Ware (u_name, w_name) values ('老员工', '门市仓库'), ('老员工', '早拆的仓库')")));
    TF_Set_Use list;
    ASSERT_TRUE(list.CDS.locate(QStringLiteral("U_Name"), QStringLiteral("老员工")));
    TF_Set_UseAdd editor;
    editor.setOperator(list.CDS);
    // No branch is preselected. Falling back to the first entry would move the operator to another
    // branch without anyone having chosen it.
    EXPECT_EQ(editor.ComboBox1->currentIndex(), -1);
    // Only warehouses that still exist can be ticked, so the stale one is already left out of what
    // will be saved.
    EXPECT_EQ(editor.tickedWares(), QStringList{QStringLiteral("门市仓库")});
    editor.Button1Click();
    EXPECT_NE(editor.result(), QDialog::Accepted);
    EXPECT_EQ(sink.texts(), QStringList{QStringLiteral("请选择所属分店！")});
    // The same editor goes on after the refusal, so a failed save must leave its contents usable.
    editor.ComboBox1->setCurrentIndex(0);
    editor.Button1Click();
    ASSERT_EQ(editor.result(), QDialog::Accepted) << sink.texts().join('|').toStdString();
    // Saving replaces the operator's warehouse rows with the ticked ones, and so the row of the
    // vanished warehouse goes as well.
    EXPECT_EQ(rows(QStringLiteral("select w_name from U_Ware where u_name='老员工'")),
              QStringList{QStringLiteral("门市仓库")});
}

// The admin rules are checked twice: first through the forms, then by direct server calls, which
// must refuse the same things without the forms' help.
TEST_F(SettingsForms, AdminIsEditedButNeverRenamedDeletedOrGivenRights)
{
    TF_Set_Use list;
    ASSERT_TRUE(list.CDS.locate(QStringLiteral("U_Name"), QStringLiteral("admin")));
    TF_Set_UseAdd editor;
    editor.setOperator(list.CDS);
    EXPECT_FALSE(editor.Edit1->isEnabled());
    editor.CheckListBox1->findItems(QStringLiteral("维修仓库"), Qt::MatchExactly).first()->setCheckState(Qt::Unchecked);
    editor.CheckBox4->setChecked(false);
    editor.Button1Click();
    ASSERT_EQ(editor.result(), QDialog::Accepted) << sink.texts().join('|').toStdString();
    // The password boxes were never filled, so the save must not have replaced the password with
    // an empty one.
    EXPECT_TRUE(passwordAccepted(QStringLiteral("admin"), server().adminPassword()));
    EXPECT_EQ(one(QStringLiteral("select count(*) from U_Ware where u_name='admin' and w_name='维修仓库'")),
              QStringLiteral("0"));
    // Admin is the signed-in operator here, so the session's warehouse list has to lose the
    // unticked one too.
    EXPECT_FALSE(pub().Ware_Name.contains(QStringLiteral("维修仓库")));

    sink.shown.clear();
    list.deleteClick();
    list.rightsClick();
    EXPECT_EQ(sink.texts(),
              (QStringList{QStringLiteral("admin为系统管理员不能删除！"),
                           QStringLiteral("admin为系统管理员，已有所有权限，不能授权了！")}));
    // Taken after the form's save, so that it holds the permitted change and the comparison at the
    // end covers just the three refused calls.
    const QStringList before = snapshot();
    settings::OperatorInput rename = newOperator(QStringLiteral("root"), QString(), {QStringLiteral("主仓库")});
    // With the id set this is a change of the existing row 01, not a new operator. Its name root
    // differs from admin, which is what must be refused.
    rename.id = QStringLiteral("01");
    EXPECT_EQ(addOperator(rename), 1);
    EXPECT_EQ(pub().Result_Str, QStringLiteral("admin为系统管理员，不能修改名称！"));
    EXPECT_NE(call([](TServerMethods1Client* m, PublicState& s) {
                  return m->Delete_User(s.Client_Database, s.Result_Str, QStringLiteral("admin"));
              }),
              0);
    // Carries nothing but the id and the defaults. Being about admin is enough for a refusal,
    // whatever rights are sent.
    settings::RightsEditorValues v;
    v.id = QStringLiteral("01");
    EXPECT_NE(call([&](TServerMethods1Client* m, PublicState& s) {
                  return m->Update_User_qx(s.Client_Database, s.Result_Str, settings::rightsPacket(v));
              }),
              0);
    EXPECT_EQ(snapshot(), before);
}

TEST_F(SettingsForms, PasswordsAreHashedTrimmedAndNeverSentBack)
{
    // Three spaces are trimmed to an empty password. The operator can then sign in with an empty
    // one, as the check below shows.
    ASSERT_EQ(addOperator(newOperator(QStringLiteral("空密码"), QStringLiteral("   "), {QStringLiteral("主仓库")})), 0);
    ASSERT_EQ(addOperator(newOperator(QStringLiteral("有密码"), QStringLiteral("s3cret"), {QStringLiteral("主仓库")})),
              0);
    EXPECT_FALSE(pub().Result_Str.contains(QStringLiteral("pbkdf2")));
    EXPECT_TRUE(passwordAccepted(QStringLiteral("空密码"), QString()));
    EXPECT_TRUE(passwordAccepted(QStringLiteral("有密码"), QStringLiteral("s3cret")));
    TF_Set_Use list;
    // Two outcomes are accepted: the list has no U_Pass column, where the index is below 0, or it
    // has one that is empty in each row.
    const int pass = list.CDS.fieldIndex(QStringLiteral("U_Pass"));
    for (int r = 0; r < list.CDS.recordCount(); ++r)
        EXPECT_TRUE(pass < 0 || list.CDS.valueAt(r, pass).toString().isEmpty()) << r;
}

// One table of bad inputs, each sent straight to its server method. Each must return something
// other than 0 and name its reason, and after the whole run the tables must be as they were.
TEST_F(SettingsForms, EachMethodRefusesBadInputAndChangesNothing)
{
    ASSERT_EQ(addOperator(newOperator(QStringLiteral("丙"), QStringLiteral("c"), {QStringLiteral("主仓库")})), 0);
    // An operator that may lawfully be changed. The rename and rights cases use this id, so they
    // fail for their own reason and not because the operator is unknown or is admin.
    const QString id = one(QStringLiteral("select id from Users where U_Name='丙'"));
    // Starts from an operator that would be accepted and spoils one thing, so the refusal can only
    // come from that. The spoiler is copied into the returned function because that runs later,
    // from the table.
    const auto user = [&](std::function<void(settings::OperatorInput&)> spoil) {
        return [this, spoil](TServerMethods1Client* m, PublicState& s) {
            settings::OperatorInput in = newOperator(QStringLiteral("丁"), QStringLiteral("d"),
                                                     {QStringLiteral("主仓库")});
            spoil(in);
            return m->Update_User(s.Client_Database, s.Result_Str, settings::operatorPacket(in),
                                  settings::warehousePacket(in.wares));
        };
    };
    // Makes a proper rights packet, unpacks it and overwrites one field. This way the packet has
    // its full set of columns and can still hold a value such as 1a1.
    const auto rightsOf = [&](const QString& who, const char* field, const Value& value) {
        return [who, field, value](TServerMethods1Client* m, PublicState& s) {
            settings::RightsEditorValues v;
            v.id = who;
            rpc::Variant p = settings::rightsPacket(v);
            DataSet ds;
            p.loadInto(ds);
            ds.first();
            ds.edit();
            ds.setValue(QLatin1String(field), value);
            ds.post();
            return m->Update_User_qx(s.Client_Database, s.Result_Str, rpc::Variant::fromDataSet(ds));
        };
    };
    // zt is 1 for a new warehouse, with no old name, and 2 for a rename from the old name.
    const auto ware = [](const QString& name, const QString& old, int zt) {
        return [=](TServerMethods1Client* m, PublicState& s) {
            return m->Update_Ware(s.Client_Database, s.Result_Str, name, old, zt);
        };
    };
    // For branches zt is 0 to add and 1 to change, which differs from warehouses and payment
    // accounts.
    const auto chain = [](std::vector<std::pair<const char*, Value>> fields) {
        return [fields](TServerMethods1Client* m, PublicState& s) {
            return m->Update_Chain(s.Client_Database, s.Result_Str, packet(fields));
        };
    };
    // For payment accounts zt is 1 to add and 2 to change, and a change names its row by
    // Old_Settlement.
    const auto account = [](std::vector<std::pair<const char*, Value>> fields) {
        return [fields](TServerMethods1Client* m, PublicState& s) {
            return m->Update_Settlement(s.Client_Database, s.Result_Str, packet(fields));
        };
    };
    struct Case {
        const char* name;
        std::function<int(TServerMethods1Client*, PublicState&)> call;
        const char* text;   // in the reply
    };
    // The lengths sit just past their limits: 21 characters where 20 are allowed, 51 where 50 are,
    // and eight rights digits for U_Zj, which is stored in the seven places of U_zjqx. ADMIN
    // collides with admin because names are compared without regard to case.
    const Case cases[] = {
        {"operator blank name", user([](auto& in) { in.name = QStringLiteral("  "); }), "操作员名称不能为空"},
        {"operator name too long",
         [](TServerMethods1Client* m, PublicState& s) {
             // The name is one character over the limit and well within the 100 that packet()
             // gives a string column, so it reaches the server whole.
             return m->Update_User(
                 s.Client_Database, s.Result_Str,
                 packet({{"U_Name", QString(21, 'x')}, {"zt", qint64(0)}, {"Chain_ID", QStringLiteral("01")}}),
                 settings::warehousePacket({QStringLiteral("主仓库")}));
         },
         "不能超过20个字符"},
        {"operator name taken", user([](auto& in) { in.name = QStringLiteral("丙"); }), "已经存在"},
        {"operator name taken by case", user([](auto& in) { in.name = QStringLiteral("ADMIN"); }), "已经存在"},
        {"rename onto a taken name", user([&](auto& in) {
             // The id belongs to 丙, so this is a rename of an existing operator and not an attempt
             // to add a second admin.
             in.id = id;
             in.name = QStringLiteral("admin");
         }),
         "已经存在"},
        {"unknown operator id", user([](auto& in) { in.id = QStringLiteral("99"); }), "该操作员不存在"},
        {"unknown branch", user([](auto& in) { in.chainId = QStringLiteral("77"); }), "所属分店不存在"},
        {"unknown warehouse", user([](auto& in) { in.wares << QStringLiteral("没有的仓库"); }),
         "仓库不存在：没有的仓库"},
        {"no warehouse", user([](auto& in) { in.wares.clear(); }), "请选择可操作的仓库"},
        {"delete unknown operator",
         [](TServerMethods1Client* m, PublicState& s) {
             return m->Delete_User(s.Client_Database, s.Result_Str, QStringLiteral("无此人"));
         },
         "该操作员不存在"},
        {"rights of an unknown id", rightsOf(QStringLiteral("99"), "U_Setup", QStringLiteral("1")), "该操作员不存在"},
        {"rights with other characters", rightsOf(id, "U_Sale", QStringLiteral("1a1")), "只能由0和1组成：U_Sale"},
        {"rights too long", rightsOf(id, "U_Zj", QString(8, '1')), "权限字符串过长：U_zjqx"},
        {"negative discount", rightsOf(id, "yhje", Value(Currency::fromInt(-5))), "不能为负数"},
        {"rights packet without its key",
         [](TServerMethods1Client* m, PublicState& s) {
             // The packet has a rights field but no ID, so the server must report the missing
             // field before it can look for an operator.
             return m->Update_User_qx(s.Client_Database, s.Result_Str, packet({{"U_Setup", QStringLiteral("1")}}));
         },
         "数据包缺少字段：ID"},
        {"warehouse blank", ware(QStringLiteral("  "), {}, 1), "仓库名称不能为空"},
        {"warehouse too long", ware(QString(51, 'w'), {}, 1), "不能超过50个字符"},
        {"warehouse taken", ware(QStringLiteral("门市仓库"), {}, 1), "该仓库名称已经存在"},
        {"rename onto a taken warehouse", ware(QStringLiteral("门市仓库"), QStringLiteral("主仓库"), 2),
         "该仓库名称已经存在"},
        {"rename of an unknown warehouse", ware(QStringLiteral("新仓"), QStringLiteral("无此仓"), 2), "该仓库不存在"},
        {"delete unknown warehouse",
         [](TServerMethods1Client* m, PublicState& s) {
             return m->Delete_Ware(s.Client_Database, s.Result_Str, QStringLiteral("无此仓"));
         },
         "该仓库不存在"},
        {"branch code taken",
         chain({{"Chain_ID", QStringLiteral("02")}, {"Chain_Name", QStringLiteral("新店")}, {"zt", qint64(0)}}),
         "该分店编号已经存在"},
        {"branch name taken",
         chain({{"Chain_ID", QStringLiteral("55")}, {"Chain_Name", QStringLiteral("天河分店")}, {"zt", qint64(0)}}),
         "该分店名称已经存在"},
        {"branch without code",
         chain({{"Chain_ID", QStringLiteral(" ")}, {"Chain_Name", QStringLiteral("新店")}, {"zt", qint64(0)}}),
         "分店编号不能为空"},
        {"unknown branch change",
         chain({{"Chain_ID", QStringLiteral("66")}, {"Chain_Name", QStringLiteral("新店")}, {"zt", qint64(1)}}),
         "该分店不存在"},
        {"branch packet without zt",
         chain({{"Chain_ID", QStringLiteral("56")}, {"Chain_Name", QStringLiteral("新店")}}), "数据包缺少字段：zt"},
        {"negative opening balance",
         account(
             {{"Settlement", QStringLiteral("新卡")}, {"S_Money", Value(Currency::fromInt(-1))}, {"zt", qint64(1)}}),
         "不能为负数"},
        {"opening balance not a number",
         account({{"Settlement", QStringLiteral("新卡")}, {"S_Money", QStringLiteral("十元")}, {"zt", qint64(1)}}),
         "必须是数字"},
        {"account taken", account({{"Settlement", QStringLiteral("现金")}, {"zt", qint64(1)}}), "该付款方式已经存在"},
        {"account blank", account({{"Settlement", QStringLiteral(" ")}, {"zt", qint64(1)}}), "付款方式不能为空"},
        {"rename onto a taken account",
         account(
             {{"Settlement", QStringLiteral("微信")}, {"Old_Settlement", QStringLiteral("现金")}, {"zt", qint64(2)}}),
         "该付款方式已经存在"},
    };
    // Taken after 丙 was added, since that row is meant to be there.
    const QStringList before = snapshot();
    for (const Case& c : cases) {
        // Expectations and not assertions, so one failing case does not hide those after it. The
        // case name tells which one it was.
        EXPECT_NE(call(c.call), 0) << c.name;
        // Looks for the text anywhere in the reply, because the server may put more words round
        // it.
        EXPECT_TRUE(pub().Result_Str.contains(QString::fromUtf8(c.text)))
            << c.name << ": " << pub().Result_Str.toStdString();
    }
    EXPECT_EQ(snapshot(), before);
}

// ---- the rights editor

TEST_F(SettingsForms, RightsEditorWritesBackWhatItLoadedAndHiddenTabsAsRefused)
{
    // 22 ones with a zero at index 10, which is the right at position 11.
    QString eleven(22, '1');
    eleven[10] = '0';
    // Only U_Ht is 1 among the four switches, so the editor should show its first tab alone. The
    // point-of-sale fields are filled all the same, to see what a save makes of values on a hidden
    // tab. U_Sale is given just two digits.
    ASSERT_TRUE(qm::testing::execStraight(
        QStringLiteral("insert into Users (id, U_Name, U_Ht, U_Qt, U_Mobile, U_ZJ, U_Setup, U_Sale, U_POS,"
                       " mryg, yhje, Ht_Myyg, Mobile_Myyg) values ('R09', '店员', 1, 0, 0, 0, '%1', '11',"
                       " '111111111', '李娜', 20, '张伟', '王强')")
            .arg(eleven)));
    TF_Set_Use list;
    ASSERT_TRUE(list.CDS.locate(QStringLiteral("U_Name"), QStringLiteral("店员")));
    TF_Set_Use_qx editor(list.CDS);
    EXPECT_EQ(editor.windowTitle(), QStringLiteral("[店员]的权限"));
    EXPECT_TRUE(editor.PageControl1->isTabVisible(0));
    EXPECT_FALSE(editor.PageControl1->isTabVisible(1));
    QTreeWidgetItem* setup = editor.trees[0]->topLevelItem(0);
    EXPECT_EQ(setup->text(0), QStringLiteral("一、系统设置"));
    // 21 of the 22 rights are granted, so the module's own box is neither on nor off.
    EXPECT_EQ(setup->checkState(0), Qt::PartiallyChecked);
    // The tree numbers its rights from 1 and the children from 0: child 10 is right 11, the one
    // zero in the string.
    EXPECT_EQ(setup->child(10)->text(0), QStringLiteral("11、操作员设置"));
    EXPECT_EQ(setup->child(10)->checkState(0), Qt::Unchecked);
    EXPECT_EQ(editor.ComboBox3->currentText(), QStringLiteral("张伟"));
    EXPECT_EQ(editor.ComboBox2->currentText(), QStringLiteral("王强"));
    EXPECT_EQ(editor.ComboBox1->itemText(0), settings::kNone);
    // ticking a module ticks every right in it
    QTreeWidgetItem* money = editor.trees[0]->topLevelItem(4);
    // Set on the parent by code, and it has to reach the children, down to child 9, the last of
    // the module's ten.
    money->setCheckState(0, Qt::Checked);
    EXPECT_EQ(money->child(9)->checkState(0), Qt::Checked);
    editor.ComboBox3->setCurrentIndex(0);   // "无"
    editor.ComboBox2->setCurrentIndex(0);
    const QString before = pub().Ht_Myyg;
    editor.Button1Click();
    ASSERT_EQ(editor.result(), QDialog::Accepted) << sink.texts().join('|').toStdString();

    // U_Setup comes back exactly as loaded. U_Sale went in as two digits and comes out at full
    // length: 11 and 36 zeros, so positions missing on loading are shown unticked and saved as
    // refused. U_Money has ten ones from the single tick on its module.
    EXPECT_EQ(one(QStringLiteral("select U_Setup, U_Sale, U_Money from Users where id='R09'")),
              eleven + '|' + QStringLiteral("11") + QString(36, '0') + '|' + QString(10, '1'));
    // the point-of-sale tab was hidden: nothing of it is granted, whatever it showed
    EXPECT_EQ(one(QStringLiteral("select U_POS, mryg, yhje, U_zjqx, Mobile_Jbxx from Users where id='R09'")),
              QString(9, '0') + QStringLiteral("||0|") + QString(7, '0') + '|' + QString(14, '0'));
    // The same choice is stored in two ways: Ht_Myyg becomes empty, while Mobile_Myyg keeps the
    // word 无. Code that reads these columns has to expect both.
    EXPECT_EQ(one(QStringLiteral("select Ht_Myyg, Mobile_Myyg from Users where id='R09'")), QStringLiteral("|无"));
    // Admin is signed in and 店员 was edited, so the session's own value must not move.
    EXPECT_EQ(pub().Ht_Myyg, before);   // another operator's default handler
}

// 收银甲 has all nine point-of-sale rights and 收银乙 has an empty string. Copying from an empty string
// has to clear the ticks. Were it skipped as nothing to copy, the old nine would stay.
TEST_F(SettingsForms, CopyingRightsFromAnOperatorWithoutPointOfSaleRightsUntickesThemAll)
{
    ASSERT_TRUE(qm::testing::execStraight(
        QStringLiteral("insert into Users (id, U_Name, U_Ht, U_Qt, U_POS, U_Setup) values"
                       " ('C10', '收银甲', 1, 1, '111111111', '1'), ('C11', '收银乙', 1, 1, '', '0')")));
    TF_Set_Use list;
    ASSERT_TRUE(list.CDS.locate(QStringLiteral("U_Name"), QStringLiteral("收银甲")));
    TF_Set_Use_qx editor(list.CDS);
    QStringList items;
    QAction* fromB = nullptr;
    for (QAction* a : editor.PopupMenu1->actions()) {
        items << a->text();
        if (a->text() == QStringLiteral("操作员：[收银乙]")) fromB = a;
    }
    EXPECT_TRUE(items.contains(QStringLiteral("操作员：[admin]")));
    EXPECT_FALSE(items.contains(QStringLiteral("操作员：[收银甲]")));
    // The menu offers each operator but the one being edited, so it has one entry fewer than the
    // list has rows.
    EXPECT_EQ(items.size(), list.CDS.recordCount() - 1);
    // Checked before the copy, so that the unticked state afterwards is known to be a change.
    EXPECT_EQ(editor.trees[1]->topLevelItem(0)->checkState(0), Qt::Checked);
    ASSERT_TRUE(fromB);
    fromB->trigger();
    QTreeWidgetItem* pos = editor.trees[1]->topLevelItem(0);
    EXPECT_EQ(pos->checkState(0), Qt::Unchecked);
    // The children are looked at one by one, since they hold the rights that get saved and the
    // parent's box only sums them up.
    for (int i = 0; i < pos->childCount(); ++i) EXPECT_EQ(pos->child(i)->checkState(0), Qt::Unchecked) << i;
    // The setup string is copied too: 收银甲 had a 1 in its first position and 收银乙 has a 0.
    EXPECT_EQ(editor.trees[0]->topLevelItem(0)->child(0)->checkState(0), Qt::Unchecked);
    // nothing stored before the save
    EXPECT_EQ(one(QStringLiteral("select U_POS from Users where id='C10'")), QString(9, '1'));
}

// ---- warehouses

TEST_F(SettingsForms, RenamingTheOperatorsWarehouseKeepsItUsableAndMovesItsStock)
{
    {
        // Mode 1 adds a warehouse. The empty name is turned down with the form's own message, and
        // the same editor then takes a proper one.
        TF_Set_Ware_Add editor(1);
        editor.Button1Click();
        EXPECT_EQ(sink.texts(), QStringList{QStringLiteral("仓库名称不能为空！")});
        editor.Edit1->setText(QStringLiteral(" 旧仓 "));
        editor.Button1Click();
        ASSERT_EQ(editor.result(), QDialog::Accepted) << sink.texts().join('|').toStdString();
    }
    // The operator who adds a warehouse may use it at once: it is in the session's list and in the
    // stored rows, without a new sign-in.
    EXPECT_TRUE(pub().Ware_Name.contains(QStringLiteral("旧仓")));
    EXPECT_EQ(one(QStringLiteral("select count(*) from U_Ware where u_name='admin' and w_name='旧仓'")),
              QStringLiteral("1"));
    // One stock row and one movement that name the warehouse, so that the rename has something to
    // carry along.
    ASSERT_TRUE(qm::testing::execStraight(
        QStringLiteral("insert into Stock (W_Name, P_ID, Part_SL) values ('旧仓', '00001', 3);"
                       " insert into StockChange (id, W_Name, P_ID, Sl) values ('RK9', '旧仓', '00001', 3)")));
    {
        // Mode 2 renames, and the second argument is the name the row has now.
        TF_Set_Ware_Add editor(2, QStringLiteral("旧仓"));
        editor.Edit1->setText(QStringLiteral("门市仓库"));
        editor.Button1Click();
        EXPECT_NE(editor.result(), QDialog::Accepted);
        // A refusal by the server is shown with a prefix of its own, which sets it apart from the
        // form's message further up.
        EXPECT_EQ(sink.texts().last(), QStringLiteral("服务器返回提示！该仓库名称已经存在！"));
        // Quotes in the new name show that the rename passes it on correctly to each table it
        // touches.
        editor.Edit1->setText(QStringLiteral("新 '仓'"));
        editor.Button1Click();
        ASSERT_EQ(editor.result(), QDialog::Accepted) << sink.texts().join('|').toStdString();
    }
    // The session's list swaps the old name for the new one. Keeping both would offer a warehouse
    // that no longer exists.
    EXPECT_FALSE(pub().Ware_Name.contains(QStringLiteral("旧仓")));
    EXPECT_TRUE(pub().Ware_Name.contains(QStringLiteral("新 '仓'")));
    Get_Ware();   // what a new sign-in would read
    EXPECT_TRUE(pub().Ware_Name.contains(QStringLiteral("新 '仓'")));
    // Stock and movements refer to the warehouse by name, so both must follow or the three pieces
    // would belong to nothing.
    EXPECT_EQ(one(QStringLiteral("select W_Name, Part_SL from Stock where P_ID='00001' and Part_SL=3")),
              QStringLiteral("新 '仓'|3"));
    EXPECT_EQ(one(QStringLiteral("select W_Name from StockChange where id='RK9'")), QStringLiteral("新 '仓'"));
}

// For each place that can name a warehouse, a new warehouse is used there, refused, released and
// then deleted. The deletion that works afterwards shows that this one use was the reason for the
// refusal.
TEST_F(SettingsForms, AWarehouseIsDeletedOnlyWhileNothingNamesIt)
{
    struct Case {
        const char* use;   // %1 = the warehouse
        const char* unuse;
    };
    // The third case puts 主仓库 in W_Name and the warehouse under test in w_name_kcdb, so it fails
    // if only the first of the two columns is searched. The last case is the one kept in the
    // system parameters and not in a document.
    const Case cases[] = {
        {"insert into Stock (W_Name, P_ID) values (%1, 'x')", "delete from Stock where P_ID='x'"},
        {"insert into StockChange (id, W_Name) values ('DB1', %1)", "delete from StockChange where id='DB1'"},
        {"insert into StockChange (id, W_Name, w_name_kcdb) values ('DB2', '主仓库', %1)",
         "delete from StockChange where id='DB2'"},
        {"insert into PJ_CK (id, W_Name) values ('XS1', %1)", "delete from PJ_CK where id='XS1'"},
        {"insert into PJ_RK (id, W_Name) values ('JH1', %1)", "delete from PJ_RK where id='JH1'"},
        {"insert into TempSheet (id, W_Name) values ('LS1', %1)", "delete from TempSheet where id='LS1'"},
        {"update Sys_Setup set ckmc=%1", "update Sys_Setup set ckmc=''"},
    };
    int n = 0;
    for (const Case& c : cases) {
        // A new name for each case, so that nothing left by one can influence the next.
        const QString name = QStringLiteral("待删仓%1").arg(++n);
        const auto del = [&] {
            return call([&](TServerMethods1Client* m, PublicState& s) {
                return m->Delete_Ware(s.Client_Database, s.Result_Str, name);
            });
        };
        ASSERT_EQ(call([&](TServerMethods1Client* m, PublicState& s) {
                      return m->Update_Ware(s.Client_Database, s.Result_Str, name, QString(), 1);
                  }),
                  0);
        // The name is put in with its quotes by sql::quote, which is why the statements have a
        // bare %1.
        ASSERT_TRUE(qm::testing::execStraight(QString::fromUtf8(c.use).arg(sql::quote(name)))) << c.use;
        EXPECT_EQ(del(), 1) << c.use;
        EXPECT_EQ(pub().Result_Str, QStringLiteral("该仓库已经在使用，不能删除！")) << c.use;
        ASSERT_TRUE(qm::testing::execStraight(QString::fromUtf8(c.unuse)));
        EXPECT_EQ(del(), 0) << c.use << pub().Result_Str.toStdString();
        // Deleting the warehouse also takes away the operators' rows for it, which did not count
        // as a use.
        EXPECT_EQ(one(QStringLiteral("select count(*) from U_Ware where w_name=%1").arg(sql::quote(name))),
                  QStringLiteral("0"));
    }
    // the list takes the row away and the operator's list lets go of it
    pub().Ware_Name << QStringLiteral("空仓");
    // Added by a direct server call, which leaves the session's list alone. That is why the name
    // was put into it by hand just before.
    ASSERT_EQ(call([](TServerMethods1Client* m, PublicState& s) {
                  return m->Update_Ware(s.Client_Database, s.Result_Str, QStringLiteral("空仓"), QString(), 1);
              }),
              0);
    // Opened after the warehouse was added, as the list reads its rows when it is made.
    TF_Set_WareHouse list;
    ASSERT_TRUE(list.CDS.locate(QStringLiteral("W_Name"), QStringLiteral("空仓")));
    const int count = list.CDS.recordCount();
    list.deleteClick();
    EXPECT_EQ(list.CDS.recordCount(), count - 1);
    EXPECT_FALSE(pub().Ware_Name.contains(QStringLiteral("空仓")));
    EXPECT_TRUE(sink.texts().isEmpty()) << sink.texts().join('|').toStdString();   // asks nothing
}

// ---- branches

TEST_F(SettingsForms, HeadOfficeIsRenamedButNeverStoppedOrDeleted)
{
    // Branch 01 is the head office. The form refuses to delete it, and so does the database when
    // the statement is sent directly.
    TF_Chain list;
    ASSERT_TRUE(list.CDS.locate(QStringLiteral("Chain_ID"), QStringLiteral("01")));
    list.deleteClick();
    EXPECT_EQ(sink.texts(), QStringList{QStringLiteral("该分店为系统默认不能被删除！")});
    EXPECT_FALSE(Exec_SQL(QStringLiteral("delete from Chain where Chain_id='01'")));

    sink.shown.clear();
    TF_ChainAdd editor;
    // The last argument is the stopped mark, set here so that saving must be refused. The code
    // can't be edited, and the box for adding several in a row is hidden because this is a change.
    editor.setForChange(QStringLiteral("01"), QStringLiteral("总店"), {}, {}, {}, true);
    EXPECT_FALSE(editor.Edit1->isEnabled());
    EXPECT_TRUE(editor.CheckBox2->isHidden());
    editor.Button1Click();
    EXPECT_EQ(sink.texts(), QStringList{QStringLiteral("总店不能停止使用！")});
    // The same request without the form, to show that the server keeps the rule by itself.
    EXPECT_EQ(call([](TServerMethods1Client* m, PublicState& s) {
                  return m->Update_Chain(s.Client_Database, s.Result_Str,
                                         packet({{"Chain_ID", QStringLiteral("01")},
                                                 {"Chain_Name", QStringLiteral("总店")},
                                                 {"Chain_Stop", true},
                                                 {"zt", qint64(1)}}));
              }),
              1);
    EXPECT_EQ(pub().Result_Str, QStringLiteral("总店不能停止使用！"));

    // With the mark taken off, the same editor can save, and the rename goes through.
    editor.CheckBox1->setChecked(false);
    editor.Edit2->setText(QStringLiteral("总部 '旗舰'"));
    editor.Button1Click();
    ASSERT_EQ(editor.result(), QDialog::Accepted) << sink.texts().join('|').toStdString();
    // the name follows onto the operators and staff of the branch
    EXPECT_EQ(one(QStringLiteral("select Chain_Name from Users where U_Name='admin'")), QStringLiteral("总部 '旗舰'"));
    // Operators and staff hold a copy of the branch name, which has to be renamed along with the
    // branch. Otherwise they would go on showing the old one.
    EXPECT_EQ(one(QStringLiteral("select Chain_Name from PersonnelBasic where Personnel_id='0001'")),
              QStringLiteral("总部 '旗舰'"));
    // Puts the old name back, so tests that run later on the same account set find the head office
    // as they expect it.
    TF_ChainAdd back;
    back.setForChange(QStringLiteral("01"), QStringLiteral("总部 '旗舰'"), {}, {}, {}, false);
    back.Edit2->setText(QStringLiteral("总店"));
    back.Button1Click();
    EXPECT_EQ(back.result(), QDialog::Accepted);
}

// With the continue box ticked a successful save leaves the editor open and empty for the next
// branch. Two are saved that way, then a taken code is refused.
TEST_F(SettingsForms, BranchesAddedInARowAndStoppedOnesHiddenUntilAsked)
{
    TF_ChainAdd editor;
    EXPECT_TRUE(editor.CheckBox2->isChecked());   // default: continue
    // Types one branch and saves it, without touching the continue box.
    const auto fill = [&](const char* code, const char* name, bool stop) {
        editor.Edit1->setText(QString::fromUtf8(code));
        editor.Edit2->setText(QString::fromUtf8(name));
        editor.CheckBox1->setChecked(stop);
        editor.Button1Click();
    };
    fill("21", "东山分店", false);
    EXPECT_NE(editor.result(), QDialog::Accepted);
    EXPECT_TRUE(editor.Edit1->text().isEmpty());
    EXPECT_TRUE(editor.Edit2->text().isEmpty());
    fill("22", "西关分店", true);
    // The stopped mark is cleared too. Left on, it would pass from 22 to whatever is typed next.
    EXPECT_FALSE(editor.CheckBox1->isChecked());
    fill("21", "重复分店", false);
    EXPECT_EQ(sink.texts().last(), QStringLiteral("服务器返回提示！该分店编号已经存在！"));
    // Counts successful saves only: 21 and 22, but not the second 21.
    EXPECT_EQ(editor.savedCount, 2);

    TF_Chain list;
    EXPECT_TRUE(list.CDS.locate(QStringLiteral("Chain_ID"), QStringLiteral("21")));
    // 22 was saved as stopped, so it is missing until the box on the list is ticked.
    EXPECT_FALSE(list.CDS.locate(QStringLiteral("Chain_ID"), QStringLiteral("22")));
    // click() and not setChecked(), so that a handler tied to the click runs as it would for the
    // operator.
    list.CheckBox1->click();
    EXPECT_TRUE(list.CDS.locate(QStringLiteral("Chain_ID"), QStringLiteral("22")));

    // in use: refused by the count, and by the server should the count be passed by
    ASSERT_TRUE(
        qm::testing::execStraight(QStringLiteral("insert into StockChange (id, Chain_id) values ('FD1', '21')")));
    // The answer to the question that comes before deleting. The refusal arrives although the
    // operator said yes.
    sink.scripted = {ui::Answer::Yes};
    ASSERT_TRUE(list.CDS.locate(QStringLiteral("Chain_ID"), QStringLiteral("21")));
    list.deleteClick();
    EXPECT_EQ(sink.texts().last(), QStringLiteral("该分店已经在使用不能被删除！"));
    ASSERT_TRUE(list.CDS.locate(QStringLiteral("Chain_ID"), QStringLiteral("22")));
    const int count = list.CDS.recordCount();
    // The script is set anew for the second deletion, in case the first one used up its answer.
    sink.scripted = {ui::Answer::Yes};
    list.deleteClick();
    EXPECT_EQ(list.CDS.recordCount(), count - 1) << sink.texts().join('|').toStdString();
    // The row is gone from the account set and not merely from the list on screen.
    EXPECT_EQ(one(QStringLiteral("select count(*) from Chain where Chain_ID='22'")), QStringLiteral("0"));
}

// ---- payment accounts

TEST_F(SettingsForms, AnAccountsOpeningBalanceIsLockedOnceAStockMovementNamesIt)
{
    {
        // The account is added through the form with zt 1. The name is typed with spaces and found
        // without them below.
        TF_Set_SettlementAdd editor;
        editor.zt = 1;
        editor.Edit1->setText(QStringLiteral(" 测试卡 "));
        editor.Edit2->setText(QStringLiteral("100"));
        editor.Button1Click();
        ASSERT_EQ(editor.result(), QDialog::Accepted) << sink.texts().join('|').toStdString();
    }
    // A new account's current balance, dqje, starts equal to its opening balance, S_Money.
    EXPECT_EQ(one(QStringLiteral("select S_Money, dqje from Settlement where Settlement='测试卡'")),
              QStringLiteral("100|100"));
    // Always addresses the row 测试卡, so the first argument is the name it should have afterwards.
    // Equal names change the amounts only. The two flags are left out of the packet on request,
    // which is not the same as sending them as false.
    const auto change = [this](const char* name, qint64 money, bool withFlags) {
        std::vector<std::pair<const char*, Value>> f{{"Settlement", QString::fromUtf8(name)},
                                                     {"S_Money", Value(Currency::fromInt(money))},
                                                     {"zt", qint64(2)},
                                                     {"Old_Settlement", QStringLiteral("测试卡")}};
        if (withFlags) {
            f.emplace_back("jhqk", true);
            f.emplace_back("xsqk", false);
        }
        return call([&](TServerMethods1Client* m, PublicState& s) {
            return m->Update_Settlement(s.Client_Database, s.Result_Str, packet(f));
        });
    };
    ASSERT_EQ(change("测试卡", 150, true), 0) << pub().Result_Str.toStdString();
    // Raising the opening balance from 100 to 150 takes the current balance along to 150, as
    // nothing has been booked yet.
    EXPECT_EQ(one(QStringLiteral("select S_Money, dqje, jhqk from Settlement where Settlement='测试卡'")),
              QStringLiteral("150|150|True"));

    ASSERT_TRUE(
        qm::testing::execStraight(QStringLiteral("insert into StockChange (id, Settlement) values ('XS9', '测试卡')")));
    // One movement that names the account is enough: the same kind of change that worked a moment
    // ago is now refused.
    EXPECT_EQ(change("测试卡", 200, true), 1);
    EXPECT_TRUE(pub().Result_Str.contains(QStringLiteral("已经在使用"))) << pub().Result_Str.toStdString();
    // the form offers the balance locked
    TF_Set_Settlement list;
    ASSERT_TRUE(list.CDS.locate(QStringLiteral("Settlement"), QStringLiteral("测试卡")));
    // Starts as true, so the test fails if the dialog never comes up or has no Edit2.
    bool balanceEnabled = true;
    // Set up before changeClick(), which does not return until the dialog is closed. The reject
    // ends it without saving.
    onNextModal([&](QWidget* w) {
        if (auto* e = w->findChild<QLineEdit*>(QStringLiteral("Edit2"))) balanceEnabled = e->isEnabled();
        static_cast<QDialog*>(w)->reject();
    });
    list.changeClick();
    EXPECT_FALSE(balanceEnabled);
    // a rename is still allowed and follows onto the ledger; the flags stay when not sent
    ASSERT_EQ(change("测试卡二", 150, false), 0) << pub().Result_Str.toStdString();
    // The call passed because it sent the unchanged 150 with the new name. The movement must carry
    // that name now, or it would point to an account that no longer exists.
    EXPECT_EQ(one(QStringLiteral("select Settlement from StockChange where id='XS9'")), QStringLiteral("测试卡二"));
    // The packet had no jhqk, so the value stored earlier stands. A missing flag must not be read
    // as false.
    EXPECT_EQ(one(QStringLiteral("select jhqk from Settlement where Settlement='测试卡二'")), QStringLiteral("True"));

    // The list still holds the name from before the rename, so it is filled again to find the row.
    list.load(QStringLiteral("select * from Settlement"));
    ASSERT_TRUE(list.CDS.locate(QStringLiteral("Settlement"), QStringLiteral("测试卡二")));
    // The operator agrees to the deletion, and it is refused all the same because of the movement.
    sink.scripted = {ui::Answer::Yes};
    list.deleteClick();
    EXPECT_EQ(sink.texts().last(), QStringLiteral("该付款方式已经在使用，不能删除！"));
}

// ---- system parameters

TEST_F(SettingsForms, ParametersSaveInOneStatementAndRefreshThePerRunCopies)
{
    // The account and the warehouse have an apostrophe in their names on purpose. Both end up in
    // the statement that saves the parameters, which breaks if either is put in unquoted.
    ASSERT_EQ(call([](TServerMethods1Client* m, PublicState& s) {
                  return m->Update_Settlement(s.Client_Database, s.Result_Str,
                                              packet({{"Settlement", QStringLiteral("O'Neil 卡")}, {"zt", qint64(1)}}));
              }),
              0);
    ASSERT_EQ(call([](TServerMethods1Client* m, PublicState& s) {
                  return m->Update_Ware(s.Client_Database, s.Result_Str, QStringLiteral("王's 仓"), QString(), 1);
              }),
              0);
    // The form offers only the warehouses in the session's list, and a direct server call does not
    // add to it. Without this read the new one could not be chosen.
    Get_Ware();
    // Gives each parameter under test a value that the save must either change or leave alone. The
    // per-run copy of SPidws is set to match the stored 5.
    ASSERT_TRUE(Exec_SQL(QStringLiteral("update Sys_Setup set PurchasePrice_TS=8, SPid=1, Fkc=-1, SPidws=5")));
    pub().SPidws = 5;
    {
        TF_Set_Parameter form;
        EXPECT_TRUE(form.CheckBox1->isChecked());
        EXPECT_TRUE(form.Edit1->isEnabled());
        EXPECT_TRUE(form.CheckBox3->isChecked());   // -1 reads as ticked
        // Unticking disables the amount and sets it to 0.00, so the old 8 can't be saved along
        // with a switched-off parameter.
        form.CheckBox1->setChecked(false);
        EXPECT_FALSE(form.Edit1->isEnabled());
        EXPECT_EQ(form.Edit1->text(), QStringLiteral("0.00"));
        form.CheckBox6->setChecked(false);
        form.ComboBox2->setCurrentIndex(form.ComboBox2->findText(QStringLiteral("O'Neil 卡")));
        form.ComboBox3->setCurrentIndex(form.ComboBox3->findText(QStringLiteral("王's 仓")));
        form.RadioGroup1->setItemIndex(2);
        // Shown first, so that the key press has a visible window to go to. F5 saves as the button
        // would.
        form.show();
        QTest::keyClick(&form, Qt::Key_F5);
        EXPECT_EQ(sink.texts(), QStringList{QStringLiteral("保存成功！")});
        EXPECT_TRUE(form.isVisible());   // left open
    }
    // The stored digits, SPidws, stay at 5 although SPid is now off, so they are there when it is
    // switched on again. Fkc went in as -1 and comes back as True. The radio index 2 is stored as
    // it is in qtdj.
    EXPECT_EQ(one(QStringLiteral("select PurchasePrice_TS, SPid, SPidws, Fkc, xjyh, ckmc, qtdj from Sys_Setup")),
              QStringLiteral("0|False|5|True|O'Neil 卡|王's 仓|2"));
    // The per-run copy is 0 while the table still holds 5: with SPid off the program must work as
    // if no digits were set.
    EXPECT_EQ(pub().SPidws, 0);
    EXPECT_EQ(pub().PurchasePrice_TS, Currency());
    EXPECT_TRUE(pub().Fkc);

    // A second form reads the saved row, which shows that loading agrees with saving. The amount
    // box must start disabled and not only after a click.
    TF_Set_Parameter again;
    EXPECT_FALSE(again.CheckBox1->isChecked());
    EXPECT_FALSE(again.Edit1->isEnabled());
    EXPECT_EQ(again.ComboBox3->currentText(), QStringLiteral("王's 仓"));
}

TEST_F(SettingsForms, AWarehouseTheOperatorMayNotUseIsNotOfferedAndMustBeChosen)
{
    // The stored warehouse is not in the operator's list, while the payment account is an existing
    // one. So only the warehouse can stop the save.
    ASSERT_TRUE(Exec_SQL(QStringLiteral("update Sys_Setup set ckmc='别人的仓库', xjyh='现金'")));
    TF_Set_Parameter form;
    // No entry is selected. Choosing the first one instead would change the front desk's warehouse
    // on the next save without a word.
    EXPECT_EQ(form.ComboBox3->currentIndex(), -1);
    EXPECT_EQ(form.ComboBox2->currentText(), QStringLiteral("现金"));
    form.Button1Click();
    EXPECT_EQ(sink.texts(), QStringList{QStringLiteral("请选择前台使用的仓库！")});
    // The refused save must leave the stored name as it was and not empty it.
    EXPECT_EQ(one(QStringLiteral("select ckmc from Sys_Setup")), QStringLiteral("别人的仓库"));
}

}   // namespace
}   // namespace qm
