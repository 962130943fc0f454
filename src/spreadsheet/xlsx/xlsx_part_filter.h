// The XML of a package part, checked and thinned while it is inflated, before a tree is built of it.
//
// A tree costs far more memory than its XML (an empty element of four bytes takes some sixty), so a small
// hostile package of millions of empty elements would exhaust memory. The filter therefore leaves out of a
// worksheet what carries nothing: cells with no value, no style and no other attribute, rows with no
// attribute but their number and spans, and empty elements that have no place among rows and cells. Out of
// every part it leaves the blanks between elements: blanks are kept only in a text (a cell text that is or
// begins with spaces, say), and not even there when a run of them that begins the text is longer than
// 64 KiB, more than any cell holds. Dropped cells, rows and blanks are the same as absent ones to every
// reader of the format, so a saved part means what it meant.
//
// A row's cells that carry a format only (an empty <c r="..." s="..."/>) cost one node together: each run
// of them in consecutive columns with the same format becomes one processing instruction (see
// FormattedRunInstruction) in their place, which the worksheet reads as those cells and a save writes back
// as them.
//
// A row of plain cells costs one node: it is kept as its text, in a character data section of sheetData
// (see xlsx_plain_row.h). Among the rows and cells of sheetData the filter keeps no instruction of the file
// and turns its character data into the same text, escaped, so that an instruction or a section there is
// the filter's own: a worksheet tells runs and plain rows by their place and kind, never by their text,
// and a save writes them from the worksheet. Outside sheetData every instruction, comment and section of
// the file is kept as it is.
//
// Every byte fed and every node kept (element, attribute, text) is charged to the workbook's budget, so
// that a workbook beyond it is refused before the rest of it is read; a worksheet is then bounded by its
// cells, not by its XML, and the workbook by its budget, not by its number of parts.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "spreadsheet/xlsx/xlsx_budget.h"
#include "spreadsheet/xlsx/xlsx_formatted_run.h"
#include "spreadsheet/xml/xlsx_xml_scanner.h"

namespace sheet::xlsx {

class PartFilter {
public:
    // The longest run of blanks kept as the content of an element.
    static constexpr std::size_t kMaxKeptBlanks = 64 << 10;

    // worksheet: thin as a worksheet part; other parts only lose their blanks. What the part costs is
    // charged to share in budget.
    PartFilter(std::string partName, bool worksheet, WorkbookBudget& budget, WorkbookBudget::Share& share);

    // Takes the next piece of the part's bytes; throws SpreadsheetError when the workbook goes beyond its
    // budget.
    void Feed(std::string_view bytes);
    // The thinned XML (what was fed after the last complete markup goes along unchanged).
    std::string Finish();

private:
    void Markup(std::string_view tag);
    void StartTag(std::string_view tag, bool empty);
    void Text(std::string_view text);
    // Ends the text before a markup; endTag: the markup is an end tag.
    void EndText(bool endTag);
    void Keep(std::string_view text);
    // Adds the format-only cell at the current row and column to the run, or starts a new run.
    void AddToRun(std::string_view element, std::string_view style);
    // Writes the run held so far, if any.
    void FlushRun();
    void Count(std::size_t nodes);
    [[noreturn]] void Damaged(const std::string& what) const;

    std::string partName_;
    bool worksheet_ = false;
    std::string out_;
    XmlScanner scanner_;
    std::vector<std::string> open_; // local names of the open elements inside sheetData
    int sheetDataDepth_ = -1;       // depth of sheetData, -1 outside it
    int depth_ = 0;
    int row_ = 0;        // number of the current (or last) row
    int column_ = 0;     // column of the last cell in the current row
    int keptColumn_ = 0; // column of the last cell kept in the current row, or of its last run's end
    WorkbookBudget& budget_;
    WorkbookBudget::Share& share_;
    // The text since the last markup: blanks only so far (held in blanks_ while they may be an element's
    // whole content), or text with something else, which is kept as it comes.
    std::string blanks_;
    bool blanksDropped_ = false;
    bool textHasContent_ = false;
    // The last markup was a start tag (comments and processing instructions aside).
    bool afterStartTag_ = false;
    std::optional<FormattedRunFields> run_; // the run of cells of a format only held so far
    // The row being kept while it may still be written as a plain row (see xlsx_plain_row.h): where its
    // start tag begins in out_, and the qualified names of its open elements.
    std::optional<std::size_t> plainRowStart_;
    std::vector<std::string> plainOpen_;
    // Wraps the row just ended as a plain row when its text allows.
    void EndPlainRow();
};

} // namespace sheet::xlsx
