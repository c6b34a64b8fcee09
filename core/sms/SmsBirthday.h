#pragma once
// Birthday greetings: once per run, members whose solar or lunar birthday is today get the
// birthday template, one every five seconds, on a background thread. A member is claimed on
// the server before the send, so two workstations starting the same day greet him once, and
// is marked as greeted for the year only when the gateway took the greeting.
#include "core/sms/SmsSendQueue.h"
#include <QDate>
#include <QDateTime>
#include <QString>
#include <functional>

namespace qm {

// Copies of the globals the job needs, taken on the window thread before it starts.
struct BirthdayGreetingSettings {
    bool hysr_SMS = false;
    QString hysr_nr;
    QString SMS_Name;
    QString SMS_Pass;
    static BirthdayGreetingSettings fromGlobals();
};

struct BirthdayJobHooks {
    std::function<QDateTime()> now;                          // the client clock
    std::function<void(int ms)> sleep;                       // the pause between members
    std::function<SmsSendOutcome(const SmsSendJob&)> send;   // default: the send queue, waited for
    QString claimId;                                         // default: from this run's client id
};

struct BirthdayJobReport {
    bool queryFailed = false;
    int selected = 0;   // rows the query returned
    int skipped = 0;    // no phone number or no gateway account
    int claimedElsewhere = 0;
    int greeted = 0;   // sent and marked
    int notSent = 0;   // claimed, not sent, released
};

// The members to greet today: solar "MM-DD" of today, lunar "MM-DD" of today, not yet
// greeted this year.
QString birthdayQuery(const QDate& today);

// The claim text written while a greeting is on its way: "yyyy*" + five characters of the
// workstation's run, so it never equals the year and cannot be taken by another claim.
QString birthdayClaim(const QDate& today, const QString& claimId);

// The job proper, on the calling thread.
BirthdayJobReport runBirthdayJob(const BirthdayGreetingSettings& settings, const BirthdayJobHooks& hooks = {});

// The birthday timer's handler: when hysr_SMS is set, starts the job on a background thread
// with copies of the settings; not waited for.
void Send_Hysr();

}   // namespace qm
