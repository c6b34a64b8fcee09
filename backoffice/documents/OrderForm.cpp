/*
 * Runs the two pages of an order form: the entry page, which gathers and checks the head, and the
 * query page, which lists orders and acts on the current one. query() fills CDS_Ddcx, and
 * loadOrderLines() follows with the lines of the order currentOrder() settles on. changeOrder()
 * carries a listed order back to the entry and notes its number in Old_id, which headerValues()
 * sends with the next save. The derived form must create its head widgets and call
 * attachQueryPage() before these methods run, since they use the pointers unchecked.
 */
#include "backoffice/documents/OrderForm.h"
#include "core/forms/Widgets.h"
#include "core/lists/ui/GridTools.h"
#include "core/net/U_Public.h"
#include "core/session/Session.h"
#include "core/ui/UiService.h"
#include "platform/sql/SqlDatabase.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTime>

namespace qm::documents {

namespace {

// An invalid date gives an empty string.
QString dayText(const QDate& d) { return d.toString(QStringLiteral("yyyy-MM-dd")); }

const QString kLinesCaption = QStringLiteral("该单据的订货明细  单据号：");

}   // namespace

// Old_id is a reference bound to orderSource, not a second string: a write through either name is
// seen through the other.
OrderForm::OrderForm(const QString& formName, const QString& caption, docs::FormKind kind,
                     docs::PacketLayout lineLayout, OrderRules rules, QWidget* parent, const ToolRow& tools)
    : DocumentForm(formName, caption, kind, lineLayout, parent, tools), Old_id(orderSource), m_rules(std::move(rules))
{}

QString OrderForm::enteredDay() const { return dayText(DateTimePicker_djrq->date()); }

QString OrderForm::operatorName() { return pub().U_Name; }

QString OrderForm::printTime() { return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")); }

QString OrderForm::listedText(const QString& field) { return CDS_Ddcx.fieldByName(field).asString(); }

Currency OrderForm::listedAmount(const char* field)
{
    return CDS_Ddcx.fieldByName(QString::fromLatin1(field)).asCurrency();
}

// The match is exact and case-sensitive. A text no longer in the list gives index -1, which clears
// the selection; for the warehouse and the employee saveChecks() then asks for a new choice.
void OrderForm::selectText(QComboBox* box, const QString& text) { box->setCurrentIndex(box->findText(text)); }

// The tabs already exist when currentChanged is connected, so the page shown at first triggers no
// showPage() call. The tick box is wired through clicked, not toggled, so setting it from code
// does not start a query.
void OrderForm::attachQueryPage(const OrderQueryPage& page, const QString& printTitle)
{
    RzPageControl1 = page.pages;
    DBGridEh2 = page.orders;
    DBGridEh3 = page.lines;
    m_linesLabel = page.label;
    connect(RzPageControl1, &QTabWidget::currentChanged, this, [this](int p) { showPage(p); });
    connect(page.query, &QPushButton::clicked, this, [this] { query(); });
    connect(page.text, &QLineEdit::returnPressed, this, [this] { query(); });
    connect(page.received, &QCheckBox::clicked, this, [this] { query(); });
    connect(page.view, &QPushButton::clicked, this, [this] { viewOrder(); });
    connect(page.change, &QPushButton::clicked, this, [this] { changeOrder(); });
    connect(page.remove, &QPushButton::clicked, this, [this] { deleteOrder(); });
    connect(page.post, &QPushButton::clicked, this, [this] { postOrder(); });
    connect(page.exportList, &QPushButton::clicked, this, [this] { SaveExcel(DBGridEh2); });
    if (page.exportLines) connect(page.exportLines, &QPushButton::clicked, this, [this] { SaveExcel(DBGridEh3); });
    connect(page.print, &QPushButton::clicked, this, [this, printTitle] { PrintGrid(DBGridEh2, printTitle); });
    connect(page.quit, &QPushButton::clicked, this, [this] { onEscape(); });
    connect(DBGridEh2, &QAbstractItemView::clicked, this, [this] { loadOrderLines(); });
    connect(DBGridEh2, &QAbstractItemView::doubleClicked, this, [this] { viewOrder(); });
}

void OrderForm::followLinesTotal()
{
    connect(this, &DocumentForm::linesChanged, this,
            [this] { AdvEdit_dhje->setText(docs::linesTotal(lines()).toFixed(2)); });
}

bool OrderForm::entryShown() const { return RzPageControl1->currentIndex() == 0 && !m_queryOnly; }

void OrderForm::showPage(int page)
{
    showEntryPage(RzPageControl1, m_entry, page);
    // This comes last because showEntryPage() makes the entry's widgets visible on page 0, which
    // would bring back the discount box if it is among them.
    discountBox()->hide();
}

void OrderForm::setQueryOnly()
{
    m_queryOnly = true;
    RzPageControl1->setCurrentIndex(1);
    RzPageControl1->setTabVisible(0, false);
    // setCurrentIndex(1) emits currentChanged only when the index really changes, so this direct
    // call puts the widgets in the right state even if page 1 was already current.
    showPage(1);
}

// Only these three fields are reset; the partner, the combo boxes, the delivery date picker
// DateTimePicker_jhrq and Old_id keep their values.
void OrderForm::resetHead()
{
    DateTimePicker_djrq->setDate(QDate::currentDate());
    depositEdit()->setText(QStringLiteral("0.00"));
    AdvEdit_bz->clear();
}

QList<DocumentForm::SaveCheck> OrderForm::saveChecks()
{
    // The checks of the base class come first. Each condition is a closure that reads the widgets
    // when it is called, not when the list is built. The payment method is required only with a
    // deposit: 0.00 and no method passes, 50.00 and no method does not.
    return DocumentForm::saveChecks()
        + QList<SaveCheck>{
            {[this] { return !partnerId().isEmpty(); }, partnerMissingText(), partnerEdit()},
            {[this] { return !AdvComboBox_ck->currentText().isEmpty(); }, QStringLiteral("请选择仓库！"),
             AdvComboBox_ck},
            {[this] { return !AdvComboBox_jbr->currentText().isEmpty(); }, QStringLiteral("请选择经办人！"),
             AdvComboBox_jbr},
            {[this] { return depositEdit()->money() == Currency() || !AdvComboBox_fkfs->currentText().isEmpty(); },
             QStringLiteral("请选择付款方式！"), AdvComboBox_fkfs}};
}

// The flag is ignored here and in headerValues(), so both kinds of save send the same header.
docs::PacketLayout OrderForm::headerLayout(bool) const { return docs::PacketLayout::OrderHeader; }

QHash<QString, Value> OrderForm::headerValues(bool) const
{
    const PublicState& p = pub();
    // `rq` joins the day picked in the form with the clock time of this call, so a past day saved
    // at 14:07 still ends in " 14:07". `old_id` holds the number changeOrder() stored, if it ran.
    return {{"Ghs_id", partnerId()},
            {"Ghs_Name", partnerName()},
            {"rq", dayText(DateTimePicker_djrq->date()) + QTime::currentTime().toString(QStringLiteral(" hh:mm"))},
            {"ckmc", AdvComboBox_ck->currentText()},
            {"ygmc", AdvComboBox_jbr->currentText()},
            {"fkfs", AdvComboBox_fkfs->currentText()},
            {"yfje", depositEdit()->money()},
            {"bz", AdvEdit_bz->text()},
            {"U_name", p.U_Name},
            {"u_id", p.Uses_ID},
            {"Chain_ID", p.Chain_ID},
            {"old_id", Old_id},
            {"Print", false},
            {"JhRQ", dayText(DateTimePicker_jhrq->date())}};
}

void OrderForm::query()
{
    if (!TestRight(m_rules.queryRight)) return;
    // The select goes into a separate set, so a failed one leaves the listed orders and their
    // lines as they were.
    DataSet found;
    if (!Select_SQL(querySql(), found)) return;
    CDS_Ddcx.setData(found.data());
    loadOrderLines();
}

bool OrderForm::currentOrder()
{
    if (!CDS_Ddcx.active() || CDS_Ddcx.isEmpty()) return false;
    // Grid rows count from 0 and records from 1, so row 0 is record 1. This moves the cursor of
    // CDS_Ddcx, which is why callers run currentOrder() before reading fields. With no row
    // selected the cursor stays where it is.
    if (DBGridEh2->currentRow() >= 0) CDS_Ddcx.setRecNo(DBGridEh2->currentRow() + 1);
    return true;
}

void OrderForm::loadOrderLines()
{
    // With no order to show, the old lines must go too, and the caption loses its number.
    if (!currentOrder()) {
        CDS_Ddcx_mx.close();
        m_linesLabel->setText(kLinesCaption);
        return;
    }
    const QString number = CDS_Ddcx.fieldByName(QStringLiteral("id")).asString();
    m_linesLabel->setText(kLinesCaption + number);
    DataSet found;
    if (Select_SQL(orderLinesSql(number), found)) CDS_Ddcx_mx.setData(found.data());
}

void OrderForm::changeOrder()
{
    if (m_queryOnly) {
        ui::messageBox(QStringLiteral("该模式下不能修改订单！"), ui::kCaptionInfo, ui::Icon::Information);
        return;
    }
    if (!TestRight(m_rules.changeRight) || !currentOrder()) return;
    if (CDS_Ddcx.fieldByName(QStringLiteral("SaveZT")).asInteger() == 1) {
        ui::messageBox(m_rules.changePostedText, ui::kCaptionInfo, ui::Icon::Information);
        return;
    }
    auto s = [this](const char* f) { return CDS_Ddcx.fieldByName(QString::fromLatin1(f)).asString(); };
    const QString number = s("id");
    // This must precede every change to the head: when it returns false, the date, deposit, remark
    // and Old_id are still untouched.
    if (!takeOrderLines(number)) return;
    // The first ten characters are the day; a time after them is cut off. If they do not parse,
    // the picker keeps its present date.
    const QDate date = QDate::fromString(s("Date_Time").left(10), QStringLiteral("yyyy-MM-dd"));
    if (date.isValid()) DateTimePicker_djrq->setDate(date);
    selectText(AdvComboBox_ck, s("W_Name"));
    depositEdit()->setText(CDS_Ddcx.fieldByName(QStringLiteral("yfje")).asCurrency().toFixed(2));
    selectText(AdvComboBox_jbr, s("Personnel_Name"));
    selectText(AdvComboBox_fkfs, s("Settlement"));
    AdvEdit_bz->setText(s("dj_bz"));
    Old_id = number;
    // Leaving the query page emits currentChanged, and showPage() then brings the entry's widgets
    // back.
    RzPageControl1->setCurrentIndex(0);
}

// The order leaves the list only once its delete went through.
void OrderForm::deleteOrder()
{
    if (!TestRight(m_rules.changeRight) || !currentOrder()) return;
    if (!ui::confirm(QStringLiteral("是否要删除该订单信息?"))) return;
    // The condition is appended as it stands, so it needs its leading space: " and zt = 22" gives
    // "where id = … and zt = 22". After a successful delete the list is selected again, which also
    // reloads the lines.
    if (Exec_SQL(QStringLiteral("delete from TempSheet where id = ")
                 + sql::quote(CDS_Ddcx.fieldByName(QStringLiteral("id")).asString()) + m_rules.deleteCondition))
        query();
}

}   // namespace qm::documents
