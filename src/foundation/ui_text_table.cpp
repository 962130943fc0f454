#include "foundation/ui_text_table.h"

#include <cstddef>

namespace embedded {
extern const unsigned char ui_texts[];
extern const std::size_t ui_texts_size;
} // namespace embedded

namespace {

std::string Unescape(std::string_view field) {
    std::string out;
    out.reserve(field.size());
    for (std::size_t i = 0; i < field.size(); ++i) {
        const char c = field[i];
        if (c != '\\' || i + 1 == field.size()) {
            out += c;
            continue;
        }
        switch (field[i + 1]) {
        case 'n':
            out += '\n';
            break;
        case 'r':
            out += '\r';
            break;
        case 't':
            out += '\t';
            break;
        case '\\':
            out += '\\';
            break;
        default:
            out += c; // not an escape: keep the backslash, the next character follows as usual
            continue;
        }
        ++i;
    }
    return out;
}

} // namespace

std::vector<UiTextPair> ParseUiTexts(std::string_view data, std::vector<std::string>* problems) {
    std::vector<UiTextPair> pairs;
    std::size_t lineNumber = 0;
    while (!data.empty()) {
        ++lineNumber;
        const std::size_t end = data.find('\n');
        std::string_view line = data.substr(0, end);
        data.remove_prefix(end == std::string_view::npos ? data.size() : end + 1);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.empty() || line.front() == '#')
            continue;

        const std::size_t tab1 = line.find('\t');
        const std::size_t tab2 = tab1 == std::string_view::npos ? tab1 : line.find('\t', tab1 + 1);
        if (tab2 == std::string_view::npos || line.find('\t', tab2 + 1) != std::string_view::npos) {
            if (problems)
                problems->push_back("line " + std::to_string(lineNumber) +
                                    ": not three tab-separated fields");
            continue;
        }
        pairs.push_back({Unescape(line.substr(0, tab1)), Unescape(line.substr(tab1 + 1, tab2 - tab1 - 1)),
                         Unescape(line.substr(tab2 + 1))});
    }
    return pairs;
}

const std::vector<UiTextPair>& UiTextTable() {
    static const std::vector<UiTextPair> table = ParseUiTexts(
        std::string_view(reinterpret_cast<const char*>(embedded::ui_texts), embedded::ui_texts_size));
    return table;
}
