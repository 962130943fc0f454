// The texts of a table as it is displayed, as the statistics export writes them.
#pragma once

#include <string>
#include <vector>

class CCellListCtrl;

// The texts of a table as it is displayed: headings and rows of cells.
struct TableTexts {
    std::vector<std::string> headings;
    std::vector<std::vector<std::string>> rows;
};

// The statistics table's texts (headings cut to 254 bytes, as a column query of 255 characters gives).
TableTexts ReadTableTexts(const CCellListCtrl& table);
