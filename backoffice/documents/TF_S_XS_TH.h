#pragma once
// 销售及退货查询: the posted sales and returns of a period (PJ_CK) and their ledger rows; from
// the document page also the courier data of a document. In picking mode the sales return
// chooses the sale it takes back.
#include "backoffice/documents/DocumentQueryForm.h"

namespace qm::documents {

class TF_S_XS_TH : public DocumentQueryForm {
    Q_OBJECT
public:
    explicit TF_S_XS_TH(QWidget* parent = nullptr);

    void editCourier();   // 修改本单快递

    DataSet& CDS_XSTHD;
    DataSet& CDS_XSTHD_mx;
    DataSet& CDS_XTHZ;
    DataSet& CDS_XTLS;
    DataSet& ClientDataSet1;
    QLineEdit*& AdvEditBtn1;   // goods category
    QLineEdit*& AdvEditBtn2;   // customer or member
    QLineEdit*& AdvEdit1;      // number or goods

protected:
    std::optional<QString> pageSql(SalesPage page, const SalesQueryFilter& f) const override;
    QString linesSql(const QString& number, int djZt) const override;
    void addCategories(const DataSet& grouped, DataSet& totals) const override;
    void printDocument(SalesPage page, int kind, const QString& number) const override;
    bool mayReverse() const override;
    bool mayDelete() const override;
    bool refusesDeletion(const QString& number) const override;
    int callUndo(bool deletion, const rpc::Variant& packet) const override;
    bool undoOnDocumentPageOnly() const override { return true; }
    QString partnerField() const override { return QStringLiteral("C_Name"); }
    QString dueField() const override { return QStringLiteral("YS_je"); }
    QString returnedField() const override { return QStringLiteral("th_zt"); }
    QString notPickable() const override { return QStringLiteral("非销售单不能选中！"); }
    QString pickedBefore() const override { return QStringLiteral("该销售单已经做过退货，不能重复选择！"); }
    QString undoPartnerCaption() const override { return QStringLiteral("客户名称："); }
    void showEvent(QShowEvent* event) override;

private:
    bool m_shown = false;
};

}   // namespace qm::documents
