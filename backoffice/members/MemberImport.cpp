/*
 * Turns a member sheet into saved members and a log of what happened to the rows. autoMapMembers
 * pairs columns with fields by caption, readMemberRow builds a MemberInput from a row under that
 * mapping, and runMemberImport walks the rows, hands good records in groups to the caller's
 * SaveMembers and logs the others. A bad row travels as text in ImportedMember::failure, not as an
 * exception, so one row cannot stop the run. The network call stays with the caller, who can build
 * the answers with importOutcomes.
 */
#include "backoffice/members/MemberImport.h"
#include "core/lists/ImportRun.h"
#include "core/lists/ListTools.h"
#include "platform/rpc/Variant.h"
#include "platform/types/Format.h"
#include <QDate>
#include <QRegularExpression>
#include <cmath>

namespace qm::members {

namespace {

constexpr int kLastRow = 65535;   // 1-based, as the sheet counts

// "yyyy-mm-dd" of a date the shared date reader takes; empty otherwise.
QString dateText(const QString& text)
{
    try {
        return ChangeDateTime(text.trimmed()).date().toString(QStringLiteral("yyyy-MM-dd"));
    } catch (const ConvertError&) {
        return {};
    }
}

// Text that Currency::parse does not take becomes a default Currency; unlike a fractional points
// cell, it does not fail the row.
Currency amount(const QString& text) { return Currency::parse(text.trimmed()).value_or(Currency()); }

// The texts and the packet field each goes into, for the width check.
struct Text {
    QString MemberInput::*member;
    const char* field;
    const char* caption;
};
const Text kTexts[] = {
    {&MemberInput::id, "M_ID", "会员编号"},           {&MemberInput::name, "M_Name", "会员姓名"},
    {&MemberInput::type, "M_Type", "会员类型"},       {&MemberInput::sex, "M_Sex", "性别"},
    {&MemberInput::tel, "M_Tel", "联系电话"},         {&MemberInput::idNumber, "M_Credentials", "证件号码"},
    {&MemberInput::address, "M_Address", "联系地址"}, {&MemberInput::remark, "M_Bz", "备注"},
};

}   // namespace

const QStringList& importFieldCaptions()
{
    static const QStringList captions{
        QStringLiteral("会员编号"), QStringLiteral("会员姓名"), QStringLiteral("会员类型"), QStringLiteral("会员积分"),
        QStringLiteral("卡内金额"), QStringLiteral("累计消费"), QStringLiteral("加入日期"), QStringLiteral("性别"),
        QStringLiteral("会员生日"), QStringLiteral("到期日期"), QStringLiteral("联系电话"), QStringLiteral("证件号码"),
        QStringLiteral("联系地址"), QStringLiteral("备注")};
    return captions;
}

ImportMapping autoMapMembers(const QStringList& choices)
{
    ImportMapping m{};
    const QStringList& fields = importFieldCaptions();
    for (int f = 0; f < kImportFields; ++f) {
        // The search starts at 1 because choice 0 is the "无" entry, so an index found here is
        // already the sheet's column number. A missing caption gives -1, stored as 0; with
        // duplicate headers the first one wins.
        const qsizetype at = choices.indexOf(fields[f], 1);
        m[std::size_t(f)] = at > 0 ? int(at) : 0;
    }
    return m;
}

QString importBirthday(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty()) return {};
    static const QRegularExpression monthDay(QStringLiteral("^(\\d{1,2})-(\\d{1,2})$"));
    // "2-29" becomes "02-29", while "2-30" matches the pattern but is no day, so it ends as empty
    // text and is not tried as a full date.
    if (const QRegularExpressionMatch m = monthDay.match(t); m.hasMatch())
        return birthdayText(m.captured(1).toInt(), m.captured(2).toInt()).value_or(QString());
    const QString date = dateText(t);
    // Drops the "yyyy-" part: "1990-05-17" leaves "05-17".
    return date.isEmpty() ? QString() : date.mid(5);
}

ImportedMember readMemberRow(const workbook::Table& sheet, int row, const ImportMapping& m, const QString& operatorName,
                             const QString& chainId)
{
    const auto at = [&](ImportField f) { return lists::sheetCell(sheet, row, m[std::size_t(f)]); };
    const auto mapped = [&](ImportField f) { return m[std::size_t(f)] > 0; };
    ImportedMember out;
    out.code = at(ImportCode).trimmed();
    out.name = at(ImportName);
    MemberInput& in = out.input;
    in.id = out.code;
    in.name = out.name.trimmed();
    in.type = at(ImportType);
    in.joined = dateText(at(ImportJoined));
    in.expires = dateText(at(ImportExpires));
    in.sex = at(ImportSex);
    in.birthday = importBirthday(at(ImportBirthday));
    in.tel = at(ImportTel);
    in.idNumber = at(ImportIdNumber);
    in.address = at(ImportAddress);
    // The prefix counts towards the width check below: its 5 characters leave 245 of the 250 of
    // M_Bz for the cell's own text. An unmapped remark stays empty, without the prefix.
    if (mapped(ImportRemark)) in.remark = QStringLiteral("导入会员；") + at(ImportRemark);
    in.money = amount(at(ImportMoney));
    in.consumed = amount(at(ImportConsumed));
    in.operatorName = operatorName;
    in.chainId = chainId;
    in.account = QStringLiteral("现金");

    // Points are whole numbers: a fraction does not fit the field and fails the row.
    const QString points = at(ImportPoints).trimmed();
    // Text that is no number leaves points at 0 and the row goes on; "12.5" or a value beyond
    // 2147483647 fails it.
    if (const std::optional<double> p = qm::fmt::parseNumber(points)) {
        if (*p != std::floor(*p) || std::abs(*p) > 2147483647.0) {
            out.failure = QStringLiteral("'%1'不是有效的整数积分").arg(points);
            return out;
        }
        in.points = qint64(*p);
    }
    for (const Text& t : kTexts) {
        const int width = memberFieldWidth(QString::fromLatin1(t.field));
        // The widths come from the packet's own field table, so a longer text is refused here with
        // its caption. The first text that is too long decides the reason.
        if ((in.*t.member).size() > width) {
            out.failure = QStringLiteral("%1超过%2个字符").arg(QString::fromUtf8(t.caption)).arg(width);
            return out;
        }
    }
    return out;
}

MemberImportRun runMemberImport(const workbook::Table& sheet, const ImportMapping& mapping, const QString& operatorName,
                                const QString& chainId, const SaveMembers& save)
{
    lists::ImportLog log(QStringLiteral("会员"));
    std::vector<MemberInput> group;
    // The sender works on the shared group vector and empties it after saving, so the next group
    // starts from nothing. The answers must match the group's rows in number and order.
    lists::GroupedRows rows(log, kImportGroupRows, [&] {
        const QStringList answers = save(group);
        group.clear();
        return answers;
    });
    // The index is 0-based: it starts after the header, and the last one, 65534, is the sheet's
    // row 65535.
    for (int row = 1; row < kLastRow; ++row) {
        ImportedMember r = readMemberRow(sheet, row, mapping, operatorName, chainId);
        if (r.code.isEmpty()) break;
        if (!r.failure.isEmpty()) {
            rows.notSent(r.name, r.failure);
            continue;
        }
        // The record joins the group before the row is reported, so the group is complete if the
        // report makes it due for sending.
        group.push_back(std::move(r.input));
        rows.added(r.name);
    }
    // Sends the last, partly filled group; it has to come before the log is finished and the
    // totals are read.
    rows.flush();
    MemberImportRun run;
    run.log = log.finish();
    run.succeeded = log.succeeded();
    run.failed = log.failed();
    return run;
}

QStringList importOutcomes(std::optional<int> result, const QString& replyText, const QString& localError,
                           const rpc::Variant& reply, std::size_t rows)
{
    return lists::groupOutcomes(result, replyText, localError, reply, rows);
}

}   // namespace qm::members
