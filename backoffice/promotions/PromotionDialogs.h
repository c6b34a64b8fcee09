#pragma once
// The dialogs of the promotion page: the per-goods price editor "选择促销商品", the batch
// dialog "批量调价" and the buy-N-get-gift plan dialog "买一送一设置".
#include "backoffice/promotions/PromotionLogic.h"
#include "core/forms/FormBase.h"
#include "platform/dataset/DataSet.h"
#include <array>

class QCheckBox;
class QDateEdit;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QWidget;

namespace qm {

class DataGrid;
class NumericEdit;
class RadioGroup;

// The period part both price dialogs share: three radios, the date pickers, the weekday boxes.
struct PeriodControls {
    RadioGroup* RadioGroup_Period = nullptr;
    QStackedWidget* Pages = nullptr;
    QDateEdit* DateTimePicker1 = nullptr;
    QDateEdit* DateTimePicker2 = nullptr;
    std::array<QCheckBox*, 7> CBox{};   // CBox1 星期日 ... CBox7 星期六
    QWidget* build(QWidget* parent);
    std::array<bool, 7> weekdays() const;
    void setEnabled(bool on);
};

class TF_selectcxsp : public FormBase {
    Q_OBJECT
public:
    // The goods row of the list: P_ID, P_Name, P_Unit, cx, P_Type, P_Brand, P_Specifications,
    // P_RetailPrice, P_Member_Price and the Part_Money fields.
    explicit TF_selectcxsp(const DataSet& goods, int row, QWidget* parent = nullptr);

    QLabel *Label_Code, *Label_Name, *Label_Unit, *Label_Class, *Label_Type, *Label_Brand;
    NumericEdit *Edit_Retail, *Edit_Member, *Edit_Dzl, *Edit_Tjje, *Edit_Hytjje;
    RadioGroup* RadioGroup_Scheme;
    QCheckBox *CheckBox_Tj, *CheckBox_Lbtj, *CheckBox_Hydj, *CheckBox_Splx;
    PeriodControls period;
    DataGrid* DBGrid1;
    DataSet CDS_Hylx;   // member-type rows
    QPushButton *Button1, *Button2;

    promotions::EditorInput input() const;
    void save();

protected:
    bool onF5() override;

private:
    QGridLayout* buildHead(const DataSet& goods, int row);
    QGroupBox* buildPrices(const QString& className);
    QGroupBox* buildSpecial();
    QGroupBox* buildMembers(const QString& className);
    void loadFigures(const DataSet& goods, int row);
    void loadMemberTypes(Currency retail);
    void setSpecial(bool on);
    QString m_goodsId, m_category;
    bool m_recomputing = false;
};

class TF_pltj : public FormBase {
    Q_OBJECT
public:
    explicit TF_pltj(int count, QWidget* parent = nullptr);

    QGroupBox* GroupBox1;
    NumericEdit *Edit_Dzl, *Edit_Ptzk, *Edit_Hyzk;
    QCheckBox* CheckBox_Tj;
    PeriodControls period;
    QPushButton *Button1, *Button2;

    promotions::BatchInput input() const;
    void save();   // the checks; closes with OK when they pass

protected:
    bool onF5() override;
};

class TF_cxfa_set : public FormBase {
    Q_OBJECT
public:
    explicit TF_cxfa_set(QWidget* parent = nullptr);

    // Opens on a listed plan: its row in the plan list and its gift lines.
    void loadPlan(const DataSet& plans, int row, const DataSet& gifts);

    QLineEdit* Edit_Spid;    // goods to buy "商品编号："
    QPushButton* Btn_Spid;   // ">"
    QLabel *Label_Name, *Label_Unit, *Label_Price;
    NumericEdit* Edit_Msl;   // 购买数量：
    QCheckBox *CheckBox_Yxq, *CheckBox_Qy, *CheckBox_Continue;
    QDateEdit *DateTimePicker1, *DateTimePicker2;
    QLineEdit* Edit_Bz;     // the plan's 备注信息：
    QLineEdit* Edit_Zpid;   // gift goods "商品编号："
    QPushButton* Btn_Zpid;
    QLabel *Label_ZName, *Label_ZUnit, *Label_ZPrice;
    NumericEdit* Edit_Zssl;   // 赠送数量：
    QLineEdit* Edit_ZBz;      // the gift's 备注信息：
    QPushButton *Btn_Add, *Btn_Delete, *Button1, *Button2;
    DataGrid* DBGrid1;      // gift lines
    QWidget* Panel_Goods;   // the shared goods panel
    DataGrid* DBGrid2;
    QPushButton *Btn_Pick, *Btn_Cancel;
    DataSet ClientDataSet1;   // gift lines
    DataSet CDS;              // plan head
    DataSet CDS_Goods;        // the panel's goods

    QString planId() const { return m_planId; }
    bool saved() const { return m_saved; }   // some plan was saved while it was open
    void addGift();
    void save();
    // The panel for a box: loads the goods (with the box's text when bySearch) and places it.
    void showGoods(QLineEdit* box, bool bySearch);
    void pickGoods();

protected:
    bool onF5() override;
    bool onEnter(QWidget* focused) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void clearForNext();
    void resetGift();
    QString m_planId, m_buyGoods;
    QLineEdit* m_panelFor = nullptr;
    Currency m_giftPrice;
    bool m_saved = false;
};

}   // namespace qm
