/*
 * Checks the RC4 step against a known key stream, then the string cipher built on it: fixed
 * answers, round trips, damaged hex input and where the pass phrases come from. FixedLead pins the
 * lead byte that each enciphered string starts with, so the outputs can be repeated. It has to
 * stay alive across the calls it pins, and it resets the source to nullptr when it goes.
 */
#include "Rc4.h"
#include "TestSupport.h"
#include "UnitCrypt.h"

#include <gtest/gtest.h>

namespace
{
const QString kPhrase = QStringLiteral("abcdefghijklmnopqrstuv");

struct FixedLead {
    // Installs a source that always answers b; with two alive, the later one answers, and
    // destruction runs in reverse order, the later one first.
    explicit FixedLead(int b)
    {
        SetCryptLeadByteSource([b] { return b; });
    }
    ~FixedLead() { SetCryptLeadByteSource(nullptr); }
};
} // namespace

TEST(UnitCrypt, Rc4MatchesPublishedVectors)
{
    // RFC 6229, key 0x0102030405, key stream bytes 0..15.
    const QByteArray ks = Rc4Apply(QByteArray::fromHex("0102030405"), QByteArray(16, '\0'));
    EXPECT_EQ(ks.toHex().toUpper(), QByteArray("B2396305F03DC027CCC3524A0A1118A8"));
}

TEST(UnitCrypt, KnownAnswerWithFixedLeadByte)
{
    // Computed from SHA-1(pass phrase)[0..15] as the RC4 key.
    FixedLead lead(0x2A);
    EXPECT_EQ(EncryptString(QString::fromUtf8("пароль"), kPhrase, CALG_RC4),
              QStringLiteral("3C196271EA33CDA02BE1336F5D"));
    EXPECT_EQ(DecryptString(QStringLiteral("3C196271EA33CDA02BE1336F5D"), kPhrase, CALG_RC4),
              QString::fromUtf8("пароль"));
    FixedLead zero(0);
    EXPECT_EQ(EncryptString(QString(), kPhrase, CALG_RC4), QStringLiteral("16"));
}

TEST(UnitCrypt, RoundTrips)
{
    const QString texts[] = {QString(), QStringLiteral("abc"), QString::fromUtf8("Пароль «М.Е.Док» №1"),
                             QString(200, QLatin1Char('x'))};
    for (const QString& t : texts) {
        const QString hex = EncryptString(t, kPhrase, CALG_RC4);
        // One lead byte plus the UTF-8 bytes, two hex digits each: "abc" gives 2 * (3 + 1) = 8
        // digits, and the empty string gives 2.
        EXPECT_EQ(hex.size(), 2 * (t.toUtf8().size() + 1));
        EXPECT_EQ(hex, hex.toUpper());
        EXPECT_EQ(DecryptString(hex, kPhrase, CALG_RC4), t);
    }
}

TEST(UnitCrypt, LeadByteChangesOnlyFirstDigits)
{
    QString a, b;
    {
        FixedLead l(1);
        a = EncryptString(QStringLiteral("secret"), kPhrase, CALG_RC4);
    }
    {
        FixedLead l(200);
        b = EncryptString(QStringLiteral("secret"), kPhrase, CALG_RC4);
    }
    // Only the lead byte differs between the two runs, so everything after the first two digits
    // must match.
    EXPECT_NE(a.left(2), b.left(2));
    EXPECT_EQ(a.mid(2), b.mid(2));
}

TEST(UnitCrypt, DamagedAndWrongInput)
{
    FixedLead lead(7);
    const QString hex = EncryptString(QStringLiteral("secret"), kPhrase, CALG_RC4);
    // A trailing odd digit is ignored, and a pair that is not hex reads as 32: "41ZZ4" gives 0x41,
    // then 32, and drops the lone 4.
    EXPECT_EQ(DecryptString(hex + QStringLiteral("A"), kPhrase, CALG_RC4), QStringLiteral("secret"));
    EXPECT_NE(DecryptString(hex, QStringLiteral("zyxwvutsrqponmlkjihgfedcba"), CALG_RC4),
              QStringLiteral("secret"));
    EXPECT_EQ(HexPairToByte(QStringLiteral("ZZ")), 32);
    EXPECT_EQ(HexToBytes(QStringLiteral("41ZZ4")), QByteArray("A "));
    EXPECT_EQ(DecryptString(QString(), kPhrase, CALG_RC4), QString());
    // Without a pass phrase, or with another algorithm, nothing is enciphered.
    EXPECT_EQ(EncryptString(QStringLiteral("secret"), QString(), CALG_RC4), QString());
    EXPECT_EQ(EncryptString(QStringLiteral("secret"), kPhrase, 0x6602), QString());
}

TEST(UnitCrypt, PassPhrasesComeFromSettings)
{
    TempProgramFolder dir;
    // Before SECRETS.INI exists the phrase is empty. The later call must see the written file, so
    // that first empty answer must not be kept.
    EXPECT_EQ(FirmPassPhrase(), QString());
    ASSERT_TRUE(dir.Write(
        QStringLiteral("SECRETS.INI"),
        "[Crypt]\nFirmPassPhrase=abcdefghijklmnopqrstuv\nServerPassPhrase=ABCDEFGHIJKLMNOPQRSTUVWXYZ\n"));
    EXPECT_EQ(FirmPassPhrase(), kPhrase);
    EXPECT_EQ(ServerPassPhrase(), QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ"));
}
