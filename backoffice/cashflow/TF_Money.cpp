/*
 * Puts up the cash-flow page, a drawn picture beside a two-by-two grid of tiles, each built from
 * one row of a table. A click passes that row, with its right, window name and modal mode, to
 * settings::openTarget. registerMoneyPage gives the registry the factories for the page and the
 * statement window, under the names by which they are looked up.
 */
#include "backoffice/cashflow/TF_Money.h"
#include "backoffice/mainwindow/FormRegistry.h"
#include "backoffice/cashflow/TF_Money_Jyqk.h"
#include "backoffice/mainwindow/Pictures.h"
#include "core/session/Rights.h"
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QToolButton>

namespace qm {

namespace cashflow {

namespace {

using settings::Opens;
using settings::Target;

// The windows open modally, one at a time; the expense, income and account windows come from
// the registry like the statement, so the page needs none of their headers.
const Target kButtons[] = {
    {"AdvShapeButton1", "费用支出", &rights::Expenses, "TF_Money_Out", nullptr, Opens::Modal},
    {"AdvShapeButton2", "其它收入", &rights::OtherIncome, "TF_Money_In", nullptr, Opens::Modal},
    {"AdvShapeButton3", "现金银行", &rights::CashBank, "TF_Money_Yh", nullptr, Opens::Modal},
    {"AdvShapeButton4", "经营情况表", &rights::BusinessStatement, "TF_Money_Jyqk", nullptr, Opens::Modal},
};

// One glyph per row of kButtons, in the same order; a button added there without one here would
// make the constructor read past the end.
const char* const kGlyphs[] = {"费用", "收入", "银行", "经营"};

}   // namespace

std::span<const Target> moneyButtons() { return kButtons; }

QPixmap moneyPicture(const QSize& size)
{
    QPixmap pm(size);
    // A new pixmap starts with undefined content, so it is cleared before the card is painted.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    pictures::paintCard(p, size, QColor(0xe8, 0xf4, 0xea), QColor(0xc9, 0xe6, 0xcf), QColor(0x3a, 0x9b, 0x5c));

    // A rising chart behind two stacks of coins.
    const qreal w = size.width(), h = size.height();
    // Common ground line of bars, trend and coins; at a height of 170 it lies at 132.6, leaving
    // the strip below for the caption.
    const qreal base = h * 0.78;
    p.setPen(Qt::NoPen);
    const QColor bars[] = {QColor(0x9c, 0xd3, 0xa9), QColor(0x6f, 0xbf, 0x83), QColor(0x3a, 0x9b, 0x5c)};
    for (int i = 0; i < 3; ++i) {
        const qreal bh = h * (0.22 + 0.14 * i);
        p.setBrush(bars[i]);
        p.drawRoundedRect(QRectF(w * (0.52 + 0.13 * i), base - bh, w * 0.09, bh), 3, 3);
    }
    p.setPen(QPen(QColor(0xd0, 0x7a, 0x22), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    const QPointF trend[] = {{w * 0.50, base - h * 0.22},
                             {w * 0.66, base - h * 0.36},
                             {w * 0.76, base - h * 0.33},
                             {w * 0.92, base - h * 0.58}};
    p.drawPolyline(trend, 4);
    const auto coins = [&](qreal x, int count) {
        const qreal cw = w * 0.2, ch = h * 0.08;
        for (int i = 0; i < count; ++i) {
            // Each coin sits 0.55 of its height above the last, and drawing from the bottom up
            // lets the upper one cover the lower.
            const QRectF r(x, base - ch - i * ch * 0.55, cw, ch);
            p.setPen(QPen(QColor(0xa8, 0x7a, 0x10), 1));
            p.setBrush(QColor(0xf2, 0xc1, 0x3d));
            p.drawEllipse(r);
        }
    };
    coins(w * 0.08, 5);
    coins(w * 0.26, 3);
    QFont f;
    f.setPixelSize(int(h * 0.13));
    f.setBold(true);
    p.setFont(f);
    p.setPen(QColor(0x25, 0x6b, 0x3d));
    p.drawText(QRectF(0, base + 2, w, h - base - 4), Qt::AlignCenter, QStringLiteral("资金管理"));
    return pm;
}

}   // namespace cashflow

TF_Money::TF_Money(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("F_Money1"));
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);

    RzPanel1 = new QWidget(this);
    RzPanel1->setObjectName(QStringLiteral("RzPanel1"));
    auto* row = new QHBoxLayout(RzPanel1);
    row->setSpacing(32);
    Image1 = new QLabel(RzPanel1);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(cashflow::moneyPicture(QSize(220, 170)));
    row->addWidget(Image1);
    auto* grid = new QGridLayout;
    grid->setSpacing(24);
    const QColor colour(0x3a, 0x9b, 0x5c);
    int i = 0;
    for (const settings::Target& t : cashflow::moneyButtons()) {
        QToolButton* b = settings::makeTargetTile(RzPanel1, t, QString::fromUtf8(cashflow::kGlyphs[i]), colour);
        // Two tiles a row: index 3 goes to row 1, column 1.
        grid->addWidget(b, i / 2, i % 2);
        // `t` refers to a row of the static table, so the captured reference stays valid after the
        // loop; window() is asked at the click, so the top-level window of that moment is passed.
        connect(b, &QToolButton::clicked, this, [this, &t] { settings::openTarget(t, window()); });
        ++i;
    }
    row->addLayout(grid);
    // No layout of the frame sizes or places the panel, so it takes its size from its contents
    // here and starts at a fixed position.
    RzPanel1->adjustSize();
    RzPanel1->move(20, 40);
}

QAbstractButton* TF_Money::command(const QString& name) const { return RzPanel1->findChild<QAbstractButton*>(name); }

void registerMoneyPage()
{
    registerFrameClass(QStringLiteral("TF_Money"), [](QWidget* parent) { return new TF_Money(parent); });
    // The name must match the one in the kButtons row for this window.
    registerFormClass(QStringLiteral("TF_Money_Jyqk"), [] { return new TF_Money_Jyqk; });
}

}   // namespace qm
