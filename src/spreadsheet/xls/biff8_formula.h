// BIFF8 formula tokens (the parsed expression of a FORMULA or SHRFMLA record) turned into the A1 text
// that an .xlsx file stores: no leading "=", references to other sheets as Sheet2!A1 or 'Sheet name'!A1:B3,
// parentheses wherever the expression tree needs them.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "spreadsheet/xls/biff8_links.h"

namespace sheet::biff {

struct FormulaText {
    std::string text;
    // False when the tokens hold something the text cannot carry for computing: a reference into another
    // workbook or across several sheets, a defined name, a function the table does not know, an array
    // constant without its items, a token this decoder does not read, or tokens that do not form one
    // expression. The text
    // is then as near to the formula as the tokens allow, for telling the user which formula it is.
    bool computable = true;
    // True (and computable false) when the tokens or the items of their array constants end early, claim
    // more than their record holds, hold an item of no type, or do not form one expression.
    bool damaged = false;
};

// Decodes the tokens of a formula in the cell at row, column (from 0). Relative references of the
// shared-formula kind (PtgRefN, PtgAreaN) count from that cell. In a shared formula the plain reference
// tokens must be absolute; one marked relative cannot be placed and is not computable. `extra` holds what
// follows the tokens in their record: the items of the array constants ({1,2;3,4}), in the tokens' order.
FormulaText DecodeFormula(std::span<const std::uint8_t> tokens, int row, int column, bool shared,
                          const FormulaLinks& links, std::span<const std::uint8_t> extra = {});

} // namespace sheet::biff
