// The hiring documents of one employee: the job application to the director, the hiring
// order and the notice of employment, each filled from its own RTF template.
#pragma once

#include <QString>

struct TZayavPriemData {
    QString Folder;
    QString HiringDate; // DD.MM.YYYY
    QString DirectorPosition;
    QString DirectorName; // family name, name, patronymic
    QString DirectorSex;  // "1" a man, "0" a woman
    QString FirmName;
    QString FileName;
    QString Family;
    QString Name;
    QString SecName;
    QString Drfo;
    QString Posada;
    QString Depart;
};

struct TNakPrinData {
    QString Folder;
    QString HiringDate;
    QString DirectorPosition;
    QString DirectorShort; // "П. С. Іваненко"
    QString FirmName;
    QString FirmCode; // the order's heading gives it as every order of the firm does
    QString FileName;
    QString Family;
    QString Name;
    QString SecName;
    QString TabNom;
    QString Posada;
    QString Depart;
};

struct TPovidData {
    QString Folder;
    QString HiringDate;
    QString DirectorShort;
    QString DirectorDrfo;
    QString FirmName;
    QString FirmCode;
    QString FileName;
    QString Family;
    QString Name;
    QString SecName;
    QString Drfo;
    QString AccountantShort;
    QString AccountantDrfo;
};

// Fill and store one document each under the folder and the file name; false when the
// office did not open the template (its message was shown).
bool FillZayavPriem(const TZayavPriemData& d);
bool FillNakPrin(const TNakPrinData& d);
bool FillPovid(const TPovidData& d);
