#pragma once
// A report template: page settings, bands and the objects on them. This is the model a
// designer edits and the renderer reads; it knows nothing of painting. Templates are stored
// as readable JSON (see FORMAT.md beside this file) with a format name and a version.
#include <QList>
#include <QMarginsF>
#include <QString>
#include <optional>

namespace qm::report {

// Lengths are millimetres, font sizes points.
struct PageSettings {
    QString paper = QStringLiteral("A4");   // "A4", "A5", "B5", "Letter", or "Custom" with width/height
    double width = 210;                     // portrait size of the paper
    double height = 297;
    bool landscape = false;
    QMarginsF margins{10, 10, 10, 10};
    int copies = 1;
    QString printer;   // empty: the default printer
    // The paper as it lies for printing (landscape swaps width and height).
    double pageWidth() const { return landscape ? height : width; }
    double pageHeight() const { return landscape ? width : height; }
    friend bool operator==(const PageSettings&, const PageSettings&) = default;
};

struct FontStyle {
    QString family;    // empty: the template's default family
    double size = 0;   // 0: the template's default size
    bool bold = false;
    bool italic = false;
    bool underline = false;
    friend bool operator==(const FontStyle&, const FontStyle&) = default;
};

enum class HAlign : std::uint8_t { Left, Center, Right };
enum class VAlign : std::uint8_t { Top, Middle, Bottom };

// Which sides of a text's box get a line.
struct Borders {
    bool left = false, top = false, right = false, bottom = false;
    bool any() const { return left || top || right || bottom; }
    static Borders all() { return {true, true, true, true}; }
    friend bool operator==(const Borders&, const Borders&) = default;
};

struct ReportObject {
    enum class Kind : std::uint8_t {
        Text,            // fixed text with [variable] and [field] references
        Line,            // from (x, y) to (x + width, y + height)
        Frame,           // a rectangle
        Picture,         // a picture the caller names, or a file beside the template
        CapitalAmount,   // the value of `text` in Chinese capital numerals
        Barcode,         // `text` encoded as `symbology`
    };
    Kind kind = Kind::Text;
    QString name;                                 // for the designer and for finding what was printed
    double x = 0, y = 0, width = 0, height = 0;   // relative to the band

    QString text;     // Text, CapitalAmount, Barcode: the content with references
    QString format;   // number format for references that carry none ("0.00", "#,##0.00", ...)
    FontStyle font;
    HAlign align = HAlign::Left;
    VAlign valign = VAlign::Middle;
    bool wordWrap = false;
    bool clip = false;          // Text: cut at its box rather than run over its neighbours
    bool shrinkToFit = false;   // Text: smaller type where too wide (one line: then "…")
    Borders borders;            // Text and CapitalAmount
    double lineWidth = 0.2;     // Line, Frame and borders

    QString source;           // Picture: caller's picture name or file path relative to the template
    bool keepAspect = true;   // Picture

    QString symbology = QStringLiteral("code128");   // Barcode: code128, code39, ean13, ean8, upca, qrcode
    bool showText = true;                            // Barcode: print the human-readable line under the bars

    friend bool operator==(const ReportObject&, const ReportObject&) = default;
};

struct Band {
    enum class Kind : std::uint8_t {
        PageHeader,     // top of every page
        ReportTitle,    // once, at the start of the first page
        ColumnHeader,   // before the data band that follows it, and again on each page it continues on
        MasterData,     // once per row of the data set it is bound to
        Footer,         // once, after the data band before it (sums go here)
        PageFooter,     // bottom of every page
    };
    Kind kind = Kind::ReportTitle;
    double height = 10;
    QString dataSet;        // MasterData: the name the caller binds the data set under
    bool stretch = false;   // MasterData: grow a row to fit its wrapped texts
    // MasterData: rows side by side across the page (label sheets), each `columnWidth` apart;
    // 0: the printable width shared equally. Rows of a line keep the band's height.
    int columns = 1;
    double columnWidth = 0;
    QList<ReportObject> objects;
    friend bool operator==(const Band&, const Band&) = default;
};

class Template {
public:
    // Version 2 brought data bands in several columns; a template that uses none is still
    // written as version 1, which older programs print alike.
    static constexpr int CurrentVersion = 2;
    static inline const QString FormatName = QStringLiteral("quilmar-report");
    static inline const QString FileSuffix = QStringLiteral(".qmr");

    QString title;
    PageSettings page;
    FontStyle defaultFont{QStringLiteral("Noto Sans CJK SC"), 10, false, false, false};
    QList<Band> bands;

    // Errors are texts for the operator, naming the file and what is wrong with it.
    static std::optional<Template> fromJson(const QByteArray& json, QString* error);
    static std::optional<Template> load(const QString& path, QString* error);
    QByteArray toJson() const;
    bool save(const QString& path, QString* error) const;

    friend bool operator==(const Template&, const Template&) = default;
};

QString kindName(Band::Kind kind);
QString kindName(ReportObject::Kind kind);

}   // namespace qm::report
