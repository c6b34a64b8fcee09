/*
 * Maintains the name lists for units, models and warranty texts, one per tab, with a shared input
 * panel for adding and renaming. The tab index ties everything together: it selects the entry in
 * kPages, the data set from dataSetOf and the statement built in goods. load fills the data sets
 * once, at the end of the constructor. After that, save and remove change the database first and
 * repeat the change in the data set when it succeeded, so no reload is needed.
 */
#include "backoffice/goods/TF_Unit.h"

#include "backoffice/goods/GoodsQueries.h"
#include "core/forms/DataGrid.h"
#include "core/forms/Widgets.h"
#include "core/lists/ui/GridTools.h"
#include "core/net/U_Public.h"
#include "core/ui/UiService.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace qm {

namespace {

struct PageDef {
    const char* caption;
    const char* field;
    const char* title;
    const char* inputLabel;    // "添加"
    const char* changeLabel;   // "修改"
    const char* deleteQuestion;
};
// The order is fixed by the tab index, which dataSetOf and the goods statements use as well. Entry
// 1 has no change label or delete question because change and remove return early on that page.
const PageDef kPages[4] = {
    {"单位信息", "P_Unit", "单位", "单位信息：", "单位信息：", "是否要删除该单位信息?"},
    {"规格信息", "P_Type", "规格", "规格信息：", "", ""},
    {"型号信息", "P_Brand", "规格型号", "型号信息：", "规格型号：", "是否要删除该型号信息?"},
    {"保修说明", "P_bxsm", "保修说明", "保修说明：", "保修说明：", "是否要删除该保修信息?"},
};

// Collects one field of all records, in list order. A missing field gives an empty list.
QStringList column(const DataSet& ds, const QString& field)
{
    QStringList out;
    const int fi = ds.fieldIndex(field);
    if (fi < 0) return out;
    for (int r = 0; r < ds.recordCount(); ++r) out << ds.valueAt(r, fi).toString();
    return out;
}

}   // namespace

TF_Unit::TF_Unit(QWidget* parent) : FormBase(QStringLiteral("F_Unit"), QStringLiteral("编辑信息"), parent)
{
    auto* layout = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    PageControl1 = makePageControl(this, QStringLiteral("PageControl1"));
    // Gives page 1 an empty but active data set, so its grid can be bound like the others.
    m_noData.addFieldDef(QStringLiteral("P_Type"), FieldType::String, 50);
    m_noData.createDataSet();
    for (int i = 0; i < 4; ++i) {
        auto* grid = new DataGrid(PageControl1);
        grid->setObjectName(QStringLiteral("DBGrid%1").arg(i + 1));
        grids[std::size_t(i)] = grid;
        PageControl1->addTab(grid, QString::fromUtf8(kPages[i].caption));
        connect(grid, &QAbstractItemView::doubleClicked, this, [this] { change(); });
    }
    // Hiding the tab keeps its index; removing it would shift models and warranty texts to 1 and 2
    // and break the match with kPages.
    PageControl1->setTabVisible(1, false);
    left->addWidget(PageControl1);

    Panel_Input = new QWidget(this);
    Panel_Input->setObjectName(QStringLiteral("Panel_Input"));
    auto* input = new QHBoxLayout(Panel_Input);
    input->setContentsMargins(0, 0, 0, 0);
    Label_Input = new QLabel(Panel_Input);
    Edit1 = makeEdit(Panel_Input, QStringLiteral("Edit1"));
    auto* ok = new QPushButton(QStringLiteral("保存"), Panel_Input);
    ok->setObjectName(QStringLiteral("Btn_Save"));
    auto* no = new QPushButton(QStringLiteral("取消"), Panel_Input);
    no->setObjectName(QStringLiteral("Btn_Cancel"));
    input->addWidget(Label_Input);
    input->addWidget(Edit1, 1);
    input->addWidget(ok);
    input->addWidget(no);
    Panel_Input->hide();
    left->addWidget(Panel_Input);
    layout->addLayout(left, 1);

    auto* buttons = new QVBoxLayout;
    const struct {
        const char* name;
        const char* caption;
        void (TF_Unit::*slot)();
    } commands[] = {{"Btn_Add", "添加", &TF_Unit::add},
                    {"Btn_Change", "修改", &TF_Unit::change},
                    {"Btn_Delete", "删除", &TF_Unit::remove}};
    // The table pairs each button with a member function, so a new command needs one more entry
    // there.
    for (const auto& c : commands) {
        auto* b = new QPushButton(QString::fromUtf8(c.caption), this);
        b->setObjectName(QString::fromLatin1(c.name));
        connect(b, &QPushButton::clicked, this, c.slot);
        buttons->addWidget(b);
    }
    buttons->addStretch();
    auto* exit = new QPushButton(QStringLiteral("退出"), this);
    exit->setObjectName(QStringLiteral("Btn_Exit"));
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(exit);
    layout->addLayout(buttons);

    connect(ok, &QPushButton::clicked, this, &TF_Unit::save);
    connect(no, &QPushButton::clicked, this, &TF_Unit::cancelInput);
    setEnterChain({Edit1}, ok);
    resize(460, 360);
    // Runs last because it binds data sets to the grids created above.
    load();
}

void TF_Unit::load()
{
    for (int i = 0; i < 4; ++i) SetDBGrid(grids[std::size_t(i)]);
    ui::BusyCursor busy;
    PublicState& s = pub();
    OleVariant packet;
    // The other two reads are made after this call has succeeded. A packet that cannot be unpacked
    // is reported, and the remaining lists are still read.
    if (callServerChecked([&] { return s._Server->Get_dwxx(s.Client_Database, s.Result_Str, packet, 0); })) {
        try {
            packet.loadInto(CDS_dwxx);
        } catch (const std::exception& e) {
            ui::showMessage(QStringLiteral("本地提示：") + QChar(13) + QString::fromUtf8(e.what()));
        }
        Select_SQL(QStringLiteral("select P_bxsm from P_bxsm"), CDS_Bxsm);
        Select_SQL(QStringLiteral("select P_Brand from P_Brand"), CDS_ggxh);
    }
    for (int i = 0; i < 4; ++i) {
        DataSet* ds = dataSetOf(i);
        // A list that was not loaded gets an empty data set with its one field, so the grid has a
        // column and save can append to it.
        if (!ds->active()) {
            ds->addFieldDef(QString::fromLatin1(kPages[i].field), FieldType::String, 100);
            ds->createDataSet();
        }
        grids[std::size_t(i)]->setDataSet(ds,
                                          {{QString::fromLatin1(kPages[i].field),
                                            QString::fromUtf8(kPages[i].title),
                                            300,
                                            true,
                                            {},
                                            FooterKind::Text,
                                            QStringLiteral("记录数：")}});
        grids[std::size_t(i)]->setFooterVisible(true);
    }
}

// Page 1 and an index of -1, which means no current tab, both end at the empty m_noData.
DataSet* TF_Unit::dataSetOf(int page)
{
    switch (page) {
    case 0:
        return &CDS_dwxx;
    case 2:
        return &CDS_ggxh;
    case 3:
        return &CDS_Bxsm;
    default:
        return &m_noData;
    }
}

void TF_Unit::setPage(int index) { PageControl1->setCurrentIndex(index); }
int TF_Unit::page() const { return PageControl1->currentIndex(); }

// Opens the panel for a new entry; m_adding tells save to insert. max(0, page()) keeps the table
// index valid when no tab is current.
void TF_Unit::add()
{
    Edit1->clear();
    m_adding = true;
    Label_Input->setText(QString::fromUtf8(kPages[std::max(0, page())].inputLabel));
    Panel_Input->show();
    Edit1->setFocus();
}

// Opens the panel with the current name filled in; m_adding is false, so save renames. Without a
// current record there is nothing to rename and the panel is not opened.
void TF_Unit::change()
{
    Edit1->clear();
    m_adding = false;
    const int p = page();
    if (p == 1) return;
    DataSet* ds = dataSetOf(p);
    if (ds->isEmpty() || ds->recNo() < 1) return;
    Label_Input->setText(QString::fromUtf8(kPages[p].changeLabel));
    Edit1->setText(ds->value(0).toString());
    Panel_Input->show();
    Edit1->setFocus();
}

// Writes the panel text as a new name or over the current one, depending on m_adding. The blank
// check trims, but the text is stored as typed.
void TF_Unit::save()
{
    if (Edit1->text().trimmed().isEmpty()) {
        ui::info(QStringLiteral("请输入要保存的内容！"));
        Edit1->setFocus();
        return;
    }
    const int p = page();
    const QString v = Edit1->text();
    DataSet* ds = dataSetOf(p);
    if (p != 1) {
        if (m_adding) {
            // The record is appended after the insert has succeeded, so the grid does not show a
            // name the database refused.
            if (Exec_SQL(goods::insertNameStatement(p, v))) {
                ds->append();
                ds->setValue(QString::fromLatin1(kPages[p].field), v);
                ds->post();
            }
        } else if (!ds->isEmpty()) {
            // The old name is what the statement identifies the entry by, so it is read before the
            // record is edited.
            const QString old = ds->value(0).toString();
            if (Exec_SQL(goods::renameStatement(p, v, old))) {
                ds->edit();
                ds->setValue(QString::fromLatin1(kPages[p].field), v);
                ds->post();
            }
        }
    }
    Panel_Input->hide();
}

void TF_Unit::cancelInput() { Panel_Input->hide(); }

// Deletes the current name after confirmation. The record leaves the grid once the statement has
// succeeded.
void TF_Unit::remove()
{
    const int p = page();
    if (p == 1) return;
    DataSet* ds = dataSetOf(p);
    if (ds->isEmpty() || ds->recNo() < 1) return;
    if (!ui::confirm(QString::fromUtf8(kPages[p].deleteQuestion))) return;
    if (Exec_SQL(goods::deleteNameStatement(p, ds->value(0).toString()))) ds->deleteRecord();
}

// These lists are built from the data sets on each call, so they include names added, renamed or
// deleted in the dialog.
QStringList TF_Unit::units() const { return column(CDS_dwxx, QStringLiteral("P_Unit")); }
QStringList TF_Unit::models() const { return column(CDS_ggxh, QStringLiteral("P_Brand")); }
QStringList TF_Unit::warrantyTexts() const { return column(CDS_Bxsm, QStringLiteral("P_bxsm")); }

}   // namespace qm
