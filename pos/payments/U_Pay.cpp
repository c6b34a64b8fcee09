#include "pos/payments/U_Pay.h"

#include "core/ui/UiService.h"
#include "platform/ini/IniFile.h"
#include "platform/ini/ProgramFolder.h"

#include <QEventLoop>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTimer>
#include <QUrl>

namespace qm::pos {
namespace {

std::function<QDateTime()>& clockHook()
{
    static std::function<QDateTime()> clock;
    return clock;
}

ScanPayTransport& transportHook()
{
    static ScanPayTransport transport;
    return transport;
}

constexpr qint64 kMaxReply = 64 * 1024;

QString timeText(const QDateTime& t) { return t.toString(QStringLiteral("yyyyMMddHHmmss")); }

// A JSON string with the escaping JSON requires; written by hand because the service reads
// the members in order and QJsonObject sorts them.
void appendJsonString(QString& out, const QString& value)
{
    out += QLatin1Char('"');
    for (const QChar ch : value) {
        const char16_t c = ch.unicode();
        switch (c) {
        case u'"':
            out += QLatin1String("\\\"");
            break;
        case u'\\':
            out += QLatin1String("\\\\");
            break;
        case u'\b':
            out += QLatin1String("\\b");
            break;
        case u'\f':
            out += QLatin1String("\\f");
            break;
        case u'\n':
            out += QLatin1String("\\n");
            break;
        case u'\r':
            out += QLatin1String("\\r");
            break;
        case u'\t':
            out += QLatin1String("\\t");
            break;
        default:
            if (c < 0x20) out += QStringLiteral("\\u%1").arg(unsigned(c), 4, 16, QLatin1Char('0'));
            else out += ch;
        }
    }
    out += QLatin1Char('"');
}

using Member = std::pair<const char*, QString>;

QString jsonObject(std::initializer_list<Member> members)
{
    QString out = QStringLiteral("{");
    bool first = true;
    for (const auto& [name, value] : members) {
        if (!first) out += QLatin1Char(',');
        first = false;
        appendJsonString(out, QString::fromLatin1(name));
        out += QLatin1Char(':');
        appendJsonString(out, value);
    }
    return out + QLatin1Char('}');
}

bool anyEmpty(std::initializer_list<const QString*> values)
{
    for (const QString* v : values) {
        if (v->isEmpty()) return true;
    }
    return false;
}

int deployInteger(const QString& key, int def)
{
    const IniFile deploy(inProgramFolder(QStringLiteral("Deploy.ini")));
    const int value = deploy.readInteger(QStringLiteral("ScanPay"), key, def);
    return value > 0 ? value : def;
}

int sendAndRead(const QString& path, const QString& request, QString* outTradeNo)
{
    const ScanPayTransport& hook = transportHook();
    const QByteArray body = request.toUtf8();
    const ScanPayResponse response = hook ? hook(path, body) : postScanPay(path, body);
    QString message;
    const int result = readScanPayReply(response, outTradeNo, &message);
    if (!message.isEmpty()) ui::showMessage(message);
    return result;
}

}   // namespace

QDateTime payNow()
{
    const auto& clock = clockHook();
    return clock ? clock() : QDateTime::currentDateTime();
}

void setPayClockForTesting(std::function<QDateTime()> clock) { clockHook() = std::move(clock); }

QString Sb_Union(const TsbPay& p)
{
    if (anyEmpty(
            {&p.pay_type, &p.terminal_trace, &p.auth_no, &p.total_fee, &p.merchant_no, &p.terminal_id, &p.key_sign}))
        return {};
    const QString time = timeText(payNow());
    const QString sign = paySignature({p.pay_type, p.merchant_no, p.terminal_id, p.terminal_trace, time}, p.auth_no,
                                      p.total_fee, p.key_sign);
    return jsonObject({{"pay_ver", QStringLiteral("100")},
                       {"pay_type", p.pay_type},
                       {"service_id", QStringLiteral("010")},
                       {"merchant_no", p.merchant_no},
                       {"terminal_id", p.terminal_id},
                       {"terminal_trace", p.terminal_trace},
                       {"terminal_time", time},
                       {"auth_no", p.auth_no},
                       {"total_fee", p.total_fee},
                       {"key_sign", sign}});
}

QString Sb_QueryUnion(const TsbPay& p)
{
    if (anyEmpty({&p.pay_type, &p.terminal_trace, &p.merchant_no, &p.terminal_id, &p.key_sign})) return {};
    const QString time = timeText(payNow());
    const QString sign = querySignature({p.pay_type, p.merchant_no, p.terminal_id, p.terminal_trace, time},
                                        p.out_trade_no, p.key_sign);
    return jsonObject({{"pay_ver", QStringLiteral("100")},
                       {"pay_type", p.pay_type},
                       {"service_id", QStringLiteral("010")},
                       {"merchant_no", p.merchant_no},
                       {"terminal_id", p.terminal_id},
                       {"terminal_trace", p.terminal_trace},
                       {"terminal_time", time},
                       {"out_trade_no", p.out_trade_no},
                       {"key_sign", sign}});
}

std::optional<QString> totalFee(Currency amount)
{
    constexpr std::int64_t rawPerFen = Currency::Scale / 100;
    if (amount.raw() <= 0 || amount.raw() % rawPerFen != 0) return std::nullopt;
    return QString::number(amount.raw() / rawPerFen);
}

QString payTypeForCode(const QString& code, const QString& current)
{
    if (code.startsWith(QLatin1Char('1'))) return QStringLiteral("010");
    if (code.startsWith(QLatin1Char('2'))) return QStringLiteral("020");
    return current;
}

int readScanPayReply(const ScanPayResponse& response, QString* outTradeNo, QString* message)
{
    message->clear();
    if (response.httpStatus == 0) {
        if (!response.left) {
            *message = QStringLiteral("支付失败！错误提示：") + response.error;
            return kSbFailed;
        }
        return kSbUnknown;
    }
    if (response.httpStatus != 200 || response.body.size() > kMaxReply) return kSbUnknown;
    const QJsonDocument doc = QJsonDocument::fromJson(response.body);
    if (!doc.isObject()) return kSbUnknown;
    const QJsonObject reply = doc.object();
    const QString returnCode = reply.value(QLatin1String("return_code")).toString();
    const QString resultCode = reply.value(QLatin1String("result_code")).toString();
    const QString refusal = QStringLiteral("支付失败！错误提示：")
        + reply.value(QLatin1String("return_msg")).toString();
    if (returnCode == QLatin1String("02")) {
        *message = refusal;
        return kSbFailed;
    }
    if (returnCode != QLatin1String("01")) return kSbUnknown;
    if (outTradeNo && reply.contains(QLatin1String("out_trade_no")))
        *outTradeNo = reply.value(QLatin1String("out_trade_no")).toString();
    if (resultCode == QLatin1String("01")) return kSbPaid;
    if (resultCode == QLatin1String("02")) {
        *message = refusal;
        return kSbFailed;
    }
    if (resultCode == QLatin1String("03")) return kSbPaying;
    return kSbUnknown;
}

int Sb_Pay(const QString& request, QString* outTradeNo) { return sendAndRead(kSbPayPath, request, outTradeNo); }

int Sb_PayQuery(const TsbPay& pay, QString* outTradeNo)
{
    const QString request = Sb_QueryUnion(pay);
    if (request.isEmpty()) return kSbFailed;
    return sendAndRead(kSbQueryPath, request, outTradeNo);
}

int unknownQueriesBeforeAsking() { return deployInteger(QStringLiteral("UnknownQueries"), 12); }

void setScanPayTransportForTesting(ScanPayTransport transport) { transportHook() = std::move(transport); }

ScanPayResponse postScanPay(const QString& path, const QByteArray& body)
{
    const IniFile deploy(inProgramFolder(QStringLiteral("Deploy.ini")));
    const QString section = QStringLiteral("ScanPay");
    ScanPayResponse response;
    QString address = deploy.readString(section, QStringLiteral("Url")).trimmed();
    while (address.endsWith(QLatin1Char('/'))) address.chop(1);
    // The path is appended as written: the query's double slash goes out as it stands.
    const QUrl url(address + path, QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty()) {
        response.error = QStringLiteral("扫呗服务地址未设置或不是https地址");
        return response;
    }
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
    const QString caFile = deploy.readString(section, QStringLiteral("CaFile")).trimmed();
    if (!caFile.isEmpty()) {
        const auto cas = QSslCertificate::fromPath(caFile, QSsl::Pem);
        if (cas.isEmpty()) {
            response.error = QStringLiteral("扫呗服务的根证书无法读取：") + caFile;
            return response;
        }
        tls.setCaCertificates(cas);
    }
    QNetworkRequest request(url);
    request.setSslConfiguration(tls);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    request.setRawHeader(QByteArrayLiteral("Content-Encoding"), QByteArrayLiteral("utf-8"));
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);

    QNetworkAccessManager manager;
    // Each payment on a connection of its own: nothing of an earlier attempt carries over.
    manager.setAutoDeleteReplies(false);
    std::unique_ptr<QNetworkReply> reply(manager.post(request, body));
    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    bool timedOut = false;
    bool tooLarge = false;
    QObject::connect(&deadline, &QTimer::timeout, &loop, [&] {
        timedOut = true;
        reply->abort();
    });
    QObject::connect(reply.get(), &QNetworkReply::encrypted, &loop, [&] { response.left = true; });
    QObject::connect(reply.get(), &QNetworkReply::uploadProgress, &loop, [&](qint64 sent, qint64) {
        if (sent > 0) response.left = true;
    });
    QObject::connect(reply.get(), &QNetworkReply::readyRead, &loop, [&] {
        if (reply->bytesAvailable() > kMaxReply) {
            tooLarge = true;
            reply->abort();
        }
    });
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    deadline.start(deployInteger(QStringLiteral("TimeoutMs"), 15000));
    if (!reply->isFinished()) loop.exec(QEventLoop::ExcludeUserInputEvents);
    deadline.stop();

    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (tooLarge) {
        response.left = true;
        response.httpStatus = 200;
        response.body = QByteArray(kMaxReply + 1, ' ');
        return response;
    }
    if (status.isValid() && !timedOut) {
        response.left = true;
        response.httpStatus = status.toInt();
        response.body = reply->readAll();
        return response;
    }
    response.error = timedOut ? QStringLiteral("连接扫呗服务超时") : reply->errorString();
    return response;
}

}   // namespace qm::pos
