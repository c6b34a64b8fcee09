#pragma once
// Barcode labels: the goods rows with their counts become one label per count, by the label
// content mode; the labels go to the report engine as the data set "Labels", a row per label
// and a field per variable the layouts read.
#include <QDate>
#include <QString>
#include <QStringList>
#include <vector>

namespace qm {

class DataSet;

namespace labels {

// One print holds at most this many labels; the rest is left with a message.
inline constexpr int kLabelLimit = 1000;

// Label content (Sys_Setup.Tm_lx): what prints as the barcode.
enum class Content { Barcode = 0, GoodsCode = 1, BarcodeElseCode = 2 };

struct Goods {
    QString id;         // P_ID
    QString name;       // p_name
    QString barcode;    // P_Tm
    QString retail;     // P_RetailPrice, as read
    QString member;     // P_Member_Price
    QString unit;       // P_Unit
    QString type;       // P_Type
    QString model;      // P_Brand
    QString origin;     // P_Address
    QString category;   // NoteName
    double count = 0;   // TM_SL
};

// The ten texts of a label, in the order of `variables()`.
struct Label {
    QString spid, spmc, tm, xsdj, hydj, dw, gg, xh, sccs, lx;
    friend bool operator==(const Label&, const Label&) = default;
};

struct Run {
    std::vector<Label> labels;
    int wanted = 0;   // labels the counts asked for
};

// Rows in the order shown; a count that is not above 0 gives none, nor does a goods without a
// barcode when only barcodes print; any other content value gives none at all.
Run build(const std::vector<Goods>& rows, int content, int limit = kLabelLimit);

// "商品编号", "商品名称", "条码", "单价", "会员价", "单位", "规格", "型号", "产地", "类型".
const QStringList& variables();

// The labels as the data set bound under "Labels".
void fillDataSet(const std::vector<Label>& labels, DataSet& out);

// The goods list: in use, kept in stock; codes the category's (quoted, comma-separated; empty:
// every category), search as typed.
QString goodsQuery(const QString& categoryCodes, const QString& search, bool onlyWithCount);
QString countStatement(const QString& count, const QString& goodsId);
QString clearStatement(const QString& goodsId);   // empty id: every goods
// Whether a count typed in the count box is a whole number.
bool isWholeCount(const QString& text);

// The layouts in the folder: "*.qmr" whatever the case of the suffix, sorted by name.
QStringList layouts(const QString& folder);

}   // namespace labels
}   // namespace qm
