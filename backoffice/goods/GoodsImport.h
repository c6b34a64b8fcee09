#pragma once
// Goods import from a workbook: the header list, the mapping of sheet columns to the 21
// goods fields, the import packet's rows and the run that sends them in groups.
#include "platform/dataset/DataSet.h"
#include "platform/workbook/Workbook.h"
#include <QString>
#include <QStringList>
#include <array>
#include <functional>

namespace qm::goods {

constexpr int kImportTargets = 21;
constexpr int kCodeTarget = 1;
constexpr int kStockTarget = 19;
constexpr int kCostTarget = 20;
// Target rows 1 to 21 by their captions ("商品编码" ... "条码"); entry 0 is unused.
extern const std::array<const char*, kImportTargets + 1> kImportCaptions;

// index_t: entry k is the sheet column (1-based) of target row k, 0 when not mapped.
using ImportMap = std::array<int, kImportTargets + 1>;

// "无" followed by the texts of row 1, columns 1 to 50, up to the first empty cell.
QStringList headerList(const workbook::Sheet& sheet);
// A target row equal to a header (letter case ignored) maps to the first such column.
ImportMap autoMap(const QStringList& headers);

// "number": the text when it reads as a number, else 0.
double importNumber(const QString& text);

struct ImportContext {
    QString warehouse;   // the chosen warehouse; used when row 19 is mapped
    QString chainId;
    QString userName;
};

// The import packet's fields: the first 39 of the goods packet and six more.
QList<FieldDef> importPacketFields();
// The sheet's last row to import: the one before the first empty code cell.
int lastImportRow(const workbook::Sheet& sheet, const ImportMap& map);
// Rebuilds cds with one row for sheet row r.
void fillImportPacket(const workbook::Sheet& sheet, int row, const ImportMap& map, const ImportContext& context,
                      DataSet& cds);
// Adds a row for sheet row r to cds, which gets the import fields first when it lacks them.
void appendImportRow(const workbook::Sheet& sheet, int row, const ImportMap& map, const ImportContext& context,
                     DataSet& cds);

// Rows sent in one call (Update_Spxx_Pl): the server commits once per group rather than once
// per row, and a group is short enough that the counters' sales never wait long behind it.
inline constexpr int kImportGroupRows = 500;
// Sends the rows of cds as one group; per row, in order, why it was not added (empty: added).
using SaveGoods = std::function<QStringList(const DataSet& rows)>;
// The rows 2 .. lastImportRow in groups of perGroup, each row's line in the log in sheet order
// ("导入商品：<name>成功", "…失败，失败原因：<why>"), then the count line.
QStringList runImport(const workbook::Sheet& sheet, const ImportMap& map, const ImportContext& context,
                      const SaveGoods& save, int perGroup = kImportGroupRows);

}   // namespace qm::goods
