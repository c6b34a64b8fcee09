/*
 * Passes sign-in, sending, content checking, balance and password calls on to the gateway library,
 * encoding text to GBK on the way in and decoding it on the way out. The library's integer results
 * are returned unchanged; sending also looks its code up in a table of texts. SMS_Send takes no
 * SmsSessionGuard of its own, while the other gateway calls here open one first. The content check
 * signs in again before it asks the gateway.
 */
#include "core/sms/U_SMS.h"
#include "core/sms/SmsService.h"
#include "platform/encoding/Gbk.h"
#include "platform/sms/SmsLibrary.h"
#include <QByteArray>
#include <QStringList>
#include <array>
#include <utility>

namespace qm::U_SMS {

namespace {

// The lookup walks this table from the top and stops at the first match, so a code entered twice
// would show only its first text.
constexpr std::pair<int, const char*> kSendResults[] = {
    {0, "发送完成！"},
    {7001, "数据校验错误！"},
    {7020, "余额不足！"},
    {7035, "短信内容无效！"},
    {7061, "部分号码或全部号码群发被拒绝！"},
    {-10054, "用户未登录，请先登录！"},
    {-3, "发送格式不正确！"},
    {-2, "号码为空或发送内容为空！"},
    {-1, "网络错误，或调用组件错误！"},
};

}   // namespace

QString sendResultText(int code)
{
    for (const auto& [c, text] : kSendResults)
        if (c == code) return QString::fromUtf8(text);
    return {};
}

int SMS_dl(const QString& SMS_AUser, const QString& SMS_APass, const QString& SMS_AHost)
{
    SmsSessionGuard session;
    sms::SkLogout();
    // The encoded bytes stay in named locals because SkInit gets bare pointers into them, which
    // must remain valid until the call returns.
    const QByteArray host = gbk::encode(SMS_AHost);
    const QByteArray user = gbk::encode(SMS_AUser);
    const QByteArray pass = gbk::encode(SMS_APass);
    return sms::SkInit(host.constData(), user.constData(), pass.constData(), 0, "", 0, "", "");
}

int SMS_Send(const QString& ATel, const QString& AMsg, QString& Fail_Tel, QString& SMS_Result_Str)
{
    const QByteArray tel = gbk::encode(ATel);
    const QByteArray msg = gbk::encode(AMsg);
    // The failure buffer must hold every failed number: it is sized from the number list
    // (numbers joined by CR LF can never be longer than the list plus a CR per line), not
    // from the text, or a long list with a short text loses failed numbers.
    const qsizetype lines = tel.count('\n') + 1;
    // Two 11-digit numbers joined by LF are 23 bytes on 2 lines, so the second size is 23 + 2 + 1
    // = 26. A 10-character text gives only 20, and 26 is taken.
    const int capacity = int(qMax<qsizetype>(2 * AMsg.size(), tel.size() + lines + 1));
    QByteArray success(capacity, '\0');
    QByteArray failure(capacity, '\0');
    int successSize = capacity;
    int failureSize = capacity;
    const int r = sms::SkMultiSend(sms::kContentTypeText, "", "", tel.constData(), msg.constData(), success.data(),
                                   failure.data(), successSize, failureSize);
    // The length found after the call is clamped to 0..capacity before the buffer is cut to it.
    Fail_Tel = gbk::decode(failure.left(qBound(0, failureSize, capacity)));
    const QString text = sendResultText(r);
    if (!text.isEmpty()) SMS_Result_Str = text;
    return r;
}

int SMS_CheckContent(const QString& AMsg, QString& AErrorText)
{
    SmsSessionGuard session;
    // The qualifier is needed: inside this namespace plain SMS_dl finds the three-argument
    // function and hides the outer one.
    qm::SMS_dl();
    std::array<char, sms::kCheckBufferSize> buffer{};
    const QByteArray msg = gbk::encode(AMsg);
    const int r = sms::SkCheckContent(msg.constData(), buffer.data());
    // QByteArray reads up to the first zero byte, so forcing the last byte to zero keeps that read
    // inside the array even when the library fills it.
    buffer.back() = '\0';
    AErrorText = gbk::decode(QByteArray(buffer.data()));
    return r;
}

int SMS_Cxye(int& AFreePoints)
{
    SmsSessionGuard session;
    return sms::SkQueryAccu(AFreePoints);
}

int SMS_Xgmm(const QString& ANewPwd)
{
    SmsSessionGuard session;
    const QByteArray pwd = gbk::encode(ANewPwd);
    return sms::SkModifyPwd(pwd.constData());
}

}   // namespace qm::U_SMS
