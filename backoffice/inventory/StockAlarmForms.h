#pragma once
// 库存报警 (TF_KC_BJ, tab "F_KC_BJ"): the goods above their upper or below their lower stock
// limit; the limit dialog TF_KC_BJSL; and TF_KC_BJDJ, the question before the list becomes a
// temporary purchase receipt and a temporary purchase return.
#include "core/forms/DataGrid.h"
#include "core/forms/FormBase.h"
#include "platform/dataset/DataSet.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace qm {

class NumericEdit;

// Changes one limit of one goods: the upper one for a row above it, else the lower one.
class TF_KC_BJSL : public FormBase {
    Q_OBJECT
public:
    TF_KC_BJSL(const QString& goodsId, const QString& goodsName, double stock, bool upper, qint64 limit,
               QWidget* parent = nullptr);
    void save();   // 确定: the update through Exec_SQL, then closed with OK whatever it gave

    QLabel* Label_mc;   // goods name
    QLabel* Label_sl;   // total stock
    QLabel* Label_xx;   // "库存上限：" / "库存下限：" with the limit
    QLabel* Label_sr;   // "输入库存上限：" / "输入库存下限："
    NumericEdit* Edit1;
    QPushButton* Button1;   // 确定
    QPushButton* Button2;   // 退出

protected:
    bool onEnter(QWidget* focused) override;

private:
    QString m_goodsId;
    bool m_upper;
};

// 生成相应的单据: what 生成单据 writes, and OK or cancel.
class TF_KC_BJDJ : public FormBase {
    Q_OBJECT
public:
    explicit TF_KC_BJDJ(QWidget* parent = nullptr);
    QPushButton* Button1;   // 确定
    QPushButton* Button2;   // 退出
};

class TF_KC_BJ : public FormBase {
    Q_OBJECT
public:
    explicit TF_KC_BJ(QWidget* parent = nullptr);
    void query();           // 查询
    void editLimit();       // 修改数量 (F4, double-click)
    void makeDocuments();   // 生成单据 (F5)
    void exportList();      // 导出 (F2)
    void printList();       // 打印 (F3)

    QComboBox* ComboBox_lx;   // 报警类型
    QLineEdit* Edit_sp;       // 商品编码或名称
    QPushButton* BitBtn1;     // 查询
    QPushButton* SpeedButton_xg;
    QPushButton* SpeedButton_dj;
    QPushButton* SpeedButton_dc;
    QPushButton* SpeedButton_dy;
    QPushButton* SpeedButton_tc;
    DataGrid* DBGridEh1;
    QLabel* StatusBar1;
    DataSet CDS_BJ;

protected:
    bool onF5() override;
    bool onEnter(QWidget* focused) override;
    bool onEscape() override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    bool m_restored = false;
};

}   // namespace qm
