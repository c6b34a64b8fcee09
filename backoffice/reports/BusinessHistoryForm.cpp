/*
 * Sets up the business history form on the shared report frame: a layout description goes to the
 * base class, and the constructor then adapts the boxes, buttons and status line the base has
 * built. A query takes the bar's filter, adds the kind and branch chosen in this form's boxes, and
 * becomes one statement through documentsSql. The grid's columns and the preview kind are tied to
 * that statement by its column aliases.
 */
#include "backoffice/reports/BusinessHistoryForm.h"
#include "backoffice/documents/DocumentQueryForm.h"
#include "core/forms/Widgets.h"
#include "core/lists/ui/ListFillers.h"
#include "core/print/U_Print.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

namespace qm::reports {

namespace {

using documents::querycolumns::col;
using documents::querycolumns::counted;
using documents::querycolumns::sum;

ReportLayout historyLayout()
{
    ReportLayout l;
    l.formName = QStringLiteral("fzhcx");
    l.caption = QStringLiteral("经营历程");
    l.kindItems = history::kindItems();
    l.warehouses = true;
    l.staff = true;
    l.partner = PartnerBox::Everyone;
    l.partnerCaption = QStringLiteral("往来单位：");
    l.partnerHint = QStringLiteral("可以输入供货商、客户、会员编号、名称、简码查询");
    l.partnerBoxName = QStringLiteral("AdvEditBtn_dw");
    l.freeText = true;
    l.textCaption = QStringLiteral("单据号码：");
    l.textHint = QStringLiteral("也可以输入单号、发票号、备注查询");
    l.documentPreview = true;
    // Must match the alias documentsSql gives the movement kind.
    l.previewKind = QStringLiteral("zt");
    ReportTab t;
    t.caption = l.caption;
    t.summaryName = QStringLiteral("CDS_DJ");
    t.orderByAmount = false;
    // Each name is an alias of documentsSql. The prepayment yfk_je has no column here although
    // qkje already subtracts it: 100 due, 60 paid, 5 discount and 10 prepaid show a debt of 25,
    // not 35.
    t.columns = counted({col("id", "单据号", 160), col("Date_Time", "日期", 140), col("DW_Name", "往来单位", 140),
                         col("ztsm", "单据说明", 80), col("W_Name", "仓库名称"), col("Personnel_Name", "经办人", 70),
                         sum("ys", "应收/应付", 90), sum("ss", "实收/实付", 90), sum("yh_je", "优惠金额"),
                         sum("qkje", "欠款金额"), col("Settlement", "结算方式"), col("bz", "备注", 160)});
    l.tabs = {t};
    return l;
}

}   // namespace

// The disconnects need the base constructor to have run: they drop every connection from these
// boxes' index signal to this form, whichever slot it led to.
TFzhcx::TFzhcx(QWidget* parent) : ReportForm(historyLayout(), parent)
{
    // Here a changed box waits for 查询, Enter or a preset.
    for (QComboBox* box : {AdvComboBox_djzt, AdvComboBox_ck, AdvComboBox_jbr})
        disconnect(box, &QComboBox::currentIndexChanged, this, nullptr);
    AdvComboBox_fd = makeComboBox(this, QStringLiteral("AdvComboBox_fd"));
    Load_Chain(AdvComboBox_fd, FD_id);
    // Text and empty id both go in at the front, so that item i of the box still has its branch at
    // FD_id[i].
    AdvComboBox_fd->insertItem(0, QStringLiteral("所有分店"));
    FD_id.prepend(QString());
    AdvComboBox_fd->setCurrentIndex(0);
    QHBoxLayout* row = barRow(0);
    // Inserts before the row's last item. The count is read again for the box, so it lands after
    // its label: with 5 items, the label goes to 4 and the box to 5.
    row->insertWidget(row->count() - 1, new QLabel(QStringLiteral("分店名称："), this));
    row->insertWidget(row->count() - 1, AdvComboBox_fd);

    Button_Hc = new QPushButton(QStringLiteral("红冲单据"), this);
    Button_Hc->setObjectName(QStringLiteral("Button_Hc"));
    Button_Hc->setAutoDefault(false);
    Button_Hc->setToolTip(QStringLiteral("F5"));
    QHBoxLayout* tools = barRow(2);
    tools->insertWidget(tools->indexOf(Button_Exit), Button_Hc);
    if (auto* menu = grid(0)->findChild<QMenu*>(grid(0)->objectName() + QStringLiteral("_Menu")))
        menu->addAction(QStringLiteral("红冲单据"));
    grid(0)->setFrozenColumns(2);

    StatusBar1 = makeLabel(this, QStringLiteral("StatusBar1"),
                           QStringLiteral("  F2-导出 F3-打印 F4-查看单据 Esc-退出"));
    // Relies on the base having set a QVBoxLayout as the form's top layout; the cast gives null
    // for any other kind.
    qobject_cast<QVBoxLayout*>(layout())->addWidget(StatusBar1);
}

history::HistoryFilter TFzhcx::historyFilter() const
{
    history::HistoryFilter h;
    h.bar = filter();
    h.kindItem = AdvComboBox_djzt->currentIndex();
    const int fd = AdvComboBox_fd->currentIndex();
    // Item 0 and no selection (-1) leave branchId empty, and the statement then has no branch
    // condition.
    if (fd > 0 && fd < FD_id.size()) h.branchId = FD_id[fd];
    return h;
}

std::optional<QString> TFzhcx::summarySql(int tab, const ReportFilter& f) const
{
    (void)tab;
    history::HistoryFilter h = historyFilter();
    // The caller's filter replaces the one just read from the bar; only kind and branch still come
    // from the boxes.
    h.bar = f;
    return history::documentsSql(h);
}

void TFzhcx::preview(int zt, const QString& number) const
{
    using history::Preview;
    // Kinds 7 and 8 share the transfer preview; 11 to 14 are listed in the grid but map to None.
    switch (history::previewOf(zt)) {
    case Preview::Receipt:
        Print_Cgjh_Cx(number, true);
        break;
    case Preview::PurchaseReturn:
        Print_Cgth_Cx(number, true);
        break;
    case Preview::Sale:
        Print_Xsck_Cx(number, true);
        break;
    case Preview::SaleReturn:
        Print_Xsth_Cx(number, true);
        break;
    case Preview::Transfer:
        Print_Kcdb_Cx(number, true);
        break;
    case Preview::Loss:
        Print_Kcbs_Cx(number, true);
        break;
    case Preview::Overage:
        Print_Kcby_Cx(number, true);
        break;
    case Preview::None:
        break;
    }
}

void TFzhcx::keyPressEvent(QKeyEvent* event)
{
    // The handled keys return before the base sees them; all others keep the frame's own handling.
    switch (event->key()) {
    case Qt::Key_F2:
        exportGrid();
        return;
    case Qt::Key_F3:
        printGrid();
        return;
    case Qt::Key_F4:
        previewDocument();
        return;
    default:
        ReportForm::keyPressEvent(event);
    }
}

}   // namespace qm::reports
