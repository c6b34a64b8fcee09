#pragma once
// What the money entry dialogs decide without widgets: which keys the amount box takes and the
// amount the typed text stands for.
#include "platform/types/Currency.h"
#include <QString>
#include <initializer_list>
#include <optional>

namespace qm::cashflow {

enum class AmountKey { Accept, Drop, MoveOn };

// The amount box's key filter. `key` is the character typed ('\b' for Backspace, '\r' for Enter);
// `selecting` says a selection is about to be replaced by it. Digits, one leading "-", one "."
// after at least one character and at most two decimals; Enter moves on.
AmountKey amountKey(const QString& text, bool selecting, QChar key);

// The amount the box's text stands for: blank counts as 0; nullopt for anything that is not a
// number. Read straight from the decimal text, so no binary rounding creeps in.
std::optional<Currency> amountOf(const QString& text);

inline const QString kNoEmployee = QStringLiteral("经办人不能为空，请选择！");

// One check of an entry dialog: when `failed`, `text` is shown and box `field` takes the focus.
struct EntryCheck {
    bool failed;
    int field;
    QString text;
};
// The first failed check's text (empty when all pass); *field its box, 0 when none.
QString firstRefusal(std::initializer_list<EntryCheck> checks, int* field);

}   // namespace qm::cashflow
