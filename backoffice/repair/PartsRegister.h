#pragma once
// The parts repair register (table fcwx) without widgets: its statements and the remark a
// completed repair gets.
#include <QDate>
#include <QString>

namespace qm::repair {

inline const QString kInRepair = QStringLiteral("正在维修");
inline const QString kRepairDone = QStringLiteral("维修完成");

// The customer a sale's partner id names (no row when it is no customer).
QString saleCustomerSql(const QString& partnerId);

struct RegisterEntry {
    QString customer;
    QString contact;
    QString phone;
    QString goodsId;
    QDate registered;
    int days = 30;
    QString description;
    QString operatorName;
    QString serial;
};
QString insertEntrySql(const RegisterEntry& e);

struct RegisterFilter {
    QDate from;
    QDate to;
    QString customer;   // contained in DW_Name
    QString goods;      // contained in the goods id, name, short name or serial
};
// fcwx with its goods, newest first.
QString registerListSql(const RegisterFilter& f);

// The description a save stores: with "维修完成" the text, then LF CR, the day and "; 维修完成".
QString savedDescription(const QString& description, bool done, const QDate& today);
QString updateEntrySql(qint64 id, const QDate& date, int days, const QString& description, bool done,
                       const QDate& today);

}   // namespace qm::repair
