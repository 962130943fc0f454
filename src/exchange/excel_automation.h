// Wrapper classes of the "Excel.Application" object model. Each method is one call on the spreadsheet
// engine's object; the dispatch id that names the member in that object model is given beside it.
#pragma once

#include <string>

#include "exchange/ole_dispatch_driver.h"

class CExcelApplication : public COleDispatchDriver {
public:
    using COleDispatchDriver::COleDispatchDriver;
    LPDISPATCH GetWorkbooks();            // 0x23c
    void SetVisible(bool newValue);       // 0x22e
    void Quit();                          // 0x12e
    void SetDisplayAlerts(bool newValue); // 0x157
};

class CExcelWorkbooks : public COleDispatchDriver {
public:
    using COleDispatchDriver::COleDispatchDriver;
    // 0x2aa; every argument after the file name is left at the program's default.
    LPDISPATCH Open(const std::string& Filename, const VARIANT& UpdateLinks, const VARIANT& ReadOnly,
                    const VARIANT& Format, const VARIANT& Password, const VARIANT& WriteResPassword,
                    const VARIANT& IgnoreReadOnlyRecommended, const VARIANT& Origin, const VARIANT& Delimiter,
                    const VARIANT& Editable, const VARIANT& Notify, const VARIANT& Converter,
                    const VARIANT& AddToMru);
    void Close(); // 0x115
};

class CExcelWorkbook : public COleDispatchDriver {
public:
    using COleDispatchDriver::COleDispatchDriver;
    LPDISPATCH GetWorksheets();                                                                    // 0x1ee
    void Close(const VARIANT& SaveChanges, const VARIANT& Filename, const VARIANT& RouteWorkbook); // 0x115
    // 0x11c; the file is written in the workbook's own format unless FileFormat names it.
    void SaveAs(const VARIANT& Filename, const VARIANT& FileFormat, const VARIANT& Password,
                const VARIANT& WriteResPassword, const VARIANT& ReadOnlyRecommended,
                const VARIANT& CreateBackup, long AccessMode, const VARIANT& ConflictResolution,
                const VARIANT& AddToMru, const VARIANT& TextCodepage, const VARIANT& TextVisualLayout);
    void Save(); // 0x11b
};

class CExcelWorksheets : public COleDispatchDriver {
public:
    using COleDispatchDriver::COleDispatchDriver;
    long GetCount();                          // 0x76
    LPDISPATCH GetItem(const VARIANT& Index); // 0xaa
};

class CExcelWorksheet : public COleDispatchDriver {
public:
    using COleDispatchDriver::COleDispatchDriver;
    std::string GetName();                                           // 0x6e
    LPDISPATCH GetRange(const VARIANT& Cell1, const VARIANT& Cell2); // 0xc5
    LPDISPATCH GetUsedRange();                                       // 0x19c
    LPDISPATCH GetCells();                                           // 0xee
    void Activate();                                                 // 0x130
};

class CExcelRange : public COleDispatchDriver {
public:
    using COleDispatchDriver::COleDispatchDriver;
    long GetCount();                                                                            // 0x76
    VARIANT GetValue2();                                                                        // 0x56c
    LPDISPATCH GetFont();                                                                       // 0x92
    LPDISPATCH GetEntireColumn();                                                               // 0xf6
    LPDISPATCH GetColumns();                                                                    // 0xf1
    LPDISPATCH GetRows();                                                                       // 0x102
    VARIANT GetItem(const VARIANT& RowIndex, const VARIANT& ColumnIndex);                       // 0xaa
    void SetItem(const VARIANT& RowIndex, const VARIANT& ColumnIndex, const VARIANT& newValue); // 0xaa
    long GetColumn();                                                                           // 0xf0
    long GetRow();                                                                              // 0x101
    VARIANT AutoFit();                                                                          // 0xed
};

class CExcelFont : public COleDispatchDriver {
public:
    using COleDispatchDriver::COleDispatchDriver;
    void SetBold(const VARIANT& newValue);  // 0x60
    void SetColor(const VARIANT& newValue); // 0x63
};
