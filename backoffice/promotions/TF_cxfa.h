#pragma once
// "促销方案": the promotion prices of the goods, the buy-N-get-gift plans and the change log
// of promotion prices, docked as the tab "F_cxfa".
#include "core/forms/FormBase.h"
#include "platform/dataset/DataSet.h"
#include <functional>

class QAction;
class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTabWidget;
class QTreeWidget;

namespace qm {

class DataGrid;
class TF_cxfa_set;
class TF_pltj;
class TF_selectcxsp;

class TF_cxfa : public FormBase {
    Q_OBJECT
public:
    explicit TF_cxfa(QWidget* parent = nullptr);
    ~TF_cxfa() override;

    QTabWidget* PageControl1;
    // Page 1: promotion prices.
    QPushButton* Edit_Type;   // 商品类型：
    QWidget* Panel_Type;
    QTreeWidget* TreeView1;
    QLineEdit* Edit_Search;
    DataGrid* DBGrid1;   // goods
    DataGrid* DBGrid2;   // promotion detail
    DataSet CDS_Spxx;
    DataSet CDS_Spxx_mx;
    // Page 2: plans.
    QLineEdit* Edit_Search2;
    QCheckBox* CheckBox_Disabled;   // 显示禁用设置
    QDateEdit *DateTimePicker3, *DateTimePicker4;
    DataGrid* DBGrid3;   // plans
    DataGrid* DBGrid4;   // gifts of the current plan
    QLabel *Label_PlanName, *Label_PlanMode;
    QMenu* PopupMenu3;
    QAction *Action_Enable, *Action_Disable;
    DataSet CDS_cxfa;
    DataSet CDS_cxfamx;
    // Page 3: change log.
    QDateEdit *DateTimePicker1, *DateTimePicker2;
    QLineEdit* Edit_Search3;
    DataGrid* DBGrid5;
    DataSet CDS_Log;

    void queryGoods();
    void chooseCategory();
    void editPrices();   // 调价
    void queryPlans();
    void addPlan();
    void changePlan();
    void deletePlan();
    void setPlanEnabled(bool on);
    void queryLog();
    QString currentGoods() const;
    QString currentPlan() const;

    // Tests answer the dialogs here instead of running their modal loops.
    std::function<int(TF_selectcxsp&)> showEditor;
    std::function<int(TF_pltj&)> showBatch;
    std::function<int(TF_cxfa_set&)> showPlan;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool onEnter(QWidget* focused) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildPricesPage();
    QWidget* buildPlansPage();
    QWidget* buildLogPage();
    void setUpGrids();
    void buildMenus();
    void loadDetail();
    void loadGifts();
    void locatePlan(const QString& id);
    QString m_categories;
};

void registerPromotionForms();

}   // namespace qm
