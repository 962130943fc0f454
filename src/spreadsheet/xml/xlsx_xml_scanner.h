// The one reader of a part's XML as it is inflated piece by piece: character data and whole markups
// (tags, comments, character data sections, processing instructions, the document type), in order.
//
// Each byte is looked at a bounded number of times however the part is cut: a markup that is not complete
// at the end of a piece is searched on from where the last search stopped, not from its start. A single
// markup longer than kMaxMarkupBytes is more than any spreadsheet program writes (a cell's longest text
// takes some 230 KB): the part is refused by name before it is read on, rather than held and searched.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace sheet::xlsx {

// The blanks of XML: space, tab, carriage return and line feed.
inline bool IsXmlSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// A text without the XML blanks around it.
inline std::string_view TrimXmlSpace(std::string_view text) {
    while (!text.empty() && IsXmlSpace(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsXmlSpace(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// Where a markup ends: the one search for the end of a tag, comment, section, instruction or document
// type, for a part read piece by piece and for a text that is whole (a plain row's).
class MarkupSearch {
public:
    // Where the markup that markup begins with ends (the offset of its last character); npos while it is
    // incomplete, and a later call with more of the same markup searches on from where this one stopped.
    std::size_t End(std::string_view markup);

private:
    std::size_t searched_ = 0; // how much of the markup was searched
    char quote_ = 0;           // the quote open there in a tag
    int brackets_ = 0;         // the brackets open there in a document type
};

class XmlScanner {
public:
    static constexpr std::size_t kMaxMarkupBytes = 16u << 20;

    explicit XmlScanner(std::string partName) : partName_(std::move(partName)) {}

    // Takes the next piece and hands the character data and the complete markups to onText and onMarkup,
    // in order, up to a markup that is not complete yet. onText(piece, atEnd) gets character data that runs
    // up to a markup, or (atEnd) to the end of what was fed, and returns how much of it it took: what it
    // leaves waits for the next piece. Throws SpreadsheetError (TooLarge) for a markup that is too long.
    template <class OnText, class OnMarkup>
    void Feed(std::string_view bytes, OnText&& onText, OnMarkup&& onMarkup) {
        pending_.append(bytes);
        const std::string_view text(pending_);
        std::size_t pos = 0;
        while (pos < text.size()) {
            if (text[pos] != '<') {
                const std::size_t lt = text.find('<', pos);
                const bool atEnd = lt == std::string_view::npos;
                const std::size_t piece = (atEnd ? text.size() : lt) - pos;
                const std::size_t taken = onText(text.substr(pos, piece), atEnd);
                pos += taken;
                if (taken < piece)
                    break;
                continue;
            }
            const std::size_t end = MarkupEnd(text.substr(pos));
            if (end == std::string_view::npos)
                break;
            onMarkup(text.substr(pos, end + 1));
            pos += end + 1;
        }
        pending_.erase(0, pos);
    }

    // What was fed and not handed on: the beginning of a markup, or text onText left. The scanner is then
    // empty.
    std::string TakeRest();

private:
    // The end of the markup at the start of markup, as MarkupSearch::End; throws when it is too long.
    std::size_t MarkupEnd(std::string_view markup);
    [[noreturn]] void TooLong(std::string_view markup) const;

    std::string partName_;
    std::string pending_;
    MarkupSearch search_; // of the incomplete markup at the start of pending_
};

} // namespace sheet::xlsx
