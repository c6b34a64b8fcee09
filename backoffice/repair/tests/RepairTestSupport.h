#pragma once
// What the repair tests share: the demo account set with "admin" signed in holding every right,
// orders of the test's own written straight or taken in through Update_Wxjldj, and what a
// query of them gives.
#include "backoffice/members/tests/MemberTestSupport.h"
#include "backoffice/repair/RepairIntake.h"
#include "backoffice/repair/RepairOrders.h"
#include "platform/sql/SqlDatabase.h"
#include <QDate>
#include <QString>
#include <ostream>

// Readable failures.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace qm::testing {

// An order row with the columns a test cares about; the rest keep their defaults.
struct OrderRow {
    OrderRow(QString id_, QString customer_, int kind_ = 0, int state_ = 0, QString chain_ = QStringLiteral("01"))
        : id(std::move(id_)), customer(std::move(customer_)), kind(kind_), state(state_), chain(std::move(chain_))
    {}
    QString id;
    QString customer;
    int kind = 0;
    int state = 0;
    QString chain = QStringLiteral("01");
    QString registered = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    QString phone;
    QString serial;
};

// Writes the order past the client statements, as an intake and its steps would have left it.
inline void putOrder(TestServer& server, const OrderRow& o)
{
    using sql::quote;
    server.execStraight(
        QStringLiteral("insert into Wxjl (Wxjl_ID, Wxjl_Khmc, Wxjl_Lxdh, Wxjl_Ch, Wxjl_Wxzt, Wxjl_Khwxzt,"
                       " Chain_ID, Wxjl_djrq, Wxjl_jbr, Wxjl_Gzsm, Wxjl_jrrq) values (%1, %2, %3, %4, %5, %6,"
                       " %7, %8, '张伟', '不开机', %9)")
            .arg(quote(o.id), quote(o.customer), quote(o.phone), quote(o.serial))
            .arg(o.kind)
            .arg(o.state)
            .arg(quote(o.chain), quote(o.registered), quote(o.registered + QStringLiteral(" 09:00:00"))));
}

// A complete intake of the test's own (customer, fault and employee given).
inline repair::IntakeInput intakeOf(const QString& customer)
{
    repair::IntakeInput in;
    in.customer = customer;
    in.contact = QStringLiteral("联系人");
    in.phone = QStringLiteral("13800001111");
    in.purchaseDate = QDate::currentDate();
    in.registered = QDate::currentDate();
    in.employee = QStringLiteral("张伟");
    in.fault = QStringLiteral("不开机");
    in.operatorName = QStringLiteral("admin");
    in.chainId = QStringLiteral("01");
    return in;
}

// Update_Wxjldj as the editor calls it: the result, the reply in Result_Str.
inline int sendIntake(const repair::IntakeInput& in)
{
    PublicState& s = pub();
    return s._Server->Update_Wxjldj(s.Client_Database, s.Result_Str, repair::intakePacket(in));
}

class RepairTest : public SignedInMemberTest {};

}   // namespace qm::testing
