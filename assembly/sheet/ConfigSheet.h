#pragma once
// The configuration sheet without widgets: its part rows (eight texts each, as the grid shows
// them), the rules of a new row, the amount of a row, the footer, and what a template, the
// blank template and the row commands do to the rows. The main window's grid shows a sheet and
// hands every edit back here.
#include "platform/types/Currency.h"
#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <vector>

namespace qm {
class DataSet;
}

namespace qm::desk {

enum Column : int {
    ColType = 0,   // 配件类型: a part category's name
    ColId,         // 配件编号
    ColName,       // 配件名称
    ColModel,      // 规格型号 (P_Brand)
    ColPrice,      // 单价
    ColQty,        // 数量
    ColAmount,     // 总金额
    ColNote,       // 保修说明
    kColumnCount
};

// Grid header texts and design widths, in column order.
const QStringList& columnTitles();
const std::array<int, kColumnCount>& designWidths();

// "0.00" for money; a quantity in its shortest form ("1", "2.6"), never rounded, so that the
// sheet sells the quantity it charges for.
QString moneyText(double value);
QString quantityText(double value);
// A cell's number; a blank or unreadable text counts 0.
double cellNumber(const QString& text);

using SheetRow = std::array<QString, kColumnCount>;

class ConfigSheet {
public:
    int rowCount() const { return int(m_rows.size()); }
    const SheetRow& row(int r) const { return m_rows.at(std::size_t(r)); }
    QString cell(int r, int c) const { return m_rows.at(std::size_t(r))[std::size_t(c)]; }
    // An edit of the grid; a price or quantity edit recomputes the row's amount.
    void setCell(int r, int c, const QString& text);

    // A row holds a part when its type and id are both set (trimmed): only such rows are saved.
    bool hasPart(int r) const;

    void clear();
    // A new row before the footer: the type, "0.00", "1", "0.00". Returns its index.
    int addRow(const QString& type);
    // Everything but the type emptied, price 0, quantity 1, amount 0.
    void clearPart(int r);
    // "删除配件类型": the only row is emptied (type too) and stays; otherwise the rows go.
    void removeRows(QList<int> rows);
    // "增加配件类型": reuses the only row when its type is empty, else adds one.
    int addPartType(const QString& type);
    // A row one place up (-1) or down (+1); false, nothing moved, past either end.
    bool moveRow(int r, int step);

    // The blank template: one row per part type, in order.
    void loadBlank(const QStringList& partTypes);
    // A template's lines (Style left joined to PartBasic): false and the sheet unchanged when
    // there are none.
    bool loadTemplate(DataSet& lines);

    // The footer: "记录数：" n, the quantity sum, the amount sum.
    QString footerCount() const;
    QString footerQuantity() const;
    QString footerAmount() const;
    // The texts of the column in every part row and the footer, joined without separator
    // (empty: no row has a value there).
    QString GetStr(int column) const;

private:
    void recompute(int r);
    std::vector<SheetRow> m_rows;
};

// Row r's amount: its price times its quantity by the one line rule (pricing::lineAmount), as
// the sale sends it and the server adds it up; zero beyond what money holds.
Currency rowAmount(const ConfigSheet& sheet, int r);

}   // namespace qm::desk
