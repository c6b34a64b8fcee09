#pragma once
// 进退货查询: the posted purchase receipts and returns of a period (PJ_RK) and their ledger
// rows. 反结账 and 删除单据 act on page 1's current document from every page. In picking mode
// the purchase return chooses the receipt it sends back; the caller reads that row from
// CDS_DJ (also through pickedDocument(), for a caller holding the form by class name).
#include "backoffice/documents/DocumentQueryForm.h"

namespace qm::documents {

class TF_P_RKTH : public DocumentQueryForm {
    Q_OBJECT
public:
    explicit TF_P_RKTH(QWidget* parent = nullptr);

    Q_INVOKABLE const qm::DataSet* pickedDocument() const { return &CDS_DJ; }

    DataSet& CDS_DJ;
    DataSet& CDS_DJ_MX;
    DataSet& CDS_HZ;
    DataSet& CDS_LS;
    DataSet& CDS_FL;
    DataSet& CDS_Ghs;
    QLineEdit*& AdvEditBtn_ghs;    // supplier
    QLineEdit*& AdvEdit_cx;        // number or goods
    QLineEdit*& AdvEditBtn_splx;   // goods category

protected:
    std::optional<QString> pageSql(SalesPage page, const SalesQueryFilter& f) const override;
    QString linesSql(const QString& number, int djZt) const override;
    void addCategories(const DataSet& grouped, DataSet& totals) const override;
    void printDocument(SalesPage page, int kind, const QString& number) const override;
    bool mayReverse() const override;
    bool mayDelete() const override;
    int callUndo(bool deletion, const rpc::Variant& packet) const override;
    bool undoOnDocumentPageOnly() const override { return false; }
    QString partnerField() const override { return QStringLiteral("Provide_Name"); }
    QString dueField() const override { return QStringLiteral("YF_je"); }
    QString returnedField() const override { return QStringLiteral("TH_Zt"); }
    QString notPickable() const override { return QStringLiteral("非入库单不能选中！"); }
    QString pickedBefore() const override { return QStringLiteral("该入库单已经做过退货，不能重复选择！"); }
    QString undoPartnerCaption() const override { return QStringLiteral("供货商名称："); }
};

}   // namespace qm::documents
