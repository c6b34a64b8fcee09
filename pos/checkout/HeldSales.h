#pragma once
// Held sales without a window: the head packet built from the screen, the offline hold into
// the local TempSheet (one transaction), the recall list and its lines, the list's periods, and
// a held sheet's lines put back on the sale.
#include "platform/dataset/DataSet.h"
#include <QDateTime>
#include <QHash>
#include <QString>

namespace qm::sql {
class Database;
}

namespace qm::pos {

inline constexpr int kHeldSaleKind = 41;

// What the screen holds besides the lines.
struct HeldSaleScreen {
    QString memberId, customerName, warehouse, salesperson, Temp_id;
};

// CDS_XS_DD: one row, as the server's Save_Temp_Dj and the offline hold read it.
void buildHeldHead(DataSet& head, const HeldSaleScreen& screen, const QDate& today);

// The offline hold: the rows of a recalled sheet replaced, one row per line with a goods code,
// all or nothing. *number: the sheet's number (old_id, or "T-" + now).
bool holdLocally(sql::Database& db, const DataSet& head, const DataSet& lines, const QDateTime& now, QString* number,
                 QString* error);

// The recall list of the operator's held sheets between from and to ("yyyy-mm-dd hh:mm:ss");
// salesperson empty: all; number: found anywhere in the sheet number.
QString heldSheetsSql(const QString& operatorName, const QDateTime& from, const QDateTime& to,
                      const QString& salesperson, const QString& number);
QString heldLinesSql(const QString& sheetNumber);

// The list's periods "今天" … "所有" from the pickers' current values and now.
struct HeldPeriod {
    QDateTime from, to;
};
enum class HeldPreset { Today, Yesterday, ThisWeek, ThisMonth, ThisYear, All };
HeldPeriod heldPeriod(HeldPreset preset, const HeldPeriod& current, const QDateTime& now);
// The window's opening period: today from 00:01:01 to now.
HeldPeriod defaultHeldPeriod(const QDateTime& now);

// The sheet's lines (heldLinesSql) appended to CDS_Ls as the recall makes them.
void appendHeldLines(DataSet& saleLines, DataSet& sheetLines);

}   // namespace qm::pos
