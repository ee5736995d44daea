/*
 * Small helpers the document fillers share: where an output goes, how stored file names split into
 * pieces, genitive month names and four-digit years for dates, and bookmark text on OfficeKind's
 * suite. A one-shot flag lets a filler mark that its document was not made, for a caller to read
 * and clear.
 */
#include "UnitDocFillers.h"

#include "UnitFunction.h"
#include "UnitSaveWord.h"
#include "UnitSelCalc.h"
#include "UnitUkrText.h"

#include <QDir>
#include <QRegularExpression>

QString DocOutputPath(const QString& folder, const QString& fileName)
{
    // With no folder the file name is used as it stands.
    return folder.isEmpty() ? fileName : QDir(folder).filePath(fileName);
}

QStringList DocFileNamePieces(const QString& fileName)
{
    static const QRegularExpression cut(QStringLiteral("[._]"));
    // Empty pieces are kept so piece indices stay fixed. For
    // "Nakaz_pro_zvilnennya_<family>_<rnokpp>_DD-MM-YYYY.rtf", piece 5 is the date and piece 6 is
    // "rtf".
    return fileName.split(cut, Qt::KeepEmptyParts);
}

QString MonthGenOf(int month)
{
    // MonthNamesGen is indexed by the month number itself. 0, which toInt gives for unreadable
    // text, yields empty.
    return month >= 1 && month <= 12 ? MonthNamesGen[month] : QString();
}

QString MonthGenOfDotDate(const QString& dotDate)
{
    // "20.03.2024" gives month 3.
    return MonthGenOf(dotDate.mid(3, 2).toInt());
}

QString YearText(int year)
{
    return PadLeft(QString::number(year), 4, QLatin1Char('0'));
}

void SetDocBookmark(const QString& name, const QString& text)
{
    SetBookmarkText(OfficeKind, name, text);
}

namespace
{
// File-wide state shared by every filler, with no lock.
bool notMade = false;
} // namespace

void MarkDocumentNotMade()
{
    notMade = true;
}

bool TakeDocumentNotMade()
{
    // Read-and-clear: a mark is reported to one caller only.
    const bool was = notMade;
    notMade = false;
    return was;
}
