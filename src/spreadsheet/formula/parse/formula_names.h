// The defined names of a workbook (scores = Sheet1!$C$2:$C$13), as formulas use them in place of a
// reference. A name belongs to the whole workbook or to one sheet; on that sheet its own name comes first.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "spreadsheet/formula/evaluation/formula_value.h"

namespace sheet::formula {

class DefinedNames {
public:
    // A name and what it stands for (A1 text as a formula writes it, no leading "="); sheet -1 for a
    // name of the whole workbook.
    void Add(std::string name, int sheet, std::string formula);
    bool Empty() const { return names_.empty(); }

    // The formula text of the name as a formula on ownSheet sees it, without regard to case; nullopt when
    // there is no such name.
    std::optional<std::string_view> Find(std::string_view name, int ownSheet) const;

private:
    struct Name {
        int sheet;
        std::string formula;
    };
    std::map<std::string, std::vector<Name>> names_; // by the name folded to one case
};

} // namespace sheet::formula
