/*
 * Adapts DocumentQueryForm to sales and returns by handing it one layout and overriding its hooks.
 * The layout is complete before the base is constructed; the base then owns the data sets, boxes
 * and grids, which this class reaches through references. SQL, category totals and printing are
 * forwarded to shared helpers, while reversal and deletion go to the server with the state from
 * pub(). Field names tie the parts together, so a column renamed in the layout must also be
 * renamed where showEvent looks it up.
 */
#include "backoffice/documents/TF_S_XS_TH.h"
#include "backoffice/documents/TF_Xs_Kdxx.h"
#include "core/net/DataModule.h"
#include "core/net/U_Public.h"
#include "core/print/U_Print.h"
#include "core/session/Session.h"
#include "core/ui/UiService.h"

#include <QMenu>

namespace qm::documents {

using namespace querycolumns;

namespace {

DocumentQueryLayout salesLayout()
{
    DocumentQueryLayout l;
    l.formName = QStringLiteral("F_S_XS_TH");
    l.caption = QStringLiteral("销售及退货查询");
    l.dateCaption = QStringLiteral("查询日期：");
    l.partnerCaption = QStringLiteral("客户/会员：");
    l.partnerHint = QStringLiteral("可以输入客户或会员编号、名称、简码查询");
    l.partners = PartnerPopup::Partners::CustomersAndMembers;
    l.partnerBoxName = QStringLiteral("AdvEditBtn2");
    l.textBoxName = QStringLiteral("AdvEdit1");
    l.categoryBoxName = QStringLiteral("AdvEditBtn1");
    // The captions follow the order of the column lists documents, summary, flow and categories.
    // The lines list has no caption here.
    l.pageCaptions = {QStringLiteral("销退货单查询"), QStringLiteral("销退货汇总查询"),
                      QStringLiteral("销退货流水查询"), QStringLiteral("销售分类查询")};
    // C_Name and YS_je are also returned by partnerField and dueField, so those names must stay in
    // step. The th_zt field of returnedField has no column in this list.
    l.documents = counted({col("id", "单据号", 130),
                           col("Date_Time", "单据日期", 130),
                           col("C_Name", "客户/会员", 140),
                           col("W_Name", "仓库名称"),
                           col("Personnel_Name", "经办人"),
                           sum("YS_je", "应收金额"),
                           sum("SS_je", "实收金额"),
                           sum("YH_je", "优惠金额"),
                           sum("yfk_je", "预付款扣除"),
                           sum("qk", "欠款金额"),
                           sum("FK_Xj", "现金"),
                           sum("FK_Czk", "储值卡"),
                           sum("FK_Xyk", "信用卡"),
                           sum("FK_Djq", "代金券"),
                           sum("FK_Zfb", "支付宝", 80, false),
                           sum("FK_Wx", "微信", 80, false),
                           sum("FK_Qt1", "扫呗", 80, false),
                           sum("FK_Qt2", "其它", 80, false),
                           col("ZfbWx_ID", "支付备注", 100, false),
                           sum("XS_CB", "销售成本"),
                           sum("lr", "利润"),
                           col("Settlement", "付款方式"),
                           col("InvoiceNO", "发票号"),
                           col("ck_jrrq", "制单日期", 130),
                           col("Kdmc", "快递名称", 80, false),
                           sum("Kdje", "快递金额", 80, false),
                           col("Kddh", "快递单号", 100, false),
                           col("u_name", "操作员"),
                           col("bz", "备注", 150)});
    l.lines = counted({col("id", "单据号", 130), col("Date_Time", "日期", 130), col("W_Name", "仓库名称"),
                       col("P_ID", "商品编码"), col("P_Name", "商品名称", 180), col("P_Unit", "单位", 50),
                       sum("dj", "单价", 80, true, "0.00"), col("dzl", "折扣率", 60), quantity("sl", "销售数量"),
                       sum("zje", "总金额"), col("P_Brand", "型号"), col("ch", "序列号", 120), col("ys", "颜色", 60),
                       col("pz", "配置"), col("bz", "备注")});
    l.summary = counted({col("P_ID", "商品编码", 100), col("P_Name", "商品名称", 200), col("NoteName", "商品类型", 100),
                         quantity("xssl", "销售数量"), sum("xscb", "销售成本"), sum("xsje", "销售总额"),
                         sum("lr", "利润")});
    l.flow = counted({col("id", "单据号", 130), col("Date_Time", "单据日期", 130), col("DW_Name", "客户名称", 140),
                      col("W_Name", "仓库名称"), col("P_ID", "商品编码"), col("P_Name", "商品名称", 180),
                      col("T_P_Unit", "单位", 50), sum("dj", "单价"), col("dzl", "折扣率", 60),
                      quantity("sl", "销售数量"), sum("zje", "总金额"), sum("cb", "成本"), sum("lr", "利润"),
                      col("ch", "序列号", 120), col("ys", "颜色", 60), col("pz", "配置"), col("jrrq", "制单日期", 130),
                      col("bz", "备注"), col("U_Name", "操作员")});
    // Sales and returns keep separate quantity and amount columns beside the combined ones. Unlike
    // the other lists, this one does not go through counted.
    l.categories = {col("splx", "商品类型", 160), quantity("xssl", "销售数量"), sum("xsje", "销售总额"),
                    quantity("thsl", "退货数量"), sum("thje", "退货总额"),      quantity("zsl", "数量合计"),
                    sum("zje", "金额合计")};
    // Held as a function because a virtual call made during base construction would not reach this
    // class's overrides.
    l.createCategories = [](DataSet& totals) { createCategoryTotals(totals); };
    return l;
}

}   // namespace

// The base is constructed first, so the references bind to members that already exist. They are
// aliases: a change made through CDS_XSTHD is a change to documentsSet.
TF_S_XS_TH::TF_S_XS_TH(QWidget* parent)
    : DocumentQueryForm(salesLayout(), parent), CDS_XSTHD(documentsSet), CDS_XSTHD_mx(linesSet), CDS_XTHZ(summarySet),
      CDS_XTLS(flowSet), ClientDataSet1(categorySet), AdvEditBtn1(categoryBox), AdvEditBtn2(partnerBox),
      AdvEdit1(textBox)
{
    // With this as context object, the connection ends when the form is destroyed.
    QObject::connect(PopupMenu1->addAction(QStringLiteral("修改本单快递")), &QAction::triggered, this,
                     [this] { editCourier(); });
}

std::optional<QString> TF_S_XS_TH::pageSql(SalesPage page, const SalesQueryFilter& f) const
{
    return salesQuerySql(page, f);
}

QString TF_S_XS_TH::linesSql(const QString& number, int djZt) const { return documentLinesSql(number, djZt); }

void TF_S_XS_TH::addCategories(const DataSet& grouped, DataSet& totals) const
{
    // The layout's createCategories uses the same function, so the columns have a single
    // definition on both paths.
    createCategoryTotals(totals);
    addCategoryTotals(grouped, totals);
}

void TF_S_XS_TH::printDocument(SalesPage page, int kind, const QString& number) const
{
    // The numbering of kind depends on the page: the sale print is 1 on the document page and 4
    // elsewhere, the return print 2 and 5. An unmatched pair, such as kind 1 on another page,
    // prints nothing.
    const bool documents = page == SalesPage::Documents;
    if (kind == (documents ? 1 : 4)) Print_Xsck_Cx(number, true);
    else if (kind == (documents ? 2 : 5)) Print_Xsth_Cx(number, true);
}

// Reversal and deletion are separate rights; holding one does not grant the other.
bool TF_S_XS_TH::mayReverse() const { return TestRight(rights::ReopenSale); }
bool TF_S_XS_TH::mayDelete() const { return TestRight(rights::DeleteSaleDocument); }

bool TF_S_XS_TH::refusesDeletion(const QString& number) const
{
    // The prefix test is case-sensitive. True means refused, with the user already told why.
    if (!number.startsWith(QLatin1String("LS"))) return false;
    ui::info(QStringLiteral("前台单据不能删除，请在前台端直接退货！"));
    return true;
}

int TF_S_XS_TH::callUndo(bool deletion, const rpc::Variant& packet) const
{
    PublicState& s = pub();
    // Both calls take the same packet and share Result_Str; the server's return code is passed
    // back unchanged.
    return deletion ? s._Server->Update_Delete_Ckd(s.Client_Database, s.Result_Str, packet)
                    : s._Server->Update_Fjz_Ckd(s.Client_Database, s.Result_Str, packet);
}

void TF_S_XS_TH::editCourier()
{
    // The callback runs this form's query again, so the list can show the edited courier data.
    editListedCourier(this, CDS_XSTHD, [this] { query(); });
}

void TF_S_XS_TH::showEvent(QShowEvent* event)
{
    DocumentQueryForm::showEvent(event);
    // A form can be shown many times; the flag limits the column work to the first showing, so the
    // right is evaluated only then.
    if (m_shown) return;
    m_shown = true;
    if (!HasRight(rights::SaleQueryCost)) {
        // Cost has a different field name in each list, while profit is lr in all three. The lines
        // and categories lists have neither. A field that is not found is skipped silently, so a
        // renamed cost column would stay visible.
        for (auto [g, fields] :
             {std::pair{DBGridEh1, QStringList{"XS_CB", "lr"}}, std::pair{DBGridEh3, QStringList{"xscb", "lr"}},
              std::pair{DBGridEh4, QStringList{"cb", "lr"}}})
            for (const QString& f : fields)
                if (g->columnOf(f) >= 0) g->setColumnVisible(g->columnOf(f), false);
    }
}

}   // namespace qm::documents
