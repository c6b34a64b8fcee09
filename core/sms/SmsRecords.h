#pragma once
// The records the callers fill for the SMS service.
#include "platform/types/Currency.h"
#include <QString>

namespace qm {

// One templated message request.
struct Thyxx_SMS {
    QString hykh;           // <会员卡号>
    QString hymc;           // <会员姓名>
    QString lxdh;           // the number the message goes to
    Currency jfje;          // <交费金额>
    Currency xfje;          // <消费金额>
    Currency knje;          // <卡内余额>
    Currency ljxf;          // <累计消费>
    int bcjf = 0;           // <本次积分>
    int dqjf = 0;           // <当前积分>
    QString hysr;           // <会员生日>
    int dhjf = 0;           // <兑换积分>
    QString khmc;           // <客户名称>
    Currency ysje;          // <应收金额>
    Currency ssje;          // <实收金额>
    Currency yhje;          // <优惠金额>
    Currency qkje;          // <欠款金额>
    QString SMS_nr;         // the template
    QString Sms_lx;         // kind of message, logged as bz
    Currency zsje;          // <赠送金额>
    bool Send_zt = false;   // true: show the single-SMS dialog; false: send at once
};

// One row of the send log SMS_Record.
struct TUpdate_SMS {
    QString Tel;
    QString nr;
    QString M_Name;
    QString zt;
    int sl = 1;
    QString bz;
};

}   // namespace qm
