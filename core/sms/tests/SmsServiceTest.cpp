/*
 * Checks the message service from template to log row. The plain tests at the top cover the pure
 * text functions: filling templates, refusing texts, wording the sign-in status and building the
 * log insert. The fixture tests then run sign-in, sending and logging against the server and the
 * gateway, with jobs passing through the shared queue. Since that queue works in the background, a
 * test drains it before it reads SMS_Record or the gateway's list of sent messages.
 */
#include "core/sms/SmsService.h"
#include "core/sms/SmsSendQueue.h"
#include "core/net/U_Public.h"
#include "SmsServerTest.h"
#include "platform/dataset/DataSet.h"
#include "platform/ini/IniFile.h"
#include "platform/sms/SmsLibrary.h"
#include "tests/fixture/TestServer.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace qm;

namespace {

// A fixed moment with single-digit month, hour, minute and second, so the expected texts also
// prove the zero padding: 2025-03-15 and 09:05:07.
const QDateTime kNow = QDateTime(QDate(2025, 3, 15), QTime(9, 5, 7));

}   // namespace

TEST(SmsTemplate, EveryPlaceholderFilled)
{
    Thyxx_SMS r;
    r.hykh = "M0001";
    r.hymc = "赵敏";
    r.jfje = Currency::fromInt(500);
    r.xfje = *Currency::parse("88.8");
    r.knje = *Currency::parse("120.5");
    r.ljxf = *Currency::parse("1520.25");
    r.bcjf = 9;
    r.dqjf = 152;
    r.zsje = Currency::fromInt(50);
    r.hysr = "公历03-15";
    r.dhjf = 30;
    r.khmc = "广州新星网吧";
    r.ysje = Currency::fromInt(1000);
    r.ssje = Currency::fromInt(900);
    r.yhje = *Currency::parse("0.5");
    r.qkje = *Currency::parse("99.5");
    // The spaces at both ends are missing from the expected text, so the filled template is
    // trimmed. The bars keep neighbouring values apart, so a swapped pair shows up.
    r.SMS_nr = "  <会员卡号>|<会员姓名>|<交费金额>|<消费金额>|<累计消费>|<本次积分>|<当前积分>|<卡内余额>|<赠送金额>|"
               "<当前日期>|<当前时间>|<会员生日>|<兑换积分>|<客户名称>|<应收金额>|<实收金额>|<优惠金额>|<欠款金额>  ";
    EXPECT_EQ(
        fillSmsTemplate(r, kNow),
        "M0001|赵敏|500|88.8|1520.25|9|152|120.5|50|2025-03-15|09:05:07|公历03-15|30|广州新星网吧|1000|900|0.5|99.5");
}

TEST(SmsTemplate, AmountsRepeatsAndNearMisses)
{
    struct Case {
        const char* tpl;
        const char* knje;
        const char* expected;
    };
    // Amounts appear without padding zeros, 100 and not 100.00, and a zero amount is written as 0
    // instead of being left out. A placeholder must match exactly: a space inside the brackets or
    // full-width brackets leave it in the text as it stands.
    const Case cases[] = {
        {"<会员姓名><卡内余额>", "120.5", "赵敏120.5"},
        {"<会员姓名><卡内余额>", "100", "赵敏100"},
        {"<会员姓名><卡内余额>", "0", "赵敏0"},
        {"<会员姓名>您好,<会员姓名>再见", "0", "赵敏您好,赵敏再见"},
        {"< 会员姓名>", "0", "< 会员姓名>"},
        {"<会员姓名 >〈会员姓名〉", "0", "<会员姓名 >〈会员姓名〉"},
        {"余额<卡内余额>元", "-3.25", "余额-3.25元"},
    };
    for (const Case& c : cases) {
        Thyxx_SMS r;
        r.hymc = "赵敏";
        r.knje = *Currency::parse(c.knje);
        r.SMS_nr = QString::fromUtf8(c.tpl);
        EXPECT_EQ(fillSmsTemplate(r, kNow), QString::fromUtf8(c.expected)) << c.tpl;
    }
}

TEST(SmsText, RefusedTextsAndWhere)
{
    struct Case {
        const char* text;
        const char* message;   // "" when accepted
        qsizetype position;
    };
    // Positions count characters from 0, and -1 means there is no place to point at. In the second
    // row % stands at 4 and # at 6, yet # is reported: the characters are tried in a fixed order,
    // not in the order they occur in the text.
    const Case cases[] = {
        {"   ", "短信内容不能为空,请重新输入！", -1},
        {"满100%减#10", "短信内容中存在非法字符“#”，请修改后再保存！", 6},
        {"100%", "短信内容中存在非法字符“%”，请修改后再保存！", 3},
        {"A&B", "短信内容中存在非法字符“&”，请修改后再保存！", 1},
        {"[会员]", "短信内容中存在非法字符“[”，请修改后再保存！", 0},
        {"x]", "短信内容中存在非法字符“]”，请修改后再保存！", 1},
        {"欢迎光临！", "", -1},
    };
    for (const Case& c : cases) {
        const auto p = smsTextProblem(QString::fromUtf8(c.text));
        // An empty message marks a text that must be accepted, so there is no problem object to
        // look into.
        if (!*c.message) {
            EXPECT_FALSE(p) << c.text;
            continue;
        }
        ASSERT_TRUE(p) << c.text;
        EXPECT_EQ(p->message, QString::fromUtf8(c.message)) << c.text;
        EXPECT_EQ(p->position, c.position) << c.text;
    }
    // The counter starts from 60 and may go negative: 70 characters give -10. Outer spaces are not
    // counted, so "  ab  " uses 2 and leaves 58.
    EXPECT_EQ(smsCounterText(QString(70, QChar(u'好'))), "您还可以输入-10个字");
    EXPECT_EQ(smsCounterText("  ab  "), "您还可以输入58个字");
}

TEST(SmsStatusText, SignInOutcomes)
{
    // The last digit of the balance is dropped: 1234 is shown as 123.
    EXPECT_EQ(signInStatusText(0, 1234), "短信账号登录成功；短信余额：123");
    EXPECT_EQ(signInStatusText(7010, 0), "短信账号登录失败：用户不存在！");
    EXPECT_EQ(signInStatusText(7011, 0), "短信账号登录失败：密码错误！");
    EXPECT_EQ(signInStatusText(-1, 0), "短信账号登录失败：网络错误！");
    // A code without a text of its own falls back to the network error wording.
    EXPECT_EQ(signInStatusText(12345, 0), "短信账号登录失败：网络错误！");
}

TEST(SmsLog, InsertQuotesEveryText)
{
    TUpdate_SMS row;
    // The line break between two numbers goes into the SQL literal unchanged, while each single
    // quote is doubled, in the operator's name too. M_Name is not set here and is written as an
    // empty string, not left out.
    row.Tel = "13800000001\r\n13800000002";
    row.nr = "O'Neil's 店";
    row.zt = "发送完成！";
    row.sl = 1;
    row.bz = "自定义发送";
    EXPECT_EQ(updateSmsSql(row, kNow, "ad'min"),
              " insert into SMS_Record(Date_Time,Tel,nr,M_Name,zt,U_Name,sl,bz) values('2025-03-15 09:05:07',"
              "'13800000001\r\n13800000002','O''Neil''s 店','','发送完成！','ad''min',1,'自定义发送')");
}

// Against the real server and the stand-in gateway.
class SmsServiceServer : public qm::testing::SmsServerTest {
protected:
    // The status object and the gateway session outlive a single test, so both are reset here. A
    // test therefore starts signed out but with automatic sign-in on, and a send can sign in
    // without an earlier SMS_dl().
    void SetUp() override
    {
        SmsServerTest::SetUp();
        configure("shop", "s3cret", true);
        SmsStatus::instance().setText(QString());
        sms::SkLogout();
    }
    static void configure(const QString& name, const QString& pass, bool autoSignIn)
    {
        // True is stored as -1, not 1. A failing ASSERT leaves only this helper; the calling test
        // goes on.
        ASSERT_TRUE(Exec_SQL("update SMS_SYS set SMS_Name='" + name + "',SMS_Pass='" + pass
                             + "',Auto_dl=" + (autoSignIn ? "-1" : "0")));
    }
    // Rows come back in the order they were written. Callers index the columns by the select list:
    // 0 is the number, 3 the status, 4 the operator, 6 the kind of message.
    static std::vector<QStringList> logRows()
    {
        DataSet ds;
        EXPECT_TRUE(Select_SQL("select Tel,nr,M_Name,zt,U_Name,sl,bz from SMS_Record order by id", ds));
        std::vector<QStringList> out;
        for (ds.first(); !ds.eof(); ds.next()) {
            QStringList row;
            for (int i = 0; i < ds.fieldCount(); ++i) row << ds.value(i).toString();
            out.push_back(row);
        }
        return out;
    }
    // Waits for the queue to run dry, handling the window-thread calls of its worker.
    static void drain(std::shared_future<SmsSendOutcome> f)
    {
        // Blocking on the future would stop this thread from handling the events posted to it, so
        // the wait is cut into 10 ms slices with events processed in between. The last call picks
        // up what was posted just before the future became ready.
        while (f.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready)
            QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }
};

TEST_F(SmsServiceServer, AutomaticSignInStatus)
{
    struct Case {
        const char* name;
        const char* pass;
        bool autoSignIn;
        const char* status;
    };
    const Case cases[] = {
        // The balance follows: the suite's one gateway has sent for other tests.
        {"shop", "s3cret", true, "短信账号登录成功；短信余额："},
        {"nobody", "s3cret", true, "短信账号登录失败：用户不存在！"},
        {"shop", "wrong", true, "短信账号登录失败：密码错误！"},
        {"", "s3cret", true, ""},        // no account: no sign-in, status untouched
        {"shop", "s3cret", false, ""},   // no automatic sign-in
    };
    for (const Case& c : cases) {
        configure(c.name, c.pass, c.autoSignIn);
        // Cleared before each case, so that an empty status afterwards proves that SMS_dl() left
        // it alone and is not a remnant of the case before.
        SmsStatus::instance().setText(QString());
        SMS_dl();
        const QString status = QString::fromUtf8(c.status);
        // The balance itself depends on what was sent earlier, so this case accepts any digits
        // after the fixed text.
        if (status.endsWith(QStringLiteral("余额：")))
            EXPECT_TRUE(QRegularExpression(QLatin1Char('^') + status + QStringLiteral("\\d+$"))
                            .match(SmsStatus::instance().text())
                            .hasMatch())
                << SmsStatus::instance().text().toStdString();
        else EXPECT_EQ(SmsStatus::instance().text(), status) << c.name << c.autoSignIn;
        EXPECT_EQ(pub().SMS_Name, QString::fromUtf8(c.name)) << "settings load whatever the sign-in";
        EXPECT_EQ(pub().Net_Str, gateway().endpoint());
    }
    // The account is valid here, so only the unreachable endpoint can cause the failure. The base
    // SetUp() writes the working endpoint again for the next test.
    IniFile::sys_Setup().writeString("SMS", "Net", qm::testing::GatewayProcess::closedEndpoint());
    configure("shop", "s3cret", true);
    SMS_dl();
    EXPECT_EQ(SmsStatus::instance().text(), "短信账号登录失败：网络错误！");
}

TEST_F(SmsServiceServer, PasswordNeverShownOrLogged)
{
    // With a wrong password the sign-in fails, which exercises the error texts, the likeliest
    // place for the password to leak into.
    configure("shop", "wrong", true);
    SMS_dl();
    SMS_Send_ts([] {
        Thyxx_SMS r;
        r.lxdh = "13800000001";
        r.SMS_nr = "您好";
        r.Sms_lx = "会员交费";
        return r;
    }());
    // Jobs are handled in the order they were queued, so once this empty one is answered, the send
    // before it is finished too. It adds a log row of its own.
    drain(smsSendQueue().enqueue({"", "", ""}));
    for (const QString& t : sink.texts()) EXPECT_FALSE(t.contains("wrong")) << qPrintable(t);
    for (const QStringList& row : logRows()) EXPECT_FALSE(row.join('|').contains("wrong")) << qPrintable(row.join('|'));
    for (const QString& line : gateway().log()) EXPECT_FALSE(line.contains("wrong")) << qPrintable(line);
    EXPECT_EQ(SmsStatus::instance().text(), "短信账号登录失败：密码错误！");
}

TEST_F(SmsServiceServer, DirectSendsAreLoggedOnce)
{
    struct Case {
        const char* tel;
        const char* tpl;
        const char* zt;
    };
    const Case cases[] = {
        {"13800000001", "<会员姓名>您好，余额<卡内余额>", "发送完成！"},
        {"13800000002", "本店可开发票", "content refused"},
        {"13900000000", "您好", "部分号码或全部号码群发被拒绝！"},
    };
    std::shared_future<SmsSendOutcome> last;
    // The gateway keeps its list across tests, so the check at the end compares the difference and
    // not the total.
    const qsizetype sentBefore = gateway().sent().filter("13800000001").size();   // the suite's one gateway
    for (const Case& c : cases) {
        Thyxx_SMS r;
        r.hymc = "赵敏";
        r.knje = *Currency::parse("120.5");
        // The trailing spaces must be gone in the logged number, as the exact comparison of the
        // first row shows.
        r.lxdh = QString::fromUtf8(c.tel) + "  ";
        r.SMS_nr = QString::fromUtf8(c.tpl);
        r.Sms_lx = "会员交费";
        // False asks for a direct send, without the dialog.
        r.Send_zt = false;
        SMS_Send_ts(r);
    }
    drain(smsSendQueue().enqueue({"", "", ""}));
    const auto rows = logRows();
    ASSERT_EQ(rows.size(), 4u);   // three sends and the empty job used to wait
    EXPECT_EQ(rows[0], (QStringList{"13800000001", "赵敏您好，余额120.5", "", "发送完成！", "admin", "1", "会员交费"}));
    EXPECT_EQ(rows[1][0], "13800000002");
    // Only a part of the status is compared: it has to name the refused word, which a general text
    // for the result code would not do.
    EXPECT_TRUE(rows[1][3].contains("(发票)")) << qPrintable(rows[1][3]) << " the gateway's explanation";
    EXPECT_EQ(rows[2][3], "部分号码或全部号码群发被拒绝！");
    EXPECT_EQ(gateway().sent().filter("13800000001").size() - sentBefore, 1);
}

TEST_F(SmsServiceServer, NotSignedInIsLoggedAndNothingSent)
{
    configure("shop", "s3cret", false);   // no automatic sign-in before the check
    // With automatic sign-in off and SetUp() having signed out, the job meets no session. It must
    // still leave one log row with the reason, while the gateway's count stays the same.
    const int before = int(gateway().sent().size());
    drain(smsSendQueue().enqueue({"13800000001", "您好", "客户消费"}));
    const auto rows = logRows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][3], "用户未登录！");
    EXPECT_EQ(int(gateway().sent().size()), before);
}

TEST_F(SmsServiceServer, BlankTemplateOrBadTextSendsAndLogsNothing)
{
    Thyxx_SMS r;
    r.lxdh = "13800000001";
    // A blank template is dropped without a word, whereas the % in the second text is reported to
    // the user. That is why exactly one message is expected below for two refused sends.
    r.SMS_nr = "   ";
    SMS_Send_ts(r);
    r.SMS_nr = "满100%减10";
    SMS_Send_ts(r);
    drain(smsSendQueue().enqueue({"", "", ""}));
    EXPECT_EQ(logRows().size(), 1u) << "only the empty job used to wait";
    EXPECT_EQ(sink.texts(), QStringList{"短信内容中存在非法字符“%”，请修改后再保存！"});
}

TEST_F(SmsServiceServer, DialogShownOnlyWhenAskedAndNotSwitchedOff)
{
    std::vector<SmsDialogRequest> opened;
    // The opener only records the request, so no window appears and the filled text can be
    // checked.
    setSmsDialogOpener([&](const SmsDialogRequest& r) { opened.push_back(r); });
    Thyxx_SMS r;
    r.hykh = "M0001";
    r.hymc = "赵敏";
    r.lxdh = "13800000001";
    r.SMS_nr = "<会员姓名>您好";
    r.Sms_lx = "会员消费";
    struct Case {
        bool iniNoDialog, sendZt, shown;
    };
    // The dialog needs both Send_zt set and the ini switch off, which is the first case alone. The
    // other three go straight to the queue, hence three log rows plus the empty job at the end.
    for (const Case c :
         {Case{false, true, true}, Case{true, true, false}, Case{false, false, false}, Case{true, false, false}}) {
        IniFile::sysSetup().writeBool("SMS", "SMS_Send", c.iniNoDialog);
        opened.clear();
        r.Send_zt = c.sendZt;
        SMS_Send_ts(r);
        ASSERT_EQ(opened.size(), c.shown ? 1u : 0u) << c.iniNoDialog << c.sendZt;
        if (c.shown) {
            EXPECT_EQ(opened[0].text, "赵敏您好");
            EXPECT_EQ(opened[0].tel, "13800000001");
            EXPECT_EQ(opened[0].hykh, "M0001");
            EXPECT_EQ(opened[0].kind, "会员消费");
        }
    }
    // The opener refers to the local vector, so it has to be removed before the test returns.
    setSmsDialogOpener({});
    drain(smsSendQueue().enqueue({"", "", ""}));
    EXPECT_EQ(logRows().size(), 4u) << "three direct sends and the empty job";
}

TEST_F(SmsServiceServer, LoadSmsTakesTheOwnersNumber)
{
    // The number is read from Sys_Setup into the shared settings, so the row must be changed
    // before Load_Sms() runs.
    ASSERT_TRUE(Exec_SQL("update Sys_Setup set tel='13512345678'"));
    Load_Sms();
    EXPECT_EQ(pub().Yybb_Tel, "13512345678");
}
