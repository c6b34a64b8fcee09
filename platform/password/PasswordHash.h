#pragma once
// Operators' passwords are kept as salted PBKDF2-HMAC-SHA256 hashes, written as
// "pbkdf2$<iterations>$<salt hex>$<hash hex>"; never in clear.
#include <QString>

namespace qm {

inline constexpr int kPasswordIterations = 60000;

QString hashPassword(const QString& password, int iterations = kPasswordIterations);

// True when password matches the stored value. A stored value that is not a hash (a password
// written in clear by an older tool) is compared as it is; *needsRehash then asks the caller to
// replace it with a hash.
bool verifyPassword(const QString& password, const QString& stored, bool* needsRehash = nullptr);

bool isPasswordHash(const QString& stored);

// PBKDF2-HMAC-SHA256 (RFC 8018), exposed for its test vectors.
QByteArray pbkdf2Sha256(const QByteArray& password, const QByteArray& salt, int iterations, int length);

}   // namespace qm
