/*
 * Moves the program's options between the settings file, the globals LangCode, AvtoNomno and
 * WrapInTray, and the dialog's controls, and sends F1 to the connection-settings help page.
 * Loading reads the file into the globals, then sets the controls from them. Saving reads only the
 * language buttons and writes the other two globals as they stand.
 */
#include "UnitSettingsCommon.h"

#include "IniFile.h"
#include "OpenUrl.h"
#include "SettingKeys.h"
#include "UnitLang.h"
#include "UnitType.h"

#include <QCheckBox>
#include <QDialog>
#include <QKeyEvent>
#include <QRadioButton>

namespace
{
// Takes F1 from the dialog and its controls before they see it.
class THelpKey : public QObject
{
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyRelease && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1) {
            OpenSettingsHelp();
            // Returning true consumes the F1 release, so neither the dialog nor the focused
            // control handles it.
            return true;
        }
        return QObject::eventFilter(watched, event);
    }
};
} // namespace

QString FirmSettingsPath()
{
    return SettingsFilePath(TSettingsFile::FirmSettings);
}

void LoadProgramOptions(const TProgramOptionControls& controls)
{
    {
        const TIniFile ini(SettingsFilePath(TSettingsFile::Settings));
        LangCode = ReadSetting(ini, Setting::Language);
        AvtoNomno = ReadSettingBool(ini, Setting::AvtoNomno);
        WrapInTray = ReadSettingBool(ini, Setting::WrapInTray);
    }
    if (LangCode != QLatin1String("ru"))
        controls.Ukrainian->setChecked(true);
    else
        controls.Russian->setChecked(true);
    controls.AvtoNomno->setChecked(AvtoNomno);
    controls.WrapInTray->setChecked(WrapInTray);
}

QString SaveProgramOptions(const TProgramOptionControls& controls)
{
    LangCode = controls.Russian->isChecked() ? QStringLiteral("ru") : QStringLiteral("uk");
    TIniFile ini(SettingsFilePath(TSettingsFile::Settings));
    // The three writes go between BeginUpdate and EndUpdate; a false EndUpdate makes ErrorText the
    // returned message.
    ini.BeginUpdate();
    WriteSetting(ini, Setting::Language, LangCode);
    WriteSettingBool(ini, Setting::AvtoNomno, AvtoNomno);
    WriteSettingBool(ini, Setting::WrapInTray, WrapInTray);
    return ini.EndUpdate() ? QString() : ini.ErrorText();
}

void OpenSettingsHelp()
{
    if (!LangHelpUrl.isEmpty())
        OpenUrl(LangHelpUrl + QStringLiteral("/nastrojka_podklyucheniya.html"));
}

void OpenSettingsHelpOnF1(QDialog* dialog)
{
    // The dialog owns the filter, so it is deleted with the dialog. Controls added later get no
    // filter.
    auto* key = new THelpKey(dialog);
    dialog->installEventFilter(key);
    for (QWidget* w : dialog->findChildren<QWidget*>())
        w->installEventFilter(key);
}
