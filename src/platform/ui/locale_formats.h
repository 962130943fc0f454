#pragma once
// Date and time formats of a locale as Qt can print them.

#include <QString>

namespace platform {

// A date-and-time format of a locale (QLocale::dateTimeFormat) with the day period that Qt 6.4 cannot
// print (the pattern letters "B" and "b" of the locale data, which Qt writes as letters: "2026/12/13
// B14:08") given as Qt's AM/PM marker, which also turns the hour into one of 12 ("2026/12/13 下午2:08").
// Quoted text is kept as it is.
QString WholeDateTimeFormat(const QString& localeFormat);

} // namespace platform
