#pragma once
// The generated initials table (PinyinTable.cpp, made by tools/gen_pyindex.py).
#include <cstddef>

namespace qm::pyindex {

constexpr char16_t kFirst = 0x4E00;
constexpr char16_t kLast = 0x9FA5;
constexpr std::size_t kSlot = 3;
constexpr std::size_t kTableSize = (kLast - kFirst + 1) * kSlot;

// Three characters per code point from kFirst to kLast: lower-case initials, most common
// reading first, padded with spaces.
extern const char kTable[kTableSize + 1];

}   // namespace qm::pyindex
