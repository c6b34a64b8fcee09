#pragma once
// Pinyin initials: the short search codes of goods, couriers and repair stations
// ("电脑" -> "dn"), typed on a plain keyboard. The table and its rules live in
// platform/pinyin, which the server shares.
#include <QString>

namespace qm {

// Looks at the first character only. A Chinese character (U+4E00..U+9FA5) gives its first
// initial, followed by the initials of its other common readings unless onlyFirst is set
// ("行": "xh", or "x"). Any other first character gives the whole text unchanged.
QString GetPYIndex(const QString& text, bool onlyFirst);

// ASCII passes through; every Chinese character becomes its first initial; any other
// character (full-width punctuation, other scripts) is kept as it is.
QString GetStrPYIndex(const QString& text);

}   // namespace qm
