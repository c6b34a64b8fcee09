#include "backoffice/documents/SaleParts.h"
#include "backoffice/pickers/GoodsPickers.h"
#include "core/pickers/PickerLogic.h"
#include "core/pickers/Pickers.h"

#include <QDialog>

namespace qm::sales {

void pickGoodsInStock(QWidget* parent, const PickerCall& call, const std::function<void(DataSet&)>& add)
{
    TF_SelectSPck picker(parent);
    QString caption = QStringLiteral("选择商品 当前仓库(") + call.warehouse + QLatin1Char(')');
    if (!call.customerName.isEmpty()) caption += QStringLiteral(" 客户：") + call.customerName;
    picker.setWindowTitle(caption);
    picker.dw_name = call.customerName;
    picker.kcmc = call.warehouse;
    picker.xszk = call.discount;
    picker.khmrsj = call.priceLevel;
    picker.dw_id = call.customerId;
    if (call.pricesLocked) {
        picker.setChosenColumnReadOnly(QStringLiteral("单价"), true);
        picker.setChosenColumnReadOnly(QStringLiteral("折扣率"), true);
    }
    picker.SpeedButton6Click();
    if (picker.exec() != QDialog::Accepted) return;
    DataSet& chosen = picker.CDS_Select;
    for (chosen.first(); !chosen.eof(); chosen.next())
        if (!chosen.fieldByName(QStringLiteral("P_ID")).asString().isEmpty()) add(chosen);
}

void chooseLinePrice(QWidget* parent, DataSet& lines, const QString& customerId)
{
    if (lines.isEmpty()) return;
    const int row = lines.recNo();
    const std::optional<std::vector<pickers::PriceRow>> prices =
        pickers::salesPrices(lines.fieldByName(QStringLiteral("P_ID")).asString(), customerId);
    if (!prices) return;
    const std::optional<int> chosen = pickPrice(parent, *prices);
    if (!chosen || *chosen < 1 || *chosen > int(prices->size())) return;
    const double dj = (*prices)[std::size_t(*chosen - 1)].price.toDouble();
    lines.setRecNo(row);
    lines.edit();
    lines.setValue(QStringLiteral("dj"), dj);
    lines.setValue(QStringLiteral("zje"), dj * lines.fieldByName(QStringLiteral("sl")).asFloat()
                                              * lines.fieldByName(QStringLiteral("dzl")).asFloat());
    lines.post();
}

void changeLineInDialog(QWidget* parent, DataSet& lines, bool pricesEnabled)
{
    if (lines.isEmpty()) return;
    LineEditInput in = LineEditInput::fromLine(lines);
    in.priceEnabled = in.discountEnabled = pricesEnabled;
    if (const std::optional<LineEditResult> r = editLine(parent, in)) applyLineEdit(lines, *r, LineKind::Sales);
}

} // namespace qm::sales
