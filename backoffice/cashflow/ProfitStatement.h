#pragma once
// The profit statement "经营情况表(利润表)" without widgets: its eighteen rows, the sums that fill
// them and the order they are added in, the day detail's line queries, the document behind a
// detail line and the workbook the statement is exported to.
//
// Every row is one text "label;￥amount", split at ';' into the tree's two columns. A sum that
// could not be read shows "查询失败" in its row and in every total it feeds, so that no total
// ever looks right while a part of it is missing.
#include "platform/types/Currency.h"
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <optional>
#include <span>

namespace qm {
class DataSet;
}

namespace qm::cashflow {

inline constexpr int kStatementRows = 18;
inline constexpr int kProfitRow = 17;

struct StatementRow {
    int parent;              // row index, -1 for the three top rows
    const char* builtText;   // the text while nothing is computed
    const char* label;       // the label once computed (rows 3 and 15 read differently)
};
std::span<const StatementRow, kStatementRows> statementRows();

// The repair orders' table exists only once the repair service has been set up.
inline constexpr const char* kRepairTableSql = "select count(*) from sysobjects where name='Wxjl'";

// Sum n (1..12) of the statement over the days d1 to d2 ("yyyy-mm-dd", both included).
QString statementSql(int n, const QString& d1, const QString& d2);

// One sum as read: nothing when its query failed; a sum over no rows is 0.
using Sum = std::optional<Currency>;
// Runs one text and reads the first column of its first row as money.
using SumQuery = std::function<Sum(const QString& sql)>;

class ProfitStatement {
public:
    // Runs the sums in the statement's order, the repair sums only when the repair table
    // exists (otherwise their rows are 0), and fills every row.
    void compute(const QString& d1, const QString& d2, const SumQuery& run);
    bool computed() const { return m_computed; }
    Sum amount(int row) const { return m_rows.at(std::size_t(row)); }
    // The row's text as the tree shows it: the built text until computed.
    QString text(int row) const;

private:
    std::array<Sum, kStatementRows> m_rows{};
    bool m_computed = false;
};

// "0.00" of an amount, no thousands separator.
QString amountText(Currency amount);
// The two columns of a row text, split at the first ';'.
QString labelOf(const QString& rowText);
QString figureOf(const QString& rowText);

// The line queries of a statement row for one day ("yyyy-mm-dd"), joined by " union all"; empty
// for the rows without lines (member top-ups, repairs, the sales-return difference, the profit).
QString detailSql(int row, const QString& day);
// The fields of the day detail, for a list that stays empty.
void createDetailSet(DataSet& lines);

// The preview of the document behind a detail line, by the first two characters of its
// number; false (nothing shown) for any other number, blank ones included.
bool previewDetailDocument(const QString& id);

// The export: "科目名称", "累计发生金额" over the rows in their order, each split at ';' with at
// most 15 characters of its figure, as an .xlsx workbook at `path`.
bool writeStatementWorkbook(const QStringList& rowTexts, const QString& path, QString* error);

}   // namespace qm::cashflow
