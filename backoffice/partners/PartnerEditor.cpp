/*
 * Implements the add and change dialog that the partner editors build on. The constructor creates
 * the controls and the type popup, and the subclass then calls layOut, which arranges them and
 * asks for a new code. Saving checks the boxes, lets the subclass send the record, and then either
 * closes the dialog or prepares it for the next record. Whether a record is added or changed is
 * not stored separately but read from the enabled state of the code box.
 */
#include "backoffice/partners/PartnerEditor.h"
#include "backoffice/partners/FormParts.h"
#include "backoffice/partners/PartnerLists.h"
#include "core/forms/FormRows.h"
#include "core/forms/Widgets.h"
#include "core/lists/CategoryTree.h"
#include "core/lists/ui/CategoryTreeView.h"
#include "core/ui/UiService.h"
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qm {

using partners::namedButton;
using partners::refuseInput;

PartnerEditor::PartnerEditor(const Texts& texts, QWidget* parent)
    : FormBase(texts.formName, texts.addCaption, parent), m_texts(texts)
{
    Edit_ID = makeEdit(this, QStringLiteral("Edit_ID"));
    Edit_Name = makeEdit(this, QStringLiteral("Edit_Name"));
    Edit_Type = makeEdit(this, QStringLiteral("Edit_Type"), {}, true);
    Button_Type = new QToolButton(this);
    Button_Type->setObjectName(QStringLiteral("Button_Type"));
    Button_Type->setText(QStringLiteral("..."));
    Edit_Linkman = makeEdit(this, QStringLiteral("Edit_Linkman"));
    Edit_Tel = makeEdit(this, QStringLiteral("Edit_Tel"));
    Edit_Address = makeEdit(this, QStringLiteral("Edit_Address"));
    Edit_Qcje = makeAmountEdit(this, QStringLiteral("Edit_Qcje"));
    Edit_BZ = makeEdit(this, QStringLiteral("Edit_BZ"));
    Edit_ID->setMaxLength(50);
    Edit_Name->setMaxLength(200);
    Edit_Linkman->setMaxLength(50);
    Edit_Tel->setMaxLength(50);
    Edit_Address->setMaxLength(200);
    Edit_BZ->setMaxLength(250);
    CheckBox_Stop = makeCheckBox(this, QStringLiteral("CheckBox_Stop"), texts.stopText);
    CheckBox_Mr = makeCheckBox(this, QStringLiteral("CheckBox_Mr"), texts.defaultText);
    CheckBox3 = makeCheckBox(this, QStringLiteral("CheckBox3"), QStringLiteral("保存后继续添加"), true);
    Button_Save = namedButton(this, QStringLiteral("Button_Save"), QStringLiteral("保存(F5)"));
    Button_Exit = namedButton(this, QStringLiteral("Button_Exit"), QStringLiteral("退出"));

    // A popup is a window of its own that closes on a click outside it, while the editor as parent
    // still deletes it.
    Panel_Type = new QWidget(this, Qt::Popup);
    Panel_Type->setObjectName(QStringLiteral("Panel_Type"));
    auto* pl = new QVBoxLayout(Panel_Type);
    TreeView_Type = new QTreeWidget(Panel_Type);
    TreeView_Type->setObjectName(QStringLiteral("TreeView_Type"));
    TreeView_Type->setHeaderHidden(true);
    pl->addWidget(TreeView_Type);
    auto* pb = new QHBoxLayout;
    auto* ok = namedButton(Panel_Type, QStringLiteral("Button_TypeOk"), QStringLiteral("确定"));
    auto* cancel = namedButton(Panel_Type, QStringLiteral("Button_TypeCancel"), QStringLiteral("取消"));
    pb->addStretch();
    pb->addWidget(ok);
    pb->addWidget(cancel);
    pl->addLayout(pb);
    Panel_Type->resize(260, 300);
    connect(Button_Type, &QToolButton::clicked, this, &PartnerEditor::openTypePanel);
    // The current item may be null when nothing is selected; takeType accepts that and leaves the
    // panel open.
    connect(ok, &QPushButton::clicked, this, [this] { takeType(TreeView_Type->currentItem()); });
    connect(cancel, &QPushButton::clicked, Panel_Type, &QWidget::hide);
    connect(TreeView_Type, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* node) { takeType(node); });

    connect(Button_Save, &QPushButton::clicked, this, [this] { save(); });
    connect(Button_Exit, &QPushButton::clicked, this, &QDialog::reject);
    // Restores the remembered tick before the connection below is made. The connection uses
    // clicked, which setChecked does not emit, so only the user's own clicks are saved.
    loadLastChoices({CheckBox3});
    connect(CheckBox3, &QCheckBox::clicked, this, [this] { saveLastChoices({CheckBox3}); });
}

// Must run from the subclass's constructor and not from this class's: it ends in fetchCode, which
// is pure virtual here and reaches the subclass only once that constructor is running.
void PartnerEditor::layOut(const QList<forms::Cell>& fields)
{
    QList<forms::Row> rows;
    // The cell is taken by value because the type field is replaced below by a layout holding the
    // box and its "..." button; the caller's list stays unchanged.
    for (forms::Cell field : fields) {
        if (field.control == Edit_Type) {
            auto* type = new QHBoxLayout;
            type->setSpacing(0);
            type->addWidget(Edit_Type);
            type->addWidget(Button_Type);
            field = forms::Cell(field.caption, type);
        }
        // A field without a caption gets a gap in front, so that its control still lines up with
        // the others in the second column.
        rows << (field.caption.isEmpty() ? forms::Row{forms::Cell::gap(), field} : forms::Row{field});
    }
    auto* boxes = new QHBoxLayout;
    boxes->addWidget(CheckBox_Stop);
    boxes->addWidget(CheckBox_Mr);
    boxes->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(CheckBox3);
    buttons->addStretch();
    buttons->addWidget(Button_Save);
    buttons->addWidget(Button_Exit);
    rows << forms::Row{forms::Cell::gap(), {QString(), boxes}} << forms::Row{{QString(), buttons, 2}};
    auto* grid = new QGridLayout(this);
    forms::addRows(grid, this, rows);
    grid->setColumnStretch(1, 1);
    fetchNewCode();
}

// When the fetch fails, the code box keeps the text it had.
void PartnerEditor::fetchNewCode()
{
    QString next;
    if (fetchCode(next)) Edit_ID->setText(next);
}

void PartnerEditor::setChangeMode()
{
    // This is also the mode switch, since isChange reads it back. Qt reports a widget as disabled
    // when its parent is, so disabling the whole form during an add would make it look like a
    // change.
    Edit_ID->setEnabled(false);
    CheckBox3->hide();
    setWindowTitle(m_texts.changeCaption);
}

bool PartnerEditor::isChange() const { return !Edit_ID->isEnabled(); }

QString PartnerEditor::code() const { return Edit_ID->text().trimmed(); }

// Sets the visible caption and the hidden code together; writing to Edit_Type directly would leave
// typeCode() on the previous type.
void PartnerEditor::setType(const QString& caption, const QString& typeCode)
{
    Edit_Type->setText(caption);
    m_typeCode = typeCode;
}

void PartnerEditor::openTypePanel()
{
    QTreeWidgetItem* found = nullptr;
    if (!Edit_Type->text().isEmpty()) {
        // The node is looked up by caption at every depth of the tree, not by the stored code; if
        // several nodes share the caption, the first one is selected.
        const QList<QTreeWidgetItem*> hits = TreeView_Type->findItems(Edit_Type->text(),
                                                                      Qt::MatchExactly | Qt::MatchRecursive);
        if (!hits.isEmpty()) found = hits.first();
    }
    if (found) {
        TreeView_Type->setCurrentItem(found);
    } else if (TreeView_Type->topLevelItemCount() > 0) {
        TreeView_Type->topLevelItem(0)->setExpanded(true);
    }
    // The popup is placed in screen coordinates, directly below the type box.
    Panel_Type->move(Edit_Type->mapToGlobal(QPoint(0, Edit_Type->height())));
    Panel_Type->show();
    // With the focus in the tree, Enter arrives in onEnter as a choice of type.
    TreeView_Type->setFocus();
}

// Returns false for no node and for the root, leaving the type and the panel as they are. The root
// is recognised by its code or by its caption, for example "所有客户" when the noun is 客户.
bool PartnerEditor::takeType(QTreeWidgetItem* node)
{
    if (!node) return false;
    const TTree_NodeDate d = nodeDate(node);
    // The root stands for every type; a record needs a type of its own.
    if (d.Num == category::kRootCode || node->text(0) == QStringLiteral("所有") + m_texts.noun) return false;
    setType(node->text(0), d.Num);
    Panel_Type->hide();
    return true;
}

Currency PartnerEditor::amount(const NumericEdit* box) { return partners::amountOf(box->text()); }

bool PartnerEditor::onEnter(QWidget* focused)
{
    if (focused == TreeView_Type) {
        takeType(TreeView_Type->currentItem());
        // Enter counts as handled even if the node was refused, so it does not go on to the base
        // form's handling.
        return true;
    }
    return FormBase::onEnter(focused);
}

bool PartnerEditor::onF5()
{
    save();
    return true;
}

// Stops at the first empty required box and puts the focus there. A false result, also after a
// failed send, leaves the dialog open with its entries for another try.
bool PartnerEditor::save()
{
    if (Edit_ID->text().trimmed().isEmpty()) {
        refuseInput(m_texts.noun + QStringLiteral("编号不能为空，请重新输入！"), Edit_ID);
        return false;
    }
    if (Edit_Name->text().trimmed().isEmpty()) {
        refuseInput(m_texts.noun + QStringLiteral("名称不能为空，请重新输入！"), Edit_Name);
        return false;
    }
    if (Edit_Type->text().trimmed().isEmpty()) {
        refuseInput(m_texts.noun + QStringLiteral("类型不能为空，请重新输入！"), Edit_Type);
        return false;
    }
    if (Edit_Qcje->text().trimmed().isEmpty()) Edit_Qcje->setText(QStringLiteral("0"));
    // send receives 1 for a change and 0 for an add.
    if (!send(isChange() ? 1 : 0)) return false;
    // The tick counts only while the box is not hidden, because a remembered tick survives hiding.
    // isHidden reports an explicit hide, whereas isVisible would also be false while the dialog
    // itself is not shown.
    if (!CheckBox3->isHidden() && CheckBox3->isChecked()) {
        fetchNewCode();
        // The type is not cleared here, so the next record starts with the same one unless
        // resetForNext changes it.
        for (QLineEdit* e : {Edit_Name, Edit_Linkman, Edit_Tel, Edit_Address, Edit_BZ}) e->clear();
        CheckBox_Stop->setChecked(false);
        CheckBox_Mr->setChecked(false);
        Edit_Qcje->setText(QStringLiteral("0"));
        resetForNext();
        Edit_ID->setFocus();
    } else {
        accept();
    }
    return true;
}

}   // namespace qm
