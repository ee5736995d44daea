// Small stateless helpers that many units share: tax numbers, GUID texts, the stored
// text form, name short forms, tolerant number reading, and the date conversions
// between date values, display texts (DD.MM.YYYY) and stored texts (YYYY-MM-DD).
#pragma once

#include <QDate>
#include <QString>

class QLineEdit;
class QWidget;

// --- identifiers, text and numbers ---
bool CheckRnokpp(const QString& text);
void MarkRnokppEdit(QLineEdit* edit);
QString SexFromRnokpp(const QString& text);
QString NewGuidText();
// The stored form of a text: an apostrophe (' or ’) becomes the backtick and every double
// quote is doubled, as databases of earlier versions hold names.
QString QuoteSqlText(const QString& text);
// The form a person reads (windows, workbooks, documents): the backtick becomes the
// Ukrainian apostrophe ’ and doubled quotes are single again. QuoteSqlText of it gives
// the stored text back, so a field edited in this form is stored unchanged.
QString StoredToDisplay(const QString& stored);
QString InitialsThenSurname(const QString& fullName);
QString SurnameThenInitials(const QString& fullName);
QString CapitalizeName(const QString& text);
double TextToFloat(const QString& text); // raises EConvertError for a text that stays no number
double TextToReal(const QString& text);
int TextToInt(const QString& text); // raises EConvertError likewise
// A stored number: up to nine decimal digits, blanks around them allowed; -1 for any
// other text (empty, a sign, other characters, more digits).
int StoredNumber(const QString& text);
QString BoolToDigit(bool value);
QString Utf8ToWide(const QString& text); // through Windows-1251: characters outside it become '?'
bool WaitFileFree(const QString& fileName, int retries);
// Why a file could not be written at `path` (or read from it), in the words a person reads
// ("немає дозволу на запис у теку …"), as the file system shows it now: a missing folder,
// no permission, a folder of that name, the file open in another program or write-protected,
// a full disk. Empty when the file system shows nothing wrong.
QString FileWriteFailureCause(const QString& path);
QString FileReadFailureCause(const QString& path);
QString PadLeft(const QString& text, int width, QChar fill);
void FitControlToText(QWidget* control);
int DayOfWeekMon(const QDate& date);
QString WorkOrHoliday(const QDate& date);

// The text in Windows-1251 (the code page of Ukrainian Windows) and back; characters
// outside the code page become '?'.
QByteArray ToCp1251(const QString& text);
QString FromCp1251(const QByteArray& bytes);
bool IsCp1251Char(QChar c);

// --- dates ---
QDate LastDayOfMonth(const QDate& date);
QString DayNumberText(const QDate& date);
int DaysInMonth(const QDate& date);
QString DateToText(const QDate& date);
QString DateToIso(const QDate& date);
QString IsoToDotDate(const QString& text);
QString IsoToDashDate(const QString& text);
QString DotToIsoDate(const QString& text);
QString DotToIsoDateRaw(const QString& text);
QString IsoToDotDateOrEmpty(const QString& text);
bool DateInMonth(const QString& displayText, int year, int month); // raises EConvertError

// Reads a display date "D.M.YYYY" (one or two digits for day and month, full stops);
// an invalid text gives an invalid date (TryTextToDate) or raises EConvertError (TextToDate).
QDate TryTextToDate(const QString& text);
QDate TextToDate(const QString& text);
// Reads a stored date "YYYY-MM-DD"; "--", the empty text and anything else that is no
// date give an invalid date.
QDate IsoToDate(const QString& text);
QDate IsoToDate(QStringView text);

// "Today" for the whole program. Tests may fix it; an invalid date returns to the clock.
QDate Today();
void SetToday(const QDate& date);
