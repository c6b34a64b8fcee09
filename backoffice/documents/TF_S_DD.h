#pragma once
// "销售订单": the entry page (one order saved through Save_Xsdd) and the query page (the saved
// orders with their lines: view, change, delete, turn into a sale). Opened modally from the
// sale in import mode, only the query is offered and 订单出库 closes with OK.
#include "backoffice/documents/OrderForm.h"
#include "backoffice/documents/SalesQueries.h"
#include "core/print/U_Record.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QPushButton;
class QTabWidget;
class QVBoxLayout;

namespace qm {

class NumericEdit;

class TF_S_DD : public documents::OrderForm {
    Q_OBJECT
public:
    explicit TF_S_DD(QWidget* parent = nullptr);

    QString KhID;
    int khmrsj = 0;
    QString lxdz;

    void SelectKH(const QString& customerId);
    void setImportMode();
    bool importMode() const { return queryOnly(); }

    // The query page.
    QString querySql() const override;
    void viewOrder() override;   // 查看单据
    void sellOrder();            // 订单出库
    void printBeforeSaving();
    TPrintck printRecord(const QString& number) const;

    QLineEdit* AdvEdit_khmc;
    QLabel* Label_khqk;
    QLineEdit* AdvEdit_khqk;
    NumericEdit* AdvEdit_yfje;
    QPushButton* Button_Print;

    QDateEdit* DateTimePicker1;
    QDateEdit* DateTimePicker2;
    QLineEdit* Edit1;
    QPushButton* Button_Query;
    QCheckBox* CheckBox1;
    QPushButton* Button_View;
    QPushButton* Button_Change;
    QPushButton* Button_DeleteOrder;
    QPushButton* Button_Sell;
    QLabel* Label_id;

protected:
    bool mayPost() const override;
    int callPost(const std::vector<rpc::Variant>& packets, QString* number) override;
    void printPosted(const QString& number) override;
    void nextSheet() override;
    void addLine() override;
    void changeLine() override;
    void serialEntered(const QString& serial) override;

    NumericEdit* depositEdit() const override { return AdvEdit_yfje; }
    QString partnerId() const override { return KhID; }
    QString partnerName() const override;
    QWidget* partnerEdit() const override;
    QString partnerMissingText() const override { return QStringLiteral("请选择客户！"); }
    QString orderLinesSql(const QString& number) const override;
    bool takeOrderLines(const QString& number) override;
    void postOrder() override { sellOrder(); }

private:
    void buildHead();
    void buildQueryPage(QVBoxLayout* outer);
    void setUpLines();
};

}   // namespace qm
