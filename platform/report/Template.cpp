/*
 * Turns a Template into JSON and back, and loads and saves that JSON as a file. Loading parses the
 * text, checks the format name and version first, then fills a fresh Template through a Reader,
 * which stops at the first bad value and keeps one message for it. Writing builds the same keys
 * from the model and leaves out many values that equal their defaults, which works because the
 * Reader leaves a field as it was when its key is absent. Both directions share the name tables
 * for kinds and alignments, so a name written by one is understood by the other.
 */
#include "platform/report/Template.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <array>

namespace qm::report {
namespace {

// Pairs enum values with their names in the file and searches them in order, so one table serves
// writing through name() and reading through value(). A new enum value needs a row and a larger N:
// without the row name() gives an empty string, and value() then refuses that string when the file
// is read back.
template <typename E, std::size_t N> struct NameTable {
    std::array<std::pair<E, const char*>, N> rows;
    QString name(E e) const
    {
        for (const auto& [v, n] : rows)
            if (v == e) return QString::fromLatin1(n);
        return {};
    }
    std::optional<E> value(const QString& n) const
    {
        for (const auto& [v, s] : rows)
            if (n == QLatin1String(s)) return v;
        return std::nullopt;
    }
};

// These strings are part of the stored format. Changing one makes templates that already use it
// fail to load, with an unknown value reported at their type key.
constexpr NameTable<Band::Kind, 6> kBandKinds{{{
    {Band::Kind::PageHeader, "pageHeader"},
    {Band::Kind::ReportTitle, "reportTitle"},
    {Band::Kind::ColumnHeader, "columnHeader"},
    {Band::Kind::MasterData, "masterData"},
    {Band::Kind::Footer, "footer"},
    {Band::Kind::PageFooter, "pageFooter"},
}}};

constexpr NameTable<ReportObject::Kind, 6> kObjectKinds{{{
    {ReportObject::Kind::Text, "text"},
    {ReportObject::Kind::Line, "line"},
    {ReportObject::Kind::Frame, "frame"},
    {ReportObject::Kind::Picture, "picture"},
    {ReportObject::Kind::CapitalAmount, "capitalAmount"},
    {ReportObject::Kind::Barcode, "barcode"},
}}};

constexpr NameTable<HAlign, 3> kHAligns{
    {{{HAlign::Left, "left"}, {HAlign::Center, "center"}, {HAlign::Right, "right"}}}};
constexpr NameTable<VAlign, 3> kVAligns{
    {{{VAlign::Top, "top"}, {VAlign::Middle, "middle"}, {VAlign::Bottom, "bottom"}}}};

// Reading keeps the path to the value that is wrong, so the message can point at it.
class Reader {
public:
    // Stays empty until something fails; font() relies on this to tell an absent key from a bad
    // one.
    QString error;

    // Returns false so that a check can report and leave in one statement. The first message is
    // kept and later ones are dropped. A text given as the width of the first object in the third
    // band reads "bands[2].objects[0].width：应为数字".
    bool fail(const QString& where, const QString& what)
    {
        if (error.isEmpty()) error = QStringLiteral("%1：%2").arg(where, what);
        return false;
    }

    // The typed readers below share this contract: an absent key returns true and leaves `out`
    // untouched, so the caller's default stands, while a value of the wrong type fails. A JSON
    // null is present, not undefined, and therefore fails too.
    bool number(const QJsonObject& o, const char* key, const QString& where, double& out)
    {
        const QJsonValue v = o.value(QLatin1String(key));
        if (v.isUndefined()) return true;
        if (!v.isDouble()) return fail(where + QLatin1Char('.') + QLatin1String(key), QStringLiteral("应为数字"));
        out = v.toDouble();
        return true;
    }
    // Starts from the current value, so when the key is absent that value passes the whole-number
    // test and is stored back unchanged. 3 and 3.0 are both accepted; 2.5 is cut to 2, no longer
    // matches and fails.
    bool integer(const QJsonObject& o, const char* key, const QString& where, int& out)
    {
        double d = out;
        if (!number(o, key, where, d)) return false;
        if (d != double(int(d))) return fail(where + QLatin1Char('.') + QLatin1String(key), QStringLiteral("应为整数"));
        out = int(d);
        return true;
    }
    bool boolean(const QJsonObject& o, const char* key, const QString& where, bool& out)
    {
        const QJsonValue v = o.value(QLatin1String(key));
        if (v.isUndefined()) return true;
        if (!v.isBool())
            return fail(where + QLatin1Char('.') + QLatin1String(key), QStringLiteral("应为 true 或 false"));
        out = v.toBool();
        return true;
    }
    bool string(const QJsonObject& o, const char* key, const QString& where, QString& out)
    {
        const QJsonValue v = o.value(QLatin1String(key));
        if (v.isUndefined()) return true;
        if (!v.isString()) return fail(where + QLatin1Char('.') + QLatin1String(key), QStringLiteral("应为文字"));
        out = v.toString();
        return true;
    }
    // Reads a text and maps it through the table. `out` changes only when the name is known.
    template <typename E, std::size_t N>
    bool name(const QJsonObject& o, const char* key, const QString& where, const NameTable<E, N>& table, E& out)
    {
        QString text;
        // Presence is noted separately because string() also succeeds for an absent key and leaves
        // `text` empty. Without it, a missing optional key such as align would be looked up as an
        // empty name and refused.
        const bool present = o.contains(QLatin1String(key));
        if (!string(o, key, where, text)) return false;
        if (!present) return true;
        const auto v = table.value(text);
        if (!v)
            return fail(where + QLatin1Char('.') + QLatin1String(key), QStringLiteral("不认识的取值“%1”").arg(text));
        out = *v;
        return true;
    }
    // `present` is set on each path, so callers may reuse one flag for several keys. `out` is
    // filled only when the call returns true with `present` true.
    bool object(const QJsonObject& o, const char* key, const QString& where, QJsonObject& out, bool& present)
    {
        const QJsonValue v = o.value(QLatin1String(key));
        present = !v.isUndefined();
        if (!present) return true;
        if (!v.isObject()) return fail(where + QLatin1Char('.') + QLatin1String(key), QStringLiteral("应为对象"));
        out = v.toObject();
        return true;
    }

    bool font(const QJsonObject& parent, const QString& where, FontStyle& f)
    {
        QJsonObject o;
        bool present = false;
        // Two cases leave here: a font of the wrong type, where object() has set the error and the
        // result is false, and no font at all, where the error is still empty and the result is
        // true. This holds only because reading stops at the first failure.
        if (!object(parent, "font", where, o, present) || !present) return error.isEmpty();
        const QString w = where + QStringLiteral(".font");
        return string(o, "family", w, f.family) && number(o, "size", w, f.size) && boolean(o, "bold", w, f.bold)
            && boolean(o, "italic", w, f.italic) && boolean(o, "underline", w, f.underline);
    }

    // Accepts "all" or side letters in any order, so "lt" and "tl" both give left and top, and a
    // repeated letter changes nothing. Letters only switch sides on: `b` must come in with its
    // sides off for the text to describe the whole result. An absent or empty text adds no side.
    bool borders(const QJsonObject& o, const QString& where, Borders& b)
    {
        QString text;
        if (!string(o, "borders", where, text)) return false;
        // Tested before the letters, since "all" read letter by letter would fail at its "a".
        if (text == QLatin1String("all")) {
            b = Borders::all();
            return true;
        }
        for (const QChar c : text) {
            switch (c.unicode()) {
            case 'l':
                b.left = true;
                break;
            case 't':
                b.top = true;
                break;
            case 'r':
                b.right = true;
                break;
            case 'b':
                b.bottom = true;
                break;
            default:
                return fail(where + QStringLiteral(".borders"), QStringLiteral("只能是 \"all\" 或 l、t、r、b 的组合"));
            }
        }
        return true;
    }

    // Only type is required; the other keys keep the defaults of the ReportObject passed in. On
    // failure `obj` may be partly filled, so the caller must drop it, as band() does.
    bool reportObject(const QJsonValue& v, const QString& where, ReportObject& obj)
    {
        if (!v.isObject()) return fail(where, QStringLiteral("应为对象"));
        const QJsonObject o = v.toObject();
        if (!o.contains(QStringLiteral("type"))) return fail(where, QStringLiteral("缺少 type"));
        // The && chain stops at the first false, so the message belongs to the earliest bad key in
        // this order and nothing after it is read. A new field needs an entry here and one in
        // objectJson(), or it is lost between saving and loading.
        return name(o, "type", where, kObjectKinds, obj.kind) && string(o, "name", where, obj.name)
            && number(o, "x", where, obj.x) && number(o, "y", where, obj.y) && number(o, "width", where, obj.width)
            && number(o, "height", where, obj.height) && string(o, "text", where, obj.text)
            && string(o, "format", where, obj.format) && font(o, where, obj.font)
            && name(o, "align", where, kHAligns, obj.align) && name(o, "valign", where, kVAligns, obj.valign)
            && boolean(o, "wordWrap", where, obj.wordWrap) && boolean(o, "clip", where, obj.clip)
            && boolean(o, "shrinkToFit", where, obj.shrinkToFit) && borders(o, where, obj.borders)
            && number(o, "lineWidth", where, obj.lineWidth) && string(o, "source", where, obj.source)
            && boolean(o, "keepAspect", where, obj.keepAspect) && string(o, "symbology", where, obj.symbology)
            && boolean(o, "showText", where, obj.showText);
    }

    // Reads the band's own keys and checks them before its objects. Like reportObject(), it can
    // leave `b` half filled when it fails, and fromJson() appends the band only on success.
    bool band(const QJsonValue& v, const QString& where, Band& b)
    {
        if (!v.isObject()) return fail(where, QStringLiteral("应为对象"));
        const QJsonObject o = v.toObject();
        if (!o.contains(QStringLiteral("type"))) return fail(where, QStringLiteral("缺少 type"));
        if (!(name(o, "type", where, kBandKinds, b.kind) && number(o, "height", where, b.height)
              && string(o, "dataSet", where, b.dataSet) && boolean(o, "stretch", where, b.stretch)))
            return false;
        if (b.height < 0) return fail(where + QStringLiteral(".height"), QStringLiteral("不能为负"));
        // Checked after the kind and the name are both read. Other band kinds may leave dataSet
        // out.
        if (b.kind == Band::Kind::MasterData && b.dataSet.isEmpty())
            return fail(where, QStringLiteral("数据带必须指定 dataSet"));
        // Read as a double so that a fraction gets the same message as a count out of range: 2.5
        // becomes 2, differs and is refused. Being 1 from the start, it also passes when the key
        // is absent.
        double columns = 1;
        if (!(number(o, "columns", where, columns) && number(o, "columnWidth", where, b.columnWidth))) return false;
        if (columns != double(int(columns)) || columns < 1 || columns > 50)
            return fail(where + QStringLiteral(".columns"), QStringLiteral("应为 1 到 50 的整数"));
        if (b.columnWidth < 0) return fail(where + QStringLiteral(".columnWidth"), QStringLiteral("不能为负"));
        b.columns = int(columns);
        const QJsonValue objects = o.value(QStringLiteral("objects"));
        if (objects.isUndefined()) return true;
        if (!objects.isArray()) return fail(where + QStringLiteral(".objects"), QStringLiteral("应为数组"));
        const QJsonArray a = objects.toArray();
        // A fresh object for each entry keeps values of one from leaking into the next through
        // absent keys.
        for (qsizetype i = 0; i < a.size(); ++i) {
            ReportObject obj;
            if (!reportObject(a.at(i), QStringLiteral("%1.objects[%2]").arg(where).arg(i), obj)) return false;
            b.objects.append(obj);
        }
        return true;
    }

    // Overlays the file's page settings on those already in `p`. Without a page key the defaults
    // stay, A4 portrait for a new Template.
    bool page(const QJsonObject& root, PageSettings& p)
    {
        QJsonObject o;
        bool present = false;
        if (!object(root, "page", QStringLiteral("page"), o, present)) return false;
        if (!present) return true;
        const QString w = QStringLiteral("page");
        // Seeded from the current setting, so an absent orientation passes the check below and
        // leaves landscape as it was.
        QString orientation = p.landscape ? QStringLiteral("landscape") : QStringLiteral("portrait");
        if (!(string(o, "paper", w, p.paper) && number(o, "width", w, p.width) && number(o, "height", w, p.height)
              && string(o, "orientation", w, orientation) && integer(o, "copies", w, p.copies)
              && string(o, "printer", w, p.printer)))
            return false;
        if (orientation != QLatin1String("portrait") && orientation != QLatin1String("landscape"))
            return fail(w + QStringLiteral(".orientation"), QStringLiteral("只能是 portrait 或 landscape"));
        // Only the flag changes. Width and height keep the portrait size, and pageWidth() and
        // pageHeight() do the swapping; swapping here as well would turn the page back.
        p.landscape = orientation == QLatin1String("landscape");
        if (p.width <= 0 || p.height <= 0) return fail(w, QStringLiteral("纸张宽度和高度必须大于 0"));
        if (p.copies < 1) return fail(w + QStringLiteral(".copies"), QStringLiteral("份数至少为 1"));
        QJsonObject m;
        if (!object(o, "margins", w, m, present)) return false;
        if (present) {
            // Each side starts from its present value, so a margins object may name just some of
            // them: with the defaults, {"left": 5} gives 5, 10, 10, 10.
            double l = p.margins.left(), t = p.margins.top(), r = p.margins.right(), b = p.margins.bottom();
            const QString mw = w + QStringLiteral(".margins");
            if (!(number(m, "left", mw, l) && number(m, "top", mw, t) && number(m, "right", mw, r)
                  && number(m, "bottom", mw, b)))
                return false;
            p.margins = QMarginsF(l, t, r, b);
        }
        return true;
    }
};

// An empty family and a size of 0 mean "use the template's default" and are left out, so an object
// that sets nothing of its own gives an empty JSON object, which objectJson() then skips.
QJsonObject fontJson(const FontStyle& f)
{
    QJsonObject o;
    if (!f.family.isEmpty()) o.insert(QStringLiteral("family"), f.family);
    if (f.size > 0) o.insert(QStringLiteral("size"), f.size);
    if (f.bold) o.insert(QStringLiteral("bold"), true);
    if (f.italic) o.insert(QStringLiteral("italic"), true);
    if (f.underline) o.insert(QStringLiteral("underline"), true);
    return o;
}

// The reverse of Reader::borders(). Letters come out in the fixed order l, t, r, b: left and
// bottom give "lb", and four sides give "all".
QString bordersText(const Borders& b)
{
    if (b == Borders::all()) return QStringLiteral("all");
    QString s;
    if (b.left) s += QLatin1Char('l');
    if (b.top) s += QLatin1Char('t');
    if (b.right) s += QLatin1Char('r');
    if (b.bottom) s += QLatin1Char('b');
    return s;
}

// Position and size are written even when 0; most other fields appear only when they differ from
// what a reader would start with.
QJsonObject objectJson(const ReportObject& obj)
{
    using K = ReportObject::Kind;
    // A default object to compare against. Since reading starts from the same defaults, a changed
    // default in Template.h also changes what older files mean wherever the key was left out.
    const ReportObject d;
    QJsonObject o;
    o.insert(QStringLiteral("type"), kObjectKinds.name(obj.kind));
    if (!obj.name.isEmpty()) o.insert(QStringLiteral("name"), obj.name);
    o.insert(QStringLiteral("x"), obj.x);
    o.insert(QStringLiteral("y"), obj.y);
    o.insert(QStringLiteral("width"), obj.width);
    o.insert(QStringLiteral("height"), obj.height);
    // These kinds live by their text, so the key is written even when empty. Lines, frames and
    // pictures get it only when one is set.
    const bool textual = obj.kind == K::Text || obj.kind == K::CapitalAmount || obj.kind == K::Barcode;
    if (textual || !obj.text.isEmpty()) o.insert(QStringLiteral("text"), obj.text);
    if (!obj.format.isEmpty()) o.insert(QStringLiteral("format"), obj.format);
    const QJsonObject f = fontJson(obj.font);
    if (!f.isEmpty()) o.insert(QStringLiteral("font"), f);
    if (obj.align != d.align) o.insert(QStringLiteral("align"), kHAligns.name(obj.align));
    if (obj.valign != d.valign) o.insert(QStringLiteral("valign"), kVAligns.name(obj.valign));
    if (obj.wordWrap) o.insert(QStringLiteral("wordWrap"), true);
    if (obj.clip) o.insert(QStringLiteral("clip"), true);
    if (obj.shrinkToFit) o.insert(QStringLiteral("shrinkToFit"), true);
    if (obj.borders.any()) o.insert(QStringLiteral("borders"), bordersText(obj.borders));
    if (obj.lineWidth != d.lineWidth) o.insert(QStringLiteral("lineWidth"), obj.lineWidth);
    if (!obj.source.isEmpty()) o.insert(QStringLiteral("source"), obj.source);
    if (obj.keepAspect != d.keepAspect) o.insert(QStringLiteral("keepAspect"), obj.keepAspect);
    // A barcode names its symbology even when it is the default, so its file entry does not depend
    // on that default.
    if (obj.kind == K::Barcode || obj.symbology != d.symbology) o.insert(QStringLiteral("symbology"), obj.symbology);
    if (obj.showText != d.showText) o.insert(QStringLiteral("showText"), obj.showText);
    return o;
}

}   // namespace

// Both overloads give the names used in the file, such as "masterData", not texts translated for
// display.
QString kindName(Band::Kind kind) { return kBandKinds.name(kind); }
QString kindName(ReportObject::Kind kind) { return kObjectKinds.name(kind); }

// `error` may be null and is written only on failure, so go by the returned optional, not by the
// text.
std::optional<Template> Template::fromJson(const QByteArray& json, QString* error)
{
    auto failWith = [error](const QString& text) -> std::optional<Template> {
        if (error) *error = text;
        return std::nullopt;
    };
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &parseError);
    if (parseError.error != QJsonParseError::NoError)
        return failWith(QStringLiteral("不是有效的模板文件（第 %1 个字符处：%2）")
                            .arg(parseError.offset)
                            .arg(parseError.errorString()));
    if (!doc.isObject()) return failWith(QStringLiteral("不是有效的模板文件（应为 JSON 对象）"));
    const QJsonObject root = doc.object();
    // A missing or non-text format converts to an empty string and is refused here too, so other
    // JSON files are turned away before their content is looked at.
    if (root.value(QStringLiteral("format")).toString() != FormatName)
        return failWith(QStringLiteral("不是本程序的报表模板（format 应为 \"%1\"）").arg(FormatName));
    const QJsonValue version = root.value(QStringLiteral("version"));
    // toInt() gives 0 for a number with a fraction, so 1.5 fails the comparison; 0 and negative
    // numbers fail the last test.
    if (!version.isDouble() || version.toDouble() != double(version.toInt()) || version.toInt() < 1)
        return failWith(QStringLiteral("模板缺少有效的版本号 version"));
    // Must come before the content is read: a newer template may hold kinds this program does not
    // know, and the operator should be told to upgrade rather than that a value is wrong.
    if (version.toInt() > CurrentVersion)
        return failWith(QStringLiteral("模板版本 %1 比本程序支持的版本 %2 新，请升级程序")
                            .arg(version.toInt())
                            .arg(CurrentVersion));

    Template t;
    Reader r;
    bool ok = r.string(root, "title", QStringLiteral("title"), t.title) && r.page(root, t.page);
    if (ok) {
        QJsonObject f;
        bool present = false;
        ok = r.object(root, "defaultFont", QStringLiteral("defaultFont"), f, present);
        if (ok && present) {
            const QString w = QStringLiteral("defaultFont");
            ok = r.string(f, "family", w, t.defaultFont.family) && r.number(f, "size", w, t.defaultFont.size)
                && r.boolean(f, "bold", w, t.defaultFont.bold) && r.boolean(f, "italic", w, t.defaultFont.italic)
                && r.boolean(f, "underline", w, t.defaultFont.underline);
            // Zero is allowed for an object's font, where it means the default size, but the
            // default itself has nothing further to fall back on.
            if (ok && t.defaultFont.size <= 0) ok = r.fail(w + QStringLiteral(".size"), QStringLiteral("必须大于 0"));
        }
    }
    if (ok) {
        const QJsonValue bands = root.value(QStringLiteral("bands"));
        if (!bands.isUndefined() && !bands.isArray()) {
            ok = r.fail(QStringLiteral("bands"), QStringLiteral("应为数组"));
        } else {
            // An absent bands key converts to an empty array, so the template loads without bands.
            const QJsonArray a = bands.toArray();
            for (qsizetype i = 0; ok && i < a.size(); ++i) {
                Band b;
                ok = r.band(a.at(i), QStringLiteral("bands[%1]").arg(i), b);
                if (ok) t.bands.append(b);
            }
        }
    }
    if (!ok) return failWith(QStringLiteral("模板内容有误：%1").arg(r.error));
    return t;
}

// A missing file gets its own message, apart from one that exists but cannot be opened. As in
// fromJson(), `error` may be null.
std::optional<Template> Template::load(const QString& path, QString* error)
{
    QFile file(path);
    if (!file.exists()) {
        if (error) *error = QStringLiteral("找不到报表模板“%1”").arg(path);
        return std::nullopt;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        if (error) *error = QStringLiteral("无法读取报表模板“%1”：%2").arg(path, file.errorString());
        return std::nullopt;
    }
    // Collected locally so that the file's path can be put in front of fromJson()'s message.
    QString why;
    auto t = fromJson(file.readAll(), &why);
    if (!t && error) *error = QStringLiteral("报表模板“%1”%2").arg(path, why);
    return t;
}

// The page settings are written in full, defaults included. Insertion order has no effect on the
// file, since QJsonObject keeps its keys sorted.
QByteArray Template::toJson() const
{
    QJsonObject root;
    root.insert(QStringLiteral("format"), FormatName);
    // One band with more than one column makes the whole file version 2. The band loop below
    // writes the column keys under the same condition, so a version 1 file never holds them; the
    // two tests must stay in step.
    bool columns = false;
    for (const Band& b : bands) columns = columns || b.columns > 1;
    root.insert(QStringLiteral("version"), columns ? CurrentVersion : 1);
    root.insert(QStringLiteral("title"), title);

    QJsonObject p;
    p.insert(QStringLiteral("paper"), page.paper);
    p.insert(QStringLiteral("width"), page.width);
    p.insert(QStringLiteral("height"), page.height);
    p.insert(QStringLiteral("orientation"), page.landscape ? QStringLiteral("landscape") : QStringLiteral("portrait"));
    QJsonObject m;
    m.insert(QStringLiteral("left"), page.margins.left());
    m.insert(QStringLiteral("top"), page.margins.top());
    m.insert(QStringLiteral("right"), page.margins.right());
    m.insert(QStringLiteral("bottom"), page.margins.bottom());
    p.insert(QStringLiteral("margins"), m);
    p.insert(QStringLiteral("copies"), page.copies);
    p.insert(QStringLiteral("printer"), page.printer);
    root.insert(QStringLiteral("page"), p);
    root.insert(QStringLiteral("defaultFont"), fontJson(defaultFont));

    QJsonArray bandArray;
    for (const Band& b : bands) {
        QJsonObject o;
        o.insert(QStringLiteral("type"), kBandKinds.name(b.kind));
        o.insert(QStringLiteral("height"), b.height);
        if (!b.dataSet.isEmpty()) o.insert(QStringLiteral("dataSet"), b.dataSet);
        if (b.stretch) o.insert(QStringLiteral("stretch"), true);
        if (b.columns > 1) {
            o.insert(QStringLiteral("columns"), b.columns);
            // 0 means equal shares of the printable width and is what reading assumes when the key
            // is absent.
            if (b.columnWidth > 0) o.insert(QStringLiteral("columnWidth"), b.columnWidth);
        }
        QJsonArray objs;
        for (const ReportObject& obj : b.objects) objs.append(objectJson(obj));
        o.insert(QStringLiteral("objects"), objs);
        bandArray.append(o);
    }
    root.insert(QStringLiteral("bands"), bandArray);
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

bool Template::save(const QString& path, QString* error) const
{
    // Written beside and renamed over, so a failed save never leaves half a template.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error) *error = QStringLiteral("无法保存报表模板“%1”：%2").arg(path, file.errorString());
        return false;
    }
    // The result needs no check here: QSaveFile remembers a failed write, and commit() then
    // reports it and leaves the existing file alone.
    file.write(toJson());
    if (!file.commit()) {
        if (error) *error = QStringLiteral("无法保存报表模板“%1”：%2").arg(path, file.errorString());
        return false;
    }
    return true;
}

}   // namespace qm::report
