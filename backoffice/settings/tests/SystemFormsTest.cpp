// The maintenance dialogs against the real server: company data and logo, the operator's own
// password, the operation log, the initialisation in its four modes, the upgrade and the
// line lists; each read back from the account set.
#include "platform/password/PasswordHash.h"
#include "backoffice/settings/Settings.h"
#include "backoffice/settings/SystemForms.h"
#include "backoffice/settings/SystemLogic.h"
#include "core/lists/ui/TF_Ys_Set.h"
#include "core/net/U_Public.h"
#include "core/session/Session.h"
#include "platform/ini/ProgramFolder.h"
#include "platform/sql/SqlDatabase.h"
#include "tests/fixture/TestServer.h"
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTemporaryDir>

// Drives the maintenance dialogs through their own fields and click methods, then checks the
// outcome in the database and in the per-run copies in pub(). Results are read with client SQL
// through cell() and count(), while password hashes are read from the database file beside the
// server. SystemForms builds on ServerTest and signs in operators as needed; Initialization starts
// a server with demo data for each test, because its tests wipe that data. Message boxes are
// answered and recorded by a sink, which has to be scripted before the click that asks.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace qm {
namespace {

using testing::ServerTest;
using testing::TestServer;

// Returns the first column of the first row as text. A failed statement gives "<failed>" and a
// result without rows gives a null string, so the two can be told apart in a failure message.
QString cell(const QString& sql)
{
    DataSet ds;
    if (!Select_SQL(sql, ds)) return QStringLiteral("<failed>");
    if (ds.isEmpty()) return {};
    ds.first();
    return ds.value(0).toString();
}

// toInt() turns text that is no number into 0, so this yields 0 for a count of zero, for no row
// and for a failed query alike.
int count(const QString& sql) { return cell(sql).toInt(); }

// The account set's file read beside the running server: what client SQL may not see.
QString storedPassword(TestServer& server, const QString& user)
{
    QString error;
    // Opens the account set's own file next to the running server, which avoids the client SQL
    // path and its rules for the password column.
    auto db = sql::Database::open(server.dataFolder() + QLatin1Char('/') + server.account() + QStringLiteral(".db"),
                                  &error);
    if (!db) return error;
    // The name is bound as a parameter and needs no quoting.
    const sql::Result r = db->queryNative(QStringLiteral("select U_Pass from Users where U_Name = ?1"), {user});
    // On failure the error text takes the place of the password, so it appears in the message of
    // the check that fails.
    return r.ok && !r.packet.rows.empty() ? r.packet.rows[0][0].toString() : r.error;
}

class SystemForms : public ServerTest {
protected:
    static void SetUpTestSuite()
    {
        // The application object has to exist before the base class starts its work for the suite.
        testing::ensureApplication(true);
        ServerTest::SetUpTestSuite();
    }
    void SetUp() override
    {
        ServerTest::SetUp();
        registerSettingsForms();
        // Empty strings let the dialogs' own rights checks pass, which leaves the decision to the
        // server unless a test sets a string.
        for (QString& q : pub().Qx) q.clear();
        setPopedomDialog([this] { ++refused; });
    }
    void TearDown() override
    {
        // The hook captured this fixture, so it is dropped before anything is torn down.
        setPopedomDialog({});
        ServerTest::TearDown();
    }
    // An operator of this test alone, signed in on the connection with a password in clear as an
    // older tool left it.
    void signInAs(const QString& name, const QString& password, const QString& setupRights = QString(22, '1'))
    {
        // Inserted straight into the database, past the client SQL path. The default rights string
        // grants all 22 settings rights; a test passes its own to take one away.
        ASSERT_TRUE(qm::testing::execStraight(
            QStringLiteral("insert into Users (id, U_Name, U_Setup, U_Ht) values (%1, %2, %3, 1)")
                .arg(sql::quote(name.left(6)), sql::quote(name), sql::quote(setupRights))));
        // The row must exist before a password can be stored in it, and the password before the
        // sign-in that uses it.
        server().storePassword(name, password);
        server().signIn(name);
        // The password dialog shows this name and changes the password of this operator.
        pub().U_Name = name;
        // Drops what the sign-in may have told, so that a test sees just the texts of its own
        // steps.
        sink.shown.clear();
    }
    int refused = 0;
};

// ---- password

TEST_F(SystemForms, PasswordChangeChecksBothBoxesAndTheOldPasswordThenStoresAHash)
{
    signInAs(QStringLiteral("李四"), QStringLiteral("old-pass"));
    struct Case {
        const char* old;
        const char* fresh;
        const char* again;
        const char* told;
    };
    // Each refusal breaks one thing: the first has the right old password and two different new
    // ones, the second two equal new ones and a wrong old one.
    const Case refusals[] = {
        {"old-pass", "new-pass", "other", "新密码与确认密码不相同，请重新输入！"},
        {"wrong", "new-pass", "new-pass", "旧密码不正确，请重新输入！"},
    };
    for (const Case& c : refusals) {
        // A new dialog for each case, so that its result and fields start fresh.
        TF_ChangePassword dialog;
        EXPECT_EQ(dialog.Edit1->text(), QStringLiteral("李四"));
        EXPECT_FALSE(dialog.Edit1->isEnabled());
        dialog.Edit2->setText(QString::fromUtf8(c.old));
        dialog.Edit3->setText(QString::fromUtf8(c.fresh));
        dialog.Edit4->setText(QString::fromUtf8(c.again));
        sink.shown.clear();
        dialog.Button1Click();
        EXPECT_EQ(sink.texts(), QStringList{QString::fromUtf8(c.told)});
        EXPECT_EQ(dialog.result(), 0);
        EXPECT_TRUE(qm::verifyPassword(
            QStringLiteral("old-pass"),
            storedPassword(server(), QStringLiteral("李四"))));   // stored clear or rehashed at a sign-in
    }

    TF_ChangePassword dialog;
    // The spaces around the old password and after the confirmation must be trimmed, or this
    // change would be refused. The quote in the new password tests that the statement escapes it.
    dialog.Edit2->setText(QStringLiteral(" old-pass "));
    dialog.Edit3->setText(QStringLiteral("new'pass"));
    dialog.Edit4->setText(QStringLiteral("new'pass "));
    sink.shown.clear();
    dialog.Button1Click();
    EXPECT_EQ(sink.texts(), QStringList{QStringLiteral("密码修改完成！")});
    EXPECT_EQ(dialog.result(), int(QDialog::Accepted));
    const QString stored = storedPassword(server(), QStringLiteral("李四"));
    // The stored value has to be a PBKDF2 hash; the check after it makes sure the clear text does
    // not appear anywhere in it.
    EXPECT_TRUE(stored.startsWith(QStringLiteral("pbkdf2$"))) << stored.toStdString();
    EXPECT_FALSE(stored.contains(QStringLiteral("new'pass")));
    PublicState& s = pub();
    OleVariant unused;
    // Yz_use() answers 0 when the password is accepted. Signing in with the new one proves that
    // the hash was made from the trimmed text with its quote intact.
    EXPECT_EQ(
        s._Server->Yz_use(s.Client_Database, QStringLiteral("李四"), QStringLiteral("new'pass"), s.Result_Str, unused),
        0)
        << s.Result_Str.toStdString();
    // The old password must stop working, which shows the value was replaced.
    EXPECT_NE(
        s._Server->Yz_use(s.Client_Database, QStringLiteral("李四"), QStringLiteral("old-pass"), s.Result_Str, unused),
        0);
}

TEST_F(SystemForms, OnlyTheOwnPasswordChangesUnlessTheOperatorMayEditOperators)
{
    // 王五 may not edit operators: 李六's password stays; spaces only are no password.
    signInAs(QStringLiteral("李六"), QStringLiteral("li"));
    // The zero stands at position 11 of the settings rights, the one that allows editing
    // operators.
    signInAs(QStringLiteral("王五"), QStringLiteral("wang"), QStringLiteral("1111111111011111111111"));
    // Sent directly, without the dialog, so the refusal has to come from the server. The other
    // operator's password must still verify afterwards.
    EXPECT_FALSE(Exec_SQL(settings::passwordStatement(QStringLiteral("taken"), QStringLiteral("李六"))));
    EXPECT_TRUE(qm::verifyPassword(
        QStringLiteral("li"),
        storedPassword(server(), QStringLiteral("李六"))));   // stored clear or rehashed at a sign-in
    // Anything beside the one statement is client SQL, which may not write a password.
    EXPECT_FALSE(Exec_SQL(QStringLiteral("update Users set U_Pass='x' where U_Name='王五' or 1=1")));
    // The condition "or 1=1" would have matched every row, so the operator's own password shows
    // that nothing was written.
    EXPECT_TRUE(qm::verifyPassword(
        QStringLiteral("wang"),
        storedPassword(server(), QStringLiteral("王五"))));   // stored clear or rehashed at a sign-in

    // The operator's own password in the accepted form of the statement. Three spaces count as no
    // password, so the sign-in below succeeds with a null string.
    ASSERT_TRUE(Exec_SQL(QStringLiteral("update Users set U_Pass='   ' where U_Name='王五'")));
    PublicState& s = pub();
    OleVariant unused;
    EXPECT_EQ(s._Server->Yz_use(s.Client_Database, QStringLiteral("王五"), QString(), s.Result_Str, unused), 0)
        << s.Result_Str.toStdString();
}

// ---- company

TEST_F(SystemForms, CompanySaveStoresJpegOrNoLogoAndRefreshesThePerRunCopies)
{
    server().signIn();
    QTemporaryDir dir;
    // A bitmap on purpose: the column must hold JPEG, so the dialog has to convert the picture and
    // cannot just store the file.
    const QString bitmap = dir.filePath(QStringLiteral("logo.bmp"));
    QImage picture(64, 40, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(bitmap, "BMP"));
    {
        TF_Company dialog;
        // A file that is not there makes openPicture() return false, and the dialog stays usable
        // for the next call.
        EXPECT_FALSE(dialog.openPicture(dir.filePath(QStringLiteral("none.jpg"))));
        ASSERT_TRUE(dialog.openPicture(bitmap));
        // The trailing space is kept as typed, in the table and in pub() alike; company fields are
        // not trimmed the way passwords are.
        dialog.Edit1->setText(QStringLiteral("云岚电脑 "));
        dialog.Edit4->setText(QStringLiteral("020-1234"));
        dialog.Button1Click();
        EXPECT_EQ(dialog.result(), int(QDialog::Accepted));
    }
    EXPECT_EQ(cell(QStringLiteral("select C_Name from Company")), QStringLiteral("云岚电脑 "));
    EXPECT_EQ(cell(QStringLiteral("select C_Tel from Company")), QStringLiteral("020-1234"));
    DataSet row;
    ASSERT_TRUE(Select_SQL(QStringLiteral("select C_Image from Company"), row));
    row.first();
    // JPEG data starts with these three bytes. The length is passed explicitly so that the array
    // holds exactly them.
    EXPECT_TRUE(row.value(0).toBytes().startsWith(QByteArray("\xFF\xD8\xFF", 3)));
    ASSERT_TRUE(pub().C_Jpg);
    // The per-run logo must have been refreshed by the save, with the size of the 64 by 40 picture
    // unchanged.
    EXPECT_EQ(pub().C_Jpg->size(), QSize(64, 40));
    EXPECT_EQ(pub().C_Name, QStringLiteral("云岚电脑 "));

    {
        TF_Company dialog;
        // A new dialog has to show the logo just stored, which proves it is loaded back from the
        // account set.
        EXPECT_FALSE(dialog.picture().isNull());
        dialog.deletePicture();
        dialog.Button1Click();
    }
    // Deleting the picture and saving stores null, not empty bytes, and also clears the per-run
    // copy.
    EXPECT_EQ(count(QStringLiteral("select count(*) from Company where C_Image is null")), 1);
    EXPECT_FALSE(pub().C_Jpg);

    // What is no JPEG is refused, whoever sends it.
    PublicState& s = pub();
    // Calls the server method without the dialog, so the conversion done there cannot help; the
    // server itself has to refuse these bytes and leave the column null.
    EXPECT_NE(s._Server->Update_Company(s.Client_Database, s.Result_Str, {}, {}, {}, {}, {}, {},
                                        OleVariant::bytes(QByteArray("BM not a picture"))),
              0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from Company where C_Image is null")), 1);
}

// ---- log

TEST_F(SystemForms, LogListsWholeDaysByOperatorAndClearingNeedsItsRight)
{
    // The clearing is the server's, for the operator signed in who holds the right.
    server().signIn();
    // The counts below are exact, so lines left by earlier tests or sign-ins must go first.
    ASSERT_TRUE(qm::testing::execStraight(QStringLiteral("delete from UseLog")));
    // Lines of two operators: a client text would sign them all as the one signed in.
    ASSERT_TRUE(qm::testing::execStraight(
        QStringLiteral("insert into UseLog (Date_Time, U_Name, Content) values ('2025-03-01 00:00:00', 'admin', 'a'),"
                       " ('2025-03-02 23:59:59', '张三', 'b'), ('2025-03-03 00:00:01', 'admin', 'c'), ('2025-02-28 "
                       "23:59:59', 'admin', 'd')")));
    TF_Log log;
    EXPECT_EQ(log.ComboBox1->itemText(0), QStringLiteral("所有操作员"));
    EXPECT_EQ(log.ComboBox1->currentIndex(), 0);
    EXPECT_EQ(log.DateTimePicker1->date(), QDate::currentDate());
    log.DateTimePicker1->setDate(QDate(2025, 3, 1));
    // The end day counts in full: the line at 23:59:59 on 2 March belongs to the result, so both
    // edge lines are listed.
    log.DateTimePicker2->setDate(QDate(2025, 3, 2));
    log.Button1Click();
    EXPECT_EQ(log.CDS_Log.recordCount(), 2);
    // Of the two lines in the period one is by admin, so the count falls from 2 to 1.
    log.ComboBox1->setCurrentIndex(log.ComboBox1->findText(QStringLiteral("admin")));
    log.Button1Click();
    EXPECT_EQ(log.CDS_Log.recordCount(), 1);

    pub().Qx[std::size_t(Module::Setup)] = QString(22, '1');
    // Index 16 is position 17, the right to clear the log.
    pub().Qx[std::size_t(Module::Setup)][16] = '0';
    // The question is answered with Yes in advance, so the lines can stay only because the right
    // is missing.
    sink.scripted = {ui::Answer::Yes};
    log.Button2Click();
    EXPECT_EQ(refused, 1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from UseLog")), 4);

    pub().Qx[std::size_t(Module::Setup)].clear();
    sink.scripted = {ui::Answer::Yes};
    log.Button2Click();
    // With the string empty again the same click goes through and removes the lines of all
    // operators and dates, not just the filtered ones.
    EXPECT_EQ(count(QStringLiteral("select count(*) from UseLog")), 0);
    // The list on screen must follow the table, so the dialog's own data set is checked too.
    EXPECT_EQ(log.CDS_Log.recordCount(), 0);
}

// ---- line lists

TEST_F(SystemForms, LineListsKeepTheirLinesTrimmedAndQuotesAsTyped)
{
    // Each tag stands for a list in its own column of Sys_Setup, and all five have to follow the
    // same rules.
    for (int tag = 1; tag <= 5; ++tag) {
        TF_Ys_Set editor;
        // The tag has to be set before the editor is shown and saved, since it decides the column
        // and the captions.
        TF_Ys_Set::prepare(&editor, tag);
        editor.show();
        // Empty lines at both ends must be dropped, while the quote inside a line has to survive
        // the SQL unchanged.
        editor.Memo1->setPlainText(QStringLiteral("\n\n黑色\nO'Neil 白\n\n"));
        editor.Button1Click();
        EXPECT_EQ(editor.result(), int(QDialog::Accepted)) << tag;
        // The lines are stored with CR LF between them and nothing after the last one.
        EXPECT_EQ(cell(QStringLiteral("select %1 from Sys_Setup").arg(TF_Ys_Set::column(tag))),
                  QStringLiteral("黑色\r\nO'Neil 白"))
            << tag;
        TF_Ys_Set again;
        TF_Ys_Set::prepare(&again, tag);
        again.show();
        // Read back into the editor, the CR LF pairs appear as single line feeds, so saving and
        // loading do not add blank lines.
        EXPECT_EQ(again.Memo1->toPlainText(), QStringLiteral("黑色\nO'Neil 白")) << tag;
    }
    // This editor is prepared but not shown, which proves that the captions are set by prepare()
    // itself.
    TF_Ys_Set colours;
    TF_Ys_Set::prepare(&colours, 1);
    EXPECT_EQ(colours.windowTitle(), QStringLiteral("电脑颜色"));
    EXPECT_EQ(colours.Label5->text(), QStringLiteral("编辑电脑颜色"));
    EXPECT_EQ(colours.Label6->text(), QStringLiteral("请在左边框中\n编辑，每个颜\n色写成一行。"));
}

// ---- upgrade

TEST_F(SystemForms, UpgradeAppliesWhatIsMissingThenSaysNoneIsDue)
{
    server().signIn();
    {
        // The block closes this direct connection before the dialog starts the upgrade on the same
        // file.
        QString error;
        auto db = sql::Database::open(
            server().dataFolder() + QLatin1Char('/') + server().account() + QStringLiteral(".db"), &error);
        ASSERT_TRUE(db) << error.toStdString();
        // As an account set left by a program before the stock views.
        ASSERT_TRUE(db->execNative(QStringLiteral("drop table chbg")).ok);
        ASSERT_TRUE(db->execNative(QStringLiteral("drop index IX_StockChange_PartRow")).ok);
        ASSERT_TRUE(db->execNative(QStringLiteral("drop index IX_StockChange_Open")).ok);
        // The version row goes together with the table and the indexes, so the account set looks
        // as if step 11 had never run. The dialog must then name 0011 among the steps it applied.
        ASSERT_TRUE(db->execNative(QStringLiteral("delete from schema_version where version = 11")).ok);
    }
    TF_SET_UpdateDB dialog;
    dialog.Button1Click();
    ASSERT_EQ(sink.texts().size(), 1);
    EXPECT_TRUE(sink.texts()[0].startsWith(QStringLiteral("升级数据库完成！"))) << sink.texts()[0].toStdString();
    EXPECT_TRUE(sink.texts()[0].contains(QStringLiteral("0011"))) << sink.texts()[0].toStdString();
    EXPECT_EQ(count(QStringLiteral("select count(*) from chbg")), 0);
    // Leaves the second run's text alone in the sink, where it must say that nothing is due.
    sink.shown.clear();
    dialog.Button1Click();
    ASSERT_EQ(sink.texts().size(), 1);
    EXPECT_TRUE(sink.texts()[0].contains(QStringLiteral("没有需要升级"))) << sink.texts()[0].toStdString();
}

// ---- templates

TEST_F(SystemForms, TemplateChoiceTellsAMissingFileAndAFileThatIsNoTemplate)
{
    QDir(programFolder()).mkpath(QStringLiteral("report"));
    // The file exists but holds no template, so it gets past the check for a missing file and
    // fails on reading.
    QFile bad(inProgramFolder(QStringLiteral("report/bsd.qmr")));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("not a template");
    bad.close();
    QString designed;
    // Records the path instead of opening a designer; an empty string afterwards proves that it
    // was not called for either file.
    TF_Report::setDesigner([&designed](const QString& path, QWidget*) { designed = path; });
    TF_Report dialog;
    EXPECT_FALSE(dialog.designTemplate(QStringLiteral("Wxdj.qmr")));
    EXPECT_FALSE(dialog.designTemplate(QStringLiteral("bsd.qmr")));
    ASSERT_EQ(sink.texts().size(), 2);
    EXPECT_TRUE(sink.texts()[0].startsWith(QStringLiteral("报表文件不存在"))) << sink.texts()[0].toStdString();
    EXPECT_TRUE(sink.texts()[1].startsWith(QStringLiteral("报表文件不能读取"))) << sink.texts()[1].toStdString();
    EXPECT_TRUE(designed.isEmpty());
    EXPECT_EQ(designedTemplates().size(), 15u);
    // The designer is set on the class and its lambda refers to a local variable, so it must be
    // removed before the test returns.
    TF_Report::setDesigner({});
}

// ---- initialisation: each test on an account set of its own

class Initialization : public ::testing::Test {
protected:
    // Starts a separate server with demo data for each test, because initialisation destroys what
    // it works on. The ids, balances and serials checked below come from that demo data.
    void SetUp() override
    {
        testing::ensureApplication(true);
        previous = ui::setSink(&sink);
        TestServer::Options o;
        o.demo = true;
        m_server = std::make_unique<TestServer>();
        m_server->start(o);
        server().connectClient();
        server().signIn();
        pub().U_Name = QStringLiteral("admin");
        // With empty rights strings the client side does not refuse, so the outcome depends on the
        // server.
        for (QString& q : pub().Qx) q.clear();
    }
    void TearDown() override
    {
        // The client lets go of the server while it is still running; the server itself ends with
        // the fixture.
        server().disconnectClient();
        ui::setSink(previous);
    }
    // Calls the server method directly, without the dialog and its question. Empty dates are
    // replaced by today, so modes that need no period still send valid ones. On false the reason
    // is in pub().Result_Str.
    bool initialise(int mode, const QString& from = QString(), const QString& to = QString())
    {
        PublicState& s = pub();
        const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
        return s._Server->Update_Initialization(s.Client_Database, s.Result_Str, mode, from.isEmpty() ? today : from,
                                                to.isEmpty() ? today : to, s.U_Name)
            == 0;
    }
    // Joins every cell of the tables into one text, so that a single comparison notices any
    // changed, added or lost value. The tables are read without a sort order, which suits tables
    // that are expected to stay untouched.
    QString snapshot(const char* const* tables, std::size_t n)
    {
        QStringList all;
        for (std::size_t i = 0; i < n; ++i) {
            DataSet ds;
            if (!Select_SQL(QStringLiteral("select * from %1").arg(QLatin1String(tables[i])), ds))
                return QStringLiteral("<failed>");
            for (ds.first(); !ds.eof(); ds.next())
                for (int f = 0; f < ds.fieldCount(); ++f) all << ds.value(f).toString();
        }
        return all.join('|');
    }
    TestServer& server() { return *m_server; }
    std::unique_ptr<TestServer> m_server;
    ui::RecordingSink sink;
    ui::Sink* previous = nullptr;
};

const char* const kKept[] = {"Sys_Setup", "Company", "SMS_SYS"};

TEST_F(Initialization, ModeOneClearsDocumentsAndStockAndBalancesReturnToTheirOpenings)
{
    const QString kept = snapshot(kKept, std::size(kKept));
    const int users = count(QStringLiteral("select count(*) from Users"));
    const int ledger = count(QStringLiteral("select count(*) from StockChange"));
    // Without ledger rows at the start, finding none afterwards would prove nothing.
    ASSERT_GT(ledger, 0);
    TF_Set_Initialization dialog;
    // Answering No comes first, while there is still something that could be lost.
    sink.scripted = {ui::Answer::No};
    dialog.Button1Click();
    EXPECT_EQ(count(QStringLiteral("select count(*) from StockChange")), ledger);   // asked first, No: nothing
    sink.scripted = {ui::Answer::Yes};
    dialog.Button1Click();
    ASSERT_EQ(dialog.result(), int(QDialog::Accepted)) << sink.texts().join('|').toStdString();
    EXPECT_TRUE(sink.texts().last().startsWith(QStringLiteral("初始化数据库完成")));
    // Documents, stock and payments must be gone entirely.
    for (const char* t : {"StockChange", "Stock", "StockTrace", "TempSheet", "KHFk", "GhsFk"})
        EXPECT_EQ(count(QStringLiteral("select count(*) from %1").arg(QLatin1String(t))), 0) << t;
    // The first document left is the customer's opening one, and the balances in the next two
    // lines return to the amounts the accounts were opened with, 1000 and 500.
    EXPECT_EQ(cell(QStringLiteral("select id from PJ_CK")), QStringLiteral("QK202401020001"));
    EXPECT_EQ(cell(QStringLiteral("select C_Money from CustomerBasic where C_ID='K0004'")).toDouble(), 1000);
    EXPECT_EQ(cell(QStringLiteral("select Provide_Money from ProvideBasic where Provide_id='G0002'")).toDouble(), 500);
    // Goods and operators are master data and survive this mode.
    EXPECT_GT(count(QStringLiteral("select count(*) from PartBasic")), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from Users")), users);
    EXPECT_EQ(snapshot(kKept, std::size(kKept)), kept);
    // One line about the initialisation itself has to be in the log once the work is done.
    EXPECT_EQ(count(QStringLiteral("select count(*) from UseLog where Content like '系统初始化%'")), 1);
}

TEST_F(Initialization, ModeTwoLeavesAdminTheHeadOfficeItsWarehousesAndTheRoots)
{
    // Taken before the run, to show that the remaining operator keeps the rights held before.
    const QString admin = cell(QStringLiteral("select U_Setup from Users where U_Name='admin'"));
    ASSERT_TRUE(initialise(2)) << pub().Result_Str.toStdString();
    EXPECT_EQ(cell(QStringLiteral("select U_Name from Users")), QStringLiteral("admin"));
    EXPECT_EQ(cell(QStringLiteral("select U_Setup from Users")), admin);
    EXPECT_EQ(count(QStringLiteral("select count(*) from Chain")), 1);
    EXPECT_EQ(cell(QStringLiteral("select Chain_ID from Chain")), QStringLiteral("01"));
    // A warehouse may stay only if it is listed in U_Ware, so none outside that list may be found.
    EXPECT_EQ(count(QStringLiteral("select count(*) from WareBasic where W_Name not in (select w_name from U_Ware)")),
              0);
    // Each class tree keeps exactly one root, the row whose Father_Num is 0, so that new entries
    // have something to hang under.
    for (const char* t : {"Part_Class", "Customer_Type", "Provide_Type"})
        EXPECT_EQ(count(QStringLiteral("select count(*) from %1 where Father_Num='0'").arg(QLatin1String(t))), 1) << t;
    for (const char* t :
         {"PartBasic", "CustomerBasic", "ProvideBasic", "Member", "PersonnelBasic", "PJ_CK", "StockChange"})
        EXPECT_EQ(count(QStringLiteral("select count(*) from %1").arg(QLatin1String(t))), 0) << t;
}

TEST_F(Initialization, ModeThreeRewritesTheStockAsOpeningRowsWithTheSerials)
{
    // Describes the stock as sorted lines of warehouse, goods and quantity. Rows with quantity 0
    // are left out, so it does not matter whether the rewrite keeps them.
    const auto stock = [] {
        DataSet ds;
        Select_SQL(QStringLiteral("select W_Name, P_ID, Part_SL from Stock where Part_SL <> 0 order by W_Name, P_ID"),
                   ds);
        QStringList out;
        for (ds.first(); !ds.eof(); ds.next())
            out << ds.value(0).toString() + ds.value(1).toString() + QString::number(ds.value(2).toDouble());
        return out;
    };
    const QStringList before = stock();
    ASSERT_TRUE(initialise(3)) << pub().Result_Str.toStdString();
    // The ledger is written anew, yet the quantities for each warehouse and goods must be what
    // they were.
    EXPECT_EQ(stock(), before);
    EXPECT_EQ(count(QStringLiteral("select count(*) from StockChange where Zt <> 1")), 0);
    // Each of the three serials has to come back as a row of quantity 1. cell() is compared as
    // text here, so a failed query shows up as such.
    EXPECT_EQ(
        cell(QStringLiteral("select count(*) from StockChange where T_SL = 1 and ch in ('SN1001','SN1002','SN2001')")),
        QStringLiteral("3"));
    EXPECT_EQ(cell(QStringLiteral("select C_Money from CustomerBasic where C_ID='K0004'")).toDouble(), 1000);
}

TEST_F(Initialization, ModeFourClearsOnlyClosedDocumentsOfThePeriod)
{
    // Two sales paid in full, 200 of 200 and 300 of 300, differing in their dates: one inside
    // March 2024, one on the first day after it.
    ASSERT_TRUE(qm::testing::execStraight(
        QStringLiteral("insert into PJ_CK (id, Date_Time, C_id, C_Name, YS_je, SS_je, Dj_zt, sm) values"
                       " ('CK202403070001', '2024-03-07 10:00:00', 'K0004', '番禺远航网络', 200, 200, 1, ''),"
                       " ('CK202404010001', '2024-04-01 10:00:00', 'K0004', '番禺远航网络', 300, 300, 1, '')")));
    // Read after the insert, so any difference later comes from the initialisation alone.
    const QString balance = cell(QStringLiteral("select C_Money from CustomerBasic where C_ID='K0004'"));
    const int stockRows = count(QStringLiteral("select count(*) from Stock"));
    ASSERT_TRUE(initialise(4, QStringLiteral("2024-03-01"), QStringLiteral("2024-03-31")))
        << pub().Result_Str.toStdString();
    // The paid sale of the period goes; the one owed, the opening and the later one stay.
    EXPECT_EQ(count(QStringLiteral("select count(*) from PJ_CK where id='CK202403070001'")), 0);
    EXPECT_EQ(count(QStringLiteral(
                  "select count(*) from PJ_CK where id in ('CK202403050001','QK202401020001','CK202404010001')")),
              3);
    // A sale paid in full leaves nothing owed, so removing it must not move the customer's
    // balance.
    EXPECT_EQ(cell(QStringLiteral("select C_Money from CustomerBasic where C_ID='K0004'")), balance);
    EXPECT_EQ(count(QStringLiteral("select count(*) from Stock")), stockRows);
    // Serials still in stock and an unreturned sale keep their documents whatever the period.
    ASSERT_TRUE(initialise(4, QStringLiteral("2025-01-01"), QStringLiteral("2025-12-31")));
    EXPECT_EQ(count(QStringLiteral("select count(*) from StockChange where id in ('RK00001','RK00002','CK00001')")), 6);
}

TEST_F(Initialization, RefusalsChangeNothing)
{
    const int ledger = count(QStringLiteral("select count(*) from StockChange"));
    const int heads = count(QStringLiteral("select count(*) from PJ_CK"));
    struct Case {
        int mode;
        const char* from;
        const char* to;
    };
    // A day that does not exist, a start after the end, and the modes just below and above the
    // range 1 to 4. For the last two the helper fills in today, so the mode is the only thing
    // wrong.
    const Case bad[] = {{4, "2025-02-30", "2025-03-01"}, {4, "2025-03-02", "2025-03-01"}, {0, "", ""}, {5, "", ""}};
    for (const Case& c : bad) {
        EXPECT_FALSE(initialise(c.mode, QString::fromLatin1(c.from), QString::fromLatin1(c.to))) << c.mode << c.from;
        EXPECT_FALSE(pub().Result_Str.isEmpty());
    }
    // A failure half-way: goods with lots that are no longer kept in stock cannot reopen.
    ASSERT_TRUE(qm::testing::execStraight(QStringLiteral("update PartBasic set Kc_SP=1 where P_ID='00001'")));
    // Mode 3 fails while reopening the stock, so the unchanged counts below show that the rows
    // cleared before the failure were restored.
    EXPECT_FALSE(initialise(3));
    EXPECT_EQ(count(QStringLiteral("select count(*) from StockChange")), ledger);
    EXPECT_EQ(count(QStringLiteral("select count(*) from PJ_CK")), heads);

    // Without the right, even with the dialog's own check passed.
    ASSERT_TRUE(qm::testing::execStraight(
        QStringLiteral("update Users set U_Setup='1111111111111111110111' where U_Name='张伟'")));
    // Signs in after the rights were changed in the table. pub().Qx stays empty, so nothing on the
    // client side refuses and the server has to read the missing right itself.
    server().signIn(QStringLiteral("张伟"));
    EXPECT_FALSE(initialise(1));
    // The count still equals the one taken at the start, after all the refused attempts together.
    EXPECT_EQ(count(QStringLiteral("select count(*) from StockChange")), ledger);
}

}   // namespace
}   // namespace qm
