/*
 * Builds .xls bytes in memory for the tests. buildXls feeds each sheet's cells in order to one
 * XlsBook, sending plain kinds to the book's own write calls and formula kinds to writeFormula,
 * which assembles raw records with the help of put16. Cells go to the sheet added last, so
 * addSheet has to come before that sheet's cells.
 */
#include "BiffWriter.h"

#include "platform/workbook/XlsWriter.h"

#include <QtEndian>

#include <cstring>

namespace qm::workbook::testing {

namespace {

void put16(QByteArray& b, quint16 v)
{
    char x[2];
    qToLittleEndian(v, x);
    b.append(x, 2);
}

// A formula cell as a spreadsheet program leaves it: the formula (here the constant 1) and
// its last result, a text result in the STRING record after it.
void writeFormula(XlsBook& book, const BiffCell& c, quint16 dateFormat)
{
    QByteArray b;
    // A result that is not a number ends in 0xFFFF, with its kind in byte 0 and a boolean's value
    // in byte 2, so TRUE is 01 00 01 00 00 00 FF FF.
    if (c.kind == BiffCell::FormulaText || c.kind == BiffCell::FormulaBool) {
        b += char(c.kind == BiffCell::FormulaText ? 0 : 1);
        b += char(0);
        b += char(c.kind == BiffCell::FormulaBool && c.number != 0 ? 1 : 0);
        b.append(3, '\0');
        put16(b, 0xFFFF);
    } else {
        quint64 bits;
        std::memcpy(&bits, &c.number, 8);
        char x[8];
        qToLittleEndian(bits, x);
        b.append(x, 8);
    }
    put16(b, 0);   // options
    b.append(4, '\0');
    put16(b, 3);   // the formula: the integer 1
    b += char(0x1E);
    put16(b, 1);
    book.writeCellRecord(c.row, c.column, 0x0006, b, c.kind == BiffCell::FormulaDate ? dateFormat : 0);
    // The stored text has to follow its formula record directly; its length counts UTF-16 units,
    // each written as two bytes.
    if (c.kind == BiffCell::FormulaText) {
        QByteArray str;
        put16(str, quint16(c.text.size()));
        str += char(1);
        for (QChar ch : c.text) put16(str, ch.unicode());
        book.writeRecord(0x0207, str);
    }
}

}   // namespace

QByteArray buildXls(const std::vector<BiffSheet>& sheets)
{
    XlsBook book;
    // The built-in date formats a spreadsheet program writes.
    const quint16 date = book.addFormat(QStringLiteral("m/d/yy"));
    const quint16 dateTime = book.addFormat(QStringLiteral("m/d/yy h:mm"));
    for (const BiffSheet& s : sheets) {
        book.addSheet(s.name);
        for (const BiffCell& c : s.cells) {
            switch (c.kind) {
            case BiffCell::Text:
                book.writeText(c.row, c.column, c.text);
                break;
            case BiffCell::Number:
                book.writeNumber(c.row, c.column, c.number);
                break;
            case BiffCell::Date:
                book.writeNumber(c.row, c.column, c.number, date);
                break;
            case BiffCell::DateTime:
                book.writeNumber(c.row, c.column, c.number, dateTime);
                break;
            // Kinds without a case above are written as formulas, so a new plain kind needs its
            // own case.
            default:
                writeFormula(book, c, date);
                break;
            }
        }
    }
    return book.bytes();
}

}   // namespace qm::workbook::testing
