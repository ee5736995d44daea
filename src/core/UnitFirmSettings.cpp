#include "UnitFirmSettings.h"

#include "IniFile.h"
#include "UnitCrypt.h"
#include "UnitType.h"

#include <QDir>
#include <QWidget>

void LoadFirmSettings(const QString& section)
{
    {
        const TIniFile ini(ExeDir + QStringLiteral("FIRM_SETTINGS.INI"));
        auto read = [&](const char* key) {
            return ini.ReadString(section, QString::fromLatin1(key), QString());
        };
        FirmConnect.FirmSection = section;
        FirmConnect.OKPO = SingleFirmMode ? QStringLiteral("00000000") : read("EDRPOU");
        FirmConnect.Filiya = read("Filiya_Medoc");
        FirmConnect.PathMedoc = read("Path_Medoc");
        FirmConnect.LoginMedoc = read("Login_Medoc");
        const QString pass = read("Pass_Medoc");
        FirmConnect.PassMedoc = pass.isEmpty() ? QString() : DecryptString(pass, FirmPassPhrase(), CALG_RC4);
    }
    FirmConnect.FirmKind = FirmConnect.OKPO.size() == 10 ? QStringLiteral("F") : QStringLiteral("J");
    if (MainForm)
        MainForm->update();
}

QString FirmSettingsEdrpou(const QString& shownFirm)
{
    const QString section = SingleFirmMode ? QStringLiteral("00000000") : shownFirm;
    return TIniFile(QDir(ExeDir).filePath(QStringLiteral("FIRM_SETTINGS.INI")))
        .ReadString(section, QStringLiteral("EDRPOU"), QString());
}
