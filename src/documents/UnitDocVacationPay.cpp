// Vacation-pay reference sheet of one vacation.
#include "UnitDocFillers.h"

void CreateRozrVidpustka(const QString&, const QString&)
{
    DocumentKindNotMade();
}
