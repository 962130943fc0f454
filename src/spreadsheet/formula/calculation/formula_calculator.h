// Computing the formulas of a workbook, as the spreadsheet program does when it opens a file whose formulas
// carry no result (scripts write them so) or that asks to be calculated on load.
//
// A workbook document hands the calculator its sheets, its stored values and the formulas that must be
// computed (FormulaWorkbook); the calculator computes each such formula on demand, once, computing the
// formulas it refers to first. What it reads:
// - numbers ("12", "1.5", "1E3"), texts in double quotes ("" inside for one quote), TRUE and FALSE, error
//   values (#DIV/0!, #N/A, #NAME?, #NULL!, #NUM!, #REF!, #VALUE!);
// - references: A1, $A$1, A1:C9, whole columns (A:C) and rows (2:5), on other sheets as Sheet2!A1 or
//   'Sheet name'!A1:B3 (a quote inside the quoted name doubled);
// - operators + - * / ^ & = <> < > <= >=, unary minus and plus, % and parentheses;
// - array constants ({0,60,75,90}, {1;2}, {"a","b"});
// - defined names that stand for a fixed area (scores = Sheet1!$C$2:$C$13);
// - the functions of formula_functions.cpp, by name in any case, with or without the "_xlfn." prefix;
// - array formulas (their text in braces), whose range the workbook tells (ArrayFormulaAnchor).
// Anything else (an unknown function, any other name, an external or 3-D reference, a formula of more
// than 8,192 characters) cannot be computed.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "spreadsheet/document/workbook_document.h"

namespace sheet {

namespace formula {
class DefinedNames;
}

// What a workbook hands to the calculator: its sheets, stored values, and the formulas to compute. Sheets
// are numbered from 0, rows and columns from 1.
class FormulaWorkbook {
public:
    virtual ~FormulaWorkbook() = default;
    virtual int SheetCount() const = 0;
    virtual std::string SheetName(int sheet) const = 0; // UTF-8
    virtual CellArea UsedArea(int sheet) const = 0;
    // The formula this cell's value must be computed from (A1 text as .xlsx stores it: no leading '=',
    // other sheets as Sheet2!A1 or 'Sheet name'!A1:B3), or nullopt when its stored value is what it shows.
    virtual std::optional<std::string> FormulaToCompute(int sheet, int row, int column) const = 0;
    // The stored value (what the cell holds without computing). For a cell with a formula to compute,
    // Empty means that the file holds no result for it; any other value is a result the file holds, which
    // stands when the formula cannot be computed.
    virtual CellValue StoredValue(int sheet, int row, int column) const = 0;
    // The workbook's defined names; null when it has none.
    virtual const formula::DefinedNames* Names() const { return nullptr; }
    // For a cell of an array formula (whose formula text FormulaToCompute gives in braces), the first cell
    // of the formula's range; nullopt for any other cell, or when the workbook cannot tell, and then the
    // formula is not computed.
    virtual std::optional<CellPosition> ArrayFormulaAnchor(int sheet, int row, int column) const {
        (void)sheet, (void)row, (void)column;
        return std::nullopt;
    }
    // Hands visit each cell of the area that holds a stored value or a formula to compute, row by row: its
    // place, whether it holds a formula to compute (FormulaToCompute), and its stored value (StoredValue).
    // A workbook whose rows hold their cells together reads each row once; the default asks every cell of
    // the area.
    using CellVisit = std::function<void(int row, int column, bool formula, const CellValue& stored)>;
    virtual void ReadCells(int sheet, const CellArea& area, const CellVisit& visit) const;
};

// Thrown when a formula cannot be computed (unknown function, external link, a form the parser does
// not read, a circular reference) and its cell holds no stored result: SpreadsheetError with kind
// SpreadsheetErrorKind::FormulaNotComputed, whose FormulaCell() says where and which formula (sheet name,
// A1 cell, formula text, all UTF-8). A formula that cannot be computed but has a stored result gives
// that result.

// The most items the formulas of one calculation visit together: the cells of the areas they read (each
// time a function asks for them), the items of the arrays they make and fold, one for each formula.
// What a list's formulas cost grows with the square of the list where every row reads the whole list
// (a dense rank, a SUMPRODUCT over the list in each row); past this budget, the formulas not yet computed
// are not computed, as for any formula the calculator declines. Chosen from the reads of such lists
// through the program's reader (bench/exchange/calculation_cost_bench.cpp) on one core of the shared build
// machine: their items cost 10 to 25 ns each (the items of arrays of millions weighted as
// CalculationBudget::SpendOnArray says), so that 200 million take some 2 to 5 s, while the lists schools
// keep (the dense rank of 3,000 students: some 55 million) stay well within it.
inline constexpr long long kMaxCalculationItems = 200'000'000;

// Computes formulas on demand, each once; a formula that refers to another pending formula computes
// that one first. What many formulas of a calculation share is made once: the cells of an area, an
// index of them (sorted numbers, counted texts), a call that reads a large area and gives the same
// result wherever it stands, and an array formula's result over its range. All of it is forgotten when
// cells change (Clear, Forget), which starts a new calculation with a new budget of itemBudget items.
// Not thread-safe: one calculator serves one document on one thread.
class FormulaCalculator {
public:
    explicit FormulaCalculator(const FormulaWorkbook& workbook, long long itemBudget = kMaxCalculationItems);
    ~FormulaCalculator();
    FormulaCalculator(const FormulaCalculator&) = delete;
    FormulaCalculator& operator=(const FormulaCalculator&) = delete;

    // The cell's value: the stored one, or its formula's computed result.
    CellValue Value(int sheet, int row, int column);
    // Forgets computed results (after the workbook's cells change).
    void Clear();
    // Forgets the results of the cells for which outOfDate(sheet, row, column) holds (after cells changed:
    // the changed cells and the formulas they reach) and every area read; every other result is kept.
    void Forget(const std::function<bool(int sheet, int row, int column)>& outOfDate);

private:
    class Engine;
    std::unique_ptr<Engine> engine_;
};

// How many times the calculators of this process evaluated a formula (one computed again once the cells it
// needs are counts again), so that tests can count what a step computes.
long long FormulaEvaluations();

} // namespace sheet
