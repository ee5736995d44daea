// Sick-leave benefit protocols.
#include "UnitDocFillers.h"

void CreateProtokolDopomoga(const QString&, const QString&)
{
    DocumentKindNotMade();
}
