#pragma once
// What the intake computes and sends, without widgets: the warranty of a sold serial, the kinds
// a warranty status leaves open, the statements of the serial look-ups, the repair order packet
// of Update_Wxjldj and the printed repair order form (report/Wxdj.qmr).
#include "core/print/U_Print.h"
#include "platform/rpc/Variant.h"
#include <QDate>
#include <QDateTime>
#include <QString>
#include <array>

namespace qm {
class DataSet;
}

namespace qm::repair {

// The warranty of a sale: its date and time plus `months` calendar months (the day kept, or the
// last day of a shorter month); in warranty while that end is later than the start of `today`.
QDateTime warrantyEnd(const QDateTime& sold, int months);
bool inWarranty(const QDateTime& sold, int months, const QDate& today);

// The kind buttons after a warranty status: the one selected, and which stay enabled.
struct KindChoice {
    int selected;
    std::array<bool, 3> enabled;
};
KindChoice kindsFor(int warranty);

// The sale lines of a serial (any sales document), newest first: the one the warranty runs from.
QString serialSaleSql(const QString& serial);
// The serials a customer bought at the back office ("CK" sales) / a member at the counter ("LS").
QString customerSerialsSql(const QString& customerId);
QString memberSerialsSql(const QString& memberId);
// The colours and fault texts the editor offers.
inline constexpr const char* kIntakeListsSql = "select p_ys,P_Gzsm from Sys_Setup";
// The entries of a Sys_Setup text list: the trimmed text, one entry per line.
QStringList listLines(const QString& text);

// Everything the intake editor sends.
struct IntakeInput {
    QString operatorId;
    QString orderId;   // empty for a new order
    QString customer;
    QString contact;
    QString phone;
    QString address;
    QString serial;
    QString colour;
    QDate purchaseDate;
    int warranty = 0;
    QString brand;
    QString configuration;
    QString other;
    QDate registered;
    int kind = 0;
    QString employee;
    QString fault;
    QString remark;
    QString operatorName;
    QString chainId;
};
// The 21 fields of the repair order packet, in the server's order; the customer name trimmed.
rpc::Variant intakePacket(const IntakeInput& in);

// The printed repair order form: what each of its variables shows.
struct IntakeSheet {
    QString number, customer, contact, phone, address, serial, colour, purchaseDate, warranty, brand, configuration,
        other, registered, kind, employee, fault, remark;
};
// From the list's current row: dates as stored, the state texts as the list computed them.
IntakeSheet intakeSheetOf(DataSet& row);
print::Variables intakeVariables(const IntakeSheet& sheet);
inline const QString kIntakeTemplate = QStringLiteral("Wxdj.qmr");
inline const QString kIntakeTitle = QStringLiteral("维修登记单");
// Previewed, or printed at once without a dialog.
bool printIntakeSheet(const IntakeSheet& sheet, bool preview);

}   // namespace qm::repair
