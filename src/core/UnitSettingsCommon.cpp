#include "UnitSettingsCommon.h"

#include "IniFile.h"
#include "OpenUrl.h"
#include "UnitLang.h"
#include "UnitType.h"

#include <QCheckBox>
#include <QDialog>
#include <QKeyEvent>
#include <QRadioButton>

namespace
{
const QString kForm1 = QStringLiteral("Form1");

QString SettingsPath()
{
    return ExeDir + QStringLiteral("SETTINGS.INI");
}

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
            return true;
        }
        return QObject::eventFilter(watched, event);
    }
};
} // namespace

QString FirmSettingsPath()
{
    return ExeDir + QStringLiteral("FIRM_SETTINGS.INI");
}

void LoadProgramOptions(const TProgramOptionControls& controls)
{
    {
        TIniFile ini(SettingsPath());
        LangCode = ini.ReadString(kForm1, QStringLiteral("Language"), QStringLiteral("uk"));
        AvtoNomno = ini.ReadBool(kForm1, QStringLiteral("AvtoNomno"), false);
        WrapInTray = ini.ReadBool(kForm1, QStringLiteral("WrapInTray"), false);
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
    TIniFile ini(SettingsPath());
    ini.BeginUpdate();
    ini.WriteString(kForm1, QStringLiteral("Language"), LangCode);
    ini.WriteBool(kForm1, QStringLiteral("AvtoNomno"), AvtoNomno);
    ini.WriteBool(kForm1, QStringLiteral("WrapInTray"), WrapInTray);
    return ini.EndUpdate() ? QString() : ini.ErrorText();
}

void OpenSettingsHelp()
{
    if (!LangHelpUrl.isEmpty())
        OpenUrl(LangHelpUrl + QStringLiteral("/nastrojka_podklyucheniya.html"));
}

void OpenSettingsHelpOnF1(QDialog* dialog)
{
    auto* key = new THelpKey(dialog);
    dialog->installEventFilter(key);
    for (QWidget* w : dialog->findChildren<QWidget*>())
        w->installEventFilter(key);
}
