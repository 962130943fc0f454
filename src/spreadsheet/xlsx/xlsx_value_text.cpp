#include "spreadsheet/xlsx/xlsx_value_text.h"

#include <charconv>
#include <cmath>

#include "spreadsheet/xml/xlsx_xml_scanner.h"

namespace sheet::xlsx {

std::optional<double> StoredNumber(std::string_view text) {
    text = TrimXmlSpace(text);
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
    }
    double value = 0;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || ptr != text.data() + text.size() || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

std::optional<std::size_t> SharedStringIndex(std::string_view text) {
    const std::optional<double> number = StoredNumber(text);
    // Above 2^32 no part holds that many strings; the bound keeps the conversion defined.
    if (!number || *number < 0 || *number != std::floor(*number) || *number >= 4294967296.0) {
        return std::nullopt;
    }
    return static_cast<std::size_t>(*number);
}

} // namespace sheet::xlsx
