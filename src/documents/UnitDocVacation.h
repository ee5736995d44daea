// The vacation order and the vacation notice of one vacation of the list: the absence and
// its employee read from the local database, the order date and the working year worked
// out, and the two RTF templates filled.
#pragma once

#include "UnitDocRequest.h"

#include <QDate>
#include <QString>

// What both documents of one vacation are made from, in the order the fillers take it.
struct TVacationData {
    QString Folder;        // output folder
    QString OrderDate;     // DD.MM.YYYY
    QString DirectorPos;   // director's position
    QString DirectorShort; // director's family name and initials
    QString FirmName;
    QString FirmCode;
    QString FileName; // the list row's file name
    QString TabNom;   // personnel number
    QString FullName; // family, name and patronymic as stored
    QString Department;
    QString Position;
    QString LeaveKind;     // the description of the absence's day code
    QString WorkYearStart; // DD.MM.YYYY, empty, or beginning with ".." for an unknown hiring date
    QString LeaveStart;    // YYYY-MM-DD
    QString LeaveEnd;      // YYYY-MM-DD
};

// Fourteen days before the vacation starts, moved back to the Friday before when that is
// a Saturday or a Sunday (holidays are not looked at).
QDate VacationOrderDate(const QDate& leaveStart);
// The hiring day and month in the year before `listYear` (29 February gives 1 March), as
// DD.MM.YYYY, or the hiring date itself when that year would begin before it or is the
// first working year (a hiring on 29 February of the year before the list year); the empty
// text for an empty hiring date. A hiring date "--" gives ".." followed by the year.
QString VacationWorkYearStart(const QString& hiringIso, int listYear);
// The day before the working year's first anniversary, DD.MM.YYYY. Raises EConvertError
// for a start that is no date.
QString VacationWorkYearEnd(const QString& workYearStart);
// Calendar days from start to end, both counted (YYYY-MM-DD texts). Raises EConvertError
// when either is no date.
int VacationDayCount(const QString& startIso, const QString& endIso);

// Fill and store one document each under the folder, with the row's file name. The data
// are checked before the office is started: a vacation without dates raises
// EConvertError and nothing is opened or stored.
void FillNakVac(const TVacationData& data);
void FillPovidVac(const TVacationData& data);

// Reads the vacation of a list row (its file name carries the day code and the start
// date) and its employee; the request gives the signatory, year and folder.
// Raises EConvertError when the row names no vacation that can be dated.
TVacationData ReadVacationData(const TDocumentRequest& request, const QString& fileName, const QString& guid);
