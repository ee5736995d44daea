// The print-settings dialog "Налаштування друку": form, paper, signatories and options kept
// per firm in "SETTINGS.INI", the working copies of the templates and the start of the
// time-sheet writers through the chosen office suite.
#pragma once

extern int BlankForm; // 0: the filled time-sheet, 1: an empty blank

// Whether names go through CapitalizeName before output (" Прізвище Ім'я По-батькові").
bool PrintNamesCapitalized();
