#pragma once
// What a report looks like once laid out: pages of positioned items in millimetres. The
// preview, the PDF writer and the printer all paint the same items, and tests read them.
#include "platform/report/Template.h"
#include <QImage>
#include <QLineF>
#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>

namespace qm::report {

struct PageItem {
    enum class Kind : std::uint8_t {
        Text,   // `text` in `rect` with `font` and alignment
        Line,   // `line`, `lineWidth` thick
        Rect,   // outline of `rect`
        Fill,   // solid black `rect` (barcode bars)
        Image,  // `image` scaled into `rect`
    };
    Kind kind = Kind::Text;
    QString object;           // name of the template object it came from (may be empty)
    QRectF rect;
    QLineF line;
    QString text;
    FontStyle font;            // family and size always filled in
    HAlign align = HAlign::Left;
    VAlign valign = VAlign::Middle;
    bool wordWrap = false;
    double lineWidth = 0.2;
    QImage image;
};

struct RenderedPage {
    QList<PageItem> items;
    QStringList texts() const;                         // every non-empty text, in painting order
    QList<PageItem> itemsOf(const QString& objectName) const;
};

struct RenderedDocument {
    PageSettings page;
    QList<RenderedPage> pages;
    // Text items the caller's words occur in, page by page; case is ignored.
    struct Hit { int page; int item; };
    QList<Hit> find(const QString& words) const;
};

} // namespace qm::report
