/*
 * Shows one prepared message and hands it to the send queue. installSmsDialog() registers an
 * opener; for each request the opener builds a dialog, fills it through setRequest() and waits in
 * exec() until it is sent or cancelled. send() checks the text, queues a job and closes at once,
 * so the result of the sending itself is not reported here. The message kind has no widget and
 * travels unseen from the request to the job.
 */
#include "core/sms/ui/TF_Send_SMS.h"
#include "core/sms/SmsSendQueue.h"
#include "core/forms/Widgets.h"
#include "core/ui/UiService.h"
#include "platform/ini/IniFile.h"
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QVBoxLayout>

namespace qm {

TF_Send_SMS::TF_Send_SMS(QWidget* parent) : FormBase(QStringLiteral("F_Send_SMS"), QStringLiteral("发送短信"), parent)
{
    auto* layout = new QVBoxLayout(this);

    auto* member = new QGroupBox(QStringLiteral("会员信息"), this);
    member->setObjectName(QStringLiteral("GroupBox1"));
    auto* grid = new QGridLayout(member);
    grid->addWidget(new QLabel(QStringLiteral("会员卡号："), member), 0, 0);
    m_hykh = new QLabel(member);
    m_hykh->setObjectName(QStringLiteral("Label_hykh"));
    grid->addWidget(m_hykh, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("会员姓名："), member), 1, 0);
    m_hymc = new QLabel(member);
    m_hymc->setObjectName(QStringLiteral("Label_hymc"));
    grid->addWidget(m_hymc, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("联系电话："), member), 2, 0);
    m_tel = makeEdit(member, QStringLiteral("Edit_lxdh"));
    grid->addWidget(m_tel, 2, 1);
    layout->addWidget(member);

    auto* content = new QGroupBox(QStringLiteral("发送内容"), this);
    content->setObjectName(QStringLiteral("GroupBox2"));
    auto* cl = new QVBoxLayout(content);
    m_text = new QPlainTextEdit(content);
    m_text->setObjectName(QStringLiteral("Memo_nr"));
    cl->addWidget(m_text);
    auto* hint = new QLabel(QStringLiteral("用户可以自己编辑发送内容，短信内容不要存在# % & [ ]等字符。"), content);
    hint->setWordWrap(true);
    cl->addWidget(hint);
    // Stands until the text first changes; from then on smsCounterText() supplies the wording.
    m_counter = new QLabel(QStringLiteral("您还可以输入60个汉字"), content);
    m_counter->setObjectName(QStringLiteral("Label_count"));
    cl->addWidget(m_counter);
    layout->addWidget(content);

    auto* buttons = new QHBoxLayout;
    m_noDialog = makeCheckBox(this, QStringLiteral("CheckBox1"), QStringLiteral("不再显示该窗口"));
    buttons->addWidget(m_noDialog);
    buttons->addStretch();
    m_send = new QPushButton(QStringLiteral("发送(F5)"), this);
    m_send->setObjectName(QStringLiteral("Btn_Send"));
    m_cancel = new QPushButton(QStringLiteral("取消(Esc)"), this);
    m_cancel->setObjectName(QStringLiteral("Btn_Cancel"));
    buttons->addWidget(m_send);
    buttons->addWidget(m_cancel);
    layout->addLayout(buttons);

    setEnterChain({m_tel, m_text});
    connect(m_text, &QPlainTextEdit::textChanged, this,
            [this] { m_counter->setText(smsCounterText(m_text->toPlainText())); });
    connect(m_send, &QPushButton::clicked, this, &TF_Send_SMS::send);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Listens to clicked, which a setChecked() from code does not emit, so just the operator's own
    // click is stored. It is written at once and therefore holds even if the dialog is then
    // cancelled.
    connect(m_noDialog, &QCheckBox::clicked, this,
            [](bool on) { IniFile::sysSetup().writeBool(QStringLiteral("SMS"), QStringLiteral("SMS_Send"), on); });
    resize(420, 360);
    setFixedSize(sizeHint().expandedTo(QSize(420, 360)));
}

void TF_Send_SMS::setRequest(const SmsDialogRequest& r)
{
    m_hykh->setText(r.hykh);
    m_hymc->setText(r.hymc);
    m_tel->setText(r.tel);
    // Setting the text emits textChanged, which brings the counter up to date for the prepared
    // message.
    m_text->setPlainText(r.text);
    m_kind = r.kind;
}

// Returns true even when send() refuses the text and the dialog stays open.
bool TF_Send_SMS::onF5()
{
    send();
    return true;
}

void TF_Send_SMS::send()
{
    const QString text = m_text->toPlainText();
    // A problem carries a message and a position; a negative position means there is no single
    // character to point at.
    if (const auto problem = smsTextProblem(text)) {
        ui::info(problem->message);
        m_text->setFocus();
        if (problem->position >= 0) {
            // textCursor() returns a copy, so the selection takes effect only with
            // setTextCursor(). For position 5 the anchor goes to 5 and the cursor to 6, which
            // selects exactly the offending character.
            QTextCursor c = m_text->textCursor();
            c.setPosition(int(problem->position));
            c.setPosition(int(problem->position) + 1, QTextCursor::KeepAnchor);
            m_text->setTextCursor(c);
        }
        return;
    }
    // The job is built from strings, not widgets, because the opener's dialog is destroyed soon
    // after accept() while the job may still be waiting.
    smsSendQueue().enqueue(SmsSendJob{m_tel->text(), text, m_kind});
    accept();
}

void installSmsDialog()
{
    setSmsDialogOpener([](const SmsDialogRequest& request) {
        // Lives on the stack for a single request, so no text or kind is carried over to the next
        // one. Cancelling queues nothing.
        TF_Send_SMS dialog;
        dialog.setRequest(request);
        dialog.exec();
    });
}

}   // namespace qm
