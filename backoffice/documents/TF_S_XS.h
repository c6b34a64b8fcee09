#pragma once
// "商品销售": one customer, one warehouse, the goods sold, the money taken now (prepayment
// deducted, courier fee), saved through Save_PfXs or kept temporarily through Save_Temp_Dj.
// Opens as the sales page's tab or modally, filled, from the temporary list and the orders.
#include "backoffice/documents/DocumentForm.h"
#include "backoffice/documents/SaleParts.h"
#include "backoffice/documents/SalesQueries.h"
#include "core/print/U_Record.h"
#include <QList>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QMenu;
class QPushButton;

namespace qm {

class NumericEdit;

class TF_S_XS : public documents::DocumentForm {
    Q_OBJECT
public:
    explicit TF_S_XS(QWidget* parent = nullptr);

    // The form's state as the other forms fill it.
    QString KhID;
    int khmrsj = 0;
    double xszk = 1;
    Currency C_Xyed;
    QString lxdz;
    QString& XSDD_ID;
    QString& Temp_id;

    void SelectKH(const QString& customerId);
    // One line in the document line layout, zje = sl × dj × dzl.
    void Update_CDS(DataSet& row);
    // Replaces the lines by a temporary document's or an order's and fills the head from the
    // list row (Provide_id, Date_Time, W_Name, Personnel_Name, Settlement, dj_bz).
    void loadSource(DataSet& listRow, bool order);
    bool CheckXyed();
    void NextSheet() { nextSheet(); }
    void Send_KhSms();
    TPrintck printRecord() const;

    // The menu commands.
    void openTemporary();       // 打开临时保存单
    void openOrder();           // 打开销售订单
    void documentDiscount();    // 本单折扣 (TF_bdzk)
    void printBeforeSaving();   // 打印单据
    void addCourier();          // the courier group's add button

    QLineEdit* AdvEdit_khmc;
    QLineEdit* AdvEdit_lxdh;
    QLineEdit* AdvEdit_lxr;
    QLineEdit* AdvEdit_lxdz;
    QLabel* Label_khqk;
    QLineEdit* AdvEdit_khqk;
    QGroupBox* RzGroupBox6;
    QLineEdit* AdvEdit_khlx;
    QLineEdit* AdvEdit_khbz;
    QLineEdit* AdvEdit_kh_ywy;
    QDateEdit* DateTimePicker_djrq;
    QComboBox* AdvComboBox_ck;
    QComboBox* AdvComboBox_jbr;
    QComboBox* AdvComboBox_fkfs;
    QCheckBox* CheckBox_hk;
    QDateEdit* DateTimePicker_hkrq;
    NumericEdit* AdvEdit_ysje;
    NumericEdit* AdvEdit_ssje;
    NumericEdit* AdvEdit_yhje;
    NumericEdit* AdvEdit_qkje;
    QCheckBox* CheckBox_yfk;
    NumericEdit* AdvEdit_yfk;
    QLineEdit* AdvEdit_fp;
    QLineEdit* AdvEdit_bz;
    QGroupBox* RzGroupBox7;
    QComboBox* AdvComboBox_Kdmc;
    QLineEdit* AdvEdit_Kdlxr;
    QLineEdit* AdvEdit_Kdlxdh;
    NumericEdit* AdvEdit_Kdje;
    QLineEdit* AdvEdit_Kddh;
    QPushButton* Button_Kdxx;
    QPushButton* Button_khxx;   // 显示详细信息: the customer menu
    QPushButton* Button_Print;
    QPushButton* Button_Other;
    QMenu* PopupMenu1;
    QAction* N_Bdzk;
    QAction* N_Kdxx;
    QList<bool> Settlement_qk;

protected:
    QList<SaveCheck> saveChecks() override;
    NegativeOwing negativeOwing() const override { return NegativeOwing::Ask; }
    bool asksSaveMode() const override { return true; }
    bool mayPost() const override;
    docs::PacketLayout headerLayout(bool temporary) const override;
    QHash<QString, Value> headerValues(bool temporary) const override;
    int callPost(const std::vector<rpc::Variant>& packets, QString* number) override;
    void printPosted(const QString& number) override;
    void nextSheet() override;
    void addLine() override;
    void changeLine() override;
    void serialEntered(const QString& serial) override;
    QString closingQuestion() const override { return QStringLiteral("有商品正在销售是否确认要退出?"); }
    QStringList hintCaptions() const override;
    bool beforePost() override;
    void afterPosted() override;

private:
    void buildHead();
    QWidget* buildCourier(QWidget* panel);
    void buildCommands();
    void showAmounts();
    void courierChosen();
    void choosePrice(int row);
    bool creditMethod() const;
    sales::Customer m_customer;
    sales::CustomerRow m_customerRow;
};

// "设置本单折扣": one factor for every line; nullopt when cancelled.
std::optional<double> askDocumentDiscount(QWidget* parent);

}   // namespace qm
