// The social-insurance paper of a year, dated 3 January: the staff meeting's protocol that
// appoints the representative ("ProtUpov.rtf"), or the director's order that appoints the
// commission ("NakKomFSS.rtf").
#pragma once

#include "UnitDocRequest.h"

#include <QString>
#include <QStringList>

// A full name in the accusative: the first three words (family name, given name,
// patronymic) declined for the sex code ("1" man, "0" woman) and joined by single
// blanks; an empty sex code leaves them as they are. An empty name gives two blanks.
QString AccusativeName(const QString& fullName, const QString& sexCode);

// The firm's employees employed on 3 January of the year (hired before that day or with
// no hiring date, dismissed on or after it or with no dismissal date), each name
// capitalised, in the database's order. Raises EDatabaseError when the query fails.
QStringList PersonsPresent(int year);

void CreatePrizUpov(const TDocumentRequest& request);
void CreateNakKomis(const TDocumentRequest& request);

// Fills "ProtUpov.rtf" on the suite of OfficeKind and stores it under the folder as
// "Pryznachennya_upovnovajenogo_" + the date's year. The date is "03.01.YYYY".
void FillProtUpov(const QString& folder, const QString& docDate, const QString& firmName,
                  const QString& representative, const QString& representativeSex, const QString& speaker,
                  const QString& speakerSex, const QString& director, const QString& directorSex,
                  const QString& chairman, const QString& chairmanSex, const QString& secretary,
                  const QString& secretarySex, const QStringList& present);

// Fills "NakKomFSS.rtf" and stores it as "Nakaz_komisiya_fss_" + the date's year. The
// chairman's and the members' texts are "name (відділ - ..., посада - ...)"; the part
// before the first "(" is the name.
void FillNakKomFSS(const QString& folder, const QString& docDate, const QString& firmName,
                   const QString& directorPosition, const QString& directorShortName, const QString& chairman,
                   const QString& chairmanSex, const QString& firstMemberSex, const QString& secondMemberSex,
                   const QStringList& members);
