/*
 * Lists the branch's couriers in a grid and lets the operator add, change, delete, export and
 * print them. Open_Kdxx reads the rows into CDS, and the buttons, the popup menu and a double
 * click all lead to the same few methods. Adding and changing go through TF_KdxxAdd, which writes
 * the database itself before it reports acceptance. Afterwards add reads the list again, while
 * change and remove bring only the current row of CDS up to date.
 */
#include "backoffice/documents/TF_Kdxx.h"
#include "backoffice/documents/TF_KdxxAdd.h"
#include "core/forms/Widgets.h"
#include "core/lists/ui/GridTools.h"
#include "core/net/U_Public.h"
#include "core/ui/UiService.h"
#include "platform/sql/SqlDatabase.h"

#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

namespace qm::documents {

TF_Kdxx::TF_Kdxx(QWidget* parent) : ListForm(QStringLiteral("F_Kdxx"), QStringLiteral("快递或物流信息"), parent)
{
    // The keys are field names of the Kdxx table, which Open_Kdxx reads with select *. The first
    // two footers belong together: the text under the name column labels the count under the phone
    // column.
    setGridColumns({{QStringLiteral("Kdxx_Mc"),
                     QStringLiteral("快递名称"),
                     140,
                     true,
                     {},
                     FooterKind::Text,
                     QStringLiteral("记录数：")},
                    {QStringLiteral("Kdxx_Lxdh"), QStringLiteral("联系电话"), 110, true, {}, FooterKind::Count, {}},
                    {QStringLiteral("Kdxx_Lxr"), QStringLiteral("联系人"), 80},
                    {QStringLiteral("Kdxx_Lxdz"), QStringLiteral("联系地址"), 200},
                    {QStringLiteral("Kdxx_Dj"), QStringLiteral("默认价格"), 80, true, QStringLiteral("0.00")},
                    {QStringLiteral("Kdxx_Bz"), QStringLiteral("备注"), 160}});
    Button_Add = addButton(QStringLiteral("Button_Add"), QStringLiteral("添加"), 0, [this] { add(); });
    Button_Edit = addButton(QStringLiteral("Button_Edit"), QStringLiteral("修改"), 0, [this] { change(); });
    Button_Delete = addButton(QStringLiteral("Button_Delete"), QStringLiteral("删除"), 0, [this] { remove(); });
    Button_Export = addButton(QStringLiteral("Button_Export"), QStringLiteral("导出"), 0,
                              [this] { SaveExcel(DBGrid1); });
    Button_Print = addButton(QStringLiteral("Button_Print"), QStringLiteral("打印"), 0,
                             [this] { PrintGrid(DBGrid1, windowTitle()); });
    Button_Exit = addButton(QStringLiteral("Button_Exit"), QStringLiteral("退出"), 0, [this] { onEscape(); });
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, [this] { change(); });
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("PopupMenu1"));
    // The captions are plain UTF-8 literals, hence fromUtf8 in the loop. connect copies each
    // function, so the array may go out of scope when the constructor ends.
    const std::pair<const char*, std::function<void()>> items[] = {
        {"添加", [this] { add(); }},
        {"修改", [this] { change(); }},
        {"删除", [this] { remove(); }},
        {"导出", [this] { SaveExcel(DBGrid1); }},
        {"打印", [this] { PrintGrid(DBGrid1, windowTitle()); }},
        {"设置显示列", [this] { SeTtitle(DBGrid1); }},
    };
    for (const auto& [text, run] : items)
        connect(menu->addAction(QString::fromUtf8(text)), &QAction::triggered, this, run);
    DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    // A scroll area reports this position in viewport coordinates, so it is mapped through the
    // viewport; mapping through the grid would shift the menu by the height of the header.
    connect(DBGrid1, &QWidget::customContextMenuRequested, this,
            [this, menu](const QPoint& at) { menu->popup(DBGrid1->viewport()->mapToGlobal(at)); });
    Open_Kdxx();
    KeepGridLayouts(this);
    resize(820, 480);
}

// Sorting by ID matters to add, which takes the last row for the new one; that holds as long as
// new rows get the highest ID.
bool TF_Kdxx::Open_Kdxx()
{
    return load(QStringLiteral("select * from Kdxx where Chain_ID = ") + sql::quote(pub().Chain_ID)
                + QStringLiteral(" order by ID"));
}

// The dialog's tag stays 0, which makes its save insert. The insert names no ID, so the list has
// to be read again before the new row can be changed or deleted by its ID. The cursor moves to the
// end only if that read succeeded.
void TF_Kdxx::add()
{
    TF_KdxxAdd dialog(this);
    if (dialog.exec() != QDialog::Accepted) return;
    if (Open_Kdxx()) CDS.last();
}

// Fills the dialog from the current row and, once it was accepted, copies the fields back into
// that row. By then the dialog's own update has succeeded; a cancelled dialog leaves CDS as it
// was.
void TF_Kdxx::change()
{
    if (!hasRows()) return;
    TF_KdxxAdd dialog(this);
    // The row's ID turns the dialog's save into an update; left at 0, it would insert a second
    // courier.
    dialog.setTag(int(CDS.value(QStringLiteral("ID")).toInt()));
    dialog.AdvEdit_Mc->setText(current(QStringLiteral("Kdxx_Mc")));
    dialog.AdvEdit_Lxdh->setText(current(QStringLiteral("Kdxx_Lxdh")));
    dialog.AdvEdit_Lxr->setText(current(QStringLiteral("Kdxx_Lxr")));
    dialog.AdvEdit_Lxdz->setText(current(QStringLiteral("Kdxx_Lxdz")));
    dialog.AdvEdit_Bz->setText(current(QStringLiteral("Kdxx_Bz")));
    // Always two decimals in the box, so a price of 12.5 is shown as 12.50.
    dialog.AdvEdit_Dj->setText(CDS.value(QStringLiteral("Kdxx_Dj")).toCurrency().toFixed(2));
    dialog.AdvEdit_Path->setText(current(QStringLiteral("ReportPath")));
    if (dialog.exec() != QDialog::Accepted) return;
    // The row in place, without reading the list again.
    CDS.edit();
    CDS.setValue(QStringLiteral("Kdxx_Mc"), dialog.AdvEdit_Mc->text().trimmed());
    CDS.setValue(QStringLiteral("Kdxx_Lxdh"), dialog.AdvEdit_Lxdh->text().trimmed());
    CDS.setValue(QStringLiteral("Kdxx_Lxr"), dialog.AdvEdit_Lxr->text().trimmed());
    CDS.setValue(QStringLiteral("Kdxx_Lxdz"), dialog.AdvEdit_Lxdz->text().trimmed());
    CDS.setValue(QStringLiteral("Kdxx_Bz"), dialog.AdvEdit_Bz->text().trimmed());
    CDS.setValue(QStringLiteral("Kdxx_Dj"), dialog.AdvEdit_Dj->money());
    CDS.setValue(QStringLiteral("ReportPath"), dialog.AdvEdit_Path->text().trimmed());
    CDS.post();
}

// The database goes first, and the row leaves CDS only when that delete succeeded. The other way
// round, a failed delete would hide a courier that still exists until the next read.
void TF_Kdxx::remove()
{
    if (!hasRows()) return;
    if (!ui::confirm(QStringLiteral("是否要删除该快递信息吗?"))) return;
    if (!Exec_SQL(QStringLiteral("delete from Kdxx where ID = ")
                  + QString::number(CDS.value(QStringLiteral("ID")).toInt())))
        return;
    CDS.deleteRecord();
}

}   // namespace qm::documents
