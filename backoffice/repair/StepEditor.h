#pragma once
// What every step dialog of an order shares: on top the three intake panels, disabled and filled
// from the list's row ("客户信息(以下内容不能编辑)", "配件信息(以下内容不能编辑)",
// "维修登记信息(以下内容不能编辑)"), below them the step's own group, then "保存" and "退出(Esc)".
// Esc is its only key. It holds the order it works on; its employee lists are the intake
// employee list's copies; its remembered boxes are written on each of the operator's changes.
// The estimate lines' panel (grid over CDS_Gj with its footer and the two total labels) is here
// too, for the estimate, the dispatch, the completion and the in-store pick-up.
#include "backoffice/repair/RepairLists.h"
#include "platform/dataset/DataSet.h"
#include <QWidget>

class QComboBox;
class QDateEdit;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QVBoxLayout;

namespace qm::repair {

class LinesPanel : public QWidget {
    Q_OBJECT
public:
    // editable: cost, amount and remark typed into the grid, and a "删除" button on each row.
    LinesPanel(QWidget* parent, bool editable);
    ~LinesPanel() override;

    DataSet CDS_Gj;
    DataGrid* DBGridEh1;
    QLabel* Label_Cb;   // "维修成本合计：" figure
    QLabel* Label_Je;   // "维修金额合计：" figure

    // After every post, edit, delete and close of the lines: the labels show the sums.
    void showTotals();
    // A line's delete asked for (the row's button); the editor asks and deletes.
    std::function<void(int row)> deleteRequested;

private:
    int m_listener = -1;
};

// "维修估价及派工(以下内容不能编辑)" of the completion and the in-store pick-up: the order's lines
// read-only with their totals, and the dispatch as the list's row has it.
class ShownRepairBox : public QWidget {
    Q_OBJECT
public:
    explicit ShownRepairBox(QWidget* parent);
    void showDispatch(DataSet& row);

    QGroupBox* GroupBox4;
    LinesPanel* Lines;
    QDateEdit* DateTimePicker_Pg;
    QLineEdit* Edit_Pgyg;
    QLineEdit* Edit_Pgbz;
};

// The return group's fields as the return and the factory pick-up show them, in a grid of four
// columns: date and employee, cost and amount, the measure, the new-serial box and the serial.
void addReturnFields(QGridLayout* grid, QWidget* date, QWidget* employee, QWidget* cost, QWidget* amount,
                     QWidget* measure, QWidget* newSerialBox, QWidget* serial);

class RepairStepEditor : public FormBase {
    Q_OBJECT
public:
    RepairStepEditor(const QString& formName, const QString& caption, QWidget* parent = nullptr);

    QString orderId;
    // A modification's group as the list showed it (shownFigures): the save is refused when
    // another workstation changed it meanwhile. Empty for a step that moves the order on.
    QStringList shownGroup;
    ModalRunner showModal = runModal;

    // The intake panels from the list's current row, and the order.
    void showOrder(DataSet& row);
    // The order's phone as the customer panel shows it.
    QString phone() const;

    QGroupBox* GroupBox1;
    QLineEdit* Edit_Khmc;
    QLineEdit* Edit_Lxr;
    QLineEdit* Edit_Lxdh;
    QLineEdit* Edit_Lxdz;
    QGroupBox* GroupBox2;
    QLineEdit* Edit_Ch;
    QLineEdit* Edit_Ys;
    QDateEdit* DateTimePicker_Xsrq;
    QRadioButton* RadioButton1;   // 在保
    QRadioButton* RadioButton2;   // 过保
    QRadioButton* RadioButton3;   // 其它
    QLineEdit* Edit_Spmc;
    QLineEdit* Edit_Pz;
    QLineEdit* Edit_Spbz;
    QGroupBox* GroupBox3;
    QDateEdit* DateTimePicker_Djrq;
    QRadioButton* RadioButton4;   // kind 0
    QRadioButton* RadioButton5;   // kind 1
    QRadioButton* RadioButton6;   // kind 2
    QComboBox* AdvComboBox_jbr;   // the intake employee
    QLineEdit* Edit_Gzsm;
    QLineEdit* Edit_Wxbz;
    QPushButton* Button_Save;
    QPushButton* Button_Exit;

protected:
    // The step's own group, between the panels and the buttons.
    void addStepGroup(QWidget* group);
    // An employee box of the step: the intake list's entries, nothing chosen.
    QComboBox* employeeBox(QWidget* parent, const QString& name);
    // The box shows its last choice when still listed; each change of the operator is written.
    void remember(QComboBox* box);
    // Which kind button is on, as its caption.
    QString kindCaption() const;
    QString warrantyCaption() const;
    virtual bool save() = 0;

    bool onF5() override { return true; }
    bool onEnter(QWidget*) override { return true; }

private:
    QVBoxLayout* m_layout;
};

}   // namespace qm::repair
