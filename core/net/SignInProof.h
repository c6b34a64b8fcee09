#pragma once
#include <QString>

namespace qm {

// The operator's sign-in as the server accepted it on this connection (Yz_use, then czydl),
// held in this process's memory only and never written anywhere. When Test_Net finds the
// connection gone and opens it again (the server was restarted, say), it proves and registers
// the same operator again before the next call, without asking; a refusal then is left to
// that call. A connection to another endpoint (Load_Server) starts without one.
struct SignInProof {
    QString account;    // Client_Database
    QString name;       // U_Name
    QString password;   // as Yz_use took it
    int clientVersion = 0;
};
void rememberSignIn(const SignInProof& proof);
void forgetSignIn();
bool signInRemembered();
// Proves the remembered operator's password (Yz_use) on the present connection to `account`,
// as a new connection needs before czydl (the counter going online, or uploading after an
// offline day); the server's result, its text in *reply. Call it inside callServer.
int proveRememberedSignIn(const QString& account, QString* reply);

} // namespace qm
