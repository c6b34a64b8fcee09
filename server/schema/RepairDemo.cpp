// The repair service's demo rows: two outside repair stations, repair items with their
// technicians' commissions (one disabled), and repair orders of both tracks at every step
// before the pick-up, with the estimate lines of the in-store ones, taken in at the head office
// and at the 天河 branch over the last days.
#include "server/schema/Schema.h"
#include <QDate>
#include <QStringList>

namespace qm::schema {

namespace {

// The literals go straight into SQL text. The plain texts are set between single quotes by the
// insert, so an apostrophe in one would end its value early; steps and lines are SQL fragments
// that bring their own quotes. Nothing derives steps from state, so the two must be kept in
// agreement by hand.
struct DemoOrder {
    int daysAgo;
    const char* customer;
    const char* contact;
    const char* phone;
    const char* serial;
    const char* goods;
    int warranty;   // Wxjl_Bxzt
    int kind;       // Wxjl_Wxzt
    int state;      // Wxjl_Khwxzt
    const char* employee;
    const char* fault;
    const char* chain;
    const char* steps;   // the step groups' columns of its state, as "col=value, ..."
    const char*
        lines;   // its estimate lines: Wxxmjl_ID, Wxxmjl_Mc, Wxxmjl_Cb, Wxxmjl_Je, Wxxmjl_Bz, lines split by '|'
};

// %1 stands for the day of the step ("yyyy-mm-dd").
const DemoOrder kOrders[] = {
    {0, "广州新星网吧", "陈先生", "13912345678", "SN1000", "华硕 天选 笔记本电脑", 0, 0, 0, "张伟", "不开机", "01", "",
     ""},
    {0, "黄同学", "黄同学", "13560001111", "", "联想 拯救者 台式机", 2, 2, 0, "张伟", "蓝屏", "01", "", ""},
    {1, "番禺远航网络", "梁先生", "13822223333", "HP-77102", "惠普 打印机", 1, 1, 1, "张伟", "卡纸", "01",
     "Wxjl_Fc_Fcrq='%1', Wxjl_Fc_Wxdmc='华硕授权维修中心', Wxjl_Fc_Wxdlxr='周工', Wxjl_Fc_Wxdlxdh='020-85550001',"
     " Wxjl_Fc_Wxdlxdz='天河区石牌西路 8 号', Wxjl_Fc_jbr='张伟', Wxjl_Fc_bz='加急'",
     ""},
    {3, "陈女士", "陈女士", "13600002222", "KS-16G-0091", "金士顿 16G 内存条", 0, 0, 2, "李娜", "无显示", "01",
     "Wxjl_Fc_Fcrq='%1', Wxjl_Fc_Wxdmc='金士顿售后服务站', Wxjl_Fc_Wxdlxr='林小姐', Wxjl_Fc_Wxdlxdh='0755-83330002',"
     " Wxjl_Fc_Wxdlxdz='华强北路 12 号', Wxjl_Fc_jbr='李娜', Wxjl_Fh_Fhrq='%1', Wxjl_Fh_jbr='李娜', Wxjl_Fh_je=0,"
     " Wxjl_Fh_cb=0, Wxjl_Fh_wxcs='换新', Wxjl_Fh_ch='KS-16G-0107'",
     ""},
    {2, "刘先生", "刘先生", "13700003333", "", "戴尔 笔记本电脑", 1, 2, 4, "张伟", "进水", "01",
     "Wxjl_Gj_Gjrq='%1', Wxjl_Gj_Gjjbr='王强', Wxjl_Gj_Wxxm='主板维修;清洁除尘;', Wxjl_Gj_Cb=120, Wxjl_Gj_Je=310",
     "'00004', '主板维修', 120, 260, '进水腐蚀'|'00002', '清洁除尘', 0, 50, ''"},
    {2, "王女士", "王女士", "13800004444", "", "联想 笔记本电脑", 2, 2, 5, "张伟", "屏幕碎裂", "01",
     "Wxjl_Gj_Gjrq='%1', Wxjl_Gj_Gjjbr='王强', Wxjl_Gj_Wxxm='更换屏幕;', Wxjl_Gj_Cb=300, Wxjl_Gj_Je=480,"
     " Wxjl_Pg_rq='%1', Wxjl_Pg_Yg='王强', Wxjl_Pg_bz='今天完成'",
     "'00001', '更换屏幕', 300, 480, '原装屏'"},
    {4, "天河学生电脑社", "黄同学", "13560001111", "", "组装台式机", 2, 2, 6, "李娜", "运行很慢", "02",
     "Wxjl_Gj_Gjrq='%1', Wxjl_Gj_Gjjbr='王强', Wxjl_Gj_Wxxm='清洁除尘;重装系统;', Wxjl_Gj_Cb=0, Wxjl_Gj_Je=130,"
     " Wxjl_Pg_rq='%1', Wxjl_Pg_Yg='王强', Wxjl_Wg_Wgrq='%1', Wxjl_Wg_Wgjbr='李娜', Wxjl_Wg_cb=0, Wxjl_Wg_je=130",
     "'00002', '清洁除尘', 0, 50, ''|'00003', '重装系统', 0, 80, ''"},
    {1, "周先生", "周先生", "13900005555", "", "华为 平板电脑", 2, 2, 0, "李娜", "无法充电", "02", "", ""},
};

QString u8(const char* s) { return QString::fromUtf8(s); }

}   // namespace

// Only appends statements, which seedDemo runs with the rest of its list. Days are counted back
// from today, so the orders look recent whenever the demo is seeded.
void addRepairDemoRows(QStringList& s, const QDate& today)
{
    // The orders repeat these rows by value: station names in Wxjl_Fc_Wxdmc, and item code, name,
    // cost and price in the estimate lines. Item 00004 has 120 and 260 in both places, so a figure
    // changed here has to be changed in kOrders too.
    s << "insert into Wxd (Wxd_ID, Wxd_Mc, Wxd_Mcjm, Wxd_Lxr, Wxd_Lxdh, Wxd_Lxdz, Wxd_bz) values"
         " ('00001', '华硕授权维修中心', 'HSSQWXZX', '周工', '020-85550001', '天河区石牌西路 8 号', '华硕、惠普'),"
         " ('00002', '金士顿售后服务站', 'JSDSHFWZ', '林小姐', '0755-83330002', '华强北路 12 号', '内存、固态硬盘')"
      << "insert into Wxxm (Wxxm_ID, Wxxm_Mc, Wxxm_Mcjm, Wxxm_Cb, Wxxm_dj, Wxxm_yg, Wxxm_tc, Wxxm_bz, Wxxm_zt) values"
         " ('00001', '更换屏幕', 'GHPM', 300, 480, '王强', 30, '含屏幕', 0),"
         " ('00002', '清洁除尘', 'QJCC', 0, 50, '王强', 5, '', 0),"
         " ('00003', '重装系统', 'ZZXT', 0, 80, '', 10, '', 0),"
         " ('00004', '主板维修', 'ZBWX', 120, 260, '王强', 20, '', 0),"
         " ('00005', '数据恢复', 'SJHF', 0, 200, '', 0, '已停用', 1)";
    int seq = 0;
    for (const DemoOrder& o : kOrders) {
        const QDate day = today.addDays(-o.daysAgo);
        const QString date = day.toString(QStringLiteral("yyyy-MM-dd"));
        // The sequence runs on through the whole array instead of starting again each day. Seeded
        // on 2025-03-10, the third order, one day old, becomes WX202503090003.
        const QString number =
            QStringLiteral("WX%1%2").arg(day.toString(QStringLiteral("yyyyMMdd"))).arg(++seq, 4, 10, QChar('0'));
        // The arg overload with several arguments takes strings only, so the numbers need calls of
        // their own. Each call fills the lowest places still open, which is why the calls must
        // follow the order %1 to %15.
        s << QStringLiteral(
                 "insert into Wxjl (Wxjl_ID, Wxjl_Khmc, Wxjl_Lxr, Wxjl_Lxdh, Wxjl_Lxdz, Wxjl_Ch, Wxjl_Ys, Wxjl_Xsrq,"
                 " Wxjl_Bxzt, Wxjl_Spmc, Wxjl_Pz, Wxjl_Spbz, Wxjl_djrq, Wxjl_Wxzt, Wxjl_jbr, Wxjl_Gzsm, Wxjl_Wxbz,"
                 " U_Name, Chain_ID, Wxjl_jrrq, Wxjl_Khwxzt) values ('%1', '%2', '%3', '%4', '', '%5', '黑色',"
                 " '%6', %7, '%8', '', '', '%9', %10, '%11', '%12', '', 'admin', '%13', '%14 09:30:00', %15)")
                 .arg(number, u8(o.customer), u8(o.contact), u8(o.phone), u8(o.serial),
                      day.addMonths(-6).toString(QStringLiteral("yyyy-MM-dd")))
                 .arg(o.warranty)
                 .arg(u8(o.goods), date)
                 .arg(o.kind)
                 .arg(u8(o.employee), u8(o.fault), u8(o.chain), date)
                 .arg(o.state);
        // Runs after the insert because it updates that row. The inner arg puts the order's day at
        // each %1 of steps before the text becomes part of the statement.
        if (*o.steps) s << QStringLiteral("update Wxjl set %1 where Wxjl_ID='%2'").arg(u8(o.steps).arg(date), number);
        // Each piece supplies the first five values and the order number the sixth. The order with
        // 120 and 310 in its steps has two lines, 120 + 0 and 260 + 50, so the totals agree; an
        // empty text yields no statement.
        for (const QString& line : u8(o.lines).split(QLatin1Char('|'), Qt::SkipEmptyParts))
            s << QStringLiteral("insert into Wxxmjl (Wxxmjl_ID, Wxxmjl_Mc, Wxxmjl_Cb, Wxxmjl_Je, Wxxmjl_Bz, Wxjl_ID) "
                                "values (%1, '%2')")
                     .arg(line, number);
    }
}

}   // namespace qm::schema
