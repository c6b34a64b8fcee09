#pragma once
#include <QString>

namespace qm {

// The operator's sign-in as the server accepted it (Yz_use, then czydl), or as the counter
// checked it offline, held in this process's memory only and never written anywhere. A new
// connection (Load_Server to the same endpoint, or Test_Net opening it again after a server
// restart) is signed in with it before its first call, without asking. A connection to another
// endpoint than the one the server accepted it at drops it; one checked offline goes with the
// counter to the server it connects to and belongs to that server once accepted there.
struct SignInProof {
    QString account;    // Client_Database; empty for the counter's offline sign-in
    QString name;       // U_Name
    QString password;   // as Yz_use took it
    int clientVersion = 0;
};
void rememberSignIn(const SignInProof& proof);
void forgetSignIn();
bool signInRemembered();
// The remembered operator signed in on the present connection (Yz_use and czydl, once per
// connection; an offline sign-in on the chosen account set): 0 when signed in, otherwise the
// refusal with the server's text, or why it could not be tried, in *reply. Call it inside
// callServer, whose check of the connection signs in first.
int signInRememberedAgain(QString* reply);

}   // namespace qm
