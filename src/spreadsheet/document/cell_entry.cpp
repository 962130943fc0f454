#include "spreadsheet/document/cell_entry.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "spreadsheet/formula/evaluation/formula_value.h"

namespace sheet {

std::optional<double> PlainNumber(std::string_view text) {
    while (!text.empty() && text.front() == ' ') {
        text.remove_prefix(1);
    }
    while (!text.empty() && text.back() == ' ') {
        text.remove_suffix(1);
    }
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        ++i;
    }
    const std::size_t mantissaStart = i;
    int digits = 0;
    int significant = 0;
    bool point = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            ++digits;
            if (significant > 0 || c != '0') {
                ++significant;
            }
        } else if (c == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    if (digits == 0 || significant > 15) {
        return std::nullopt;
    }
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) {
            ++j;
        }
        const std::size_t expStart = j;
        while (j < text.size() && text[j] >= '0' && text[j] <= '9') {
            ++j;
        }
        if (j == expStart) {
            return std::nullopt;
        }
        i = j;
    }
    if (i != text.size()) {
        return std::nullopt;
    }
    // from_chars takes neither a leading "+" nor a bare trailing ".", both of which the program accepts.
    std::string plain(text.substr(mantissaStart));
    const std::size_t dot = plain.find('.');
    if (dot != std::string::npos &&
        (dot + 1 == plain.size() || !(plain[dot + 1] >= '0' && plain[dot + 1] <= '9'))) {
        plain.erase(dot, 1);
    }
    double value = 0;
    const auto [ptr, ec] = std::from_chars(plain.data(), plain.data() + plain.size(), value);
    if (ec != std::errc() || ptr != plain.data() + plain.size() || !std::isfinite(value)) {
        return std::nullopt;
    }
    return text[0] == '-' ? -value : value;
}

std::string ShownText(const CellValue& value) {
    switch (value.type) {
    case CellValue::Type::String:
        return value.text;
    case CellValue::Type::Bool:
        return value.boolean ? "TRUE" : "FALSE";
    case CellValue::Type::Error: {
        for (const formula::ErrorValueName& error : formula::kErrorNames) {
            if (error.code == value.errorCode) {
                return std::string(error.name);
            }
        }
        return "#VALUE!";
    }
    case CellValue::Type::Number: {
        // General shows at most eleven characters: ten significant digits, or a shorter exponent form.
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%.10G", value.number);
        std::string shown = buffer;
        if (shown.size() > 11) {
            std::snprintf(buffer, sizeof buffer, "%.5E", value.number);
            shown = buffer;
        }
        return shown;
    }
    case CellValue::Type::Empty:
        break;
    }
    return std::string();
}

int TextUnits(std::string_view utf8) {
    int widest = 0;
    int units = 0;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(utf8[i]);
        if (c == '\n') {
            widest = std::max(widest, units);
            units = 0;
        } else if (c < 0x80) {
            units += c == '\r' ? 0 : 1;
        } else if (c >= 0xC0) {
            units += 2; // the lead byte of a character beyond ASCII: double-byte in the code page
        }
    }
    return std::max(widest, units);
}

} // namespace sheet
