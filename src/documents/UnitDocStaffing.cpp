// Staffing table of the year.
#include "UnitDocFillers.h"

void CreateShtatnyjrozklad()
{
    DocumentKindNotMade();
}
