/*
 * Turns a report template, its variables, pictures and bound data sets into a document of
 * positioned page items ready for painting. layout() copies each data set into a table, then a
 * Layout walks the bands from top to bottom, measures them, expands their references and appends
 * items to the current page. A shared context (band table, row, line and page number) decides what
 * a reference yields, so it has to be set before a band is measured or placed. When the template
 * mentions the page total, the whole layout runs twice, the second time with the page count of the
 * first.
 */
#include "platform/report/Report.h"

#include "platform/dataset/DataSet.h"
#include "platform/report/Barcode.h"
#include "platform/report/NumberFormat.h"
#include "platform/report/Output.h"
#include "platform/report/UpperMoney.h"

#include <QFileInfo>
#include <QFontMetricsF>
#include <QRegularExpression>
#include <QTextLayout>

#include <cmath>
#include <tuple>

namespace qm::report {
namespace {

// A data set read once per layout, so the data band, references elsewhere and sums all see
// the same rows and the caller's cursor is left where it was.
struct Table {
    QStringList names;
    QList<QList<Value>> rows;
    // Ignores case; of two columns with the same name the first wins, and -1 means there is none.
    int column(const QString& name) const
    {
        for (qsizetype i = 0; i < names.size(); ++i)
            if (names.at(i).compare(name, Qt::CaseInsensitive) == 0) return int(i);
        return -1;
    }
};

// An inactive data set gives a table without columns or rows, so references to it come out empty
// and its data band prints nothing.
Table snapshot(DataSet& ds)
{
    Table t;
    if (!ds.active()) return t;
    for (const FieldDef& f : ds.fieldDefs()) t.names << f.name;
    const int saved = ds.recNo();
    // This guard lives until the function returns, so it covers both the loop and the move back to
    // the saved record.
    ControlsDisabled quiet(ds);
    for (ds.first(); !ds.eof(); ds.next()) {
        QList<Value> row;
        row.reserve(t.names.size());
        for (int i = 0; i < int(t.names.size()); ++i) row << ds.value(i);
        t.rows << row;
    }
    // A record number of 0 or less means there was no current record to go back to.
    if (saved > 0) ds.setRecNo(saved);
    return t;
}

constexpr double kMmPerInchOfMeasure = 25.4;
constexpr double kMeasureDpi = 1200;   // fine enough that hinting does not change line breaks

// Only the resolution of this one-pixel image matters: font metrics taken against it come out in
// 1200 dpi pixels, whatever screen or printer is in use. 1200 / 25.4 * 1000 rounds to 47244 dots
// per metre.
const QImage& measureDevice()
{
    static const QImage image = [] {
        QImage img(1, 1, QImage::Format_ARGB32);
        const int dpm = int(std::lround(kMeasureDpi / kMmPerInchOfMeasure * 1000));
        img.setDotsPerMeterX(dpm);
        img.setDotsPerMeterY(dpm);
        return img;
    }();
    return image;
}

// Height in millimetres that a text needs in a box of the given width.
double textHeight(const QString& text, const FontStyle& font, double width, bool wrap)
{
    const QImage& dev = measureDevice();
    QFontMetricsF fm(toQFont(font), &dev);
    const double pxPerMm = kMeasureDpi / kMmPerInchOfMeasure;
    // A box narrower than its padding would give a negative width; one pixel keeps the rectangle
    // valid.
    const double w = std::max(1.0, (width - 2 * TextPadding) * pxPerMm);
    const int flags = Qt::AlignLeft | Qt::AlignTop | (wrap ? Qt::TextWordWrap : 0);
    // An empty text is measured as a space, so it still takes the height of one line. The huge
    // rectangle height leaves the text free to grow downwards.
    const QRectF r = fm.boundingRect(QRectF(0, 0, w, 1e7), flags, text.isEmpty() ? QStringLiteral(" ") : text);
    return r.height() / pxPerMm;
}

// Smallest type a too-wide text shrinks to; below it a text is cut short instead.
constexpr double kMinShrinkPt = 6;

// Cuts each line of a wrapped text that a word too long for the box runs over, with "…", and
// keeps the lines it was set on, so that painting breaks it the same way.
QString elideLines(const QString& text, const QFont& font, double room)
{
    const QFontMetricsF fm(font, &measureDevice());
    QStringList lines;
    for (const QString& paragraph : text.split(u'\n')) {
        QTextLayout layout(paragraph, font, &measureDevice());
        QTextOption option;
        option.setWrapMode(QTextOption::WordWrap);
        layout.setTextOption(option);
        layout.beginLayout();
        // With word wrap a line is wider than the room only when a single word does not fit, so
        // just those lines are cut.
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(room);
            // Trimming drops the space at which the line was broken, which would otherwise count
            // in the cut or show in aligned text.
            const QString part = paragraph.mid(line.textStart(), line.textLength()).trimmed();
            lines << (line.naturalTextWidth() > room ? fm.elidedText(part, Qt::ElideRight, room) : part);
        }
        layout.endLayout();
    }
    return lines.join(u'\n');
}

// A text too wide for its box: the largest size (by half points, down to kMinShrinkPt) at
// which it fits. Still too wide at the smallest size, it is cut short with "…" where it runs
// over (a one-line text at its end, a wrapped one on each line a word too long for the box
// runs over, such as a bar code), so that a cut text never passes for a whole one.
std::pair<QString, double> shrinkToWidth(const QString& text, const FontStyle& font, double width, bool wrap)
{
    const QImage& dev = measureDevice();
    const double pxPerMm = kMeasureDpi / kMmPerInchOfMeasure;
    const double room = std::max(0.0, (width - 2 * TextPadding) * pxPerMm);
    FontStyle f = font;
    while (true) {
        const QFont qf = toQFont(f);
        const QFontMetricsF fm(qf, &dev);
        // Wrapped text needs the width of its widest line, which passes the room only through an
        // unbreakable word; text on one line needs its full advance.
        const double need = wrap ? fm.boundingRect(QRectF(0, 0, room, 1e7), Qt::TextWordWrap, text).width()
                                 : fm.horizontalAdvance(text);
        if (need <= room) return {text, f.size};
        // The small tolerance lets rounding in the repeated subtraction still reach the minimum
        // size itself.
        if (f.size - 0.5 < kMinShrinkPt - 1e-9)
            return {wrap ? elideLines(text, qf, room) : fm.elidedText(text, Qt::ElideRight, room), f.size};
        f.size = std::max(kMinShrinkPt, f.size - 0.5);
    }
}

// What references are resolved against. Without a band table, or with row -1, fields come from the
// first row of their table; line number 0 makes Line# empty, and a page total of 0 means not known
// yet.
struct Context {
    const Table* bandTable = nullptr;
    int row = -1;
    int lineNo = 0;
    int page = 1;
    int totalPages = 0;
};

}   // namespace

struct Report::Impl {
    Template tmpl;
    QString folder;
    QMap<QString, QString> vars;
    // The data sets are held by plain pointer and not owned, so each must stay alive while it is
    // bound and layout() may run.
    QMap<QString, std::pair<QString, DataSet*>> sets;   // key: lower-case name
    // Keyed by the exact name, as the variables are; only data set names are folded to lower case.
    QHash<QString, QImage> pictures;
};

Report::Report() : d(std::make_unique<Impl>()) {}
Report::Report(Template t, QString folder) : Report() { setTemplate(std::move(t), std::move(folder)); }
// The destructor and the moves are defined here because Impl is a complete type only in this file,
// and destroying it needs that.
Report::~Report() = default;
Report::Report(Report&&) noexcept = default;
Report& Report::operator=(Report&&) noexcept = default;

// Remembers the template's own folder, so that relative picture paths are looked up beside the
// template and not in the working directory. On failure the result is empty and the error text is
// left to Template::load.
std::optional<Report> Report::fromFile(const QString& path, QString* error)
{
    auto t = Template::load(path, error);
    if (!t) return std::nullopt;
    return Report(std::move(*t), QFileInfo(path).absolutePath());
}

// Variables, data sets and pictures stay as they are, so a new template can be laid out with the
// same data.
void Report::setTemplate(Template t, QString folder)
{
    d->tmpl = std::move(t);
    d->folder = std::move(folder);
}
const Template& Report::reportTemplate() const { return d->tmpl; }
// Changes made through this reference show in the next layout(), which reads the template afresh;
// documents already laid out keep their items.
Template& Report::reportTemplate() { return d->tmpl; }

void Report::setVariable(const QString& name, const QString& value) { d->vars.insert(name, value); }
// An unknown name gives an empty string, the same as a variable set to an empty one.
QString Report::variable(const QString& name) const { return d->vars.value(name); }
const QMap<QString, QString>& Report::variables() const { return d->vars; }
void Report::clearVariables() { d->vars.clear(); }

// A null pointer removes the binding. Names differing only in case share one entry, so binding
// "sales" after "Sales" replaces it.
void Report::bindDataSet(const QString& name, DataSet* dataSet)
{
    if (dataSet) d->sets.insert(name.toLower(), {name, dataSet});
    else d->sets.remove(name.toLower());
}

// A picture set here goes before a file of the same name; a null image lets the file be used
// again.
void Report::setPicture(const QString& name, const QImage& image) { d->pictures.insert(name, image); }

namespace {

// Keeps references to everything it is given, so the caller's template, maps and folder must
// outlive it. run() can be called again: it resets the document and the context and keeps only the
// pictures already loaded.
class Layout {
public:
    Layout(const Template& t, const QMap<QString, QString>& vars, const QMap<QString, Table>& tables,
           const QHash<QString, QImage>& pictures, const QString& folder)
        : m_t(t), m_vars(vars), m_tables(tables), m_pictures(pictures), m_folder(folder)
    {}

    RenderedDocument run(int totalPages)
    {
        m_doc = RenderedDocument();
        m_doc.page = m_t.page;
        m_ctx = Context();
        m_ctx.totalPages = totalPages;
        const PageSettings& p = m_t.page;
        // Footers are reserved at their plain height because finishPage() places them at that
        // height, without stretching.
        double footers = 0;
        for (const Band& b : m_t.bands)
            if (b.kind == Band::Kind::PageFooter) footers += b.height;
        // The lowest point content may reach: a 297 mm page with a 10 mm bottom margin and 12 mm
        // of footers ends at 275.
        m_bottom = p.pageHeight() - p.margins.bottom() - footers;

        startPage();
        const Band* header = nullptr;   // repeated on each page its data band goes on to
        for (const Band& band : m_t.bands) {
            switch (band.kind) {
            // Page headers and footers are placed by startPage() and finishPage(), wherever they
            // stand in the template.
            case Band::Kind::PageHeader:
            case Band::Kind::PageFooter:
                break;
            case Band::Kind::ColumnHeader:
                flow(band);
                // Of several column headers in a row only the last is repeated on later pages.
                header = &band;
                break;
            case Band::Kind::MasterData:
                dataBand(band, header);
                // The header belongs to this one data band; a second data band without its own
                // header must not repeat it.
                header = nullptr;
                break;
            case Band::Kind::ReportTitle:
            case Band::Kind::Footer:
                flow(band);
                header = nullptr;
                break;
            }
        }
        // The last page gets its footers here, since no later page break will add them.
        finishPage();
        return m_doc;
    }

private:
    const Template& m_t;
    const QMap<QString, QString>& m_vars;
    const QMap<QString, Table>& m_tables;
    const QHash<QString, QImage>& m_pictures;
    const QString& m_folder;
    // Keyed by full path and kept between runs. A file that failed to load stays as a null image,
    // so it is tried only once.
    QHash<QString, QImage> m_files;

    RenderedDocument m_doc;
    Context m_ctx;
    double m_y = 0;
    // Where content starts below the page headers; while m_y has not passed it the page counts as
    // empty.
    double m_contentTop = 0;
    double m_bottom = 0;

    // The page is appended first because place() writes to the last page, and its number is set
    // before the context is saved so that restoring keeps it.
    void startPage()
    {
        m_doc.pages.append(RenderedPage());
        m_ctx.page = int(m_doc.pages.size());
        m_y = m_t.page.margins.top();
        // A page can start in the middle of a data band. Page headers are resolved without the
        // band's table, and the row is put back afterwards.
        const Context saved = m_ctx;
        m_ctx.bandTable = nullptr;
        for (const Band& b : m_t.bands)
            if (b.kind == Band::Kind::PageHeader) place(b, bandHeight(b));
        m_ctx = saved;
        m_contentTop = m_y;
    }

    // Stacks the footers from m_bottom downwards in template order. This leaves m_y past the
    // content area, so startPage() must come before anything else is placed.
    void finishPage()
    {
        const Context saved = m_ctx;
        m_ctx.bandTable = nullptr;
        m_y = m_bottom;
        for (const Band& b : m_t.bands)
            if (b.kind == Band::Kind::PageFooter) place(b, b.height);
        m_ctx = saved;
    }

    // A band that does not fit goes to a new page, unless the page is still empty (a band taller
    // than the page prints cut rather than forever pushing on).
    void ensureRoom(double h)
    {
        // The tolerance keeps rounding in the summed band heights from pushing a band that exactly
        // fits to a new page.
        if (m_y + h > m_bottom + 1e-6 && m_y > m_contentTop + 1e-6) {
            finishPage();
            startPage();
        }
    }

    void flow(const Band& band)
    {
        // Cleared before measuring, because bandHeight() expands the texts and would otherwise use
        // an earlier row.
        m_ctx.bandTable = nullptr;
        m_ctx.row = -1;
        m_ctx.lineNo = 0;
        const double h = bandHeight(band);
        ensureRoom(h);
        place(band, h);
    }

    // Prints the band once per row, across the columns and then down: with 3 columns the fourth
    // row opens the second line. A data set that is not bound prints nothing.
    void dataBand(const Band& band, const Band* header)
    {
        const auto it = m_tables.find(band.dataSet.toLower());
        if (it == m_tables.end()) return;
        const Table& table = it.value();
        const int columns = std::max(1, band.columns);
        const PageSettings& p = m_t.page;
        // Without a set width the columns share the space between the margins: 190 mm over 2
        // columns gives a step of 95.
        const double step = band.columnWidth > 0 ? band.columnWidth
                                                 : (p.pageWidth() - p.margins.left() - p.margins.right()) / columns;
        for (int r = 0; r < int(table.rows.size()); ++r) {
            m_ctx.bandTable = &table;
            m_ctx.row = r;
            m_ctx.lineNo = r + 1;
            const int column = r % columns;
            // Labels side by side keep the fixed height, so the room checked at the first column
            // holds for the whole line.
            const double h = columns > 1 ? band.height : bandHeight(band);
            // Checked only at the first column, so a line of labels is not split between pages.
            if (column == 0 && m_y + h > m_bottom + 1e-6 && m_y > m_contentTop + 1e-6) {
                finishPage();
                startPage();
                if (header) {
                    // Saved after startPage(), so the restored context has the new page number
                    // along with the current row.
                    const Context saved = m_ctx;
                    m_ctx.bandTable = nullptr;
                    place(*header, bandHeight(*header));
                    m_ctx = saved;
                }
            }
            // A line of labels moves down once its last column is placed.
            const bool lineEnds = column == columns - 1 || r == int(table.rows.size()) - 1;
            // The last row also ends its line when columns are left empty; otherwise the next band
            // would print over it.
            place(band, h, column * step, lineEnds);
        }
        m_ctx.bandTable = nullptr;
        m_ctx.row = -1;
        m_ctx.lineNo = 0;
    }

    // Family and size fall back to the template's default when unset. Bold, italic and underline
    // add up, so an object cannot turn off a style the default has.
    FontStyle fontOf(const ReportObject& obj) const
    {
        FontStyle f = obj.font;
        if (f.family.isEmpty()) f.family = m_t.defaultFont.family;
        if (f.size <= 0) f.size = m_t.defaultFont.size;
        f.bold = f.bold || m_t.defaultFont.bold;
        f.italic = f.italic || m_t.defaultFont.italic;
        f.underline = f.underline || m_t.defaultFont.underline;
        return f;
    }

    // What a text object prints in a box of the given width, and in which type: its band's
    // height is measured on the same text as is printed.
    std::pair<QString, FontStyle> fittedText(const ReportObject& obj, double width) const
    {
        std::pair<QString, FontStyle> out{contentOf(obj), fontOf(obj)};
        // Text on several lines without word wrap is left alone, since the one-line measure would
        // add all its lines together.
        if (obj.shrinkToFit && (obj.wordWrap || !out.first.contains(u'\n')))
            std::tie(out.first, out.second.size) = shrinkToWidth(out.first, out.second, width, obj.wordWrap);
        return out;
    }

    // Grows only for word-wrapped text objects, with half a millimetre to spare. With a band of 6,
    // a box at 1 and a need of 9.5, the height becomes 10.5. The context must already point to the
    // row to be printed.
    double bandHeight(const Band& band)
    {
        if (!band.stretch) return band.height;
        double h = band.height;
        for (const ReportObject& obj : band.objects) {
            if (obj.kind != ReportObject::Kind::Text || !obj.wordWrap) continue;
            const auto [text, font] = fittedText(obj, obj.width);
            const double need = textHeight(text, font, obj.width, true) + 0.5;
            h = std::max(h, obj.y + std::max(obj.height, need));
        }
        return h;
    }

    // ---- references

    const Table* tableNamed(const QString& name) const
    {
        const auto it = m_tables.find(name.toLower());
        return it == m_tables.end() ? nullptr : &it.value();
    }

    Value fieldOf(const Table& t, const QString& field) const
    {
        const int c = t.column(field);
        if (c < 0 || t.rows.isEmpty()) return {};
        // Compares table addresses, not names: only the band's own table follows the current row.
        // A data set bound under two names has two tables, so the other name gives the first row.
        const int r = (&t == m_ctx.bandTable && m_ctx.row >= 0) ? m_ctx.row : 0;
        return t.rows.at(r).at(c);
    }

    // The order decides which name wins: built-in names, functions, "table.field", a field of the
    // band's table, then a variable. A band field thus hides a variable of the same name, and an
    // unknown name gives an empty value.
    Value resolve(const QString& ref) const
    {
        const QString name = ref.trimmed();
        if (name.compare(QLatin1String("Page#"), Qt::CaseInsensitive) == 0) return Value(m_ctx.page);
        // While the total is unknown the current page number stands in, so the first pass measures
        // a real number.
        if (name.compare(QLatin1String("TotalPages#"), Qt::CaseInsensitive) == 0)
            return m_ctx.totalPages > 0 ? Value(m_ctx.totalPages) : Value(m_ctx.page);
        if (name.compare(QLatin1String("Line#"), Qt::CaseInsensitive) == 0)
            return m_ctx.lineNo > 0 ? Value(m_ctx.lineNo) : Value();

        static const QRegularExpression function(QStringLiteral("^(SUM|COUNT)\\s*\\((.*)\\)$"),
                                                 QRegularExpression::CaseInsensitiveOption);
        const auto m = function.match(name);
        if (m.hasMatch()) return aggregate(m.captured(1).toUpper(), m.captured(2).trimmed());

        const qsizetype dot = name.indexOf(u'.');
        if (dot > 0) {
            // An unknown table falls through, so a variable may have a dot in its name. A known
            // table without that field gives an empty value at once.
            if (const Table* t = tableNamed(name.left(dot))) return fieldOf(*t, name.mid(dot + 1).trimmed());
        }
        if (m_ctx.bandTable && m_ctx.bandTable->column(name) >= 0) return fieldOf(*m_ctx.bandTable, name);
        const auto v = m_vars.find(name);
        if (v != m_vars.end()) return Value(v.value());
        return {};
    }

    // SUM runs over the whole table, not just the rows printed so far. A field without a table
    // name means the band's table, so outside a data band it sums to zero; COUNT takes a table
    // name and gives 0 for an unknown one.
    Value aggregate(const QString& fn, const QString& arg) const
    {
        if (fn == QLatin1String("COUNT")) {
            const Table* t = tableNamed(arg);
            return Value(qint64(t ? t->rows.size() : 0));
        }
        const qsizetype dot = arg.indexOf(u'.');
        const Table* t = dot > 0 ? tableNamed(arg.left(dot)) : m_ctx.bandTable;
        const QString field = dot > 0 ? arg.mid(dot + 1).trimmed() : arg;
        Currency sum;
        if (t) {
            const int c = t->column(field);
            if (c >= 0)
                for (const auto& row : t->rows) sum += row.at(c).toCurrency();
        }
        return Value(sum);
    }

    // Replaces each "[reference:format]" by its formatted value. "[[" stands for a plain bracket,
    // so "[[A]" prints "[A]". Inserted values are not scanned again, so brackets in the data stay
    // as they are.
    QString expand(const QString& text, const QString& defaultFormat) const
    {
        QString out;
        out.reserve(text.size());
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QChar c = text.at(i);
            if (c != u'[') {
                out += c;
                continue;
            }
            if (i + 1 < text.size() && text.at(i + 1) == u'[') {
                out += u'[';
                ++i;
                continue;
            }
            const qsizetype close = text.indexOf(u']', i + 1);
            if (close < 0) {
                // An opening bracket without a closing one prints literally, with the rest of the
                // text.
                out += text.mid(i);
                break;
            }
            QString ref = text.mid(i + 1, close - i - 1);
            QString format = defaultFormat;
            // The format follows the first colon outside the parentheses of SUM(...).
            const qsizetype paren = ref.lastIndexOf(u')');
            // Searching from the last parenthesis skips colons inside the argument:
            // "SUM(a:b):0.00" splits into "SUM(a:b)" and "0.00". A colon with nothing after it
            // replaces the default format by an empty one.
            const qsizetype colon = ref.indexOf(u':', paren < 0 ? 0 : paren);
            if (colon >= 0) {
                format = ref.mid(colon + 1);
                ref = ref.left(colon);
            }
            out += formatValue(resolve(ref), format);
            i = close;
        }
        return out;
    }

    QString contentOf(const ReportObject& obj) const
    {
        // An amount to be written in words is expanded without the object's format, which could
        // add characters that the parser does not accept.
        const QString text = expand(obj.text, obj.kind == ReportObject::Kind::CapitalAmount ? QString() : obj.format);
        if (obj.kind != ReportObject::Kind::CapitalAmount) return text;
        const QString t = text.trimmed();
        // An empty amount is written as zero; text that is no amount is printed unchanged further
        // down.
        if (t.isEmpty()) return upperMoney(Currency());
        const auto amount = Currency::parse(t);
        return amount ? upperMoney(*amount) : text;
    }

    // ---- placing

    RenderedPage& page() { return m_doc.pages.last(); }

    // Places the band's objects at m_y, shifted right by dx for label columns. With advance false
    // m_y stays, so the next column lands beside this one.
    void place(const Band& band, double h, double dx = 0, bool advance = true)
    {
        const double left = m_t.page.margins.left() + dx;
        const QPointF at(left, m_y);
        const qsizetype first = page().items.size();
        for (const ReportObject& obj : band.objects) {
            QRectF r(at.x() + obj.x, at.y() + obj.y, obj.width, obj.height);
            // Boxes that reach the foot of a stretching band grow with it, so table rules stay joined.
            if (band.stretch && h > band.height && obj.y + obj.height >= band.height - 1e-6) r.setBottom(at.y() + h);
            placeObject(obj, r);
        }
        // Where each item came from, for the export of the data bands as a table.
        const int bandIndex = int(&band - m_t.bands.constData());
        for (qsizetype i = first; i < page().items.size(); ++i) {
            PageItem& it = page().items[i];
            it.band = bandIndex;
            it.columnHeader = band.kind == Band::Kind::ColumnHeader;
            // The kind is tested because headers and footers may be placed while a row is still
            // current, and they are not data rows.
            it.dataRow = band.kind == Band::Kind::MasterData ? m_ctx.row : -1;
        }
        if (advance) m_y += h;
    }

    // Each side becomes a line item of its own under the object's name. The box may already be
    // stretched, which makes the side rules run to the foot of the band.
    void addBorders(const ReportObject& obj, const QRectF& r)
    {
        const auto line = [&](QPointF a, QPointF b) {
            PageItem it;
            it.kind = PageItem::Kind::Line;
            it.object = obj.name;
            it.line = QLineF(a, b);
            it.lineWidth = obj.lineWidth;
            page().items.append(it);
        };
        if (obj.borders.left) line(r.topLeft(), r.bottomLeft());
        if (obj.borders.top) line(r.topLeft(), r.topRight());
        if (obj.borders.right) line(r.topRight(), r.bottomRight());
        if (obj.borders.bottom) line(r.bottomLeft(), r.bottomRight());
    }

    PageItem textItem(const ReportObject& obj, const QRectF& r, const QString& text)
    {
        PageItem it;
        it.kind = PageItem::Kind::Text;
        it.object = obj.name;
        it.rect = r;
        it.text = text;
        it.font = fontOf(obj);
        it.align = obj.align;
        it.valign = obj.valign;
        it.wordWrap = obj.wordWrap;
        it.clip = obj.clip;
        return it;
    }

    void placeObject(const ReportObject& obj, const QRectF& r)
    {
        using K = ReportObject::Kind;
        switch (obj.kind) {
        case K::Text:
        case K::CapitalAmount: {
            PageItem it = textItem(obj, r, QString());
            // Replaces both text and font with the fitted pair, at the same width bandHeight()
            // measured.
            std::tie(it.text, it.font) = fittedText(obj, r.width());
            page().items.append(it);
            addBorders(obj, r);
            break;
        }
        case K::Line: {
            PageItem it;
            it.kind = PageItem::Kind::Line;
            it.object = obj.name;
            // Uses the object's own height instead of the box's bottom, so a line in a stretched
            // band keeps its slope.
            it.line = QLineF(r.topLeft(), QPointF(r.x() + obj.width, r.y() + obj.height));
            it.lineWidth = obj.lineWidth;
            page().items.append(it);
            break;
        }
        case K::Frame: {
            PageItem it;
            it.kind = PageItem::Kind::Rect;
            it.object = obj.name;
            it.rect = r;
            it.lineWidth = obj.lineWidth;
            page().items.append(it);
            break;
        }
        case K::Picture:
            placePicture(obj, r);
            break;
        case K::Barcode:
            placeBarcode(obj, r);
            break;
        }
    }

    // The source is first taken as the name of a picture set by the caller, then as a file path,
    // relative ones starting from the template's folder.
    void placePicture(const ReportObject& obj, const QRectF& r)
    {
        QImage image = m_pictures.value(obj.source);
        if (image.isNull() && !obj.source.isEmpty()) {
            const QString path = QFileInfo(obj.source).isAbsolute() ? obj.source : m_folder + u'/' + obj.source;
            auto it = m_files.find(path);
            if (it == m_files.end()) it = m_files.insert(path, QImage(path));
            image = it.value();
        }
        if (image.isNull()) return;   // a shop without a logo prints the document without one
        QRectF target = r;
        if (obj.keepAspect && image.width() > 0 && image.height() > 0) {
            // The largest size of the same proportions, centred in the box: a square picture in a
            // 40 by 20 box becomes 20 by 20, moved 10 to the right.
            const QSizeF s = QSizeF(image.size()).scaled(r.size(), Qt::KeepAspectRatio);
            target = QRectF(r.x() + (r.width() - s.width()) / 2, r.y() + (r.height() - s.height()) / 2, s.width(),
                            s.height());
        }
        PageItem it;
        it.kind = PageItem::Kind::Image;
        it.object = obj.name;
        it.rect = target;
        it.image = image;
        page().items.append(it);
    }

    void placeBarcode(const ReportObject& obj, const QRectF& r)
    {
        const QString data = expand(obj.text, QString());
        if (data.isEmpty()) return;
        const BarcodeSymbol sym = encodeBarcode(obj.symbology, data);
        if (!sym.error.isEmpty() || sym.width <= 0 || sym.height <= 0) {
            // Shown where the barcode should be, so a wrong code is seen rather than missing.
            ReportObject small = obj;
            // At most 7 pt and wrapped, so that a long message has a better chance of fitting the
            // barcode's box.
            small.font.size = std::min(fontOf(obj).size, 7.0);
            small.wordWrap = true;
            page().items.append(textItem(small, r, sym.error));
            return;
        }
        QRectF bars = r;
        const FontStyle font = fontOf(obj);
        if (obj.showText && !sym.twoDimensional) {
            const double th = textHeight(sym.humanReadable, font, r.width(), false);
            // The bars keep at least the upper half of the box: in a box 10 high with text needing
            // 6, bars and text get 5 each.
            bars.setBottom(std::max(r.top() + r.height() / 2, r.bottom() - th));
            PageItem text = textItem(obj, QRectF(r.left(), bars.bottom(), r.width(), r.bottom() - bars.bottom()),
                                     sym.humanReadable);
            text.align = HAlign::Center;
            text.wordWrap = false;
            page().items.append(text);
        }
        double sx = bars.width() / sym.width;
        double sy = bars.height() / sym.height;
        QPointF origin = bars.topLeft();
        if (sym.twoDimensional) {
            // A two-dimensional code needs square modules, so the smaller scale serves both ways
            // and the rest is split evenly. A 20 by 20 symbol in a 30 by 24 box is scaled by 1.2
            // and moved 3 to the right.
            sx = sy = std::min(sx, sy);
            origin += QPointF((bars.width() - sym.width * sx) / 2, (bars.height() - sym.height * sy) / 2);
        }
        for (const QRectF& b : sym.bars) {
            PageItem it;
            it.kind = PageItem::Kind::Fill;
            it.object = obj.name;
            it.rect = QRectF(origin.x() + b.x() * sx, origin.y() + b.y() * sy, b.width() * sx, b.height() * sy);
            page().items.append(it);
        }
    }
};

// Looking at the template's texts is enough, because expanded values are not searched for
// references again.
bool mentionsTotalPages(const Template& t)
{
    for (const Band& b : t.bands)
        for (const ReportObject& o : b.objects)
            if (o.text.contains(QLatin1String("TotalPages#"), Qt::CaseInsensitive)) return true;
    return false;
}

}   // namespace

// Both passes read the same table copies, so rows cannot change between them. The title is set
// last because run() starts from an empty document.
RenderedDocument Report::layout() const
{
    QMap<QString, Table> tables;
    for (auto it = d->sets.cbegin(); it != d->sets.cend(); ++it) {
        try {
            // Only data set errors are turned into an empty table; other exceptions go on to the
            // caller.
            tables.insert(it.key(), snapshot(*it.value().second));
        } catch (const DataSetError&) {
            tables.insert(it.key(), Table());   // a data set that cannot be read prints no rows
        }
    }
    Layout layout(d->tmpl, d->vars, tables, d->pictures, d->folder);
    RenderedDocument doc = layout.run(0);
    if (mentionsTotalPages(d->tmpl)) doc = layout.run(int(doc.pages.size()));
    doc.title = d->tmpl.title;
    return doc;
}

// Follows the order in which the items were placed, not their position on the page.
QStringList RenderedPage::texts() const
{
    QStringList out;
    for (const PageItem& it : items)
        if (it.kind == PageItem::Kind::Text && !it.text.isEmpty()) out << it.text;
    return out;
}

// Matches the exact name. One object may give several items, such as a text with its border lines
// or a barcode with all its bars.
QList<PageItem> RenderedPage::itemsOf(const QString& objectName) const
{
    QList<PageItem> out;
    for (const PageItem& it : items)
        if (it.object == objectName) out << it;
    return out;
}

// Each hit is a page index and an item index, both from 0. Words are looked for within one text
// item, so a phrase spread over two objects is not found.
QList<RenderedDocument::Hit> RenderedDocument::find(const QString& words) const
{
    QList<Hit> hits;
    // An empty search would otherwise match every text item.
    if (words.isEmpty()) return hits;
    for (int p = 0; p < int(pages.size()); ++p)
        for (int i = 0; i < int(pages.at(p).items.size()); ++i) {
            const PageItem& it = pages.at(p).items.at(i);
            if (it.kind == PageItem::Kind::Text && it.text.contains(words, Qt::CaseInsensitive)) hits.append({p, i});
        }
    return hits;
}

}   // namespace qm::report
