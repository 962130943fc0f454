// Worksheet and the Worksheets collection of a workbook.
#pragma once

#include <memory>
#include <string>

#include "spreadsheet/automation/dispatch.h"
#include "spreadsheet/automation/variant.h"
#include "spreadsheet/automation/workbook_state.h"

namespace sheet {

class Range;

class Worksheet final : public IDispatch {
public:
    Worksheet(std::shared_ptr<WorkbookState> state, int sheet);

    // The sheet's name in the system code page.
    std::string Name() const;
    // Cell1 and Cell2 as A1 texts ("B2", "A1:C9", "A:A", "3:3") or ranges; Cell2 may be omitted.
    Range* GetRange(const VARIANT& cell1, const VARIANT& cell2) const;
    Range* UsedRange() const;
    // Every cell of the sheet; Item(row, column) on it addresses cells from A1.
    Range* Cells() const;
    // Moves (row, column) to the first cell at or after it in row order that may hold a value (the later
    // columns of the row, then the rows below); cells of a format only are passed over. False, with row
    // and column unchanged, when there is none.
    bool NextValueCell(long& row, long& column) const;
    void Activate();

private:
    std::shared_ptr<WorkbookState> state_;
    int sheet_;
};

class Worksheets final : public IDispatch {
public:
    explicit Worksheets(std::shared_ptr<WorkbookState> state);

    long Count() const;
    // By 1-based number (VT_I2, VT_I4, VT_R8) or by name (VT_BSTR).
    Worksheet* Item(const VARIANT& index) const;

private:
    std::shared_ptr<WorkbookState> state_;
};

} // namespace sheet
