/*
 * Turns Chinese characters into pinyin initials by direct indexing into one flat table, without a
 * search. slotOf checks nothing, so inTable has to accept the character first.
 */
#include "platform/pinyin/Pinyin.h"

#include "platform/pinyin/PinyinTable.h"

namespace qm::pinyin {
namespace {

bool inTable(char16_t c) { return c >= pyindex::kFirst && c <= pyindex::kLast; }

// U+4E02 lies 2 past kFirst, so its slot starts at offset 2 * 3 = 6.
const char* slotOf(char16_t c) { return pyindex::kTable + std::size_t(c - pyindex::kFirst) * pyindex::kSlot; }

}   // namespace

QString firstCharacterInitials(const QString& text, bool onlyFirst)
{
    if (text.isEmpty()) return {};
    const char16_t c = text.front().unicode();
    if (!inTable(c)) return text;
    const char* slot = slotOf(c);
    QString result{QChar(slot[0])};
    if (!onlyFirst) {
        // Slots have no terminator: a full one ends by the count, a shorter one at its padding
        // space.
        for (std::size_t i = 1; i < pyindex::kSlot && slot[i] != ' '; ++i) result += QChar(slot[i]);
    }
    return result;
}

QString initials(const QString& text)
{
    QString result;
    result.reserve(text.size());
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        // Same answer as firstCharacterInitials(ch, true), without a temporary string per character.
        result += inTable(c) ? QChar(slotOf(c)[0]) : ch;
    }
    return result;
}

}   // namespace qm::pinyin
