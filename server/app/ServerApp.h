#pragma once
// The stand-in application server as a program: its settings, the account-set command and
// serving until told to stop.
#include <QHash>
#include <QString>
#include <QStringList>
#include <cstdint>

namespace qm::server {

struct ServerSettings {
    std::uint16_t port = 8019;
    QString password;     // the shared connection password
    QString dataFolder;   // absolute
    QString bindAddress = QStringLiteral("127.0.0.1");
    int statementTimeLimitS = 60;
    int maxRequestMiB = 16;
    int maxReplyMiB = 256;
    int replyBudgetMiB = 1024;
    int maxSqlTextKiB = 1024;
    int sqliteHeapLimitMiB = 2048;
    int handshakeTimeoutS = 5;
    int frameTimeoutS = 30;
    int maxConnections = 512;
    int maxHandshakes = 128;
    int maxHandshakesPerPeer = 16;
};

// The connection password the shipped Quilmar_Tavo.ini holds: good enough on one machine,
// never on the shop's network.
inline const QString kShippedPassword = QStringLiteral("qmtavo");

// Reads [Server] of the ini: Port, Password, DataFolder (a relative folder is taken beside the
// ini file), Listen and the limits. *error when the file gives no password, a bad port or a
// limit that is not a positive number.
bool loadSettings(const QString& iniPath, ServerSettings* settings, QString* error);

// Whether an address to listen on reaches this machine only.
bool isLoopback(const QString& address);
// Empty when the settings may be served; otherwise why not (listening on the shop's network
// with the shipped password).
QString listenRefusal(const ServerSettings& settings);

// Builds the database of a new account set (empty or with demo data) and registers it.
bool createAccountSet(const QString& dataFolder, const QString& sName, const QString& title, bool demo,
                      const QString& adminPassword, QString* error);

// Brings every registered account set to the current schema. A set whose file is missing,
// empty, foreign or damaged, or cannot be opened for writing, is left as it is, named in
// *unserved with why (and logged); the others go on. false only when the registry cannot be read.
bool migrateAll(const QString& dataFolder, QHash<QString, QString>* unserved, QString* error);

// The command line of Quilmar_Tavo; returns the exit code.
int runServerProgram(const QStringList& arguments);

}   // namespace qm::server
