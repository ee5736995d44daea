// The print-settings dialog.
#include "UnitSelFormXLS.h"

int BlankForm = 0;

bool PrintNamesCapitalized()
{
    return false;
}
