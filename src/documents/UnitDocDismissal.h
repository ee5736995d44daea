// The dismissal documents of one employee: the resignation application to the director
// and the dismissal order, each filled from its own RTF template.
#pragma once

#include <QString>

struct TZayavZvilnData {
    QString Folder;
    QString DismissalDate; // DD.MM.YYYY
    QString DirectorPosition;
    QString DirectorName; // family name, name, patronymic
    QString DirectorSex;  // "1" a man, "0" a woman
    QString FirmName;
    QString FileName;
    QString Family;
    QString Name;
    QString SecName;
    QString Drfo;
};

struct TNakZvilnData {
    QString Folder;
    QString DismissalDate;
    QString DirectorPosition;
    QString DirectorShort; // "П. С. Іваненко"
    QString FirmName;
    QString FirmCode;
    QString FileName;
    QString Family;
    QString Name;
    QString SecName;
    QString Drfo;
    QString TabNom;
    QString Posada;
    QString Depart;
};

// Fill and store one document each under the folder and the file name; false when the
// office did not open the template (its message was shown).
bool FillZayavZviln(const TZayavZvilnData& d);
bool FillNakZviln(const TNakZvilnData& d);
