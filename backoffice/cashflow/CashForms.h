#pragma once
// The cash and bank window TF_Money_Yh (account summary and the ledger of every movement),
// the deposit and withdrawal dialog TF_Money_Yh_Crk and the transfer dialog TF_Money_Yh_Zz.
// Their statements and packets are in CashLogic.
#include "backoffice/cashflow/CashLogic.h"
#include "backoffice/cashflow/MoneyParts.h"
#include "core/forms/FormBase.h"
#include "platform/dataset/DataSet.h"

class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTabWidget;
class QToolButton;

namespace qm {
class NumericEdit;
}

namespace qm::cashflow {

// Tag 2 a deposit, any other a withdrawal; Hint the t_id being changed (empty: new); T_je its
// stored signed amount.
class TF_Money_Yh_Crk : public FormBase {
    Q_OBJECT
    Q_PROPERTY(int Tag READ tag WRITE setTag)
public:
    explicit TF_Money_Yh_Crk(QWidget* parent = nullptr);

    int tag() const { return m_tag; }
    // Sets the captions with the kind.
    void setTag(int tag);
    bool deposit() const { return m_tag == 2; }
    MovementInput input() const;
    bool save();           // "保存"
    void openAccounts();   // the button beside the account box

    QString Hint;
    Currency T_je;

    QGroupBox* GroupBox1;
    QComboBox* AdvComboBox1;     // account, remembered
    QToolButton* SpeedButton1;   // the account list
    QLabel* Label_je;
    NumericEdit* AdvEdit1;     // amount
    QComboBox* AdvComboBox2;   // employee, remembered
    QLineEdit* AdvEdit2;       // "备注信息："
    QDateEdit* DateTimePicker1;
    QPushButton* Button1;
    QPushButton* Button2;

    ModalRunner showAccounts = runModal;

private:
    int m_tag = 1;
};

class TF_Money_Yh_Zz : public FormBase {
    Q_OBJECT
public:
    explicit TF_Money_Yh_Zz(QWidget* parent = nullptr);
    TransferInput input() const;
    bool save();

    QString Hint;   // the t_id being changed; empty: new

    QGroupBox* GroupBox1;
    QComboBox* AdvComboBox1;   // "出款账户："
    QComboBox* AdvComboBox3;   // "入款账户："
    NumericEdit* AdvEdit1;     // "出款金额："
    QComboBox* AdvComboBox2;   // employee, remembered
    QLineEdit* AdvEdit2;       // "备注信息："
    QDateEdit* DateTimePicker1;
    QPushButton* Button1;
    QPushButton* Button2;
};

class TF_Money_Yh : public FormBase {
    Q_OBJECT
public:
    explicit TF_Money_Yh(QWidget* parent = nullptr);
    ~TF_Money_Yh() override;

    void query();
    void depositOrWithdraw(bool deposit);   // 入款 / 出款
    void transfer();                        // 转账
    void viewAccount();                     // 查看账户明细
    void changeRow();                       // 修    改
    void deleteRow();                       // 删    除
    DataGrid* activeGrid() const;
    AccountFilter filter() const;

    DataSet summarySet, ledgerSet;
    QDateEdit* DateTimePicker1;
    QDateEdit* DateTimePicker2;
    QComboBox* AdvComboBox1;   // the account filter, "所有" first
    QPushButton* Button_Query;
    QPushButton* Button_More;
    QPushButton* Button_In;
    QPushButton* Button_Out;
    QPushButton* Button_Transfer;
    QPushButton* Button_Export;
    QPushButton* Button_Print;
    QPushButton* Button_Exit;
    QTabWidget* RzPageControl1;
    DataGrid* DBGridEh1;   // summary
    DataGrid* DBGridEh2;   // ledger
    QMenu* PopupMenu1;
    QMenu* PopupMenu2;

    ModalRunner showDialog = runModal;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool onF5() override;

private:
    void refillAccounts(const QComboBox* from);
    void openTransfer(const QString& tId);
    void print();
    bool m_repairs;
};

}   // namespace qm::cashflow
