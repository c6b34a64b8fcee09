#include "backoffice/inventory/InventoryWidgets.h"
#include "backoffice/settings/ListForm.h"
#include "core/forms/Widgets.h"
#include "core/lists/ui/ListFillers.h"
#include "core/net/U_Public.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>

namespace qm::inventory {

QComboBox* warehouseBox(QWidget* parent, const char* name)
{
    QComboBox* c = makeComboBox(parent, QString::fromLatin1(name));
    c->addItem(QStringLiteral("所有仓库"));
    c->addItems(pub().Ware_Name);
    c->setCurrentIndex(0);
    return c;
}

QHBoxLayout* dialogButtons(QWidget* parent, QPushButton*& ok, QPushButton*& cancel, const QString& okText,
                           const QString& cancelText)
{
    ok = makeButton(parent, QStringLiteral("Button1"), okText);
    cancel = makeButton(parent, QStringLiteral("Button2"), cancelText);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(ok);
    row->addWidget(cancel);
    return row;
}

QPushButton* periodPresetButton(QWidget* parent, QDateEdit* from, QDateEdit* to, QAbstractButton* query)
{
    QPushButton* more = makeButton(parent, QStringLiteral("Button_More"), QStringLiteral("更多查询"));
    auto* presets = new QMenu(more);
    int zt = 0;
    for (const char* preset : {"今天", "昨天", "前天", "本周", "上周", "本月", "上月", "所有"}) {
        const int n = zt++;
        QObject::connect(presets->addAction(QString::fromUtf8(preset)), &QAction::triggered, more,
                         [from, to, query, n] { Set_Select_Date(from, to, query, n); });
    }
    more->setMenu(presets);
    return more;
}

} // namespace qm::inventory
