#include "foundation/number_text.h"

#include <charconv>
#include <clocale>
#include <cstdlib>
#include <locale.h>

namespace {

bool IsCSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// The "C" locale, so that the decimal point is "." whatever the process locale says.
locale_t CLocale() {
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}

} // namespace

std::string IntToText(int value) {
    return std::to_string(value);
}

std::string UIntToText(std::uint32_t value) {
    return std::to_string(value);
}

int TextToInt(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size() && IsCSpace(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    std::uint32_t value = 0;
    for (; i < text.size() && IsDigit(text[i]); ++i)
        value = value * 10u + static_cast<std::uint32_t>(text[i] - '0');
    if (negative)
        value = 0u - value;
    return static_cast<int>(value);
}

double TextToDouble(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size() && IsCSpace(text[i]))
        ++i;
    const std::size_t start = i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    std::size_t digits = 0;
    for (; i < text.size() && IsDigit(text[i]); ++i)
        ++digits;
    if (i < text.size() && text[i] == '.')
        for (++i; i < text.size() && IsDigit(text[i]); ++i)
            ++digits;
    if (digits == 0)
        return 0.0;
    std::size_t end = i;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-'))
            ++j;
        if (j < text.size() && IsDigit(text[j])) {
            while (j < text.size() && IsDigit(text[j]))
                ++j;
            end = j;
        }
    }
    // The prefix is a plain decimal number now; strtod gives it the C library's rounding, overflow
    // (HUGE_VAL) and underflow behaviour.
    const std::string number = text.substr(start, end - start);
    return strtod_l(number.c_str(), nullptr, CLocale());
}

std::string DoubleToText(double value, bool trim) {
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 6);
    std::string text(buffer, result.ptr);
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
