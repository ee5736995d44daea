/*
 * Turns a pass phrase into a 16-byte key from its SHA-1 digest and runs the RC4 keystream over
 * data. Applying Rc4Apply twice with one key gives the data back, so the same function both
 * enciphers and deciphers.
 */
#include "Rc4.h"

#include <QCryptographicHash>
#include <array>
#include <utility>

QByteArray DeriveRc4Key(const QByteArray& passPhrase)
{
    // SHA-1 gives 20 bytes; the first 16 are the key, for an empty phrase too.
    return QCryptographicHash::hash(passPhrase, QCryptographicHash::Sha1).left(16);
}

QByteArray Rc4Apply(const QByteArray& key, const QByteArray& data)
{
    // An empty key leaves the data as it is.
    if (key.isEmpty())
        return data;
    std::array<unsigned char, 256> s{};
    for (int i = 0; i < 256; ++i)
        s[i] = static_cast<unsigned char>(i);
    unsigned j = 0;
    for (int i = 0; i < 256; ++i) {
        // Key scheduling: the key bytes repeat over the 256 steps, so each byte of a 16-byte key
        // is used 16 times.
        j = (j + s[i] + static_cast<unsigned char>(key[i % key.size()])) & 0xFF;
        std::swap(s[i], s[j]);
    }
    QByteArray out(data);
    unsigned i = 0;
    j = 0;
    for (int n = 0; n < out.size(); ++n) {
        i = (i + 1) & 0xFF;
        j = (j + s[i]) & 0xFF;
        std::swap(s[i], s[j]);
        out[n] = static_cast<char>(static_cast<unsigned char>(out[n]) ^ s[(s[i] + s[j]) & 0xFF]);
    }
    return out;
}
