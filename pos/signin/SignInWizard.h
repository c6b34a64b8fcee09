#pragma once
// The counter's start-up without widgets: the endpoint the first page proposes, the network
// choice, the account set, the operator list and the sign-in steps that fill the counter's
// state. TF_dl_zt (pos/signin/ui) shows the pages and hands every button and key here.
#include "platform/dataset/DataSet.h"
#include <QString>
#include <QStringList>
#include <functional>

namespace qm::pos {

enum class WizardPage { Network = 1, Accounts = 2, Update = 3, SignIn = 4 };
QString wizardCaption(WizardPage page);

// [user] SoftVer: 0 hosted server, 1 single machine, 2 and more network installation.
int softVer();
// The hosted application server's host when the back office's [user] server_name is empty
// (Deploy.ini [Connection] HostedServer, else 127.0.0.1); its port is 8019.
QString hostedServerHost();

struct EndpointProposal {
    bool offlineEnabled = false;
    bool singleMachineLabel = false;   // "单机版不支持断网收银功能！"
    QString server;
    bool serverEnabled = true;
    QString port;
};
// Page 1's endpoint by the edition. The programs of one folder share SysSetup.ini, and the
// counter (started by the back office's 前台销售 or beside it) proposes the server the back office
// signs in to, [user] server_name and server_port: on the hosted edition always, on a single
// machine its port (the host stays 127.0.0.1), on a network installation until the counter has
// its own [Server] S_Name.
EndpointProposal proposeEndpoint(int softVer);

// SysSetup.ini [POS] Update holds the negation of the tick "我不使用断网状态，以后不需要更新数据(F6)":
// page 3 is offered exactly on a network installation whose key is true. Only a click on the
// tick (or F6) writes it.
bool updatePageOffered(int softVer);
bool updateTickShown();
void storeUpdateTick(bool ticked);

// What the sign-in loads for the checkout and what other subsystems fill in: the default
// receipt layout (written when missing) and the customer display (opened on a port index,
// true when it is in use).
struct LoadSysHooks {
    std::function<void()> writeDefaultReceiptLayout;
    std::function<bool(int port)> openDisplay;
};
void setLoadSysHooks(LoadSysHooks hooks);

// The counter's sign-in steps, also used by the handover sign-in.
void Set_Czy_Qx(DataSet& CDS_Czy);
bool Load_Sys();   // false when Sys_Setup or Member_JF cannot be read (shown)
bool Load_Ygxx(QStringList& names);
bool Load_Czy(DataSet& CDS_Czy, QStringList& names);

enum class PosSignInResult { Done, NoOperator, UnknownOperator, PasswordRefused, RegistrationRefused, SettingsFailed };

// The handover sign-in (TF_Login at the shift change): the next operator is set up by the
// same steps as at the start (rights, warehouses, settings and status panes, salespeople);
// the network state and the account set stay. The warehouse the checkout showed stays
// chosen when the new operator may use it, else the first of the list.
PosSignInResult handoverSignIn(DataSet& CDS_Czy, const QString& name, const QString& password);

class SignInWizard {
public:
    using Pause = std::function<void(int ms)>;
    using Status = std::function<void(const QString& text)>;

    // Makes the run's client id and reads the edition.
    SignInWizard();

    WizardPage page() const { return m_page; }
    int edition() const { return m_softVer; }
    const EndpointProposal& proposal() const { return m_proposal; }
    // The link "更新本地数据库" of page 4.
    bool updateLinkVisible() const { return m_linkVisible; }
    // The tick of page 3 as loaded on the way there.
    bool updateTick() const { return m_tick; }
    DataSet& accounts() { return m_accounts; }
    const QStringList& operators() const { return m_operators; }
    QString branchCaption(const QString& name);

    // The wait after starting the local server program (tests make it none).
    void setPause(Pause pause) { m_pause = std::move(pause); }

    // Page 1. server may be put back to "127.0.0.1" (single machine). Which field failed:
    enum class Field { None, Server, Port };
    WizardPage next(bool online, QString& server, const QString& port, Field* emptyField = nullptr);
    void testConnection(const QString& server, const QString& port);
    // Page 2: the current row of accounts().
    WizardPage chooseAccount();
    // Pages 3 and 4.
    WizardPage goToSignIn();
    WizardPage openUpdatePage();
    WizardPage back();
    // Page 4: every status text goes to status before its step runs.
    PosSignInResult signIn(const QString& name, const QString& password, const Status& status);

private:
    WizardPage afterAccount();
    bool connect(const QString& server, const QString& port);
    // The connection or the local file is open: the state, the endpoint stored, page 3's tick.
    void opened(int netState, const QString& server, const QString& port);

    WizardPage m_page = WizardPage::Network;
    int m_softVer = 0;
    EndpointProposal m_proposal;
    bool m_linkVisible = false;
    bool m_tick = false;
    DataSet m_accounts;
    QStringList m_operators;
    Pause m_pause;
};

}   // namespace qm::pos
