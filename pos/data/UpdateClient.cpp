/*
 * Brings server tables into the counter's local file, replacing the rows of each in a transaction
 * of its own. readServer fetches a table page by page and hands each page to a callback, which
 * writes it through m_local; the commit comes after the last page, so a table is replaced whole or
 * not at all. m_local has to be open before any table is written and is closed when a run ends.
 * m_waitingSales, set before the first table of a full run, holds back the tables that offline
 * sales have changed.
 */
#include "pos/data/UpdateClient.h"
#include "core/net/SignInProof.h"
#include "pos/data/DownloadedTables.h"
#include "pos/data/LocalDatabase.h"
#include "pos/data/LocalSchema.h"
#include "pos/data/PosState.h"
#include "core/net/DataModule.h"
#include "core/net/U_Public.h"
#include "core/session/Session.h"
#include "core/ui/UiService.h"
#include "platform/ini/IniFile.h"
#include "platform/sql/SqlDatabase.h"
#include <QRegularExpression>
#include <iterator>
#include <optional>

namespace qm::pos {

namespace {

// The server column each table is read in pages by (ascending, unique).
QString pageKey(const QString& table)
{
    // The column also has to be in the rows that come back, since its value in a page's last row
    // is where the next page starts.
    if (table.compare(QLatin1String("PartBasic"), Qt::CaseInsensitive) == 0) return QStringLiteral("P_ID");
    if (table.compare(QLatin1String("StockChange"), Qt::CaseInsensitive) == 0) return QStringLiteral("auto_id");
    return QStringLiteral("id");
}

// Column names from the server are put unquoted into create, alter and insert texts, so they are
// checked first: P_Tm1 passes, while 1P or a name with a space does not.
bool plainName(const QString& name)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return re.match(name).hasMatch();
}

// Writes the last key of a page as a literal for the next page's condition: the integer 1500 stays
// 1500, a text such as P001 is quoted. Seventeen significant digits bring a double back to the
// same value, so the limit does not move through rounding.
QString keyLiteral(const Value& v)
{
    switch (v.kind()) {
    case Value::Kind::Integer:
        return QString::number(v.toInt());
    case Value::Kind::Float:
    case Value::Kind::Currency:
        return QString::number(v.toDouble(), 'g', 17);
    default:
        return sql::quote(v.toString());
    }
}

// Goes into the condition of every StockChange page, so that lines without a serial or with
// nothing left in t_sl stay on the server.
const QString kSerialLines = QStringLiteral("zt in (1,2,5,8,10,12,16) and ch<>'' and t_sl>0");

}   // namespace

// Gives the local column type for a server field, used both for new tables and for added columns.
// A string of size 30 becomes varchar(30); size 0 or 300 becomes varchar(255). Wide strings, and
// types the switch does not list, end as varchar(50).
QString Get_FieldStr(const FieldDef& field)
{
    switch (field.type) {
    case FieldType::String:
        return field.size > 0 && field.size <= 255 ? QStringLiteral("varchar(%1)").arg(field.size)
                                                   : QStringLiteral("varchar(255)");
    case FieldType::Integer:
    case FieldType::SmallInt:
    case FieldType::AutoInc:
        return QStringLiteral("int");
    case FieldType::Float:
        return QStringLiteral("float");
    case FieldType::Boolean:
        return QStringLiteral("bit");
    case FieldType::Currency:
        return QStringLiteral("money");
    case FieldType::Date:
    case FieldType::DateTime:
        return QStringLiteral("datetime");
    case FieldType::Blob:
        return QStringLiteral("image");
    case FieldType::Memo:
        return QStringLiteral("text");
    case FieldType::WideString:
        break;
    }
    return QStringLiteral("varchar(50)");
}

// The progress callback may be empty, as it is tested before use; the log is called without a
// test, so callers have to give one.
UpdateClient::UpdateClient(UpdateLog log, UpdateProgress progress)
    : m_log(std::move(log)), m_progress(std::move(progress))
{}

UpdateClient::~UpdateClient() = default;

void UpdateClient::progress(int percent)
{
    if (m_progress) m_progress(percent);
}

// Returns false only when a connection cannot be opened. A table that fails is logged and keeps
// its old rows, the next ones are still tried, and the result is true all the same.
bool UpdateClient::Update_Client(const TUpdate_Client& rec)
{
    progress(0);
    const bool offlineRun = offline();
    // The destructor runs on every way out, the early returns included, so a run started offline
    // does not leave its server connection behind. An online run has on false and keeps the
    // connection the counter is using.
    struct CloseServer {
        bool on;
        ~CloseServer()
        {
            if (!on) return;
            // The counter stays offline: the run's own connection goes again.
            ServerCallLock lock(serverCallLock());
            pub()._Server.reset();
            DM().Con1.close();
        }
    } closeServer{offlineRun};
    // An online run skips this and reads over the connection and account set already in use.
    if (offlineRun && !Open_Server_Data()) return false;
    if (offlineRun && signInRemembered()) {
        // The run's own connection: the operator signed in offline signs in on it, so that the
        // operators with their hashes come too.
        PublicState& s = pub();
        // The result is not looked at: after a refusal the run goes on, and each table succeeds or
        // fails by itself.
        callServerTold([&] { return signInRememberedAgain(&s.Result_Str); }, nullptr);
    }
    progress(10);
    if (!Open_Client_Data()) return false;
    progress(20);
    Update_Client_Database();
    // Asked once the schema is up to date and before the first table, because
    // Update_ServerToClient and Update_StockChange both read the answer.
    m_waitingSales = salesWaitForUpload();

    // By the tick boxes, in the order of DownloadGroup.
    const bool chosen[] = {rec.goods, rec.stock, rec.members, rec.operators, rec.warehouses, rec.memberTypes};
    // The loop below uses the position in chosen as the group's number, so a group added before
    // Always needs its entry here or the build stops. The assertion checks the count, not the
    // order.
    static_assert(std::size(chosen) == std::size_t(DownloadGroup::Always));
    int percent = 20;
    // Each group moves the bar by 10 whether ticked or not: from 20, six groups reach 80, and the
    // tables that always come bring it to 90.
    for (int group = 0; group < int(std::size(chosen)); ++group) {
        if (chosen[group])
            for (const DownloadedTable& t : kDownloadedTables)
                if (int(t.group) == group) Update_ServerToClient(QLatin1String(t.name));
        percent += 10;
        progress(percent);
    }
    for (const DownloadedTable& t : kDownloadedTables)
        if (t.group == DownloadGroup::Always) Update_ServerToClient(QLatin1String(t.name));
    progress(90);
    // StockChange is not in kDownloadedTables, since it also holds the counter's own sale lines
    // and cannot simply be emptied and refilled.
    Update_StockChange();
    // Fresh figures for the query planner: without them it reads the serial lines through
    // the document-kind index instead of the serial-tail range a scan asks for.
    m_local->execNative(QStringLiteral("analyze"));
    progress(100);
    m_local.reset();
    return true;
}

// Relies on a server connection that is already there. Users is not among the tables held back for
// waiting sales, so m_waitingSales need not be worked out first.
bool UpdateClient::Update_Operators()
{
    if (!Open_Client_Data()) return false;
    const bool done = Update_ServerToClient(QStringLiteral("Users"));
    m_local.reset();
    return done;
}

// Sys_Setup rows in the file show that a full download has been made, and then the operators alone
// are refreshed; without them a full run is made with the default choices.
bool UpdateClient::Update_AtSignIn()
{
    if (!Open_Client_Data()) return false;
    const bool downloaded = localData(*m_local).settings;
    // Closed before going on, because either call below opens a connection for itself.
    m_local.reset();
    return downloaded ? Update_Operators() : Update_Client(TUpdate_Client{});
}

// Uses the endpoint stored in SysSetup.ini and tells each failure through the log. The result
// speaks for the connection; how the account set went is told in the log alone.
bool UpdateClient::Open_Server_Data()
{
    const IniFile ini = IniFile::sysSetup();
    const QString host = ini.readString(QStringLiteral("Server"), QStringLiteral("S_Name")).trimmed();
    const QString port =
        ini.readString(QStringLiteral("Server"), QStringLiteral("S_Port"), QStringLiteral("8080")).trimmed();
    if (host.isEmpty() || port.isEmpty()) {
        m_log(QStringLiteral("更新数据失败：服务器地址或端口不正确！"));
        return false;
    }
    if (!Load_Server(host, port)) {
        m_log(QStringLiteral("更新数据失败：连接服务器失败！"));
        return false;
    }
    QString reason;
    if (Select_Account_Update(0, reason)) m_log(QStringLiteral("连接服务器成功！"));
    else m_log(QStringLiteral("取账套记录失败：") + reason);
    return true;
}

// With zt 0 an account set that can be taken automatically is used without asking; any other zt
// goes straight to the dialog. R_Str is filled here only when the list cannot be fetched.
bool UpdateClient::Select_Account_Update(int zt, QString& R_Str)
{
    DataSet list;
    QString told;
    if (!fetchAccounts(list, &told)) {
        // Carriage returns are taken out so that the reason fits on one log line.
        R_Str = told.replace(QChar(13), QString());
        return false;
    }
    if (zt == 0 && takeAutomaticAccount(list)) return true;
    // The operator chooses in the account-set dialog (cancelling it at start-up ends the program).
    return Select_Account(zt);
}

// This connection is separate from the one localDatabase() gives, so a run can open and close it
// without touching the counter's own.
bool UpdateClient::Open_Client_Data()
{
    QString error;
    m_local = openLocalDatabase(localDatabasePath(), &error, m_log);
    if (!m_local) {
        m_log(kLocalOpenFailed + error);
        return false;
    }
    m_log(QStringLiteral("连接本地数据库成功！"));
    return true;
}

void UpdateClient::Update_Client_Database()
{
    if (!m_local) return;
    // Opening applied what was pending; a step that failed was logged there and is tried again.
    if (migrateLocal(*m_local, m_log)) m_log(QStringLiteral("升级本地数据库结构完成！"));
}

// POSXS_ZT is 0 by default, so a sale counts as waiting from the moment it is saved until it is
// marked; one such sale is enough.
bool UpdateClient::salesWaitForUpload()
{
    const sql::Result r = m_local->query(QStringLiteral("select count(*) from PJ_CK where POSXS_ZT=0"));
    return r.ok && !r.packet.rows.empty() && r.packet.rows[0][0].toInt() > 0;
}

// Each query asks for m_pageRows rows with a key above the last one seen, in key order, so rows
// are neither repeated nor passed over while the key is unique. An empty table still gives
// takePage one page without rows, which Update_ServerToClient needs to empty its local copy. False
// comes from a failed read or from takePage; *error is set for the read alone.
bool UpdateClient::readServer(const QString& table, const QString& key,
                              const std::function<bool(DataSet& page)>& takePage, QString* error)
{
    PublicState& s = pub();
    auto fetch = [&](const QString& text, DataSet& page) {
        QString told;
        const bool ok = callServerTold(
            [&] {
                OleVariant packet;
                const int r = s._Server.pos()->GetSearchData(s.Client_Database, s.Result_Str, text, packet);
                if (r == 0) {
                    page.setIndexName(QString());
                    packet.loadInto(page);
                }
                return r;
            },
            &told);
        if (!ok && error) *error = told;
        return ok;
    };
    // This table has a server method of its own and comes as a single page, outside the paging
    // below.
    if (table.compare(QLatin1String("Users"), Qt::CaseInsensitive) == 0) {
        // The operators come with their password hashes, for the offline sign-in.
        DataSet page;
        QString told;
        const bool ok = callServerTold(
            [&] {
                OleVariant packet;
                const int r = s._Server.pos()->Select_PosCzy(s.Client_Database, s.Result_Str, packet);
                if (r == 0) packet.loadInto(page);
                return r;
            },
            &told);
        if (!ok) {
            if (error) *error = told;
            return false;
        }
        return takePage(page);
    }
    const bool serial = table.compare(QLatin1String("StockChange"), Qt::CaseInsensitive) == 0;
    const QString where = serial ? kSerialLines : QString();
    QString last;
    for (;;) {
        QString cond = where;
        // The first page has no lower limit. After a page ending at 1500, a plain table gets
        // "where id>1500", and StockChange gets its serial condition followed by "and
        // auto_id>1500".
        if (!last.isEmpty()) cond = (cond.isEmpty() ? QString() : cond + QStringLiteral(" and ")) + key + '>' + last;
        const QString text = QStringLiteral("select top %1 * from %2%3 order by %4")
                                 .arg(m_pageRows)
                                 .arg(table, cond.isEmpty() ? QString() : QStringLiteral(" where ") + cond, key);
        DataSet page;
        if (!fetch(text, page)) {
            // A table without the paging column (one another subsystem added) comes whole.
            if (!last.isEmpty() || serial) return false;
            // Tried on the first page only: later on, takePage already has rows that a whole read
            // would bring again. StockChange is left out because this text would drop its serial
            // condition.
            DataSet whole;
            if (!fetch(QStringLiteral("select * from ") + table, whole)) return false;
            return takePage(whole);
        }
        if (!takePage(page)) return false;
        // A short page is the last. With pages of 500, a table of 1200 rows ends at the third page
        // with 200; one of 1000 needs a third, empty page to find its end.
        if (page.recordCount() < m_pageRows) return true;
        page.last();
        last = keyLiteral(page.value(key));
    }
}

// Adds the columns the local table lacks and leaves the others alone: a column whose type differs
// keeps it, and one the server does not have stays. The names must have passed plainName, as they
// go into the text unquoted.
bool UpdateClient::U_TableFields(const QString& table, const DataSet& packet)
{
    for (const FieldDef& f : packet.fieldDefs()) {
        if (!m_local->columnType(table, f.name).isEmpty()) continue;
        const sql::Result r = m_local->exec(
            QStringLiteral("ALTER TABLE %1 ADD %2 %3").arg(table, f.name, Get_FieldStr(f)));
        if (!r.ok) return false;
    }
    return true;
}

// Writes one page with bound values, so texts need no quoting. It runs inside the caller's
// transaction; the first row that fails ends the page, and the caller then does not commit.
bool UpdateClient::insertRows(const QString& table, DataSet& page)
{
    const QList<FieldDef>& fields = page.fieldDefs();
    if (fields.isEmpty()) return true;
    QStringList names;
    QStringList marks;
    // Marks count from 1 in field order, the order in which values is filled below: P_ID and P_Tm
    // give "(P_ID,P_Tm) values (?1,?2)".
    for (int i = 0; i < fields.size(); ++i) {
        names << fields[i].name;
        marks << QStringLiteral("?%1").arg(i + 1);
    }
    const QString text = QStringLiteral("insert into %1 (%2) values (%3)").arg(table, names.join(','), marks.join(','));
    const int rows = page.recordCount();
    QList<Value> values;
    values.reserve(fields.size());
    for (int row = 0; row < rows; ++row) {
        values.clear();
        for (int c = 0; c < fields.size(); ++c) values << page.valueAt(row, c);
        const sql::Result r = m_local->execNative(text, values);
        if (!r.ok) {
            m_log(QStringLiteral("插入数据出错：表") + table + ';' + r.error);
            return false;
        }
    }
    return true;
}

// Deletes and refills one table within one transaction that starts with the first page, so a
// server that does not answer leaves the local rows untouched. The table's structure is brought in
// line before the old rows go.
bool UpdateClient::Update_ServerToClient(const QString& table)
{
    if (m_waitingSales
        && (table.compare(QLatin1String("Stock"), Qt::CaseInsensitive) == 0
            || table.compare(QLatin1String("Member"), Qt::CaseInsensitive) == 0)) {
        // The offline sales changed these; the server's figures lack them until the upload.
        m_log(QStringLiteral("本地有未上传的销售数据，请先上传数据，表：") + table + QStringLiteral(" 本次不更新"));
        return false;
    }
    if (!m_local) return false;
    // readServer gives the same false for a failed read and for a page refused by take, so take
    // notes here what went wrong and the right message is logged afterwards.
    enum class Failed { None, Structure, Insert } failed = Failed::None;
    std::optional<sql::Database::Transaction> t;
    bool first = true;
    auto take = [&](DataSet& page) -> bool {
        // Structure, indexes and the delete belong to the first page alone; repeated on a later
        // page, the delete would remove the rows just written.
        if (first) {
            first = false;
            for (const FieldDef& f : page.fieldDefs())
                if (!plainName(f.name)) {
                    m_log(QStringLiteral("更新表结构失败，表") + table + QStringLiteral("：列名 ") + f.name);
                    failed = Failed::Structure;
                    return false;
                }
            t.emplace(m_local->transaction());
            if (!t->ok()) {
                failed = Failed::Structure;
                return false;
            }
            if (!m_local->hasTable(table)) {
                QStringList defs;
                for (const FieldDef& f : page.fieldDefs()) defs << f.name + ' ' + Get_FieldStr(f);
                const sql::Result r = m_local->exec(QStringLiteral("CREATE TABLE %1( %2)").arg(table, defs.join(',')));
                if (!r.ok) {
                    m_log(QStringLiteral("创建表失败，表") + table);
                    failed = Failed::Structure;
                    return false;
                }
            } else if (!U_TableFields(table, page)) {
                m_log(QStringLiteral("更新表结构失败，表") + table);
                failed = Failed::Structure;
                return false;
            }
            // The result is not looked at, since an index changes how fast the rows are found and
            // not which rows are there.
            createDownloadedIndexes(*m_local, table);
            // Done for a first page without rows too, so a table emptied on the server becomes
            // empty here.
            const sql::Result del = m_local->exec(QStringLiteral("delete from ") + table);
            if (!del.ok) {
                m_log(QStringLiteral("插入数据出错：表") + table + ';' + del.error);
                failed = Failed::Insert;
                return false;
            }
        }
        if (!insertRows(table, page)) {
            failed = Failed::Insert;
            return false;
        }
        // Called before the commit, so a page reported here can still be undone by a later
        // failure.
        if (m_pageWritten) m_pageWritten(table, page.recordCount());
        return true;
    };
    QString error;
    const bool read = readServer(table, pageKey(table), take, &error);
    if (failed == Failed::Structure) {
        m_log(QStringLiteral("更新表结构出错，表：") + table);
        return false;
    }
    if (failed == Failed::Insert) return false;
    if (!read) {
        m_log(QStringLiteral("下载服务器数据出错，表：") + table);
        return false;
    }
    if (!t || !t->commit()) {
        m_log(QStringLiteral("插入数据出错：表") + table + ';' + (t ? t->error() : QString()));
        return false;
    }
    m_log(QStringLiteral("更新表完成，表：") + table);
    return true;
}

// Replaces the serial lines brought from the server and keeps the counter's own sale lines. The
// table is made by the local migrations, so the rows are fitted to a fixed list of columns and no
// structure is changed.
bool UpdateClient::Update_StockChange()
{
    if (!m_local) return false;
    if (m_waitingSales) {
        m_log(QStringLiteral("本地有未上传的销售数据，请先上传数据，表：StockChange 本次不更新"));
        return false;
    }
    sql::Database::Transaction t = m_local->transaction();
    // Lines of kind 4 stay. kSerialLines does not ask for that kind, so the download cannot bring
    // a second copy of them.
    const sql::Result del = m_local->exec(QStringLiteral("delete from StockChange where zt<>4"));
    if (!t.ok() || !del.ok) {
        m_log(QStringLiteral("更新数据出错，表:StockChange;") + (del.ok ? t.error() : del.error));
        return false;
    }
    // The order has to match the values list below, entry for entry, because the marks bind by
    // position. auto_id is left out: the local file numbers its own rows, and the server's number
    // serves the paging alone.
    static const char* const kColumns[] = {"id",      "Zt",        "Ztsm",       "P_ID",   "Dj",
                                           "Sl",      "Cb",        "Date_Time",  "U_Name", "W_Name",
                                           "DW_Name", "bz",        "Settlement", "DW_ID",  "Personnel_Name",
                                           "KC_sl",   "InvoiceNO", "T_P_Unit",   "T_P_Tm", "Useful_Life",
                                           "T_SL",    "Unit_SL",   "Chain_ID",   "tcje",   "dzl",
                                           "ch",      "ys",        "pz"};
    QStringList names;
    QStringList marks;
    for (const char* c : kColumns) {
        marks << QStringLiteral("?%1").arg(names.size() + 1);
        names << QLatin1String(c);
    }
    const QString insert =
        QStringLiteral("insert into StockChange (%1) values (%2)").arg(names.join(','), marks.join(','));
    QString insertError;
    auto take = [&](DataSet& page) -> bool {
        const int rows = page.recordCount();
        page.first();
        for (int row = 0; row < rows; ++row, page.next()) {
            auto v = [&](const char* f) { return page.valueIfAny(QLatin1String(f)); };
            // What is left on the server's line goes into both T_SL and Unit_SL: with t_sl 2 both
            // are 2, whatever Sl says.
            const Value left = v("t_sl");
            // InvoiceNO and Useful_Life are written empty and tcje as 0, whatever the server's
            // line holds.
            const QList<Value> values{v("id"),
                                      Value(v("Zt").toInt()),
                                      v("Ztsm"),
                                      v("P_ID"),
                                      Value(v("Dj").toCurrency()),
                                      Value(v("Sl").toDouble()),
                                      Value(v("Cb").toCurrency()),
                                      v("Date_Time"),
                                      v("U_Name"),
                                      v("W_Name"),
                                      v("DW_Name"),
                                      v("bz"),
                                      v("Settlement"),
                                      v("DW_ID"),
                                      v("Personnel_Name"),
                                      Value(v("KC_sl").toCurrency()),
                                      Value(QString()),
                                      v("T_P_Unit"),
                                      v("T_P_Tm"),
                                      Value(QString()),
                                      Value(left.toCurrency()),
                                      Value(left.toCurrency()),
                                      v("Chain_ID"),
                                      Value(0),
                                      Value(v("dzl").toDouble()),
                                      v("ch"),
                                      v("ys"),
                                      v("pz")};
            const sql::Result r = m_local->execNative(insert, values);
            if (!r.ok) {
                insertError = r.error;
                return false;
            }
        }
        return true;
    };
    QString error;
    if (!readServer(QStringLiteral("StockChange"), pageKey(QStringLiteral("StockChange")), take, &error)) {
        // insertError is set only when a local insert fails, so an empty one means that the read
        // from the server failed.
        if (!insertError.isEmpty()) m_log(QStringLiteral("更新数据出错，表:StockChange;") + insertError);
        else m_log(QStringLiteral("下载服务器数据出错，表：StockChange"));
        return false;
    }
    if (!t.commit()) {
        m_log(QStringLiteral("更新数据出错，表:StockChange;") + t.error());
        return false;
    }
    m_log(QStringLiteral("更新表完成，表：StockChange"));
    return true;
}

}   // namespace qm::pos
