#pragma once
// The counter's per-run state beside core/net's PublicState (which keeps the account set, the
// operator name, id and branch): the network state and what the sign-in loads for the checkout.
#include "core/session/Rights.h"
#include "platform/types/Currency.h"
#include <QString>
#include <QStringList>

namespace qm::pos {

struct PosState {
    // 1 online, 2 offline; 0 until the start-up wizard chose. Anything but 2 goes to the server.
    int Net_zt = 0;
    QString Posqx;     // counter rights, one character per right
    QString u_mryg;    // the operator's default salesperson
    Currency u_yhje;   // highest discount amount the operator may give at settlement
    QString DLsj;      // shift start "yyyy-mm-dd hh:mm:ss"
    // Counter settings of the shop (Sys_Setup, Member_JF), read at sign-in
    int POSws = 0;           // decimals of the amount to collect
    bool POSws_zt = false;   // true cuts off, false rounds
    QString xjyh;            // settlement booked for the bank-card part; "现金" when empty
    bool P_MinimumPrice_TS = false;
    bool SelectMH = false;     // the scan box searches by partial match
    bool Fkc = false;          // goods may be sold without stock
    bool Setup_ygxx = false;   // salesperson lists show the operator's branch only
    bool IC = false;           // a card reader is in use
    int xfjf = 0;              // points that pay one yuan; 0: no paying with points
    bool KX_Open = false;      // the customer display is in use
    QString Hyxx_SQL;          // the checkout's member lookup base query
    // What the checkout's boxes show after the sign-in: the warehouses are core/net's
    // pub().Ware_Name; the chosen entries are indexes (-1 none).
    int warehouseIndex = -1;   // [Form1] AdvComboBox_ck
    QStringList salespeople;   // an empty first entry, then PersonnelBasic names
    int salespersonIndex = -1;
};

PosState& posState();

inline bool offline() { return posState().Net_zt == 2; }

// A counter right is granted only by the character '1'; another character or a position past
// the end of the string refuses (unlike the back office's strings).
bool posRightAllowed(const QString& rights, int position);
// The test a guarded counter command makes first: a refusal shows "您没有权限操作该功能！".
bool TestPosRight(rights::ProgramRight right);

inline const QString kAdminName = QStringLiteral("admin");
// "admin" is never read from its row: every counter right.
inline constexpr int kAdminPosRightsLength = 62;

}   // namespace qm::pos
