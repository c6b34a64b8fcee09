/*
 * Forwards both pinyin lookups unchanged to platform/pinyin, so a change there shows up here
 * directly.
 */
#include "core/util/PYIndexUnit.h"

#include "platform/pinyin/Pinyin.h"

namespace qm {

QString GetPYIndex(const QString& text, bool onlyFirst) { return pinyin::firstCharacterInitials(text, onlyFirst); }

QString GetStrPYIndex(const QString& text) { return pinyin::initials(text); }

}   // namespace qm
