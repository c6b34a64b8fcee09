#include "pos/payments/service/ScanPayService.h"

#include "pos/payments/ScanPayProtocol.h"

#include <QDateTime>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTextStream>
#include <QThread>
#include <QTimer>

#include <future>

namespace qm::pos::scanpay {
namespace {

const QString kPayPath = QStringLiteral("/lcsw/pay/100/barcodepay");
const QString kQueryPath = QStringLiteral("/lcsw//pay/100/query");

bool parseTerminal(const QString& text, Terminal* out)
{
    const QStringList parts = text.trimmed().split(QLatin1Char(':'));
    if (parts.size() != 3 || parts[0].isEmpty() || parts[1].isEmpty() || parts[2].isEmpty()) return false;
    *out = {parts[0], parts[1], parts[2]};
    return true;
}

QByteArray json(std::initializer_list<std::pair<const char*, QString>> members)
{
    QJsonObject o;
    for (const auto& [k, v] : members) o.insert(QLatin1String(k), v);
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

QByteArray refusal(const QString& message)
{
    return json({{"return_code", QStringLiteral("02")}, {"return_msg", message}});
}

QString member(const QJsonObject& o, const char* name) { return o.value(QLatin1String(name)).toString(); }

bool allDigits(const QString& s)
{
    if (s.isEmpty()) return false;
    for (const QChar c : s) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    }
    return true;
}

}   // namespace

std::optional<ServiceSettings> loadServiceSettings(const QStringList& args, QString* error)
{
    ServiceSettings s;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (i + 1 >= args.size()) {
            *error = QStringLiteral("%1 needs a value").arg(a);
            return std::nullopt;
        }
        const QString v = args[++i];
        bool ok = true;
        if (a == QLatin1String("--listen")) {
            s.listenAddress = v;
        } else if (a == QLatin1String("--port")) {
            const uint port = v.toUInt(&ok);
            ok = ok && port <= 65535;
            s.port = quint16(port);
        } else if (a == QLatin1String("--cert")) {
            s.certFile = v;
        } else if (a == QLatin1String("--key")) {
            s.keyFile = v;
        } else if (a == QLatin1String("--log")) {
            s.logPath = v;
        } else if (a == QLatin1String("--hold-ms")) {
            s.holdMs = v.toInt(&ok);
        } else if (a == QLatin1String("--terminal")) {
            Terminal t;
            ok = parseTerminal(v, &t);
            s.terminals.append(t);
        } else if (a == QLatin1String("--accounts")) {
            QFile f(v);
            if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) {
                *error = QStringLiteral("cannot read %1: %2").arg(v, f.errorString());
                return std::nullopt;
            }
            QTextStream in(&f);
            while (ok && !in.atEnd()) {
                const QString line = in.readLine().trimmed();
                if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
                Terminal t;
                ok = parseTerminal(line, &t);
                s.terminals.append(t);
            }
        } else {
            *error = QStringLiteral("unknown option %1").arg(a);
            return std::nullopt;
        }
        if (!ok) {
            *error = QStringLiteral("bad value for %1").arg(a);
            return std::nullopt;
        }
    }
    if (s.certFile.isEmpty() || s.keyFile.isEmpty()) {
        *error = QStringLiteral("--cert and --key are needed");
        return std::nullopt;
    }
    return s;
}

ScanPayBook::ScanPayBook(ServiceSettings settings) : m_settings(std::move(settings)) {}

int ScanPayBook::charges(const QString& terminalTrace) const
{
    const std::lock_guard lock(m_lock);
    return m_charges.value(terminalTrace);
}

QStringList ScanPayBook::paths() const
{
    const std::lock_guard lock(m_lock);
    return m_paths;
}

void ScanPayBook::log(const QString& line)
{
    if (m_settings.logPath.isEmpty()) return;
    QFile f(m_settings.logPath);
    if (f.open(QIODevice::WriteOnly | QIODevice::Append))
        f.write((QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss ")) + line).toUtf8() + '\n');
}

ScanPayBook::Reply ScanPayBook::handle(const QString& path, const QByteArray& body)
{
    const std::lock_guard lock(m_lock);
    m_paths.append(path);
    if (body.size() > kMaxRequestBody) return {413, refusal(QStringLiteral("请求过大"))};
    const QJsonDocument doc = QJsonDocument::fromJson(body);
    if (!doc.isObject()) return {200, refusal(QStringLiteral("请求不是JSON"))};
    const QJsonObject request = doc.object();
    Reply reply;
    if (path == kPayPath) reply = pay(request);
    else if (path == kQueryPath) reply = query(request);
    else reply = {404, refusal(QStringLiteral("路径不存在"))};
    // Never the token or the signature: the trace and what became of it.
    log(QStringLiteral("%1 terminal=%2 trace=%3 -> %4 %5")
            .arg(path, member(request, "terminal_id"), member(request, "terminal_trace"))
            .arg(reply.status)
            .arg(QString::fromUtf8(reply.body.left(200))));
    return reply;
}

ScanPayBook::Reply ScanPayBook::pay(const QJsonObject& r)
{
    const ScanPaySigned head{member(r, "pay_type"), member(r, "merchant_no"), member(r, "terminal_id"),
                             member(r, "terminal_trace"), member(r, "terminal_time")};
    const QString authNo = member(r, "auth_no");
    const QString fee = member(r, "total_fee");
    const auto terminal = std::find_if(m_settings.terminals.cbegin(), m_settings.terminals.cend(),
                                       [&](const Terminal& t) { return t.terminalId == head.terminal_id; });
    if (terminal == m_settings.terminals.cend() || terminal->merchantNo != head.merchant_no)
        return {200, refusal(QStringLiteral("终端不存在"))};
    if (member(r, "key_sign") != paySignature(head, authNo, fee, terminal->token))
        return {200, refusal(QStringLiteral("签名错误"))};
    if (member(r, "pay_ver") != QLatin1String("100") || member(r, "service_id") != QLatin1String("010")
        || head.terminal_trace.isEmpty() || !allDigits(authNo) || !allDigits(fee) || fee.startsWith(QLatin1Char('0')))
        return {200, refusal(QStringLiteral("参数错误"))};

    const QString traceKey = head.terminal_id + QLatin1Char('\n') + head.terminal_trace;
    if (const auto known = m_byTrace.constFind(traceKey); known != m_byTrace.cend()) {
        const Payment& first = m_byOrder[*known];
        if (first.authNo != authNo || first.totalFee != fee) return {200, refusal(QStringLiteral("终端流水号重复"))};
        // The same payment sent again: its answer as it stands now, never a second charge.
        if (const auto odd = oddReply(first)) return *odd;
        return {200, answer(first)};
    }

    Payment p;
    p.outTradeNo = QStringLiteral("SB") + QDateTime::currentDateTime().toString(QStringLiteral("yyMMddHHmmss"))
        + QStringLiteral("%1").arg(++m_sequence % 1000000, 6, 10, QLatin1Char('0'));
    p.trace = head.terminal_trace;
    p.authNo = authNo;
    p.totalFee = fee;
    p.terminalId = head.terminal_id;
    const int kind = authNo.right(2).toInt();
    Reply reply;
    switch (kind) {
    case 1:
        p.state = Payment::State::Refused;
        break;
    case 2:
    case 3:
        p.state = Payment::State::Paying;
        // The digit before the last two: queries until the end (at least one).
        p.queriesLeft = std::max(1, authNo.size() >= 3 ? authNo.mid(authNo.size() - 3, 1).toInt() : 1);
        p.refuseAtEnd = kind == 3;
        break;
    default:
        break;
    }
    p.kind = kind;
    const auto odd = oddReply(p);
    if (p.state == Payment::State::Paid && !odd) ++m_charges[p.trace];
    if (odd) reply = *odd;
    else if (kind == 4) reply = {200, answer(p), m_settings.holdMs};   // charged, but the answer comes too late
    else reply = {200, answer(p)};
    m_byTrace.insert(traceKey, p.outTradeNo);
    m_byOrder.insert(p.outTradeNo, p);
    return reply;
}

ScanPayBook::Reply ScanPayBook::query(const QJsonObject& r)
{
    const ScanPaySigned head{member(r, "pay_type"), member(r, "merchant_no"), member(r, "terminal_id"),
                             member(r, "terminal_trace"), member(r, "terminal_time")};
    const QString outTradeNo = member(r, "out_trade_no");
    const auto terminal = std::find_if(m_settings.terminals.cbegin(), m_settings.terminals.cend(),
                                       [&](const Terminal& t) { return t.terminalId == head.terminal_id; });
    if (terminal == m_settings.terminals.cend() || terminal->merchantNo != head.merchant_no)
        return {200, refusal(QStringLiteral("终端不存在"))};
    if (member(r, "key_sign") != querySignature(head, outTradeNo, terminal->token))
        return {200, refusal(QStringLiteral("签名错误"))};
    QString order = outTradeNo;
    if (order.isEmpty()) order = m_byTrace.value(head.terminal_id + QLatin1Char('\n') + head.terminal_trace);
    const auto found = m_byOrder.find(order);
    if (found == m_byOrder.end() || found->terminalId != head.terminal_id)
        return {200, refusal(QStringLiteral("订单不存在"))};
    Payment& p = *found;
    if (const auto odd = oddReply(p)) return *odd;
    if (p.state == Payment::State::Paying && --p.queriesLeft <= 0) {
        p.state = p.refuseAtEnd ? Payment::State::Refused : Payment::State::Paid;
        if (p.state == Payment::State::Paid) ++m_charges[p.trace];
    }
    return {200, answer(p)};
}

// Kinds 5 to 7 never give a definite answer, neither to the payment nor to a query, and
// charge nothing.
std::optional<ScanPayBook::Reply> ScanPayBook::oddReply(const Payment& p)
{
    switch (p.kind) {
    case 5:
        return Reply{200,
                     json({{"return_code", QStringLiteral("01")},
                           {"result_code", QStringLiteral("09")},
                           {"return_msg", QStringLiteral("未知状态")},
                           {"out_trade_no", p.outTradeNo}})};
    case 6:
        return Reply{200, QByteArrayLiteral("<html>busy</html>")};
    case 7:
        return Reply{500, QByteArrayLiteral("internal error")};
    default:
        return std::nullopt;
    }
}

QByteArray ScanPayBook::answer(const Payment& p) const
{
    switch (p.state) {
    case Payment::State::Paid:
        return json({{"return_code", QStringLiteral("01")},
                     {"result_code", QStringLiteral("01")},
                     {"return_msg", QStringLiteral("支付成功")},
                     {"out_trade_no", p.outTradeNo}});
    case Payment::State::Refused:
        return json({{"return_code", QStringLiteral("01")},
                     {"result_code", QStringLiteral("02")},
                     {"return_msg", QStringLiteral("余额不足")},
                     {"out_trade_no", p.outTradeNo}});
    case Payment::State::Paying:
        break;
    }
    return json({{"return_code", QStringLiteral("01")},
                 {"result_code", QStringLiteral("03")},
                 {"return_msg", QStringLiteral("需要用户输入支付密码")},
                 {"out_trade_no", p.outTradeNo}});
}

namespace {

// One connection: read the head and the body, answer, close.
void serve(QSslSocket* socket, ScanPayBook& book)
{
    auto buffer = std::make_shared<QByteArray>();
    QObject::connect(socket, &QSslSocket::disconnected, socket, &QObject::deleteLater);
    QObject::connect(socket, &QSslSocket::readyRead, socket, [socket, buffer, &book] {
        *buffer += socket->readAll();
        const qsizetype headEnd = buffer->indexOf("\r\n\r\n");
        const auto respond = [socket](int status, const QByteArray& body) {
            const QByteArray reason = status == 200 ? "OK"
                : status == 404                     ? "Not Found"
                : status == 413                     ? "Payload Too Large"
                : status == 400                     ? "Bad Request"
                                                    : "Internal Server Error";
            socket->write("HTTP/1.1 " + QByteArray::number(status) + ' ' + reason
                          + "\r\nContent-Type: application/json;charset=utf-8\r\nContent-Length: "
                          + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
            socket->disconnectFromHost();
        };
        if (headEnd < 0) {
            if (buffer->size() > 16 * 1024) respond(400, refusal(QStringLiteral("请求头过大")));
            return;
        }
        const QList<QByteArray> lines = buffer->left(headEnd).split('\n');
        const QList<QByteArray> start = lines.value(0).trimmed().split(' ');
        qint64 length = -1;
        for (const QByteArray& line : lines.mid(1)) {
            const qsizetype colon = line.indexOf(':');
            if (colon > 0 && line.left(colon).trimmed().toLower() == "content-length")
                length = line.mid(colon + 1).trimmed().toLongLong();
        }
        if (start.size() < 2 || start[0] != "POST" || length < 0) {
            respond(400, refusal(QStringLiteral("请求格式错误")));
            return;
        }
        if (length > kMaxRequestBody) {
            respond(413, refusal(QStringLiteral("请求过大")));
            return;
        }
        if (buffer->size() - headEnd - 4 < length) return;
        const QByteArray body = buffer->mid(headEnd + 4, length);
        buffer->clear();
        QObject::disconnect(socket, &QSslSocket::readyRead, nullptr, nullptr);
        const ScanPayBook::Reply reply = book.handle(QString::fromLatin1(start[1]), body);
        QPointer<QSslSocket> alive(socket);
        QTimer::singleShot(reply.delayMs, socket, [alive, respond, reply] {
            if (alive) respond(reply.status, reply.body);
        });
    });
}

}   // namespace

ScanPayServer::ScanPayServer(ScanPayBook& book) : m_book(book) {}

ScanPayServer::~ScanPayServer() { stop(); }

bool ScanPayServer::start(const ServiceSettings& settings, QString* error)
{
    QFile certFile(settings.certFile);
    QFile keyFile(settings.keyFile);
    if (!certFile.open(QIODevice::ReadOnly) || !keyFile.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read the certificate or its key");
        return false;
    }
    const auto chain = QSslCertificate::fromData(certFile.readAll(), QSsl::Pem);
    const QSslKey key(keyFile.readAll(), QSsl::Rsa, QSsl::Pem);
    if (chain.isEmpty() || key.isNull()) {
        *error = QStringLiteral("the certificate or its key is not a PEM RSA one");
        return false;
    }
    std::promise<QString> listening;
    auto result = listening.get_future();
    m_thread.reset(QThread::create([this, settings, chain, key, &listening] {
        QSslServer server;
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.setLocalCertificateChain(chain);
        tls.setPrivateKey(key);
        tls.setPeerVerifyMode(QSslSocket::VerifyNone);
        server.setSslConfiguration(tls);
        QObject::connect(&server, &QTcpServer::pendingConnectionAvailable, &server, [&server, this] {
            while (QTcpSocket* s = server.nextPendingConnection()) serve(static_cast<QSslSocket*>(s), m_book);
        });
        if (!server.listen(QHostAddress(settings.listenAddress), settings.port)) {
            listening.set_value(server.errorString().isEmpty() ? QStringLiteral("cannot listen")
                                                               : server.errorString());
            return;
        }
        m_port = server.serverPort();
        listening.set_value(QString());
        QEventLoop loop;   // QThread::quit ends it
        loop.exec();
    }));
    m_thread->start();
    const QString failure = result.get();
    if (!failure.isEmpty()) {
        m_thread->wait();
        m_thread.reset();
        *error = failure;
        return false;
    }
    return true;
}

void ScanPayServer::stop()
{
    if (!m_thread) return;
    m_thread->quit();
    m_thread->wait();
    m_thread.reset();
}

}   // namespace qm::pos::scanpay
