// Wrapper classes of the "ET.Application" object model. Each method is one call on the spreadsheet
// engine's object; the dispatch id that names the member in that object model is given beside it.
#pragma once

#include <string>

#include "exchange/ole_dispatch_driver.h"

class CEtApplication : public COleDispatchDriver {
public:
    using COleDispatchDriver::COleDispatchDriver;
    LPDISPATCH GetWorkbooks();      // 0x111000
    void SetVisible(bool newValue); // 0x111003
    void Quit();                    // 0x112000
};

class CEtWorkbooks : public COleDispatchDriver {
public:
    using COleDispatchDriver::COleDispatchDriver;
    // 0x222002; the file name as a text VARIANT, every other argument left at the program's default.
    LPDISPATCH Open(const VARIANT& Filename, const VARIANT& UpdateLinks, const VARIANT& ReadOnly,
                    const VARIANT& Format, const VARIANT& Password, const VARIANT& WriteResPassword,
                    const VARIANT& IgnoreReadOnlyRecommended, const VARIANT& Origin, const VARIANT& Delimiter,
                    const VARIANT& Editable, const VARIANT& Notify, const VARIANT& Converter,
                    const VARIANT& AddToMru);
};

class CEtWorkbook : public COleDispatchDriver {
public:
    using COleDispatchDriver::COleDispatchDriver;
    LPDISPATCH GetWorksheets();                                                                    // 0x311003
    void Close(const VARIANT& SaveChanges, const VARIANT& Filename, const VARIANT& RouteWorkbook); // 0x312000
    // 0x312001; the file is written in the workbook's own format unless FileFormat names it.
    void SaveAs(const VARIANT& Filename, const VARIANT& FileFormat, const VARIANT& Password,
                const VARIANT& WriteResPassword, const VARIANT& ReadOnlyRecommended,
                const VARIANT& CreateBackup, long AccessMode, const VARIANT& ConflictResolution,
                const VARIANT& AddToMru, const VARIANT& TextCodepage, const VARIANT& TextVisualLayout);
    void Save(); // 0x312008
};

class CEtWorksheets : public COleDispatchDriver {
public:
    using COleDispatchDriver::COleDispatchDriver;
    long GetCount();                          // 0x421001
    LPDISPATCH GetItem(const VARIANT& Index); // 0x421002
};

class CEtWorksheet : public COleDispatchDriver {
public:
    using COleDispatchDriver::COleDispatchDriver;
    std::string GetName();                                           // 0x511002
    LPDISPATCH GetRange(const VARIANT& Cell1, const VARIANT& Cell2); // 0x511003
    LPDISPATCH GetUsedRange();                                       // 0x511005
    LPDISPATCH GetCells();                                           // 0x511015
    void Activate();                                                 // 0x512001
};

class CEtRange : public COleDispatchDriver {
public:
    using COleDispatchDriver::COleDispatchDriver;
    long GetCount();                                                                            // 0xc11002
    VARIANT GetValue2();                                                                        // 0xc11007
    LPDISPATCH GetFont();                                                                       // 0xc11010
    LPDISPATCH GetEntireColumn();                                                               // 0xc11020
    LPDISPATCH GetColumns();                                                                    // 0xc11022
    LPDISPATCH GetRows();                                                                       // 0xc11023
    VARIANT GetItem(const VARIANT& RowIndex, const VARIANT& ColumnIndex);                       // 0xc11024
    void SetItem(const VARIANT& RowIndex, const VARIANT& ColumnIndex, const VARIANT& newValue); // 0xc11024
    long GetColumn();                                                                           // 0xc11025
    long GetRow();                                                                              // 0xc11026
    void AutoFit();                                                                             // 0xc12020
};

class CEtFont : public COleDispatchDriver {
public:
    using COleDispatchDriver::COleDispatchDriver;
    void SetBold(const VARIANT& newValue); // 0xd11003
    void SetColor(long newValue);          // 0xd11004
};
