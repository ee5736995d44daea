// The class library's small input windows: the text-input box (caption, prompt, default)
// and the calendar dialog that asks for one date. Tests answer them through the seams.
#pragma once

#include <QDate>
#include <QString>
#include <functional>

class QWidget;

// Asks for a text; the edited text on OK, the default on cancel (so a cancelled box and
// an unchanged text look the same to the caller).
QString InputBox(const QString& caption, const QString& prompt, const QString& def,
                 QWidget* parent = nullptr);

// Test seam: while set, InputBox shows nothing and returns what this returns for
// (caption, prompt, default); an empty function restores the window.
using TInputBoxAnswerer =
    std::function<QString(const QString& caption, const QString& prompt, const QString& def)>;
void SetInputBoxAnswerer(TInputBoxAnswerer answerer);

// Asks for a date with a month calendar; true on OK with `date` set to the chosen day,
// false on cancel with `date` unchanged. The dialog starts at `date` (today when invalid).
bool ExecuteCalendarDialog(const QString& title, const QString& cancelCaption, QDate& date,
                           QWidget* parent = nullptr);

// Test seam: while set, the calendar dialog shows nothing; the answerer gets the title and
// the cancel caption and returns the chosen date, or an invalid date for cancel.
using TCalendarDialogAnswerer = std::function<QDate(const QString& title, const QString& cancelCaption)>;
void SetCalendarDialogAnswerer(TCalendarDialogAnswerer answerer);
