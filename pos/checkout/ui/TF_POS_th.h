#pragma once
// The counter return window "选择退货商品" (Ctrl+F2 on an empty checkout screen) and its line
// edit "修改退货信息". The list is built goods by goods (a sold serial unit by its serial) or
// from one earlier counter sale; "保存(F5)" moves it into the sale as return lines, which the
// settlement then books. The work is ReturnList's (pos/checkout/CounterReturn.h).
#include "pos/checkout/CounterReturn.h"
#include "pos/checkout/ui/CheckoutDialogs.h"
#include "pos/data/ui/PosDialog.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QWidget;

namespace qm {
class DataGrid;
class NumericEdit;
}   // namespace qm

namespace qm::pos {

class TForm1;

class TF_POS_th_xg : public LineDialog {
    Q_OBJECT
public:
    // ktsl: what the line's sale still has open, the most it may take back.
    TF_POS_th_xg(const LineHead& head, Currency dj, double dzl, double sl, double ktsl, QWidget* parent = nullptr);
    NumericEdit* Edit_dj;
    NumericEdit* Edit_dzl;
    NumericEdit* Edit_sl;
    QLineEdit* Edit_zje;
    Currency price() const;
    double factor() const;
    double quantity() const;
    Currency amount() const;

protected:
    bool onF5() override;
    bool onEnter(QWidget* focused) override;
    void confirm() override;

private:
    void recompute();
    double m_open;
};

class TF_POS_th : public PosDialog {
    Q_OBJECT
public:
    explicit TF_POS_th(TForm1& checkout);
    ~TF_POS_th() override;

    ReturnList list;
    QRadioButton* RadioButton1;   // 选择商品退货(F1)
    QRadioButton* RadioButton2;   // 选择整单退货(F2)
    QLabel* Label1;
    QLineEdit* Edit1;   // goods, name, serial or short name
    QLabel* Label2;
    QLineEdit* Edit2;      // sale number
    DataGrid* DBGridEh1;   // the return list
    QWidget* Panel_sp;     // goods found
    DataGrid* DBGridEh2;
    QWidget* Panel_dj;   // sales found
    DataGrid* DBGridEh3;
    QPushButton* Button_Edit;
    QPushButton* Button_Save;
    QPushButton* Button_Delete;
    QPushButton* Button_Exit;

    void setMode(int mode);   // 1 goods by goods, 2 a whole sale; empties the list
    void searchGoods();       // Enter in Edit1
    void chooseGoods();       // the goods panel's current row
    void searchSales();       // Enter in Edit2
    void chooseSale();        // the sales panel's current row
    void editLine();
    void deleteLine();
    void save();

protected:
    bool functionKey(int key) override;
    bool onEscape() override;
    bool onF5() override;
    bool onEnter(QWidget* focused) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void showPanel(QWidget* panel, QWidget* grid);
    void hidePanels();
    void backTo(QLineEdit* input);
    bool stepPanel(QWidget* panel, DataSet& ds, DataSet& list, int key);
    TForm1& m_checkout;
};

// "spth" in the checkout's command registry; the program calls this at start-up.
void registerReturnCommands();

}   // namespace qm::pos
