/*
 * Matches the rows of a workbook sheet against the open count list and enters a quantity for each
 * match. keysOf indexes the list once, by goods id or by serial number; importCounts then walks
 * the sheet, moves the list to the matching record and lets countCurrent enter the quantity.
 * Refused rows go to the run log with a reason, codes without a match to a list of their own.
 */
#include "backoffice/inventory/StocktakeImport.h"
#include "backoffice/inventory/StocktakeCount.h"
#include "core/lists/ImportRun.h"
#include "platform/dataset/DataSet.h"
#include "platform/types/Format.h"

#include <QHash>
#include <QSet>

namespace qm::inventory {

namespace {

constexpr std::size_t kHeadings = 30;
constexpr int kLastRow = 65535;

QString cell(const workbook::Table& sheet, int row, int column)
{
    // Anything outside the sheet reads as empty, so short rows need no padding and the import loop
    // ends by itself after the last row. Row 1 is sheet[0]; in a sheet of 10 rows, row 11 gives an
    // empty string.
    if (row < 1 || column < 1 || std::size_t(row) > sheet.size()) return {};
    const auto& cells = sheet[std::size_t(row - 1)];
    return std::size_t(column) <= cells.size() ? cells[std::size_t(column - 1)] : QString();
}

// What one row of the sheet is matched against: the first row of each key, and in goods mode
// the goods counted unit by unit, which a quantity cannot count.
struct Keys {
    QHash<QString, int> rows;
    QSet<QString> unitByUnit;
};

Keys keysOf(const DataSet& list, bool serials)
{
    Keys k;
    const int spid = list.fieldIndex(QStringLiteral("spid"));
    const int ch = list.fieldIndex(QStringLiteral("ch"));
    k.rows.reserve(list.recordCount());
    for (int r = 0; r < list.recordCount(); ++r) {
        const QString serial = list.valueAt(r, ch).toString();
        if (serials) {
            if (!serial.isEmpty() && !k.rows.contains(serial)) k.rows.insert(serial, r);
            continue;
        }
        const QString code = list.valueAt(r, spid).toString();
        if (!k.rows.contains(code)) k.rows.insert(code, r);
        // The code stays in rows as well, so the import finds it and can refuse it with the serial
        // number message instead of listing it as unknown.
        if (!serial.isEmpty()) k.unitByUnit.insert(code);
    }
    return k;
}

}   // namespace

QStringList countImportHeadings(const workbook::Table& sheet) { return lists::sheetHeadings(sheet, kHeadings); }

CountImport importCounts(DataSet& list, const workbook::Table& sheet, int codeColumn, int quantityColumn, bool serials)
{
    CountImport out;
    lists::ImportLog log(QStringLiteral("商品"), false);
    const Keys keys = keysOf(list, serials);
    QSet<QString> unknown;
    const ControlsDisabled quiet(list);
    for (int r = 2; r <= kLastRow; ++r) {
        const QString code = cell(sheet, r, codeColumn).trimmed();
        // A code of blanks only is empty after trimming and ends the run too; filled rows below it
        // are not read.
        if (code.isEmpty()) break;
        const auto found = keys.rows.constFind(code);
        if (found == keys.rows.cend()) {
            if (!unknown.contains(code)) {
                unknown.insert(code);
                out.unknown << code;
            }
            continue;
        }
        double quantity = 1;
        if (!serials) {
            if (keys.unitByUnit.contains(code)) {
                log.row(code, QStringLiteral("该商品按序列号盘点，请用导入有序列号商品"));
                continue;
            }
            QString text = cell(sheet, r, quantityColumn);
            if (text.isEmpty()) text = QStringLiteral("0");
            const std::optional<double> n = fmt::parseNumber(text);
            if (!n) {
                log.row(code, QStringLiteral("“%1”不是有效的数量").arg(text));
                continue;
            }
            if (*n < 0) {
                log.row(code, QStringLiteral("盘点数量不能为负数"));
                continue;
            }
            quantity = *n;
        }
        // rows holds positions from 0 while setRecNo counts from 1: position 4 is record 5. The
        // move must come before countCurrent, which is given no row.
        list.setRecNo(*found + 1);
        countCurrent(list, quantity);
        log.row(code, {});
    }
    out.succeeded = log.succeeded();
    out.failed = log.failed();
    out.log = log.finish();
    if (!out.unknown.isEmpty())
        out.log << QStringLiteral("未在盘点单中找到：") + out.unknown.join(QStringLiteral("、"));
    return out;
}

}   // namespace qm::inventory
