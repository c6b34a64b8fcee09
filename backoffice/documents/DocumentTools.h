#pragma once
// What the document forms' heads and line grids share beyond the form base: the "+" buttons
// beside the employee and payment-method boxes, the buttons inside grid cells, and the rule of
// a line edited in its grid (price, quantity and discount to four decimals, the amount after
// them, a serial line kept at one unit).
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class QComboBox;
class QGridLayout;
class QMenu;
class QPushButton;
class QWidget;

namespace qm {
class DataGrid;
class DataSet;
}   // namespace qm

namespace qm::documents {

// "+" beside the employee box: the employee editor without its branch box and its "保存后继续添加"
// box; the employee saved there is added to the box and chosen.
QPushButton* makeAddEmployeeButton(QWidget* parent, QComboBox* employees);

// A head box with its button close at its right, as one cell of the head's layout.
QWidget* withButton(QWidget* box, QPushButton* button);

// Which on-credit flag of a payment method a document reads.
enum class CreditSide { Purchase, Sale };

// The employee and payment-method boxes of a head with their "+" buttons, each as one cell;
// a form that names its buttons in its own way gives the name.
QWidget* employeeBox(QWidget* head, QComboBox* employees, const QString& buttonName = {});
QWidget* paymentBox(QWidget* head, QComboBox* methods, QList<bool>* onCredit, CreditSide side,
                    const QString& buttonName = {});
// The columns of the partner's name, phone, linkman and balance take the room a head's grid has
// to spare, the name most.
void stretchHeadColumns(QGridLayout* head);
// "+" beside the payment-method box: the payment-method editor for a new method; the method
// saved there is added to the box with its on-credit flag (of `side`) in `onCredit` at its
// position, then chosen, so that the box's change runs the form's payment rule with the flag.
QPushButton* makeAddPaymentMethodButton(QWidget* parent, QComboBox* methods, QList<bool>* onCredit, CreditSide side);
// The payment-method box filled with the methods, and `onCredit` (the forms' Settlement_qk) with
// each one's on-credit flag of the side, at its position in the box.
void loadPaymentMethods(QComboBox* methods, QList<bool>& onCredit, CreditSide side);
// Whether the method chosen in the box is one on credit.
bool creditMethodChosen(const QComboBox* methods, const QList<bool>& onCredit);

// A button at the right of every cell of the column: a click on it runs the action with the
// row (0-based). A column may also follow the line rule below; both live in one delegate.
void addCellButton(DataGrid* grid, const QString& fieldName, const QString& text, std::function<void(int row)> action);

// The menu as the grid's context menu (the forms' 其它操作 menu).
void useAsContextMenu(DataGrid* grid, QMenu* menu);

// Price (dj), quantity (sl) and discount (dzl) typed into the grid are stored rounded to four
// decimals and the amount zje = sl × dj × dzl rounded to four decimals; a quantity typed on a
// line with a serial number is not taken. Other editable columns store what is typed.
void roundLineEdits(DataGrid* grid, DataSet& lines);

// Four decimals, halves away from zero, as the fixed-point amounts keep them.
double round4(double v);

}   // namespace qm::documents
