// The two families of spreadsheet wrappers seen through one interface, so that the workbook readers and
// writers are one sequence of steps for Excel and for WPS Spreadsheets.
#pragma once

#include <string>

#include "exchange/et_automation.h"
#include "exchange/excel_automation.h"
#include "exchange/spreadsheet_processes.h"
#include "foundation/text_store/foundation.h"

struct ExcelFamily {
    using Application = CExcelApplication;
    using Workbooks = CExcelWorkbooks;
    using Workbook = CExcelWorkbook;
    using Worksheets = CExcelWorksheets;
    using Worksheet = CExcelWorksheet;
    using Range = CExcelRange;
    using Font = CExcelFont;
    static constexpr const char* kProgramId = textstore::kExcelProgramId;

    static LPDISPATCH Open(Workbooks& books, const std::string& path) {
        const VARIANT o = VariantOmitted();
        return books.Open(path, o, o, o, o, o, o, o, o, o, o, o, o);
    }
    static void CloseWorkbooks(Workbooks& books) { books.Close(); }
    static void SetRed(Font& font) { font.SetColor(VariantI4(255)); }
    static void Snapshot() { SnapshotExcelProcesses(); }
    static void KillNew() { KillNewExcelProcesses(); }
};

struct WpsFamily {
    using Application = CEtApplication;
    using Workbooks = CEtWorkbooks;
    using Workbook = CEtWorkbook;
    using Worksheets = CEtWorksheets;
    using Worksheet = CEtWorksheet;
    using Range = CEtRange;
    using Font = CEtFont;
    static constexpr const char* kProgramId = textstore::kWpsProgramId;

    static LPDISPATCH Open(Workbooks& books, const std::string& path) {
        const VARIANT o = VariantOmitted();
        return books.Open(VariantText(path), o, o, o, o, o, o, o, o, o, o, o, o);
    }
    // The WPS workbook collection has no Close.
    static void CloseWorkbooks(Workbooks&) {}
    static void SetRed(Font& font) { font.SetColor(255); }
    static void Snapshot() { SnapshotWpsProcesses(); }
    static void KillNew() { KillNewWpsProcesses(); }
};

// Takes the program's process snapshot on construction and ends the processes started since then when
// it goes out of scope, whichever way the scope is left.
template <class Family> class CProcessBracket {
public:
    CProcessBracket() { Family::Snapshot(); }
    ~CProcessBracket() { Family::KillNew(); }
    CProcessBracket(const CProcessBracket&) = delete;
    CProcessBracket& operator=(const CProcessBracket&) = delete;
};

// A worksheet's used range: its first row and column and how many rows and columns it spans.
struct UsedArea {
    long firstRow = 1;
    long firstColumn = 1;
    long rows = 0;
    long columns = 0;
    long LastRow() const { return firstRow + rows - 1; }
    long LastColumn() const { return firstColumn + columns - 1; }
};

template <class Family> UsedArea ReadUsedArea(typename Family::Worksheet& sheet) {
    typename Family::Range used, rows, columns;
    used.AttachDispatch(sheet.GetUsedRange());
    rows.AttachDispatch(used.GetRows());
    columns.AttachDispatch(used.GetColumns());
    UsedArea area;
    area.rows = rows.GetCount();
    area.columns = columns.GetCount();
    area.firstRow = used.GetRow();
    area.firstColumn = used.GetColumn();
    return area;
}

// Value2 of cell (row, column) of a sheet's cells, addressed from A1.
template <class Family> VARIANT CellValue(typename Family::Range& cells, long row, long column) {
    VARIANT item = cells.GetItem(VariantI4(static_cast<std::int32_t>(row)),
                                 VariantI4(static_cast<std::int32_t>(column)));
    typename Family::Range cell;
    if (item.vt == VT_DISPATCH)
        cell.AttachDispatch(item.pdispVal);
    return cell.GetValue2();
}
