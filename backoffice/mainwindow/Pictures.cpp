/*
 * Paints icons, card backgrounds and the splash picture with QPainter. tileIcon builds an icon
 * from two renderings of the same tile, one raised and one pressed, while splash draws decoration
 * over a picture made by splashPicture.
 */
#include "backoffice/mainwindow/Pictures.h"
#include "core/session/ui/TF_Welcome.h"
#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace qm::pictures {

namespace {

QPixmap tile(const QString& glyph, const QColor& colour, int size, bool pressed)
{
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // The inset of one pixel keeps the antialiased border inside the pixmap. At size 40 the tile
    // spans 1 to 39 with a corner radius of 8; one character gets 20 pixels and a longer glyph 12.
    const QRectF r(1, 1, size - 2, size - 2);
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    const QColor top = pressed ? colour.darker(115) : colour.lighter(135);
    g.setColorAt(0, top);
    g.setColorAt(1, pressed ? colour.darker(140) : colour);
    QPainterPath path;
    path.addRoundedRect(r, size / 5.0, size / 5.0);
    p.fillPath(path, g);
    p.setPen(QPen(colour.darker(150), 1));
    p.drawPath(path);
    QFont f;
    // A two-letter glyph must fit the tile; one Chinese character takes half its height.
    f.setPixelSize(glyph.size() > 1 ? size * 3 / 10 : size / 2);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(r, Qt::AlignCenter, glyph);
    return pm;
}

}   // namespace

void paintCard(QPainter& p, const QSize& size, const QColor& from, const QColor& to, const QColor& border)
{
    const QRectF card(1, 1, size.width() - 2, size.height() - 2);
    QLinearGradient g(card.topLeft(), card.bottomRight());
    g.setColorAt(0, from);
    g.setColorAt(1, to);
    QPainterPath path;
    path.addRoundedRect(card, 14, 14);
    p.fillPath(path, g);
    p.setPen(QPen(border, 1.5));
    p.drawPath(path);
}

QIcon tileIcon(const QString& glyph, const QColor& colour, int size)
{
    QIcon icon;
    icon.addPixmap(tile(glyph, colour, size, false), QIcon::Normal, QIcon::Off);
    // The On state is what a checked button shows, so a checkable button looks pressed while it
    // stays checked.
    icon.addPixmap(tile(glyph, colour, size, true), QIcon::Normal, QIcon::On);
    return icon;
}

QPixmap splash(const QSize& size)
{
    QPixmap pm = splashPicture(size, QColor(0x1d, 0x4e, 0x89), QColor(0x3a, 0x8f, 0xd8),
                               QStringLiteral("云岚电脑销售管理系统"),
                               QStringLiteral("进货 · 销售 · 库存 · 会员 · 维修"));
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // A few light circuit lines: this is a computer shop's program.
    p.setPen(QPen(QColor(255, 255, 255, 40), 2));
    // The lines run from y = 30 to y = 220 in steps of 38. Their right ends shift by 0, 15 and 30
    // pixels in turn, and each ends in a small circle.
    for (int i = 0; i < 6; ++i) {
        const int y = 30 + i * 38;
        p.drawLine(size.width() - 230, y, size.width() - 60 + (i % 3) * 15, y);
        p.drawEllipse(QPoint(size.width() - 60 + (i % 3) * 15, y), 4, 4);
    }
    return pm;
}

}   // namespace qm::pictures
