// What the point of sale asks of the server for itself: the counter operators it keeps in its
// local file, so that it can sign them in while the server cannot be reached; and the save of
// a counter sale, online or uploaded after an offline day, an upload's sales in groups.
#include "server/app/MethodDispatcher.h"
#include "server/app/GroupedBooking.h"
#include "server/app/HandlerTools.h"
#include "server/app/PostingHandlers.h"
#include "server/app/ServerRights.h"
#include "server/posting/InputRules.h"
#include "server/posting/PosSale.h"
#include "core/catalogue/GroupedCalls.h"
#include "core/catalogue/SaveKeyAnswer.h"
#include "core/pricing/CounterSale.h"
#include "platform/dataset/PacketCodec.h"
#include "platform/password/PasswordHash.h"
#include "platform/sql/SqlDatabase.h"
#include <QHash>

namespace qm::server {

namespace {

int passwordColumn(const qm::PacketContent& p)
{
    for (int i = 0; i < p.fields.size(); ++i)
        if (p.fields[i].name.compare(QStringLiteral("U_Pass"), Qt::CaseInsensitive) == 0) return i;
    return -1;
}

// The one reply that carries password hashes: the counter checks a password offline against
// them. It goes only to a connection that proved an operator's password on this account set,
// and holds the counter operators with what the counter's offline sign-in reads and nothing
// else. A password still in clear is hashed in the table first, so no clear one leaves.
int selectPosCzy(CallContext& c)
{
    if (!c.proof()) return c.refuse(c.signInRefusal());
    const QString select = QStringLiteral("select auto_id, id, U_Name, U_Pass, U_Qt, U_POS, mryg, yhje, Chain_ID, "
                                          "Chain_Name from Users where U_Qt <> 0 order by auto_id");
    qm::sql::Result r = c.db->queryNative(select);
    if (!r.ok) return c.refuse(r.error);
    const int pass = passwordColumn(r.packet);
    if (pass < 0) return c.refuse(QStringLiteral("操作员表没有密码列！"));
    bool rehashed = false;
    for (const auto& row : r.packet.rows) {
        const QString stored = row[std::size_t(pass)].toString();
        if (stored.isEmpty() || isPasswordHash(stored)) continue;
        const qm::sql::Result w = c.db->execNative(QStringLiteral("update Users set U_Pass = ?1 where auto_id = ?2"),
                                                   {hashPassword(stored), row[0]});
        if (!w.ok) return c.refuse(w.error);
        rehashed = true;
    }
    if (rehashed) {
        r = c.db->queryNative(select);
        if (!r.ok) return c.refuse(r.error);
    }
    c.set("v1", rpc::Variant::packet(qm::PacketCodec::encode(r.packet)));
    c.setReply(QString());
    return 0;
}

// ---- Save_HyXs ----------------------------------------------------------------------------

using posting::PacketReader;

bool readCounterLines(const PacketReader& p, std::vector<posting::PosSaleLine>* lines, QString* error)
{
    const QString what = QStringLiteral("销售明细");
    if (!p.require({"P_id", "T_P_Unit", "dj", "DZL", "sl", "zje", "ch", "bz"}, what, error)) return false;
    auto text = [&](int row, const char* f) { return p.has(QString::fromLatin1(f)) ? p.text(row, f) : QString(); };
    for (int i = 0; i < p.rows(); ++i) {
        posting::PosSaleLine l;
        l.goodsId = p.text(i, "P_id");
        l.unit = p.text(i, "T_P_Unit");
        if (!p.money(i, QStringLiteral("dj"), what, &l.price, error)
            || !p.money(i, QStringLiteral("zje"), what, &l.amount, error))
            return false;
        l.discount = p.isNull(i, "DZL") ? 1.0 : p.number(i, "DZL");
        l.quantity = p.number(i, "sl");
        l.serial = p.text(i, "ch");
        l.colour = text(i, "ys");
        l.config = text(i, "pz");
        l.mode = p.text(i, "bz");
        l.remark = text(i, "spbz");
        l.saleId = text(i, "th_id");   // a later field: packets of older counters lack it
        l.special = p.has("sptj") && p.value(i, "sptj").toBool();
        l.fixedPoints = p.has("p_jf_zt") && p.value(i, "p_jf_zt").toBool();
        l.goodsPoints = p.has("p_jf") ? p.integer(i, "p_jf") : 0;
        lines->push_back(l);
    }
    return true;
}

bool readCounterHead(const PacketReader& p, posting::PosSaleHead* h, QString* error)
{
    const QString what = QStringLiteral("销售单表头");
    if (!p.requireOneRow(what, error)
        || !p.require({"ghs_id", "ghs_Name", "rq",  "ckmc", "ygmc", "U_name",   "fkfs",    "xj",
                       "czk",    "xyk",      "djq", "jf",   "yh",   "yfje",     "sfje",    "InvoiceNO",
                       "old_id", "zfb",      "wx",  "qt1",  "qt2",  "ZfbWx_ID", "POS_Key", "POS_LocalID"},
                      what, error))
        return false;
    h->partnerId = p.text(0, "ghs_id");
    h->partnerName = p.text(0, "ghs_Name");
    h->date = p.text(0, "rq");
    h->warehouse = p.text(0, "ckmc");
    h->employee = p.text(0, "ygmc");
    h->operatorName = p.text(0, "U_name");
    h->settlement = p.text(0, "fkfs");
    const struct {
        const char* field;
        qm::Currency* into;
    } amounts[] = {{"xj", &h->xj},   {"czk", &h->czk}, {"xyk", &h->xyk},  {"djq", &h->djq},
                   {"jf", &h->jf},   {"yh", &h->yh},   {"yfje", &h->due}, {"sfje", &h->paid},
                   {"zfb", &h->zfb}, {"wx", &h->wx},   {"qt1", &h->qt1},  {"qt2", &h->qt2}};
    for (const auto& a : amounts)
        if (!p.money(0, QString::fromLatin1(a.field), what, a.into, error)) return false;
    h->invoice = p.text(0, "InvoiceNO");
    h->source = p.text(0, "old_id");
    h->reference = p.text(0, "ZfbWx_ID");
    h->key = p.text(0, "POS_Key");
    h->localId = p.text(0, "POS_LocalID");
    return true;
}

// The counter's rights of the operator whose sale it is: online the one signed in, for an upload
// its own seller as his Users row reads now. An operator the account set does not know is
// granted nothing (the booking refuses him first).
bool counterRightsOf(sql::Database& db, const QString& name, posting::CounterRights* out, QString* error)
{
    OperatorRights op;
    CounterLimits limits;
    const bool known = readOperatorRights(db, name, &op, error) && readCounterLimits(db, name, &limits, error);
    if (!error->isEmpty()) return false;
    const auto right = [&](rights::ProgramRight r) {
        return posting::CounterRight{known && programRightHeld(op, r), programRightRefusal(r)};
    };
    out->price = right(rights::PosChangePrice);
    out->discount = right(rights::PosChangeDiscount);
    out->saleMode = right(rights::PosChangeSaleMode);
    out->typedDiscount = right(rights::PosDiscountAmount);
    out->discountLimit = limits.discountLimit;
    if (!limits.everyWarehouse) out->warehouses = limits.warehouses;
    return true;
}

// What the booking of one counter sale answers: the call's result, the sale's number (the one
// booked before, for a repeat or its key's other content) and the reply text.
struct CounterSaleAnswer {
    int code = 0;
    QString number;
    QString reply;
    bool repeated = false;   // booked before: nothing booked now
};

// One sale from its lines and its head packet, booked by the engine. A repeat of a sale booked
// before answers 0 with its number and books nothing, other content under its key the earlier
// number with kSavedBeforeWithOtherContent; an upload's reply tells what went below zero.
// `known`: the rights read so far by the sales of the same call, by operator name.
CounterSaleAnswer bookCounterSale(CallContext& c, const posting::Operator& op, const PacketReader& linesPacket,
                                  const PacketReader& headPacket,
                                  QHash<QString, posting::CounterRights>* known = nullptr)
{
    QString error;
    posting::PosSaleHead head;
    std::vector<posting::PosSaleLine> lines;
    if (!readCounterHead(headPacket, &head, &error) || !readCounterLines(linesPacket, &lines, &error))
        return {1, {}, error};
    const QString rightsOf = head.localId.isEmpty() ? op.name : head.operatorName;
    posting::CounterRights rights;
    if (known && known->contains(rightsOf)) {
        rights = known->value(rightsOf);
    } else {
        if (!counterRightsOf(*c.db, rightsOf, &rights, &error)) return {1, {}, error};
        if (known) known->insert(rightsOf, rights);
    }
    posting::PosSaleResult result;
    if (!posting::bookPosSale(*c.db, op, rights, head, lines, &result, &error)) {
        if (result.keyBookedBefore.isEmpty()) return {1, {}, error};
        return {catalogue::kSavedBeforeWithOtherContent, result.keyBookedBefore, error};
    }
    if (result.repeated) return {0, result.number, pricing::kSaleSavedBefore + result.number, true};
    QStringList told;
    if (!result.notes.isEmpty())
        told << QStringLiteral("已保存，低于零的数据：") + result.notes.join(QStringLiteral("；"));
    if (!result.beyondOpen.isEmpty())
        told << QStringLiteral("已保存，超出可退数量的退货：") + result.beyondOpen.join(QStringLiteral("；"));
    if (!result.beyondRights.isEmpty())
        told << QStringLiteral("已保存，与本店现在的价格或操作员权限不符：")
                + result.beyondRights.join(QStringLiteral("；"));
    return {0, result.number, told.join(QStringLiteral("。"))};
}

// Lines, then head; the number comes back in djid.
int saveHyXs(CallContext& c, const posting::Operator& op)
{
    PacketReader linesPacket(qm::PacketContent{}), headPacket(qm::PacketContent{});
    QString error;
    if (!readPacket(c, "v1", QStringLiteral("销售明细"), &linesPacket, &error)
        || !readPacket(c, "v2", QStringLiteral("销售单表头"), &headPacket, &error))
        return c.refuse(error);
    const CounterSaleAnswer a = bookCounterSale(c, op, linesPacket, headPacket);
    if (!a.number.isEmpty()) c.set("djid", rpc::Variant(qm::Value(a.number)));
    if (a.code != 0) return c.refuse(a.reply, a.code);
    if (!a.repeated) {
        pauseForTests();
        c.afterCommit = pauseAfterCommitForTests;
    }
    c.setReply(a.reply);
    return 0;
}

// ---- Save_HyXs_Pl ---------------------------------------------------------------------------

std::optional<qm::PacketContent> decoded(CallContext& c, std::string_view name, const QString& what, QString* error)
{
    const rpc::Variant& v = c.arg(name);
    if (!v.isPacket()) {
        *error = QStringLiteral("%1不是数据包！").arg(what);
        return std::nullopt;
    }
    try {
        return qm::PacketCodec::decode(v.packetBytes());
    } catch (const std::exception& e) {
        *error = QStringLiteral("%1数据包不正确：%2").arg(what, QString::fromUtf8(e.what()));
        return std::nullopt;
    }
}

// The rows `rows` of the packet as a packet of their own, their numbers checked as the engine
// checks every packet it reads.
bool part(const qm::PacketContent& whole, const std::vector<std::size_t>& rows, const QString& what, PacketReader* out,
          QString* error)
{
    qm::PacketContent p;
    p.fields = whole.fields;
    p.rows.reserve(rows.size());
    for (std::size_t r : rows) p.rows.push_back(whole.rows[r]);
    if (!posting::input::packetNumbers(p, what, error)) return false;
    *out = PacketReader(std::move(p));
    return true;
}

int fieldIndex(const qm::PacketContent& p, std::string_view name)
{
    const QString wanted = QString::fromLatin1(name.data(), qsizetype(name.size()));
    for (int i = 0; i < p.fields.size(); ++i)
        if (p.fields[i].name.compare(wanted, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

// An upload's sales in one call: v2 a head row a sale, v1 the lines of them all, each naming its
// sale's row in v2 (POS_Row, from 1). Each sale is booked as Save_HyXs books it, in a savepoint
// of its own: its key and offline number hold within the group and across groups, a refused
// sale leaves nothing, the others commit together. v3 answers per sale, in the heads' order,
// its offline number and key, its number on the server, its result and reply text.
int saveHyXsPl(CallContext& c, const posting::Operator& op)
{
    QString error;
    const QString linesWhat = QStringLiteral("销售明细"), headWhat = QStringLiteral("销售单表头");
    const std::optional<qm::PacketContent> lines = decoded(c, "v1", linesWhat, &error);
    const std::optional<qm::PacketContent> heads = lines ? decoded(c, "v2", headWhat, &error) : std::nullopt;
    if (!heads) return c.refuse(error);
    if (heads->rows.empty()) return c.refuse(QStringLiteral("没有要上传的销售单！"));
    QString tooMany = tooManyRows(qsizetype(heads->rows.size()), catalogue::kMaxGroupRows, QStringLiteral("笔"),
                                  QStringLiteral("销售单"));
    if (tooMany.isEmpty())
        tooMany = tooManyRows(qsizetype(lines->rows.size()), catalogue::kMaxGroupLines, QStringLiteral("行"),
                              QStringLiteral("销售明细"));
    if (!tooMany.isEmpty()) return c.refuse(tooMany);
    const int saleRow = fieldIndex(*lines, catalogue::kGroupSaleRow);
    if (saleRow < 0)
        return c.refuse(
            QStringLiteral("%1缺少字段 %2！").arg(linesWhat, QLatin1String(catalogue::kGroupSaleRow.data())));
    std::vector<std::vector<std::size_t>> linesOf(heads->rows.size());
    for (std::size_t i = 0; i < lines->rows.size(); ++i) {
        const qint64 sale = lines->rows[i][std::size_t(saleRow)].toInt();
        if (sale < 1 || sale > qint64(heads->rows.size()))
            return c.refuse(QStringLiteral("%1第%2行的%3[%4]不是本次上传的销售单！")
                                .arg(linesWhat)
                                .arg(i + 1)
                                .arg(QLatin1String(catalogue::kGroupSaleRow.data()))
                                .arg(lines->rows[i][std::size_t(saleRow)].toString()));
        linesOf[std::size_t(sale - 1)].push_back(i);
    }

    std::vector<CounterSaleAnswer> answers;
    answers.reserve(heads->rows.size());
    std::vector<RowOutcome> outcomes;
    QHash<QString, posting::CounterRights> rightsByOperator;   // nothing in the call changes them
    const bool done = bookEachRow(
        c, int(heads->rows.size()),
        [&](int r) {
            PacketReader saleLines(qm::PacketContent{}), saleHead(qm::PacketContent{});
            QString why;
            CounterSaleAnswer a;
            if (!part(*lines, linesOf[std::size_t(r)], linesWhat, &saleLines, &why)
                || !part(*heads, {std::size_t(r)}, headWhat, &saleHead, &why))
                a = {1, {}, why};
            else a = bookCounterSale(c, op, saleLines, saleHead, &rightsByOperator);
            answers.push_back(a);
            c.setReply(a.reply);
            return a.code;
        },
        &outcomes);
    if (!done) return 1;

    const auto name = [](std::string_view n) { return QString::fromLatin1(n.data(), qsizetype(n.size())); };
    const int localId = fieldIndex(*heads, "POS_LocalID"), key = fieldIndex(*heads, "POS_Key");
    qm::PacketContent reply;
    reply.fields = {{QStringLiteral("POS_LocalID"), qm::FieldType::String, 50},
                    {QStringLiteral("POS_Key"), qm::FieldType::String, 50},
                    {name(catalogue::kGroupNumber), qm::FieldType::String, 30},
                    {name(catalogue::kGroupResult), qm::FieldType::Integer, 0},
                    {name(catalogue::kGroupReason), qm::FieldType::Memo, 0}};
    bool anyBooked = false;
    for (std::size_t r = 0; r < heads->rows.size(); ++r) {
        const CounterSaleAnswer& a = answers[r];
        // The booking's own answer, unless its savepoint could not be released after it.
        const int code = outcomes[r].code;
        const bool numbered = code == 0 || code == catalogue::kSavedBeforeWithOtherContent;
        anyBooked = anyBooked || (code == 0 && !a.repeated);
        const auto cell = [&](int i) {
            return i < 0 ? QString() : heads->rows[r][std::size_t(i)].toString().trimmed();
        };
        reply.rows.push_back({qm::Value(cell(localId)), qm::Value(cell(key)),
                              qm::Value(numbered ? a.number : QString()), qm::Value(qint64(code)),
                              qm::Value(outcomes[r].reply)});
    }
    if (anyBooked) {
        pauseForTests();
        c.afterCommit = pauseAfterCommitForTests;
    }
    c.set("v3", packetOf(reply));
    c.setReply(QString());
    return 0;
}

}   // namespace

bool counterHoldPriced(CallContext& c, const posting::Operator& op, const posting::TempHead& head,
                       const std::vector<posting::TempLine>& lines, QString* error)
{
    posting::CounterRights rights;
    return counterRightsOf(*c.db, op.name, &rights, error)
        && posting::heldSalePriced(*c.db, op, rights, head, lines, error);
}

void registerPosHandlers(MethodDispatcher& d)
{
    d.registerHandler("Select_PosCzy", selectPosCzy);
    registerPostingMethod(d, "Save_HyXs", saveHyXs);
    registerPostingMethod(d, "Save_HyXs_Pl", saveHyXsPl);
}

}   // namespace qm::server
