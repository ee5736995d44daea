// The employees and the child-care leaves that the ESV rows of the last load (EsvRows)
// name, brought into the local tables of the current firm.
#pragma once

#include <QString>
#include <QVariant>

// A field of an ESV row as text: an unassigned field is the empty text, a number keeps
// every digit it has (a tax number read as a number loses nothing but leading zeros).
QString EsvText(const QVariant& value);

// Walks EsvRows from the first row: adds the persons the firm's `employee` rows do not
// know, fills hire and dismissal dates that are not set, and records the starts and ends
// of the leaves of day codes "16" and "17" in `neyav`. An imported leave carries the GUID
// of its employee when the firm has one, so the time-sheet and the employee card see it.
// Everything is written in one local transaction: a row that cannot be read (a month,
// year or day that is no number or no date) or a statement that fails raises an
// ETabelError naming the row, and nothing of the import is stored.
void ImportEsvPersonnel();
