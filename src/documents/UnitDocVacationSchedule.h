// The vacation schedule of a year: every vacation of the firm's employees that starts in
// the year, filled into the template "ChrtVac.rtf".
#pragma once

#include "UnitDocRequest.h"

#include <QString>
#include <QVector>

// One row of the schedule: position name, full name, kind of leave, month of the start
// (nominative), and a fifth text that stays empty.
struct TChartVac {
    QString Posada;
    QString Fio;
    QString Kind;
    QString Month;
    QString Spare;
};
using TChVA = QVector<TChartVac>;

// The firm's vacations (day codes "08" to "15") that start within the year, in the
// database's order. Raises EDatabaseError when the query fails.
TChVA VacationScheduleRows(int year);

// Reads the vacations of the request's year and fills the schedule into its output folder,
// dated 3 January of the year.
void CreateGrafikOtpuskov(const TDocumentRequest& request);

// Fills "ChrtVac.rtf" on the suite of OfficeKind and stores it under the folder as
// "Grafik_vidpustok_" + year.
void FillChrtVac(const QString& folder, const QString& year, const QString& month, const QString& day,
                 const QString& directorPosition, const QString& directorShortName, const QString& hrPosition,
                 const QString& hrShortName, const QString& firmName, const TChVA& rows);
