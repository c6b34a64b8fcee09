#pragma once
// The account sets this server offers: a registry database in the data folder and one
// SQLite database per account set beside it ("<S_Name>.db").
#include "platform/dataset/PacketCodec.h"
#include <QHash>
#include <QSet>
#include <QStringList>
#include <QString>
#include <memory>
#include <mutex>
#include <optional>

namespace qm::sql {
class Database;
}

namespace qm::server {

struct AccountInfo {
    QString DB_Name;   // display name
    QString rq;        // creation date "yyyy-mm-dd"
    QString S_Name;    // database name; the client's Client_Database
    QString ztbz;      // default marker as shown
    QString DB_Bz;     // remark
    QString db_zt;     // "1" = the default account set
};

class AccountRegistry {
public:
    // Creates the folder and the registry when missing; nullptr with *error when it cannot.
    static std::unique_ptr<AccountRegistry> open(const QString& dataFolder, QString* error);
    // The registry as it stands, read only: for the tools that only read (check, backup), also
    // in a folder the server user may not write in.
    static std::unique_ptr<AccountRegistry> openReadOnly(const QString& dataFolder, QString* error);
    ~AccountRegistry();

    // Database names are plain identifiers: they become file names.
    static bool validName(const QString& sName);

    // The registry as the client's account-set list (columns DB_Name, rq, S_Name, ztbz, DB_Bz, db_zt).
    qm::PacketContent listPacket();
    std::vector<AccountInfo> list();
    // Exact name; re-reads the registry when the name is not known yet (another process may
    // have added it).
    bool exists(const QString& sName);
    QString databasePath(const QString& sName) const;
    QString dataFolder() const { return m_folder; }

    // Registers a new account set whose database file has been built; the first becomes the default.
    bool add(const AccountInfo& info, QString* error);

private:
    AccountRegistry() = default;
    void reload();
    QString m_folder;
    std::mutex m_mutex;
    std::unique_ptr<qm::sql::Database> m_db;
    QSet<QString> m_known;
};

// The data folder and every file in it are the server user's alone (0700 / 0600).
void restrictDataFolder(const QString& dataFolder);

// What is wrong with the file of an account set before it is opened to be served: missing,
// empty, not an SQLite database, or failing SQLite's quick_check. Empty when it may be served.
// Nothing is written, and nothing is created where the file is missing.
QString accountFileProblem(const QString& path);

// Runs SQLite's integrity_check on an account set's database; *problems is empty when it is
// sound (a missing, empty or foreign file is a problem too). false with *error when the account
// set is unknown. Only reads: works beside the server and in a read-only folder.
bool checkAccountSet(const QString& dataFolder, const QString& sName, QStringList* problems, QString* error);

// Copies an account set's database to target while the server runs: one read transaction's
// snapshot written out whole (VACUUM INTO), so the copy is one consistent state however busy
// the set is, and writers are never held up. It is written beside the target as "<target>.part"
// and renamed once it passed the integrity check, so that a killed backup leaves no target.
bool backupAccountSet(const QString& dataFolder, const QString& sName, const QString& target, QString* error);

}   // namespace qm::server
