#pragma once
// The download of server data into the counter's local file: tables copied one by one (a
// missing local table made from the server's columns, missing columns added, the rows
// replaced in one local transaction, so a failure keeps all the old rows), then the serial
// lines in stock. The wizard's page 3 and TF_Update_Server run it; both show its log lines.
#include "platform/dataset/DataSet.h"
#include <QString>
#include <functional>

namespace qm::sql {
class Database;
}

namespace qm::pos {

// What to download, in the order of the six tick boxes (the groups of DownloadedTables.h).
struct TUpdate_Client {
    bool goods = true;         // "商品基本信息"
    bool stock = true;         // "商品库存数量"
    bool members = true;       // "会员信息"
    bool operators = true;     // "操作员信息"
    bool warehouses = true;    // "仓库信息"
    bool memberTypes = true;   // "会员类型"
};

using UpdateLog = std::function<void(const QString& line)>;
using UpdateProgress = std::function<void(int percent)>;

// Local column type of a packet field ("varchar(n)", "int", "money", ...).
QString Get_FieldStr(const FieldDef& field);

class UpdateClient {
public:
    UpdateClient(UpdateLog log, UpdateProgress progress = {});
    ~UpdateClient();
    UpdateClient(const UpdateClient&) = delete;
    UpdateClient& operator=(const UpdateClient&) = delete;

    // The whole run. False only when the local file, or in an offline run the server, could not
    // be opened; a failing table is a log line and the run goes on.
    bool Update_Client(const TUpdate_Client& rec);

    // Offline runs: connect to the server of SysSetup.ini [Server] and choose the account set.
    bool Open_Server_Data();
    // zt 0: the only account set or the default one, else the account-set dialog.
    static bool Select_Account_Update(int zt, QString& R_Str);
    bool Open_Client_Data();
    void Update_Client_Database();
    bool Update_ServerToClient(const QString& table);
    bool Update_StockChange();
    // The operators alone, over the present connection (Users; Select_PosCzy answers only a
    // connection whose operator proved a password, so the first start's download before the
    // sign-in leaves them to the sign-in itself). False when the local file cannot be opened
    // or the server refused.
    bool Update_Operators();
    // At an online sign-in, over its connection: a file that never had a download gets the
    // whole of it (what an offline sign-in and sale read, the operators with it), any other the
    // operators alone. False as Update_Client and Update_Operators give it.
    bool Update_AtSignIn();

    // Rows per server read: a big table comes in pages, each under the server's reply cap.
    void setPageRows(int rows) { m_pageRows = rows; }
    // Told after each page of a table is written into the table's open local transaction.
    using PageWritten = std::function<void(const QString& table, int rows)>;
    void setPageWritten(PageWritten told) { m_pageWritten = std::move(told); }
    sql::Database* local() { return m_local.get(); }

private:
    bool salesWaitForUpload();
    bool readServer(const QString& table, const QString& key, const std::function<bool(DataSet& page)>& takePage,
                    QString* error);
    bool Update_Table(const QString& table, DataSet& first,
                      const std::function<bool(const std::function<bool(DataSet&)>&)>& rest);
    bool U_TableFields(const QString& table, const DataSet& packet);
    bool insertRows(const QString& table, DataSet& page);
    void progress(int percent);

    UpdateLog m_log;
    UpdateProgress m_progress;
    std::unique_ptr<sql::Database> m_local;
    int m_pageRows = 5000;
    PageWritten m_pageWritten;
    bool m_waitingSales = false;
};

}   // namespace qm::pos
