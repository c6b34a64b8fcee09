#include "backoffice/documents/TF_Sale.h"
#include "backoffice/mainwindow/FormRegistry.h"
#include "backoffice/mainwindow/TForm1.h"
#include "core/forms/FormBase.h"
#include "core/forms/Widgets.h"
#include "core/session/Rights.h"

#include <QGridLayout>
#include <QPushButton>
#include <QToolButton>
#include <algorithm>

namespace qm {

namespace sales {

namespace {

using settings::Opens;
using settings::Target;

// One row per picture button; another command of the page is one more row here. A form class
// "Frame.Control" opens nothing itself: it presses that control of the main window
// (TForm1's stock-query button, a button of the settings page), which checks its own right.
const Target kButtons[] = {
    {"AdvShapeButton1", "商品销售", &rights::AddSale, "TF_S_XS", "F_S_XS", Opens::Tab},
    {"AdvShapeButton2", "销售退货", &rights::AddSaleReturn, "TF_S_XSTH", "F_S_XSTH", Opens::Tab},
    {"AdvShapeButton3", "销售查询", &rights::SaleQuery, "TF_S_XS_TH", "F_S_XS_TH", Opens::Tab},
    {"AdvShapeButton4", "收款分析", &rights::CustomerAccounts, "TF_SK", "F_SK", Opens::Tab},
    {"AdvShapeButton5", "销售换货", &rights::SaleExchange, "TF_S_HH", "F_S_hh", Opens::Tab},
    {"AdvShapeButton11", "销售订单", &rights::AddSaleOrder, "TF_S_DD", "F_S_DD", Opens::Tab},
    {"AdvShapeButton12", "库存查询", nullptr, "TForm1.AdvShapeButton3", nullptr, Opens::Tab},
    {"AdvShapeButton7", "促销方案", nullptr, "F_Setup1.AdvShapeButton9", nullptr, Opens::Tab},
    {"AdvShapeButton8", "商品设置", &rights::Loans, "TF_khjh", "F_khjh", Opens::Tab},
    {"AdvShapeButton9", "客户设置", &rights::RepairManagement, "TF_fcwx", nullptr, Opens::Modal},
};

// One row per text link.
const Target kLinks[] = {
    {"Label15", "临时保存记录", &rights::SaleOrderQuery, "TF_Temp_dj", "F_Temp_dj", Opens::Tab, -1, 7},
    {"Label13", "序列号变动查询", &rights::SerialChangeQuery, "TF_chcx", "F_chcx", Opens::Tab},
    // The business history, as the main window's menu opens it.
    {"Label7", "经营历程", &rights::BusinessHistory, "TFzhcx", "fzhcx", Opens::Tab},
    {"Label3", "会员销售跟踪分析", &rights::MemberSalesAnalysis, "TF_hygztj", "F_hygztj", Opens::Tab},
    {"Label12", "销售汇总报表", &rights::SaleSummary, "TF_s_xshz", "F_s_xshz", Opens::Tab},
    {"Label1", "商品销售跟踪分析", &rights::GoodsSalesAnalysis, "TF_spxsfx", "F_spxsfx", Opens::Tab},
    {"Label2", "客户销售跟踪分析", &rights::CustomerSalesAnalysis, "TF_s_khxsfx", "F_s_khxsfx", Opens::Tab},
    {"Label5", "客户销售能力排行", &rights::CustomerSpendingRanking, "TF_s_khxfnl", "F_s_khxfnl", Opens::Tab},
    {"Label8", "滞销商品查询", &rights::SlowSellingGoods, "TF_s_zxsptj", "F_s_zxsptj", Opens::Tab},
    {"Label6", "员工销售能力和提成", &rights::StaffSalesAndCommission, "TF_s_ygxsfx", "F_s_ygxsfx", Opens::Tab},
    {"Label4", "客户事件跟踪", &rights::CustomerEvents, "TF_s_khsjgz", "F_s_khsjgz", Opens::Tab},
    {"Label9", "销售日报", &rights::DailySales, "TF_s_xsrb", "F_s_xsrb", Opens::Tab},
    {"Label10", "销售月报", &rights::MonthlySales, "TF_s_xsyb", "F_s_xsyb", Opens::Tab},
    {"Label11", "商品销售月分析", &rights::GoodsSalesMonthAnalysis, "TF_s_xsyfx", "F_s_xsyfx", Opens::Tab},
    {"Label14", "前台POS销售查询", &rights::PosSaleQuery, "TF_POS_xscx", "F_POS_xscx", Opens::Tab},
};

// "Frame.Control": the main window's own button or a frame's; the settings page's buttons run
// from their rows when that page is not there.
bool pressControl(const QString& target)
{
    const QString frame = target.section(QLatin1Char('.'), 0, 0);
    const QString control = target.section(QLatin1Char('.'), 1);
    TForm1* main = Form1();
    if (frame == QLatin1String("TForm1")) {
        if (main && control == QLatin1String("AdvShapeButton3")) main->AdvShapeButton3Click();
        return true;
    }
    if (main && main->clickFrameControl(frame, control)) return true;
    if (frame == QLatin1String("F_Setup1"))
        for (const Target& t : settings::setupButtons())
            if (control == QLatin1String(t.control)) return settings::openTarget(t, main);
    return false;
}

}   // namespace

std::span<const Target> saleButtons() { return kButtons; }
std::span<const Target> saleLinks() { return kLinks; }

void runSaleTarget(const Target& t, QWidget* parent)
{
    const QString formClass = QString::fromLatin1(t.formClass);
    if (formClass.contains(QLatin1Char('.'))) {
        pressControl(formClass);
        return;
    }
    if (!settings::openTarget(t, parent)) return;
    if (t.opens == Opens::Tab && t.tag)
        if (FormBase* form = formVariable(QString::fromLatin1(t.formClass))) form->setProperty("Kind", t.tag);
}

void layoutPage(QWidget* panel, std::span<const Target> buttons, std::span<const Target> links, const QColor& colour,
                const std::function<QString(const QString& hint)>& glyph)
{
    auto* grid = new QGridLayout(panel);
    grid->setSpacing(24);
    // Six tiles a row, so that the page fits the window's width.
    constexpr int kTilesPerRow = 6;
    int i = 0;
    for (const settings::Target& t : buttons) {
        const QString hint = QString::fromUtf8(t.hint);
        QToolButton* b = settings::makeTargetTile(panel, t, glyph(hint), colour);
        grid->addWidget(b, i / kTilesPerRow, i % kTilesPerRow);
        ++i;
        QObject::connect(b, &QToolButton::clicked, panel, [panel, &t] { runSaleTarget(t, panel->window()); });
    }
    const int columns = std::min(i, kTilesPerRow);
    const int linkRow = (i + kTilesPerRow - 1) / kTilesPerRow;
    auto* linkGrid = new QGridLayout;
    i = 0;
    for (const settings::Target& t : links) {
        QPushButton* l = settings::makeTargetLink(panel, t);
        linkGrid->addWidget(l, i / 4, i % 4);
        QObject::connect(l, &QPushButton::clicked, panel, [panel, &t] { runSaleTarget(t, panel->window()); });
        ++i;
    }
    grid->addLayout(linkGrid, linkRow, 0, 1, columns ? columns : 1);
    panel->adjustSize();
    panel->move(20, 40);
}

}   // namespace sales

TF_Sale::TF_Sale(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("F_Sale1"));
    RzPanel1 = new QWidget(this);
    RzPanel1->setObjectName(QStringLiteral("RzPanel1"));
    // The two characters that tell the tiles apart: "换货" of 销售换货, "订单" of 销售订单; the
    // buttons hinted 商品设置 and 客户设置 open the lending and the repair register.
    sales::layoutPage(RzPanel1, sales::saleButtons(), sales::saleLinks(), QColor(0xd0, 0x7a, 0x22),
                      [](const QString& hint) {
                          if (hint == QStringLiteral("商品设置")) return QStringLiteral("借货");
                          if (hint == QStringLiteral("客户设置")) return QStringLiteral("维修");
                          return hint.startsWith(QStringLiteral("销售")) ? hint.right(2) : hint.left(2);
                      });
}

void TF_Sale::Label3Click()
{
    for (const settings::Target& t : sales::saleLinks())
        if (qstrcmp(t.control, "Label3") == 0) sales::runSaleTarget(t, Form1());
}

QAbstractButton* TF_Sale::command(const QString& name) const { return RzPanel1->findChild<QAbstractButton*>(name); }

}   // namespace qm
