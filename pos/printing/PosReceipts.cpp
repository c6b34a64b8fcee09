/*
 * Turns a stored sale into a receipt, either as named variables and data sets for a report
 * template or as plain text lines for the receipt printer. PrintXP picks the way from the
 * workstation setting; both ways read the sale's head first, then its lines, then the member if
 * needed, and give up with false as soon as a query fails. The text way finishes its whole line
 * list before anything is sent, so a failed read prints nothing. Nothing is kept between calls:
 * settings and sale are read again for each receipt.
 */
#include "pos/printing/PosReceipts.h"

#include "pos/printing/ReceiptLayout.h"
#include "core/net/U_Public.h"
#include "core/print/U_Print.h"
#include "core/ui/UiService.h"
#include "platform/dataset/DataSet.h"
#include "platform/ini/IniFile.h"
#include "platform/ini/ProgramFolder.h"
#include "platform/rawprint/EscPos.h"
#include "platform/sql/SqlDatabase.h"
#include "platform/types/Format.h"

#include <QDateTime>

namespace qm::pos {

namespace {

QString u8(const char* s) { return QString::fromUtf8(s); }
QString text(const DataSet& ds, const char* field) { return ds.valueIfAny(QString::fromLatin1(field)).toString(); }
QString money(const DataSet& ds, const char* field)
{
    return ds.valueIfAny(QString::fromLatin1(field)).toCurrency().toFixed(2);
}
Currency amount(const DataSet& ds, const char* field) { return ds.valueIfAny(QString::fromLatin1(field)).toCurrency(); }
QString points(const DataSet& ds, const char* field)
{
    return fmt::fixed(ds.valueIfAny(QString::fromLatin1(field)).toDouble(), 0);
}

// The head of the sale; false (told) when the query failed or found no sale.
bool readHead(const QString& sql, const QString& djid, DataSet& head)
{
    if (!Select_SQL(sql, head)) return false;
    if (!head.active() || head.isEmpty()) {
        print::tellDocumentNotFound(djid);
        return false;
    }
    // The callers read fields of the current row, so the cursor is put on the sale's row before
    // the head is handed back.
    head.first();
    return true;
}

}   // namespace

QString templateHeadSql(const QString& djid)
{
    return QStringLiteral(
               "select Personnel_Name, U_Name, C_Name, InvoiceNO, Date_Time, jf, SS_je, YH_je, FK_Xj, FK_Czk, "
               "FK_Xyk, FK_Djq, FK_JF, FK_Zfb, FK_Wx, FK_Qt1, FK_Qt2, ZfbWx_ID, w_name, c_id from PJ_CK where id=")
        + sql::quote(djid);
}

// zhj is the unit price after discount: dj 15 with dzl 0.9 gives 13.5. zje is the stored line
// amount, not recalculated.
QString templateLinesSql(const QString& djid)
{
    return QStringLiteral(
               "select StockChange.P_ID, P_Name, T_P_Unit, P_Unit, dj, sl, dzl, dj*dzl as zhj, Line_je as zje, "
               "T_P_Tm, ch, ys, pz, DW_ID, bz from StockChange inner join PartBasic on "
               "StockChange.P_ID=PartBasic.P_ID where StockChange.id=")
        + sql::quote(djid);
}

QString textHeadSql(const QString& djid)
{
    return QStringLiteral(
               "select Personnel_Name, U_Name, ys_je, ss_je, yh_je, FK_Xj, FK_czk, FK_xyk, FK_djq, FK_jf, jf, "
               "C_id, FK_Zfb, FK_Wx, FK_Qt1, FK_Qt2, ZfbWx_ID, Date_Time, W_Name, C_Name, InvoiceNO from PJ_CK "
               "where id=")
        + sql::quote(djid);
}

// The aliases zhj and zje are the names that the goods columns and totals in ReceiptLayout look
// up. The inner join yields only lines whose P_ID is in PartBasic, and the printed totals and item
// count come from those rows.
QString textLinesSql(const QString& djid)
{
    return QStringLiteral("select StockChange.P_ID, P_Name, dj, sl, dzl, Line_je as zje, P_Unit, P_tm, ch, ys, pz, "
                          "T_P_Unit, P_Unit, T_P_Tm, P_Type, P_Brand, P_Address, StockChange.bz, dj*dzl as zhj from "
                          "StockChange inner join PartBasic on StockChange.P_ID=PartBasic.P_ID where StockChange.id=")
        + sql::quote(djid);
}

QString memberSql(const QString& memberId)
{
    return QStringLiteral("select M_ID, M_Name, M_Consume, M_Money, M_Integral, M_Tel, M_Address, M_Type from Member "
                          "where M_ID=")
        + sql::quote(memberId);
}

QString receiptTemplatePath(int zt)
{
    return inProgramFolder(zt == 1 ? QStringLiteral("report/POSXP.qmr") : QStringLiteral("report/POSDJ.qmr"));
}

bool PrintXP_dj(const QString& djid, Currency zl, int zt)
{
    DataSet head, lines, member;
    if (!readHead(templateHeadSql(djid), djid, head)) return false;
    if (!Select_SQL(templateLinesSql(djid), lines)) return false;
    // Runs even when the sale has no member: an empty result is not a failure here but selects the
    // variables for a sale without a member below.
    if (!Select_SQL(memberSql(text(head, "c_id")), member)) return false;

    // The change is the caller's zl, because the head query does not fetch it; the other amounts
    // come from the stored sale.
    print::Variables vars{
        {u8("单号"), djid},
        {u8("经办人"), text(head, "Personnel_Name")},
        {u8("收银员"), text(head, "U_Name")},
        {u8("单据日期"), text(head, "Date_Time")},
        {u8("仓库名称"), text(head, "w_name")},
        {u8("实收金额"), money(head, "SS_je")},
        {u8("找零金额"), zl.toFixed(2)},
        {u8("现金付款"), money(head, "FK_Xj")},
        {u8("储值卡付款"), money(head, "FK_Czk")},
        {u8("信用卡付款"), money(head, "FK_Xyk")},
        {u8("代金券付款"), money(head, "FK_Djq")},
        {u8("优惠金额"), money(head, "YH_je")},
        {u8("积分付款"), money(head, "FK_JF")},
        {u8("支付宝"), money(head, "FK_Zfb")},
        {u8("微信"), money(head, "FK_Wx")},
        {u8("其它1"), money(head, "FK_Qt1")},
        {u8("其它2"), money(head, "FK_Qt2")},
        {u8("订单号"), text(head, "ZfbWx_ID")},
    };
    if (!member.active() || member.isEmpty()) {
        // The phone typed at the counter is kept in InvoiceNO of a sale without a member.
        vars.append({u8("会员姓名"), text(head, "C_Name")});
        vars.append({u8("联系电话"), text(head, "InvoiceNO")});
    } else {
        // 会员姓名 and 联系电话 are set in both branches, so a template can show name and phone for either
        // kind of customer; the card and points variables exist only here.
        member.first();
        vars.append({{u8("会员编号"), text(member, "M_ID")},
                     {u8("会员姓名"), text(member, "M_Name")},
                     {u8("会员类型"), text(member, "M_Type")},
                     {u8("累计消费"), money(member, "M_Consume")},
                     {u8("卡内余额"), money(member, "M_Money")},
                     {u8("会员积分"), points(member, "M_Integral")},
                     {u8("本次积分"), points(head, "jf")},
                     {u8("联系电话"), text(member, "M_Tel")},
                     {u8("联系地址"), text(member, "M_Address")}});
    }
    return print::printTemplateFile(receiptTemplatePath(zt), u8("小票"), vars, &lines, &member);
}

// The buffer is cleared only after the head and lines have been read, so an early failure leaves
// its old content. A failed member query returns false with the lines so far still in it; the
// buffer is a receipt only when the result is true.
bool buildTextReceipt(QStringList& buffer, const QString& djid, Currency zl, const QString& printTime)
{
    DataSet head, lines;
    if (!readHead(textHeadSql(djid), djid, head)) return false;
    if (!Select_SQL(textLinesSql(djid), lines)) return false;

    const IniFile ini = IniFile::sysSetup();
    // A switch missing from the ini counts as off, so its line is left out.
    const auto shown = [&ini](const char* name) { return ini.readBool(kPrintStyle, QString::fromLatin1(name), false); };
    const int W = GetPrintWidth(ini.readInteger(kPrintStyle, QStringLiteral("Pos_PrintWidth"), 0));
    buffer.clear();
    const auto add = [&buffer](const QString& line) { addText(buffer, line); };
    const auto dashes = [&buffer, W] { AddLine(buffer, W); };

    if (shown("CheckBox_POS_Bt1"))
        add(FormatStrClient(fromIniText(ini.readString(kPrintStyle, QStringLiteral("TRMemo_Pos_Bt1"))), W,
                            ini.readInteger(kPrintStyle, QStringLiteral("TRComboBox_Pos_Font"), 0)));
    if (shown("CheckBox_Pos_Bt2")) add(fromIniText(ini.readString(kPrintStyle, QStringLiteral("TRMemo_Pos_Bt2"))));
    dashes();
    if (shown("CheckBox_Pos_Dh")) add(u8("单据号：") + djid);
    if (shown("CheckBox_Pos_xsrq")) add(u8("销售日期：") + text(head, "Date_Time"));
    if (shown("CheckBox_Pos_ckmc")) add(u8("仓库名称：") + text(head, "W_Name"));
    if (shown("CheckBox_Pos_jbr")) add(u8("经办人：") + text(head, "Personnel_Name"));
    if (shown("CheckBox_Pos_syy")) add(u8("收银员：") + text(head, "U_Name"));
    if (shown("CheckBox_Pos_dysj")) add(u8("打印时间：") + printTime);
    dashes();

    const GoodsTotals t = Set_PrintSpmx(buffer, lines, W, Load_CdsSpmxSet(ini));
    dashes();
    if (shown("CheckBox_Pos_pzhj")) add(u8("品种合计：") + QString::number(lines.recordCount()));
    if (shown("CheckBox_Pos_slhj")) add(u8("数量合计：") + fmt::general(t.quantity));
    if (shown("CheckBox_Pos_jehj")) add(u8("金额合计：") + t.amount.toFixed(2) + u8("元"));
    if (shown("CheckBox_Pos_ssje")) add(u8("实收金额：") + money(head, "ss_je") + u8("元"));
    // This discount is summed from the lines' prices and rates, while the yh_je printed further
    // down is the amount stored with the sale.
    if (shown("CheckBox_Pos_zkyh")) add(u8("优惠折扣：") + t.discount.toFixed(2) + u8("元"));
    dashes();

    // Payment kinds: only those with an amount; the order reference follows a wallet payment.
    const QString order = text(head, "ZfbWx_ID");
    const auto pay = [&](const char* label, const char* field, const char* orderLabel = nullptr) {
        const Currency v = amount(head, field);
        // A zero amount drops the line and with it the order reference; a negative amount differs
        // from zero and prints.
        if (v == Currency()) return;
        add(u8(label) + v.toFixed(2) + u8("元"));
        if (orderLabel && !order.isEmpty()) add(u8(orderLabel) + order);
    };
    pay("优惠金额：", "yh_je");
    pay("现金支付：", "FK_Xj");
    pay("储值卡支付：", "FK_czk");
    pay("银行卡支付：", "FK_xyk");
    pay("代金券支付：", "FK_djq");
    pay("积分支付：", "FK_jf");
    pay("支付宝支付：", "FK_Zfb", "订  单  号:");
    pay("微信支付：", "FK_Wx", "订 单 号:");
    pay("扫码支付：", "FK_Qt1");
    pay("其它支付：", "FK_Qt2");
    add(u8("找零金额：") + zl.toFixed(2) + u8("元"));
    dashes();

    const QString memberId = text(head, "C_id");
    // Without a member id the block and its closing dashes are both left out, so no second rule
    // follows directly on the last one.
    if (!memberId.isEmpty()) {
        DataSet m;
        if (!Select_SQL(memberSql(memberId), m)) return false;
        m.first();
        if (shown("CheckBox_Pos_hykh")) add(u8("会员卡号：") + text(m, "M_ID"));
        if (shown("CheckBox_Pos_hymc")) add(u8("会员名称：") + text(m, "M_Name"));
        if (shown("CheckBox_Pos_hylx")) add(u8("会员类型：") + text(m, "M_Type"));
        if (shown("CheckBox_Pos_ljxf")) add(u8("累计消费：") + money(m, "M_Consume") + u8("元"));
        if (shown("CheckBox_Pos_knje")) add(u8("卡内余额：") + money(m, "M_Money") + u8("元"));
        // jf comes from the sale and M_Integral from the member record as it stands now, so on a
        // reprint the balance can differ from the first receipt.
        if (shown("CheckBox_Pos_bcjf")) add(u8("本次积分：") + text(head, "jf") + u8("分"));
        if (shown("CheckBox_Pos_dqjf")) add(u8("当前积分：") + text(m, "M_Integral") + u8("分"));
        if (shown("CheckBox_Pos_lxdh")) add(u8("联系电话：") + GetHylxdh(text(m, "M_Tel")));
        dashes();
    }
    if (shown("CheckBox_Pos_Jz")) add(fromIniText(ini.readString(kPrintStyle, QStringLiteral("TRMemo_Pos_Jz"))));
    if (shown("CheckBox_Pos_khqj")) add(u8("客户签字：______________"));
    return true;
}

bool ShowPrint(QStringList& RichEdit_Print, const QString& djid, Currency zl)
{
    if (!buildTextReceipt(RichEdit_Print, djid, zl, fmt::dateTime(QDateTime::currentDateTime()))) return false;
    return Print_Pos_New(RichEdit_Print);
}

bool PrintXP(const QString& djid, Currency zl)
{
    try {
        switch (IniFile::sysSetup().readInteger(QStringLiteral("F_xp"), QStringLiteral("RadioButton1"), 0)) {
        case 1:
            return PrintXP_dj(djid, zl, 1);
        case 2:
            return PrintXP_dj(djid, zl, 2);
        case 3: {
            QStringList buffer;
            return ShowPrint(buffer, djid, zl);
        }
        default:
            // No receipt is wanted in this mode, so false comes without a message.
            return false;
        }
    } catch (const std::exception& e) {
        ui::showMessage(QStringLiteral("打印失败:") + QString::fromUtf8(e.what()));
    } catch (...) {
        // Catches what does not derive from std::exception, so that nothing is thrown on into the
        // save; both handlers then fall through to return false.
        ui::showMessage(QStringLiteral("打印失败"));
    }
    return false;
}

void OpenQX()
{
    TPrint_Record r;
    LoadPrint_Record(r);
    // Only the printer name of the record is used, so the drawer opens even with qx off;
    // sendRawJob shows its own failure message, so the result is dropped.
    sendRawJob(r.P_Name, escpos::drawerPulse());
}

}   // namespace qm::pos
