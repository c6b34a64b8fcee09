// Goods records: the automatic code, the unit list, adding and changing goods (also from an
// import with opening stock, whose rows come in groups: each row alone refused or added, the
// group committed once), pictures, stop use, moving between categories, deleting and changing a
// goods code everywhere it is held.
#include "server/app/MethodDispatcher.h"
#include "server/app/GroupedBooking.h"
#include "server/app/HandlerTools.h"
#include "core/catalogue/GroupedCalls.h"
#include "platform/dataset/PacketCodec.h"
#include "platform/pinyin/Pinyin.h"
#include "platform/sql/SqlDatabase.h"
#include "server/posting/Posting.h"
#include "server/schema/References.h"
#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QStringList>
#include <algorithm>
#include <optional>

namespace qm::server {

namespace {

// One limit for both kinds of code: the automatic code never grows past it, and checkGoods and
// updateChangeSpid refuse a typed code that is longer.
constexpr int kCodeWidth = 50;
// The category an import row falls into when it names neither a type nor a category code; see
// categoryOf.
const QString kRoot = QStringLiteral("00000001");
// Compared inclusively in checkGoods: a price of exactly 999999999 still passes.
const qm::Currency kPriceBound = qm::Currency::fromInt(999999999);

// Turns the exception a malformed packet raises into an empty result with *error filled, so that a
// handler can refuse the call with a text instead of letting the exception through.
std::optional<qm::PacketContent> decodePacket(const rpc::Variant& v, QString* error)
{
    try {
        return qm::PacketCodec::decode(v.packetBytes());
    } catch (const std::exception& e) {
        *error = QStringLiteral("数据包无法读取：") + QString::fromUtf8(e.what());
        return std::nullopt;
    }
}

// The fields of a packet by name without regard to letter case, found once for all its rows.
class PacketFields {
public:
    explicit PacketFields(const qm::PacketContent& p)
    {
        // Walks from the last field to the first because insert replaces an existing entry: with
        // fields P_ID and p_id at 0 and 1, index 1 goes in first and is then overwritten by 0.
        for (int i = int(p.fields.size()) - 1; i >= 0; --i) m_index.insert(p.fields[i].name.toLower(), i);
    }
    // Gives -1 for a field the packet lacks, and remembers that answer too. Though const, it
    // writes to m_asked, so one object must not be used from several threads at once.
    int index(const QString& name) const
    {
        // Each of an import's rows asks for the same fifty names: each is folded once.
        const auto asked = m_asked.constFind(name);
        if (asked != m_asked.cend()) return *asked;
        const int i = m_index.value(name.toLower(), -1);
        m_asked.insert(name, i);
        return i;
    }

private:
    QHash<QString, int> m_index;           // the first field of a name
    mutable QHash<QString, int> m_asked;   // by the name as asked
};

// One row of a packet.
class PacketRow {
public:
    // Keeps references only: the packet and the PacketFields must both outlive the row. The row
    // number is not checked, so the caller makes sure that it exists.
    PacketRow(const qm::PacketContent& p, const PacketFields& fields, std::size_t row)
        : m_p(p), m_fields(fields), m_row(row)
    {}
    bool has(const QString& name) const { return m_fields.index(name) >= 0; }
    qm::Value value(const QString& name) const
    {
        const int i = m_fields.index(name);
        // A missing field reads as a default Value rather than failing. Where absent and blank
        // mean different things, the caller has to ask has() as well.
        return i < 0 ? qm::Value() : m_p.rows[m_row][std::size_t(i)];
    }
    QString text(const QString& name) const { return value(name).toString(); }
    qm::Currency money(const QString& name) const { return value(name).toCurrency(); }

private:
    const qm::PacketContent& m_p;
    const PacketFields& m_fields;
    std::size_t m_row;
};

// The codes of a one-column packet of codes (field P_ID, any case, else the first field).
std::optional<QStringList> codesOf(const rpc::Variant& v, QString* error)
{
    const std::optional<qm::PacketContent> p = decodePacket(v, error);
    if (!p) return std::nullopt;
    int field = 0;
    for (int i = 0; i < p->fields.size(); ++i)
        if (p->fields[i].name.compare(QLatin1String("P_ID"), Qt::CaseInsensitive) == 0) field = i;
    // Must stand before the loop over the rows: field is still 0 here, and without any field there
    // would be no column 0 to read.
    if (p->fields.isEmpty()) {
        *error = QStringLiteral("数据包中没有商品编码！");
        return std::nullopt;
    }
    QStringList codes;
    // Codes are trimmed just as the other handlers trim theirs, so they compare alike. Blank and
    // repeated codes stay in the list, in packet order.
    for (const auto& row : p->rows) codes << row[std::size_t(field)].toString().trimmed();
    return codes;
}

// False means either no row or a failed query; only *error tells them apart. It is not cleared on
// success, so callers pass in an empty string and look at it after a false.
bool exists(qm::sql::Database& db, const QString& sql, const QList<qm::Value>& params, QString* error)
{
    const qm::sql::Result r = db.queryNative(sql, params);
    if (!r.ok) *error = r.error;
    return r.ok && !r.packet.rows.empty();
}

bool goodsExists(qm::sql::Database& db, const QString& code, QString* error)
{
    return exists(db, QStringLiteral("select 1 from PartBasic where P_ID = ?1"), {code}, error);
}

bool categoryExists(qm::sql::Database& db, const QString& code, QString* error)
{
    return exists(db, QStringLiteral("select 1 from Part_Class where Child_Num = ?1"), {code}, error);
}

QString joinCodes(const QStringList& codes) { return codes.join(QLatin1Char(',')); }

// ---- Get_AutoSpid

// The largest all-digit code of exactly `width` digits, read backwards along the code index:
// other codes between the all-zero and all-nine codes are passed over.
std::optional<QString> largestDigitCode(qm::sql::Database& db, int width, QString* error)
{
    // The length test is needed because text order alone lets other widths in: for width 3, '05'
    // lies between '000' and '999'. Once all codes have the same width and only digits, the
    // greatest text is also the greatest number. The glob drops any code holding a character other
    // than 0 to 9.
    const qm::sql::Result r = db.queryNative(
        QStringLiteral("select P_ID from PartBasic where P_ID >= ?1 and P_ID <= ?2 and length(P_ID) = ?3 "
                       "and P_ID not glob '*[^0-9]*' order by P_ID desc limit 1"),
        {QString(width, QLatin1Char('0')), QString(width, QLatin1Char('9')), qm::Value(width)});
    if (!r.ok) {
        *error = r.error;
        return std::nullopt;
    }
    // An empty string says that no code of this width exists yet, which differs from the empty
    // optional of a failed query.
    return r.packet.rows.empty() ? QString() : r.packet.rows[0][0].toString();
}

// Only proposes a code: nothing is written or reserved here, and checkGoods tests again whether
// the code is taken when the goods is saved. With the setting off, or no settings row at all, the
// call succeeds with an empty P_id.
int getAutoSpid(CallContext& c)
{
    const qm::sql::Result setup = c.db->queryNative(QStringLiteral("select SPid, SPidws from Sys_Setup limit 1"));
    if (!setup.ok) return c.refuse(setup.error);
    const bool on = !setup.packet.rows.empty() && setup.packet.rows[0][0].toBool();
    if (!on) {
        c.set("P_id", rpc::Variant(qm::Value(QString())));
        c.setReply(QString());
        return 0;
    }
    // Forces the configured width into 1 to 50: a stored 0 counts as 1, and 80 as 50.
    int width = std::clamp(int(setup.packet.rows[0][1].toInt()), 1, kCodeWidth);
    // Tries one width after another until one has a free code above its largest. Width 3 with 999
    // in use moves on to width 4, and if that has no codes the answer is 0001.
    for (;; ++width) {
        if (width > kCodeWidth) return c.refuse(QStringLiteral("自动商品编码已经用完！"));
        QString error;
        const std::optional<QString> largest = largestDigitCode(*c.db, width, &error);
        if (!largest) return c.refuse(error);
        if (largest->isEmpty()) {
            // The first code of a width is zeros ending in 1, so width 4 starts at 0001 and width
            // 1 at 1.
            c.set("P_id", rpc::Variant(qm::Value(QString(width - 1, QLatin1Char('0')) + QLatin1Char('1'))));
            break;
        }
        if (*largest == QString(width, QLatin1Char('9'))) continue;   // exhausted: one digit more
        // +1 on the digit text, so widths beyond 64-bit integers work as well.
        QString next = *largest;
        // Carries from the right: 0199 turns its two nines into zeros, raises the 1 to 2 and
        // stops, giving 0200. The carry cannot run off the left end, because a code of nines alone
        // was passed over above.
        for (int i = next.size() - 1; i >= 0; --i) {
            if (next[i] == QLatin1Char('9')) {
                next[i] = QLatin1Char('0');
            } else {
                next[i] = QChar(next[i].unicode() + 1);
                break;
            }
        }
        c.set("P_id", rpc::Variant(qm::Value(next)));
        break;
    }
    c.setReply(QString());
    return 0;
}

// ---- Get_dwxx

int getDwxx(CallContext& c)
{
    qm::sql::Result r = c.db->queryNative(QStringLiteral("select P_Unit from P_Unit order by id"));
    if (!r.ok) return c.refuse(r.error);
    c.set("v1", packetOf(r.packet));
    c.setReply(QString());
    return 0;
}

// ---- Update_Spxx

struct PriceField {
    // The packet field that checkGoods reads; the label beside it is what the user sees in front
    // of the refusal text.
    const char* field;
    const char* label;
};
const PriceField kPrices[] = {
    {"P_PurchasePrice1", "计划进价1"},
    {"P_PurchasePrice2", "计划进价2"},
    {"P_PurchasePrice3", "计划进价3"},
    {"P_TradePrice1", "批发价格1"},
    {"P_TradePrice2", "批发价格2"},
    {"P_TradePrice3", "批发价格3"},
    {"P_RetailPrice", "零售价格"},
    {"P_MinimumPrice", "最低售价"},
    {"P_Member_Price", "会员售价"},
    {"TM_P_Purchase_Price", "辅助单位批发价格"},
    {"TM_P_RetailPrice", "辅助单位零售价格"},
    {"TM_P_Member_Price", "辅助单位会员售价"},
};

// Columns written from the packet field of the same name (the split-unit prices go to both
// their packet names and the P_A_ columns the lists read).
const char* const kCopiedColumns[] = {
    "P_Name",
    "P_Unit",
    "P_A_Unit",
    "Unit_Connec",
    "Unit_Connec_BZ",
    "P_Type",
    "P_Specifications",
    "P_Brand",
    "P_Address",
    "P_Costing",
    "P_Useful_Life",
    "P_Tm",
    "P_Tm1",
    "P_PurchasePrice1",
    "P_PurchasePrice2",
    "P_PurchasePrice3",
    "P_TradePrice1",
    "P_TradePrice2",
    "P_TradePrice3",
    "P_RetailPrice",
    "P_MinimumPrice",
    "P_Member_Price",
    "P_StockUp",
    "P_StockDown",
    "P_BZ",
    "P_StopUse",
    "Tc",
    "Tc_Money",
    "P_Pz",
    "P_Gn",
    "Kc_SP",
    "P_jf",
    "P_jf_zt",
    "bxq",
    "Tclb",
    "TM_P_RetailPrice",
    "TM_P_Member_Price",
    "TM_P_Purchase_Price",
    "p_bxsm",
};

// Numbers and flags a packet leaves null are stored as the column's zero, as a new record's
// defaults would be; texts as empty.
qm::Value columnValue(const PacketRow& row, const QString& column)
{
    // Matched against the whole column name, so Unit_Connec is stored as a number while
    // Unit_Connec_BZ falls through to text. A new numeric column must be added here, or it is
    // written as text.
    static const QStringList kNumbers = {"Unit_Connec", "P_Useful_Life", "P_StockUp", "P_StockDown", "P_StopUse",
                                         "Tc",          "Kc_SP",         "bxq",       "Tclb"};
    const qm::Value v = row.value(column);
    // Has to come before the conversions below, since toInt or toString would replace the null
    // with a value.
    if (column == QLatin1String("P_jf") || column == QLatin1String("P_jf_zt")) return v;   // null stays null
    // Prices are recognised by their names: a new column with "Price" in it becomes money without
    // further change, while Tc_Money lacks the word and is listed by itself.
    if (column.startsWith(QLatin1String("P_Purchase")) || column.startsWith(QLatin1String("P_Trade"))
        || column.contains(QLatin1String("Price")) || column == QLatin1String("Tc_Money"))
        return qm::Value(v.toCurrency());
    if (kNumbers.contains(column)) return qm::Value(v.toInt());
    return qm::Value(v.toString());
}

// The category of the packet: an import names it (splx); otherwise its code.
// `known`: the category codes a call's earlier rows found, so each is looked up once.
std::optional<QString> categoryOf(CallContext& c, const PacketRow& row, QSet<QString>* known = nullptr)
{
    QString error;
    const QString named = row.text(QStringLiteral("splx")).trimmed();
    if (row.has(QStringLiteral("splx")) && !named.isEmpty()) {
        // Names are compared without regard to letter case, and where several categories share a
        // name the one with the lowest id is taken. This lookup runs for each row that names its
        // type; only codes are kept in `known`.
        const qm::sql::Result r = c.db->queryNative(
            QStringLiteral("select Child_Num from Part_Class where NoteName = ?1 collate nocase order by id limit 1"),
            {named});
        if (!r.ok) {
            c.refuse(r.error);
            return std::nullopt;
        }
        if (r.packet.rows.empty()) {
            c.refuse(QStringLiteral("商品类型[%1]不存在！").arg(named));
            return std::nullopt;
        }
        return r.packet.rows[0][0].toString();
    }
    QString code = row.text(QStringLiteral("P_Specifications")).trimmed();
    // The mere presence of the splx field marks an import. Its row may leave both type and code
    // blank and goes to the root category, while a packet without splx is refused below. The root
    // code is still looked up like any other.
    if (code.isEmpty() && row.has(QStringLiteral("splx"))) code = kRoot;
    if (code.isEmpty()) {
        c.refuse(QStringLiteral("商品类别不能为空！"));
        return std::nullopt;
    }
    if (known && known->contains(code)) return code;
    if (!categoryExists(*c.db, code, &error)) {
        // An empty error means that the query ran and found nothing; otherwise the database's own
        // text is the reply.
        c.refuse(error.isEmpty() ? QStringLiteral("商品类型[%1]不存在！").arg(code) : error);
        return std::nullopt;
    }
    // Remembers found codes only, so a missing category is queried, and refused, again for each
    // row that uses it.
    if (known) known->insert(code);
    return code;
}

// Opening stock of an imported goods. Checked before the goods is written; booked after.
struct OpeningStock {
    QString warehouse;
    // Zero stands for no opening stock: finishGoods then books nothing and the other two members
    // are not used.
    double quantity = 0;
    qm::Currency cost;
};

// An empty optional means refused, with the reply already set. A row without stock is no refusal:
// it returns a record whose quantity is 0.
std::optional<OpeningStock> openingStockOf(CallContext& c, const PacketRow& row, int zt)
{
    OpeningStock s;
    if (!row.has(QStringLiteral("Part_SL"))) return s;
    s.quantity = row.value(QStringLiteral("Part_SL")).toDouble();
    // Leaves before the checks below, so a changed goods may carry Part_SL 0, and a row without
    // stock needs no valid warehouse.
    if (s.quantity == 0) return s;
    if (zt != 0) {
        c.refuse(QStringLiteral("修改商品时不能录入库存数量！"));
        return std::nullopt;
    }
    if (s.quantity < 0) {
        c.refuse(QStringLiteral("库存数量不能为负数！"));
        return std::nullopt;
    }
    // A non-zero Kc_SP marks goods whose stock is not counted, so a quantity for them would
    // contradict the record being written.
    if (row.value(QStringLiteral("Kc_SP")).toInt() != 0) {
        c.refuse(QStringLiteral("不计库存的商品不能有库存数量！"));
        return std::nullopt;
    }
    s.warehouse = row.text(QStringLiteral("W_Name")).trimmed();
    QString error;
    // A blank name skips the query and leaves error empty, so it gets the same "does not exist"
    // reply as an unknown warehouse.
    if (s.warehouse.isEmpty()
        || !exists(*c.db, QStringLiteral("select 1 from WareBasic where W_Name = ?1"), {s.warehouse}, &error)) {
        c.refuse(error.isEmpty() ? QStringLiteral("仓库[%1]不存在！").arg(s.warehouse) : error);
        return std::nullopt;
    }
    s.cost = row.money(QStringLiteral("Part_CB"));
    return s;
}

// Declared ahead because finishGoods calls it, while its body stands near the end of the
// namespace.
int bookOpeningStock(CallContext& c, const QString& code, const OpeningStock& s);

// What a packet row writes once its checks passed.
struct GoodsRecord {
    QString code;
    QString category;
    QStringList columns;   // P_ID first for an add
    // Parallel to columns: the value at a position belongs to the column at that position. Both
    // the insert and the update rely on this.
    QList<qm::Value> values;
    OpeningStock stock;
    bool wholeCategoryCommission = false;   // Tclb: the category takes this goods' commission
};

// The checks of adding (zt 0) or changing (zt 1) the goods of one packet row, reading only, and
// the record it writes; refused with the reply text set.
std::optional<GoodsRecord> checkGoods(CallContext& c, const PacketRow& row, int zt,
                                      QSet<QString>* knownCategories = nullptr)
{
    // Sets the reply and yields the empty optional in one step. Helpers that return an empty
    // optional have already set the reply themselves, so their failures are passed on without it.
    const auto refused = [&](const QString& why) -> std::optional<GoodsRecord> {
        c.refuse(why);
        return std::nullopt;
    };
    QString error;
    if (!row.has(QStringLiteral("P_ID"))) return refused(QStringLiteral("数据包中没有商品编码！"));

    GoodsRecord g;
    g.code = row.text(QStringLiteral("P_ID")).trimmed();
    if (g.code.isEmpty()) return refused(QStringLiteral("商品编码不能为空！"));
    if (g.code.size() > kCodeWidth) return refused(QStringLiteral("商品编码不能超过%1个字符！").arg(kCodeWidth));
    const QString name = row.text(QStringLiteral("P_Name")).trimmed();
    if (name.isEmpty()) return refused(QStringLiteral("商品名称不能为空！"));
    for (const PriceField& p : kPrices) {
        const qm::Currency v = row.money(QString::fromLatin1(p.field));
        // The size test comes before the sign test: -1000000000 is reported as too large, -5 as
        // negative.
        if (v > kPriceBound || v < -kPriceBound)
            return refused(QString::fromUtf8(p.label) + QStringLiteral("金额过大，请重新输入！"));
        // 0 stays allowed: gifts and free items.
        if (v < qm::Currency()) return refused(QString::fromUtf8(p.label) + QStringLiteral("不能为负数！"));
    }
    const bool taken = goodsExists(*c.db, g.code, &error);
    // Must precede both uses of `taken`: after a failed query it is false, which would let an add
    // go on and would tell a change that the goods does not exist.
    if (!error.isEmpty()) return refused(error);
    if (zt == 0 && taken) return refused(QStringLiteral("商品编码[%1]已经存在！").arg(g.code));
    if (zt == 1 && !taken) return refused(QStringLiteral("商品编码[%1]不存在！").arg(g.code));
    const std::optional<QString> category = categoryOf(c, row, knownCategories);
    if (!category) return std::nullopt;
    g.category = *category;
    const std::optional<OpeningStock> stock = openingStockOf(c, row, zt);
    if (!stock) return std::nullopt;
    g.stock = *stock;
    g.wholeCategoryCommission = row.value(QStringLiteral("Tclb")).toBool();

    // The columns are the same for every row of a kind: built once, shared by the records.
    static const QStringList kCopied = [] {
        QStringList out;
        for (const char* col : kCopiedColumns) out << QString::fromLatin1(col);
        return out;
    }();
    // The order here fixes the order in which g.values is filled below: code, copied columns, the
    // name's initials, the three split-unit prices, then the last purchase price. A column added
    // here needs its value at the same place there.
    static const QStringList kAdded = QStringList{QStringLiteral("P_ID")} + kCopied
        + QStringList{QStringLiteral("P_NameShort"), QStringLiteral("P_A_RetailPrice"),
                      QStringLiteral("P_A_Member_Price"), QStringLiteral("P_A_Purchase_Price"),
                      QStringLiteral("Lately_PurchasePrice")};
    // Has no P_ID, which saveGoods puts in the where clause, and no Lately_PurchasePrice, so
    // changing a goods leaves its last purchase price as it stands.
    static const QStringList kChanged = kCopied
        + QStringList{QStringLiteral("P_NameShort"), QStringLiteral("P_A_RetailPrice"),
                      QStringLiteral("P_A_Member_Price"), QStringLiteral("P_A_Purchase_Price")};
    g.columns = zt == 0 ? kAdded : kChanged;
    g.values.reserve(g.columns.size());
    if (zt == 0) g.values << qm::Value(g.code);
    for (const QString& column : kCopied) {
        // Name and category do not go through columnValue: the trimmed name is stored, and the
        // category code that categoryOf found, which for an import may come from the type's name
        // instead of the P_Specifications field.
        if (column == QLatin1String("P_Name")) g.values << qm::Value(name);
        else if (column == QLatin1String("P_Specifications")) g.values << qm::Value(g.category);
        else g.values << columnValue(row, column);
    }
    // The initials are computed anew from the name at each save, so they follow a changed name.
    // The split-unit prices are repeated here for the P_A_ columns.
    g.values << qm::Value(qm::pinyin::initials(name)) << qm::Value(row.money(QStringLiteral("TM_P_RetailPrice")))
             << qm::Value(row.money(QStringLiteral("TM_P_Member_Price")))
             << qm::Value(row.money(QStringLiteral("TM_P_Purchase_Price")));
    // Fills Lately_PurchasePrice, the last column of an add: new goods start at zero.
    if (zt == 0) g.values << qm::Value(qm::Currency());
    return g;
}

// What follows a goods' record: the category's commission, its opening stock.
int finishGoods(CallContext& c, const GoodsRecord& g, const PacketRow& row)
{
    if (g.wholeCategoryCommission) {
        // Matches the category code exactly, so goods filed under any other code, subcategories
        // included, keep their commission.
        const qm::sql::Result r = c.db->execNative(
            QStringLiteral("update PartBasic set Tc = ?1, Tc_Money = ?2 where P_Specifications = ?3"),
            {qm::Value(row.value(QStringLiteral("Tc")).toInt()), qm::Value(row.money(QStringLiteral("Tc_Money"))),
             qm::Value(g.category)});
        if (!r.ok) return c.refuse(r.error);
    }
    if (g.stock.quantity != 0) {
        const int booked = bookOpeningStock(c, g.code, g.stock);
        if (booked != 0) return booked;
    }
    c.setReply(QString());
    return 0;
}

// Adds (zt 0) or changes (zt 1) the goods of one packet row; refused with the reply text set.
int saveGoods(CallContext& c, const PacketRow& row, int zt)
{
    // Finishes all the reading checks before the first write, so a row they refuse has changed
    // nothing.
    const std::optional<GoodsRecord> g = checkGoods(c, row, zt);
    if (!g) return 1;
    qm::sql::Result r;
    if (zt == 0) {
        r = insertRecords(*c.db, QStringLiteral("PartBasic"), g->columns, {&g->values});
    } else {
        QStringList sets;
        // Numbers the parameters from 1 in column order. The 43 columns of a change take ?1 to
        // ?43, and the code, appended to the values afterwards, becomes ?44 in the where clause.
        for (int i = 0; i < g->columns.size(); ++i) sets << QStringLiteral("%1 = ?%2").arg(g->columns[i]).arg(i + 1);
        QList<qm::Value> values = g->values;
        values << qm::Value(g->code);
        r = c.db->execNative(QStringLiteral("update PartBasic set %1 where P_ID = ?%2")
                                 .arg(sets.join(QLatin1Char(',')))
                                 .arg(values.size()),
                             values);
    }
    if (!r.ok) return c.refuse(r.error);
    return finishGoods(c, *g, row);
}

int updateSpxx(CallContext& c)
{
    QString error;
    const std::optional<qm::PacketContent> packet = decodePacket(c.arg("spxx"), &error);
    if (!packet) return c.refuse(error);
    const int zt = int(c.integer("zt"));
    if (zt != 0 && zt != 1) return c.refuse(QStringLiteral("保存方式[%1]不对！").arg(zt));
    if (packet->rows.empty()) return c.refuse(QStringLiteral("数据包中没有商品信息！"));
    // Only the first row is saved; further rows are ignored. The temporary PacketFields, to which
    // the row holds a reference, lives until this whole statement ends and so outlasts saveGoods.
    return saveGoods(c, PacketRow(*packet, PacketFields(*packet), 0), zt);
}

// New goods in groups, the import's: each row ends as Update_Spxx zt 0 alone would end it,
// refused with nothing left or added; the records go a run at a time (bookInRuns), a row that
// sets its whole category's commission alone.
class GoodsRun final : public RunBooking {
public:
    GoodsRun(CallContext& c, const qm::PacketContent& packet)
        : m_c(c), m_packet(packet), m_fields(packet), m_records(packet.rows.size())
    {}
    // Keeps the checked record under its row number for writeRecords and finish, and notes its
    // code so that waitsForRun can spot a repeat.
    int check(int r) override
    {
        m_records[std::size_t(r)] = checkGoods(m_c, row(r), 0, &m_categories);
        if (!m_records[std::size_t(r)]) return 1;
        m_inRun.insert(m_records[std::size_t(r)]->code);
        return 0;
    }
    // Uses the record left by check, so it may be asked only about a row whose check passed. A row
    // setting its category's commission also updates other goods' rows, possibly those of the same
    // run, hence it stays out.
    bool joinsRun(int r) const override { return !m_records[std::size_t(r)]->wholeCategoryCommission; }
    // A run's records are not in PartBasic yet, so checkGoods would not see that an earlier row of
    // the run has the same code. If rows 2 and 5 both hold A1, row 5 must wait until row 2 is
    // written. Reads the packet rather than the record, so it works before check.
    bool waitsForRun(int r) const override { return m_inRun.contains(row(r).text(QStringLiteral("P_ID")).trimmed()); }
    int writeRecords(const std::vector<int>& rows) override
    {
        std::vector<const QList<qm::Value>*> values;
        values.reserve(rows.size());
        // Pointers into m_records stay valid because the vector gets its full size in the
        // constructor and is not resized later.
        for (const int r : rows) values.push_back(&m_records[std::size_t(r)]->values);
        const qm::sql::Result res = insertRecords(*m_c.db, QStringLiteral("PartBasic"),
                                                  m_records[std::size_t(rows.front())]->columns, values);
        return res.ok ? 0 : m_c.refuse(res.error);
    }
    int finish(int r) override { return finishGoods(m_c, *m_records[std::size_t(r)], row(r)); }
    // Goes through saveGoods, which runs the checks again against the database as it is now and
    // does not use the stored record.
    int bookAlone(int r) override { return saveGoods(m_c, row(r), 0); }
    // Once a run is over, its codes are either in the table or not, and checkGoods finds that out
    // by query. Codes left behind here would make later rows wait for a run that has ended.
    void runEnded() override { m_inRun.clear(); }

    PacketRow row(int r) const { return PacketRow(m_packet, m_fields, std::size_t(r)); }

private:
    CallContext& m_c;
    const qm::PacketContent& m_packet;
    const PacketFields m_fields;
    std::vector<std::optional<GoodsRecord>> m_records;
    QSet<QString> m_inRun;   // the codes of the run so far
    // Kept across runs, unlike m_inRun: the import writes no categories, so a code once found need
    // not be looked up again.
    QSet<QString> m_categories;
};

int updateSpxxPl(CallContext& c)
{
    QString error;
    const std::optional<qm::PacketContent> packet = decodePacket(c.arg("spxx"), &error);
    if (!packet) return c.refuse(error);
    if (packet->rows.empty()) return c.refuse(QStringLiteral("数据包中没有商品信息！"));
    // Tested before anything is booked, so an oversized packet is refused whole rather than partly
    // imported.
    const QString tooMany = tooManyRows(qsizetype(packet->rows.size()), catalogue::kMaxGroupRows, QStringLiteral("行"),
                                        QStringLiteral("商品"));
    if (!tooMany.isEmpty()) return c.refuse(tooMany);
    const int rows = int(packet->rows.size());
    GoodsRun run(c, *packet);
    std::vector<RowOutcome> outcomes;
    if (!bookInRuns(c, rows, run, &outcomes)) return 1;
    QStringList codes;
    // One code for each row, refused rows included, in packet order, so that codes and outcomes
    // pair up by position.
    for (int r = 0; r < rows; ++r) codes << run.row(r).text(QStringLiteral("P_ID")).trimmed();
    c.set("v1", packetOf(recordOutcomes(QStringLiteral("P_ID"), codes, outcomes)));
    c.setReply(QString());
    return 0;
}

// ---- Update_Image

int updateImage(CallContext& c)
{
    const QString code = c.text("p_id").trimmed();
    QString error;
    if (!goodsExists(*c.db, code, &error))
        return c.refuse(error.isEmpty() ? QStringLiteral("商品编码[%1]不存在！").arg(code) : error);
    const QByteArray bytes = c.arg("v1").toBytes();
    qm::sql::Result r;
    // Empty bytes mean that the picture is to be removed. This succeeds even if the goods had
    // none.
    if (bytes.isEmpty()) {
        r = c.db->execNative(QStringLiteral("delete from Part_image where p_id = ?1"), {code});
    } else {
        // A JPEG file begins with these three bytes. The test precedes the delete, so a picture in
        // another format leaves the stored one in place.
        if (!bytes.startsWith(QByteArray("\xFF\xD8\xFF", 3)))
            return c.refuse(QStringLiteral("商品图片必须为jpg格式！"));
        // Deleting first lets one path serve both a first picture and a replacement. If the delete
        // fails, the insert is skipped and r still holds the error for the check below.
        r = c.db->execNative(QStringLiteral("delete from Part_image where p_id = ?1"), {code});
        if (r.ok)
            r = c.db->execNative(QStringLiteral("insert into Part_image (p_id, p_image) values (?1, ?2)"),
                                 {code, qm::Value(bytes)});
    }
    if (!r.ok) return c.refuse(r.error);
    c.setReply(QString());
    return 0;
}

// ---- jy_Spxx, Update_Spxx_lb

int jySpxx(CallContext& c)
{
    const QString code = c.text("p_id").trimmed();
    const qm::sql::Result r = c.db->execNative(
        QStringLiteral("update PartBasic set P_StopUse = case when P_StopUse = 1 then 0 else 1 end where P_ID = ?1"),
        {code});
    if (!r.ok) return c.refuse(r.error);
    // The count of updated rows doubles as the existence check, which saves a separate query.
    if (r.rowsAffected == 0) return c.refuse(QStringLiteral("商品编码[%1]不存在！").arg(code));
    c.setReply(QString());
    return 0;
}

// The codes of the list that no goods has.
std::optional<QStringList> unknownCodes(qm::sql::Database& db, const QStringList& codes, QString* error)
{
    QStringList unknown;
    for (const QString& code : codes) {
        if (!goodsExists(db, code, error)) {
            if (!error->isEmpty()) return std::nullopt;
            unknown << code;
        }
    }
    return unknown;
}

int updateSpxxLb(CallContext& c)
{
    const QString category = c.text("lbid").trimmed();
    QString error;
    if (!categoryExists(*c.db, category, &error))
        return c.refuse(error.isEmpty() ? QStringLiteral("商品类型[%1]不存在！").arg(category) : error);
    const std::optional<QStringList> codes = codesOf(c.arg("v0"), &error);
    if (!codes) return c.refuse(error);
    const std::optional<QStringList> unknown = unknownCodes(*c.db, *codes, &error);
    if (!unknown) return c.refuse(error);
    // Every code is checked before the first update, so one unknown code keeps the whole list from
    // moving. An empty list passes and changes nothing.
    if (!unknown->isEmpty()) return c.refuse(QStringLiteral("商品编码[%1]不存在！").arg(joinCodes(*unknown)));
    for (const QString& code : *codes) {
        const qm::sql::Result r = c.db->execNative(
            QStringLiteral("update PartBasic set P_Specifications = ?1 where P_ID = ?2"), {category, code});
        if (!r.ok) return c.refuse(r.error);
    }
    c.setReply(QString());
    return 0;
}

// ---- Delete_Spxx, Delete_Spxx_Pl

int deleteGoods(CallContext& c, const QStringList& codes)
{
    QString error;
    const std::optional<QStringList> unknown = unknownCodes(*c.db, codes, &error);
    if (!unknown) return c.refuse(error);
    if (!unknown->isEmpty()) return c.refuse(QStringLiteral("商品编码[%1]不存在！").arg(joinCodes(*unknown)));
    QStringList used;
    for (const QString& code : codes) {
        if (qm::schema::refs::findUse(*c.db, qm::schema::refs::Kind::GoodsCode, code, &error)) used << code;
        // Looked at after each code, since a failed search must not be taken for "not in use".
        if (!error.isEmpty()) return c.refuse(error);
    }
    if (!used.isEmpty())
        return c.refuse(QStringLiteral("商品[%1]已经有库存或业务数据，不能删除！").arg(joinCodes(used)));
    for (const QString& code : codes) {
        // What is left is no use: the picture, member discounts, empty stock rows.
        for (const qm::schema::refs::Reference& ref :
             qm::schema::refs::referencesOf(qm::schema::refs::Kind::GoodsCode)) {
            // Only references marked Follow are cleared along with the goods; the rest are left
            // alone here.
            if (ref.use != qm::schema::refs::Use::Follow) continue;
            const qm::sql::Result r = c.db->execNative(
                QStringLiteral("delete from %1 where %2 = ?1").arg(QLatin1String(ref.table), QLatin1String(ref.column)),
                {code});
            if (!r.ok) return c.refuse(r.error);
        }
        const qm::sql::Result r = c.db->execNative(QStringLiteral("delete from PartBasic where P_ID = ?1"), {code});
        if (!r.ok) return c.refuse(r.error);
    }
    c.setReply(QString());
    return 0;
}

int deleteSpxx(CallContext& c) { return deleteGoods(c, {c.text("p_id").trimmed()}); }

int deleteSpxxPl(CallContext& c)
{
    QString error;
    const std::optional<QStringList> codes = codesOf(c.arg("p_id_List"), &error);
    if (!codes) return c.refuse(error);
    // Without this an empty selection would pass through deleteGoods and be reported as a success.
    if (codes->isEmpty()) return c.refuse(QStringLiteral("没有选择要删除的商品！"));
    return deleteGoods(c, *codes);
}

// ---- Update_ChangeSpid

int updateChangeSpid(CallContext& c)
{
    const QString oldCode = c.text("Spid_Old").trimmed();
    const QString newCode = c.text("Spid_New").trimmed();
    if (newCode.isEmpty()) return c.refuse(QStringLiteral("新的商品编号不能为空！"));
    if (newCode.size() > kCodeWidth) return c.refuse(QStringLiteral("商品编码不能超过%1个字符！").arg(kCodeWidth));
    // Compares the exact text, so a change of letter case alone, ab1 to AB1, counts as a new code
    // and goes on.
    if (newCode == oldCode) return c.refuse(QStringLiteral("新的商品编号与原始编号相同！"));
    QString error;
    if (!goodsExists(*c.db, oldCode, &error))
        return c.refuse(error.isEmpty() ? QStringLiteral("商品编码[%1]不存在！").arg(oldCode) : error);
    // Taken by another goods; the same goods written in other letter case may be renamed.
    if (exists(*c.db, QStringLiteral("select 1 from PartBasic where P_ID = ?1 and P_ID <> ?2"), {newCode, oldCode},
               &error))
        return c.refuse(QStringLiteral("商品编码[%1]已经存在！").arg(newCode));
    // The exists call above also gives false when its query fails, so the error is tested before
    // anything is renamed.
    if (!error.isEmpty()) return c.refuse(error);
    qm::sql::Result renamed = c.db->execNative(QStringLiteral("update PartBasic set P_ID = ?1 where P_ID = ?2"),
                                               {newCode, oldCode});
    if (!renamed.ok) return c.refuse(renamed.error);
    // The goods record is renamed first, then the places that refer to it, and the log entry comes
    // last, so it is written only after both succeeded.
    if (!qm::schema::refs::renameKey(*c.db, qm::schema::refs::Kind::GoodsCode, oldCode, newCode, &error))
        return c.refuse(error);
    const std::optional<SignIn> who = c.signIn();
    // The signed-in operator takes precedence for the log; the name sent with the call is used
    // only when nobody is signed in.
    const QString user = who ? who->operatorName : c.text("U_Name");
    const qm::sql::Result r = c.db->execNative(
        QStringLiteral("insert into UseLog (Date_Time, U_Name, Content) values (?1, ?2, ?3)"),
        {QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), user,
         QStringLiteral("更换商品编号：[%1]更换为[%2]").arg(oldCode, newCode)});
    if (!r.ok) return c.refuse(r.error);
    c.setReply(QString());
    return 0;
}

// The stock comes in as an opening-stock document of the operator signed in on this
// connection, booked by the posting engine like every other stock movement.
int bookOpeningStock(CallContext& c, const QString& code, const OpeningStock& s)
{
    const std::optional<SignIn> who = c.signIn();
    // Unlike the log entry in updateChangeSpid, a name sent by the caller is not accepted in place
    // of a sign-in, because the stock document needs an operator.
    if (!who) return c.refuse(QStringLiteral("没有登录的操作员，不能导入库存数量！"));
    qm::posting::Operator op;
    QString error;
    if (!qm::posting::operatorNamed(*c.db, who->operatorName, &op, &error)) return c.refuse(error);
    qm::posting::OpeningStockLine line;
    line.goodsId = code;
    line.warehouse = s.warehouse;
    line.quantity = s.quantity;
    line.cost = s.cost;
    QString number;
    // The qualified name calls the posting engine, not this function again. Each goods gets a
    // document with a single line; the document number handed back is not used.
    if (!qm::posting::bookOpeningStock(*c.db, op, {line}, &number, &error)) return c.refuse(error);
    return 0;
}

}   // namespace

// The handlers sit in an unnamed namespace, so this table is their way out to the rest of the
// program. The strings are the method names under which calls arrive, so renaming a function is
// harmless while changing a string is not.
void registerGoodsHandlers(MethodDispatcher& d)
{
    d.registerHandler("Get_AutoSpid", getAutoSpid);
    d.registerHandler("Get_dwxx", getDwxx);
    d.registerHandler("Update_Spxx", updateSpxx);
    d.registerHandler("Update_Spxx_Pl", updateSpxxPl);
    d.registerHandler("Update_Image", updateImage);
    d.registerHandler("jy_Spxx", jySpxx);
    d.registerHandler("Update_Spxx_lb", updateSpxxLb);
    d.registerHandler("Delete_Spxx", deleteSpxx);
    d.registerHandler("Delete_Spxx_Pl", deleteSpxxPl);
    d.registerHandler("Update_ChangeSpid", updateChangeSpid);
}

}   // namespace qm::server
