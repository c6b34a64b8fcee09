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
#include "core/ui/UiService.h"
#include "platform/dataset/DataSet.h"
#include "platform/sql/SqlDatabase.h"
#include "platform/system/Processes.h"
#include <QFile>
#include <QThread>
#include <algorithm>

namespace qm::pos {

namespace {

// QM_TEST_PAUSE_IN_UPLOAD names a file to create once the server answered a sale and before its
// mark is written; the run then waits, so that a test can stop the counter there.
void pauseForTests()
{
    static const QByteArray mark = qgetenv("QM_TEST_PAUSE_IN_UPLOAD");
    if (mark.isEmpty()) return;
    QFile f(QString::fromLocal8Bit(mark));
    if (f.open(QIODevice::WriteOnly)) f.close();
    QThread::sleep(60);
}

struct Columns {
    const sql::Result& r;
    int row;
    Value operator()(const char* name) const
    {
        const QString wanted = QString::fromLatin1(name);
        for (int i = 0; i < r.packet.fields.size(); ++i)
            if (r.packet.fields[i].name.compare(wanted, Qt::CaseInsensitive) == 0)
                return r.packet.rows[std::size_t(row)][std::size_t(i)];
        return {};
    }
};

Currency money(const Value& v) { return Currency::fromDouble(v.toDouble()); }

const QString kNothingSent = QStringLiteral("上传未完成！本次没有上传销售，留待下次上传。");

// The offline run's own server connection goes again once the run ends.
struct ServerForRun {
    bool on = false;
    ~ServerForRun()
    {
        if (!on) return;
        ServerCallLock lock(serverCallLock());
        pub()._Server.reset();
        DM().Con1.close();
    }
};

} // namespace

DataUpload::DataUpload(Log log, Progress progress) : m_log(std::move(log)), m_progress(std::move(progress)) {}

QString DataUpload::Get_Uid(sql::Database& local, const QString& name)
{
    const sql::Result r =
        local.query(QStringLiteral("select id from Users where u_name=:n"), {{QStringLiteral("n"), name}});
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
    if (!signedIn) m_log(told.replace(QChar(13), QString()));
    return signedIn;
}

bool DataUpload::Data_Upload()
{
    m_counts = {};
    m_refusedWhy.clear();
    m_notReachedWhy.clear();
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
    sql::Database& local = *localDatabase();
    if (!keyUnsentSales(local)) return false;
    const sql::Result heads = local.query(QStringLiteral("select * from pj_ck where POSXS_ZT=0 order by auto_id"));
    if (!heads.ok) {
        m_log(QStringLiteral("上传失败，出错信息：") + heads.error);
        return false;
    }
    const int total = int(heads.packet.rows.size());
    // The marks of a group of sales are written in one local transaction, each in a savepoint of
    // its own: a mark lost when the run stops costs nothing, the server knowing the sale's key
    // answers it with its number the next time.
    for (int first = 0; first < total; first += kMarksPerCommit) {
        const Counts before = m_counts;
        sql::Database::Transaction group = local.transaction();
        if (!group.ok()) {
            m_log(QStringLiteral("上传失败，出错信息：") + group.error());
            m_counts.notReached += total - first;
            noteWhy(m_notReachedWhy, group.error());
            break;
        }
        const int end = std::min(total, first + kMarksPerCommit);
        for (int i = first; i < end; ++i) {
            uploadOne(local, heads, i);
            if (m_progress) m_progress(i + 1, total);
        }
        if (!group.commit()) {
            const int marked = m_counts.sent - before.sent + m_counts.already - before.already;
            m_counts.sent = before.sent;
            m_counts.already = before.already;
            m_counts.notReached += marked;
            m_log(QStringLiteral("上传成功，但本地标记失败，共 %1 笔，出错信息：").arg(marked) + group.error());
            if (marked > 0) noteWhy(m_notReachedWhy, group.error());
        }
    }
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
    const auto part = [&](const QString& what, int count, const QStringList& why) {
        if (count == 0) return;
        parts << what.arg(count) + (why.isEmpty() ? QString() : QStringLiteral("（") + why.join(QStringLiteral("；")) + QStringLiteral("）"));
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
    if (keyless.packet.rows.empty()) return true;
    sql::Database::Transaction t = local.transaction();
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

void DataUpload::uploadOne(sql::Database& local, const sql::Result& heads, int row)
{
    const Columns h{heads, row};
    const QString id = h("id").toString();
    const QString key = h("POS_Key").toString();
    if (key.isEmpty()) {   // keyUnsentSales gave every unsent sale its key
        ++m_counts.notReached;
        noteWhy(m_notReachedWhy, QStringLiteral("没有销售标识"));
        m_log(QStringLiteral("未能上传，单据号：") + id + QStringLiteral("，出错信息：没有销售标识"));
        return;
    }

    CounterHead head;
    const QString member = h("C_id").toString();
    head.ghs_id = member.isEmpty() ? h("InvoiceNO").toString() : member;
    head.ghs_Name = h("C_Name").toString();
    head.rq = h("Date_Time").toString();
    head.ckmc = h("W_Name").toString();
    head.ygmc = h("Personnel_Name").toString();
    head.U_name = h("U_Name").toString();
    head.u_id = Get_Uid(local, head.U_name);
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
    DataSet CDS_DJ, CDS_Ls;
    fillHeadPacket(CDS_DJ, head);

    const sql::Result lines = local.query(
        QStringLiteral("select PartBasic.P_ID,P_Name,P_Unit,P_Type,dj,dzl,sl,ch,ys,pz,bz,P_RetailPrice,P_Member_Price,\n"
                       "kc_sp,P_jf,P_jf_zt,sptj,T_P_Unit,th_id from PartBasic,StockChange where PartBasic.P_ID=StockChange.P_ID\n"
                       "and StockChange.id=:id order by StockChange.Auto_ID"),
        {{QStringLiteral("id"), id}});
    if (!lines.ok) {
        ++m_counts.notReached;
        noteWhy(m_notReachedWhy, lines.error);
        m_log(QStringLiteral("上传失败，出错明细单据[") + id + QStringLiteral("]，出错信息：") + lines.error);
        return;
    }
    createFrom(CDS_Ls, lineFields());
    for (int i = 0; i < int(lines.packet.rows.size()); ++i) {
        const Columns l{lines, i};
        // The ledger keeps the line's mode and its remark in one text: mode, then ";" and the remark.
        const QString bz = l("bz").toString();
        const qsizetype cut = bz.indexOf(QLatin1Char(';'));
        const QString unit = l("T_P_Unit").toString();
        CDS_Ls.append();
        CDS_Ls.setValue(QStringLiteral("P_id"), l("P_ID"));
        CDS_Ls.setValue(QStringLiteral("p_name"), l("P_Name"));
        CDS_Ls.setValue(QStringLiteral("T_P_Unit"), unit.isEmpty() ? l("P_Unit") : Value(unit));
        CDS_Ls.setValue(QStringLiteral("P_Unit"), l("P_Unit"));
        CDS_Ls.setValue(QStringLiteral("P_Type"), l("P_Type"));
        CDS_Ls.setValue(QStringLiteral("dj"), money(l("dj")));
        CDS_Ls.setValue(QStringLiteral("DZL"), l("dzl").isNull() ? 1.0 : l("dzl").toDouble());
        CDS_Ls.setValue(QStringLiteral("sl"), l("sl").toDouble());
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
        CDS_Ls.post();
    }

    PublicState& s = pub();
    QString number, localError;
    const std::optional<int> answer = callServerQuiet(
        [&] {
            return s._Server.pos()->Save_HyXs(s.Client_Database, s.Result_Str, number,
                                              rpc::Variant::packet(CDS_Ls.data()), rpc::Variant::packet(CDS_DJ.data()));
        },
        &localError);
    if (!answer) {
        ++m_counts.notReached;
        const QString why = localError.isEmpty() ? QStringLiteral("连接服务器失败！") : localError;
        noteWhy(m_notReachedWhy, why);
        m_log(QStringLiteral("未能上传，单据号：") + id + QStringLiteral("，出错信息：") + why);
        return;
    }
    if (*answer != 0) {
        ++m_counts.refused;
        noteWhy(m_refusedWhy, s.Result_Str);
        m_log(QStringLiteral("上传失败，单据号：") + id + QStringLiteral("，服务器返回提示！") + s.Result_Str);
        return;
    }
    const bool before = s.Result_Str.startsWith(pricing::kSaleSavedBefore);
    const QString reply = s.Result_Str;
    pauseForTests();
    const sql::Result mark =
        local.exec(QStringLiteral("update pj_ck set POSXS_ZT=1 where id=:id"), {{QStringLiteral("id"), id}});
    if (!mark.ok) {
        ++m_counts.notReached;
        noteWhy(m_notReachedWhy, mark.error);
        m_log(QStringLiteral("上传成功，但本地标记失败，单据号：") + id + QStringLiteral("，出错信息：") + mark.error);
        return;
    }
    const QString other = number != id ? QStringLiteral("，服务器单号：") + number : QString();
    if (before) {
        ++m_counts.already;
        m_log(QStringLiteral("该单据已经上传过，单据号：") + id + other);
    } else {
        ++m_counts.sent;
        m_log(QStringLiteral("上传数据成功！单据号：") + id + other + (reply.isEmpty() ? QString() : QStringLiteral("（") + reply + QStringLiteral("）")));
    }
}

} // namespace qm::pos
