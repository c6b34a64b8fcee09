#pragma once
// The partner, member and price pickers and the line dialogs as one call each, and the hooks
// the program installs for them. A caller that follows the dialogs' own calling sequence
// (create, set, SpeedButton6Click, exec, read CDS_Kh ...) uses the classes directly; the calls
// here do the same in one line. docs/PICKERS.md tells per dialog what is set, read and returned.
#include "core/pickers/PickerLogic.h"
#include "platform/dataset/Value.h"
#include <QList>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

class QTreeWidget;
class QWidget;

namespace qm {

class DataSet;

// ---- one row of a picker's data set, by field name (without regard to case)
class PickedRow {
public:
    PickedRow() = default;
    explicit PickedRow(const DataSet& ds);     // the current record
    Value value(const QString& field) const;   // null when the row has no such field
    QString text(const QString& field) const { return value(field).toString(); }
    bool hasField(const QString& field) const;

private:
    QList<QString> m_fields;
    QList<Value> m_values;
};

// ---- hooks
enum class PartnerKind { Customer, Supplier };

// What the partner editor (TF_Set_CustomerAdd / TF_Set_ProvideAdd) is opened with from a picker.
// It hides "保存后继续添加" in both modes.
struct PartnerEdit {
    PartnerKind kind = PartnerKind::Customer;
    bool change = false;   // false: add a partner
    QWidget* parent = nullptr;
    const QTreeWidget* typeTree = nullptr;   // the picker's copy of the type tree
    // Change only: the picker's data set on the row to change, and what the editor keeps.
    const DataSet* row = nullptr;
    bool openingDebtEditable = true;   // the balance still equals the opening debt
    bool defaultPartner = false;       // "默认客户" / "默认供货商" (mr) as the row has it
};
// Shows the editor modally; the saved partner's trimmed code after OK, nullopt after cancel.
using PartnerEditor = std::function<std::optional<QString>(const PartnerEdit&)>;
// Empty: none installed; "新增"/"修改" then say so.
void setPartnerEditor(PartnerKind kind, PartnerEditor editor);
const PartnerEditor& partnerEditor(PartnerKind kind);
QString editorNotInstalledText(PartnerKind kind);

// The main window's cached type tree that a picker copies at creation; without a source (the
// front desk) the picker reads the types itself.
using TypeTreeSource = std::function<const QTreeWidget*()>;
void setTypeTreeSource(PartnerKind kind, TypeTreeSource source);
const QTreeWidget* typeTree(PartnerKind kind);

// ---- partner and member pickers: the row under the cursor after OK, nullopt after cancel.
// The customer and supplier pickers get the search text and run their query before showing.
std::optional<PickedRow> pickCustomer(QWidget* parent, const QString& search = {});
std::optional<PickedRow> pickSupplier(QWidget* parent, const QString& search = {});
std::optional<PickedRow> pickMember(QWidget* parent);

// ---- price chooser: the row chosen (1 = first price; 0 = the header, which callers take as
// no price chosen); nullopt after cancel.
std::optional<int> pickPrice(QWidget* parent, const std::vector<pickers::PriceRow>& rows);

// ---- the line quantity dialogs of the goods pickers
struct IncomingLineInput {
    int tag = 0;   // picker mode; 2 = purchase order: no colour or configuration lists
    QString goodsCode;
    QString goodsName;
    QString configuration;         // the goods' basic configuration ("主要配置：")
    QString configurationPreset;   // ticked in the serial box's configuration list
    Currency price;
    double quantity = 1;
    QString priceLabel;                           // empty: "进价："
    QString serialPriceTitle;                     // empty: "进价"
    std::vector<pickers::PriceRow> otherPrices;   // the menu of other prices
    bool priceEnabled = true;
    bool serialSwitch = false;   // "该商品有序列号" ticked
    bool serialSwitchVisible = true;
};
struct IncomingLineResult {
    bool serial = false;                       // the serial switch
    std::vector<pickers::SerialRow> serials;   // newest first, as listed
    Currency price;
    double quantity = 0;
    QString remark;
};
std::optional<IncomingLineResult> enterIncomingLine(QWidget* parent, const IncomingLineInput& input);

struct OutgoingLineInput {
    QString goodsCode;
    QString goodsName;
    QString configuration;
    Currency price;
    double discount = 1;
    QString hint;         // empty: "在下面表格中选择要退货的序列号"
    QString priceLabel;   // empty: "单价："
    bool priceEnabled = true;
    bool discountEnabled = true;
    bool otherPricesVisible = true;
    std::vector<pickers::PriceRow> otherPrices;
    bool serialPriceVisible = true;
    bool quantityReadOnly = false;
    // The serial units offered; none: the serial box is hidden and the quantity is 1.
    std::vector<pickers::SerialRow> serials;
};
struct OutgoingLineResult {
    bool serialShown = false;
    std::vector<pickers::SerialRow> ticked;   // every ticked row, whatever a quick selection showed
    Currency price;
    double discount = 1;
    double quantity = 0;
    QString remark;
};
std::optional<OutgoingLineResult> enterOutgoingLine(QWidget* parent, const OutgoingLineInput& input);

// ---- the line edit dialog of the document forms
struct LineEditInput {
    int tag = 0;   // 2 for the purchase order form
    QString goodsCode;
    QString goodsName;
    QString function;   // the line's p_gn
    Currency price;
    double discount = 1;
    double quantity = 1;
    QString remark;
    QString ch;
    QString ys;
    QString pz;
    bool priceEnabled = true;
    bool discountEnabled = true;
    bool serialEnabled = false;   // serial number, colour and configuration (purchase receipt only)
    // The fields of a document line (P_ID, P_Name, p_gn, dj, sl, dzl, bz, ch, ys, pz) that it has.
    static LineEditInput fromLine(const DataSet& line);
};
std::optional<LineEditResult> editLine(QWidget* parent, const LineEditInput& input);

}   // namespace qm
