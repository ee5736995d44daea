// Shared record types and the program-wide state that the core services read.
// The main window sets most of these; the core units only read them.
#pragma once

#include <QString>
#include <QVector>

class QWidget;

// The current firm and its M.E.Doc connection. In the single-firm run no firm is ever
// picked, so every field stays the empty text for the whole run.
struct TConnect {
    QString FirmSection; // section of FIRM_SETTINGS.INI
    QString OKPO;        // firm code written into and compared with `okpo`
    QString Filiya;      // M.E.Doc branch
    QString PathMedoc;   // M.E.Doc start file
    QString LoginMedoc;
    QString PassMedoc; // deciphered password; never logged or shown
    QString FirmKind;  // "F" for a 10-character code, else "J"
};

// One column of the local database schema.
struct TBaseStru {
    QString Table;
    QString Column;
    QString Type;
    bool PrimaryKey = false;
    bool AutoIncrement = false;
    bool NotNull = false;
};
using TBS = QVector<TBaseStru>;

extern TConnect FirmConnect;
extern bool SingleFirmMode;
extern QString ExeDir;    // the program folder, with a trailing separator
extern QString LangCode;  // "uk" after start-up
extern bool AvtoNomno;    // offline mode
extern bool WrapInTray;   // minimise to the notification area
extern int LabelFontSize; // interface font size; 0 = the platform's default
extern QWidget* MainForm; // the main window once created; wait windows centre over it
