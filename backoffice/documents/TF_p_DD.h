#pragma once
// "采购订单": the entry page (one order saved through Save_cgdd) and the query page (the saved
// orders with their lines: view, change, delete, receive into a purchase receipt). Opened
// modally by the purchase receipt, only the query is offered and 订单入库 closes with OK.
#include "backoffice/documents/OrderForm.h"
#include "core/print/U_Record.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QPushButton;
class QTabWidget;
class QVBoxLayout;

class QMenu;

namespace qm {

class NumericEdit;

class TF_p_DD : public documents::OrderForm {
    Q_OBJECT
public:
    explicit TF_p_DD(QWidget* parent = nullptr);

    QString GhsID;

    void SelectGhs(const QString& supplierId);
    // The purchase receipt's picking mode: the entry page hidden.
    Q_INVOKABLE void setPickingMode();
    bool pickingMode() const { return queryOnly(); }
    Q_INVOKABLE const qm::DataSet* pickedOrder() const { return &CDS_Ddcx; }

    // The query page.
    QString querySql() const override;
    void viewOrder() override;   // 查看单据
    void receiveOrder();         // 订单入库
    void printBeforeSaving();
    TPrintrk printRecord(const QString& number) const;

    QLineEdit* AdvEdit_ghsmc;
    QPushButton* SpeedButton1;
    QLabel* Label_qk;
    QLineEdit* AdvEdit_qk;
    NumericEdit* AdvEdit_yddj;
    QPushButton* SpeedButton5;    // 打印单据
    QPushButton* SpeedButton7;    // a new employee
    QPushButton* SpeedButton11;   // a new payment method
    QPushButton* SpeedButton17;   // 其它操作, with PopupMenu1
    QMenu* PopupMenu1;

    QDateEdit* DateTimePicker3;
    QDateEdit* DateTimePicker4;
    QLineEdit* AdvEdit7;
    QPushButton* BitBtn2;         // 查询
    QCheckBox* CheckBox3;         // 显示已入库订单
    QPushButton* SpeedButton8;    // 查看单据
    QPushButton* SpeedButton14;   // 修改
    QPushButton* SpeedButton15;   // 删除
    QPushButton* SpeedButton16;   // 订单入库
    QLabel* Label5;

protected:
    bool beforePost() override;
    int callPost(const std::vector<rpc::Variant>& packets, QString* number) override;
    void printPosted(const QString& number) override;
    void nextSheet() override;
    void addLine() override;
    void changeLine() override;

    NumericEdit* depositEdit() const override { return AdvEdit_yddj; }
    QString partnerId() const override { return GhsID; }
    QString partnerName() const override;
    QWidget* partnerEdit() const override;
    QString partnerMissingText() const override { return QStringLiteral("请选择供货商！"); }
    QString orderLinesSql(const QString& number) const override;
    bool takeOrderLines(const QString& number) override;
    void postOrder() override { receiveOrder(); }

private:
    void buildHead();
    void buildQueryPage(QVBoxLayout* outer);
    void setUpLines();
    void choosePrice(int row);
};

}   // namespace qm
