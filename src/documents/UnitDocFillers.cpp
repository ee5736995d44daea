#include "UnitDocFillers.h"

#include "TabelErrors.h"

void DocumentKindNotMade()
{
    throw EFileError(QStringLiteral("Документи цього виду програма ще не створює."));
}
