#pragma once
// The counter's payment settings: SysSetup.ini [QmPay], read and written by the payment
// settings window, read by the settlement window, the payment dialogs and the simulated
// payment library. Seven values are kept scrambled (core/util QmPayScramble).
#include <QString>
#include <optional>

namespace qm::pos {

struct QmPaySettings {
    bool Zfb = false;
    bool Zfbzf = false;
    QString Zfb_Appid, Zfb_subject, Zfb_private;
    bool Wx = false;
    bool WxZf = false;
    QString Wx_APP_ID, Wx_MCH_ID, Wx_body, Wx_KEYID;
    bool Sb = false;
    QString Sb_Shh, Sb_Zdh, Sb_Lp, Sb_Spbt;
    bool Xp = false;
    QString Print_Name;
    bool Qz = false;
    QString Mdid, Mdmc;
    int fs = 1;
    int kh = 10;
};

// The settings file of the program folder, all values unscrambled. The defaults are the
// reader's (`Zfbzf` and `WxZf` false); the settlement window has its own defaults.
QmPaySettings readPaySettings();

// The pages of the settings window, in their order.
enum class PayPage { Alipay = 0, WeChat = 1, ScanPay = 2, Receipt = 3 };

// The first refusal of the settings as the window checks them: its page, the field's
// member name (also the control's name) and the text shown.
struct PayRefusal {
    PayPage page;
    QString field;
    QString message;
};
// Texts are taken trimmed. Beyond the window's checks a value that cannot be stored
// scrambled (QmPayStorable) is refused on its field.
std::optional<PayRefusal> validatePaySettings(const QmPaySettings& settings);

// Writes in the table's order; keys a switch leaves out keep their values. When Alipay is on
// without its only-settlement switch the key file is copied first into the program folder as
// "rsa_private_key.pem" (owner-only): a failed copy writes nothing and answers its text.
// Empty on success.
QString writePaySettings(const QmPaySettings& settings);

inline const QString kPaySection = QStringLiteral("QmPay");
inline const QString kPrivateKeyCopy = QStringLiteral("rsa_private_key.pem");

}   // namespace qm::pos
