#pragma once
// Supplier price protection TF_Ghsjb "供货商价保": the entry page (supplier, units by serial
// with their adjusted purchase price, the settlement) saved through Update_GhsJb, and the
// history page "价保记录查询"; with its two dialogs TF_Ghsjb_spxx "选择商品" (goods bought from
// the supplier) and TF_Ghsjb_je "价保信息" (the goods' units still in stock). Rules and
// statements in PriceProtection.
#include "core/docs/DocumentSaveKey.h"
#include "core/forms/FormBase.h"
#include "platform/dataset/DataSet.h"
#include "platform/types/Currency.h"

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QToolButton;

namespace qm {
class DataGrid;
class NumericEdit;
namespace documents {
class PartnerPopup;
}
}   // namespace qm

namespace qm::reports {

// "价保信息": the units of one goods received from the supplier and still in stock, each ticked,
// with an adjusted price for the ticked ones.
class TF_Ghsjb_je : public FormBase {
    Q_OBJECT
public:
    struct Goods {
        QString id, name, type, maker;
    };
    TF_Ghsjb_je(const QString& supplierId, const Goods& goods, QWidget* parent = nullptr);
    ~TF_Ghsjb_je() override;
    bool load();         // the units; false when the query failed
    void applyPrice();   // "确定": the typed price on every ticked unit
    const Goods& goods() const { return m_goods; }

    QLabel* Label_spbh = nullptr;
    QLabel* Label_spmc = nullptr;
    QLabel* Label_splx = nullptr;
    QLabel* Label_sccs = nullptr;
    QLineEdit* Edit_bz = nullptr;
    NumericEdit* Edit_dj = nullptr;
    QPushButton* Button_Ok = nullptr;
    QPushButton* Button_Save = nullptr;
    QPushButton* Button_Exit = nullptr;
    DataGrid* DBGridEh1 = nullptr;
    DataSet CDS_Units;

protected:
    bool onEnter(QWidget* focused) override;

private:
    QString m_supplier;
    Goods m_goods;
    bool m_editing = false;
};

// "选择商品": the goods received from the supplier; a pick opens the price dialog, whose units
// gather in "已选中的商品".
class TF_Ghsjb_spxx : public FormBase {
    Q_OBJECT
public:
    TF_Ghsjb_spxx(const QString& supplierId, const QString& supplierName, QWidget* parent = nullptr);
    ~TF_Ghsjb_spxx() override;
    // The goods list; exactly one goods is picked at once.
    bool query();
    void pick();   // "选中": the price dialog for the current goods
    void save();   // "保存"

    QLineEdit* Edit_cx = nullptr;
    QPushButton* Button_Query = nullptr;
    QPushButton* Button_Pick = nullptr;
    QPushButton* Button_Save = nullptr;
    QPushButton* Button_Exit = nullptr;
    DataGrid* DBGridEh1 = nullptr;   // goods
    DataGrid* DBGridEh2 = nullptr;   // 已选中的商品
    DataSet CDS_Sp;
    DataSet CDS_Select;

protected:
    bool onEnter(QWidget* focused) override;
    void showEvent(QShowEvent* event) override;

private:
    QString m_supplier;
    bool m_queried = false;
    bool m_editing = false;
};

class TF_Ghsjb : public FormBase {
    Q_OBJECT
public:
    explicit TF_Ghsjb(QWidget* parent = nullptr);
    ~TF_Ghsjb() override;

    // ---- entry page
    void loadSupplier(const QString& supplierId);   // empty: the default supplier
    void findSupplier();                            // "查找供货商"
    void addGoods();                                // "添加商品"
    void serialEntered();                           // Enter in the serial box
    void deleteLine();                              // "删除商品" and the row's button: asks first
    bool save();                                    // "保存"
    bool hasLines() const { return ClientDataSet1.active() && !ClientDataSet1.isEmpty(); }
    QString supplierId() const { return m_supplierId; }
    // ---- history page
    void historyQuery();   // "查询"
    void historyLines();   // the current document's lines

    QTabWidget* RzPageControl1 = nullptr;
    QLineEdit* Edit_ghsmc = nullptr;
    QLineEdit* Edit_lxr = nullptr;
    QLineEdit* Edit_lxdh = nullptr;
    QPushButton* Button_Ghs = nullptr;
    QComboBox* AdvComboBox_jbr = nullptr;
    QComboBox* AdvComboBox_fkfs = nullptr;
    QRadioButton* RadioButton_xj = nullptr;    // 支付现金
    QRadioButton* RadioButton_yfk = nullptr;   // 存入预付款
    NumericEdit* Edit_yfje = nullptr;
    NumericEdit* Edit_sfje = nullptr;
    QLineEdit* Edit_bz = nullptr;
    QLineEdit* Edit_ch = nullptr;
    QPushButton* Button_Add = nullptr;
    QPushButton* Button_Delete = nullptr;
    QPushButton* Button_Save = nullptr;
    QPushButton* Button_PrintDj = nullptr;
    QPushButton* Button_Exit = nullptr;
    DataGrid* DBGridEh1 = nullptr;
    DataSet ClientDataSet1;   // the lines
    DataSet CDS_DJ;           // the head packet
    docs::DocumentSaveKey m_saveKey;

    QDateEdit* DateTimePicker1 = nullptr;
    QDateEdit* DateTimePicker2 = nullptr;
    QPushButton* SpeedButton1 = nullptr;
    QLineEdit* AdvEditBtn_ghs = nullptr;
    QToolButton* AdvEditBtn_ghs_Button = nullptr;
    QLineEdit* Edit_cx = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QPushButton* Button_Export = nullptr;
    QPushButton* Button_Print = nullptr;
    QPushButton* Button_Exit2 = nullptr;
    documents::PartnerPopup* Panel_ghs = nullptr;
    DataGrid* DBGridEh2 = nullptr;   // documents
    DataGrid* DBGridEh3 = nullptr;   // their lines
    DataSet CDS_Jbjl;
    DataSet CDS_Jbmx;

protected:
    bool onEscape() override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildEntryPage();
    QWidget* buildHistoryPage();
    void linesChanged();   // amounts reset to the total difference
    void nextDocument();
    void setPaymentKind();
    QString m_supplierId;
    bool m_editing = false;
};

}   // namespace qm::reports
