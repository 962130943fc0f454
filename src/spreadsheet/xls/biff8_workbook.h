// A BIFF8 workbook stream edited in place: the workbook globals (fonts, cell formats, palette, sheet
// list, shared strings, window) and one substream per sheet. Everything not changed is written back as
// it was read; what a change moves (shared strings and their index, sheet positions, INDEX/DBCELL,
// DIMENSIONS, ROW records) is written to match.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "spreadsheet/document/workbook_document.h"
#include "spreadsheet/xls/biff8_links.h"
#include "spreadsheet/xls/biff8_records.h"
#include "spreadsheet/xls/biff8_sheet.h"
#include "spreadsheet/xls/biff8_sst.h"

namespace sheet::biff {

// A formula whose value is computed rather than read from the file.
struct FormulaCell {
    std::string text;       // A1 text as an .xlsx file stores it
    bool computable = true; // false: the text cannot be computed as it stands (see DecodeFormula)
    bool hasResult = false; // the file holds a result, which stands when the formula cannot be computed
    bool damaged = false;   // its tokens are damaged (FormulaText::damaged): not computable either
    // For a cell of an array formula (its text in braces), the first cell of the formula's range (from 0).
    std::optional<std::pair<int, int>> arrayAnchor;
};

// A formula cell's computed value (sheet, row and column from 0), written as its result.
struct FormulaResult {
    int sheet = 0;
    int row = 0;
    int column = 0;
    CellValue value;
};

class Biff8Workbook {
public:
    // Throws SpreadsheetError when the stream is not a BIFF8 workbook or is damaged.
    static Biff8Workbook Parse(std::span<const std::uint8_t> stream);
    // The stream, with the given results in their formula cells. A result of type Empty leaves its formula
    // without one: the stream then has no RecalcId record, so that such a result reads as left empty.
    Bytes Serialize(const std::vector<FormulaResult>& results = {}) const;

    // Worksheets only (chart and macro sheets are kept but not counted); rows and columns from 0.
    int SheetCount() const { return static_cast<int>(worksheets_.size()); }
    std::string SheetName(int sheet) const;
    CellArea UsedArea(int sheet) const;
    CellValue Cell(int sheet, int row, int column) const;
    std::optional<CellPosition> NextValueCell(int sheet, int row, int column) const {
        return Worksheet(sheet).NextValueCell(row, column);
    }
    void SetCellText(int sheet, int row, int column, const std::u16string& text);
    void SetCellNumber(int sheet, int row, int column, double value);
    FontInfo CellFont(int sheet, int row, int column) const;
    void SetCellFont(int sheet, int row, int column, const FontChange& change);
    double ColumnWidth(int sheet, int column) const;
    void SetColumnWidth(int sheet, int column, double characters);
    void SetActiveSheet(int sheet);
    int ActiveSheet() const;
    int CodePage() const { return codePage_; }

    // Formulas (biff8_workbook_formulas.cpp). The cell's formula when its value must be computed, or
    // nullopt when the value the file holds is the cell's value.
    std::optional<FormulaCell> FormulaToCompute(int sheet, int row, int column) const;
    // The cell's formula, whether or not its value is computed; nullopt for a cell without one.
    std::optional<FormulaCell> Formula(int sheet, int row, int column) const;
    // Whether any cell of the workbook has a formula to compute as the file stands (a formula that a
    // changed cell reaches is the document's to compute).
    bool HasFormulasToCompute() const;
    // Cell(), or nullopt for a cell whose formula is to be computed.
    std::optional<CellValue> ValueUnlessComputed(int sheet, int row, int column) const;
    // Cell(), except that a formula whose result the writer left empty gives Empty.
    CellValue StoredValue(int sheet, int row, int column) const;
    // Whether a cell's value was written since the workbook was read.
    bool ValuesWereChanged() const { return valuesChanged_; }
    // The cells (sheet, row, column) whose formulas hold a result: all but those the writer left empty;
    // with withoutResults, every formula cell.
    std::vector<std::tuple<int, int, int>> FormulaCellsWithResults(bool withoutResults = false) const;
    // The defined names that stand for one reference: each name, its worksheet (-1: the whole workbook)
    // and the reference as A1 text (UTF-8).
    struct NamedReference {
        std::string name;
        int sheet = -1;
        std::string text;
    };
    std::vector<NamedReference> NamedReferences() const;

private:
    struct Substream {
        std::size_t offset = 0; // where it started in the stream that was read
        Biff8Sheet sheet;
    };

    const Biff8Sheet& Worksheet(int sheet) const;
    // Throws SpreadsheetError (TextTooLong, naming the sheet and the cell) for the first cell whose text is
    // longer than a cell may hold.
    void RefuseOverlongTexts() const;
    // The value of a cell entry (null for an empty cell) at that column.
    CellValue EntryValue(const CellEntry* cell, int column) const;
    // The same, with a damaged entry refused by its sheet and cell (rows and columns from 0).
    CellValue EntryValue(int sheet, int row, int column, const CellEntry* cell) const;
    Biff8Sheet& Worksheet(int sheet);
    void CheckCell(int row, int column) const;
    // Whether XF number xf exists and is a cell format (not a style format).
    bool IsCellFormat(std::uint16_t xf) const;
    // The cell format a cell shows: its own when it has one that is a cell format, else the default.
    std::uint16_t CellXf(int sheet, int row, int column) const;
    // The format an empty cell shows (never a style format); nullopt when the workbook has no cell format.
    std::optional<std::uint16_t> FindDefaultCellXf() const;
    // The default cell format for an edit, made from the Normal style when the workbook has none.
    std::uint16_t DefaultCellXf();
    // CellXf for a cell about to be written.
    std::uint16_t EditXf(int sheet, int row, int column);
    std::size_t Nth(std::uint16_t type, std::size_t n) const; // index in globals_ of the n-th record
    std::size_t Count(std::uint16_t type) const;
    std::uint32_t PaletteColor(std::uint16_t icv) const;
    std::uint16_t NearestPaletteIndex(std::uint32_t bgr) const;
    const Record& FontOfXf(std::uint16_t xf) const;
    std::uint16_t AddFont(const Record& font);
    std::uint16_t AddXf(const Record& xf);
    void ReleaseStringCell(const std::optional<Record>& previous);
    // Workbooks of the older BIFF5 format are read, and saved unchanged, but not edited.
    void CheckEditable() const;
    std::u16string ByteText(std::span<const std::uint8_t> bytes) const; // an 8-bit text in the code page
    bool AsksFullCalculation() const;
    bool ResultLeftEmpty(const Record& formula) const;
    bool IsToCompute(const Record& formula) const;
    bool HasFormulas() const;
    void NoteValuesChanged();
    // The sheet as it is written with these results.
    Biff8Sheet WithResults(const Biff8Sheet& sheet, const std::vector<const FormulaResult*>& results) const;

    std::vector<Record> globals_; // the SST's place is marked by an empty SST record
    std::optional<SharedStringTable> sst_;
    std::vector<Substream> substreams_;
    std::vector<std::size_t> sheetOf_;    // BOUNDSHEET8 entry -> substream
    std::vector<std::size_t> worksheets_; // worksheet -> BOUNDSHEET8 entry
    std::vector<std::u16string> names_;   // per BOUNDSHEET8 entry
    int codePage_ = 1200;
    bool older_ = false; // BIFF5: texts are 8-bit in the code page
    Bytes original_;     // the stream of an older workbook, written back as it was
    std::map<std::tuple<std::uint16_t, int, std::int64_t>, std::uint16_t>
        restyled_; // (xf, bold, colour) -> xf
    FormulaLinks links_;
    std::optional<std::uint32_t> recalcEngine_; // the RecalcId record's engine, when there is one
    bool valuesChanged_ = false;                // a cell's value was written since the workbook was read
    mutable std::optional<bool> hasFormulasToCompute_;
};

} // namespace sheet::biff
