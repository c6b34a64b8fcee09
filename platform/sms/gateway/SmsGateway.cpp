#include "platform/sms/gateway/SmsGateway.h"

#include "platform/sms/GatewayProtocol.h"
#include "platform/sms/LineSocket.h"
#include "platform/sms/SmsLibrary.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTextStream>

#include <algorithm>

namespace qm::sms {

namespace {

QByteArray code(int c) { return QByteArray::number(c); }

bool parseAccount(const QString& entry, GatewayAccount* out)
{
    // NAME:PASSWORD:POINTS; the password may itself hold ':'.
    const qsizetype first = entry.indexOf(u':');
    const qsizetype last = entry.lastIndexOf(u':');
    if (first <= 0 || last == first) return false;
    bool ok = false;
    const qint64 points = entry.mid(last + 1).trimmed().toLongLong(&ok);
    if (!ok || points < 0) return false;
    *out = GatewayAccount{entry.left(first).trimmed(), entry.mid(first + 1, last - first - 1), points};
    return !out->name.isEmpty();
}

QStringList splitList(const QString& value)
{
    QStringList out;
    for (const QString& item : value.split(u','))
        if (!item.trimmed().isEmpty()) out.append(item.trimmed());
    return out;
}

// [gateway] listen, port, log; [accounts] NAME=PASSWORD:POINTS; [refused] words=a,b;
// [failing] numbers=a,b. UTF-8, ';' or '#' starts a comment line.
bool readIni(const QString& path, GatewaySettings* s, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        *error = QStringLiteral("cannot read %1").arg(path);
        return false;
    }
    QString section;
    int lineNo = 0;
    QTextStream in(&file);
    in.setEncoding(QStringConverter::Utf8);
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        ++lineNo;
        if (line.isEmpty() || line.startsWith(u';') || line.startsWith(u'#')) continue;
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            section = line.mid(1, line.size() - 2).trimmed().toLower();
            continue;
        }
        const qsizetype eq = line.indexOf(u'=');
        if (eq <= 0) {
            *error = QStringLiteral("%1:%2: expected key=value").arg(path).arg(lineNo);
            return false;
        }
        const QString key = line.left(eq).trimmed();
        const QString value = line.mid(eq + 1).trimmed();
        bool ok = true;
        if (section == u"gateway" && key == u"listen") {
            s->listenAddress = value;
        } else if (section == u"gateway" && key == u"port") {
            const uint p = value.toUInt(&ok);
            ok = ok && p <= 65535;
            s->port = static_cast<quint16>(p);
        } else if (section == u"gateway" && key == u"log") {
            s->logPath = value;
        } else if (section == u"accounts") {
            GatewayAccount a;
            ok = parseAccount(key + u':' + value, &a);
            if (ok) s->accounts.push_back(a);
        } else if (section == u"refused" && key == u"words") {
            s->refusedWords += splitList(value);
        } else if (section == u"failing" && key == u"numbers") {
            s->failingNumbers += splitList(value);
        } else {
            ok = false;
        }
        if (!ok) {
            *error = QStringLiteral("%1:%2: bad entry %3 in [%4]").arg(path).arg(lineNo).arg(key, section);
            return false;
        }
    }
    return true;
}

}   // namespace

std::optional<GatewaySettings> loadGatewaySettings(const QStringList& args, QString* error)
{
    QString dummy;
    QString& err = error ? *error : dummy;
    QList<std::pair<QString, QString>> options;
    for (qsizetype i = 0; i < args.size(); i += 2) {
        if (i + 1 >= args.size()) {
            err = QStringLiteral("option %1 needs a value").arg(args[i]);
            return std::nullopt;
        }
        options.append({args[i], args[i + 1]});
    }
    GatewaySettings s;
    // The ini first, so that options given in any order override it.
    for (const auto& [opt, value] : options)
        if (opt == u"--ini" && !readIni(value, &s, &err)) return std::nullopt;
    for (const auto& [opt, value] : options) {
        bool ok = true;
        if (opt == u"--ini") {
        } else if (opt == u"--listen") {
            s.listenAddress = value;
        } else if (opt == u"--port") {
            const uint p = value.toUInt(&ok);
            ok = ok && p <= 65535;
            s.port = static_cast<quint16>(p);
        } else if (opt == u"--log") {
            s.logPath = value;
        } else if (opt == u"--account") {
            GatewayAccount a;
            ok = parseAccount(value, &a);
            if (ok) s.accounts.push_back(a);
        } else if (opt == u"--refuse") {
            s.refusedWords.append(value);
        } else if (opt == u"--fail") {
            s.failingNumbers.append(value);
        } else {
            err = QStringLiteral("unknown option %1").arg(opt);
            return std::nullopt;
        }
        if (!ok) {
            err = QStringLiteral("bad value for %1").arg(opt);
            return std::nullopt;
        }
    }
    return s;
}

SmsGateway::SmsGateway(GatewaySettings settings) : m_settings(std::move(settings)) {}

QList<QByteArray> SmsGateway::handle(const QList<QByteArray>& request)
{
    if (request.size() < 2 || request[0] != kProtocolTag) return {code(kBadData)};
    const QByteArray& verb = request[1];
    const auto arg = [&](qsizetype i) { return i < request.size() ? QString::fromUtf8(request[i]) : QString(); };

    std::lock_guard guard(m_lock);
    if (verb == "LOGIN") return login(arg(2), arg(3));

    const auto session = m_sessions.find(request.value(2));
    const auto account = session == m_sessions.end()
        ? m_settings.accounts.end()
        : std::find_if(m_settings.accounts.begin(), m_settings.accounts.end(),
                       [&](const GatewayAccount& a) { return a.name == session->second; });
    const bool signedIn = account != m_settings.accounts.end();

    if (verb == "LOGOUT") {
        if (session != m_sessions.end()) {
            log(QStringLiteral("logout\t%1").arg(session->second));
            m_sessions.erase(session);
        }
        return {code(kOk)};
    }
    if (verb == "BALANCE")
        return signedIn ? QList<QByteArray>{code(kOk), QByteArray::number(account->points)}
                        : QList<QByteArray>{code(kNotSignedIn)};
    if (verb == "CHECK") {
        if (!signedIn) return {code(kNotSignedIn)};
        const QString text = arg(3);
        if (text.trimmed().isEmpty()) return {code(kRefusedContent), QStringLiteral("短信内容为空！").toUtf8()};
        if (const QString word = refusedWordIn(text); !word.isEmpty())
            return {code(kRefusedContent),
                    QStringLiteral("短信内容含有非法关键字(%1)，请修改后再发送！").arg(word).toUtf8()};
        return {code(kOk)};
    }
    if (verb == "SEND") return signedIn ? send(*account, request) : QList<QByteArray>{code(kSendNotSignedIn)};
    if (verb == "PASSWORD") {
        if (!signedIn) return {code(kNotSignedIn)};
        const QString fresh = arg(3);
        if (fresh.isEmpty()) return {code(kBadData)};
        account->password = fresh;
        log(QStringLiteral("password\t%1\tchanged").arg(account->name));
        return {code(kOk)};
    }
    return {code(kBadData)};
}

QList<QByteArray> SmsGateway::login(const QString& name, const QString& password)
{
    const auto account = std::find_if(m_settings.accounts.begin(), m_settings.accounts.end(),
                                      [&](const GatewayAccount& a) { return a.name == name; });
    int result = kOk;
    if (account == m_settings.accounts.end()) result = kNoSuchAccount;
    else if (account->password != password) result = kWrongPassword;
    log(QStringLiteral("login\t%1\t%2").arg(name).arg(result));
    if (result != kOk) return {code(result)};
    QByteArray token(16, '\0');
    QRandomGenerator::system()->generate(token.begin(), token.end());
    token = token.toHex();
    m_sessions[token] = name;
    return {code(kOk), token};
}

QList<QByteArray> SmsGateway::send(GatewayAccount& account, const QList<QByteArray>& request)
{
    // tag, verb, token, content type, send time, extension number, numbers, text
    const QString text = request.size() > 7 ? QString::fromUtf8(request[7]) : QString();
    const int type = request.size() > 3 ? request[3].toInt() : 0;
    QStringList numbers;
    if (request.size() > 6)
        for (const QString& n : QString::fromUtf8(request[6]).split(u'\n'))
            if (!n.trimmed().isEmpty()) numbers.append(n.trimmed());

    if (type != kContentTypeText) return {code(kBadFormat)};
    if (numbers.isEmpty() || text.trimmed().isEmpty()) return {code(kEmptyNumbersOrText)};
    if (const QString word = refusedWordIn(text); !word.isEmpty()) {
        log(QStringLiteral("refused\t%1\tword %2").arg(account.name, word));
        return {code(kRefusedContent)};
    }
    QStringList delivered, failed;
    for (const QString& n : numbers) {
        const bool digits = std::all_of(n.begin(), n.end(), [](QChar c) { return c.isDigit(); });
        (digits && !m_settings.failingNumbers.contains(n) ? delivered : failed).append(n);
    }
    const qint64 cost = qint64(delivered.size()) * kPointsPerMessage;
    if (cost > account.points) {
        log(QStringLiteral("refused\t%1\tbalance %2 below %3").arg(account.name).arg(account.points).arg(cost));
        return {code(kInsufficientBalance)};
    }
    account.points -= cost;
    const QDateTime now = QDateTime::currentDateTime();
    for (const QString& n : delivered) {
        m_sent.push_back(SentMessage{now, account.name, n, text});
        log(QStringLiteral("sent\t%1\t%2\t%3").arg(account.name, n, QString(text).replace(u'\n', u' ')));
    }
    for (const QString& n : failed) log(QStringLiteral("failed\t%1\t%2").arg(account.name, n));
    const QByteArray ok = delivered.join(QStringLiteral("\r\n")).toUtf8();
    const QByteArray bad = failed.join(QStringLiteral("\r\n")).toUtf8();
    return {code(delivered.isEmpty() ? kAllNumbersRefused : kOk), ok, bad};
}

QString SmsGateway::refusedWordIn(const QString& text) const
{
    for (const QString& w : m_settings.refusedWords)
        if (!w.isEmpty() && text.contains(w, Qt::CaseInsensitive)) return w;
    return {};
}

void SmsGateway::log(const QString& line)
{
    if (m_settings.logPath.isEmpty()) return;
    QFile file(m_settings.logPath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text)) return;
    file.write(
        (QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + u'\t' + line + u'\n').toUtf8());
}

std::optional<qint64> SmsGateway::points(const QString& account) const
{
    std::lock_guard guard(m_lock);
    for (const GatewayAccount& a : m_settings.accounts)
        if (a.name == account) return a.points;
    return std::nullopt;
}

std::vector<SentMessage> SmsGateway::sent() const
{
    std::lock_guard guard(m_lock);
    return m_sent;
}

int SmsGateway::openSessions() const
{
    std::lock_guard guard(m_lock);
    return static_cast<int>(m_sessions.size());
}

GatewayServer::GatewayServer(SmsGateway& gateway) : m_gateway(gateway), m_listener(std::make_unique<LineListener>()) {}

GatewayServer::~GatewayServer() { stop(); }

bool GatewayServer::start(const QString& address, quint16 port, QString* error)
{
    stop();
    if (!m_listener->listen(address, port, error)) return false;
    m_stop = false;
    m_thread = std::thread([this] { run(); });
    return true;
}

quint16 GatewayServer::port() const { return m_listener->port(); }

void GatewayServer::stop()
{
    m_stop = true;
    if (m_thread.joinable()) m_thread.join();
    m_listener->close();
}

void GatewayServer::run()
{
    // Requests are tiny and answered at once, so one at a time is enough for a stand-in;
    // a client that connects and says nothing is dropped after a few seconds.
    constexpr int kClientTimeoutMs = 5000;
    while (!m_stop) {
        auto client = m_listener->accept(100);
        if (!client) continue;
        const auto line = client->readLine(kClientTimeoutMs, kMaxLineBytes);
        if (!line) continue;
        const auto fields = decodeLine(*line);
        const QList<QByteArray> reply = fields ? m_gateway.handle(*fields) : QList<QByteArray>{code(kBadData)};
        client->writeAll(encodeLine(reply), kClientTimeoutMs);
    }
}

}   // namespace qm::sms
