/*
 * Carries unsent sales from the local database to the server and records there which ones arrived.
 * A run opens the connections it needs, gives keys to sales lacking one, then reads the unsent
 * heads once and walks them in auto_id order. Sales are rebuilt from local rows into a group,
 * which is sent when it reaches a limit or when the heads run out. The server's reply is matched
 * back to the group by position and key, and only then are local marks written. A sale ends in one
 * of four counts, and those counts with the collected reasons form the closing log lines.
 */
#include "pos/data/DataUpload.h"
#include "pos/checkout/SaleModel.h"
#include "pos/checkout/SaleSave.h"
#include "pos/data/LocalDatabase.h"
#include "pos/data/PosState.h"
#include "pos/data/Routing.h"
#include "pos/data/UpdateClient.h"
#include "core/net/SignInProof.h"
#include "core/net/DataModule.h"
#include "core/net/U_Public.h"
#include "core/pricing/CounterSale.h"
#include "core/catalogue/GroupedCalls.h"
#include "platform/dataset/PacketCodec.h"
#include "core/ui/UiService.h"
#include "platform/dataset/DataSet.h"
#include "platform/sql/SqlDatabase.h"
#include "platform/system/Processes.h"
#include <QFile>
#include <QHash>
#include <QThread>
#include <algorithm>

namespace qm::pos {

namespace {

// QM_TEST_PAUSE_IN_UPLOAD names a file to create once the server answered a sale and before its
// mark is written; the run then waits, so that a test can stop the counter there.
void pauseForTests()
{
    // Read from the environment once per process, so a change to the variable during the run has
    // no effect.
    static const QByteArray mark = qgetenv("QM_TEST_PAUSE_IN_UPLOAD");
    if (mark.isEmpty()) return;
    QFile f(QString::fromLocal8Bit(mark));
    if (f.open(QIODevice::WriteOnly)) f.close();
    QThread::sleep(60);
}

// The columns of a local query by name, letter case aside, found once for all its rows.
class Columns {
public:
    // Keeps a reference to the result, which must therefore outlive this object.
    explicit Columns(const sql::Result& r) : m_r(r)
    {
        // Runs from the last column to the first because insert overwrites: if a name occurs at
        // positions 0 and 5, position 0 is written last and wins.
        for (int i = int(r.packet.fields.size()) - 1; i >= 0; --i) m_index.insert(r.packet.fields[i].name.toLower(), i);
    }
    // A column the query did not return gives a default Value instead of an error; the row number
    // is not checked, so callers must stay within the result's rows.
    Value at(int row, const char* name) const
    {
        const int i = m_index.value(QString::fromLatin1(name).toLower(), -1);
        return i < 0 ? Value() : m_r.packet.rows[std::size_t(row)][std::size_t(i)];
    }

private:
    const sql::Result& m_r;
    QHash<QString, int> m_index;
};

Currency money(const Value& v) { return Currency::fromDouble(v.toDouble()); }

const QString kNothingSent = QStringLiteral("上传未完成！本次没有上传销售，留待下次上传。");

// The offline run's own server connection goes again once the run ends.
struct ServerForRun {
    // Set from offline() when the run starts; online it stays false, so the program's own server
    // connection survives the run.
    bool on = false;
    ~ServerForRun()
    {
        if (!on) return;
        // The lock is held across both the reset and the close, so code taking the same lock never
        // sees one done without the other.
        ServerCallLock lock(serverCallLock());
        pub()._Server.reset();
        DM().Con1.close();
    }
};

}   // namespace

// The sales of one call: their heads and their lines, each line naming its sale's row.
struct DataUpload::Group {
    // ids and keys run parallel to the head rows: index i in both lists is the sale of head row i,
    // and sendGroup relies on this to match answers.
    DataSet heads, lines;
    QStringList ids, keys;
    int lineCount = 0;

    Group()
    {
        createFrom(heads, headFields());
        std::vector<FieldSpec> fields = lineFields();
        // The lines of all sales share one dataset, so the usual line fields get one more integer
        // that says which sale a line belongs to.
        fields.push_back({catalogue::kGroupSaleRow.data(), FieldType::Integer, 0});
        createFrom(lines, fields);
    }
    int sales() const { return int(ids.size()); }
    // Only the rows go; the field layout built in the constructor stays, so the same group is
    // filled again for the next call.
    void clear()
    {
        heads.emptyDataSet();
        lines.emptyDataSet();
        ids.clear();
        keys.clear();
        lineCount = 0;
    }
};

// A group size of zero or less becomes 1, which sends each sale in a call of its own.
DataUpload::DataUpload(Log log, Progress progress, int salesPerCall)
    : m_log(std::move(log)), m_progress(std::move(progress)), m_salesPerCall(std::max(1, salesPerCall))
{}

// A failed query and an unknown name both give an empty string; with several matching rows the
// first one returned is used.
QString DataUpload::Get_Uid(sql::Database& local, const QString& name)
{
    const sql::Result r = local.query(QStringLiteral("select id from Users where u_name=:n"),
                                      {{QStringLiteral("n"), name}});
    return r.ok && !r.packet.rows.empty() ? r.packet.rows[0][0].toString() : QString();
}

bool DataUpload::openServer()
{
    UpdateClient connect(m_log);
    if (!connect.Open_Server_Data()) return false;
    PublicState& s = pub();
    QString told;
    // The server books only for a signed-in operator: the one the offline sign-in checked
    // proves the password on this connection and registers.
    const bool signedIn = callServerTold([&] { return signInRememberedAgain(&s.Result_Str); }, &told);
    // Carriage returns are taken out of the server's text before it is logged; line feeds stay.
    if (!signedIn) m_log(told.replace(QChar(13), QString()));
    return signedIn;
}

// False means the run stopped before any sale was handled: a connection, the keying or the head
// query failed. True says only that the list was worked through, so counts() must be read to learn
// whether sales were refused or left over.
bool DataUpload::Data_Upload()
{
    // Counts and reasons start afresh, so one object can run several times without mixing the
    // results.
    m_counts = {};
    m_refusedWhy.clear();
    m_notReachedWhy.clear();
    // Declared before the connection is tried, so its destructor also clears up after a failed
    // sign-in or any early return below.
    ServerForRun server{offline()};
    if (offline()) {
        if (!openServer()) {
            m_log(kNothingSent);
            return false;
        }
    } else if (!localDatabase()) {
        QString why;
        if (!Conn_ClientADO(why)) {
            ui::messageBox(QStringLiteral("连接本地数据库失败！") + why, ui::kCaptionConfirm);
            return false;
        }
    }
    ui::BusyCursor busy;
    // A local database must be open by this point; only the online branch above opens one when it
    // is absent.
    sql::Database& local = *localDatabase();
    // Must come before the heads are read: addSale takes POS_Key from that result and turns away a
    // sale whose key is empty.
    if (!keyUnsentSales(local)) return false;
    const sql::Result heads = local.query(QStringLiteral("select * from pj_ck where POSXS_ZT=0 order by auto_id"));
    if (!heads.ok) {
        m_log(QStringLiteral("上传失败，出错信息：") + heads.error);
        return false;
    }
    const int total = int(heads.packet.rows.size());
    m_total = total;
    m_handled = 0;
    m_uids.clear();
    Group group;
    for (int i = 0; i < total; ++i) {
        // A sale that could not be added is already counted and logged, but must still advance the
        // progress here because sendGroup will not see it.
        if (!addSale(local, heads, i, group)) {
            handled();
            continue;
        }
        // Checked after the sale is added, so a sale is never split between calls and the line
        // limit can be passed: 1990 lines plus a sale of 30 go out as 2020.
        if (group.sales() >= m_salesPerCall || group.lineCount >= kLinesPerCall) sendGroup(local, group);
    }
    // Sends the remainder: with 250 short sales and 100 per call, the loop sends two groups and
    // the last 50 go here.
    if (group.sales() > 0) sendGroup(local, group);
    if (total == 0 && m_progress) m_progress(0, 0);
    m_log(QStringLiteral("共 %1 笔：上传 %2 笔，已上传过 %3 笔，被拒绝 %4 笔，未上传 %5 笔")
              .arg(total)
              .arg(m_counts.sent)
              .arg(m_counts.already)
              .arg(m_counts.refused)
              .arg(m_counts.notReached));
    m_log(closingLine());
    return true;
}

// Reasons are compared after trimming, so forty sales failing with the same text leave one entry;
// an empty text adds none.
void DataUpload::noteWhy(QStringList& reasons, const QString& why)
{
    const QString text = why.trimmed().remove(QChar(13));
    if (!text.isEmpty() && !reasons.contains(text)) reasons << text;
}

QString DataUpload::closingLine() const
{
    if (m_counts.refused == 0 && m_counts.notReached == 0) return QStringLiteral("上传数据完成！");
    // The sales not sent keep their mark and go with the next upload.
    QStringList parts;
    // A count of zero adds no part. With two refused for reason X and none unreached, the line
    // reads "上传未完成！被拒绝 2 笔（X），留待下次上传。"
    const auto part = [&](const QString& what, int count, const QStringList& why) {
        if (count == 0) return;
        parts << what.arg(count)
                + (why.isEmpty() ? QString()
                                 : QStringLiteral("（") + why.join(QStringLiteral("；")) + QStringLiteral("）"));
    };
    part(QStringLiteral("被拒绝 %1 笔"), m_counts.refused, m_refusedWhy);
    part(QStringLiteral("未上传 %1 笔"), m_counts.notReached, m_notReachedWhy);
    return QStringLiteral("上传未完成！") + parts.join(QStringLiteral("，")) + QStringLiteral("，留待下次上传。");
}

bool DataUpload::keyUnsentSales(sql::Database& local)
{
    // A sale saved before keys were kept gets one now, committed before anything is sent, so
    // that a second run sends the same key.
    const sql::Result keyless = local.query(
        QStringLiteral("select id from pj_ck where POSXS_ZT=0 and (POS_Key is null or POS_Key='') order by auto_id"));
    if (!keyless.ok) {
        m_log(QStringLiteral("上传失败，出错信息：") + keyless.error);
        return false;
    }
    // With nothing to key, no transaction is opened.
    if (keyless.packet.rows.empty()) return true;
    sql::Database::Transaction t = local.transaction();
    // This one string carries the state of the whole step: a failure to begin, update or commit
    // fills it, the remaining updates are skipped, and the commit is tried only while it is empty.
    QString error = t.ok() ? QString() : t.error();
    for (const auto& row : keyless.packet.rows) {
        if (!error.isEmpty()) break;
        const sql::Result w = local.exec(QStringLiteral("update pj_ck set POS_Key=:k where id=:id"),
                                         {{QStringLiteral("k"), newGuid()}, {QStringLiteral("id"), row[0].toString()}});
        if (!w.ok) error = w.error;
    }
    if (error.isEmpty() && !t.commit()) error = t.error();
    if (error.isEmpty()) return true;
    m_log(QStringLiteral("上传失败，出错信息：") + error);
    return false;
}

// Called once per sale whatever its outcome, so the progress ends at the total. Grouped sales are
// reported only after their call returns.
void DataUpload::handled()
{
    ++m_handled;
    if (m_progress) m_progress(m_handled, m_total);
}

// The key check and the line query come before anything is appended, so a false return leaves the
// group as it was.
bool DataUpload::addSale(sql::Database& local, const sql::Result& heads, int row, Group& group)
{
    const Columns columns(heads);
    const auto h = [&](const char* name) { return columns.at(row, name); };
    const QString id = h("id").toString();
    const QString key = h("POS_Key").toString();
    if (key.isEmpty()) {   // keyUnsentSales gave every unsent sale its key
        ++m_counts.notReached;
        noteWhy(m_notReachedWhy, QStringLiteral("没有销售标识"));
        m_log(QStringLiteral("未能上传，单据号：") + id + QStringLiteral("，出错信息：没有销售标识"));
        return false;
    }
    const sql::Result lines = local.query(
        QStringLiteral(
            "select PartBasic.P_ID,P_Name,P_Unit,P_Type,dj,dzl,sl,ch,ys,pz,bz,P_RetailPrice,P_Member_Price,\n"
            "kc_sp,P_jf,P_jf_zt,sptj,T_P_Unit,th_id from PartBasic,StockChange where PartBasic.P_ID=StockChange.P_ID\n"
            "and StockChange.id=:id order by StockChange.Auto_ID"),
        {{QStringLiteral("id"), id}});
    if (!lines.ok) {
        ++m_counts.notReached;
        noteWhy(m_notReachedWhy, lines.error);
        m_log(QStringLiteral("上传失败，出错明细单据[") + id + QStringLiteral("]，出错信息：") + lines.error);
        return false;
    }

    CounterHead head;
    const QString member = h("C_id").toString();
    // A sale without a C_id sends its InvoiceNO as ghs_id; InvoiceNO also goes in its own field
    // below.
    head.ghs_id = member.isEmpty() ? h("InvoiceNO").toString() : member;
    head.ghs_Name = h("C_Name").toString();
    head.rq = h("Date_Time").toString();
    head.ckmc = h("W_Name").toString();
    head.ygmc = h("Personnel_Name").toString();
    head.U_name = h("U_Name").toString();
    auto uid = m_uids.constFind(head.U_name);
    // Empty results are kept too, so a name missing from Users is looked up once per run and not
    // again for each sale.
    if (uid == m_uids.constEnd()) uid = m_uids.insert(head.U_name, Get_Uid(local, head.U_name));
    head.u_id = *uid;
    head.Chain_ID = h("Chain_ID").toString();
    head.fkfs = h("Settlement").toString();
    head.xj = money(h("FK_Xj"));
    head.czk = money(h("FK_Czk"));
    head.xyk = money(h("FK_Xyk"));
    head.djq = money(h("FK_Djq"));
    head.jf = money(h("FK_JF"));
    head.yh = money(h("YH_je"));
    head.zfb = money(h("FK_Zfb"));
    head.wx = money(h("FK_Wx"));
    head.qt1 = money(h("FK_Qt1"));
    head.qt2 = money(h("FK_Qt2"));
    head.ZfbWx_ID = h("ZfbWx_ID").toString();
    head.yfje = money(h("YS_je"));
    head.sfje = money(h("SS_je"));
    head.InvoiceNO = h("InvoiceNO").toString();
    head.POS_Key = key;
    head.POS_LocalID = id;
    appendHeadRow(group.heads, head);
    group.ids << id;
    group.keys << key;

    DataSet& CDS_Ls = group.lines;
    const Columns lineColumns(lines);
    // Taken after the id was added, so sale rows count from 1: the first sale's lines carry 1, the
    // second's 2. Moving this above the id would shift them all by one.
    const int saleRow = group.sales();
    const QString rowField = QString::fromLatin1(catalogue::kGroupSaleRow.data());
    for (int i = 0; i < int(lines.packet.rows.size()); ++i) {
        const auto l = [&](const char* name) { return lineColumns.at(i, name); };
        // The ledger keeps the line's mode and its remark in one text: mode, then ";" and the remark.
        const QString bz = l("bz").toString();
        // Only the first semicolon splits: "A;b;c" gives bz "A" and spbz "b;c". Without a
        // semicolon the whole text is bz and spbz is empty.
        const qsizetype cut = bz.indexOf(QLatin1Char(';'));
        const QString unit = l("T_P_Unit").toString();
        CDS_Ls.append();
        CDS_Ls.setValue(QStringLiteral("P_id"), l("P_ID"));
        CDS_Ls.setValue(QStringLiteral("p_name"), l("P_Name"));
        // An empty T_P_Unit falls back to the goods' P_Unit.
        CDS_Ls.setValue(QStringLiteral("T_P_Unit"), unit.isEmpty() ? l("P_Unit") : Value(unit));
        CDS_Ls.setValue(QStringLiteral("P_Unit"), l("P_Unit"));
        CDS_Ls.setValue(QStringLiteral("P_Type"), l("P_Type"));
        CDS_Ls.setValue(QStringLiteral("dj"), money(l("dj")));
        // Only a null becomes 1; a stored zero is sent as zero.
        CDS_Ls.setValue(QStringLiteral("DZL"), l("dzl").isNull() ? 1.0 : l("dzl").toDouble());
        CDS_Ls.setValue(QStringLiteral("sl"), l("sl").toDouble());
        // Called once dj, DZL and sl are in the row and before it is posted, so the rule works on
        // this line's own values.
        applyLineRule(CDS_Ls);
        CDS_Ls.setValue(QStringLiteral("Part_SL"), 1.0);
        CDS_Ls.setValue(QStringLiteral("ch"), l("ch"));
        CDS_Ls.setValue(QStringLiteral("ys"), l("ys"));
        CDS_Ls.setValue(QStringLiteral("pz"), l("pz"));
        CDS_Ls.setValue(QStringLiteral("bz"), cut < 0 ? bz : bz.left(cut));
        CDS_Ls.setValue(QStringLiteral("spbz"), cut < 0 ? QString() : bz.mid(cut + 1));
        CDS_Ls.setValue(QStringLiteral("sptj"), l("sptj").toBool());
        CDS_Ls.setValue(QStringLiteral("P_RetailPrice"), money(l("P_RetailPrice")));
        CDS_Ls.setValue(QStringLiteral("P_Member_Price"), money(l("P_Member_Price")));
        CDS_Ls.setValue(QStringLiteral("kc_sp"), l("kc_sp").toInt());
        CDS_Ls.setValue(QStringLiteral("p_jf"), l("P_jf").toInt());
        CDS_Ls.setValue(QStringLiteral("p_jf_zt"), l("P_jf_zt").toBool());
        CDS_Ls.setValue(QStringLiteral("Part_Class_jf"), 0);
        // The server finds the sale by the number it kept or by this counter's own number.
        CDS_Ls.setValue(QStringLiteral("th_id"), l("th_id").toString());
        CDS_Ls.setValue(rowField, saleRow);
        CDS_Ls.post();
    }
    // Feeds the line limit that Data_Upload checks after this sale.
    group.lineCount += int(lines.packet.rows.size());
    return true;
}

// Works in three steps: the call, the matching of answers to sales, and the local marks. On either
// way out each sale has been counted and passed to handled() once.
void DataUpload::sendGroup(sql::Database& local, Group& group)
{
    PublicState& s = pub();
    OleVariant answer;
    QString localError;
    // An empty result means the call brought no answer, zero that the group was processed, and
    // another number that the server declined the whole call, with its reason in Result_Str.
    const std::optional<int> result = callServerQuiet(
        [&] {
            return s._Server.pos()->Save_HyXs_Pl(s.Client_Database, s.Result_Str,
                                                 rpc::Variant::packet(group.lines.data()),
                                                 rpc::Variant::packet(group.heads.data()), answer);
        },
        &localError);
    const auto notReached = [&](int i, const QString& why) {
        ++m_counts.notReached;
        noteWhy(m_notReachedWhy, why);
        m_log(QStringLiteral("未能上传，单据号：") + group.ids[i] + QStringLiteral("，出错信息：") + why);
    };
    const auto refused = [&](int i, const QString& why) {
        ++m_counts.refused;
        noteWhy(m_refusedWhy, why);
        m_log(QStringLiteral("上传失败，单据号：") + group.ids[i] + QStringLiteral("，服务器返回提示！") + why);
    };
    // Per sale its answer: the result, the server's number and reply; none where the answer
    // does not name that very sale.
    struct Answer {
        bool given = false;
        int code = 0;
        QString number, reply;
    };
    // All answers start as not given, so a reply that cannot be decoded or lacks a needed column
    // leaves its sales unmarked for the next run.
    std::vector<Answer> answers(std::size_t(group.sales()));
    if (result && *result == 0) {
        try {
            const PacketContent p = PacketCodec::decode(answer.packetBytes());
            const auto field = [&](std::string_view name) {
                for (int i = 0; i < int(p.fields.size()); ++i)
                    if (p.fields[i].name.compare(QLatin1String(name.data(), qsizetype(name.size())),
                                                 Qt::CaseInsensitive)
                        == 0)
                        return i;
                return -1;
            };
            const int key = field("POS_Key"), code = field(catalogue::kGroupResult),
                      number = field(catalogue::kGroupNumber), reply = field(catalogue::kGroupReason);
            // All four columns must be present, and the shorter of the two lists sets the end, so
            // missing rows leave the later sales without an answer.
            if (key >= 0 && code >= 0 && number >= 0 && reply >= 0)
                for (std::size_t i = 0; i < answers.size() && i < p.rows.size(); ++i) {
                    const std::vector<Value>& row = p.rows[i];
                    // Position alone is not trusted: if the group holds keys A, B and the reply A,
                    // C, the second row is ignored and B stays unanswered.
                    if (row[std::size_t(key)].toString() != group.keys[qsizetype(i)]) continue;
                    answers[i] = {true, int(row[std::size_t(code)].toInt()), row[std::size_t(number)].toString(),
                                  row[std::size_t(reply)].toString()};
                }
        } catch (const PacketError&) {}
    }
    // The whole call failed, so no mark is written and all its sales share one reason: not reached
    // without a result, refused with a non-zero one.
    if (!result || *result != 0) {
        const QString why = !result ? (localError.isEmpty() ? QStringLiteral("连接服务器失败！") : localError)
                                    : s.Result_Str;
        for (int i = 0; i < group.sales(); ++i) {
            if (!result) notReached(i, why);
            else refused(i, why);
            handled();
        }
        group.clear();
        return;
    }

    pauseForTests();
    // The marks of the group in one local transaction: a mark lost when the run stops costs
    // nothing, the server knowing the sale's key answers it with its number the next time.
    const Counts before = m_counts;
    sql::Database::Transaction marks = local.transaction();
    for (int i = 0; i < group.sales(); ++i) {
        const Answer& a = answers[std::size_t(i)];
        const QString id = group.ids[i];
        if (!a.given) {
            notReached(i, QStringLiteral("服务器没有返回该单据的上传结果"));
        } else if (a.code != 0) {
            // A refused sale keeps POSXS_ZT=0, so the next run selects it again.
            refused(i, a.reply);
        } else if (!marks.ok()) {
            notReached(i, marks.error());
        } else if (const sql::Result mark = local.exec(QStringLiteral("update pj_ck set POSXS_ZT=1 where id=:id"),
                                                       {{QStringLiteral("id"), id}});
                   !mark.ok) {
            // Counted here and not through notReached() because the log must say that the server
            // has the sale and only the local mark failed.
            ++m_counts.notReached;
            noteWhy(m_notReachedWhy, mark.error);
            m_log(QStringLiteral("上传成功，但本地标记失败，单据号：") + id + QStringLiteral("，出错信息：")
                  + mark.error);
        } else {
            // The server's number is logged only when it differs from the local id.
            const QString other = a.number != id ? QStringLiteral("，服务器单号：") + a.number : QString();
            // The start of the reply text is what separates a sale booked earlier from one booked
            // now; both get the same mark.
            if (a.reply.startsWith(pricing::kSaleSavedBefore)) {
                ++m_counts.already;
                m_log(QStringLiteral("该单据已经上传过，单据号：") + id + other);
            } else {
                ++m_counts.sent;
                m_log(QStringLiteral("上传数据成功！单据号：") + id + other
                      + (a.reply.isEmpty() ? QString() : QStringLiteral("（") + a.reply + QStringLiteral("）")));
            }
        }
        handled();
    }
    // When the commit fails, none of this group's marks can be counted on. If sent rose from 100
    // to 195 and already from 0 to 3, marked is 98: both counts return to 100 and 0, and 98 moves
    // to notReached.
    if (marks.ok() && !marks.commit()) {
        const int marked = m_counts.sent - before.sent + m_counts.already - before.already;
        m_counts.sent = before.sent;
        m_counts.already = before.already;
        m_counts.notReached += marked;
        m_log(QStringLiteral("上传成功，但本地标记失败，共 %1 笔，出错信息：").arg(marked) + marks.error());
        if (marked > 0) noteWhy(m_notReachedWhy, marks.error());
    }
    group.clear();
}

}   // namespace qm::pos
