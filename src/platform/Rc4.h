// The stream cipher RC4 and the key derivation of the CryptoAPI's default RSA_FULL
// provider: the stored password format of the settings files depends on both.
#pragma once

#include <QByteArray>

// The RC4 key that CryptDeriveKey(CALG_RC4, flags 0) gives from the SHA-1 hash of
// the pass phrase bytes: the first 16 bytes of the digest, no salt.
QByteArray DeriveRc4Key(const QByteArray& passPhrase);

// RC4 applied to data with the key (enciphering and deciphering are the same).
QByteArray Rc4Apply(const QByteArray& key, const QByteArray& data);
