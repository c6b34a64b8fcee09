/*
 * Lays out the inventory page from two constant tables, one for the tiles and one for the links,
 * and wires each entry's click to run. An entry carries its object name, caption, right and target
 * form, so the constructor treats all entries of a table alike. run either presses the main
 * window's stock-query button or hands the entry to settings::openTarget.
 */
#include "backoffice/inventory/TF_KC.h"
#include "backoffice/mainwindow/Pictures.h"
#include "backoffice/mainwindow/TForm1.h"
#include "backoffice/settings/SettingsButtons.h"
#include "core/forms/Widgets.h"
#include "core/session/Rights.h"

#include <QGridLayout>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace qm {

namespace {

using settings::Opens;
using settings::Target;

// The stock-query entries have no form of their own here: they press the window's F3 button.
constexpr const char* kStockQuery = "TF_KC_Stock";

// The click handlers and the span from buttons() refer to these entries in place, so the table
// must keep static storage.
const Target kButtons[] = {
    {"AdvShapeButton1", "库存调拨", &rights::AddTransfer, "TF_KC_Change", "F_KC_Change", Opens::Tab},
    {"AdvShapeButton2", "商品报损", &rights::AddLoss, "TF_Bsd", "F_Bsd", Opens::Tab},
    {"AdvShapeButton3", "商品报溢", &rights::AddOverage, "TF_Byd", "F_Byd", Opens::Tab},
    {"AdvShapeButton4", "库存盘点", &rights::EnterStocktake, "TF_KcPd", "F_KcPd", Opens::Tab},
    {"AdvShapeButton8", "捆绑商品", &rights::BundleGoods, "TF_KC_Kb", "F_KC_kb", Opens::Tab},
    {"AdvShapeButton9", "拆分商品", &rights::SplitGoods, "TF_KC_Cf", "F_KC_cf", Opens::Tab},
    {"AdvShapeButton7", "库存查询", nullptr, kStockQuery, "F_KC_Stock", Opens::Tab},
};

const Target kLinks[] = {
    {"Label7", "库存综合查询", nullptr, kStockQuery, "F_KC_Stock", Opens::Tab},
    {"Label8", "库存报警", &rights::StockAlarm, "TF_KC_BJ", "F_KC_BJ", Opens::Tab},
    {"Label1", "库存调拨查询", &rights::TransferQuery, "TF_KC_ChangeCX", "F_KC_ChangeCX", Opens::Tab},
    {"Label2", "报损报溢查询", &rights::LossOverageQuery, "TF_BsByCX", "F_BsByCX", Opens::Tab},
    {"Label3", "序列号库存情况", &rights::SerialStock, "TF_kc_chkcqk", "F_kc_chkcqk", Opens::Tab},
    {"Label4", "序列号变更", &rights::SerialChange, "TF_chbg", "F_chbg", Opens::Tab},
    {"Label5", "库存分布情况", &rights::StockDistribution, "TF_kc_kcfbqk", "F_kc_kcfbqk", Opens::Tab},
    {"Label6", "进销存变动情况", &rights::StockMovement, "TF_kc_jxcbdqk", "F_kc_jxcbdqk", Opens::Tab},
};

// Entries marked with kStockQuery never reach openTarget; without a main window their click does
// nothing.
void run(const Target& t, QWidget* parent)
{
    if (t.formClass == kStockQuery) {
        if (Form1()) Form1()->AdvShapeButton3->click();
        return;
    }
    settings::openTarget(t, parent);
}

}   // namespace

TF_KC::TF_KC(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("F_KC1"));
    RzPanel1 = new QWidget(this);
    RzPanel1->setObjectName(QStringLiteral("RzPanel1"));
    auto* grid = new QGridLayout(RzPanel1);
    grid->setSpacing(24);
    const QColor colour(0x3a, 0x9b, 0x5c);
    int i = 0;
    for (const Target& t : kButtons) {
        const QString hint = QString::fromUtf8(t.hint);
        // The two characters that tell the tiles apart: "报损" of 商品报损, "捆绑" of 捆绑商品.
        const QString glyph = hint.endsWith(QStringLiteral("商品")) ? hint.left(2) : hint.right(2);
        QToolButton* b = settings::makeTargetTile(RzPanel1, t, glyph, colour);
        grid->addWidget(b, 0, i++);
        // t refers to the table entry itself, which outlives the page. window() is asked at the
        // click, so it gives the top-level window of that moment.
        connect(b, &QToolButton::clicked, this, [this, &t] { run(t, window()); });
    }
    auto* links = new QGridLayout;
    i = 0;
    for (const Target& t : kLinks) {
        QPushButton* l = settings::makeTargetLink(RzPanel1, t);
        // Four links to a row: the entry at index 5 goes to row 1, column 1.
        links->addWidget(l, i / 4, i % 4);
        connect(l, &QPushButton::clicked, this, [this, &t] { run(t, window()); });
        ++i;
    }
    // i now counts the links. The span of 7 matches the seven tiles in row 0, so the links spread
    // under the whole tile row; another tile needs a wider span.
    grid->addLayout(links, 1, 0, 1, i ? 7 : 1);
    // The page has no layout holding the panel, so the panel is sized and placed by hand.
    RzPanel1->adjustSize();
    RzPanel1->move(20, 40);
}

// Null when no button in the panel has that object name.
QAbstractButton* TF_KC::command(const QString& name) const { return RzPanel1->findChild<QAbstractButton*>(name); }

std::span<const settings::Target> TF_KC::buttons() { return kButtons; }
std::span<const settings::Target> TF_KC::links() { return kLinks; }

}   // namespace qm
