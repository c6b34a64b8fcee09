/*
 * Queries purchase receipts and returns by document, goods summary, flow and category, as a
 * specialisation of DocumentQueryForm. purchaseLayout describes the captions and grids as data,
 * and the overrides tell the base which SQL to run, what to print and which server call undoes a
 * document. Categories take a different path from the other pages: addCategories works out their
 * rows from a grouped query and puts them into a data set built in code.
 */
#include "backoffice/documents/TF_P_RKTH.h"
#include "backoffice/documents/PurchaseQuery.h"
#include "core/net/DataModule.h"
#include "core/net/U_Public.h"
#include "core/print/U_Print.h"
#include "core/session/Session.h"

namespace qm::documents {

using namespace querycolumns;

namespace {

// Fills the layout field by field. The column keys are field names, so they have to match what the
// purchase queries return; a column renamed there has to be renamed here too.
DocumentQueryLayout purchaseLayout()
{
    DocumentQueryLayout l;
    l.formName = QStringLiteral("F_P_RKTH");
    l.caption = QStringLiteral("进退货查询");
    l.dateCaption = QStringLiteral("单据日期：");
    l.partnerCaption = QStringLiteral("供货商名称：");
    l.partnerHint = QStringLiteral("可以输入供货商编号、名称、简码查询");
    l.partners = PartnerPopup::Partners::Suppliers;
    l.partnerBoxName = QStringLiteral("AdvEditBtn_ghs");
    l.textBoxName = QStringLiteral("AdvEdit_cx");
    l.categoryBoxName = QStringLiteral("AdvEditBtn_splx");
    // Captions of the pages whose grids are documents, summary, flow and categories below. The
    // lines grid shows the contents of one document and has no caption here.
    l.pageCaptions = {QStringLiteral("进退货单查询"), QStringLiteral("进退货汇总查询"),
                      QStringLiteral("进退货流水查询"), QStringLiteral("进货分类查询")};
    l.documents = counted(
        {col("id", "单据号", 130), col("Date_Time", "单据日期", 130), col("Provide_Name", "供货商名称", 140),
         col("W_Name", "仓库名称"), col("Personnel_Name", "经办人"), sum("YF_je", "应付金额"), sum("SF_je", "实付金额"),
         sum("YH_je", "优惠金额"), sum("yfk_je", "预付款扣除"), sum("qk", "欠款金额"), col("Settlement", "付款方式"),
         col("u_name", "操作员"), col("InvoiceNO", "发票号"), col("rk_jrrq", "制单日期", 130), col("bz", "备注", 150)});
    l.lines = counted({col("id", "单据号", 130), col("Date_Time", "日期", 130), col("W_Name", "仓库名称"),
                       col("P_ID", "商品编码"), col("P_Name", "商品名称", 180), col("P_Unit", "单位", 50),
                       sum("dj", "进价"), quantity("sl", "进货数量"), sum("zje", "总金额"), col("P_Brand", "型号"),
                       col("ch", "序列号", 120), col("ys", "颜色", 60), col("pz", "配置"), col("bz", "备注")});
    // rkje is an average price and is therefore written out without a total, unlike zje beside it:
    // averages of 10.00 and 20.00 do not add up to anything useful.
    l.summary = counted({col("P_ID", "商品编码", 100),
                         col("P_Name", "商品名称", 200),
                         col("T_P_Unit", "单位", 50),
                         col("NoteName", "商品类型", 100),
                         quantity("rksl", "进货数量"),
                         {QStringLiteral("rkje"), QStringLiteral("平均进价"), 80, true, QStringLiteral("0.00")},
                         sum("zje", "总金额")});
    l.flow = counted({col("id", "单据号", 130),
                      col("Date_Time", "单据日期", 130),
                      col("DW_Name", "供货商名称", 140),
                      col("W_Name", "仓库名称"),
                      col("P_ID", "商品编码"),
                      col("P_Name", "商品名称", 180),
                      col("T_P_Unit", "单位", 50),
                      {QStringLiteral("dj"), QStringLiteral("进价"), 80, true, QStringLiteral("0.00")},
                      quantity("sl", "进货数量"),
                      sum("zje", "总金额"),
                      col("ch", "序列号", 120),
                      col("ys", "颜色", 60),
                      col("pz", "配置"),
                      col("jrrq", "制单时间", 130),
                      col("U_Name", "操作员")});
    // Receipts (jhsl, jhje) and returns (thsl, thje) stand side by side, followed by their joint
    // quantity and amount. This list does not go through counted as the others do.
    l.categories = {col("splx", "商品类型", 160), quantity("jhsl", "进货数量"), sum("jhje", "进货总额"),
                    quantity("thsl", "退货数量"), sum("thje", "退货总额"),      quantity("zsl", "数量合计"),
                    sum("zje", "金额合计")};
    // The totals are computed and not selected, so their fields have to be created first; the keys
    // above refer to these fields.
    l.createCategories = [](DataSet& totals) { createPurchaseCategoryTotals(totals); };
    return l;
}

}   // namespace

// The initialiser list runs after the base constructor, which therefore must have made the data
// sets, the boxes and Panel_kh by then; Panel_kh is dereferenced right here.
TF_P_RKTH::TF_P_RKTH(QWidget* parent)
    : DocumentQueryForm(purchaseLayout(), parent), CDS_DJ(documentsSet), CDS_DJ_MX(linesSet), CDS_HZ(summarySet),
      CDS_LS(flowSet), CDS_FL(categorySet), CDS_Ghs(Panel_kh->CDS_kh), AdvEditBtn_ghs(partnerBox), AdvEdit_cx(textBox),
      AdvEditBtn_splx(categoryBox)
{}

// TH_ZT is read at each call, so a change to it takes effect with the next query.
std::optional<QString> TF_P_RKTH::pageSql(SalesPage page, const SalesQueryFilter& f) const
{
    return purchaseQuerySql(page, f, TH_ZT == 1);
}

// The second argument is not used: the document number alone picks the lines, for receipts and
// returns alike.
QString TF_P_RKTH::linesSql(const QString& number, int) const { return purchaseLinesSql(number); }

// Emptied and filled again only once the grouped query succeeded: a failed one leaves the totals.
void TF_P_RKTH::addCategories(const DataSet& grouped, DataSet& totals) const
{
    totals.emptyDataSet();
    addPurchaseCategoryTotals(grouped, totals);
}

// The kind is numbered differently by page. On the documents page 1 is a receipt and 2 a return;
// elsewhere they are 2 and 3. So kind 2 prints a return on the documents page but a receipt on the
// others, and a kind outside the page's pair prints nothing.
void TF_P_RKTH::printDocument(SalesPage page, int kind, const QString& number) const
{
    const bool documents = page == SalesPage::Documents;
    if (kind == (documents ? 1 : 2)) Print_Cgjh_Cx(number, true);
    else if (kind == (documents ? 2 : 3)) Print_Cgth_Cx(number, true);
}

// Reversing and deleting hang on separate rights, so an operator may hold one without the other.
bool TF_P_RKTH::mayReverse() const { return TestRight(rights::ReopenPurchase); }
bool TF_P_RKTH::mayDelete() const { return TestRight(rights::DeletePurchaseDocument); }

// Both calls take the same packet, and the flag alone decides between deletion and reversal. The
// server's result code goes back to the base unchanged.
int TF_P_RKTH::callUndo(bool deletion, const rpc::Variant& packet) const
{
    PublicState& s = pub();
    return deletion ? s._Server->Update_Delete_Rkd(s.Client_Database, s.Result_Str, packet)
                    : s._Server->Update_Fjz_Rkd(s.Client_Database, s.Result_Str, packet);
}

}   // namespace qm::documents
