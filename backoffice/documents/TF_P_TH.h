#pragma once
// "采购退货": goods sent back from one warehouse to their supplier and what he pays back,
// entered from the warehouse's stock (picker or serial number), from a posted receipt (the
// purchase query in picking mode) or from a temporarily saved return; posted through
// Save_cgth or kept temporarily (kind 3).
#include "backoffice/documents/PurchaseDocument.h"

namespace qm {

class TF_P_TH : public documents::PurchaseDocumentForm {
    Q_OBJECT
public:
    explicit TF_P_TH(QWidget* parent = nullptr);

    // 打开入库单: the receipt chosen in the purchase query's picking mode.
    void openReceipt();
    // The receipt's head and lines by number; TH_ID := the number.
    void loadReceipt(const QString& number);

    QString TH_ID;

protected:
    NegativeOwing negativeOwing() const override { return NegativeOwing::Refused; }
    docs::PacketLayout headerLayout(bool temporary) const override;
    QHash<QString, Value> headerValues(bool temporary) const override;
    int callPost(const std::vector<rpc::Variant>& packets, QString* number) override;
    void printPosted(const QString& number) override;
    void addLine() override;
    void serialEntered(const QString& serial) override;
    void nextSheet() override;
    void temporaryLoaded(const QString& number) override;
    TPrintrk printRecord() const override;
};

}   // namespace qm
