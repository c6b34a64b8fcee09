#include "core/lists/ImportRun.h"

namespace qm::lists {

QStringList importHeaderChoices(const workbook::Table& sheet)
{
    constexpr std::size_t kMaxColumns = 50;
    QStringList choices{QStringLiteral("无")};
    if (sheet.empty()) return choices;
    const auto& header = sheet.front();
    for (std::size_t c = 0; c < kMaxColumns && c < header.size(); ++c) {
        if (header[c].isEmpty()) break;
        choices << header[c];
    }
    return choices;
}

ImportLog::ImportLog(QString noun)
    : m_noun(std::move(noun)), m_lines{QStringLiteral("开始导入数据")}
{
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

const QStringList& ImportLog::finish()
{
    if (!m_finished) {
        m_finished = true;
        m_lines << QStringLiteral("导入") + m_noun + QStringLiteral("完成；导入成功%1个，导入失败%2个").arg(m_succeeded).arg(m_failed);
    }
    return m_lines;
}

} // namespace qm::lists
