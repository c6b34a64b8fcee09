#pragma once
// The member import without its window: the fourteen member fields a sheet column can be
// mapped to, the automatic mapping by caption, one member record per data row (with the reason
// a row cannot be sent) and the run over the rows with its log.
#include "backoffice/members/MemberLogic.h"
#include "platform/workbook/Workbook.h"
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <optional>
#include <span>

namespace qm::members {

inline constexpr int kImportFields = 14;
enum ImportField {
    ImportCode,
    ImportName,
    ImportType,
    ImportPoints,
    ImportMoney,
    ImportConsumed,
    ImportJoined,
    ImportSex,
    ImportBirthday,
    ImportExpires,
    ImportTel,
    ImportIdNumber,
    ImportAddress,
    ImportRemark,
};
// "会员编号" ... "备注", the rows of the mapping grid.
const QStringList& importFieldCaptions();
// Per field the chosen column choice: 0 none ("无"), n the sheet's column n.
using ImportMapping = std::array<int, kImportFields>;
// Each field whose caption is exactly one of the header texts gets that column; the others none.
ImportMapping autoMapMembers(const QStringList& choices);

// A birthday cell as the editor stores it: "mm-dd" from "mm-dd", "m-d", a date text or a date
// cell, a day of the leap year 2000; empty for anything else.
QString importBirthday(const QString& cell);

struct ImportedMember {
    QString code;   // trimmed; empty ends the import
    QString name;   // the name cell as read, for the log
    MemberInput input;
    QString failure;   // why the row cannot be sent; empty when it can
};
// The mapped cells of the sheet's row (0-based; row 0 is the header) as a new member of the
// operator's branch: usable, no password, received 0 into "现金".
ImportedMember readMemberRow(const workbook::Table& sheet, int row, const ImportMapping& mapping,
                             const QString& operatorName, const QString& chainId);

struct MemberImportRun {
    QStringList log;
    int succeeded = 0;
    int failed = 0;
};
// Rows sent in one call: the server commits once per group rather than once per row, and a
// group is short enough that the counters' sales never wait long behind it.
inline constexpr int kImportGroupRows = 200;
// Sends a group of rows: per row, in the same order, empty when the member was added,
// otherwise why not.
using SaveMembers = std::function<QStringList(std::span<const MemberInput> members)>;
// Rows 2, 3, ... up to the first empty code (at most row 65535), in groups of
// kImportGroupRows; a row that cannot be sent or is refused is logged with its reason, the
// others go on; the log keeps the sheet's order.
MemberImportRun runMemberImport(const workbook::Table& sheet, const ImportMapping& mapping, const QString& operatorName,
                                const QString& chainId, const SaveMembers& save);

// The reasons of a group's rows from the call's answer: the local error when it never got an
// answer (result none), the server's text for each row when it refused the whole call, else
// each row's Result_Str of the reply packet (which must hold a row per member sent).
QStringList importOutcomes(std::optional<int> result, const QString& replyText, const QString& localError,
                           const rpc::Variant& reply, std::size_t rows);

}   // namespace qm::members
