#include "UnitDocFillers.h"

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
