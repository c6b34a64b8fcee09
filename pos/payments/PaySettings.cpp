/*
 * Reads, checks and stores the counter's payment settings in one ini section. Callers work with
 * plain values; scrambling happens at the edges, in readScrambled on the way in and in the
 * scrambled helper of writePaySettings on the way out, both with the byte from QmPayScrambleKey.
 * writePaySettings does not repeat the checks, so validatePaySettings has to be called first. Both
 * use the same conditions for each group of fields, so what is checked is what gets written;
 * change them together.
 */
#include "pos/payments/PaySettings.h"

#include "core/util/DES.h"
#include "platform/ini/IniFile.h"
#include "platform/ini/ProgramFolder.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace qm::pos {
namespace {

// The same QmPayScramble serves reading and writing, so applying it twice with one byte has to
// give the text back.
QString readScrambled(const IniFile& ini, const QString& key, std::uint8_t byte)
{
    return QmPayScramble(ini.readString(kPaySection, key), byte);
}

// The checks of one field: empty, too long for the scrambled form, or not storable.
std::optional<PayRefusal> checkField(PayPage page, const QString& field, const QString& value,
                                     const QString& emptyMessage, bool scrambled, std::uint8_t byte)
{
    const QString v = value.trimmed();
    // Emptiness is tested first so that the field's own message appears; the two later checks
    // concern scrambled fields alone.
    if (v.isEmpty()) return PayRefusal{page, field, emptyMessage};
    if (scrambled && v.size() > kQmPayScrambledLength)
        return PayRefusal{page, field, QStringLiteral("该项不能超过%1个字符！").arg(kQmPayScrambledLength)};
    // Tests the scrambled form, since that is what goes into the file: a harmless plain text can
    // scramble into characters that cannot be stored.
    if (scrambled && !QmPayStorable(QmPayScramble(v, byte)))
        return PayRefusal{page, field, QStringLiteral("该项含有不能保存的字符，请重新输入！")};
    return std::nullopt;
}

QString copyPrivateKey(const QString& source)
{
    const QString target = inProgramFolder(kPrivateKeyCopy);
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) return QStringLiteral("私钥文件无法读取：") + in.errorString();
    // The source is read whole and closed before the target is opened, so the settings may name
    // the existing copy as their source.
    const QByteArray bytes = in.readAll();
    in.close();
    // QSaveFile writes to a temporary file that commit() renames over the target, so a failed
    // write leaves the earlier copy as it was.
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly)) return QStringLiteral("私钥文件无法复制：") + out.errorString();
    // The private key is the merchant's: nobody but the counter's own user reads the copy.
    out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // A short write skips commit(), and the temporary file is then discarded.
    if (out.write(bytes) != bytes.size() || !out.commit())
        return QStringLiteral("私钥文件无法复制：") + out.errorString();
    // Applied again by name, after the rename has put the new file in place.
    QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return {};
}

}   // namespace

// A missing key gives the default passed here: false for a switch, 1 for fs and 10 for kh, the
// same values QmPaySettings starts with. The fields read through readScrambled must be the ones
// writePaySettings scrambles; a field changed on one side alone would come back garbled.
QmPaySettings readPaySettings()
{
    const IniFile ini = IniFile::sysSetup();
    const std::uint8_t byte = QmPayScrambleKey();
    const QString& s = kPaySection;
    QmPaySettings p;
    p.Zfb = ini.readBool(s, QStringLiteral("Zfb"), false);
    p.Zfbzf = ini.readBool(s, QStringLiteral("Zfbzf"), false);
    p.Zfb_Appid = readScrambled(ini, QStringLiteral("Zfb_Appid"), byte);
    p.Zfb_subject = ini.readString(s, QStringLiteral("Zfb_subject"));
    p.Zfb_private = ini.readString(s, QStringLiteral("Zfb_private"));
    p.Wx = ini.readBool(s, QStringLiteral("Wx"), false);
    p.WxZf = ini.readBool(s, QStringLiteral("WxZf"), false);
    p.Wx_APP_ID = readScrambled(ini, QStringLiteral("Wx_APP_ID"), byte);
    p.Wx_MCH_ID = readScrambled(ini, QStringLiteral("Wx_MCH_ID"), byte);
    p.Wx_body = ini.readString(s, QStringLiteral("Wx_body"));
    p.Wx_KEYID = readScrambled(ini, QStringLiteral("Wx_KEYID"), byte);
    p.Sb = ini.readBool(s, QStringLiteral("Sb"), false);
    p.Sb_Shh = readScrambled(ini, QStringLiteral("Sb_Shh"), byte);
    p.Sb_Zdh = readScrambled(ini, QStringLiteral("Sb_Zdh"), byte);
    p.Sb_Lp = readScrambled(ini, QStringLiteral("Sb_Lp"), byte);
    p.Sb_Spbt = ini.readString(s, QStringLiteral("Sb_Spbt"));
    p.Xp = ini.readBool(s, QStringLiteral("Xp"), false);
    p.Print_Name = ini.readString(s, QStringLiteral("Print_Name"));
    p.Qz = ini.readBool(s, QStringLiteral("Qz"), false);
    p.Mdid = ini.readString(s, QStringLiteral("Mdid"));
    p.Mdmc = ini.readString(s, QStringLiteral("Mdmc"));
    p.fs = ini.readInteger(s, QStringLiteral("fs"), 1);
    p.kh = ini.readInteger(s, QStringLiteral("kh"), 10);
    return p;
}

std::optional<PayRefusal> validatePaySettings(const QmPaySettings& p)
{
    const std::uint8_t byte = QmPayScrambleKey();
    // The value pointers refer into p, so the table must not outlive the call. Messages are UTF-8
    // and field names plain ASCII, hence the two conversions in the loop.
    struct Check {
        bool applies;
        PayPage page;
        const char* field;
        const QString* value;
        const char* message;
        bool scrambled;
    };
    // Row order decides which refusal the user sees, as the loop stops at the first one. With Zfb
    // on, Zfbzf off, a good Zfb_Appid and both Zfb_subject and Zfb_private empty, the answer names
    // Zfb_subject.
    const Check checks[] = {
        {p.Zfb && !p.Zfbzf, PayPage::Alipay, "Zfb_Appid", &p.Zfb_Appid, "支付宝App ID不能为空！", true},
        {p.Zfb && !p.Zfbzf, PayPage::Alipay, "Zfb_subject", &p.Zfb_subject, "商品标题不能为空！", false},
        {p.Zfb && !p.Zfbzf, PayPage::Alipay, "Zfb_private", &p.Zfb_private, "请选择私钥文件！", false},
        {p.Wx && !p.WxZf, PayPage::WeChat, "Wx_APP_ID", &p.Wx_APP_ID, "公众号ID不能为空！", true},
        {p.Wx && !p.WxZf, PayPage::WeChat, "Wx_body", &p.Wx_body, "商品标题不能为空！", false},
        {p.Wx && !p.WxZf, PayPage::WeChat, "Wx_MCH_ID", &p.Wx_MCH_ID, "商户号不能为空！", true},
        {p.Wx && !p.WxZf, PayPage::WeChat, "Wx_KEYID", &p.Wx_KEYID, "密钥不能为空！", true},
        {p.Sb, PayPage::ScanPay, "Sb_Shh", &p.Sb_Shh, "商户号不能为空！", true},
        {p.Sb, PayPage::ScanPay, "Sb_Zdh", &p.Sb_Zdh, "终端号不能为空！", true},
        {p.Sb, PayPage::ScanPay, "Sb_Lp", &p.Sb_Lp, "令牌不能为空！", true},
        {p.Sb, PayPage::ScanPay, "Sb_Spbt", &p.Sb_Spbt, "商品标题不能为空！", false},
        {p.Xp, PayPage::Receipt, "Print_Name", &p.Print_Name, "请选择打印机！", false},
    };
    for (const Check& c : checks) {
        // Fields of a group that is switched off may stay empty or hold old text without blocking
        // the save.
        if (!c.applies) continue;
        if (auto refusal = checkField(c.page, QString::fromLatin1(c.field), *c.value, QString::fromUtf8(c.message),
                                      c.scrambled, byte))
            return refusal;
    }
    return std::nullopt;
}

QString writePaySettings(const QmPaySettings& p)
{
    // With Zfb and Zfbzf both on this is false: the two switches are written, but the stored
    // Zfb_Appid, subject and key path stay untouched.
    const bool alipayKeys = p.Zfb && !p.Zfbzf;
    const bool wechatKeys = p.Wx && !p.WxZf;
    // Copied before the first ini write, so a failure returns with the settings unchanged.
    if (alipayKeys) {
        const QString error = copyPrivateKey(p.Zfb_private);
        if (!error.isEmpty()) return error;
    }
    IniFile ini = IniFile::sysSetup();
    const std::uint8_t byte = QmPayScrambleKey();
    const QString& s = kPaySection;
    const auto text = [&](const char* key, const QString& value) {
        ini.writeString(s, QString::fromLatin1(key), value.trimmed());
    };
    // Trims before scrambling; spaces left in would become part of the scrambled text, out of
    // reach of a later trim.
    const auto scrambled = [&](const char* key, const QString& value) {
        ini.writeString(s, QString::fromLatin1(key), QmPayScramble(value.trimmed(), byte));
    };
    const auto flag = [&](const char* key, bool value) { ini.writeBool(s, QString::fromLatin1(key), value); };

    flag("Zfb", p.Zfb);
    flag("Zfbzf", p.Zfbzf);
    if (alipayKeys) {
        scrambled("Zfb_Appid", p.Zfb_Appid);
        text("Zfb_subject", p.Zfb_subject);
        // Stores the chosen path, not that of the copy, and untrimmed: it is the very string
        // copyPrivateKey opened.
        ini.writeString(s, QStringLiteral("Zfb_private"), p.Zfb_private);
    }
    flag("Wx", p.Wx);
    flag("WxZf", p.WxZf);
    if (wechatKeys) {
        scrambled("Wx_APP_ID", p.Wx_APP_ID);
        scrambled("Wx_MCH_ID", p.Wx_MCH_ID);
        text("Wx_body", p.Wx_body);
        scrambled("Wx_KEYID", p.Wx_KEYID);
    }
    flag("Sb", p.Sb);
    // When Sb is off its flag alone is written, so switching it on again brings the earlier values
    // back.
    if (p.Sb) {
        scrambled("Sb_Shh", p.Sb_Shh);
        scrambled("Sb_Zdh", p.Sb_Zdh);
        scrambled("Sb_Lp", p.Sb_Lp);
        text("Sb_Spbt", p.Sb_Spbt);
    }
    flag("Xp", p.Xp);
    if (p.Xp) {
        // Stored whole, so the window selects it again when it reopens.
        ini.writeString(s, QStringLiteral("Print_Name"), p.Print_Name);
        flag("Qz", p.Qz);
        text("Mdid", p.Mdid);
        text("Mdmc", p.Mdmc);
        ini.writeInteger(s, QStringLiteral("fs"), p.fs);
        ini.writeInteger(s, QStringLiteral("kh"), p.kh);
    }
    // Asked once after the last write, as the writes above return nothing that is checked.
    if (ini.lastSaveFailed()) return QStringLiteral("支付设置无法保存：") + ini.path();
    return {};
}

}   // namespace qm::pos
