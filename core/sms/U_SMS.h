#pragma once
// The thin wrappers around the SMS gateway library: texts converted to GBK and back,
// gateway codes turned into the system's result texts.
#include <QString>

namespace qm::U_SMS {

// SkLogout, then SkInit(host, user, password, ...); the sign-in's result.
int SMS_dl(const QString& SMS_AUser, const QString& SMS_APass, const QString& SMS_AHost);

// One text to a number list (numbers one per line). Fail_Tel receives the numbers the
// gateway refused; SMS_Result_Str is set for the listed results and left as it was otherwise.
int SMS_Send(const QString& ATel, const QString& AMsg, QString& Fail_Tel, QString& SMS_Result_Str);

// Reloads the settings and signs in again (U_Public SMS_dl) before the check.
int SMS_CheckContent(const QString& AMsg, QString& AErrorText);

int SMS_Cxye(int& AFreePoints);

int SMS_Xgmm(const QString& ANewPwd);

// The result text SMS_Send gives for a code; empty for a code it does not list.
QString sendResultText(int code);

}   // namespace qm::U_SMS
