#pragma once
// What the settings forms compute, without widgets: the rights editor's load and save rules
// and its packet, the operator editor's checks and packets, the branch and account packets
// and statements, the signed-in operator's warehouse list following a change, and the
// system-parameter statement.
#include "core/session/Rights.h"
#include "platform/dataset/DataSet.h"
#include "platform/rpc/Variant.h"
#include "platform/types/Currency.h"
#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <vector>

namespace qm::settings {

inline const QString kNone = QStringLiteral("无");

// ---- rights editor
// Child p (from 1) is ticked when character p is "1"; a missing character leaves it unticked.
std::vector<bool> loadModule(const QString& rights, int children);
// The module node: ticked without any "0", partly with "0" and "1", unticked without "1"
// (an empty string too).
enum class NodeState { Unticked, Partly, Ticked };
NodeState moduleState(const QString& rights);
QString saveModule(const std::vector<bool>& ticks);

struct RightsEditorValues {
    QString id;
    // Every string as its tree shows it, in rights::kStrings order.
    std::array<QString, rights::kStringCount> strings;
    bool frontDeskTab = false;   // u_qt
    bool mobileTab = false;      // U_Mobile
    bool assemblyTab = false;    // U_zj
    QString frontDeskStaff;      // the boxes' texts
    QString mobileStaff;
    QString backOfficeStaff;
    Currency discount;
};
// The packet Update_User_qx takes. Tree 1 always counts; a hidden tab gives empty strings
// (and for the point of sale an empty mryg and a discount of 0).
rpc::Variant rightsPacket(const RightsEditorValues& v);
// The staff box value stored: "无" or nothing means none (the mobile end keeps "无" as it is).
QString storedStaff(const QString& boxText);

// ---- operator editor
struct OperatorInput {
    QString id;   // empty for a new operator
    QString oldName;
    QString name;
    QString password;
    QString confirmation;
    bool backOffice = false;
    bool assembly = false;
    bool pointOfSale = false;
    bool mobile = false;
    QString chainId;   // empty: no branch chosen
    QString chainName;
    QStringList wares;   // ticked, in list order
};
enum class OperatorFocus { None, Name, Password, Branch, Warehouses };
struct Refusal {
    QString text;
    OperatorFocus focus = OperatorFocus::None;
};
std::optional<Refusal> checkOperator(const OperatorInput& in);
rpc::Variant operatorPacket(const OperatorInput& in);
rpc::Variant warehousePacket(const QStringList& wares);

// ---- warehouses of the signed-in operator (Ware_Name)
void wareAdded(QStringList& wares, const QString& name);
void wareRenamed(QStringList& wares, const QString& oldName, const QString& newName);
void wareRemoved(QStringList& wares, const QString& name);

// ---- branches
struct ChainInput {
    QString id, name, tel, address, remark;
    bool stop = false;
    bool isNew = true;
    QString oldName;
};
QString chainListSql(bool showStopped);
QString chainUseSql(const QString& code);
QString chainDeleteSql(const QString& code);
std::optional<QString> checkChain(const ChainInput& in);   // the message, focus by its order
rpc::Variant chainPacket(const ChainInput& in);

// ---- payment accounts
struct SettlementInput {
    QString name;
    Currency money;
    bool isNew = true;
    QString oldName;
    bool jhqk = false;
    bool xsqk = false;
};
QString settlementUseSql(const QString& name);
QString settlementDeleteSql(const QString& name);
rpc::Variant settlementPacket(const SettlementInput& in);

// ---- system parameters
struct Parameters {
    bool priceCheck = false;
    Currency purchasePriceTs;
    bool minimumPrice = false, fkc = false, ckTs = false, selectMh = false;
    int posWs = 2;   // "分"
    bool spid = false, memberId = false, smsTx = false, posWsZt = true;
    QString xjyh, ckmc;
    bool ygxx = false, kcdb = false, kcdbCbj = false, mrkh = false;
    int xyed = 0;
    int qtdj = 0;
};
// The row's values over the design defaults; a flag is any non-zero value.
Parameters parametersFromRow(const DataSet& row, Parameters defaults = {});
QString parametersStatement(const Parameters& p);
// The back office's per-run copies.
void applyParameters(const Parameters& p);

}   // namespace qm::settings
