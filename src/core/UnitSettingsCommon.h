// What both settings dialogs share: the program's options of "SETTINGS.INI" section
// "Form1" (interface language, offline mode, minimise to the notification area), the
// firm settings file, and F1 for the help page of the connection settings.
#pragma once

#include <QString>

class QCheckBox;
class QDialog;
class QRadioButton;

// The controls that show the program's options.
struct TProgramOptionControls {
    QRadioButton* Ukrainian;
    QRadioButton* Russian;
    QCheckBox* AvtoNomno;
    QCheckBox* WrapInTray;
};

// "FIRM_SETTINGS.INI" in the program folder.
QString FirmSettingsPath();

// Reads LangCode ("uk" when none is stored), AvtoNomno and WrapInTray from the settings
// file and shows them: the Russian button for "ru", the Ukrainian one for anything else.
void LoadProgramOptions(const TProgramOptionControls& controls);
// Takes LangCode from the buttons and writes it with AvtoNomno and WrapInTray; the error
// text when the file could not be written, else the empty text.
QString SaveProgramOptions(const TProgramOptionControls& controls);

// Opens the help page of the connection settings, when a help address is known.
void OpenSettingsHelp();
// F1 anywhere in the dialog opens the help page, whichever of its controls has the focus;
// for the controls it has now.
void OpenSettingsHelpOnF1(QDialog* dialog);
