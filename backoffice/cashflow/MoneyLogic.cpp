/*
 * Works out from plain text which keys an amount box takes, what amount the text stands for and
 * which failed check an entry dialog reports; the functions keep no state.
 */
#include "backoffice/cashflow/MoneyLogic.h"

namespace qm::cashflow {

AmountKey amountKey(const QString& text, bool selecting, QChar key)
{
    if (key == QLatin1Char('\r') || key == QLatin1Char('\n')) return AmountKey::MoveOn;
    if (key == QLatin1Char('\b')) return AmountKey::Accept;
    const bool digit = key >= QLatin1Char('0') && key <= QLatin1Char('9');
    if (!digit && key != QLatin1Char('.') && key != QLatin1Char('-')) return AmountKey::Drop;
    if (key == QLatin1Char('.') && (text.isEmpty() || text.contains(QLatin1Char('.')))) return AmountKey::Drop;
    if (key == QLatin1Char('-') && !selecting && (!text.isEmpty() || text.contains(QLatin1Char('-'))))
        return AmountKey::Drop;
    const qsizetype point = text.indexOf(QLatin1Char('.'));
    // In "12.34" the count is 5 - 2 - 1 = 2, so another digit is dropped; "12.3" still takes one.
    if (!selecting && point >= 0 && text.size() - point - 1 >= 2) return AmountKey::Drop;
    return AmountKey::Accept;
}

std::optional<Currency> amountOf(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty()) return Currency();
    return Currency::parse(t);
}

QString firstRefusal(std::initializer_list<EntryCheck> checks, int* field)
{
    // List order is priority: later failures stay unreported until the earlier ones pass.
    for (const EntryCheck& c : checks)
        if (c.failed) {
            if (field) *field = c.field;
            return c.text;
        }
    if (field) *field = 0;
    return {};
}

}   // namespace qm::cashflow
