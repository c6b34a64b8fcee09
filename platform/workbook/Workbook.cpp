/*
 * Reads the first worksheet of an Excel file into a table of texts. readFirstSheet looks at the
 * leading bytes and hands a zip package to readXlsx and a compound file to readXls; both fill a
 * TableBuilder and move its rows into the Sheet they return. For .xlsx the date mode, shared
 * strings and styles must be loaded before the sheet, because its cells refer to them. For .xls
 * the cells come from freexl first, and a second pass over the raw records then adds or replaces
 * some of them. Failures come back as a Sheet whose error is set.
 */
#include "platform/workbook/Workbook.h"

#include "platform/workbook/CellText.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <freexl.h>
#include <zip.h>

#include <cstring>
#include <memory>
#include <optional>

namespace qm::workbook {

namespace {

// The largest sheet a spreadsheet program can make; cells beyond are ignored.
constexpr int kMaxRows = 1048576;
// Also the bound at which parseCellRef gives up on a long run of letters, before its column number
// could overflow.
constexpr int kMaxColumns = 16384;

// Grows a ragged table on demand: rows exist up to the last one that has text, and each row is
// only as long as its own last text. Sheet::cell hides this by answering with empty text outside
// them.
struct TableBuilder {
    Table rows;

    void set(int row, int column, const QString& text)   // 0-based
    {
        // Empty text is dropped before any resizing, so blank cells at the end take no room. It
        // also means that a cell that has text can be replaced but not cleared; the second .xls
        // pass depends on the replacing.
        if (text.isEmpty() || row < 0 || column < 0 || row >= kMaxRows || column >= kMaxColumns) return;
        if (static_cast<size_t>(row) >= rows.size()) rows.resize(static_cast<size_t>(row) + 1);
        auto& r = rows[static_cast<size_t>(row)];
        if (static_cast<size_t>(column) >= r.size()) r.resize(static_cast<size_t>(column) + 1);
        r[static_cast<size_t>(column)] = text;
    }
};

Sheet failure(const QString& why)
{
    Sheet s;
    s.error = why;
    return s;
}

// ---- .xlsx ----------------------------------------------------------------------------

struct ZipCloser {
    // Closes the archive without writing anything back, which suits the read-only open. A null
    // archive never gets here, as unique_ptr skips its deleter then.
    void operator()(zip_t* z) const { zip_discard(z); }
};
using Zip = std::unique_ptr<zip_t, ZipCloser>;

// Loads one archive entry whole. The name is matched without regard to case. An entry that exists
// but is empty gives an empty array, so callers can tell it from a missing one, which gives
// nullopt.
std::optional<QByteArray> readEntry(zip_t* z, const QString& name)
{
    const zip_int64_t index = zip_name_locate(z, name.toUtf8().constData(), ZIP_FL_NOCASE);
    if (index < 0) return std::nullopt;
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(z, static_cast<zip_uint64_t>(index), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE))
        return std::nullopt;
    zip_file_t* f = zip_fopen_index(z, static_cast<zip_uint64_t>(index), 0);
    if (!f) return std::nullopt;
    QByteArray data;
    char chunk[65536];
    zip_int64_t n;
    while ((n = zip_fread(f, chunk, sizeof chunk)) > 0) data.append(chunk, static_cast<qsizetype>(n));
    zip_fclose(f);
    // The loop stops on 0 at the end of the entry and on a negative number after a read error.
    // Half an entry is discarded and not passed on to the XML readers.
    if (n < 0) return std::nullopt;
    return data;
}

// Keeps the trailing slash so that a name can be appended directly: "xl/workbook.xml" gives "xl/",
// and a part at the root gives an empty string.
QString folderOf(const QString& part)
{
    const qsizetype slash = part.lastIndexOf(u'/');
    return slash < 0 ? QString() : part.left(slash + 1);
}

// Relationship targets are relative to the part's folder unless they start with "/".
QString resolve(const QString& baseFolder, const QString& target)
{
    // Entry names in the archive have no leading slash, so it is cut off. cleanPath then removes
    // dot segments, which the lookup by name would not match: "xl/" with "../data/a.xml" gives
    // "data/a.xml".
    const QString path = target.startsWith(u'/') ? target.mid(1) : baseFolder + target;
    return QDir::cleanPath(path);
}

// For "xl/workbook.xml" this is "xl/_rels/workbook.xml.rels".
QString relsPathOf(const QString& part)
{
    return folderOf(part) + QStringLiteral("_rels/") + part.mid(folderOf(part).size()) + QStringLiteral(".rels");
}

// The target is already resolved to a path from the archive's root, ready for readEntry.
struct Relationship {
    QString type, target;
};

// Keyed by Id because workbook.xml names its sheets that way; a repeated Id keeps the last entry.
// name() leaves out the namespace prefix, so the prefix a writer chose does not matter.
QHash<QString, Relationship> readRelationships(const QByteArray& xml, const QString& baseFolder)
{
    QHash<QString, Relationship> out;
    QXmlStreamReader r(xml);
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement() && r.name() == u"Relationship") {
            const auto a = r.attributes();
            out.insert(a.value(QLatin1String("Id")).toString(),
                       {a.value(QLatin1String("Type")).toString(),
                        resolve(baseFolder, a.value(QLatin1String("Target")).toString())});
        }
    }
    return out;
}

// OOXML writes characters XML cannot hold as _xHHHH_.
QString unescapeOoxml(QString s)
{
    if (!s.contains(u"_x")) return s;
    static const QRegularExpression re(QStringLiteral("_x([0-9A-Fa-f]{4})_"));
    QString out;
    qsizetype last = 0;
    // Text between the matches is copied as it stands, and the result is not scanned again. So
    // "_x005F_x000D_" becomes the literal text "_x000D_": the first match yields the underscore,
    // and what is left no longer starts with one.
    for (auto it = re.globalMatch(s); it.hasNext();) {
        const auto m = it.next();
        out += QStringView(s).mid(last, m.capturedStart() - last);
        out += QChar(static_cast<char16_t>(m.captured(1).toUInt(nullptr, 16)));
        last = m.capturedEnd();
    }
    out += QStringView(s).mid(last);
    return out;
}

// The text of an <si> or <is> element: its <t> runs, without phonetic guides (<rPh>).
QString readRichText(QXmlStreamReader& r)
{
    // The reader must stand on the opening tag. Its name is remembered because <si> and <is> share
    // this loop, and on return the reader stands on the matching end tag.
    const QString end = r.name().toString();
    QString text;
    // Above zero while inside <rPh>. Without it the reading aid would be appended to the text it
    // explains.
    int phonetic = 0;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement()) {
            if (r.name() == u"rPh") ++phonetic;
            else if (r.name() == u"t" && phonetic == 0) text += r.readElementText();
        } else if (r.isEndElement()) {
            if (r.name() == u"rPh") --phonetic;
            else if (r.name() == end) break;
        }
    }
    return unescapeOoxml(text);
}

// Cells name a string by its position in this list, so an <si> without any text still has to add
// an empty string. Skipping it would shift all later ones.
QStringList readSharedStrings(const QByteArray& xml)
{
    QStringList out;
    QXmlStreamReader r(xml);
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement() && r.name() == u"si") out.append(readRichText(r));
    }
    return out;
}

// Gives one flag for each <xf> inside <cellXfs>, in file order, because a cell's style is an index
// into that list. The <xf> elements of other lists are passed over, or the indexes would shift.
// Formats are looked up as each <xf> is met, so the <numFmt> elements have to come first, as the
// schema orders them.
std::vector<bool> readDateStyles(const QByteArray& xml)
{
    QHash<int, QString> codes;
    std::vector<bool> xfIsDate;
    bool inCellXfs = false;
    QXmlStreamReader r(xml);
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement()) {
            if (r.name() == u"numFmt") {
                codes.insert(r.attributes().value(QLatin1String("numFmtId")).toInt(),
                             r.attributes().value(QLatin1String("formatCode")).toString());
            } else if (r.name() == u"cellXfs") {
                inCellXfs = true;
            } else if (inCellXfs && r.name() == u"xf") {
                const int id = r.attributes().value(QLatin1String("numFmtId")).toInt();
                // An id without a <numFmt> gets an empty code, which leaves isDateFormat to judge
                // by the id.
                xfIsDate.push_back(isDateFormat(id, codes.value(id)));
            }
        } else if (r.isEndElement() && r.name() == u"cellXfs") {
            inCellXfs = false;
        }
    }
    return xfIsDate;
}

// "BC12" -> column 54 (0-based 54), row 11 (0-based); row -1 when absent.
bool parseCellRef(QStringView ref, int* column, int* row)
{
    int col = 0;
    qsizetype i = 0;
    while (i < ref.size() && ref[i].isLetter() && ref[i].unicode() < 128) {
        // Base 26 without a zero digit, A being 1. For "BC" the B gives 2, then 2 * 26 + 3 = 55,
        // which is stored below as 54.
        col = col * 26 + (ref[i].toUpper().unicode() - 'A' + 1);
        if (col > kMaxColumns) return false;
        ++i;
    }
    if (i == 0) return false;
    *column = col - 1;
    // A reference of letters alone is valid and reports row -1. Otherwise all of the rest must be
    // a number, so "B2x" fails, though *column has been set by then.
    bool ok = true;
    *row = i < ref.size() ? ref.mid(i).toInt(&ok) - 1 : -1;
    return ok;
}

// Tries a date with an optional time first, then a bare time; text that is neither is returned
// unchanged. Midnight is left out, so 2024-03-05T00:00:00 gives "2024-03-05".
QString isoDateText(const QString& iso)
{
    // t="d" cells hold ISO 8601; show them like date-formatted serials.
    const QDateTime dt = QDateTime::fromString(iso, Qt::ISODate);
    if (!dt.isValid()) {
        const QTime t = QTime::fromString(iso, Qt::ISODate);
        return t.isValid() ? t.toString(QStringLiteral("HH:mm:ss")) : iso;
    }
    return dt.time() == QTime(0, 0) ? dt.date().toString(Qt::ISODate)
                                    : dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// What the cells refer to outside the sheet's own XML. Either list stays empty when the package
// has no such part; then shared strings come out empty and plain numbers are not shown as dates.
struct XlsxContext {
    QStringList sharedStrings;
    std::vector<bool> xfIsDate;
    bool epoch1904 = false;
};

// The cell's t attribute picks the branch. What falls through to the end is a number, and there
// only the style tells a date from a quantity: 45356 becomes "2024-03-05" under a date style and
// stays "45356" under others.
QString cellText(const XlsxContext& ctx, const QString& type, int style, const QString& value,
                 const QString& inlineText)
{
    if (type == u"s") {
        bool ok = false;
        const int i = value.toInt(&ok);
        // An index outside the list gives empty text, which TableBuilder::set then ignores, so one
        // bad cell does not fail the sheet.
        return ok && i >= 0 && i < ctx.sharedStrings.size() ? ctx.sharedStrings[i] : QString();
    }
    if (type == u"inlineStr") return inlineText;
    if (type == u"str") return unescapeOoxml(value);
    if (type == u"e") return value;
    if (type == u"b")
        return value.trimmed() == u"1" || value.trimmed().compare(u"true", Qt::CaseInsensitive) == 0
            ? QStringLiteral("TRUE")
            : QStringLiteral("FALSE");
    if (type == u"d") return isoDateText(value.trimmed());
    if (value.isEmpty()) return {};
    bool ok = false;
    const double number = value.trimmed().toDouble(&ok);
    if (!ok) return value;
    const bool isDate = style >= 0 && static_cast<size_t>(style) < ctx.xfIsDate.size()
        && ctx.xfIsDate[static_cast<size_t>(style)];
    return isDate ? serialDateText(number, ctx.epoch1904) : numberText(number);
}

// Keeps the current position across elements because the r attributes are optional: a row without
// one follows the row before it, and a cell without one follows the cell before it. On malformed
// XML it sets *error and returns false; the cells read up to then stay in the table, which the
// caller drops.
bool readSheetXml(const QByteArray& xml, const XlsxContext& ctx, TableBuilder* table, QString* error)
{
    QXmlStreamReader r(xml);
    int row = -1, column = -1;
    while (!r.atEnd()) {
        r.readNext();
        if (!r.isStartElement()) continue;
        if (r.name() == u"row") {
            bool ok = false;
            const int n = r.attributes().value(QLatin1String("r")).toInt(&ok);
            row = ok ? n - 1 : row + 1;
            column = -1;
        } else if (r.name() == u"c") {
            const auto a = r.attributes();
            // These defaults apply when the cell has no reference. One that includes a row
            // overrides the <row> element, and a gap in the columns, such as A5 followed by C5,
            // leaves B5 unset.
            int c = column + 1, rr = row;
            if (a.hasAttribute(QLatin1String("r")) && parseCellRef(a.value(QLatin1String("r")), &c, &rr) && rr >= 0)
                row = rr;
            column = c;
            const QString type = a.value(QLatin1String("t")).toString();
            // A cell without s uses style 0, the first cell format, which may itself be a date
            // format.
            const int style = a.hasAttribute(QLatin1String("s")) ? a.value(QLatin1String("s")).toInt() : 0;
            QString value, inlineText;
            // Reads on to the end of the cell. A formula's <f> is passed over, so such a cell
            // shows the result stored in its <v>.
            while (!r.atEnd()) {
                r.readNext();
                if (r.isStartElement()) {
                    if (r.name() == u"v") value = r.readElementText();
                    else if (r.name() == u"is") inlineText = readRichText(r);
                } else if (r.isEndElement() && r.name() == u"c") {
                    break;
                }
            }
            table->set(row, column, cellText(ctx, type, style, value, inlineText));
        }
    }
    // atEnd() is also true after a parse error, so leaving the loop does not by itself mean that
    // the sheet was complete.
    if (r.hasError()) {
        *error = QStringLiteral("工作表内容损坏：%1").arg(r.errorString());
        return false;
    }
    return true;
}

// Follows the package's own links: the root relationships name the workbook part, its first sheet
// gives a relationship id, and the workbook's relationships turn that id into a path. Shared
// strings and styles may be absent; a missing workbook or sheet part is an error.
Sheet readXlsx(const QString& path)
{
    int zerr = 0;
    Zip z(zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &zerr));
    if (!z) return failure(QStringLiteral("文件不是有效的xlsx工作簿"));

    // Used when the root relationships are absent or name no workbook. Types are compared by their
    // ending because the strict and transitional forms of the format differ in what comes before
    // it.
    QString workbookPart = QStringLiteral("xl/workbook.xml");
    if (const auto rels = readEntry(z.get(), QStringLiteral("_rels/.rels"))) {
        for (const auto& rel : readRelationships(*rels, QString()))
            if (rel.type.endsWith(u"/officeDocument")) workbookPart = rel.target;
    }
    const auto workbook = readEntry(z.get(), workbookPart);
    if (!workbook) return failure(QStringLiteral("工作簿中缺少%1").arg(workbookPart));

    XlsxContext ctx;
    QString firstSheetId;
    {
        QXmlStreamReader r(*workbook);
        while (!r.atEnd()) {
            r.readNext();
            if (!r.isStartElement()) continue;
            if (r.name() == u"workbookPr") {
                const auto v = r.attributes().value(QLatin1String("date1904"));
                ctx.epoch1904 = v == u"1" || v.compare(u"true", Qt::CaseInsensitive) == 0;
            } else if (r.name() == u"sheet" && firstSheetId.isEmpty()) {
                // The relationship id is the one written with a prefix, usually r:id, so the test
                // asks for any namespace and not for a certain prefix. Sheets count in document
                // order, hidden ones included.
                for (const auto& attr : r.attributes())
                    if (attr.name() == u"id" && !attr.namespaceUri().isEmpty()) firstSheetId = attr.value().toString();
            }
        }
    }
    if (firstSheetId.isEmpty()) return failure(QStringLiteral("工作簿中没有工作表"));

    QString sheetPart, sharedPart, stylesPart;
    if (const auto rels = readEntry(z.get(), relsPathOf(workbookPart))) {
        const auto all = readRelationships(*rels, folderOf(workbookPart));
        sheetPart = all.value(firstSheetId).target;
        for (const auto& rel : all) {
            if (rel.type.endsWith(u"/sharedStrings")) sharedPart = rel.target;
            else if (rel.type.endsWith(u"/styles")) stylesPart = rel.target;
        }
    }
    if (sheetPart.isEmpty()) return failure(QStringLiteral("找不到第一个工作表"));
    if (!sharedPart.isEmpty())
        if (const auto xml = readEntry(z.get(), sharedPart)) ctx.sharedStrings = readSharedStrings(*xml);
    if (!stylesPart.isEmpty())
        if (const auto xml = readEntry(z.get(), stylesPart)) ctx.xfIsDate = readDateStyles(*xml);

    const auto sheetXml = readEntry(z.get(), sheetPart);
    if (!sheetXml) return failure(QStringLiteral("工作簿中缺少%1").arg(sheetPart));
    TableBuilder table;
    Sheet out;
    if (!readSheetXml(*sheetXml, ctx, &table, &out.error)) return out;
    out.rows = std::move(table.rows);
    return out;
}

// ---- .xls -----------------------------------------------------------------------------

quint16 le16(const QByteArray& b, qsizetype at)
{
    return at + 2 <= b.size() ? quint16(quint8(b[at]) | quint8(b[at + 1]) << 8) : 0;
}

// All four bytes must be there, so a number cut off by the end of the data gives 0 and not just
// its lower half.
quint32 le32(const QByteArray& b, qsizetype at)
{
    return at + 4 <= b.size() ? quint32(le16(b, at)) | quint32(le16(b, at + 2)) << 16 : 0;
}

// One stream of a compound file, the container of an .xls: the sector allocation table from
// the header's list, the directory, then the stream's chain of sectors (of the mini stream
// when the stream is smaller than the cutoff). Empty when the file is not such a container
// or has no stream of that name; chains that loop or leave the file end the read.
QByteArray compoundStream(const QByteArray& file, QStringView name)
{
    // Numbers from here up are marks and not sector positions.
    constexpr quint32 kEnd = 0xFFFFFFFE;
    if (file.size() < 512 || !file.startsWith(QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8))) return {};
    // Both sizes are stored as powers of two: 9 and 6 mean 512 and 64 bytes. The limits keep the
    // shifts below in range and a mini sector smaller than a sector.
    const int shift = le16(file, 0x1E), miniShift = le16(file, 0x20);
    if (shift < 7 || shift > 16 || miniShift < 2 || miniShift >= shift) return {};
    const qsizetype sector = qsizetype(1) << shift, miniSector = qsizetype(1) << miniShift;
    const quint32 cutoff = le32(file, 0x38);
    // The header takes up the space before sector 0, hence the + 1: with 512-byte sectors, sector
    // 0 starts at 512 and sector 3 at 2048.
    auto sectorAt = [&](quint32 n) { return (qsizetype(n) + 1) * sector; };

    std::vector<quint32> fatSectors;
    for (int i = 0; i < 109; ++i) fatSectors.push_back(le32(file, 0x4C + 4 * i));
    // The header has room for 109 entries; longer lists go on in sectors of their own, whose last
    // four bytes name the next one. A 512-byte sector therefore adds 127 entries and not 128. The
    // guard ends a list that loops.
    for (quint32 next = le32(file, 0x44), guard = 0; next < kEnd && guard < 100000; ++guard) {
        const qsizetype at = sectorAt(next);
        if (at + sector > file.size()) break;
        for (qsizetype i = 0; i + 1 < sector / 4; ++i) fatSectors.push_back(le32(file, at + 4 * i));
        next = le32(file, at + sector - 4);
    }
    // fat[n] is the sector that follows sector n. The index is the sector number, so the table's
    // pieces must be joined in the order of the list.
    std::vector<quint32> fat;
    for (const quint32 f : fatSectors) {
        if (f >= kEnd - 1) continue;
        const qsizetype at = sectorAt(f);
        for (qsizetype i = 0; i < sector / 4 && at + 4 * i + 4 <= file.size(); ++i)
            fat.push_back(le32(file, at + 4 * i));
    }
    // Goes from start to table[start] and onwards until a number lies outside the table, as the
    // end mark does, or until read returns false. A chain without repeats cannot be longer than
    // the table, so counting the steps stops one that runs in a circle.
    auto chain = [&](quint32 start, const std::vector<quint32>& table, auto&& read) {
        for (quint32 n = start, steps = 0; n < table.size() && steps <= table.size(); n = table[n], ++steps)
            if (!read(n)) break;
    };
    // A size of -1 means unknown and reads the whole chain. Otherwise reading stops once enough
    // sectors are joined, and the padding is cut: 600 bytes take two sectors of 512 and keep 600
    // of the 1024.
    auto bigStream = [&](quint32 start, qint64 size) {
        QByteArray out;
        chain(start, fat, [&](quint32 n) {
            const qsizetype at = sectorAt(n);
            if (at + sector > file.size()) return false;
            out += file.mid(at, sector);
            return size < 0 || out.size() < size;
        });
        return size < 0 ? out : out.left(qsizetype(size));
    };

    const QByteArray directory = bigStream(le32(file, 0x30), -1);
    // The first directory entry is the root, whose start and size describe the mini stream used
    // further down.
    const QByteArray root = directory.left(128);
    for (qsizetype at = 0; at + 128 <= directory.size(); at += 128) {
        const int bytes = le16(directory, at + 0x40);
        // The stored length is in bytes and includes the closing null, so "Workbook" has 18, and
        // 18 / 2 - 1 gives its 8 characters. The name field itself holds 64 bytes.
        if (directory[at + 0x42] != 2 || bytes < 2 || bytes > 64) continue;
        const QString entry = QString::fromUtf16(reinterpret_cast<const char16_t*>(directory.constData() + at),
                                                 bytes / 2 - 1);
        if (entry.compare(name, Qt::CaseInsensitive) != 0) continue;
        const quint32 start = le32(directory, at + 0x74), size = le32(directory, at + 0x78);
        // The cutoff decides how to read start: from there up it is a sector number, below it a
        // mini sector number that is chained through miniFat.
        if (size >= cutoff) return bigStream(start, size);
        std::vector<quint32> miniFat;
        const QByteArray miniFatBytes = bigStream(le32(file, 0x3C), -1);
        for (qsizetype i = 0; i + 4 <= miniFatBytes.size(); i += 4) miniFat.push_back(le32(miniFatBytes, i));
        const QByteArray mini = bigStream(le32(root, 0x74), le32(root, 0x78));
        QByteArray out;
        chain(start, miniFat, [&](quint32 n) {
            // No + 1 here, as the mini stream has no header in front: mini sector 0 is its first
            // bytes.
            const qsizetype from = qsizetype(n) * miniSector;
            if (from + miniSector > mini.size()) return false;
            out += mini.mid(from, miniSector);
            return out.size() < qsizetype(size);
        });
        return out.left(qsizetype(size));
    }
    return {};
}

// A BIFF8 unicode string without its length: the option byte, then 8-bit or 16-bit characters.
QString biffChars(const QByteArray& b, qsizetype at, int count)
{
    if (at >= b.size()) return {};
    const bool wide = quint8(b[at]) & 0x01;
    QString out;
    for (int i = 0; i < count; ++i) {
        const qsizetype p = at + 1 + (wide ? 2 * i : i);
        // A count that runs past the record gives a shorter text. Three characters need 7 bytes
        // when wide and 4 when narrow, the option byte included.
        if (p + (wide ? 2 : 1) > b.size()) break;
        out += wide ? QChar(le16(b, p)) : QChar(quint8(b[p]));
    }
    return out;
}

// What freexl does not read the way the .xlsx reader does: the stored results of the first
// worksheet's formula cells, which it leaves empty (a number, a date where the cell's format
// shows one, a text from the STRING record after the formula, TRUE or FALSE, an error or an
// empty text as nothing), and boolean cells, which it reads as 1 and 0.
void readXlsCellsFreexlMisses(const QString& path, TableBuilder* table)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return;
    QByteArray stream = compoundStream(f.readAll(), u"Workbook");
    // Without such a stream the table stays as freexl filled it. This pass reports no errors.
    if (stream.isEmpty()) return;
    struct Record {
        quint16 type;
        QByteArray body;
    };
    // A record is a type and a body length of two bytes each, followed by the body. The loops
    // below move on by 4 plus that length, so they advance even over an empty record, and mid()
    // shortens a body that the stream cuts off.
    auto recordAt = [&](qsizetype at) {
        const quint16 len = le16(stream, at + 2);
        return Record{le16(stream, at), stream.mid(at + 4, len)};
    };
    // Workbook globals: the date mode, the number formats, the cell formats and the first sheet.
    bool epoch1904 = false;
    QHash<int, QString> formats;
    std::vector<int> xfFormat;
    qint64 firstSheet = -1;
    qsizetype at = 0;
    for (; at + 4 <= stream.size(); at += 4 + le16(stream, at + 2)) {
        const Record r = recordAt(at);
        // This record closes the globals. The sheets' records come later in the same stream and
        // must not be mixed in.
        if (r.type == 0x000A) break;
        if (r.type == 0x0022) epoch1904 = le16(r.body, 0) == 1;
        else if (r.type == 0x041E) formats.insert(le16(r.body, 0), biffChars(r.body, 4, le16(r.body, 2)));
        else if (r.type == 0x00E0) xfFormat.push_back(le16(r.body, 2));
        else if (r.type == 0x0085 && firstSheet < 0 && r.body.size() > 5 && quint8(r.body[5]) == 0)
            firstSheet = le32(r.body, 0);
    }
    if (firstSheet < 0 || firstSheet >= stream.size()) return;
    for (at = qsizetype(firstSheet); at + 4 <= stream.size(); at += 4 + le16(stream, at + 2)) {
        const Record r = recordAt(at);
        if (r.type == 0x000A) break;
        // Byte 7 tells a boolean from an error code; only booleans are handled here, replacing the
        // 1 or 0 that freexl gave.
        if (r.type == 0x0205 && r.body.size() >= 8 && quint8(r.body[7]) == 0) {
            table->set(le16(r.body, 0), le16(r.body, 2),
                       quint8(r.body[6]) ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
            continue;
        }
        // Fourteen bytes cover the row, the column, the format index and the eight bytes of the
        // result, so the reads below stay inside the body.
        if (r.type != 0x0006 || r.body.size() < 14) continue;
        const int row = le16(r.body, 0), column = le16(r.body, 2), xf = le16(r.body, 4);
        const QByteArray result = r.body.mid(6, 8);
        QString text;
        // 0xFFFF in the last two bytes marks a result that is no number. As a double that pattern
        // would be a NaN, so it cannot be mistaken for an ordinary value. The first byte then
        // gives the kind.
        if (le16(result, 6) != 0xFFFF) {
            double value = 0;
            // Copied and not cast, because the bytes in the array need not be aligned for a
            // double.
            std::memcpy(&value, result.constData(), sizeof value);
            const int format = xf < int(xfFormat.size()) ? xfFormat[std::size_t(xf)] : 0;
            text = isDateFormat(format, formats.value(format)) ? serialDateText(value, epoch1904) : numberText(value);
        } else if (quint8(result[0]) == 0) {
            const qsizetype next = at + 4 + le16(stream, at + 2);
            // At the end of the stream the empty Record has type 0, which the next test turns
            // down.
            const Record string = next + 4 <= stream.size() ? recordAt(next) : Record{};
            if (string.type == 0x0207) text = biffChars(string.body, 2, le16(string.body, 0));
        } else if (quint8(result[0]) == 1) {
            text = quint8(result[2]) ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
        }
        table->set(row, column, text);
    }
}

struct FreexlCloser {
    void operator()(const void* h) const { freexl_close(h); }
};

Sheet readXls(const QString& path)
{
    const void* raw = nullptr;
    const int rc = freexl_open(QFile::encodeName(path).constData(), &raw);
    // Takes ownership before rc is looked at, so a handle that was set is closed on each return
    // below; a null one is skipped.
    std::unique_ptr<const void, FreexlCloser> handle(raw);
    if (rc != FREEXL_OK) return failure(QStringLiteral("文件不是有效的xls工作簿（错误%1）").arg(rc));
    unsigned int info = 0;
    // Asked before anything about the sheets, so that a protected workbook is reported as such and
    // not as damaged.
    if (freexl_get_info(raw, FREEXL_BIFF_PASSWORD, &info) == FREEXL_OK && info == FREEXL_BIFF_OBFUSCATED)
        return failure(QStringLiteral("工作簿有密码保护，无法读取"));
    if (freexl_get_info(raw, FREEXL_BIFF_SHEET_COUNT, &info) != FREEXL_OK || info == 0)
        return failure(QStringLiteral("工作簿中没有工作表"));
    // The selection is kept in the handle: the size and the cells read below are those of the
    // selected sheet.
    if (freexl_select_active_worksheet(raw, 0) != FREEXL_OK) return failure(QStringLiteral("找不到第一个工作表"));
    unsigned int rows = 0;
    unsigned short columns = 0;
    if (freexl_worksheet_dimensions(raw, &rows, &columns) != FREEXL_OK)
        return failure(QStringLiteral("工作表内容损坏"));

    TableBuilder table;
    for (unsigned int r = 0; r < rows && r < unsigned(kMaxRows); ++r) {
        for (unsigned short c = 0; c < columns; ++c) {
            FreeXL_CellValue v;
            // A cell that cannot be read stays blank; it does not fail the sheet.
            if (freexl_get_cell_value(raw, r, c, &v) != FREEXL_OK) continue;
            QString text;
            switch (v.type) {
            case FREEXL_CELL_INT:
                text = QString::number(v.value.int_value);
                break;
            case FREEXL_CELL_DOUBLE:
                text = numberText(v.value.double_value);
                break;
            case FREEXL_CELL_TEXT:
            case FREEXL_CELL_SST_TEXT:
            // freexl hands dates and times over as finished text, so they are copied like strings
            // and need no serialDateText.
            case FREEXL_CELL_DATE:
            case FREEXL_CELL_DATETIME:
            case FREEXL_CELL_TIME:
                text = QString::fromUtf8(v.value.text_value);
                break;
            default:
                break;
            }
            table.set(static_cast<int>(r), c, text);
        }
    }
    // Has to come after the loop, which would otherwise write 1 and 0 over the TRUE and FALSE set
    // here.
    readXlsCellsFreexlMisses(path, &table);
    Sheet out;
    out.rows = std::move(table.rows);
    return out;
}

}   // namespace

// Counts from 1, unlike TableBuilder: cell(1, 1) is A1. Positions outside the stored rows, zero
// and negative ones included, give an empty string, so callers need not know how long a row is.
QString Sheet::cell(int row, int column) const
{
    if (row < 1 || column < 1 || static_cast<size_t>(row) > rows.size()) return {};
    const auto& r = rows[static_cast<size_t>(row) - 1];
    return static_cast<size_t>(column) > r.size() ? QString() : r[static_cast<size_t>(column) - 1];
}

// Goes by the content and not by the file name's extension, so a workbook with the wrong one of
// the two extensions is still read. A file too short for either signature ends in the last
// message.
Sheet readFirstSheet(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return failure(QStringLiteral("无法打开文件%1：%2").arg(QDir::toNativeSeparators(path), file.errorString()));
    const QByteArray magic = file.read(8);
    // Closed first because the readers open the path again by themselves.
    file.close();
    if (magic.startsWith("PK\x03\x04")) return readXlsx(path);
    if (magic == QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8)) return readXls(path);
    return failure(QStringLiteral("文件不是Excel工作簿（只能读取.xls和.xlsx）"));
}

}   // namespace qm::workbook
