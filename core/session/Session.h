#pragma once
// Account-set choice, operator sign-in, rights and the system parameters, without widgets.
// The dialogs these steps open are installed by the session's widget layer
// (installSessionDialogs in core/session/ui/SessionUi.h); the main window installs the sink
// of its status panes.
#include "core/session/Rights.h"
#include <QString>
#include <array>
#include <functional>

namespace qm {

class DataSet;

// ---- main window status panes (numbered as the shops know them)
// Pane 3 is the point of sale's network state, pane 5 its data keys (Ctrl+2, Ctrl+3).
enum class StatusPane { Operator = 1, AccountSet = 2, Hints = 3, Branch = 4, DataKeys = 5 };
using StatusPaneSink = std::function<void(StatusPane pane, const QString& text)>;
// The sink gets every later text; the texts set before it was installed are kept and read
// with statusPaneText, so a main window created after the start-up fills its panes from them.
void setStatusPaneSink(StatusPaneSink sink);
void setStatusPane(StatusPane pane, const QString& text);
QString statusPaneText(StatusPane pane);

// ---- account sets
// The dialog "选择账套" over a copy of the list; zt = its Tag (0 start-up, 1 change). True when
// it closed with OK (the chosen row has then been taken with takeAccount).
using AccountDialog = std::function<bool(const DataSet& list, int zt)>;
void setAccountDialog(AccountDialog dialog);

// The row the start-up takes without asking (1-based), 0 when the operator must choose: the
// only row of a one-row list, else the first whose db_zt is exactly "1".
int automaticAccountRow(DataSet& list);
// Makes the current row of the list the account set in use: Client_Database and pane 2.
void takeAccount(DataSet& list);
// zt 0 = start-up (automatic choice, cancelling ends the process), else change on request.
bool Select_Account(int zt);
// The account-set list from the server (Get_Account) into list. A failure is shown, or with
// told given, not shown but put there; list then stays as it was.
bool fetchAccounts(DataSet& list, QString* told = nullptr);
// Takes automaticAccountRow's row when there is one (takeAccount); false when the operator
// must choose.
bool takeAutomaticAccount(DataSet& list);

// ---- operator sign-in
// Operator list of the sign-in dialog (back-office operators only) into CDS_Czy; false when the
// query failed (the list is then empty).
bool loadOperators(DataSet& CDS_Czy);
// Branch of the named operator as "所属分店：" + Chain_Name; empty when the name is not listed.
QString branchCaption(DataSet& CDS_Czy, const QString& name);

enum class SignInResult {
    Done,
    NoOperator,        // nothing typed; focus back to the operator box
    UnknownOperator,   // not in the list; focus back to the operator box
    PasswordRefused,   // focus to the password box
    RegistrationRefused,
};
// The first two steps of every sign-in: a name typed, and listed in CDS_Czy (then its current
// row); the refusal is shown. Done when both hold.
SignInResult checkListed(DataSet& CDS_Czy, const QString& name);
// The sign-in steps of the dialog: checks the name against CDS_Czy, verifies the password
// (trimmed) with Yz_use, registers with Czy_dl and on success makes the operator current
// (U_Name, Set_Czy_Qx, Get_Ware, Dl_Date). Shows its own messages. Nothing of the current
// operator's state changes unless the result is Done.
SignInResult signIn(DataSet& CDS_Czy, const QString& name, const QString& password);

// czydl's results: 0 done, 5 done with the server's note shown, anything else refused.
bool czydlAccepted(int result);
bool Czy_dl(const QString& operatorName);
// Rights, id, default employee and branch of the operator at the current row of CDS_Czy, for
// the operator in U_Name.
void Set_Czy_Qx(DataSet& CDS_Czy);
void Set_Czy_Qx();
void Get_Ware();

// ---- rights
// Module k of the rights strings: element k of Qx, filled from the Users column named here
// (the first eight strings of rights::kStrings).
struct RightsString {
    Module module;
    const char* column;   // Users column
    int length;           // positions the rights editor writes
};
inline constexpr std::array<RightsString, 8> kRightsStrings{{
    {Module::Setup, "U_Setup", 22},
    {Module::Purchase, "U_Purchase", 26},
    {Module::Sale, "U_Sale", 38},
    {Module::Kc, "U_Kc", 20},
    {Module::Money, "U_Money", 10},
    {Module::Other, "U_Other", 12},
    {Module::Member, "U_Member", 11},
    {Module::Wx, "U_Wx", 12},
}};
// "admin" is never read from its columns: every module gets this many "1".
inline constexpr int kAdminRightsLength = 65;

// Only the character "0" refuses; any other character, and a position past the end, allow.
bool rightAllowed(const QString& rights, int position);
bool HasRight(rights::Right right);
// The test every guarded action makes first: when the right is refused, TF_Popedom is shown
// and the result is false.
bool TestRight(rights::Right right);
using PopedomDialog = std::function<void()>;
inline const QString kNoRightText = QStringLiteral("您没有权限操作该功能！");
void setPopedomDialog(PopedomDialog dialog);

// ---- system parameters and company data
// Fill the globals from the first row; the Sys_Setup one also writes Sys_Setup.ini [IC].
void applySetup(DataSet& sysSetup);
void applyCompany(DataSet& company);
bool Set_Setup();
bool Set_Company();

}   // namespace qm
