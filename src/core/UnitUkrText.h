// Ukrainian month names and the transliteration of Ukrainian text into Latin letters.
#pragma once

#include <QString>

// Indexed by the month number 1..12; index 0 is the empty text.
extern const QString MonthNames[13];    // nominative: "січень"
extern const QString MonthNamesGen[13]; // genitive: "січня"

QString Transliterate(const QString& text);
