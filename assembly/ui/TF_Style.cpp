/*
 * Lets the operator keep the desk's sheet templates: list them by period and search text, see the
 * lines of one, and add, change, delete, copy, flag, print or choose them. TF_Style works from the
 * current record of CDS_List, and showLines() loads that record's lines into CDS_Mx. TF_Style_Add
 * takes a template's name, remark and flags, and for a new template goes on to the line editor
 * before anything is sent. Changes go to the server first; the open list and the sheet window's
 * combo box follow only once they succeeded. Those combo box updates are made with its signals
 * blocked, except in choose().
 */
#include "assembly/ui/TF_Style.h"
#include "assembly/sheet/DeskQueries.h"
#include "assembly/sheet/DeskSale.h"
#include "assembly/sheet/DeskSession.h"
#include "assembly/sheet/DeskTemplates.h"
#include "assembly/ui/DeskDialogs.h"
#include "assembly/ui/TF_Style_Mod.h"
#include "assembly/ui/DeskColumns.h"
#include "core/forms/DataGrid.h"
#include "core/forms/Widgets.h"
#include "core/lists/ui/GridVariants.h"
#include "core/lists/ui/ListFillers.h"
#include "core/net/U_Public.h"
#include "core/ui/UiService.h"
#include "platform/types/Format.h"
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTime>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTextCursor>
#include <QVBoxLayout>

namespace qm::desk {

namespace {

const QString kDate = QStringLiteral("yyyy-MM-dd");
const QString kNoName = QStringLiteral("模板名称不能为空，请重新输入！");
// Shown both by the header dialog's save() and by toggleDefault(), which keep the same rule: one
// default template for an operator.
const QString kSecondDefault = QStringLiteral("该操作员已经有默认模板了！");
const QString kNameCaption = QStringLiteral("模板名称：");
constexpr int kRemarkWidth = 800;

QList<GridColumn> listColumns()
{
    QList<GridColumn> c = withRecordCount(
        {deskColumn("Style_ID", "模板编号", 150), deskColumn("Date_Time", "日期", 140),
         deskColumn("Style_Name", "模板名称", 160), deskColumn("zje", "总金额", 90, FooterKind::Sum, "0.00"),
         deskColumn("Style_Public", "公共模板", 60), deskColumn("Style_Default", "默认模板", 60),
         deskColumn("U_Name", "操作员", 90), deskColumn("Style_bz", "备注", 220)});
    // Set by position: counting from 0 in the list above, 4 is Style_Public and 5 is
    // Style_Default. A column inserted before them means changing these numbers too.
    c[4].checkBox = true;
    c[5].checkBox = true;
    return c;
}

// Quantities in their own shortest form: a stored 1.6 shows as 1.6.
QList<GridColumn> lineColumns()
{
    return withRecordCount(
        {deskColumn("Style_ID", "模板编号", 150), deskColumn("Style_P_ID", "配件类型", 90),
         deskColumn("P_ID", "配件编号", 100), deskColumn("P_Name", "配件名称", 180), deskColumn("P_Type", "规格", 80),
         deskColumn("P_Brand", "型号", 110), deskColumn("P_Unit", "单位", 50),
         deskColumn("dj", "单价", 80, FooterKind::None, "0.00"), deskColumn("sl", "数量", 60, FooterKind::Sum),
         deskColumn("zje", "总金额", 90, FooterKind::Sum, "0.00"), deskColumn("Style_Content", "保修说明", 150)});
}

// An open but empty set has no record to read, so both conditions are needed before fields of a
// current record are used.
bool active(const DataSet& ds) { return ds.active() && !ds.isEmpty(); }

}   // namespace

// ---- the header dialog

TF_Style_Add::TF_Style_Add(const PartPricing& pricing, const QStringList& notes, QWidget* parent)
    : FormBase(QStringLiteral("F_Style_Add"), QStringLiteral("添加模板"), parent), m_pricing(pricing), m_notes(notes)
{
    AdvEdit1 = makeEdit(this, QStringLiteral("AdvEdit1"));
    AdvEdit1->setMaxLength(100);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    CheckBox1 = makeCheckBox(this, QStringLiteral("CheckBox1"), QStringLiteral("该模板为公共模板"));
    CheckBox2 = makeCheckBox(this, QStringLiteral("CheckBox2"), QStringLiteral("该模板为该操作员的默认模板"));
    Button_Save = makeButton(this, QStringLiteral("Button_Save"), QStringLiteral("保存"));
    Button_Exit = makeButton(this, QStringLiteral("Button_Exit"), QStringLiteral("退出"));
    auto* g = new QGridLayout;
    g->addWidget(new QLabel(QStringLiteral("模板名称："), this), 0, 0);
    g->addWidget(AdvEdit1, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("模板备注："), this), 1, 0, Qt::AlignTop);
    g->addWidget(Memo1, 1, 1);
    g->addWidget(CheckBox1, 2, 1);
    g->addWidget(CheckBox2, 3, 1);
    auto* note = new QLabel(QStringLiteral("说明：1：公共模板为所有操作员登录后都可以看到。\n"
                                           "　　　2：操作员的默认模板是该操作员登录后自动显示到主界面中。"),
                            this);
    note->setObjectName(QStringLiteral("Label_Note"));
    note->setStyleSheet(QStringLiteral("color: #0000c0"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button_Save);
    buttons->addWidget(Button_Exit);
    auto* l = new QVBoxLayout(this);
    l->addLayout(g);
    l->addWidget(note);
    l->addLayout(buttons);
    resize(460, 320);
    // The remark's column holds 800 characters: more is never taken in.
    connect(Memo1, &QPlainTextEdit::textChanged, this, [this] {
        const QString text = Memo1->toPlainText();
        if (text.size() <= kRemarkWidth) return;
        QSignalBlocker quiet(Memo1);
        Memo1->setPlainText(text.left(kRemarkWidth));
        Memo1->moveCursor(QTextCursor::End);
    });
    connect(Button_Save, &QPushButton::clicked, this, &TF_Style_Add::save);
    connect(Button_Exit, &QPushButton::clicked, this, &QDialog::reject);
}

// Trimmed, so a name made of spaces counts as empty in save() and no outer blanks are stored.
QString TF_Style_Add::styleName() const { return AdvEdit1->text().trimmed(); }
QString TF_Style_Add::remark() const { return Memo1->toPlainText().trimmed(); }
bool TF_Style_Add::isPublic() const { return CheckBox1->isChecked(); }
bool TF_Style_Add::isDefault() const { return CheckBox2->isChecked(); }

// The key counts as handled whatever save() returns.
bool TF_Style_Add::onF5()
{
    save();
    return true;
}

// Checks the input, then takes one of three ways: Tag 1 hands the input back unsent, a Hint
// updates the header of that template, and neither creates a new one with its lines. True is
// returned only after accept(), so false means that nothing was accepted.
bool TF_Style_Add::save()
{
    if (styleName().isEmpty()) {
        ui::info(kNoName);
        AdvEdit1->setFocus();
        return false;
    }
    if (isDefault()) {
        // The signed-in operator's own default, the template being changed apart.
        const std::optional<bool> taken = hasDefaultTemplate(pub().U_Name, Hint);
        // No value means the question got no answer, which is not the same as "no default yet";
        // the save stops rather than risk a second default.
        if (!taken) return false;
        if (*taken) {
            ui::info(kSecondDefault);
            return false;
        }
    }
    // In this mode the dialog only collects: it closes as accepted without sending, and the caller
    // reads the input through the accessors.
    if (Tag == 1) {
        accept();
        return true;
    }
    // Hint is the number of an existing template. It serves twice: above it exempts that template
    // from the default check, here it says which header to update. The lines are not part of this
    // packet.
    if (!Hint.isEmpty()) {
        DataSet packet;
        fillTemplateHeader(packet,
                           {.id = Hint,
                            .name = styleName(),
                            .isPublic = isPublic(),
                            .isDefault = isDefault(),
                            .owner = pub().U_Name,
                            .remark = remark()});
        // On failure the dialog stays open with the input still in it.
        if (!sendTemplate(packet)) return false;
        accept();
        return true;
    }
    return createTemplate();
}

// Gets a number and the blank sheet's part types, lets the operator fill in the lines in
// TF_Style_Mod, then sends header and lines in one packet. Until that packet goes out nothing of
// the template has been sent from here.
bool TF_Style_Add::createTemplate()
{
    std::optional<QString> id;
    std::optional<QStringList> types;
    {
        // The braces end the busy cursor before the line editor opens; otherwise it would stay for
        // the whole time the operator works there.
        ui::BusyCursor busy;
        id = newTemplateNumber();
        if (id) types = blankTemplate();
    }
    // Either value can be missing: types is not even asked for without a number. The header dialog
    // then stays open for another try.
    if (!id || !types) return false;
    TF_Style_Mod editor(m_pricing, m_notes, this);
    editor.setTemplate(*id, styleName(), QStringLiteral("0.00"), remark());
    editor.sheet.loadBlank(*types);
    editor.showSheet();
    if (editor.exec() != QDialog::Accepted) {
        // Closed without "保存修改": nothing saved, and no template to list.
        reject();
        return false;
    }
    DataSet packet;
    fillTemplateLines(packet,
                      {.id = *id,
                       .name = styleName(),
                       .isPublic = isPublic(),
                       .isDefault = isDefault(),
                       .owner = pub().U_Name,
                       .remark = remark()},
                      editor.sheet);
    if (!sendTemplate(packet)) return false;
    // Set only after a successful send, and before accept() lets the caller's exec() return, so an
    // accepted new template has its number here.
    createdId = *id;
    accept();
    return true;
}

// ---- the manager

TF_Style::TF_Style(QComboBox* templateList, const PartPricing& pricing, const QStringList& notes, QWidget* parent)
    : FormBase(QStringLiteral("F_Style"), QStringLiteral("模板管理"), parent), m_templateList(templateList),
      m_pricing(pricing), m_notes(notes)
{
    Button_Add = makeButton(this, QStringLiteral("Button_Add"), QStringLiteral("添加模板"));
    Button_Change = makeButton(this, QStringLiteral("Button_Change"), QStringLiteral("修改模板"));
    Button_Delete = makeButton(this, QStringLiteral("Button_Delete"), QStringLiteral("删除模板"));
    Button_Export = makeButton(this, QStringLiteral("Button_Export"), QStringLiteral("导出模板"));
    Button_Preview = makeButton(this, QStringLiteral("Button_Preview"), QStringLiteral("预览模板"));
    Button_Exit = makeButton(this, QStringLiteral("Button_Exit"), QStringLiteral("退出"));
    auto* changeMenu = new QMenu(this);
    changeMenu->setObjectName(QStringLiteral("PopupMenu_Change"));
    changeMenu->addAction(QStringLiteral("修改模板信息"), this, &TF_Style::changeHeader);
    changeMenu->addAction(QStringLiteral("修改模板配件"), this, &TF_Style::changeLines);
    Button_Change->setMenu(changeMenu);
    auto* tools = new QHBoxLayout;
    // This order is the order on the toolbar. Button_Change has a menu instead of a click handler,
    // since it stands for two actions: the header or the lines.
    for (QPushButton* b : {Button_Add, Button_Change, Button_Delete, Button_Export, Button_Preview, Button_Exit})
        tools->addWidget(b);
    tools->addStretch();

    const QDate today = QDate::currentDate();
    // The period starts on the first of the current month: opened on 17 May, the dialog covers 1
    // May to 17 May.
    DateTimePicker1 = makeDateEdit(this, QStringLiteral("DateTimePicker1"), QDate(today.year(), today.month(), 1));
    DateTimePicker2 = makeDateEdit(this, QStringLiteral("DateTimePicker2"), today);
    AdvEdit1 = makeEdit(this, QStringLiteral("AdvEdit1"));
    AdvEdit1->setPlaceholderText(QStringLiteral("模板编号、名称、简码或备注的结尾"));
    Button_Query = makeButton(this, QStringLiteral("Button_Query"), QStringLiteral("查询"));
    Button_Choose = makeButton(this, QStringLiteral("Button_Choose"), QStringLiteral("选中"));
    // Made after the two date edits and the query button because it is handed their pointers.
    Button_Period = makePeriodPresetButton(this, QStringLiteral("Button_Period"), DateTimePicker1, DateTimePicker2,
                                           Button_Query);
    auto* bar = new QHBoxLayout;
    bar->addWidget(new QLabel(QStringLiteral("查询日期："), this));
    bar->addWidget(DateTimePicker1);
    bar->addWidget(new QLabel(QStringLiteral("至"), this));
    bar->addWidget(DateTimePicker2);
    bar->addWidget(Button_Period);
    bar->addWidget(AdvEdit1, 1);
    bar->addWidget(Button_Query);
    bar->addWidget(Button_Choose);

    DBGridEh1 = new DataGrid(this);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    DBGridEh2 = new DataGrid(this);
    DBGridEh2->setObjectName(QStringLiteral("DBGridEh2"));
    Label_Name = makeLabel(this, QStringLiteral("Label_Name"), kNameCaption);
    auto* l = new QVBoxLayout(this);
    l->addLayout(tools);
    l->addLayout(bar);
    l->addWidget(makeLabel(this, QStringLiteral("Label_List"), QStringLiteral("  配置单列表")));
    l->addWidget(DBGridEh1, 3);
    l->addWidget(Label_Name);
    l->addWidget(DBGridEh2, 2);

    // The grids are given the addresses of the dialog's own data sets, so later selects into
    // CDS_List and CDS_Mx need no new binding.
    DBGridEh1->setDataSet(&CDS_List, listColumns());
    DBGridEh2->setDataSet(&CDS_Mx, lineColumns());
    SetDBGridSortingAll(this);
    for (DataGrid* g : {DBGridEh1, DBGridEh2}) {
        g->setFooterVisible(true);
        g->setRowSelect(true);
    }

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    N_Choose = PopupMenu1->addAction(QStringLiteral("选中模板"), this, &TF_Style::choose);
    PopupMenu1->addSeparator();
    PopupMenu1->addAction(QStringLiteral("添加模板"), this, &TF_Style::addTemplate);
    QMenu* change = PopupMenu1->addMenu(QStringLiteral("修改模板"));
    change->addAction(QStringLiteral("修改模板信息"), this, &TF_Style::changeHeader);
    change->addAction(QStringLiteral("修改模板配件"), this, &TF_Style::changeLines);
    PopupMenu1->addAction(QStringLiteral("删除模板"), this, &TF_Style::deleteTemplate);
    PopupMenu1->addSeparator();
    PopupMenu1->addAction(QStringLiteral("导出模板"), this, &TF_Style::exportLines);
    PopupMenu1->addAction(QStringLiteral("预览模板"), this, &TF_Style::preview);
    PopupMenu1->addSeparator();
    N_Copy = PopupMenu1->addAction(QStringLiteral("复制模板"), this, &TF_Style::copyTemplate);
    N_Paste = PopupMenu1->addAction(QStringLiteral("粘贴模板"), this, &TF_Style::pasteTemplate);
    PopupMenu1->addSeparator();
    N_Public = PopupMenu1->addAction(QStringLiteral("设置为公共模板"), this, &TF_Style::togglePublic);
    N_Default = PopupMenu1->addAction(QStringLiteral("设置为默认模板"), this, &TF_Style::toggleDefault);
    DBGridEh1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(DBGridEh1, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        // Enabled states and toggle texts depend on the current record and on what was copied, so
        // they are renewed each time just before the menu shows. A scroll area reports the
        // position in viewport coordinates, hence the mapping through viewport().
        prepareMenu();
        PopupMenu1->popup(DBGridEh1->viewport()->mapToGlobal(at));
    });

    // Here the lines are loaded on a click, not on every change of the current record. Code that
    // needs the lines of the current template calls showLines() first, as changeLines() does.
    connect(DBGridEh1, &QAbstractItemView::clicked, this, &TF_Style::showLines);
    connect(DBGridEh1, &QAbstractItemView::doubleClicked, this, &TF_Style::changeLines);
    connect(Button_Add, &QPushButton::clicked, this, &TF_Style::addTemplate);
    connect(Button_Delete, &QPushButton::clicked, this, &TF_Style::deleteTemplate);
    connect(Button_Export, &QPushButton::clicked, this, &TF_Style::exportLines);
    connect(Button_Preview, &QPushButton::clicked, this, &TF_Style::preview);
    connect(Button_Exit, &QPushButton::clicked, this, &QDialog::reject);
    connect(Button_Query, &QPushButton::clicked, this, &TF_Style::query);
    connect(Button_Choose, &QPushButton::clicked, this, &TF_Style::choose);
    resize(1100, 680);
}

// Enter in the search box runs the query; for other widgets the base form decides.
bool TF_Style::onEnter(QWidget* focused)
{
    if (focused == AdvEdit1) {
        query();
        return true;
    }
    return FormBase::onEnter(focused);
}

bool TF_Style::hasCurrent() const { return active(CDS_List); }

// Reads the record that is current at the moment of the call. A value needed after query() or
// after removing the record must be copied beforehand, as changeHeader() does with the number and
// the old name.
QString TF_Style::current(const char* field) const { return CDS_List.valueIfAny(QLatin1String(field)).toString(); }

// Selects the list anew by the two dates, the search text and the signed-in operator, then goes to
// the first record and shows its lines. The former position is lost: a caller that wants a certain
// template must locate it afterwards and call showLines() again.
void TF_Style::query()
{
    {
        ui::BusyCursor busy;
        Select_SQL(templateListSql({DateTimePicker1->date().toString(kDate), DateTimePicker2->date().toString(kDate),
                                    AdvEdit1->text()},
                                   pub().U_Name),
                   CDS_List);
    }
    if (CDS_List.active()) CDS_List.first();
    showLines();
}

void TF_Style::showLines()
{
    if (!hasCurrent()) {
        Label_Name->setText(kNameCaption);
        // Closing the set keeps the lines of a former template from standing under an empty list.
        CDS_Mx.close();
        return;
    }
    Label_Name->setText(kNameCaption + current("Style_Name"));
    ui::BusyCursor busy;
    Select_SQL(templateLinesByIdSql(current("Style_ID")), CDS_Mx);
}

void TF_Style::addTemplate()
{
    if (!TestDeskRight(rights::DeskAddTemplate)) return;
    TF_Style_Add dialog(m_pricing, m_notes, this);
    if (dialog.exec() != QDialog::Accepted) return;
    // Listed in the sheet window at once; the manager lists it at the next query.
    if (m_templateList) {
        // Adding to an empty combo box makes the new item current; blocked signals keep that from
        // being heard as a choice.
        QSignalBlocker quiet(m_templateList);
        m_templateList->addItem(dialog.styleName());
    }
}

void TF_Style::changeHeader()
{
    if (!TestDeskRight(rights::DeskChangeTemplate)) return;
    if (!hasCurrent()) return;
    // Both are copied now because query() below replaces the list they come from. The old name is
    // also the only key to the combo box entry, which holds names and not numbers.
    const QString id = current("Style_ID");
    const QString oldName = current("Style_Name");
    TF_Style_Add dialog(m_pricing, m_notes, this);
    // Turns the dialog from creating into updating, and keeps a template that already is the
    // default from being refused because of itself.
    dialog.Hint = id;
    dialog.AdvEdit1->setText(oldName);
    dialog.Memo1->setPlainText(current("Style_bz"));
    dialog.CheckBox1->setChecked(CDS_List.valueIfAny(QStringLiteral("Style_Public")).toBool());
    dialog.CheckBox2->setChecked(CDS_List.valueIfAny(QStringLiteral("Style_Default")).toBool());
    if (dialog.exec() != QDialog::Accepted) return;
    if (m_templateList) {
        // Renamed where it stands, without the sheet reloading.
        QSignalBlocker quiet(m_templateList);
        const int at = m_templateList->findText(oldName);
        if (at >= 0) m_templateList->setItemText(at, dialog.styleName());
        else m_templateList->addItem(dialog.styleName());
    }
    query();
    // query() has stopped at the first record, so the changed one is looked up by its number,
    // which stays the same through a renaming. If the period or search no longer lists it, the
    // first record remains current.
    if (CDS_List.active() && CDS_List.locate(QStringLiteral("Style_ID"), id)) showLines();
}

void TF_Style::changeLines()
{
    if (!TestDeskRight(rights::DeskChangeTemplate)) return;
    if (!hasCurrent()) return;
    // Loads the lines of the current template afresh, as those in CDS_Mx may belong to a template
    // clicked earlier.
    showLines();
    TF_Style_Mod editor(m_pricing, m_notes, this);
    editor.setTemplate(current("Style_ID"), current("Style_Name"),
                       CDS_List.valueIfAny(QStringLiteral("zje")).toCurrency().toFixed(2), current("Style_bz"));
    if (CDS_Mx.active()) editor.sheet.loadTemplate(CDS_Mx);
    editor.showSheet();
    if (editor.exec() != QDialog::Accepted) return;
    // The header as listed: a change of the lines keeps the template's owner.
    DataSet packet;
    fillTemplateLines(packet,
                      {.id = current("Style_ID"),
                       .name = current("Style_Name"),
                       .isPublic = CDS_List.valueIfAny(QStringLiteral("Style_Public")).toBool(),
                       .isDefault = CDS_List.valueIfAny(QStringLiteral("Style_Default")).toBool(),
                       .owner = current("U_Name"),
                       .remark = current("Style_bz")},
                      editor.sheet);
    if (sendTemplate(packet)) showLines();
}

void TF_Style::deleteTemplate()
{
    if (!TestDeskRight(rights::DeskDeleteTemplate)) return;
    if (!hasCurrent()) return;
    if (!ui::confirm(QStringLiteral("是否要删除该模板信息吗?"))) return;
    // Taken while the record is still there; the combo box entry is found by it after the
    // deletion.
    const QString name = current("Style_Name");
    bool done = false;
    {
        ui::BusyCursor busy;
        done = Exec_SQL(deleteTemplateSql(current("Style_ID")));
    }
    // A template leaves the lists only once it is gone (a refusal was told by Exec_SQL).
    if (!done) return;
    if (m_templateList) {
        // Removing the chosen entry makes another one current, which listeners would otherwise
        // take for the operator's choice.
        QSignalBlocker quiet(m_templateList);
        const int at = m_templateList->findText(name);
        if (at >= 0) m_templateList->removeItem(at);
    }
    // The row is taken out of the open list instead of querying again. showLines() then follows
    // whichever record is now current, or empties the lower grid when none is left.
    CDS_List.deleteRecord();
    showLines();
}

void TF_Style::copyTemplate()
{
    // Only the number is remembered, not the content; pasteTemplateSql() is given that number when
    // pasting. An empty Copy_S_id means nothing was copied, and both pasteTemplate() and
    // prepareMenu() test for it.
    if (hasCurrent()) Copy_S_id = current("Style_ID");
}

void TF_Style::pasteTemplate()
{
    if (Copy_S_id.isEmpty()) return;
    // One moment serves for both the new number and the stored date, so the two cannot differ when
    // the clock moves on between the calls.
    const QDateTime now = QDateTime::currentDateTime();
    std::optional<QString> id;
    bool done = false;
    {
        ui::BusyCursor busy;
        id = newTemplateNumber(now);
        // The short circuit matters: without a number no statement is sent and the empty optional
        // is not read. That also makes *id valid further down, where done is true.
        done = id && Exec_SQL(pasteTemplateSql(Copy_S_id, *id, fmt::dateTime(now)));
    }
    if (!done) return;
    query();
    // On the copy when the period lists it, else on the last row.
    if (CDS_List.active() && !CDS_List.locate(QStringLiteral("Style_ID"), *id)) CDS_List.last();
    showLines();
}

// Puts a flag into the current row of the open list, without a new query. To be called with a
// current record and after the server accepted the change, so that the check box and the menu text
// match what is stored.
void TF_Style::flagInPlace(const char* field, bool set)
{
    CDS_List.edit();
    CDS_List.setValue(QLatin1String(field), Value(set));
    CDS_List.post();
}

void TF_Style::togglePublic()
{
    if (!hasCurrent()) return;
    // The new state is the reverse of the listed one: a template listed as public is sent with
    // false, and the list changes only when the statement succeeded.
    const bool set = !CDS_List.valueIfAny(QStringLiteral("Style_Public")).toBool();
    if (Exec_SQL(templateFlagSql(current("Style_ID"), TemplateFlag::Public, set))) flagInPlace("Style_Public", set);
}

void TF_Style::toggleDefault()
{
    if (!hasCurrent()) return;
    const bool set = !CDS_List.valueIfAny(QStringLiteral("Style_Default")).toBool();
    // Only setting the flag needs the check; clearing it cannot produce a second default. No
    // number is passed along here, since the template is not the default when this branch runs.
    if (set) {
        // The signed-in operator's default, whoever owns this template.
        const std::optional<bool> taken = hasDefaultTemplate(pub().U_Name);
        if (!taken) return;
        if (*taken) {
            ui::info(kSecondDefault);
            return;
        }
    }
    if (Exec_SQL(templateFlagSql(current("Style_ID"), TemplateFlag::Default, set))) flagInPlace("Style_Default", set);
}

void TF_Style::preview()
{
    if (!hasCurrent()) return;
    SheetHeader header;
    // Only the remark is filled in; the other header fields keep their initial values. The part
    // rows come from the template's print query, not from the grid below the list.
    header.remark = current("Style_bz");
    printStoredSheet(sheetVariables(current("Date_Time"), current("Style_ID"), header, current("U_Name"), nullptr),
                     templatePrintSql(current("Style_ID")));
}

// Exports the lower grid, the lines as last loaded, and not the list of templates.
void TF_Style::exportLines() { SaveExcel(DBGridEh2, QStringLiteral("导出成功！")); }

void TF_Style::choose()
{
    if (!hasCurrent()) return;
    // The one place that leaves the combo box's signals on, so that its listeners learn of the
    // newly chosen template. A name it does not hold gives index -1, which leaves nothing
    // selected.
    if (m_templateList) m_templateList->setCurrentIndex(m_templateList->findText(current("Style_Name")));
    accept();
}

void TF_Style::prepareMenu()
{
    const bool any = hasCurrent();
    N_Copy->setEnabled(any);
    N_Paste->setEnabled(!Copy_S_id.isEmpty());
    const bool isPublic = any && CDS_List.valueIfAny(QStringLiteral("Style_Public")).toBool();
    const bool isDefault = any && CDS_List.valueIfAny(QStringLiteral("Style_Default")).toBool();
    // The text names what a click will do, not the present state: a public template offers to stop
    // being public. With no current record both flags read as false and the texts offer to set
    // them.
    N_Public->setText(isPublic ? QStringLiteral("取消公共模板") : QStringLiteral("设置为公共模板"));
    N_Default->setText(isDefault ? QStringLiteral("取消默认模板") : QStringLiteral("设置为默认模板"));
}

}   // namespace qm::desk
