#pragma once
// "输入数量" for goods going out or coming back: price, discount, quantity and remark, and for
// serial goods a tick list of the units the picker loaded (insertCH), with quick selection and
// scan-or-paste. On OK the picker reads the fields and the ticked rows of ClientDataSet1; the
// quick selection is cleared before the dialog closes, so no ticked row is hidden then.
#include "core/pickers/LineDialogParts.h"
#include "platform/dataset/DataSet.h"
#include <QSet>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QToolButton;

namespace qm {

class DataGrid;
class NumericEdit;

class TF_Temp_SL2 : public LineDialog {
    Q_OBJECT
public:
    explicit TF_Temp_SL2(QWidget* parent = nullptr);
    ~TF_Temp_SL2() override;

    DataSet ClientDataSet1;
    int Select_SL = 0;   // ticked rows, mirrored in the quantity

    // After the picker has added its rows (or to hide the box when it added none).
    void setSerialBoxVisible(bool visible);
    bool serialBoxVisible() const;
    void setSerialPriceVisible(bool visible);

    void quickSelect();            // Enter in "快速选择序列号："
    void selectAll(bool ticked);   // "全选"
    void spreadPrice();            // leaving the price box
    void save();                   // "保存(F5)"

    QLabel* Label_ts = nullptr;   // the blue hint
    QLabel* Label_spbh = nullptr;
    QLabel* Label_spmc = nullptr;
    QLabel* Label_zypz = nullptr;
    NumericEdit* AdvEdit1 = nullptr;       // price
    NumericEdit* AdvEdit2 = nullptr;       // discount
    NumericEdit* AdvEdit3 = nullptr;       // quantity
    NumericEdit* AdvEdit4 = nullptr;       // amount
    QLineEdit* AdvEdit5 = nullptr;         // remark
    QToolButton* SpeedButton1 = nullptr;   // other prices
    QGroupBox* GroupBox2 = nullptr;        // the serial box
    QTabWidget* PageControl1 = nullptr;
    QLineEdit* AdvEdit6 = nullptr;   // 快速选择序列号：
    DataGrid* DBGridEh1 = nullptr;
    QCheckBox* CheckBox1 = nullptr;   // 全选
    QLabel* Label_count = nullptr;
    QPlainTextEdit* Memo1 = nullptr;

protected:
    bool onF5() override;
    bool onEnter(QWidget* focused) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void amountChanged();
    void tickChanged();
    void recount();
    void setQuantity(int n);

    QSet<QString> m_ticked;   // serial numbers ticked, so a tick counts once whatever shows
    bool m_bulk = false;
    int m_listener = -1;
    QWidget* m_top = nullptr;
};

}   // namespace qm
