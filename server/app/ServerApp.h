#pragma once
// The stand-in application server as a program: its settings, the account-set command and
// serving until told to stop.
#include <QString>
#include <QStringList>
#include <cstdint>

namespace qm::server {

struct ServerSettings {
    std::uint16_t port = 8019;
    QString password;          // the shared connection password
    QString dataFolder;        // absolute
    QString bindAddress = QStringLiteral("0.0.0.0");
};

// Reads [Server] Port, Password and DataFolder of the ini (a relative data folder is taken
// beside the ini file). *error when the file gives no password or a bad port.
bool loadSettings(const QString& iniPath, ServerSettings* settings, QString* error);

// Builds the database of a new account set (empty or with demo data) and registers it.
bool createAccountSet(const QString& dataFolder, const QString& sName, const QString& title, bool demo,
                      const QString& adminPassword, QString* error);

// Brings every registered account set to the current schema.
bool migrateAll(const QString& dataFolder, QString* error);

// The command line of Quilmar_Tavo; returns the exit code.
int runServerProgram(const QStringList& arguments);

} // namespace qm::server
