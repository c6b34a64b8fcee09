/*
 * Judges the dates, figures and texts of a posting before it is booked. Each rule answers true, or
 * puts a message into error and answers false, and the first refusal ends the whole check. The
 * document-level rules go from the head to its lines and share the small checks for amounts,
 * quantities, dates, column widths and stopped goods. The database is only read, for column types
 * and goods records. Nothing is corrected or rounded on the way, so a caller goes on with exactly
 * the values it passed in, and a rule left out here has to be kept by the booking itself.
 */
#include "server/posting/InputRules.h"
#include "server/posting/Assembly.h"
#include "server/posting/Documents.h"
#include "server/posting/Payments.h"
#include "server/posting/Stocktake.h"
#include "server/posting/Ledger.h"
#include "server/posting/PosSale.h"
#include "core/pricing/Pricing.h"
#include "platform/sql/SqlDatabase.h"

#include <QDateTime>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>

namespace qm::posting::input {

namespace {

// What a money column holds (SQL Server's money: a 64-bit count of ten-thousandths).
constexpr double kMoneyColumnLimit = 900'000'000'000'000.0;

// A refusal sets the text and answers false, as every step of the engine does.
constexpr auto refuse = &fail;

// One text with the column that has to hold it and the words a refusal uses for it. The value is a
// reference, so an entry is good only while the head or line it was taken from lives; the lists
// are built in the call itself for that reason.
struct Text {
    const QString& value;
    const char* table;
    const char* column;
    const char* caption;
};

// Checks the texts in list order and stops at the first that is too long, so the user is told of
// one field at a time. The captions hold Chinese and are read as UTF-8, the table and column names
// as Latin-1.
bool allFit(sql::Database& db, std::initializer_list<Text> texts, QString* error)
{
    for (const Text& t : texts)
        if (!fits(db, QLatin1String(t.table), QLatin1String(t.column), t.value, QString::fromUtf8(t.caption), error))
            return false;
    return true;
}

// One line's figures: a quantity and a price the columns hold, the price and the discount
// factor not negative, their product an amount.
bool lineFigures(const QString& goodsId, double quantityValue, qm::Currency price, double discount, QString* error)
{
    const QString goods = QStringLiteral("商品 %1 的").arg(goodsId);
    // The sign of the quantity is left open here, while a negative price is refused below: a line
    // of -2 at 15.00 passes, one of 2 at -15.00 does not.
    if (!quantity(quantityValue, goods + QStringLiteral("数量"), error)
        || !amount(price, goods + QStringLiteral("单价"), error))
        return false;
    // The discount is a factor, not a percentage or a sum: 1 is the full price and 0 gives the
    // goods away. Values above 1 pass. NaN needs the isfinite test because it compares false with
    // everything and would slip through "< 0".
    if (!std::isfinite(discount) || discount < 0)
        return refuse(error, QStringLiteral("商品 %1 的折扣不正确！").arg(goodsId));
    if (price < qm::Currency()) return refuse(error, QStringLiteral("商品 %1 的单价不能为负数！").arg(goodsId));
    // Price and quantity can each be within bounds while their product is not. An amount that
    // cannot be formed is refused first, then one that is formed but passes the limit. 3 pieces at
    // 10.00 with a factor of 0.8 give 24.00 to be judged.
    const std::optional<qm::Currency> lineAmount = qm::pricing::lineAmount(price, quantityValue, discount);
    if (!lineAmount) return refuse(error, goods + QStringLiteral("金额超出允许的范围！"));
    return amount(*lineAmount, goods + QStringLiteral("金额"), error);
}

// Kinds whose lines bring goods to a customer or from a supplier: goods no longer sold have no
// place on them (the forms' pickers do not offer them). Returns, losses and transfers still
// take them, so that stock of stopped goods can be cleared.
bool sellsOrBuys(DocumentKind k)
{
    // LendToSale is not among them: its units already left the stock with the lending, so they can
    // still be turned into a sale after the goods were stopped.
    return k == DocumentKind::Sale || k == DocumentKind::Receipt || k == DocumentKind::LendOut
        || k == DocumentKind::Exchange;
}

// Judges what belongs to the document as a whole, for every kind alike. Only the comparison of
// discount and due depends on the kind, because an exchange may carry negative figures.
bool head(sql::Database& db, const DocumentHead& h, QString* error)
{
    if (!date(h.date, QStringLiteral("单据日期"), error)) return false;
    // The repayment date is optional, the document date above is not: date() refuses an empty
    // text, so the emptiness has to be asked here.
    if (!h.repayDate.isEmpty() && !date(h.repayDate, QStringLiteral("还款日期"), error)) return false;
    const struct {
        qm::Currency value;
        const char* caption;
    } figures[] = {{h.due, "应收(应付)金额"},
                   {h.paid, "实收(实付)金额"},
                   {h.discount, "优惠金额"},
                   {h.prepaid, "扣除预付款"},
                   {h.courierFee, "快递费"}};
    for (const auto& f : figures)
        if (!amount(f.value, QString::fromUtf8(f.caption), error)) return false;
    // A discount never passes what is due: the rest would be booked as the partner's credit.
    const bool exchange = h.kind == DocumentKind::Exchange;
    // An exchange in which the shop pays back has a negative due and discount, so sizes are
    // compared there: due -50.00 with discount -20.00 passes as 20 against 50, while -60.00 is
    // refused. The other kinds are compared as they stand.
    const qm::Currency discount = exchange && h.discount < qm::Currency() ? -h.discount : h.discount;
    const qm::Currency due = exchange && h.due < qm::Currency() ? -h.due : h.due;
    if (discount > qm::Currency() && discount > due)
        return refuse(
            error,
            QStringLiteral("优惠金额 %1 不能大于应收(应付)金额 %2！").arg(h.discount.toFixed(2), h.due.toFixed(2)));
    // The widths come from PJ_CK whichever kind is booked, supplier documents included. All three
    // warehouses are measured against its one W_Name column and differ only in the caption shown
    // to the user.
    return allFit(db,
                  {{h.partnerId, "PJ_CK", "C_id", "往来单位编码"},
                   {h.partnerName, "PJ_CK", "C_Name", "往来单位名称"},
                   {h.warehouse, "PJ_CK", "W_Name", "仓库"},
                   {h.toWarehouse, "PJ_CK", "W_Name", "调入仓库"},
                   {h.returnWarehouse, "PJ_CK", "W_Name", "退回仓库"},
                   {h.employee, "PJ_CK", "Personnel_Name", "经办人"},
                   {h.settlement, "PJ_CK", "Settlement", "付款方式"},
                   {h.remark, "PJ_CK", "bz", "备注"},
                   {h.invoice, "PJ_CK", "InvoiceNO", "发票号"},
                   {h.source, "PJ_CK", "old_id", "原单号"},
                   {h.returnOf, "PJ_CK", "TH_ID", "退货原单号"},
                   {h.courier, "PJ_CK", "Kdmc", "快递公司"},
                   {h.waybill, "PJ_CK", "Kddh", "快递单号"}},
                  error);
}

// mayBeStopped lifts the stopped-goods rule for a whole list, whatever its kind. It exists for the
// taken-back side of an exchange, whose kind would otherwise fall under sellsOrBuys.
bool lines(sql::Database& db, DocumentKind kind, const std::vector<DocumentLine>& rows, bool mayBeStopped,
           QString* error)
{
    for (const DocumentLine& l : rows) {
        if (!lineFigures(l.goodsId, l.quantity, l.price, l.discount, error)) return false;
        if (!allFit(db,
                    {{l.goodsId, "StockChange", "P_ID", "商品编码"},
                     {l.unit, "StockChange", "T_P_Unit", "单位"},
                     {l.colour, "StockChange", "ys", "颜色"},
                     {l.serial, "StockChange", "ch", "序列号"},
                     {l.config, "StockChange", "pz", "配置"},
                     {l.remark, "StockChange", "bz", "备注"},
                     {l.partType, "StockChange", "Useful_Life", "配件类型"}},
                    error))
            return false;
        // The two tests in memory come first, since notStopped costs a query for each line it is
        // asked about.
        if (!mayBeStopped && sellsOrBuys(kind) && !notStopped(db, l.goodsId, error)) return false;
    }
    return true;
}

}   // namespace

// Guards a raw packet before its cells are put to use: a double can hold NaN, infinity or a size
// that a money column cannot. The bound is therefore the column's, not the tighter business limit
// of amount(). `what` and the field's name tell the user which cell was refused.
bool packetNumbers(const qm::PacketContent& packet, const QString& what, QString* error)
{
    // The inner loop stops at the shorter of field list and row, so a short row is not read past
    // its end. A packet without rows passes.
    for (const auto& row : packet.rows)
        for (int c = 0; c < packet.fields.size() && c < int(row.size()); ++c) {
            const qm::Value& v = row[std::size_t(c)];
            if (v.kind() != qm::Value::Kind::Float) continue;   // money and integers hold only what fits
            const double d = v.toDouble();
            if (!std::isfinite(d) || std::fabs(d) > kMoneyColumnLimit)
                return refuse(error, QStringLiteral("%1的 %2 不是有效的数字！").arg(what, packet.fields[c].name));
        }
    return true;
}

bool amount(double value, const QString& what, QString* error)
{
    // This has to come before the range test: a NaN compared with the limit answers false and
    // would pass as being in range.
    if (!std::isfinite(value)) return refuse(error, QStringLiteral("%1不是有效的数字！").arg(what));
    // The size is judged without the sign, so refunds and negative balances have the same room as
    // positive amounts. The limit itself is still allowed.
    if (std::fabs(value) > kLargestAmount)
        return refuse(error,
                      QStringLiteral("%1 %2 超出允许的范围（最大 %3）！")
                          .arg(what, QString::number(value, 'f', 2), QString::number(kLargestAmount, 'f', 2)));
    return true;
}

bool amount(qm::Currency value, const QString& what, QString* error) { return amount(value.toDouble(), what, error); }

// Works like amount() with a limit of its own. Zero and negative quantities pass; callers that
// need a movement or a direction test for it themselves, as counterSale does.
bool quantity(double value, const QString& what, QString* error)
{
    if (!std::isfinite(value)) return refuse(error, QStringLiteral("%1不是有效的数字！").arg(what));
    if (std::fabs(value) > kLargestQuantity)
        return refuse(error,
                      QStringLiteral("%1 %2 超出允许的范围（最大 %3）！")
                          .arg(what, QString::number(value, 'g', 12), QString::number(kLargestQuantity, 'f', 0)));
    return true;
}

// Accepts a day alone, or a day with hours and minutes, with or without seconds. The text is
// judged without its outer spaces, but the caller's string keeps them.
bool date(const QString& text, const QString& what, QString* error)
{
    // The pattern insists on full digit groups, so 2024-5-1 is refused. It also leaves just three
    // possible lengths, 10, 16 and 19, which the choice of format below relies on.
    static const QRegularExpression shape(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}( \\d{2}:\\d{2}(:\\d{2})?)?$"));
    const QString t = text.trimmed();
    bool valid = shape.match(t).hasMatch();
    if (valid) {
        const QString format = t.size() == 10 ? QStringLiteral("yyyy-MM-dd")
            : t.size() == 16                  ? QStringLiteral("yyyy-MM-dd HH:mm")
                                              : QStringLiteral("yyyy-MM-dd HH:mm:ss");
        // The pattern knows digits, not the calendar: 2023-02-29 has the right shape and is turned
        // down only by this parse.
        valid = t.size() == 10 ? QDate::fromString(t, format).isValid() : QDateTime::fromString(t, format).isValid();
    }
    if (valid) return true;
    // An empty field gets its own message. A wrong one is quoted back, cut to 40 characters so
    // that a long text cannot flood the message.
    return refuse(error,
                  t.isEmpty() ? QStringLiteral("%1不能为空！").arg(what)
                              : QStringLiteral("%1 \"%2\" 不是正确的日期！").arg(what, t.left(40)));
}

// Asks the database for the column's declared type and takes the width from it, so the rule
// follows the schema without a list of lengths here.
bool fits(sql::Database& db, const QString& table, const QString& column, const QString& text, const QString& what,
          QString* error)
{
    if (text.size() <= 20) return true;   // every text column is at least that wide
    static const QRegularExpression width(QStringLiteral("\\((\\d+)\\)"));
    // The width is the number in brackets: a type ending in (50) lets 50 characters through and
    // refuses 51. A type without such a number states no limit, and the text passes.
    const QRegularExpressionMatch m = width.match(db.columnType(table, column));
    if (!m.hasMatch()) return true;
    const int n = m.captured(1).toInt();
    if (text.size() <= n) return true;
    return refuse(error, QStringLiteral("%1太长：最多 %2 个字，收到 %3 个字！").arg(what).arg(n).arg(text.size()));
}

// Refuses goods marked as stopped. Goods that are not found pass, as does an empty mark, so this
// does not prove that the goods exist. A failed query counts as a refusal and hands on the
// database's error.
bool notStopped(sql::Database& db, const QString& goodsId, QString* error)
{
    const sql::Result r = db.queryNative(
        QStringLiteral("select P_Name, ifnull(P_StopUse, 0) from PartBasic where P_ID = ?1"), {goodsId});
    if (!r.ok) return refuse(error, r.error);
    if (r.packet.rows.empty() || r.packet.rows[0][1].toInt() == 0) return true;
    return refuse(error,
                  QStringLiteral("商品 %1（%2）已经停用，不能使用！").arg(goodsId, r.packet.rows[0][0].toString()));
}

// The lines' money as the forms' due box shows it: the sum of the line amounts.
std::optional<qm::Currency> linesTotal(const std::vector<DocumentLine>& lines)
{
    qm::Currency total;
    for (const DocumentLine& l : lines) {
        const std::optional<qm::Currency> a = qm::pricing::lineAmount(l.price, l.quantity, l.discount);
        // One line without an amount leaves the whole total without a value; a partial sum could
        // match the due by chance.
        if (!a) return std::nullopt;
        total += *a;
    }
    return total;
}

// Ties the due on the head to its lines, because postDocument takes the due as given. Without
// lines the total is zero, and only a zero due matches.
bool dueMatchesLines(const DocumentHead& h, const std::vector<DocumentLine>& lines, QString* error)
{
    const std::optional<qm::Currency> sum = linesTotal(lines);
    if (!sum) return refuse(error, QStringLiteral("商品总金额超出范围！"));
    const qm::Currency total = *sum;
    // Both sides are compared in cents, the precision the message shows, while the amounts
    // themselves can carry finer fractions.
    if (h.due.cents() == total.cents()) return true;
    const bool supplier = h.kind == DocumentKind::Receipt || h.kind == DocumentKind::PurchaseReturn;
    return refuse(error,
                  (supplier ? QStringLiteral("应付金额 %1 与商品总金额 %2 不符！")
                            : QStringLiteral("应收金额 %1 与商品总金额 %2 不符！"))
                      .arg(h.due.toFixed(2), total.toFixed(2)));
}

bool document(sql::Database& db, const DocumentHead& h, const std::vector<DocumentLine>& rows, QString* error)
{
    return head(db, h, error) && lines(db, h.kind, rows, false, error);
}

// The full rule for a document about to be booked. The figures are judged first, so the comparison
// with the due works on finite, bounded values.
bool bookedDocument(sql::Database& db, const DocumentHead& h, const std::vector<DocumentLine>& rows, QString* error)
{
    if (!document(db, h, rows, error)) return false;
    // The kinds listed carry a due that is the plain sum of their lines. Loss, transfer, lending
    // and the like are not compared, nor is an exchange, whose due is the difference of two lists.
    // A new kind falls to the default and goes uncompared until it is listed here.
    switch (h.kind) {
    case DocumentKind::Sale:
    case DocumentKind::SalesReturn:
    case DocumentKind::Receipt:
    case DocumentKind::PurchaseReturn:
    case DocumentKind::LendToSale:
        return dueMatchesLines(h, rows, error);
    default:
        return true;
    }
}

bool exchange(sql::Database& db, const DocumentHead& h, const std::vector<DocumentLine>& takenBack,
              const std::vector<DocumentLine>& givenOut, QString* error)
{
    // Both lists have the kind Exchange, so the flag alone tells them apart: goods no longer sold
    // may come back from the customer but may not be given out.
    return head(db, h, error) && lines(db, h.kind, takenBack, true, error) && lines(db, h.kind, givenOut, false, error);
}

// The rules of a sale at the till, which also covers refunds: paid and its parts are then
// negative. The order matters little to the outcome, but the database is asked only after all the
// payment figures agree.
bool counterSale(sql::Database& db, const PosSaleHead& h, const std::vector<PosSaleLine>& rows, QString* error)
{
    if (!date(h.date, QStringLiteral("销售日期"), error)) return false;
    const struct {
        qm::Currency value;
        const char* caption;
    } parts[] = {{h.xj, "现金"},    {h.czk, "储值卡"}, {h.xyk, "银行卡"},    {h.djq, "代金券"},   {h.jf, "积分"},
                 {h.zfb, "支付宝"}, {h.wx, "微信"},    {h.qt1, "其它付款1"}, {h.qt2, "其它付款2"}};
    for (const qm::Currency v : {h.due, h.paid, h.yh})
        if (!amount(v, QStringLiteral("销售单金额"), error)) return false;
    // Each part is money the customer pays (or, on a refund, is paid back): of the sign of what
    // is collected. A part of the other sign would pay the customer out of a card, the points
    // or the drawer while the others pay more.
    qm::Currency sum;
    for (const auto& p : parts) {
        const QString caption = QString::fromUtf8(p.caption);
        if (!amount(p.value, caption + QStringLiteral("付款"), error)) return false;
        // With 100.00 collected, 150.00 in cash and -50.00 on a card would add up correctly and is
        // still refused here. With nothing collected, negative parts are refused and the sum below
        // then leaves no room for positive ones. A part of zero passes either way.
        if (h.paid >= qm::Currency() ? p.value < qm::Currency() : p.value > qm::Currency())
            return refuse(error,
                          QStringLiteral("%1付款金额 %2 不能与实收金额 %3 的正负相反！")
                              .arg(caption, p.value.toFixed(2), h.paid.toFixed(2)));
        sum += p.value;
    }
    if (sum.cents() != h.paid.cents())
        return refuse(error,
                      QStringLiteral("各项付款合计 %1 不等于实收金额 %2！").arg(sum.toFixed(2), h.paid.toFixed(2)));
    // Sizes are compared because a refund carries both figures negative: due -50.00 with yh -5.00
    // is judged as 5 against 50.
    const qm::Currency due = h.due < qm::Currency() ? -h.due : h.due;
    const qm::Currency discount = h.yh < qm::Currency() ? -h.yh : h.yh;
    if (discount > due)
        return refuse(error,
                      QStringLiteral("优惠金额 %1 不能大于应收金额 %2！").arg(h.yh.toFixed(2), h.due.toFixed(2)));
    if (!allFit(db,
                {{h.partnerId, "PJ_CK", "C_id", "会员编号"},
                 {h.partnerName, "PJ_CK", "C_Name", "会员名称"},
                 {h.warehouse, "PJ_CK", "W_Name", "仓库"},
                 {h.employee, "PJ_CK", "Personnel_Name", "营业员"},
                 {h.settlement, "PJ_CK", "Settlement", "付款方式"},
                 {h.invoice, "PJ_CK", "InvoiceNO", "电话"},
                 {h.source, "PJ_CK", "old_id", "挂单号"},
                 {h.reference, "PJ_CK", "ZfbWx_ID", "支付单号"},
                 {h.key, "PosSaleKey", "POS_Key", "销售单标识"},
                 {h.localId, "PJ_CK", "id", "单号"}},
                error))
        return false;
    for (const PosSaleLine& l : rows) {
        // A line brings its own amount besides price, quantity and factor, so that figure is
        // bounded as well as the computed one.
        if (!lineFigures(l.goodsId, l.quantity, l.price, l.discount, error)
            || !amount(l.amount, QStringLiteral("商品 %1 的金额").arg(l.goodsId), error))
            return false;
        if (!allFit(db,
                    {{l.goodsId, "StockChange", "P_ID", "商品编码"},
                     {l.unit, "StockChange", "T_P_Unit", "单位"},
                     {l.colour, "StockChange", "ys", "颜色"},
                     {l.serial, "StockChange", "ch", "序列号"},
                     {l.config, "StockChange", "pz", "配置"},
                     {l.remark, "StockChange", "bz", "备注"},
                     {l.saleId, "PJ_CK", "id", "退货原单号"}},
                    error))
            return false;
        // A unit taken back may be of goods no longer sold; a unit sold may not.
        if (l.quantity > 0 && !notStopped(db, l.goodsId, error)) return false;
    }
    // A sale whose every line moves nothing would be a document without one ledger row.
    if (!rows.empty()
        && std::none_of(rows.begin(), rows.end(), [](const PosSaleLine& l) { return std::abs(l.quantity) > 1e-9; }))
        return refuse(error, QStringLiteral("销售单中没有数量不为 0 的商品！"));
    return true;
}

bool payment(sql::Database& db, const PaymentHead& h, const std::vector<PaymentRow>& rows, QString* error)
{
    if (!date(h.date, QStringLiteral("单据日期"), error) || !amount(h.amount, QStringLiteral("付款金额"), error)
        || !amount(h.discount, QStringLiteral("优惠金额"), error))
        return false;
    // Only ticked rows are judged. After this check the figures of an unticked row are still
    // unproven and must not be used in sums.
    for (const PaymentRow& r : rows)
        if (r.ticked
            && (!amount(r.repaid, QStringLiteral("单据 %1 的还款金额").arg(r.number), error)
                || !amount(r.discount, QStringLiteral("单据 %1 的优惠金额").arg(r.number), error)))
            return false;
    return allFit(db,
                  {{h.partnerId, "PJ_CK", "C_id", "往来单位编码"},
                   {h.partnerName, "PJ_CK", "C_Name", "往来单位名称"},
                   {h.employee, "PJ_CK", "Personnel_Name", "经办人"},
                   {h.settlement, "PJ_CK", "Settlement", "付款方式"},
                   {h.remark, "PJ_CK", "bz", "备注"}},
                  error);
}

// Measures against TempSheet, where head and lines share one table: the head's remark has the
// column dj_bz, a line's remark bz. Stopped goods are not asked about here, so a temporary
// document may name them; document() asks when such lines are sold or bought.
bool temporary(sql::Database& db, const TempHead& h, const std::vector<DocumentLine>& rows, QString* error)
{
    if (!date(h.date, QStringLiteral("单据日期"), error)) return false;
    if (!allFit(db,
                {{h.partnerId, "TempSheet", "Provide_id", "往来单位编码"},
                 {h.partnerName, "TempSheet", "Provide_Name", "往来单位名称"},
                 {h.warehouse, "TempSheet", "W_Name", "仓库"},
                 {h.employee, "TempSheet", "Personnel_Name", "经办人"},
                 {h.settlement, "TempSheet", "Settlement", "付款方式"},
                 {h.remark, "TempSheet", "dj_bz", "备注"},
                 {h.source, "TempSheet", "DD_ID", "原单号"},
                 {h.replaces, "TempSheet", "id", "临时单号"},
                 {h.invoice, "TempSheet", "InvoiceNO", "联系电话"}},
                error))
        return false;
    for (const DocumentLine& l : rows) {
        if (!lineFigures(l.goodsId, l.quantity, l.price, l.discount, error)) return false;
        if (!allFit(db,
                    {{l.goodsId, "TempSheet", "P_ID", "商品编码"},
                     {l.unit, "TempSheet", "T_P_Unit", "单位"},
                     {l.colour, "TempSheet", "ys", "颜色"},
                     {l.serial, "TempSheet", "ch", "序列号"},
                     {l.config, "TempSheet", "pz", "配置"},
                     {l.remark, "TempSheet", "bz", "备注"},
                     {l.partType, "TempSheet", "Useful_Life", "配件类型"}},
                    error))
            return false;
    }
    return true;
}

// Both the product and its parts are measured against StockChange. The head's remark is held to
// the width of InvoiceNO there, while the remark of a line is held to bz.
bool assembly(sql::Database& db, const AssemblyHead& h, const std::vector<AssemblyLine>& rows, QString* error)
{
    if (!date(h.date, QStringLiteral("单据日期"), error) || !quantity(h.quantity, QStringLiteral("商品数量"), error)
        || !allFit(db,
                   {{h.warehouse, "StockChange", "W_Name", "仓库"},
                    {h.employee, "StockChange", "Personnel_Name", "经办人"},
                    {h.remark, "StockChange", "InvoiceNO", "备注"},
                    {h.product, "StockChange", "P_ID", "商品编码"}},
                   error))
        return false;
    for (const AssemblyLine& l : rows) {
        const QString goods = QStringLiteral("商品 %1 的").arg(l.goodsId);
        // Coefficient and total are bounded one by one; that the total follows from the
        // coefficient and the head's quantity is not examined here.
        if (!quantity(l.coefficient, goods + QStringLiteral("系数"), error)
            || !quantity(l.total, goods + QStringLiteral("总数量"), error)
            || !amount(l.price, goods + QStringLiteral("单价"), error)
            || !allFit(db, {{l.goodsId, "StockChange", "P_ID", "商品编码"}, {l.remark, "StockChange", "bz", "备注"}},
                       error))
            return false;
    }
    return true;
}

bool stocktake(sql::Database& db, const StocktakeHead& h, const std::vector<StocktakeLine>& rows, QString* error)
{
    // A stocktake may come without a date, unlike the other documents here; one that is given has
    // to be valid.
    if (!h.date.isEmpty() && !date(h.date, QStringLiteral("单据日期"), error)) return false;
    if (!allFit(db,
                {{h.number, "StockChange", "id", "盘点单号"},
                 {h.warehouse, "StockChange", "W_Name", "仓库"},
                 {h.employee, "StockChange", "Personnel_Name", "经办人"}},
                error))
        return false;
    for (const StocktakeLine& l : rows) {
        const QString goods = QStringLiteral("商品 %1 的").arg(l.goodsId);
        // Recorded and counted are judged as quantities, value and cost as amounts, each with its
        // own caption. How far the count differs from the record plays no part here.
        if (!quantity(l.recorded, goods + QStringLiteral("库存数量"), error)
            || !quantity(l.counted, goods + QStringLiteral("盘点数量"), error)
            || !amount(l.value, goods + QStringLiteral("单价"), error)
            || !amount(l.cost, goods + QStringLiteral("成本"), error)
            || !allFit(db, {{l.goodsId, "StockChange", "P_ID", "商品编码"}, {l.serial, "StockChange", "ch", "序列号"}},
                       error))
            return false;
    }
    return true;
}

}   // namespace qm::posting::input
