/*
 * Builds the one request that repair SMS go out with and the UPDATE that stores their template;
 * the template is read from pub() at each call.
 */
#include "backoffice/repair/RepairSms.h"
#include "core/net/U_Public.h"
#include "core/sms/SmsService.h"
#include "platform/sql/SqlDatabase.h"

namespace qm::repair {

Thyxx_SMS repairSmsRequest(const QString& phone)
{
    Thyxx_SMS r;
    r.lxdh = phone;
    r.SMS_nr = pub().khwx_nr;
    r.Sms_lx = kRepairSmsKind;
    r.Send_zt = true;
    return r;
}

void sendRepairSms(const QString& phone) { SMS_Send_ts(repairSmsRequest(phone)); }

QString smsTemplateSql(bool on, const QString& text)
{
    // One arg call fills both places, so a "%1" typed into the template stays text.
    return QStringLiteral("update SMS_SYS set khwx=%1,khwx_nr=%2")
        .arg(on ? QStringLiteral("-1") : QStringLiteral("0"), sql::quote(text));
}

}   // namespace qm::repair
