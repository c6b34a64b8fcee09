/*
 * Shows the staff list with its search line, buttons and context menu, and carries out the actions
 * on the current row. The rows live in CDS, which DBGrid1 displays directly; query replaces them,
 * and the row actions do nothing while CDS is inactive or empty. Adding and changing go through a
 * modal editor and then query again. Deleting, disabling and setting commission first reach the
 * database or the server and only then adjust the row in CDS, without another query.
 */
#include "backoffice/partners/TF_Set_Personnel.h"
#include "backoffice/partners/FormParts.h"
#include "backoffice/partners/PartnerLists.h"
#include "core/staff/ui/TF_Set_PersonnelAdd.h"
#include "backoffice/partners/TF_ygtc.h"
#include "core/forms/DataGrid.h"
#include "core/forms/Widgets.h"
#include "core/lists/ListTools.h"
#include "core/lists/ui/GridTools.h"
#include "core/net/U_Public.h"
#include "core/ui/UiService.h"
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

namespace qm {

using partners::namedButton;

namespace {

// The first two columns share the footer: a fixed caption under the number and the record count
// under the name.
QList<GridColumn> staffColumns()
{
    return {
        {QStringLiteral("Personnel_id"),
         QStringLiteral("员工编号"),
         90,
         true,
         {},
         FooterKind::Text,
         QStringLiteral("记录数：")},
        {QStringLiteral("Personnel_Name"), QStringLiteral("员工姓名"), 100, true, {}, FooterKind::Count},
        {QStringLiteral("Personnel_Section"), QStringLiteral("所在部门"), 100},
        {QStringLiteral("Personnel_Stop"), QStringLiteral("是否禁用"), 70, true, {}, FooterKind::None, {}, true, true},
        {QStringLiteral("Chain_Name"), QStringLiteral("所属分店"), 110},
        {QStringLiteral("Personnel_BZ"), QStringLiteral("备注"), 200}};
}

}   // namespace

TF_Set_Personnel::TF_Set_Personnel(QWidget* parent)
    : FormBase(QStringLiteral("F_Set_Personnel"), QStringLiteral("员工设置"), parent)
{
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("员工编号或名称："), this));
    Edit1 = makeEdit(this, QStringLiteral("Edit1"));
    top->addWidget(Edit1);
    auto* find = namedButton(this, QStringLiteral("Button_Query"), QStringLiteral("查询"));
    top->addWidget(find);
    CheckBox1 = makeCheckBox(this, QStringLiteral("CheckBox1"), QStringLiteral("显示禁用员工"));
    top->addWidget(CheckBox1);
    top->addStretch();
    layout->addLayout(top);
    auto* buttons = new QHBoxLayout;
    // Ties each button's object name and caption to the method it calls, so a new action takes one
    // more row in the table below.
    struct B {
        const char* name;
        const char* text;
        void (TF_Set_Personnel::*slot)();
    };
    const B bs[] = {{"Button_Add", "添加员工(F2)", &TF_Set_Personnel::add},
                    {"Button_Edit", "修改员工(F3)", &TF_Set_Personnel::change},
                    {"Button_Del", "删除员工(F4)", &TF_Set_Personnel::remove},
                    {"Button_Export", "导出员工(F5)", &TF_Set_Personnel::exportList},
                    {"Button_Print", "打印(F6)", &TF_Set_Personnel::print},
                    {"Button_Tc", "设置提成(F7)", &TF_Set_Personnel::commission}};
    for (const B& b : bs) {
        // The captions hold Chinese text and need fromUtf8; the object names are plain ASCII.
        auto* button = namedButton(this, QString::fromLatin1(b.name), QString::fromUtf8(b.text));
        connect(button, &QPushButton::clicked, this, b.slot);
        buttons->addWidget(button);
    }
    auto* exit = namedButton(this, QStringLiteral("Button_Exit"), QStringLiteral("退出(Esc)"));
    connect(exit, &QPushButton::clicked, this, [this] { onEscape(); });
    buttons->addWidget(exit);
    buttons->addStretch();
    layout->addLayout(buttons);

    DBGrid1 = new DataGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDataSet(&CDS, staffColumns());
    DBGrid1->setFooterVisible(true);
    DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    layout->addWidget(DBGrid1);
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    N_Stop = PopupMenu1->addAction(QStringLiteral("是否禁用"));
    N_Stop->setObjectName(QStringLiteral("N_Stop"));
    N_Stop->setCheckable(true);
    QAction* columns = PopupMenu1->addAction(QStringLiteral("设置显示列"));
    // Uses triggered, which answers a user's choice. toggled would also fire on the setChecked
    // call made before the menu opens and would change the employee by merely showing the menu.
    connect(N_Stop, &QAction::triggered, this, &TF_Set_Personnel::toggleStop);
    connect(columns, &QAction::triggered, this, [this] { SeTtitle(DBGrid1); });
    connect(DBGrid1, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        // The check mark is brought in line with the current row each time the menu opens; with no
        // row it is cleared.
        N_Stop->setChecked(CDS.active() && !CDS.isEmpty() && CDS.value(QStringLiteral("Personnel_Stop")).toBool());
        PopupMenu1->popup(DBGrid1->viewport()->mapToGlobal(at));
    });
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, &TF_Set_Personnel::change);
    connect(find, &QPushButton::clicked, this, &TF_Set_Personnel::query);
    connect(Edit1, &QLineEdit::returnPressed, this, &TF_Set_Personnel::query);
    // clicked leaves the check box already in its new state, so query reads the right value.
    connect(CheckBox1, &QCheckBox::clicked, this, &TF_Set_Personnel::query);
    SetDBGrid(this);
    KeepGridLayouts(this);
    resize(820, 520);
}

// CDS is a member and is destroyed before the base class deletes the child widgets, so the grid
// has to let go of it first.
TF_Set_Personnel::~TF_Set_Personnel() { DBGrid1->setDataSet(nullptr); }

void TF_Set_Personnel::query() { Select_SQL(partners::staffListSql(Edit1->text(), CheckBox1->isChecked()), CDS); }

void TF_Set_Personnel::requeryAt(const QString& code)
{
    query();
    // The query still uses the search text and the check box, so a record outside them may not be
    // there to locate; a failed query can leave CDS inactive.
    if (CDS.active()) CDS.locate(QStringLiteral("Personnel_id"), code);
}

void TF_Set_Personnel::add()
{
    TF_Set_PersonnelAdd editor(this);
    if (editor.exec() == QDialog::Accepted) requeryAt(editor.Edit_ID->text().trimmed());
}

// Copies the current row into the editor. The boxes are filled before setChangeMode, and the row
// is found again afterwards by the number in the editor.
void TF_Set_Personnel::change()
{
    if (!CDS.active() || CDS.isEmpty()) return;
    TF_Set_PersonnelAdd editor(this);
    editor.Edit_ID->setText(CDS.value(QStringLiteral("Personnel_id")).toString());
    editor.Edit_Name->setText(CDS.value(QStringLiteral("Personnel_Name")).toString());
    editor.Edit_Section->setText(CDS.value(QStringLiteral("Personnel_Section")).toString());
    editor.CheckBox_Stop->setChecked(CDS.value(QStringLiteral("Personnel_Stop")).toBool());
    // A branch name that is not in the combo box gives -1, which leaves the box without a
    // selection.
    editor.ComboBox_Chain->setCurrentIndex(
        editor.ComboBox_Chain->findText(CDS.value(QStringLiteral("Chain_Name")).toString()));
    editor.Edit_BZ->setText(CDS.value(QStringLiteral("Personnel_BZ")).toString());
    editor.setChangeMode();
    if (editor.exec() == QDialog::Accepted) requeryAt(editor.Edit_ID->text().trimmed());
}

// Deletes an employee who has no business records. Use is looked up by name, the deletion goes by
// number.
void TF_Set_Personnel::remove()
{
    if (!CDS.active() || CDS.isEmpty()) return;
    DataSet count;
    // If the count cannot be read, nothing is deleted: an unknown count must not pass for zero.
    if (!Select_SQL(partners::staffUseCountSql(CDS.value(QStringLiteral("Personnel_Name")).toString()), count)) return;
    if (count.value(0).toInt() > 0) {
        ui::info(QStringLiteral("该员工已经发生过业务，不能删除！"));
        return;
    }
    if (!ui::confirm(QStringLiteral("是否要删除该员工信息吗?"))) return;
    // The row leaves the grid only after the statement has succeeded.
    if (Exec_SQL(partners::staffDeleteSql(CDS.value(QStringLiteral("Personnel_id")).toString()))) CDS.deleteRecord();
}

// Flips the flag in the database, then in the row. The list is not queried again, so an employee
// just disabled stays visible until the next query.
void TF_Set_Personnel::toggleStop()
{
    if (!CDS.active() || CDS.isEmpty()) return;
    if (!Exec_SQL(partners::staffToggleStopSql(CDS.value(QStringLiteral("Personnel_id")).toString()))) return;
    CDS.edit();
    CDS.setValue(QStringLiteral("Personnel_Stop"), !CDS.value(QStringLiteral("Personnel_Stop")).toBool());
    CDS.post();
}

void TF_Set_Personnel::exportList() { SaveExcel(DBGrid1); }

void TF_Set_Personnel::print() { PrintGrid(DBGrid1, windowTitle()); }

void TF_Set_Personnel::commission()
{
    if (!CDS.active() || CDS.isEmpty()) return;
    TF_ygtc dialog(this);
    dialog.load(CDS.value(QStringLiteral("Personnel_id")).toString(),
                CDS.value(QStringLiteral("Personnel_Name")).toString(),
                CDS.value(QStringLiteral("Personnel_Section")).toString(),
                int(CDS.value(QStringLiteral("Personnel_Tc")).toInt()),
                CDS.value(QStringLiteral("Personnel_Tc_Je")).toString());
    // By the time the dialog is accepted it has saved the settings on the server. The row is
    // updated so that opening the dialog again starts from the new mode and percentage.
    if (dialog.exec() != QDialog::Accepted) return;
    CDS.edit();
    CDS.setValue(QStringLiteral("Personnel_Tc"), dialog.CDS_TC.value(QStringLiteral("zt")));
    CDS.setValue(QStringLiteral("Personnel_Tc_Je"), dialog.CDS_TC.value(QStringLiteral("Personnel_Tc_Je")));
    CDS.post();
}

// F5 arrives through this hook, which is why the key switch below has no case for it.
bool TF_Set_Personnel::onF5()
{
    exportList();
    return true;
}

void TF_Set_Personnel::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_F2:
        add();
        return;
    case Qt::Key_F3:
        change();
        return;
    case Qt::Key_F4:
        remove();
        return;
    case Qt::Key_F6:
        print();
        return;
    case Qt::Key_F7:
        commission();
        return;
    default:
        // Keys not handled above must reach the base class, or its own key handling would stop
        // working here.
        FormBase::keyPressEvent(event);
    }
}

}   // namespace qm
