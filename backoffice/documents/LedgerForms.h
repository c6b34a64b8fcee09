#pragma once
// The receivables ledger TF_SK and the payables ledger TF_FK (one class over the side's
// table), their receipt / payment dialog (TF_SK_SKD, TF_FK_FKD) and the history of the
// payments booked against one document (TF_SK_Procedure, TF_FK_Procedure). Their SQL, packets
// and checks are in LedgerQueries.
#include "backoffice/documents/LedgerQueries.h"
#include "core/forms/FormBase.h"
#include "platform/dataset/DataSet.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTabWidget;
class QToolButton;
class QTreeWidget;

namespace qm {
class DataGrid;
}

namespace qm::documents {

class PartnerPopup;

class LedgerForm : public FormBase {
    Q_OBJECT
    // The sale and the sales return open the ledger on their customer.
    Q_PROPERTY(QString customerName READ partnerName WRITE setPartnerName)
public:
    ~LedgerForm() override;

    QString partnerName() const;
    void setPartnerName(const QString& name);

    void query();                   // the active page
    void loadDetail();              // statistics: the current partner's documents
    void loadLines();               // documents: the current document's goods lines
    void pay();                     // 收款 / 付款 (F2)
    void viewDocument();            // 查看单据 (F5)
    void deletePayment();           // 删除收款单 / 删除付款单
    void showHistory();             // 收款过程 / 付款过程
    void showPartnerOn(int page);   // a statistics row's name into the box, then that page
    void chooseType();
    ledgers::LedgerFilter filter() const;
    const ledgers::LedgerSide& side() const { return m_side; }

    QString SelectKHID;   // the type filter: ",'a','b'"

    DataSet statisticsSet, detailSet, documentsSet, linesSet, paymentsSet, reconciliationSet;

    QDateEdit* DateTimePicker1;
    QDateEdit* DateTimePicker2;
    QComboBox* AdvComboBox_jbr;
    QLineEdit* Edit_lx = nullptr;   // customers only
    QLineEdit* nameBox;
    QToolButton* nameButton;
    QCheckBox* CheckBox_all;              // 显示所有账务
    QCheckBox* CheckBox_qkkh = nullptr;   // 显示所有欠款客户
    QCheckBox* CheckBox_qkdj = nullptr;   // 显示所有欠款单据
    QPushButton* Button_More;
    QPushButton* Button_Query;
    QPushButton* Button_Pay;
    QPushButton* Button_Export;
    QPushButton* Button_Print;
    QPushButton* Button_View;
    QPushButton* Button_Exit;
    QTabWidget* RzPageControl1;
    DataGrid* DBGridEh1;   // statistics
    DataGrid* DBGridEh2;   // the partner's documents
    DataGrid* DBGridEh3;   // documents
    DataGrid* DBGridEh4;   // their goods lines
    DataGrid* DBGridEh5;   // receipts / payments and every document
    DataGrid* DBGridEh6;   // reconciliation
    QLabel* Label_kh;
    QLabel* Label_djh;
    QMenu* PopupMenu_Documents;
    QAction* historyAction;
    PartnerPopup* Panel_kh;
    QFrame* Panel_lx = nullptr;
    QTreeWidget* RzTreeView_lx = nullptr;

protected:
    LedgerForm(ledgers::Side side, QWidget* parent);

    bool onF5() override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void buildFilterRow();
    void buildPages();
    DataGrid* activeGrid() const;
    DataSet* activeRows() const;
    void filterDocuments(const QString& expr);
    void updateHistoryAction();

    const ledgers::LedgerSide& m_side;
    bool m_shown = false;
};

class TF_SK : public LedgerForm {
    Q_OBJECT
public:
    explicit TF_SK(QWidget* parent = nullptr);
};

class TF_FK : public LedgerForm {
    Q_OBJECT
public:
    explicit TF_FK(QWidget* parent = nullptr);
};

// One receipt (payment) of one partner: spread over the ticked open documents, or a prepayment.
class PaymentDialog : public FormBase {
    Q_OBJECT
public:
    ~PaymentDialog() override;

    void loadPartner(const QString& partnerId);
    void pickPartner();   // the partner picker
    void tickAll();       // 选择全部欠款单据
    bool save();          // 保存(F5); true when saved

    QString PartnerID;   // KhID / GhsID
    DataSet CDS_mx;      // the open documents, ticked or not
    DataSet CDS_DJ;      // the head sent

    QLineEdit* nameBox;
    QToolButton* nameButton;
    QLineEdit* Edit_tel;
    QLineEdit* Edit_lxr;
    QLineEdit* Edit_ys;
    QLineEdit* Edit_ss;
    QLineEdit* Edit_yh;
    QLineEdit* Edit_qk;
    QLabel* Label_qk;
    QLineEdit* Edit_yfk;
    QComboBox* AdvComboBox_fkfs;
    QComboBox* AdvComboBox_jbr;
    QDateEdit* DateTimePicker1;
    QLineEdit* Edit_bz;
    QCheckBox* CheckBox_yfk;   // the payment is a prepayment
    QLineEdit* Edit_yfje;      // 预付金额
    QCheckBox* CheckBox_all;   // 选择全部欠款单据
    QCheckBox* CheckBox1;      // 保存后打印付款单
    DataGrid* DBGridEh1;
    QPushButton* Button_Save;
    QPushButton* Button_Cancel;

protected:
    PaymentDialog(ledgers::Side side, QWidget* parent);
    bool onF5() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void printVoucher();
    const ledgers::LedgerSide& m_side;
    QList<bool> m_onCredit;
};

class TF_SK_SKD : public PaymentDialog {
    Q_OBJECT
public:
    explicit TF_SK_SKD(QWidget* parent = nullptr);
};

class TF_FK_FKD : public PaymentDialog {
    Q_OBJECT
public:
    explicit TF_FK_FKD(QWidget* parent = nullptr);
};

// One document's figures and the payments booked against it.
class PaymentHistory : public FormBase {
    Q_OBJECT
public:
    ~PaymentHistory() override;
    // `row` is the documents page's current row.
    void showDocument(DataSet& row);
    void viewPayment();   // 查看单据

    DataSet CDS_Fk;
    QLabel* Label_info;
    DataGrid* DBGridEh1;

protected:
    PaymentHistory(ledgers::Side side, QWidget* parent);

private:
    const ledgers::LedgerSide& m_side;
};

class TF_SK_Procedure : public PaymentHistory {
    Q_OBJECT
public:
    explicit TF_SK_Procedure(QWidget* parent = nullptr);
};

class TF_FK_Procedure : public PaymentHistory {
    Q_OBJECT
public:
    explicit TF_FK_Procedure(QWidget* parent = nullptr);
};

// TF_SK and TF_FK in the form registry.
void registerLedgerForms();

}   // namespace qm::documents
