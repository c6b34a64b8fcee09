/*
 * Holds the rules, packets and texts behind the member forms. For the card settings,
 * cardSettingsRefusal checks the input, scrambleCode turns the code into its stored form, and that
 * one result goes into both cardSetupSql and writeCardSettings; readCardSettings reverses it. For
 * members, kMemberFields describes the packet's layout and memberValues supplies the values in the
 * same order, for the editor's single row and the import's many. Both packets, and the one for
 * member types, pass through rowsPacket, which pairs fields and values by position alone.
 */
#include "backoffice/members/MemberLogic.h"
#include "core/pickers/PickerLogic.h"
#include "core/util/DES.h"
#include "platform/dataset/DataSet.h"
#include "platform/ini/IniFile.h"
#include "platform/types/Format.h"
#include <QDate>
#include <QDir>
#include <cmath>
#include <span>
#include <utility>
#include <vector>

namespace qm::members {

namespace {

const QString kIc = QStringLiteral("IC");

// Empty text passes, so a code that is not set is not refused for its characters.
bool isHex(const QString& text)
{
    for (QChar c : text)
        if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F'))) return false;
    return true;
}

using Field = PacketField;

// The member record packet: the import sends the first 24, the editor all 26 and the
// password-clearing mark the server reads as false when it is absent.
constexpr Field kMemberFields[] = {
    {"M_ID", FieldType::String, 50},         {"M_Name", FieldType::String, 200},
    {"M_NameShort", FieldType::String, 200}, {"M_Type", FieldType::String, 100},
    {"Add_RQ", FieldType::String, 50},       {"M_Integral", FieldType::Integer, 0},
    {"M_Money", FieldType::Float, 0},        {"M_Consume", FieldType::Float, 0},
    {"M_Pass", FieldType::String, 50},       {"M_State", FieldType::Boolean, 0},
    {"End_Data", FieldType::String, 50},     {"M_Sex", FieldType::String, 10},
    {"BirState", FieldType::Integer, 0},     {"M_Birthday", FieldType::String, 10},
    {"M_Tel", FieldType::String, 50},        {"M_Credentials", FieldType::String, 50},
    {"M_Address", FieldType::String, 250},   {"u_name", FieldType::String, 50},
    {"M_Bz", FieldType::String, 250},        {"zdsj", FieldType::Boolean, 0},
    {"End_Rq", FieldType::String, 20},       {"Chain_ID", FieldType::String, 20},
    {"ssje", FieldType::Float, 0},           {"fkfs", FieldType::String, 20},
    {"OpenID", FieldType::String, 50},       {"NickName", FieldType::String, 100},
    {"M_Pass_Clear", FieldType::Boolean, 0},
};

constexpr Field kTypeFields[] = {
    {"id", FieldType::String, 20},    {"M_T_Name", FieldType::String, 50}, {"Dzl", FieldType::Float, 0},
    {"M_T_Jf", FieldType::Float, 0},  {"sx", FieldType::Float, 0},         {"xx", FieldType::Float, 0},
    {"sjbz", FieldType::String, 100},
};

}   // namespace

// Any kind other than CardM1 gets the 6-digit code.
QString factoryCode(int kind) { return kind == CardM1 ? QStringLiteral("FFFFFFFFFFFF") : QStringLiteral("FFFFFF"); }

QString codeNote(int kind)
{
    return QStringLiteral("原始密码为：") + factoryCode(kind)
        + (kind == CardM1 ? QStringLiteral("，长度必须是12位。") : QStringLiteral("，长度必须是6位。"));
}

QString readerDescription()
{
    const QString folder = IniFile::sys_Setup().readString(kIc, QStringLiteral("SimFolder")).trimmed();
    if (folder.isEmpty()) return QStringLiteral("本机没有设置读卡器");
    return QStringLiteral("本机使用模拟读卡器（") + QDir::toNativeSeparators(folder) + QStringLiteral("）");
}

CardSettings readCardSettings()
{
    const IniFile ini = IniFile::sys_Setup();
    CardSettings s;
    s.on = ini.readBool(kIc, QStringLiteral("ICzt"), false);
    s.kind = ini.readInteger(kIc, QStringLiteral("IClx"), 0);
    s.port = ini.readInteger(kIc, QStringLiteral("ICdk"), 0);
    const QString stored = ini.readString(kIc, QStringLiteral("ICPWD"));
    if (!stored.isEmpty()) {
        try {
            // Text that cannot be unscrambled leaves the code empty, while the switch, kind and
            // port read above are kept.
            s.code = UncrypStr(stored, CardPasswordKey());
        } catch (const ScramblerError&) {
            s.code.clear();
        }
    }
    return s;
}

QString cardSettingsRefusal(const CardSettings& s)
{
    const QString code = s.code.trimmed();
    // The checks for presence and length apply only while the card is switched on; the hex check
    // further down also applies when it is off. So an empty code passes with the card off, but
    // "12G" is refused either way.
    if (s.on && code.isEmpty()) return QStringLiteral("IC卡密码不能为空，请重新输入！");
    if (s.on && s.kind == Card4442 && code.size() != 6) return QStringLiteral("IC卡密码必须是6位，请重新输入！");
    if (s.on && s.kind == CardM1 && code.size() != 12) return QStringLiteral("IC卡密码必须是12位，请重新输入！");
    // The reader takes the code as hex digits; anything else could never be presented.
    if (!isHex(code)) return QStringLiteral("IC卡密码只能由0-9和A-F组成，请重新输入！");
    return {};
}

bool scrambleCode(const QString& code, QString* scrambled, QString* error)
{
    // Cleared first, so a failure does not leave an earlier result with the caller. An empty code
    // returns before the key is needed and can be saved on a workstation without one.
    scrambled->clear();
    if (code.trimmed().isEmpty()) return true;
    try {
        *scrambled = EncrypStr(code.trimmed(), CardPasswordKey());
        return true;
    } catch (const ScramblerError&) {
        *error = QStringLiteral("没有设置IC卡密码的加密密钥（Deploy.ini [IC] CardKey），不能保存！");
        return false;
    }
}

// Takes the code only from scrambled; s.code is in clear and is not used here. On is written as
// -1, off as 0.
QString cardSetupSql(const CardSettings& s, const QString& scrambled)
{
    // The scrambled text is hex digits only (or empty), so it stands in the quotes as it is.
    return QStringLiteral(" update Sys_Setup set IC=%1,IC_LX=%2,IC_DK=%3,IC_MM='%4'")
        .arg(s.on ? -1 : 0)
        .arg(s.kind)
        .arg(s.port)
        .arg(scrambled);
}

void writeCardSettings(const CardSettings& s, const QString& scrambled)
{
    IniFile ini = IniFile::sys_Setup();
    ini.writeBool(kIc, QStringLiteral("ICzt"), s.on);
    ini.writeInteger(kIc, QStringLiteral("IClx"), s.kind);
    ini.writeInteger(kIc, QStringLiteral("ICdk"), s.port);
    ini.writeString(kIc, QStringLiteral("ICPWD"), scrambled);
}

rpc::Variant rowsPacket(std::span<const PacketField> fields, const std::vector<std::vector<Value>>& rows)
{
    // The field definitions must be in place before createDataSet, which sets up the table the
    // rows are appended to. An empty rows list still gives a packet with its fields.
    DataSet ds;
    for (const PacketField& f : fields) ds.addFieldDef(QString::fromLatin1(f.name), f.type, f.size);
    ds.createDataSet();
    for (const std::vector<Value>& values : rows) {
        ds.append();
        // Needs at least as many values per row as there are fields; a shorter row would be read
        // past its end.
        for (std::size_t i = 0; i < fields.size(); ++i) ds.setValue(QString::fromLatin1(fields[i].name), values[i]);
        ds.post();
    }
    return rpc::Variant::fromDataSet(ds);
}

rpc::Variant oneRow(std::span<const PacketField> fields, const std::vector<Value>& values)
{
    return rowsPacket(fields, {values});
}

namespace {

// Every column of kMemberFields, in its order, as the editor and the import give them.
std::vector<Value> memberValues(const MemberInput& in)
{
    return {in.id.trimmed(),
            in.name.trimmed(),
            QString(),
            in.type,
            in.joined,
            Value(in.points),
            Value(in.money),
            Value(in.consumed),
            in.password,
            in.disabled,
            in.expires,
            in.sex,
            qint64(in.birthKind),
            in.birthday,
            in.tel,
            in.idNumber,
            in.address,
            in.operatorName,
            in.remark,
            in.upgrades,
            QString(),
            in.chainId,
            Value(in.received),
            in.account,
            in.openId,
            in.nickName,
            in.clearPassword};
}

}   // namespace

rpc::Variant memberPacket(const MemberInput& in)
{
    MemberInput edited = in;
    edited.remark = in.remark.trimmed();
    return oneRow(kMemberFields, memberValues(edited));
}

rpc::Variant importPacket(std::span<const MemberInput> members)
{
    constexpr std::size_t kImported = 24;
    std::vector<std::vector<Value>> rows;
    rows.reserve(members.size());
    for (const MemberInput& in : members) {
        std::vector<Value> values = memberValues(in);
        // Drops the values of OpenID, NickName and M_Pass_Clear, to match the 24 fields passed
        // below.
        values.resize(kImported);
        rows.push_back(std::move(values));
    }
    return rowsPacket(std::span<const Field>(kMemberFields).first(kImported), rows);
}

// The name is compared without regard to case. Number and yes/no fields and unknown names both
// give 0, so a caller that takes the result as a limit would refuse any text for them.
int memberFieldWidth(const QString& field)
{
    for (const Field& f : kMemberFields)
        if (f.type == FieldType::String && field.compare(QLatin1String(f.name), Qt::CaseInsensitive) == 0)
            return f.size;
    return 0;
}

std::optional<QString> birthdayText(int month, int day)
{
    // 0 and 0 means no birthday, which is a valid empty answer and differs from none. One box
    // alone at 0, as in month 0 and day 5, makes an invalid date and gives none.
    if (month == 0 && day == 0) return QString();
    const QDate d(2000, month, day);
    if (!d.isValid()) return std::nullopt;
    return d.toString(QStringLiteral("MM-dd"));
}

std::optional<double> amountEntry(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty()) return 0.0;
    const std::optional<double> v = qm::fmt::parseNumber(t);
    // The size is checked without the sign, so a large negative number is refused too, while a
    // small one is accepted.
    if (!v || pickers::tooLarge(std::abs(*v))) return std::nullopt;
    return v;
}

QString typeListSql() { return QStringLiteral("select M_T_Name,dzl from Member_Type order by id"); }

QString discountText(double dzl) { return qm::fmt::general(dzl) + QStringLiteral("折"); }

QString rangeText(double from, double to, const QString& fromText, const QString& toText)
{
    // The numbers decide, but the texts are shown: 0 and 1000 give "升级区间为：0元至1000元", and only two
    // zeros give "无".
    if (from == 0 && to == 0) return QStringLiteral("无");
    return QStringLiteral("升级区间为：") + fromText + QStringLiteral("元至") + toText + QStringLiteral("元");
}

rpc::Variant typePacket(const TypeInput& in)
{
    // The values follow the order of kTypeFields. The id goes as text, so a new type is sent as
    // "0".
    return oneRow(kTypeFields,
                  {QString::number(in.id), in.name.trimmed(), in.dzl, in.pointsRate, in.from, in.to, in.rangeText});
}

}   // namespace qm::members
