#pragma once
// The counter's small dialogs: the line commands (unit price, quantity, discount, remark,
// sale mode), the pickers of the goods entry and the member lookup (serial unit, unit,
// member, member password) and the lock screen. Each lives for one call; Esc leaves every
// one but the lock screen without a result.
#include "pos/data/ui/PosDialog.h"
#include "core/forms/DataGrid.h"
#include "core/forms/Widgets.h"
#include "platform/dataset/DataSet.h"
#include "platform/types/Currency.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;
class QVBoxLayout;
class QWidget;

namespace qm {
class NumericEdit;
}   // namespace qm

namespace qm::pos {

// A column of the counter's grids: titles in the system's words, footers as asked.
GridColumn gridColumn(const char* field, const char* title, int width, const char* format = "",
                      FooterKind footer = FooterKind::None, const char* footerText = "");

// The head the four line dialogs share: "商品信息" with code, name, unit and the value before.
struct LineHead {
    QString code, name, unit, before;
};

// A captioned number input of a line dialog, added to its body.
NumericEdit* addLineInput(QVBoxLayout* body, QWidget* parent, const QString& name, const QString& caption, int decimals,
                          const QString& value);

class LineDialog : public PosDialog {
    Q_OBJECT
public:
    LineDialog(const QString& formName, const QString& caption, const LineHead& head, const QString& beforeCaption,
               QWidget* parent);
    QGroupBox* GroupBox1;
    QLabel* Label_Code;
    QLabel* Label_Name;
    QLabel* Label_Unit;
    QLabel* Label_Before;
    QPushButton* Button_OK;
    QPushButton* Button_Cancel;

protected:
    bool functionKey(int) override { return false; }
    // Where the dialog's own controls go, between the head and the buttons.
    QVBoxLayout* body() const { return m_body; }
    virtual void confirm() { accept(); }

private:
    QVBoxLayout* m_body;
};

class TF_xgdj : public LineDialog {
    Q_OBJECT
public:
    TF_xgdj(const LineHead& head, Currency dj, QWidget* parent = nullptr);
    NumericEdit* Edit_Price;
    Currency price() const;

protected:
    bool onEnter(QWidget* focused) override;
};

class TF_xgsl : public LineDialog {
    Q_OBJECT
public:
    TF_xgsl(const LineHead& head, double sl, QWidget* parent = nullptr);
    NumericEdit* Edit_Quantity;
    double quantity() const;

protected:
    bool onEnter(QWidget* focused) override;
};

class TF_xgzk : public LineDialog {
    Q_OBJECT
public:
    TF_xgzk(const LineHead& head, double dzl, QWidget* parent = nullptr);
    NumericEdit* Edit_Discount;
    QRadioButton* RadioButton1;   // 单品打折(F1)
    QRadioButton* RadioButton2;   // 全部打折(F2)
    QRadioButton* RadioButton3;   // 单品折上折(F3)
    QRadioButton* RadioButton4;   // 全部折上折(F4)
    int choice() const;           // 0..3
    double factor() const;

protected:
    bool functionKey(int key) override;
    bool onEnter(QWidget* focused) override;
    void confirm() override;
};

class TF_xgbz : public LineDialog {
    Q_OBJECT
public:
    TF_xgbz(const LineHead& head, QWidget* parent = nullptr);
    QComboBox* ComboBox_Remark;
    QPushButton* Button_List;
    QWidget* Panel_List;
    QPlainTextEdit* Memo_List;
    QPushButton* Button_Save;
    QPushButton* Button_Exit;
    QString remark() const;
    void saveList();

protected:
    bool onF5() override;
    bool onEnter(QWidget* focused) override;
};

class TF_xsms : public PosDialog {
    Q_OBJECT
public:
    TF_xsms(int mode, QWidget* parent = nullptr);
    QRadioButton* RadioButton1;   // 销售(F1)
    QRadioButton* RadioButton2;   // 退货(F2)
    QRadioButton* RadioButton3;   // 赠送(F3)
    QPushButton* Button_OK;
    QPushButton* Button_Exit;
    int mode() const;

protected:
    bool functionKey(int key) override;
};

class TF_XSCH : public PosDialog {
    Q_OBJECT
public:
    explicit TF_XSCH(QWidget* parent = nullptr);
    QTableWidget* AdvStringGrid1;
    QLabel* Label1;
    QPushButton* Button_Exit;
    // One row per unit: serial, colour, configuration.
    void setUnits(DataSet& units);
    int chosenRow() const;   // 0-based among the units

protected:
    bool functionKey(int) override { return false; }
    bool onEnter(QWidget* focused) override;
};

class TF_Select_Unit : public PosDialog {
    Q_OBJECT
public:
    TF_Select_Unit(DataSet& units, const QString& goodsId, const QString& goodsName, QWidget* parent = nullptr);
    DataSet& CDS;
    DataGrid* DBGridEh1;
    QLabel* Label_Code;
    QLabel* Label_Name;
    QPushButton* Button_OK;
    QPushButton* Button_Exit;

protected:
    bool functionKey(int) override { return false; }
    bool onF5() override;
    bool onEnter(QWidget* focused) override;
};

class TF_selecthy : public PosDialog {
    Q_OBJECT
public:
    TF_selecthy(DataSet& CDS_hy, QWidget* parent = nullptr);
    QLineEdit* Edit1;
    DataGrid* DBGridEh1;
    QPushButton* Button_Select;
    QPushButton* Button_Exit;
    void search();
    void choose();

protected:
    bool functionKey(int) override { return false; }
    bool onEnter(QWidget* focused) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QList<GridColumn> shownColumns() const;
    DataSet& m_members;
    QList<GridColumn> m_columns;
};

class TF_hymm : public PosDialog {
    Q_OBJECT
public:
    TF_hymm(const QString& id, const QString& name, const QString& type, const QString& tel, QWidget* parent = nullptr);
    QString MM;   // the member's stored password
    QLineEdit* Edit_Pass;
    QPushButton* Button_OK;
    QPushButton* Button_Cancel;
    void check();

protected:
    bool functionKey(int) override { return false; }
    bool onEnter(QWidget* focused) override;
};

class TF_sdp : public PosDialog {
    Q_OBJECT
public:
    explicit TF_sdp(QWidget* parent = nullptr);
    QLineEdit* Edit_Pass;
    QPushButton* Button_Unlock;
    void unlock();

protected:
    bool functionKey(int) override { return false; }
    bool onEscape() override { return true; }
    bool onEnter(QWidget* focused) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override {}

private:
    bool m_unlocked = false;
};

}   // namespace qm::pos
