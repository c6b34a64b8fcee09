#pragma once
// The counter's return list without a window: the goods search, the sold serial units, the
// earlier counter sales, each return line with what its sale still has open (ktsl), the line
// edit, and the move of the list into the sale on the checkout screen. Nothing here writes the
// database: the settlement's save books the returns (SaleSave.h, the server's Save_HyXs), and
// both refuse what the list no longer allows.
#include "pos/checkout/SaleModel.h"
#include "platform/dataset/DataSet.h"
#include "platform/types/Currency.h"
#include <QString>
#include <optional>

namespace qm::pos {

// The statements, every typed text an escaped literal. Online the stock row and the category
// are outer-joined, so that goods without a category still show; the local file joins them as
// required rows, as its tables are the server's download.
QString returnGoodsSql(const QString& warehouse, const QString& text, bool online);
// A sold unit in the warehouse whose serial is the text, ends in it or contains it, not yet
// returned, newest first.
enum class SerialMatch { Whole, Tail, Contains };
QString soldSerialSql(const QString& warehouse, const QString& text, SerialMatch match);
// The units the text names, the whole serial first, then a tail, then a part; false (told) when
// a query failed.
bool findSoldSerial(const QString& warehouse, const QString& text, DataSet& unit);
// The goods' sold units not yet returned, newest first (ch, ys, pz, dj, dzl, id, ktsl).
QString soldUnitsSql(const QString& goodsId);
// Counter sales ("LS", Dj_zt 1) whose number contains the text.
QString returnSalesSql(const QString& text);
// The sale's lines still open, at their open quantity in the units sold.
QString openSaleLinesSql(const QString& number);
// What the open counter-sale rows of plain goods in the warehouse still hold (the units a line
// without a sale may take back).
QString openGoodsSql(const QString& goodsId, const QString& warehouse);

// The fields of the return list ClientDataSet1, in order.
const std::vector<FieldSpec>& returnListFields();

// Row values `Insert_Data` takes besides the goods row.
struct SoldUnit {
    QString ch, ys, pz;
    Currency dj;
    double dzl = 1;
    QString th_id;     // the sale the unit was sold on
    double ktsl = 0;   // 1 while it is not returned
};

class ReturnList {
public:
    ReturnList();
    ReturnList(const ReturnList&) = delete;
    ReturnList& operator=(const ReturnList&) = delete;

    // The return lines (the fields of the window's list, then th_id and ktsl); the goods found
    // by a search; the sales found by a number; the sold units of one goods.
    DataSet ClientDataSet1, CDS_MX, CDS_DJ, CDS_ch;
    QString warehouse;

    // Empties the list (a change of mode).
    void clear();

    // A line from a goods row (the current row of `goods`), with a sold unit or none. A unit
    // already in the list, or goods the counter's open sales no longer hold, are told and not
    // added. False when nothing was added.
    bool Insert_Data(const DataSet& goods, const std::optional<SoldUnit>& unit);
    // The current row of CDS_DJ taken over: its open lines replace the list. False (told) when
    // none is left open.
    bool takeSale();

    // The edit dialog's values: each to a ten-thousandth, the amount as shown. Refused (told)
    // above what the line's sale still has open.
    bool changeLine(Currency dj, double dzl, double sl);

    // The lines into the checkout's CDS_Ls as return lines: quantity and amount negative, mode
    // "退货", the sale each came from in th_id.
    void appendTo(DataSet& CDS_Ls) const;
    // The member of the first line's sale (empty: none).
    QString firstMember() const;

private:
    bool hasSerial(const QString& ch) const;
    std::optional<double> openForGoods(const QString& goodsId, const QString& goodsName);
};

// 单价 × 折扣 × 数量 by the one line rule (pricing::lineAmount); zero beyond what money holds.
Currency returnAmount(Currency dj, double dzl, double sl);

}   // namespace qm::pos
