// The firm's identity and M.E.Doc connection data of "FIRM_SETTINGS.INI", brought into
// the program-wide FirmConnect when a firm is picked.
#pragma once

#include <QString>

// Fills FirmConnect from the section `section` of FIRM_SETTINGS.INI in the program
// folder. A missing file, section or key gives the empty text; in single-firm mode the
// firm code is "00000000" whatever the file holds. The password is deciphered with the
// firm-settings pass phrase. Repaints the main window afterwards.
void LoadFirmSettings(const QString& section);

// The firm code ("EDRPOU") of FIRM_SETTINGS.INI in the program folder: of section
// "00000000" in single-firm mode, else of `shownFirm`, the section of the firm the main
// window works with. A missing file, section or key gives the empty text.
QString FirmSettingsEdrpou(const QString& shownFirm);
