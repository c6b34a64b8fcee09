/*
 * Holds one table that describes every repair order list, and turns an entry of it plus the
 * operator's filter into a select on Wxjl. An entry names the column groups, the fixed condition,
 * the state texts, the branch rule and the date column, so a list is changed in the table and not
 * in the code that builds the statement. The codes for warranty, kind and state become texts
 * inside the SQL, from the same tables that kindText, warrantyText and stateText read. The two
 * technician reports have statements of their own but share one condition.
 */
#include "backoffice/repair/RepairOrders.h"
#include "backoffice/members/MemberQueries.h"
#include "platform/sql/SqlDatabase.h"

namespace qm::repair {

namespace {

QString u8(const char* s) { return QString::fromUtf8(s); }

struct KindTexts {
    const char* intake;
    const char* other;
};
// Indexed by the kind: 0, 1, and 2 for everything else. Both wordings of a row mean the same kind;
// ListSpec::intakeTexts picks the one a list shows.
const KindTexts kKindTexts[] = {
    {"在保配件返厂(维修站)维修", "在保手机返厂(维修站)维修"},
    {"过保配件返厂(维修站)维修", "过保手机返厂(维修站)维修"},
    {"店内维修", "店内维修"},
};
const char* const kWarrantyTexts[] = {"在保", "过保", "其它"};

struct GroupColumns {
    Group group;
    const char* columns;
};
// groupColumns splits each text at single blanks, so the blank that opens a continued literal is
// needed: without it Wxjl_Spmc and Wxjl_Pz would run together into one name.
const GroupColumns kGroups[] = {
    {GroupIntake,
     "Wxjl_ID Wxjl_jrrq Wxjl_Khmc Wxjl_Lxr Wxjl_Lxdh Wxjl_Lxdz Wxjl_Ch Wxjl_Ys Wxjl_Xsrq Wxjl_Bxzt Wxjl_Spmc"
     " Wxjl_Pz Wxjl_Spbz Wxjl_djrq Wxjl_Wxzt Wxjl_jbr Wxjl_Gzsm Wxjl_Wxbz U_Name Chain_ID Wxjl_Khwxzt"},
    {GroupEstimate, "Wxjl_Gj_Gjrq Wxjl_Gj_Gjjbr Wxjl_Gj_bz Wxjl_Gj_Wxxm Wxjl_Gj_Cb Wxjl_Gj_Je"},
    {GroupDispatch, "Wxjl_Pg_rq Wxjl_Pg_Yg Wxjl_Pg_bz"},
    {GroupCompletion, "Wxjl_Wg_Wgrq Wxjl_Wg_Wgjbr Wxjl_Wg_bz Wxjl_Wg_cb Wxjl_Wg_je"},
    {GroupSend, "Wxjl_Fc_Fcrq Wxjl_Fc_Wxdmc Wxjl_Fc_Wxdlxr Wxjl_Fc_Wxdlxdh Wxjl_Fc_Wxdlxdz Wxjl_Fc_jbr Wxjl_Fc_bz"},
    {GroupReturn, "Wxjl_Fh_Fhrq Wxjl_Fh_jbr Wxjl_Fh_je Wxjl_Fh_cb Wxjl_Fh_wxcs Wxjl_Fh_ch Wxjl_Fh_bz"},
    {GroupPickup, "Wxjl_Qj_Qjrq Wxjl_Qj_jbr Wxjl_Qj_je Wxjl_Qj_Fkfs Wxjl_Qj_bz"},
    {GroupCommission, "Wxjl_Qj_Ygtc"},
};

// The state texts of each list.
const StateText kSendStates[] = {{0, "已登记待返厂"}, {1, "已返厂"}};
const StateText kReturnStates[] = {{0, "已登记待返厂"}, {1, "已返厂未返回"}, {2, "送厂已返回"}};
const StateText kFactoryPickupStates[] = {{0, "已登记待返厂"}, {1, "已返厂未返回"}, {2, "送厂已返回"}, {3, "已取机"}};
const StateText kEstimateStates[] = {{0, "已登记待估价"}, {4, "已估价"}};
const StateText kDispatchStates[] = {{5, "已派工"}, {4, "已估价未派工"}};
const StateText kCompletionStates[] = {{5, "已派工未完成"}, {6, "已完成"}};
// The order of the entries has no effect on the result, since each becomes its own "when" on a
// different value.
const StateText kInStoreStates[] = {
    {0, "已登记待维修"}, {4, "已估价待派工"}, {5, "已派工"}, {6, "已完工待取机"}, {3, "已取机"}};

constexpr unsigned kInStoreGroups = GroupEstimate | GroupDispatch | GroupCompletion | GroupPickup | GroupSend;

// The condition goes into the statement as it stands and sets the widest range of a list; the
// operator's state filter can only narrow it. Where a list has state texts, they cover each state
// its condition admits, since a state without one would show an empty text. The two pick-up lists
// share their form names and differ by ListKind.
const ListSpec kLists[] = {
    {ListKind::Intake,
     "TF_Wx_Wxdj",
     "F_Wx_Wxdj",
     "维修登记",
     "Wxjl_Khwxzt=0",
     0,
     true,
     {},
     BranchRule::ByRight,
     "Wxjl_djrq"},
    {ListKind::Send, "TF_Wx_Fcwx", "F_Wx_Fcwx", "返厂(维修点)维修登记", "Wxjl_Khwxzt in (0,1) and Wxjl_Wxzt in (0,1)",
     GroupSend, false, kSendStates, BranchRule::ByRight, "Wxjl_djrq"},
    {ListKind::Return, "TF_Wx_Scfh", "F_Wx_Scfh", "送厂返回", "Wxjl_Khwxzt in (2,1) and Wxjl_Wxzt in (0,1)",
     GroupSend | GroupReturn, false, kReturnStates, BranchRule::ByRight, "Wxjl_djrq"},
    {ListKind::Estimate, "TF_Wx_Gjpg", "F_Wx_Gjpg", "维修估价", "Wxjl_Khwxzt in (0,4) and Wxjl_Wxzt=2",
     GroupEstimate | GroupSend, false, kEstimateStates, BranchRule::ByRight, "Wxjl_djrq"},
    {ListKind::Dispatch, "TF_Wx_Pg", "F_Wx_Pg", "维修派工", "Wxjl_Khwxzt in (5,4) and Wxjl_Wxzt=2",
     GroupEstimate | GroupDispatch | GroupSend, false, kDispatchStates, BranchRule::ByRight, "Wxjl_djrq"},
    {ListKind::Completion, "TF_Wx_Wxwc", "F_Wx_Wxwc", "维修完成", "Wxjl_Khwxzt in (5,6) and Wxjl_Wxzt=2",
     GroupEstimate | GroupDispatch | GroupCompletion | GroupSend, false, kCompletionStates, BranchRule::ByRight,
     "Wxjl_djrq"},
    {ListKind::PickupFactory, "TF_Wx_Khqj", "F_Wx_Khqj", "返厂(维修点)客户取机",
     "Wxjl_Wxzt in (0,1) and Wxjl_Khwxzt in (0,1,2,3)", GroupSend | GroupReturn | GroupPickup, false,
     kFactoryPickupStates, BranchRule::Always, "Wxjl_djrq"},
    {ListKind::PickupInStore, "TF_Wx_Khqj", "F_Wx_Khqj", "店内维修客户取机",
     "Wxjl_Khwxzt in (0,4,5,6,3) and Wxjl_Wxzt=2", kInStoreGroups, false, kInStoreStates, BranchRule::ByRight,
     "Wxjl_djrq"},
    {ListKind::Settled, "TF_Wx_Wxjscx", "F_Wx_Wxjscx", "维修结算查询", "Wxjl_Khwxzt=3", kInStoreGroups, false,
     kInStoreStates, BranchRule::ByRight, "Wxjl_Qj_Qjrq"},
};

// The "else" also catches null, which matches no "when": an order without a warranty code gets the
// same text as one with an unknown code.
QString caseOf(const QString& column, const QList<QPair<int, QString>>& texts, const QString& otherwise,
               const QString& alias)
{
    QString s = QStringLiteral("case ") + column;
    for (const auto& [value, text] : texts) s += QStringLiteral(" when %1 then %2").arg(value).arg(sql::quote(text));
    return s + QStringLiteral(" else %1 end as %2").arg(sql::quote(otherwise), alias);
}

}   // namespace

QString kindText(int kind, bool intake)
{
    const KindTexts& t = kKindTexts[kind == 0 || kind == 1 ? kind : 2];
    return u8(intake ? t.intake : t.other);
}

QString warrantyText(int warranty) { return u8(kWarrantyTexts[warranty == 0 || warranty == 1 ? warranty : 2]); }

// The columns come in the order of kGroups, whatever bits are set: GroupSend | GroupEstimate gives
// the estimate columns first.
QStringList groupColumns(unsigned groups)
{
    QStringList columns;
    for (const GroupColumns& g : kGroups)
        if (groups & g.group) columns << QString::fromLatin1(g.columns).split(QLatin1Char(' '));
    return columns;
}

const ListSpec& listSpec(ListKind kind)
{
    for (const ListSpec& s : kLists)
        if (s.kind == kind) return s;
    // The table's first entry, the intake list, also serves a kind that has none, so the reference
    // returned is valid in every case.
    return kLists[0];
}

QString stateText(ListKind kind, int state)
{
    for (const StateText& t : listSpec(kind).states)
        if (t.state == state) return u8(t.text);
    // An empty text matches the "else" of the state column in listSql, so a state unknown to the
    // list reads the same in both.
    return {};
}

QString listSql(const ListSpec& listDef, const ListFilter& f)
{
    // The intake columns are in every list, so an entry's groups name only what it adds; that is
    // why the intake list has 0.
    QStringList columns = groupColumns(GroupIntake | listDef.groups);
    columns << caseOf(QStringLiteral("Wxjl_Bxzt"), {{0, warrantyText(0)}, {1, warrantyText(1)}}, warrantyText(2),
                      QStringLiteral("Wxjl_Bxztsm"));
    columns << caseOf(QStringLiteral("Wxjl_Wxzt"),
                      {{0, kindText(0, listDef.intakeTexts)}, {1, kindText(1, listDef.intakeTexts)}},
                      kindText(2, listDef.intakeTexts), QStringLiteral("Wxjl_Wxztsm"));
    // A list without state texts gets no Wxjl_Khwxztsm column at all.
    if (!listDef.states.empty()) {
        QList<QPair<int, QString>> texts;
        for (const StateText& t : listDef.states) texts << qMakePair(t.state, u8(t.text));
        columns << caseOf(QStringLiteral("Wxjl_Khwxzt"), texts, QString(), QStringLiteral("Wxjl_Khwxztsm"));
    }
    QString sql = QStringLiteral("select ") + columns.join(QLatin1Char(',')) + QStringLiteral(" from Wxjl where ")
        + QString::fromLatin1(listDef.condition);
    if (listDef.branch == BranchRule::Always) sql += QStringLiteral(" and Chain_ID=") + sql::quote(f.chainId);
    // The dates are compared as text, which works because yyyy-MM-dd sorts by time. Cutting to ten
    // characters keeps the last day whole: "2024-05-31 18:20:00" becomes "2024-05-31" and passes
    // "<=", while the full text would sort after it.
    const QString date = QStringLiteral("left(%1,10)").arg(QString::fromLatin1(listDef.dateColumn));
    sql += QStringLiteral(" and %1>=%2 and %1<=%3")
               .arg(date, sql::quote(f.from.toString(QStringLiteral("yyyy-MM-dd"))),
                    sql::quote(f.to.toString(QStringLiteral("yyyy-MM-dd"))));
    // The text as typed, found literally (quotes and wildcards as characters).
    if (!f.search.trimmed().isEmpty())
        sql += members::containsAny({QStringLiteral("Wxjl_ID"), QStringLiteral("Wxjl_Khmc"),
                                     QStringLiteral("Wxjl_Lxdh"), QStringLiteral("Wxjl_Ch")},
                                    f.search);
    // Tests whether a state was chosen, not its value, so state 0 filters like any other.
    if (f.state) sql += QStringLiteral(" and Wxjl_Khwxzt=%1").arg(*f.state);
    // BranchRule::Always was handled above and ignores allBranches, so the statement holds at most
    // one Chain_ID condition.
    if (listDef.branch == BranchRule::ByRight && !f.allBranches)
        sql += QStringLiteral(" and Chain_ID=") + sql::quote(f.chainId);
    return sql;
}

QString listSql(ListKind kind, const ListFilter& filter) { return listSql(listSpec(kind), filter); }

namespace {

// Returns the statement from " from" onwards, so the summary and the detail count the same rows:
// orders of kind 2 in state 3, by pick-up date with both days included. An empty technician means
// all of them.
QString technicianCondition(const QDate& from, const QDate& to, const QString& technician)
{
    QString c = QStringLiteral(" from Wxjl where Wxjl_Khwxzt=3 and Wxjl_Wxzt=2 and left(Wxjl_Qj_Qjrq,10)>=%1 and "
                               "left(Wxjl_Qj_Qjrq,10)<=%2")
                    .arg(sql::quote(from.toString(QStringLiteral("yyyy-MM-dd"))),
                         sql::quote(to.toString(QStringLiteral("yyyy-MM-dd"))));
    if (!technician.isEmpty()) c += QStringLiteral(" and Wxjl_Pg_Yg=") + sql::quote(technician);
    return c;
}

}   // namespace

// One row for each technician: cs is the number of orders, the sums keep the names of their
// columns so that a grid can bind to them.
QString technicianSummarySql(const QDate& from, const QDate& to, const QString& technician)
{
    return QStringLiteral(
               "select Wxjl_Pg_Yg,count(*) as cs,sum(Wxjl_Wg_cb) as Wxjl_Wg_cb,sum(Wxjl_Wg_je) as Wxjl_Wg_je,"
               "sum(Wxjl_Qj_Ygtc) as Wxjl_Qj_Ygtc")
        + technicianCondition(from, to, technician) + QStringLiteral(" group by Wxjl_Pg_Yg");
}

// One row for each order behind the summary, so for the same dates and technician its row count
// equals the total of cs.
QString technicianDetailSql(const QDate& from, const QDate& to, const QString& technician)
{
    return QStringLiteral(
               "select Wxjl_ID,Wxjl_jrrq,Wxjl_Qj_Qjrq,Wxjl_Pg_Yg,Wxjl_Wg_cb,Wxjl_Qj_je,Wxjl_Gj_Wxxm,Wxjl_Qj_jbr,"
               "Wxjl_Qj_bz")
        + technicianCondition(from, to, technician);
}

}   // namespace qm::repair
