#pragma once
// Bundling TF_KC_Kb ("F_KC_kb") and splitting TF_KC_Cf ("F_KC_cf"): one form driven by the
// words of its kind. The product (the bundle made, the goods taken apart) with its quantity
// and warehouse, and the other goods (components, results) with a coefficient per unit of the
// product; choosing the product loads its recipe. The coefficient dialog TF_cfsl beside it.
#include "core/forms/DataGrid.h"
#include "core/forms/FormBase.h"
#include "platform/dataset/DataSet.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace qm {

class NumericEdit;

// "输入拆分数量" / "输入捆绑数量" (Tag 1): one coefficient, three decimals; 0 is refused.
class TF_cfsl : public FormBase {
    Q_OBJECT
public:
    explicit TF_cfsl(QWidget* parent = nullptr);
    void setBundleWording();   // caption, label, note and Tag 1
    void setGoods(const QString& code, const QString& name, const QString& unit, const QString& model);
    void save();   // 保存(F5)
    double coefficient() const;
    int tag() const { return m_tag; }

    QLabel* Label_xs = nullptr;   // 拆分系数： / 捆绑系数：
    QLabel* Label_sm = nullptr;   // the note
    NumericEdit* AdvEdit3 = nullptr;
    QPushButton* Button1 = nullptr;   // 保存(F5)
    QPushButton* Button2 = nullptr;   // 退出(Esc)

protected:
    bool onF5() override;
    bool onEnter(QWidget* focused) override;

private:
    QLabel* m_goods = nullptr;
    int m_tag = 0;
};

class AssemblyForm : public FormBase {
    Q_OBJECT
public:
    enum class Kind { Bundle, Split };

    Kind kind() const { return m_kind; }
    DataSet& lines() { return CDS_Kb; }
    QString productId() const { return m_productId; }

    void searchProduct();   // SpeedButton1, Enter in AdvEdit1
    void searchOther();     // SpeedButton5, Enter in AdvEdit3
    void chooseProduct();   // 选中 in the product list
    void chooseOther();     // 选中 in the other-goods list
    void changeLine();      // 修改商品
    void deleteLine();      // 删除商品
    void quantityLeft();    // leaving AdvEdit2
    bool save();            // 捆绑(F5) / 拆分(F5)
    // The quantity as the packets carry it: whole units for a bundle, three decimals for a split.
    double quantity() const;

    QLineEdit* AdvEdit1 = nullptr;       // product code
    NumericEdit* AdvEdit2 = nullptr;     // product quantity
    QComboBox* AdvComboBox1 = nullptr;   // product warehouse
    QLineEdit* AdvEdit3 = nullptr;       // other goods' code
    QComboBox* AdvComboBox2 = nullptr;   // other goods' warehouse
    QCheckBox* CheckBox2 = nullptr;      // keep the recipe
    QPushButton* Button5 = nullptr;
    QPushButton* Button6 = nullptr;
    QPushButton* SpeedButton1 = nullptr;   // 查找商品 (product)
    QPushButton* SpeedButton3 = nullptr;   // 修改商品
    QPushButton* SpeedButton4 = nullptr;   // 删除商品
    QPushButton* SpeedButton5 = nullptr;   // 查找商品 (other goods)
    QLabel* Label_spmc = nullptr;          // product name
    QLabel* Label_dw = nullptr;            // unit
    QLabel* Label_ggxh = nullptr;          // 规格型号
    QLabel* Label_kcsl = nullptr;          // stock
    QLabel* Label_xsdj = nullptr;          // retail price
    DataGrid* DBGridEh1 = nullptr;         // the lines
    DataGrid* DBGridEh2 = nullptr;         // product search list
    DataGrid* DBGridEh3 = nullptr;         // other-goods search list
    QWidget* Panel_sp1 = nullptr;          // the product list with its buttons
    QWidget* Panel_sp2 = nullptr;          // the other-goods list with its buttons
    DataSet CDS_Kb;
    DataSet CDS_Spxx1;
    DataSet CDS_Spxx2;

protected:
    AssemblyForm(Kind kind, QWidget* parent);
    bool onF5() override;
    bool onEscape() override;
    bool onEnter(QWidget* focused) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    bool query(bool product);
    void search(bool product);
    void appendLine(DataSet& goods, double coefficient, double stock);
    std::optional<double> askCoefficient(const QString& code, const QString& name, const QString& unit,
                                         const QString& model, double current);
    void nextSheet();

    Kind m_kind;
    QString m_productId;
    QString m_productUnit;
    bool m_layoutRestored = false;
};

class TF_KC_Kb : public AssemblyForm {
    Q_OBJECT
public:
    explicit TF_KC_Kb(QWidget* parent = nullptr) : AssemblyForm(Kind::Bundle, parent) {}
};

class TF_KC_Cf : public AssemblyForm {
    Q_OBJECT
public:
    explicit TF_KC_Cf(QWidget* parent = nullptr) : AssemblyForm(Kind::Split, parent) {}
};

}   // namespace qm
