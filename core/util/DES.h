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

}  // namespace qm
