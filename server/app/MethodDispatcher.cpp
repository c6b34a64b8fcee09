#include "server/app/MethodDispatcher.h"
#include "server/app/AccountRegistry.h"
#include "platform/sql/SqlDatabase.h"
#include <QDebug>
#include <map>
#include <stdexcept>

namespace qm::server {

namespace {

// What this serving thread's last call keeps until its reply has been sent.
std::vector<qm::PacketContent>& keptForAfterReply()
{
    thread_local std::vector<qm::PacketContent> kept;
    return kept;
}

const QString kClassPrefix = QStringLiteral("TServerMethods1.");

QString nameOf(const catalogue::Param& p)
{
    return QString::fromLatin1(p.name.data(), qsizetype(p.name.size()));
}

QString nameOf(const catalogue::Method& m)
{
    return QString::fromLatin1(m.name.data(), qsizetype(m.name.size()));
}

} // namespace

QString notOfferedText(const QString& method)
{
    return QStringLiteral("本服务器尚未提供此功能（%1）。").arg(method);
}

// ---- CallContext

int CallContext::ordinal(std::string_view name) const
{
    for (std::size_t i = 0; i < method.params.size(); ++i)
        if (method.params[i].name == name) return int(i);
    throw std::logic_error("method " + std::string(method.name) + " has no parameter " + std::string(name));
}

const rpc::Variant& CallContext::arg(std::string_view name) const
{
    return args[std::size_t(ordinal(name))];
}

QString CallContext::text(std::string_view name) const
{
    return arg(name).value().toString();
}

qint64 CallContext::integer(std::string_view name) const
{
    return arg(name).value().toInt();
}

void CallContext::releaseAfterReply(qm::PacketContent&& rows)
{
    keptForAfterReply().push_back(std::move(rows));
}

void CallContext::set(std::string_view name, const rpc::Variant& v)
{
    const int i = ordinal(name);
    if (!method.params[std::size_t(i)].isVar)
        throw std::logic_error("parameter " + std::string(name) + " is not a var parameter");
    args[std::size_t(i)] = v;
}

void CallContext::setReply(const QString& text)
{
    const int i = method.replyOrdinal();
    if (i >= 0) args[std::size_t(i)] = rpc::Variant(qm::Value(text));
}

std::optional<SignIn> CallContext::signIn() const
{
    if (!m_dispatcher || !method.takesDatabase()) return std::nullopt;
    std::optional<SignIn> s = m_dispatcher->signInOf(session);
    if (!s || s->accountSet != args[0].value().toString()) return std::nullopt;
    return s;
}

// ---- MethodDispatcher

MethodDispatcher::MethodDispatcher(AccountRegistry& registry) : m_registry(registry)
{
    m_specs.reserve(catalogue::kMethodCount);
    for (const catalogue::Method& m : catalogue::kMethods) {
        rpc::MethodSpec signature;
        signature.name = nameOf(m);
        signature.result = m.result;
        signature.id = catalogue::indexOf(m);
        for (const catalogue::Param& p : m.params) signature.params.push_back({nameOf(p), p.type, p.isVar});
        m_specs.push_back(std::move(signature));
    }
    for (const rpc::MethodSpec& s : m_specs) m_byText.insert(kClassPrefix + s.name, s.id);
    m_handlers.resize(m_specs.size());
}

void MethodDispatcher::registerHandler(std::string_view method, Handler handler)
{
    const catalogue::Method* m = catalogue::find(method);
    if (!m) throw std::logic_error("no server method " + std::string(method) + " in the catalogue");
    m_handlers[std::size_t(catalogue::indexOf(*m))] = std::move(handler);
}

bool MethodDispatcher::hasHandler(std::string_view method) const
{
    const catalogue::Method* m = catalogue::find(method);
    return m && m_handlers[std::size_t(catalogue::indexOf(*m))];
}

const rpc::MethodSpec* MethodDispatcher::resolve(const QString& commandText, QString* error)
{
    const auto it = m_byText.constFind(commandText);
    if (it == m_byText.constEnd()) {
        *error = QStringLiteral("Server method \"%1\" not found in the server method list").arg(commandText);
        return nullptr;
    }
    return &m_specs[std::size_t(*it)];
}

qm::sql::Database& MethodDispatcher::threadDatabase(const QString& path)
{
    // One connection per serving thread and account set: SQLite in WAL mode lets these read
    // side by side while writers take turns.
    thread_local std::map<QString, std::unique_ptr<qm::sql::Database>> databases;
    auto it = databases.find(path);
    if (it == databases.end()) {
        QString error;
        std::unique_ptr<qm::sql::Database> db = qm::sql::Database::open(path, &error);
        if (!db) throw std::runtime_error(QStringLiteral("Cannot open the account-set database: %1").arg(error).toStdString());
        it = databases.emplace(path, std::move(db)).first;
    }
    return *it->second;
}

void MethodDispatcher::invoke(const rpc::Session& session, const rpc::MethodSpec& signature,
                              std::vector<rpc::Variant>& args, rpc::Variant& result)
{
    keptForAfterReply().clear();   // a call whose reply never went out
    const catalogue::Method& m = catalogue::kMethods[std::size_t(signature.id)];
    const Handler& handler = m_handlers[std::size_t(signature.id)];
    CallContext ctx(session, m, args, nullptr, m_registry, this);

    auto answer = [&](int code) { result = rpc::Variant(qm::Value(code)); };

    if (!handler) {
        ctx.setReply(notOfferedText(signature.name));
        if (m.result == rpc::WireType::String) throw std::runtime_error(notOfferedText(signature.name).toStdString());
        answer(-1);
        return;
    }
    if (!m.takesDatabase()) {
        const int code = handler(ctx);
        if (m.result == rpc::WireType::String)
            result = rpc::Variant(qm::Value(ctx.stringResult));
        else
            answer(code);
        return;
    }
    const QString account = args[0].value().toString();
    if (!AccountRegistry::validName(account) || !m_registry.exists(account)) {
        answer(ctx.refuse(QStringLiteral("账套不存在：%1").arg(account)));
        return;
    }
    qm::sql::Database& db = threadDatabase(m_registry.databasePath(account));
    ctx.db = &db;
    qm::sql::Database::Transaction tx = db.transaction();
    if (!tx.ok()) throw std::runtime_error(tx.error().toStdString());
    const int code = handler(ctx);
    if (code == 0) {
        if (!tx.commit()) throw std::runtime_error("The transaction could not be committed");
    } else {
        tx.rollback();
    }
    answer(code);
}

void MethodDispatcher::recordSignIn(const rpc::Session& session, const SignIn& signIn)
{
    std::lock_guard lock(m_signInMutex);
    m_signIns.insert(session.id, signIn);
}

std::vector<SignIn> MethodDispatcher::signIns() const
{
    std::lock_guard lock(m_signInMutex);
    return {m_signIns.cbegin(), m_signIns.cend()};
}

std::optional<SignIn> MethodDispatcher::signInOf(const rpc::Session& session) const
{
    std::lock_guard lock(m_signInMutex);
    const auto it = m_signIns.constFind(session.id);
    if (it == m_signIns.constEnd()) return std::nullopt;
    return *it;
}

void MethodDispatcher::replySent(const rpc::Session&)
{
    keptForAfterReply().clear();
}

void MethodDispatcher::sessionEnded(const rpc::Session& session)
{
    std::lock_guard lock(m_signInMutex);
    m_signIns.remove(session.id);
}

} // namespace qm::server
