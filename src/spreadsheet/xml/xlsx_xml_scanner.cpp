#include "spreadsheet/xml/xlsx_xml_scanner.h"

#include <algorithm>

#include "spreadsheet/document/workbook_document.h"

namespace sheet::xlsx {

std::string XmlScanner::TakeRest() {
    std::string rest;
    rest.swap(pending_);
    search_ = MarkupSearch();
    return rest;
}

void XmlScanner::TooLong(std::string_view markup) const {
    const std::string what = markup.starts_with("<!--")        ? "a comment"
                             : markup.starts_with("<![CDATA[") ? "a character data section"
                             : markup.starts_with("<?")        ? "a processing instruction"
                             : markup.starts_with("<!")        ? "a document type declaration"
                                                               : "a tag";
    throw SpreadsheetError("the workbook package holds a part that is too large (" + partName_ + ": " + what +
                               " of more than " + std::to_string(kMaxMarkupBytes >> 20) +
                               " MiB, more than any spreadsheet program writes)",
                           SpreadsheetErrorKind::TooLarge);
}

std::size_t XmlScanner::MarkupEnd(std::string_view markup) {
    const std::size_t end = search_.End(markup);
    if (end == std::string_view::npos ? markup.size() > kMaxMarkupBytes : end >= kMaxMarkupBytes)
        TooLong(markup);
    if (end != std::string_view::npos)
        search_ = MarkupSearch();
    return end;
}

std::size_t MarkupSearch::End(std::string_view markup) {
    const auto incomplete = [&] {
        searched_ = markup.size();
        return std::string_view::npos;
    };
    // A closing sequence is searched from where the last search could not have found its first character.
    const auto closedBy = [&](std::string_view close, std::size_t contentStart) {
        const std::size_t from =
            std::max(contentStart, searched_ >= close.size() ? searched_ - close.size() + 1 : 0);
        const std::size_t found = from > markup.size() ? std::string_view::npos : markup.find(close, from);
        return found == std::string_view::npos ? incomplete() : found + close.size() - 1;
    };
    if (markup.size() < 9 &&
        (std::string_view("<![CDATA[").starts_with(markup) || std::string_view("<!--").starts_with(markup)))
        return std::string_view::npos; // too little seen to tell
    if (markup.starts_with("<!--"))
        return closedBy("-->", 4);
    if (markup.starts_with("<![CDATA["))
        return closedBy("]]>", 9);
    if (markup.starts_with("<?"))
        return closedBy("?>", 2);
    if (markup.starts_with("<!")) {
        for (std::size_t i = std::max<std::size_t>(2, searched_); i < markup.size(); ++i) {
            if (markup[i] == '[')
                ++brackets_;
            else if (markup[i] == ']')
                --brackets_;
            else if (markup[i] == '>' && brackets_ <= 0)
                return i;
        }
        return incomplete();
    }
    for (std::size_t i = std::max<std::size_t>(1, searched_); i < markup.size(); ++i) {
        if (quote_ != 0) {
            if (markup[i] == quote_)
                quote_ = 0;
        } else if (markup[i] == '"' || markup[i] == '\'') {
            quote_ = markup[i];
        } else if (markup[i] == '>') {
            return i;
        }
    }
    return incomplete();
}

} // namespace sheet::xlsx
