#pragma once
// "销售订单": the entry page (one order saved through Save_Xsdd) and the query page (the saved
// orders with their lines: view, change, delete, turn into a sale). Opened modally from the
// sale in import mode, only the query is offered and 订单出库 closes with OK.
#include "backoffice/documents/DocumentForm.h"
#include "backoffice/documents/SalesQueries.h"
#include "core/print/U_Record.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QPushButton;
class QTabWidget;

namespace qm {

class NumericEdit;

class TF_S_DD : public documents::DocumentForm {
    Q_OBJECT
public:
    explicit TF_S_DD(QWidget* parent = nullptr);

    QString KhID;
    int khmrsj = 0;
    QString lxdz;
    QString& Old_id;

    void SelectKH(const QString& customerId);
    void setImportMode();
    bool importMode() const { return m_import; }

    // The query page.
    QString querySql() const;
    void query();
    void loadOrderLines();
    void viewOrder();        // 查看单据
    void changeOrder();      // 修改
    void deleteOrder();      // 删除
    void sellOrder();        // 订单出库
    void printBeforeSaving();
    TPrintck printRecord(const QString& number) const;

    QTabWidget* RzPageControl1;
    QLineEdit* AdvEdit_khmc;
    QLineEdit* AdvEdit_lxdh;
    QLineEdit* AdvEdit_lxr;
    QLineEdit* AdvEdit_lxdz;
    QLabel* Label_khqk;
    QLineEdit* AdvEdit_khqk;
    QComboBox* AdvComboBox_ck;
    QDateEdit* DateTimePicker_jhrq;
    QDateEdit* DateTimePicker_djrq;
    QComboBox* AdvComboBox_jbr;
    QComboBox* AdvComboBox_fkfs;
    NumericEdit* AdvEdit_dhje;
    NumericEdit* AdvEdit_yfje;
    QLineEdit* AdvEdit_bz;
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
    DataSet CDS_Ddcx;
    DataSet CDS_Ddcx_mx;
    DataGrid* DBGridEh2;
    DataGrid* DBGridEh3;
    QLabel* Label_id;

protected:
    QList<SaveCheck> saveChecks() override;
    bool mayPost() const override;
    bool refusesRepeatedSerials() const override { return false; }
    docs::PacketLayout headerLayout(bool temporary) const override;
    QHash<QString, Value> headerValues(bool temporary) const override;
    int callPost(const std::vector<rpc::Variant>& packets, QString* number) override;
    QString postRefusalPrefix() const override { return QStringLiteral("服务器返回提示！"); }
    void printPosted(const QString& number) override;
    void nextSheet() override;
    void addLine() override;
    void changeLine() override;
    void serialEntered(const QString& serial) override;
    QString closingQuestion() const override { return QStringLiteral("有商品正在订单中是否确认要退出?"); }

private:
    bool entryShown() const override;
    void showPage(int page);
    bool currentOrder();
    QList<QWidget*> m_entry;
    bool m_import = false;
};

} // namespace qm
