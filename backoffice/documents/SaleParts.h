#pragma once
// What the sale and the sales order forms do alike with their lines: the goods-in-stock
// picker, the price chooser of a line and the change dialog.
#include "backoffice/documents/DocumentForm.h"
#include "core/forms/FormRows.h"
#include "core/pickers/PickerLogic.h"
#include "platform/types/Currency.h"
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

class QAction;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QMenu;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace qm {

class DataGrid;
class DataSet;
class NumericEdit;

namespace sales {

struct PickerCall {
    QString warehouse;
    QString customerName;
    QString customerId;
    int priceLevel = 0;
    double discount = 1;
    bool pricesLocked = false;        // 单价 and 折扣率 read-only
    int mode = 0;                     // the picker's Tag (4: lending, no price asked)
    QStringList hiddenColumns = {};   // of the chosen-goods grid, by title
};
// TF_SelectSPck with the caption of the warehouse and the customer; `add` gets every chosen
// row with a goods code, in the picker's order.
void pickGoodsInStock(QWidget* parent, const PickerCall& call, const std::function<void(DataSet&)>& add);

// The five prices of the current line; the chosen one becomes dj with zje = dj × sl × dzl.
void chooseLinePrice(QWidget* parent, DataSet& lines, const QString& customerId);
// The same from a list the caller read for the current line (nullopt: its query failed).
void chooseLinePrice(QWidget* parent, DataSet& lines, const std::optional<std::vector<pickers::PriceRow>>& prices);

// TF_XG_SL on the current line; price and discount only when `pricesEnabled`.
void changeLineInDialog(QWidget* parent, DataSet& lines, bool pricesEnabled);
// 修改商品 of a sales form: the change dialog on the grid's current line.
void changeGridLine(QWidget* parent, DataGrid* grid, DataSet& lines, bool pricesEnabled);
// The 单价 cell's button: the price chooser on that row, only when prices may be changed.
void choosePriceOfRow(QWidget* parent, DataSet& lines, int row, const QString& customerId, bool pricesEnabled);
// The line part of the sales forms' grid menu (also their 其它操作 menu), named PopupMenu1:
// 设置显示列; 添加商品, 修改商品, 删除商品, 本单折扣; 打印单据, 单据设置, 导出Excel. Returns the
// menu; *discount is its 本单折扣 item, which the forms enable by their price right.
struct LineMenuActions {
    std::function<void()> add, change, remove, discount, print, settings;
};
QMenu* makeLineMenu(QWidget* owner, DataGrid* grid, const LineMenuActions& actions, QAction** discount);
// Its first part alone, for a grid whose menu only edits its lines: 设置显示列 of `grid`;
// 添加商品, 修改商品, 删除商品.
QMenu* makeLineEditMenu(QWidget* owner, DataGrid* grid, const std::function<void()>& add,
                        const std::function<void()>& change, const std::function<void()>& remove);

// 本单折扣 of the menu: with the right (the rights box otherwise) and lines, TF_bdzk's factor on
// every line under the hourglass.
void askAndApplyDocumentDiscount(documents::DocumentForm* form, bool (*testRight)());

struct Customer;

// The customer row of a sales form's head: 客户名称 with its find button, 联系电话, 联系人 and
// the balance box; the find button and Enter open the customer picker and hand its C_ID to
// `select`.
struct CustomerRow {
    QLineEdit* name = nullptr;
    QPushButton* find = nullptr;
    QLineEdit* phone = nullptr;
    QLineEdit* linkman = nullptr;
    QLabel* balanceLabel = nullptr;
    QLineEdit* balance = nullptr;
    // The row's places for the row builder.
    forms::Row cells() const;
    // The boxes into the form's members of the same names.
    void into(QLineEdit*& name, QLineEdit*& phone, QLineEdit*& linkman, QLabel*& balanceLabel,
              QLineEdit*& balance) const;
};
CustomerRow makeCustomerRow(QWidget* head, const QString& findCaption,
                            const std::function<void(const QString&)>& select);
// Shows a loaded customer (or none) in the row; his salesman, when set, chosen in `employees`.
void showCustomer(const CustomerRow& row, const Customer& c, QComboBox* employees);

// The customer details group "RzGroupBox6" of the sale and the sales return: 客户类型, 备注 and
// 业务员, read-only, made into the form's members of the same names, and the button that hides
// the group again; hidden to start. The compact look keeps the boxes stretched and the group's
// margins low.
struct DetailsLook {
    QString hideName = {};
    QString hideText = {};
    QString hideHint = {};
    bool compact = false;
};
struct CustomerDetails {
    QGroupBox* group = nullptr;
    QPushButton* hide = nullptr;
};
CustomerDetails makeCustomerDetails(QWidget* head, const DetailsLook& look, QLineEdit*& type, QLineEdit*& remark,
                                    QLineEdit*& salesman);

// 经办人 and 付款方式 of a sale's head, then 还款日期 with its date a month on (enabled by its
// tick), made in that order into the form's members of the same names; returns the employee and
// payment boxes with their "+" buttons as the head's cells.
struct SaleTerms {
    QWidget* employee;
    QWidget* payment;
};
SaleTerms makeSaleTerms(QWidget* head, QComboBox*& employees, QComboBox*& methods, QCheckBox*& repayment,
                        QDateEdit*& repaymentDate, QList<bool>* onCredit);

// 其它操作 and 打印单据 beside the line buttons of the sale and the sales return: the grid's menu
// (makeLineMenu) on 其它操作 and as the grid's context menu, 打印单据 printing as the menu does.
// Returns the menu.
QMenu* addLineCommands(documents::DocumentForm* form, QPushButton* other, QPushButton* print,
                       const LineMenuActions& actions, QAction** discount);

// The tool row of the sale and the sales return: the serial box AdvEdit_ch, 本单折扣 AdvEdit_dzl.
documents::DocumentForm::Tools saleTools();

// A serial typed into `box` looked up among the units in stock in the chosen warehouse: told
// and false without a warehouse (the box cleared, the cursor to the warehouse) or without a
// unit (the box cleared); else *found holds the units, the first current.
// `statement` builds the look-up from the warehouse and the text (the sales forms price the
// units at retail, the purchase return at their stock movement's price).
using SerialStatement = QString (*)(const QString& warehouse, const QString& text);
bool findSerialInStock(QComboBox* warehouse, QLineEdit* box, const QString& serial, DataSet* found,
                       SerialStatement statement = nullptr);

// 客户账务信息: the receivables form modally, on the customer's name with every entry shown
// (显示所有账务); without the customer-accounts right the rights box.
void showCustomerAccounts(QWidget* parent, const QString& customerName);

// The customer menu of the sales forms' 显示详细信息 button: 客户详细信息 runs `showDetails`,
// 客户账务信息 shows the customer's accounts.
QPushButton* makeCustomerDetailsButton(QWidget* parent, const std::function<void()>& showDetails,
                                       const std::function<QString()>& customerName);

// The credit-limit warning of a final save, by the rule the server refuses with
// (core/pricing/CreditLimit.h): `balance` as the customer was picked, `owing` this document's.
bool creditLimitAllows(Currency limit, Currency balance, Currency owing);

}   // namespace sales
}   // namespace qm
