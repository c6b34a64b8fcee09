/*
 * Lists members picked by one of three conditions and hands their phones to the SMS window. The
 * choice in ComboBox1 drives two things by its index: the input line shown in Panels and, in
 * query(), the Tracking value that selects the statement. The result lands in CDS_Hy, which the
 * grid displays and groupSms() reads, so the phones come from the list last loaded, not from a
 * condition changed since. The constructor runs no query; the grid waits for the query button.
 */
#include "backoffice/members/TF_hygztj.h"
#include "backoffice/members/MemberListParts.h"
#include "backoffice/members/MemberQueries.h"
#include "backoffice/settings/ListForm.h"
#include "core/forms/Widgets.h"
#include "core/lists/ui/GridTools.h"
#include "core/net/U_Public.h"
#include "core/sms/ui/TF_SMS.h"
#include "core/ui/UiService.h"
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QVBoxLayout>

namespace qm {

TF_hygztj::TF_hygztj(QWidget* parent) : FormBase(QStringLiteral("F_hygztj"), QStringLiteral("会员跟踪统计"), parent)
{
    // Set here and not in the header, because the header just forward-declares TF_SMS and exec()
    // needs the full type.
    showSms = [](TF_SMS& sms) { sms.exec(); };
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    ComboBox1 = makeComboBox(this, QStringLiteral("ComboBox1"));
    // The order of these items is a contract: it must match the order of the line() calls below
    // and the values of members::Tracking, because the bare index is used for both.
    ComboBox1->addItems(
        {QStringLiteral("会员消费跟踪"), QStringLiteral("会员到期跟踪"), QStringLiteral("储值卡余额跟踪")});
    Panels = new QStackedWidget(this);
    Panels->setObjectName(QStringLiteral("Panels"));
    const auto line = [this](const QString& before, NumericEdit* edit, const QString& after) {
        auto* w = new QWidget(Panels);
        auto* l = new QHBoxLayout(w);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(new QLabel(before, w));
        // The box was created on the form; setParent hands it to the page, which owns it from then
        // on.
        edit->setParent(w);
        edit->setFixedWidth(80);
        l->addWidget(edit);
        l->addWidget(new QLabel(after, w));
        l->addStretch();
        Panels->addWidget(w);
    };
    Edit_Days1 = makeNumericEdit(this, QStringLiteral("Edit_Days1"), 0, false);
    Edit_Days1->setText(QStringLiteral("0"));
    Edit_Days1->setEmptyText(QStringLiteral("0"));
    Edit_Days2 = makeNumericEdit(this, QStringLiteral("Edit_Days2"), 0, false);
    Edit_Days2->setText(QStringLiteral("0"));
    Edit_Days2->setEmptyText(QStringLiteral("0"));
    Edit_Money = makeNumericEdit(this, QStringLiteral("Edit_Money"), 2, true);
    Edit_Money->setText(QStringLiteral("0.00"));
    Edit_Money->setEmptyText(QStringLiteral("0.00"));
    line(QStringLiteral("超过"), Edit_Days1, QStringLiteral("天没来消费的会员"));
    line(QStringLiteral("还有"), Edit_Days2, QStringLiteral("天到期的会员"));
    line(QStringLiteral("卡内余额少于"), Edit_Money, QStringLiteral("元的会员"));
    connect(ComboBox1, &QComboBox::currentIndexChanged, Panels, &QStackedWidget::setCurrentIndex);
    row->addWidget(new QLabel(QStringLiteral("查询条件："), this));
    row->addWidget(ComboBox1);
    row->addWidget(Panels);
    Button_Query = makeButton(this, QStringLiteral("Button_Query"), QStringLiteral("查询"));
    Button_Sms = makeButton(this, QStringLiteral("Button_Sms"), QStringLiteral("群发短信"));
    Button_Export = makeButton(this, QStringLiteral("Button_Export"), QStringLiteral("导出"));
    Button_Print = makeButton(this, QStringLiteral("Button_Print"), QStringLiteral("打印"));
    Button_Exit = makeButton(this, QStringLiteral("Button_Exit"), QStringLiteral("退出(Esc)"));
    for (QPushButton* b : {Button_Query, Button_Sms, Button_Export, Button_Print, Button_Exit}) row->addWidget(b);
    row->addStretch();
    layout->addLayout(row);
    DBGridEh1 = members::listGrid(this, "DBGridEh1", &CDS_Hy, members::memberColumns(true));
    layout->addWidget(DBGridEh1, 1);

    connect(Button_Query, &QPushButton::clicked, this, &TF_hygztj::query);
    connect(Button_Sms, &QPushButton::clicked, this, &TF_hygztj::groupSms);
    connect(Button_Export, &QPushButton::clicked, this, [this] { SaveExcel(DBGridEh1); });
    connect(Button_Print, &QPushButton::clicked, this,
            [this] { PrintGrid(DBGridEh1, QStringLiteral("会员跟踪统计")); });
    connect(Button_Exit, &QPushButton::clicked, this, [this] { onEscape(); });
    SetDBGrid(this);
    KeepGridLayouts(this);
    resize(1100, 600);
}

TF_hygztj::~TF_hygztj() { DBGridEh1->setDataSet(nullptr); }

void TF_hygztj::query()
{
    // With no current item the index is -1, which is raised to 0 and read as the first condition.
    const auto t = members::Tracking(std::max(0, ComboBox1->currentIndex()));
    // Both day boxes keep their values when the condition changes, so the box is chosen by
    // condition: with 30 in Edit_Days1 and 7 in Edit_Days2, the expiry condition passes 7 and the
    // other two pass 30. The balance amount is passed along in each case.
    const int days = int(t == members::Tracking::Expiring ? Edit_Days2->value() : Edit_Days1->value());
    ui::BusyCursor busy;
    Select_SQL(members::trackingSql(t, days, Edit_Money->value(), QDate::currentDate()), CDS_Hy);
}

void TF_hygztj::groupSms()
{
    if (!CDS_Hy.active() || CDS_Hy.isEmpty()) return;
    const QStringList phones = members::listedPhones(CDS_Hy);
    // The window lives on the stack, so showSms() must not keep the reference past its return.
    TF_SMS sms(nullptr, this);
    for (const QString& phone : phones) sms.numberList()->appendPlainText(phone);
    sms.pages()->setCurrentIndex(TF_SMS::CustomPage);
    showSms(sms);
}

}   // namespace qm
