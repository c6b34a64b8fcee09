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
#include <optional>

namespace qm::report {

struct PageItem {
    enum class Kind : std::uint8_t {
        Text,    // `text` in `rect` with `font` and alignment
        Line,    // `line`, `lineWidth` thick
        Rect,    // outline of `rect`
        Fill,    // solid black `rect` (barcode bars)
        Image,   // `image` scaled into `rect`
    };
    Kind kind = Kind::Text;
    QString object;   // name of the template object it came from (may be empty)
    QRectF rect;
    QLineF line;
    QString text;
    FontStyle font;   // family and size always filled in
    HAlign align = HAlign::Left;
    VAlign valign = VAlign::Middle;
    bool wordWrap = false;
    bool clip = false;   // painted inside `rect` only
    double lineWidth = 0.2;
    QImage image;
    int band = -1;               // index of the template band it was placed with
    bool columnHeader = false;   // placed with a column header band
    int dataRow = -1;            // placed with a data band: the row of its data set
};

struct RenderedPage {
    QList<PageItem> items;
    QStringList texts() const;   // every non-empty text, in painting order
    QList<PageItem> itemsOf(const QString& objectName) const;
};

struct RenderedDocument {
    QString title;
    PageSettings page;
    QList<RenderedPage> pages;
    // Text items the caller's words occur in, page by page; case is ignored.
    struct Hit {
        int page;
        int item;
    };
    QList<Hit> find(const QString& words) const;
};

// A laid-out document kept as it is (".qmd", readable JSON, described in report/FORMAT.md):
// opened again it shows, prints and exports exactly as it did, without its data.
inline constexpr const char* DocumentFormatName = "qm-document";
inline constexpr const char* DocumentFileSuffix = ".qmd";
QByteArray documentToJson(const RenderedDocument& doc);
std::optional<RenderedDocument> documentFromJson(const QByteArray& json, QString* error);
bool saveDocument(const RenderedDocument& doc, const QString& path, QString* error);
std::optional<RenderedDocument> loadDocument(const QString& path, QString* error);

// The document as a worksheet (.xlsx), in the order it prints: the texts of the title, head and
// foot bands a row per printed line, side by side; per data band its column titles, then one row
// per data row with the band's texts in their left-to-right order; numbers as numbers. A line
// after a data band whose texts start at its columns (a footer's totals) goes under them. Bands
// printed on every page appear once.
bool exportWorksheet(const RenderedDocument& doc, const QString& path, QString* error);

}   // namespace qm::report
