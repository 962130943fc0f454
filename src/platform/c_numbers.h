#pragma once
// Number parsing and formatting as the C library does it in the "C" locale, independent of the
// process locale. Only decimal numbers are read: no "nan", "inf" or hexadecimal forms.

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// atol: leading white space, one optional sign, decimal digits up to the first other character; 0 when
// there is no digit. The digits accumulate in 32 bits and wrap around (no overflow test).
std::int32_t CAtol(std::string_view text);

// atof: leading white space, optional sign, digits with an optional decimal point, an optional exponent
// ("e" or "E", optional sign, digits); reading stops at the first character that does not fit; 0.0 when
// nothing fits. Values too large give +-HUGE_VAL, too small 0.
double CAtof(std::string_view text);

// The "%f" form: six decimal places, "-" for negative values (including -0.0), "inf"/"nan" for those.
std::string FormatFixed6(double value);

} // namespace platform
