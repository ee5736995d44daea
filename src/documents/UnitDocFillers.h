// The routines that make one document of each kind, as the documents window's creation run
// hands them its ticked rows. Each gets the run's request (the window's choices); a
// single-event document also its list row's file name and the employee's GUID.
#pragma once

#include "UnitDocRequest.h"

#include <QString>
#include <QStringList>

// Year documents.
void CreatePrizUpov(const TDocumentRequest& request);        // representative appointment protocol
void CreateNakKomis(const TDocumentRequest& request);        // commission order
void CreateShtatnyjrozklad(const TDocumentRequest& request); // staffing table
void CreateGrafikOtpuskov(const TDocumentRequest& request);  // vacation schedule

// Single-event documents.
void CreateRozrVidpustka(const TDocumentRequest& request, const QString& fileName,
                         const QString& guid); // vacation-pay sheet
void CreateNakazVidpustka(const TDocumentRequest& request, const QString& fileName, const QString& guid);
void CreatePovidomVidpustka(const TDocumentRequest& request, const QString& fileName, const QString& guid);
void CreateProtokolDopomoga(const TDocumentRequest& request, const QString& fileName, const QString& guid);
void CreateZayavaZvilnenya(const TDocumentRequest& request, const QString& fileName, const QString& guid);
void CreateNakazZvilnenya(const TDocumentRequest& request, const QString& fileName, const QString& guid);
void CreateZayavaPriyom(const TDocumentRequest& request, const QString& fileName, const QString& guid);
void CreateNakazPriyom(const TDocumentRequest& request, const QString& fileName, const QString& guid);
void CreatePovidomPriyom(const TDocumentRequest& request, const QString& fileName, const QString& guid);

// What the routines share.
// The output folder followed by the file name (the file name alone for no folder).
QString DocOutputPath(const QString& folder, const QString& fileName);
// The pieces of a list row's file name, cut at every "." and "_" (empty pieces kept).
QStringList DocFileNamePieces(const QString& fileName);
// The genitive name of month 1..12 ("березня"); the empty text for any other number.
QString MonthGenOf(int month);
// The genitive month name of a date DD.MM.YYYY ("01.03.2022" gives "березня").
QString MonthGenOfDotDate(const QString& dotDate);
// A year as four digits, zeros in front.
QString YearText(int year);
// Sets a bookmark's text in the document open on the run's suite (OfficeKind).
void SetDocBookmark(const QString& name, const QString& text);

// A routine that made no document because the user cancelled its own question (the staffing
// table's date) says so; the run then leaves its row ticked. Taking the mark clears it.
void MarkDocumentNotMade();
bool TakeDocumentNotMade();
