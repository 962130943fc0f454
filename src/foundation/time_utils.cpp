#include "foundation/time_utils.h"

#include "foundation/text_store/foundation.h"

#include <cstdio>

std::string FormatTime(std::time_t time, const std::string& format) {
    const bool dashed = format == textstore::kTimeFormatDashed;
    const bool compact =
        format == textstore::kTimeFormatCompactUpper || format == textstore::kTimeFormatCompactLower;
    if (!dashed && !compact)
        return textstore::kTimeFormatError + format;
    std::tm local{};
    localtime_r(&time, &local);
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, dashed ? "%d-%02d-%02d %02d:%02d:%02d" : "%d%02d%02d%02d%02d%02d",
                  local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                  local.tm_sec);
    return buffer;
}
