// The UNO backend of the automation layer (internal to the platform layer): the program's
// own LibreOffice session and its service manager as an automation object.
#pragma once

#include "Automation.h"

TOleVariant UnoCreateServiceManager();
TOleVariant UnoActiveServiceManager();
