/*
 * Lays a tab control over an existing form so that its entry widgets and an order query page can
 * take turns. The entry widgets never move into a tab: they stay in the form's outer layout, and
 * showEntryPage() shows or hides them as the page changes. entryWidgets() has to collect them
 * before buildOrderQueryPage() inserts the tab control into the same layout, or the control would
 * be listed and hidden along with them.
 */
#include "backoffice/documents/OrderPages.h"
#include "core/forms/Widgets.h"
#include "core/lists/ui/ListFillers.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace qm::documents {

namespace {

DataGrid* grid(QWidget* parent, const char* name, DataSet* data, const QList<GridColumn>& columns)
{
    auto* g = new DataGrid(parent);
    g->setObjectName(QString::fromLatin1(name));
    g->setDataSet(data);
    g->setFooterVisible(true);
    g->setColumns(columns);
    return g;
}

}   // namespace

// Looks at the layout's own widgets and those one layout deeper; anything nested further is not
// collected. Call it before showEntryPage() first hides the entry, because widgets hidden that way
// would be left out.
QList<QWidget*> entryWidgets(QVBoxLayout* outer)
{
    QList<QWidget*> out;
    const auto take = [&out](QWidget* w) {
        // A child of a form not yet shown also reports isHidden(), so that test alone would drop
        // everything. The attribute tells an explicit hide() from a widget merely waiting for its
        // parent. Spacers and nested layouts arrive here as null.
        if (w && !(w->isHidden() && w->testAttribute(Qt::WA_WState_ExplicitShowHide))) out << w;
    };
    for (int i = 0; i < outer->count(); ++i) {
        take(outer->itemAt(i)->widget());
        if (QLayout* l = outer->itemAt(i)->layout())
            for (int j = 0; j < l->count(); ++j) take(l->itemAt(j)->widget());
    }
    return out;
}

QPushButton* makePeriodButton(QWidget* parent, const char* name, QDateEdit* from, QDateEdit* to, QPushButton* query)
{
    auto* more = makeButton(parent, name, QStringLiteral("更多查询"));
    auto* periods = new QMenu(more);
    const char* const presets[] = {"今天", "昨天", "前天", "本周", "上周", "本月", "上月", "所有"};
    // The position in `presets` is the code passed to Set_Select_Date, from 0 for 今天 to 7 for 所有,
    // so reordering the texts changes what they do. The bound 8 must match the array's length.
    for (int i = 0; i < 8; ++i)
        periods->addAction(QString::fromUtf8(presets[i]), more,
                           [from, to, query, i] { Set_Select_Date(from, to, query, i); });
    more->setMenu(periods);
    return more;
}

void showEntryPage(QTabWidget* pages, const QList<QWidget*>& entry, int page)
{
    for (QWidget* w : entry) w->setVisible(page == 0);
    // On page 0 the maximum height is that of the tab bar alone, leaving the room below to the
    // entry; QWIDGETSIZE_MAX lifts the limit again for the query page.
    pages->setMaximumHeight(page == 0 ? pages->tabBar()->sizeHint().height() : QWIDGETSIZE_MAX);
}

OrderQueryPage buildOrderQueryPage(QWidget* form, QVBoxLayout* outer, const OrderQueryNames& n, DataSet* orders,
                                   const QList<GridColumn>& orderColumns, DataSet* lines,
                                   const QList<GridColumn>& lineColumns)
{
    OrderQueryPage p;
    p.pages = makePageControl(form, QStringLiteral("RzPageControl1"));
    // The first tab holds an empty widget, since only its tab is needed to switch back to the
    // entry.
    p.pages->addTab(new QWidget, n.entryCaption);
    auto* page = new QWidget;
    p.pages->addTab(page, QStringLiteral("订单查询"));
    auto* q = new QVBoxLayout(page);
    auto* bar = new QHBoxLayout;
    p.from = makeDateEdit(page, QString::fromLatin1(n.from));
    p.to = makeDateEdit(page, QString::fromLatin1(n.to));
    p.text = makeEdit(page, QString::fromLatin1(n.text));
    p.query = makeButton(page, n.query, QStringLiteral("查询"));
    p.received = makeCheckBox(page, QString::fromLatin1(n.received), n.receivedCaption);
    QPushButton* more = makePeriodButton(page, n.more, p.from, p.to, p.query);
    bar->addWidget(new QLabel(n.dateCaption, page));
    bar->addWidget(p.from);
    bar->addWidget(new QLabel(QStringLiteral("至"), page));
    bar->addWidget(p.to);
    bar->addWidget(more);
    bar->addWidget(new QLabel(n.textCaption, page));
    bar->addWidget(p.text, 1);
    bar->addWidget(p.query);
    bar->addWidget(p.received);
    q->addLayout(bar);
    auto* commands = new QHBoxLayout;
    p.exportList = makeButton(page, n.exportList, QStringLiteral("导出"));
    p.print = makeButton(page, n.print, QStringLiteral("打印"));
    p.quit = makeButton(page, n.quit, QStringLiteral("退出"));
    p.view = makeButton(page, n.view, QStringLiteral("查看单据"));
    p.change = makeButton(page, n.change, QStringLiteral("修改"));
    p.remove = makeButton(page, n.remove, QStringLiteral("删除"));
    p.post = makeButton(page, n.post, n.postCaption);
    commands->addStretch(1);
    for (QPushButton* b : {p.exportList, p.print, p.view, p.change, p.remove, p.post, p.quit}) commands->addWidget(b);
    q->addLayout(commands);
    p.orders = grid(page, "DBGridEh2", orders, orderColumns);
    if (n.frozenColumns) p.orders->setFrozenColumns(n.frozenColumns);
    q->addWidget(p.orders, 3);
    p.label = new QLabel(QStringLiteral("该单据的订货明细  单据号："), page);
    p.label->setObjectName(QString::fromLatin1(n.label));
    q->addWidget(p.label);
    p.lines = grid(page, "DBGridEh3", lines, lineColumns);
    q->addWidget(p.lines, 2);
    // Without a name the pointer stays null, which OrderForm::attachQueryPage() tests before
    // connecting it.
    if (n.exportLines) {
        p.exportLines = makeButton(page, n.exportLines, QStringLiteral("导出"));
        q->addWidget(p.exportLines, 0, Qt::AlignRight);
    }
    // Index 0 puts the tabs above the entry's widgets and shifts every existing item of `outer`
    // down by one.
    outer->insertWidget(0, p.pages);
    return p;
}

}   // namespace qm::documents
