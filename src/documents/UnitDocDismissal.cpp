// Dismissal application and order.
#include "UnitDocFillers.h"

void CreateZayavaZvilnenya(const QString&, const QString&)
{
    DocumentKindNotMade();
}

void CreateNakazZvilnenya(const QString&, const QString&)
{
    DocumentKindNotMade();
}
