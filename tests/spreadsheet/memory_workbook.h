// A workbook in memory for the calculator's tests: stored values, formulas with or without a stored
// result, and array formulas over their ranges.
#pragma once

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "spreadsheet/document/a1_reference.h"
#include "spreadsheet/formula/calculation/formula_calculator.h"
#include "spreadsheet/formula/parse/formula_names.h"

namespace sheet_test {

using sheet::CellValue;

// A workbook in memory: stored values, and formulas with or without a stored result.
class MemoryWorkbook final : public sheet::FormulaWorkbook {
public:
    explicit MemoryWorkbook(std::vector<std::string> names) : names_(std::move(names)) {}

    void Value(int sheet, const char* cell, CellValue value) {
        cells_[Key(sheet, cell)].stored = std::move(value);
    }
    void Formula(int sheet, const char* cell, std::string formula, CellValue stored = {}) {
        Entry& entry = cells_[Key(sheet, cell)];
        entry.formula = std::move(formula);
        entry.stored = std::move(stored);
    }

    int SheetCount() const override { return static_cast<int>(names_.size()); }
    std::string SheetName(int sheet) const override { return names_.at(static_cast<std::size_t>(sheet)); }
    sheet::CellArea UsedArea(int sheet) const override {
        const auto found = boxes_.find(sheet);
        if (found == boxes_.end()) {
            return sheet::CellArea{};
        }
        const auto [firstRow, lastRow, firstColumn, lastColumn] = found->second;
        return sheet::CellArea{firstRow, firstColumn, lastRow - firstRow + 1, lastColumn - firstColumn + 1};
    }
    std::optional<std::string> FormulaToCompute(int sheet, int row, int column) const override {
        ++formulaReads;
        const auto found = cells_.find({sheet, row, column});
        return found == cells_.end() ? std::nullopt : found->second.formula;
    }
    CellValue StoredValue(int sheet, int row, int column) const override {
        const auto found = cells_.find({sheet, row, column});
        return found == cells_.end() ? CellValue{} : found->second.stored;
    }
    const sheet::formula::DefinedNames* Names() const override { return names.Empty() ? nullptr : &names; }
    std::optional<sheet::CellPosition> ArrayFormulaAnchor(int sheet, int row, int column) const override {
        for (const auto& [anchor, last] : arrays_) {
            const auto [s, top, left] = anchor;
            if (s == sheet && row >= top && row <= last.row && column >= left && column <= last.column) {
                return sheet::CellPosition{top, left};
            }
        }
        return std::nullopt;
    }

    // An array formula over a range ("H2:H5"), its text in braces in every cell of it.
    void ArrayFormula(int sheet, const std::string& range, const std::string& formula) {
        const std::size_t colon = range.find(':');
        const std::string first = range.substr(0, colon);
        const std::string last = colon == std::string::npos ? first : range.substr(colon + 1);
        const std::optional<sheet::CellRef> top = sheet::ParseCellRef(first);
        const std::optional<sheet::CellRef> bottom = sheet::ParseCellRef(last);
        arrays_.emplace_back(std::make_tuple(sheet, top->row, top->column),
                             sheet::CellPosition{bottom->row, bottom->column});
        for (int row = top->row; row <= bottom->row; ++row) {
            for (int column = top->column; column <= bottom->column; ++column) {
                Formula(sheet, sheet::FormatCellRef(row, column).c_str(), "{" + formula + "}");
            }
        }
    }

    sheet::formula::DefinedNames names;

    mutable long long formulaReads = 0;

private:
    struct Entry {
        CellValue stored;
        std::optional<std::string> formula;
    };
    // The key of a cell, which widens its sheet's used area.
    std::tuple<int, int, int> Key(int sheet, const char* cell) {
        const std::optional<sheet::CellRef> ref = sheet::ParseCellRef(cell);
        const auto [box, added] = boxes_.try_emplace(sheet, ref->row, ref->row, ref->column, ref->column);
        if (!added) {
            auto& [firstRow, lastRow, firstColumn, lastColumn] = box->second;
            firstRow = std::min(firstRow, ref->row);
            lastRow = std::max(lastRow, ref->row);
            firstColumn = std::min(firstColumn, ref->column);
            lastColumn = std::max(lastColumn, ref->column);
        }
        return {sheet, ref->row, ref->column};
    }

    std::vector<std::string> names_;
    std::vector<std::pair<std::tuple<int, int, int>, sheet::CellPosition>> arrays_; // first and last cell
    std::map<std::tuple<int, int, int>, Entry> cells_;
    std::map<int, std::tuple<int, int, int, int>> boxes_; // first and last row, first and last column
};

} // namespace sheet_test
