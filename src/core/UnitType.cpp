/*
 * Defines the program-wide state declared in UnitType.h, with its start-up defaults.
 */
#include "UnitType.h"

TConnect FirmConnect;
bool SingleFirmMode = true;
QString ExeDir;
QString LangCode = QStringLiteral("uk");
bool AvtoNomno = false;
bool WrapInTray = false;
int LabelFontSize = 0;
QWidget* MainForm = nullptr;
