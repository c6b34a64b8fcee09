#pragma once
// The repair SMS, without widgets: the request every repair SMS sends (the order's phone, the
// program's repair template, kind "客户维修", the sending dialog asked for), and the one statement
// the template dialog stores the switch and the template with.
#include "core/sms/SmsRecords.h"
#include <QString>

namespace qm::repair {

inline const QString kRepairSmsKind = QStringLiteral("客户维修");

// lxdh = phone, SMS_nr = the program's khwx_nr, Sms_lx "客户维修", Send_zt true; the rest empty or 0.
Thyxx_SMS repairSmsRequest(const QString& phone);
// Through the templated-SMS service: an empty template sends nothing.
void sendRepairSms(const QString& phone);

// "update SMS_SYS set khwx=-1 (or 0), khwx_nr='…'".
QString smsTemplateSql(bool on, const QString& text);

}   // namespace qm::repair
