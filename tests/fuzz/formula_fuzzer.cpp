// Feeds arbitrary formula texts to the formula calculator: every formula must end in a value or in
// SpreadsheetError, within bounded memory and stack.
//
// The input's lines are the formulas of cells A1 to A4 of sheet "S" (so they may refer to each other,
// also in circles) and of B1 on sheet "数据 表"; both sheets hold a few numbers, texts and an error. The
// workbook defines names: n (a column of S), m (a whole column of the other sheet, on S its own name),
// r (a reference that moves with the cell) and v (a value).
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "spreadsheet/formula/calculation/formula_calculator.h"
#include "spreadsheet/formula/parse/formula_names.h"

namespace {

class FuzzWorkbook final : public sheet::FormulaWorkbook {
public:
    explicit FuzzWorkbook(const std::string& input) {
        std::size_t start = 0;
        for (int i = 0; i < 5 && start <= input.size(); ++i) {
            std::size_t end = input.find('\n', start);
            if (end == std::string::npos) {
                end = input.size();
            }
            formulas_[i < 4 ? std::make_tuple(0, i + 1, 1) : std::make_tuple(1, 1, 2)] =
                input.substr(start, end - start);
            start = end + 1;
        }
        for (int sheet = 0; sheet < 2; ++sheet) {
            for (int row = 1; row <= 6; ++row) {
                sheet::CellValue value;
                value.type = sheet::CellValue::Type::Number;
                value.number = row * 1.5 - sheet;
                values_[{sheet, row, 3}] = value;
                value.type = sheet::CellValue::Type::String;
                value.text = row % 2 ? "男" : "12";
                values_[{sheet, row, 4}] = value;
            }
            sheet::CellValue error;
            error.type = sheet::CellValue::Type::Error;
            error.errorCode = 0x2A;
            values_[{sheet, 7, 3}] = error;
        }
        names_.Add("n", -1, "S!$C$1:$C$6");
        names_.Add("m", -1, "'数据 表'!$D:$D");
        names_.Add("m", 0, "S!$D$2:$D$4");
        names_.Add("r", -1, "S!C1");
        names_.Add("v", -1, "1.5");
    }

    int SheetCount() const override { return 2; }
    std::string SheetName(int sheet) const override { return sheet == 0 ? "S" : "数据 表"; }
    sheet::CellArea UsedArea(int) const override { return sheet::CellArea{1, 1, 7, 4}; }
    std::optional<std::string> FormulaToCompute(int sheet, int row, int column) const override {
        const auto found = formulas_.find({sheet, row, column});
        return found == formulas_.end() ? std::nullopt : std::optional<std::string>(found->second);
    }
    sheet::CellValue StoredValue(int sheet, int row, int column) const override {
        const auto found = values_.find({sheet, row, column});
        return found == values_.end() ? sheet::CellValue{} : found->second;
    }

    const sheet::formula::DefinedNames* Names() const override { return &names_; }

private:
    sheet::formula::DefinedNames names_;
    std::map<std::tuple<int, int, int>, std::string> formulas_;
    std::map<std::tuple<int, int, int>, sheet::CellValue> values_;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const FuzzWorkbook workbook(std::string(reinterpret_cast<const char*>(data), size));
    sheet::FormulaCalculator calculator(workbook);
    const std::tuple<int, int, int> cells[] = {{0, 1, 1}, {0, 2, 1}, {0, 3, 1}, {0, 4, 1}, {1, 1, 2}};
    for (const auto& [sheet, row, column] : cells) {
        try {
            calculator.Value(sheet, row, column);
        } catch (const sheet::SpreadsheetError&) {
        }
    }
    return 0;
}
