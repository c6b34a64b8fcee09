#pragma once
// Pinyin initials of Chinese text ("电脑" -> "dn"): the short search codes the programs show
// and the server stores in every *_NameShort column. No Gui, so the server links it.
#include <QString>

namespace qm::pinyin {

// Looks at the first character only. A Chinese character (U+4E00..U+9FA5) gives its first
// initial, followed by the initials of its other common readings unless onlyFirst is set
// ("行": "xh", or "x"). Any other first character gives the whole text unchanged.
QString firstCharacterInitials(const QString& text, bool onlyFirst);

// ASCII passes through; every Chinese character becomes its first initial; any other
// character (full-width punctuation, other scripts) is kept as it is.
QString initials(const QString& text);

}   // namespace qm::pinyin
