// The hiring documents of one employee: the job application to the director, the hiring
// order and the notice of employment, each filled from its own RTF template.
#pragma once

#include "UnitDocHiringCommon.h"

// Fill and store one document each under the folder and the file name, the event's date
// being the hiring day; false when the office did not open the template (its message was
// shown).
bool FillZayavPriem(const TEventDocData& d);
bool FillNakPrin(const TEventDocData& d);
bool FillPovid(const TEventDocData& d);
