// The laid-out document on disk, and as a worksheet.
#include "platform/report/Document.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <xlsxwriter.h>

namespace qm::report {
namespace {

// Written into saved files and also the highest version documentFromJson accepts; a file with a
// larger number is refused, not read in part.
constexpr int kDocumentVersion = 1;

// The position of a name is the numeric value of its PageItem::Kind, since itemJson indexes by the
// enum and readItem casts the index back. A name moved without the enum would save items under the
// wrong kind.
const char* const kKinds[] = {"text", "line", "rect", "fill", "image"};
// Same rule as kKinds, for HAlign here and VAlign below. Index 0 is also what readItem falls back
// to for a name it does not know.
const char* const kHAlignNames[] = {"left", "center", "right"};
const char* const kVAlignNames[] = {"top", "middle", "bottom"};

// Exact, case-sensitive lookup. An unknown or empty name gives -1, which readItem rejects for a
// kind and turns into 0 for an alignment.
template <std::size_t N> int indexOf(const char* const (&names)[N], const QString& name)
{
    for (std::size_t i = 0; i < N; ++i)
        if (name == QLatin1String(names[i])) return int(i);
    return -1;
}

// The order x, y, width, height is what readItem hands to QRectF.
QJsonArray rectJson(const QRectF& r) { return {r.x(), r.y(), r.width(), r.height()}; }

// Flags that are off and negative band or row numbers are left out to keep the file short;
// readItem's defaults put them back. A new optional field therefore needs a default there that
// equals the value skipped here.
QJsonObject itemJson(const PageItem& it)
{
    QJsonObject o;
    o.insert(QStringLiteral("kind"), QLatin1String(kKinds[int(it.kind)]));
    if (!it.object.isEmpty()) o.insert(QStringLiteral("object"), it.object);
    switch (it.kind) {
    case PageItem::Kind::Text: {
        o.insert(QStringLiteral("rect"), rectJson(it.rect));
        o.insert(QStringLiteral("text"), it.text);
        QJsonObject f{{QStringLiteral("family"), it.font.family}, {QStringLiteral("size"), it.font.size}};
        if (it.font.bold) f.insert(QStringLiteral("bold"), true);
        if (it.font.italic) f.insert(QStringLiteral("italic"), true);
        if (it.font.underline) f.insert(QStringLiteral("underline"), true);
        o.insert(QStringLiteral("font"), f);
        o.insert(QStringLiteral("align"), QLatin1String(kHAlignNames[int(it.align)]));
        o.insert(QStringLiteral("valign"), QLatin1String(kVAlignNames[int(it.valign)]));
        if (it.wordWrap) o.insert(QStringLiteral("wordWrap"), true);
        if (it.clip) o.insert(QStringLiteral("clip"), true);
        break;
    }
    case PageItem::Kind::Line:
        o.insert(QStringLiteral("line"), QJsonArray{it.line.x1(), it.line.y1(), it.line.x2(), it.line.y2()});
        o.insert(QStringLiteral("lineWidth"), it.lineWidth);
        break;
    case PageItem::Kind::Rect:
        o.insert(QStringLiteral("rect"), rectJson(it.rect));
        o.insert(QStringLiteral("lineWidth"), it.lineWidth);
        break;
    case PageItem::Kind::Fill:
        o.insert(QStringLiteral("rect"), rectJson(it.rect));
        break;
    case PageItem::Kind::Image: {
        o.insert(QStringLiteral("rect"), rectJson(it.rect));
        // The picture is encoded in memory as PNG and stored as base64 text. A null image writes
        // no bytes and so an empty string, which readItem accepts as an item without a picture.
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        it.image.save(&buffer, "PNG");
        o.insert(QStringLiteral("png"), QString::fromLatin1(png.toBase64()));
        break;
    }
    }
    // Zero is a real band or row number and is written; a negative one means none and comes back
    // as -1.
    if (it.band >= 0) o.insert(QStringLiteral("band"), it.band);
    if (it.columnHeader) o.insert(QStringLiteral("columnHeader"), true);
    if (it.dataRow >= 0) o.insert(QStringLiteral("dataRow"), it.dataRow);
    return o;
}

// Reads one item; false with the reason in `why`.
bool readItem(const QJsonObject& o, PageItem& it, QString& why)
{
    // A missing kind reads as an empty string, so it fails here just like an unknown one.
    const int kind = indexOf(kKinds, o.value(QStringLiteral("kind")).toString());
    if (kind < 0) {
        why = QStringLiteral("kind 无效");
        return false;
    }
    it.kind = PageItem::Kind(kind);
    it.object = o.value(QStringLiteral("object")).toString();
    // Entries that are not numbers are skipped before counting, so [0, 0, "50", 5] yields three
    // values and fails instead of reading the string as 0. On success `out` holds exactly n
    // values, which is why the indexing below needs no checks.
    const auto numbers = [&](const char* key, int n, QList<double>& out) {
        const QJsonArray a = o.value(QLatin1String(key)).toArray();
        out.clear();
        for (const QJsonValue& v : a)
            if (v.isDouble()) out << v.toDouble();
        if (out.size() == n) return true;
        why = QStringLiteral("%1 应为 %2 个数").arg(QLatin1String(key)).arg(n);
        return false;
    };
    QList<double> v;
    if (it.kind == PageItem::Kind::Line) {
        if (!numbers("line", 4, v)) return false;
        it.line = QLineF(v[0], v[1], v[2], v[3]);
    } else {
        if (!numbers("rect", 4, v)) return false;
        it.rect = QRectF(v[0], v[1], v[2], v[3]);
    }
    // Read for every kind, though itemJson writes it just for lines and rectangles; the others end
    // up with the default.
    it.lineWidth = o.value(QStringLiteral("lineWidth")).toDouble(0.2);
    if (it.kind == PageItem::Kind::Text) {
        it.text = o.value(QStringLiteral("text")).toString();
        const QJsonObject f = o.value(QStringLiteral("font")).toObject();
        it.font.family = f.value(QStringLiteral("family")).toString();
        it.font.size = f.value(QStringLiteral("size")).toDouble();
        it.font.bold = f.value(QStringLiteral("bold")).toBool();
        it.font.italic = f.value(QStringLiteral("italic")).toBool();
        it.font.underline = f.value(QStringLiteral("underline")).toBool();
        // A missing font or size reads as 0 and is refused here as well.
        if (it.font.size <= 0) {
            why = QStringLiteral("font.size 必须大于 0");
            return false;
        }
        // An unknown alignment does not reject the file: -1 is raised to 0, which is left or top.
        // A missing valign is different, as it takes the default "middle" before the lookup and so
        // gets index 1.
        it.align = HAlign(std::max(0, indexOf(kHAlignNames, o.value(QStringLiteral("align")).toString())));
        it.valign = VAlign(
            std::max(0, indexOf(kVAlignNames, o.value(QStringLiteral("valign")).toString(QStringLiteral("middle")))));
        it.wordWrap = o.value(QStringLiteral("wordWrap")).toBool();
        it.clip = o.value(QStringLiteral("clip")).toBool();
    }
    if (it.kind == PageItem::Kind::Image) {
        // No picture data leaves the image null and is accepted; data that does not decode as PNG
        // fails the item.
        const QByteArray png = QByteArray::fromBase64(o.value(QStringLiteral("png")).toString().toLatin1());
        if (!png.isEmpty() && !it.image.loadFromData(png, "PNG")) {
            why = QStringLiteral("图片无法读取");
            return false;
        }
    }
    it.band = o.value(QStringLiteral("band")).toInt(-1);
    it.columnHeader = o.value(QStringLiteral("columnHeader")).toBool();
    it.dataRow = o.value(QStringLiteral("dataRow")).toInt(-1);
    return true;
}

// A cell text that is a plain decimal number, written as a number so that it sums; codes with
// leading zeros ("0001") and anything else stay text.
bool plainNumber(const QString& text, double* value)
{
    // At most 15 integer digits and 6 decimals are taken. "-12.50" becomes the number -12.5, while
    // "1,234.50" and a 16-digit code stay text; a double cannot hold every 16-digit integer
    // exactly, so a long code could change its last digits.
    static const QRegularExpression number(QStringLiteral("^-?(0|[1-9][0-9]{0,14})(\\.[0-9]{1,6})?$"));
    if (!number.match(text).hasMatch()) return false;
    *value = text.toDouble();
    return true;
}

}   // namespace

// Page settings go in once, followed by the pages in print order, each with its items in painting
// order. That order matters because paintPage draws items as listed and later ones cover earlier
// ones.
QByteArray documentToJson(const RenderedDocument& doc)
{
    QJsonObject root;
    root.insert(QStringLiteral("format"), QLatin1String(DocumentFormatName));
    root.insert(QStringLiteral("version"), kDocumentVersion);
    root.insert(QStringLiteral("title"), doc.title);
    const PageSettings& p = doc.page;
    // Margins are stored as left, top, right, bottom, the order QMarginsF takes them in when read.
    root.insert(QStringLiteral("page"),
                QJsonObject{{QStringLiteral("paper"), p.paper},
                            {QStringLiteral("width"), p.width},
                            {QStringLiteral("height"), p.height},
                            {QStringLiteral("landscape"), p.landscape},
                            {QStringLiteral("margins"),
                             QJsonArray{p.margins.left(), p.margins.top(), p.margins.right(), p.margins.bottom()}},
                            {QStringLiteral("copies"), p.copies},
                            {QStringLiteral("printer"), p.printer}});
    QJsonArray pages;
    for (const RenderedPage& page : doc.pages) {
        QJsonArray items;
        for (const PageItem& it : page.items) items.append(itemJson(it));
        pages.append(QJsonObject{{QStringLiteral("items"), items}});
    }
    root.insert(QStringLiteral("pages"), pages);
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

// Format and version are checked before anything else is interpreted. Page settings are read
// leniently, with defaults for missing values, but a single bad item rejects the whole document,
// so a caller does not get a report with parts silently gone.
std::optional<RenderedDocument> documentFromJson(const QByteArray& json, QString* error)
{
    // Lets each check fail in one statement; callers may pass a null `error` when they do not need
    // the reason.
    const auto fail = [&](const QString& why) -> std::optional<RenderedDocument> {
        if (error) *error = why;
        return std::nullopt;
    };
    QJsonParseError parseError;
    const QJsonDocument d = QJsonDocument::fromJson(json, &parseError);
    // Covers text that does not parse as well as valid JSON whose top level is an array.
    if (!d.isObject()) return fail(QStringLiteral("不是有效的报表文件：%1").arg(parseError.errorString()));
    const QJsonObject root = d.object();
    if (root.value(QStringLiteral("format")).toString() != QLatin1String(DocumentFormatName))
        return fail(
            QStringLiteral("不是本程序保存的报表（format 应为 \"%1\"）").arg(QLatin1String(DocumentFormatName)));
    // A version that is missing or not an integer reads as 0 and is refused by the next check.
    const int version = root.value(QStringLiteral("version")).toInt(0);
    if (version < 1) return fail(QStringLiteral("报表文件缺少有效的版本号 version"));
    if (version > kDocumentVersion)
        return fail(
            QStringLiteral("报表文件版本 %1 比本程序支持的版本 %2 新，请升级程序").arg(version).arg(kDocumentVersion));

    RenderedDocument doc;
    doc.title = root.value(QStringLiteral("title")).toString();
    const QJsonObject p = root.value(QStringLiteral("page")).toObject();
    // The current member value is passed as the default, so a missing field keeps what
    // PageSettings starts with.
    doc.page.paper = p.value(QStringLiteral("paper")).toString(doc.page.paper);
    doc.page.width = p.value(QStringLiteral("width")).toDouble(doc.page.width);
    doc.page.height = p.value(QStringLiteral("height")).toDouble(doc.page.height);
    doc.page.landscape = p.value(QStringLiteral("landscape")).toBool();
    const QJsonArray m = p.value(QStringLiteral("margins")).toArray();
    // A list of any other length is ignored and the default margins stay.
    if (m.size() == 4) doc.page.margins = QMarginsF(m[0].toDouble(), m[1].toDouble(), m[2].toDouble(), m[3].toDouble());
    // A stored count of 0 or less becomes one copy.
    doc.page.copies = std::max(1, p.value(QStringLiteral("copies")).toInt(1));
    doc.page.printer = p.value(QStringLiteral("printer")).toString();
    // Catches a zero or negative size written in the file; rendering derives the image size from
    // the page size.
    if (doc.page.width <= 0 || doc.page.height <= 0) return fail(QStringLiteral("报表文件的纸张大小无效"));

    const QJsonArray pages = root.value(QStringLiteral("pages")).toArray();
    for (qsizetype i = 0; i < pages.size(); ++i) {
        RenderedPage page;
        const QJsonArray items = pages.at(i).toObject().value(QStringLiteral("items")).toArray();
        for (qsizetype j = 0; j < items.size(); ++j) {
            PageItem it;
            QString why;
            // An entry that is not an object becomes an empty one and fails for its missing kind.
            // The indexes in the message count from 0, as in the JSON arrays.
            if (!readItem(items.at(j).toObject(), it, why))
                return fail(QStringLiteral("报表文件内容有误：pages[%1].items[%2]：%3").arg(i).arg(j).arg(why));
            page.items.append(it);
        }
        doc.pages.append(page);
    }
    return doc;
}

// QSaveFile writes to a temporary file and puts it in place on commit, so a failed save leaves an
// earlier file at this path as it was. The conditions run left to right, and commit is reached
// only after open and write have succeeded.
bool saveDocument(const RenderedDocument& doc, const QString& path, QString* error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(documentToJson(doc)) < 0 || !file.commit()) {
        if (error) *error = QStringLiteral("无法保存报表文件“%1”").arg(QFileInfo(path).absoluteFilePath());
        return false;
    }
    return true;
}

std::optional<RenderedDocument> loadDocument(const QString& path, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error) *error = QStringLiteral("无法打开报表文件“%1”").arg(QFileInfo(path).absoluteFilePath());
        return std::nullopt;
    }
    // Errors in the content are reported by documentFromJson through the same `error`.
    return documentFromJson(file.readAll(), error);
}

// Works in passes: find the bands that hold data rows, gather texts into one block per band,
// choose the page of repeated bands, sort the blocks into print order, then write them row by row.
// Returns false if the workbook cannot be created or closed.
bool exportWorksheet(const RenderedDocument& doc, const QString& path, QString* error)
{
    // The sheet is made of blocks in the order they print: a data band with the column header
    // band just before it as one table, and every other band as rows of its texts.
    struct Column {
        // The item's object name identifies the column, so texts of one object in different rows
        // land under each other even if their positions differ.
        QString object;
        // Left edge of the first text seen for this object; it orders the columns and is what
        // titles and footer texts are matched against.
        double x;
    };
    struct Title {
        double x;
        QString text;
    };
    struct Block {
        int band = -1;
        bool table = false;
        int page = 0;   // where it goes: the page and height it is taken from
        double y = 0;
        // A table: per data row the texts by object, columns left to right.
        QList<Column> columns;
        // QMap iterates by key, so rows come out in ascending data row number, also when a table
        // runs over several pages.
        QMap<int, QHash<QString, QString>> rows;
        QList<Title> titles;
        // Any other band: its texts as printed on one page.
        QList<PageItem> texts;
    };
    // Lines, frames, fills, pictures and texts outside a band do not reach the sheet.
    const auto isText = [](const PageItem& it) { return it.kind == PageItem::Kind::Text && it.band >= 0; };
    // This set must be complete before blocks are gathered: a column header is met before its
    // data, and blockBand has to know already whether band + 1 holds rows.
    QSet<int> dataBands;
    for (const RenderedPage& page : doc.pages)
        for (const PageItem& it : page.items)
            if (isText(it) && !it.columnHeader && it.dataRow >= 0) dataBands.insert(it.band);
    // A column header belongs to the data band after it; one with no data printed stands alone.
    const auto blockBand = [&](const PageItem& it) {
        // With data in band 4, a column header in band 3 is filed under 4; without it, band 3
        // stays a block of its own.
        return it.columnHeader && dataBands.contains(it.band + 1) ? it.band + 1 : it.band;
    };

    QList<Block> blocks;
    // Maps a band to its position in `blocks`. It holds while blocks are only appended and is no
    // longer valid after the sort below.
    QHash<int, qsizetype> blockIndex;
    QHash<int, QMap<int, QList<PageItem>>> bandPages;   // non-table band -> page -> its texts there
    QHash<int, QSet<int>> titlePages;                   // table -> pages its column header is on
    for (int p = 0; p < int(doc.pages.size()); ++p) {
        for (const PageItem& it : doc.pages[p].items) {
            if (!isText(it)) continue;
            const int band = blockBand(it);
            // The first text of a band creates its block, so `page` is the first page on which the
            // band appears.
            if (!blockIndex.contains(band)) {
                blockIndex.insert(band, blocks.size());
                Block b;
                b.band = band;
                b.table = dataBands.contains(band);
                b.page = p;
                b.y = it.rect.top();
                blocks.append(b);
            }
            // Taken after the append above, which may move the list's elements.
            Block& b = blocks[blockIndex.value(band)];
            // Only texts on the block's first page can raise its position; a continuation at the
            // top of page 2 must not pull the table upwards.
            if (b.page == p) b.y = std::min(b.y, it.rect.top());
            if (!b.table) {
                bandPages[band][p].append(it);
            } else if (it.columnHeader) {
                // The titles once, as on the first page that shows them.
                QSet<int>& pages = titlePages[band];
                // The set holds at most one page, the first with a header, so headers repeated on
                // later pages add no titles.
                if (pages.isEmpty() || pages.contains(p)) {
                    pages.insert(p);
                    b.titles.append({it.rect.left(), it.text});
                }
            } else {
                const bool known = std::any_of(b.columns.cbegin(), b.columns.cend(),
                                               [&](const Column& c) { return c.object == it.object; });
                if (!known) b.columns.append({it.object, it.rect.left()});
                // If an object prints twice in the same data row, the later text replaces the
                // earlier one.
                b.rows[it.dataRow].insert(it.object, it.text);
            }
        }
    }
    const double pageHeight = doc.page.pageHeight();
    for (Block& b : blocks) {
        if (b.table) {
            // Columns were added in the order met, which need not be left to right.
            std::stable_sort(b.columns.begin(), b.columns.end(),
                             [](const Column& l, const Column& r) { return l.x < r.x; });
            continue;
        }
        // A band printed on several pages is a page band, kept once: the head at the top of
        // the page goes where the first page shows it, the foot after everything else.
        const QMap<int, QList<PageItem>>& pages = bandPages.value(b.band);
        // There is at least one page here, because the text that created the block was also filed
        // in bandPages.
        auto chosen = pages.cbegin();
        // The lower half of the page decides what counts as a foot. On a page 297 high, a repeated
        // band at 280 is beyond 148.5, so its last page is used, and the largest possible y sorts
        // it behind the other blocks there.
        if (pages.size() > 1 && b.y > pageHeight / 2) {
            chosen = std::prev(pages.cend());
            b.page = chosen.key();
            b.y = std::numeric_limits<double>::max();
        }
        b.texts = chosen.value();
    }
    std::stable_sort(blocks.begin(), blocks.end(),
                     [](const Block& l, const Block& r) { return l.page != r.page ? l.page < r.page : l.y < r.y; });

    const QByteArray file = QFile::encodeName(path);
    lxw_workbook* book = workbook_new(file.constData());
    if (!book) {
        if (error) *error = QStringLiteral("无法创建文件“%1”").arg(QFileInfo(path).absoluteFilePath());
        return false;
    }
    // Excel limits a sheet name to 31 characters, so a longer title is cut.
    const QByteArray sheetName = (doc.title.isEmpty() ? QStringLiteral("Sheet1") : doc.title.left(31)).toUtf8();
    lxw_worksheet* sheet = workbook_add_worksheet(book, sheetName.constData());
    lxw_format* bold = workbook_add_format(book);
    format_set_bold(bold);
    lxw_row_t row = 0;
    // A text with a format is written as a string even if it looks like a number, so a bold title
    // "2024" stays text. Without one, plain numbers become numeric cells.
    const auto put = [&](lxw_col_t col, const QString& text, lxw_format* format) {
        double value = 0;
        if (!format && plainNumber(text, &value)) worksheet_write_number(sheet, row, col, value, nullptr);
        else worksheet_write_string(sheet, row, col, text.toUtf8().constData(), format);
    };
    // A text starts at a table's column when its left edge is this close to the column's.
    constexpr double kColumnSnap = 0.5;
    // Points into `blocks`, which must not grow or be reordered while this loop runs.
    const Block* lastTable = nullptr;
    for (Block& b : blocks) {
        if (!b.table) {
            // One row per line of the band: texts whose middle lies within the first text
            // of the line, side by side from left to right; a line after a table whose texts
            // each start at one of its columns (the totals of a footer) goes under those
            // columns instead.
            const auto columnsOf = [&](qsizetype first, qsizetype end) {
                // Gives one column per text, or an empty list if there is no table yet, a text
                // matches no column, or the columns do not strictly increase. With columns at 10,
                // 50 and 90, texts at 50.2 and 90 give 1 and 2; an extra text at 30 makes the
                // whole line fall back to side by side.
                QList<lxw_col_t> at;
                for (qsizetype c = first; lastTable && c < end; ++c) {
                    const double left = b.texts[c].rect.left();
                    const auto column = std::find_if(
                        lastTable->columns.cbegin(), lastTable->columns.cend(),
                        [&](const Column& col) { return std::abs(col.x - left) < kColumnSnap; });
                    const auto index = lxw_col_t(column - lastTable->columns.cbegin());
                    if (column == lastTable->columns.cend() || (!at.isEmpty() && index <= at.last()))
                        return QList<lxw_col_t>();
                    at << index;
                }
                return at;
            };
            QList<PageItem>& texts = b.texts;
            // Blank texts would otherwise take up cells and could spoil the match with the table's
            // columns.
            texts.removeIf([](const PageItem& it) { return it.text.trimmed().isEmpty(); });
            std::stable_sort(texts.begin(), texts.end(), [](const PageItem& l, const PageItem& r) {
                return l.rect.top() != r.rect.top() ? l.rect.top() < r.rect.top() : l.rect.left() < r.rect.left();
            });
            for (qsizetype i = 0; i < texts.size();) {
                // Used only until the sort below, which may put another text at position i. With a
                // first text from 10 to 16, one centred at 13 joins the line and one centred at 17
                // starts the next.
                const QRectF& first = texts[i].rect;
                qsizetype end = i + 1;
                while (end < texts.size() && texts[end].rect.center().y() < first.bottom()) ++end;
                std::stable_sort(texts.begin() + i, texts.begin() + end,
                                 [](const PageItem& l, const PageItem& r) { return l.rect.left() < r.rect.left(); });
                const QList<lxw_col_t> under = columnsOf(i, end);
                for (qsizetype c = i; c < end; ++c)
                    put(under.isEmpty() ? lxw_col_t(c - i) : under[c - i], texts[c].text, nullptr);
                ++row;
                i = end;
            }
            continue;
        }
        if (!b.titles.isEmpty()) {
            // Titles go over the data column nearest to them.
            for (const Title& title : b.titles) {
                // On equal distance the column further left wins. With columns at 10 and 50, a
                // title at 42 is 32 and 8 away and goes over the second.
                lxw_col_t best = 0;
                double distance = 1e9;
                for (int c = 0; c < int(b.columns.size()); ++c)
                    if (std::abs(b.columns[c].x - title.x) < distance) {
                        distance = std::abs(b.columns[c].x - title.x);
                        best = lxw_col_t(c);
                    }
                put(best, title.text, bold);
            }
            ++row;
        }
        // An object with no text in a row yields an empty string, so the remaining values keep
        // their columns.
        for (auto r = b.rows.cbegin(); r != b.rows.cend(); ++r, ++row)
            for (int c = 0; c < int(b.columns.size()); ++c)
                put(lxw_col_t(c), r.value().value(b.columns[c].object), nullptr);
        ++row;   // a blank row after the lines
        // Set after the table is written, so the bands that follow can line up with it until the
        // next table replaces it.
        lastTable = &b;
    }
    // A fixed width for the first 64 columns, whatever number the tables use.
    for (int c = 0; c < 64; ++c) worksheet_set_column(sheet, lxw_col_t(c), lxw_col_t(c), 14, nullptr);
    // libxlsxwriter assembles and writes the file here, so an unwritable path or a full disk shows
    // up at this point; `book` must not be used afterwards.
    if (workbook_close(book) != LXW_NO_ERROR) {
        if (error) *error = QStringLiteral("无法写入文件“%1”").arg(QFileInfo(path).absoluteFilePath());
        return false;
    }
    return true;
}

}   // namespace qm::report
