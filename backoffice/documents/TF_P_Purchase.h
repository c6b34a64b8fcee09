#pragma once
// "采购进货": goods bought from one supplier into one warehouse and what was paid for them
// (the supplier's prepayment may be deducted), posted through Save_cgjh or kept temporarily
// (kind 2). Opens as the purchase page's tab, or modally filled from the temporary list or
// from a purchase order.
#include "backoffice/documents/PurchaseDocument.h"

class QCheckBox;

namespace qm {

class TF_P_Purchase : public documents::PurchaseDocumentForm {
    Q_OBJECT
public:
    explicit TF_P_Purchase(QWidget* parent = nullptr);

    QString& CGDD_ID;

    // 添加商品: the purchase-side goods picker given the supplier.
    void addGoods() { addLine(); }
    // 打开采购订单: the order query's chosen order, its deposit as 实付 until the lines
    // recompute it.
    void openOrder();
    // The fill from an order: the order list's current row (what 订单入库 hands over), or
    // the order's number.
    Q_INVOKABLE void loadOrder(const qm::DataSet* row);
    void loadOrderNumber(const QString& number);

    QCheckBox* CheckBox_yfk;
    NumericEdit* AdvEdit_yfk;

protected:
    NegativeOwing negativeOwing() const override { return NegativeOwing::Ask; }
    docs::PacketLayout headerLayout(bool temporary) const override;
    QHash<QString, Value> headerValues(bool temporary) const override;
    int callPost(const std::vector<rpc::Variant>& packets, QString* number) override;
    QString postRefusal(int result, const QString& reply) const override;
    void printPosted(const QString& number) override;
    void addLine() override;
    void supplierLoaded(const purchase::Supplier& s) override;
    void showAmounts() override;
    TPrintrk printRecord() const override;
};

}   // namespace qm
