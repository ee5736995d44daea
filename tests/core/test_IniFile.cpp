#include "IniFile.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

TEST(IniFile, ReadsRawValuesAndDefaults)
{
    TempProgramFolder dir;
    ASSERT_TRUE(dir.Write(QStringLiteral("FIRM_SETTINGS.INI"),
                          "[00000000]\nFirmName=ТОВ \"Зоря, Схід\"\nEDRPOU=12345678\n[Other]\nx=1\n"));
    TIniFile ini(dir.File(QStringLiteral("FIRM_SETTINGS.INI")));
    EXPECT_EQ(ini.ReadString(QStringLiteral("00000000"), QStringLiteral("FirmName"), QString()),
              QString::fromUtf8("ТОВ \"Зоря, Схід\""));
    EXPECT_EQ(ini.ReadString(QStringLiteral("00000000"), QStringLiteral("firmname"), QString()),
              QString::fromUtf8("ТОВ \"Зоря, Схід\""));
    EXPECT_EQ(ini.ReadString(QStringLiteral("00000000"), QStringLiteral("Missing"), QStringLiteral("def")),
              QStringLiteral("def"));
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("Other"), QStringLiteral("x"), 5), 1);
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("Other"), QStringLiteral("y"), 5), 5);
    EXPECT_TRUE(ini.ReadBool(QStringLiteral("Other"), QStringLiteral("x"), false));
    EXPECT_EQ(ini.ReadSections(), (QStringList{QStringLiteral("00000000"), QStringLiteral("Other")}));
}

TEST(IniFile, WritesAndErases)
{
    TempProgramFolder dir;
    const QString path = dir.File(QStringLiteral("SETTINGS.INI"));
    {
        TIniFile ini(path);
        EXPECT_TRUE(ini.WriteString(QStringLiteral("Formqzmain"), QStringLiteral("Left"), QStringLiteral("10")));
        EXPECT_TRUE(ini.WriteBool(QStringLiteral("Form1"), QStringLiteral("AvtoNomno"), true));
        EXPECT_TRUE(ini.WriteInteger(QStringLiteral("Form1"), QStringLiteral("Size"), -3));
        EXPECT_TRUE(ini.WriteString(QStringLiteral("Gone"), QStringLiteral("k"), QString::fromUtf8("Київ")));
        EXPECT_TRUE(ini.EraseSection(QStringLiteral("Gone")));
    }
    TIniFile again(path);
    EXPECT_EQ(again.ReadInteger(QStringLiteral("Formqzmain"), QStringLiteral("Left"), -1), 10);
    EXPECT_TRUE(again.ReadBool(QStringLiteral("Form1"), QStringLiteral("AvtoNomno"), false));
    EXPECT_EQ(again.ReadInteger(QStringLiteral("Form1"), QStringLiteral("Size"), 0), -3);
    EXPECT_FALSE(again.SectionExists(QStringLiteral("Gone")));
    const QByteArray text = dir.Read(QStringLiteral("SETTINGS.INI"));
    EXPECT_TRUE(text.contains("AvtoNomno=1"));
}

TEST(IniFile, BatchedWritesStoreOnce)
{
    TempProgramFolder dir;
    const QString path = dir.File(QStringLiteral("SETTINGS.INI"));
    TIniFile ini(path);
    ini.BeginUpdate();
    ini.WriteString(QStringLiteral("A"), QStringLiteral("k"), QStringLiteral("v"));
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_TRUE(ini.EndUpdate());
    EXPECT_TRUE(QFile::exists(path));
}

TEST(IniFile, UnreadableFileIsNeverOverwritten)
{
    TempProgramFolder dir;
    // A folder in the file's place cannot be read, whoever runs the test.
    ASSERT_TRUE(QDir().mkpath(dir.File(QStringLiteral("SETTINGS.INI"))));
    TIniFile ini(dir.File(QStringLiteral("SETTINGS.INI")));
    EXPECT_FALSE(ini.Loaded());
    EXPECT_EQ(ini.ReadString(QStringLiteral("A"), QStringLiteral("k"), QStringLiteral("def")), QStringLiteral("def"));
    EXPECT_FALSE(ini.WriteString(QStringLiteral("A"), QStringLiteral("k"), QStringLiteral("w")));
    EXPECT_TRUE(QFileInfo(dir.File(QStringLiteral("SETTINGS.INI"))).isDir());
}
