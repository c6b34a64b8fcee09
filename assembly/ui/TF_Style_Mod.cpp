/*
 * An editor for the lines of one template, working on a sheet in memory that the grid displays.
 * Buttons and context menu lead to the same methods, which change the sheet first, then redraw the
 * grid with showSheet() and set the current cell again. Nothing is sent from here: saving only
 * accepts the dialog, and the code that opened it takes the lines from the sheet. Preview builds
 * its print data from the sheet as it stands, saved or not.
 */
#include "assembly/ui/TF_Style_Mod.h"
#include "assembly/sheet/DeskSale.h"
#include "assembly/ui/DeskDialogs.h"
#include "assembly/ui/SheetGrid.h"
#include "assembly/ui/TF_Style_Access.h"
#include "core/forms/Widgets.h"
#include "core/net/U_Public.h"
#include "core/ui/UiService.h"
#include "platform/dataset/DataSet.h"
#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

namespace qm::desk {

TF_Style_Mod::TF_Style_Mod(const PartPricing& pricing, const QStringList& notes, QWidget* parent)
    : FormBase(QStringLiteral("F_Style_Mod"), QStringLiteral("编辑模板配件"), parent), m_pricing(pricing),
      m_notes(notes)
{
    Button_AddType = makeButton(this, QStringLiteral("Button_AddType"), QStringLiteral("增加类型"));
    Button_DelType = makeButton(this, QStringLiteral("Button_DelType"), QStringLiteral("删除类型"));
    Button_Up = makeButton(this, QStringLiteral("Button_Up"), QStringLiteral("位置上移"));
    Button_Down = makeButton(this, QStringLiteral("Button_Down"), QStringLiteral("位置下移"));
    Button_Preview = makeButton(this, QStringLiteral("Button_Preview"), QStringLiteral("模板预览"));
    Button_Export = makeButton(this, QStringLiteral("Button_Export"), QStringLiteral("模板导出"));
    Button_Save = makeButton(this, QStringLiteral("Button_Save"), QStringLiteral("保存修改"));
    Button_Exit = makeButton(this, QStringLiteral("Button_Exit"), QStringLiteral("退出"));
    auto* tools = new QHBoxLayout;
    for (QPushButton* b : {Button_AddType, Button_DelType, Button_Up, Button_Down, Button_Preview, Button_Export,
                           Button_Save, Button_Exit})
        tools->addWidget(b);
    tools->addStretch();

    Label_StyleID = makeLabel(this, QStringLiteral("Label_StyleID"), QString());
    Label_StyleName = makeLabel(this, QStringLiteral("Label_StyleName"), QString());
    Label_Total = makeLabel(this, QStringLiteral("Label_Total"), QString());
    auto* values = new QHBoxLayout;
    values->addWidget(new QLabel(QStringLiteral("模板编号："), this));
    values->addWidget(Label_StyleID);
    values->addSpacing(30);
    values->addWidget(new QLabel(QStringLiteral("模板名称："), this));
    values->addWidget(Label_StyleName);
    values->addSpacing(30);
    values->addWidget(new QLabel(QStringLiteral("总金额："), this));
    values->addWidget(Label_Total);
    values->addStretch();

    // The grid gets the address of this dialog's own sheet, so both work on the same rows. The
    // notes come through a callback that reads the member when called.
    AdvStringGrid1 = new SheetGrid(
        &sheet, [this] { return m_notes; }, this);
    AdvStringGrid1->setObjectName(QStringLiteral("AdvStringGrid1"));
    auto* l = new QVBoxLayout(this);
    l->addLayout(tools);
    l->addLayout(values);
    l->addWidget(AdvStringGrid1, 1);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    PopupMenu1->addAction(QStringLiteral("添加类型"), this, &TF_Style_Mod::addType);
    PopupMenu1->addAction(QStringLiteral("删除类型"), this, &TF_Style_Mod::deleteType);
    PopupMenu1->addAction(QStringLiteral("位置上移"), this, [this] { moveType(-1); });
    PopupMenu1->addAction(QStringLiteral("位置下移"), this, [this] { moveType(1); });
    PopupMenu1->addSeparator();
    PopupMenu1->addAction(QStringLiteral("模板预览"), this, &TF_Style_Mod::preview);
    PopupMenu1->addAction(QStringLiteral("模板导出"), this, &TF_Style_Mod::exportGrid);
    PopupMenu1->addSeparator();
    PopupMenu1->addAction(QStringLiteral("保存修改"), this, &QDialog::accept);
    PopupMenu1->addAction(QStringLiteral("退出"), this, &QDialog::reject);

    // The position arrives in viewport coordinates, so it is the viewport that maps it to the
    // screen; mapping from the grid would shift the menu by the size of the headers.
    connect(AdvStringGrid1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu1->popup(AdvStringGrid1->viewport()->mapToGlobal(at)); });
    connect(AdvStringGrid1, &SheetGrid::pickRequested, this, &TF_Style_Mod::pickPart);
    connect(Button_AddType, &QPushButton::clicked, this, &TF_Style_Mod::addType);
    connect(Button_DelType, &QPushButton::clicked, this, &TF_Style_Mod::deleteType);
    connect(Button_Up, &QPushButton::clicked, this, [this] { moveType(-1); });
    connect(Button_Down, &QPushButton::clicked, this, [this] { moveType(1); });
    connect(Button_Preview, &QPushButton::clicked, this, &TF_Style_Mod::preview);
    connect(Button_Export, &QPushButton::clicked, this, &TF_Style_Mod::exportGrid);
    connect(Button_Save, &QPushButton::clicked, this, &QDialog::accept);
    connect(Button_Exit, &QPushButton::clicked, this, &QDialog::reject);
    resize(1100, 640);
    // The size set before this is the one the window takes when it leaves the maximized state.
    setWindowState(Qt::WindowMaximized);
    showSheet();
}

// Only the heading data is set here, not the lines. The number and the remark are kept because
// preview() prints them.
void TF_Style_Mod::setTemplate(const QString& id, const QString& name, const QString& totalText,
                               const QString& remarkText)
{
    styleId = id;
    styleName = name;
    total = totalText;
    remark = remarkText;
    Label_StyleID->setText(id);
    Label_StyleName->setText(name);
    Label_Total->setText(totalText);
}

void TF_Style_Mod::showSheet() { AdvStringGrid1->showSheet(); }

void TF_Style_Mod::showEvent(QShowEvent* event)
{
    FormBase::showEvent(event);
    // The first show draws the sheet again, because it may have been filled after the constructor
    // drew it. Later shows change nothing, so the user's place in the grid is kept.
    if (m_shown) return;
    m_shown = true;
    showSheet();
    if (sheet.rowCount() > 0) AdvStringGrid1->setCurrentCell(0, ColName);
}

// The new row's index comes from the sheet, which decides where the type goes; the name cell of
// that row becomes current, ready for choosing a part.
void TF_Style_Mod::addType()
{
    QString type;
    {
        // Tag 0 marks the call as coming from the template editor, and the sheet is passed so that
        // a type already in it is asked about. The inner block destroys the dialog before the grid
        // is touched.
        TF_Style_Access_Add dialog(0, sheet, this);
        if (dialog.exec() != QDialog::Accepted) return;
        type = dialog.partType();
    }
    AdvStringGrid1->dropEditor();
    const int r = sheet.addPartType(type);
    showSheet();
    AdvStringGrid1->setCurrentCell(r, ColName);
}

void TF_Style_Mod::deleteType()
{
    const QList<int> rows = AdvStringGrid1->selectedSheetRows();
    // With nothing selected this does nothing, except on a sheet of exactly one row: then the
    // empty list still goes to removeRows, which handles that case. Five rows and no selection
    // return here; one row and no selection carry on.
    if (rows.isEmpty() && sheet.rowCount() != 1) return;
    AdvStringGrid1->dropEditor();
    sheet.removeRows(rows);
    showSheet();
}

// The column is read before the redraw so that the current cell can follow its row: from row 3
// with step -1 it ends in row 2, same column. If the sheet refuses the move, the grid is not
// redrawn.
void TF_Style_Mod::moveType(int step)
{
    const int r = AdvStringGrid1->currentSheetRow();
    if (r < 0) return;
    const int column = AdvStringGrid1->currentColumn();
    AdvStringGrid1->setFocus();
    if (!sheet.moveRow(r, step)) return;
    showSheet();
    AdvStringGrid1->setCurrentCell(r + step, column < 0 ? ColName : column);
}

bool TF_Style_Mod::pickPart(int row)
{
    // The qualifier is needed because this method hides the free function of the same name. That
    // function writes the chosen part into the sheet; on false the grid is left as it is.
    if (!desk::pickPart(sheet, row, m_pricing, this)) return false;
    AdvStringGrid1->dropEditor();
    showSheet();
    AdvStringGrid1->setCurrentCell(row, ColName);
    return true;
}

void TF_Style_Mod::preview()
{
    AdvStringGrid1->setFocus();
    DataSet rows;
    print::Variables vars;
    {
        // The busy cursor covers only the gathering of the data; the block ends before printSheet,
        // so the normal cursor is back by then.
        ui::BusyCursor busy;
        fillPrintRows(rows, sheet);
        SheetHeader header;
        // A template has no customer or order data here, so the remark is the only header field
        // filled.
        header.remark = remark;
        vars = sheetVariables(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")), styleId, header,
                              pub().U_Name, nullptr);
    }
    printSheet(vars, rows);
}

void TF_Style_Mod::exportGrid() { AdvStringGrid1->exportExcel(this); }

}   // namespace qm::desk
