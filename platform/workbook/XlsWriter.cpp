#include "platform/workbook/XlsWriter.h"

#include <QFile>
#include <QSaveFile>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace qm::workbook {

namespace {

// Record types of the workbook stream.
enum : quint16 {
    kBof = 0x0809,
    kEof = 0x000A,
    kCodepage = 0x0042,
    kWindow1 = 0x003D,
    kDateMode = 0x0022,
    kFont = 0x0031,
    kFormat = 0x041E,
    kXf = 0x00E0,
    kStyle = 0x0293,
    kBoundSheet = 0x0085,
    kSst = 0x00FC,
    kContinue = 0x003C,
    kExtSst = 0x00FF,
    kColInfo = 0x007D,
    kDimensions = 0x0200,
    kWindow2 = 0x023E,
    kNumber = 0x0203,
    kBoolErr = 0x0205,
    kLabelSst = 0x00FD,
    kBlank = 0x0201,
};
// The most a record's body holds; longer data goes on in CONTINUE records.
constexpr qsizetype kMaxBody = 8224;
// Cell formats 0-14 are the style formats every workbook has; 15 is the plain cell format.
constexpr quint16 kStyleFormats = 15;
constexpr quint16 kFirstCustomFormat = 164;
// Font 4 does not exist in this format: the fifth font record is font 5.
constexpr quint16 kBoldFont = 5;

void put8(QByteArray& b, quint8 v) { b += char(v); }

void put16(QByteArray& b, quint16 v)
{
    char x[2];
    qToLittleEndian(v, x);
    b.append(x, 2);
}

void put32(QByteArray& b, quint32 v)
{
    char x[4];
    qToLittleEndian(v, x);
    b.append(x, 4);
}

void putDouble(QByteArray& b, double v)
{
    quint64 bits;
    std::memcpy(&bits, &v, 8);
    char x[8];
    qToLittleEndian(bits, x);
    b.append(x, 8);
}

void putUtf16(QByteArray& b, QStringView s)
{
    for (QChar c : s) put16(b, c.unicode());
}

void record(QByteArray& stream, quint16 type, const QByteArray& body)
{
    put16(stream, type);
    put16(stream, quint16(body.size()));
    stream += body;
}

// A string with its length (8 bits for sheet and font names, otherwise 16), always stored as
// UTF-16 (option 1).
enum class Length { Short, Long };
QByteArray unicodeString(QStringView s, Length length = Length::Long)
{
    QByteArray b;
    if (length == Length::Short) put8(b, quint8(s.size()));
    else put16(b, quint16(s.size()));
    put8(b, 0x01);
    putUtf16(b, s);
    return b;
}

QByteArray bof(quint16 kind)
{
    QByteArray b;
    put16(b, 0x0600);   // BIFF8
    put16(b, kind);     // 0x0005 workbook globals, 0x0010 worksheet
    put16(b, 0x0DBB);   // build and year of the writing program, as Excel 97 writes them
    put16(b, 0x07CC);
    put32(b, 0);      // file history
    put32(b, 0x06);   // lowest version that reads it: Excel 97
    return b;
}

QByteArray font(bool bold)
{
    QByteArray b;
    put16(b, 220);                 // 11 points, in twentieths
    put16(b, bold ? 0x0001 : 0);   // bold (again, beside the weight), not italic, not struck out
    put16(b, 0x7FFF);              // the window text colour
    put16(b, bold ? 700 : 400);
    put16(b, 0);    // neither super- nor subscript
    put8(b, 0);     // not underlined
    put8(b, 0);     // family: none
    put8(b, 134);   // character set: GB2312
    put8(b, 0);
    b += unicodeString(u"宋体", Length::Short);
    return b;
}

// A cell format record. used: which attributes a cell format sets itself rather than takes
// from its style (for style formats the bits mean the opposite).
QByteArray xf(quint16 font, quint16 numberFormat, bool style, quint8 used)
{
    QByteArray b;
    put16(b, font);
    put16(b, numberFormat);
    // Locked; a style format has no parent (0xFFF), a cell format the plain style 0.
    put16(b, style ? 0xFFF5 : 0x0001);
    put8(b, 0x20);   // horizontally general, vertically at the bottom
    put8(b, 0);      // no rotation
    put8(b, 0);      // no indent, no shrinking
    put8(b, used);
    put32(b, 0);        // no borders
    put32(b, 0);        // border colours, no fill pattern
    put16(b, 0x20C0);   // pattern colours: the default foreground and background
    return b;
}

// The number formats every spreadsheet program knows by number; others get format records.
quint16 builtInFormat(const QString& code)
{
    static const QHash<QString, quint16> known = {
        {QString(), 0},
        {QStringLiteral("General"), 0},
        {QStringLiteral("0"), 1},
        {QStringLiteral("0.00"), 2},
        {QStringLiteral("#,##0"), 3},
        {QStringLiteral("#,##0.00"), 4},
        {QStringLiteral("0%"), 9},
        {QStringLiteral("0.00%"), 10},
        {QStringLiteral("m/d/yy"), 14},
        {QStringLiteral("h:mm:ss"), 21},
        {QStringLiteral("m/d/yy h:mm"), 22},
        {QStringLiteral("@"), 49},
    };
    return known.value(code, 0xFFFF);
}

// The shared string table: the counts, then each string, split over CONTINUE records where
// a record is full. A string's length and option byte are never split from its first
// character; characters that go on in the next record are preceded by the option byte again.
// bucketAt gets, for every stringsPerBucket-th string, its offset in the stream and in its
// record, for the index record that follows the table.
QByteArray sharedStrings(const QStringList& strings, quint32 total, qsizetype streamAt, int stringsPerBucket,
                         std::vector<std::pair<quint32, quint16>>* bucketAt)
{
    QByteArray out;
    QByteArray body;
    quint16 type = kSst;
    auto flush = [&] {
        streamAt += 4 + body.size();
        record(out, type, body);
        body.clear();
        type = kContinue;
    };
    put32(body, total);
    put32(body, quint32(strings.size()));
    for (qsizetype i = 0; i < strings.size(); ++i) {
        const QString& s = strings[i];
        if (body.size() + 3 + (s.isEmpty() ? 0 : 2) > kMaxBody) flush();
        if (i % stringsPerBucket == 0)
            bucketAt->emplace_back(quint32(streamAt + 4 + body.size()), quint16(4 + body.size()));
        put16(body, quint16(s.size()));
        put8(body, 0x01);
        qsizetype done = 0;
        while (done < s.size()) {
            if (body.size() + 2 > kMaxBody) {
                flush();
                put8(body, 0x01);
            }
            const qsizetype n = std::min<qsizetype>(s.size() - done, (kMaxBody - body.size()) / 2);
            putUtf16(body, QStringView(s).mid(done, n));
            done += n;
        }
    }
    flush();
    return out;
}

// The compound file around the workbook stream: the sector allocation table (with its own
// list in extra sectors once more than 109 table sectors are needed), one directory sector
// with the root and the stream, then the stream.
QByteArray compoundFile(QByteArray stream)
{
    constexpr qsizetype kSector = 512;
    constexpr quint32 kFree = 0xFFFFFFFF, kEnd = 0xFFFFFFFE, kFatSector = 0xFFFFFFFD, kDifatSector = 0xFFFFFFFC;
    constexpr quint32 kPerSector = kSector / 4;
    constexpr quint32 kInHeader = 109;
    // A stream under the cutoff would have to live in the mini stream; padding it past the
    // cutoff keeps the container to plain sectors (readers stop at the records' end).
    constexpr qsizetype kMiniCutoff = 4096;
    if (stream.size() < kMiniCutoff) stream.append(kMiniCutoff - stream.size(), '\0');
    const quint32 streamSectors = quint32((stream.size() + kSector - 1) / kSector);
    stream.append(qsizetype(streamSectors) * kSector - stream.size(), '\0');

    quint32 fatSectors = 1, difatSectors = 0;
    for (;;) {
        const quint32 needed = (fatSectors + difatSectors + 1 + streamSectors + kPerSector - 1) / kPerSector;
        const quint32 difat = needed > kInHeader ? (needed - kInHeader + kPerSector - 2) / (kPerSector - 1) : 0;
        if (needed == fatSectors && difat == difatSectors) break;
        fatSectors = std::max(fatSectors, needed);
        difatSectors = difat;
    }
    const quint32 directorySector = fatSectors + difatSectors;
    const quint32 firstStreamSector = directorySector + 1;

    QByteArray header;
    header += QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    header.append(16, '\0');   // class id
    put16(header, 0x003E);     // minor version
    put16(header, 0x0003);     // version 3: 512-byte sectors
    put16(header, 0xFFFE);     // little-endian
    put16(header, 9);          // 512-byte sectors
    put16(header, 6);          // 64-byte mini sectors
    header.append(6, '\0');
    put32(header, 0);   // directory sectors (version 3: 0)
    put32(header, fatSectors);
    put32(header, directorySector);
    put32(header, 0);   // transaction signature
    put32(header, quint32(kMiniCutoff));
    put32(header, kEnd);   // no mini table
    put32(header, 0);
    put32(header, difatSectors ? fatSectors : kEnd);
    put32(header, difatSectors);
    for (quint32 i = 0; i < kInHeader; ++i) put32(header, i < fatSectors ? i : kFree);

    QByteArray fat;
    for (quint32 i = 0; i < fatSectors; ++i) put32(fat, kFatSector);
    for (quint32 i = 0; i < difatSectors; ++i) put32(fat, kDifatSector);
    put32(fat, kEnd);   // the directory
    for (quint32 i = 0; i < streamSectors; ++i) put32(fat, i + 1 < streamSectors ? firstStreamSector + i + 1 : kEnd);
    while (fat.size() < qsizetype(fatSectors) * kSector) put32(fat, kFree);

    QByteArray difat;
    for (quint32 d = 0; d < difatSectors; ++d) {
        for (quint32 i = 0; i < kPerSector - 1; ++i) {
            const quint32 n = kInHeader + d * (kPerSector - 1) + i;
            put32(difat, n < fatSectors ? n : kFree);
        }
        put32(difat, d + 1 < difatSectors ? fatSectors + d + 1 : kEnd);
    }

    auto entry = [](QStringView name, quint8 type, quint32 child, quint32 start, quint32 size) {
        QByteArray e;
        putUtf16(e, name);
        put16(e, 0);
        e.append(64 - e.size(), '\0');
        put16(e, name.isEmpty() ? 0 : quint16((name.size() + 1) * 2));
        put8(e, type);
        put8(e, 1);             // black
        put32(e, 0xFFFFFFFF);   // left sibling
        put32(e, 0xFFFFFFFF);   // right sibling
        put32(e, child);
        e.append(16 + 4 + 8 + 8, '\0');   // class id, state bits, times
        put32(e, start);
        put32(e, size);
        put32(e, 0);
        return e;
    };
    QByteArray directory;
    directory += entry(u"Root Entry", 5, 1, kEnd, 0);
    directory += entry(u"Workbook", 2, 0xFFFFFFFF, firstStreamSector, quint32(stream.size()));
    while (directory.size() < kSector) directory += entry({}, 0, 0xFFFFFFFF, 0, 0);

    return header + fat + difat + directory + stream;
}

// Characters a sheet name may not hold.
bool badInSheetName(QChar c)
{
    return c == u'[' || c == u']' || c == u':' || c == u'*' || c == u'?' || c == u'/' || c == u'\\';
}

}   // namespace

double dateSerial(const QDateTime& at)
{
    double days = double(QDate(1899, 12, 30).daysTo(at.date()));
    if (at.date() < QDate(1900, 3, 1)) days -= 1;
    return days + at.time().msecsSinceStartOfDay() / 86400000.0;
}

XlsBook::XlsBook() { m_formats.push_back({0, false}); }

quint16 XlsBook::addFormat(const QString& numberFormat, bool bold)
{
    quint16 code = builtInFormat(numberFormat);
    if (code == 0xFFFF) {
        qsizetype at = m_customFormats.indexOf(numberFormat);
        if (at < 0) {
            at = m_customFormats.size();
            m_customFormats << numberFormat;
        }
        code = quint16(kFirstCustomFormat + at);
    }
    for (std::size_t i = 0; i < m_formats.size(); ++i)
        if (m_formats[i].numberFormat == code && m_formats[i].bold == bold) return quint16(i);
    m_formats.push_back({code, bold});
    return quint16(m_formats.size() - 1);
}

void XlsBook::addSheet(const QString& name)
{
    QString n = name.left(31);
    for (QChar& c : n)
        if (badInSheetName(c)) c = u'_';
    if (n.trimmed().isEmpty()) n = QStringLiteral("Sheet%1").arg(m_sheets.size() + 1);
    m_sheets.push_back({n, {}, {}});
}

void XlsBook::setColumnWidth(int column, double characters)
{
    if (!m_sheets.empty() && column >= 0 && column < kMaxColumns)
        m_sheets.back().widths[column] = std::clamp(characters, 0.0, 255.0);
}

bool XlsBook::cellPlace(int row, int column)
{
    if (m_sheets.empty() || row < 0 || row >= kMaxRows || column < 0 || column >= kMaxColumns) return false;
    SheetData& s = m_sheets.back();
    s.lastRow = std::max(s.lastRow, row);
    s.lastColumn = std::max(s.lastColumn, column);
    return true;
}

bool XlsBook::writeCellRecord(int row, int column, quint16 type, const QByteArray& rest, quint16 format)
{
    if (!cellPlace(row, column)) return false;
    QByteArray b;
    put16(b, quint16(row));
    put16(b, quint16(column));
    put16(b, quint16(kStyleFormats + std::min<std::size_t>(format, m_formats.size() - 1)));
    b += rest;
    record(m_sheets.back().cells, type, b);
    return true;
}

void XlsBook::writeRecord(quint16 type, const QByteArray& body)
{
    if (!m_sheets.empty()) record(m_sheets.back().cells, type, body);
}

bool XlsBook::writeText(int row, int column, const QString& text, quint16 format)
{
    // An empty text is a blank cell that keeps its format, as spreadsheet programs store it
    // (freexl refuses a book whose string table holds an empty string).
    if (text.isEmpty()) return writeCellRecord(row, column, kBlank, {}, format);
    const QString kept = text.left(kMaxTextLength);
    auto it = m_stringIndex.constFind(kept);
    const quint32 index = it != m_stringIndex.constEnd() ? *it : quint32(m_strings.size());
    QByteArray b;
    put32(b, index);
    if (!writeCellRecord(row, column, kLabelSst, b, format)) return false;
    if (it == m_stringIndex.constEnd()) {
        m_stringIndex.insert(kept, index);
        m_strings << kept;
    }
    ++m_textCells;
    return true;
}

bool XlsBook::writeNumber(int row, int column, double value, quint16 format)
{
    QByteArray b;
    putDouble(b, std::isfinite(value) ? value : 0.0);
    return writeCellRecord(row, column, kNumber, b, format);
}

bool XlsBook::writeBoolean(int row, int column, bool value, quint16 format)
{
    QByteArray b;
    put8(b, value ? 1 : 0);
    put8(b, 0);   // a boolean, not an error
    return writeCellRecord(row, column, kBoolErr, b, format);
}

QByteArray XlsBook::globals(const std::vector<SheetData>& sheets, const std::vector<qsizetype>& sheetOffsets) const
{
    QByteArray g;
    record(g, kBof, bof(0x0005));
    QByteArray b;
    put16(b, 1200);   // texts are UTF-16
    record(g, kCodepage, b);
    b.clear();
    put16(b, 0);   // window position and size, in twips
    put16(b, 0);
    put16(b, 0x4000);
    put16(b, 0x2000);
    put16(b, 0x0038);   // horizontal and vertical scroll bars, sheet tabs
    put16(b, 0);        // the first sheet is the active one
    put16(b, 0);
    put16(b, 1);        // one sheet selected
    put16(b, 0x0258);   // the tab bar's share of the width, in thousandths
    record(g, kWindow1, b);
    b.clear();
    put16(b, 0);   // days count from 1899-12-30
    record(g, kDateMode, b);
    for (int i = 0; i < 4; ++i) record(g, kFont, font(false));
    record(g, kFont, font(true));
    for (qsizetype i = 0; i < m_customFormats.size(); ++i) {
        b.clear();
        put16(b, quint16(kFirstCustomFormat + i));
        b += unicodeString(m_customFormats[i]);
        record(g, kFormat, b);
    }
    for (quint16 i = 0; i < kStyleFormats; ++i) record(g, kXf, xf(0, 0, true, i == 0 ? 0x00 : 0xF4));
    for (const Format& f : m_formats)
        record(g, kXf,
               xf(f.bold ? kBoldFont : 0, f.numberFormat, false,
                  quint8((f.numberFormat ? 0x04 : 0) | (f.bold ? 0x08 : 0))));
    b.clear();
    put16(b, 0x8000);   // the built-in style "Normal" on style format 0
    put8(b, 0);
    put8(b, 0xFF);
    record(g, kStyle, b);
    for (std::size_t i = 0; i < sheets.size(); ++i) {
        b.clear();
        put32(b, quint32(i < sheetOffsets.size() ? sheetOffsets[i] : 0));
        put8(b, 0);   // visible
        put8(b, 0);   // a worksheet
        b += unicodeString(sheets[i].name, Length::Short);
        record(g, kBoundSheet, b);
    }
    const int perBucket = std::max<int>(8, int((m_strings.size() + 127) / 128));
    std::vector<std::pair<quint32, quint16>> buckets;
    g += sharedStrings(m_strings, m_textCells, g.size(), perBucket, &buckets);
    b.clear();
    put16(b, quint16(perBucket));
    for (const auto& [streamAt, recordAt] : buckets) {
        put32(b, streamAt);
        put16(b, recordAt);
        put16(b, 0);
    }
    record(g, kExtSst, b);
    record(g, kEof, {});
    return g;
}

QByteArray XlsBook::bytes() const
{
    std::vector<SheetData> blank;
    if (m_sheets.empty()) blank.push_back({QStringLiteral("Sheet1"), {}, {}});
    const std::vector<SheetData>& sheets = m_sheets.empty() ? blank : m_sheets;
    // The sheets' offsets do not change the size of the globals: lay them out once, then
    // write them again with the offsets.
    const qsizetype globalsSize = globals(sheets, {}).size();
    QByteArray sheetStreams;
    std::vector<qsizetype> offsets;
    for (std::size_t i = 0; i < sheets.size(); ++i) {
        const SheetData& s = sheets[i];
        offsets.push_back(globalsSize + sheetStreams.size());
        QByteArray& out = sheetStreams;
        record(out, kBof, bof(0x0010));
        for (const auto& [column, width] : s.widths) {
            QByteArray b;
            put16(b, quint16(column));
            put16(b, quint16(column));
            put16(b, quint16(std::lround(width * 256)));
            put16(b, kStyleFormats);
            put16(b, 0);
            put16(b, 0);
            record(out, kColInfo, b);
        }
        QByteArray dim;
        put32(dim, 0);
        put32(dim, quint32(s.lastRow + 1));
        put16(dim, 0);
        put16(dim, quint16(s.lastColumn + 1));
        put16(dim, 0);
        record(out, kDimensions, dim);
        out += s.cells;
        QByteArray window;
        // Grid lines, headers, zeros, the default grid colour, outline symbols; the first
        // sheet is the selected and shown one.
        put16(window, i == 0 ? 0x06B6 : 0x00B6);
        put16(window, 0);
        put16(window, 0);
        put16(window, 0x40);
        put16(window, 0);
        put16(window, 0);
        put16(window, 0);
        put32(window, 0);
        record(out, kWindow2, window);
        record(out, kEof, {});
    }
    return compoundFile(globals(sheets, offsets) + sheetStreams);
}

bool XlsBook::save(const QString& path, QString* error) const
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes()) < 0 || !file.commit()) {
        if (error) *error = QStringLiteral("无法写入文件%1：%2").arg(path, file.errorString());
        return false;
    }
    return true;
}

}   // namespace qm::workbook
