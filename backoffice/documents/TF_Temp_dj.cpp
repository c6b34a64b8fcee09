/*
 * Lists temporarily saved documents from TempSheet, one row per document, with the chosen
 * document's lines in a second grid. query() runs the statement built by querySql() from the
 * form's kind and controls, and on success loadLines() refills the lower grid. Posting and
 * deleting act on the current record of CDS_Ddcx, so they first move it to the grid's row. A
 * docked list opens the document form itself; a modal one only accepts and leaves the chosen
 * record for its opener. The kind must therefore be set before the query that should use it.
 */
#include "backoffice/documents/TF_Temp_dj.h"
#include "backoffice/documents/SalesQueries.h"
#include "backoffice/documents/TF_S_XS.h"
#include "backoffice/mainwindow/FormRegistry.h"
#include "core/forms/Widgets.h"
#include "core/lists/ui/GridTools.h"
#include "core/lists/ui/ListFillers.h"
#include "core/net/U_Public.h"
#include "core/ui/UiService.h"
#include "platform/sql/SqlDatabase.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

namespace qm {

namespace {

// Kinds 2, 3 and 6 (which lists 2 and 3 together) take their partner from ProvideBasic. Every
// other value, 7 included, is treated as a customer kind.
bool supplierKinds(int zt) { return zt == 2 || zt == 3 || zt == 6; }

// The form that posts a temporary document of each kind.
const char* formOfKind(int zt)
{
    // The argument is a row's own kind, not the list's: a list of kind 6 or 7 still holds rows of
    // 2 to 5. The null result for other values makes post() stop without opening anything.
    switch (zt) {
    case 2:
        return "TF_P_Purchase";
    case 3:
        return "TF_P_TH";
    case 4:
        return "TF_S_XS";
    case 5:
        return "TF_S_XSTH";
    default:
        return nullptr;
    }
}

}   // namespace

TF_Temp_dj::TF_Temp_dj(QWidget* parent)
    : FormBase(QStringLiteral("F_Temp_dj"), QStringLiteral("查询临时保存单"), parent)
{
    auto* layout = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    // The period starts far back, so that old saved documents show up without the user having to
    // widen it first.
    DateTimePicker1 = makeDateEdit(this, QStringLiteral("DateTimePicker1"), QDate(2000, 1, 1));
    DateTimePicker2 = makeDateEdit(this, QStringLiteral("DateTimePicker2"));
    Edit1 = makeEdit(this, QStringLiteral("Edit1"));
    Button_Query = makeButton(this, "Button_Query", QStringLiteral("查询"));
    CheckBox1 = makeCheckBox(this, QStringLiteral("CheckBox1"), QStringLiteral("显示已过账单据"));
    auto* more = makeButton(this, "Button_More", QStringLiteral("更多查询"));
    auto* periods = new QMenu(more);
    const char* const names[] = {"今天", "昨天", "前天", "本周", "上周", "本月", "上月", "所有"};
    // Only the index goes to Set_Select_Date, 0 for 今天 up to 7 for 所有, so the order of the texts
    // must stay in step with the cases that function knows. Button_Query is handed over along with
    // the two date boxes.
    for (int i = 0; i < 8; ++i)
        periods->addAction(QString::fromUtf8(names[i]), this,
                           [this, i] { Set_Select_Date(DateTimePicker1, DateTimePicker2, Button_Query, i); });
    more->setMenu(periods);
    auto* exportList = makeButton(this, "Button_Export", QStringLiteral("导出"), QStringLiteral("快捷键是：F2"));
    auto* print = makeButton(this, "Button_Print", QStringLiteral("打印"), QStringLiteral("快捷键是：F3"));
    auto* quit = makeButton(this, "Button_Exit", QStringLiteral("退出"), QStringLiteral("快捷键是：Esc"));
    Button_Post = makeButton(this, "Button_Post", QStringLiteral("过账"), QStringLiteral("快捷键是：F4"));
    Button_Delete = makeButton(this, "Button_Delete", QStringLiteral("删除"), QStringLiteral("快捷键是：F4"));
    bar->addWidget(new QLabel(QStringLiteral("查询日期："), this));
    bar->addWidget(DateTimePicker1);
    bar->addWidget(new QLabel(QStringLiteral("至"), this));
    bar->addWidget(DateTimePicker2);
    bar->addWidget(new QLabel(QStringLiteral("查询条件："), this));
    bar->addWidget(Edit1, 1);
    bar->addWidget(Button_Query);
    bar->addWidget(CheckBox1);
    bar->addWidget(more);
    Edit1->setMinimumWidth(160);
    for (QPushButton* b : {exportList, print, Button_Post, Button_Delete, quit}) bar->addWidget(b);
    layout->addLayout(bar);

    DBGridEh1 = new DataGrid(this);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    DBGridEh1->setDataSet(&CDS_Ddcx);
    DBGridEh1->setFooterVisible(true);
    // Each field name here must be a column or alias of querySql(); that is why the customer name
    // is also selected as Provide_Name. The footer text under id and the count under Date_Time
    // read together as one record count.
    DBGridEh1->setColumns({{"ztsm", "单据状态", 70, true},
                           {"id", "单据号", 130, true, {}, FooterKind::Text, "记录数："},
                           {"Date_Time", "单据日期", 120, true, {}, FooterKind::Count},
                           {"Provide_Name", "供货商/客户", 160, true},
                           {"W_Name", "仓库名称", 80, true},
                           {"Personnel_Name", "经办人", 60, true},
                           {"zsl", "商品总数", 60, true, {}, FooterKind::Sum},
                           {"zje", "商品总额", 80, true, "0.00", FooterKind::Sum},
                           {"SaveZT", "过账状态", 50, true},
                           {"Temp_DateTime", "制单日期", 120, true},
                           {"dj_bz", "备注", 120, true},
                           {"JhRQ", "交货日期", 80, true}});
    layout->addWidget(DBGridEh1, 3);
    auto* linesBar = new QHBoxLayout;
    Label_id = new QLabel(QStringLiteral("该单据的订货明细  单据号："), this);
    Label_id->setObjectName(QStringLiteral("Label_id"));
    auto* exportLines = makeButton(this, "Button_ExportLines", QStringLiteral("导出"));
    linesBar->addWidget(Label_id, 1);
    linesBar->addWidget(exportLines);
    layout->addLayout(linesBar);
    DBGridEh2 = new DataGrid(this);
    DBGridEh2->setObjectName(QStringLiteral("DBGridEh2"));
    DBGridEh2->setDataSet(&CDS_Ddcx_mx);
    DBGridEh2->setFooterVisible(true);
    // The fields come from the statement in loadLines(), where sl and zje are already made
    // positive, so the footer sums are unsigned as well.
    DBGridEh2->setColumns({{"P_ID", "商品编码", 80, true, {}, FooterKind::Text, "记录数："},
                           {"P_Name", "商品名称", 160, true, {}, FooterKind::Count},
                           {"T_P_Unit", "单位", 40, true},
                           {"dj", "单价", 70, true, "0.00"},
                           {"sl", "数量", 50, true, {}, FooterKind::Sum},
                           {"ys", "颜色", 50, true},
                           {"ch", "序列号", 110, true},
                           {"pz", "配置", 120, true},
                           {"zje", "总金额", 80, true, "0.00", FooterKind::Sum},
                           {"bz", "备注", 100, true}});
    layout->addWidget(DBGridEh2, 2);

    auto* menu = new QMenu(this);
    menu->addAction(QStringLiteral("设置显示列"));
    menu->addAction(QStringLiteral("删除"), this, [this] { deleteCurrent(); });
    menu->addAction(QStringLiteral("过账"), this, [this] { post(); });
    menu->addAction(QStringLiteral("导出"), this, [this] { SaveExcel(DBGridEh1); });
    menu->addAction(QStringLiteral("打印"), this, [this] { PrintGrid(DBGridEh1, windowTitle()); });
    // The custom policy makes the grid emit the request signal instead of handling the right click
    // itself. The point arrives in widget coordinates and has to be mapped to the screen before
    // the menu opens there.
    DBGridEh1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(DBGridEh1, &QWidget::customContextMenuRequested, menu,
            [this, menu](const QPoint& p) { menu->popup(DBGridEh1->viewport()->mapToGlobal(p)); });

    connect(Button_Query, &QPushButton::clicked, this, [this] { query(); });
    connect(Edit1, &QLineEdit::returnPressed, this, [this] { query(); });
    connect(CheckBox1, &QCheckBox::clicked, this, [this] { query(); });
    connect(Button_Post, &QPushButton::clicked, this, [this] { post(); });
    connect(Button_Delete, &QPushButton::clicked, this, [this] { deleteCurrent(); });
    connect(exportList, &QPushButton::clicked, this, [this] { SaveExcel(DBGridEh1); });
    connect(exportLines, &QPushButton::clicked, this, [this] { SaveExcel(DBGridEh2); });
    connect(print, &QPushButton::clicked, this, [this] { PrintGrid(DBGridEh1, windowTitle()); });
    connect(quit, &QPushButton::clicked, this, [this] { onEscape(); });
    // A double click sends clicked first, so the lines of a document are loaded before post()
    // starts on it.
    connect(DBGridEh1, &QAbstractItemView::clicked, this, [this] { loadLines(); });
    connect(DBGridEh1, &QAbstractItemView::doubleClicked, this, [this] { post(); });
}

// Builds the statement in two layers: the inner select picks documents by date, posted state and
// kind and sums their lines, the outer one adds the head and the partner. For kind 6 with
// CheckBox1 off, the inner filter ends in "SaveZT=0 and TempSheet.zt in (2,3)" and the partner
// comes from ProvideBasic. It only reads the controls, so it can be called without running a
// query.
QString TF_Temp_dj::querySql() const
{
    const bool suppliers = supplierKinds(zt);
    const QString partner = suppliers ? QStringLiteral("ProvideBasic") : QStringLiteral("CustomerBasic");
    const QString name = suppliers ? QStringLiteral("ProvideBasic.Provide_Name")
                                   : QStringLiteral("CustomerBasic.c_name");
    const QString contact = suppliers ? QStringLiteral("Provide_Linkman, Provide_Tel, Provide_Address, Provide_Money")
                                      : QStringLiteral("c_Linkman, c_Tel, c_Address, c_Money");
    // Every row of a document repeats its head: the sums are taken per number first, and the
    // head is read from the document's first row. The computed columns carry their type
    // (money, a sized text), so that the server streams the rows into the reply as it reads them
    // instead of reading them all twice to learn their types.
    QString rowsOf = QStringLiteral("select TempSheet.id, sum(abs(TempSheet.Line_je)) as zje,"
                                    " sum(abs(TempSheet.sl)) as zsl, min(TempSheet.auto_id) as first_row from TempSheet"
                                    " where left(TempSheet.Date_Time,10) between ")
        + sql::quote(DateTimePicker1->date().toString(QStringLiteral("yyyy-MM-dd"))) + QStringLiteral(" and ")
        + sql::quote(DateTimePicker2->date().toString(QStringLiteral("yyyy-MM-dd")));
    // Unposted documents only, unless the box is ticked; then posted ones are listed too, and
    // post() turns those away by their SaveZT.
    if (!CheckBox1->isChecked()) rowsOf += QStringLiteral(" and TempSheet.SaveZT=0");
    switch (zt) {
    case 6:
        rowsOf += QStringLiteral(" and TempSheet.zt in (2,3)");
        break;
    case 7:
        rowsOf += QStringLiteral(" and TempSheet.zt in (4,5)");
        break;
    default:
        rowsOf += QStringLiteral(" and TempSheet.zt=") + QString::number(zt);
        break;
    }
    // A document's rows all have its kind: grouping by kind and number gives the same groups,
    // in the order the kind-and-number index holds them.
    rowsOf += QStringLiteral(" group by TempSheet.zt, TempSheet.id");
    // The head row is found through first_row, the smallest auto_id of the document, so the join
    // yields exactly one row per group. The kind names are four characters, which fill varchar(8)
    // exactly in a double-byte Chinese code page; a longer name would need a wider type.
    QString sql = QStringLiteral("select h.id, h.W_Name, h.Provide_id, ") + name
        + QStringLiteral(" as Provide_Name, h.Date_Time, h.Personnel_Name, h.Settlement, h.U_Name, h.JhRQ,"
                         " h.Temp_DateTime, h.zt, convert(money, t.zje) as zje, convert(money, t.zsl) as zsl, h.yfje,"
                         " h.SaveZT, ")
        + contact
        + QStringLiteral(", h.dj_bz, convert(varchar(8), case h.zt when 2 then '采购入库' when 3 then '采购退货'"
                         " when 4 then '商品销售' when 5 then '销售退货' else '' end) as ztsm from (")
        + rowsOf + QStringLiteral(") t inner join TempSheet h on h.auto_id = t.first_row");
    // A left join: the stock alarm's temporary documents have no partner and are listed too.
    sql += QStringLiteral(" left join ") + partner + QStringLiteral(" on h.Provide_id = ")
        + (suppliers ? QStringLiteral("ProvideBasic.Provide_id") : QStringLiteral("CustomerBasic.C_id"));
    const QString text = Edit1->text();
    if (!text.isEmpty()) {
        // The wildcards go on before quoting, so that quotes typed by the user are escaped within
        // the one literal. Typing ab gives '%ab%'.
        const QString like = sql::quote(QLatin1Char('%') + text + QLatin1Char('%'));
        const QStringList columns = suppliers
            ? QStringList{QStringLiteral("h.Provide_id"), QStringLiteral("ProvideBasic.Provide_Name"),
                          QStringLiteral("Provide_NameShort"), QStringLiteral("Provide_Tel")}
            : QStringList{QStringLiteral("h.Provide_id"), QStringLiteral("c_Name"), QStringLiteral("c_NameShort"),
                          QStringLiteral("c_Tel")};
        QStringList tests;
        for (const QString& c : columns) tests << c + QStringLiteral(" like ") + like;
        // This is the outer select's only condition, so the or-list needs no brackets; a further
        // test joined with "and" would. Once text is given, a document without a partner row can
        // match only through its own h.Provide_id, because its partner columns are null.
        sql += QStringLiteral(" where ") + tests.join(QStringLiteral(" or "));
    }
    return sql;
}

void TF_Temp_dj::query()
{
    // Straight into the list: a refused query leaves it as it was, and the reply is not copied.
    if (!Select_SQL(querySql(), CDS_Ddcx)) return;
    loadLines();
}

// Shows the lines of the current document, after a query, a click or a deletion. With an empty
// list it closes the lines and resets the label, so nothing of the previous document stays on
// screen.
void TF_Temp_dj::loadLines()
{
    if (CDS_Ddcx.isEmpty()) {
        CDS_Ddcx_mx.close();
        Label_id->setText(QStringLiteral("该单据的订货明细  单据号："));
        return;
    }
    // Grid rows count from 0 and records from 1, so row 0 is record 1. When no row is selected,
    // currentRow() is -1 and the data set keeps its own position.
    if (DBGridEh1->currentRow() >= 0) CDS_Ddcx.setRecNo(DBGridEh1->currentRow() + 1);
    const QString number = CDS_Ddcx.fieldByName(QStringLiteral("id")).asString();
    Label_id->setText(QStringLiteral("该单据的订货明细  单据号：") + number);
    DataSet found;
    // The inner join brings in the product's name and brand, and so lists only lines whose P_ID
    // exists in PartBasic. Ordering by auto_id keeps the lines in the order of their row numbers.
    if (!Select_SQL(
            QStringLiteral("select TempSheet.P_ID, P_Name, P_Type, T_P_Unit, P_Brand, T_P_Tm, dj, abs(sl) as sl,"
                           " abs(dj*sl) as zje, ch, ys, pz, TempSheet.bz from TempSheet inner join PartBasic"
                           " on TempSheet.P_ID = PartBasic.P_ID where TempSheet.id=")
                + sql::quote(number) + QStringLiteral(" order by TempSheet.auto_id"),
            found))
        return;
    CDS_Ddcx_mx.setData(found.data());
}

// Reads the data set's current record, not the grid's selection; loadLines(), post() and
// deleteCurrent() bring the two together.
QString TF_Temp_dj::selectedId() const
{
    return CDS_Ddcx.isEmpty() ? QString() : CDS_Ddcx.value(QStringLiteral("id")).toString();
}

// Hands the chosen document on for posting; nothing is written to the database here. The record
// has to be moved to the grid's row first, because the SaveZT test, the kind and the form that
// gets loaded all read the current record.
void TF_Temp_dj::post()
{
    if (CDS_Ddcx.isEmpty()) return;
    if (DBGridEh1->currentRow() >= 0) CDS_Ddcx.setRecNo(DBGridEh1->currentRow() + 1);
    if (CDS_Ddcx.fieldByName(QStringLiteral("SaveZT")).asInteger() == 1) {
        ui::messageBox(QStringLiteral("该单据已经过账，请重新选择！"), ui::kCaptionInfo, ui::Icon::Information);
        return;
    }
    // Opened modally, the list serves only as a chooser: the opener reads SelectedID or the record
    // of CDS_Ddcx after exec() returns, so it must do so before destroying the list.
    if (!isDocked()) {
        accept();
        return;
    }
    const int kind = CDS_Ddcx.fieldByName(QStringLiteral("zt")).asInteger();
    const char* formClass = formOfKind(kind);
    if (!formClass) return;
    std::unique_ptr<FormBase> form;
    {
        // The block ends the busy cursor once the form is loaded, before exec() waits for the
        // user.
        ui::BusyCursor busy;
        if (kind == 4) {
            auto* sale = new TF_S_XS(window());
            // The sales form has a parent, so the Dialog flag is what makes it a window of its
            // own. The unique_ptr still owns it: deleting a child also takes it off its parent's
            // list, so it is not deleted twice.
            sale->setWindowFlags(sale->windowFlags() | Qt::Dialog);
            sale->loadSource(CDS_Ddcx, false);
            form.reset(sale);
        } else {
            // The purchase and return forms take the row through their loadTemporary slot.
            form.reset(createForm(QString::fromLatin1(formClass)));
            if (!form) {
                tellFormMissing(QString::fromLatin1(formClass));
                return;
            }
            // The slot is found by name at run time, so these forms' headers are not needed here.
            // The type spelled in Q_ARG must match the slot's parameter, namespace included, or
            // the call fails and the form opens empty. Only a pointer is passed, with the data set
            // standing on the chosen row.
            QMetaObject::invokeMethod(form.get(), "loadTemporary", Q_ARG(const qm::DataSet*, &CDS_Ddcx));
        }
    }
    // An accepted form may have changed the document's state, so the list is read again; after a
    // cancel it keeps its rows and position.
    if (form->exec() == QDialog::Accepted) query();
}

// Removes a whole document: TempSheet holds one row per line, all with the same id, so a single
// delete by number takes them all. The list has one record per document, so one deleteRecord()
// matches it.
void TF_Temp_dj::deleteCurrent()
{
    if (CDS_Ddcx.isEmpty()) return;
    if (DBGridEh1->currentRow() >= 0) CDS_Ddcx.setRecNo(DBGridEh1->currentRow() + 1);
    if (!ui::confirm(QStringLiteral("是否要删除该订单信息?"))) return;
    const QString number = CDS_Ddcx.fieldByName(QStringLiteral("id")).asString();
    // The row leaves the list only when it left the table.
    if (!Exec_SQL(QStringLiteral("delete from TempSheet where id=") + sql::quote(number))) return;
    CDS_Ddcx.deleteRecord();
    loadLines();
}

void TF_Temp_dj::showEvent(QShowEvent* event)
{
    // The event comes each time the form is shown. The flag limits the restore to the first one,
    // so that column changes made since then are not overwritten.
    if (!m_restored) {
        RestoreGridLayouts(this);
        m_restored = true;
    }
    FormBase::showEvent(event);
}

void TF_Temp_dj::closeEvent(QCloseEvent* event)
{
    SaveGridLayouts(this);
    FormBase::closeEvent(event);
}

bool TF_Temp_dj::onEscape()
{
    // reject() hides a dialog without sending a close event, so closeEvent() cannot be relied on
    // to save the layouts on this path.
    SaveGridLayouts(this);
    // A docked form is a page of its host, so it asks to be closed instead of ending a dialog.
    if (isDocked()) emit closeRequested();
    else reject();
    return true;
}

}   // namespace qm
