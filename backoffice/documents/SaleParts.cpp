/*
 * Supplies the building blocks that sales documents share: the customer row and details, payment
 * terms, line menus, goods and price selection, the serial lookup and the credit limit question.
 * The make functions create widgets under a given parent and return them or store them through
 * references, so the form keeps plain pointers while Qt's parent owns the objects. Line changes
 * work on the data set's current record, so functions called from a grid first move the record to
 * the grid's row. Decisions and changes that belong to the form come in as callbacks, and a
 * cancelled dialog leaves the document as it was.
 */
#include "backoffice/documents/SaleParts.h"
#include "backoffice/documents/TF_S_XS.h"
#include "backoffice/documents/DocumentTools.h"
#include "core/forms/DataGrid.h"
#include "core/lists/ui/GridTools.h"
#include "backoffice/documents/SalesQueries.h"
#include "backoffice/pickers/GoodsPickers.h"
#include "core/forms/Widgets.h"
#include "core/net/U_Public.h"
#include "core/pickers/PickerLogic.h"
#include "core/pickers/Pickers.h"
#include "core/pricing/CreditLimit.h"
#include "backoffice/mainwindow/FormRegistry.h"
#include "core/forms/FormBase.h"
#include "core/session/Session.h"
#include "core/ui/UiService.h"
#include "core/docs/DocumentPackets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <memory>

namespace qm::sales {

void pickGoodsInStock(QWidget* parent, const PickerCall& call, const std::function<void(DataSet&)>& add)
{
    TF_SelectSPck picker(parent);
    QString caption = QStringLiteral("选择商品 当前仓库(") + call.warehouse + QLatin1Char(')');
    if (!call.customerName.isEmpty()) caption += QStringLiteral(" 客户：") + call.customerName;
    picker.setWindowTitle(caption);
    picker.dw_name = call.customerName;
    picker.kcmc = call.warehouse;
    picker.xszk = call.discount;
    picker.khmrsj = call.priceLevel;
    picker.dw_id = call.customerId;
    // Locked prices cover the discount rate too, since either column would change what the
    // customer pays.
    if (call.pricesLocked) {
        picker.setChosenColumnReadOnly(QStringLiteral("单价"), true);
        picker.setChosenColumnReadOnly(QStringLiteral("折扣率"), true);
    }
    // Mode 0 leaves the picker's own tag in place.
    if (call.mode) picker.setTag(call.mode);
    for (const QString& title : call.hiddenColumns) picker.setChosenColumnVisible(title, false);
    // Runs after the warehouse, customer, price and column settings, so that they are already in
    // place when the picker does its work.
    picker.SpeedButton6Click();
    if (picker.exec() != QDialog::Accepted) return;
    // A reference into the picker, valid only until this function returns. The callback gets the
    // data set positioned on the chosen row, must copy what it needs at once, and must not move
    // the record, or the loop would skip or repeat rows. Rows without a goods code are passed
    // over.
    DataSet& chosen = picker.CDS_Select;
    for (chosen.first(); !chosen.eof(); chosen.next())
        if (!chosen.fieldByName(QStringLiteral("P_ID")).asString().isEmpty()) add(chosen);
}

void chooseLinePrice(QWidget* parent, DataSet& lines, const QString& customerId)
{
    if (lines.isEmpty()) return;
    chooseLinePrice(parent, lines,
                    pickers::salesPrices(lines.fieldByName(QStringLiteral("P_ID")).asString(), customerId));
}

void chooseLinePrice(QWidget* parent, DataSet& lines, const std::optional<std::vector<pickers::PriceRow>>& prices)
{
    if (lines.isEmpty()) return;
    // Remembered because the price dialog runs its own event loop, in which the current record can
    // move; the position is restored before editing, so the price lands on the line it was chosen
    // for.
    const int row = lines.recNo();
    if (!prices) return;
    const std::optional<int> chosen = pickPrice(parent, *prices);
    // The choice counts from 1, so 1 means prices[0]. Cancelling, or a number outside the list,
    // leaves the line unchanged.
    if (!chosen || *chosen < 1 || *chosen > int(prices->size())) return;
    const double dj = (*prices)[std::size_t(*chosen - 1)].price.toDouble();
    lines.setRecNo(row);
    lines.edit();
    // The price goes in first, because the amount is recalculated from the line's fields; both are
    // posted in the same edit.
    lines.setValue(QStringLiteral("dj"), dj);
    docs::setLineAmount(lines);
    lines.post();
}

void changeLineInDialog(QWidget* parent, DataSet& lines, bool pricesEnabled)
{
    if (lines.isEmpty()) return;
    // The dialog works on a copy of the line, and only an accepted result is written back.
    LineEditInput in = LineEditInput::fromLine(lines);
    in.priceEnabled = in.discountEnabled = pricesEnabled;
    if (const std::optional<LineEditResult> r = editLine(parent, in)) applyLineEdit(lines, *r, LineKind::Sales);
}

void changeGridLine(QWidget* parent, DataGrid* grid, DataSet& lines, bool pricesEnabled)
{
    if (lines.isEmpty()) return;
    // Grid rows count from 0 and records from 1, so row 4 is record 5. Without a current grid row
    // the data set's own current record is changed.
    if (grid->currentRow() >= 0) lines.setRecNo(grid->currentRow() + 1);
    changeLineInDialog(parent, lines, pricesEnabled);
}

void choosePriceOfRow(QWidget* parent, DataSet& lines, int row, const QString& customerId, bool pricesEnabled)
{
    // A negative row means no line was hit, and subtracting nothing from it would give record 0 or
    // less.
    if (row < 0 || !pricesEnabled) return;
    lines.setRecNo(row + 1);
    chooseLinePrice(parent, lines, customerId);
}

QMenu* makeLineEditMenu(QWidget* owner, DataGrid* grid, const std::function<void()>& add,
                        const std::function<void()>& change, const std::function<void()>& remove)
{
    // The owner is both the menu's parent and the context of its actions, so callbacks stop when
    // the owner is destroyed. The grid is captured as a bare pointer and must live as long as the
    // menu can be used.
    auto* menu = new QMenu(owner);
    menu->setObjectName(QStringLiteral("PopupMenu1"));
    menu->addAction(QStringLiteral("设置显示列"), owner, [grid] { SeTtitle(grid); });
    menu->addSeparator();
    menu->addAction(QStringLiteral("添加商品"), owner, add);
    menu->addAction(QStringLiteral("修改商品"), owner, change);
    menu->addAction(QStringLiteral("删除商品"), owner, remove);
    return menu;
}

QMenu* makeLineMenu(QWidget* owner, DataGrid* grid, const LineMenuActions& actions, QAction** discount)
{
    // Extends the shorter menu, so both keep the same first entries. The discount action is handed
    // back through the pointer, which must not be null, so that the caller can still reach that
    // one entry.
    QMenu* menu = makeLineEditMenu(owner, grid, actions.add, actions.change, actions.remove);
    *discount = menu->addAction(QStringLiteral("本单折扣"), owner, actions.discount);
    menu->addSeparator();
    menu->addAction(QStringLiteral("打印单据"), owner, actions.print);
    menu->addAction(QStringLiteral("单据设置"), owner, actions.settings);
    menu->addAction(QStringLiteral("导出Excel"), owner, [grid] { SaveExcel(grid); });
    return menu;
}

void askAndApplyDocumentDiscount(documents::DocumentForm* form, bool (*testRight)())
{
    if (!testRight() || form->lines().isEmpty()) return;
    const std::optional<double> factor = askDocumentDiscount(form);
    if (!factor) return;
    // Created only after the question is answered, so the dialog keeps the normal cursor; it ends
    // with the function.
    ui::BusyCursor busy;
    // Update_Bdzk takes no argument, so the factor must be in the box before the call. It is
    // written with three decimals: 0.95 becomes 0.950.
    form->discountBox()->setText(QString::number(*factor, 'f', 3));
    form->Update_Bdzk();
}

forms::Row CustomerRow::cells() const
{
    return {{QStringLiteral("客户名称："), name},  {find},         {QStringLiteral("联系电话："), phone},
            {QStringLiteral("联系人："), linkman}, {balanceLabel}, {balance}};
}

void CustomerRow::into(QLineEdit*& n, QLineEdit*& p, QLineEdit*& l, QLabel*& bl, QLineEdit*& b) const
{
    // Copies pointers only: the form's members then name the same widgets as the row, and
    // ownership stays with their Qt parent.
    n = name;
    p = phone;
    l = linkman;
    bl = balanceLabel;
    b = balance;
}

CustomerRow makeCustomerRow(QWidget* head, const QString& findCaption,
                            const std::function<void(const QString&)>& select)
{
    CustomerRow r;
    r.name = makeEdit(head, QStringLiteral("AdvEdit_khmc"));
    r.find = makeButton(head, QStringLiteral("Button_khmc"), findCaption, QStringLiteral("查找客户"));
    r.phone = makeEdit(head, QStringLiteral("AdvEdit_lxdh"), {}, true);
    r.linkman = makeEdit(head, QStringLiteral("AdvEdit_lxr"), {}, true);
    r.balanceLabel = new QLabel(QStringLiteral("客户欠款："), head);
    r.balance = makeEdit(head, QStringLiteral("AdvEdit_khqk"), {}, true);
    QLineEdit* name = r.name;
    // The name box is captured as a pointer by value because r is a local that is gone when the
    // click comes. The typed name is passed to the picker, and select runs only if a customer was
    // picked.
    QObject::connect(r.find, &QPushButton::clicked, head, [head, name, select] {
        if (auto picked = pickCustomer(head->window(), name->text())) select(picked->text(QStringLiteral("C_ID")));
    });
    // Enter goes through the button's click, so typing and clicking share one path.
    QObject::connect(r.name, &QLineEdit::returnPressed, r.find, &QPushButton::click);
    return r;
}

void showCustomer(const CustomerRow& row, const Customer& c, QComboBox* employees)
{
    row.name->setText(c.name);
    row.linkman->setText(c.linkman);
    row.phone->setText(c.phone);
    // A customer without a salesman keeps the employee already chosen. A salesman who is not in
    // the list gives index -1, which leaves the box with no selection.
    if (!c.salesman.isEmpty()) employees->setCurrentIndex(employees->findText(c.salesman));
    // The caption and the amount are two halves of one signed balance and have to be set together.
    row.balanceLabel->setText(balanceCaption(c));
    row.balance->setText(balanceShown(c).toFixed(2));
}

CustomerDetails makeCustomerDetails(QWidget* head, const DetailsLook& look, QLineEdit*& type, QLineEdit*& remark,
                                    QLineEdit*& salesman)
{
    CustomerDetails d;
    d.group = new QGroupBox(QStringLiteral("客户详细信息"), head);
    d.group->setObjectName(QStringLiteral("RzGroupBox6"));
    auto* row = new QHBoxLayout(d.group);
    if (look.compact) row->setContentsMargins(4, 0, 4, 0);
    type = makeEdit(d.group, QStringLiteral("AdvEdit_khlx"), {}, true);
    remark = makeEdit(d.group, QStringLiteral("AdvEdit_khbz"), {}, true);
    salesman = makeEdit(d.group, QStringLiteral("AdvEdit_kh_ywy"), {}, true);
    d.hide = makeButton(d.group, look.hideName, look.hideText, look.hideHint);
    const int stretch = look.compact ? 1 : 0;
    forms::addBar(row, d.group,
                  {forms::Cell(QStringLiteral("客户类型："), type).stretched(stretch),
                   forms::Cell(QStringLiteral("备注："), remark).stretched(stretch),
                   forms::Cell(QStringLiteral("业务员："), salesman).stretched(stretch),
                   {d.hide}});
    // The group starts hidden, and its hide button is returned without a connection, so the caller
    // decides how it is shown and closed.
    d.group->hide();
    return d;
}

SaleTerms makeSaleTerms(QWidget* head, QComboBox*& employees, QComboBox*& methods, QCheckBox*& repayment,
                        QDateEdit*& repaymentDate, QList<bool>* onCredit)
{
    employees = makeComboBox(head, QStringLiteral("AdvComboBox_jbr"));
    methods = makeComboBox(head, QStringLiteral("AdvComboBox_fkfs"));
    repayment = makeCheckBox(head, QStringLiteral("CheckBox_hk"), QStringLiteral("还款日期"));
    // addMonths keeps to valid days: from 31 January the proposal is the last day of February.
    repaymentDate = makeDateEdit(head, QStringLiteral("DateTimePicker_hkrq"), QDate::currentDate().addMonths(1));
    // The toggled signal comes only when the check changes, so the starting state has to be set by
    // hand.
    repaymentDate->setEnabled(false);
    QObject::connect(repayment, &QCheckBox::toggled, repaymentDate, &QWidget::setEnabled);
    return {documents::employeeBox(head, employees),
            documents::paymentBox(head, methods, onCredit, documents::CreditSide::Sale)};
}

QMenu* addLineCommands(documents::DocumentForm* form, QPushButton* other, QPushButton* print,
                       const LineMenuActions& actions, QAction** discount)
{
    form->toolRow()->addWidget(other);
    form->toolRow()->addWidget(print);
    QMenu* menu = makeLineMenu(form, form->grid(), actions, discount);
    // The button and the grid's right click open the same menu object, so a change to an action,
    // such as disabling the discount, shows in both.
    other->setMenu(menu);
    documents::useAsContextMenu(form->grid(), menu);
    QObject::connect(print, &QPushButton::clicked, form, actions.print);
    return menu;
}

documents::DocumentForm::Tools saleTools()
{
    return {.serialName = QStringLiteral("AdvEdit_ch"),
            .serialHint = QStringLiteral("可以快速使用序列号输入"),
            .discountCaption = QStringLiteral("本单折扣(F3)："),
            .discountName = QStringLiteral("AdvEdit_dzl")};
}

bool findSerialInStock(QComboBox* warehouse, QLineEdit* box, const QString& serial, DataSet* found,
                       SerialStatement statement)
{
    if (warehouse->currentText().isEmpty()) {
        ui::messageBox(QStringLiteral("请先选择仓库！"), ui::kCaptionInfo, ui::Icon::Information);
        box->clear();
        warehouse->setFocus();
        return false;
    }
    // A null statement falls back to inStockSerialSql. If the query fails, the typed serial stays
    // in the box; if it finds nothing, the box is cleared for a new entry.
    if (!Select_SQL((statement ? statement : inStockSerialSql)(warehouse->currentText(), serial), *found)) return false;
    if (found->isEmpty()) {
        ui::messageBox(QStringLiteral("序列号不存在，请重新输入！"), ui::kCaptionInfo, ui::Icon::Information);
        box->clear();
        box->setFocus();
        return false;
    }
    // Success leaves the data set on its first match; several rows may have been found, and
    // choosing among them is up to the caller.
    found->first();
    return true;
}

void showCustomerAccounts(QWidget*, const QString& customerName)
{
    if (!TestRight(rights::CustomerAccounts)) return;
    // The pointer owns the form and deletes it on each way out, including after exec. The customer
    // name and the check box are set before exec, because exec returns only once the form is
    // closed.
    std::unique_ptr<FormBase> form(createForm(QStringLiteral("TF_SK")));
    if (!form) {
        tellFormMissing(QStringLiteral("TF_SK"));
        return;
    }
    form->setProperty("customerName", customerName);
    if (auto* all = form->findChild<QCheckBox*>(QStringLiteral("CheckBox_all"))) all->setChecked(true);
    form->exec();
}

QPushButton* makeCustomerDetailsButton(QWidget* parent, const std::function<void()>& showDetails,
                                       const std::function<QString()>& customerName)
{
    auto* b = new QPushButton(QStringLiteral("详细"), parent);
    b->setObjectName(QStringLiteral("Button_khxx"));
    // In a dialog an auto-default button can be triggered by Enter; switching this off keeps Enter
    // in an edit box from opening the menu.
    b->setAutoDefault(false);
    b->setToolTip(QStringLiteral("显示详细信息"));
    auto* menu = new QMenu(b);
    menu->setObjectName(QStringLiteral("PopupMenu_kh"));
    menu->addAction(QStringLiteral("客户详细信息"), b, showDetails);
    // The name is asked for at the moment of the click, so the accounts shown belong to the
    // customer then on the form, not to the one present when the button was made.
    menu->addAction(QStringLiteral("客户账务信息"), b,
                    [parent, customerName] { showCustomerAccounts(parent->window(), customerName()); });
    b->setMenu(menu);
    return b;
}

bool creditLimitAllows(Currency limit, Currency balance, Currency owing)
{
    // The setting is read anew on each call. Ask returns the user's answer, Refuse explains and
    // returns false, and Pass goes through without a message.
    switch (pricing::creditLimitStep(pub().Setup_Xyed, limit, balance, owing)) {
    case pricing::CreditLimitStep::Ask:
        return ui::confirm(pricing::creditLimitQuestion(limit));
    case pricing::CreditLimitStep::Refuse:
        ui::messageBox(pricing::creditLimitRefusal(limit), ui::kCaptionInfo, ui::Icon::Information);
        return false;
    case pricing::CreditLimitStep::Pass:
        break;
    }
    return true;
}

}   // namespace qm::sales
