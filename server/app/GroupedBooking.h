#pragma once
// What the handlers of the grouped calls share (core/catalogue/GroupedCalls.h): the bound on
// their rows, each row booked in a savepoint of its own inside the call's one transaction (or an
// import's records written a run at a time), and the answer of an import's records.
#include "server/app/MethodDispatcher.h"
#include "platform/sql/SqlDatabase.h"
#include <QStringList>
#include <functional>
#include <vector>

namespace qm::server {

struct RowOutcome {
    int code = 0;    // 0: booked
    QString reply;   // the reply text the row's booking left: why it was refused, or what it told
};

// The refusal of a call carrying more than `most` rows, counted in `unit` ("行", "笔") of
// `noun` ("商品", "销售单"); empty when within.
QString tooManyRows(qsizetype rows, int most, const QString& unit, const QString& noun);

// Books rows 0 .. rows - 1 in order, each through `book` in a savepoint of its own: a row it
// refuses (non-zero, the call's reply text saying why) is rolled back alone and the next goes
// on. The whole call stops instead (false, its refusal set) when the database left the call's
// transaction, the disk is full, or the call's time limit passed or its client went: what was
// booked before goes with the call's rollback. The reply text is empty again afterwards; *out
// holds one outcome per row.
bool bookEachRow(CallContext& c, int rows, const std::function<int(int row)>& book, std::vector<RowOutcome>* out);

// An import's records, booked a run of rows at a time. A table with a substring index (FTS5)
// writes its pending index entries out at every statement that ends inside a transaction, so
// one statement per record costs the index far more than the record; a run's records go in
// one statement instead. Every row still ends as if booked alone in its turn: the rows are
// checked in order, reading only, against the stored records; the run's records are then written together and each row's own follow-up booked after
// them, all in one savepoint; should any of that fail, the run is rolled back and its rows
// booked alone in order, each in its savepoint, as bookEachRow books them. A run that failed
// while none of its rows is refused alone failed for the database's sake (a failed write): the
// whole call is refused then.
class RunBooking {
public:
    virtual ~RunBooking() = default;
    // Row `row`'s checks, reading only: 0 when it may be written, else refused (the reply text
    // saying why). A row that passes joins the run when joinsRun says so.
    virtual int check(int row) = 0;
    // Whether a checked row can be written with the others of its run; one that cannot (it
    // changes other records as well) is booked alone in its turn, the run before it first.
    virtual bool joinsRun(int row) const = 0;
    // Whether the row names a record of the run so far: it is checked once the run is written,
    // against the stored records, as it would be in its turn.
    virtual bool waitsForRun(int row) const = 0;
    // Writes the records of the run's rows, in order: non-zero (refused, the reply text saying
    // why) when a statement failed.
    virtual int writeRecords(const std::vector<int>& rows) = 0;
    // What a row of the run books once all the run's records are written (an opening
    // document): 0, or refused.
    virtual int finish(int row) = 0;
    // What the run's rows book once its records are written, in order: each row's finish, or
    // all of them together where a booking can do that as each would alone.
    virtual int finishRun(const std::vector<int>& rows)
    {
        int code = 0;
        for (std::size_t i = 0; code == 0 && i < rows.size(); ++i) code = finish(rows[i]);
        return code;
    }
    // Books the row alone as the call of one record does, its checks and all.
    virtual int bookAlone(int row) = 0;
    // The run is over: its rows are stored records now, or refused.
    virtual void runEnded() = 0;
};

// The most rows of one run: an import's whole group of 500, so that the substring index writes
// its entries out once a group (at 100 a run, a fifth of the goods import's time went there).
inline constexpr int kRunRows = 500;

// Books rows 0 .. rows - 1 through `b` (above); stops the whole call as bookEachRow does.
// *out holds one outcome per row afterwards.
bool bookInRuns(CallContext& c, int rows, RunBooking& b, std::vector<RowOutcome>* out);

// Inserts rows of `values` (one list per record, in the order of `columns`) into `table`, many
// records a statement.
qm::sql::Result insertRecords(qm::sql::Database& db, const QString& table, const QStringList& columns,
                              const std::vector<const QList<qm::Value>*>& values);

// An import's answer: per record, in the order sent, its code (field `codeField`) and why it
// was refused (Result_Str, empty: added), as Update_Hyxx_Pl answers.
qm::PacketContent recordOutcomes(const QString& codeField, const QStringList& codes,
                                 const std::vector<RowOutcome>& outcomes);

}   // namespace qm::server
