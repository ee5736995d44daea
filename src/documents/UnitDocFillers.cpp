#include "UnitDocFillers.h"

#include "TabelErrors.h"

void DocumentKindNotMade()
{
    throw EFileError(QStringLiteral("Документи цього виду програма ще не створює."));
}

namespace
{
bool notMade = false;
} // namespace

void MarkDocumentNotMade()
{
    notMade = true;
}

bool TakeDocumentNotMade()
{
    const bool was = notMade;
    notMade = false;
    return was;
}
