// The conditions of SUMIF, COUNTIF and AVERAGEIF: "男", ">=60", "<>", "张*", a number, a cell's value.
#pragma once

#include <string>

#include "spreadsheet/formula/formula_value.h"

namespace sheet::formula {

class Criterion {
public:
    explicit Criterion(const CellValue& condition);
    bool Matches(const CellValue& cell) const;

private:
    enum class Op { Equal, NotEqual, Less, Greater, LessEqual, GreaterEqual };
    enum class Kind { Number, Text, Bool, Error, Blank };

    bool Equals(const CellValue& cell) const;
    bool Ordered(int order) const;

    Op op_ = Op::Equal;
    Kind kind_ = Kind::Number;
    bool bareBlank_ = false; // "" also matches an empty text; "=" only empty cells
    double number_ = 0;
    std::string text_; // folded case
    bool wildcard_ = false;
    bool boolean_ = false;
    int error_ = 0;
};

// Whether text matches a pattern with * (any characters), ? (one character) and ~ (takes the next one
// literally); both folded to one case.
bool WildcardMatch(const std::string& pattern, const std::string& text);

} // namespace sheet::formula
