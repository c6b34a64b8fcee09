/*
 * Changes the password of the SMS gateway account. confirm() checks the three boxes locally, asks
 * the gateway for the change, and on success updates the password in memory and in the database
 * before closing. After a refusal the dialog stays open with the input kept, so the operator can
 * correct it and try again.
 */
#include "core/sms/ui/TF_SMS_Pass.h"
#include "core/sms/SmsCentre.h"
#include "core/sms/U_SMS.h"
#include "core/net/U_Public.h"
#include "core/forms/Widgets.h"
#include "core/ui/UiService.h"
#include "platform/sms/SmsLibrary.h"
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace qm {

TF_SMS_Pass::TF_SMS_Pass(QWidget* parent) : FormBase(QStringLiteral("F_SMS_Pass"), QStringLiteral("修改密码"), parent)
{
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    m_old = makePasswordEdit(this, QStringLiteral("Edit_Old"));
    m_new = makePasswordEdit(this, QStringLiteral("Edit_New"));
    m_confirm = makePasswordEdit(this, QStringLiteral("Edit_Confirm"));
    form->addRow(QStringLiteral("原始密码："), m_old);
    form->addRow(QStringLiteral("新密码："), m_new);
    form->addRow(QStringLiteral("确认密码："), m_confirm);
    layout->addLayout(form);
    layout->addWidget(new QLabel(QStringLiteral("修改密码之前请先确认用户状态为已登录"), this));
    auto* row = new QHBoxLayout;
    row->addStretch();
    m_ok = new QPushButton(QStringLiteral("确认修改"), this);
    m_ok->setObjectName(QStringLiteral("Btn_OK"));
    auto* exit = new QPushButton(QStringLiteral("退出"), this);
    exit->setObjectName(QStringLiteral("Btn_Exit"));
    row->addWidget(m_ok);
    row->addWidget(exit);
    layout->addLayout(row);
    setEnterChain({m_old, m_new, m_confirm}, m_ok);
    connect(m_ok, &QPushButton::clicked, this, &TF_SMS_Pass::confirm);
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
    // At least 320 by 180, more where the contents need it: a hint of 300 by 200 gives 320 by 200.
    setFixedSize(sizeHint().expandedTo(QSize(320, 180)));
}

void TF_SMS_Pass::confirm()
{
    // The trimmed forms are what gets compared, sent and stored, so spaces around a password never
    // count.
    const QString oldPwd = m_old->text().trimmed();
    const QString newPwd = m_new->text().trimmed();
    const QString again = m_confirm->text().trimmed();
    if (oldPwd.isEmpty()) {
        ui::info(QStringLiteral("原始密码不能为空！"));
        m_old->setFocus();
        return;
    }
    // Catches both boxes being empty. If just one is empty, the comparison below refuses it as a
    // mismatch, so newPwd is not empty from there on.
    if (newPwd.isEmpty() && again.isEmpty()) {
        ui::info(QStringLiteral("新密码不能为空，请重新输入！"));
        m_new->setFocus();
        return;
    }
    if (newPwd != again) {
        ui::info(QStringLiteral("两次输入的密码不相同，请重新输入！"));
        m_new->setFocus();
        return;
    }
    // Compared with the password held in memory, so a wrong entry is refused without a call to the
    // gateway.
    if (oldPwd != pub().SMS_Pass) {
        ui::info(QStringLiteral("原始密码不能正确，请重新输入！"));
        m_old->setFocus();
        return;
    }
    // The gateway goes first: were the local copies changed before it, a refused change would
    // leave them with a password it does not accept.
    const int r = U_SMS::SMS_Xgmm(newPwd);
    if (r == sms::kOk) {
        ui::info(QStringLiteral("修改密码成功！请保管好您的帐号和密码，以免被盗用或丢失！"));
        // Taken at once: the next sign-in (automatic or by a background send) must not use
        // the password the gateway no longer knows.
        pub().SMS_Pass = newPwd;
        Exec_SQL(smsPasswordSql(newPwd));
        accept();
    } else if (r == sms::kNotSignedIn) {
        ui::info(QStringLiteral("用户还未登录，请先登录！"));
    } else {
        ui::info(QStringLiteral("出现异常！请查询网络！"));
    }
}

}   // namespace qm
