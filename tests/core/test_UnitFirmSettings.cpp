/*
 * Tests LoadFirmSettings and FirmSettingsEdrpou against FIRM_SETTINGS.INI files written into a
 * temporary program folder. Both work through the program-wide FirmConnect and SingleFirmMode, so
 * each test that changes them holds a TFirmStateGuard, which puts them back when the test ends.
 * The firm's password is stored encrypted with the pass phrase from SECRETS.INI, and the loader is
 * expected to hand it back as plain text.
 */
#include "TestSupport.h"
#include "UnitCrypt.h"
#include "UnitFirmSettings.h"
#include "UnitType.h"

#include <gtest/gtest.h>

namespace
{
// Restores the program-wide firm state a test changes.
struct TFirmStateGuard {
    // Captured when the guard is built, at the start of the test, before anything is changed.
    TConnect Saved = FirmConnect;
    bool SavedMode = SingleFirmMode;
    ~TFirmStateGuard()
    {
        FirmConnect = Saved;
        SingleFirmMode = SavedMode;
    }
};
} // namespace

TEST(FirmSettings, UsualRunLeavesEveryFieldEmpty)
{
    // Nothing calls the loader in the single-firm run.
    EXPECT_TRUE(FirmConnect.FirmSection.isEmpty());
    EXPECT_TRUE(FirmConnect.OKPO.isEmpty());
    EXPECT_TRUE(FirmConnect.Filiya.isEmpty());
    EXPECT_TRUE(FirmConnect.PathMedoc.isEmpty());
    EXPECT_TRUE(FirmConnect.LoginMedoc.isEmpty());
    EXPECT_TRUE(FirmConnect.PassMedoc.isEmpty());
    EXPECT_TRUE(FirmConnect.FirmKind.isEmpty());
}

TEST(FirmSettings, ReadsARealFileRaw)
{
    TFirmStateGuard guard;
    TempProgramFolder dir;
    // Written before FirmPassPhrase() is called, so the phrase that encrypts the password is the
    // one found in this folder.
    ASSERT_TRUE(dir.Write(QStringLiteral("SECRETS.INI"), "[Crypt]\nFirmPassPhrase=перевірка ключа\n"));
    // The quote and comma check that such characters survive encryption and the INI reading.
    const QString pass = EncryptString(QStringLiteral("Пароль, \"тест\""), FirmPassPhrase(), CALG_RC4);
    ASSERT_FALSE(pass.isEmpty());
    // Each section exercises something different. The numbered section holds the single firm's own
    // code. The second has a name with a quote and a comma, a ten-digit code and a Filya key that
    // must not feed Filiya, which comes from Filiya_Medoc. The third has only a code.
    const QByteArray file =
        "[00000000]\nFirmName=ТОВ \"Зоря\"\nEDRPOU=12345678\n"
        "[ТОВ \"Зоря, Схід\"]\nEDRPOU=1234567890\nPath_Medoc=C:\\ProgramData\\Medoc\\ezvit.exe\n"
        "Login_Medoc=Бухгалтер, \"головний\"\nPass_Medoc=" +
        pass.toUtf8() +
        "\nFilya=ignored\nFiliya_Medoc=3\n"
        "[Фірма Б]\nEDRPOU=87654321\n";
    ASSERT_TRUE(dir.Write(QStringLiteral("FIRM_SETTINGS.INI"), file));

    // Kind is F for the ten-digit code and J for an eight-digit code or a missing section. In
    // single-firm mode the code and kind come from the numbered section, while the connection
    // fields still come from the named one.
    const struct {
        bool Single;
        const char* Section;
        const char* Okpo;
        const char* Kind;
        bool HasMedoc;
    } cases[] = {
        {false, "ТОВ \"Зоря, Схід\"", "1234567890", "F", true},
        {false, "Фірма Б", "87654321", "J", false},
        {false, "Немає такої", "", "J", false},
        {true, "ТОВ \"Зоря, Схід\"", "00000000", "J", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Section);
        SingleFirmMode = c.Single;
        // FirmConnect is refilled in place. The second case expects empty connection fields right
        // after the first case filled them, so every load must clear what the section lacks.
        LoadFirmSettings(QString::fromUtf8(c.Section));
        EXPECT_EQ(FirmConnect.FirmSection, QString::fromUtf8(c.Section));
        EXPECT_EQ(FirmConnect.OKPO, QString::fromUtf8(c.Okpo));
        EXPECT_EQ(FirmConnect.FirmKind, QString::fromLatin1(c.Kind));
        if (c.HasMedoc) {
            EXPECT_EQ(FirmConnect.PathMedoc, QStringLiteral("C:\\ProgramData\\Medoc\\ezvit.exe"));
            EXPECT_EQ(FirmConnect.LoginMedoc, QStringLiteral("Бухгалтер, \"головний\""));
            EXPECT_EQ(FirmConnect.PassMedoc, QStringLiteral("Пароль, \"тест\""));
            EXPECT_EQ(FirmConnect.Filiya, QStringLiteral("3"));
        } else {
            EXPECT_TRUE(FirmConnect.PathMedoc.isEmpty());
            EXPECT_TRUE(FirmConnect.LoginMedoc.isEmpty());
            EXPECT_TRUE(FirmConnect.PassMedoc.isEmpty());
            EXPECT_TRUE(FirmConnect.Filiya.isEmpty());
        }
    }
}

TEST(FirmSettings, MissingFileGivesEmptyValues)
{
    TFirmStateGuard guard;
    TempProgramFolder dir;
    // The stale value shows that a missing file clears the field rather than leaving it.
    FirmConnect.PathMedoc = QStringLiteral("stale");
    SingleFirmMode = false;
    // No FIRM_SETTINGS.INI was written into this folder, so only the section name and the default
    // kind J come back.
    LoadFirmSettings(QStringLiteral("00000000"));
    EXPECT_EQ(FirmConnect.FirmSection, QStringLiteral("00000000"));
    EXPECT_TRUE(FirmConnect.OKPO.isEmpty());
    EXPECT_TRUE(FirmConnect.PathMedoc.isEmpty());
    EXPECT_TRUE(FirmConnect.PassMedoc.isEmpty());
    EXPECT_EQ(FirmConnect.FirmKind, QStringLiteral("J"));
}

// The firm code the printouts head with: the single firm's own section, whatever firm is
// shown; else the section of the firm the main window shows.
TEST(FirmSettings, FirmCodeOfTheShownFirmOrOfTheSingleFirm)
{
    TFirmStateGuard guard;
    TempProgramFolder dir;
    ASSERT_TRUE(dir.Write(QStringLiteral("FIRM_SETTINGS.INI"),
                          "[00000000]\nEDRPOU=12345678\n[Фірма А]\nEDRPOU=1234567890\n[Фірма Б]\n"));
    const struct {
        bool Single;
        const char* Shown;
        const char* Code;
    } cases[] = {
        {false, "Фірма А", "1234567890"}, {false, "Фірма Б", ""}, {false, "Немає такої", ""}, {false, "", ""},
        {true, "Фірма А", "12345678"},    {true, "", "12345678"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Shown);
        SingleFirmMode = c.Single;
        EXPECT_EQ(FirmSettingsEdrpou(QString::fromUtf8(c.Shown)), QString::fromUtf8(c.Code));
    }
}
