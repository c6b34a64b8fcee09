/*
 * Turns the batch price settings into update statements, one per price row that has a basis.
 * priceChangeSql joins them into one text; each sets its own price field for the same list of
 * codes.
 */
#include "backoffice/goods/PriceChange.h"

#include "backoffice/goods/GoodsPacket.h"
#include "platform/sql/SqlDatabase.h"
#include "platform/types/Format.h"

namespace qm::goods {

// The position is the basis number: 0 is blank for no change, 1 to 9 are the prices and the cost
// comes last.
QStringList basisItems()
{
    QStringList items{QString()};
    for (const char* label : kPriceLabels) items << QString::fromUtf8(label);
    items << QStringLiteral("成本价");
    return items;
}

QString sqlNumber(double v)
{
    const QString text = fmt::general(v);
    // The brackets keep a minus from meeting the operator: price - -5 would put "--" in the text,
    // which starts an SQL comment.
    return v < 0 ? QLatin1Char('(') + text + QLatin1Char(')') : text;
}

QString priceExpression(const PriceSetting& s)
{
    // The stock-weighted cost over all warehouses, to four decimals; no stock is 0.
    static const QString cost = QStringLiteral(
        "isnull(round((select case sum(part_sl) when 0 then 0 else sum(Part_SL*Part_CB)/sum(Part_SL) end "
        "from Stock where Stock.P_ID=PartBasic.P_ID),4),0)");
    const QString basis = s.basis == kCostBasis ? cost : QString::fromLatin1(kPriceFields[std::size_t(s.basis - 1)]);
    // A factor is a percentage: basis 7 with 90 multiplies P_RetailPrice by 0.9.
    if (s.op == u'*') return basis + QLatin1Char('*') + sqlNumber(s.value / 100.0);
    return basis + s.op + sqlNumber(s.value);
}

QString priceChangeSql(const std::array<PriceSetting, 9>& rows, const QStringList& codes)
{
    if (codes.isEmpty()) return {};
    QStringList quoted;
    quoted.reserve(codes.size());
    for (const QString& code : codes) quoted << sql::quote(code);
    const QString in = quoted.join(QLatin1Char(','));
    QStringList statements;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const PriceSetting& s = rows[i];
        if (s.basis < 1 || s.basis > kCostBasis) continue;
        statements << QStringLiteral("update PartBasic set ") + QString::fromLatin1(kPriceFields[i]) + QLatin1Char('=')
                + priceExpression(s) + QStringLiteral(" where P_ID in (") + in + QLatin1Char(')');
    }
    // Run in this order, a later row based on a price changed earlier starts from the new value.
    return statements.join(QStringLiteral(";\r\n"));
}

}   // namespace qm::goods
