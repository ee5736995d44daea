// Vacation order and vacation notice.
#include "UnitDocFillers.h"

void CreateNakazVidpustka(const QString&, const QString&)
{
    DocumentKindNotMade();
}

void CreatePovidomVidpustka(const QString&, const QString&)
{
    DocumentKindNotMade();
}
