/*
 * Four dialogs' worth of promotion editing sit on shared period controls: one goods' prices,
 * discount and special price, a batch discount for several goods, and a buy-and-give plan. The
 * first two gather their widgets into a plain input struct, have the promotions functions check
 * it, and go on only when no refusal text comes back. The goods editor and the plan editor then
 * send data sets to the server and close only after the call succeeds, while the batch dialog just
 * accepts. In the plan editor one floating goods panel serves both the bought and the given goods,
 * and m_panelFor remembers which box it is working for.
 */
#include "backoffice/promotions/PromotionDialogs.h"

#include "backoffice/settings/ListForm.h"
#include "core/forms/DataGrid.h"
#include "core/forms/FormRows.h"
#include "core/forms/Widgets.h"
#include "core/lists/ui/GridTools.h"
#include "core/pickers/PickerParts.h"
#include "core/net/U_Public.h"
#include "core/pricing/Pricing.h"
#include "core/ui/UiService.h"
#include "platform/rpc/Variant.h"
#include "platform/types/Format.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace qm {

namespace {

// Gives two decimals, in line with the price boxes built by makeNumericEdit with 2, so a loaded
// price looks like a typed one.
QString money2(Currency c) { return fmt::fixed2(c.toDouble()); }

// One row of the goods list, read by field name.
struct GoodsRow {
    // Held by reference, so a GoodsRow must not outlive its DataSet. Here it is a local in methods
    // that receive the goods as a parameter.
    const DataSet& goods;
    int row;
    Value operator()(const char* field) const
    {
        return goods.valueAt(row, goods.fieldIndex(QString::fromLatin1(field)));
    }
};

// The one editable column of the member-type rows, drawn so it stands out.
class FactorDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The cell is filled before the base class paints, so the text lands on top of the tint.
        painter->fillRect(option.rect, QColor(255, 255, 225));
        // The option arrives const, so the colours are changed on a copy. Both text roles are set
        // to red, because a selected cell draws with HighlightedText and would otherwise lose the
        // colour.
        QStyleOptionViewItem o(option);
        o.palette.setColor(QPalette::Text, Qt::red);
        o.palette.setColor(QPalette::HighlightedText, Qt::red);
        o.backgroundBrush = QBrush(QColor(255, 255, 225));
        QStyledItemDelegate::paint(painter, o, index);
    }
};

}   // namespace

// ---- period controls ---------------------------------------------------------------------

QWidget* PeriodControls::build(QWidget* parent)
{
    auto* box = new QWidget(parent);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    RadioGroup_Period = makeRadioGroup(
        box, QStringLiteral("RadioGroup_Period"), QString(),
        {QStringLiteral("无特价期限"), QStringLiteral("该商品按日期限特价"), QStringLiteral("该商品按指定星期特价")});
    // Set before the change handler is connected. That costs nothing, as a stacked widget starts
    // on its first page, which is the one for index 0.
    RadioGroup_Period->setItemIndex(0);
    layout->addWidget(RadioGroup_Period);
    Pages = new QStackedWidget(box);
    Pages->setObjectName(QStringLiteral("Notebook1"));
    // Pages are added in the order of the radio items, because the handler below uses the item
    // index as the page index: 0 is this blank page, 1 the dates, 2 the weekdays. A new period
    // kind needs its item and its page at the same position.
    Pages->addWidget(new QWidget(Pages));
    auto* dates = new QWidget(Pages);
    auto* dl = new QHBoxLayout(dates);
    dl->addWidget(new QLabel(QStringLiteral("特价日期从："), dates));
    DateTimePicker1 = makeDateEdit(dates, QStringLiteral("DateTimePicker1"));
    dl->addWidget(DateTimePicker1);
    dl->addWidget(new QLabel(QStringLiteral("至"), dates));
    DateTimePicker2 = makeDateEdit(dates, QStringLiteral("DateTimePicker2"));
    dl->addWidget(DateTimePicker2);
    dl->addStretch();
    Pages->addWidget(dates);
    auto* days = new QWidget(Pages);
    auto* wl = new QHBoxLayout(days);
    // Sunday comes first, and that order is kept throughout: CBox[0] is Sunday, weekdays()[0]
    // reports it, and the first character of a loaded weekday mask sets it. Object names count
    // from 1, so Sunday's box is called CBox1.
    const char* names[] = {"星期日", "星期一", "星期二", "星期三", "星期四", "星期五", "星期六"};
    for (int i = 0; i < 7; ++i) {
        CBox[std::size_t(i)] = makeCheckBox(days, QStringLiteral("CBox%1").arg(i + 1), QString::fromUtf8(names[i]));
        wl->addWidget(CBox[std::size_t(i)]);
    }
    Pages->addWidget(days);
    layout->addWidget(Pages);
    // Pages is the context object, so the connection ends with it. An index of -1 means nothing is
    // selected and leaves the current page showing.
    QObject::connect(RadioGroup_Period, &RadioGroup::itemIndexChanged, Pages, [this](int i) {
        if (i >= 0) Pages->setCurrentIndex(i);
    });
    return box;
}

// Reads all seven boxes whichever period kind is selected, so a caller has to look at the radio
// index to know whether the days count.
std::array<bool, 7> PeriodControls::weekdays() const
{
    std::array<bool, 7> out{};
    for (std::size_t i = 0; i < 7; ++i) out[i] = CBox[i]->isChecked();
    return out;
}

// Disabling the stack disables the date and weekday widgets inside it too. Values stay as they
// were, so switching the special price off and on again loses nothing.
void PeriodControls::setEnabled(bool on)
{
    RadioGroup_Period->setEnabled(on);
    Pages->setEnabled(on);
}

// ---- TF_selectcxsp -----------------------------------------------------------------------

TF_selectcxsp::TF_selectcxsp(const DataSet& goods, int row, QWidget* parent)
    : FormBase(QStringLiteral("F_selectcxsp"), QStringLiteral("选择促销商品"), parent)
{
    // Held for the whole constructor, since loadMemberTypes runs two queries before the dialog can
    // show.
    ui::BusyCursor busy;
    const GoodsRow value{goods, row};
    m_goodsId = value("P_ID").toString();
    // The category passed on at saving comes from P_Specifications, while the class name shown in
    // the labels comes from cx. The two must not be swapped.
    m_category = value("P_Specifications").toString();
    const QString className = value("cx").toString();

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buildHead(goods, row));
    // buildPrices has to come before buildMembers, which sets the width of CheckBox_Lbtj created
    // here. Both load calls follow the building because they write straight into the widgets.
    layout->addWidget(buildPrices(className));
    layout->addWidget(buildSpecial());
    layout->addWidget(buildMembers(className));
    layout->addLayout(saveExitRow(this, Button1, Button2));
    loadFigures(goods, row);
    // Needs m_goodsId, set above, for the factor query. The price is taken from the goods row and
    // not from the edit box.
    loadMemberTypes(value("P_RetailPrice").toCurrency());

    // textEdited fires for typing but not for setText, so loading the figures does not overwrite
    // the member price. Typing a retail price of 12.50 puts 12.50 into the member box as well;
    // typing in the member box changes nothing else.
    connect(Edit_Retail, &QLineEdit::textEdited, this, [this](const QString& t) { Edit_Member->setText(t); });
    connect(Edit_Tjje, &QLineEdit::textEdited, this, [this](const QString& t) { Edit_Hytjje->setText(t); });
    // clicked answers only to the user, so the setChecked in loadFigures does not replace stored
    // special prices with the retail price. Ticking starts both special prices from the current
    // retail text; unticking only disables the fields and keeps their text.
    connect(CheckBox_Tj, &QCheckBox::clicked, this, [this](bool checked) {
        if (checked) {
            Edit_Tjje->setText(Edit_Retail->text());
            Edit_Hytjje->setText(Edit_Retail->text());
        }
        setSpecial(checked);
    });
    connect(Button1, &QPushButton::clicked, this, &TF_selectcxsp::save);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    setEnterChain({Edit_Retail, Edit_Member, Edit_Dzl, Edit_Tjje, Edit_Hytjje}, Button1);
}

// Creates the read-only labels from the row and returns a layout without a parent, which the
// constructor hands to its main layout.
QGridLayout* TF_selectcxsp::buildHead(const DataSet& goods, int row)
{
    const GoodsRow value{goods, row};
    auto shown = [&](const char* name, const char* field) {
        return makeLabel(this, QString::fromLatin1(name), value(field).toString());
    };
    Label_Code = shown("Label_Code", "P_ID");
    Label_Name = shown("Label_Name", "P_Name");
    Label_Unit = shown("Label_Unit", "P_Unit");
    Label_Class = shown("Label_Class", "cx");
    Label_Type = shown("Label_Type", "P_Type");
    Label_Brand = shown("Label_Brand", "P_Brand");
    auto* head = new QGridLayout;
    forms::addRows(head, this,
                   {{{"商品编号：", Label_Code}, {"商品名称：", Label_Name}},
                    {{"单位：", Label_Unit}, {"商品类别：", Label_Class}},
                    {{"规格：", Label_Type}, {"型号：", Label_Brand}}});
    return head;
}

QGroupBox* TF_selectcxsp::buildPrices(const QString& className)
{
    auto* prices = new QGroupBox(QStringLiteral("价格与折扣"), this);
    Edit_Retail = makeNumericEdit(prices, QStringLiteral("Edit_Retail"), 2, false);
    Edit_Member = makeNumericEdit(prices, QStringLiteral("Edit_Member"), 2, false);
    Edit_Dzl = makeNumericEdit(prices, QStringLiteral("Edit_Dzl"), 3, true);
    RadioGroup_Scheme = makeRadioGroup(prices, QStringLiteral("RadioGroup_Scheme"), QStringLiteral("会员折扣方案"),
                                       {QStringLiteral("按折扣率最低方式"), QStringLiteral("按折上折方式")});
    // The two button positions carry meaning: loadFigures and input() treat index 1 as the second
    // scheme and anything else as the first. Reordering the items would change what is saved.
    RadioGroup_Scheme->button(0)->setToolTip(
        QStringLiteral("会员折扣与零售折扣比较，最低的折扣率乘以会员售价为该会员的最终售价。"));
    RadioGroup_Scheme->button(1)->setToolTip(QStringLiteral("会员折扣乘以零售折扣乘以会员售价为该会员的最终售价。"));
    CheckBox_Lbtj = makeCheckBox(prices, QStringLiteral("CheckBox_Lbtj"),
                                 QStringLiteral("该零售折扣应用于\"%1\"类别中的所有商品").arg(className));
    forms::addRows(
        new QGridLayout(prices), prices,
        {{{"零售价格：", Edit_Retail}, {"会员售价：", Edit_Member}},
         {{"零售折扣：", Edit_Dzl}, {new QLabel(QStringLiteral("非会员最终售价=零售价格*零售折扣"), prices), 2}},
         {{RadioGroup_Scheme, 4}},
         {{CheckBox_Lbtj, 4}}});
    return prices;
}

QGroupBox* TF_selectcxsp::buildSpecial()
{
    auto* special = new QGroupBox(QStringLiteral("特价"), this);
    CheckBox_Tj = makeCheckBox(special, QStringLiteral("CheckBox_Tj"), QStringLiteral("启用特价商品"));
    Edit_Tjje = makeNumericEdit(special, QStringLiteral("Edit_Tjje"), 2, false);
    Edit_Hytjje = makeNumericEdit(special, QStringLiteral("Edit_Hytjje"), 2, false);
    // The period controls join this group as a single widget across all four columns, so
    // setSpecial can switch them together with the two special prices.
    QWidget* when = period.build(special);
    auto* note = new QLabel(QStringLiteral("启用特价商品时非会员使用普通特价，会员使用会员特价，")
                                + QStringLiteral("零售折扣不再起作用。"),
                            special);
    note->setObjectName(QStringLiteral("Label_TjNote"));
    note->setWordWrap(true);
    forms::addRows(
        new QGridLayout(special), special,
        {{{CheckBox_Tj, 4}}, {{"普通特价：", Edit_Tjje}, {"会员特价：", Edit_Hytjje}}, {{when, 4}}, {{note, 4}}});
    return special;
}

QGroupBox* TF_selectcxsp::buildMembers(const QString& className)
{
    auto* members = new QGroupBox(QStringLiteral("会员等级分类优惠"), this);
    auto* ml = new QVBoxLayout(members);
    auto* mrow = new QHBoxLayout;
    CheckBox_Hydj = makeCheckBox(members, QStringLiteral("CheckBox_Hydj"), QStringLiteral("启用会员等级分类优惠方案"));
    auto* explain = makeButton(members, QStringLiteral("Btn_Explain"), QStringLiteral("详细说明"));
    forms::addBar(mrow, members, {{CheckBox_Hydj}, {explain}, forms::Cell::gap()});
    ml->addLayout(mrow);
    CheckBox_Splx = makeCheckBox(members, QStringLiteral("CheckBox_Splx"),
                                 QStringLiteral("该设置应用于\"%1\"类别中的所有商品").arg(className));
    ml->addWidget(CheckBox_Splx);
    // Reserves 16 pixels for each character, so a caption of 20 characters gets at least 320. The
    // class name inserted into the text makes its length vary from goods to goods.
    for (QCheckBox* b : {CheckBox_Lbtj, CheckBox_Splx}) b->setMinimumWidth(16 * int(b->text().size()));
    DBGrid1 = new DataGrid(members);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setMinimumHeight(110);
    ml->addWidget(DBGrid1);
    auto* notePanel = new QWidget(members);
    notePanel->setObjectName(QStringLiteral("Panel_Note"));
    auto* nl = new QVBoxLayout(notePanel);
    auto* noteText = new QLabel(QStringLiteral("说明：按会员等级分类优惠方案是指该等级的会员消费该商品时按设定的")
                                    + QStringLiteral("优惠折扣乘以零售价格为最终售价，")
                                    + QStringLiteral("会员等级分类优惠后原始的商品折扣和会员折扣将不起作用。"),
                                notePanel);
    noteText->setWordWrap(true);
    nl->addWidget(noteText);
    auto* closeNote = makeButton(notePanel, QStringLiteral("Btn_CloseNote"), QStringLiteral("关闭"));
    nl->addWidget(closeNote, 0, Qt::AlignRight);
    // The explanation starts hidden, and the two buttons only show and hide it; no setting depends
    // on it.
    notePanel->hide();
    ml->addWidget(notePanel);
    connect(explain, &QPushButton::clicked, notePanel, &QWidget::show);
    connect(closeNote, &QPushButton::clicked, notePanel, &QWidget::hide);
    return members;
}

// The goods' prices, discount and special price as the list holds them.
void TF_selectcxsp::loadFigures(const DataSet& goods, int row)
{
    const GoodsRow value{goods, row};
    Edit_Retail->setText(money2(value("P_RetailPrice").toCurrency()));
    Edit_Member->setText(money2(value("P_Member_Price").toCurrency()));
    Edit_Dzl->setText(fmt::fixed(value("dzl").isNull() ? 1.0 : value("dzl").toDouble(), 3));
    // Any value other than zero selects the second scheme.
    RadioGroup_Scheme->setItemIndex(value("zsz_zt").toInt() != 0 ? 1 : 0);
    const bool on = value("sptj").toBool();
    // setChecked does not emit clicked, so the enabling handler does not run here; the setSpecial
    // call at the end does that job for both cases.
    CheckBox_Tj->setChecked(on);
    if (on) {
        Edit_Tjje->setText(money2(value("tjje").toCurrency()));
        Edit_Hytjje->setText(money2(value("hytjje").toCurrency()));
        const int kind = int(value("rq_zt").toInt());
        // The stored kind counts from 0, like the radio group. A value outside 0 to 2 falls back
        // to no period, so an unknown kind never leaves the group without a selection.
        period.RadioGroup_Period->setItemIndex(kind >= 0 && kind <= 2 ? kind : 0);
        if (kind == pricing::DateRange) {
            // A date that can't be parsed leaves its picker at the value it already had, and each
            // of the two is handled by itself.
            if (const auto d = fmt::parseDate(value("rq1").toString())) period.DateTimePicker1->setDate(*d);
            if (const auto d = fmt::parseDate(value("rq2").toString())) period.DateTimePicker2->setDate(*d);
        }
        if (kind == pricing::Weekdays) {
            const QString mask = value("rq3").toString();
            // The mask holds one character per day from Sunday on, so "1000001" ticks Sunday and
            // Saturday. Days past the end of a short mask are unticked, as is any character other
            // than 1.
            for (int i = 0; i < 7; ++i)
                period.CBox[std::size_t(i)]->setChecked(i < mask.size() && mask.at(i) == QLatin1Char('1'));
        }
    } else {
        Edit_Tjje->setText(QStringLiteral("0.00"));
        Edit_Hytjje->setText(QStringLiteral("0.00"));
    }
    setSpecial(on);
}

// A row for each member type with the goods' factor for it; editing a factor reprices its row.
void TF_selectcxsp::loadMemberTypes(Currency retail)
{
    // The columns must exist before rows are appended and before the grid is bound to them.
    promotions::createMemberTypeRows(CDS_Hylx);
    DataSet types, factors;
    Select_SQL(promotions::memberTypesQuery(), types);
    Select_SQL(promotions::memberFactorsQuery(m_goodsId), factors);
    bool anyRow = false;
    // Runs over the member types and not over the stored factors, so a type without a factor still
    // gets an editable row at 1.0, and a factor whose type is no longer listed gets none.
    for (int r = 0; r < types.recordCount(); ++r) {
        const QString type = types.valueAt(r, 0).toString();
        double factor = 1.0;
        for (int f = 0; f < factors.recordCount(); ++f)
            if (factors.valueAt(f, 0).toString() == type) {
                // Column 0 of the factors is the member type and column 2 the factor, so
                // memberFactorsQuery has to keep that order. The first match wins. A null factor
                // counts as 1.0 but still marks the goods as having rows.
                factor = factors.valueAt(f, 2).isNull() ? 1.0 : factors.valueAt(f, 2).toDouble();
                anyRow = true;
                break;
            }
        CDS_Hylx.append();
        CDS_Hylx.setValue(QStringLiteral("hylb"), type);
        CDS_Hylx.setValue(QStringLiteral("dj"), retail);
        CDS_Hylx.setValue(QStringLiteral("dzl"), factor);
        // The reduced price is retail times factor: a retail price of 20.00 with factor 0.85 gives
        // 17.00.
        CDS_Hylx.setValue(QStringLiteral("yhdj"), retail * factor);
        CDS_Hylx.post();
    }
    CDS_Hylx.first();
    // The member-type scheme shows as switched on when at least one listed type had a factor row,
    // even if that factor is 1.0.
    CheckBox_Hydj->setChecked(anyRow);
    DBGrid1->setDataSet(
        &CDS_Hylx,
        {
            {QStringLiteral("hylb"), QStringLiteral("会员类型名称"), 140, true, {}, FooterKind::None, {}, false, true},
            {QStringLiteral("dj"),
             QStringLiteral("原始售价"),
             90,
             true,
             QStringLiteral("0.00"),
             FooterKind::None,
             {},
             false,
             true},
            {QStringLiteral("dzl"), QStringLiteral("优惠折扣"), 90, true, QStringLiteral("0.000")},
            {QStringLiteral("yhdj"),
             QStringLiteral("优惠单价"),
             90,
             true,
             QStringLiteral("0.00"),
             FooterKind::None,
             {},
             false,
             true},
        });
    DBGrid1->setEditable(true);
    // Column 2 is the factor's place in the column list above, so moving columns means changing
    // this number. The view does not take ownership of a delegate, hence the grid as its parent.
    DBGrid1->setItemDelegateForColumn(2, new FactorDelegate(DBGrid1));
    // Added after the rows are in, so filling them does not trigger it. It acts when a record
    // changes while the set is back in Browse state, so a row still being edited is left alone.
    CDS_Hylx.addListener([this](DataSet::Change c) {
        if (c != DataSet::Change::Record || m_recomputing || CDS_Hylx.state() != DataSet::State::Browse
            || CDS_Hylx.isEmpty())
            return;
        const Value f = CDS_Hylx.value(QStringLiteral("dzl"));
        // A cleared factor is priced as 1.0, the same as when loading. With a price of 20.00,
        // changing the factor from 0.85 to 0.9 makes 18.00 the wanted value, and the row is
        // rewritten.
        const Currency want = CDS_Hylx.value(QStringLiteral("dj")).toCurrency() * (f.isNull() ? 1.0 : f.toDouble());
        // Writing only on a difference ends the chain, because the post below reports a change of
        // its own.
        if (CDS_Hylx.value(QStringLiteral("yhdj")).toCurrency() == want) return;
        // The flag covers the listener's own edit, setValue and post, which would otherwise call
        // back into it halfway through the rewrite.
        m_recomputing = true;
        CDS_Hylx.edit();
        CDS_Hylx.setValue(QStringLiteral("yhdj"), want);
        CDS_Hylx.post();
        m_recomputing = false;
    });
}

// The one place that ties the special price fields to the check box. Both loadFigures and the
// click handler go through it.
void TF_selectcxsp::setSpecial(bool on)
{
    Edit_Tjje->setEnabled(on);
    Edit_Hytjje->setEnabled(on);
    period.setEnabled(on);
}

// Reads the widgets without checking anything; checkEditor judges the result. Prices go out as
// numbers, but the discount stays as typed text, to be turned into a number by factorOf.
promotions::EditorInput TF_selectcxsp::input() const
{
    promotions::EditorInput in;
    in.goodsId = m_goodsId;
    in.category = m_category;
    in.retail = Edit_Retail->value();
    in.member = Edit_Member->value();
    in.special = Edit_Tjje->value();
    in.memberSpecial = Edit_Hytjje->value();
    in.factorText = Edit_Dzl->text();
    // No selection, index -1, counts as the first scheme.
    in.scheme = RadioGroup_Scheme->itemIndex() == 1 ? 1 : 0;
    in.specialOn = CheckBox_Tj->isChecked();
    // EditorInput numbers the periods from 1 while the radio group counts from 0, so the date
    // range at index 1 goes out as 2. Dates and weekdays are filled in whichever kind is chosen.
    in.period = period.RadioGroup_Period->itemIndex() + 1;
    in.from = period.DateTimePicker1->date();
    in.to = period.DateTimePicker2->date();
    in.weekdays = period.weekdays();
    in.byMemberType = CheckBox_Hydj->isChecked();
    in.typesToCategory = CheckBox_Splx->isChecked();
    in.factorToCategory = CheckBox_Lbtj->isChecked();
    return in;
}

void TF_selectcxsp::save()
{
    promotions::EditorInput in = input();
    QString field;
    const QString refused = promotions::checkEditor(in, &field);
    // The box is rewritten with the factor as it was understood, to three decimals, even when the
    // input is refused. The copy in `in` was taken earlier, so the check and the record both work
    // from the text as typed.
    Edit_Dzl->setText(fmt::fixed(promotions::factorOf(in.factorText), 3));
    if (!refused.isEmpty()) {
        ui::info(refused);
        // checkEditor names the offending field, and this chain turns the name into the widget to
        // focus. Names not listed end at the Sunday box, so a new field name in checkEditor needs
        // a branch here.
        QWidget* focus = field == QLatin1String("retail") ? static_cast<QWidget*>(Edit_Retail)
            : field == QLatin1String("member")            ? Edit_Member
            : field == QLatin1String("special")           ? Edit_Tjje
            : field == QLatin1String("memberSpecial")     ? Edit_Hytjje
            : field == QLatin1String("from")              ? static_cast<QWidget*>(period.DateTimePicker1)
                                                          : static_cast<QWidget*>(period.CBox[0]);
        focus->setFocus();
        return;
    }
    ui::BusyCursor busy;
    PublicState& s = pub();
    DataSet record;
    promotions::editorRecord(in, s.Chain_ID, s.U_Name, record);
    QString message;
    if (!callServerTold(
            [&] {
                // The member-type rows go along whether or not the scheme is ticked; the tick
                // itself travels through editorRecord as byMemberType.
                return s._Server->Update_cxsptj(s.Client_Database, s.Result_Str, rpc::Variant::fromDataSet(record),
                                                rpc::Variant::fromDataSet(CDS_Hylx));
            },
            &message)) {
        // On failure the dialog stays open with everything typed still in place, so saving can be
        // tried again.
        ui::messageBox(message, QStringLiteral("保存失败"), ui::Icon::Information);
        return;
    }
    accept();
}

// Takes the same path as the save button and returns true even when the save was refused or
// failed.
bool TF_selectcxsp::onF5()
{
    save();
    return true;
}

// ---- TF_pltj -----------------------------------------------------------------------------

TF_pltj::TF_pltj(int count, QWidget* parent) : FormBase(QStringLiteral("F_pltj"), QStringLiteral("批量调价"), parent)
{
    auto* layout = new QVBoxLayout(this);
    GroupBox1 = new QGroupBox(QStringLiteral("批量调价(共选择了%1个商品)").arg(count), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    auto* g = new QGridLayout(GroupBox1);
    g->addWidget(new QLabel(QStringLiteral("零售折扣："), GroupBox1), 0, 0);
    Edit_Dzl = makeNumericEdit(GroupBox1, QStringLiteral("Edit_Dzl"), 3, true);
    g->addWidget(Edit_Dzl, 0, 1);
    CheckBox_Tj = makeCheckBox(GroupBox1, QStringLiteral("CheckBox_Tj"), QStringLiteral("启用特价商品"));
    g->addWidget(CheckBox_Tj, 1, 0, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("普通折扣："), GroupBox1), 2, 0);
    Edit_Ptzk = makeNumericEdit(GroupBox1, QStringLiteral("Edit_Ptzk"), 3, true);
    g->addWidget(Edit_Ptzk, 2, 1);
    g->addWidget(new QLabel(QStringLiteral("会员折扣："), GroupBox1), 3, 0);
    Edit_Hyzk = makeNumericEdit(GroupBox1, QStringLiteral("Edit_Hyzk"), 3, true);
    g->addWidget(Edit_Hyzk, 3, 1);
    // 1.000 is no discount, so a factor the user does not touch leaves the price as it is.
    for (NumericEdit* e : {Edit_Dzl, Edit_Ptzk, Edit_Hyzk}) e->setText(QStringLiteral("1.000"));
    g->addWidget(period.build(GroupBox1), 4, 0, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("启用特价后，系统会根据折扣自动算出相应的金额。"), GroupBox1), 5, 0, 1, 2);
    layout->addWidget(GroupBox1);
    layout->addLayout(saveExitRow(this, Button1, Button2));
    auto special = [this](bool on) {
        Edit_Ptzk->setEnabled(on);
        Edit_Hyzk->setEnabled(on);
        period.setEnabled(on);
    };
    // The box starts unticked, so toggled has not fired yet and the fields must be disabled by
    // hand. Later changes come through toggled, which also reports a setChecked from code.
    special(false);
    connect(CheckBox_Tj, &QCheckBox::toggled, this, special);
    connect(Button1, &QPushButton::clicked, this, &TF_pltj::save);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
}

promotions::BatchInput TF_pltj::input() const
{
    promotions::BatchInput in;
    in.factorText = Edit_Dzl->text();
    in.specialFactorText = Edit_Ptzk->text();
    in.memberFactorText = Edit_Hyzk->text();
    in.specialOn = CheckBox_Tj->isChecked();
    // Numbered from 1, as in the goods editor.
    in.period = period.RadioGroup_Period->itemIndex() + 1;
    in.from = period.DateTimePicker1->date();
    in.to = period.DateTimePicker2->date();
    in.weekdays = period.weekdays();
    return in;
}

void TF_pltj::save()
{
    // All three factors are put into three-decimal form first, and input() is called after that,
    // so the check sees exactly what the boxes now show. A factor of 0.85 becomes 0.850.
    for (NumericEdit* e : {Edit_Dzl, Edit_Ptzk, Edit_Hyzk}) e->setText(fmt::fixed(promotions::factorOf(e->text()), 3));
    const QString refused = promotions::checkBatch(input());
    if (!refused.isEmpty()) {
        ui::info(refused);
        period.DateTimePicker1->setFocus();
        return;
    }
    // Nothing is sent from here. Accepting leaves the checked values in the widgets, where input()
    // still finds them.
    accept();
}

bool TF_pltj::onF5()
{
    save();
    return true;
}

// ---- TF_cxfa_set -------------------------------------------------------------------------

TF_cxfa_set::TF_cxfa_set(QWidget* parent)
    : FormBase(QStringLiteral("F_cxfa_set"), QStringLiteral("买一送一设置"), parent)
{
    auto* layout = new QVBoxLayout(this);
    auto* buy = new QGroupBox(QStringLiteral("购买商品"), this);
    auto* bl = new QGridLayout(buy);
    bl->addWidget(new QLabel(QStringLiteral("商品编号："), buy), 0, 0);
    Edit_Spid = makeEdit(buy, QStringLiteral("Edit_Spid"));
    bl->addWidget(Edit_Spid, 0, 1);
    Btn_Spid = makeButton(buy, QStringLiteral("Btn_Spid"), QStringLiteral(">"));
    Btn_Spid->setFixedWidth(28);
    bl->addWidget(Btn_Spid, 0, 2);
    auto named = [](QWidget* owner, const char* name) {
        auto* l = new QLabel(owner);
        l->setObjectName(QString::fromLatin1(name));
        l->setMinimumWidth(80);
        return l;
    };
    // The name, unit and price beside each goods box are labels, not edits: they are filled by
    // picking goods or loading a plan, never by typing.
    bl->addWidget(new QLabel(QStringLiteral("商品名称："), buy), 0, 3);
    Label_Name = named(buy, "Label_Name");
    bl->addWidget(Label_Name, 0, 4);
    bl->addWidget(new QLabel(QStringLiteral("单位："), buy), 1, 0);
    Label_Unit = named(buy, "Label_Unit");
    bl->addWidget(Label_Unit, 1, 1);
    bl->addWidget(new QLabel(QStringLiteral("零售价："), buy), 1, 3);
    Label_Price = named(buy, "Label_Price");
    bl->addWidget(Label_Price, 1, 4);
    bl->addWidget(new QLabel(QStringLiteral("购买数量："), buy), 2, 0);
    Edit_Msl = makeNumericEdit(buy, QStringLiteral("Edit_Msl"), 3, false);
    Edit_Msl->setText(QStringLiteral("1.000"));
    bl->addWidget(Edit_Msl, 2, 1);
    CheckBox_Yxq = makeCheckBox(buy, QStringLiteral("CheckBox_Yxq"), QStringLiteral("有效日期"));
    bl->addWidget(CheckBox_Yxq, 3, 0);
    DateTimePicker1 = makeDateEdit(buy, QStringLiteral("DateTimePicker1"));
    bl->addWidget(DateTimePicker1, 3, 1);
    bl->addWidget(new QLabel(QStringLiteral("至"), buy), 3, 2);
    DateTimePicker2 = makeDateEdit(buy, QStringLiteral("DateTimePicker2"));
    bl->addWidget(DateTimePicker2, 3, 3);
    CheckBox_Qy = makeCheckBox(buy, QStringLiteral("CheckBox_Qy"), QStringLiteral("是否启用"));
    CheckBox_Qy->setChecked(true);
    bl->addWidget(CheckBox_Qy, 3, 4);
    bl->addWidget(new QLabel(QStringLiteral("备注信息："), buy), 4, 0);
    Edit_Bz = makeEdit(buy, QStringLiteral("Edit_Bz"));
    bl->addWidget(Edit_Bz, 4, 1, 1, 4);
    layout->addWidget(buy);

    auto* give = new QGroupBox(QStringLiteral("赠送商品"), this);
    auto* gl = new QGridLayout(give);
    gl->addWidget(new QLabel(QStringLiteral("商品编号："), give), 0, 0);
    Edit_Zpid = makeEdit(give, QStringLiteral("Edit_Zpid"));
    gl->addWidget(Edit_Zpid, 0, 1);
    Btn_Zpid = makeButton(give, QStringLiteral("Btn_Zpid"), QStringLiteral(">"));
    Btn_Zpid->setFixedWidth(28);
    gl->addWidget(Btn_Zpid, 0, 2);
    gl->addWidget(new QLabel(QStringLiteral("商品名称："), give), 0, 3);
    Label_ZName = named(give, "Label_ZName");
    gl->addWidget(Label_ZName, 0, 4);
    gl->addWidget(new QLabel(QStringLiteral("单位："), give), 1, 0);
    Label_ZUnit = named(give, "Label_ZUnit");
    gl->addWidget(Label_ZUnit, 1, 1);
    gl->addWidget(new QLabel(QStringLiteral("零售价："), give), 1, 3);
    Label_ZPrice = named(give, "Label_ZPrice");
    gl->addWidget(Label_ZPrice, 1, 4);
    gl->addWidget(new QLabel(QStringLiteral("赠送数量："), give), 2, 0);
    Edit_Zssl = makeNumericEdit(give, QStringLiteral("Edit_Zssl"), 3, true);
    Edit_Zssl->setText(QStringLiteral("1"));
    gl->addWidget(Edit_Zssl, 2, 1);
    gl->addWidget(new QLabel(QStringLiteral("备注信息："), give), 3, 0);
    Edit_ZBz = makeEdit(give, QStringLiteral("Edit_ZBz"));
    gl->addWidget(Edit_ZBz, 3, 1, 1, 4);
    auto* gb = new QHBoxLayout;
    Btn_Add = makeButton(give, QStringLiteral("Btn_Add"), QStringLiteral("添加"));
    Btn_Delete = makeButton(give, QStringLiteral("Btn_Delete"), QStringLiteral("删除"));
    gb->addWidget(Btn_Add);
    gb->addWidget(Btn_Delete);
    gb->addWidget(new QLabel(QStringLiteral("修改信息时可以直接在表格中修改。"), give));
    gb->addStretch();
    gl->addLayout(gb, 4, 0, 1, 5);
    DBGrid1 = new DataGrid(give);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setMinimumHeight(120);
    gl->addWidget(DBGrid1, 5, 0, 1, 5);
    layout->addWidget(give, 1);
    CheckBox_Continue = makeCheckBox(this, QStringLiteral("CheckBox_Continue"), QStringLiteral("保存后继续添加"));
    layout->addLayout(saveExitRow(this, Button1, Button2, CheckBox_Continue));

    // The one goods panel, floating over the dialog under the box that opened it.
    Panel_Goods = new QWidget(this);
    Panel_Goods->setObjectName(QStringLiteral("Panel_Goods"));
    Panel_Goods->setAutoFillBackground(true);
    auto* pl = new QVBoxLayout(Panel_Goods);
    DBGrid2 = new DataGrid(Panel_Goods);
    DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
    pl->addWidget(DBGrid2);
    auto* pb = new QHBoxLayout;
    pb->addStretch();
    Btn_Pick = makeButton(Panel_Goods, QStringLiteral("Btn_Pick"), QStringLiteral("选中"));
    Btn_Cancel = makeButton(Panel_Goods, QStringLiteral("Btn_Cancel"), QStringLiteral("取消"));
    pb->addWidget(Btn_Pick);
    pb->addWidget(Btn_Cancel);
    pl->addLayout(pb);
    Panel_Goods->resize(480, 240);
    Panel_Goods->hide();

    // Both data sets get their columns here, before the grid is bound and before loadPlan or
    // addGift appends to them.
    promotions::createGiftLines(ClientDataSet1);
    promotions::createPlanHead(CDS);
    // Goods, name, unit and price are marked read-only by the last value in their rows; quantity
    // and remark stay open for editing in place. The footer sums the gift quantities.
    DBGrid1->setDataSet(
        &ClientDataSet1,
        {
            {QStringLiteral("p_id"), QStringLiteral("商品编号"), 90, true, {}, FooterKind::None, {}, false, true},
            {QStringLiteral("p_name"), QStringLiteral("商品名称"), 150, true, {}, FooterKind::None, {}, false, true},
            {QStringLiteral("dw"), QStringLiteral("单位"), 50, true, {}, FooterKind::None, {}, false, true},
            {QStringLiteral("sj"),
             QStringLiteral("零售价"),
             70,
             true,
             QStringLiteral("0.00"),
             FooterKind::None,
             {},
             false,
             true},
            {QStringLiteral("zssl"), QStringLiteral("赠送数量"), 70, true, QStringLiteral("0.###"), FooterKind::Sum},
            {QStringLiteral("bz"), QStringLiteral("备注"), 150},
        });
    DBGrid1->setEditable(true);
    DBGrid1->setFooterVisible(true);
    DBGrid2->setDataSet(
        &CDS_Goods,
        {
            {QStringLiteral("p_id"), QStringLiteral("商品编号"), 90},
            {QStringLiteral("p_name"), QStringLiteral("商品名称"), 160},
            {QStringLiteral("P_Unit"), QStringLiteral("单位"), 50},
            {QStringLiteral("P_Type"), QStringLiteral("规格"), 80},
            {QStringLiteral("P_RetailPrice"), QStringLiteral("零售价"), 70, true, QStringLiteral("0.00")},
        });
    SetDBGrid(this);
    DBGrid1->setEditable(true);
    // Matches the unticked validity box. The toggled handler below keeps the pickers in step,
    // including when loadPlan sets the box.
    DateTimePicker1->setEnabled(false);
    DateTimePicker2->setEnabled(false);
    resize(640, 560);

    // Installed only once Panel_Goods exists, because eventFilter asks whether it is visible on
    // each key press in these boxes.
    for (QLineEdit* box : {Edit_Spid, Edit_Zpid}) box->installEventFilter(this);
    DBGrid2->installEventFilter(this);
    connect(CheckBox_Yxq, &QCheckBox::toggled, this, [this](bool on) {
        DateTimePicker1->setEnabled(on);
        DateTimePicker2->setEnabled(on);
    });
    // The buttons list goods without using the text in the box, while Enter in the box searches by
    // it.
    connect(Btn_Spid, &QPushButton::clicked, this, [this] { showGoods(Edit_Spid, false); });
    connect(Btn_Zpid, &QPushButton::clicked, this, [this] { showGoods(Edit_Zpid, false); });
    connect(Btn_Pick, &QPushButton::clicked, this, &TF_cxfa_set::pickGoods);
    connect(DBGrid2, &QAbstractItemView::doubleClicked, this, &TF_cxfa_set::pickGoods);
    connect(Btn_Cancel, &QPushButton::clicked, Panel_Goods, &QWidget::hide);
    connect(Btn_Add, &QPushButton::clicked, this, &TF_cxfa_set::addGift);
    connect(Btn_Delete, &QPushButton::clicked, this, [this] {
        // Deleting works on the current line, so an empty list is skipped.
        if (ClientDataSet1.recordCount() > 0) ClientDataSet1.deleteRecord();
    });
    connect(Button1, &QPushButton::clicked, this, &TF_cxfa_set::save);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
}

// Fills the dialog from an existing plan and its gift lines. The lines are appended without
// clearing first, so it is meant for a freshly built dialog.
void TF_cxfa_set::loadPlan(const DataSet& plans, int row, const DataSet& gifts)
{
    auto value = [&](const char* f) { return plans.valueAt(row, plans.fieldIndex(QString::fromLatin1(f))); };
    // Saved with the plan later as its id. No other method here sets it.
    m_planId = value("id").toString();
    // save tests and sends m_buyGoods, not the text of the box, so both have to be filled here or
    // an unchanged plan would be refused.
    m_buyGoods = value("p_id").toString();
    Edit_Spid->setText(m_buyGoods);
    Label_Name->setText(value("p_name").toString());
    Label_Unit->setText(value("P_Unit").toString());
    Label_Price->setText(money2(value("P_RetailPrice").toCurrency()));
    Edit_Msl->setText(fmt::fixed(value("xssl").toDouble(), 3));
    const QString from = value("ksrq").toString();
    // An empty start date means the plan has no validity period, and then the end date is not read
    // either.
    CheckBox_Yxq->setChecked(!from.isEmpty());
    if (!from.isEmpty()) {
        if (const auto d = fmt::parseDate(from)) DateTimePicker1->setDate(*d);
        if (const auto d = fmt::parseDate(value("jzrq").toString())) DateTimePicker2->setDate(*d);
    }
    CheckBox_Qy->setChecked(value("zt").toInt() != 0);
    Edit_Bz->setText(value("bz").toString());
    for (int r = 0; r < gifts.recordCount(); ++r) {
        auto g = [&](const char* f) { return gifts.valueAt(r, gifts.fieldIndex(QString::fromLatin1(f))); };
        ClientDataSet1.append();
        ClientDataSet1.setValue(QStringLiteral("p_id"), g("p_id"));
        ClientDataSet1.setValue(QStringLiteral("p_name"), g("p_name"));
        ClientDataSet1.setValue(QStringLiteral("dw"), g("P_Unit"));
        ClientDataSet1.setValue(QStringLiteral("sj"), g("P_RetailPrice").toCurrency());
        ClientDataSet1.setValue(QStringLiteral("zssl"), g("zssl"));
        ClientDataSet1.setValue(QStringLiteral("bz"), g("bz"));
        ClientDataSet1.post();
    }
    ClientDataSet1.first();
    // An edited plan can't be followed by another, since clearForNext keeps m_planId and the next
    // plan would go out under the same id. save also tests whether this box is hidden.
    CheckBox_Continue->hide();
    CheckBox_Continue->setChecked(false);
}

void TF_cxfa_set::showGoods(QLineEdit* box, bool bySearch)
{
    ui::BusyCursor busy;
    // Opened from a button the query gets an empty text, from Enter the typed one. A failed query
    // returns before m_panelFor changes, so the panel still belongs to its earlier box.
    if (!Select_SQL(promotions::planGoodsQuery(bySearch ? box->text() : QString()), CDS_Goods)) return;
    // Has to be worked out before m_panelFor is overwritten, or the panel would seem to have been
    // open for this box already when it was open for the other.
    const bool wasShown = Panel_Goods->isVisible() && m_panelFor == box;
    m_panelFor = box;
    if (bySearch) {
        // A single hit is taken at once without showing the panel. pickGoods depends on
        // m_panelFor, set just above, to know which side to fill.
        if (CDS_Goods.recordCount() == 1) {
            pickGoods();
            return;
        }
        // With the panel already open under this box it only needs its new contents, so it is not
        // moved. Focus goes to the list if there is a choice to make; with no hits it stays in the
        // box for another try.
        if (wasShown) {
            if (CDS_Goods.recordCount() > 1) DBGrid2->setFocus();
            return;
        }
    }
    const QPoint under = box->mapTo(this, QPoint(0, box->height()));
    // The panel's left edge follows the box but is held back so that its right edge stays inside
    // the dialog. At a dialog width of 640 and a panel width of 480 the limit is 160, so a box at
    // 300 gets a panel at 160. A dialog narrower than the panel gives 0.
    Panel_Goods->move(std::min(under.x(), std::max(0, width() - Panel_Goods->width())), under.y());
    Panel_Goods->show();
    // The panel is a child widget lying over the others, so it must be brought to the front to be
    // seen.
    Panel_Goods->raise();
    if (bySearch && CDS_Goods.recordCount() > 1) DBGrid2->setFocus();
}

// Copies the current goods record to the side that opened the panel. The button, a double click,
// Enter in the list and a single search hit all end here.
void TF_cxfa_set::pickGoods()
{
    if (!m_panelFor || CDS_Goods.isEmpty()) return;
    const QString id = CDS_Goods.value(QStringLiteral("p_id")).toString();
    const QString name = CDS_Goods.value(QStringLiteral("p_name")).toString();
    const QString unit = CDS_Goods.value(QStringLiteral("P_Unit")).toString();
    const Currency price = CDS_Goods.value(QStringLiteral("P_RetailPrice")).toCurrency();
    if (m_panelFor == Edit_Spid) {
        Edit_Spid->setText(id);
        // Only now does the buying side count as chosen; text typed into the box does not set
        // m_buyGoods.
        m_buyGoods = id;
        Label_Name->setText(name);
        Label_Unit->setText(unit);
        Label_Price->setText(money2(price) + QStringLiteral("元"));
        Panel_Goods->hide();
        Edit_Msl->setFocus();
    } else {
        Edit_Zpid->setText(id);
        Label_ZName->setText(name);
        Label_ZUnit->setText(unit);
        Label_ZPrice->setText(money2(price) + QStringLiteral("元"));
        // Kept as a number because the label carries a currency suffix and could not be read back
        // as a price.
        m_giftPrice = price;
        Panel_Goods->hide();
        Edit_Zssl->setFocus();
    }
}

// Clears the giving side for the next line and puts the cursor back in its goods box. Called after
// each added gift and from clearForNext.
void TF_cxfa_set::resetGift()
{
    Edit_Zpid->clear();
    Label_ZName->clear();
    Label_ZUnit->clear();
    Label_ZPrice->clear();
    m_giftPrice = Currency();
    Edit_Zssl->setText(QStringLiteral("1"));
    Edit_ZBz->clear();
    Edit_Zpid->setFocus();
}

void TF_cxfa_set::addGift()
{
    // The name label is filled only by picking goods, so an id that was typed but never looked up
    // is refused here as well.
    if (Edit_Zpid->text().trimmed().isEmpty() || Label_ZName->text().isEmpty()) {
        ui::info(promotions::kNoGiftGoods);
        Edit_Zpid->setFocus();
        return;
    }
    // Written as a negated comparison so that a value that is not a number is refused along with
    // zero and negatives.
    if (!(Edit_Zssl->value() > 0)) {
        ui::info(promotions::kBadGiftQuantity);
        Edit_Zssl->setFocus();
        return;
    }
    ClientDataSet1.append();
    ClientDataSet1.setValue(QStringLiteral("p_id"), Edit_Zpid->text().trimmed());
    ClientDataSet1.setValue(QStringLiteral("p_name"), Label_ZName->text());
    ClientDataSet1.setValue(QStringLiteral("dw"), Label_ZUnit->text());
    ClientDataSet1.setValue(QStringLiteral("gg"), QString());
    ClientDataSet1.setValue(QStringLiteral("sj"), m_giftPrice);
    ClientDataSet1.setValue(QStringLiteral("zssl"), Edit_Zssl->value());
    ClientDataSet1.setValue(QStringLiteral("bz"), Edit_ZBz->text());
    ClientDataSet1.post();
    resetGift();
}

// Checks in the order the dialog is filled in, and the first problem stops the save with the focus
// on the place to correct. Nothing is written to CDS until all checks have passed.
void TF_cxfa_set::save()
{
    if (m_buyGoods.isEmpty()) {
        ui::info(promotions::kNoBuyGoods);
        Edit_Spid->setFocus();
        return;
    }
    if (!(Edit_Msl->value() > 0)) {
        ui::info(promotions::kBadBuyQuantity);
        Edit_Msl->setFocus();
        return;
    }
    if (ClientDataSet1.recordCount() == 0) {
        ui::info(promotions::kNoGiftLine);
        Edit_Zpid->setFocus();
        return;
    }
    // A gift quantity typed into the grid is held to the same rule as one added.
    std::vector<double> quantities;
    const int qi = ClientDataSet1.fieldIndex(QStringLiteral("zssl"));
    for (int r = 0; r < ClientDataSet1.recordCount(); ++r) {
        const Value q = ClientDataSet1.valueAt(r, qi);
        // A cleared cell is null and is refused together with zero and negative quantities.
        if (q.isNull() || !(q.toDouble() > 0)) {
            ui::info(promotions::kBadGiftQuantity);
            // Record numbers count from 1 and rows from 0, so a bad quantity in row 2 makes record
            // 3 the current one and the user lands on it.
            ClientDataSet1.setRecNo(r + 1);
            DBGrid1->setFocus();
            return;
        }
        // Collected in grid order, which is the order cxfsText receives them in.
        quantities.push_back(q.toDouble());
    }
    ui::BusyCursor busy;
    PublicState& s = pub();
    // CDS must hold just this one head record. A record left from a failed attempt or from the
    // plan saved before would otherwise be sent again.
    CDS.emptyDataSet();
    CDS.append();
    CDS.setValue(QStringLiteral("id"), m_planId);
    CDS.setValue(QStringLiteral("p_id"), m_buyGoods);
    // The flag says whether the validity period applies; both dates are sent either way.
    CDS.setValue(QStringLiteral("yxq"), CheckBox_Yxq->isChecked());
    CDS.setValue(QStringLiteral("rq1"), fmt::date(DateTimePicker1->date()));
    CDS.setValue(QStringLiteral("rq2"), fmt::date(DateTimePicker2->date()));
    CDS.setValue(QStringLiteral("qy"), CheckBox_Qy->isChecked());
    CDS.setValue(QStringLiteral("cxfs"), pricing::cxfsText(Edit_Msl->value(), quantities));
    CDS.setValue(QStringLiteral("msl"), Edit_Msl->value());
    CDS.setValue(QStringLiteral("u_name"), s.U_Name);
    CDS.setValue(QStringLiteral("bz"), Edit_Bz->text());
    CDS.post();
    if (!callServerChecked([&] {
            return s._Server->Update_cxfa_m1s1(s.Client_Database, s.Result_Str, rpc::Variant::fromDataSet(CDS),
                                               rpc::Variant::fromDataSet(ClientDataSet1));
        }))
        return;
    // isHidden tells whether the box itself was hidden, as loadPlan does for an existing plan.
    if (!CheckBox_Continue->isHidden() && CheckBox_Continue->isChecked()) {
        m_saved = true;   // the page refreshes once the dialog closes
        clearForNext();
        return;
    }
    // Also set when the dialog stays open, so leaving later through the exit button does not lose
    // the fact that something was saved.
    m_saved = true;
    accept();
}

void TF_cxfa_set::clearForNext()
{
    // Must be emptied along with the box; otherwise save would accept the previous goods for the
    // new plan.
    m_buyGoods.clear();
    Edit_Spid->clear();
    Label_Name->clear();
    Label_Unit->clear();
    Label_Price->clear();
    Edit_Msl->setText(QStringLiteral("1.000"));
    CheckBox_Yxq->setChecked(true);
    Edit_Bz->clear();
    ClientDataSet1.emptyDataSet();
    // Moves the focus to the gift box, so the call that sends it back to the bought goods has to
    // come after.
    resetGift();
    Edit_Spid->setFocus();
}

bool TF_cxfa_set::onF5()
{
    save();
    return true;
}

// Enter leads through each side: a search in the goods box, picking, then the quantity, then the
// remark. On the giving side Enter in the remark adds the line and returns to the goods box, so
// several gifts can be entered without the mouse. Returning true marks the key as used up.
bool TF_cxfa_set::onEnter(QWidget* focused)
{
    if (focused == Edit_Spid || focused == Edit_Zpid) {
        auto* box = static_cast<QLineEdit*>(focused);
        // With an empty box Enter is still consumed but starts no search.
        if (!box->text().trimmed().isEmpty()) showGoods(box, true);
        return true;
    }
    if (focused == DBGrid2) {
        pickGoods();
        return true;
    }
    if (focused == Edit_Msl) {
        Edit_Bz->setFocus();
        return true;
    }
    if (focused == Edit_Zssl) {
        Edit_ZBz->setFocus();
        return true;
    }
    if (focused == Edit_ZBz) {
        addGift();
        return true;
    }
    return FormBase::onEnter(focused);
}

bool TF_cxfa_set::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && (watched == Edit_Spid || watched == Edit_Zpid)
        && Panel_Goods->isVisible()) {
        // Arrow keys move the current record in the open goods list while the cursor stays in the
        // edit box. Keys that moveByArrows does not take go on to the base class.
        if (pickers::moveByArrows(static_cast<QKeyEvent*>(event), CDS_Goods)) return true;
    }
    return FormBase::eventFilter(watched, event);
}

}   // namespace qm
