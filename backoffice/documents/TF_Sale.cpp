#include "backoffice/documents/TF_Sale.h"
#include "backoffice/mainwindow/FormRegistry.h"
#include "core/forms/FormBase.h"
#include "core/forms/Widgets.h"
#include "core/session/Rights.h"

#include <QGridLayout>
#include <QPushButton>
#include <QToolButton>

namespace qm {

namespace sales {

namespace {

using settings::Opens;
using settings::Target;

// One row per picture button; another command of the page is one more row here.
const Target kButtons[] = {
    {"AdvShapeButton1", "商品销售", &rights::AddSale, "TF_S_XS", "F_S_XS", Opens::Tab},
    {"AdvShapeButton2", "销售退货", &rights::AddSaleReturn, "TF_S_XSTH", "F_S_XSTH", Opens::Tab},
    {"AdvShapeButton3", "销售查询", &rights::SaleQuery, "TF_S_XS_TH", "F_S_XS_TH", Opens::Tab},
    {"AdvShapeButton5", "销售换货", &rights::SaleExchange, "TF_S_HH", "F_S_hh", Opens::Tab},
    {"AdvShapeButton11", "销售订单", &rights::AddSaleOrder, "TF_S_DD", "F_S_DD", Opens::Tab},
};

// One row per text link.
const Target kLinks[] = {
    {"Label15", "临时保存记录", &rights::SaleOrderQuery, "TF_Temp_dj", "F_Temp_dj", Opens::Tab, -1, 7},
    {"Label13", "序列号变动查询", &rights::SerialChangeQuery, "TF_chcx", "F_chcx", Opens::Tab},
};

} // namespace

std::span<const Target> saleButtons() { return kButtons; }
std::span<const Target> saleLinks() { return kLinks; }

void runSaleTarget(const Target& t, QWidget* parent)
{
    if (!settings::openTarget(t, parent)) return;
    if (t.opens == Opens::Tab && t.tag)
        if (FormBase* form = formVariable(QString::fromLatin1(t.formClass))) form->setProperty("Kind", t.tag);
}

void layoutPage(QWidget* panel, std::span<const Target> buttons, std::span<const Target> links, const QColor& colour,
                const std::function<QString(const QString& hint)>& glyph)
{
    auto* grid = new QGridLayout(panel);
    grid->setSpacing(24);
    int i = 0;
    for (const settings::Target& t : buttons) {
        const QString hint = QString::fromUtf8(t.hint);
        QToolButton* b = settings::makeTargetTile(panel, t, glyph(hint), colour);
        grid->addWidget(b, 0, i++);
        QObject::connect(b, &QToolButton::clicked, panel, [panel, &t] { runSaleTarget(t, panel->window()); });
    }
    const int columns = i;
    auto* linkGrid = new QGridLayout;
    i = 0;
    for (const settings::Target& t : links) {
        QPushButton* l = settings::makeTargetLink(panel, t);
        linkGrid->addWidget(l, i / 4, i % 4);
        QObject::connect(l, &QPushButton::clicked, panel, [panel, &t] { runSaleTarget(t, panel->window()); });
        ++i;
    }
    grid->addLayout(linkGrid, 1, 0, 1, columns ? columns : 1);
    panel->adjustSize();
    panel->move(20, 40);
}

} // namespace sales

TF_Sale::TF_Sale(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("F_Sale1"));
    RzPanel1 = new QWidget(this);
    RzPanel1->setObjectName(QStringLiteral("RzPanel1"));
    // The two characters that tell the tiles apart: "换货" of 销售换货, "订单" of 销售订单.
    sales::layoutPage(RzPanel1, sales::saleButtons(), sales::saleLinks(), QColor(0xd0, 0x7a, 0x22), [](const QString& hint) {
        return hint.startsWith(QStringLiteral("销售")) ? hint.right(2) : hint.left(2);
    });
}

QAbstractButton* TF_Sale::command(const QString& name) const
{
    return RzPanel1->findChild<QAbstractButton*>(name);
}

} // namespace qm
