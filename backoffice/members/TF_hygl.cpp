#include "backoffice/members/TF_hygl.h"
#include "backoffice/mainwindow/TForm1.h"
#include "core/forms/Widgets.h"
#include "core/session/Rights.h"
#include <QGridLayout>
#include <QPushButton>
#include <QToolButton>

namespace qm {

namespace members {

namespace {

using settings::Opens;
using settings::Target;

const Target kButtons[] = {
    {"AdvShapeButton1", "会员类型设置", &rights::MemberTypes, "TF_member_hylx", "F_member_hylx", Opens::Tab},
    {"AdvShapeButton2", "积分方案设置", &rights::MemberPointsPlans, "TF_member_jffa", "F_member_jffa", Opens::Tab},
    {"AdvShapeButton3", "会员IC卡设置", nullptr, "TF_ic", nullptr, Opens::Modal},
    // Every operator opens the centre; it tests the rights of its own commands.
    {"AdvShapeButton4", "会员信息", nullptr, "TF_Member", "F_Member", Opens::Tab},
    {"AdvShapeButton5", "会员储值管理", &rights::MemberStoredValue, "TF_member_hycz", "F_member_hycz", Opens::Tab},
    {"AdvShapeButton6", "会员积分管理", &rights::MemberPoints, "TF_member_hyjf", "F_member_hyjf", Opens::Tab},
    {"AdvShapeButton7", "会员消费统计", &rights::MemberSpendingStatistics, "TF_MemberXF", "F_MemberXF", Opens::Tab},
};

// The two history links open the stored-value and points windows on their history alone.
const Target kLinks[] = {
    {"Label8", "会员消费统计", &rights::MemberSpendingStatistics, "TF_MemberXF", "F_MemberXF", Opens::Tab},
    {"Label1", "会员储值统计", &rights::MemberStoredValue, "TF_member_hycz", "F_member_hycz", Opens::Tab, -1, 0,
     nullptr, false, true},
    {"Label2", "会员积分查询", &rights::MemberPoints, "TF_member_hyjf", "F_member_hyjf", Opens::Tab, -1, 0, nullptr,
     false, true},
    {"Label9", "会员销售跟踪分析", &rights::MemberSalesAnalysis, "TF_hygztj", "F_hygztj", Opens::Tab},
};

}   // namespace

std::span<const Target> hubButtons() { return kButtons; }
std::span<const Target> hubLinks() { return kLinks; }

void runHubTarget(const Target& t, QWidget* window)
{
    // The tracking list belongs to the sales page: its link there tests the right and opens it.
    // A main window without that link opens it from this row, under the same right.
    if (qstrcmp(t.control, "Label9") == 0)
        if (auto* main = qobject_cast<TForm1*>(window);
            main && main->clickFrameControl(QStringLiteral("F_Sale1"), QStringLiteral("Label3")))
            return;
    settings::openTarget(t, window);
}

}   // namespace members

TF_hygl::TF_hygl(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("F_hygl1"));
    RzPanel1 = new QWidget(this);
    RzPanel1->setObjectName(QStringLiteral("RzPanel1"));
    auto* grid = new QGridLayout(RzPanel1);
    grid->setSpacing(24);
    const QColor colour(0x8e, 0x4d, 0xb0);
    constexpr int kColumns = 4;
    int i = 0;
    for (const settings::Target& t : members::hubButtons()) {
        const QString hint = QString::fromUtf8(t.hint);
        // The two characters after the first two tell the tiles apart ("类型", "方案", "IC", ...).
        const QString glyph = hint.mid(2, 2);
        QToolButton* b = settings::makeTargetTile(RzPanel1, t, glyph, colour);
        grid->addWidget(b, i / kColumns, i % kColumns);
        connect(b, &QToolButton::clicked, this, [this, &t] { members::runHubTarget(t, window()); });
        ++i;
    }
    auto* links = new QGridLayout;
    int j = 0;
    for (const settings::Target& t : members::hubLinks()) {
        QPushButton* l = settings::makeTargetLink(RzPanel1, t);
        links->addWidget(l, 0, j++);
        connect(l, &QPushButton::clicked, this, [this, &t] { members::runHubTarget(t, window()); });
    }
    grid->addLayout(links, (i + kColumns - 1) / kColumns, 0, 1, kColumns);
    RzPanel1->adjustSize();
    RzPanel1->move(20, 40);
}

QAbstractButton* TF_hygl::command(const QString& name) const { return RzPanel1->findChild<QAbstractButton*>(name); }

}   // namespace qm
