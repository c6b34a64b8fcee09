/*
 * Takes in goods bought from a supplier, as a specialisation of PurchaseDocumentForm. receiptSetup
 * gives the base its captions, rights and kinds, and the overrides add what is special here: the
 * deduction of a prepayment, the purchase picker and the posting call. Lines arrive from the
 * picker or from a purchase order, and both pass them to Update_CDS one row at a time. The sums
 * live in amounts(), which the handlers change before showAmounts puts them on screen. On saving,
 * headerValues gathers the header and callPost sends the packets.
 */
#include "backoffice/documents/TF_P_Purchase.h"
#include "backoffice/mainwindow/FormRegistry.h"
#include "backoffice/pickers/GoodsPickers.h"
#include "backoffice/documents/SaleParts.h"
#include "backoffice/documents/SalesQueries.h"
#include "core/forms/Widgets.h"
#include "core/net/U_Public.h"
#include "core/session/Session.h"
#include "core/ui/UiService.h"
#include "platform/sql/SqlDatabase.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace qm {

namespace {

// The values are matched to the fields of Setup by position, so their order has to follow that
// struct. The four amount boxes pair with the four captions in the same way: AdvEdit_sfje, second
// in its list, gets 实付金额, second in the other.
documents::PurchaseDocumentForm::Setup receiptSetup()
{
    return {QStringLiteral("F_P_Purchase"),
            QStringLiteral("采购进货"),
            docs::FormKind::PurchaseReceipt,
            "AdvEdit_qk",
            "入库仓库：",
            {"AdvEdit_yfje", "AdvEdit_sfje", "AdvEdit_yhje", "AdvEdit_qkje"},
            {"应付金额：", "实付金额：", "优惠金额：", "欠款金额："},
            "AdvEdit_fp",
            rights::ChangePurchasePrice,
            rights::ChangePurchaseDate,
            rights::SavePurchase,
            rights::ChooseTemporaryPurchase,
            2,
            documents::DocumentAmounts::Mode::Prepayment,
            print::DocumentKind::Cgjh,
            true,
            true,
            QStringLiteral("有商品正在入库是否确认要退出?"),
            {.serialShown = false, .discountShown = false}};
}

}   // namespace

// CGDD_ID is a reference bound to the base's orderSource, not a second copy: setting either one
// changes both.
TF_P_Purchase::TF_P_Purchase(QWidget* parent) : PurchaseDocumentForm(receiptSetup(), parent), CGDD_ID(orderSource)
{
    using namespace documents::money;
    addMoneyRows(
        {{check(CheckBox_yfk, "CheckBox_yfk", "扣除预付款："), amount({}, AdvEdit_yfk, "AdvEdit_yfk", Entry::Shown)}},
        1);
    insertMenuAction(QStringLiteral("打开采购订单"), "N12", [this] { openOrder(); });

    // Decides the last flag of the dj column, the flag that P_ID, P_Name, T_P_Unit and zje carry
    // outright. addLine tests the same right for the picker's price column, so the two places
    // belong together.
    const bool prices = HasRight(rights::ChangePurchasePrice);
    setColumns({{"P_ID", "商品编码", 90, true, {}, FooterKind::Text, "记录数：", false, true},
                {"P_Name", "商品名称", 180, true, {}, FooterKind::Count, {}, false, true},
                {"T_P_Unit", "单位", 50, true, {}, FooterKind::None, {}, false, true},
                {"P_Brand", "规格型号", 90},
                {"ch", "序列号", 120},
                {"ys", "颜色", 60},
                {"dj", "单价", 80, true, "0.00", FooterKind::None, {}, false, !prices},
                {"sl", "数量", 60, true, {}, FooterKind::Sum},
                {"zje", "总金额", 90, true, "0.00", FooterKind::Sum, {}, false, true},
                {"bz", "备注", 120}});

    amounts()->focusReceived = [this] {
        // A hidden or disabled box cannot take the focus, so in that case the focus stays where it
        // is.
        if (paidBox->isEnabled() && paidBox->isVisible()) paidBox->setFocus();
    };
    // clicked comes from the operator's click and not from setChecked, so code that sets the box
    // does not run this handler again.
    connect(CheckBox_yfk, &QCheckBox::clicked, this, [this](bool ticked) {
        amounts()->setPrepaymentTicked(ticked);
        showAmounts();
    });
    openingDone();
}

// A negative balance is money we have paid in advance. With -500, 500 is offered and ticked; with
// 200, or with a supplier not found, nothing is offered and the tick is cleared, so a prepayment
// of the supplier chosen before does not linger.
void TF_P_Purchase::supplierLoaded(const purchase::Supplier& s)
{
    // A supplier holding our prepayment: the deduction is offered and ticked at once.
    const bool prepaid = s.found && s.balance < Currency();
    amounts()->setPrepaymentAvailable(prepaid, prepaid ? -s.balance : Currency());
    amounts()->setPrepaymentTicked(prepaid);
}

// The base shows the common amounts first; the prepayment row then follows from the same
// amounts(), so each change of the sums refreshes both.
void TF_P_Purchase::showAmounts()
{
    PurchaseDocumentForm::showAmounts();
    documents::money::showPrepayment(*amounts(), CheckBox_yfk, AdvEdit_yfk);
}

// Opens the picker for the current supplier and takes over the chosen rows. Cancelling leaves the
// document as it was.
void TF_P_Purchase::addLine()
{
    TF_SelectSP picker(this);
    picker.DJid.clear();
    picker.DW_ID = GhsID;
    picker.dw_name = AdvEdit_ghsmc->text();
    if (!AdvEdit_ghsmc->text().isEmpty())
        picker.setWindowTitle(picker.windowTitle() + QStringLiteral("(供货商：") + AdvEdit_ghsmc->text()
                              + QLatin1Char(')'));
    if (!HasRight(rights::ChangePurchasePrice)) picker.setChosenColumnReadOnly(QStringLiteral("单价"), true);
    if (picker.exec() != QDialog::Accepted) return;
    DataSet& chosen = picker.CDS_Select;
    // Rows without a goods code are passed over, so an unfilled row of the picker does not become
    // a document line.
    for (chosen.first(); !chosen.eof(); chosen.next())
        if (!chosen.valueIfAny(QStringLiteral("p_id")).toString().isEmpty()) Update_CDS(chosen);
}

// The right is tested before the form is made. The order query is created by its class name and
// driven through invokeMethod, so this file needs no header of it, but the method names below must
// match that form's invokable methods.
void TF_P_Purchase::openOrder()
{
    if (!TestRight(rights::ImportOrderIntoPurchase)) return;
    std::unique_ptr<FormBase> orders(createForm(QStringLiteral("TF_p_DD")));
    if (!orders) {
        tellFormMissing(QStringLiteral("TF_p_DD"));
        return;
    }
    // Only the order query: its 订单入库 closes it with the chosen order.
    QMetaObject::invokeMethod(orders.get(), "setPickingMode");
    if (orders->exec() != QDialog::Accepted) return;
    // Starts as null, so if the call by name fails, loadOrder gets null and does nothing. The form
    // lives until this function returns, so what it points to can still be read there.
    const qm::DataSet* picked = nullptr;
    QMetaObject::invokeMethod(orders.get(), "pickedOrder", Q_RETURN_ARG(const qm::DataSet*, picked));
    loadOrder(picked);
}

// Takes only the id from the row; header and lines are read from the database again. A null or
// empty set is ignored.
void TF_P_Purchase::loadOrder(const qm::DataSet* row)
{
    if (row && !row->isEmpty()) loadOrderNumber(row->valueIfAny(QStringLiteral("id")).toString());
}

// Replaces the document's contents with those of an order. Both reads come before the first
// change, so an order that is missing or cannot be read leaves the form untouched.
void TF_P_Purchase::loadOrderNumber(const QString& number)
{
    if (number.isEmpty()) return;
    DataSet head, source;
    if (!Select_SQL(purchase::orderHeadSql(number), head) || head.isEmpty()) return;
    // The lines first: a fill whose lines cannot be read changes nothing.
    if (!Select_SQL(sales::sourceLinesSql(number, true), source)) return;
    head.first();
    auto s = [&](const char* f) { return head.valueIfAny(QString::fromLatin1(f)).toString(); };
    fillHead(s("Provide_id"), QString(), s("W_Name"), s("Personnel_Name"), s("Settlement"), s("dj_bz"));
    // The deposit stands until the lines recompute what is paid.
    amounts()->receivedTyped(head.valueIfAny(QStringLiteral("yfje")).toCurrency());
    showAmounts();
    // Lines already entered are dropped, so the order replaces them and is not added to them.
    lines().emptyDataSet();
    for (source.first(); !source.eof(); source.next()) Update_CDS(source);
    // Set only after the whole fill, so an order that could not be read does not become the source
    // that headerValues sends on.
    CGDD_ID = number;
}

// headerValues branches on the same flag, so the layout and the fields it inserts have to be
// changed together.
docs::PacketLayout TF_P_Purchase::headerLayout(bool temporary) const
{
    return temporary ? docs::PacketLayout::TempHeader : docs::PacketLayout::DocumentHeader;
}

// A temporary document sends its own number and the order's in two fields. Posting has only old_id
// for both, and the temporary number wins: with Temp_ID T1 and CGDD_ID D7 it sends T1, without a
// temporary number D7, and with neither an empty text. The prepayment is sent as zero unless its
// box is ticked.
QHash<QString, Value> TF_P_Purchase::headerValues(bool temporary) const
{
    QHash<QString, Value> v = commonHeader(temporary);
    if (temporary) {
        v.insert(QStringLiteral("old_id"), Temp_ID);
        v.insert(QStringLiteral("DD_ID"), CGDD_ID);
        return v;
    }
    const documents::DocumentAmounts& a = *amounts();
    v.insert(QStringLiteral("old_id"), !Temp_ID.isEmpty() ? Temp_ID : CGDD_ID);
    v.insert(QStringLiteral("yfk"), CheckBox_yfk->isChecked() ? a.deducted() : Currency());
    v.insert(QStringLiteral("InvoiceNO"), invoiceBox->text());
    return v;
}

// Expects at least two packets in p. The number is cleared first, so a refused call cannot leave
// an earlier document's number behind.
int TF_P_Purchase::callPost(const std::vector<rpc::Variant>& p, QString* number)
{
    PublicState& s = pub();
    number->clear();
    return s._Server->Save_cgjh(s.Client_Database, s.Result_Str, *number, p[0], p[1]);
}

// Result 1 means that serial numbers are already in the database, and the reply then lists them;
// other results get the base's general prefix.
QString TF_P_Purchase::postRefusal(int result, const QString& reply) const
{
    if (result == 1) return QStringLiteral("以下序列号数据库中已经存在：") + reply;
    return postRefusalPrefix() + reply;
}

void TF_P_Purchase::printPosted(const QString& number) { Print_Cgjh_Cx(number, false); }

// Adds the deduction and the supplier's balance after this document to the base's record. The old
// balance is read back from its box, where a text that is not a number counts as 0.
TPrintrk TF_P_Purchase::printRecord() const
{
    TPrintrk r = PurchaseDocumentForm::printRecord();
    const documents::DocumentAmounts& a = *amounts();
    r.yfk = a.deducted();
    r.ghsqk = purchase::balanceAfterText(Label_qk->text(), Currency::fromDouble(balanceBox->text().toDouble()),
                                         a.owing(), a.deducted());
    return r;
}

}   // namespace qm
