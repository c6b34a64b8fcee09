#pragma once
// Pieces the three line dialogs share: the goods information box, a labelled box on the form's
// grid layout, the menu of other prices, the configuration field and the figures in the boxes.
#include "core/forms/FormBase.h"
#include "core/pickers/PickerLogic.h"
#include <QString>
#include <QStringList>
#include <vector>

class QBoxLayout;
class QGridLayout;
class QHBoxLayout;
class QPushButton;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QToolButton;
class QWidget;

namespace qm {

class NumericEdit;

// What the three line dialogs (TF_Temp_SL1, TF_Temp_SL2, TF_XG_SL) are alike in: the caller's
// Tag and the "保存(F5)" / "退出(Esc)" buttons each builds with makeSaveButtons.
class LineDialog : public FormBase {
    Q_OBJECT
    Q_PROPERTY(int Tag READ tag WRITE setTag)
public:
    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }

    QPushButton* BitBtn1 = nullptr;   // 保存(F5)
    QPushButton* BitBtn2 = nullptr;   // 退出(Esc)

protected:
    using FormBase::FormBase;

    int m_tag = 0;
};

namespace pickers {

struct GoodsInfoBox {
    QGroupBox* box = nullptr;
    QLabel* code = nullptr;
    QLabel* name = nullptr;
    QLabel* detail = nullptr;   // "主要配置：" or "主要功能："
};
// Value labels named as the dialogs name them (TF_XG_SL: Label2, Label4, Label6).
GoodsInfoBox makeGoodsInfoBox(QWidget* parent, const QString& detailLabel,
                              const QStringList& valueNames = {QStringLiteral("Label_spbh"),
                                                               QStringLiteral("Label_spmc"),
                                                               QStringLiteral("Label_zypz")});

// The "主要配置：" goods box at the top of a quantity dialog, added to its layout; the value labels
// come back in the dialog's own fields.
void addGoodsInfoBox(QBoxLayout* layout, QWidget* parent, QLabel*& code, QLabel*& name, QLabel*& detail);

// "保存(F5)" (BitBtn1) and "退出(Esc)" (BitBtn2) at the right of a row.
struct SaveButtons {
    QPushButton* save = nullptr;
    QPushButton* exit = nullptr;
    QHBoxLayout* row = nullptr;
};
SaveButtons makeSaveButtons(QWidget* parent);

// A caption label and the box at (row, column pair) of a grid layout, the box over span
// columns; the label returned. The layout must already belong to its widget.
QLabel* addField(QGridLayout* grid, int row, int column, const QString& caption, QWidget* box, const QString& labelName,
                 int span = 1);

// The button "选择其它价格" with its menu; an item puts its price into the price box.
QToolButton* makeOtherPricesButton(QWidget* parent, const QString& name);
void setOtherPrices(QToolButton* button, const std::vector<PriceRow>& rows, NumericEdit* price);

// The read-only amount box ("总金额："), passed over by Tab.
NumericEdit* makeAmountBox(QWidget* parent, const QString& name);
// The box with a small button at its right, as one cell of a form's grid.
QWidget* boxWithButton(QWidget* parent, QWidget* box, QWidget* button);
// The save's checks of the price and the quantity: a refusal is told with its message and
// puts the focus on the box; true when both are within the limit.
bool withinLimits(NumericEdit* price, const QString& priceMessage, NumericEdit* quantity);

// Figures as the boxes show them.
void setFigure(NumericEdit* edit, double value, int decimals);
void setMoney(NumericEdit* edit, Currency value);
Currency moneyOf(const NumericEdit* edit);

}   // namespace pickers
}   // namespace qm
