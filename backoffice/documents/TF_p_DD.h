#pragma once
// "采购订单": the entry page (one order saved through Save_cgdd) and the query page (the saved
// orders with their lines: view, change, delete, receive into a purchase receipt). Opened
// modally by the purchase receipt, only the query is offered and 订单入库 closes with OK.
#include "backoffice/documents/DocumentForm.h"
#include "core/print/U_Record.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QPushButton;
class QTabWidget;

class QMenu;

namespace qm {

class NumericEdit;

class TF_p_DD : public documents::DocumentForm {
    Q_OBJECT
public:
    explicit TF_p_DD(QWidget* parent = nullptr);

    QString GhsID;
    QString& Old_id;

    void SelectGhs(const QString& supplierId);
    // The purchase receipt's picking mode: the entry page hidden.
    Q_INVOKABLE void setPickingMode();
    bool pickingMode() const { return m_picking; }
    Q_INVOKABLE const qm::DataSet* pickedOrder() const { return &CDS_Ddcx; }

    // The query page.
    QString querySql() const;
    void query();
    void loadOrderLines();
    void viewOrder();        // 查看单据
    void changeOrder();      // 修改
    void deleteOrder();      // 删除
    void receiveOrder();     // 订单入库
    void printBeforeSaving();
    TPrintrk printRecord(const QString& number) const;

    QTabWidget* RzPageControl1;
    QLineEdit* AdvEdit_ghsmc;
    QPushButton* SpeedButton1;
    QLineEdit* AdvEdit_lxr;
    QLineEdit* AdvEdit_lxdh;
    QLineEdit* AdvEdit_lxdz;
    QLabel* Label_qk;
    QLineEdit* AdvEdit_qk;
    QComboBox* AdvComboBox_ck;
    QComboBox* AdvComboBox_jbr;
    QComboBox* AdvComboBox_fkfs;
    QDateEdit* DateTimePicker_djrq;
    QDateEdit* DateTimePicker_jhrq;
    NumericEdit* AdvEdit_dhje;
    NumericEdit* AdvEdit_yddj;
    QLineEdit* AdvEdit_bz;
    QPushButton* SpeedButton5;       // 打印单据
    QPushButton* SpeedButton7;       // a new employee
    QPushButton* SpeedButton11;      // a new payment method
    QPushButton* SpeedButton17;      // 其它操作, with PopupMenu1
    QMenu* PopupMenu1;

    QDateEdit* DateTimePicker3;
    QDateEdit* DateTimePicker4;
    QLineEdit* AdvEdit7;
    QPushButton* BitBtn2;            // 查询
    QCheckBox* CheckBox3;            // 显示已入库订单
    QPushButton* SpeedButton8;       // 查看单据
    QPushButton* SpeedButton14;      // 修改
    QPushButton* SpeedButton15;      // 删除
    QPushButton* SpeedButton16;      // 订单入库
    DataSet CDS_Ddcx;
    DataSet CDS_Ddcx_mx;
    DataGrid* DBGridEh2;
    DataGrid* DBGridEh3;
    QLabel* Label5;

protected:
    QList<SaveCheck> saveChecks() override;
    bool beforePost() override;
    bool refusesRepeatedSerials() const override { return false; }
    docs::PacketLayout headerLayout(bool temporary) const override;
    QHash<QString, Value> headerValues(bool temporary) const override;
    int callPost(const std::vector<rpc::Variant>& packets, QString* number) override;
    QString postRefusalPrefix() const override { return QStringLiteral("服务器返回提示！"); }
    void printPosted(const QString& number) override;
    void nextSheet() override;
    void addLine() override;
    void changeLine() override;
    QString closingQuestion() const override { return QStringLiteral("有商品正在订单中是否确认要退出?"); }

private:
    bool entryShown() const override;
    void showPage(int page);
    bool currentOrder();
    void choosePrice(int row);
    QList<QWidget*> m_entry;
    bool m_picking = false;
};

} // namespace qm
