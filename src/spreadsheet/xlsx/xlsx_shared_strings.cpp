#include "spreadsheet/xlsx/xlsx_shared_strings.h"

#include <algorithm>
#include <charconv>

#include "platform/codepage.h"
#include "spreadsheet/document/workbook_document.h"
#include "spreadsheet/xml/xlsx_xml.h"

namespace sheet::xlsx {

namespace {

// A text of more bytes than this is longer than a cell may hold however it is escaped: the longest form
// of one UTF-16 unit in a decoded text is an escape "_xHHHH_" of seven bytes.
constexpr std::size_t kMaxItemBytes = 7 * kMaxCellTextUnits;
// The longest character reference worth waiting for ("&#x0010FFFF;" and a few more leading zeros).
constexpr std::size_t kLongestReference = 32;

std::string_view LocalNameOf(std::string_view tag) {
    std::size_t end = 1;
    while (end < tag.size() && !IsXmlSpace(tag[end]) && tag[end] != '/' && tag[end] != '>')
        ++end;
    std::string_view name = tag.substr(1, end - 1);
    const std::size_t colon = name.find(':');
    return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

// The character a reference ("lt", "#65", "#x41") stands for, appended as UTF-8; false when it is none.
bool AppendReference(std::string_view name, std::string& out) {
    static constexpr std::pair<std::string_view, char> kNamed[] = {
        {"lt", '<'}, {"gt", '>'}, {"amp", '&'}, {"quot", '"'}, {"apos", '\''}};
    for (const auto& [entity, c] : kNamed) {
        if (name == entity) {
            out += c;
            return true;
        }
    }
    if (name.size() < 2 || name[0] != '#')
        return false;
    const bool hex = name[1] == 'x';
    const std::string_view digits = name.substr(hex ? 2 : 1);
    std::uint32_t code = 0;
    const auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), code, hex ? 16 : 10);
    if (ec != std::errc() || ptr != digits.data() + digits.size() || code > 0x10FFFF || digits.empty())
        return false;
    platform::AppendUtf8(out, static_cast<char32_t>(code));
    return true;
}

} // namespace

std::string_view SharedStrings::At(std::size_t index) const {
    if (index >= ends_.size())
        return {};
    const std::size_t begin = index == 0 ? 0 : ends_[index - 1];
    return std::string_view(store_).substr(begin, ends_[index] - begin);
}

bool SharedStrings::TooLong(std::size_t index) const {
    return std::binary_search(tooLong_.begin(), tooLong_.end(), static_cast<std::uint32_t>(index));
}

std::size_t SharedStrings::Add(std::string_view utf8) {
    store_.append(utf8);
    ends_.push_back(static_cast<std::uint32_t>(store_.size()));
    return ends_.size() - 1;
}

void SharedStrings::Feed(std::string_view bytes) {
    scanner_.Feed(
        bytes,
        [this](std::string_view text, bool atEnd) {
            // A reference cut off at the end of the piece waits for the rest of it.
            std::size_t take = text.size();
            const std::size_t amp = text.rfind('&');
            if (atEnd && amp != std::string_view::npos && text.size() - amp <= kLongestReference &&
                text.find(';', amp) == std::string_view::npos)
                take = amp;
            Text(text.substr(0, take));
            return take;
        },
        [this](std::string_view tag) { Markup(tag); });
}

void SharedStrings::Finish() {
    if (inItem_)
        EndItem();
    scanner_.TakeRest();
}

void SharedStrings::Markup(std::string_view tag) {
    if (tag.starts_with("<![CDATA[")) {
        Text(tag.substr(9, tag.size() - 12), false);
        return;
    }
    if (tag.size() < 2 || tag[1] == '!' || tag[1] == '?')
        return;
    if (tag[1] == '/') {
        --depth_;
        if (!inItem_)
            return;
        if (open_.empty())
            EndItem();
        else
            open_.pop_back();
        return;
    }
    const bool empty = tag[tag.size() - 2] == '/';
    const std::string_view local = LocalNameOf(tag);
    if (!inItem_) {
        // The items are the "si" children of the part's root element.
        if (depth_ == 1 && local == "si") {
            inItem_ = true;
            if (empty)
                EndItem();
        }
    } else if (!empty) {
        open_.emplace_back(local);
    }
    if (!empty)
        ++depth_;
}

void SharedStrings::Text(std::string_view text, bool references) {
    // An item's text is its own "t" and the "t" of its runs; phonetic runs are not part of it.
    const bool inText = inItem_ && !open_.empty() && open_.back() == "t" &&
                        (open_.size() == 1 || (open_.size() == 2 && open_[0] == "r"));
    if (!inText || currentTooLong_ || text.empty())
        return;
    std::string decoded;
    decoded.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\n' && afterCarriageReturn_) {
            afterCarriageReturn_ = false;
            continue; // CR LF is one line break, as the parser reads it
        }
        afterCarriageReturn_ = c == '\r';
        if (c == '\r') {
            decoded += '\n';
        } else if (c == '&' && references) {
            const std::size_t semicolon = text.find(';', i);
            if (semicolon != std::string_view::npos &&
                AppendReference(text.substr(i + 1, semicolon - i - 1), decoded)) {
                i = semicolon;
            } else {
                decoded += c;
            }
        } else {
            decoded += c;
        }
    }
    AppendText(decoded);
}

void SharedStrings::AppendText(std::string_view decoded) {
    current_.append(decoded);
    if (current_.size() > kMaxItemBytes) {
        currentTooLong_ = true;
        std::string().swap(current_);
    }
}

void SharedStrings::EndItem() {
    const std::uint32_t index = static_cast<std::uint32_t>(ends_.size());
    std::string text = currentTooLong_ ? std::string() : DecodeXString(current_);
    if (currentTooLong_ || Utf16Units(text) > kMaxCellTextUnits) {
        tooLong_.push_back(index);
        text.clear();
    }
    Add(text);
    inItem_ = false;
    open_.clear();
    current_.clear();
    currentTooLong_ = false;
    afterCarriageReturn_ = false;
}

} // namespace sheet::xlsx
