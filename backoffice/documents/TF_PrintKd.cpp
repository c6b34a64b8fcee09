/*
 * Fills in and prints a courier waybill. The constructor builds the boxes and reads the sender
 * back from the ini file; setDocument then supplies the document labels and the receiver, and must
 * run before the form is shown, because showEvent looks the template up by the courier name in
 * Label_kdmc. The path found is kept in ReportPath, which print and the template designer both
 * use. What is printed is the text in the boxes at that moment, saved or not.
 */
#include "backoffice/documents/TF_PrintKd.h"
#include "backoffice/documents/TF_KdxxAdd.h"
#include "core/forms/Widgets.h"
#include "core/net/U_Public.h"
#include "core/print/U_Print.h"
#include "core/ui/UiService.h"
#include "platform/dataset/DataSet.h"
#include "platform/ini/IniFile.h"
#include "platform/sql/SqlDatabase.h"

#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace qm::documents {

namespace {

// Serves both as the form's name and as the ini section; renaming it would lose sight of senders
// already saved.
const QString kSection = QStringLiteral("F_PrintKd");

}   // namespace

TF_PrintKd::TF_PrintKd(QWidget* parent) : FormBase(kSection, QStringLiteral("打印快递单"), parent)
{
    auto* layout = new QVBoxLayout(this);
    struct Row {
        const char* label;
        const char* name;
        // Address of the member pointer that group fills with the new edit.
        QLineEdit** edit;
    };
    auto group = [this, layout](const QString& title, std::initializer_list<Row> rows) {
        auto* box = new QGroupBox(title, this);
        auto* form = new QFormLayout(box);
        for (const Row& r : rows) {
            *r.edit = makeEdit(box, QString::fromLatin1(r.name));
            form->addRow(QString::fromUtf8(r.label), *r.edit);
        }
        layout->addWidget(box);
    };
    group(QStringLiteral("寄件人信息"),
          {{"单位名称：", "AdvEdit_F_Dwqc", &AdvEdit_F_Dwqc},
           {"寄件人：", "AdvEdit_F_Jjr", &AdvEdit_F_Jjr},
           {"寄件地址：", "AdvEdit_F_Lxdz", &AdvEdit_F_Lxdz},
           {"联系电话：", "AdvEdit_F_Lxdh", &AdvEdit_F_Lxdh}});
    group(QStringLiteral("收件人信息"),
          {{"单位名称：", "AdvEdit_S_Dwqc", &AdvEdit_S_Dwqc},
           {"收件人：", "AdvEdit_S_Sjr", &AdvEdit_S_Sjr},
           {"收件地址：", "AdvEdit_S_Lxdz", &AdvEdit_S_Lxdz},
           {"联系电话：", "AdvEdit_S_Lxdh", &AdvEdit_S_Lxdh}});

    auto* info = new QGroupBox(QStringLiteral("单据信息"), this);
    auto* form = new QFormLayout(info);
    Label_djh = makeLabel(info, QStringLiteral("Label_djh"));
    Label_kdmc = makeLabel(info, QStringLiteral("Label_kdmc"));
    Label_kdmc->setCursor(Qt::PointingHandCursor);
    Label_kdmc->setToolTip(QStringLiteral("点击设计快递单"));
    // QLabel has no clicked signal, so clicks are caught in eventFilter instead.
    Label_kdmc->installEventFilter(this);
    Label_rq = makeLabel(info, QStringLiteral("Label_rq"));
    form->addRow(QStringLiteral("单据编号："), Label_djh);
    form->addRow(QStringLiteral("快递信息："), Label_kdmc);
    form->addRow(QStringLiteral("单据日期："), Label_rq);
    layout->addWidget(info);

    auto* buttons = new QHBoxLayout;
    Button_Print = new QPushButton(QStringLiteral("打印"), this);
    Button_Print->setObjectName(QStringLiteral("Button_Print"));
    Button_Save = new QPushButton(QStringLiteral("保存寄件人信息"), this);
    Button_Save->setObjectName(QStringLiteral("Button_Save"));
    Button_Exit = new QPushButton(QStringLiteral("退出(Esc)"), this);
    Button_Exit->setObjectName(QStringLiteral("Button_Exit"));
    for (QPushButton* b : {Button_Print, Button_Save, Button_Exit}) {
        // In a dialog an auto-default button answers Enter, which would get in the way of the
        // Enter chain set up below.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    layout->addLayout(buttons);
    setEnterChain({AdvEdit_F_Dwqc, AdvEdit_F_Jjr, AdvEdit_F_Lxdz, AdvEdit_F_Lxdh, AdvEdit_S_Dwqc, AdvEdit_S_Sjr,
                   AdvEdit_S_Lxdz, AdvEdit_S_Lxdh},
                  Button_Print);
    connect(Button_Print, &QPushButton::clicked, this, [this] { print(); });
    connect(Button_Save, &QPushButton::clicked, this, &TF_PrintKd::saveSender);
    connect(Button_Exit, &QPushButton::clicked, this, &QDialog::reject);

    const IniFile ini = IniFile::sysSetup();
    // Each box's object name is its key in the section; saveSender writes under the same names, so
    // both loops must cover the same boxes.
    for (QLineEdit* e : {AdvEdit_F_Dwqc, AdvEdit_F_Jjr, AdvEdit_F_Lxdz, AdvEdit_F_Lxdh})
        e->setText(ini.readString(kSection, e->objectName()));
    resize(420, 520);
}

void TF_PrintKd::setDocument(const QString& number, const QString& date, const QString& courier,
                             const QString& customerId)
{
    // The labels are set before the query, so number, date and courier stand even when the
    // customer cannot be read; the receiver boxes then keep the text they had.
    Label_djh->setText(number);
    Label_rq->setText(date);
    Label_kdmc->setText(courier);
    DataSet c;
    if (!Select_SQL(QStringLiteral("select C_Name, C_Linkman, C_Tel, C_Address from CustomerBasic where C_ID = ")
                        + sql::quote(customerId),
                    c))
        return;
    c.first();
    if (c.isEmpty()) return;   // a member: the operator fills the receiver in
    AdvEdit_S_Dwqc->setText(c.value(QStringLiteral("C_Name")).toString());
    AdvEdit_S_Sjr->setText(c.value(QStringLiteral("C_Linkman")).toString());
    AdvEdit_S_Lxdz->setText(c.value(QStringLiteral("C_Address")).toString());
    AdvEdit_S_Lxdh->setText(c.value(QStringLiteral("C_Tel")).toString());
}

void TF_PrintKd::findTemplate()
{
    DataSet d;
    // Cleared first, so a failed query or an unknown courier leaves an empty path rather than the
    // previous one.
    ReportPath.clear();
    // Rows of the operator's branch sort as 0 and the others as 1, then by ID, and the first row
    // wins. For branch 02, a row with ID 5 of branch 01 and a row with ID 9 of branch 02 get the
    // keys (1, 5) and (0, 9), so ID 9 is taken. Both values go through a single arg call, so a %2
    // inside a courier name is not replaced.
    if (!Select_SQL(
            QStringLiteral(
                "select ReportPath from Kdxx where Kdxx_Mc = %1 order by case when Chain_ID = %2 then 0 else 1 end, ID")
                .arg(sql::quote(Label_kdmc->text()), sql::quote(pub().Chain_ID)),
            d))
        return;
    d.first();
    if (!d.isEmpty()) ReportPath = d.value(QStringLiteral("ReportPath")).toString();
}

bool TF_PrintKd::print()
{
    // The left-hand texts are the names under which the values are handed to the template, so
    // renaming one here affects the templates that use it.
    return print::printTemplateFile(ReportPath, QStringLiteral("快递单"),
                                    {{QStringLiteral("寄件单位名称"), AdvEdit_F_Dwqc->text()},
                                     {QStringLiteral("寄件人"), AdvEdit_F_Jjr->text()},
                                     {QStringLiteral("寄件地址"), AdvEdit_F_Lxdz->text()},
                                     {QStringLiteral("寄件联系电话"), AdvEdit_F_Lxdh->text()},
                                     {QStringLiteral("收件单位名称"), AdvEdit_S_Dwqc->text()},
                                     {QStringLiteral("收件人"), AdvEdit_S_Sjr->text()},
                                     {QStringLiteral("收件地址"), AdvEdit_S_Lxdz->text()},
                                     {QStringLiteral("收件联系电话"), AdvEdit_S_Lxdh->text()}});
}

void TF_PrintKd::saveSender()
{
    IniFile ini = IniFile::sysSetup();
    for (QLineEdit* e : {AdvEdit_F_Dwqc, AdvEdit_F_Jjr, AdvEdit_F_Lxdz, AdvEdit_F_Lxdh})
        ini.writeString(kSection, e->objectName(), e->text());
    ui::info(QStringLiteral("保存成功！"));
}

void TF_PrintKd::showEvent(QShowEvent* event)
{
    FormBase::showEvent(event);
    // Done on showing rather than in the constructor, when Label_kdmc is still empty.
    findTemplate();
}

bool TF_PrintKd::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Label_kdmc && event->type() == QEvent::MouseButtonRelease) {
        // Looks the template up again, so the designer gets the path that matches the courier now
        // in the label; returning true ends the handling of the click here.
        findTemplate();
        designTemplate(ReportPath, this);
        return true;
    }
    return FormBase::eventFilter(watched, event);
}

}   // namespace qm::documents
