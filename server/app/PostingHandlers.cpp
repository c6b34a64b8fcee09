/*
 * Turns the packets of a client's booking call into the engine's heads and lines, lets the posting
 * functions book them, and answers with a number or a refusal. A call enters through the closure
 * built in registerPostingMethod, which resolves the operator, then passes bookOnce, where a save
 * key may answer it without booking, and only then reaches its handler. The handlers follow one
 * pattern: decode packets, check required fields, fill the structures, call the engine, set the
 * reply. Results travel through the CallContext, above all djid, which bookOnce reads back after
 * the handler. A return of 0 means success, and other codes come from refuse.
 */
#include "server/app/PostingHandlers.h"
#include "server/posting/Documents.h"
#include "server/posting/PacketReader.h"
#include "server/posting/SaveKeys.h"
#include "core/catalogue/SaveKeyAnswer.h"
#include "server/posting/Ledger.h"
#include "platform/dataset/ContentDigest.h"

#include "server/posting/Ledger.h"
#include "platform/sql/SqlDatabase.h"
#include "platform/types/Format.h"

#include <QSet>
#include <QThread>
#include <QFile>
#include <cmath>
#include <cstdlib>

namespace qm::server {

using posting::PacketReader;

// QM_TEST_PAUSE_IN_SAVE names a file to create, then the call waits. Never set outside tests.
void pauseForTests()
{
    // The variable is read once, on the first call, and the value is kept for the life of the
    // process, so setting it later has no effect.
    static const QByteArray mark = qgetenv("QM_TEST_PAUSE_IN_SAVE");
    if (mark.isEmpty()) return;
    QFile f(QString::fromLocal8Bit(mark));
    // The file exists before the sleep begins, so a test that sees it knows the call is held here,
    // not yet answered.
    if (f.open(QIODevice::WriteOnly)) f.close();
    QThread::sleep(60);
}

// QM_TEST_PAUSE_AFTER_COMMIT likewise, once the call's transaction has been committed; the call
// goes on when the test removes the file (at most a minute later), so that a test may cut the
// client's link there and let the server live on.
void pauseAfterCommitForTests()
{
    static const QByteArray mark = qgetenv("QM_TEST_PAUSE_AFTER_COMMIT");
    if (mark.isEmpty()) return;
    const QString path = QString::fromLocal8Bit(mark);
    QFile f(path);
    if (f.open(QIODevice::WriteOnly)) f.close();
    // 1200 rounds of 50 ms make the minute. If the file could not be created, exists is false at
    // once and the call goes straight on.
    for (int i = 0; i < 1200 && QFile::exists(path); ++i) QThread::msleep(50);
}

// An empty result has two meanings: the query failed and error is filled, or there is no row and
// error is left as it was. A caller must pass in an empty error and look at it to tell the two
// apart.
std::optional<std::vector<qm::Value>> firstRow(sql::Database& db, const QString& text, const QList<qm::Value>& params,
                                               QString* error)
{
    const sql::Result r = db.queryNative(text, params);
    if (!r.ok) {
        *error = r.error;
        return std::nullopt;
    }
    if (r.packet.rows.empty()) return std::nullopt;
    return r.packet.rows[0];
}

bool readPacket(CallContext& c, std::string_view name, const QString& what, PacketReader* out, QString* error)
{
    // The type is tested before the bytes are taken, and `what` is the name the operator sees in
    // the refusal. Callers chain these reads with ||, so the first failure stops the rest and its
    // text is the one reported.
    const rpc::Variant& v = c.arg(name);
    if (!v.isPacket()) {
        *error = QStringLiteral("%1不是数据包！").arg(what);
        return false;
    }
    return PacketReader::decode(v.packetBytes(), what, out, error);
}

// The line packets of every form: the document lines, the exchange's, the lending ones.
bool readDocumentLines(const PacketReader& p, const QString& what, std::vector<posting::DocumentLine>* lines,
                       QString* error)
{
    // Only the goods and the quantity are demanded, because the forms differ in the rest. That is
    // why some fields below are asked for with has before they are read.
    if (!p.require({"P_ID", "sl"}, what, error)) return false;
    for (int i = 0; i < p.rows(); ++i) {
        posting::DocumentLine l;
        l.goodsId = p.text(i, "P_ID");
        // The presence of the column decides, not its content: a packet with T_P_Unit and an empty
        // cell gives an empty unit and does not fall back to P_Unit.
        l.unit = p.has("T_P_Unit") ? p.text(i, "T_P_Unit") : p.text(i, "P_Unit");
        l.colour = p.text(i, "ys");
        l.serial = p.text(i, "ch");
        l.config = p.text(i, "pz");
        l.remark = p.text(i, "bz");
        l.quantity = p.number(i, "sl");
        // A price that cannot be read ends the loop with the earlier lines already in the vector,
        // so a caller must not use the vector after false.
        if (!p.money(i, QStringLiteral("dj"), what, &l.price, error)) return false;
        // A missing or null discount becomes the factor 1.0, which changes nothing. A 0 that was
        // really sent stays 0.
        l.discount = p.has("dzl") && !p.isNull(i, "dzl") ? p.number(i, "dzl") : 1.0;
        l.settlesRow = p.has("bh") ? p.integer(i, "bh") : 0;
        if (p.has("Useful_Life")) l.partType = p.text(i, "Useful_Life");
        lines->push_back(l);
    }
    return true;
}

// One reader serves all document kinds. The common fields are checked first, then those a kind
// needs in addition; h is filled only after all these checks, though a bad amount at the end can
// still leave it partly filled.
bool readDocumentHead(const PacketReader& p, posting::DocumentKind kind, posting::DocumentHead* h, QString* error)
{
    const QString what = QStringLiteral("单据表头");
    if (!p.requireOneRow(what, error)
        || !p.require(
            {"ghs_id", "Ghs_Name", "rq", "ckmc", "ygmc", "fkfs", "bz", "old_id", "yfje", "sfje", "yhje", "yfk"}, what,
            error))
        return false;
    // A transfer needs its second warehouse and an exchange its two own ones, so a packet of the
    // wrong form is refused here and not booked with a blank warehouse.
    if (kind == posting::DocumentKind::Transfer && !p.require({"ckmc1"}, what, error)) return false;
    if (kind == posting::DocumentKind::Exchange && !p.require({"ckmc_t", "ckmc_s"}, what, error)) return false;
    h->kind = kind;
    h->partnerId = p.text(0, "ghs_id");
    h->partnerName = p.text(0, "Ghs_Name");
    h->date = p.text(0, "rq");
    // An exchange takes its main warehouse from ckmc_s, and ckmc_t goes to returnWarehouse. Its
    // packet must still carry ckmc, since the common check above asks for it, but the value is not
    // used.
    h->warehouse = kind == posting::DocumentKind::Exchange ? p.text(0, "ckmc_s") : p.text(0, "ckmc");
    h->toWarehouse = p.text(0, "ckmc1");
    h->returnWarehouse = p.text(0, "ckmc_t");
    h->employee = p.text(0, "ygmc");
    h->settlement = p.text(0, "fkfs");
    h->remark = p.text(0, "bz");
    h->invoice = p.text(0, "InvoiceNO");
    h->source = p.text(0, "old_id");
    h->returnOf = p.text(0, "TH_ID");
    h->repayDate = p.text(0, "HK_Date_Time");
    h->courier = p.text(0, "Kdmc");
    h->waybill = p.text(0, "kddh");
    const struct {
        const char* field;
        qm::Currency* into;
    } amounts[] = {
        {"kdje", &h->courierFee}, {"yfje", &h->due}, {"sfje", &h->paid}, {"yhje", &h->discount}, {"yfk", &h->prepaid}};
    // Each amount is converted in table order straight into the head, and the first bad one ends
    // the read. A new amount needs only a row in the table.
    for (const auto& a : amounts)
        if (!p.money(0, QString::fromLatin1(a.field), what, a.into, error)) return false;   // kdje only on the sale
    return true;
}

namespace {

// ---- Save_Temp_Dj --------------------------------------------------------------------------

bool tempHead(const PacketReader& p, posting::TempHead* h, QString* error)
{
    const QString what = QStringLiteral("临时单据表头");
    if (!p.requireOneRow(what, error)
        || !p.require({"Ghs_id", "Ghs_Name", "rq", "ckmc", "ygmc", "fkfs", "bz", "DD_ID", "zt", "old_id"}, what, error))
        return false;
    // A null zt counts as kind 0. The kind matters to saveTempDj, which compares it with
    // kHeldSaleKind to decide on the price check.
    h->kind = p.isNull(0, "zt") ? 0 : int(p.integer(0, "zt"));
    h->partnerId = p.text(0, "Ghs_id");
    h->partnerName = p.text(0, "Ghs_Name");
    h->date = p.text(0, "rq");
    h->warehouse = p.text(0, "ckmc");
    h->employee = p.text(0, "ygmc");
    h->settlement = p.text(0, "fkfs");
    h->remark = p.text(0, "bz");
    h->source = p.text(0, "DD_ID");
    h->replaces = p.text(0, "old_id");
    if (p.has("InvoiceNO")) h->invoice = p.text(0, "InvoiceNO");
    return true;
}

// Saves a document without booking it, from the lines in v1 and the head in v2. The lines go
// through readDocumentLines, so TempLine has to stay the same type as DocumentLine.
int saveTempDj(CallContext& c, const posting::Operator& op)
{
    PacketReader lines(qm::PacketContent{}), headPacket(qm::PacketContent{});
    QString error;
    posting::TempHead head;
    std::vector<posting::TempLine> rows;
    if (!readPacket(c, "v1", QStringLiteral("单据明细"), &lines, &error)
        || !readPacket(c, "v2", QStringLiteral("临时单据表头"), &headPacket, &error)
        || !tempHead(headPacket, &head, &error) || !readDocumentLines(lines, QStringLiteral("单据明细"), &rows, &error))
        return c.refuse(error);
    // A sale held at the counter is checked against the operator's counter rights, as a counter
    // sale is. This has to come before saveTemporary, so that a refused hold is not written first.
    // Other kinds skip it.
    if (head.kind == posting::kHeldSaleKind && !counterHoldPriced(c, op, head, rows, &error)) return c.refuse(error);
    QString number;
    if (!posting::saveTemporary(*c.db, op, head, rows, &number, &error)) return c.refuse(error);
    pauseForTests();
    c.setReply(QString());
    return 0;
}

// ---- Spxx_Qcjz -----------------------------------------------------------------------------

int spxxQcjz(CallContext& c, const posting::Operator& op)
{
    // Replaces the opening stock of one goods in one warehouse. The stock comes either from the
    // serial rows, one unit each, or, if no row names a serial, from the single quantity in the
    // goods packet.
    PacketReader goods(qm::PacketContent{}), serials(qm::PacketContent{});
    QString error;
    if (!readPacket(c, "v0", QStringLiteral("商品"), &goods, &error)
        || !readPacket(c, "v1", QStringLiteral("序列号"), &serials, &error)
        || !goods.requireOneRow(QStringLiteral("商品"), &error)
        || !goods.require({"p_id", "w_name", "Part_CB", "Part_Sl"}, QStringLiteral("商品"), &error)
        || !serials.require({"dj", "ch", "ys", "pz"}, QStringLiteral("序列号"), &error))
        return c.refuse(error);
    const QString goodsId = goods.text(0, "p_id");
    const QString warehouse = goods.text(0, "w_name");
    const double quantity = goods.number(0, "Part_Sl");
    qm::Currency cost;
    if (!goods.money(0, QStringLiteral("Part_CB"), QStringLiteral("商品"), &cost, &error)) return c.refuse(error);
    // The finite test is needed beside the sign test: NaN < 0 is false, so a NaN quantity would
    // otherwise pass.
    if (!std::isfinite(quantity) || quantity < 0) return c.refuse(QStringLiteral("期初数量不能为负数！"));
    if (cost < qm::Currency()) return c.refuse(QStringLiteral("成本价格不能为负数！"));
    // Only a row marked as stopped refuses the call here; an id that finds no row passes this test
    // and goes on to the engine.
    const sql::Result stopped = c.db->queryNative(QStringLiteral("select P_StopUse from PartBasic where P_ID = ?1"),
                                                  {goodsId});
    if (!stopped.ok) return c.refuse(stopped.error);
    if (!stopped.packet.rows.empty() && stopped.packet.rows[0][0].toInt() != 0)
        return c.refuse(QStringLiteral("商品 %1 已经停用，不能建帐！").arg(goodsId));
    std::vector<posting::OpeningStockLine> lines;
    std::vector<posting::OpeningLook> looks;
    QSet<QString> seen;   // serials compare without regard to case, as the ledger's do
    for (int i = 0; i < serials.rows(); ++i) {
        const QString serial = serials.text(i, "ch");
        if (serial.isEmpty()) continue;   // the placeholder row sent without serials
        qm::Currency unitCost;
        if (!serials.money(i, QStringLiteral("dj"), QStringLiteral("序列号"), &unitCost, &error))
            return c.refuse(error);
        if (unitCost < qm::Currency()) return c.refuse(QStringLiteral("序列号 %1 的成本不能为负数！").arg(serial));
        // Both the lookup and the insert use the folded form. With ab12 and then AB12 in the
        // packet, the second folds to ab12, is found in the set and refuses the call.
        if (seen.contains(serial.toCaseFolded())) return c.refuse(QStringLiteral("序列号 %1 重复！").arg(serial));
        seen.insert(serial.toCaseFolded());
        // The unit cost is the serial's own dj, not Part_CB. lines and looks grow together, so
        // entry i of both describes the same serial; a change that skips one must skip the other.
        lines.push_back({goodsId, warehouse, 1, unitCost, serial, {}});
        looks.push_back({serials.text(i, "ys"), serials.text(i, "pz")});
    }
    // Part_Sl counts only when there are no serials: three serials with a Part_Sl of 5 give three
    // lines of 1. Without serials and with quantity 0 the list stays empty, and
    // replaceOpeningStock is called with no lines.
    if (lines.empty() && quantity > 0) lines.push_back({goodsId, warehouse, quantity, cost, {}, {}});
    QString number;
    if (!posting::replaceOpeningStock(*c.db, op, goodsId, warehouse, lines, looks, &number, &error))
        return c.refuse(error);
    // The log states what the lines add up to, not what the client sent, so the three serials
    // above are logged as 3.
    double booked = 0;
    for (const posting::OpeningStockLine& l : lines) booked += l.quantity;
    const sql::Result logged = c.db->execNative(
        QStringLiteral("insert into UseLog (Date_Time, U_Name, Content) values (?1, ?2, ?3)"),
        {posting::nowText(), op.name,
         QStringLiteral("期初建帐：%1，仓库：%2，数量：%3%4")
             .arg(goodsId, warehouse, qm::fmt::general(booked),
                  number.isEmpty() ? QString() : QStringLiteral("，单号：") + number)});
    // The log entry is part of the job: if it cannot be written, the call is refused.
    if (!logged.ok) return c.refuse(logged.error);
    pauseForTests();
    c.setReply(QString());
    return 0;
}

// ---- postings ------------------------------------------------------------------------------

using posting::DocumentKind;

constexpr auto refused = &posting::fail;

// A return carries no prepayment. A temporary return made from a sale names it in DD_ID, and
// a posting from it without TH_ID keeps that link, so the sale is settled and marked returned.
bool salesReturnHead(CallContext& c, posting::DocumentHead* h, QString* error)
{
    if (h->prepaid != qm::Currency()) return refused(error, QStringLiteral("退货单不能扣除预付款！"));
    // There is nothing to look up when the packet names the sale itself or when the return does
    // not come from a temporary document.
    if (!h->returnOf.isEmpty() || h->source.isEmpty()) return true;
    // h->source is the id of the temporary sheet. The query goes from that sheet to its DD_ID and
    // accepts it only if it is a PJ_CK document with Dj_zt 1. No row is not an error: returnOf
    // stays empty and the return is booked without a link to a sale.
    const qm::sql::Result r = c.db->queryNative(
        QStringLiteral("select p.id from TempSheet t join PJ_CK p on p.id = t.DD_ID and p.Dj_zt = 1 "
                       "where t.id = ?1 and t.zt = 5 limit 1"),
        {h->source});
    if (!r.ok) return refused(error, r.error);
    if (!r.packet.rows.empty()) h->returnOf = r.packet.rows[0][0].toString();
    return true;
}

// Lines, then header; the number comes back in djid.
PostingHandler posting(DocumentKind kind)
{
    // kind is captured by value because the handler outlives this call. The same body serves the
    // sale, the sales return, the loss, the overage and the transfer; the kind steers the head
    // checks and the engine.
    return [kind](CallContext& c, const posting::Operator& op) {
        PacketReader linesPacket(qm::PacketContent{}), headPacket(qm::PacketContent{});
        QString error;
        posting::DocumentHead head;
        std::vector<posting::DocumentLine> lines;
        // The order of the chain matters: salesReturnHead works on the prepayment, returnOf and
        // source that readDocumentHead has just filled, so it must come after it.
        if (!readPacket(c, "v1", QStringLiteral("单据明细"), &linesPacket, &error)
            || !readPacket(c, "v2", QStringLiteral("单据表头"), &headPacket, &error)
            || !readDocumentHead(headPacket, kind, &head, &error)
            || !readDocumentLines(linesPacket, QStringLiteral("单据明细"), &lines, &error)
            || (kind == DocumentKind::SalesReturn && !salesReturnHead(c, &head, &error)))
            return c.refuse(error);
        posting::PostResult result;
        // A failed booking may leave result.code at 0, which a client would take for success, so 0
        // is replaced by 1. Any other code is passed on unchanged.
        if (!posting::bookDocument(*c.db, op, head, lines, &result, &error))
            return c.refuse(error, result.code ? result.code : 1);
        pauseForTests();
        // djid is more than the answer to the client: bookOnce reads it back after this handler
        // returns and stores it with the save key.
        c.set("djid", rpc::Variant(qm::Value(result.number)));
        c.setReply(QString());
        return 0;
    };
}

}   // namespace

// The sale: the engine decides its head (the courier fee in its cost, its caption) and writes
// nothing after it here.
int saveSale(CallContext& c, const posting::Operator& op)
{
    // The handler is built on the first sale and then reused. It holds nothing but the kind, so
    // calls can share it.
    static const PostingHandler sale = posting(DocumentKind::Sale);
    return sale(c, op);
}

namespace {

// Header, goods taken back, goods given out.
int updateXshh(CallContext& c, const posting::Operator& op)
{
    // Here the header is v1 and the goods follow, the reverse of the other postings; keyedHeader
    // names this exception and must change along with it.
    PacketReader headPacket(qm::PacketContent{}), backPacket(qm::PacketContent{}), outPacket(qm::PacketContent{});
    QString error;
    posting::DocumentHead head;
    std::vector<posting::DocumentLine> back, out;
    if (!readPacket(c, "v1", QStringLiteral("单据表头"), &headPacket, &error)
        || !readPacket(c, "v2", QStringLiteral("退回商品"), &backPacket, &error)
        || !readPacket(c, "v3", QStringLiteral("换出商品"), &outPacket, &error)
        || !readDocumentHead(headPacket, DocumentKind::Exchange, &head, &error)
        || !readDocumentLines(backPacket, QStringLiteral("退回商品"), &back, &error)
        || !readDocumentLines(outPacket, QStringLiteral("换出商品"), &out, &error))
        return c.refuse(error);
    posting::PostResult result;
    if (!posting::postExchange(*c.db, op, head, back, out, &result, &error)) return c.refuse(error);

    c.set("djid", rpc::Variant(qm::Value(result.number)));
    c.setReply(QString());
    return 0;
}

// The goods of an exchange, for the log line of its deletion: it has no temporary kind to
// come back as, so the log is the only trace of what it held.
QString exchangeLines(sql::Database& db, const QString& number)
{
    const qm::sql::Result r = db.queryNative(
        QStringLiteral(
            "select Ztsm, P_ID, abs(Sl), Dj, ifnull(ch, '') from StockChange where id = ?1 order by auto_id"),
        {number});
    QStringList out;
    for (const auto& row : r.packet.rows) {
        QString l = QStringLiteral("%1 %2×%3@%4")
                        .arg(row[0].toString(), row[1].toString(), QString::number(row[2].toDouble()),
                             row[3].toCurrency().toFixed(2));
        if (!row[4].toString().isEmpty()) l += QStringLiteral(" 序列号") + row[4].toString();
        out << l;
    }
    return out.join(QStringLiteral("；"));
}

// The sales-side packet must still describe the stored document: a list queried before
// someone else changed or re-posted it undoes nothing.
bool customerDocumentMatches(CallContext& c, const PacketReader& p, const QString& number, QString* error)
{
    // The checks go from coarse to fine: the document exists among the sales, it is of kind 1 or
    // 2, and its kind and amount are still those in the packet. Each refusal has its own text, so
    // the operator knows whether to query again or to look elsewhere.
    const qm::sql::Result r = c.db->queryNative(QStringLiteral("select Dj_zt, YS_je from PJ_CK where id = ?1"),
                                                {number});
    if (!r.ok) return refused(error, r.error);
    if (r.packet.rows.empty()) {
        // This second query only chooses the wording. Whatever it finds, the call is refused; if
        // it fails, the text falls back to "does not exist".
        const qm::sql::Result rk = c.db->queryNative(QStringLiteral("select count(*) from PJ_RK where id = ?1"),
                                                     {number});
        if (rk.ok && !rk.packet.rows.empty() && rk.packet.rows[0][0].toInt() > 0)
            return refused(error, QStringLiteral("单据 %1 是采购单据，请在采购查询中处理！").arg(number));
        return refused(error, QStringLiteral("单据 %1 不存在！").arg(number));
    }
    const int djZt = int(r.packet.rows[0][0].toInt());
    if (djZt != 1 && djZt != 2) return refused(error, QStringLiteral("单据 %1 不是销售单或销售退货单！").arg(number));
    // The packet's amount is always named YF_je, while the sales table keeps it in YS_je. If the
    // list showed 100.00 and the document now stands at 120.00, the call is refused. A null kind
    // is refused too, not read as a number.
    if (p.isNull(0, "Dj_zt") || p.integer(0, "Dj_zt") != djZt
        || p.money(0, QStringLiteral("YF_je")) != r.packet.rows[0][1].toCurrency())
        return refused(error, QStringLiteral("单据 %1 已经被修改，请重新查询后再操作！").arg(number));
    return true;
}

// The purchase side's packet likewise: a receipt or purchase return as the list showed it.
bool supplierDocumentMatches(CallContext& c, const PacketReader& p, const QString& number, QString* error)
{
    // The mirror of customerDocumentMatches with the tables swapped: PJ_RK holds the document,
    // PJ_CK only serves the hint, and the amount column has the same name on both sides. A change
    // to one of the two checks usually belongs in the other.
    const qm::sql::Result r = c.db->queryNative(QStringLiteral("select Dj_zt, YF_je from PJ_RK where id = ?1"),
                                                {number});
    if (!r.ok) return refused(error, r.error);
    if (r.packet.rows.empty()) {
        const qm::sql::Result ck = c.db->queryNative(QStringLiteral("select count(*) from PJ_CK where id = ?1"),
                                                     {number});
        if (ck.ok && !ck.packet.rows.empty() && ck.packet.rows[0][0].toInt() > 0)
            return refused(error, QStringLiteral("单据 %1 是销售单据，请在销售查询中处理！").arg(number));
        return refused(error, QStringLiteral("单据 %1 不存在！").arg(number));
    }
    const int djZt = int(r.packet.rows[0][0].toInt());
    if (djZt != 1 && djZt != 2)
        return refused(error, QStringLiteral("单据 %1 不是采购入库单或采购退货单！").arg(number));
    if (p.isNull(0, "Dj_zt") || p.integer(0, "Dj_zt") != djZt
        || p.money(0, QStringLiteral("YF_je")) != r.packet.rows[0][1].toCurrency())
        return refused(error, QStringLiteral("单据 %1 已经被修改，请重新查询后再操作！").arg(number));
    return true;
}

// A serial unit of the receipt that has left again cannot come back with it; the refusal names
// the document that took it, so the operator knows what to undo first.
bool serialsStillIn(CallContext& c, const QString& number, QString* error)
{
    // StockTrace ties the row a unit came in with (Of_ID) to the row that took it out (By_ID), and
    // the second StockChange row gives that document's number. Rows without a serial are left out.
    // Only the first hit is named, so after undoing it the operator may be shown another.
    const qm::sql::Result r = c.db->queryNative(
        QStringLiteral("select l.ch, s.id from StockChange l join StockTrace t on t.Of_ID = l.auto_id "
                       "join StockChange s on s.auto_id = t.By_ID where l.id = ?1 and ifnull(l.ch, '') <> '' "
                       "order by s.auto_id limit 1"),
        {number});
    if (!r.ok) return refused(error, r.error);
    if (r.packet.rows.empty()) return true;
    return refused(error,
                   QStringLiteral("序列号 %1 已经被单据 %2 出库，不能反结账或删除！")
                       .arg(r.packet.rows[0][0].toString(), r.packet.rows[0][1].toString()));
}

// The goods a receipt brought in: their latest purchase price is taken again from what is left.
bool receivedGoods(CallContext& c, const QString& number, QStringList* goods, QString* error)
{
    // Each goods is listed once, and only from rows with Zt 2. A document without such rows gives
    // an empty list, and then no price is touched later.
    const qm::sql::Result r = c.db->queryNative(
        QStringLiteral("select distinct P_ID from StockChange where id = ?1 and Zt = 2"), {number});
    if (!r.ok) return refused(error, r.error);
    for (const auto& row : r.packet.rows) *goods << row[0].toString();
    return true;
}

// The newest remaining receipt's price; goods with no receipt left keep the price they have.
bool restoreLatestPurchasePrices(CallContext& c, const QStringList& goods, QString* error)
{
    for (const QString& id : goods) {
        // The exists condition protects the price: without it, goods with no receipt row left
        // would have theirs overwritten by the null of the subquery. With receipts at 10.00 and
        // then 12.00, the price goes back to 10.00 once the rows of the second are gone.
        const qm::sql::Result r = c.db->execNative(
            QStringLiteral(
                "update PartBasic set Lately_PurchasePrice = (select Dj from StockChange where P_ID = ?1 and Zt = 2 "
                "order by auto_id desc limit 1) where P_ID = ?1 and exists (select 1 from StockChange "
                "where P_ID = ?1 and Zt = 2)"),
            {id});
        if (!r.ok) return refused(error, r.error);
    }
    return true;
}

// The reversal and deletion packet: id, Dj_zt, W_Name, u_name, YF_je, bz (the reason).
PostingHandler undoing(bool customerSide, bool deletion)
{
    // The two flags give four handlers. customerSide picks which table the document is checked
    // against, and deletion picks between removing it and only reversing it; a deletion must also
    // state its reason.
    return [customerSide, deletion](CallContext& c, const posting::Operator& op) {
        PacketReader p(qm::PacketContent{});
        QString error;
        if (!readPacket(c, "v1", QStringLiteral("单据"), &p, &error) || !p.requireOneRow(QStringLiteral("单据"), &error)
            || !p.require({"id", "bz"}, QStringLiteral("单据"), &error)
            || !p.require({"Dj_zt", "YF_je"}, QStringLiteral("单据"), &error))
            return c.refuse(error);
        const QString number = p.text(0, "id").trimmed();
        if (number.isEmpty()) return c.refuse(QStringLiteral("请选择要处理的单据！"));
        QString reason = p.text(0, "bz");
        if (deletion && reason.trimmed().isEmpty()) return c.refuse(QStringLiteral("请输入删除原因！"));
        if (customerSide) {
            // The number's prefix decides here: an LS document is barred from deletion only, so
            // its reversal still goes on to the checks below.
            if (deletion && number.startsWith(QLatin1String("LS")))
                return c.refuse(QStringLiteral("前台单据不能删除，请在前台端直接退货！"));
            if (!customerDocumentMatches(c, p, number, &error)) return c.refuse(error);
            if (number.startsWith(QLatin1String("HH"))) {
                if (!deletion) return c.refuse(QStringLiteral("换货单不能反结账，请直接删除该单据后重新换货！"));
                // The goods have to be collected before undoDocument runs, because the log line
                // made from the reason is their only trace afterwards.
                reason += QStringLiteral("；商品：") + exchangeLines(*c.db, number);
            }
        } else if (!supplierDocumentMatches(c, p, number, &error) || !serialsStillIn(c, number, &error)) {
            return c.refuse(error);
        }
        // On the customer side the list stays empty, so restoreLatestPurchasePrices below has
        // nothing to loop over and succeeds.
        QStringList received;
        // The list is read before the undo, while the receipt's rows are there to be found; the
        // prices are set after it, when the query sees only what remains.
        if (!customerSide && !receivedGoods(c, number, &received, &error)) return c.refuse(error);
        if (!posting::undoDocument(*c.db, op, number, reason, deletion, &error)
            || !restoreLatestPurchasePrices(c, received, &error))
            return c.refuse(error);
        c.setReply(QString());
        return 0;
    };
}

// Stands in for booking methods that have no handler of their own, so that a call gets a refusal
// naming the method.
int notOffered(CallContext& c, const posting::Operator&)
{
    return c.refuse(notOfferedText(QString::fromLatin1(c.method.name.data(), qsizetype(c.method.name.size()))));
}

}   // namespace

namespace {

bool hasParam(const catalogue::Method& m, std::string_view name)
{
    for (const catalogue::Param& p : m.params)
        if (p.name == name) return true;
    return false;
}

// The packet that carries a method's save key (Save_Key, read by name: packets of older forms
// have none and book as before): the header, which comes after the lines except on the
// exchange and the price protection. The counter's sale has its own key (POS_Key).
std::string_view keyedHeader(const catalogue::Method& m)
{
    // An empty name means the method has no header with a save key, and bookOnce then goes
    // straight to the handler. For methods not named here, having both djid and v2 is the sign of
    // a keyed header in v2.
    if (m.name == "Save_HyXs") return {};
    if (m.name == "Update_Xshh" || m.name == "Update_GhsJb") return "v1";
    return hasParam(m, "djid") && hasParam(m, "v2") ? "v2" : std::string_view{};
}

QString saveKeyOf(CallContext& c)
{
    const std::string_view headerArg = keyedHeader(c.method);
    if (headerArg.empty() || !c.arg(headerArg).isPacket()) return QString();
    PacketReader head(qm::PacketContent{});
    QString ignored;
    // A header that cannot be decoded or does not have exactly one row counts as having no key.
    // The error is dropped on purpose: the handler gets the same packet next and is the one to
    // judge it.
    if (!PacketReader::decode(c.arg(headerArg).packetBytes(), QString(), &head, &ignored) || head.rows() != 1
        || !head.has(QStringLiteral("Save_Key")))
        return QString();
    return head.text(0, "Save_Key");
}

// What the call asks to book: every packet it carries, in the method's order.
QString contentOf(CallContext& c)
{
    std::vector<QByteArray> packets;
    // Only arguments whose name starts with v and has more to it are taken, and only if they hold
    // a packet. Going by the declared order keeps the digest the same for the same call, which the
    // comparison with the earlier save depends on.
    for (const catalogue::Param& p : c.method.params)
        if (p.name.size() >= 2 && p.name[0] == 'v' && c.arg(p.name).isPacket())
            packets.push_back(c.arg(p.name).packetBytes());
    return qm::contentDigest(packets);
}

// The engine's key rule (SaveKeys.h) around a keyed method: a repeat of what the key booked
// answers its number and books nothing, other content under the key is refused naming it
// (kSavedBeforeWithOtherContent, the number in djid); otherwise the handler books and the key
// is kept with its number and content in the same transaction.
int bookOnce(CallContext& c, const posting::Operator& op, const PostingHandler& handler)
{
    const QString key = saveKeyOf(c);
    if (key.isEmpty()) return handler(c, op);
    const QString method = QString::fromLatin1(c.method.name.data(), qsizetype(c.method.name.size()));
    const QString digest = contentOf(c);
    const bool answersNumber = hasParam(c.method, "djid");
    QString error, earlier;
    // Two values tell four cases apart. False with an empty number is a plain failure, false with
    // a number means the key was used for other content; true with a number is a repeat, and true
    // without one is a new save that goes on to the handler.
    if (!posting::earlierSave(*c.db, posting::documentKeys(), key, method, digest, &earlier, &error)) {
        if (earlier.isEmpty()) return c.refuse(error);
        if (answersNumber) c.set("djid", rpc::Variant(qm::Value(earlier)));
        return c.refuse(error, catalogue::kSavedBeforeWithOtherContent);
    }
    if (!earlier.isEmpty()) {
        if (answersNumber) c.set("djid", rpc::Variant(qm::Value(earlier)));
        c.setReply(posting::repeatedSaveText(earlier));
        return 0;
    }
    // Cleared so that a number left in the context from before cannot be stored under this key.
    c.bookedNumber.clear();
    const int code = handler(c, op);
    // A refused booking leaves before the key is kept, so the client may correct the document and
    // send it again under the same key.
    if (code != 0) return code;
    // Methods without a djid parameter have no place in the answer for their number, so for them
    // it is taken from what the handler put into bookedNumber.
    const QString number = answersNumber ? c.arg("djid").value().toString() : c.bookedNumber;
    if (!posting::keepSaveKey(*c.db, op, key, method, number, digest, &error)) return c.refuse(error);
    // A handler may have set its own afterCommit; it is kept, and the test pause is put in only
    // where there is none.
    if (!c.afterCommit) c.afterCommit = pauseAfterCommitForTests;
    return code;
}

}   // namespace

void registerPostingMethod(MethodDispatcher& d, std::string_view method, PostingHandler handler)
{
    // The handler is moved into the closure, which the dispatcher keeps. The operator is looked up
    // anew at each call, so a signed-in name that no longer resolves gets the same refusal as a
    // call without sign-in, before any save key is read.
    d.registerHandler(method, [handler = std::move(handler)](CallContext& c) {
        const std::optional<SignIn> who = c.signIn();
        if (!who || !c.db) return c.refuse(signInRequiredText());
        posting::Operator op;
        QString error;
        if (!posting::operatorNamed(*c.db, who->operatorName, &op, &error)) return c.refuse(signInRequiredText());
        return bookOnce(c, op, handler);
    });
}

void registerPostingHandlers(MethodDispatcher& d)
{
    registerPostingMethod(d, "Save_Temp_Dj", saveTempDj);
    registerPostingMethod(d, "Spxx_Qcjz", spxxQcjz);
    registerPostingMethod(d, "Save_PfXs", saveSale);
    registerPostingMethod(d, "Save_XsTh", posting(DocumentKind::SalesReturn));
    registerPostingMethod(d, "Save_KcBs", posting(DocumentKind::Loss));
    registerPostingMethod(d, "Save_KcBy", posting(DocumentKind::Overage));
    registerPostingMethod(d, "Save_KcDb", posting(DocumentKind::Transfer));
    registerPostingMethod(d, "Update_Xshh", updateXshh);
    // The first argument is the customer side, the second deletion: the Ckd methods work on PJ_CK
    // and the Rkd ones on PJ_RK, with Fjz reversing and Delete removing.
    registerPostingMethod(d, "Update_Fjz_Ckd", undoing(true, false));
    registerPostingMethod(d, "Update_Delete_Ckd", undoing(true, true));
    registerPostingMethod(d, "Update_Fjz_Rkd", undoing(false, false));
    registerPostingMethod(d, "Update_Delete_Rkd", undoing(false, true));
    registerSalesHandlers(d);
    registerPurchaseOrderHandlers(d);
    registerPurchaseHandlers(d);
    registerLedgerHandlers(d);
    registerLendingHandlers(d);
    registerPriceProtectionHandlers(d);
    // This loop must stay behind the registrations above. It fills only the names that are still
    // free, and run earlier it would put the refusal in place of real handlers.
    for (std::string_view m : catalogue::kBookingMethods)
        if (!d.hasHandler(m)) registerPostingMethod(d, m, notOffered);
}

}   // namespace qm::server
