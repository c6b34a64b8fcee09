// print_samples <folder>: prints a sample of each of the thirteen documents through the
// shipped templates (the program folder's report/) into <folder>/<template>.pdf, for a look at
// the layout with real-looking Chinese data.
#include "core/print/U_Print.h"
#include "platform/dataset/DataSet.h"
#include "platform/report/Output.h"
#include "platform/report/Report.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <cstdio>

namespace {

using namespace qm;
using namespace qm::print;

// Reads the literal as UTF-8, which the Chinese text needs. The values passed through fromLatin1
// or assigned as plain literals are ASCII.
QString u8(const char* s) { return QString::fromUtf8(s); }

// Refills the dataset with count rows, so one dataset can serve many prints one after another. A
// count of 0 leaves the fields defined and no rows.
void lines(DataSet& ds, int count)
{
    // The dataset may still hold the fields and rows of the previous sample. They go first, or the
    // addFieldDef calls below would define the same names a second time.
    ds.close();
    ds.clearFieldDefs();
    for (const char* f : {"P_ID", "P_Name", "P_Brand", "P_Unit", "T_P_Unit", "ch", "bz"})
        ds.addFieldDef(QString::fromLatin1(f), FieldType::String, 200);
    for (const char* f : {"dj", "sl", "dzl", "zje"}) ds.addFieldDef(QString::fromLatin1(f), FieldType::Float);
    ds.createDataSet();
    const struct {
        const char* id;
        const char* name;
        const char* brand;
        const char* unit;
        const char* ch;
        double dj, sl, dzl;
        const char* bz;
    } goods[] = {
        {"A0001", "联想扬天M4000q台式电脑（i5-12400/16G/512G固态）", "M4000q-i5", "台", "PF3XK2M9", 3899, 1, 1, ""},
        {"B0002", "罗技M330无线静音鼠标", "M330", "个", "", 89.5, 2, 0.9, "赠品包装"},
        {"C0003", "金士顿16G DDR4 3200 台式机内存条", "KVR32N22S8", "条", "KS2024050001", 329, 1, 1, ""},
        {"D0004", "三星870 EVO 1TB SATA固态硬盘", "MZ-77E1T0B", "块", "S6PTNZ0T123", 599, 1, 0.95, "整机加装"},
        {"E0005", "TP-LINK TL-WDR5620 千兆双频无线路由器", "TL-WDR5620", "台", "", 159, 3, 1, ""},
    };
    for (int i = 0; i < count; ++i) {
        // The five goods repeat: a count of 14 takes entries 0 to 4, 0 to 4 again, then 0 to 3, so
        // the same P_ID can stand on several rows.
        const auto& g = goods[i % 5];
        ds.append();
        ds.setValue(QStringLiteral("P_ID"), QString::fromLatin1(g.id));
        ds.setValue(QStringLiteral("P_Name"), u8(g.name));
        ds.setValue(QStringLiteral("P_Brand"), QString::fromLatin1(g.brand));
        ds.setValue(QStringLiteral("P_Unit"), u8(g.unit));
        ds.setValue(QStringLiteral("T_P_Unit"), u8(g.unit));
        ds.setValue(QStringLiteral("ch"), QString::fromLatin1(g.ch));
        ds.setValue(QStringLiteral("bz"), u8(g.bz));
        ds.setValue(QStringLiteral("dj"), g.dj);
        ds.setValue(QStringLiteral("sl"), g.sl);
        ds.setValue(QStringLiteral("dzl"), g.dzl);
        // The product is stored unrounded; for B0002 it is 89.5 * 2 * 0.9 = 161.1.
        ds.setValue(QStringLiteral("zje"), g.dj * g.sl * g.dzl);
        ds.post();
    }
    // The loop leaves the cursor on the last row added; this puts it back at the top for the print
    // that follows.
    ds.first();
}

// The amounts are fixed and agree among themselves: yfje 5399.05 is sfje 5000 plus yhje 99.05 plus
// qkje 300. They are not summed from the rows of lines(), so change them together.
TPrintck customer()
{
    TPrintck p;
    p.khmc = u8("深圳市华强北赛格电脑城三楼3A028铺");
    p.lxr = u8("李经理");
    p.lxdh = "13800138000";
    p.lxdz = u8("深圳市福田区华强北路1002号赛格广场3楼");
    p.djrq = "2024-05-06 10:25:31";
    p.djid = "CK20240506001";
    p.ckmc = u8("总仓");
    p.ckmc_t = u8("总仓");
    p.ckmc_s = u8("门店仓");
    p.jbr = u8("张三");
    p.khqk = u8("客户欠款：1280.00");
    p.fkfs = u8("微信支付");
    p.bz = u8("含上门安装调试，三年上门保修");
    p.czy = "admin";
    p.yfje = Currency::fromDouble(5399.05);
    p.sfje = Currency::fromInt(5000);
    p.yhje = Currency::fromDouble(99.05);
    p.qkje = Currency::fromInt(300);
    p.fph = "44031234";
    p.Kdmc = u8("顺丰速运");
    p.Kddh = "SF1234567890123";
    p.dhje = Currency::fromDouble(5399.05);
    p.ydje = Currency::fromInt(1000);
    p.hh_tje = Currency::fromInt(329);
    p.hh_sje = Currency::fromInt(599);
    p.hhfkzt = 0;
    return p;
}

// yfje, sfje and dhje carry the same 5399.05 here. Unlike customer(), djrq holds a date without a
// time.
TPrintrk supplier()
{
    TPrintrk p;
    p.ghsmc = u8("深圳市华硕电子科技有限公司");
    p.lxr = u8("王五");
    p.lxdh = "0755-26001234";
    p.lxdz = u8("深圳市南山区科技园南区高新南一道");
    p.djrq = "2024-05-06";
    p.djid = "RK20240506001";
    p.ckmc = u8("总仓");
    p.jbr = u8("张三");
    p.ghsqk = u8("我方欠款：12000.00");
    p.fkfs = u8("银行转账");
    p.czy = "admin";
    p.yfje = Currency::fromDouble(5399.05);
    p.sfje = Currency::fromDouble(5399.05);
    p.dhje = Currency::fromDouble(5399.05);
    p.ydje = Currency::fromInt(2000);
    p.fph = "44035678";
    return p;
}

}   // namespace

int main(int argc, char** argv)
{
    // Must exist before the logo is drawn, because Qt needs the application object for fonts and
    // text.
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: print_samples <folder>\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    QImage logo(300, 120, QImage::Format_RGB32);
    // A new QImage starts with undefined pixels, so the fill has to come before the drawing.
    logo.fill(Qt::white);
    {
        // The inner block destroys the painter, which ends the painting before the logo is used by
        // the prints.
        QPainter p(&logo);
        p.setBrush(QColor(20, 90, 170));
        p.setPen(Qt::NoPen);
        p.drawEllipse(10, 10, 100, 100);
        p.setPen(QColor(20, 90, 170));
        QFont f(QStringLiteral("Noto Sans CJK SC"), 40, QFont::Bold);
        p.setFont(f);
        p.drawText(QRect(120, 0, 180, 120), Qt::AlignVCenter, QStringLiteral("QM"));
    }
    // Filled by position, and it holds a pointer to logo rather than a copy, so logo has to
    // outlive the prints.
    const CompanyData company{u8("泉码电脑科技有限公司"),
                              u8("深圳市福田区华强北路1002号"),
                              "518031",
                              "0755-83210000",
                              "0755-83211111",
                              "www.quilmar.cn",
                              &logo};
    int failed = 0;
    QString current;
    // Takes the place of the real output: the finished report goes to a PDF. The lambda holds
    // references to company, out, current and failed, so it must not be called after main has
    // returned.
    setDocumentOutput([&](report::Report& r, bool) {
        loadCompany(r, company);
        // A name already set for the payee or the payer is kept; an empty one falls back to the
        // company name.
        if (r.variable(u8("收款单位")).isEmpty()) r.setVariable(u8("收款单位"), company.C_Name);
        if (r.variable(u8("付款单位")).isEmpty()) r.setVariable(u8("付款单位"), company.C_Name);
        QString error;
        if (!report::writePdf(r.layout(), out.filePath(current + QStringLiteral(".pdf")), r.reportTemplate().title,
                              &error)) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            // A failed file is counted and the run goes on, so one bad template does not stop the
            // other samples.
            ++failed;
        }
    });

    DataSet a, b;
    const auto run = [&](DocumentKind kind, const std::function<void()>& print) {
        // Set before print(), because the output lambda builds the file name from it. The text
        // before the first dot is kept, so a template "X.y" gives "X.pdf".
        current = templateFile(kind).section(u'.', 0, 0);
        print();
    };
    run(DocumentKind::Xsck, [&] {
        lines(a, 5);
        Print_Xsck(customer(), a, true);
    });
    run(DocumentKind::Xsth, [&] {
        lines(a, 2);
        Print_Xsth(customer(), a, true);
    });
    run(DocumentKind::Xshh, [&] {
        // This document takes two row sets at once, so b is filled besides a; one dataset refilled
        // would lose the first set.
        lines(a, 1);
        lines(b, 2);
        Print_Xshh(customer(), a, b, true);
    });
    run(DocumentKind::Khjh, [&] {
        lines(a, 3);
        Print_Khjh(customer(), a, true);
    });
    run(DocumentKind::Xsdd, [&] {
        lines(a, 4);
        Print_Xsdd(customer(), a, true);
    });
    run(DocumentKind::Cgjh, [&] {
        lines(a, 14);
        Print_Cgjh(supplier(), a, true);
    });
    run(DocumentKind::Cgth, [&] {
        lines(a, 2);
        Print_Cgth(supplier(), a, true);
    });
    run(DocumentKind::Cgdd, [&] {
        lines(a, 5);
        Print_Cgdd(supplier(), a, true);
    });
    run(DocumentKind::Kcbs, [&] {
        lines(a, 2);
        // These values go in by position and are nearly all text, so two swapped ones still
        // compile and show up only on the page.
        Print_Kcbs({"", "BS20240506001", u8("总仓"), u8("张三"), "admin", "2024-05-06"}, a, true);
    });
    run(DocumentKind::Kcby, [&] {
        lines(a, 2);
        Print_Kcby({"", "BY20240506001", u8("总仓"), u8("张三"), "admin", "2024-05-06"}, a, true);
    });
    run(DocumentKind::Kcdb, [&] {
        lines(a, 5);
        Print_Kcdb({"", "DB20240506001", u8("总仓"), u8("华强北门店仓"), u8("张三"), "admin", "2024-05-06"}, a, true);
    });
    run(DocumentKind::Khskd, [&] {
        Print_Khskd({u8("收回四月、五月货款"), Currency::fromDouble(12345.6), u8("深圳市华强北赛格电脑城三楼3A028铺"),
                     u8("张三"), u8("银行转账"), "admin", "2024-05-06"});
    });
    run(DocumentKind::Ghsfkd, [&] {
        Print_Ghsfkd({u8("支付四月货款"), Currency::fromDouble(8000), u8("深圳市华硕电子科技有限公司"), u8("张三"),
                      u8("现金"), "admin", "2024-05-06"});
    });
    // Exit codes: 0 when no PDF failed, 1 when at least one did, 2 above when the folder argument
    // is missing.
    return failed == 0 ? 0 : 1;
}
