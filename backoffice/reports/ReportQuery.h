#pragma once
// What every report shares without a window: the filter bar's values as SQL conditions, the
// declared summary data sets, and the fold of the server's grouped rows into summary rows.
#include "platform/dataset/DataSet.h"
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace qm::reports {

// The filter bar when a query runs. A control the form does not have leaves its member at
// the default, and its condition is left out.
struct ReportFilter {
    std::optional<QDate> from;   // the period, both days included
    std::optional<QDate> to;
    QList<int> kinds;   // movement kinds of "所有单据"; item i > 0 is kinds[i - 1]
    int kindItem = 0;
    std::optional<QStringList> warehouseItems;   // "所有仓库" first, then the operator's warehouses
    int warehouseIndex = 0;
    QString staff;      // "" : every employee
    QString partner;    // the supplier, customer or member box as typed
    QString text;       // the free text as typed
    QString selectId;   // goods types ",'a','b'"; "" : every type
};

// " and "-joined conditions, each starting with " and ", in the order the filter bar lists
// them. The period always comes first without the " and ".
QString periodRule(const ReportFilter& f, const QString& column = QStringLiteral("Date_Time"));
QString partnerRule(const ReportFilter& f, const QString& column = QStringLiteral("DW_Name"));
QString goodsTextRule(const ReportFilter& f);
QString goodsTypeRule(const ReportFilter& f, const QString& column = QStringLiteral("P_Specifications"));
QString kindRule(const ReportFilter& f, const QString& column = QStringLiteral("StockChange.Zt"));
QString warehouseRule(const ReportFilter& f, const QString& column = QStringLiteral("W_Name"));
QString staffRule(const ReportFilter& f, const QString& column = QStringLiteral("Personnel_Name"));

// A goods-type choice is a list of quoted codes or nothing; anything else is refused.
bool goodsTypeAccepted(const ReportFilter& f);
// What the operator is told when it is refused.
extern const QString kGoodsTypeRefused;

// The ledger conditions of a summary: period, partner, free text, goods type, kind, warehouse,
// staff. nullopt when the goods-type choice is refused.
std::optional<QString> summaryConditions(const ReportFilter& f);
// The drill-down's: the same without the free text and the goods type.
QString detailConditions(const ReportFilter& f);
// column = key, or the column empty or null when the key is empty.
QString keyRule(const QString& column, const QString& key);

// The ledger lines behind a summary row: StockChange joined to PartBasic, one row a line,
// zje = Dj × sl without the discount factor.
QString detailSql(const QString& keyCondition, const ReportFilter& f);

// The ledger lines with their goods, and the goods' type for the tabs by goods and by type
// (an inner join: goods of an unknown type are left out there).
inline const QString kLedgerJoin = QStringLiteral(
    " from StockChange inner join PartBasic on StockChange.P_ID = PartBasic.P_ID");
inline const QString kTypeJoin = QStringLiteral(
    " inner join Part_Class on Part_Class.Child_Num = PartBasic.P_Specifications");

// The ledger's sums by goods, warehouse, line unit, kind and day, month or year, which the
// server keeps with every ledger row (LedgerGoodsSum): named as the ledger, so that the filter
// bar's goods, kind and warehouse conditions read them as they read the ledger's lines. They
// keep no partner and no staff: a filter naming either reads the lines (`sumsServe`).
inline const QString kGoodsSumJoin = QStringLiteral(
    " from LedgerGoodsSum StockChange inner join PartBasic on StockChange.P_ID = PartBasic.P_ID");
bool sumsServe(const ReportFilter& f);
// The period as keys of the sums: its whole years, the whole months around them and the days
// around those, so that a year reads one key a goods and a month one; without a period every
// year. `table` qualifies the columns when given.
QString sumPeriodRule(const std::optional<QDate>& from, const std::optional<QDate>& to, const QString& table = {});
// summaryConditions on the sums: period, free text, goods type, kind, warehouse.
std::optional<QString> sumConditions(const ReportFilter& f);

// ---- summary data sets
inline FieldDef textField(const char* name, int size) { return {QString::fromLatin1(name), FieldType::String, size}; }
inline FieldDef quantityField(const char* name) { return {QString::fromLatin1(name), FieldType::Float, 0}; }
inline FieldDef moneyField(const char* name) { return {QString::fromLatin1(name), FieldType::Currency, 0}; }
// Closed and re-created empty from the declarations (the index "px" goes with the close).
void declare(DataSet& summary, const QList<FieldDef>& fields);
// Adds the descending index "px" on zje when the summary has rows.
void orderByAmount(DataSet& summary);

// One grouped row of the server's answer while it is folded.
class GroupRow {
public:
    GroupRow(const DataSet& rows, int row) : GroupRow(rows, row, rows.fieldIndex(QStringLiteral("zt"))) {}
    // `kindField`: the index of zt in `rows`, looked up once for a whole walk.
    GroupRow(const DataSet& rows, int row, int kindField) : m_rows(rows), m_row(row), m_kindField(kindField) {}
    Value operator[](const QString& field) const;
    // By the field's index in the rows; -1 (a field the answer lacks) gives null.
    Value at(int field) const { return field < 0 ? Value() : m_rows.valueAt(m_row, field); }
    double number(const QString& field) const { return (*this)[field].toDouble(); }
    Currency money(const QString& field) const { return (*this)[field].toCurrency(); }
    QString text(const QString& field) const { return (*this)[field].toString(); }
    int kind() const { return int(at(m_kindField).toInt()); }   // zt

private:
    const DataSet& m_rows;
    int m_row;
    int m_kindField;
};

// Adds `v` to field `field` (an index) of the summary row being edited. A fold over tens of
// thousands of groups resolves its field names once and adds by index.
void addNumber(DataSet& row, int field, double v);
void addMoney(DataSet& row, int field, Currency v);

// Walks the groups in the server's order. A group of a kind outside `kinds` is skipped (no
// kinds: groups without a kind, none skipped). The
// summary row whose key equals the group's key exactly (case counts) is edited, or a new one
// is appended with the key and every number 0; `step` sets the rest, the row is posted.
using FoldStep = std::function<void(DataSet& summary, const GroupRow& group, bool isNew)>;
void foldGroups(const DataSet& groups, const QString& groupKey, const QList<int>& kinds, DataSet& summary,
                const QString& summaryKey, const FoldStep& step);

// A new by-goods row's descriptive fields from its first group: spmc, dw, gg, splx and the
// shown average price dj (from P_Name, T_P_Unit, P_Type, NoteName, dj), the fields looked up
// once for a walk of `groups` into `summary`.
class GoodsNames {
public:
    GoodsNames(const DataSet& summary, const DataSet& groups);
    void set(DataSet& row, const GroupRow& group) const;

private:
    QList<QPair<int, int>> m_texts;   // summary field, group field
    QPair<int, int> m_price;
};

// The common fold of a grouped quantity `sl` and amount `je`: an in-kind group (purchase,
// sale) adds them to the in columns, an out-kind group (return) to the out columns, both to
// the net columns with the return's sign; `outSign` turns the stored return figures positive
// (1 when the server gives absolute figures, -1 when it gives them signed). `names` are taken
// from the first group of a key; `sums` are added as the group's field of the same name.
struct InOutFold {
    QString groupKey;
    QString summaryKey;
    QList<QPair<QString, QString>> names;   // summary field, group field
    int inKind = 0;
    int outKind = 0;
    QString inQty, inAmount, outQty, outAmount;
    int outSign = 1;
    QStringList sums;
    QString netQty = QStringLiteral("zsl");
    QString netAmount = QStringLiteral("zje");
    QString groupQty = QStringLiteral("sl");
    QString groupAmount = QStringLiteral("je");
};
void foldInOut(const DataSet& groups, DataSet& summary, const InOutFold& fold);

}   // namespace qm::reports
