#pragma once
// The SMS service of U_Public: the settings of the account set and of the workstation, the
// automatic gateway sign-in with its status-bar text, templated messages and the send log.
#include "core/sms/SmsRecords.h"
#include "core/sms/SmsSendQueue.h"
#include <QDateTime>
#include <QObject>
#include <QString>
#include <functional>
#include <mutex>
#include <optional>

namespace qm {

class DataSet;

// The row of SMS_SYS as loaded.
struct SmsSettings {
    QString SMS_Name;
    QString SMS_Pass;
    int net = 0;
    bool Auto_dl = false;
    bool hysr = false, hyjf = false, hyxf = false, dhjf = false, khxf = false, khwx = false;
    QString hysr_nr, hyjf_nr, hyxf_nr, dhjf_nr, khxf_nr, khwx_nr;
};

// The first row of a "select * from SMS_SYS" result; an empty result gives empty settings.
SmsSettings smsSettingsFrom(DataSet& sms);
// Copies the settings and the endpoint list into the per-run globals (window thread).
void applySmsSettings(const SmsSettings& settings, const QString& netStr);

// Endpoint lists of the installation (Deploy.ini [SMS]): the default of Sys_Setup.ini
// [SMS] Net, and the lists of the two network choices of the SMS centre (0 and 1).
QString defaultGatewayEndpoints();
QString networkEndpoints(int net);

// The status-bar text of the automatic sign-in (third pane of the main window). Lives on
// the window thread; a sign-in on a background thread reaches it through a queued call.
class SmsStatus : public QObject {
    Q_OBJECT
public:
    static SmsStatus& instance();
    QString text() const { return m_text; }
    void setText(const QString& text);

signals:
    void textChanged(const QString& text);

private:
    SmsStatus() = default;
    QString m_text;
};

// "短信账号登录成功；短信余额：" + messages, or the failure text of the sign-in result.
QString signInStatusText(int result, int points);

// Runs f on the window thread: at once when called there (or when there is no application
// object), else queued to it.
void runOnWindowThread(std::function<void()> f);

// The gateway session: a sign-in, and a check followed by its send, run as one piece under
// this lock, so that no thread's sign-in falls between another's check and send. Taken before
// the server-call lock, never after it. On the window thread the guard keeps handling events
// while it waits, so that a background thread holding it can still show a message there.
std::recursive_mutex& smsSessionLock();
class SmsSessionGuard {
public:
    SmsSessionGuard();
    ~SmsSessionGuard();
    SmsSessionGuard(const SmsSessionGuard&) = delete;
    SmsSessionGuard& operator=(const SmsSessionGuard&) = delete;
};

// U_Public.SMS_dl: loads the settings and signs in when an account is configured and
// automatic sign-in is set; the globals and the status text are updated on the window thread.
void SMS_dl();
// "select tel from Sys_Setup" into Yybb_Tel.
void Load_Sms();
// One row of SMS_Record; the result is ignored (a failure is reported by Exec_SQL).
void Update_SMS(const TUpdate_SMS& Rec_SMS);
// The INSERT Update_SMS runs.
QString updateSmsSql(const TUpdate_SMS& rec, const QDateTime& now, const QString& operatorName);

// The template of a request with every placeholder replaced.
QString fillSmsTemplate(const Thyxx_SMS& request, const QDateTime& now);

// A text the single-SMS send refuses: empty after trimming, or holding one of "#", "%",
// "&", "[", "]" (tested in that order). position: the first occurrence of the character in
// the untrimmed text, -1 for the empty text.
struct SmsTextProblem {
    QString message;
    qsizetype position = -1;
};
std::optional<SmsTextProblem> smsTextProblem(const QString& text);
// Only the five characters; nullopt when none is in the text.
std::optional<SmsTextProblem> illegalCharProblem(const QString& text);
// "您还可以输入" + (60 - trimmed length) + "个字"
QString smsCounterText(const QString& text);

// What the single-SMS dialog is opened with.
struct SmsDialogRequest {
    QString text;
    QString tel;
    QString hykh;
    QString hymc;
    QString kind;
};
// Installed by the dialog's library; shows the dialog modally on the window thread.
using SmsDialogOpener = std::function<void(const SmsDialogRequest&)>;
void setSmsDialogOpener(SmsDialogOpener opener);

// SMS_Send_ts: fills the template and shows the single-SMS dialog, or sends at once when
// the request asks for no dialog or SysSetup.ini [SMS] SMS_Send is set. The one templated
// send path: the birthday job goes through it too. now: the time the placeholders read
// (the clock when invalid); queue: where a send without the dialog goes (the program's
// queue when null). Returns the queued send; nothing when the template is empty, the filled
// text is refused (told) or the dialog was opened.
std::optional<std::shared_future<SmsSendOutcome>> SMS_Send_ts(const Thyxx_SMS& hyxx_sms, const QDateTime& now = {},
                                                              SmsSendQueue* queue = nullptr);

}   // namespace qm
