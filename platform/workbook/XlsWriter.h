#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>

#include <map>
#include <vector>

// Writes an Excel 97-2003 workbook (.xls: BIFF8 records in a compound file), the format the
// older spreadsheet programs still in the shops open. Debian has no library that writes it,
// and a plain sheet needs only a handful of records: texts (UTF-16, so GBK texts and any
// other survive), numbers, booleans, dates as numbers in a date format, bold titles and
// column widths.
namespace qm::workbook {

// The day number a spreadsheet stores for a date (days since 1899-12-30, the time of day a
// fraction), with the old count's phantom 1900-02-29 kept, so that dates before March 1900
// show as themselves too.
double dateSerial(const QDateTime& at);

class XlsBook {
public:
    static constexpr int kMaxRows = 65536;
    static constexpr int kMaxColumns = 256;
    static constexpr int kMaxTextLength = 32767;

    XlsBook();

    // A cell format: a number format ("" or "General" for none, "0.00", "yyyy-mm-dd", ...)
    // and bold text. Returns the index cells are written with; 0 is the plain format.
    quint16 addFormat(const QString& numberFormat, bool bold = false);

    // Cells and widths go to the sheet added last. A name is cut to the 31 characters a
    // sheet name may have, characters a sheet name may not hold become "_", and an empty one
    // becomes "Sheet<n>".
    void addSheet(const QString& name);
    void setColumnWidth(int column, double characters);

    // False (and nothing written) for a cell outside the sheet's 65536 rows and 256 columns
    // or before any sheet. A text longer than a cell holds is cut to 32767 characters; an
    // empty one is a blank cell in the format.
    bool writeText(int row, int column, const QString& text, quint16 format = 0);
    bool writeNumber(int row, int column, double value, quint16 format = 0);
    bool writeBoolean(int row, int column, bool value, quint16 format = 0);
    // A cell record of a kind this writer has no call of its own for (a formula with its
    // stored result, say): the row, the column and the format go in front of rest.
    bool writeCellRecord(int row, int column, quint16 type, const QByteArray& rest, quint16 format = 0);
    // A record of the current sheet as given, after the cells written so far.
    void writeRecord(quint16 type, const QByteArray& body);

    QByteArray bytes() const;
    bool save(const QString& path, QString* error) const;

private:
    struct Format {
        quint16 numberFormat;
        bool bold;
    };
    struct SheetData {
        QString name;
        QByteArray cells;   // the cell records in the order written
        std::map<int, double> widths;
        int lastRow = -1, lastColumn = -1;
    };
    bool cellPlace(int row, int column);
    QByteArray globals(const std::vector<SheetData>& sheets, const std::vector<qsizetype>& sheetOffsets) const;

    std::vector<Format> m_formats;
    QStringList m_customFormats;   // numbered from 164, as the format records number them
    std::vector<SheetData> m_sheets;
    QStringList m_strings;   // the shared string table, in first-use order
    QHash<QString, quint32> m_stringIndex;
    quint32 m_textCells = 0;
};

}   // namespace qm::workbook
