// Named texts and values of the foundation: messages, file and section names, keys and constants.
#pragma once

namespace textstore {

// Shown when a buffer cannot grow.
inline constexpr char kOutOfMemoryMessage[] = "Out of Memory.";

// Time stamp formats understood by FormatTime, and the text it gives for any other format.
inline constexpr char kTimeFormatDashed[] = "YYYY-MM-DD hh:mm:ss";
inline constexpr char kTimeFormatCompactUpper[] = "YYYYMMDDHHMMSS";
inline constexpr char kTimeFormatCompactLower[] = "yyyymmddhhmmss";
inline constexpr char kTimeFormatError[] = "Error TimeFormat ";

} // namespace textstore
