/*
 * Fills combo boxes and trees from the shared lists and from SQL, and applies date presets to a
 * pair of date edits. The combo loaders hand an optional list to refill, where an absent list
 * leaves the old entries standing. loadTree does the like for trees, clearing one only after its
 * query has succeeded.
 */
#include "core/lists/ui/ListFillers.h"

#include "core/lists/ListTools.h"
#include "core/lists/ui/CategoryTreeView.h"
#include "core/net/U_Public.h"
#include "core/net/DataModule.h"
#include "core/ui/UiService.h"
#include "platform/dataset/DataSet.h"
#include "platform/sql/SqlDatabase.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDateEdit>
#include <QMenu>
#include <QPushButton>
#include <QTreeWidget>

namespace qm {

namespace {

// An empty list, unlike an absent one, clears the combo. With select 0 and no entries, 0 < 0 fails
// and the index becomes -1; the default -1 drops the selection Qt may make while entries are
// added.
void refill(QComboBox* combo, const std::optional<QStringList>& items, int select = -1)
{
    if (!combo || !items) return;
    combo->clear();
    combo->addItems(*items);
    combo->setCurrentIndex(select < combo->count() ? select : -1);
}

void loadTree(QTreeWidget* tree, const QString& sql)
{
    if (!tree) return;
    ui::BusyCursor busy;
    DataSet ds;
    if (!Select_SQL(sql, ds)) return;
    tree->clear();
    Fill_Tree_View(QStringLiteral("0"), nullptr, ds, tree);
    if (tree->topLevelItemCount() > 0) tree->topLevelItem(0)->setExpanded(true);
}

}   // namespace

void Load_Kdxx(QComboBox* combo) { refill(combo, lists::couriers(), 0); }
void Get_Brand(QComboBox* combo) { refill(combo, lists::brands()); }
void Get_bxsm(QComboBox* combo) { refill(combo, lists::warrantyTexts()); }

void Load_Chain(QComboBox* combo, QStringList& ids)
{
    const std::optional<lists::Chains> chains = lists::chains();
    if (!combo || !chains) return;
    refill(combo, chains->names);
    ids = chains->ids;
}

void Load_Settlement(QComboBox* combo, QList<bool>& flags, int xszt)
{
    const std::optional<lists::Settlements> s = lists::settlements();
    if (!combo || !s) return;
    refill(combo, s->names);
    // Any xszt other than 0 or 1 still fills the combo but leaves flags as they were.
    if (xszt != 0 && xszt != 1) return;
    const QList<bool>& from = xszt == 0 ? s->purchaseOnCredit : s->saleOnCredit;
    // flags keeps its size, so the caller sizes it beforehand: with 3 entries there and 5 in from,
    // only the first 3 are copied.
    for (qsizetype i = 0; i < from.size() && i < flags.size(); ++i) flags[i] = from[i];
}

// The operator list lives with the session until the data module holds it.
void Load_Czy(QComboBox* combo) { Load_Czy(combo, DM().CDS_Czy); }

void Load_Czy(QComboBox* combo, const DataSet& CDS_Czy)
{
    ui::BusyCursor busy;
    refill(combo, lists::operators(CDS_Czy));
}

void Load_FyZc(QComboBox* combo, int zt) { refill(combo, lists::expenseIncomeKinds(zt)); }
void Load_Hylx(QComboBox* combo) { refill(combo, lists::memberTypes()); }
void Load_Ygxx(QComboBox* combo, int zt) { refill(combo, lists::staff(zt)); }
void Load_AllCkxx(QComboBox* combo) { refill(combo, lists::warehouses()); }
void Get_dwxx(QComboBox* combo) { refill(combo, lists::units()); }

void LoadTree_Ghslx(QTreeWidget* tree)
{
    loadTree(tree, QStringLiteral("select id,Father_Num,Child_Num,NoteName from Provide_Type "));
}

void LoadTree_Khlx(QTreeWidget* tree)
{
    loadTree(tree, QStringLiteral("select id,Father_Num,Child_Num,NoteName from Customer_Type "));
}

void LoadTree_Splx(QTreeWidget* tree)
{
    loadTree(tree, QStringLiteral("select id,Father_Num,Child_Num,NoteName from Part_Class "));
}

void LoadTree_Hyjf(QTreeWidget* tree)
{
    if (!tree) return;
    ui::BusyCursor busy;
    DataSet ds;
    if (!Select_SQL(QStringLiteral("select id,Father_Num,Child_Num,NoteName,jf from Part_Class "), ds)) return;
    Load_Tree(QStringLiteral("0"), nullptr, ds, tree);
    if (tree->topLevelItemCount() > 0) tree->topLevelItem(0)->setExpanded(true);
}

QString Get_Selectck(const QComboBox* combo)
{
    QStringList items;
    if (combo)
        for (int i = 0; i < combo->count(); ++i) items << combo->itemText(i);
    return Get_Selectck(items);
}

// Collects the numbers below node depth first, leaving out node itself. Each number has a comma in
// front, so the result can follow a first value in an SQL list: children 3 and 4, with 5 under 3,
// give 3, 5, 4, each quoted. A null node or a leaf gives an empty string.
QString GetString(const QTreeWidgetItem* node)
{
    QString out;
    if (!node) return out;
    for (int i = 0; i < node->childCount(); ++i) {
        const QTreeWidgetItem* child = node->child(i);
        out += QLatin1Char(',') + sql::quote(nodeDate(child).Num);
        out += GetString(child);
    }
    return out;
}

void Set_Select_Date(QDateEdit* from, QDateEdit* to, QAbstractButton* query, int zt, const QDate& today)
{
    const std::optional<DateRange> range = selectDatePreset(zt, today);
    if (!range) return;
    if (from) from->setDate(range->from);
    if (to) to->setDate(range->to);
    // The click comes last so that its handler finds both new dates; without a range it is not
    // reached.
    if (query) query->click();
}

QPushButton* makePeriodPresetButton(QWidget* parent, const QString& name, QDateEdit* from, QDateEdit* to,
                                    QAbstractButton* query)
{
    // The position is the zt handed to Set_Select_Date, from 0 for 今天 to 7 for 所有, so reordering
    // the texts changes what each entry does.
    static const char* const presets[] = {"今天", "昨天", "前天", "本周", "上周", "本月", "上月", "所有"};
    auto* more = new QPushButton(QStringLiteral("更多查询"), parent);
    more->setObjectName(name);
    more->setAutoDefault(false);
    auto* menu = new QMenu(more);
    for (int zt = 0; zt < 8; ++zt) {
        QAction* a = menu->addAction(QString::fromUtf8(presets[zt]));
        a->setObjectName(name + QStringLiteral("_Preset%1").arg(zt));
        // The widgets are captured as plain pointers and must live as long as the button can be
        // used; a null one is skipped by Set_Select_Date.
        QObject::connect(a, &QAction::triggered, more, [from, to, query, zt] { Set_Select_Date(from, to, query, zt); });
    }
    more->setMenu(menu);
    return more;
}

}   // namespace qm
