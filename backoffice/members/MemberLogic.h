#pragma once
// What the member forms compute, without widgets: the workstation's card settings and their
// save, the member record packet, the birthday text, the member type packet and range text.
#include "platform/rpc/Variant.h"
#include "platform/types/Currency.h"
#include "platform/dataset/DataSet.h"
#include <QString>
#include <optional>
#include <span>
#include <vector>

namespace qm::members {

// One field of a one-row packet the member forms send.
struct PacketField {
    const char* name;
    FieldType type;
    int size;
};
// The packet of one row holding values in the fields' order.
rpc::Variant oneRow(std::span<const PacketField> fields, const std::vector<Value>& values);
// The same with any number of rows.
rpc::Variant rowsPacket(std::span<const PacketField> fields, const std::vector<std::vector<Value>>& rows);

// ---- card settings (Sys_Setup.ini [IC], shared in Sys_Setup IC, IC_LX, IC_DK, IC_MM)

enum CardKind { Card4442 = 0, CardM1 = 1 };

struct CardSettings {
    bool on = false;       // ICzt
    int kind = Card4442;   // IClx
    int port = 0;          // ICdk: COM1, COM2, COM3, USB
    QString code;          // the card code in clear, as the code box shows it
};

// The chips' published factory codes: what an empty stored code stands for.
QString factoryCode(int kind);
// The red note beside the code box: "原始密码为：FFFFFF，长度必须是6位。".
QString codeNote(int kind);
// The card reader this workstation reads with, for the hint under the settings.
QString readerDescription();

// [IC] as stored; a code that does not unscramble reads as empty.
CardSettings readCardSettings();
// The first refusal of the save's checks ("IC卡密码不能为空，请重新输入！" ...); empty when the
// settings may be saved.
QString cardSettingsRefusal(const CardSettings& s);
// The scrambled form of the code: "" for an empty code; false with *error when the scrambler
// has no key.
bool scrambleCode(const QString& code, QString* scrambled, QString* error);
QString cardSetupSql(const CardSettings& s, const QString& scrambled);
// Writes ICzt, IClx, ICdk and ICPWD; every other key of the file stays.
void writeCardSettings(const CardSettings& s, const QString& scrambled);

// ---- the member record

struct MemberInput {
    QString id, name, type, joined, expires, sex, birthday, tel, idNumber, address, operatorName, remark;
    QString chainId, account, openId, nickName, password;
    qint64 points = 0;
    Currency money, consumed, received;
    bool disabled = false, upgrades = false, clearPassword = false;
    int birthKind = 0;
};

// The 26-field record packet in its order, then M_Pass_Clear: one row.
rpc::Variant memberPacket(const MemberInput& in);

// The import's records, a row each: the first 24 fields of the same packet (no WeChat
// binding, which the server then leaves as it is).
rpc::Variant importPacket(std::span<const MemberInput> members);
// The width of a text field of the record packet (0 for the others).
int memberFieldWidth(const QString& field);

// The birthday of the month and day boxes as "mm-dd": "" when both are 0, none when the
// day does not exist in the leap year 2000.
std::optional<QString> birthdayText(int month, int day);

// The type list's statement and the text of a discount in it ("0.95折").
QString typeListSql();
QString discountText(double dzl);

// An amount or number box's text: 0 when empty; none when it is no number or above
// 999999999, which kBadAmount tells the operator.
std::optional<double> amountEntry(const QString& text);
inline const QString kBadAmount = QStringLiteral("请输入正确的数字（不能超过999999999）！");

// ---- member types

struct TypeInput {
    qint64 id = 0;   // 0 for a new type
    QString name;
    double dzl = 1;
    double pointsRate = 0;     // yuan per point
    double from = 0, to = 0;   // the upgrade range
    QString rangeText;
};

// "升级区间为：" + start + "元至" + end + "元" from the boxes' texts as shown, or "无" when both
// bounds are 0.
QString rangeText(double from, double to, const QString& fromText, const QString& toText);
rpc::Variant typePacket(const TypeInput& in);
inline const QString kTypeListSql = QStringLiteral("select * from Member_Type order by id");

}   // namespace qm::members
