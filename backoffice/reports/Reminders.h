#pragma once
// The reminders "提醒查询" without widgets: debts falling due, customers' buying, the stock
// alarm (the inventory's own statement) and members' birthdays.
//
// A birthday range that passes the end of the year wraps: on 28 December the next seven days
// are 12-28 to 12-31 and 01-01 to 01-04, not the empty text range from 12-28 to 01-04.
#include "platform/types/Currency.h"
#include <QDate>
#include <QString>

namespace qm::reports::remind {

// "显示当天还款客户", "显示超期还款客户", "显示所有还款客户", "显示近 N 天还款的客户".
enum class DebtOption { Today = 0, Overdue = 1, All = 2, WithinDays = 3 };
// Sales heads (Dj_zt 1 or 4) still owing, with their customer's record.
QString debtsSql(DebtOption option, int days, const QDate& today);

struct BuyingFilter {
    bool notSince = false;   // "显示超过 N 天未销售的客户"
    int days = 0;
    bool below = false;   // "显示消费总额少于 X 元的客户"
    Currency amount;
};
// Every active customer with the latest head (rq) and Σ(YS_je − YH_je) of the heads (zje).
QString buyingSql(const BuyingFilter& f, const QDate& today);

// "显示当天过生日的会员", "显示近 N 天过生日的会员", "显示 M 天后过生日的会员".
enum class BirthdayOption { Today = 0, WithinDays = 1, InDays = 2 };
// Gregorian members by month and day, lunar members by the lunar month and day.
QString birthdaysSql(BirthdayOption option, int days, const QDate& today);

}   // namespace qm::reports::remind
