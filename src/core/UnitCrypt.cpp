/*
 * Turns bytes into upper-case hex and back, and encrypts a string with RC4 under a passphrase. A
 * lead byte goes in front of the UTF-8 text before encryption and is dropped after decryption, so
 * one text gives up to 256 different results. The lead byte comes from the global random generator
 * unless SetCryptLeadByteSource installs a source. The firm and server passphrases are read from
 * the settings file named by their keys.
 */
#include "UnitCrypt.h"

#include "IniFile.h"
#include "Rc4.h"
#include "SettingKeys.h"
#include "UnitType.h"

#include <QRandomGenerator>

namespace
{

std::function<int()>& LeadByteSource()
{
    static std::function<int()> source;
    return source;
}

int NextLeadByte()
{
    // A set source is masked to its low byte: 300 gives 44.
    if (LeadByteSource())
        return LeadByteSource()() & 0xFF;
    return static_cast<int>(QRandomGenerator::global()->bounded(256));
}

int HexValue(QChar c)
{
    const ushort u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    return -1;
}

QString SecretSetting(const TSettingKey& key)
{
    return ReadSetting(TIniFile(SettingsFilePath(key.File)), key);
}

} // namespace

QString NibbleToHexChar(int nibble)
{
    nibble &= 0x0F;
    // The nibble is masked first, so 11 gives 'B' and 27 also gives 'B'.
    return QString(QChar(nibble < 10 ? '0' + nibble : 'A' + nibble - 10));
}

QString ByteToHex(unsigned char byte)
{
    return NibbleToHexChar(byte >> 4) + NibbleToHexChar(byte & 0x0F);
}

QString BytesToHex(const QByteArray& bytes)
{
    QString s;
    s.reserve(bytes.size() * 2);
    for (char b : bytes)
        s += ByteToHex(static_cast<unsigned char>(b));
    return s;
}

unsigned char HexPairToByte(const QString& pair)
{
    // Anything other than exactly two characters reads as a blank, just as a non-hex pair does.
    if (pair.size() != 2)
        return 32;
    const int hi = HexValue(pair[0]);
    const int lo = HexValue(pair[1]);
    if (hi < 0 || lo < 0)
        return 32; // a pair that is no hexadecimal number reads as a blank
    return static_cast<unsigned char>(hi * 16 + lo);
}

QByteArray HexToBytes(const QString& hex)
{
    QByteArray out;
    // A trailing odd character is skipped: "ABC" yields one byte.
    for (int i = 0; i + 1 < hex.size(); i += 2)
        out.append(static_cast<char>(HexPairToByte(hex.mid(i, 2))));
    return out;
}

QString EncryptString(const QString& clearText, const QString& passPhrase, int algId)
{
    // An empty result stands for failure: another algorithm id or an empty passphrase.
    if (algId != CALG_RC4 || passPhrase.isEmpty())
        return QString(); // never hand back the clear text for storing
    QByteArray data;
    data.append(static_cast<char>(NextLeadByte()));
    data.append(clearText.toUtf8());
    return BytesToHex(Rc4Apply(DeriveRc4Key(passPhrase.toUtf8()), data));
}

QString DecryptString(const QString& hexText, const QString& passPhrase, int algId)
{
    if (hexText.isEmpty() || passPhrase.isEmpty())
        return QString();
    const QByteArray bytes = HexToBytes(hexText);
    // For other ids the hex bytes are read as UTF-8 as they stand, with no lead byte removed.
    if (algId != CALG_RC4)
        return QString::fromUtf8(bytes);
    const QByteArray clear = Rc4Apply(DeriveRc4Key(passPhrase.toUtf8()), bytes);
    return QString::fromUtf8(clear.mid(1));
}

QString FirmPassPhrase()
{
    return SecretSetting(Setting::FirmPassPhrase);
}

QString ServerPassPhrase()
{
    return SecretSetting(Setting::ServerPassPhrase);
}

// An empty function brings back the random generator.
void SetCryptLeadByteSource(std::function<int()> source)
{
    LeadByteSource() = std::move(source);
}
