// The dismissal documents of one employee: the resignation application to the director
// and the dismissal order, each filled from its own RTF template.
#pragma once

#include "UnitDocHiringCommon.h"

// Fill and store one document each under the folder and the file name, the event's date
// being the dismissal day; false when the office did not open the template (its message
// was shown).
bool FillZayavZviln(const TEventDocData& d);
bool FillNakZviln(const TEventDocData& d);
