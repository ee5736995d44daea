/*
 * Maps each settings file to its name and its path beside the program, and reads and writes a
 * TSettingKey through TIniFile. Each call picks the key's fixed section or the caller's, and turns
 * the key's text default into the type asked for, so a missing key reads as its declared default.
 */
#include "SettingKeys.h"

#include "IniFile.h"
#include "UnitType.h"

QString SettingsFileName(TSettingsFile file)
{
    switch (file) {
    case TSettingsFile::Settings:
        return QStringLiteral("SETTINGS.INI");
    case TSettingsFile::FirmSettings:
        return QStringLiteral("FIRM_SETTINGS.INI");
    case TSettingsFile::Installing:
        return QStringLiteral("Installing.INI");
    case TSettingsFile::Publisher:
        return QStringLiteral("PUBLISHER.INI");
    case TSettingsFile::Secrets:
        return QStringLiteral("SECRETS.INI");
    }
    // Reached only by a value outside the enum's named members.
    return QString();
}

QString SettingsFilePath(TSettingsFile file)
{
    return ExeDir + SettingsFileName(file);
}

QString SingleFirmSection()
{
    return QStringLiteral("00000000");
}

QString SettingSection(const TSettingKey& key, const QString& section)
{
    // For example, WindowLeft has no section of its own, so with "Formqzmain" it reads from
    // "Formqzmain", while Language reads from "Form1" whatever section is passed.
    return key.Section ? QString::fromLatin1(key.Section) : section;
}

QString ReadSetting(const TIniFile& ini, const TSettingKey& key, const QString& section)
{
    // The default is decoded as UTF-8 because string defaults such as WebSuiteText hold Cyrillic
    // text; key names are plain ASCII.
    return ini.ReadString(SettingSection(key, section), QString::fromLatin1(key.Key),
                          QString::fromUtf8(key.Default));
}

int ReadSettingInt(const TIniFile& ini, const TSettingKey& key, const QString& section)
{
    // The default goes through toInt, so ServerPort's "3306" gives 3306 and an empty default gives
    // 0.
    return ini.ReadInteger(SettingSection(key, section), QString::fromLatin1(key.Key),
                           QString::fromLatin1(key.Default).toInt());
}

bool ReadSettingBool(const TIniFile& ini, const TSettingKey& key, const QString& section)
{
    // A default of "1" reads as true and "0" or an empty one as false.
    return ini.ReadBool(SettingSection(key, section), QString::fromLatin1(key.Key),
                        QString::fromLatin1(key.Default).toInt() != 0);
}

bool WriteSetting(TIniFile& ini, const TSettingKey& key, const QString& value, const QString& section)
{
    return ini.WriteString(SettingSection(key, section), QString::fromLatin1(key.Key), value);
}

bool WriteSettingInt(TIniFile& ini, const TSettingKey& key, int value, const QString& section)
{
    return ini.WriteInteger(SettingSection(key, section), QString::fromLatin1(key.Key), value);
}

bool WriteSettingBool(TIniFile& ini, const TSettingKey& key, bool value, const QString& section)
{
    return ini.WriteBool(SettingSection(key, section), QString::fromLatin1(key.Key), value);
}
