#pragma once
// Bundling (KB: components out as kind 14, the product in as kind 13) and splitting (CF: the
// source out as kind 11, the results in as kind 12). Each is one numbered document whose
// values balance: what leaves at its average cost is what arrives.
#include "server/posting/Posting.h"
#include <vector>

namespace qm::posting {

enum class AssemblyKind { Bundle, Split };

struct AssemblyHead {
    AssemblyKind kind = AssemblyKind::Bundle;
    QString date;              // rq as sent
    QString warehouse;         // ckmc: where the product is made (bundle) or taken apart (split)
    QString employee;          // ygmc
    QString remark;            // bz, kept in every row's InvoiceNO
    QString product;           // p_id
    double quantity = 0;       // sl
    bool saveRecipe = false;   // Save_zt: the lines become the product's recipe (CfKb)
};

struct AssemblyLine {
    QString goodsId;
    QString warehouse;        // ckmc: where the component comes from or the result goes
    double coefficient = 0;   // sl, per unit of the product
    double total = 0;         // zsl = coefficient × the head's quantity
    qm::Currency price;       // dj as sent; only a negative one matters (refused)
    QString remark;
};

// Checks everything first (warehouses, goods kept in stock, quantities, the product not among
// its own components, totals matching the coefficients, stock), then books. The document's
// number in *number.
bool postAssembly(sql::Database& db, const Operator& op, const AssemblyHead& head,
                  const std::vector<AssemblyLine>& lines, QString* number, QString* error);

// The CfKb kind of a recipe: 2 bundle, 1 split.
int recipeKind(AssemblyKind kind);

// A split's value over its results (`total` of each line the quantity it yields): by their
// retail value (zsl × P_RetailPrice), by quantity when none has a retail price.
bool splitValues(sql::Database& db, const std::vector<AssemblyLine>& lines, qm::Currency total,
                 std::vector<qm::Currency>* values, QString* error);
// `total` over parts in proportion to their weights (summing above 0), the last taking what
// rounding left, so that the parts sum to it exactly.
std::vector<qm::Currency> spreadValue(qm::Currency total, const std::vector<double>& weights);

}   // namespace qm::posting
