// Vacation schedule of the year.
#include "UnitDocFillers.h"

void CreateGrafikOtpuskov()
{
    DocumentKindNotMade();
}
