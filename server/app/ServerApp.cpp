/*
 * Turns a command line and an ini file into one run of the server program: checking, backing up or
 * creating an account set, or serving clients. runServerProgram loads the settings, lays the
 * command-line values over them and picks the task; only serving passes through listenRefusal and
 * then serve. serve upgrades the registered account sets first, hands those that failed to the
 * dispatcher, registers the handlers and starts the rpc server, then waits for a stop signal.
 * Errors travel up as text in *error and end in fail, which prints them and gives exit code 2.
 */
#include "server/app/ServerApp.h"
#include "server/app/StockHandlers.h"
#include "server/app/StocktakeHandlers.h"
#include "server/app/AccountRegistry.h"
#include "server/app/AccountSetBuilder.h"
#include "server/app/MethodDispatcher.h"
#include "platform/password/PasswordHash.h"
#include "server/app/PostingHandlers.h"
#include "platform/ini/IniFile.h"
#include "platform/ini/ProgramFolder.h"
#include "platform/rpc/Errors.h"
#include "platform/rpc/Server.h"
#include "platform/rpc/Wire.h"
#include "platform/sql/SqlDatabase.h"
#include <QCommandLineParser>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <pthread.h>

namespace qm::server {

// The front desk's templates and part-type order: Update_Style, Update_Style_Access (DeskHandlers.cpp).
void registerDeskHandlers(MethodDispatcher& dispatcher);

// Fills *s step by step, so after a false return it may be partly changed and should not be used.
// Limits missing from the file keep the value *s came with, normally the defaults of
// ServerSettings.
bool loadSettings(const QString& iniPath, ServerSettings* s, QString* error)
{
    if (!QFileInfo::exists(iniPath)) {
        *error = QStringLiteral("Settings file %1 not found").arg(iniPath);
        return false;
    }
    const IniFile ini(iniPath);
    const QString section = QStringLiteral("Server");
    bool ok = false;
    const QString portText = ini.readString(section, QStringLiteral("Port"), QStringLiteral("8019")).trimmed();
    const uint port = portText.toUInt(&ok);
    // The range is tested before the cast to 16 bits, where 65536 would wrap to 0. 0 itself passes
    // and means any free port.
    if (!ok || port > 65535) {
        *error = QStringLiteral("%1: [Server] Port \"%2\" is not a port number").arg(iniPath, portText);
        return false;
    }
    s->port = std::uint16_t(port);
    s->password = ini.readString(section, QStringLiteral("Password")).trimmed();
    if (s->password.isEmpty()) {
        *error = QStringLiteral("%1: [Server] Password is not set; clients cannot connect without it").arg(iniPath);
        return false;
    }
    QString folder = ini.readString(section, QStringLiteral("DataFolder"), QStringLiteral("data")).trimmed();
    // A DataFolder that is present but blank is treated like a missing one.
    if (folder.isEmpty()) folder = QStringLiteral("data");
    // Relative to the ini file, not to the working directory, so the result does not depend on
    // where the program is started. With the ini in /srv/qm, "data" gives /srv/qm/data and
    // "../books" gives /srv/books once cleanPath has folded the dots.
    if (QDir::isRelativePath(folder)) folder = QFileInfo(iniPath).absoluteDir().filePath(folder);
    s->dataFolder = QDir::cleanPath(folder);
    const QString listen = ini.readString(section, QStringLiteral("Listen")).trimmed();
    // A blank Listen keeps the default address, which is loopback; it does not mean every address.
    if (!listen.isEmpty()) s->bindAddress = listen;
    // Pairs an ini key with the field it sets, so a new limit needs one row in the table below and
    // gets the same checks as the others.
    struct Limit {
        const char* key;
        int* value;
    };
    const Limit limits[] = {
        {"StatementTimeLimit", &s->statementTimeLimitS},
        {"MaxRequestMiB", &s->maxRequestMiB},
        {"MaxReplyMiB", &s->maxReplyMiB},
        {"ReplyBudgetMiB", &s->replyBudgetMiB},
        {"MaxSqlTextKiB", &s->maxSqlTextKiB},
        {"SqliteHeapLimitMiB", &s->sqliteHeapLimitMiB},
        {"HandshakeTimeout", &s->handshakeTimeoutS},
        {"FrameTimeout", &s->frameTimeoutS},
        {"MaxConnections", &s->maxConnections},
        {"MaxHandshakes", &s->maxHandshakes},
        {"MaxHandshakesPerPeer", &s->maxHandshakesPerPeer},
    };
    for (const Limit& l : limits) {
        const QString key = QString::fromLatin1(l.key);
        const QString text = ini.readString(section, key).trimmed();
        if (text.isEmpty()) continue;
        const int n = text.toInt(&ok);
        // 0 is refused like a negative number; it is not a way to switch a limit off.
        if (!ok || n <= 0) {
            *error = QStringLiteral("%1: [Server] %2 \"%3\" is not a positive number").arg(iniPath, key, text);
            return false;
        }
        *l.value = n;
    }
    // The reply cap may not pass the frame cap every client reads, nor the room all the replies
    // being built at once share.
    s->maxReplyMiB = std::min({s->maxReplyMiB, int(rpc::kDefaultMaxFrame / (1024 * 1024)), s->replyBudgetMiB});
    // Caps that are too high are lowered silently, not refused: with ReplyBudgetMiB at 64 and
    // MaxReplyMiB left at 256, the reply cap ends at 64 or less. Requests have no shared budget,
    // so the frame cap alone bounds them.
    s->maxRequestMiB = std::min(s->maxRequestMiB, int(rpc::kDefaultMaxFrame / (1024 * 1024)));
    return true;
}

bool isLoopback(const QString& address)
{
    const QString a = address.trimmed().toLower();
    return a == QLatin1String("localhost") || a == QLatin1String("::1") || a.startsWith(QLatin1String("127."));
}

QString listenRefusal(const ServerSettings& s)
{
    if (isLoopback(s.bindAddress) || s.password != kShippedPassword) return QString();
    return QStringLiteral("Refusing to listen on %1: the connection password is still the shipped one. "
                          "Set a password of your own in [Server] Password (and in the clients' Deploy.ini) "
                          "before serving the shop's network.")
        .arg(s.bindAddress.isEmpty() ? QStringLiteral("every address") : s.bindAddress);
}

// Registration comes last, so a set appears in the registry only once its database is completely
// built. A failure before that leaves no entry behind.
bool createAccountSet(const QString& dataFolder, const QString& sName, const QString& title, bool demo,
                      const QString& adminPassword, QString* error)
{
    // Checked before anything else because the name is used to form the database path.
    if (!AccountRegistry::validName(sName)) {
        *error = QStringLiteral("\"%1\" cannot be a database name: use letters, digits and _, starting with a letter")
                     .arg(sName);
        return false;
    }
    std::unique_ptr<AccountRegistry> registry = AccountRegistry::open(dataFolder, error);
    if (!registry) return false;
    if (registry->exists(sName)) {
        *error = QStringLiteral("The account set %1 exists already").arg(sName);
        return false;
    }
    const QString path = registry->databasePath(sName);
    // The name is not registered, so files found here are left from an earlier attempt. They must
    // go before the open: SQLite would otherwise continue in the old database, or find a
    // write-ahead log that does not belong to the new one.
    for (const QString& leftover : {path, path + QStringLiteral("-wal"), path + QStringLiteral("-shm")})
        QFile::remove(leftover);
    {
        // The inner block closes the database before the set is registered and before the folder's
        // access is restricted.
        std::unique_ptr<qm::sql::Database> db = qm::sql::Database::open(path, error);
        if (!db) return false;
        if (!buildAccountSet(*db, hashPassword(adminPassword), demo, error)) {
            // The connection is closed before its file is removed, so nothing still has the
            // half-built database open.
            db.reset();
            QFile::remove(path);
            return false;
        }
    }
    AccountInfo info;
    info.S_Name = sName;
    info.DB_Name = title.isEmpty() ? sName : title;
    info.rq = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    // If this fails the finished database file stays on disk; the next attempt under the same name
    // removes it as a leftover. The result is kept so that the folder is restricted in either
    // case.
    const bool added = registry->add(info, error);
    restrictDataFolder(dataFolder);
    return added;
}

// Problems of a single set are collected in problem and do not stop the loop; *error is used for
// the registry alone.
bool migrateAll(const QString& dataFolder, QHash<QString, QString>* unserved, QString* error)
{
    std::unique_ptr<AccountRegistry> registry = AccountRegistry::open(dataFolder, error);
    if (!registry) return false;
    for (const AccountInfo& a : registry->list()) {
        const QString path = registry->databasePath(a.S_Name);
        // The file is examined before it is opened because open creates a database where there is
        // none, as createAccountSet relies on. A missing file would otherwise be replaced by an
        // empty one and the loss hidden.
        QString problem = accountFileProblem(path);
        if (problem.isEmpty() && !QFileInfo(path).isWritable())
            problem = QStringLiteral("the database file %1 cannot be written").arg(path);
        if (problem.isEmpty()) {
            std::unique_ptr<qm::sql::Database> db = qm::sql::Database::open(path, &problem);
            // An empty problem means the set is served, so an upgrade that fails without a text is
            // given one here.
            if (db && !upgradeAccountSet(*db, &problem) && problem.isEmpty())
                problem = QStringLiteral("the upgrade failed");
        }
        if (problem.isEmpty()) continue;
        unserved->insert(a.S_Name, problem);
        std::fprintf(stderr, "Quilmar_Tavo: account set %s is not served: %s\n", a.S_Name.toLocal8Bit().constData(),
                     problem.toLocal8Bit().constData());
        std::fflush(stderr);
    }
    return true;
}

namespace {

// Exit code 2 stands for a run that could not do its work; a damaged account set found by --check
// gives 1 instead.
int fail(const QString& text)
{
    std::fprintf(stderr, "Quilmar_Tavo: %s\n", text.toLocal8Bit().constData());
    return 2;
}

// The order of the locals matters: the dispatcher refers to the registry and the server to the
// dispatcher, so they are destroyed in the opposite order of their making.
int serve(const ServerSettings& settings)
{
    // Signals are taken by sigwait below; every thread started from here inherits the mask.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    QString error;
    QHash<QString, QString> unserved;
    // Runs before the server listens, so no client meets an account set that is still being
    // upgraded. Sets with problems end in unserved and the program goes on without them.
    if (!migrateAll(settings.dataFolder, &unserved, &error)) return fail(error);
    std::unique_ptr<AccountRegistry> registry = AccountRegistry::open(settings.dataFolder, &error);
    if (!registry) return fail(error);
    // The widening to 64 bits has to come before the multiplication: the default 2048 MiB is
    // 2147483648 bytes, one more than a 32-bit int holds. The byte limits below are widened for
    // the same reason.
    qm::sql::setHeapLimit(qint64(settings.sqliteHeapLimitMiB) * 1024 * 1024);
    MethodDispatcher dispatcher(*registry);
    dispatcher.setUnserved(unserved);
    CallLimits limits;
    limits.statementLimitMs = settings.statementTimeLimitS * 1000;
    limits.maxSqlText = qint64(settings.maxSqlTextKiB) * 1024;
    limits.maxReply = qint64(settings.maxReplyMiB) * 1024 * 1024;
    limits.replyBudget = qint64(settings.replyBudgetMiB) * 1024 * 1024;
    dispatcher.setLimits(limits);
    // Each subsystem that gives methods their work registers its handlers here.
    registerCoreHandlers(dispatcher);
    registerPriceHandlers(dispatcher);
    registerPosHandlers(dispatcher);
    registerSettingsHandlers(dispatcher);
    registerPartnerHandlers(dispatcher);
    registerStockHandlers(dispatcher);
    registerStocktakeHandlers(dispatcher);
    registerPostingHandlers(dispatcher);
    registerGoodsHandlers(dispatcher);
    registerSystemHandlers(dispatcher);
    registerPromotionHandlers(dispatcher);
    registerMemberHandlers(dispatcher);
    registerMemberValueHandlers(dispatcher);
    registerMoneyHandlers(dispatcher);
    registerRepairHandlers(dispatcher);
    registerDeskHandlers(dispatcher);

    rpc::Server::Options options;
    options.bindAddress = settings.bindAddress;
    options.port = settings.port;
    options.password = settings.password.toUtf8();
    options.maxFrame = std::uint32_t(settings.maxRequestMiB) * 1024u * 1024u;
    options.maxReply = std::uint32_t(settings.maxReplyMiB) * 1024u * 1024u;
    options.handshakeTimeoutMs = settings.handshakeTimeoutS * 1000;
    options.frameTimeoutMs = settings.frameTimeoutS * 1000;
    options.maxConnections = settings.maxConnections;
    options.maxHandshakes = settings.maxHandshakes;
    options.maxHandshakesPerPeer = settings.maxHandshakesPerPeer;
    rpc::Server server(options, dispatcher);
    try {
        server.start();
    } catch (const rpc::RpcError& e) {
        return fail(e.message());
    }
    // The port is asked of the server and not taken from the settings, because with port 0 the
    // real one is known only after the start. The flush lets a program reading this through a pipe
    // see the line at once.
    std::printf("Quilmar_Tavo listening on %s:%u\n", settings.bindAddress.toLocal8Bit().constData(),
                unsigned(server.port()));
    std::fflush(stdout);
    // ~Server and the dispatcher go in that order: no call is left running on a database.
    int sig = 0;
    // The main thread waits here while the server works. A signal that arrived earlier, for
    // example during the upgrade, was blocked and stayed pending, so it is taken here at once: the
    // upgrade is not cut off and the server stops right after its start.
    sigwait(&stopSignals, &sig);
    server.stop();
    std::printf("Quilmar_Tavo stopped\n");
    std::fflush(stdout);
    return 0;
}

}   // namespace

// The tasks are tried in a fixed order, and the first one asked for wins: --check, then --backup,
// then --create-account, then serving.
int runServerProgram(const QStringList& arguments)
{
    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral("The stand-in application server of the Quilmar programs."));
    p.addHelpOption();
    const QCommandLineOption create(QStringLiteral("create-account"),
                                    QStringLiteral("Create an account set with this database name."),
                                    QStringLiteral("name"));
    const QCommandLineOption title(QStringLiteral("title"), QStringLiteral("Display name of the new account set."),
                                   QStringLiteral("text"));
    const QCommandLineOption demo(QStringLiteral("demo"), QStringLiteral("Fill the new account set with demo data."));
    const QCommandLineOption admin(QStringLiteral("admin-password"),
                                   QStringLiteral("Password of the new account set's admin (default empty)."),
                                   QStringLiteral("password"));
    const QCommandLineOption serveOpt(QStringLiteral("serve"), QStringLiteral("Serve clients (the default)."));
    const QCommandLineOption data(QStringLiteral("data"),
                                  QStringLiteral("Data folder instead of the settings' DataFolder."),
                                  QStringLiteral("folder"));
    const QCommandLineOption port(QStringLiteral("port"),
                                  QStringLiteral("Port instead of the settings' Port (0 = any free port)."),
                                  QStringLiteral("port"));
    const QCommandLineOption config(QStringLiteral("config"),
                                    QStringLiteral("Settings file instead of Quilmar_Tavo.ini beside the program."),
                                    QStringLiteral("ini"));
    const QCommandLineOption bind(
        QStringLiteral("bind"),
        QStringLiteral("Listen on this address instead of the settings' Listen (default 127.0.0.1)."),
        QStringLiteral("address"));
    const QCommandLineOption check(QStringLiteral("check"),
                                   QStringLiteral("Check the database of this account set (integrity_check) and exit."),
                                   QStringLiteral("name"));
    const QCommandLineOption backup(
        QStringLiteral("backup"),
        QStringLiteral("Copy this account set's database with SQLite's online backup (safe while serving) and exit."),
        QStringLiteral("name"));
    const QCommandLineOption backupTo(QStringLiteral("to"), QStringLiteral("The file --backup writes."),
                                      QStringLiteral("file"));
    p.addOptions({create, title, demo, admin, serveOpt, data, port, config, bind, check, backup, backupTo});
    // parse only reports errors, where QCommandLineParser's process would end the program itself.
    // That is why help is also handled by hand below.
    if (!p.parse(arguments)) return fail(p.errorText());
    if (p.isSet(QStringLiteral("help"))) {
        std::printf("%s", p.helpText().toLocal8Bit().constData());
        return 0;
    }

    const QString ini = p.isSet(config) ? p.value(config) : inProgramFolder(QStringLiteral("Quilmar_Tavo.ini"));
    ServerSettings settings;
    QString error;
    // Every task needs a settings file that loads, password included, even one that never opens a
    // port, since the data folder comes from it.
    if (!loadSettings(ini, &settings, &error)) return fail(error);
    // A relative --data is taken from the working directory, unlike DataFolder in the ini, which
    // is taken from the ini's folder.
    if (p.isSet(data)) settings.dataFolder = QDir(p.value(data)).absolutePath();
    if (p.isSet(port)) {
        bool ok = false;
        const uint n = p.value(port).toUInt(&ok);
        if (!ok || n > 65535) return fail(QStringLiteral("--port %1 is not a port number").arg(p.value(port)));
        settings.port = std::uint16_t(n);
    }
    // Set before listenRefusal runs, so the address judged there is the one really used.
    if (p.isSet(bind)) settings.bindAddress = p.value(bind);

    if (p.isSet(check)) {
        QStringList problems;
        // false means the check could not be made and gives 2. Problems that were found are not an
        // error of the check: they go to standard output one to a line, with the summary on
        // standard error and exit code 1.
        if (!checkAccountSet(settings.dataFolder, p.value(check), &problems, &error)) return fail(error);
        if (problems.isEmpty()) {
            std::printf("Quilmar_Tavo: account set %s: ok\n", p.value(check).toLocal8Bit().constData());
            return 0;
        }
        for (const QString& line : problems) std::printf("%s\n", line.toLocal8Bit().constData());
        std::fprintf(stderr, "Quilmar_Tavo: account set %s is damaged (%d problems)\n",
                     p.value(check).toLocal8Bit().constData(), int(problems.size()));
        return 1;
    }
    if (p.isSet(backup)) {
        if (!p.isSet(backupTo)) return fail(QStringLiteral("--backup needs --to FILE"));
        if (!backupAccountSet(settings.dataFolder, p.value(backup), p.value(backupTo), &error)) return fail(error);
        std::printf("Quilmar_Tavo: account set %s copied to %s\n", p.value(backup).toLocal8Bit().constData(),
                    p.value(backupTo).toLocal8Bit().constData());
        return 0;
    }

    if (p.isSet(create)) {
        // Options that were not given have an empty value: an empty title falls back to the name,
        // and the admin password is then empty.
        if (!createAccountSet(settings.dataFolder, p.value(create), p.value(title), p.isSet(demo), p.value(admin),
                              &error))
            return fail(error);
        std::printf("Quilmar_Tavo: account set %s created in %s\n", p.value(create).toLocal8Bit().constData(),
                    settings.dataFolder.toLocal8Bit().constData());
        // Whoever tries out the demo needs the sign-in; a real account set keeps it to itself.
        if (p.isSet(demo))
            std::printf("Quilmar_Tavo: sign in as admin with the password \"%s\"\n",
                        p.value(admin).toLocal8Bit().constData());
        // Creating an account set ends the program unless --serve is given as well; then it goes
        // on and serves with the new set.
        if (!p.isSet(serveOpt)) return 0;
    }
    // Tested only on the way to serving, so account sets can be created, checked and backed up
    // while the shipped password is still in place.
    const QString refusal = listenRefusal(settings);
    if (!refusal.isEmpty()) return fail(refusal);
    return serve(settings);
}

}   // namespace qm::server
