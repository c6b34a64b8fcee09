/*
 * Builds the sale's data sets from their field tables and keeps each line's amounts in step with
 * its price, factor and quantity. The setters write dj, DZL or sl and then call applyLineRule,
 * which derives zhj and zje; applySaleMode writes the amounts itself. They work on the current
 * row, so the walks over the whole sale note that row first and return to it. GetSpsl and
 * saleTotals read by row number and leave the cursor alone.
 */
#include "pos/checkout/SaleModel.h"
#include "pos/checkout/Settlement.h"
#include "core/pricing/Pricing.h"
#include <cmath>

namespace qm::pos {

// Built on the first call and kept, so the returned reference stays valid. createFrom defines the
// fields in exactly this order.
const std::vector<FieldSpec>& lineFields()
{
    static const std::vector<FieldSpec> f = {
        {"P_id", FieldType::String, 50},
        {"p_name", FieldType::String, 50},
        {"T_P_Unit", FieldType::String, 20},
        {"P_Unit", FieldType::String, 20},
        {"P_Type", FieldType::String, 50},
        {"P_Brand", FieldType::String, 50},
        {"P_Tm", FieldType::String, 20},
        {"T_P_Tm", FieldType::String, 20},
        {"P_RetailPrice", FieldType::Currency, 0},
        {"DZL", FieldType::Float, 0},
        {"zhj", FieldType::Currency, 0},
        {"Part_SL", FieldType::Float, 0},
        {"sl", FieldType::Float, 0},
        {"zje", FieldType::Currency, 0},
        {"ch", FieldType::String, 50},
        {"ys", FieldType::String, 20},
        {"spbz", FieldType::String, 100},
        {"bz", FieldType::String, 20},
        {"kc_sp", FieldType::Integer, 0},
        {"sptj", FieldType::Boolean, 0},
        {"pz", FieldType::String, 100},
        {"dj", FieldType::Currency, 0},
        {"P_Member_Price", FieldType::Currency, 0},
        {"p_jf_zt", FieldType::Boolean, 0},
        {"Part_Class_jf", FieldType::Integer, 0},
        {"p_jf", FieldType::Integer, 0},
        {"P_A_RetailPrice", FieldType::Currency, 0},
        {"P_A_Member_Price", FieldType::Currency, 0},
        {"T_SL", FieldType::Currency, 0},
        {"T_Dj", FieldType::Currency, 0},
        {"P_Costing", FieldType::String, 50},
        {"th_id", FieldType::String, 50},
    };
    return f;
}

// ZfbWx_ID takes its width from kReferenceWidth, so the field follows when that constant changes.
const std::vector<FieldSpec>& headFields()
{
    static const std::vector<FieldSpec> f = {
        {"ghs_id", FieldType::String, 20},   {"ghs_Name", FieldType::String, 200},
        {"rq", FieldType::String, 20},       {"ckmc", FieldType::String, 50},
        {"ygmc", FieldType::String, 50},     {"U_name", FieldType::String, 20},
        {"Chain_ID", FieldType::String, 20}, {"u_id", FieldType::String, 20},
        {"xj", FieldType::Float, 0},         {"czk", FieldType::Float, 0},
        {"xyk", FieldType::Float, 0},        {"djq", FieldType::Float, 0},
        {"jf", FieldType::Currency, 0},      {"yh", FieldType::Currency, 0},
        {"zt", FieldType::Integer, 0},       {"fkfs", FieldType::String, 20},
        {"bcjf", FieldType::Integer, 0},     {"yfje", FieldType::Currency, 0},
        {"sfje", FieldType::Currency, 0},    {"M_T_Jf", FieldType::Currency, 0},
        {"bz", FieldType::String, 100},      {"Print", FieldType::Boolean, 0},
        {"zl", FieldType::Currency, 0},      {"InvoiceNO", FieldType::String, 50},
        {"old_id", FieldType::String, 20},   {"zfb", FieldType::Currency, 0},
        {"wx", FieldType::Currency, 0},      {"qt1", FieldType::Currency, 0},
        {"qt2", FieldType::Currency, 0},     {"ZfbWx_ID", FieldType::String, kReferenceWidth},
        {"POS_Key", FieldType::String, 40},  {"POS_LocalID", FieldType::String, 50},
    };
    return f;
}

const std::vector<FieldSpec>& priceQueryFields()
{
    static const std::vector<FieldSpec> f = {
        {"p_id", FieldType::String, 20},
        {"m_id", FieldType::String, 20},
        {"P_RetailPrice", FieldType::Currency, 0},
        {"hyzk", FieldType::Float, 0},
        {"P_Member_Price", FieldType::Currency, 0},
        {"hylx", FieldType::String, 50},
    };
    return f;
}

// The old definitions are cleared before the new ones are added, so the same data set can be made
// again for the next sale without its fields being defined twice.
void createFrom(DataSet& ds, const std::vector<FieldSpec>& fields)
{
    ds.close();
    ds.clearFieldDefs();
    for (const FieldSpec& f : fields) ds.addFieldDef(QString::fromLatin1(f.name), f.type, f.size);
    ds.createDataSet();
}

// zje is worked out from dj and not from zhj, so the rounding of the discounted unit price is not
// multiplied by the quantity. With dj 30, DZL 0.9 and sl 2, zhj is 27 and zje 54. When lineAmount
// yields no value, zje becomes zero.
void applyLineRule(DataSet& lines)
{
    const Currency dj = lines.value(QStringLiteral("dj")).toCurrency();
    const double dzl = lines.value(QStringLiteral("DZL")).toDouble();
    lines.setValue(QStringLiteral("zhj"), dj * dzl);
    lines.setValue(QStringLiteral("zje"),
                   pricing::lineAmount(dj, lines.value(QStringLiteral("sl")).toDouble(), dzl).value_or(Currency()));
}

// sl has to be in the row before the call, as the rule reads it at once.
void setLinePrice(DataSet& lines, Currency dj, double dzl)
{
    lines.setValue(QStringLiteral("dj"), dj);
    lines.setValue(QStringLiteral("DZL"), dzl);
    applyLineRule(lines);
}

// A gift line stays free under a new dj, because its DZL of 0 is kept.
void changeUnitPrice(DataSet& lines, Currency dj)
{
    lines.edit();
    lines.setValue(QStringLiteral("dj"), dj);
    applyLineRule(lines);
    lines.post();
}

void changeQuantity(DataSet& lines, double sl)
{
    lines.edit();
    // 1.23456 becomes 12345.6, rounds to 12346 and is stored as 1.2346. std::round takes halves
    // away from zero, so a return's negative quantity rounds like a positive one.
    lines.setValue(QStringLiteral("sl"), std::round(sl * 10000.0) / 10000.0);
    applyLineRule(lines);
    lines.post();
}

// NaN and infinity are refused as well. applyDiscount takes its factor as given, so this test
// belongs before that call.
bool discountInRange(double factor) { return std::isfinite(factor) && factor >= 0 && factor <= 1; }

namespace {

// On top multiplies: DZL 0.9 with factor 0.8 becomes 0.72. Otherwise the factor replaces the old
// one and DZL becomes 0.8.
void discountLine(DataSet& lines, bool onTop, double factor)
{
    lines.edit();
    const double old = lines.value(QStringLiteral("DZL")).toDouble();
    lines.setValue(QStringLiteral("DZL"), onTop ? old * factor : factor);
    applyLineRule(lines);
    lines.post();
}

}   // namespace

void applyDiscount(DataSet& lines, DiscountChoice choice, double factor)
{
    if (lines.isEmpty()) return;
    const bool onTop = choice == DiscountChoice::SingleOnTop || choice == DiscountChoice::AllOnTop;
    if (choice == DiscountChoice::Single || choice == DiscountChoice::SingleOnTop) {
        discountLine(lines, onTop, factor);
        return;
    }
    // The walk below moves the cursor, so the row is noted here; the inner block ends the quiet
    // spell before the cursor is put back.
    const int current = lines.recNo();
    {
        ControlsDisabled quiet(lines);
        for (lines.first(); !lines.eof(); lines.next()) discountLine(lines, onTop, factor);
    }
    lines.setRecNo(current);
}

// Text other than the return and gift marks counts as a sale, an empty one included.
SaleMode saleModeOf(const QString& bz)
{
    if (bz == kModeReturn) return SaleMode::Return;
    if (bz == kModeGift) return SaleMode::Gift;
    return SaleMode::Sale;
}

// Signs are taken off first, so choosing the same mode twice changes nothing: a return of -2 for
// -20 goes to 2 and 20, then back to -2 and -20. Sale and Return leave dj, DZL and zhj as they
// are.
void applySaleMode(DataSet& lines, SaleMode mode)
{
    if (lines.isEmpty()) return;
    lines.edit();
    const double sl = std::fabs(lines.value(QStringLiteral("sl")).toDouble());
    const Currency zje = lines.value(QStringLiteral("zje")).toCurrency();
    const Currency absolute = zje < Currency() ? -zje : zje;
    switch (mode) {
    case SaleMode::Sale:
        lines.setValue(QStringLiteral("bz"), kModeSale);
        lines.setValue(QStringLiteral("sl"), sl);
        lines.setValue(QStringLiteral("zje"), absolute);
        break;
    case SaleMode::Return:
        lines.setValue(QStringLiteral("bz"), kModeReturn);
        lines.setValue(QStringLiteral("sl"), -sl);
        lines.setValue(QStringLiteral("zje"), -absolute);
        break;
    // dj is left alone, as a gift keeps its retail price there. The two zero amounts are what
    // applyLineRule would give for DZL 0.
    case SaleMode::Gift:
        lines.setValue(QStringLiteral("bz"), kModeGift);
        lines.setValue(QStringLiteral("DZL"), 0.0);
        lines.setValue(QStringLiteral("zhj"), Currency());
        lines.setValue(QStringLiteral("zje"), Currency());
        break;
    }
    lines.post();
}

// Each line is cut to whole units before it is added, so lines of 2.5 and 1.5 make 3. Return and
// gift lines do not count.
int GetSpsl(const QString& goodsId, DataSet& lines)
{
    int total = 0;
    const int n = lines.recordCount();
    const int id = lines.fieldIndex(QStringLiteral("P_id")), bz = lines.fieldIndex(QStringLiteral("bz")),
              sl = lines.fieldIndex(QStringLiteral("sl"));
    for (int row = 0; row < n; ++row)
        if (lines.valueAt(row, id).toString() == goodsId && lines.valueAt(row, bz).toString() == kModeSale)
            total += int(lines.valueAt(row, sl).toDouble());
    return total;
}

void yzCDS_Ch(DataSet& lines)
{
    const int current = lines.recNo();
    {
        ControlsDisabled quiet(lines);
        for (lines.first(); !lines.eof(); lines.next()) {
            const double sl = lines.value(QStringLiteral("sl")).toDouble();
            // Lines without a ch, and those already at one unit of either sign, are passed over
            // and not posted again.
            if (lines.value(QStringLiteral("ch")).toString().isEmpty() || sl == 1 || sl == -1) continue;
            lines.edit();
            lines.setValue(QStringLiteral("sl"), 1.0);
            // The amount has to follow the new quantity: 3 units at dj 100 and DZL 0.9 stood at
            // 270, and the one unit left comes to 90.
            applyLineRule(lines);
            lines.post();
        }
    }
    // Only a positive row number is put back, so an empty data set is not sent to a row it does
    // not have.
    if (current > 0) lines.setRecNo(current);
}

// A closed data set gives zeros. Return lines are negative and lower both sums: 3 for 30 and -1
// for -10 make 2 and 20. A gift adds to the quantity but nothing to the amount.
SaleTotals saleTotals(const DataSet& lines)
{
    SaleTotals t;
    if (!lines.active()) return t;
    const int sl = lines.fieldIndex(QStringLiteral("sl")), zje = lines.fieldIndex(QStringLiteral("zje"));
    for (int row = 0; row < lines.recordCount(); ++row) {
        t.quantity += lines.valueAt(row, sl).toDouble();
        t.amount += lines.valueAt(row, zje).toCurrency();
    }
    return t;
}

}   // namespace qm::pos
