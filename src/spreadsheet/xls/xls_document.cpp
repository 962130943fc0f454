// The .xls workbook document: a BIFF8 workbook stream inside an OLE2 compound file. Saving writes the
// edited workbook stream back into the container beside every other stream and storage it held.
#include <algorithm>
#include <cerrno>
#include <iterator>
#include <new>
#include <optional>
#include <set>
#include <tuple>

#include "platform/file_read_open.h"
#include "spreadsheet/document/a1_reference.h"
#include "spreadsheet/document/stored_result.h"
#include "spreadsheet/document/workbook_document.h"
#include "spreadsheet/document/workbook_save.h"
#include "spreadsheet/formula/calculation/formula_calculator.h"
#include "spreadsheet/formula/calculation/formula_dependencies.h"
#include "spreadsheet/formula/parse/formula_names.h"
#include "spreadsheet/formula/parse/formula_parser.h"
#include "spreadsheet/xls/biff8_workbook.h"
#include "spreadsheet/xls/compound_file.h"

namespace sheet {
namespace {

constexpr std::uintmax_t kMaxFileSize = std::uintmax_t{256} << 20; // far beyond any student list
constexpr std::size_t kMinimumWorkbookStream = 4096; // keeps the workbook out of the mini stream
constexpr char kNotAWorkbook[] = "not a workbook this program can read";

bin::Bytes ReadWholeFile(const std::string& path) {
    bin::Bytes data;
    const int error = platform::ReadRegularFile(path, kMaxFileSize, data);
    if (error == EFBIG)
        throw SpreadsheetError("The workbook file is too large: " + path,
                               sheet::SpreadsheetErrorKind::TooLarge);
    if (error != 0)
        throw SpreadsheetError("Cannot read the workbook file " + path,
                               sheet::SpreadsheetErrorKind::CannotOpen, error);
    return data;
}

// The document is also the workbook its formula calculator reads: which formulas are computed is the
// workbook's decision (biff8_workbook_formulas.cpp); they are computed when their cells are read.
class XlsDocument final : public WorkbookDocument, private FormulaWorkbook {
public:
    XlsDocument(cfb::CompoundFile file, std::size_t stream, biff::Biff8Workbook book)
        : file_(std::move(file)), stream_(stream), book_(std::move(book)) {
        for (const biff::Biff8Workbook::NamedReference& name : book_.NamedReferences())
            names_.Add(name.name, name.sheet, name.text);
    }

    std::string FormatName() const override { return "xls"; }
    int SheetCount() const override { return book_.SheetCount(); }
    std::string SheetName(int sheet) const override { return book_.SheetName(sheet); }
    CellArea UsedArea(int sheet) const override { return book_.UsedArea(sheet); }

    CellValue Cell(int sheet, int row, int column) const override {
        if (row < 1 || column < 1)
            throw SpreadsheetError("Rows and columns are numbered from 1");
        const bool reached = Reached(sheet, row, column);
        if (!reached && !book_.HasFormulasToCompute())
            return book_.Cell(sheet, row - 1, column - 1);
        if (!reached)
            if (auto value = book_.ValueUnlessComputed(sheet, row - 1, column - 1))
                return *value;
        if (!calculator_)
            calculator_ = std::make_unique<FormulaCalculator>(static_cast<const FormulaWorkbook&>(*this));
        else if (resultsToForget_)
            ForgetOutOfDateResults();
        return calculator_->Value(sheet, row, column);
    }
    std::optional<CellPosition> NextValueCell(int sheet, int row, int column) const override {
        std::optional<CellPosition> next =
            book_.NextValueCell(sheet, std::max(row, 1) - 1, std::max(column, 1) - 1);
        if (next) {
            ++next->row;
            ++next->column;
        }
        return next;
    }
    void SetCellText(int sheet, int row, int column, const std::string& utf8) override {
        book_.SetCellText(sheet, row - 1, column - 1, biff::Utf8ToUtf16(utf8));
        ValuesChanged(sheet, row, column);
    }
    void SetCellNumber(int sheet, int row, int column, double value) override {
        book_.SetCellNumber(sheet, row - 1, column - 1, value);
        ValuesChanged(sheet, row, column);
    }
    FontInfo CellFont(int sheet, int row, int column) const override {
        if (row < 1 || column < 1)
            throw SpreadsheetError("Rows and columns are numbered from 1");
        return book_.CellFont(sheet, row - 1, column - 1);
    }
    void SetCellFont(int sheet, int row, int column, const FontChange& change) override {
        book_.SetCellFont(sheet, row - 1, column - 1, change);
    }
    double ColumnWidth(int sheet, int column) const override {
        if (column < 1)
            throw SpreadsheetError("Rows and columns are numbered from 1");
        return book_.ColumnWidth(sheet, column - 1);
    }
    void SetColumnWidth(int sheet, int column, double characters) override {
        book_.SetColumnWidth(sheet, column - 1, characters);
    }
    void SetActiveSheet(int sheet) override { book_.SetActiveSheet(sheet); }

    // The compound file is made whole in memory and written in one piece.
    int WriteTo(int fd) const override {
        bin::Bytes stream = book_.Serialize(RefreshedResults());
        if (stream.size() < kMinimumWorkbookStream)
            stream.resize(kMinimumWorkbookStream, 0);
        cfb::CompoundFile copy = file_;
        copy.SetStreamData(stream_, std::move(stream));
        const bin::Bytes file = copy.Serialize();
        return platform::WriteAll(fd,
                                  std::string_view(reinterpret_cast<const char*>(file.data()), file.size()));
    }

private:
    std::optional<std::string> FormulaToCompute(int sheet, int row, int column) const override {
        const bool reached = Reached(sheet, row, column);
        const std::optional<biff::FormulaCell> formula =
            reached ? book_.Formula(sheet, row - 1, column - 1)
                    : book_.FormulaToCompute(sheet, row - 1, column - 1);
        if (!formula || formula->computable)
            return formula ? std::optional(formula->text) : std::nullopt;
        if (formula->hasResult && !reached)
            return std::nullopt; // the result the file holds stands
        const std::string name = SheetName(sheet);
        const std::string where = FormatCellRef(row, column);
        if (formula->damaged)
            throw SpreadsheetError("the formula in " + name + "!" + where +
                                       " is damaged (its tokens end early or do not form a formula)",
                                   SpreadsheetErrorKind::Damaged, FormulaCellInfo{name, where, {}});
        throw SpreadsheetError("the formula in " + name + "!" + where +
                                   " cannot be computed (it refers to what the engine does not compute)",
                               FormulaCellInfo{name, where, formula->text});
    }
    const formula::DefinedNames* Names() const override { return names_.Empty() ? nullptr : &names_; }
    std::optional<CellPosition> ArrayFormulaAnchor(int sheet, int row, int column) const override {
        const std::optional<biff::FormulaCell> formula = book_.Formula(sheet, row - 1, column - 1);
        if (!formula || !formula->arrayAnchor)
            return std::nullopt;
        return CellPosition{formula->arrayAnchor->first + 1, formula->arrayAnchor->second + 1};
    }
    CellValue StoredValue(int sheet, int row, int column) const override {
        if (Reached(sheet, row, column))
            return {}; // a result a changed cell may have made out of date is no result
        return book_.StoredValue(sheet, row - 1, column - 1);
    }
    void ValuesChanged(int sheet, int row, int column) {
        changed_.Add(sheet, row, column);
        reached_.reset();
        resultsToForget_ = true;
    }
    // The calculator forgets the results that the changed cells may have made out of date; every other
    // result it computed stands.
    void ForgetOutOfDateResults() const {
        resultsToForget_ = false;
        if (calculator_)
            calculator_->Forget([this](int sheet, int row, int column) {
                return changed_.Meets(formula::Area{sheet, row, column, 1, 1}) || Reached(sheet, row, column);
            });
    }
    // Whether the cell (rows and columns from 1) holds a formula that may read a changed cell.
    bool Reached(int sheet, int row, int column) const {
        return book_.ValuesWereChanged() && ReachedByChanges().count({sheet, row, column}) != 0;
    }
    // The formulas (sheet, row, column; rows and columns from 1) that may read a changed cell, directly or
    // through other formulas; worked out once after cells last changed.
    const std::set<std::tuple<int, int, int>>& ReachedByChanges() const {
        if (!reached_) {
            const formula::SheetResolver sheets =
                formula::SheetsByName(SheetCount(), [this](int sheet) { return SheetName(sheet); });
            std::vector<formula::FormulaReads> reads;
            for (const auto& [sheet, row, column] : book_.FormulaCellsWithResults(true)) {
                const std::optional<biff::FormulaCell> formula = book_.Formula(sheet, row, column);
                reads.push_back({sheet, row + 1, column + 1,
                                 formula ? formula::FormulaReferences(formula->text, sheet, sheets, Names())
                                         : std::nullopt});
            }
            const std::vector<bool> reached = formula::MayReadChangedCells(reads, changed_);
            reached_.emplace();
            for (std::size_t i = 0; i < reads.size(); ++i)
                if (reached[i])
                    reached_->insert({reads[i].sheet, reads[i].row, reads[i].column});
        }
        return *reached_;
    }
    // After cells changed, the copy keeps, byte for byte, the result of every formula that no changed cell
    // reaches: it is neither computed nor compared. A formula that may read a changed cell, directly or
    // through other formulas, gets the result it gives now, or none when it cannot be computed; the copy
    // also asks to be calculated when it is opened (Biff8Workbook::Serialize). The results the read had to
    // compute (by the file's own rules: biff8_workbook_formulas.cpp) are written as the read computes them,
    // unless the stored one is the same; one that cannot be computed stays as it was.
    std::vector<biff::FormulaResult> RefreshedResults() const {
        std::vector<biff::FormulaResult> results;
        if (!book_.ValuesWereChanged())
            return results;
        if (resultsToForget_)
            ForgetOutOfDateResults();
        for (const auto& [sheet, row, column] : book_.FormulaCellsWithResults(true)) {
            const bool reached = Reached(sheet, row + 1, column + 1);
            if (!reached && !book_.FormulaToCompute(sheet, row, column))
                continue; // its result stands
            CellValue value;
            try {
                value = Cell(sheet, row + 1, column + 1);
            } catch (const SpreadsheetError& e) {
                if (e.Kind() != SpreadsheetErrorKind::FormulaNotComputed)
                    throw;
                if (reached)
                    results.push_back({sheet, row, column, CellValue{}}); // left without a result
                continue;
            }
            bool same = false;
            try {
                same = !reached && SameResult(value, book_.StoredValue(sheet, row, column));
            } catch (const SpreadsheetError&) {
                // A damaged stored result: the computed one takes its place.
            }
            if (!same)
                results.push_back({sheet, row, column, std::move(value)});
        }
        return results;
    }

    cfb::CompoundFile file_;
    std::size_t stream_;
    biff::Biff8Workbook book_;
    mutable std::unique_ptr<FormulaCalculator> calculator_;
    mutable bool resultsToForget_ = false; // cells changed since the calculator last forgot results
    formula::ChangedCells changed_;        // the cells whose values the program set (rows and columns from 1)
    formula::DefinedNames names_;
    mutable std::optional<std::set<std::tuple<int, int, int>>> reached_;
};

std::unique_ptr<WorkbookDocument> OpenXlsFile(const std::string& path) {
    const bin::Bytes data = ReadWholeFile(path);
    if (!cfb::CompoundFile::HasSignature(data))
        throw SpreadsheetError(kNotAWorkbook, sheet::SpreadsheetErrorKind::NotAWorkbook);
    cfb::CompoundFile file = cfb::CompoundFile::Parse(data);
    auto stream = file.FindRootStream(u"Workbook");
    if (!stream)
        stream = file.FindRootStream(u"Book");
    if (!stream)
        throw SpreadsheetError(kNotAWorkbook, sheet::SpreadsheetErrorKind::NotAWorkbook);
    biff::Biff8Workbook book = biff::Biff8Workbook::Parse(file.StreamData(*stream));
    return std::make_unique<XlsDocument>(std::move(file), *stream, std::move(book));
}

} // namespace

std::unique_ptr<WorkbookDocument> OpenXlsDocument(const std::string& path) {
    try {
        return OpenXlsFile(path);
    } catch (const std::bad_alloc&) {
        // What was built so far is freed on the way out; the program goes on.
        throw SpreadsheetError("Cannot open the workbook: there is not enough memory",
                               sheet::SpreadsheetErrorKind::OutOfMemory);
    }
}

} // namespace sheet
