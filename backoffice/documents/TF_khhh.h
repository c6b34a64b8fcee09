#pragma once
// How a loan ends, as two modal twins opened from the lending window's 借货查询: the return of
// lent goods TF_khhh "客户还货" (Update_Khhh) and, in TF_jzxs.h, lent goods turned into a sale.
// Both start from the lent lines of a scope, offer every serial unit the customer still holds
// on loan (ticked in a list or pasted), and send each line with the lending row it settles in
// bh. A failed save keeps the dialog and what was entered.
#include "backoffice/documents/DocumentForm.h"
#include "backoffice/documents/LendingQueries.h"

class QDateEdit;
class QGridLayout;
class QLabel;
class QPlainTextEdit;
class QTabWidget;

namespace qm {

// What the lending window hands a follow-up: its current row and its lists.
struct LendingStart {
    QString customerId, customerName, linkman, phone, address;
    QString warehouse, employee;
    QStringList warehouses, employees;
    lending::Scope scope = lending::Scope::Line;
    qint64 autoId = 0;
    QString number;
};

class LendingSettleForm : public documents::DocumentForm {
    Q_OBJECT
public:
    // The head, the lines of the scope and the customer's serial units; false when a query failed.
    bool start(const LendingStart& s);

    QString khid;
    QLineEdit* AdvEdit_khmc = nullptr;
    QLineEdit* AdvEdit_lxr = nullptr;
    QLineEdit* AdvEdit_lxdh = nullptr;
    QLineEdit* AdvEdit_lxdz = nullptr;
    QDateEdit* DateTimePicker_djrq = nullptr;
    QComboBox* AdvComboBox_jbr = nullptr;
    QPushButton* SpeedButton_jbr = nullptr;
    QComboBox* AdvComboBox_ck = nullptr;
    QLineEdit* AdvEdit_bz = nullptr;
    QPushButton* Button_Scan = nullptr;   // 扫描序列号 / 扫描序号

    // The serial panel over the grid.
    QWidget* Panel_Ch = nullptr;
    QTabWidget* PageControl_Ch = nullptr;   // 选择序列号, 粘贴序列号
    DataGrid* DBGridEh_Ch = nullptr;
    QPushButton* Button_All = nullptr;   // 全选
    QPlainTextEdit* Memo_Ch = nullptr;
    QPushButton* Button_ChOK = nullptr;
    QPushButton* Button_ChCancel = nullptr;
    DataSet CDS_Ch;

    void showSerialPanel();
    // 确定: the pasted lines checked and ticked, then every ticked unit not yet on a line added;
    // false (the panel left open on the bad line) when a pasted serial is not in the list.
    bool acceptSerialPanel();
    void cancelSerialPanel();
    void tickAll();

protected:
    LendingSettleForm(const QString& formName, const QString& caption, docs::FormKind kind,
                      docs::PacketLayout lineLayout, const QString& warehouseCaption, QWidget* parent);
    bool isSale() const { return m_sale; }
    // The head's grid layout, for the sale's own boxes below the shared ones.
    QGridLayout* headGrid() const { return m_headGrid; }

    QList<SaveCheck> saveChecks() override;
    docs::PacketLayout headerLayout(bool temporary) const override;
    QHash<QString, Value> headerValues(bool temporary) const override;

private:
    bool m_sale;
    QGridLayout* m_headGrid = nullptr;
};

class TF_khhh : public LendingSettleForm {
    Q_OBJECT
public:
    explicit TF_khhh(QWidget* parent = nullptr);

protected:
    int callPost(const std::vector<rpc::Variant>& packets, QString* number) override;
};

}   // namespace qm
