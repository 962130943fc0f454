// The built-in functions of BIFF8 formula tokens: the number a function token carries, the function's
// name, and how many arguments a fixed-argument call takes.
#pragma once

#include <cstdint>

namespace sheet::biff {

struct Biff8Function {
    std::uint16_t number = 0;
    const char* name = "";
    // Arguments of a call through the fixed-argument token; -1 for a function that takes a varying number
    // (its calls carry the count).
    int fixedArguments = -1;
};

// The function with that number, or null when the table does not hold it.
const Biff8Function* FindBiff8Function(std::uint16_t number);

// The number of the function that calls a function by name (an add-in function, or one newer than the
// format): its first argument is the name.
inline constexpr std::uint16_t kCallByName = 255;

} // namespace sheet::biff
