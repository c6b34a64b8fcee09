#pragma once
// Reading the member code from an SLE4442 contact card through the workstation's reader.
// Each step shows its own failure ("系统信息") and answers false. The reader stays open
// between reads; each read closes and reopens it, so a changed port counts from the next one.
#include <QString>

namespace qm {

// Opens the reader on Sys_Setup.ini [IC] ICdk at 9600 baud.
bool Init_4442();
// An SLE4442 card is in the reader.
bool Test_4442();
// Presents the card code: [IC] ICPWD unscrambled, or the chip's factory code when it is
// empty. A code that is not six hex digits is never presented, nor is a code the same card
// refused last time: the chip locks for good after three refusals. An empty stored code, or one
// that unscrambles to nothing, stands for the factory code.
bool Pass_4442();
// The whole read; the member code (20 bytes from address 32, up to the first zero byte, blanks
// and control characters trimmed) in T_Str, which a failure leaves as it was.
bool Read_4442(QString& T_Str);

}   // namespace qm
