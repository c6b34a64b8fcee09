/*
 * Lays out the text receipt by the byte widths stored in the ini and turns the finished lines into
 * one printer job. The shown columns are loaded and sorted once per receipt, then the heading and
 * each sale line go through the same cut, pad and break routines, so they line up. The resulting
 * list is joined with the printer record into bytes by receiptJob, which sends nothing itself;
 * sendRawJob delivers them and reports failures. Widths are counted in GBK bytes because the text
 * is also sent in GBK.
 */
#include "pos/printing/ReceiptLayout.h"

#include "pos/printing/PosPrintBmp.h"
#include "core/ui/UiService.h"
#include "platform/dataset/DataSet.h"
#include "platform/encoding/Gbk.h"
#include "platform/ini/IniFile.h"
#include "platform/rawprint/EscPos.h"
#include "platform/rawprint/RawPrinter.h"
#include "platform/types/Format.h"

#include <algorithm>
#include <array>

namespace qm::pos {

namespace {

QString u8(const char* s) { return QString::fromUtf8(s); }
QString key(const char* prefix, const char* column)
{
    return QString::fromLatin1(prefix) + QString::fromLatin1(column);
}

constexpr int kMaxPadding = 39;

// The goods columns of the receipt and the designer's two sample goods.
constexpr std::array<GoodsColumn, 12> kColumns{{
    {"spid", "商品编号", "P_ID", "SP0012", "SP0047"},
    {"spmc", "商品名称", "P_Name", "金士顿U盘16G", "罗技无线鼠标M185"},
    {"dw", "单位", "T_P_Unit", "个", "只"},
    {"tm", "条码", "T_P_Tm", "6901234560012", "6901234560047"},
    {"cd", "产地", "P_Address", "深圳", "苏州"},
    {"yj", "原价", "dj", "15", "15"},
    {"sl", "数量", "sl", "1", "1"},
    {"dzl", "折扣", "dzl", "1", "0.9"},
    {"zhj", "折后价", "zhj", "15", "13.5"},
    {"zje", "总金额", "zje", "15", "13.5"},
    {"ch", "序列号", "ch", "", "M185A0921"},
    {"ggxh", "规格型号", "P_Brand", "DTX/16GB", "M185"},
}};

// The layout written at the first start: shown columns, widths and positions, then the other
// keys as text. A column of the table without a value here is not written.
struct InitialColumn {
    const char* key;
    const char* shown;   // nullptr: not written
    const char* width;
    const char* position;
};
// With the initial width index 0 (32 characters), name 26 and unit 6 fill the first line exactly;
// number 10, price 8, quantity 7 and amount 6 make the 31 of the second, because StrHH breaks the
// 63-byte row at 32. dzl and zhj get no switch and so stay hidden.
constexpr std::array<InitialColumn, 8> kInitialColumns{{
    {"spid", "1", "10", "3"},
    {"spmc", "1", "26", "1"},
    {"dw", "1", "6", "2"},
    {"yj", "1", "8", "4"},
    {"sl", "1", "7", "5"},
    {"dzl", nullptr, "1", "1"},
    {"zhj", nullptr, nullptr, "1"},
    {"zje", "1", "6", "6"},
}};
// The size is written out by hand: with fewer entries the rest would be null pairs, which
// DefaultPrintSet would write as empty keys.
constexpr std::array<std::pair<const char*, const char*>, 23> kInitialKeys{{
    {"Pos_PrintWidth", "0"},      {"CheckBox_POS_Bt1", "1"},
    {"TRComboBox_Pos_Font", "1"}, {"TRMemo_Pos_Bt1", "测试标题1"},
    {"CheckBox_Pos_Bt2", "1"},    {"TRMemo_Pos_Bt2", "测试标题2"},
    {"CheckBox_Pos_Dh", "1"},     {"CheckBox_Pos_xsrq", "1"},
    {"CheckBox_Pos_syy", "1"},    {"CheckBox_Pos_pzhj", "1"},
    {"CheckBox_Pos_slhj", "1"},   {"CheckBox_Pos_jehj", "1"},
    {"CheckBox_Pos_ssje", "1"},   {"CheckBox_Pos_zkyh", "1"},
    {"CheckBox_Pos_hykh", "1"},   {"CheckBox_Pos_hymc", "1"},
    {"CheckBox_Pos_bcjf", "1"},   {"CheckBox_Pos_dqjf", "1"},
    {"CheckBox_Pos_khqj", "1"},   {"CheckBox_Pos_qx", "1"},
    {"CheckBox_Pos_qz", "1"},     {"AdvEdit_Kh", "10"},
    {"AdvEdit_fs", "1"},
}};

}   // namespace

QString toIniText(const QString& text)
{
    QString s = text;
    // The pair goes first; otherwise one CR LF would turn into two markers and come back as two
    // line breaks.
    s.replace(QLatin1String("\r\n"), QString(QChar(kIniLineBreak)));
    s.replace(u'\n', QChar(kIniLineBreak));
    s.replace(u'\r', QChar(kIniLineBreak));
    return s;
}

QString fromIniText(const QString& text)
{
    QString s = text;
    s.replace(QChar(kIniLineBreak), QLatin1String("\r\n"));
    return s;
}

TPrint_Record readPrintRecord(const IniFile& ini)
{
    const QString& s = kPrintStyle;
    TPrint_Record r;
    r.bt1 = fromIniText(ini.readString(s, QStringLiteral("TRMemo_Pos_Bt1")));
    r.P_Name = ini.readString(s, QStringLiteral("AdvComboBox_Print"));
    r.XP_KH = ini.readInteger(s, QStringLiteral("AdvEdit_Kh"), 10);
    r.fs = ini.readInteger(s, QStringLiteral("AdvEdit_fs"), 1);
    r.XP_Image1 = ini.readBool(s, QStringLiteral("CheckBox_Pos_kttb"), false);
    r.XP_Image2 = ini.readBool(s, QStringLiteral("CheckBox_Pos_ewm"), false);
    r.Image_Str1 = ini.readString(s, QStringLiteral("AdvEdit_kttp"));
    r.Image_Str2 = ini.readString(s, QStringLiteral("AdvEdit_ewm"));
    r.qx = ini.readBool(s, QStringLiteral("CheckBox_Pos_qx"), false);
    r.qz = ini.readBool(s, QStringLiteral("CheckBox_Pos_qz"), false);
    r.PrintFont = ini.readInteger(s, QStringLiteral("TRComboBox_Pos_Font"), 0);
    r.PrintWidth = ini.readInteger(s, QStringLiteral("Pos_PrintWidth"), 0);
    r.PrintBt1 = ini.readBool(s, QStringLiteral("CheckBox_POS_Bt1"), false);
    r.Dyjlx = ini.readInteger(s, QStringLiteral("TRComboBox_Pos_Dyjlx"), 0);
    return r;
}

void LoadPrint_Record(TPrint_Record& Print_S) { Print_S = readPrintRecord(IniFile::sysSetup()); }

void DefaultPrintSet()
{
    IniFile ini = IniFile::sysSetup();
    // The missing key is recognised by the default -1, which is no valid width index. Once
    // Pos_PrintWidth exists nothing is written, so the operator's settings survive later starts.
    if (ini.readInteger(kPrintStyle, QStringLiteral("Pos_PrintWidth"), -1) != -1) return;
    for (const auto& [name, value] : kInitialKeys) ini.writeString(kPrintStyle, QString::fromLatin1(name), u8(value));
    for (const InitialColumn& c : kInitialColumns) {
        if (c.shown) ini.writeString(kPrintStyle, key("CheckBox_Pos_", c.key), u8(c.shown));
        if (c.width) ini.writeString(kPrintStyle, key("TRIntEdit_Pos_", c.key), u8(c.width));
        if (c.position) ini.writeString(kPrintStyle, key("TRIntEdit_Pos_ws_", c.key), u8(c.position));
    }
}

// ---- goods columns

std::span<const GoodsColumn> goodsColumns() { return kColumns; }

const GoodsColumn* columnOf(const QString& k)
{
    for (const GoodsColumn& c : kColumns)
        if (k == QLatin1String(c.key)) return &c;
    return nullptr;
}

void sortColumns(QList<ColumnSpec>& columns)
{
    std::stable_sort(columns.begin(), columns.end(),
                     [](const ColumnSpec& a, const ColumnSpec& b) { return a.ws < b.ws; });
}

QList<ColumnSpec> Load_CdsSpmxSet(const IniFile& ini)
{
    QList<ColumnSpec> columns;
    for (const GoodsColumn& c : kColumns) {
        if (!ini.readBool(kPrintStyle, key("CheckBox_Pos_", c.key), false)) continue;
        // Missing values fall back to width 10 and position 1; zhj, for one, has no initial width
        // and gets 10 once it is switched on.
        columns.push_back({QString::fromLatin1(c.key), ini.readInteger(kPrintStyle, key("TRIntEdit_Pos_", c.key), 10),
                           ini.readInteger(kPrintStyle, key("TRIntEdit_Pos_ws_", c.key), 1), 0});
    }
    sortColumns(columns);
    return columns;
}

QString Load_SpxxBT(const QList<ColumnSpec>& columns)
{
    QString row;
    for (const ColumnSpec& c : columns)
        if (const GoodsColumn* g = columnOf(c.mc)) row += LeftStrEx(u8(g->heading), c.sl);
    return row;
}

QString Load_CdsSpmxContent(const DataSet& lines, const QList<ColumnSpec>& columns)
{
    QString row;
    for (const ColumnSpec& c : columns)
        if (const GoodsColumn* g = columnOf(c.mc))
            row += LeftStrEx(lines.valueIfAny(QString::fromLatin1(g->field)).toString(), c.sl);
    return row;
}

GoodsTotals Set_PrintSpmx(QStringList& buffer, DataSet& lines, int W, const QList<ColumnSpec>& columns)
{
    addText(buffer, StrHH(Load_SpxxBT(columns), W));
    AddLine(buffer, W);
    GoodsTotals t;
    for (lines.first(); !lines.eof(); lines.next()) {
        addText(buffer, StrHH(Load_CdsSpmxContent(lines, columns), W));
        const double sl = lines.valueIfAny(QStringLiteral("sl")).toDouble();
        const double dzl = lines.valueIfAny(QStringLiteral("dzl")).toDouble();
        t.quantity += sl;
        t.amount += lines.valueIfAny(QStringLiteral("zje")).toCurrency().rounded(4);
        // Price times the part taken off times quantity: dj 15, dzl 0.9, sl 2 gives 15 * (0.1 * 2)
        // = 3.00; dzl 1 adds nothing.
        t.discount += lines.valueIfAny(QStringLiteral("dj")).toCurrency() * ((1.0 - dzl) * sl);
    }
    return t;
}

// ---- text routines

QString LeftStrEx(const QString& text, int n)
{
    const int width = gbk::byteWidth(text);
    if (width <= n) return text + QString(std::min(n - width, kMaxPadding), u' ');
    // The cut can end a byte short: 商品编号 cut to 5 keeps 商品, 4 bytes. A negative width counts as 0.
    return gbk::leftBytes(text, std::max(n, 0));
}

QString StrHH(const QString& row, int W)
{
    if (gbk::byteWidth(row) <= W) return row;
    // The row is wider than W here, so LeftStrEx cuts and never pads; first.size() is then exactly
    // the number of characters taken and the rest starts right after them, nothing lost or
    // repeated.
    const QString first = LeftStrEx(row, W);
    return first.trimmed() + u'\n' + row.mid(first.size()).trimmed();
}

QString FormatStrClient(const QString& title, int W, int size)
{
    const bool doubleWidth = size == 2 || size == 3;
    const int L = gbk::byteWidth(title) * (doubleWidth ? 2 : 1);
    if (L >= W) return title;
    // The spaces are printed at the title's size too, so their number is halved for double width.
    // 测试标题1 is 9 bytes: at W 32 and size 1 it gets (32-9)/2 = 11 spaces, at size 2 it counts 18
    // and gets (32-18)/2/2 = 3.
    return QString((W - L) / 2 / (doubleWidth ? 2 : 1), u' ') + title;
}

void AddLine(QStringList& buffer, int W) { buffer << QString(std::max(W, 0), u'-'); }

int GetPrintWidth(int index)
{
    static constexpr std::array<int, 5> kWidths{32, 40, 46, 50, 58};
    return index >= 0 && index < int(kWidths.size()) ? kWidths[std::size_t(index)] : kWidths[0];
}

QString GetHylxdh(const QString& phone)
{
    if (phone.trimmed().isEmpty()) return {};
    // An 11-digit number gets 5 stars and keeps its length; the limit of 13 stars holds the result
    // to 19 characters.
    const qsizetype stars = std::clamp<qsizetype>(phone.size() - 6, 0, 13);
    return phone.left(3) + QString(stars, u'*') + phone.right(3);
}

QByteArray GetPosFont(int size, int kind)
{
    if (size < 0 || size > 3) return {};
    // Kinds 3 and 4 take a different size command with its own values. Both tables are indexed by
    // size, so an entry must mean the same in each, with 2 and 3 double width as FormatStrClient
    // assumes.
    if (kind == 3 || kind == 4) {
        static constexpr std::array<char, 4> kSizes{0x00, 0x01, 0x10, 0x11};
        return escpos::characterSize(kSizes[std::size_t(size)]);
    }
    if (kind < 0 || kind > 8) return {};
    static constexpr std::array<char, 4> kModes{0x00, 0x10, 0x20, 0x30};
    return escpos::printMode(kModes[std::size_t(size)]);
}

QByteArray cutCommand(int kind)
{
    if (kind == 1) return escpos::cutPartial();
    if (kind < 0 || kind > 8) return {};
    return escpos::cutEscI();
}

void addText(QStringList& buffer, const QString& text)
{
    QString s = text;
    s.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    s.replace(u'\r', u'\n');
    buffer << s.split(u'\n');
}

// ---- the raw job

QByteArray receiptJob(const QStringList& lines, const TPrint_Record& r)
{
    QByteArray out;
    const auto line = [&out](const QString& text) {
        out += gbk::encode(text);
        out += escpos::kLineFeed;
    };
    // Before the copy loop, so the drawer opens once however many copies follow, and even when fs
    // is 0 and no copy is printed.
    if (r.qx) out += escpos::drawerPulse();
    for (int copy = 0; copy < r.fs; ++copy) {
        if (r.XP_Image1 && !r.Image_Str1.isEmpty()) out += pictureBytes(r.Image_Str1);
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const QString trimmed = lines[i].trimmed();
            if (i == 0) {
                // The first line is compared without its centring spaces; a blank first line takes
                // the other branch and is still fed, unlike later blank lines.
                if (r.PrintBt1 && !trimmed.isEmpty() && trimmed == r.bt1) {
                    out += GetPosFont(r.PrintFont, r.Dyjlx);
                    line(lines[i]);
                    // Back to normal size, or the rest of the receipt would print as large as the
                    // title.
                    out += GetPosFont(0, r.Dyjlx);
                } else {
                    line(lines[i]);
                }
            } else if (!trimmed.isEmpty()) {
                line(lines[i]);
            }
        }
        if (r.XP_Image2 && !r.Image_Str2.isEmpty()) out += pictureBytes(r.Image_Str2);
        // The feed precedes the cut, so the last printed lines move on before the paper is cut.
        if (r.XP_KH > 0) out += QByteArray(r.XP_KH, escpos::kLineFeed);
        if (r.qz) out += cutCommand(r.Dyjlx);
    }
    return out;
}

bool sendRawJob(const QString& printer, const QByteArray& bytes)
{
    const auto tell = [](const QString& text) {
        ui::showMessage(text);
        return false;
    };
    const rawprint::RawPrinter raw;
    const auto target = rawprint::Target::parse(printer, nullptr);
    // Only a queue name can be checked against the installed printers; host and device targets go
    // straight to sending. A name that cannot be parsed also lands here and always returns, so
    // *target below holds a value.
    if (!target || target->kind == rawprint::Target::Kind::Queue) {
        const QStringList installed = raw.installedPrinters();
        if (installed.isEmpty()) return tell(QStringLiteral("打印失败:没有安装打印机"));
        if (!target || !installed.contains(target->name)) return tell(QStringLiteral("打印失败:打印机驱动出错"));
    }
    const rawprint::JobResult result = raw.send(*target, bytes, QStringLiteral("POS_Print"));
    if (!result) return tell(QStringLiteral("打印失败:") + result.error);
    return true;
}

bool Print_Pos_New(const QStringList& lines)
{
    TPrint_Record r;
    LoadPrint_Record(r);
    return sendRawJob(r.P_Name, receiptJob(lines, r));
}

}   // namespace qm::pos
