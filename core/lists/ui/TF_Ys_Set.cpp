/*
 * Edits one text column of Sys_Setup, chosen by a number held in the form's Tag property. prepare
 * must run before the form is shown, because showEvent reads the tag to pick the column and loads
 * its text into Memo1. Button1Click reads the same tag, writes the text back and accepts the
 * dialog. Without a valid tag neither of them touches the database.
 */
#include "core/lists/ui/TF_Ys_Set.h"
#include "core/net/U_Public.h"
#include "core/ui/UiService.h"
#include "platform/dataset/DataSet.h"
#include "platform/sql/SqlDatabase.h"
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace qm {

namespace {

struct LineList {
    const char* column;
    const char* caption;
    const char* heading;
    const char* hintEnd;   // the last two lines of the hint
};

// The position sets the tag: the first row is tag 1. Column names go into the SQL text unquoted,
// so they must stay fixed identifiers.
const LineList kLists[] = {
    {"p_ys", "电脑颜色", "编辑电脑颜色", "编辑，每个颜\n色写成一行。"},
    {"p_pz", "电脑配置", "编辑电脑配置", "编辑，每个配\n置写成一行。"},
    {"p_gn", "电脑功能", "编辑电脑功能", "编辑，每个功\n能写成一行。"},
    {"P_Gzsm", "故障说明", "编辑故障说明", "编辑，每个故\n障写成一行。"},
    {"P_Wxcs", "维修措施", "编辑维修措施", "编辑，每个措\n施写成一行。"},
};

// Tag 3 gives kLists[2], column p_gn; 0 and 6 give null. The upper bound must follow the length of
// kLists.
const LineList* listOf(int tag) { return tag >= 1 && tag <= 5 ? &kLists[tag - 1] : nullptr; }

}   // namespace

TF_Ys_Set::TF_Ys_Set(QWidget* parent) : FormBase(QStringLiteral("F_Ys_Set"), QString(), parent)
{
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint);
    auto* row = new QHBoxLayout(this);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setMinimumSize(260, 300);
    row->addWidget(Memo1, 1);
    auto* side = new QVBoxLayout;
    Label5 = new QLabel(this);
    Label5->setObjectName(QStringLiteral("Label5"));
    QFont f = Label5->font();
    f.setBold(true);
    Label5->setFont(f);
    Label6 = new QLabel(this);
    Label6->setObjectName(QStringLiteral("Label6"));
    Button1 = new QPushButton(QStringLiteral("保存"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button2 = new QPushButton(QStringLiteral("退出"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    // Push buttons in a dialog are auto-default, so Enter could otherwise press one of these.
    for (QPushButton* b : {Button1, Button2}) b->setAutoDefault(false);
    side->addWidget(Label5);
    side->addSpacing(8);
    side->addWidget(Label6);
    side->addStretch(1);
    side->addWidget(Button1);
    side->addWidget(Button2);
    row->addLayout(side);
    connect(Button1, &QPushButton::clicked, this, &TF_Ys_Set::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
}

QString TF_Ys_Set::column(int tag)
{
    const LineList* l = listOf(tag);
    return l ? QString::fromLatin1(l->column) : QString();
}

// Finds the labels by object name, so it works on a plain FormBase and skips a label the form
// lacks. A null form or unknown tag changes nothing.
void TF_Ys_Set::prepare(FormBase* form, int tag)
{
    const LineList* l = listOf(tag);
    if (!form || !l) return;
    form->setProperty("Tag", tag);
    form->setWindowTitle(QString::fromUtf8(l->caption));
    if (auto* heading = form->findChild<QLabel*>(QStringLiteral("Label5")))
        heading->setText(QString::fromUtf8(l->heading));
    if (auto* hint = form->findChild<QLabel*>(QStringLiteral("Label6")))
        hint->setText(QStringLiteral("请在左边框中\n") + QString::fromUtf8(l->hintEnd));
}

int TF_Ys_Set::tag() const { return property("Tag").toInt(); }

void TF_Ys_Set::showEvent(QShowEvent* event)
{
    FormBase::showEvent(event);
    const QString col = column(tag());
    if (col.isEmpty()) return;
    DataSet ds;
    if (Select_SQL(QStringLiteral("select %1 from Sys_Setup").arg(col), ds) && !ds.isEmpty()) {
        ds.first();
        Memo1->setPlainText(ds.value(0).toString());
    }
}

void TF_Ys_Set::Button1Click()
{
    const QString col = column(tag());
    if (col.isEmpty()) return;
    // The entries are kept one a line with CR LF, whatever the editor uses.
    QString text = Memo1->toPlainText().trimmed();
    // Going to LF first keeps an existing CR LF from becoming CR CR LF.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    // One arg call fills in both values, so a %1 typed in the text is left alone. On failure the
    // dialog stays open with the text.
    if (!Exec_SQL(QStringLiteral("update Sys_Setup set %1=%2").arg(col, sql::quote(text)))) return;
    ui::info(QStringLiteral("保存成功！"));
    accept();
}

}   // namespace qm
