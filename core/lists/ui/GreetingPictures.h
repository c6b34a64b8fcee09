#pragma once
// The twelve holiday greeting pictures, drawn by the program itself: 487 x 365, the holiday's
// name and wishes, and a close mark in the top right corner (closeMarkRect()).
#include <QPixmap>
#include <QRect>

namespace qm::greeting {

inline constexpr int kPictureWidth = 487;
inline constexpr int kPictureHeight = 365;

QPixmap picture(int n);   // 1 to 12; null for any other n
QRect closeMarkRect();

}   // namespace qm::greeting
