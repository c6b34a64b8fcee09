#include "BiffWriter.h"

#include <QStringList>
#include <QtEndian>

#include <algorithm>
#include <cstring>

namespace qm::workbook::testing {

namespace {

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

void record(QByteArray& stream, quint16 type, const QByteArray& body)
{
    put16(stream, type);
    put16(stream, static_cast<quint16>(body.size()));
    stream += body;
}

QByteArray bof(quint16 kind)
{
    QByteArray b;
    put16(b, 0x0600);   // BIFF8
    put16(b, kind);     // 0x0005 workbook globals, 0x0010 worksheet
    put16(b, 0x0DBB);
    put16(b, 0x07CC);
    put32(b, 0);
    put32(b, 0x06);
    return b;
}

QByteArray utf16(const QString& s)
{
    QByteArray b;
    for (QChar c : s)
        put16(b, c.unicode());
    return b;
}

// Cell formats: 0 general, 1 built-in date (14), 2 built-in date and time (22).
QByteArray xf(quint16 format)
{
    QByteArray b;
    put16(b, 0);        // font
    put16(b, format);
    put16(b, 0x0001);   // locked cell format, parent style 0
    b.append(14, '\0');
    return b;
}

QByteArray compoundFile(const QByteArray& workbook)
{
    constexpr int kSector = 512;
    QByteArray stream = workbook;
    // Streams under 4096 bytes would live in the mini stream; pad past it to keep the
    // container to plain sectors.
    if (stream.size() < 4096)
        stream.append(4096 - stream.size(), '\0');
    const int streamSectors = int((stream.size() + kSector - 1) / kSector);
    stream.append(streamSectors * kSector - stream.size(), '\0');

    QByteArray header;
    header += QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    header.append(16, '\0');
    put16(header, 0x003E);
    put16(header, 0x0003);
    put16(header, 0xFFFE);
    put16(header, 9);       // 512-byte sectors
    put16(header, 6);       // 64-byte mini sectors
    header.append(6, '\0');
    put32(header, 0);       // directory sectors (version 3: 0)
    put32(header, 1);       // FAT sectors
    put32(header, 1);       // first directory sector
    put32(header, 0);
    put32(header, 4096);    // mini stream cutoff
    put32(header, 0xFFFFFFFE);
    put32(header, 0);
    put32(header, 0xFFFFFFFE);
    put32(header, 0);
    put32(header, 0);       // DIFAT[0]: the FAT is sector 0
    for (int i = 1; i < 109; ++i)
        put32(header, 0xFFFFFFFF);

    QByteArray fat;
    put32(fat, 0xFFFFFFFD);   // sector 0: FAT
    put32(fat, 0xFFFFFFFE);   // sector 1: directory
    for (int i = 0; i < streamSectors; ++i)
        put32(fat, i + 1 < streamSectors ? quint32(3 + i) : 0xFFFFFFFE);
    while (fat.size() < kSector)
        put32(fat, 0xFFFFFFFF);

    auto entry = [](const QString& name, quint8 type, quint32 child, quint32 start, quint32 size) {
        QByteArray e = utf16(name);
        put16(e, 0);
        e.append(64 - e.size(), '\0');
        put16(e, static_cast<quint16>((name.size() + 1) * 2));
        e += char(type);
        e += char(1);                 // black
        put32(e, 0xFFFFFFFF);         // left sibling
        put32(e, 0xFFFFFFFF);         // right sibling
        put32(e, child);
        e.append(16 + 4 + 8 + 8, '\0');   // class id, state bits, times
        put32(e, start);
        put32(e, size);
        put32(e, 0);
        return e;
    };
    QByteArray dir;
    dir += entry(QStringLiteral("Root Entry"), 5, 1, 0xFFFFFFFE, 0);
    dir += entry(QStringLiteral("Workbook"), 2, 0xFFFFFFFF, 2, quint32(stream.size()));
    while (dir.size() < kSector)
        dir += entry(QString(), 0, 0xFFFFFFFF, 0, 0);

    return header + fat + dir + stream;
}

}  // namespace

QByteArray buildXls(const std::vector<BiffSheet>& sheets)
{
    QStringList strings;
    for (const auto& s : sheets)
        for (const auto& c : s.cells)
            if (c.kind == BiffCell::Text && !strings.contains(c.text))
                strings.append(c.text);

    QByteArray globals;
    record(globals, 0x0809, bof(0x0005));
    QByteArray cp;
    put16(cp, 1200);
    record(globals, 0x0042, cp);
    QByteArray dateMode;
    put16(dateMode, 0);
    record(globals, 0x0022, dateMode);
    for (quint16 f : {0, 14, 22})
        record(globals, 0x00E0, xf(f));
    std::vector<qsizetype> offsetAt;
    for (const auto& s : sheets) {
        QByteArray b;
        offsetAt.push_back(globals.size() + 4);
        put32(b, 0);   // patched below
        b += char(0);
        b += char(0);
        b += char(s.name.size());
        b += char(1);
        b += utf16(s.name);
        record(globals, 0x0085, b);
    }
    QByteArray sst;
    put32(sst, quint32(strings.size()));
    put32(sst, quint32(strings.size()));
    for (const QString& s : strings) {
        put16(sst, quint16(s.size()));
        sst += char(1);
        sst += utf16(s);
    }
    record(globals, 0x00FC, sst);
    record(globals, 0x000A, {});

    QByteArray stream = globals;
    for (size_t i = 0; i < sheets.size(); ++i) {
        qToLittleEndian(quint32(stream.size()), stream.data() + offsetAt[i]);
        const auto& cells = sheets[i].cells;
        record(stream, 0x0809, bof(0x0010));
        int lastRow = 0, lastCol = 0;
        for (const auto& c : cells) {
            lastRow = std::max(lastRow, c.row + 1);
            lastCol = std::max(lastCol, c.column + 1);
        }
        QByteArray dim;
        put32(dim, 0);
        put32(dim, quint32(lastRow));
        put16(dim, 0);
        put16(dim, quint16(lastCol));
        put16(dim, 0);
        record(stream, 0x0200, dim);
        for (const auto& c : cells) {
            QByteArray b;
            put16(b, quint16(c.row));
            put16(b, quint16(c.column));
            if (c.kind == BiffCell::Text) {
                put16(b, 0);
                put32(b, quint32(strings.indexOf(c.text)));
                record(stream, 0x00FD, b);
            } else if (c.kind >= BiffCell::FormulaNumber) {
                put16(b, c.kind == BiffCell::FormulaDate ? 1 : 0);
                if (c.kind == BiffCell::FormulaText || c.kind == BiffCell::FormulaBool) {
                    b += char(c.kind == BiffCell::FormulaText ? 0 : 1);
                    b += char(0);
                    b += char(c.kind == BiffCell::FormulaBool && c.number != 0 ? 1 : 0);
                    b.append(3, '\0');
                    put16(b, 0xFFFF);
                } else {
                    putDouble(b, c.number);
                }
                put16(b, 0);              // options
                put32(b, 0);
                put16(b, 3);              // the formula: the integer 1
                b += char(0x1E);
                put16(b, 1);
                record(stream, 0x0006, b);
                if (c.kind == BiffCell::FormulaText) {
                    QByteArray str;
                    put16(str, quint16(c.text.size()));
                    str += char(1);
                    str += utf16(c.text);
                    record(stream, 0x0207, str);
                }
            } else {
                put16(b, c.kind == BiffCell::Date ? 1 : c.kind == BiffCell::DateTime ? 2 : 0);
                putDouble(b, c.number);
                record(stream, 0x0203, b);
            }
        }
        record(stream, 0x000A, {});
    }
    return compoundFile(stream);
}

}  // namespace qm::workbook::testing
