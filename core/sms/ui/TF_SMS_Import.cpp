/*
 * Fills an editable list of phone numbers from a text file or from one column of a workbook. Both
 * dialogs keep what loadFile() read, in m_loaded or m_sheet, and a later choice of separator or
 * column rebuilds the list from that kept source, which replaces corrections typed into the list.
 * OK accepts and Exit rejects without touching the list; numbers() then returns the list as it
 * stands, hand edits included.
 */
#include "core/sms/ui/TF_SMS_Import.h"
#include "core/sms/PhoneImport.h"
#include "core/forms/Widgets.h"
#include "core/ui/UiService.h"
#include <QButtonGroup>
#include <QFile>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace qm {

namespace {

// Makes the list and, through the reference parameter, its counter label. Neither is in a layout
// yet; the caller places both.
QPlainTextEdit* makeList(QWidget* parent, QLabel*& counter)
{
    auto* list = new QPlainTextEdit(parent);
    list->setObjectName(QStringLiteral("Memo1"));
    counter = new QLabel(phoneCounterText({}), parent);
    counter->setObjectName(QStringLiteral("Label_count"));
    // The lambda copies the pointer behind the reference parameter, so it stays valid after the
    // return. With the label as context object, the connection ends when the label is destroyed.
    QObject::connect(list, &QPlainTextEdit::textChanged, counter,
                     [list, counter] { counter->setText(phoneCounterText(list->toPlainText())); });
    return list;
}

// The buttons belong to the form, but the row has no parent until the caller passes it to
// addLayout(), which takes it over.
QHBoxLayout* okExit(FormBase* form)
{
    auto* row = new QHBoxLayout;
    row->addStretch();
    auto* ok = new QPushButton(QStringLiteral("确定"), form);
    ok->setObjectName(QStringLiteral("Btn_OK"));
    auto* exit = new QPushButton(QStringLiteral("退出"), form);
    exit->setObjectName(QStringLiteral("Btn_Exit"));
    row->addWidget(ok);
    row->addWidget(exit);
    QObject::connect(ok, &QPushButton::clicked, form, &QDialog::accept);
    QObject::connect(exit, &QPushButton::clicked, form, &QDialog::reject);
    return row;
}

}   // namespace

TF_SMS_Txt::TF_SMS_Txt(QWidget* parent) : FormBase(QStringLiteral("F_SMS_Txt"), QStringLiteral("导入手机号"), parent)
{
    auto* layout = new QVBoxLayout(this);
    auto* choose = new QPushButton(QStringLiteral("选择文件"), this);
    choose->setObjectName(QStringLiteral("Btn_File"));
    layout->addWidget(choose);
    layout->addWidget(new QLabel(QStringLiteral("选择手机号之间的分隔符："), this));
    auto* seps = new QHBoxLayout;
    auto* group = new QButtonGroup(this);
    const QStringList captions = {QStringLiteral("回车"), QStringLiteral("逗号(,)"), QStringLiteral("分号(;)"),
                                  QStringLiteral("空格( )"), QStringLiteral("其它")};
    // The index becomes the button id and so the choice given to chooseSeparator(); the captions
    // must keep the order of its table. Object names count from 1, so RadioButton1 has id 0.
    for (int i = 0; i < captions.size(); ++i) {
        auto* b = makeRadioButton(this, QStringLiteral("RadioButton%1").arg(i + 1), captions[i]);
        group->addButton(b, i);
        seps->addWidget(b);
    }
    m_other = makeEdit(this, QStringLiteral("Edit_Other"));
    m_other->setMaximumWidth(60);
    seps->addWidget(m_other);
    layout->addLayout(seps);
    auto* note = new QLabel(QStringLiteral("您导入的文本文件中手机号之间是什么分隔的，系统会自动转换成回车。"), this);
    note->setWordWrap(true);
    layout->addWidget(note);
    m_list = makeList(this, m_counter);
    layout->addWidget(m_list);
    layout->addWidget(m_counter);
    layout->addLayout(okExit(this));

    connect(choose, &QPushButton::clicked, this, [this] {
        const QString path = QFileDialog::getOpenFileName(this, QString(), QString(), QStringLiteral("*.txt"));
        if (!path.isEmpty()) loadFile(path);
    });
    connect(group, &QButtonGroup::idClicked, this, [this](int id) {
        // Choosing the last button splits nothing yet, since its separator still has to be typed;
        // it just moves the focus to the edit.
        if (id == 4) m_other->setFocus();
        else chooseSeparator(id);
    });
    // Fires on Enter or when the edit loses focus, so a separator of several characters is applied
    // once complete and not after each key.
    connect(m_other, &QLineEdit::editingFinished, this, [this] { chooseSeparator(4); });
    resize(460, 420);
    setFixedSize(size());
}

// The list first shows the decoded text unsplit; splitting waits for a separator choice. When the
// file cannot be opened, the previous list and m_loaded stay as they were.
bool TF_SMS_Txt::loadFile(const QString& path)
{
    ui::BusyCursor busy;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        ui::info(f.errorString());
        return false;
    }
    const QString text = decodePhoneFile(f.readAll());
    m_list->setPlainText(text);
    m_loaded = text.trimmed();
    return true;
}

void TF_SMS_Txt::chooseSeparator(int choice)
{
    static const QString separators[] = {QString(), QStringLiteral(","), QStringLiteral(";"), QStringLiteral(" ")};
    // With no separator typed there is nothing to split by, so the list is left alone.
    if (choice == 4 && m_other->text().isEmpty()) return;
    ui::BusyCursor busy;
    // Choices other than 4 are held to the table: 2 gives the semicolon, 7 is cut to 3 and gives
    // the space.
    const QString sep = choice == 4 ? m_other->text() : separators[qBound(0, choice, 3)];
    // Splits the text kept from the file, not the list, so changing from comma to semicolon starts
    // afresh instead of splitting an already split text.
    m_list->setPlainText(splitPhoneText(m_loaded, sep));
}

QString TF_SMS_Txt::numbers() const { return m_list->toPlainText().trimmed(); }

TF_SMS_Excel::TF_SMS_Excel(QWidget* parent)
    : FormBase(QStringLiteral("F_SMS_Excel"), QStringLiteral("导入手机号"), parent)
{
    auto* layout = new QVBoxLayout(this);
    auto* choose = new QPushButton(QStringLiteral("选择文件"), this);
    choose->setObjectName(QStringLiteral("Btn_File"));
    layout->addWidget(choose);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("选择的EXCEL文件中第"), this));
    m_column = makeEdit(this, QStringLiteral("Edit_Column"));
    m_column->setValidator(new QIntValidator(0, 16384, m_column));
    m_column->setText(QStringLiteral("1"));
    m_column->setMaximumWidth(50);
    row->addWidget(m_column);
    row->addWidget(new QLabel(QStringLiteral("列为要导入的手机号"), this));
    row->addStretch();
    layout->addLayout(row);
    m_list = makeList(this, m_counter);
    layout->addWidget(m_list);
    layout->addWidget(m_counter);
    layout->addLayout(okExit(this));

    connect(choose, &QPushButton::clicked, this, [this] {
        const QString path = QFileDialog::getOpenFileName(this, QString(), QString(),
                                                          QStringLiteral("*.xls;*.xlsx (*.xls *.xlsx)"));
        if (!path.isEmpty()) loadFile(path);
    });
    // Connected after the default "1" was set, so building the dialog triggers no read.
    connect(m_column, &QLineEdit::textChanged, this, [this] { readColumn(); });
    resize(420, 420);
    setFixedSize(size());
}

bool TF_SMS_Excel::loadFile(const QString& path)
{
    // Read into a local first: if opening fails, the sheet loaded before stays in m_sheet and can
    // still be read by column.
    workbook::Sheet sheet = workbook::readFirstSheet(path);
    if (!sheet.ok()) {
        ui::messageBox(QStringLiteral("打开EXCEL失败,错误信息:") + sheet.error, ui::kCaptionConfirm, ui::Icon::Error);
        return false;
    }
    m_sheet = std::move(sheet);
    m_opened = true;
    // Applies the column number already in the edit, so the list fills without further input.
    readColumn();
    return true;
}

// Runs at each change of the column box. Typing 12 first lists column 1, then column 12. An empty
// box, 0 or text that is no number (toInt() gives 0) leaves the list unchanged, as does a call
// before a workbook has been opened.
void TF_SMS_Excel::readColumn()
{
    const int column = m_column->text().trimmed().toInt();
    if (m_column->text().trimmed().isEmpty() || column == 0 || !m_opened) return;
    ui::BusyCursor busy;
    m_list->setPlainText(phoneColumn(m_sheet, column).join(QLatin1Char('\n')));
}

QString TF_SMS_Excel::numbers() const { return m_list->toPlainText().trimmed(); }

}   // namespace qm
