// The members that the "Excel.Application" and the "ET.Application" object models share, call for call:
// each is one call on the spreadsheet engine's object. The wrapper classes of the two families derive
// from these and add the members in which the two models differ; each family's header names the dispatch
// ids of its members.
#pragma once

#include <string>

#include "exchange/ole_dispatch_driver.h"

class CAutomationApplication : public COleDispatchDriver {
public:
    using COleDispatchDriver::COleDispatchDriver;
    LPDISPATCH GetWorkbooks();
    void SetVisible(bool newValue);
    void Quit();
};

class CAutomationWorkbook : public COleDispatchDriver {
public:
    using COleDispatchDriver::COleDispatchDriver;
    LPDISPATCH GetWorksheets();
    void Close(const VARIANT& SaveChanges, const VARIANT& Filename, const VARIANT& RouteWorkbook);
    // The file is written in the workbook's own format unless FileFormat names it.
    void SaveAs(const VARIANT& Filename, const VARIANT& FileFormat, const VARIANT& Password,
                const VARIANT& WriteResPassword, const VARIANT& ReadOnlyRecommended,
                const VARIANT& CreateBackup, long AccessMode, const VARIANT& ConflictResolution,
                const VARIANT& AddToMru, const VARIANT& TextCodepage, const VARIANT& TextVisualLayout);
    void Save();
};

class CAutomationWorksheets : public COleDispatchDriver {
public:
    using COleDispatchDriver::COleDispatchDriver;
    long GetCount();
    LPDISPATCH GetItem(const VARIANT& Index);
};

class CAutomationWorksheet : public COleDispatchDriver {
public:
    using COleDispatchDriver::COleDispatchDriver;
    std::string GetName();
    LPDISPATCH GetRange(const VARIANT& Cell1, const VARIANT& Cell2);
    LPDISPATCH GetUsedRange();
    LPDISPATCH GetCells();
    // Moves (row, column) to the next cell at or after it, in row order, that may hold a value; false
    // when there is none. A walk over a sheet's cells thus costs what the sheet stores, not its area.
    bool GetNextValueCell(long& row, long& column);
    void Activate();
};

class CAutomationRange : public COleDispatchDriver {
public:
    using COleDispatchDriver::COleDispatchDriver;
    long GetCount();
    VARIANT GetValue2();
    LPDISPATCH GetFont();
    LPDISPATCH GetEntireColumn();
    LPDISPATCH GetColumns();
    LPDISPATCH GetRows();
    VARIANT GetItem(const VARIANT& RowIndex, const VARIANT& ColumnIndex);
    void SetItem(const VARIANT& RowIndex, const VARIANT& ColumnIndex, const VARIANT& newValue);
    long GetColumn();
    long GetRow();
};

class CAutomationFont : public COleDispatchDriver {
public:
    using COleDispatchDriver::COleDispatchDriver;
    void SetBold(const VARIANT& newValue);
};
