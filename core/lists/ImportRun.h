#pragma once
// What the workbook imports share without a window: the column choices of a sheet's header
// row, the log of a run (a line per row, then the count) and the rows sent in groups.
#include "platform/workbook/Workbook.h"
#include <QString>
#include <QStringList>
#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

namespace qm::rpc {
class Variant;
}

namespace qm::lists {

// The texts of the first row from column 1, at most maxColumns, up to the first empty cell;
// entry n - 1 is the sheet's column n.
QStringList sheetHeadings(const workbook::Table& sheet, std::size_t maxColumns);
// "无" followed by sheetHeadings of 50 columns; choice n is the sheet's column n.
QStringList importHeaderChoices(const workbook::Table& sheet);
// The text of a cell: row 0-based (0 is the header), column as a choice (1-based, 0 none);
// empty outside the sheet.
QString sheetCell(const workbook::Table& sheet, int row, int column);

// "开始导入数据" (unless left out), then per row "导入<noun>：<name>成功" or "...失败，失败原因：<why>", closed by
// "导入<noun>完成；导入成功n个，导入失败m个".
class ImportLog {
public:
    explicit ImportLog(QString noun, bool openingLine = true);
    // An empty failure is a row saved.
    void row(const QString& name, const QString& failure);
    // The closing count line is added once, on the first call.
    const QStringList& finish();

    int succeeded() const { return m_succeeded; }
    int failed() const { return m_failed; }
    const QStringList& lines() const { return m_lines; }

private:
    QString m_noun;
    QStringList m_lines;
    int m_succeeded = 0;
    int m_failed = 0;
    bool m_finished = false;
};

// A row's reason when the server's answer says nothing of it.
extern const QString kNoRowAnswer;

// The answer of a grouped call (core/catalogue/GroupedCalls.h) as a reason per row sent, empty
// for a row booked: the local error for each row when the call got no answer (result none),
// the server's text for each when it refused the whole call, else each row's Result_Str of the
// answer packet, which must hold a row per row sent. `refused` goes before a server's text,
// `local` before a local error.
QStringList groupOutcomes(std::optional<int> result, const QString& replyText, const QString& localError,
                          const rpc::Variant& reply, std::size_t rows, const QString& refused = {},
                          const QString& local = {});

// The rows of a run sent in groups and logged in the order they were read: a row held back
// with the failure found before sending, the others with their group's answer.
class GroupedRows {
public:
    // Sends the rows added since the last send; answers per row, in order, why it was not
    // booked (empty: booked).
    using Send = std::function<QStringList()>;
    GroupedRows(ImportLog& log, int perGroup, Send send);
    void notSent(const QString& name, const QString& failure);
    // The row is in the group now; a full group goes at once.
    void added(const QString& name);
    // Sends what is left; the log then holds every row.
    void flush();

private:
    struct Pending {
        QString name;
        QString failure;
        bool sent;
    };
    ImportLog& m_log;
    int m_perGroup;
    Send m_send;
    std::vector<Pending> m_pending;
    int m_inGroup = 0;
};

}   // namespace qm::lists
