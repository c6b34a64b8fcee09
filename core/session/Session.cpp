/*
 * Takes the client from choosing an account set to a signed-in operator, and fills the shared
 * state behind pub() on the way. The account set comes first, because the password check and the
 * registration both send Client_Database to the server. signIn then runs the list check, the
 * password check and the registration in that order, and writes the operator's name, rights,
 * branch and warehouses only after all three pass. HasRight and TestRight later answer from those
 * rights strings. Dialogs and the pane sink are callbacks held at file level, and each is tested
 * before it is called, so this code also runs without widgets.
 */
#include "core/session/Session.h"
#include "core/session/ProgramRights.h"
#include "core/net/DataModule.h"
#include "core/net/U_Public.h"
#include "core/net/SignInProof.h"
#include "core/ui/UiService.h"
#include "platform/dataset/DataSet.h"
#include "platform/ini/IniFile.h"
#include "platform/sql/SqlDatabase.h"
#include "platform/types/Format.h"
#include <QDateTime>
#include <QHash>
#include <QImage>

namespace qm {

namespace {

StatusPaneSink g_paneSink;
QHash<int, QString> g_paneTexts;
AccountDialog g_accountDialog;
PopedomDialog g_popedomDialog;

// Compared with case: a name such as "ADMIN" would be treated as an ordinary operator and read
// from its columns.
const QString kAdmin = QStringLiteral("admin");

// A column the row lacks reads as empty, as a missing optional column should.
QString fieldText(const DataSet& ds, const QString& name)
{
    const int i = ds.fieldIndex(name);
    return i < 0 ? QString() : ds.value(i).toString();
}

bool fieldBool(const DataSet& ds, const QString& name)
{
    const int i = ds.fieldIndex(name);
    return i >= 0 && ds.value(i).toBool();
}

int fieldInt(const DataSet& ds, const QString& name)
{
    const int i = ds.fieldIndex(name);
    return i < 0 ? 0 : int(ds.value(i).toInt());
}

// The same number goes to czydl and into the remembered sign-in, so both take it from here.
int clientVersion() { return currentProgram() == catalogue::Program::PointOfSale ? 51 : 50; }

}   // namespace

// ---- status panes

void setStatusPaneSink(StatusPaneSink sink) { g_paneSink = std::move(sink); }

void setStatusPane(StatusPane pane, const QString& text)
{
    // Stored before the sink runs, so a sink that calls statusPaneText already finds the new text.
    g_paneTexts.insert(int(pane), text);
    if (g_paneSink) g_paneSink(pane, text);
}

QString statusPaneText(StatusPane pane) { return g_paneTexts.value(int(pane)); }

// ---- account sets

void setAccountDialog(AccountDialog dialog) { g_accountDialog = std::move(dialog); }

// Moves the list's cursor: it ends on the marked row, or past the last one when no row is marked.
// With db_zt "0", "1", "0" in three rows the result is 2.
int automaticAccountRow(DataSet& list)
{
    if (!list.active()) return 0;
    // Tested before the marker, so a single row is taken even when its db_zt is "0".
    if (list.recordCount() == 1) return 1;
    const int marker = list.fieldIndex(QStringLiteral("db_zt"));
    if (marker < 0) return 0;
    for (list.first(); !list.eof(); list.next())
        if (list.value(marker).toString() == QLatin1String("1")) return list.recNo();
    return 0;
}

void takeAccount(DataSet& list)
{
    pub().Client_Database = fieldText(list, QStringLiteral("S_Name"));
    setStatusPane(StatusPane::AccountSet, QStringLiteral("当前账套：") + fieldText(list, QStringLiteral("DB_Name")));
}

bool Select_Account(int zt)
{
    DataSet list;
    if (!fetchAccounts(list)) return false;
    // A change on request skips this step, since the operator asked for the dialog, even when one
    // row is marked.
    if (zt == 0 && takeAutomaticAccount(list)) return true;
    // The search for a marked row may have left the cursor at the end, so it goes back before the
    // dialog gets the list.
    if (list.active()) list.first();
    // With no dialog installed this counts as no choice made.
    return g_accountDialog && g_accountDialog(list, zt);
}

bool fetchAccounts(DataSet& list, QString* told)
{
    PublicState& s = pub();
    const auto call = [&] {
        OleVariant packet;
        const int r = s._Server.pos()->Get_Account(s.Result_Str, packet);
        // The list is touched only on result 0, which is how a refused call leaves the caller's
        // rows as they were.
        if (r == 0) {
            list.setIndexName(QString());
            packet.loadInto(list);
        }
        return r;
    };
    // Both ways run the same call and differ in where a failure's text goes.
    return told ? callServerTold(call, told) : callServerChecked(call);
}

bool takeAutomaticAccount(DataSet& list)
{
    const int row = automaticAccountRow(list);
    if (row <= 0) return false;
    // takeAccount reads the current row, so the cursor has to be placed first.
    list.setRecNo(row);
    takeAccount(list);
    return true;
}

// ---- operator sign-in

bool loadOperators(DataSet& CDS_Czy)
{
    // In SQL a null u_ht fails this comparison too, so such users are left out along with those at
    // 0.
    return Select_SQL(QStringLiteral("select * from Users where u_ht<>0"), CDS_Czy);
}

QString branchCaption(DataSet& CDS_Czy, const QString& name)
{
    // locate moves the cursor of CDS_Czy to the operator found, so a caller that needs another row
    // must go back to it.
    if (name.isEmpty() || !CDS_Czy.active() || !CDS_Czy.locate(QStringLiteral("U_Name"), name)) return {};
    return QStringLiteral("所属分店：") + fieldText(CDS_Czy, QStringLiteral("Chain_Name"));
}

SignInResult checkListed(DataSet& CDS_Czy, const QString& name)
{
    if (name.isEmpty()) {
        ui::info(QStringLiteral("请选择要登录的操作员！"));
        return SignInResult::NoOperator;
    }
    if (!CDS_Czy.active() || !CDS_Czy.locate(QStringLiteral("U_Name"), name)) {
        ui::info(QStringLiteral("用户名不存在，请重新输入！"));
        return SignInResult::UnknownOperator;
    }
    return SignInResult::Done;
}

SignInResult signIn(DataSet& CDS_Czy, const QString& name, const QString& password)
{
    // On Done the cursor stands on the operator's row, and Set_Czy_Qx below reads the rights from
    // there.
    if (const SignInResult listed = checkListed(CDS_Czy, name); listed != SignInResult::Done) return listed;
    PublicState& s = pub();
    if (!checkOperatorPassword(name, password)) return SignInResult::PasswordRefused;
    if (!Czy_dl(name)) return SignInResult::RegistrationRefused;
    // Remembers the trimmed password, the form that the server has just accepted.
    rememberSignIn({s.Client_Database, name, password.trimmed(), clientVersion()});
    // Must precede the next two calls: Set_Czy_Qx compares U_Name with "admin", and Get_Ware
    // selects the warehouses by it.
    s.U_Name = name;
    Set_Czy_Qx(CDS_Czy);
    Get_Ware();
    s.Dl_Date = fmt::dateTime(QDateTime::currentDateTime());
    return SignInResult::Done;
}

bool checkOperatorPassword(const QString& name, const QString& password)
{
    PublicState& s = pub();
    // Passwords are stored trimmed, so the typed one is compared trimmed.
    const QString typed = password.trimmed();
    return callServerChecked([&] {
        OleVariant unused;
        return s._Server.pos()->Yz_use(s.Client_Database, name, typed, s.Result_Str, unused);
    });
}

bool czydlAccepted(int result) { return result == 0 || result == 5; }

bool Czy_dl(const QString& operatorName)
{
    PublicState& s = pub();
    const std::optional<int> r = callServer([&] {
        return s._Server.pos()->czydl(s.Client_Database, s.Result_Str, operatorName, s.sGUID, clientVersion());
    });
    // No value means the call itself gave no result, so there is no server note to show.
    if (!r) return false;
    const bool desk = currentProgram() == catalogue::Program::FrontDesk;
    // Result 5 passes through here as well: its note is shown and the registration still counts as
    // accepted.
    if (*r != 0)
        ui::showMessage((desk ? QStringLiteral("服务器返回提示！") : QStringLiteral("服务器返回信息！"))
                        + s.Result_Str);
    return czydlAccepted(*r);
}

void Set_Czy_Qx(DataSet& CDS_Czy)
{
    PublicState& s = pub();
    if (s.U_Name != kAdmin) {
        for (const RightsString& r : kRightsStrings)
            s.Qx[std::size_t(r.module)] = fieldText(CDS_Czy, QLatin1String(r.column));
        s.Uses_ID = fieldText(CDS_Czy, QStringLiteral("id"));
        s.Ht_Myyg = fieldText(CDS_Czy, QStringLiteral("Ht_Myyg"));
    } else {
        for (const RightsString& r : kRightsStrings)
            s.Qx[std::size_t(r.module)] = QString(kAdminRightsLength, QLatin1Char('1'));
        s.Uses_ID = QStringLiteral("01");
        s.Ht_Myyg.clear();
    }
    // Read from the row for admin too; only the rights, the id and the default employee are fixed
    // for it.
    s.Chain_ID = fieldText(CDS_Czy, QStringLiteral("Chain_ID"));
    s.Chain_Name = fieldText(CDS_Czy, QStringLiteral("Chain_Name"));
}

void Set_Czy_Qx() { Set_Czy_Qx(DM().CDS_Czy); }

void Get_Ware()
{
    DataSet wares;
    if (!Select_SQL(QStringLiteral("select * from U_Ware where u_name=") + sql::quote(pub().U_Name), wares)) return;
    QStringList names;
    const int w = wares.fieldIndex(QStringLiteral("w_name"));
    if (w >= 0)
        for (wares.first(); !wares.eof(); wares.next()) names << wares.value(w).toString();
    // Replaces the whole list, so an operator without warehouses gets an empty one.
    pub().Ware_Name = names;
}

// ---- rights

bool rightAllowed(const QString& rights, int position)
{
    // Positions count from 1. With "0111", position 1 is refused, 2 to 4 are allowed, and 5 is
    // past the end and allowed.
    if (position < 1 || position > rights.size()) return true;
    return rights.at(position - 1) != QLatin1Char('0');
}

bool HasRight(rights::Right right) { return rightAllowed(pub().Qx[std::size_t(right.module)], right.position); }

void setPopedomDialog(PopedomDialog dialog) { g_popedomDialog = std::move(dialog); }

namespace {
void showNoRight()
{
    if (g_popedomDialog) g_popedomDialog();
    else ui::info(kNoRightText);
}
}   // namespace

bool TestRight(rights::Right right)
{
    if (HasRight(right)) return true;
    showNoRight();
    return false;
}

bool programRightAllowed(const QString& rights, int position)
{
    // The reverse default of rightAllowed: only "1" allows, and a position outside the string
    // refuses. With "01", position 1 is refused, 2 allowed, 3 refused.
    return position >= 1 && position <= rights.size() && rights.at(position - 1) == QLatin1Char('1');
}

bool TestProgramRight(const QString& rights, rights::ProgramRight right)
{
    if (programRightAllowed(rights, right.position)) return true;
    showNoRight();
    return false;
}

// ---- system parameters and company data

void applySetup(DataSet& sysSetup)
{
    // No row: nothing to take, and this workstation's card settings stay as they are.
    if (!sysSetup.active() || sysSetup.isEmpty()) return;
    sysSetup.first();
    PublicState& s = pub();
    const int price = sysSetup.fieldIndex(QStringLiteral("PurchasePrice_TS"));
    s.PurchasePrice_TS = price < 0 ? Currency() : sysSetup.value(price).toCurrency();
    s.P_MinimumPrice_TS = fieldBool(sysSetup, QStringLiteral("P_MinimumPrice_TS"));
    s.Fkc = fieldBool(sysSetup, QStringLiteral("Fkc"));
    s.CK_TS = fieldBool(sysSetup, QStringLiteral("CK_TS"));
    s.SMS_TX = fieldBool(sysSetup, QStringLiteral("SMS_TX"));
    // Older account sets have no Tm_lx: labels then show the barcode.
    s.Tm_lx = fieldInt(sysSetup, QStringLiteral("Tm_lx"));
    // The flag is kept as a number: 5 when set, 0 when unset or when the column is missing.
    s.SPidws = fieldBool(sysSetup, QStringLiteral("SPid")) ? 5 : 0;
    s.MemberID = fieldBool(sysSetup, QStringLiteral("MemberID"));
    s.Setup_ygxx = fieldBool(sysSetup, QStringLiteral("Setup_ygxx"));
    s.Setup_Mrkh = fieldBool(sysSetup, QStringLiteral("Setup_Mrkh"));
    s.Setup_Xyed = fieldInt(sysSetup, QStringLiteral("Setup_Xyed"));
    s.Setup_Kcdb_Cbj = fieldBool(sysSetup, QStringLiteral("Setup_Kcdb_Cbj"));

    // This workstation's card reader follows the account set; the password stays scrambled.
    IniFile ini = IniFile::sys_Setup();
    const QString ic = QStringLiteral("IC");
    // All four keys are written each time, so a column the row lacks overwrites the old setting
    // with false, 0 or an empty text.
    ini.writeBool(ic, QStringLiteral("ICzt"), fieldBool(sysSetup, QStringLiteral("IC")));
    ini.writeInteger(ic, QStringLiteral("IClx"), fieldInt(sysSetup, QStringLiteral("IC_LX")));
    ini.writeInteger(ic, QStringLiteral("ICdk"), fieldInt(sysSetup, QStringLiteral("IC_DK")));
    ini.writeString(ic, QStringLiteral("ICPWD"), fieldText(sysSetup, QStringLiteral("IC_MM")));
}

void applyCompany(DataSet& company)
{
    if (!company.active() || company.isEmpty()) return;
    company.first();
    PublicState& s = pub();
    s.C_Name = fieldText(company, QStringLiteral("C_Name"));
    s.C_Address = fieldText(company, QStringLiteral("C_Address"));
    s.C_PostalCode = fieldText(company, QStringLiteral("C_PostalCode"));
    s.C_Fax = fieldText(company, QStringLiteral("C_Fax"));
    s.C_Tel = fieldText(company, QStringLiteral("C_Tel"));
    s.C_Net = fieldText(company, QStringLiteral("C_Net"));
    const int image = company.fieldIndex(QStringLiteral("C_Image"));
    const Value logo = image < 0 ? Value() : company.value(image);
    // A null logo must drop the picture of the company loaded before. C_Jpg is then a null
    // pointer, unlike the empty image that undecodable data leaves.
    if (logo.isNull()) {
        s.C_Jpg.reset();
        return;
    }
    // Data that is no JPEG leaves an empty picture, without a message.
    auto picture = std::make_shared<QImage>();
    if (!picture->loadFromData(logo.toBytes(), "JPG")) *picture = QImage();
    s.C_Jpg = std::move(picture);
}

bool Set_Setup()
{
    DataSet row;
    // Returning before applySetup keeps the earlier values when the query fails.
    if (!Select_SQL(QStringLiteral("select * from Sys_Setup"), row)) return false;
    applySetup(row);
    return true;
}

bool Set_Company()
{
    DataSet row;
    if (!Select_SQL(QStringLiteral("select * from Company"), row)) return false;
    applyCompany(row);
    return true;
}

}   // namespace qm
