/*
 * Builds the repair page from two parallel tables, one with a row per button and one with the two
 * characters on its tile. The constructor paints the picture, then walks the button table and
 * makes a tile for each row, taking the glyph at the same position. A click passes the row itself
 * to settings::openTarget, so a tile holds no form name or right of its own. Everything sits in
 * RzPanel2, which is sized and placed by hand, and command() finds a button again through its
 * object name inside that panel.
 */
#include "backoffice/repair/TF_Wxgl.h"
#include "backoffice/mainwindow/Pictures.h"
#include "core/session/Rights.h"
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QToolButton>

namespace qm {

namespace repair {

namespace {

using settings::Opens;
using settings::Target;

// The lists open as tabs; each comes from the form registry, so a list of a later step that is
// not in this build is told as not installed.
const Target kButtons[] = {
    {"AdvShapeButton1", "维修登记", &rights::RepairRegistration, "TF_Wx_Wxdj", "F_Wx_Wxdj", Opens::Tab},
    {"AdvShapeButton2", "返厂(维修点)维修登记", &rights::RepairToFactory, "TF_Wx_Fcwx", "F_Wx_Fcwx", Opens::Tab},
    {"AdvShapeButton3", "送厂返回", &rights::RepairBackFromFactory, "TF_Wx_Scfh", "F_Wx_Scfh", Opens::Tab},
    {"AdvShapeButton5", "维修估价", &rights::RepairEstimate, "TF_Wx_Gjpg", "F_Wx_Gjpg", Opens::Tab},
    {"AdvShapeButton6", "维修派工", &rights::RepairAssignment, "TF_Wx_Pg", "F_Wx_Pg", Opens::Tab},
    {"AdvShapeButton7", "维修完成", &rights::RepairDone, "TF_Wx_Wxwc", "F_Wx_Wxwc", Opens::Tab},
    {"AdvShapeButton4", "取机结算", &rights::RepairCollection, "TF_Wx_Khqj", "F_Wx_Khqj", Opens::Tab},
    {"AdvShapeButton8", "维修项目", &rights::RepairItems, "TF_Wx_Wxxm", "F_Wx_Wxxm", Opens::Tab},
    {"AdvShapeButton9", "维修点设置", &rights::RepairPoints, "TF_Wx_Wxd", "F_Wx_Wxd", Opens::Tab},
    {"AdvShapeButton10", "维修结算查询", &rights::RepairSettlementQuery, "TF_Wx_Wxjscx", "F_Wx_Wxjscx", Opens::Tab},
    {"AdvShapeButton11", "员工维修统计", &rights::StaffRepairStatistics, "TF_Wx_Ygwxtj", "F_Wx_Ygwxtj", Opens::Tab},
};

// Two characters on each tile; the order follows the workflow, the master lists and the queries.
const char* const kGlyphs[] = {"登记", "返厂", "返回", "估价", "派工", "完成", "取机", "项目", "网点", "结算", "统计"};

}   // namespace

// The span views an array that lives as long as the program, so references to its rows stay valid
// after the loop that made the tiles.
std::span<const Target> repairButtons() { return kButtons; }

// Positions are fractions of the given size while pen widths and the corner radius are fixed
// pixels, so a much smaller picture gets relatively heavier lines.
QPixmap repairPicture(const QSize& size)
{
    QPixmap pm(size);
    // A new pixmap has undefined content, so it is cleared before anything is painted on it.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    pictures::paintCard(p, size, QColor(0xe6, 0xf0, 0xfa), QColor(0xc6, 0xdb, 0xf2), QColor(0x2f, 0x6f, 0xb5));

    const qreal w = size.width(), h = size.height();
    // A laptop: screen and base.
    const QRectF screen(w * 0.16, h * 0.16, w * 0.52, h * 0.40);
    p.setPen(QPen(QColor(0x33, 0x3d, 0x4a), 3));
    p.setBrush(QColor(0x3b, 0x82, 0xc4));
    p.drawRoundedRect(screen, 4, 4);
    p.setBrush(QColor(0x55, 0x60, 0x6e));
    QPolygonF base;
    // The narrow edge at 0.56 of the height meets the bottom of the screen (0.16 + 0.40), and the
    // wide edge lies below it.
    base << QPointF(w * 0.08, h * 0.64) << QPointF(w * 0.76, h * 0.64) << QPointF(w * 0.70, h * 0.56)
         << QPointF(w * 0.14, h * 0.56);
    p.drawPolygon(base);
    // A wrench across the corner of the screen.
    p.setPen(QPen(QColor(0xd0, 0x7a, 0x22), 9, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(w * 0.60, h * 0.56), QPointF(w * 0.86, h * 0.24));
    p.setPen(QPen(QColor(0xd0, 0x7a, 0x22), 4));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(w * 0.87, h * 0.22), w * 0.05, w * 0.05);
    QFont f;
    // A height of 170 gives 22 pixels (22.1 cut to a whole number).
    f.setPixelSize(int(h * 0.13));
    f.setBold(true);
    p.setFont(f);
    p.setPen(QColor(0x1f, 0x4e, 0x86));
    p.drawText(QRectF(0, h * 0.68, w, h * 0.28), Qt::AlignCenter, QStringLiteral("维修管理"));
    return pm;
}

}   // namespace repair

TF_Wxgl::TF_Wxgl(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("F_Wxgl1"));
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);

    RzPanel2 = new QWidget(this);
    RzPanel2->setObjectName(QStringLiteral("RzPanel2"));
    auto* row = new QHBoxLayout(RzPanel2);
    row->setSpacing(32);
    Image1 = new QLabel(RzPanel2);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(repair::repairPicture(QSize(220, 170)));
    row->addWidget(Image1, 0, Qt::AlignTop);
    auto* grid = new QGridLayout;
    grid->setSpacing(18);
    const QColor colour(0x2f, 0x6f, 0xb5);
    constexpr int kColumns = 4;
    int i = 0;
    for (const settings::Target& t : repair::repairButtons()) {
        // Row i takes glyph i, so a button added to one table needs its glyph at the same place in
        // the other.
        QToolButton* b = settings::makeTargetTile(RzPanel2, t, QString::fromUtf8(repair::kGlyphs[i]), colour);
        // Four tiles fill a row; the last of the eleven, i = 10, lands in row 2, column 2, counted
        // from 0.
        grid->addWidget(b, i / kColumns, i % kColumns);
        // The reference captured here is to the table's row, not to a loop copy. window() is asked
        // at the click, when the page already stands in its final window.
        connect(b, &QToolButton::clicked, this, [this, &t] { settings::openTarget(t, window()); });
        ++i;
    }
    row->addLayout(grid);
    // No layout of the frame sizes this panel, so it takes the size its own contents ask for.
    RzPanel2->adjustSize();
    RzPanel2->move(20, 40);
}

// The result is null when no button in the panel has that name.
QAbstractButton* TF_Wxgl::command(const QString& name) const { return RzPanel2->findChild<QAbstractButton*>(name); }

}   // namespace qm
