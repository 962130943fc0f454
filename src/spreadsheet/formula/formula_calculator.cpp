#include "spreadsheet/formula/formula_calculator.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <map>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "spreadsheet/document/a1_reference.h"
#include "spreadsheet/formula/formula_dates.h"
#include "spreadsheet/formula/formula_evaluator.h"
#include "spreadsheet/formula/formula_parser.h"
#include "spreadsheet/formula/formula_results.h"

namespace sheet {

namespace {

using formula::Area;
using formula::AreaValues;

// Areas of at least this many cells are kept once read, so that a column that every row's RANK or
// COUNTIF reads is read once; all kept areas together hold at most kMaxKeptCells cells.
constexpr long long kKeepAreaCells = 64;
constexpr long long kMaxKeptCells = 1'000'000;

using CellKey = std::uint64_t;

std::atomic<long long> evaluations{0};

CellKey KeyOf(int sheet, int row, int column) {
    return (static_cast<std::uint64_t>(sheet) << 40) | (static_cast<std::uint64_t>(row) << 16) |
           static_cast<std::uint64_t>(column);
}

struct PendingCell {
    CellKey key;
    int sheet;
    int row;
    int column;
};

} // namespace

// Formulas are computed without recursion: a formula that reads a formula not computed yet is computed
// with that cell empty while the cells it still needs are noted; they are computed first (from a stack
// of pending cells), and then the formula again. A long chain of formulas (each row adding to the row
// above) thus takes no deep recursion. A formula that needs only cells that are themselves waiting for it
// is part of a circle.
class FormulaCalculator::Engine final : public formula::CellSource {
public:
    explicit Engine(const FormulaWorkbook& workbook) : workbook_(workbook) {}

    CellValue Value(int sheet, int row, int column) {
        const CellKey key = KeyOf(sheet, row, column);
        if (std::optional<CellValue> found = computed_.Find(key)) {
            return std::move(*found);
        }
        std::optional<std::string> formula = workbook_.FormulaToCompute(sheet, row, column);
        if (!formula) {
            return workbook_.StoredValue(sheet, row, column);
        }
        try {
            Compute(PendingCell{key, sheet, row, column}, *formula);
        } catch (const SpreadsheetError& e) {
            waiting_.clear();
            missing_.clear();
            const FormulaCellInfo* where = e.FormulaCell();
            if (e.Kind() != SpreadsheetErrorKind::FormulaNotComputed || where == nullptr ||
                (where->sheet == workbook_.SheetName(sheet) && where->cell == FormatCellRef(row, column))) {
                throw;
            }
            // Another cell's formula stops this one: the error names that cell, and carries this formula.
            throw SpreadsheetError(e.what(), *where, *formula);
        } catch (...) {
            waiting_.clear();
            missing_.clear();
            throw;
        }
        return *computed_.Find(key);
    }

    void Clear() {
        computed_.Clear();
        kept_.clear();
        keptCells_ = 0;
        sheetNames_.clear();
    }

    void Forget(const std::function<bool(int sheet, int row, int column)>& outOfDate) {
        computed_.EraseIf([&outOfDate](CellKey key) {
            return outOfDate(static_cast<int>(key >> 40), static_cast<int>((key >> 16) & 0xFFFFFF),
                             static_cast<int>(key & 0xFFFF));
        });
        kept_.clear();
        keptCells_ = 0;
    }

    CellValue Cell(int sheet, int row, int column) override {
        if (!workbook_.FormulaToCompute(sheet, row, column)) {
            return workbook_.StoredValue(sheet, row, column);
        }
        const CellKey key = KeyOf(sheet, row, column);
        if (std::optional<CellValue> found = computed_.Find(key)) {
            return std::move(*found);
        }
        missing_.push_back(PendingCell{key, sheet, row, column});
        return CellValue{};
    }

    AreaValues Values(const Area& area) override {
        const CellArea used = workbook_.UsedArea(area.sheet);
        AreaValues result;
        result.part.sheet = area.sheet;
        result.part.row = std::max(area.row, used.firstRow);
        result.part.column = std::max(area.column, used.firstColumn);
        result.part.rows =
            std::max(0, std::min(area.row + area.rows, used.firstRow + used.rowCount) - result.part.row);
        result.part.columns =
            std::max(0, std::min(area.column + area.columns, used.firstColumn + used.columnCount) -
                            result.part.column);
        if (result.part.rows == 0 || result.part.columns == 0) {
            result.part.rows = 0;
            result.part.columns = 0;
            result.values = std::make_shared<const std::vector<CellValue>>();
            return result;
        }
        const auto keyOfArea = std::make_tuple(result.part.sheet, result.part.row, result.part.column,
                                               result.part.rows, result.part.columns);
        const long long cells = result.part.CellCount();
        if (cells >= kKeepAreaCells) {
            if (const auto found = kept_.find(keyOfArea); found != kept_.end()) {
                result.values = found->second;
                return result;
            }
        }
        auto values = std::make_shared<std::vector<CellValue>>();
        values->reserve(static_cast<std::size_t>(cells));
        const std::size_t missingBefore = missing_.size();
        for (int r = 0; r < result.part.rows; ++r) {
            for (int c = 0; c < result.part.columns; ++c) {
                values->push_back(Cell(area.sheet, result.part.row + r, result.part.column + c));
            }
        }
        // An area read while some of its formulas were still pending is read again later.
        if (cells >= kKeepAreaCells && missing_.size() == missingBefore &&
            keptCells_ + cells <= kMaxKeptCells) {
            kept_.emplace(keyOfArea, values);
            keptCells_ += cells;
        }
        result.values = std::move(values);
        return result;
    }

    std::optional<Area> ReferenceOf(std::string_view text, int ownSheet) override {
        try {
            const formula::ParsedFormula parsed =
                formula::ParseFormula(text, ownSheet, resolver_, workbook_.Names());
            const formula::Node& root = parsed.nodes[static_cast<std::size_t>(parsed.root)];
            if (root.kind == formula::NodeKind::Reference) {
                return root.area;
            }
        } catch (const formula::NotComputable&) {
        }
        return std::nullopt;
    }

    // Taken once: every formula of the workbook sees the same date, also past midnight.
    double Today() override {
        if (!today_) {
            today_ = formula::LocalDateSerial();
        }
        return *today_;
    }

private:
    int SheetNumber(std::string_view name) {
        if (sheetNames_.empty()) {
            for (int i = 0; i < workbook_.SheetCount(); ++i) {
                sheetNames_.push_back(formula::FoldCase(workbook_.SheetName(i)));
            }
        }
        const std::string folded = formula::FoldCase(name);
        const auto found = std::find(sheetNames_.begin(), sheetNames_.end(), folded);
        return found == sheetNames_.end() ? -1 : static_cast<int>(found - sheetNames_.begin());
    }

    // The value of one cell's formula; an array formula's text stands in braces.
    CellValue Evaluate(const PendingCell& cell, std::string_view text) {
        if (text.size() >= 2 && text.front() == '{' && text.back() == '}') {
            if (const std::optional<CellPosition> anchor =
                    workbook_.ArrayFormulaAnchor(cell.sheet, cell.row, cell.column)) {
                const formula::ParsedFormula parsed = formula::ParseFormula(
                    text.substr(1, text.size() - 2), cell.sheet, resolver_, workbook_.Names());
                return formula::EvaluateArrayFormula(parsed, *this, anchor->row, anchor->column, cell.row,
                                                     cell.column);
            }
        }
        const formula::ParsedFormula parsed =
            formula::ParseFormula(text, cell.sheet, resolver_, workbook_.Names());
        return formula::Evaluate(parsed, *this, cell.row, cell.column);
    }

    // Computes the start cell, whose formula is given, and whatever it needs first.
    void Compute(const PendingCell& start, const std::string& startFormula) {
        std::vector<PendingCell> stack{start};
        while (!stack.empty()) {
            const PendingCell cell = stack.back();
            if (computed_.Contains(cell.key)) {
                stack.pop_back();
                continue;
            }
            const std::string text =
                cell.key == start.key
                    ? startFormula
                    : workbook_.FormulaToCompute(cell.sheet, cell.row, cell.column).value_or("");
            missing_.clear();
            CellValue result;
            std::string failure;
            try {
                evaluations.fetch_add(1, std::memory_order_relaxed);
                result = Evaluate(cell, text);
            } catch (const formula::NotComputable& e) {
                failure = e.what();
            }
            if (!missing_.empty()) {
                // The cell waits for the cells it needs that are neither computed nor waiting themselves;
                // when it needs only waiting cells (itself among them), it is part of a circle.
                waiting_.insert(cell.key);
                bool more = false;
                for (auto it = missing_.rbegin(); it != missing_.rend(); ++it) {
                    if (waiting_.count(it->key) == 0 && !computed_.Contains(it->key)) {
                        stack.push_back(*it);
                        more = true;
                    }
                }
                missing_.clear();
                if (more) {
                    continue; // computed again once the cells it needs are
                }
                failure = "a circular reference";
            }
            waiting_.erase(cell.key);
            stack.pop_back();
            if (!failure.empty()) {
                // A result the file holds stands for a formula that cannot be computed.
                result = workbook_.StoredValue(cell.sheet, cell.row, cell.column);
                if (result.type == CellValue::Type::Empty) {
                    const std::string name = workbook_.SheetName(cell.sheet);
                    const std::string where = FormatCellRef(cell.row, cell.column);
                    throw SpreadsheetError("the formula in " + name + "!" + where + " cannot be computed (" +
                                               failure + ")",
                                           FormulaCellInfo{name, where, text});
                }
            }
            computed_.Set(cell.key, std::move(result));
        }
    }

    const FormulaWorkbook& workbook_;
    const formula::SheetResolver resolver_ = [this](std::string_view name) { return SheetNumber(name); };
    formula::ComputedResults computed_;
    std::unordered_set<CellKey> waiting_;
    std::vector<PendingCell> missing_;
    std::map<std::tuple<int, int, int, int, int>, std::shared_ptr<const std::vector<CellValue>>> kept_;
    long long keptCells_ = 0;
    std::vector<std::string> sheetNames_;
    std::optional<double> today_;
};

long long FormulaEvaluations() {
    return evaluations.load(std::memory_order_relaxed);
}

FormulaCalculator::FormulaCalculator(const FormulaWorkbook& workbook)
    : engine_(std::make_unique<Engine>(workbook)) {}

FormulaCalculator::~FormulaCalculator() = default;

CellValue FormulaCalculator::Value(int sheet, int row, int column) {
    return engine_->Value(sheet, row, column);
}

void FormulaCalculator::Clear() {
    engine_->Clear();
}

void FormulaCalculator::Forget(const std::function<bool(int sheet, int row, int column)>& outOfDate) {
    engine_->Forget(outOfDate);
}

} // namespace sheet
