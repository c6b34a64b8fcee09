/*
 * Opens the customer and supplier editors as modal dialogs and registers the partner forms by
 * class name. Both editors go through one helper that prepares the dialog, runs it and returns the
 * code of the saved record, or nothing if it was not accepted. The registered factories create
 * their forms directly, without that preparation.
 */
#include "backoffice/partners/PartnerForms.h"
#include "backoffice/mainwindow/FormRegistry.h"
#include "backoffice/mainwindow/TForm1.h"
#include "backoffice/partners/TF_InputCustomer.h"
#include "backoffice/partners/TF_Set_Customer.h"
#include "backoffice/partners/TF_Set_CustomerAdd.h"
#include "backoffice/partners/TF_Set_Personnel.h"
#include "core/staff/ui/TF_Set_PersonnelAdd.h"
#include "backoffice/partners/TF_Set_Provide.h"
#include "backoffice/partners/TF_Set_ProvideAdd.h"
#include "core/forms/Widgets.h"
#include "core/lists/ui/CategoryTreeView.h"
#include <QCheckBox>
#include <QLineEdit>

namespace qm {

namespace {

// A null row means add, and openingEditable then has no effect. The type tree is copied first, so
// the picker has its nodes before the dialog opens.
std::optional<QString> edit(PartnerEditor& editor, const QTreeWidget* types, const DataSet* row, bool openingEditable)
{
    CopyTree(types, editor.TreeView_Type);
    if (row) {
        editor.fillFrom(*row);
        editor.setChangeMode();
        editor.Edit_Qcje->setEnabled(openingEditable);
    } else {
        // Hiding the continue box makes a successful save close the dialog. Otherwise the form
        // would go on to a further record, and code() could return a newly fetched code that was
        // not saved.
        editor.CheckBox3->hide();
    }
    if (editor.exec() != QDialog::Accepted) return std::nullopt;
    return editor.code();
}

}   // namespace

std::optional<QString> editCustomer(const QTreeWidget* types, const DataSet* row, bool openingEditable, QWidget* parent)
{
    // The editor lives on the stack, which works because exec blocks until the dialog closes and
    // the code is returned by value.
    TF_Set_CustomerAdd editor(parent);
    return edit(editor, types, row, openingEditable);
}

std::optional<QString> editSupplier(const QTreeWidget* types, const DataSet* row, bool openingEditable, QWidget* parent)
{
    TF_Set_ProvideAdd editor(parent);
    return edit(editor, types, row, openingEditable);
}

void registerPartnerForms()
{
    registerFormClass(QStringLiteral("TF_Set_Personnel"), [] { return new TF_Set_Personnel; });
    registerFormClass(QStringLiteral("TF_Set_Customer"),
                      [] { return new TF_Set_Customer(Form1() ? Form1()->RzTreeView2 : nullptr); });
    registerFormClass(QStringLiteral("TF_Set_Provide"),
                      [] { return new TF_Set_Provide(Form1() ? Form1()->RzTreeView3 : nullptr); });
    registerFormClass(QStringLiteral("TF_Set_PersonnelAdd"), [] { return new TF_Set_PersonnelAdd; });
    // Whoever shows an editor made here has to fill its type tree first, as edit does above.
    registerFormClass(QStringLiteral("TF_Set_CustomerAdd"), [] { return new TF_Set_CustomerAdd; });
    registerFormClass(QStringLiteral("TF_Set_ProvideAdd"), [] { return new TF_Set_ProvideAdd; });
    registerFormClass(QStringLiteral("TF_InputCustomer"), [] { return new TF_InputCustomer; });
}

}   // namespace qm
