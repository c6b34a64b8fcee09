#pragma once
// The batch price change as one SQL text: per setting row one statement over the listed
// goods, in row order, so a later row sees what an earlier one wrote; the server runs the
// text as one transaction, so a run changes every price or none.
#include <QString>
#include <QStringList>
#include <array>

namespace qm::goods {

constexpr int kCostBasis = 10;   // "成本价": the goods' average stock cost

struct PriceSetting {
    int basis = 0;     // 0 none, 1..9 the price columns in kPriceFields order, 10 cost
    QChar op = u'*';   // '*' (percent), '+', '-'
    int value = 100;
};

// The basis items of the drop-down: "", "计划进价1" ... "会员售价", "成本价".
QStringList basisItems();

// The value written into SQL: the general format, negatives in parentheses.
QString sqlNumber(double v);
// The expression a setting row writes into its column.
QString priceExpression(const PriceSetting& s);

// Empty when no row has a basis or no goods is listed.
QString priceChangeSql(const std::array<PriceSetting, 9>& rows, const QStringList& codes);

}   // namespace qm::goods
