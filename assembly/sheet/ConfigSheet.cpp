/*
 * Keeps the sheet's figures as text and parses them again whenever a sum is needed, so the price
 * and quantity cells are the source for computed amounts. An edit passes through setCell to
 * recompute, which stores what rowAmount returns. The footer calls rowAmount itself and does not
 * read the stored amount cell. Added and emptied rows start from the same defaults, while template
 * rows take their amount from the query.
 */
#include "assembly/sheet/ConfigSheet.h"
#include "platform/dataset/DataSet.h"
#include "platform/types/Format.h"
#include "core/pricing/Pricing.h"
#include <algorithm>
#include <stdexcept>

namespace qm::desk {

const QStringList& columnTitles()
{
    static const QStringList titles{QStringLiteral("配件类型"), QStringLiteral("配件编号"), QStringLiteral("配件名称"),
                                    QStringLiteral("规格型号"), QStringLiteral("单价"),     QStringLiteral("数量"),
                                    QStringLiteral("总金额"),   QStringLiteral("保修说明")};
    return titles;
}

const std::array<int, kColumnCount>& designWidths()
{
    // Widths pair with columnTitles by position and follow the Column enum. A new column needs an
    // entry here too: one left out at the end would become width 0 without a compile error.
    static const std::array<int, kColumnCount> widths{92, 126, 201, 176, 99, 80, 90, 288};
    return widths;
}

QString moneyText(double value) { return fmt::fixed2(value); }

QString quantityText(double value) { return fmt::general(value); }

double cellNumber(const QString& text) { return fmt::parseNumber(text).value_or(0.0); }

void ConfigSheet::setCell(int r, int c, const QString& text)
{
    // A bad row throws through at(), but the column index is unchecked and must lie in 0 to
    // kColumnCount - 1.
    m_rows.at(std::size_t(r))[std::size_t(c)] = text;
    if (c == ColPrice || c == ColQty) recompute(r);
}

void ConfigSheet::recompute(int r)
{
    SheetRow& row = m_rows.at(std::size_t(r));
    row[ColAmount] = moneyText(rowAmount(*this, r).toDouble());
}

Currency rowAmount(const ConfigSheet& sheet, int r)
{
    try {
        const Currency price = Currency::fromDouble(cellNumber(sheet.cell(r, ColPrice)));
        // No value from lineAmount counts as zero, as the overflow below does, so such a row adds
        // nothing to the footer instead of stopping the sum.
        return pricing::lineAmount(price, cellNumber(sheet.cell(r, ColQty))).value_or(Currency());
    } catch (const std::overflow_error&) {   // a price beyond what money holds
        return Currency();
    }
}

bool ConfigSheet::hasPart(int r) const
{
    const SheetRow& row = m_rows.at(std::size_t(r));
    return !row[ColType].trimmed().isEmpty() && !row[ColId].trimmed().isEmpty();
}

void ConfigSheet::clear() { m_rows.clear(); }

int ConfigSheet::addRow(const QString& type)
{
    SheetRow row;
    row[ColType] = type;
    row[ColPrice] = moneyText(0);
    row[ColQty] = quantityText(1);
    row[ColAmount] = moneyText(0);
    m_rows.push_back(row);
    return rowCount() - 1;
}

void ConfigSheet::clearPart(int r)
{
    SheetRow& row = m_rows.at(std::size_t(r));
    // Copied first, because row refers to the stored row and the reset below wipes its type.
    const QString type = row[ColType];
    row = SheetRow{};
    row[ColType] = type;
    row[ColPrice] = moneyText(0);
    row[ColQty] = quantityText(1);
    row[ColAmount] = moneyText(0);
}

void ConfigSheet::removeRows(QList<int> rows)
{
    // With a single row the requested indexes are not looked at: that row is reset whatever the
    // list holds.
    if (rowCount() == 1) {
        clearPart(0);
        m_rows[0][ColType].clear();
        return;
    }
    // Highest index first, since erasing a row shifts those after it: {1,3,1} becomes {3,1}, and
    // row 1 is still in place once row 3 is gone. A duplicate left in would erase the row that
    // moved up.
    std::sort(rows.begin(), rows.end(), std::greater<>());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    for (int r : rows)
        if (r >= 0 && r < rowCount()) m_rows.erase(m_rows.begin() + r);
}

int ConfigSheet::addPartType(const QString& type)
{
    if (rowCount() == 1 && m_rows[0][ColType].trimmed().isEmpty()) {
        clearPart(0);
        m_rows[0][ColType] = type;
        return 0;
    }
    return addRow(type);
}

bool ConfigSheet::moveRow(int r, int step)
{
    const int to = r + step;
    if (r < 0 || r >= rowCount() || to < 0 || to >= rowCount() || step == 0) return false;
    std::swap(m_rows[std::size_t(r)], m_rows[std::size_t(to)]);
    return true;
}

void ConfigSheet::loadBlank(const QStringList& partTypes)
{
    m_rows.clear();
    for (const QString& type : partTypes) addRow(type);
}

bool ConfigSheet::loadTemplate(DataSet& lines)
{
    if (!lines.active() || lines.isEmpty()) return false;
    const auto text = [&](const char* f) { return lines.valueIfAny(QLatin1String(f)).toString(); };
    const auto number = [&](const char* f) { return lines.valueIfAny(QLatin1String(f)).toDouble(); };
    m_rows.clear();
    for (lines.first(); !lines.eof(); lines.next()) {
        SheetRow row;
        row[ColType] = text("Style_P_ID");
        row[ColId] = text("P_ID");
        row[ColName] = text("P_Name");
        row[ColModel] = text("P_Brand");
        row[ColPrice] = moneyText(number("dj"));
        row[ColQty] = quantityText(number("sl"));
        row[ColAmount] = moneyText(number("zje"));
        row[ColNote] = text("Style_Content");
        m_rows.push_back(row);
    }
    return true;
}

QString ConfigSheet::footerCount() const { return QStringLiteral("记录数：") + QString::number(rowCount()); }

QString ConfigSheet::footerQuantity() const
{
    double sum = 0;
    for (const SheetRow& row : m_rows) sum += cellNumber(row[ColQty]);
    return quantityText(sum);
}

QString ConfigSheet::footerAmount() const
{
    Currency sum;
    for (int r = 0; r < rowCount(); ++r) sum += rowAmount(*this, r);
    return moneyText(sum.toDouble());
}

QString ConfigSheet::GetStr(int column) const
{
    QString out;
    for (const SheetRow& row : m_rows) out += row[std::size_t(column)];
    // The count label makes the type column's result non-empty even on a sheet without rows.
    if (column == ColType) out += footerCount();
    if (column == ColQty) out += footerQuantity();
    if (column == ColAmount) out += footerAmount();
    return out;
}

}   // namespace qm::desk
