#pragma once
// The SMS globals of the per-run state until they move into PublicState (core/net/U_Public.h).
#include <QString>

namespace qm {

struct SmsPublicScratch {
    QString SMS_Name;     // gateway account; empty: none configured
    QString SMS_Pass;     // gateway password: never logged or shown
    int SMS_Net = 0;      // 0 "网通用户", 1 "电信用户"
    QString Net_Str;      // endpoint list "host:port;host:port"
    QString Yybb_Tel;     // owner's mobile for the business report
    bool hysr_SMS = false;
    QString hysr_nr;
    bool hyjf_SMS = false;
    QString hyjf_nr;
    bool hyxf_SMS = false;
    QString hyxf_nr;
    bool dhjf_SMS = false;
    QString dhjf_nr;
    bool khxf_sms = false;
    QString khxf_nr;
    bool khwx_SMS = false;
    QString khwx_nr;
};

inline SmsPublicScratch& smsPub()
{
    static SmsPublicScratch s;
    return s;
}

} // namespace qm
