// The string cipher of stored passwords: RC4 keyed from the SHA-1 hash of a pass
// phrase, one random lead byte, upper-case hexadecimal text.
#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

constexpr int CALG_RC4 = 0x6801;

QString EncryptString(const QString& clearText, const QString& passPhrase, int algId);
QString DecryptString(const QString& hexText, const QString& passPhrase, int algId);

QString NibbleToHexChar(int nibble);
QString ByteToHex(unsigned char byte);
QString BytesToHex(const QByteArray& bytes);
unsigned char HexPairToByte(const QString& pair);
QByteArray HexToBytes(const QString& hex);

// The two pass phrases are installation settings, read from "SECRETS.INI" beside the
// program (section "Crypt", keys "FirmPassPhrase" and "ServerPassPhrase"). An
// installation without them enciphers nothing: EncryptString then gives the empty text.
QString FirmPassPhrase();
QString ServerPassPhrase();

// The source of the random lead byte (0..255); tests fix it. Null restores the default.
void SetCryptLeadByteSource(std::function<int()> source);
