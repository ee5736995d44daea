// The routines that make one document of each kind, as the documents window's creation run
// hands them its ticked rows. Year documents read the documents window's controls; a
// single-event document gets its list row's file name and the employee's GUID.
#pragma once

#include <QString>

// Year documents.
void CreatePrizUpov();        // representative appointment protocol
void CreateNakKomis();        // commission order
void CreateShtatnyjrozklad(); // staffing table
void CreateGrafikOtpuskov();  // vacation schedule

// Single-event documents.
void CreateRozrVidpustka(const QString& fileName, const QString& guid); // vacation-pay sheet
void CreateNakazVidpustka(const QString& fileName, const QString& guid);
void CreatePovidomVidpustka(const QString& fileName, const QString& guid);
void CreateProtokolDopomoga(const QString& fileName, const QString& guid);
void CreateZayavaZvilnenya(const QString& fileName, const QString& guid);
void CreateNakazZvilnenya(const QString& fileName, const QString& guid);
void CreateZayavaPriyom(const QString& fileName, const QString& guid);
void CreateNakazPriyom(const QString& fileName, const QString& guid);
void CreatePovidomPriyom(const QString& fileName, const QString& guid);

// A routine that made no document because the user cancelled its own question (the staffing
// table's date) says so; the run then leaves its row ticked. Taking the mark clears it.
void MarkDocumentNotMade();
bool TakeDocumentNotMade();

// What a kind that is not made yet raises: the run ends at its row with this message.
[[noreturn]] void DocumentKindNotMade();
