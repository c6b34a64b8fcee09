#include "core/lists/ImportRun.h"

namespace qm::lists {

QStringList sheetHeadings(const workbook::Table& sheet, std::size_t maxColumns)
{
    QStringList headings;
    if (sheet.empty()) return headings;
    const auto& header = sheet.front();
    for (std::size_t c = 0; c < maxColumns && c < header.size(); ++c) {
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

const QStringList& ImportLog::finish()
{
    if (!m_finished) {
        m_finished = true;
        m_lines << QStringLiteral("导入") + m_noun + QStringLiteral("完成；导入成功%1个，导入失败%2个").arg(m_succeeded).arg(m_failed);
    }
    return m_lines;
}

} // namespace qm::lists
