#include "spreadsheet/xlsx/xlsx_formatted_run.h"

#include <charconv>

#include "spreadsheet/document/a1_reference.h"

namespace sheet::xlsx {

namespace {

std::optional<int> Number(std::string_view text, int max) {
    int value = 0;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || ptr != text.data() + text.size() || value < 0 || value > max)
        return std::nullopt;
    return value;
}

} // namespace

std::string FormattedRunValue(const FormattedRunFields& run) {
    return run.element + " " + std::to_string(run.row) + " " + std::to_string(run.first) + " " +
           std::to_string(run.last) + " " + run.style;
}

std::string FormattedRunInstruction(const FormattedRunFields& run) {
    return "<?" + std::string(kFormattedRunTarget) + " " + FormattedRunValue(run) + "?>";
}

std::optional<FormattedRunFields> ParseFormattedRunValue(std::string_view value) {
    std::string_view words[5];
    std::size_t count = 0;
    for (std::size_t i = 0; i <= value.size() && count < 5;) {
        const std::size_t end = count == 4 ? value.size() : std::min(value.find(' ', i), value.size());
        words[count++] = value.substr(i, end - i);
        i = end + 1;
    }
    if (count != 5 || words[0].empty() || words[0].size() >= 64 || words[4].empty() || words[4].size() > 9)
        return std::nullopt;
    const std::optional<int> row = Number(words[1], kMaxXlsxRows);
    const std::optional<int> first = Number(words[2], kMaxXlsxColumns);
    const std::optional<int> last = Number(words[3], kMaxXlsxColumns);
    if (!row || !first || !last || *row < 1 || *first < 1 || *last < *first || !Number(words[4], 999'999'999))
        return std::nullopt;
    FormattedRunFields run{std::string(words[0]), *row, *first, *last, std::string(words[4])};
    // Only the value as the filter writes it: its words are then where FormattedRunValue puts them.
    if (FormattedRunValue(run) != value)
        return std::nullopt;
    return run;
}

void AppendRunCells(std::string_view element, int row, int first, int last, std::string_view style,
                    std::string& out) {
    for (int column = first; column <= last; ++column)
        out.append("<")
            .append(element)
            .append(" r=\"")
            .append(FormatCellRef(row, column))
            .append("\" s=\"")
            .append(style)
            .append("\"/>");
}

} // namespace sheet::xlsx
