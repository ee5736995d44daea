// Representative appointment protocol and commission order of the year.
#include "UnitDocFillers.h"

void CreatePrizUpov()
{
    DocumentKindNotMade();
}

void CreateNakKomis()
{
    DocumentKindNotMade();
}
