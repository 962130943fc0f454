// The XML of a package part, checked and thinned while it is inflated, before a tree is built of it.
//
// A tree costs far more memory than its XML (an empty element of four bytes takes some sixty), so a small
// hostile package of millions of empty elements would exhaust memory. The filter therefore leaves out of a
// worksheet what carries nothing: cells with no value, no style and no other attribute, rows with no
// attribute but their number and spans, and empty elements that have no place among rows and cells. What
// stays is counted, and a part with more elements than kMaxPartElements is refused before the rest of it
// is read; a worksheet is then bounded by its cells, not by its XML. Dropped cells and rows are the same
// as absent ones to every reader of the format, so a saved part means what it meant.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace sheet::xlsx {

class PartFilter {
public:
    // Elements a part may hold after thinning: some two million filled cells of a worksheet.
    static constexpr std::size_t kMaxPartElements = 5'000'000;

    // worksheet: thin as a worksheet part; other parts are only counted.
    PartFilter(std::string partName, bool worksheet);

    // Takes the next piece of the part's bytes; throws SpreadsheetError when the part holds too many
    // elements.
    void Feed(std::string_view bytes);
    // The thinned XML (what was fed after the last complete markup goes along unchanged).
    std::string Finish();

private:
    void Markup(std::string_view tag);
    void StartTag(std::string_view tag, bool empty);
    void Keep(std::string_view text);
    void Count();
    [[noreturn]] void Damaged(const std::string& what) const;

    std::string partName_;
    bool worksheet_ = false;
    std::string out_;
    std::string pending_;           // bytes of markup not complete yet
    std::vector<std::string> open_; // local names of the open elements inside sheetData
    int sheetDataDepth_ = -1;       // depth of sheetData, -1 outside it
    int depth_ = 0;
    int row_ = 0;    // number of the current (or last) row
    int column_ = 0; // column of the last cell in the current row
    std::size_t elements_ = 0;
    bool inText_ = true; // pending_ holds text, not markup
};

} // namespace sheet::xlsx
