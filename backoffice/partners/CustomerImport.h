#pragma once
// The customer import without its window: the column choices of the sheet's first row, the
// automatic mapping, one import record per data row and the log of a run.
#include "platform/types/Currency.h"
#include "platform/workbook/Workbook.h"
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <span>

namespace qm {

class DataSet;

namespace partners {

inline constexpr int kImportTargets = 9;
enum ImportTarget { Code, Name, Type, Linkman, Tel, Address, Remark, Amount, Salesman };
// "客户编号" ... "业务员", in the order of the mapping grid.
const QStringList& importTargetCaptions();
// Per target the chosen column choice: 0 none ("无"), n the sheet's column n.
using ImportMapping = std::array<int, kImportTargets>;

// "无" and then the texts of the first row from the first column up to the first empty
// cell, at most 50 columns.
QStringList headerChoices(const workbook::Table& sheet);
// Each target whose caption is one of the header texts gets that column; the others none.
ImportMapping autoMap(const QStringList& choices);

struct ImportRow {
    QString code;   // trimmed
    QString name;   // as read
    QString type;   // type name, trimmed
    QString linkman, tel, address, remark, salesman;
    Currency amount;   // 0 unless the cell reads as a number
};
// The mapped cells of the sheet's row (0-based; row 0 is the header).
ImportRow readRow(const workbook::Table& sheet, int row, const ImportMapping& mapping);
// The import records of the rows: discount 1, retail price, not stopped, not default.
void fillImportPacket(DataSet& cds, std::span<const ImportRow> rows, const QString& operatorName);

// Rows sent in one call (Update_Khxx_Pl): the server commits once per group rather than once
// per row, and a group is short enough that the counters' sales never wait long behind it.
inline constexpr int kImportGroupRows = 500;
// Adds the rows as new customers of the signed-in operator in one call, their records filled
// into cds: per row, in order, empty when the customer was added, otherwise why not as the log
// shows it ("服务器返回提示！…", "本地提示：" and the local error).
QStringList saveImportRows(DataSet& cds, std::span<const ImportRow> rows);

struct ImportRun {
    QStringList log;
    int succeeded = 0;
    int failed = 0;
};
// The saving of a group of rows: per row, in order, empty when the customer was added,
// otherwise why not.
using SaveImportRows = std::function<QStringList(std::span<const ImportRow> rows)>;
// Rows 2, 3, ... up to the first blank code (at most up to row 65535) in groups of perGroup; a
// failed row is logged and the next one goes on, the log in sheet order.
ImportRun runImport(const workbook::Table& sheet, const ImportMapping& mapping, const SaveImportRows& save,
                    int perGroup = kImportGroupRows);

}   // namespace partners
}   // namespace qm
