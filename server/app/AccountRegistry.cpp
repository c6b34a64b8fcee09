#include "server/app/AccountRegistry.h"
#include "platform/sql/SqlDatabase.h"
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <sqlite3.h>
#include <thread>

namespace qm::server {

std::unique_ptr<AccountRegistry> AccountRegistry::open(const QString& dataFolder, QString* error)
{
    if (!QDir().mkpath(dataFolder)) {
        *error = QStringLiteral("Cannot create the data folder %1").arg(dataFolder);
        return nullptr;
    }
    restrictDataFolder(dataFolder);
    std::unique_ptr<AccountRegistry> r(new AccountRegistry);
    r->m_folder = QDir(dataFolder).absolutePath();
    r->m_db = qm::sql::Database::open(r->m_folder + QStringLiteral("/accounts.registry"), error);
    if (!r->m_db) return nullptr;
    const qm::sql::Result created = r->m_db->execNative(QStringLiteral(
        "create table if not exists Accounts ("
        " S_Name text primary key collate binary not null,"
        " DB_Name text not null, rq text not null, ztbz text not null default '',"
        " DB_Bz text not null default '', db_zt text not null default '0',"
        " seq integer not null)"));
    if (!created.ok) {
        *error = created.error;
        return nullptr;
    }
    r->reload();
    return r;
}

AccountRegistry::~AccountRegistry() = default;

bool AccountRegistry::validName(const QString& sName)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z][A-Za-z0-9_]{0,63}$"));
    return re.match(sName).hasMatch();
}

void AccountRegistry::reload()
{
    const qm::sql::Result r = m_db->queryNative(QStringLiteral("select S_Name from Accounts"));
    if (!r.ok) return;
    m_known.clear();
    for (const auto& row : r.packet.rows) m_known.insert(row[0].toString());
}

std::vector<AccountInfo> AccountRegistry::list()
{
    std::lock_guard lock(m_mutex);
    std::vector<AccountInfo> out;
    const qm::sql::Result r = m_db->queryNative(
        QStringLiteral("select DB_Name, rq, S_Name, ztbz, DB_Bz, db_zt from Accounts order by seq"));
    if (!r.ok) return out;
    for (const auto& row : r.packet.rows)
        out.push_back({row[0].toString(), row[1].toString(), row[2].toString(), row[3].toString(),
                       row[4].toString(), row[5].toString()});
    return out;
}

qm::PacketContent AccountRegistry::listPacket()
{
    qm::PacketContent p;
    p.fields = {{QStringLiteral("DB_Name"), qm::FieldType::String, 50},
                {QStringLiteral("rq"), qm::FieldType::String, 10},
                {QStringLiteral("S_Name"), qm::FieldType::String, 64},
                {QStringLiteral("ztbz"), qm::FieldType::String, 10},
                {QStringLiteral("DB_Bz"), qm::FieldType::String, 200},
                {QStringLiteral("db_zt"), qm::FieldType::String, 1}};
    for (const AccountInfo& a : list())
        p.rows.push_back({a.DB_Name, a.rq, a.S_Name, a.ztbz, a.DB_Bz, a.db_zt});
    return p;
}

bool AccountRegistry::exists(const QString& sName)
{
    std::lock_guard lock(m_mutex);
    if (m_known.contains(sName)) return true;
    reload();
    return m_known.contains(sName);
}

QString AccountRegistry::databasePath(const QString& sName) const
{
    return m_folder + QLatin1Char('/') + sName + QStringLiteral(".db");
}

bool AccountRegistry::add(const AccountInfo& info, QString* error)
{
    std::lock_guard lock(m_mutex);
    if (!validName(info.S_Name)) {
        *error = QStringLiteral("Invalid account-set database name \"%1\"").arg(info.S_Name);
        return false;
    }
    const qm::sql::Result count = m_db->queryNative(QStringLiteral("select count(*) from Accounts"));
    const bool first = count.ok && !count.packet.rows.empty() && count.packet.rows[0][0].toInt() == 0;
    const qm::sql::Result r = m_db->execNative(
        QStringLiteral("insert into Accounts (S_Name, DB_Name, rq, ztbz, DB_Bz, db_zt, seq)"
                       " values (?1, ?2, ?3, ?4, ?5, ?6, (select coalesce(max(seq), 0) + 1 from Accounts))"),
        {info.S_Name, info.DB_Name, info.rq, first ? QStringLiteral("默认") : QString(), info.DB_Bz,
         first ? QStringLiteral("1") : QStringLiteral("0")});
    if (!r.ok) {
        *error = r.error;
        return false;
    }
    m_known.insert(info.S_Name);
    return true;
}

void restrictDataFolder(const QString& dataFolder)
{
    QFile::setPermissions(dataFolder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QDirIterator it(dataFolder, QDir::Files | QDir::Hidden);
    while (it.hasNext()) QFile::setPermissions(it.next(), QFile::ReadOwner | QFile::WriteOwner);
}

namespace {
std::unique_ptr<qm::sql::Database> openAccountSet(const QString& dataFolder, const QString& sName, QString* error)
{
    std::unique_ptr<AccountRegistry> registry = AccountRegistry::open(dataFolder, error);
    if (!registry) return nullptr;
    if (!AccountRegistry::validName(sName) || !registry->exists(sName)) {
        *error = QStringLiteral("账套不存在：%1").arg(sName);
        return nullptr;
    }
    return qm::sql::Database::open(registry->databasePath(sName), error);
}

QStringList integrityProblems(qm::sql::Database& db, QString* error)
{
    QStringList problems;
    const qm::sql::Result r = db.queryNative(QStringLiteral("PRAGMA integrity_check"));
    if (!r.ok) {
        *error = r.error;
        problems << r.error;
        return problems;
    }
    for (const auto& row : r.packet.rows)
        if (row[0].toString() != QLatin1String("ok")) problems << row[0].toString();
    return problems;
}
} // namespace

bool checkAccountSet(const QString& dataFolder, const QString& sName, QStringList* problems, QString* error)
{
    std::unique_ptr<qm::sql::Database> db = openAccountSet(dataFolder, sName, error);
    if (!db) return false;
    QString failed;
    *problems = integrityProblems(*db, &failed);
    return true;
}

bool backupAccountSet(const QString& dataFolder, const QString& sName, const QString& target, QString* error)
{
    std::unique_ptr<qm::sql::Database> source = openAccountSet(dataFolder, sName, error);
    if (!source) return false;
    if (QFileInfo::exists(target)) {
        *error = QStringLiteral("%1 exists already; the backup writes a new file").arg(target);
        return false;
    }
    std::unique_ptr<qm::sql::Database> copy = qm::sql::Database::open(target, error);
    if (!copy) return false;
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
    sqlite3_backup* b = sqlite3_backup_init(copy->handle(), "main", source->handle(), "main");
    if (!b) {
        *error = QStringLiteral("Backup failed: %1").arg(QString::fromUtf8(sqlite3_errmsg(copy->handle())));
        return false;
    }
    // A few pages at a time, so the server's writers are never held up for long.
    int rc;
    while ((rc = sqlite3_backup_step(b, 256)) == SQLITE_OK || rc == SQLITE_BUSY || rc == SQLITE_LOCKED)
        if (rc != SQLITE_OK) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    sqlite3_backup_finish(b);
    if (rc != SQLITE_DONE) {
        *error = QStringLiteral("Backup failed: %1").arg(QString::fromUtf8(sqlite3_errstr(rc)));
        return false;
    }
    QString failed;
    const QStringList problems = integrityProblems(*copy, &failed);
    if (!problems.isEmpty()) {
        *error = QStringLiteral("The copy %1 does not pass the integrity check: %2").arg(target, problems.join(QStringLiteral("; ")));
        return false;
    }
    return true;
}

} // namespace qm::server
