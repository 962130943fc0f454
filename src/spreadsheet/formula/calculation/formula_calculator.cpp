#include "spreadsheet/formula/calculation/formula_calculator.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <limits>
#include <map>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "spreadsheet/document/a1_reference.h"
#include "spreadsheet/formula/calculation/formula_line_index.h"
#include "spreadsheet/formula/calculation/formula_range_index.h"
#include "spreadsheet/formula/calculation/formula_results.h"
#include "spreadsheet/formula/evaluation/formula_evaluator.h"
#include "spreadsheet/formula/functions/formula_dates.h"
#include "spreadsheet/formula/parse/formula_parser.h"

namespace sheet {

namespace {

using formula::Area;
using formula::AreaValues;

// Areas of at least this many cells are kept once read, so that a column that every row's RANK or
// COUNTIF reads is read once; all kept areas together hold at most kMaxKeptCells cells, and so do the
// indexes of areas (RangeIndex) together, and the results of array formulas kept for their ranges.
constexpr long long kKeepAreaCells = 64;
constexpr long long kMaxKeptCells = 1'000'000;

// The most bytes, roughly, that the results of calls shared between formulas hold together.
constexpr long long kMaxSharedBytes = 32LL << 20;

using AreaKey = std::tuple<int, int, int, int, int>;

AreaKey KeyOfArea(const Area& area) {
    return std::make_tuple(area.sheet, area.row, area.column, area.rows, area.columns);
}

// A column (true) or row of a sheet.
using LineKey = std::tuple<int, int, bool>;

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
    Engine(const FormulaWorkbook& workbook, long long itemBudget)
        : workbook_(workbook), budget_(itemBudget) {}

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
        ForgetWhatCellsGive();
        sheetNames_.clear();
    }

    void Forget(const std::function<bool(int sheet, int row, int column)>& outOfDate) {
        computed_.EraseIf([&outOfDate](CellKey key) {
            return outOfDate(static_cast<int>(key >> 40), static_cast<int>((key >> 16) & 0xFFFFFF),
                             static_cast<int>(key & 0xFFFF));
        });
        ForgetWhatCellsGive();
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
        AreaValues result;
        result.part = UsedPart(area);
        if (result.part.rows == 0) {
            result.values = std::make_shared<const std::vector<CellValue>>();
            return result;
        }
        const AreaKey keyOfArea = KeyOfArea(result.part);
        const long long cells = result.part.CellCount();
        budget_.Spend(cells); // whoever asks for the cells visits them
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

    std::shared_ptr<formula::RangeIndex> Index(const Area& area) override {
        const Area part = UsedPart(area);
        const AreaKey key = KeyOfArea(part);
        if (const auto found = indexes_.find(key); found != indexes_.end()) {
            return found->second;
        }
        const std::size_t missingBefore = missing_.size();
        auto index = std::make_shared<formula::RangeIndex>(Values(area));
        budget_.Spend(part.CellCount()); // sorting or counting its cells, once
        if (part.CellCount() >= kKeepAreaCells && missing_.size() == missingBefore &&
            indexedCells_ + part.CellCount() <= kMaxKeptCells) {
            indexes_.emplace(key, index);
            indexedCells_ += part.CellCount();
        }
        return index;
    }

    std::shared_ptr<const formula::LineIndex> LineIndexOf(int sheet, int line, bool vertical) override {
        const LineKey key = std::make_tuple(sheet, line, vertical);
        if (const auto found = lines_.find(key); found != lines_.end()) {
            return found->second;
        }
        // A line that held cells still to be computed is tried again once as many formulas as it has
        // cells were computed since, so that its reads cost no more than those formulas together.
        const auto failed = unreadyLines_.find(key);
        if (failed != unreadyLines_.end() && evaluated_ < failed->second) {
            return nullptr;
        }
        Area whole;
        whole.sheet = sheet;
        (vertical ? whole.column : whole.row) = line;
        (vertical ? whole.rows : whole.columns) = vertical ? kMaxXlsxRows : kMaxXlsxColumns;
        const Area part = UsedPart(whole);
        const int count = vertical ? part.rows : part.columns;
        budget_.Spend(count); // reading and sorting its cells, once
        std::vector<CellValue> cells;
        cells.reserve(static_cast<std::size_t>(count));
        const std::size_t missingBefore = missing_.size();
        try {
            for (int i = 0; i < count; ++i) {
                cells.push_back(vertical ? Cell(sheet, part.row + i, line)
                                         : Cell(sheet, line, part.column + i));
            }
        } catch (const SpreadsheetError&) {
            // A cell of the line that no formula may read (its formula cannot be computed and the file
            // holds no result for it) is told only to a formula that reads it: this line is never indexed.
            missing_.resize(missingBefore);
            unreadyLines_[key] = std::numeric_limits<long long>::max();
            return nullptr;
        }
        if (missing_.size() != missingBefore) {
            // The formula reads only the part it needs instead, and waits only for the cells there.
            missing_.resize(missingBefore);
            unreadyLines_[key] = evaluated_ + count;
            return nullptr;
        }
        unreadyLines_.erase(key);
        auto index =
            std::make_shared<const formula::LineIndex>(vertical ? part.row : part.column, std::move(cells));
        if (indexedCells_ + count <= kMaxKeptCells) {
            lines_.emplace(key, index);
            indexedCells_ += count;
        }
        return index;
    }

    formula::CalculationBudget* Calculation() override { return &budget_; }

    long long Pending() const override { return static_cast<long long>(missing_.size()); }

    std::shared_ptr<const formula::SharedCall> FindShared(const std::string& key) override {
        const auto found = shared_.find(key);
        if (found == shared_.end()) {
            return nullptr;
        }
        // Its items are copied for the formula that takes it.
        budget_.SpendOnArray(found->second->result.partRows *
                             static_cast<long long>(found->second->result.partColumns));
        return found->second;
    }

    void Share(const std::string& key, std::shared_ptr<const formula::SharedCall> call) override {
        const long long bytes = static_cast<long long>(key.size() + sizeof(formula::SharedCall) +
                                                       call->result.items.size() * sizeof(CellValue));
        if (sharedBytes_ + bytes <= kMaxSharedBytes && shared_.emplace(key, std::move(call)).second) {
            sharedBytes_ += bytes;
        }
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
    // The part of an area within its sheet's used area: no rows and columns when none lies within.
    Area UsedPart(const Area& area) const {
        const CellArea used = workbook_.UsedArea(area.sheet);
        Area part;
        part.sheet = area.sheet;
        part.row = std::max(area.row, used.firstRow);
        part.column = std::max(area.column, used.firstColumn);
        part.rows = std::max(0, std::min(area.row + area.rows, used.firstRow + used.rowCount) - part.row);
        part.columns = std::max(0, std::min(area.column + area.columns, used.firstColumn + used.columnCount) -
                                       part.column);
        if (part.rows == 0 || part.columns == 0) {
            part.rows = 0;
            part.columns = 0;
        }
        return part;
    }

    // Forgets what was made of the cells' values (after cells changed), and starts a new calculation.
    void ForgetWhatCellsGive() {
        kept_.clear();
        keptCells_ = 0;
        indexes_.clear();
        lines_.clear();
        unreadyLines_.clear();
        indexedCells_ = 0;
        shared_.clear();
        sharedBytes_ = 0;
        arrayResults_.clear();
        arrayCells_ = 0;
        budget_.Reset();
    }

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

    // The value of one cell's formula; an array formula's text stands in braces. An array formula is
    // computed once for its range: every cell of it takes its item of the same result, unless the
    // formula reads where it stands (ROW()) or read cells whose formulas were pending.
    CellValue Evaluate(const PendingCell& cell, std::string_view text) {
        if (text.size() >= 2 && text.front() == '{' && text.back() == '}') {
            if (const std::optional<CellPosition> anchor =
                    workbook_.ArrayFormulaAnchor(cell.sheet, cell.row, cell.column)) {
                const CellKey anchorKey = KeyOf(cell.sheet, anchor->row, anchor->column);
                if (const auto found = arrayResults_.find(anchorKey); found != arrayResults_.end()) {
                    return formula::ArrayFormulaItem(*found->second, anchor->row, anchor->column, cell.row,
                                                     cell.column);
                }
                const formula::ParsedFormula parsed = formula::ParseFormula(
                    text.substr(1, text.size() - 2), cell.sheet, resolver_, workbook_.Names());
                formula::ArrayFormulaResult array =
                    formula::EvaluateArrayFormula(parsed, *this, cell.row, cell.column);
                CellValue value = formula::ArrayFormulaItem(array.result, anchor->row, anchor->column,
                                                            cell.row, cell.column);
                // Kept for the other cells of the range: a range of several cells gives an array of several
                // items, or has cells other than its first.
                const bool several =
                    array.result.ItemCount() > 1 || cell.row != anchor->row || cell.column != anchor->column;
                const long long cells = std::max(1LL, static_cast<long long>(array.result.items.size()));
                if (array.samePlaceEverywhere && missing_.empty() && several &&
                    arrayCells_ + cells <= kMaxKeptCells) {
                    arrayResults_.emplace(anchorKey,
                                          std::make_shared<const formula::Operand>(std::move(array.result)));
                    arrayCells_ += cells;
                }
                return value;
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
                ++evaluated_;
                budget_.Spend(1); // past the calculation's budget, no formula is computed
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
    std::map<AreaKey, std::shared_ptr<const std::vector<CellValue>>> kept_;
    long long keptCells_ = 0;
    std::map<AreaKey, std::shared_ptr<formula::RangeIndex>> indexes_;
    std::map<LineKey, std::shared_ptr<const formula::LineIndex>> lines_;
    std::map<LineKey, long long> unreadyLines_; // by the count of evaluations before it is tried again
    long long evaluated_ = 0;                   // formulas evaluated, each time
    long long indexedCells_ = 0;
    std::unordered_map<std::string, std::shared_ptr<const formula::SharedCall>> shared_;
    long long sharedBytes_ = 0;
    std::unordered_map<CellKey, std::shared_ptr<const formula::Operand>> arrayResults_; // by anchor
    long long arrayCells_ = 0; // the items they hold (one at least for each)
    formula::CalculationBudget budget_;
    std::vector<std::string> sheetNames_;
    std::optional<double> today_;
};

long long FormulaEvaluations() {
    return evaluations.load(std::memory_order_relaxed);
}

FormulaCalculator::FormulaCalculator(const FormulaWorkbook& workbook, long long itemBudget)
    : engine_(std::make_unique<Engine>(workbook, itemBudget)) {}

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
