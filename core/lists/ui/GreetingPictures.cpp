/*
 * Paints a holiday picture into a pixmap, without any image files. The holiday number, counted
 * from 1, picks a colour scheme with its wish here and the name from the holiday table, so both
 * tables must keep the same order. Layers go on from back to front: gradient, decoration, frame
 * and text band, title, wish, close mark. The mark's rectangle is a function of its own so that
 * the drawing and the clickable area cannot drift apart.
 */
#include "core/lists/ui/GreetingPictures.h"

#include "core/lists/Greeting.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

namespace qm::greeting {

namespace {

// The wish is UTF-8 text and has to be decoded before drawing.
struct Look {
    QColor top, bottom, accent;
    const char* wish;
};

// One colour scheme and wish per holiday, in the order of the holiday table.
const Look kLooks[kCount] = {
    {QColor(0x2e, 0x7d, 0x32), QColor(0xa5, 0xd6, 0xa7), QColor(0xff, 0xf1, 0x76), "粽叶飘香  端午安康"},
    {QColor(0xad, 0x14, 0x57), QColor(0xf8, 0xbb, 0xd0), QColor(0xff, 0xff, 0xff), "祝所有女士节日快乐"},
    {QColor(0xb7, 0x1c, 0x1c), QColor(0xef, 0x53, 0x50), QColor(0xff, 0xd5, 0x4f), "普天同庆  盛世华诞"},
    {QColor(0xe6, 0x51, 0x00), QColor(0xff, 0xcc, 0x80), QColor(0xff, 0xff, 0xff), "劳动最光荣  节日快乐"},
    {QColor(0xc2, 0x18, 0x5b), QColor(0xff, 0x80, 0xab), QColor(0xff, 0xeb, 0xee), "愿有情人终成眷属"},
    {QColor(0xb7, 0x1c, 0x1c), QColor(0xd8, 0x43, 0x15), QColor(0xff, 0xd5, 0x4f), "新春快乐  万事如意"},
    {QColor(0x00, 0x83, 0x8f), QColor(0x80, 0xde, 0xea), QColor(0xff, 0xff, 0xff), "开心一笑  烦恼全消"},
    {QColor(0x15, 0x65, 0xc0), QColor(0x90, 0xca, 0xf9), QColor(0xff, 0xee, 0x58), "新年快乐  生意兴隆"},
    {QColor(0x88, 0x0e, 0x4f), QColor(0xe5, 0x73, 0x73), QColor(0xff, 0xd5, 0x4f), "花好月圆  元宵快乐"},
    {QColor(0x33, 0x69, 0x1e), QColor(0xc5, 0xe1, 0xa5), QColor(0xff, 0xff, 0xff), "植一棵树  绿一片天"},
    {QColor(0x1a, 0x23, 0x7e), QColor(0x5c, 0x6b, 0xc0), QColor(0xff, 0xe0, 0x82), "月圆人团圆  中秋快乐"},
    {QColor(0x6d, 0x4c, 0x41), QColor(0xff, 0xb7, 0x4d), QColor(0xff, 0xf8, 0xe1), "九九重阳  福寿安康"},
};

// Takes the holiday number from 1, not the table index. It changes the painter's pen and brush
// without restoring them, so the caller sets its own afterwards.
void drawDecoration(QPainter& p, int n, const QColor& accent)
{
    p.setPen(Qt::NoPen);
    QColor soft = accent;
    soft.setAlpha(90);
    p.setBrush(soft);
    // Scattered dots like confetti or stars, the same for every start.
    for (int i = 0; i < 18; ++i) {
        const double a = i * 2.39996 + n;   // golden angle spreads them evenly
        // Distances run from 60 to 208 in a scattered but fixed order: dot 4 gives 148 and lies at
        // 208, dot 5 gives 185 % 150 = 35 and lies at 95.
        const double r = 60 + (i * 37 % 150);
        // Stretched sideways and flattened, since the picture is wider than high. Anything past
        // the edge is clipped by the painter.
        const QPointF c(kPictureWidth / 2.0 + r * qCos(a) * 1.4, 150 + r * qSin(a) * 0.7);
        // Radii cycle through 4, 6, 8 and 10.
        const double size = 4 + (i % 4) * 2;
        p.drawEllipse(c, size, size);
    }
    p.setBrush(accent);
    if (n == 11 || n == 9) {   // a full moon
        p.drawEllipse(QPointF(380, 95), 48, 48);
    } else if (n == 6 || n == 3 || n == 8) {   // two lanterns
        // The centres mirror each other: 417 is 487 - 70. The body reaches from 74 to 146, so the
        // caps at 70 and 142 overlap it by 4 pixels and the tassel starts where the lower cap
        // ends, at 150.
        for (int x : {70, 417}) {
            p.setBrush(QColor(0xd5, 0x00, 0x00));
            p.drawEllipse(QPointF(x, 110), 30, 36);
            p.setBrush(accent);
            p.drawRect(QRectF(x - 12, 70, 24, 8));
            p.drawRect(QRectF(x - 12, 142, 24, 8));
            p.drawRect(QRectF(x - 1, 150, 2, 22));
        }
    } else if (n == 5 || n == 2) {   // a heart
        QPainterPath heart;
        // Starts at the lower tip, climbs the left side to the notch at (243, 80) and returns on
        // the right. The control points mirror around x = 243: 170 and 316 both lie 73 away.
        heart.moveTo(243, 150);
        heart.cubicTo(170, 100, 200, 40, 243, 80);
        heart.cubicTo(286, 40, 316, 100, 243, 150);
        p.setBrush(QColor(255, 255, 255, 160));
        p.drawPath(heart);
    } else {   // a sun or a leaf-green circle
        p.drawEllipse(QPointF(400, 80), 36, 36);
    }
}

}   // namespace

// Spans x from 447 to 481, which leaves 6 pixels to the right edge and to the top.
QRect closeMarkRect() { return QRect(kPictureWidth - 40, 6, 34, 28); }

QPixmap picture(int n)
{
    // Guards both table lookups with n - 1 below.
    if (n < 1 || n > kCount) return {};
    const Look& look = kLooks[n - 1];
    QPixmap pm(kPictureWidth, kPictureHeight);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);

    QLinearGradient bg(0, 0, 0, kPictureHeight);
    bg.setColorAt(0, look.top);
    bg.setColorAt(1, look.bottom);
    // A new pixmap has undefined contents, so the gradient must cover all of it before anything
    // else is drawn.
    p.fillRect(pm.rect(), bg);
    drawDecoration(p, n, look.accent);

    // A frame and a band for the text.
    p.setPen(QPen(look.accent, 3));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(8, 8, kPictureWidth - 16, kPictureHeight - 16), 12, 12);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 60));
    // A translucent black strip from y = 200 to 310 darkens the gradient so that the light title
    // and wish stay readable on every scheme.
    p.drawRect(QRectF(8, 200, kPictureWidth - 16, 110));

    QFont title(QStringLiteral("Noto Sans CJK SC"));
    // Sizes are in pixels, not points, so the text fits the fixed layout whatever the screen's
    // resolution.
    title.setPixelSize(56);
    title.setBold(true);
    p.setFont(title);
    p.setPen(QColor(0, 0, 0, 90));
    const QRect titleRect(0, 196, kPictureWidth, 76);
    // The shadow, 3 pixels down and right; it has to come before the title, which covers it.
    p.drawText(titleRect.translated(3, 3), Qt::AlignCenter, QString::fromUtf8(holidays()[n - 1].name));
    p.setPen(look.accent);
    p.drawText(titleRect, Qt::AlignCenter, QString::fromUtf8(holidays()[n - 1].name));

    QFont wish(QStringLiteral("Noto Sans CJK SC"));
    wish.setPixelSize(22);
    p.setFont(wish);
    p.setPen(Qt::white);
    p.drawText(QRect(0, 268, kPictureWidth, 36), Qt::AlignCenter, QString::fromUtf8(look.wish));

    // The close mark: a round button with a cross, under the clickable label.
    const QRect mark = closeMarkRect();
    // The centre of the mark is (463, 19), so the circle spans 452 to 474 across and 8 to 30 down,
    // inside the clickable rectangle.
    const QRectF circle(mark.center().x() - 11, mark.center().y() - 11, 22, 22);
    p.setPen(QPen(Qt::white, 2));
    p.setBrush(QColor(0, 0, 0, 110));
    p.drawEllipse(circle);
    p.drawLine(circle.center() + QPointF(-5, -5), circle.center() + QPointF(5, 5));
    p.drawLine(circle.center() + QPointF(-5, 5), circle.center() + QPointF(5, -5));
    // Painting must end before the pixmap is handed out.
    p.end();
    return pm;
}

}   // namespace qm::greeting
