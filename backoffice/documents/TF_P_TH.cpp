/*
 * Lets the operator enter a purchase return and post it to the server. Lines from the goods
 * picker, a serial number or a posted receipt all go through Update_CDS. TH_ID carries the number
 * of the receipt being returned: loadReceipt or temporaryLoaded sets it, headerValues puts it into
 * the packet, and it is cleared when the sheet has no lines left or a new sheet begins. An empty
 * TH_ID means that no receipt is tied to the return.
 */
#include "backoffice/documents/TF_P_TH.h"
#include "backoffice/documents/SaleParts.h"
#include "backoffice/mainwindow/FormRegistry.h"
#include "backoffice/pickers/GoodsPickers.h"
#include "core/net/U_Public.h"
#include "core/session/Session.h"
#include "core/ui/UiService.h"
#include "platform/sql/SqlDatabase.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

namespace qm {

namespace {

documents::PurchaseDocumentForm::Setup returnSetup()
{
    // The values bind by position, so an inserted or swapped one shifts its neighbours. The four
    // box names and the four captions pair up in order: AdvEdit_ysje goes with 本单应收金额,
    // AdvEdit_qkje with 本单欠款金额.
    return {QStringLiteral("F_P_TH"),
            QStringLiteral("采购退货"),
            docs::FormKind::PurchaseReturn,
            "AdvEdit_ghsqk",
            "退货仓库：",
            {"AdvEdit_ysje", "AdvEdit_ssje", "AdvEdit_yhje", "AdvEdit_qkje"},
            {"本单应收金额：", "本单实收金额：", "本单优惠金额：", "本单欠款金额："},
            "AdvEdit_fph",
            rights::ChangePurchaseReturnPrice,
            rights::ChangePurchaseDate,
            rights::SavePurchaseReturn,
            rights::ChooseTemporaryPurchaseReturn,
            3,
            documents::DocumentAmounts::Mode::Return,
            print::DocumentKind::Cgth,
            false,
            false,
            QStringLiteral("有商品正在退货是否确认要退出?"),
            {.serialCaption = QStringLiteral("退货序列号(F2)："),
             .serialName = QStringLiteral("AdvEdit_ch"),
             .serialHint = QStringLiteral("可以快速使用序列号输入"),
             .discountShown = false}};
}

}   // namespace

TF_P_TH::TF_P_TH(QWidget* parent) : PurchaseDocumentForm(returnSetup(), parent)
{
    insertMenuAction(QStringLiteral("打开入库单"), "N12", [this] { openReceipt(); });

    // The right is read while the form is built; without it the dj column is read-only, and
    // addLine locks the picker's price column in the same way.
    const bool prices = HasRight(rights::ChangePurchaseReturnPrice);
    setColumns({{"P_ID", "商品编码", 90, true, {}, FooterKind::Text, "记录数：", false, true},
                {"P_Name", "商品名称", 180, true, {}, FooterKind::Count, {}, false, true},
                {"P_Brand", "规格型号", 90},
                {"ys", "颜色", 60, true, {}, FooterKind::None, {}, false, true},
                {"ch", "序列号", 120, true, {}, FooterKind::None, {}, false, true},
                {"T_P_Unit", "单位", 50, true, {}, FooterKind::None, {}, false, true},
                {"dj", "单价", 80, true, "0.00", FooterKind::None, {}, false, !prices},
                {"sl", "数量", 60, true, {}, FooterKind::Sum},
                {"zje", "总金额", 90, true, "0.00", FooterKind::Sum, {}, false, true},
                {"bz", "备注", 120}});
    // With its last line gone the sheet no longer returns goods of that receipt, so lines added
    // afterwards from stock must not be posted under the old number.
    connect(this, &DocumentForm::linesChanged, this, [this] {
        if (lines().isEmpty()) TH_ID.clear();
    });
    openingDone();
}

void TF_P_TH::addLine()
{
    const QString warehouse = AdvComboBox_ck->currentText();
    if (warehouse.isEmpty()) {
        ui::messageBox(QStringLiteral("请先选择仓库！"), ui::kCaptionInfo, ui::Icon::Information);
        AdvComboBox_ck->setFocus();
        return;
    }
    TF_SelectSP1 picker(this);
    QString title = QStringLiteral("选择商品 当前仓库(") + warehouse + QLatin1Char(')');
    if (!AdvEdit_ghsmc->text().isEmpty())
        title += QStringLiteral("(供货商：") + AdvEdit_ghsmc->text() + QLatin1Char(')');
    picker.setWindowTitle(title);
    picker.dw_name = AdvEdit_ghsmc->text();
    picker.kcmc = warehouse;
    picker.dw_id = GhsID;
    picker.setPartnerPageVisible(true);
    if (!HasRight(rights::ChangePurchaseReturnPrice)) picker.setChosenColumnReadOnly(QStringLiteral("单价"), true);
    if (picker.exec() != QDialog::Accepted) return;
    DataSet& chosen = picker.CDS_Select;
    // Rows without a goods code are skipped, so a blank row in the picker adds no line.
    for (chosen.first(); !chosen.eof(); chosen.next())
        if (!chosen.valueIfAny(QStringLiteral("p_id")).toString().isEmpty()) Update_CDS(chosen);
}

void TF_P_TH::serialEntered(const QString& serial)
{
    DataSet found;
    if (!sales::findSerialInStock(AdvComboBox_ck, serialBox(), serial, &found, purchase::returnSerialSql)) return;
    Update_CDS(found);
    // The box keeps the focus with its text selected, so the next serial number typed or scanned
    // replaces this one.
    serialBox()->setFocus();
    serialBox()->selectAll();
}

void TF_P_TH::openReceipt()
{
    std::unique_ptr<FormBase> query(createForm(QStringLiteral("TF_P_RKTH")));
    if (!query) {
        tellFormMissing(QStringLiteral("TF_P_RKTH"));
        return;
    }
    // Picking mode: receipts only, returned ones refused by the query itself.
    QMetaObject::invokeMethod(query.get(), "setPickingMode");
    if (query->exec() != QDialog::Accepted) return;
    // The pointer refers to a dataset inside the query form, so it is used here while query still
    // owns that form. It stays null if the call by name fails.
    const qm::DataSet* picked = nullptr;
    QMetaObject::invokeMethod(query.get(), "pickedDocument", Q_RETURN_ARG(const qm::DataSet*, picked));
    if (picked && !picked->isEmpty()) loadReceipt(picked->valueIfAny(QStringLiteral("id")).toString());
}

void TF_P_TH::loadReceipt(const QString& number)
{
    if (number.isEmpty()) return;
    DataSet head, source;
    if (!Select_SQL(purchase::receiptHeadSql(number), head) || head.isEmpty()) return;
    // The lines first: a fill whose lines cannot be read changes nothing.
    if (!Select_SQL(purchase::receiptLinesSql(number), source)) return;
    head.first();
    auto s = [&](const char* f) { return head.valueIfAny(QString::fromLatin1(f)).toString(); };
    fillHead(s("Provide_id"), s("Date_Time"), s("W_Name"), s("Personnel_Name"), s("Settlement"), s("BZ"));
    // Emptying the lines can raise linesChanged, whose handler clears TH_ID; the number is
    // therefore set only after the lines are in.
    lines().emptyDataSet();
    for (source.first(); !source.eof(); source.next()) Update_CDS(source);
    TH_ID = number;
}

void TF_P_TH::temporaryLoaded(const QString& number)
{
    // A temporary return made from a receipt names it; posting it keeps that receipt.
    DataSet d;
    // One row, the first by auto_id, stands for the whole document. If the read fails or finds
    // nothing, TH_ID is left as it was.
    if (!Select_SQL(QStringLiteral("select top 1 DD_ID from TempSheet where id=") + sql::quote(number)
                        + QStringLiteral(" order by auto_id"),
                    d)
        || d.isEmpty())
        return;
    d.first();
    TH_ID = d.field(0).asString();
}

docs::PacketLayout TF_P_TH::headerLayout(bool temporary) const
{
    return temporary ? docs::PacketLayout::TempHeader : docs::PacketLayout::ReturnHeader;
}

QHash<QString, Value> TF_P_TH::headerValues(bool temporary) const
{
    // The keys must suit the layout that headerLayout picks for the same flag. With TH_ID = A1, a
    // temporary save sends DD_ID = A1, temporaryLoaded reads A1 back, and the later posting sends
    // TH_ID = A1.
    QHash<QString, Value> v = commonHeader(temporary);
    v.insert(QStringLiteral("old_id"), Temp_ID);
    if (temporary) {
        // The receipt travels in DD_ID, so that a temporary return keeps it.
        v.insert(QStringLiteral("DD_ID"), TH_ID);
        return v;
    }
    v.insert(QStringLiteral("TH_ID"), TH_ID);
    v.insert(QStringLiteral("yfk"), 0.0);
    v.insert(QStringLiteral("InvoiceNO"), invoiceBox->text());
    return v;
}

int TF_P_TH::callPost(const std::vector<rpc::Variant>& p, QString* number)
{
    PublicState& s = pub();
    // Cleared before the call, so that a number left from an earlier posting is not taken for this
    // one's.
    number->clear();
    return s._Server->Save_cgth(s.Client_Database, s.Result_Str, *number, p[0], p[1]);
}

void TF_P_TH::printPosted(const QString& number) { Print_Cgth_Cx(number, false); }

void TF_P_TH::nextSheet()
{
    PurchaseDocumentForm::nextSheet();
    TH_ID.clear();
}

TPrintrk TF_P_TH::printRecord() const
{
    TPrintrk r = PurchaseDocumentForm::printRecord();
    r.yfk = Currency();
    // Caption and amount are joined into one text, so the printed value carries its own label.
    r.ghsqk = Label_qk->text() + balanceBox->text();
    return r;
}

}   // namespace qm
