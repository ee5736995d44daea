// The social-insurance benefit protocol of a long sick leave: the representative's
// decision or the commission's protocol, each filled from its own RTF template.
#pragma once

#include <QString>
#include <QStringList>

struct TProtFSSData {
    QString Folder;
    QString ProtocolDate; // DD.MM.YYYY
    QString FirmName;
    QString FileName;
    QString Decider;     // the representative or the commission's chairman, full name
    QString DeciderSex;  // the representative's: "1" a man, "0" a woman
    QString Employee;    // full name
    QString Start;       // YYYY-MM-DD
    QString End;         // YYYY-MM-DD
    QString KolDay;      // calendar days of the sick leave
    QStringList Members; // the commission's members, full names, in the grid's order
};

// Fill and store one document each under the folder and the file name; false when the
// office did not open the template (its message was shown). A day count that is no whole
// number raises EConvertError before anything is opened.
bool FillProtFSSUpov(const TProtFSSData& d);
bool FillProtFSSKom(const TProtFSSData& d);

// The calendar days of a stored sick leave as the protocols write them ("14"); the empty
// text when the leave has no end date.
QString SickLeaveDayCount(const QVariant& julianDays);
