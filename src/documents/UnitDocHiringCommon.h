// What the hiring and dismissal documents share: the list row's file name taken apart, the
// employee read from the local database, and the name forms an application or an order
// addresses people with.
#pragma once

#include "UnitDocFillers.h"

#include <QString>
#include <QStringList>

// The employee of a hiring or dismissal document, as stored (posts by their names).
struct TEventEmployee {
    QString Family;
    QString Name;
    QString SecName;
    QString Drfo;
    QString TabNom;
    QString Posada;
    QString Depart;
};

// Piece `piece` of the file name, a date DD-MM-YYYY, as DD.MM.YYYY; a piece that is no
// date raises EConvertError naming the file.
QString DocDateOfFileName(const QString& fileName, int piece);
// The date DD.MM.YYYY moved by `days`, as DD.MM.YYYY; raises EConvertError for no date.
QString ShiftDotDate(const QString& dotDate, int days);

// The employee of the current firm with the GUID; an employee that is no longer there
// raises EDatabaseError (the list was built before it went).
TEventEmployee ReadEventEmployee(const QString& guid);

// What a hiring or dismissal document is filled from, as the office gets the texts; each
// document takes the part it writes.
struct TEventDocData {
    QString Folder;
    QString FileName;
    QString EventDate; // DD.MM.YYYY: the hiring or the dismissal day
    QString FirmName;
    QString FirmCode; // an order's heading gives it as every order of the firm does
    QString DirectorPosition;
    QString DirectorName;  // family name, name, patronymic
    QString DirectorSex;   // "1" a man, "0" a woman
    QString DirectorShort; // "П. С. Іваненко"
    QString DirectorDrfo;
    QString AccountantShort;
    QString AccountantDrfo;
    TEventEmployee Employee; // the parts of the name each capitalised
};

// The document of a list row: the event's date is piece `datePiece` of its file name (no
// date there raises EConvertError), the employee the one with the GUID (see
// ReadEventEmployee), the firm and the signatories the request's.
TEventDocData ReadEventDocData(const TDocumentRequest& request, const QString& fileName, const QString& guid,
                               int datePiece);

// The sex code the employee is declined with: the tax number's next-to-last digit, odd 1
// (a man), even 0. A number without that digit raises EConvertError.
int EmployeeSexCode(const QString& drfo, const QString& family);
// The director's sex code of the request (TDocSignatory::Sex) as a number; none known raises
// EConvertError, which for a name typed rather than picked from the list says so.
int DirectorSexCode(const QString& text, const QString& directorName = QString());

// The director's position in the dative: the leading words up to and including the head
// noun, the rest as it is ("Головний бухгалтер" gives "Головному бухгалтеру", "Голова
// правління" "Голові правління", "Виконуючий обов'язки директора" "Виконуючому обов'язки
// директора").
QString PositionDative(const QString& position);
// The director in the dative, short: "Іваненко Петро Сидорович" gives "П. С. Іваненку".
// Words missing from the full name give no initial.
QString DirectorDativeShort(const QString& fullName, int sex);
// Family name, name and patronymic declined and joined by single blanks; an empty part
// stays out.
QString DeclinedFullName(const QString& family, const QString& name, const QString& secName, int sex,
                         int nameCase);
// "П. С. Іваненко": initials of the name and the patronymic, then the family name; an empty
// part gives no initial.
QString InitialsFirst(const QString& family, const QString& name, const QString& secName);

// A date DD.MM.YYYY as an application writes it: "«20» червня 2022 р.".
QString QuotedDate(const QString& dotDate);

// The words the applications add after the applicant's name.
QString RnokppClause(const QString& drfo);
