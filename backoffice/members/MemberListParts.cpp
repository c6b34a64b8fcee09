/*
 * Builds the grid columns and the list grid that the member lists are put together from. The
 * column helpers fill in a GridColumn and differ in number format and footer; memberColumns
 * combines them into the member list and then adjusts single columns by position. listGrid binds
 * such a list to a data set and adds the context menu.
 */
#include "backoffice/members/MemberListParts.h"
#include "core/lists/ui/GridTools.h"
#include <QMenu>

namespace qm::members {

GridColumn textColumn(const char* field, const char* title, int width)
{
    return {QString::fromLatin1(field), QString::fromUtf8(title), width, true, {}, FooterKind::None, {}};
}

GridColumn sumColumn(const char* field, const char* title, int width, const char* format)
{
    return {QString::fromLatin1(field),  QString::fromUtf8(title), width, true,
            QString::fromLatin1(format), FooterKind::Sum,          {}};
}

// Formats like sumColumn but has no total in the footer; memberColumns uses it for the points.
GridColumn numberColumn(const char* field, const char* title, int width, const char* format)
{
    return {QString::fromLatin1(field),  QString::fromUtf8(title), width, true,
            QString::fromLatin1(format), FooterKind::None,         {}};
}

DataGrid* listGrid(QWidget* parent, const char* name, DataSet* data, const QList<GridColumn>& columns, QMenu** menu)
{
    auto* g = new DataGrid(parent);
    g->setObjectName(QString::fromLatin1(name));
    g->setDataSet(data, columns);
    g->setFooterVisible(true);
    g->setRowSelect(true);
    // The grid owns the menu, so the pointer handed out through menu is valid only as long as the
    // grid lives.
    auto* m = new QMenu(g);
    m->addAction(QStringLiteral("设置显示列"), g, [g] { SeTtitle(g); });
    // Qt emits customContextMenuRequested only under this policy; without it the popup below would
    // not open.
    g->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(g, &QWidget::customContextMenuRequested, g,
                     [g, m](const QPoint& at) { m->popup(g->viewport()->mapToGlobal(at)); });
    if (menu) *menu = m;
    return g;
}

QList<GridColumn> memberColumns(bool withLastPurchase)
{
    QList<GridColumn> c = {textColumn("M_ID", "会员编号", 100),
                           textColumn("M_Name", "会员姓名", 90),
                           textColumn("M_Type", "会员类型", 80),
                           numberColumn("M_Integral", "会员积分", 70, "0"),
                           sumColumn("M_Money", "卡内金额", 80),
                           sumColumn("M_Consume", "累计消费", 90),
                           textColumn("M_State", "会员状态", 60),
                           textColumn("Add_RQ", "加入日期", 90),
                           textColumn("M_Sex", "性别", 40),
                           textColumn("M_Birthday", "会员生日", 70),
                           textColumn("End_Data", "到期日期", 90),
                           textColumn("M_Tel", "联系电话", 100),
                           textColumn("M_Credentials", "证件号码", 130),
                           textColumn("M_Address", "联系地址", 160),
                           textColumn("M_Bz", "备注", 160)};
    // The label and the count sit in neighbouring footer cells, so they read as one text, "记录数："
    // and the number.
    c[0].footer = FooterKind::Text;
    c[0].footerText = QStringLiteral("记录数：");
    c[1].footer = FooterKind::Count;
    c[6].checkBox = true;
    c[6].readOnly = true;
    // Inserted last, because the positions used above would shift: M_State moves from 6 to 7 once
    // this column is in.
    if (withLastPurchase) c.insert(2, textColumn("End_Rq", "最后消费日期", 130));
    return c;
}

}   // namespace qm::members
