// The UNO backend of the automation layer (internal to the platform layer): the program's
// own LibreOffice session and its service manager as an automation object.
#pragma once

#include "Automation.h"

TOleVariant UnoCreateServiceManager();
TOleVariant UnoActiveServiceManager();

// Runs the steps of a batch in the program's LibreOffice in one round trip, the kept
// results put at their steps' places in `kept`; false (nothing run) when an object is not
// one of the office's or the office cannot take batches.
bool UnoRunBatch(const TOleArgs& objects, const QVector<TOleBatchStep>& steps, TOleArgs& kept);
