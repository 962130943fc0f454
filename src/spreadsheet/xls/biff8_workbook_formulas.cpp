// Which formulas of a BIFF8 workbook are computed, and their text.
//
// A formula's value is computed, as the spreadsheet program computes it when it opens the file, when
// 1. the workbook asks for all its formulas to be calculated on load: its RecalcId record names engine 0,
//    or it has no RecalcId record at all. The record names the calculation engine that last calculated the
//    workbook, and the program recalculates every formula on load when that engine is older than its own;
//    0 is older than every engine (writers set it to ask for a full calculation), and a workbook without
//    the record was never calculated by a program that keeps it: the spreadsheet program and the other
//    calculating programs write it with every save, script writers such as xlwt do not. Once the program
//    has written a cell's value, a saved copy carries engine 0, or no RecalcId record when it leaves a
//    formula without its result (Serialize; XlsDocument's RefreshedResults). The formulas that a written
//    cell reaches are computed too, but that is the document's to say (XlsDocument), not the file's;
// 2. the formula's fAlwaysCalc flag is set: the formula is calculated at every calculation, the one on
//    load included (the flag's neighbour, once called "calculate on load", is reserved and ignored);
// 3. the writer left the result empty: the result is the blank string (type 3, no STRING record) in a
//    workbook without a RecalcId record. xlwt writes every formula so: 03 00 00 00 00 00 FF FF, flags 0.
//    The spreadsheet program writes the same bytes for a formula whose result is an empty text, but
//    always in a workbook with a RecalcId record, where it is read as that empty text.
// The calculation mode (CALCMODE) is not consulted: it says how the program recalculates after edits,
// not whether the file asks to be calculated. A formula computed under 1 or 2 keeps the result the file
// holds when it cannot be computed; one under 3 has none. BIFF5 workbooks are read as they are stored.
#include "spreadsheet/xls/biff8_formula.h"
#include "spreadsheet/xls/biff8_workbook.h"

#include <algorithm>

namespace sheet::biff {
namespace {

constexpr std::uint16_t kAlwaysCalculate = 0x0001;
constexpr std::uint8_t kBlankStringResult = 3;
constexpr std::uint8_t kSharedFormulaAnchor = 0x01; // PtgExp

// FORMULA: the cell (6 bytes), the result (8), flags (2), a cache (4), then the token count and tokens.
constexpr std::size_t kFormulaFlagsAt = 14;
constexpr std::size_t kFormulaTokensAt = 20;
// SHRFMLA: the range (6 bytes), two bytes, then the token count and tokens.
constexpr std::size_t kSharedTokensAt = 8;
// ARRAY: the range (6 bytes), flags (2), a cache (4), then the token count and tokens.
constexpr std::size_t kArrayTokensAt = 12;

// The FORMULA record's form of a result: eight bytes, and for a text that is not empty a STRING record
// (an XLUnicodeString, continued in CONTINUE records that start with the option byte again).
StoredResult Encode(const CellValue& value) {
    StoredResult r;
    auto special = [&](std::uint8_t type, std::uint8_t byte3) {
        r.value = {type, 0, byte3, 0, 0, 0, 0xFF, 0xFF};
    };
    switch (value.type) {
    case CellValue::Type::Number: {
        Bytes bytes;
        bin::AddF64(bytes, value.number);
        std::copy(bytes.begin(), bytes.end(), r.value.begin());
        break;
    }
    case CellValue::Type::Bool:
        special(1, value.boolean ? 1 : 0);
        break;
    case CellValue::Type::Error:
        special(2, static_cast<std::uint8_t>(value.errorCode));
        break;
    case CellValue::Type::Empty:
    case CellValue::Type::String: {
        const std::u16string text = Utf8ToUtf16(value.text);
        if (text.empty()) {
            special(kBlankStringResult, 0);
            break;
        }
        special(0, 0);
        const bool wide = std::any_of(text.begin(), text.end(), [](char16_t c) { return c > 0xFF; });
        Record record{rt::kString, {}};
        bin::Add16(record.data, static_cast<std::uint16_t>(text.size()));
        bin::Add8(record.data, wide ? 1 : 0);
        for (char16_t c : text) {
            if (record.data.size() + (wide ? 2 : 1) > kMaxRecordData) {
                r.text.push_back(std::move(record));
                record = Record{rt::kContinue, {static_cast<std::uint8_t>(wide ? 1 : 0)}};
            }
            if (wide)
                bin::Add16(record.data, c);
            else
                bin::Add8(record.data, static_cast<std::uint8_t>(c));
        }
        r.text.push_back(std::move(record));
        break;
    }
    }
    return r;
}

// The tokens after their two-byte count at offset at; empty when the record is too short for them.
std::span<const std::uint8_t> Tokens(const Record& r, std::size_t at) {
    if (r.data.size() < at + 2)
        return {};
    const std::size_t count = bin::U16(r.data, at);
    if (r.data.size() - at - 2 < count)
        return {};
    return std::span<const std::uint8_t>(r.data).subspan(at + 2, count);
}

// What follows the tokens in their record: the items of their array constants.
std::span<const std::uint8_t> Extra(const Record& r, std::size_t at) {
    const std::span<const std::uint8_t> tokens = Tokens(r, at);
    if (tokens.empty())
        return {};
    return std::span<const std::uint8_t>(r.data).subspan(at + 2 + tokens.size());
}

} // namespace

bool Biff8Workbook::AsksFullCalculation() const {
    return !recalcEngine_ || *recalcEngine_ == 0;
}

bool Biff8Workbook::ResultLeftEmpty(const Record& formula) const {
    return !recalcEngine_ && bin::U16(formula.data, 12) == 0xFFFF &&
           bin::U8(formula.data, 6) == kBlankStringResult;
}

bool Biff8Workbook::IsToCompute(const Record& formula) const {
    if (older_ || formula.type != rt::kFormula || formula.data.size() < kFormulaTokensAt + 2)
        return false;
    return AsksFullCalculation() || (bin::U16(formula.data, kFormulaFlagsAt) & kAlwaysCalculate) != 0 ||
           ResultLeftEmpty(formula);
}

bool Biff8Workbook::HasFormulas() const {
    for (int s = 0; s < SheetCount(); ++s) {
        bool found = false;
        Worksheet(s).ForEachCell(
            [&](int, const CellEntry& cell) { found = found || cell.records.front().type == rt::kFormula; });
        if (found)
            return true;
    }
    return false;
}

bool Biff8Workbook::HasFormulasToCompute() const {
    if (!hasFormulasToCompute_) {
        bool found = false;
        for (int s = 0; s < SheetCount() && !found; ++s)
            Worksheet(s).ForEachCell(
                [&](int, const CellEntry& cell) { found = found || IsToCompute(cell.records.front()); });
        hasFormulasToCompute_ = found;
    }
    return *hasFormulasToCompute_;
}

void Biff8Workbook::NoteValuesChanged() {
    valuesChanged_ = true;
    hasFormulasToCompute_.reset();
}

std::optional<FormulaCell> Biff8Workbook::FormulaToCompute(int sheet, int row, int column) const {
    const CellEntry* cell = Worksheet(sheet).FindCell(row, column);
    if (!cell || !IsToCompute(cell->records.front()))
        return std::nullopt;
    return Formula(sheet, row, column);
}

std::optional<FormulaCell> Biff8Workbook::Formula(int sheet, int row, int column) const {
    const Biff8Sheet& s = Worksheet(sheet);
    const CellEntry* cell = s.FindCell(row, column);
    if (older_ || !cell || cell->records.front().type != rt::kFormula ||
        cell->records.front().data.size() < kFormulaTokensAt + 2)
        return std::nullopt;
    const Record& formula = cell->records.front();
    FormulaCell out;
    out.hasResult = !ResultLeftEmpty(formula);
    const std::span<const std::uint8_t> tokens = Tokens(formula, kFormulaTokensAt);
    if (tokens.size() < 5 || tokens[0] != kSharedFormulaAnchor) {
        const FormulaText text =
            DecodeFormula(tokens, row, column, false, links_, Extra(formula, kFormulaTokensAt));
        out.text = text.text;
        out.computable = text.computable && !tokens.empty();
        out.damaged = text.damaged;
        return out;
    }
    // The cell shares the formula of a range, or is part of an array formula or a table.
    const int anchorRow = bin::U16(tokens, 1);
    const int anchorColumn = bin::U16(tokens, 3);
    if (const Record* shared = s.SharedFormula(anchorRow, anchorColumn, row, column)) {
        const FormulaText text = DecodeFormula(Tokens(*shared, kSharedTokensAt), row, column, true, links_,
                                               Extra(*shared, kSharedTokensAt));
        out.text = text.text;
        out.computable = text.computable;
        out.damaged = text.damaged;
        return out;
    }
    // An array formula is computed over its range, whose first cell holds the ARRAY record.
    out.computable = false;
    if (const CellEntry* anchor = s.FindCell(anchorRow, anchorColumn))
        for (const Record& r : anchor->records)
            if (r.type == rt::kArray) {
                const FormulaText text = DecodeFormula(Tokens(r, kArrayTokensAt), row, column, false, links_,
                                                       Extra(r, kArrayTokensAt));
                out.text = "{" + text.text + "}";
                out.computable = text.computable && !Tokens(r, kArrayTokensAt).empty();
                out.damaged = text.damaged;
                out.arrayAnchor = std::make_pair(anchorRow, anchorColumn);
            }
    return out;
}

std::vector<Biff8Workbook::NamedReference> Biff8Workbook::NamedReferences() const {
    std::vector<NamedReference> names;
    for (std::size_t i = 0; i < links_.names.size(); ++i) {
        if (!links_.NamesReference(static_cast<std::uint32_t>(i + 1)))
            continue;
        const FormulaLinks::Definition& definition = links_.definitions[i];
        int sheet = -1;
        if (definition.sheet != 0) {
            // A sheet's own name: its BOUNDSHEET8 entry, which must be a worksheet.
            const auto found = std::find(worksheets_.begin(), worksheets_.end(), definition.sheet - 1u);
            if (found == worksheets_.end())
                continue;
            sheet = static_cast<int>(found - worksheets_.begin());
        }
        const FormulaText text = DecodeFormula(definition.tokens, 0, 0, false, links_);
        if (text.computable)
            names.push_back({links_.names[i], sheet, text.text});
    }
    return names;
}

std::vector<std::tuple<int, int, int>> Biff8Workbook::FormulaCellsWithResults(bool withoutResults) const {
    std::vector<std::tuple<int, int, int>> cells;
    if (older_)
        return cells;
    for (int s = 0; s < SheetCount(); ++s)
        Worksheet(s).ForEachCell([&](int row, const CellEntry& cell) {
            const Record& r = cell.records.front();
            if (r.type == rt::kFormula && (withoutResults || !ResultLeftEmpty(r)))
                cells.emplace_back(s, row, cell.first);
        });
    return cells;
}

Biff8Sheet Biff8Workbook::WithResults(const Biff8Sheet& sheet,
                                      const std::vector<const FormulaResult*>& results) const {
    Biff8Sheet copy = sheet;
    for (const FormulaResult* r : results)
        copy.SetFormulaResult(r->row, r->column, Encode(r->value));
    return copy;
}

std::optional<CellValue> Biff8Workbook::ValueUnlessComputed(int sheet, int row, int column) const {
    const CellEntry* cell = Worksheet(sheet).FindCell(row, column);
    if (cell && IsToCompute(cell->records.front()))
        return std::nullopt;
    return EntryValue(sheet, row, column, cell);
}

CellValue Biff8Workbook::StoredValue(int sheet, int row, int column) const {
    const CellEntry* cell = Worksheet(sheet).FindCell(row, column);
    if (cell && !older_ && cell->records.front().type == rt::kFormula &&
        ResultLeftEmpty(cell->records.front()))
        return {};
    return EntryValue(sheet, row, column, cell);
}

} // namespace sheet::biff
