// The staffing table of a date: how many of the firm's employees hold each position in
// each department, filled into the template "ShtatRoz.rtf"; and the date dialog the
// documents window asks that date with.
#pragma once

#include "UnitDocRequest.h"

#include <QDate>
#include <QDialog>
#include <QString>
#include <QVector>
#include <functional>

class QCalendarWidget;
class QPushButton;

// One row of the table: position name, department name, number of employees; and what
// the employees' salary rates give: the post's salary (one rate, or the lowest and the
// highest "8000,00–9500,00") and the group's monthly fund, empty where no rate is known.
struct TTShtatRoz {
    QString Posada;
    QString Depart;
    QString Count;
    QString Salary;
    QString Fund;
};
using TShtatRoz = QVector<TTShtatRoz>;

// The employees employed on `date` (hired on or before it, or with no hiring date "--" or
// NULL; dismissed on or after it, or "--" or NULL), counted per department and position,
// ordered by department name and then position name as Ukrainian sorts them. Raises
// EDatabaseError when the query fails.
TShtatRoz StaffingRows(const QDate& date);

// Asks the table's date, counts the employees and fills the document into the request's
// output folder; a cancelled date makes no document.
void CreateShtatnyjrozklad(const TDocumentRequest& request);

// Fills "ShtatRoz.rtf" on the suite of OfficeKind and stores it under the folder as
// "Shtatnyj_rozklad_" + the table date's year. The date is a display text DD.MM.YYYY.
// Below the rows a total row gives the number of posts and the monthly fund; the HR head
// and the chief accountant sign under the table.
void FillShtatRoz(const QString& folder, const QString& tableDate, const QString& directorPosition,
                  const QString& directorShortName, const QString& firmName, const TShtatRoz& rows,
                  const QString& hrShortName = QString(), const QString& accountantShortName = QString());

// A sum of money as the table writes it: two decimals after a comma ("8000,50").
QString MoneyText(double value);

// A dialog that asks one date: a month calendar with the buttons "&ОК" and "Скасувати".
class TCalendarDialog : public QDialog
{
    Q_OBJECT
  public:
    explicit TCalendarDialog(QWidget* parent = nullptr);
    QDate Date;            // shown when it opens, the chosen one after OK
    QString CancelCaption; // the cancel button's caption
    // Shows the dialog modally; true when it closed with OK (Date is then the choice).
    bool Execute();
    QCalendarWidget* Calendar() const { return m_calendar; }
    QPushButton* CancelButton() const { return m_cancel; }

    // Test seam: while set, Execute shows nothing; the answerer gets the prepared dialog
    // (it may change Date) and returns whether it is OK.
    static void SetAnswerer(std::function<bool(TCalendarDialog&)> answerer);

  private:
    QCalendarWidget* m_calendar;
    QPushButton* m_ok;
    QPushButton* m_cancel;
};

// The date the staffing table's dialog opens on: today's day and month in the list's year,
// 1 January when that year has no such day (29 February).
QDate StaffingDateShown(const QDate& today, int listYear);

// The date dialog "CalendarDialog1" of the window `owner` (made with its first staffing
// table; one of no window when `owner` is null).
TCalendarDialog* CalendarDialog1(QWidget* owner);
