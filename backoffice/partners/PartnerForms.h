#pragma once
// The staff, customer and supplier forms in the form registry, by their class names: the
// settings frame docks the lists, the top panel the customers, and the document forms create
// the editors ("TF_Set_CustomerAdd", "TF_Set_ProvideAdd", "TF_Set_PersonnelAdd").
#include <QString>
#include <optional>

class QTreeWidget;
class QWidget;

namespace qm {

class DataSet;

void registerPartnerForms();

// What a partner picker's "新增" / "修改" does with the editors: a copy of the picker's type
// tree; row null adds (the continue box hidden), otherwise changes that row (fields as the
// lists read them) with the opening debt editable only when openingEditable. The editor's
// trimmed code after OK, nothing when it was left.
std::optional<QString> editCustomer(const QTreeWidget* types, const DataSet* row, bool openingEditable,
                                    QWidget* parent = nullptr);
std::optional<QString> editSupplier(const QTreeWidget* types, const DataSet* row, bool openingEditable,
                                    QWidget* parent = nullptr);

}   // namespace qm
