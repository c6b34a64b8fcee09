#pragma once
// The upload of offline sales: the local sales not yet sent (PJ_CK.POS_Key kept with each) go
// to the server in groups through Save_HyXs_Pl, each sale's head and lines rebuilt from the
// local rows, and each is marked sent only after the server's answer for it. The server books a
// group in one transaction and records each sale's key in it, so a sale whose mark was lost
// (the counter stopped, the answer cut off) is answered with its earlier number when it comes
// again, and marked then; so the marks of a group are written in one local commit. Works in
// either network state: offline it connects to the server of the ini file for the run and
// signs the operator in; online it uses the program's local connection.
#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>

namespace qm::sql {
class Database;
struct Result;
}   // namespace qm::sql

namespace qm::pos {

class DataUpload {
public:
    using Log = std::function<void(const QString& line)>;
    // done of total sales handled so far; (0, 0) once when there was nothing to send.
    using Progress = std::function<void(int done, int total)>;

    struct Counts {
        int sent = 0;         // booked now
        int already = 0;      // booked before (same key), marked now
        int refused = 0;      // the server said no (why is logged)
        int notReached = 0;   // no answer, or the mark could not be written: left for the next run
    };

    // Sales sent in one call, their marks written in one local commit; a group goes early once
    // its lines reach kLinesPerCall.
    static constexpr int kSalesPerCall = 100;
    static constexpr int kLinesPerCall = 2000;

    DataUpload(Log log, Progress progress = {}, int salesPerCall = kSalesPerCall);

    // The whole run; false when the local file, or offline the server, could not be opened.
    bool Data_Upload();
    const Counts& counts() const { return m_counts; }

    // The id of the operator in the local Users table; empty when none.
    static QString Get_Uid(sql::Database& local, const QString& name);

private:
    struct Group;
    bool openServer();
    bool keyUnsentSales(sql::Database& local);
    // The sale of the head row into the group; false (counted and logged) when it cannot go.
    bool addSale(sql::Database& local, const sql::Result& heads, int row, Group& group);
    // The group to the server, its answers marked and logged; the group is empty afterwards.
    void sendGroup(sql::Database& local, Group& group);
    void handled();
    static void noteWhy(QStringList& reasons, const QString& why);
    // The run's last log line: "上传数据完成！" only when every sale is on the server now.
    QString closingLine() const;

    Log m_log;
    Progress m_progress;
    int m_salesPerCall;
    int m_handled = 0;
    int m_total = 0;
    Counts m_counts;
    QHash<QString, QString> m_uids;   // the local Users ids by operator name, read once a run
    QStringList m_refusedWhy;         // the server's texts, each once
    QStringList m_notReachedWhy;
};

}   // namespace qm::pos
