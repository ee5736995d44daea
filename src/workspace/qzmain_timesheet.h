// Rules of the main window's time-sheet tabs that need no window: which cells of kg1 the
// user may correct, the free totals column's code, and the day count of a period.
#pragma once

#include <QColor>
#include <QString>

class TKGridStore;

// How kg1 marks the hours of a day under an absence code.
inline const QColor AbsenceHoursBackground{255, 232, 150};
inline const QColor AbsenceHoursText{90, 56, 0};
// How kg1 shows a day outside the employment ("-"): no absence, so a plain cell, in grey.
inline const QColor OutsideEmploymentText{105, 105, 105};

// An hours cell of a day the shown month has (employee rows only): edited in place.
bool Kg1HoursCellEditable(const TKGridStore& kg1, int col, int row);
// A code cell of a day the shown month has (employee rows only): corrected with the picker.
bool Kg1CodeCellCorrectable(const TKGridStore& kg1, int col, int row);
// The free column's code as typed, made a two-digit code: "5" gives "05"; a text that is
// no number from 1 to 31 gives "".
QString NormalizedFreeColCode(const QString& text);
// The free column's caption: the name typed for it, else the description of its code;
// empty without a code.
QString FreeColumnCaption(const QString& codeText, const QString& name);
// Days of the period from startText to endText (day numbers; either may be empty or 0) in
// a month of daysInMonth days, as text.
QString KolDayText(const QString& startText, const QString& endText, int daysInMonth);
