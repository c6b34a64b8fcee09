/*
 * Keeps the registry of account sets and maps a registered name to its database file in the same
 * folder. An open registry holds one connection and a cache of known names; list, exists and add
 * use them under one mutex, while reload leaves the locking to its caller. The check and backup
 * functions open the registry read only for each call and build a path only from a name that is
 * both valid and registered. They report through out-parameters, and a backup reaches its final
 * name only by the last rename.
 */
#include "server/app/AccountRegistry.h"
#include "platform/sql/SqlDatabase.h"
#include "platform/sql/SqlFiles.h"
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <sqlite3.h>

namespace qm::server {

std::unique_ptr<AccountRegistry> AccountRegistry::open(const QString& dataFolder, QString* error)
{
    // mkpath also succeeds when the folder is there already, so a restart passes through here.
    if (!QDir().mkpath(dataFolder)) {
        *error = QStringLiteral("Cannot create the data folder %1").arg(dataFolder);
        return nullptr;
    }
    restrictDataFolder(dataFolder);
    // The constructor is private, which std::make_unique could not reach; hence the plain new.
    std::unique_ptr<AccountRegistry> r(new AccountRegistry);
    r->m_folder = QDir(dataFolder).absolutePath();
    r->m_db = qm::sql::Database::open(r->m_folder + QStringLiteral("/accounts.registry"), error);
    if (!r->m_db) return nullptr;
    const qm::sql::Result created = r->m_db->execNative(
        QStringLiteral("create table if not exists Accounts ("
                       " S_Name text primary key collate binary not null,"
                       " DB_Name text not null, rq text not null, ztbz text not null default '',"
                       " DB_Bz text not null default '', db_zt text not null default '0',"
                       " seq integer not null)"));
    if (!created.ok) {
        *error = created.error;
        return nullptr;
    }
    // Fills the name cache before anyone else holds the object, so no lock is needed here.
    r->reload();
    return r;
}

std::unique_ptr<AccountRegistry> AccountRegistry::openReadOnly(const QString& dataFolder, QString* error)
{
    std::unique_ptr<AccountRegistry> r(new AccountRegistry);
    r->m_folder = QDir(dataFolder).absolutePath();
    const QString path = r->m_folder + QStringLiteral("/accounts.registry");
    // Checked first because a read-only open creates neither folder nor table: a folder without a
    // registry gets this message.
    if (!QFileInfo::exists(path)) {
        *error = QStringLiteral("No account sets in %1").arg(r->m_folder);
        return nullptr;
    }
    r->m_db = qm::sql::openReadOnly(path, error);
    if (!r->m_db) return nullptr;
    r->reload();
    return r;
}

// Defined here, where Database is a complete type; the header only declares it, and unique_ptr
// needs the full type to delete it.
AccountRegistry::~AccountRegistry() = default;

bool AccountRegistry::validName(const QString& sName)
{
    // One letter, then up to 63 letters, digits or underscores, so 64 characters at most. "shop_1"
    // matches; "1shop", "a/b" and an empty name do not. With no slash or dot allowed, a name
    // cannot lead out of the data folder.
    static const QRegularExpression re(QStringLiteral("^[A-Za-z][A-Za-z0-9_]{0,63}$"));
    return re.match(sName).hasMatch();
}

// Takes no lock: exists calls it with m_mutex already held, and locking a std::mutex twice in one
// thread is undefined.
void AccountRegistry::reload()
{
    const qm::sql::Result r = m_db->queryNative(QStringLiteral("select S_Name from Accounts"));
    // A failed query leaves the names known so far in place, as the cache is cleared only
    // afterwards.
    if (!r.ok) return;
    m_known.clear();
    for (const auto& row : r.packet.rows) m_known.insert(row[0].toString());
}

std::vector<AccountInfo> AccountRegistry::list()
{
    std::lock_guard lock(m_mutex);
    std::vector<AccountInfo> out;
    // The column order must follow the fields of AccountInfo, which are filled by position below.
    const qm::sql::Result r = m_db->queryNative(
        QStringLiteral("select DB_Name, rq, S_Name, ztbz, DB_Bz, db_zt from Accounts order by seq"));
    if (!r.ok) return out;
    for (const auto& row : r.packet.rows)
        out.push_back({row[0].toString(), row[1].toString(), row[2].toString(), row[3].toString(), row[4].toString(),
                       row[5].toString()});
    return out;
}

qm::PacketContent AccountRegistry::listPacket()
{
    qm::PacketContent p;
    p.fields = {
        {QStringLiteral("DB_Name"), qm::FieldType::String, 50}, {QStringLiteral("rq"), qm::FieldType::String, 10},
        {QStringLiteral("S_Name"), qm::FieldType::String, 64},  {QStringLiteral("ztbz"), qm::FieldType::String, 10},
        {QStringLiteral("DB_Bz"), qm::FieldType::String, 200},  {QStringLiteral("db_zt"), qm::FieldType::String, 1}};
    // list() takes the mutex itself, so this method must not hold it. The values follow the order
    // of p.fields above.
    for (const AccountInfo& a : list()) p.rows.push_back({a.DB_Name, a.rq, a.S_Name, a.ztbz, a.DB_Bz, a.db_zt});
    return p;
}

bool AccountRegistry::exists(const QString& sName)
{
    std::lock_guard lock(m_mutex);
    // A known name is answered without a query; an unknown one costs a re-read each time it is
    // asked for.
    if (m_known.contains(sName)) return true;
    reload();
    return m_known.contains(sName);
}

QString AccountRegistry::databasePath(const QString& sName) const
{
    // Joins without checking, so callers pass the name through validName and exists first:
    // "shop_1" becomes "<folder>/shop_1.db".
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
    // If the count cannot be read, the set is not taken for the first and gets no default mark.
    const bool first = count.ok && !count.packet.rows.empty() && count.packet.rows[0][0].toInt() == 0;
    // seq keeps the order of adding: 1 in an empty table, 8 when the highest is 7. A name already
    // registered breaks the primary key and comes back as an error.
    const qm::sql::Result r = m_db->execNative(
        QStringLiteral("insert into Accounts (S_Name, DB_Name, rq, ztbz, DB_Bz, db_zt, seq)"
                       " values (?1, ?2, ?3, ?4, ?5, ?6, (select coalesce(max(seq), 0) + 1 from Accounts))"),
        {info.S_Name, info.DB_Name, info.rq, first ? QStringLiteral("默认") : QString(), info.DB_Bz,
         first ? QStringLiteral("1") : QStringLiteral("0")});
    if (!r.ok) {
        *error = r.error;
        return false;
    }
    // Only after the insert succeeded, so the cache never gains a name the table refused.
    m_known.insert(info.S_Name);
    return true;
}

void restrictDataFolder(const QString& dataFolder)
{
    // The folder keeps the execute bit, without which its owner could not enter it; the files
    // below lose theirs.
    QFile::setPermissions(dataFolder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Without the Subdirectories flag this covers the files directly in the folder, hidden ones
    // included.
    QDirIterator it(dataFolder, QDir::Files | QDir::Hidden);
    while (it.hasNext()) QFile::setPermissions(it.next(), QFile::ReadOwner | QFile::WriteOwner);
}

namespace {
// The file of a registered account set, opened to read only.
std::unique_ptr<qm::sql::Database> openAccountSet(const QString& dataFolder, const QString& sName, QString* path,
                                                  QString* error)
{
    std::unique_ptr<AccountRegistry> registry = AccountRegistry::openReadOnly(dataFolder, error);
    if (!registry) return nullptr;
    if (!AccountRegistry::validName(sName) || !registry->exists(sName)) {
        *error = QStringLiteral("账套不存在：%1").arg(sName);
        return nullptr;
    }
    *path = registry->databasePath(sName);
    return qm::sql::openReadOnly(*path, error);
}

QStringList checkProblems(qm::sql::Database& db, const char* pragma)
{
    QStringList problems;
    const qm::sql::Result r = db.queryNative(QString::fromLatin1(pragma));
    if (!r.ok) {
        problems << r.error;
        return problems;
    }
    for (const auto& row : r.packet.rows)
        if (row[0].toString() != QLatin1String("ok")) problems << row[0].toString();
    return problems;
}

// The file's own shape, before SQLite is asked: SQLite would take an empty or missing file
// for a new database and build one over it.
QString fileShapeProblem(const QString& path)
{
    QFile f(path);
    if (!f.exists()) return QStringLiteral("the database file %1 is missing").arg(path);
    if (f.size() == 0) return QStringLiteral("the database file %1 is empty").arg(path);
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("the database file %1 cannot be read: %2").arg(path, f.errorString());
    // The header is 15 characters and a zero byte; the explicit 16 brings that zero into the
    // comparison. A shorter file yields fewer bytes and so differs too.
    if (f.read(16) != QByteArray("SQLite format 3", 16)) return QStringLiteral("%1 is not a database file").arg(path);
    return QString();
}
}   // namespace

QString accountFileProblem(const QString& path)
{
    const QString shape = fileShapeProblem(path);
    if (!shape.isEmpty()) return shape;
    QString error;
    std::unique_ptr<qm::sql::Database> db = qm::sql::openReadOnly(path, &error);
    if (!db) return error;
    // quick_check skips comparing indexes with their tables, which makes it faster than the
    // integrity_check used below. Only the first five findings go into the message.
    const QStringList problems = checkProblems(*db, "PRAGMA quick_check");
    return problems.isEmpty()
        ? QString()
        : QStringLiteral("%1 fails the check: %2").arg(path, problems.mid(0, 5).join(QStringLiteral("; ")));
}

bool checkAccountSet(const QString& dataFolder, const QString& sName, QStringList* problems, QString* error)
{
    std::unique_ptr<AccountRegistry> registry = AccountRegistry::openReadOnly(dataFolder, error);
    if (!registry) return false;
    if (!AccountRegistry::validName(sName) || !registry->exists(sName)) {
        *error = QStringLiteral("账套不存在：%1").arg(sName);
        return false;
    }
    const QString path = registry->databasePath(sName);
    problems->clear();
    const QString shape = fileShapeProblem(path);
    if (!shape.isEmpty()) {
        *problems << shape;
        // A bad file is a finding, not a failure of the check, hence true; false is kept for a
        // registry or name that cannot be used.
        return true;
    }
    // Kept apart from *error, since a database that will not open is reported among the problems.
    QString failed;
    std::unique_ptr<qm::sql::Database> db = qm::sql::openReadOnly(path, &failed);
    if (!db) {
        *problems << failed;
        return true;
    }
    *problems = checkProblems(*db, "PRAGMA integrity_check");
    return true;
}

bool backupAccountSet(const QString& dataFolder, const QString& sName, const QString& target, QString* error)
{
    QString path;
    std::unique_ptr<qm::sql::Database> source = openAccountSet(dataFolder, sName, &path, error);
    if (!source) return false;
    const QString shape = fileShapeProblem(path);
    if (!shape.isEmpty()) {
        *error = QStringLiteral("Account set %1 cannot be backed up: %2").arg(sName, shape);
        return false;
    }
    if (QFileInfo::exists(target)) {
        *error = QStringLiteral("%1 exists already; the backup writes a new file").arg(target);
        return false;
    }
    // A .part left by a backup that was killed is ours to replace.
    const QString part = target + QStringLiteral(".part");
    QFile::remove(part);
    {
        // Creates the file empty and narrows its permissions before any data is in it. VACUUM INTO
        // accepts an existing file as long as it is empty.
        QFile f(part);
        if (!f.open(QIODevice::WriteOnly)) {
            *error = QStringLiteral("Cannot write %1: %2").arg(part, f.errorString());
            return false;
        }
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    }
    // One read transaction's snapshot, copied to its end: writes beside it go on into the WAL
    // and never make it start again. The copy is attached for it, which the server's
    // connections otherwise never allow.
    sqlite3_limit(source->handle(), SQLITE_LIMIT_ATTACHED, 1);
    // The path is bound as a parameter, so quotes in it need no escaping.
    const qm::sql::Result r = source->execNative(QStringLiteral("VACUUM INTO ?1"), {part});
    source.reset();
    if (!r.ok) {
        QFile::remove(part);
        *error = QStringLiteral("Backup failed: %1").arg(r.error);
        return false;
    }
    {
        QString failed;
        // The block closes the copy before the rename. A copy that cannot be opened counts as one
        // problem.
        std::unique_ptr<qm::sql::Database> copy = qm::sql::openReadOnly(part, &failed);
        const QStringList problems = copy ? checkProblems(*copy, "PRAGMA integrity_check") : QStringList{failed};
        if (!problems.isEmpty()) {
            QFile::remove(part);
            *error = QStringLiteral("The copy of %1 does not pass the integrity check: %2")
                         .arg(sName, problems.join(QStringLiteral("; ")));
            return false;
        }
    }
    // QFile::rename does not overwrite, so a target that appeared during the copy is kept and the
    // backup fails.
    if (!QFile::rename(part, target)) {
        QFile::remove(part);
        *error = QStringLiteral("Cannot move the copy to %1").arg(target);
        return false;
    }
    return true;
}

}   // namespace qm::server
