/*
 * Sends this year's birthday greeting to each member whose birthday is today, at most one job per
 * member. The job selects candidates, then claims each by writing its own token into SrSMS_ZT,
 * sends, and settles the claim into the year or back into the earlier value. That column is the
 * only state the jobs share, so claiming must come before sending. Send_Hysr starts the job on a
 * thread of its own.
 */
#include "core/sms/SmsBirthday.h"
#include "core/sms/SmsService.h"
#include "core/net/U_Public.h"
#include "core/util/Calendar.h"
#include "platform/dataset/DataSet.h"
#include "platform/sql/SqlDatabase.h"
#include <QDebug>
#include <QUuid>
#include <optional>
#include <chrono>
#include <thread>

namespace qm {

namespace {

constexpr int kPauseMs = 5000;
const QString kKind = QStringLiteral("生日提醒");

bool loadBirthdayMembers(const QString& sql, DataSet& rows)
{
    // The job's own query: no message to the clerk on any failure, the job just ends; what
    // broke on the way (a link lost, a packet unreadable) goes to the log.
    ServerCallLock lock(serverCallLock());
    try {
        if (!Test_Net()) return false;
        PublicState& s = pub();
        QString reply;
        OleVariant packet;
        // Any result but 0 is a failure. A day without birthdays is not: it gives an active set
        // without rows, so the report shows 0 selected and no failed query.
        if (s._Server.pos()->GetSearchData(s.Client_Database, reply, sql, packet) != 0) return false;
        packet.loadInto(rows);
        return rows.active();
    } catch (const std::exception& e) {
        qWarning() << "birthday greetings: reading today's members failed:" << e.what();
    } catch (...) {
        qWarning() << "birthday greetings: reading today's members failed with an unknown error";
    }
    return false;
}

// Two kinds of nothing are kept apart: nullopt means the member could not be read, a null Value
// means the member has no mark yet.
std::optional<Value> greetedMark(const QString& id)
{
    DataSet back;
    if (!Select_SQL(QStringLiteral("select SrSMS_ZT from Member where M_ID=") + sql::quote(id), back))
        return std::nullopt;
    if (!back.active() || back.isEmpty()) return std::nullopt;
    return back.value(QStringLiteral("SrSMS_ZT"));
}

// One conditional update takes the member for this job: no other claim and no mark of this
// year may stand. The mark found before is what a greeting that does not go out restores.
bool claimMember(const QString& id, const QString& claim, const QString& year, Value& before)
{
    using sql::quote;
    const auto previous = greetedMark(id);
    if (!previous) return false;
    before = *previous;
    // The test and the write are one statement, so of two jobs only the first finds the row free.
    // In 2025 the pattern 2025% stops both the finished mark 2025 and a claim such as 2025*1a2b3.
    if (!Exec_SQL(QStringLiteral("update Member set SrSMS_ZT=") + quote(claim) + QStringLiteral(" where M_ID=")
                  + quote(id) + QStringLiteral(" and (SrSMS_ZT is null or SrSMS_ZT not like ") + quote(year + "%")
                  + QLatin1Char(')')))
        return false;
    // An update that matches no row is no SQL error, so success alone does not prove the claim;
    // reading the token back does.
    const auto now = greetedMark(id);
    return now && now->toString() == claim;
}

// Turns our claim into the year mark, or back into what it was (a claim of ours only).
void settleClaim(const QString& id, const QString& claim, const Value& mark)
{
    using sql::quote;
    // Null has to be written as the keyword, since a quoted value would store text. The condition
    // on the claim leaves the row alone if something else stands there by now.
    Exec_SQL(QStringLiteral("update Member set SrSMS_ZT=")
             + (mark.isNull() ? QStringLiteral("null") : quote(mark.toString())) + QStringLiteral(" where M_ID=")
             + quote(id) + QStringLiteral(" and SrSMS_ZT=") + quote(claim));
}

}   // namespace

// The values are filled in by position, so their order has to follow the order of the struct's
// members.
BirthdayGreetingSettings BirthdayGreetingSettings::fromGlobals()
{
    const auto& g = pub();
    return {g.hysr_SMS, g.hysr_nr, g.SMS_Name, g.SMS_Pass};
}

// Two halves joined by union all: BirState 0 compares the birthday with the solar date, BirState 1
// with the lunar one, so no member appears twice. Equal lower and upper bounds, such as 05-09 and
// 05-09, select one day. The null test is needed because null <> '2025' is not true in SQL. A
// member claimed by another job still passes here and is turned down by claimMember.
QString birthdayQuery(const QDate& today)
{
    const QString solar = today.toString(QStringLiteral("MM-dd"));
    const QString year = today.toString(QStringLiteral("yyyy"));
    const QString lunar = FormatDate(today, 1);
    return QStringLiteral(" select M_ID,M_Name,M_Tel,'生日提醒' as lx,'公历'+M_Birthday as Remind_bz,M_Money,M_Consume,"
                          "M_Integral from Member where BirState=0 and M_Birthday<>'' and M_Birthday>='")
        + solar + QStringLiteral("' and M_Birthday<='") + solar + QStringLiteral("' and (SrSMS_ZT<>'") + year
        + QStringLiteral("' or SrSMS_ZT is null)") + QStringLiteral(" union all")
        + QStringLiteral(" select M_ID,M_Name,M_Tel,'生日提醒' as lx,'农历'+M_Birthday as Remind_bz,M_Money,M_Consume,"
                         "M_Integral")
        + QStringLiteral(" from Member where BirState=1 and M_Birthday<>'' and M_Birthday>='") + lunar
        + QStringLiteral("' and M_Birthday<='") + lunar + QStringLiteral("' and (SrSMS_ZT<>'") + year
        + QStringLiteral("' or SrSMS_ZT is null)");
}

QString birthdayClaim(const QDate& today, const QString& claimId)
{
    // For 2025 and an id beginning 1a2b3c this gives 2025*1a2b3. The year in front is what the
    // pattern in claimMember matches.
    return today.toString(QStringLiteral("yyyy")) + QLatin1Char('*') + claimId.left(5);
}

BirthdayJobReport runBirthdayJob(const BirthdayGreetingSettings& settings, const BirthdayJobHooks& hooks)
{
    BirthdayJobReport report;
    const auto now = [&] { return hooks.now ? hooks.now() : QDateTime::currentDateTime(); };
    const auto pause = [&](int ms) {
        if (hooks.sleep) hooks.sleep(ms);
        else std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    };
    // A sender of the tests' own gets a queue of its own; the program's queue otherwise.
    std::optional<SmsSendQueue> ownQueue;
    if (hooks.send) ownQueue.emplace(hooks.send, [](const SmsSendJob&, const SmsSendOutcome&) {});
    SmsSendQueue* queue = ownQueue ? &*ownQueue : nullptr;
    const QDateTime started = now();
    // Day, year and claim are fixed once, so a job that runs past midnight on New Year's Eve still
    // settles the claims it made under the old year.
    const QDate today = started.date();
    const QString year = today.toString(QStringLiteral("yyyy"));
    const QString claimId = hooks.claimId.isEmpty() ? QUuid::createUuid().toString(QUuid::Id128) : hooks.claimId;
    const QString claim = birthdayClaim(today, claimId);

    DataSet rows;
    if (!loadBirthdayMembers(birthdayQuery(today), rows)) {
        report.queryFailed = true;
        return report;
    }
    report.selected = rows.recordCount();
    for (rows.first(); !rows.eof(); rows.next()) {
        const QString id = rows.value(QStringLiteral("M_ID")).toString();
        const QString tel = rows.value(QStringLiteral("M_Tel")).toString().trimmed();
        // Tested before claiming, so a member without a number, or a job without SMS credentials,
        // leaves the mark untouched and costs no pause.
        if (tel.isEmpty() || settings.SMS_Name.isEmpty() || settings.SMS_Pass.isEmpty()) {
            ++report.skipped;
            continue;
        }
        Value before;
        if (!claimMember(id, claim, year, before)) {
            ++report.claimedElsewhere;
            continue;
        }
        Thyxx_SMS r;
        r.hykh = id;
        r.hymc = rows.value(QStringLiteral("M_Name")).toString();
        r.lxdh = tel;
        r.knje = rows.value(QStringLiteral("M_Money")).toCurrency();
        r.ljxf = rows.value(QStringLiteral("M_Consume")).toCurrency();
        r.dqjf = int(rows.value(QStringLiteral("M_Integral")).toInt());
        r.hysr = rows.value(QStringLiteral("Remind_bz")).toString();
        r.SMS_nr = settings.hysr_nr;
        r.Sms_lx = kKind;
        r.Send_zt = false;

        bool sent = false;
        // Without a job nothing was sent, and sent stays false; otherwise the outcome of the
        // sending decides.
        if (const auto job = SMS_Send_ts(r, now(), queue)) sent = job->get().sent();
        // Each claimed member costs these five seconds, sent or not, so ten of them take at least
        // 50 seconds. The claim stands meanwhile and keeps other jobs away.
        pause(kPauseMs);
        // A greeting that went out leaves the plain year, which the query excludes. Otherwise the
        // earlier value returns, and a later job on the same day can try again.
        settleClaim(id, claim, sent ? Value(year) : before);
        ++(sent ? report.greeted : report.notSent);
    }
    return report;
}

void Send_Hysr()
{
    const BirthdayGreetingSettings settings = BirthdayGreetingSettings::fromGlobals();
    if (!settings.hysr_SMS) return;
    // The thread is detached and outlives this call, so it gets its own copy of the settings.
    // Nobody waits for it, and its report is dropped.
    std::thread([settings] { runBirthdayJob(settings); }).detach();
}

}   // namespace qm
