#pragma once
// The upload of offline sales: each local sale not yet sent (PJ_CK.POS_Key kept with it) goes
// to the server through Save_HyXs with the head and lines rebuilt from the local rows, and is
// marked sent only after the server's answer. The server records the key in the booking's own
// transaction, so a sale whose mark was lost (the counter stopped, the answer cut off) is
// answered with its earlier number when it comes again, and marked then; so the marks of a
// hundred sales are written in one local commit. Works in either
// network state: offline it connects to the server of the ini file for the run and signs the
// operator in; online it uses the program's local connection.
#include <QString>
#include <QStringList>
#include <functional>

namespace qm::sql {
class Database;
struct Result;
}

namespace qm::pos {

class DataUpload {
public:
    using Log = std::function<void(const QString& line)>;
    // done of total sales handled so far; (0, 0) once when there was nothing to send.
    using Progress = std::function<void(int done, int total)>;

    struct Counts {
        int sent = 0;          // booked now
        int already = 0;       // booked before (same key), marked now
        int refused = 0;       // the server said no (why is logged)
        int notReached = 0;    // no answer, or the mark could not be written: left for the next run
    };

    DataUpload(Log log, Progress progress = {});

    // The whole run; false when the local file, or offline the server, could not be opened.
    bool Data_Upload();
    const Counts& counts() const { return m_counts; }

    // The id of the operator in the local Users table; empty when none.
    static QString Get_Uid(sql::Database& local, const QString& name);

    // The sales whose local marks are written in one commit.
    static constexpr int kMarksPerCommit = 100;

private:
    bool openServer();
    bool keyUnsentSales(sql::Database& local);
    void uploadOne(sql::Database& local, const sql::Result& heads, int row);
    static void noteWhy(QStringList& reasons, const QString& why);
    // The run's last log line: "上传数据完成！" only when every sale is on the server now.
    QString closingLine() const;

    Log m_log;
    Progress m_progress;
    Counts m_counts;
    QStringList m_refusedWhy;      // the server's texts, each once
    QStringList m_notReachedWhy;
};

} // namespace qm::pos
