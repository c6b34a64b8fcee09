#pragma once
// What the sale and the sales order forms do alike with their lines: the goods-in-stock
// picker, the price chooser of a line and the change dialog.
#include <QString>
#include <functional>

class QWidget;

namespace qm {

class DataSet;

namespace sales {

struct PickerCall {
    QString warehouse;
    QString customerName;
    QString customerId;
    int priceLevel = 0;
    double discount = 1;
    bool pricesLocked = false;   // 单价 and 折扣率 read-only
};
// TF_SelectSPck with the caption of the warehouse and the customer; `add` gets every chosen
// row with a goods code, in the picker's order.
void pickGoodsInStock(QWidget* parent, const PickerCall& call, const std::function<void(DataSet&)>& add);

// The five prices of the current line; the chosen one becomes dj with zje = dj × sl × dzl.
void chooseLinePrice(QWidget* parent, DataSet& lines, const QString& customerId);

// TF_XG_SL on the current line; price and discount only when `pricesEnabled`.
void changeLineInDialog(QWidget* parent, DataSet& lines, bool pricesEnabled);

} // namespace sales
} // namespace qm
