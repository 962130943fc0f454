// The texts of an .xlsx workbook's shared strings part, read piece by piece as the part is inflated and
// kept side by side in one byte store: a text costs its bytes and four more, however many there are, and
// no tree of the part is built.
//
// A text longer than a cell may hold (kMaxCellTextUnits UTF-16 units) is not kept: it is remembered as too
// long, so that the cell that refers to it can be refused by name, and reading it costs no more than a
// cell's worth of memory however long it is.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "spreadsheet/xml/xlsx_xml_scanner.h"

namespace sheet::xlsx {

class SharedStrings {
public:
    // partName: the part's name, for a message about it.
    explicit SharedStrings(std::string partName = {}) : scanner_(std::move(partName)) {}

    // Takes the next piece of the part's XML; throws SpreadsheetError for a markup too long to read.
    void Feed(std::string_view bytes);
    // Ends the part: an item left open is taken as it stands.
    void Finish();

    std::size_t Count() const { return ends_.size(); }
    // The text of item index (empty for one that is too long).
    std::string_view At(std::size_t index) const;
    bool TooLong(std::size_t index) const;
    // Appends a text (UTF-8, no longer than a cell may hold); returns its index.
    std::size_t Add(std::string_view utf8);

private:
    void Markup(std::string_view tag);
    // Character data (references: "&...;" stands for a character, as outside CDATA sections).
    void Text(std::string_view text, bool references = true);
    void AppendText(std::string_view decoded);
    void EndItem();

    std::string store_;
    std::vector<std::uint32_t> ends_;    // item i ends at ends_[i] in store_; begins where item i - 1 ends
    std::vector<std::uint32_t> tooLong_; // indices of the items that are too long, ascending

    XmlScanner scanner_;            // holds the bytes not taken yet: an incomplete markup or entity
    std::vector<std::string> open_; // local names of the elements open inside the current item
    bool inItem_ = false;
    int depth_ = 0;
    std::string current_; // the current item's text so far, entities decoded
    bool currentTooLong_ = false;
    bool afterCarriageReturn_ = false;
};

} // namespace sheet::xlsx
