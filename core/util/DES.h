#pragma once
// The card-password scrambler. It keeps the member-card password from standing in plain text
// in Sys_Setup.ini [IC] ICPWD and Sys_Setup.IC_MM; it is a keyed scramble, not a cipher, and
// anyone holding the key (or a few samples) can undo it.
//
// Stored form: upper-case hex pairs, first a random start value, then one pair per byte of
// the text's UTF-8 form (one per character for ASCII, which is all a card password holds).
#include <QString>
#include <cstdint>
#include <stdexcept>

namespace qm {

// A malformed scrambled text (odd length, a pair that is not hex) or an unusable key.
class ScramblerError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The key is a non-empty text of characters below U+0100; otherwise ScramblerError.
QString EncrypStr(const QString& source, const QString& key);
// Same with a given start value instead of a random one (tests, fixed vectors).
QString EncrypStr(const QString& source, const QString& key, std::uint8_t start);

// "" gives ""; throws ScramblerError for a malformed text or an unusable key. Pairs may be
// upper- or lower-case.
QString UncrypStr(const QString& scrambled, const QString& key);

// The scrambler key: Deploy.ini (program folder) [IC] CardKey, or [Connection] Password when
// CardKey is absent or empty. Kept apart from the connection password so that a deployment
// can give them different values; "" when neither is set.
QString CardPasswordKey();

// The scramble of the payment settings ([QmPay] of SysSetup.ini), which the payment library
// reads back with the same byte: every character's code combined by exclusive or with one
// byte, so the one routine both scrambles and unscrambles. Nothing is padded or trimmed, so
// a value comes back exactly as it went in; at most kQmPayScrambledLength characters are kept.
inline constexpr qsizetype kQmPayScrambledLength = 60;
QString QmPayScramble(const QString& text, std::uint8_t key);

// The byte: Deploy.ini (program folder) [QmPay] ScrambleKey, decimal or "0x.."; a missing,
// zero or out-of-range value gives kQmPayDefaultScrambleKey, which maps printable ASCII onto
// U+00A0..U+00FE.
inline constexpr std::uint8_t kQmPayDefaultScrambleKey = 0x80;
std::uint8_t QmPayScrambleKey();

// Whether a scrambled value reads back from an ini file as written: no control character,
// no blank at either end (the reader trims them) and not wholly enclosed in matching quotes
// (the reader strips them).
bool QmPayStorable(const QString& scrambled);

}   // namespace qm
