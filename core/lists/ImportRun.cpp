/*
 * Takes workbook imports from sheet cells to a log in the order of the sheet. GroupedRows collects
 * rows, has its Send callback book them together and matches the returned reasons to the rows by
 * position; groupOutcomes builds such a list of reasons from a server answer. ImportLog words and
 * counts the lines. flush must follow the last row, because a group that is not full is otherwise
 * neither sent nor logged.
 */
#include "core/lists/ImportRun.h"
#include "core/catalogue/GroupedCalls.h"
#include "platform/dataset/PacketCodec.h"
#include "platform/rpc/Variant.h"

namespace qm::lists {

QStringList sheetHeadings(const workbook::Table& sheet, std::size_t maxColumns)
{
    QStringList headings;
    if (sheet.empty()) return headings;
    const auto& header = sheet.front();
    for (std::size_t c = 0; c < maxColumns && c < header.size(); ++c) {
        // Stops instead of skipping the blank: a skipped cell would shift the later headings away
        // from their column numbers.
        if (header[c].isEmpty()) break;
        headings << header[c];
    }
    return headings;
}

QStringList importHeaderChoices(const workbook::Table& sheet)
{
    return QStringList{QStringLiteral("无")} + sheetHeadings(sheet, 50);
}

QString sheetCell(const workbook::Table& sheet, int row, int column)
{
    if (column <= 0 || row < 0 || std::size_t(row) >= sheet.size()) return {};
    const auto& r = sheet[std::size_t(row)];
    // Rows are checked one by one, as a row may be shorter than the header.
    return std::size_t(column - 1) < r.size() ? r[std::size_t(column - 1)] : QString();
}

ImportLog::ImportLog(QString noun, bool openingLine) : m_noun(std::move(noun))
{
    if (openingLine) m_lines << QStringLiteral("开始导入数据");
}

void ImportLog::row(const QString& name, const QString& failure)
{
    const QString head = QStringLiteral("导入") + m_noun + QStringLiteral("：") + name;
    if (failure.isEmpty()) {
        ++m_succeeded;
        m_lines << head + QStringLiteral("成功");
    } else {
        ++m_failed;
        m_lines << head + QStringLiteral("失败，失败原因：") + failure;
    }
}

// A row logged after the first call would stand behind the count line and be missing from its
// numbers.
const QStringList& ImportLog::finish()
{
    if (!m_finished) {
        m_finished = true;
        m_lines << QStringLiteral("导入") + m_noun
                + QStringLiteral("完成；导入成功%1个，导入失败%2个").arg(m_succeeded).arg(m_failed);
    }
    return m_lines;
}

const QString kNoRowAnswer = QStringLiteral("服务器没有返回该行的导入结果");

// Each way out returns one entry per row sent, so the caller can match them by position.
QStringList groupOutcomes(std::optional<int> result, const QString& replyText, const QString& localError,
                          const rpc::Variant& reply, std::size_t rows, const QString& refused, const QString& local)
{
    const auto everyRow = [rows](const QString& why) { return QStringList(qsizetype(rows), why); };
    if (!result) return everyRow(localError.isEmpty() ? kNoRowAnswer : local + localError);
    if (*result != 0) return everyRow(replyText.isEmpty() ? kNoRowAnswer : refused + replyText);
    PacketContent answer;
    try {
        answer = PacketCodec::decode(reply.packetBytes());
    } catch (const PacketError& e) {
        return everyRow(QString::fromUtf8(e.what()));
    }
    const QString reason = QString::fromLatin1(catalogue::kGroupReason.data(),
                                               qsizetype(catalogue::kGroupReason.size()));
    qsizetype column = -1;
    for (qsizetype i = 0; i < answer.fields.size(); ++i)
        if (answer.fields[i].name.compare(reason, Qt::CaseInsensitive) == 0) column = i;
    // With 9 answers for 10 rows, no answer can be assigned to its row, so none is used.
    if (column < 0 || answer.rows.size() != rows) return everyRow(kNoRowAnswer);
    QStringList out;
    out.reserve(qsizetype(rows));
    for (const std::vector<Value>& r : answer.rows) {
        const QString why = r[std::size_t(column)].toString();
        // An empty reason must stay empty; the prefix alone would turn a booked row into a failed
        // one.
        out << (why.isEmpty() ? why : refused + why);
    }
    return out;
}

GroupedRows::GroupedRows(ImportLog& log, int perGroup, Send send)
    : m_log(log), m_perGroup(perGroup), m_send(std::move(send))
{}

void GroupedRows::notSent(const QString& name, const QString& failure)
{
    // Nothing waits for an answer: the row's line goes in at once.
    if (m_pending.empty()) {
        m_log.row(name, failure);
        return;
    }
    // Waits behind the rows already in the group to keep the order, without counting towards the
    // group's size.
    m_pending.push_back({name, failure, false});
}

void GroupedRows::added(const QString& name)
{
    m_pending.push_back({name, QString(), true});
    // With groups of 3, the rows A, B, a held-back X and C make four pending entries but three to
    // send, so C triggers the flush.
    if (++m_inGroup >= m_perGroup) flush();
}

void GroupedRows::flush()
{
    const QStringList answers = m_inGroup > 0 ? m_send() : QStringList();
    qsizetype next = 0;
    for (const Pending& p : m_pending) {
        if (!p.sent) {
            m_log.row(p.name, p.failure);
            continue;
        }
        m_log.row(p.name, next < answers.size() ? answers[next] : kNoRowAnswer);
        // Advances for sent rows only: in that example the answers 0, 1 and 2 go to A, B and C,
        // and X keeps its own failure.
        ++next;
    }
    m_pending.clear();
    m_inGroup = 0;
}

}   // namespace qm::lists
