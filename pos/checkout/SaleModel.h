#pragma once
// The sale being rung up at the counter: the line data set CDS_Ls, the head CDS_DJ and the
// price query packet CDS_Xsdj, each made from one field table (they travel to the server as
// they are), and the line rules every writer of a line keeps:
//   zhj = dj x DZL to a ten-thousandth, zje the line amount of dj, sl and DZL (pricing::lineAmount);
//   a gift ("赠送") has DZL 0, zhj 0, zje 0 and its retail price in dj.
#include "core/pricing/CounterSale.h"
#include "platform/dataset/DataSet.h"
#include "platform/types/Currency.h"
#include <QString>

namespace qm::pos {

struct FieldSpec {
    const char* name;
    FieldType type;
    int size;
};

// 32 fields of a sale line, 32 of the head, 6 of the price query, in wire order. A line ends in
// th_id, the counter sale a return line takes back (empty on every other line; the server reads
// fields by name, so older counters' packets without it still book). The head ends in the sale's
// key POS_Key and its offline number POS_LocalID (empty online).
const std::vector<FieldSpec>& lineFields();
const std::vector<FieldSpec>& headFields();
const std::vector<FieldSpec>& priceQueryFields();
// Closes the data set and opens it empty with the fields.
void createFrom(DataSet& ds, const std::vector<FieldSpec>& fields);

using pricing::kModeGift;
using pricing::kModeReturn;
using pricing::kModeSale;

// The current line's zhj and zje from its dj, DZL and sl. The data set must be in Edit or Insert.
void applyLineRule(DataSet& lines);
// Sets dj and DZL of the current line (in Edit or Insert) and keeps the rule.
void setLinePrice(DataSet& lines, Currency dj, double dzl);

// The unit-price dialog's result: dj, with the line's factor kept; posted.
void changeUnitPrice(DataSet& lines, Currency dj);
// The quantity dialog's result, to a ten-thousandth; posted.
void changeQuantity(DataSet& lines, double sl);

enum class DiscountChoice { Single = 0, All = 1, SingleOnTop = 2, AllOnTop = 3 };
// 0 <= factor <= 1; anything else is no discount.
bool discountInRange(double factor);
// The discount dialog's result; the "all" choices walk every line and leave the line that was
// current current again. Gift and return lines are changed like the others.
void applyDiscount(DataSet& lines, DiscountChoice choice, double factor);

enum class SaleMode { Sale = 0, Return = 1, Gift = 2 };
SaleMode saleModeOf(const QString& bz);
// The sale-mode dialog's result on the current line: a sale makes quantity and amount positive,
// a return negative, a gift free.
void applySaleMode(DataSet& lines, SaleMode mode);

// The whole quantity of the goods on lines of mode "销售" (the current line kept).
int GetSpsl(const QString& goodsId, DataSet& lines);
// Serial lines back to one unit each before the online save.
void yzCDS_Ch(DataSet& lines);

struct SaleTotals {
    double quantity = 0;
    Currency amount;
};
SaleTotals saleTotals(const DataSet& lines);

}   // namespace qm::pos
