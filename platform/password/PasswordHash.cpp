/*
 * Turns passwords into storable text of the form pbkdf2$iterations$salt$hash, with salt and hash
 * in hex, and checks sign-ins against it. Checking repeats the derivation with the iterations and
 * salt taken from the stored text, so entries made with different counts keep working. Stored text
 * of another form is compared as the password itself, and a match asks the caller to rehash.
 */
#include "platform/password/PasswordHash.h"
#include <QRandomGenerator>
#include <QStringList>
#include <openssl/evp.h>

namespace qm {

// OpenSSL's PBKDF2 keeps the key's HMAC pads hashed once: a sign-in's check is some 20 times
// quicker than HMAC rebuilt at every iteration, at the same strength.
QByteArray pbkdf2Sha256(const QByteArray& password, const QByteArray& salt, int iterations, int length)
{
    QByteArray out(length, Qt::Uninitialized);
    if (PKCS5_PBKDF2_HMAC(password.constData(), int(password.size()),
                          reinterpret_cast<const unsigned char*>(salt.constData()), int(salt.size()), iterations,
                          EVP_sha256(), length, reinterpret_cast<unsigned char*>(out.data()))
        != 1)
        return {};
    return out;
}

QString hashPassword(const QString& password, int iterations)
{
    QByteArray salt(16, Qt::Uninitialized);
    // The 16 bytes are filled as four 32-bit words; the second pointer is the end, not a length.
    QRandomGenerator::system()->generate(reinterpret_cast<quint32*>(salt.data()),
                                         reinterpret_cast<quint32*>(salt.data() + salt.size()));
    const QByteArray hash = pbkdf2Sha256(password.toUtf8(), salt, iterations, 32);
    return QStringLiteral("pbkdf2$%1$%2$%3")
        .arg(iterations)
        .arg(QString::fromLatin1(salt.toHex()), QString::fromLatin1(hash.toHex()));
}

bool isPasswordHash(const QString& stored)
{
    // Three separators mean four parts, which lets verifyPassword index up to parts[3].
    return stored.startsWith(QLatin1String("pbkdf2$")) && stored.count(QLatin1Char('$')) == 3;
}

// Gathers differences over the full length instead of stopping at the first, so the time taken
// does not tell where two equally long values part.
static bool sameBytes(const QByteArray& a, const QByteArray& b)
{
    if (a.size() != b.size()) return false;
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

bool verifyPassword(const QString& password, const QString& stored, bool* needsRehash)
{
    if (needsRehash) *needsRehash = false;
    if (!isPasswordHash(stored)) {
        const bool same = sameBytes(password.toUtf8(), stored.toUtf8());
        if (same && needsRehash) *needsRehash = true;
        return same;
    }
    const QStringList parts = stored.split(QLatin1Char('$'));
    bool ok = false;
    const int iterations = parts[1].toInt(&ok);
    // The upper bound keeps a damaged count from tying up a sign-in.
    if (!ok || iterations < 1 || iterations > 10'000'000) return false;
    const QByteArray salt = QByteArray::fromHex(parts[2].toLatin1());
    const QByteArray expected = QByteArray::fromHex(parts[3].toLatin1());
    // An empty expected hash would equal the empty array that a failed derivation returns.
    if (salt.isEmpty() || expected.isEmpty()) return false;
    return sameBytes(pbkdf2Sha256(password.toUtf8(), salt, iterations, int(expected.size())), expected);
}

}   // namespace qm
