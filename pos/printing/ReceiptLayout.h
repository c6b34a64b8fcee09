#pragma once
// The text receipt: its layout in SysSetup.ini [PrintStyle] (keys named after the designer's
// controls), the printer record read from it, the byte-width rules that keep Chinese text in
// its columns (every width counts GBK bytes: a Chinese character 2, ASCII 1), the goods block,
// and the raw job that carries a list of lines to the receipt printer.
#include "platform/types/Currency.h"
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <span>

namespace qm {
class DataSet;
class IniFile;
}   // namespace qm

namespace qm::pos {

inline const QString kPrintStyle = QStringLiteral("PrintStyle");
// Multi-line texts are kept on one ini line, each CR LF as this character.
inline constexpr char16_t kIniLineBreak = u'\x0001';
QString toIniText(const QString& text);     // line breaks → U+0001
QString fromIniText(const QString& text);   // U+0001 → CR LF

// The receipt printer's settings.
struct TPrint_Record {
    QString bt1;              // title 1
    QString bt2;              // not read
    QString P_Name;           // printer: queue, "host:port" or device path
    QString jz1, jz2;         // not read
    int XP_KH = 10;           // blank lines after each copy
    int fs = 1;               // copies
    bool XP_Image1 = false;   // top picture
    bool XP_Image2 = false;   // end picture
    QString Image_Str1, Image_Str2;
    bool qx = false;      // open the drawer at the start of the job
    bool qz = false;      // cut after each copy
    int PrintFont = 0;    // title 1 size 0..3
    int PrintWidth = 0;   // paper width index 0..4
    bool PrintBt1 = false;
    int Dyjlx = 0;   // printer kind 0..8
};
TPrint_Record readPrintRecord(const IniFile& ini);
void LoadPrint_Record(TPrint_Record& Print_S);   // from SysSetup.ini, read afresh

// Writes the initial layout when [PrintStyle] has no Pos_PrintWidth yet; else nothing.
void DefaultPrintSet();

// ---- goods columns, in their fixed order
struct GoodsColumn {
    const char* key;   // CheckBox_Pos_<key>, TRIntEdit_Pos_<key>, TRIntEdit_Pos_ws_<key>
    const char* heading;
    const char* field;     // the line query's column printed
    const char* sample1;   // the designer's two sample goods
    const char* sample2;
};
std::span<const GoodsColumn> goodsColumns();

// One shown column of the receipt: key, width in bytes, position.
struct ColumnSpec {
    QString mc;
    int sl = 10;
    int ws = 1;
    int tag = 0;
};
// Shown columns by position; equal positions keep the fixed order.
QList<ColumnSpec> Load_CdsSpmxSet(const IniFile& ini);
void sortColumns(QList<ColumnSpec>& columns);
const GoodsColumn* columnOf(const QString& key);
QString Load_SpxxBT(const QList<ColumnSpec>& columns);
// The row of the data set's current line.
QString Load_CdsSpmxContent(const DataSet& lines, const QList<ColumnSpec>& columns);

struct GoodsTotals {
    double quantity = 0;
    Currency amount;
    Currency discount;
};
// Heading, dashes and one row per line of the sale, in the order read.
GoodsTotals Set_PrintSpmx(QStringList& buffer, DataSet& lines, int W, const QList<ColumnSpec>& columns);

// ---- text routines
// Cut or pad to n bytes: pads by at most 39 spaces; a cut never keeps half a character.
QString LeftStrEx(const QString& text, int n);
// A row longer than W becomes two lines (the second not broken again).
QString StrHH(const QString& row, int W);
// The title preceded by the spaces that centre it at its size (2 and 3 are double width).
QString FormatStrClient(const QString& title, int W, int size);
void AddLine(QStringList& buffer, int W);
// Index 0..4 → 32, 40, 46, 50, 58 characters; any other index 32.
int GetPrintWidth(int index);
// "159*****888".
QString GetHylxdh(const QString& phone);
// The size command before title 1 for (size, kind); empty outside the tables.
QByteArray GetPosFont(int size, int kind);
// The cut command of the kind; empty outside 0..8.
QByteArray cutCommand(int kind);
// Adds a text to the line buffer; its line breaks make several lines.
void addText(QStringList& buffer, const QString& text);

// ---- the raw job
// Everything Print_Pos_New writes for the lines: drawer, copies with their pictures, title in
// its size, non-empty lines, feed and cut.
QByteArray receiptJob(const QStringList& lines, const TPrint_Record& record);
// Sends bytes to the record's printer as one job "POS_Print". The operator is told why when
// nothing was printed.
bool sendRawJob(const QString& printer, const QByteArray& bytes);
// Prints the lines with the stored settings; false (told) when nothing was printed.
bool Print_Pos_New(const QStringList& lines);

}   // namespace qm::pos
