// Hiring application, order and notice.
#include "UnitDocFillers.h"

void CreateZayavaPriyom(const QString&, const QString&)
{
    DocumentKindNotMade();
}

void CreateNakazPriyom(const QString&, const QString&)
{
    DocumentKindNotMade();
}

void CreatePovidomPriyom(const QString&, const QString&)
{
    DocumentKindNotMade();
}
