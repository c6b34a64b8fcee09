#include "core/sms/SmsService.h"
#include "core/sms/SmsSendQueue.h"
#include "core/sms/U_SMS.h"
#include "core/net/U_Public.h"
#include "core/ui/UiService.h"
#include "platform/dataset/DataSet.h"
#include "platform/ini/IniFile.h"
#include "platform/ini/ProgramFolder.h"
#include "platform/sms/GatewayProtocol.h"
#include "platform/sms/SmsLibrary.h"
#include "platform/sql/SqlDatabase.h"
#include "platform/types/Format.h"
#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>
#include <chrono>
#include <thread>

namespace qm {

namespace {

SmsDialogOpener g_dialogOpener;
std::mutex g_openerLock;

const QString kSection = QStringLiteral("SMS");

QString deploySms(const QString& key, const QString& def)
{
    const QString v = IniFile(inProgramFolder(QStringLiteral("Deploy.ini"))).readString(kSection, key).trimmed();
    return v.isEmpty() ? def : v;
}

bool onWindowThread()
{
    const QCoreApplication* app = QCoreApplication::instance();
    return !app || QThread::currentThread() == app->thread();
}

QString money(const Currency& c) { return c.toString(); }

}   // namespace

SmsSettings smsSettingsFrom(DataSet& sms)
{
    SmsSettings s;
    if (!sms.active() || sms.isEmpty()) return s;
    sms.first();
    auto text = [&](const char* f) {
        return sms.hasField(QString::fromLatin1(f)) ? sms.value(QString::fromLatin1(f)).toString() : QString();
    };
    auto flag = [&](const char* f) {
        return sms.hasField(QString::fromLatin1(f)) && sms.value(QString::fromLatin1(f)).toBool();
    };
    s.SMS_Name = text("SMS_Name");
    s.SMS_Pass = text("SMS_Pass");
    s.net = sms.hasField(QStringLiteral("net")) ? int(sms.value(QStringLiteral("net")).toInt()) : 0;
    s.Auto_dl = flag("Auto_dl");
    s.hysr = flag("hysr");
    s.hyjf = flag("hyjf");
    s.hyxf = flag("hyxf");
    s.dhjf = flag("dhjf");
    s.khxf = flag("khxf");
    s.khwx = flag("khwx");
    s.hysr_nr = text("hysr_nr");
    s.hyjf_nr = text("hyjf_nr");
    s.hyxf_nr = text("hyxf_nr");
    s.dhjf_nr = text("dhjf_nr");
    s.khxf_nr = text("khxf_nr");
    s.khwx_nr = text("khwx_nr");
    return s;
}

void applySmsSettings(const SmsSettings& s, const QString& netStr)
{
    auto& g = pub();
    g.SMS_Name = s.SMS_Name;
    g.SMS_Pass = s.SMS_Pass;
    g.SMS_Net = s.net;
    g.hysr_SMS = s.hysr;
    g.hysr_nr = s.hysr_nr;
    g.hyjf_SMS = s.hyjf;
    g.hyjf_nr = s.hyjf_nr;
    g.hyxf_SMS = s.hyxf;
    g.hyxf_nr = s.hyxf_nr;
    g.dhjf_SMS = s.dhjf;
    g.dhjf_nr = s.dhjf_nr;
    g.khxf_sms = s.khxf;
    g.khxf_nr = s.khxf_nr;
    g.khwx_SMS = s.khwx;
    g.khwx_nr = s.khwx_nr;
    g.Net_Str = netStr;
}

QString defaultGatewayEndpoints()
{
    return deploySms(QStringLiteral("Gateway"), QStringLiteral("127.0.0.1:%1").arg(sms::kDefaultGatewayPort));
}

QString networkEndpoints(int net)
{
    if (net == 1)
        return deploySms(QStringLiteral("Net1"),
                         QStringLiteral("127.0.0.1:%1;localhost:%1").arg(sms::kDefaultGatewayPort));
    return deploySms(QStringLiteral("Net0"), QStringLiteral("127.0.0.1:%1").arg(sms::kDefaultGatewayPort));
}

SmsStatus& SmsStatus::instance()
{
    static SmsStatus* status = [] {
        auto* s = new SmsStatus;
        if (QCoreApplication* app = QCoreApplication::instance()) s->moveToThread(app->thread());
        return s;
    }();
    return *status;
}

void SmsStatus::setText(const QString& text)
{
    m_text = text;
    emit textChanged(text);
}

QString signInStatusText(int result, int points)
{
    switch (result) {
    case sms::kOk:
        return QStringLiteral("短信账号登录成功；短信余额：") + QString::number(points / sms::kPointsPerMessage);
    case sms::kNoSuchAccount:
        return QStringLiteral("短信账号登录失败：用户不存在！");
    case sms::kWrongPassword:
        return QStringLiteral("短信账号登录失败：密码错误！");
    default:
        return QStringLiteral("短信账号登录失败：网络错误！");
    }
}

void runOnWindowThread(std::function<void()> f)
{
    if (onWindowThread()) {
        f();
        return;
    }
    QMetaObject::invokeMethod(&SmsStatus::instance(), std::move(f), Qt::QueuedConnection);
}

std::recursive_mutex& smsSessionLock()
{
    static std::recursive_mutex lock;
    return lock;
}

SmsSessionGuard::SmsSessionGuard()
{
    if (QCoreApplication::instance() && onWindowThread()) {
        while (!smsSessionLock().try_lock()) {
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 20);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return;
    }
    smsSessionLock().lock();
}

SmsSessionGuard::~SmsSessionGuard() { smsSessionLock().unlock(); }

void SMS_dl()
{
    SmsSessionGuard session;
    DataSet sys;
    if (!Select_SQL(QStringLiteral("select * from SMS_SYS"), sys)) return;
    const SmsSettings settings = smsSettingsFrom(sys);
    const QString netStr = IniFile::sys_Setup().readString(kSection, QStringLiteral("Net"), defaultGatewayEndpoints());
    QString status;
    if (!settings.SMS_Name.isEmpty() && settings.Auto_dl) {
        // Signs in with the values just loaded, whichever thread runs this.
        const int r = U_SMS::SMS_dl(settings.SMS_Name, settings.SMS_Pass, netStr);
        int points = 0;
        if (r == sms::kOk) U_SMS::SMS_Cxye(points);
        status = signInStatusText(r, points);
    }
    runOnWindowThread([settings, netStr, status] {
        applySmsSettings(settings, netStr);
        if (!status.isEmpty()) SmsStatus::instance().setText(status);
    });
}

void Load_Sms()
{
    DataSet ds;
    if (!Select_SQL(QStringLiteral("select tel from Sys_Setup"), ds)) return;
    const QString tel = ds.active() && !ds.isEmpty() ? ds.value(QStringLiteral("tel")).toString() : QString();
    runOnWindowThread([tel] { pub().Yybb_Tel = tel; });
}

QString updateSmsSql(const TUpdate_SMS& rec, const QDateTime& now, const QString& operatorName)
{
    using sql::quote;
    return QStringLiteral(" insert into SMS_Record(Date_Time,Tel,nr,M_Name,zt,U_Name,sl,bz) values(")
        + quote(now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))) + QLatin1Char(',') + quote(rec.Tel)
        + QLatin1Char(',') + quote(rec.nr) + QLatin1Char(',') + quote(rec.M_Name) + QLatin1Char(',') + quote(rec.zt)
        + QLatin1Char(',') + quote(operatorName) + QLatin1Char(',') + QString::number(rec.sl) + QLatin1Char(',')
        + quote(rec.bz) + QLatin1Char(')');
}

void Update_SMS(const TUpdate_SMS& Rec_SMS)
{
    ui::BusyCursor busy;
    Exec_SQL(updateSmsSql(Rec_SMS, QDateTime::currentDateTime(), pub().U_Name));
}

QString fillSmsTemplate(const Thyxx_SMS& r, const QDateTime& now)
{
    QString s = r.SMS_nr.trimmed();
    const std::pair<const char*, QString> values[] = {
        {"<会员卡号>", r.hykh},
        {"<会员姓名>", r.hymc},
        {"<交费金额>", money(r.jfje)},
        {"<消费金额>", money(r.xfje)},
        {"<累计消费>", money(r.ljxf)},
        {"<本次积分>", QString::number(r.bcjf)},
        {"<当前积分>", QString::number(r.dqjf)},
        {"<卡内余额>", money(r.knje)},
        {"<赠送金额>", money(r.zsje)},
        {"<当前日期>", fmt::date(now.date())},
        {"<当前时间>", fmt::time(now.time())},
        {"<会员生日>", r.hysr},
        {"<兑换积分>", QString::number(r.dhjf)},
        {"<客户名称>", r.khmc},
        {"<应收金额>", money(r.ysje)},
        {"<实收金额>", money(r.ssje)},
        {"<优惠金额>", money(r.yhje)},
        {"<欠款金额>", money(r.qkje)},
    };
    for (const auto& [placeholder, value] : values) s.replace(QString::fromUtf8(placeholder), value, Qt::CaseSensitive);
    return s;
}

std::optional<SmsTextProblem> illegalCharProblem(const QString& text)
{
    for (const QChar c : {QChar('#'), QChar('%'), QChar('&'), QChar('['), QChar(']')}) {
        const qsizetype at = text.indexOf(c);
        if (at >= 0)
            return SmsTextProblem{QStringLiteral("短信内容中存在非法字符“") + c + QStringLiteral("”，请修改后再保存！"),
                                  at};
    }
    return std::nullopt;
}

std::optional<SmsTextProblem> smsTextProblem(const QString& text)
{
    if (text.trimmed().isEmpty()) return SmsTextProblem{QStringLiteral("短信内容不能为空,请重新输入！"), -1};
    return illegalCharProblem(text);
}

QString smsCounterText(const QString& text)
{
    return QStringLiteral("您还可以输入") + QString::number(60 - text.trimmed().size()) + QStringLiteral("个字");
}

void setSmsDialogOpener(SmsDialogOpener opener)
{
    std::lock_guard<std::mutex> lock(g_openerLock);
    g_dialogOpener = std::move(opener);
}

std::optional<std::shared_future<SmsSendOutcome>> SMS_Send_ts(const Thyxx_SMS& hyxx_sms, const QDateTime& now,
                                                              SmsSendQueue* queue)
{
    if (hyxx_sms.SMS_nr.trimmed().isEmpty()) return std::nullopt;
    SmsDialogRequest request;
    request.text = fillSmsTemplate(hyxx_sms, now.isValid() ? now : QDateTime::currentDateTime());
    request.tel = hyxx_sms.lxdh;
    request.hykh = hyxx_sms.hykh;
    request.hymc = hyxx_sms.hymc;
    request.kind = hyxx_sms.Sms_lx;
    const bool noDialog = IniFile::sysSetup().readBool(kSection, QStringLiteral("SMS_Send"), false);
    SmsDialogOpener opener;
    {
        std::lock_guard<std::mutex> lock(g_openerLock);
        opener = g_dialogOpener;
    }
    if (noDialog || !hyxx_sms.Send_zt || !opener) return sendSmsDirect(request.tel, request.text, request.kind, queue);
    runOnWindowThread([opener, request] { opener(request); });
    return std::nullopt;
}

}   // namespace qm
