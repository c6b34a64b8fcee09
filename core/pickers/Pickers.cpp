/*
 * Turns the picker and line dialogs into plain calls: each function builds a dialog on the stack,
 * fills it from its input, runs it modally and copies the outcome into a value before the dialog
 * is destroyed. Anything but OK gives nullopt. It also keeps one editor and one type tree source
 * per partner kind, which other code installs through the setters and the pickers fetch when
 * needed, so this code need not know the windows behind them.
 */
#include "core/pickers/Pickers.h"
#include "core/forms/DataGrid.h"
#include "core/forms/CheckListCombo.h"
#include "core/forms/Widgets.h"
#include "core/pickers/LineDialogParts.h"
#include "core/pickers/PartnerPickers.h"
#include "core/pickers/TF_SelectMember.h"
#include "core/pickers/TF_SelectPrice.h"
#include "core/pickers/TF_Temp_SL1.h"
#include "core/pickers/TF_Temp_SL2.h"
#include "core/pickers/TF_XG_SL.h"
#include "core/docs/SerialNumbers.h"
#include "platform/dataset/DataSet.h"
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <array>

namespace qm {

using namespace pickers;

// ---------------------------------------------------------------- PickedRow

PickedRow::PickedRow(const DataSet& ds)
{
    // Names and values are copied in field order, so the two lists share their indexes. The copy
    // is what lets a picked row outlive the picker and its data set.
    for (int i = 0; i < ds.fieldCount(); ++i) {
        m_fields << ds.fieldDefs()[i].name;
        m_values << ds.value(i);
    }
}

Value PickedRow::value(const QString& field) const
{
    // Field names are compared without regard to letter case, so "P_ID" also finds "p_id". A field
    // that is not there gives a default Value; hasField tells that apart from an empty field.
    for (int i = 0; i < m_fields.size(); ++i)
        if (m_fields[i].compare(field, Qt::CaseInsensitive) == 0) return m_values[i];
    return {};
}

bool PickedRow::hasField(const QString& field) const
{
    for (const QString& f : m_fields)
        if (f.compare(field, Qt::CaseInsensitive) == 0) return true;
    return false;
}

// ---------------------------------------------------------------- hooks

namespace {

std::array<PartnerEditor, 2>& editors()
{
    // A local static is created at the first call, so an editor can be installed even while other
    // static objects are still being set up.
    static std::array<PartnerEditor, 2> e;
    return e;
}

std::array<TypeTreeSource, 2>& treeSources()
{
    static std::array<TypeTreeSource, 2> s;
    return s;
}

// Must stay below the size of the two arrays. Another partner kind would share the supplier's slot
// until this mapping and both arrays are extended.
std::size_t slot(PartnerKind kind) { return kind == PartnerKind::Customer ? 0 : 1; }

}   // namespace

void setPartnerEditor(PartnerKind kind, PartnerEditor editor) { editors()[slot(kind)] = std::move(editor); }

// Returns a reference to the slot, so a later setPartnerEditor for the same kind changes what the
// caller sees through it.
const PartnerEditor& partnerEditor(PartnerKind kind) { return editors()[slot(kind)]; }

QString editorNotInstalledText(PartnerKind kind)
{
    return kind == PartnerKind::Customer ? QStringLiteral("客户资料编辑窗口没有安装，不能新增或修改客户！")
                                         : QStringLiteral("供货商资料编辑窗口没有安装，不能新增或修改供货商！");
}

void setTypeTreeSource(PartnerKind kind, TypeTreeSource source) { treeSources()[slot(kind)] = std::move(source); }

const QTreeWidget* typeTree(PartnerKind kind)
{
    const TypeTreeSource& source = treeSources()[slot(kind)];
    // Without an installed source the result is null, so callers have to check it before using the
    // tree.
    return source ? source() : nullptr;
}

// ---------------------------------------------------------------- plain calls

namespace {

// rows is the picker's own data set and must belong to the same picker. The query runs before the
// window is shown, so the operator sees the list already filtered by the search text.
std::optional<PickedRow> pickPartner(PartnerPicker& picker, DataSet& rows, const QString& search)
{
    picker.AdvEdit1->setText(search);
    picker.SpeedButton6Click();
    if (picker.exec() != QDialog::Accepted) return std::nullopt;
    // The row under the cursor is the chosen one, so nothing may move the cursor between exec and
    // this copy.
    return PickedRow(rows);
}

}   // namespace

std::optional<PickedRow> pickCustomer(QWidget* parent, const QString& search)
{
    TF_SelectKh picker(parent);
    return pickPartner(picker, picker.CDS_Kh, search);
}

std::optional<PickedRow> pickSupplier(QWidget* parent, const QString& search)
{
    TF_SelectGhs picker(parent);
    return pickPartner(picker, picker.CDS_Ghs, search);
}

std::optional<PickedRow> pickMember(QWidget* parent)
{
    TF_SelectMember picker(parent);
    if (picker.exec() != QDialog::Accepted) return std::nullopt;
    return PickedRow(picker.CDS_Hyxx);
}

std::optional<int> pickPrice(QWidget* parent, const std::vector<PriceRow>& rows)
{
    TF_SelectPrice chooser(parent);
    chooser.setPrices(rows);
    if (chooser.exec() != QDialog::Accepted) return std::nullopt;
    return chooser.selectedRow();
}

std::optional<IncomingLineResult> enterIncomingLine(QWidget* parent, const IncomingLineInput& input)
{
    TF_Temp_SL1 dialog(parent);
    dialog.setTag(input.tag);
    dialog.Label_spbh->setText(input.goodsCode);
    dialog.Label_spmc->setText(input.goodsName);
    dialog.Label_zypz->setText(input.configuration);
    dialog.setConfigurationPreset(input.configurationPreset);
    setMoney(dialog.AdvEdit1, input.price);
    setFigure(dialog.AdvEdit2, input.quantity, 3);
    if (!input.priceLabel.isEmpty()) dialog.Label_jj->setText(input.priceLabel);
    if (!input.serialPriceTitle.isEmpty()) {
        // The column list is changed as a copy and takes effect only when it is handed back with
        // setColumns. Index 1 must remain the price column, as its title is replaced by position.
        QList<GridColumn> columns = dialog.DBGridEh1->columns();
        columns[1].title = input.serialPriceTitle;
        dialog.DBGridEh1->setColumns(columns);
    }
    setOtherPrices(dialog.SpeedButton1, input.otherPrices, dialog.AdvEdit1);
    dialog.SpeedButton1->setVisible(!input.otherPrices.empty());
    dialog.AdvEdit1->setEnabled(input.priceEnabled);
    // Both boxes follow the same switch, so a locked price cannot be changed through the second
    // one.
    dialog.AdvEdit5->setEnabled(input.priceEnabled);
    dialog.CheckBox1->setChecked(input.serialSwitch);
    dialog.CheckBox1->setVisible(input.serialSwitchVisible);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    IncomingLineResult r;
    r.serial = dialog.CheckBox1->isChecked();
    // With the switch off, the serial list stays empty in the result even if rows were entered.
    // Price, quantity and remark are returned either way, and the caller goes by r.serial.
    if (r.serial) r.serials = serialRows(dialog.ClientDataSet1, false);
    r.price = moneyOf(dialog.AdvEdit1);
    r.quantity = dialog.AdvEdit2->value();
    r.remark = dialog.AdvEdit4->text();
    return r;
}

std::optional<OutgoingLineResult> enterOutgoingLine(QWidget* parent, const OutgoingLineInput& input)
{
    TF_Temp_SL2 dialog(parent);
    dialog.Label_spbh->setText(input.goodsCode);
    dialog.Label_spmc->setText(input.goodsName);
    dialog.Label_zypz->setText(input.configuration);
    if (!input.hint.isEmpty()) dialog.Label_ts->setText(input.hint);
    if (!input.priceLabel.isEmpty())
        if (auto* label = dialog.findChild<QLabel*>(QStringLiteral("Label_dj"))) label->setText(input.priceLabel);
    setMoney(dialog.AdvEdit1, input.price);
    setFigure(dialog.AdvEdit2, input.discount, 3);
    dialog.AdvEdit1->setEnabled(input.priceEnabled);
    dialog.AdvEdit2->setEnabled(input.discountEnabled);
    setOtherPrices(dialog.SpeedButton1, input.otherPrices, dialog.AdvEdit1);
    dialog.SpeedButton1->setVisible(input.otherPricesVisible);
    dialog.setSerialPriceVisible(input.serialPriceVisible);
    dialog.AdvEdit3->setReadOnly(input.quantityReadOnly);
    {
        // One refresh of the list and the count for all the rows, not one per row.
        ControlsDisabled quiet(dialog.ClientDataSet1);
        for (const SerialRow& row : input.serials) insertCH(dialog.ClientDataSet1, row.ch, row.ys, row.pz, row.dj);
    }
    // The inserts move the cursor, so it is set back to the top before the dialog opens.
    dialog.ClientDataSet1.first();
    // Without serial numbers to choose from, the serial box is hidden and the line is entered by
    // quantity.
    dialog.setSerialBoxVisible(!input.serials.empty());
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    OutgoingLineResult r;
    // Asked of the dialog after it closes rather than taken from the input, so the result matches
    // what the operator last had in view.
    r.serialShown = dialog.serialBoxVisible();
    if (r.serialShown) r.ticked = serialRows(dialog.ClientDataSet1, true);
    r.price = moneyOf(dialog.AdvEdit1);
    r.discount = dialog.AdvEdit2->value();
    r.quantity = dialog.AdvEdit3->value();
    r.remark = dialog.AdvEdit5->text();
    return r;
}

LineEditInput LineEditInput::fromLine(const DataSet& line)
{
    // Reading through PickedRow lets the same code serve lines with different fields: a field the
    // line lacks does not stop the rest from being read.
    const PickedRow row(line);
    LineEditInput in;
    in.goodsCode = row.text(QStringLiteral("P_ID"));
    in.goodsName = row.text(QStringLiteral("P_Name"));
    in.function = row.text(QStringLiteral("p_gn"));
    in.price = row.value(QStringLiteral("dj")).toCurrency();
    in.quantity = row.value(QStringLiteral("sl")).toDouble();
    // A missing or null discount leaves the default of LineEditInput in place. Converting the null
    // would turn "no discount given" into a number.
    if (row.hasField(QStringLiteral("dzl")) && !row.value(QStringLiteral("dzl")).isNull())
        in.discount = row.value(QStringLiteral("dzl")).toDouble();
    in.remark = row.text(QStringLiteral("bz"));
    in.ch = row.text(QStringLiteral("ch"));
    in.ys = row.text(QStringLiteral("ys"));
    in.pz = row.text(QStringLiteral("pz"));
    return in;
}

std::optional<LineEditResult> editLine(QWidget* parent, const LineEditInput& input)
{
    TF_XG_SL dialog(parent);
    dialog.setTag(input.tag);
    dialog.Label2->setText(input.goodsCode);
    dialog.Label4->setText(input.goodsName);
    dialog.Label6->setText(input.function);
    setMoney(dialog.AdvEdit2, input.price);
    setFigure(dialog.AdvEdit1, input.discount, 3);
    setFigure(dialog.AdvEdit3, input.quantity, 2);
    dialog.AdvEdit5->setText(input.remark);
    dialog.AdvEdit6->setText(input.ch);
    dialog.AdvComboBox1->setCurrentText(input.ys);
    dialog.CheckListEdit1->setCheckedText(input.pz);
    dialog.AdvEdit2->setEnabled(input.priceEnabled);
    dialog.AdvEdit1->setEnabled(input.discountEnabled);
    // The casts give the three pointers one common type; the list in the braces cannot be deduced
    // from different widget classes.
    for (QWidget* w : {static_cast<QWidget*>(dialog.AdvEdit6), static_cast<QWidget*>(dialog.AdvComboBox1),
                       static_cast<QWidget*>(dialog.CheckListEdit1)})
        w->setEnabled(input.serialEnabled);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    // Only returns what was entered. The document line itself changes when the caller passes this
    // result to applyLineEdit.
    return dialog.editResult();
}

}   // namespace qm
