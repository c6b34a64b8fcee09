/*
 * Turns the rows of a customer sheet into records and sends them to the server in groups. The
 * header texts give the column choices, the mapping built from them tells readRow which column
 * supplies which field, and runImport gathers the rows and hands them to the save function it was
 * given. saveImportRows, with a data set bound to it, can serve as that function: it fills one
 * packet, makes one server call and turns the outcome into one answer per row for the log.
 */
#include "backoffice/partners/CustomerImport.h"
#include "backoffice/partners/PartnerLists.h"
#include "core/catalogue/GroupedCalls.h"
#include "core/lists/ImportRun.h"
#include "core/net/U_Public.h"
#include "platform/dataset/DataSet.h"

namespace qm::partners {

namespace {

constexpr int kLastRow = 65535;   // 1-based, as the sheet counts

// Checks only the default group size at compile time; a different perGroup passed to runImport is
// not covered.
static_assert(kImportGroupRows <= catalogue::kMaxGroupRows);

void appendImportRow(DataSet& cds, const ImportRow& row, const QString& operatorName);

}   // namespace

const QStringList& importTargetCaptions()
{
    // The order must match the ImportTarget enum, because autoMap uses the same index for the
    // caption and for the mapping entry.
    static const QStringList captions{
        QStringLiteral("客户编号"), QStringLiteral("客户名称"), QStringLiteral("客户类型"),
        QStringLiteral("联系人"),   QStringLiteral("联系电话"), QStringLiteral("联系地址"),
        QStringLiteral("备注"),     QStringLiteral("期初金额"), QStringLiteral("业务员")};
    return captions;
}

QStringList headerChoices(const workbook::Table& sheet) { return lists::importHeaderChoices(sheet); }

ImportMapping autoMap(const QStringList& choices)
{
    ImportMapping m{};
    const QStringList& targets = importTargetCaptions();
    for (int t = 0; t < kImportTargets; ++t) {
        // The search starts at 1 to pass over the "无" entry, so the index found is already the
        // 1-based column. With choices 无, 客户名称, 客户编号 the result is Code = 2 and Name = 1. A
        // missing caption gives -1 and is stored as 0, and of two equal headers the first wins.
        const qsizetype at = choices.indexOf(targets[t], 1);
        m[std::size_t(t)] = at > 0 ? int(at) : 0;
    }
    return m;
}

ImportRow readRow(const workbook::Table& sheet, int row, const ImportMapping& m)
{
    const auto at = [&](ImportTarget t) { return lists::sheetCell(sheet, row, m[std::size_t(t)]); };
    ImportRow r;
    // Trimming makes a code of nothing but blanks empty, which runImport takes as the end of the
    // data.
    r.code = at(Code).trimmed();
    r.name = at(Name);
    r.type = at(Type).trimmed();
    r.linkman = at(Linkman);
    r.tel = at(Tel);
    r.address = at(Address);
    r.remark = at(Remark);
    r.salesman = at(Salesman);
    // An amount that cannot be parsed becomes zero and does not reject the row.
    r.amount = Currency::parse(at(Amount).trimmed()).value_or(Currency());
    return r;
}

void fillImportPacket(DataSet& cds, std::span<const ImportRow> rows, const QString& operatorName)
{
    createCustomerPacket(cds, true);
    for (const ImportRow& row : rows) appendImportRow(cds, row, operatorName);
}

QStringList saveImportRows(DataSet& cds, std::span<const ImportRow> rows)
{
    PublicState& s = pub();
    fillImportPacket(cds, rows, s.U_Name);
    // The packet is built from cds, so the records have to be filled in before this line.
    const OleVariant packet = OleVariant::fromDataSet(cds);
    OleVariant reply;
    QString localError;
    const std::optional<int> result = callServerQuiet(
        [&] { return s._Server->Update_Khxx_Pl(s.Client_Database, s.Result_Str, packet, reply); }, &localError);
    return lists::groupOutcomes(result, s.Result_Str, localError, reply, rows.size(),
                                QStringLiteral("服务器返回提示！"), QStringLiteral("本地提示：") + QChar(13));
}

// Reads one row at a time and lets GroupedRows decide when the collected group is saved. With 1200
// filled rows and 500 per group the saves carry 500, 500 and 200 rows.
ImportRun runImport(const workbook::Table& sheet, const ImportMapping& mapping, const SaveImportRows& save,
                    int perGroup)
{
    lists::ImportLog log(QStringLiteral("客户"));
    std::vector<ImportRow> group;
    lists::GroupedRows rows(log, perGroup, [&] {
        // The answers are matched to rows by position, so the group is emptied only after the save
        // and starts the next one from nothing.
        const QStringList answers = save(group);
        group.clear();
        return answers;
    });
    for (int row = 1; row < kLastRow; ++row) {
        ImportRow r = readRow(sheet, row, mapping);
        if (r.code.isEmpty()) break;
        // The name is copied first because the row is moved into the group. The row must be in the
        // group before added() is called, since that call may trigger the save that reads it.
        const QString name = r.name;
        group.push_back(std::move(r));
        rows.added(name);
    }
    // Sends the last, incomplete group; without it those rows would be missing from the log and
    // the counts.
    rows.flush();
    ImportRun run;
    run.log = log.finish();
    run.succeeded = log.succeeded();
    run.failed = log.failed();
    return run;
}

namespace {

void appendImportRow(DataSet& cds, const ImportRow& row, const QString& operatorName)
{
    cds.append();
    cds.setValue(QStringLiteral("C_ID"), row.code);
    cds.setValue(QStringLiteral("C_Name"), row.name);
    cds.setValue(QStringLiteral("C_NameShort"), QString());
    cds.setValue(QStringLiteral("C_Type"), QString());
    cds.setValue(QStringLiteral("C_Linkman"), row.linkman);
    cds.setValue(QStringLiteral("C_Tel"), row.tel);
    cds.setValue(QStringLiteral("C_Address"), row.address);
    cds.setValue(QStringLiteral("C_ZT"), QString());
    cds.setValue(QStringLiteral("C_Stop"), false);
    cds.setValue(QStringLiteral("C_Money"), row.amount);
    cds.setValue(QStringLiteral("C_Birthday"), QString());
    cds.setValue(QStringLiteral("C_BZ"), row.remark);
    cds.setValue(QStringLiteral("CarNO"), QString());
    // The opening amount goes into both C_Money and Customer_Qcje.
    cds.setValue(QStringLiteral("Customer_Qcje"), row.amount);
    cds.setValue(QStringLiteral("xszk"), Currency::fromInt(1));
    cds.setValue(QStringLiteral("C_Personnel_Name"), row.salesman);
    cds.setValue(QStringLiteral("mr"), false);
    cds.setValue(QStringLiteral("mrsj"), 0);
    cds.setValue(QStringLiteral("U_Name"), operatorName);
    // The sheet supplies a type name and not a type code, so the name travels here while C_Type
    // stays empty.
    cds.setValue(QStringLiteral("NoteName"), row.type);
    cds.post();
}

}   // namespace

}   // namespace qm::partners
