#include "placement/text_helpers.h"

#include "platform/mbcs.h"

namespace {

bool IsWhiteSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

} // namespace

std::string TrimWhiteSpace(const std::string& text) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && IsWhiteSpace(text[begin]))
        ++begin;
    while (end > begin && IsWhiteSpace(text[end - 1]))
        --end;
    return text.substr(begin, end - begin);
}

std::string ReplaceAllMultibyte(std::string text, const std::string& oldText, const std::string& newText) {
    platform::MbcsReplaceAll(text, oldText, newText);
    return text;
}

std::string FormatWithTexts(const std::string& format, const std::string& first, const std::string& second) {
    std::string result;
    int filled = 0;
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] == '%' && i + 1 < format.size()) {
            if (format[i + 1] == '%') {
                result += '%';
                ++i;
                continue;
            }
            if (format[i + 1] == 's') {
                result += filled == 0 ? first : (filled == 1 ? second : std::string());
                ++filled;
                ++i;
                continue;
            }
        }
        result += format[i];
    }
    return result;
}
