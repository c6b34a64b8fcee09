#pragma once
// The main window's and the splash's pictures, drawn at run time so that no picture file has
// to ship: round-cornered tiles with a glyph for the buttons, the splash and the banner.
#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QSize>
#include <QString>

class QPainter;

namespace qm::pictures {

// A tile of the given colour with a short glyph ("库", "POS") in white.
QIcon tileIcon(const QString& glyph, const QColor& colour, int size = 40);
// The light card a module page's picture stands on: round corners, a diagonal gradient from
// `from` to `to`, a thin border.
void paintCard(QPainter& p, const QSize& size, const QColor& from, const QColor& to, const QColor& border);
// The splash background with the product name; the status line sits at its bottom.
QPixmap splash(const QSize& size);

}   // namespace qm::pictures
