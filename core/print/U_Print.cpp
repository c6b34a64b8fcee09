/*
 * Prints shop documents by turning a record, and where there are lines a data set, into named
 * values on one shared report engine. The Print_ functions take a record the caller filled; the
 * _Cx functions rebuild what they need by SQL from a document number and then call the same Print_
 * function. A print first replaces the shared report with its template, then sets values and binds
 * lines, then hands it to output(), so those steps cannot be reordered. Replaceable slots hold the
 * select, preview and output functions. The member top-up receipt takes a separate path: it is
 * built as raw bytes and sent straight to the receipt printer.
 */
#include "core/print/U_Print.h"

#include "core/net/U_Public.h"
#include "core/ui/UiService.h"
#include "platform/dataset/DataSet.h"
#include "platform/encoding/Gbk.h"
#include "platform/ini/IniFile.h"
#include "platform/ini/ProgramFolder.h"
#include "platform/rawprint/EscPos.h"
#include "platform/rawprint/RawPrinter.h"
#include "platform/report/Output.h"
#include "platform/report/Report.h"
#include "platform/report/UpperMoney.h"
#include "platform/sql/SqlDatabase.h"
#include "platform/types/Format.h"

#include <QDateTime>
#include <QImage>

namespace qm {
namespace print {
namespace {

// Ties a document kind to its template's file name without the suffix and to the title used in
// messages. Both are UTF-8 literals, though only the title holds characters outside ASCII.
struct KindInfo {
    DocumentKind kind;
    const char* file;
    const char* title;
};

// A new kind needs a row here, otherwise info() silently gives it the first row's template and
// title. Apart from that first row the order has no effect.
constexpr KindInfo kKinds[] = {
    {DocumentKind::Xsck, "xsd", "销售单"},       {DocumentKind::Xsth, "xsthd", "销售退货单"},
    {DocumentKind::Xshh, "xshhd", "销售换货单"}, {DocumentKind::Khjh, "khjh", "客户借货单"},
    {DocumentKind::Xsdd, "xsdd", "销售订单"},    {DocumentKind::Cgjh, "rkd", "采购入库单"},
    {DocumentKind::Cgth, "thd", "采购退货单"},   {DocumentKind::Cgdd, "cgdd", "采购订单"},
    {DocumentKind::Kcbs, "bsd", "库存报损单"},   {DocumentKind::Kcby, "byd", "库存报溢单"},
    {DocumentKind::Kcdb, "dbd", "库存调拨单"},   {DocumentKind::Khskd, "skd", "收款单"},
    {DocumentKind::Ghsfkd, "fkd", "付款单"},
};

// Linear search by kind. The returned reference points into the constant table, so it stays valid
// for the life of the program.
const KindInfo& info(DocumentKind kind)
{
    for (const KindInfo& k : kKinds)
        if (k.kind == kind) return k;
    // A kind without a row is treated as the first entry, the sales slip, so callers need no null
    // check.
    return kKinds[0];
}

// Chinese labels and SQL go through here because fromLatin1 would turn each UTF-8 byte into a
// character of its own.
QString u8(const char* text) { return QString::fromUtf8(text); }

// Used for returns, whose amounts are stored below zero: -50 becomes 50, while zero and positive
// amounts pass unchanged.
Currency absolute(Currency c) { return c < Currency() ? -c : c; }

// Head and line columns are read by name; a column the query did not give reads empty.
QString text(const DataSet& ds, const char* field) { return ds.valueIfAny(QString::fromLatin1(field)).toString(); }

// Uses the same tolerant lookup as text(), so the record builders need no branch for a column that
// their query leaves out.
Currency money(const DataSet& ds, const char* field) { return ds.valueIfAny(QString::fromLatin1(field)).toCurrency(); }

// Holds the replacement select function. The static is created on first use, so it exists whenever
// setSelectFunction is called; while it is empty, runSelect uses Select_SQL.
SelectFunction& selectSlot()
{
    static SelectFunction f;
    return f;
}

// Holds the function that takes over the finished report. While it is empty, output() uses
// defaultOutput.
DocumentOutput& outputSlot()
{
    static DocumentOutput f;
    return f;
}

// Holds the preview window's function. Only defaultOutput consults it, so a replaced output
// function has to deal with showPrint itself.
DocumentPreview& previewSlot()
{
    static DocumentPreview f;
    return f;
}

// The queries of the re-prints all pass through this one point, so a function set with
// setSelectFunction sees every one of them.
bool runSelect(const QString& sql, DataSet& ds)
{
    if (const SelectFunction& f = selectSlot()) return f(sql, ds);
    return Select_SQL(sql, ds);
}

// Preview happens only when it is asked for and a preview function is set. Asked for without one,
// the document goes straight to the printer.
void defaultOutput(report::Report& r, bool showPrint)
{
    if (showPrint && previewSlot()) {
        previewSlot()(r);
        return;
    }
    QString why;
    // The title handed to the print job comes from the loaded template, not from kKinds, so it
    // follows whatever sheet was loaded.
    if (!report::printDirect(r.layout(), r.reportTemplate().title, &why))
        ui::messageBox(QStringLiteral("单据没有打印：%1").arg(why), ui::kCaptionInfo, ui::Icon::Warning);
}

void tellNotFound(const QString& djid)
{
    ui::messageBox(QStringLiteral("没有找到单号为“%1”的单据，无法打印。").arg(djid), ui::kCaptionInfo,
                   ui::Icon::Warning);
}

// Runs a re-print query. False when it failed (the SQL gateway has told the operator) or
// found nothing (told here): either way nothing is printed.
bool readStored(const QString& sql, DataSet& ds, const QString& djid)
{
    // This message-free return differs from the one below: a second box here would repeat what the
    // operator has already been told.
    if (!runSelect(sql, ds)) return false;
    if (!ds.active() || ds.isEmpty()) {
        tellNotFound(djid);
        return false;
    }
    // The record builders read the current row, so the cursor has to be on the first row before
    // the data set is handed back.
    ds.first();
    return true;
}

// A re-print whose head is read first: the head becomes the print record, then the same data
// set is refilled with the document's lines.
template <typename MakeRecord, typename Print>
void reprintHeadAndLines(const QString& djid, const QString& headSql, MakeRecord makeRecord, Print print,
                         bool showPrint)
{
    DataSet ds;
    if (!readStored(headSql, ds, djid)) return;
    // The record must be complete before the next query, because that query refills the same data
    // set and the head row is gone afterwards.
    const auto record = makeRecord(ds);
    // Only the head query decides whether the document exists. A line query that succeeds is not
    // tested for rows, and one that fails ends the re-print.
    if (!runSelect(Get_SQL(djid), ds)) return;
    print(record, ds, showPrint);
}

// The links to the caller's data sets end with the print: a re-print frees its lines as soon
// as the print returns, and a later template must never reach them.
class LinesBound {
public:
    // Binds to the report that is in RMReport1() at this moment, so an instance must be created
    // after the template has been loaded. A null lines2 leaves the second name without data.
    LinesBound(DataSet* lines, DataSet* lines2)
    {
        RMReport1().bindDataSet(kLines, lines);
        RMReport1().bindDataSet(kLines2, lines2);
    }
    // Runs on every way out of the printing function, including an exception, while the caller's
    // data sets are still alive.
    ~LinesBound()
    {
        RMReport1().bindDataSet(kLines, nullptr);
        RMReport1().bindDataSet(kLines2, nullptr);
    }
    // A copy would clear the bindings when it was destroyed, while the original was still
    // printing, so copying is ruled out.
    LinesBound(const LinesBound&) = delete;
    LinesBound& operator=(const LinesBound&) = delete;
};

// The last step of every report print. An installed output function replaces the preview and
// direct printing altogether, not only one of them.
void output(bool showPrint)
{
    if (const DocumentOutput& f = outputSlot()) f(RMReport1(), showPrint);
    else defaultOutput(RMReport1(), showPrint);
}

// Common path of the documents that have lines. The template comes first because loading it
// replaces the whole report, and with it anything set earlier; the binding must then last until
// output() returns.
void printLines(DocumentKind kind, const Variables& vars, DataSet* lines, DataSet* lines2, bool showPrint)
{
    // The operator has already been told why the template did not load, so returning without a
    // word is enough.
    if (!prepareReport(kind)) return;
    LinesBound bound(lines, lines2);
    LoadReport();
    for (const auto& [name, value] : vars) RMReport1().setVariable(name, value);
    output(showPrint);
}

// Vouchers have no lines and do not call LoadReport, so the shop's name has to be among vars. They
// always ask for the preview.
void printVoucher(DocumentKind kind, const Variables& vars)
{
    if (!prepareReport(kind)) return;
    for (const auto& [name, value] : vars) RMReport1().setVariable(name, value);
    output(true);
}

}   // namespace

// For a sales slip this gives "xsd" followed by the template suffix.
QString templateFile(DocumentKind kind) { return QString::fromLatin1(info(kind).file) + report::Template::FileSuffix; }
QString documentTitle(DocumentKind kind) { return u8(info(kind).title); }
// Resolved against the program folder rather than the working directory, so the place the program
// was started from does not matter.
QString templatePath(DocumentKind kind) { return inProgramFolder(QStringLiteral("report/") + templateFile(kind)); }

// Returns the function that was set before, so a caller can install its own for a while and put
// the old one back. Passing an empty function restores Select_SQL.
SelectFunction setSelectFunction(SelectFunction select) { return std::exchange(selectSlot(), std::move(select)); }

// Also returns the previous function. With an empty one, documents that ask for a preview are
// printed directly.
DocumentPreview setDocumentPreview(DocumentPreview preview) { return std::exchange(previewSlot(), std::move(preview)); }

// Also returns the previous function. An empty one brings back defaultOutput.
DocumentOutput setDocumentOutput(DocumentOutput out) { return std::exchange(outputSlot(), std::move(out)); }

// Loads into a local first, so when the file cannot be read the shared report keeps its earlier
// content and the caller must stop on false.
bool prepareReport(DocumentKind kind)
{
    QString why;
    auto loaded = report::Report::fromFile(templatePath(kind), &why);
    if (!loaded) {
        ui::messageBox(QStringLiteral("%1没有打印：%2").arg(documentTitle(kind), why), ui::kCaptionInfo,
                       ui::Icon::Warning);
        return false;
    }
    // From here on the shared report is the new template; variables, pictures and line bindings
    // must be set after this.
    RMReport1() = std::move(*loaded);
    return true;
}

// For sheets without lines. It calls the full overload with null data sets, so the blank-path
// check and messages are the same for both.
bool printTemplateFile(const QString& path, const QString& title, const Variables& vars)
{
    return printTemplateFile(path, title, vars, nullptr, nullptr);
}

// Gives code outside this file the same message the re-prints use, since tellNotFound itself is
// local here.
void tellDocumentNotFound(const QString& djid) { tellNotFound(djid); }

// Takes a file name inside the report folder, whereas printTemplateFile takes a path as the
// operator chose it. No data sets are bound, so the sheet can only use variables and the shop's
// data.
bool printFormTemplate(const QString& file, const QString& title, const Variables& vars, bool showPrint)
{
    QString why;
    auto loaded = report::Report::fromFile(inProgramFolder(QStringLiteral("report/") + file), &why);
    if (!loaded) {
        ui::messageBox(QStringLiteral("%1没有打印：%2").arg(title, why), ui::kCaptionInfo, ui::Icon::Warning);
        return false;
    }
    RMReport1() = std::move(*loaded);
    LoadReport();
    for (const auto& [name, value] : vars) RMReport1().setVariable(name, value);
    output(showPrint);
    return true;
}

// The sheet already exists in memory, so there is no file to fail and nothing to return.
// LoadReport is not called: shop details and the logo appear only if the caller passes them in
// vars and pictures.
void printBuiltTemplate(const report::Template& sheet, const Variables& vars,
                        const QList<QPair<QString, QImage>>& pictures, bool showPrint)
{
    RMReport1() = report::Report(sheet);
    for (const auto& [name, value] : vars) RMReport1().setVariable(name, value);
    for (const auto& [name, image] : pictures) RMReport1().setPicture(name, image);
    output(showPrint);
}

// True means the template was loaded and handed to output(), not that paper came out;
// defaultOutput reports a failed print itself. The lines must stay alive until this returns.
bool printTemplateFile(const QString& path, const QString& title, const Variables& vars, DataSet* lines,
                       DataSet* lines2)
{
    // A blank path never reaches fromFile, so the reason has to be filled in beforehand; a real
    // load attempt gets the chance to replace it.
    QString why = QStringLiteral("没有选择单据样式");
    auto loaded = path.trimmed().isEmpty() ? std::nullopt : report::Report::fromFile(path.trimmed(), &why);
    if (!loaded) {
        ui::messageBox(QStringLiteral("%1没有打印：%2").arg(title, why), ui::kCaptionInfo, ui::Icon::Warning);
        return false;
    }
    RMReport1() = std::move(*loaded);
    // The shop's own name, address, telephone and logo are every sheet's, whatever else it prints.
    LoadReport();
    LinesBound bound(lines, lines2);
    for (const auto& [name, value] : vars) RMReport1().setVariable(name, value);
    output(true);
    return true;
}

// ---- amounts

namespace {

// A balance as the documents print it: what is owed, or (below zero) what was paid ahead.
QString balanceText(Currency balance, const char* owed, const char* prepaid)
{
    // A balance of -12.5 prints the prepaid label and 12.50, without a minus sign. Zero takes the
    // other branch and prints as 0.00 owed.
    if (balance < Currency()) return u8(prepaid) + (-balance).toFixed(2);
    return u8(owed) + balance.toFixed(2);
}

}   // namespace

// A positive customer balance is money the customer owes the shop.
QString customerBalanceText(Currency C_Money) { return balanceText(C_Money, "客户欠款：", "客户预付："); }

// A positive supplier balance runs the other way: it is money the shop owes.
QString supplierBalanceText(Currency Provide_Money) { return balanceText(Provide_Money, "我方欠款：", "我方预付："); }

// ---- variables

Variables customerVariables(DocumentKind kind, const TPrintck& p)
{
    using K = DocumentKind;
    // The names added here are the ones templates refer to, so renaming one leaves its box on
    // existing sheets without a value.
    Variables v;
    const auto add = [&v](const char* name, const QString& value) { v.append({u8(name), value}); };
    add("客户", p.khmc);
    add("联系人", p.lxr);
    add("联系电话", p.lxdh);
    add("联系地址", p.lxdz);
    add("日期", p.djrq);
    add("单号", p.djid);
    // One warehouse field serves several kinds and only its label changes. An exchange is the
    // exception, with one warehouse for goods coming back and another for goods going out.
    switch (kind) {
    case K::Xsth:
        add("收货仓库", p.ckmc);
        break;
    case K::Xshh:
        add("退回仓库", p.ckmc_t);
        add("换出仓库", p.ckmc_s);
        break;
    case K::Khjh:
        add("借出仓库", p.ckmc);
        break;
    default:
        add("出货仓库", p.ckmc);
        break;
    }
    add("经办人", p.jbr);
    // yfje and sfje mean due and settled whichever way the money flows. A return therefore prints
    // them as payable and paid, a sale or loan as receivable and received.
    switch (kind) {
    case K::Xsck:
    case K::Khjh:
        add("应收金额", p.yfje.toString());
        add("实收金额", p.sfje.toString());
        break;
    case K::Xsth:
        add("应付金额", p.yfje.toString());
        add("实付金额", p.sfje.toString());
        break;
    case K::Xshh:
        add("退回总额", p.hh_tje.toString());
        add("换出总额", p.hh_sje.toString());
        // The label travels with the amount: the same box reads "due" or "to refund".
        add("应收金额", (p.hhfkzt == 0 ? u8("应收金额：") : u8("应退金额：")) + p.yfje.toString());
        // Follows the same hhfkzt test as the due amount, so the two labels always agree on who
        // pays whom.
        add("实收金额", (p.hhfkzt == 0 ? u8("实收金额：") : u8("实退金额：")) + p.sfje.toString());
        break;
    case K::Xsdd:
        add("订货金额", p.dhje.toString());
        add("预付订金", p.ydje.toString());
        break;
    default:
        break;
    }
    // An order carries an order amount and a deposit instead, so discount, debt, prepayment and
    // invoice number are left out for it.
    if (kind != K::Xsdd) {
        add("优惠金额", p.yhje.toString());
        add("欠款金额", p.qkje.toString());
        add("预付款扣除", p.yfk.toString());
        add("发票号", p.fph);
    }
    add("客户欠款", p.khqk);
    add("备注", p.bz);
    add("结算方式", p.fkfs);
    add("操作员", p.czy);
    // Only a sale has courier data; saleHeadSql and customerRecord limit it to sales in the same
    // way.
    if (kind == K::Xsck) {
        add("快递单号", p.Kddh);
        add("快递名称", p.Kdmc);
    }
    return v;
}

Variables supplierVariables(DocumentKind kind, const TPrintrk& p)
{
    using K = DocumentKind;
    // Mirrors customerVariables with the money reversed: a purchase is payable by the shop, and a
    // purchase return is receivable.
    Variables v;
    const auto add = [&v](const char* name, const QString& value) { v.append({u8(name), value}); };
    add("供货商", p.ghsmc);
    add("联系人", p.lxr);
    add("联系电话", p.lxdh);
    add("联系地址", p.lxdz);
    add("日期", p.djrq);
    add("单号", p.djid);
    add("收货仓库", p.ckmc);
    add("经办人", p.jbr);
    switch (kind) {
    case K::Cgjh:
        add("应付金额", p.yfje.toString());
        add("实付金额", p.sfje.toString());
        break;
    case K::Cgth:
        add("应收金额", p.yfje.toString());
        add("实收金额", p.sfje.toString());
        break;
    // The purchase order lands here, with its order amount and deposit in place of due and settled
    // amounts.
    default:
        add("订货金额", p.dhje.toString());
        add("预付订金", p.ydje.toString());
        break;
    }
    if (kind != K::Cgdd) {
        add("优惠金额", p.yhje.toString());
        add("欠款金额", p.qkje.toString());
        add("预付款扣除", p.yfk.toString());
        add("发票号", p.fph);
    }
    add("供货商欠款", p.ghsqk);
    add("备注", p.bz);
    add("结算方式", p.fkfs);
    add("操作员", p.czy);
    return v;
}

Variables stockVariables(DocumentKind kind, const TPrint_Kcbs_by& p)
{
    // Loss and overage sheets differ only in the warehouse label. Any kind other than Kcby gets
    // the loss label.
    return {
        {u8("日期"), p.rq},
        {u8("单号"), p.djid},
        {kind == DocumentKind::Kcby ? u8("报溢仓库") : u8("报损仓库"), p.ckmc},
        {u8("经办人"), p.ygmc},
        {u8("操作员"), p.u_name},
    };
}

Variables transferVariables(const TPrint_Kcdb& p)
{
    // ckmc1 is the sending warehouse and ckmc2 the receiving one; swapping them would reverse the
    // transfer on paper.
    return {
        {u8("日期"), p.rq},        {u8("单号"), p.djid},   {u8("发货仓库"), p.ckmc1},
        {u8("收货仓库"), p.ckmc2}, {u8("经办人"), p.ygmc}, {u8("操作员"), p.u_name},
    };
}

Variables receiptVoucherVariables(const TPrint_Khskd& p, const QString& companyName)
{
    // The shop is the payee and the customer the payer. The words and the figure come from the
    // same amount, so they cannot disagree; 12.5 gives the figure ￥12.50.
    return {
        {u8("收款单位"), companyName},
        {u8("付款单位"), p.khmc},
        {u8("附加内容"), p.bz},
        {u8("金额大写"), report::upperMoney(p.Skje)},
        {u8("金额小写"), u8("￥") + p.Skje.toFixed(2)},
        {u8("经办人"), p.ygmc},
        {u8("结算方式"), p.fkfs},
        {u8("操作员"), p.u_name},
        {u8("收款日期"), p.rq},
    };
}

Variables paymentVoucherVariables(const TPrint_Ghsfkd& p, const QString& companyName)
{
    // The reverse of the receipt voucher: the supplier is the payee and the shop the payer.
    return {
        {u8("收款单位"), p.ghsmc},
        {u8("付款单位"), companyName},
        {u8("附加内容"), p.bz},
        {u8("金额大写"), report::upperMoney(p.fkje)},
        {u8("金额小写"), u8("￥") + p.fkje.toFixed(2)},
        {u8("经办人"), p.ygmc},
        {u8("结算方式"), p.fkfs},
        {u8("操作员"), p.u_name},
        {u8("付款日期"), p.rq},
    };
}

void loadCompany(report::Report& r, const CompanyData& c)
{
    r.setVariable(u8("单位名称"), c.C_Name);
    r.setVariable(u8("单位地址"), c.C_Address);
    r.setVariable(u8("邮政编码"), c.C_PostalCode);
    r.setVariable(u8("单位联系电话"), c.C_Tel);
    r.setVariable(u8("传真号码"), c.C_Fax);
    r.setVariable(u8("网址"), c.C_Net);
    // Without a logo an empty image is set rather than the call being skipped, so the logo slot
    // gets a defined value either way.
    r.setPicture(kLogo, c.C_Jpg ? *c.C_Jpg : QImage());
}

// ---- stored documents

QString saleHeadSql(const QString& djid, bool withCourier)
{
    // The left join keeps a sale whose customer has no CustomerBasic row; contact details and
    // balance are then NULL. The debt qk is computed here: 500 due, 300 received, 20 discount and
    // 80 from prepayment leave 100.
    return u8(" select id,Date_Time,PJ_CK.C_id,PJ_CK.C_Name,W_Name,InvoiceNO,YS_je, SS_je,YH_je,yfk_je,"
              "YS_je-SS_je-YH_je-yfk_je as qk,Personnel_Name,Settlement,bz, C_Linkman,C_Tel,C_Address,U_Name,"
              "C_Money,ck_jrrq")
        + (withCourier ? u8(",Kdmc,Kdje,Kddh") : QString())
        + u8(" from PJ_CK left join CustomerBasic on PJ_CK.C_id=CustomerBasic.C_id where id=") + sql::quote(djid);
}

QString lentHeadSql(const QString& djid)
{
    // StockChange repeats the head values on every line, so DISTINCT folds them into one row. The
    // inner join means the customer must exist in CustomerBasic for the loan to be found.
    return u8(" select DISTINCT c_id,c_name,C_Linkman,C_Tel,C_Address,Date_Time,W_Name,Personnel_Name,InvoiceNO,"
              "jrrq,u_name from StockChange,CustomerBasic where  StockChange.dw_id = CustomerBasic.c_id and id=")
        + sql::quote(djid);
}

QString purchaseHeadSql(const QString& djid)
{
    // Used for purchases and purchase returns alike. The supplier must exist in ProvideBasic,
    // otherwise no row comes back and readStored reports the document as not found.
    return u8(" select id,Date_Time,PJ_RK.Provide_id,PJ_RK.Provide_Name,W_Name,InvoiceNO,YF_je,Provide_Address,"
              " SF_je,YH_je,yfk_je,YF_je-SF_je-YH_je-yfk_je as qk,Personnel_Name,Settlement,bz, Provide_Linkman,"
              "Provide_Tel,u_name,Provide_Money,rk_jrrq from ProvideBasic,PJ_RK where "
              "PJ_RK.Provide_id=ProvideBasic.Provide_id and id=")
        + sql::quote(djid);
}

QString transferOutSql(const QString& djid)
{
    // Picks the outgoing rows of a transfer, the counterpart of the incoming rows Get_SQL picks.
    // The ztsm literal is compared with stored text, so its characters must stay exactly as the
    // data has them.
    return u8("select DISTINCT W_Name from StockChange where id=") + sql::quote(djid) + u8(" and ztsm='调拔出库'");
}

QString receiptVoucherSql(const QString& djid)
{
    // A customer receipt is stored in PJ_CK beside the sales; the voucher prints its ss column.
    return u8(" select bz,ss,c_Name,Personnel_Name,Settlement,u_name,Date_Time from PJ_CK where id=")
        + sql::quote(djid);
}

QString paymentVoucherSql(const QString& djid)
{
    // The supplier counterpart reads PJ_RK and prints the sf column.
    return u8(" select bz,sf,Provide_Name,Personnel_Name,Settlement,u_name,Date_Time from PJ_RK where id=")
        + sql::quote(djid);
}

TPrintck customerRecord(DataSet& h, const QString& djid, bool sale)
{
    // Reads the current row of saleHeadSql's result. The number comes from the argument, and the
    // balance is turned into labelled text here, so the print code never sees its sign.
    TPrintck p;
    p.khid = text(h, "C_id");
    p.khmc = text(h, "C_Name");
    p.lxr = text(h, "C_Linkman");
    p.lxdh = text(h, "C_Tel");
    p.lxdz = text(h, "C_Address");
    p.djrq = text(h, "Date_Time");
    p.djid = djid;
    p.ckmc = text(h, "W_Name");
    p.jbr = text(h, "Personnel_Name");
    p.yfk = money(h, "yfk_je");
    p.khqk = customerBalanceText(money(h, "C_Money"));
    p.fkfs = text(h, "Settlement");
    p.jrrq = text(h, "ck_jrrq");
    p.bz = text(h, "bz");
    p.czy = text(h, "u_name");
    // Returns are stored negative; the document prints what was paid back, positive.
    p.yfje = absolute(money(h, "YS_je"));
    p.sfje = absolute(money(h, "SS_je"));
    p.yhje = absolute(money(h, "YH_je"));
    // The debt of a return is negative too: -200 due less -150 paid back is -50, printed as 50.
    p.qkje = absolute(money(h, "qk"));
    p.fph = text(h, "InvoiceNO");
    // The courier columns are in the query only when saleHeadSql was asked for them, so this flag
    // and that one go together.
    if (sale) {
        p.Kdmc = text(h, "Kdmc");
        p.Kddh = text(h, "Kddh");
    }
    return p;
}

TPrintck lentRecord(DataSet& h, const QString& djid)
{
    // lentHeadSql returns no amounts or balance, so those fields keep the values TPrintck starts
    // with.
    TPrintck p;
    p.khid = text(h, "c_id");
    p.khmc = text(h, "c_name");
    p.lxr = text(h, "C_Linkman");
    p.lxdh = text(h, "C_Tel");
    p.lxdz = text(h, "C_Address");
    p.djrq = text(h, "Date_Time");
    p.djid = djid;
    p.ckmc = text(h, "W_Name");
    p.jbr = text(h, "Personnel_Name");
    p.jrrq = text(h, "jrrq");
    p.bz = text(h, "InvoiceNO");   // lending keeps its head remark in the ledger's InvoiceNO
    p.czy = text(h, "u_name");
    return p;
}

TPrintrk supplierRecord(DataSet& h, const QString& djid, bool purchaseReturn)
{
    // Only a purchase return drops the sign, so a stored -80 prints as 80; a purchase keeps its
    // amounts as stored.
    const auto amount = [&](const char* field) {
        const Currency c = money(h, field);
        return purchaseReturn ? absolute(c) : c;
    };
    TPrintrk p;
    p.ghsid = text(h, "Provide_id");
    p.ghsmc = text(h, "Provide_Name");
    p.lxr = text(h, "Provide_Linkman");
    p.lxdh = text(h, "Provide_Tel");
    p.lxdz = text(h, "Provide_Address");
    p.djrq = text(h, "Date_Time");
    p.djid = djid;
    p.ckmc = text(h, "W_Name");
    p.jbr = text(h, "Personnel_Name");
    p.yfk = money(h, "yfk_je");
    p.ghsqk = supplierBalanceText(money(h, "Provide_Money"));
    p.fkfs = text(h, "Settlement");
    p.jrrq = text(h, "rk_jrrq");
    p.bz = text(h, "bz");
    p.czy = text(h, "u_name");
    p.yfje = amount("YF_je");
    p.sfje = amount("SF_je");
    p.yhje = amount("YH_je");
    p.qkje = amount("qk");
    p.fph = text(h, "InvoiceNO");
    return p;
}

TPrint_Kcbs_by stockRecord(DataSet& lines)
{
    // There is no separate head query for stock documents: every line repeats the head values, so
    // the row the data set stands on supplies them.
    TPrint_Kcbs_by p;
    p.djid = text(lines, "id");
    p.ckmc = text(lines, "w_name");
    p.ygmc = text(lines, "Personnel_Name");
    p.rq = text(lines, "Date_Time");
    p.u_name = text(lines, "u_name");
    return p;
}

TPrint_Kcdb transferRecord(DataSet& lines, const QString& sendingWarehouse)
{
    // The sending warehouse has to be passed in, because the rows given here know only where the
    // goods arrived.
    TPrint_Kcdb p;
    p.djid = text(lines, "id");
    p.ckmc1 = sendingWarehouse;
    p.ckmc2 = text(lines, "w_name");   // the lines are the receiving rows
    p.ygmc = text(lines, "Personnel_Name");
    p.rq = text(lines, "Date_Time");
    p.u_name = text(lines, "u_name");
    return p;
}

TPrint_Khskd receiptVoucherRecord(DataSet& h)
{
    TPrint_Khskd p;
    p.bz = text(h, "bz");
    p.Skje = money(h, "ss");
    p.khmc = text(h, "c_Name");
    p.ygmc = text(h, "Personnel_Name");
    p.fkfs = text(h, "Settlement");
    p.u_name = text(h, "u_name");
    p.rq = text(h, "Date_Time");
    return p;
}

TPrint_Ghsfkd paymentVoucherRecord(DataSet& h)
{
    TPrint_Ghsfkd p;
    p.bz = text(h, "bz");
    p.fkje = money(h, "sf");
    p.ghsmc = text(h, "Provide_Name");
    p.ygmc = text(h, "Personnel_Name");
    p.fkfs = text(h, "Settlement");
    p.u_name = text(h, "u_name");
    p.rq = text(h, "Date_Time");
    return p;
}

// ---- receipt printer

ReceiptSettings readReceiptSettings(const IniFile& ini)
{
    // Missing keys give a usable receipt: one copy, ten feed lines after it and no drawer pulse. A
    // missing printer name reads as empty, which Print_hycz takes as no receipts wanted.
    const QString& s = kReceiptSection;
    ReceiptSettings r;
    r.Print_Name = ini.readString(s, QStringLiteral("Print_Name"));
    r.bt1 = ini.readString(s, QStringLiteral("bt1"));
    r.bt2 = ini.readString(s, QStringLiteral("bt2"));
    r.jz1 = ini.readString(s, QStringLiteral("jz1"));
    r.jz2 = ini.readString(s, QStringLiteral("jz2"));
    r.kh = ini.readInteger(s, QStringLiteral("kh"), 10);
    r.qx = ini.readBool(s, QStringLiteral("qx"), false);
    r.fs = ini.readInteger(s, QStringLiteral("fs"), 1);
    return r;
}

void writeReceiptSettings(IniFile& ini, const ReceiptSettings& r)
{
    // Section and keys must stay the same as in readReceiptSettings, or saved values would be
    // replaced by its defaults on the next read.
    const QString& s = kReceiptSection;
    ini.writeString(s, QStringLiteral("Print_Name"), r.Print_Name);
    ini.writeString(s, QStringLiteral("bt1"), r.bt1);
    ini.writeString(s, QStringLiteral("bt2"), r.bt2);
    ini.writeString(s, QStringLiteral("jz1"), r.jz1);
    ini.writeString(s, QStringLiteral("jz2"), r.jz2);
    ini.writeBool(s, QStringLiteral("qx"), r.qx);
    ini.writeInteger(s, QStringLiteral("kh"), r.kh);
    ini.writeInteger(s, QStringLiteral("fs"), r.fs);
}

QByteArray hyczReceipt(const TPrint_Hycz& h, const ReceiptSettings& s, const QString& printTime)
{
    // The print time comes in as an argument rather than from the clock, so the same input gives
    // the same receipt.
    const QString stars(32, u'*');
    // Titles are centred on a 32-column line; a double-size character takes two columns.
    const auto indent = [](int half, const QString& title) {
        // Counts code points, so a character outside the basic plane counts once. A title of four
        // characters gets 8 - 2 = 6 spaces with half 8, and 16 - 2 = 14 with half 16.
        const int n = half - int(title.toUcs4().size()) / 2;
        // A title too long for the line would make the count negative, as 18 characters do with
        // half 8 (8 - 9 = -1); it then starts at the left edge.
        return QString(std::max(0, n), u' ');
    };

    QByteArray out;
    // Each line is converted to GBK separately and closed with a line feed; printer commands are
    // appended around it as raw bytes and must not pass through the encoder.
    const auto line = [&out](const QString& t) {
        out += gbk::encode(t);
        out += '\n';
    };
    // Outside the copy loop, so the drawer opens once however many copies follow, and also when fs
    // is 0.
    if (s.qx) out += escpos::drawerPulse();
    for (int copy = 0; copy < s.fs; ++copy) {
        if (!s.bt1.isEmpty()) {
            out += escpos::printMode(0x30);
            line(indent(8, s.bt1) + s.bt1);
            // Back to normal size before anything else is printed, since the mode stays in force
            // and the 32 stars would no longer fit the line.
            out += escpos::printMode(0x00);
        }
        if (!s.bt2.isEmpty()) line(indent(16, s.bt2) + s.bt2);
        line(stars);
        line(QString(9, u' ') + u8("会员充值"));
        line(stars);
        line(u8("充值时间：") + h.rq);
        line(u8("会员编号：") + h.hykh);
        line(u8("会员名称：") + h.hymc);
        line(u8("卡内余额：") + h.knje.toString() + u8("元"));
        line(stars);
        line(u8("交费金额：") + h.czje.toString() + u8("元"));
        line(u8("赠送金额：") + h.yhje.toString() + u8("元"));
        // What reaches the card is payment plus gift: 200 paid and 30 given print as 230.
        line(u8("实际存入：") + (h.czje + h.yhje).toString() + u8("元"));
        line(u8("付款方式：") + h.fkfs);
        line(stars);
        line(u8("操作员：") + h.czy);
        line(u8("打印时间：") + printTime);
        line(u8("备注：") + h.bz);
        line(stars);
        // Both footer lines are written even when empty, so an unset footer still takes up a blank
        // line, unlike the two titles.
        line(s.jz1);
        line(s.jz2);
        // Inside the loop, so each copy is followed by its own feed. Zero or a negative setting
        // adds none.
        if (s.kh > 0) out.append(QByteArray(s.kh, '\n'));
    }
    return out;
}

QString printerOfEntry(const QString& entry)
{
    // Splits at the first " on " and skips its four characters: "A on B" gives "B". An entry
    // without the separator is returned whole.
    const qsizetype at = entry.indexOf(QLatin1String(" on "));
    return at < 0 ? entry : entry.mid(at + 4);
}

}   // namespace print

using namespace print;

// The one report all prints share. Each print replaces its content, so a second print must not
// start while an earlier one is still being output.
report::Report& RMReport1()
{
    static report::Report engine;
    return engine;
}

// Reads the shop's data afresh on each call. Call it after a template has been loaded, because
// loading replaces the report these values are set on.
void LoadReport() { loadCompany(RMReport1(), currentCompany()); }

// ---- customer side

void Print_Xsck(const TPrintck& Print, DataSet& Print_DB, bool Show_Print)
{
    // The kind appears twice, once choosing the template and once the variables; the two must
    // match.
    printLines(DocumentKind::Xsck, customerVariables(DocumentKind::Xsck, Print), &Print_DB, nullptr, Show_Print);
}

void Print_Xsth(const TPrintck& Print, DataSet& Print_DB, bool Show_Print)
{
    printLines(DocumentKind::Xsth, customerVariables(DocumentKind::Xsth, Print), &Print_DB, nullptr, Show_Print);
}

void Print_Xshh(const TPrintck& Print, DataSet& Print_DB_T, DataSet& Print_DB_S, bool Show_Print)
{
    // The only document with two sets of lines: returned goods go to the first binding and goods
    // handed out to the second.
    printLines(DocumentKind::Xshh, customerVariables(DocumentKind::Xshh, Print), &Print_DB_T, &Print_DB_S, Show_Print);
}

void Print_Khjh(const TPrintck& Print, DataSet& Print_DB, bool Show_Print)
{
    printLines(DocumentKind::Khjh, customerVariables(DocumentKind::Khjh, Print), &Print_DB, nullptr, Show_Print);
}

void Print_Xsdd(const TPrintck& Print, DataSet& Print_DB, bool Show_Print)
{
    printLines(DocumentKind::Xsdd, customerVariables(DocumentKind::Xsdd, Print), &Print_DB, nullptr, Show_Print);
}

void Print_Xsck_Cx(const QString& djid, bool Show_Print)
{
    // Both flags are true, so the query fetches the courier columns and the record reads them.
    reprintHeadAndLines(
        djid, saleHeadSql(djid, true), [&](DataSet& ds) { return customerRecord(ds, djid, true); }, Print_Xsck,
        Show_Print);
}

void Print_Xsth_Cx(const QString& djid, bool Show_Print)
{
    // Shares the sale's head query and record, without the courier columns.
    reprintHeadAndLines(
        djid, saleHeadSql(djid, false), [&](DataSet& ds) { return customerRecord(ds, djid, false); }, Print_Xsth,
        Show_Print);
}

void Print_Khjh_Cx(const QString& djid, bool Show_Print)
{
    reprintHeadAndLines(
        djid, lentHeadSql(djid), [&](DataSet& ds) { return lentRecord(ds, djid); }, Print_Khjh, Show_Print);
}

void Print_Xsdd_Cx(const TPrintck& Print, const QString& djid, bool Show_Print)
{
    DataSet ds;
    // Only the lines are read from the store; the head is the caller's record, which must already
    // belong to this document number.
    if (!readStored(Get_SQL_DD(djid), ds, djid)) return;
    Print_Xsdd(Print, ds, Show_Print);
}

QString Get_SQL(const QString& djid)
{
    // The prefix of the document number decides the form. Outside exchanges, quantity and amount
    // lose their sign: a line stored as -3 and -158.225 lists as 3 and 158.225.
    QString s;
    if (djid.startsWith(QLatin1String("HH")))
        // An exchange lists what came back and what went out: the quantities keep their sign.
        // A line's amount is the one it was booked with (Line_je), so that the lines, their sum
        // and the amount in words agree with the due the document was saved under.
        s = QStringLiteral("select StockChange.P_ID,P_Name,P_Type,P_Unit as T_P_Unit,P_Brand,T_P_Tm,dj,sl,dzl,"
                           "Line_je as zje,dj*dzl as zhj, abs(Line_je) as zje,ch,ys,pz,InvoiceNO,id,w_name,"
                           "Personnel_Name,Date_Time,u_name,bz,P_bxsm");
    else
        s = QStringLiteral("select StockChange.P_ID,P_Name,P_Type,P_Unit,P_Unit as T_P_Unit,P_Brand,T_P_Tm,dj,"
                           "abs(sl) as sl,dzl,dj*dzl as zhj, abs(Line_je) as zje,ch,ys,pz,InvoiceNO,id,w_name,"
                           "Personnel_Name,Date_Time,u_name,bz,P_bxsm");
    // The P_ID join supplies product names and units, so a line whose product is not in PartBasic
    // does not appear.
    s += QStringLiteral(" from StockChange,PartBasic where StockChange.P_ID=PartBasic.P_ID and id=") + sql::quote(djid);
    if (djid.startsWith(QLatin1String("DB")))
        // A transfer is stored as an out row and an in row per line; the in rows list it once.
        s += u8(" and ztsm='调拔入库'");
    return s;
}

QString Get_SQL_DD(const QString& djid)
{
    // Order lines sit in TempSheet, and their amount is simply price times quantity: 12.5 x 4
    // gives 50.
    return QStringLiteral("select TempSheet.P_ID,P_Name,P_Type,T_P_Unit,P_Brand,T_P_Tm,dj,sl,dj*sl as zje,ch,ys,pz,bz "
                          "from TempSheet,PartBasic where TempSheet.P_ID=PartBasic.P_ID and id=")
        + sql::quote(djid);
}

// ---- supplier side and stock

void Print_Cgjh(const TPrintrk& Print, DataSet& Print_DB, bool Show_Print)
{
    printLines(DocumentKind::Cgjh, supplierVariables(DocumentKind::Cgjh, Print), &Print_DB, nullptr, Show_Print);
}

void Print_Cgth(const TPrintrk& Print, DataSet& Print_DB, bool Show_Print)
{
    printLines(DocumentKind::Cgth, supplierVariables(DocumentKind::Cgth, Print), &Print_DB, nullptr, Show_Print);
}

void Print_Cgdd(const TPrintrk& Print, DataSet& Print_DB, bool Show_Print)
{
    printLines(DocumentKind::Cgdd, supplierVariables(DocumentKind::Cgdd, Print), &Print_DB, nullptr, Show_Print);
}

void Print_Kcbs(const TPrint_Kcbs_by& Print, DataSet& Print_DB, bool Show_Print)
{
    printLines(DocumentKind::Kcbs, stockVariables(DocumentKind::Kcbs, Print), &Print_DB, nullptr, Show_Print);
}

void Print_Kcby(const TPrint_Kcbs_by& Print, DataSet& Print_DB, bool Show_Print)
{
    printLines(DocumentKind::Kcby, stockVariables(DocumentKind::Kcby, Print), &Print_DB, nullptr, Show_Print);
}

void Print_Kcdb(const TPrint_Kcdb& Print, DataSet& Print_DB, bool Show_Print)
{
    printLines(DocumentKind::Kcdb, transferVariables(Print), &Print_DB, nullptr, Show_Print);
}

void Print_Cgjh_Cx(const QString& djid, bool Show_Print)
{
    // The false keeps the stored signs; apart from the print function it is the only difference
    // from the purchase return.
    reprintHeadAndLines(
        djid, purchaseHeadSql(djid), [&](DataSet& ds) { return supplierRecord(ds, djid, false); }, Print_Cgjh,
        Show_Print);
}

void Print_Cgth_Cx(const QString& djid, bool Show_Print)
{
    // The true makes supplierRecord print the negative stored amounts as positive ones.
    reprintHeadAndLines(
        djid, purchaseHeadSql(djid), [&](DataSet& ds) { return supplierRecord(ds, djid, true); }, Print_Cgth,
        Show_Print);
}

void Print_Cgdd_Cx(const TPrintrk& Print, const QString& djid, bool Show_Print)
{
    DataSet ds;
    // As with the sales order, the caller supplies the head and only the lines are queried.
    if (!readStored(Get_SQL_DD(djid), ds, djid)) return;
    Print_Cgdd(Print, ds, Show_Print);
}

void Print_Kcbs_Cx(const QString& djid, bool Show_Print)
{
    DataSet ds;
    // The line query also serves as the head, so a document without lines counts as not found.
    if (!readStored(Get_SQL(djid), ds, djid)) return;
    Print_Kcbs(stockRecord(ds), ds, Show_Print);
}

void Print_Kcby_Cx(const QString& djid, bool Show_Print)
{
    DataSet ds;
    if (!readStored(Get_SQL(djid), ds, djid)) return;
    Print_Kcby(stockRecord(ds), ds, Show_Print);
}

void Print_Kcdb_Cx(const QString& djid, bool Show_Print)
{
    DataSet out;
    // Read first and into its own data set. A failed query stops the print, but finding no
    // outgoing row only leaves the sending warehouse blank; whether the transfer exists is decided
    // by the incoming rows below.
    if (!runSelect(transferOutSql(djid), out)) return;
    QString sending;
    if (out.active() && !out.isEmpty()) {
        out.first();
        sending = text(out, "W_Name");
    }
    DataSet ds;
    if (!readStored(Get_SQL(djid), ds, djid)) return;
    Print_Kcdb(transferRecord(ds, sending), ds, Show_Print);
}

// ---- money vouchers

void Print_Khskd(const TPrint_Khskd& Print)
{
    // The shop's name is passed as a variable because printVoucher does not load the company data.
    printVoucher(DocumentKind::Khskd, receiptVoucherVariables(Print, currentCompany().C_Name));
}

void Print_Ghsfkd(const TPrint_Ghsfkd& Print)
{
    printVoucher(DocumentKind::Ghsfkd, paymentVoucherVariables(Print, currentCompany().C_Name));
}

void Print_Khskd_Cx(const QString& djid)
{
    DataSet ds;
    // The single stored row is the whole voucher, so no line query follows.
    if (!readStored(receiptVoucherSql(djid), ds, djid)) return;
    Print_Khskd(receiptVoucherRecord(ds));
}

void Print_Ghsfkd_Cx(const QString& djid)
{
    DataSet ds;
    if (!readStored(paymentVoucherSql(djid), ds, djid)) return;
    Print_Ghsfkd(paymentVoucherRecord(ds));
}

// ---- member top-up receipt

void Print_hycz(const TPrint_Hycz& hyxx)
{
    // Settings are read on every print, so nothing here has to be told when they change.
    const ReceiptSettings s = readReceiptSettings(IniFile::sysSetup());
    if (s.Print_Name.isEmpty()) return;   // this workstation prints no receipts
    const auto tell = [](const QString& why) {
        ui::messageBox(QStringLiteral("小票没有打印：%1").arg(why), ui::kCaptionInfo, ui::Icon::Warning);
    };
    QString why;
    const auto target = rawprint::Target::parse(s.Print_Name, &why);
    if (!target) {
        tell(why);
        return;
    }
    const rawprint::RawPrinter printer;
    // Only a queue name can be checked against the installed printers; any other target goes
    // straight to send(), whose result reports a failure.
    if (target->kind == rawprint::Target::Kind::Queue) {
        const QStringList installed = printer.installedPrinters(&why);
        if (!installed.contains(target->name)) {
            // A reason in why means that listing the printers had trouble, so it is added to the
            // message; otherwise the name is simply not among them.
            tell(why.isEmpty() ? QStringLiteral("找不到小票打印机“%1”").arg(target->name)
                               : QStringLiteral("找不到小票打印机“%1”（%2）").arg(target->name, why));
            return;
        }
    }
    const QByteArray job = hyczReceipt(hyxx, s, fmt::dateTime(QDateTime::currentDateTime()));
    if (job.isEmpty()) return;   // no copies and no drawer: nothing to send
    const rawprint::JobResult r = printer.send(*target, job, QStringLiteral("POS_Print"));
    // The receipt's outcome is shown to the operator but not returned, so the caller carries on
    // either way.
    if (!r) tell(r.error);
}

}   // namespace qm
