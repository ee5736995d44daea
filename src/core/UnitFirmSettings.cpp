/*
 * Reads a firm's section of the firm settings file into the global FirmConnect and derives the
 * firm kind from the code it read.
 */
#include "UnitFirmSettings.h"

#include "IniFile.h"
#include "SettingKeys.h"
#include "UnitCrypt.h"
#include "UnitType.h"

#include <QWidget>

void LoadFirmSettings(const QString& section)
{
    {
        // The block ends the settings file's life before the derived field is set and the window
        // repainted.
        const TIniFile ini(SettingsFilePath(TSettingsFile::FirmSettings));
        auto read = [&](const TSettingKey& key) { return ReadSetting(ini, key, section); };
        FirmConnect.FirmSection = section;
        FirmConnect.OKPO = SingleFirmMode ? QStringLiteral("00000000") : read(Setting::FirmEdrpou);
        FirmConnect.Filiya = read(Setting::MedocBranch);
        FirmConnect.PathMedoc = read(Setting::MedocPath);
        FirmConnect.LoginMedoc = read(Setting::MedocLogin);
        const QString pass = read(Setting::MedocPassword);
        FirmConnect.PassMedoc = pass.isEmpty() ? QString() : DecryptString(pass, FirmPassPhrase(), CALG_RC4);
    }
    // A ten-character code gives "F" and any other length gives "J". The single-firm "00000000"
    // has eight characters, so it gives "J".
    FirmConnect.FirmKind = FirmConnect.OKPO.size() == 10 ? QStringLiteral("F") : QStringLiteral("J");
    if (MainForm)
        MainForm->update();
}

QString FirmSettingsEdrpou(const QString& shownFirm)
{
    const QString section = SingleFirmMode ? SingleFirmSection() : shownFirm;
    return ReadSetting(TIniFile(SettingsFilePath(TSettingsFile::FirmSettings)), Setting::FirmEdrpou, section);
}
