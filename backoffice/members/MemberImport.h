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

namespace qm::members {

inline constexpr int kImportFields = 14;
enum ImportField {
    ImportCode, ImportName, ImportType, ImportPoints, ImportMoney, ImportConsumed, ImportJoined, ImportSex,
    ImportBirthday, ImportExpires, ImportTel, ImportIdNumber, ImportAddress, ImportRemark,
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
    QString code;      // trimmed; empty ends the import
    QString name;      // the name cell as read, for the log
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
// Sends one row: empty when the member was added, otherwise why not.
using SaveMember = std::function<QString(const MemberInput& member)>;
// Rows 2, 3, ... up to the first empty code (at most row 65535); a failed row is logged and the
// next one goes on.
MemberImportRun runMemberImport(const workbook::Table& sheet, const ImportMapping& mapping, const QString& operatorName,
                                const QString& chainId, const SaveMember& save);

} // namespace qm::members
