#include "foundation/number_text.h"

#include "platform/c_numbers.h"

namespace {

bool IsCSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

} // namespace

std::string IntToText(int value) {
    return std::to_string(value);
}

std::string UIntToText(std::uint32_t value) {
    return std::to_string(value);
}

int TextToInt(const std::string& text) {
    return platform::CAtol(text);
}

double TextToDouble(const std::string& text) {
    return platform::CAtof(text);
}

std::string DoubleToText(double value, bool trim) {
    std::string text = platform::FormatFixed6(value);
    if (trim) {
        while (!text.empty() && text.back() == '0')
            text.pop_back();
        if (!text.empty() && text.back() == '.')
            text.pop_back();
    }
    return text;
}

int IsSignedNumberText(const std::string& text) {
    std::size_t first = 0;
    std::size_t last = text.size();
    while (first < last && IsCSpace(text[first]))
        ++first;
    while (last > first && IsCSpace(text[last - 1]))
        --last;
    if (first == last)
        return -1;
    bool seenPoint = false;
    for (std::size_t i = first; i < last; ++i) {
        const char c = text[i];
        if (IsDigit(c))
            continue;
        if (c == '.' && !seenPoint) {
            seenPoint = true;
            continue;
        }
        if ((c == '+' || c == '-') && i == first)
            continue;
        return 0;
    }
    return 1;
}
