/*
 * Builds the SQL for the serials kept in StockChange.ch and carries out the replacement of one
 * serial by another. The functions named after SQL only return text; lookUpSerial and serialFree
 * run such text, report a failed query as false and give their answer through a pointer.
 * changeSerial joins them up: it tests the input, finds the old serial, tests the new one, runs
 * the statement and then reads the log to learn whether anything was written.
 */
#include "backoffice/inventory/SerialQueries.h"
#include "core/net/U_Public.h"
#include "core/ui/UiService.h"
#include "platform/dataset/DataSet.h"
#include "platform/sql/SqlDatabase.h"

#include <QDateTime>

namespace qm::inventory {

// The columns are qualified with StockChange, so a query using this rule must name that table
// without an alias.
QString inStockSerialRule()
{
    return QStringLiteral(
        "StockChange.ch <> '' and StockChange.T_SL > 0 and StockChange.Zt in (1, 2, 5, 8, 10, 12, 16)");
}

std::optional<QString> inStockSerialsSql(const StockFilter& f, bool stockQueryTab)
{
    // The selection is put into the statement as it stands, with its quotes already in it, so its
    // form is tested before any SQL is built.
    if (stockQueryTab && !isCategorySelection(f.categories)) return std::nullopt;
    QStringList searched = {QStringLiteral("StockChange.P_ID"), QStringLiteral("P_Name"), QStringLiteral("ch"),
                            QStringLiteral("P_NameShort")};
    if (stockQueryTab) searched << QStringLiteral("P_Tm");
    // zl counts the first day too: a row dated today gives 0 + 1 = 1, one dated three days ago
    // gives 4.
    QString sql = QStringLiteral(
        "select id, Ztsm as ztsm, StockChange.P_ID, P_Name as p_name, Dj * dzl as sj, Date_Time, P_Unit, Dj as dj,"
        " StockChange.U_Name, W_Name, Personnel_Name, Settlement, StockChange.bz, abs(Line_je) as zje, p_gn,"
        " DATEDIFF(Day, CAST(Date_Time as datetime), getdate()) + 1 as zl, abs(Sl) as sl, ys as YS, pz as PZ, ch as CH,"
        " StockChange.auto_id as Auto_ID"
        " from StockChange inner join PartBasic on StockChange.P_ID = PartBasic.P_ID where ");
    // warehouseRule is joined with a written "and", so it must always give a condition. textRule
    // follows directly and has to bring its own "and".
    sql += inStockSerialRule() + QStringLiteral(" and ") + warehouseRule(QStringLiteral("StockChange.W_Name"), f)
        + textRule(f.text, searched);
    if (stockQueryTab && !f.categories.isEmpty())
        sql += QStringLiteral(" and PartBasic.P_Specifications in (%1)").arg(f.categories);
    return sql;
}

QString serialChangeSql(const SerialChange& c, const QString& now, const QString& operatorName)
{
    const QString oldSerial = sql::quote(c.oldSerial);
    const QString newSerial = sql::quote(c.newSerial);
    // Both serials are never empty here; ch <> '' lets each look-up read the serial index, which
    // holds only the rows with a serial.
    const QString guard = QStringLiteral(" exists (select 1 from StockChange where ch = %1 and ch <> '')"
                                         " and not exists (select 1 from StockChange where ch = %2 and ch <> '')")
                              .arg(oldSerial, newSerial);
    // The insert must come first. It leaves StockChange alone, so the guard still holds for the
    // update; after the update the old serial would be gone and the guard would stop the log row.
    // One arg call fills all nine places in a single pass, so a remark containing "%1" is not
    // taken for a place to fill.
    return QStringLiteral("insert into chbg (rq, P_ID, ch1, ch2, ys, pz, u_name, bz, dj_bz)"
                          " select %1, %2, %3, %4, %5, '', %6, %7, %8 where%9;"
                          " update StockChange set ch = %4 where ch = %3 and ch <> '' and%9")
        .arg(sql::quote(now), sql::quote(c.found.goodsId), oldSerial, newSerial, sql::quote(c.found.colour),
             sql::quote(operatorName), sql::quote(c.remark), sql::quote(c.found.documents), guard);
}

// The join drops rows whose goods number is not in PartBasic; serialCountSql has no join and
// counts them.
QString serialRowsSql(const QString& serial)
{
    return QStringLiteral("select ch, ys, pz, StockChange.P_ID as p_id, P_Name as p_name, id from StockChange"
                          " inner join PartBasic on StockChange.P_ID = PartBasic.P_ID where ch = ")
        + sql::quote(serial) + QStringLiteral(" and ch <> '' order by StockChange.auto_id");
}

QString serialCountSql(const QString& serial)
{
    return QStringLiteral("select count(*) as n from StockChange where ch = ") + sql::quote(serial)
        + QStringLiteral(" and ch <> ''");
}

// A failed query leaves *found as it was, an unknown serial empties it. Goods and colour are taken
// from the first row, the oldest.
bool lookUpSerial(const QString& serial, SerialFound* found)
{
    DataSet rows;
    if (!Select_SQL(serialRowsSql(serial), rows)) return false;
    *found = {};
    rows.first();
    if (rows.eof()) return true;
    found->serial = rows.fieldByName("ch").asString();
    found->goodsId = rows.fieldByName("p_id").asString();
    found->goodsName = rows.fieldByName("p_name").asString();
    found->colour = rows.fieldByName("ys").asString();
    // Rows with the ids A1 and A2 give "A1;A2;". A document with two rows of this serial is listed
    // twice.
    for (; !rows.eof(); rows.next()) found->documents += rows.fieldByName("id").asString() + ';';
    return true;
}

// The return value tells whether the question could be answered; the answer is in *free, which a
// failed query leaves unset.
bool serialFree(const QString& serial, bool* free)
{
    // Every ledger row without a serial has the empty one.
    if (serial.isEmpty()) {
        *free = false;
        return true;
    }
    DataSet rows;
    if (!Select_SQL(serialCountSql(serial), rows)) return false;
    rows.first();
    *free = rows.fieldByName("n").asFloat() == 0;
    return true;
}

namespace {

SerialChangeResult refuse(SerialChangeResult r, const QString& text)
{
    ui::messageBox(text, ui::kCaptionInfo);
    return r;
}

const QString kNewTaken = QStringLiteral("更换后的序列号已经存在，请重新输入！");

}   // namespace

SerialChangeResult changeSerial(SerialChange& c)
{
    if (c.oldSerial.isEmpty())
        return refuse(SerialChangeResult::OldEmpty, QStringLiteral("要换后的序列号不能为空，请重新输入！"));
    if (c.newSerial.isEmpty())
        return refuse(SerialChangeResult::NewEmpty, QStringLiteral("更换后的序列号不能为空，请重新输入！"));
    // A result the dialog already has for this serial is used again. Should the serial have
    // vanished since, the guard in the statement still catches it.
    if (c.found.serial != c.oldSerial) {
        if (!lookUpSerial(c.oldSerial, &c.found)) return SerialChangeResult::Failed;
        if (c.found.serial.isEmpty())
            return refuse(SerialChangeResult::OldUnknown, QStringLiteral("要更换的序列号不存在，请重新输入！"));
    }
    bool free = false;
    if (!serialFree(c.newSerial, &free)) return SerialChangeResult::Failed;
    if (!free) return refuse(SerialChangeResult::NewTaken, kNewTaken);
    // Taken once, because the same text is written to rq and then used to find the log row again.
    const QString now = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    if (!Exec_SQL(serialChangeSql(c, now, pub().U_Name))) return SerialChangeResult::Failed;
    // Another workstation may have been quicker: then the statement wrote nothing.
    DataSet logged;
    if (!Select_SQL(
            QStringLiteral("select count(*) as n from chbg where rq = %1 and ch1 = %2 and ch2 = %3 and u_name = %4")
                .arg(sql::quote(now), sql::quote(c.oldSerial), sql::quote(c.newSerial), sql::quote(pub().U_Name)),
            logged))
        return SerialChangeResult::Failed;
    logged.first();
    // No log row means the guard refused. Testing the new serial again tells which half of it
    // failed: if it is now taken, that is the reason, otherwise the old serial is gone.
    if (logged.fieldByName("n").asFloat() == 0) {
        if (!serialFree(c.newSerial, &free)) return SerialChangeResult::Failed;
        if (!free) return refuse(SerialChangeResult::NewTaken, kNewTaken);
        return refuse(SerialChangeResult::OldUnknown, QStringLiteral("要更换的序列号不存在，请重新输入！"));
    }
    return SerialChangeResult::Done;
}

}   // namespace qm::inventory
